#pragma once
// The genre and category check lists: one background, up to four column labels, a check box
// per entry and the match-any, match-all and clear buttons. Genres use three columns, categories
// four. Its keys are handled in frontend/shell/TGX_Main_Panels.cpp (PanelsRowKey).
#include "platform/ui/UiLabel.h"

#include <QList>
#include <array>

class TForm1;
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

tCheckListOverlayControls CreateCheckListOverlay(TForm1& form);
