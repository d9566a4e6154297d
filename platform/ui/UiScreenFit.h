#pragma once
// Fitting the 1920 x 1080 design surface to a screen of any size: the factors from
// design units to the screen, one uniform scale (the smaller factor) and the offset
// that centres the scaled design (bars above and below, or left and right).
namespace ui {

inline constexpr double kDesignWidth = 1920;
inline constexpr double kDesignHeight = 1080;
// Aspect of a projection screen (2.35:1) shown centred on a 16:9 display.
inline constexpr double kCinemaAspect = 2.35;

struct TScreenFit
{
    double XScale = 1, YScale = 1; // screen / design, per axis
    double Scale = 1;              // the uniform scale applied to the layout
    double Left = 0, Top = 0;      // the layout's position on the screen
};

// screenWidth/screenHeight in logical units. With force235 the picture area is the
// 2.35:1 band centred vertically on the screen.
TScreenFit FitDesignToScreen(double screenWidth, double screenHeight, bool force235 = false,
    double designWidth = kDesignWidth, double designHeight = kDesignHeight);

} // namespace ui
