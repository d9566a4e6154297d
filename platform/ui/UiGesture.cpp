#include "platform/ui/UiGesture.h"
#include <cmath>

namespace ui {

TStandardGesture RecognizeGesture(const QList<QPointF>& stroke)
{
    if (stroke.size() < 2)
        return TStandardGesture::None;
    const QPointF a = stroke.first(), b = stroke.last();
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // The point farthest left and farthest right of the stroke.
    qsizetype iMin = 0, iMax = 0;
    for (qsizetype i = 1; i < stroke.size(); ++i) {
        if (stroke[i].x() < stroke[iMin].x())
            iMin = i;
        if (stroke[i].x() > stroke[iMax].x())
            iMax = i;
    }
    auto chevron = [&](qsizetype tip, double sign) {
        // Both strokes reach the tip by at least the minimum length sideways, and the
        // whole figure runs downwards.
        const QPointF t = stroke[tip];
        const double in = sign * (t.x() - a.x()), out = sign * (t.x() - b.x());
        return tip > 0 && tip < stroke.size() - 1 && in >= kGestureMinLength / 2 && out >= kGestureMinLength / 2 && t.y() > a.y() && b.y() > t.y() && dy >= kGestureMinLength / 2;
    };
    if (chevron(iMin, -1))
        return TStandardGesture::LeftChevron;
    if (chevron(iMax, 1))
        return TStandardGesture::RightChevron;
    const double len = std::hypot(dx, dy);
    if (len < kGestureMinLength)
        return TStandardGesture::None;
    if (std::abs(dx) >= 2 * std::abs(dy))
        return dx < 0 ? TStandardGesture::Left : TStandardGesture::Right;
    if (std::abs(dy) >= 2 * std::abs(dx))
        return dy < 0 ? TStandardGesture::Up : TStandardGesture::Down;
    return TStandardGesture::None;
}

} // namespace ui
