/*
 * Computes the scale and offsets that fit a design area to a screen without distorting it.
 */
#include "platform/ui/UiScreenFit.h"

namespace ui {

TScreenFit FitDesignToScreen(double screenWidth, double screenHeight, bool force235, double designWidth,
    double designHeight)
{
    TScreenFit f;
    f.XScale = screenWidth / designWidth;
    f.YScale = force235 ? (screenWidth / kCinemaAspect) / designHeight : screenHeight / designHeight;
    // The width limits here: 1920 x 1200 gives factors 1 and 1.11, so Scale is 1 and Top (1200 -
    // 1080) / 2 = 60.
    if (f.YScale >= f.XScale) {
        f.Scale = f.XScale;
        f.Left = 0;
        f.Top = f.YScale != f.XScale ? (designHeight * f.YScale - designHeight * f.XScale) / 2 : 0;
    } else {
        f.Scale = f.YScale;
        f.Left = (designWidth * f.XScale - designWidth * f.YScale) / 2;
        f.Top = force235 ? (screenHeight - screenWidth / kCinemaAspect) / 2 : 0;
    }
    return f;
}

} // namespace ui
