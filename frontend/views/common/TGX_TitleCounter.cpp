/*
 * Fits two existing labels, a number and its total, to their measured texts and keeps the designed
 * gap.
 */
#include "frontend/views/common/TGX_TitleCounter.h"

#include "platform/ui/UiLabel.h"

#include <algorithm>

void PlaceTitleCounter(ui::TLabel* Num, ui::TLabel* Total, const tTitleCounterPlace& Place)
{
    if (!Num || !Total)
        return;
    const qreal gap = Place.TotalX - (Place.NumX + Place.NumWidth);
    const qreal totalText = Total->TextSize().width();
    // With SafeRight 1824, a total 130 wide starts at 1694 instead of 1722, and the number's box
    // ends 28 further left.
    const qreal totalX = std::min(Place.TotalX, Place.SafeRight - totalText);
    Total->SetBounds(totalX, Total->Y(), std::max(Place.TotalWidth, totalText), Total->Height());
    const qreal numWidth = std::max(Place.NumWidth, Num->TextSize().width());
    Num->SetBounds(totalX - gap - numWidth, Num->Y(), numWidth, Num->Height());
}
