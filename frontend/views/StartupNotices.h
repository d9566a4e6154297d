#pragma once
// The start-up notices: the first-run language chooser, and the panel of the privacy notice
// and the controller introduction. Their keys are handled in frontend/shell/TGX_Main_Prompts.cpp.
class TForm1;
namespace ui {
class TButton;
class TLabel;
class TListBox;
class TRectangle;
} // namespace ui

struct tStartupNoticesControls
{
    ui::TRectangle* Rectangle_Default_Language = nullptr;
    ui::TLabel* DefLanguage_Label_Header = nullptr;
    ui::TListBox* DefLanguage_Listbox_Language = nullptr;
    ui::TButton* DefLanguage_Button_OK = nullptr;
    ui::TRectangle* Rectangle_PrivPol = nullptr;
    ui::TLabel* PrivPol_Label_Header = nullptr;
    ui::TLabel* PrivPol_Label_Message = nullptr;
    ui::TButton* PrivPol_Button_ViewNow = nullptr;
    ui::TButton* PrivPol_Button_Dismiss = nullptr;
};

// Builds the chooser and the notice panel, hidden, on the form's scaled layout.
tStartupNoticesControls CreateStartupNotices(TForm1& form);
