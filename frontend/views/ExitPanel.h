#pragma once
// The exit and power panel: change user, sleep, exit, cancel, restart and shut down. Its keys
// are handled in frontend/shell/TGX_Main_Prompts.cpp (PromptsRowKey).
class TForm1;
namespace ui {
class TImage;
class TLabel;
class TRectangle;
} // namespace ui

struct tExitPanelControls
{
    ui::TRectangle* Rectangle_Exit = nullptr;
    ui::TImage* Exit_Image_Logo = nullptr;
    ui::TLabel* Exit_Label_Warning = nullptr;
    ui::TLabel* Exit_Label_Action = nullptr;
    // change user, sleep, exit, cancel, restart, shut down
    ui::TRectangle* Buttons[6] = {};
    ui::TImage* Images[6] = {};
};

// Builds the panel, hidden, on the form's scaled layout; the button images' clicks go to the
// form's choice handlers.
tExitPanelControls CreateExitPanel(TForm1& form);
