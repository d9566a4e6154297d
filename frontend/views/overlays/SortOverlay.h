#pragma once
// The sort overlay: seven sort keys with an ascending and a descending arrow each, and Cancel.
// It owns the row RowSort; the settings' default-sort rows open it too and take its keys there.
#include "frontend/views/common/TGX_Screen.h"

#include <QImage>
#include <QString>
#include <array>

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

class tSortOverlayScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // Paints the overlay with the line and arrow of SortIndex white and shows it in front
    // (ShowSort).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowSort; }
    // The cursor keys move SortIndex; Enter sorts by it (or cancels), Back closes.
    void RowKey(const QString& Key) override;
    // A click on an arrow (Index 0..13) or on Cancel (14): selects it and presses Enter.
    void Choose(int Index, const QString& Routine);
    const tSortOverlayControls& Controls() const { return Controls_; }

private:
    tScreenHost* Host_ = nullptr;
    tSortOverlayControls Controls_;
};

// The background's width from a language file's width text (385 when it is no number).
int OverlayWidthFromText(const QString& Text, int Default);
// A skin background by its control's name, or a plain panel of W x H when the skin has none.
QImage OverlayBackgroundPicture(const QString& Name, int W, int H);
