#pragma once
// The disc, season and episode picker: a small panel in the middle of the screen that asks
// which disc of a title, or which season and episode of a series disc, to play. Its keys are
// handled in frontend/shell/TGX_Main_TitleScreens.cpp (SelectDiscRowKey); the play waits
// while Row is RowSelectDisc and reads the answer from DiscIndex (-1: Cancel).
class TForm1;
namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tSelectDiscControls
{
    ui::TImage* ImageSelectDiscBackground = nullptr;
    ui::TLabel* SelectDisc_Label_Header = nullptr;
    ui::TLabel* SelectDisc_Label_Cancel = nullptr;
    ui::TImage* SelectDisc_Image_ClipWindow = nullptr;
    ui::TImage* SelectDisc_Image_DiscLabels = nullptr; // the scrolling strip of lines
};

// Builds the picker, hidden, on the form's scaled layout; its clicks go to the form.
tSelectDiscControls CreateSelectDisc(TForm1& form);
