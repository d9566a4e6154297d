// Display scaling of the main form.
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_DisplayScaling.h"

#include "frontend/data/TGX_Settings.h"

void TForm1::AdjustScaling(bool Changed)
{
    tScalingTargets targets;
    targets.ScaledLayout = ScaledLayout;
    targets.ImageModeBar = ImageModeBar;
    // The Windows display-scaling warning has no meaning here.
    targets.WarnUnsupportedScaling = false;
    const tScalingResult r = ::AdjustScaling(Changed, targets, Settings.Force235AspectRatio,
        [this](const QString& line) { StartupDebug(line); });
    XScale = r.XScale;
    YScale = r.YScale;
}
