#pragma once
// The disc, season and episode picker: a small panel in the middle of the screen that asks
// which disc of a title, or which season and episode of a series disc, to play. It owns the
// row RowSelectDisc; the play waits while Row is RowSelectDisc and reads the answer from
// DiscIndex (-1: Cancel).
#include "frontend/views/common/TGX_Screen.h"

class QObject;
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

class tSelectDiscScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // The open picker of the title shown (Breadcrumb, else TitleIndex) refreshed.
    void Show() override;
    // Opens the picker of Title's discs, of a season's episodes (Episode) or of the seasons
    // (Season -1 and Episode) faded in with DiscIndex highlighted; when it is open, moves the
    // highlight only (ShowSelectDisc).
    void Show(int Title, int Season, bool Episode);
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowSelectDisc; }
    // Up and Down move DiscIndex (Cancel is the entry after the lines); Enter closes with the
    // answer (Cancel as -1), Back closes with -1; both return to TempRow.
    void RowKey(const QString& Key) override;
    // A click on a line: selects it, or on the selected one presses Enter (DiscLabelClick).
    void LineClick(QObject* Sender);
    // A click on Cancel: selects it, or when selected presses Enter (SelectDisc_Label_CancelClick).
    void CancelClick();
    const tSelectDiscControls& Controls() const { return Controls_; }

private:
    tScreenHost* Host_ = nullptr;
    tSelectDiscControls Controls_;
};
