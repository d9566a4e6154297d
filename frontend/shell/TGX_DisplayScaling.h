#pragma once
// Fitting the main form's 1920 x 1080 design space to the display (AdjustScaling):
// the scale factors XScale/YScale, the uniform scale and centring of the scaled
// layout, the 2.35:1 projection mode, the parked mode bar, and the warning about
// display scaling levels the program does not support.
//
// The main form calls AdjustScaling with its ScaledLayout and ImageModeBar, stores
// the factors into its globals and writes the debug lines to its debug log.
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"
#include <QStringList>
#include <functional>

struct tScalingResult
{
    float XScale = 1, YScale = 1;        // design -> screen, per axis (Single, as stored)
    float LayoutScale = 1;               // uniform scale of the layout
    float LayoutLeft = 0, LayoutTop = 0; // the layout's position on the form
    float ModeBarY = -182;               // where the mode bar is parked (design units)
    bool UnsupportedScaling = false;     // the display scaling factor is not supported
    QStringList DebugLines;              // "Adjusting Scaling", "  * PPI = ..." and so on
};

// Design constants.
inline constexpr float kModeBarParkedY = -182;

// True for the display scaling factors the program supports: 1, 1.25, 1.5, 2, 2.5, 3.
bool IsSupportedScaleFactor(double factor);
// The error shown for an unsupported factor.
QString UnsupportedScalingText(double factor);
// Number text in the general floating-point format ("1", "1.33333337306976").
QString FloatToStrGeneral(double value);

// The computation alone (no screen, no dialog).
tScalingResult ComputeScaling(const ui::TScreenMetrics& screen, bool force235AspectRatio);

struct tScalingTargets
{
    ui::TScaledLayout* ScaledLayout = nullptr;
    ui::TControl* ImageModeBar = nullptr;
    // The warning about display scaling levels at which the Windows UI framework failed;
    // the main form turns it off (no such failure on this desktop).
    bool WarnUnsupportedScaling = true;
};

// Changed: called for a change of the display's scaling (waits for the display to
// settle first). Reads the current screen (ui::CurrentScreenMetrics), shows the
// warning dialog for an unsupported factor, moves and scales the layout, parks the
// mode bar, and hands each debug line to debugLine when given. A fault is reported
// as "[AdjustScaling] Class: message" and the previous result fields stay default.
tScalingResult AdjustScaling(bool Changed, const tScalingTargets& targets, bool force235AspectRatio,
    const std::function<void(const QString&)>& debugLine = {});
