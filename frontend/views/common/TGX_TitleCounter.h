#pragma once
// The counter at the bottom right of the title strips ("12", right-aligned, then "| 3600"):
// placed so that both texts fit their boxes and the pair ends inside the title-safe area.
#include <QtGlobal>

namespace ui {
class TLabel;
}

// The design places of a counter pair, in its parent's units (the 1920 x 1080 design space).
struct tTitleCounterPlace
{
    qreal NumX = 1620, NumWidth = 90; // the number, right-aligned in its box
    qreal TotalX = 1722, TotalWidth = 95;
    qreal SafeRight = 1920 * 0.95; // where what must be read ends
};

// The main screen's strip: "| N" has room for the longest library's count.
inline constexpr tTitleCounterPlace kStripTitleCounter{1620, 90, 1722, 190};

// From the design places the pair moves left by what the total's text reaches past the safe
// edge, and each box widens to its text; texts that fit stay where they were designed.
void PlaceTitleCounter(ui::TLabel* Num, ui::TLabel* Total, const tTitleCounterPlace& Place);
