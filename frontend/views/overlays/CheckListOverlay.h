#pragma once
// The genre and category check lists: one background, up to four column labels, a check box
// per entry and the match-any, match-all and clear buttons. Genres use three columns, categories
// four. It owns the rows RowGenre and RowCats.
#include "frontend/views/common/TGX_Screen.h"
#include "platform/ui/UiLabel.h"

#include <QList>
#include <array>

namespace ui {
class TRectangle;
class TImage;
} // namespace ui

// A column of list entries, one a line at the check boxes' pitch.
class tCheckListColumn : public ui::TLabel
{
public:
    using ui::TLabel::TLabel;
    static constexpr qreal LinePitch = 37.25;
    // The entries as drawn, one a line (the text split at CR LF).
    QStringList Lines() const;

protected:
    void Paint(QPainter* painter) override;
};

struct tCheckListOverlayControls
{
    ui::TImage* ImageGenresBackground = nullptr;
    // The band behind the entry under the cursor, so that the focus shows from across the
    // room (the check box's selected picture alone is a thin change of colour).
    ui::TRectangle* CheckList_Rectangle_Focus = nullptr;
    // Genres_Label_Left, Genres_Label_Center, Genres_Label_Right, Genres_Label_FarRt.
    std::array<tCheckListColumn*, 4> Columns{};
    ui::TLabel* Genres_Label_ShowAnyOf = nullptr;
    ui::TLabel* Genres_Label_ShowOnly = nullptr;
    ui::TLabel* Genres_Label_ShowALL = nullptr;
    // One check box per library genre ("GenreCheckBox_<i>") and category ("CatCheckBox_<i>").
    QList<ui::TImage*> GenreCheckboxes;
    QList<ui::TImage*> CatCheckboxes;
};

class tCheckListOverlayScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // The categories' list on RowCats, else the genres' (ShowCats, ShowGenre).
    void Show() override;
    void ShowGenre();
    void ShowCats();
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowGenre || Row == RowCats; }
    // The cursor keys move the list's index; Enter ticks an entry or, on a button, sets the
    // filter's match and sorts; Back closes.
    void RowKey(const QString& Key) override;
    // One check box per library genre and category, made again when their number changed.
    void CreateCheckboxes();
    // A click on a check box: selects and ticks it (CheckBoxClick).
    void CheckBoxClick(QObject* Sender);
    // A click on a button: 0 match any, 1 match all, 2 clear; selects it and presses Enter
    // (CheckListButtonClick; Routine names a fault).
    void ButtonClick(int Button, const QString& Routine);
    const tCheckListOverlayControls& Controls() const { return Controls_; }

private:
    // The list of genres (Cats false) or categories for the cursor Index and the ticked Selected.
    void Paint(bool Cats, int Index, const QStringList& Selected);
    // Replaces the check boxes of a list when their number differs from the entries'.
    void MatchCheckboxes(QList<ui::TImage*>& Boxes, int N, const QString& Stem);
    tScreenHost* Host_ = nullptr;
    tCheckListOverlayControls Controls_;
};
