#pragma once
// The sort overlay: seven sort keys with an ascending and a descending arrow each, and Cancel.
// Its keys are handled in frontend/shell/TGX_Main_Panels.cpp (PanelsRowKey).
#include <QImage>
#include <QString>
#include <array>

class TForm1;
namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tSortOverlayControls
{
    ui::TImage* ImageSortBackground = nullptr;
    std::array<ui::TLabel*, 7> KeyLabels{};  // Sort_Label_byTitle .. Sort_Label_byColNum
    std::array<ui::TLabel*, 7> UpLabels{};   // the ascending arrows (<key>_Up)
    std::array<ui::TLabel*, 7> DownLabels{}; // the descending arrows (<key>_Down)
    ui::TLabel* Sort_Label_Cancel = nullptr;
};

// Builds the overlay, hidden, on the form's scaled layout; its clicks go to the form.
tSortOverlayControls CreateSortOverlay(TForm1& form);
// The background's width from a language file's width text (385 when it is no number).
int OverlayWidthFromText(const QString& Text, int Default);
// A skin background by its control's name, or a plain panel of W x H when the skin has none.
QImage OverlayBackgroundPicture(const QString& Name, int W, int H);
