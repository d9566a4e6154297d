/*
 * Checks how the 1920 x 1080 design space is scaled and centred on a screen, which debug lines
 * that produces and which Windows scaling factors are refused. Most tests feed made-up metrics to
 * the pure calculation and look at the result. The last one puts such metrics in place of the real
 * screen and applies the scaling to a form, so that the moved controls, the log and the prompt can
 * be compared with the calculation.
 */
#include <gtest/gtest.h>
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeScreenInfo.h"
#include "frontend/shell/TGX_DisplayScaling.h"
#include "platform/ui/Ui.h"

namespace {

ui::TScreenMetrics Screen(double w, double h, double factor = 1)
{
    ui::TScreenMetrics m;
    m.Width = w;
    m.Height = h;
    m.ScaleFactor = factor;
    m.PPI = 96;
    return m;
}

} // namespace

TEST(DisplayScaling, FitsTheDesignSpaceToScreens)
{
    // The expected scale is the smaller of w/1920 and h/1080, and the rest of the screen is split
    // evenly. For 1280 x 1024 that is 0.6667, a picture 720 high and a top of (1024 - 720) / 2 =
    // 152. The bar lies in scaled units, so it goes up by 152 / 0.6667 = 228 to -410. Forced, the
    // height is 1920 / 2.35 = 817, which gives 0.7565.
    struct Case
    {
        double w, h;
        bool force;
        double xs, ys, scale, left, top, bar;
    } cases[] = {
        {1920, 1080, false, 1, 1, 1, 0, 0, -182},
        {3840, 2160, false, 2, 2, 2, 0, 0, -182},
        {2560, 1080, false, 1.3333, 1, 1, 320, 0, -182},
        {1920, 1200, false, 1, 1.1111, 1, 0, 60, -242},
        {1280, 1024, false, 0.6667, 0.9481, 0.6667, 0, 152, -182 - 152 / (2.0 / 3)},
        {1920, 1080, true, 1, 0.7565, 0.7565, 233.76, 131.49, -182 - 131.4894 / 0.7565012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.force ? " forced" : ""));
        const tScalingResult r = ComputeScaling(Screen(c.w, c.h), c.force);
        EXPECT_NEAR(r.XScale, c.xs, 1e-4);
        EXPECT_NEAR(r.YScale, c.ys, 1e-4);
        EXPECT_NEAR(r.LayoutScale, c.scale, 1e-4);
        EXPECT_NEAR(r.LayoutLeft, c.left, 0.01);
        EXPECT_NEAR(r.LayoutTop, c.top, 0.01);
        EXPECT_NEAR(r.ModeBarY, c.bar, 0.01);
    }
}

TEST(DisplayScaling, DebugLinesInOrder)
{
    const tScalingResult r = ComputeScaling(Screen(1920, 1080), false);
    EXPECT_EQ(r.DebugLines, QStringList({"Adjusting Scaling", "  * PPI = 96", "  * Scaling = 1", "  * Resolution = 1920x1080", "  * XScale = 1, YScale = 1", "  * YPos = 0, XPos = 0", "  * ImageModeBarYPos = -182"}));
    const tScalingResult wide = ComputeScaling(Screen(2560, 1080, 1.25), false);
    EXPECT_EQ(wide.DebugLines.at(2), "  * Scaling = 1.25");
    EXPECT_TRUE(wide.DebugLines.at(4).startsWith("  * XScale = 1.333333"));
    // With space at the sides XPos comes before YPos, the other way round from the exact fit
    // above.
    EXPECT_EQ(wide.DebugLines.at(5), "  * XPos = 320, YPos = 0");
    const tScalingResult forced = ComputeScaling(Screen(1920, 1080), true);
    EXPECT_TRUE(forced.DebugLines.at(4).endsWith(" - Forced 2.35 Aspect Ratio"));
}

TEST(DisplayScaling, SupportedFactorsAndWarningText)
{
    for (double f : {1.0, 1.25, 1.5, 2.0, 2.5, 3.0})
        EXPECT_TRUE(IsSupportedScaleFactor(f)) << f;
    for (double f : {1.75, 2.25, 3.5, 1.1})
        EXPECT_FALSE(IsSupportedScaleFactor(f)) << f;
    EXPECT_EQ(UnsupportedScalingText(1.75),
        "This TGX version does not support Windows Display Scaling at 175%, 225%, or 350%. \r\n\r\n"
        "You currently have Display Scaling set to 175%, which causes TGX to crash to desktop without any "
        "error messages on startup!\r\n\r\nAfter clicking OK below, TGX will silently crash - Sorry!\r\n\r\n"
        "To fix, please change your Windows Display Scaling to 100%, 125%, 150%, 200%, 250%, or 300%.");
}

TEST(DisplayScaling, AdjustScalingMovesTheLayoutParksTheModeBarAndWarns)
{
    struct Case
    {
        double factor;
        bool warns;
    } cases[] = {{1.75, true}, {1.25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // The replaced metrics must be in place before AdjustScaling reads the screen. Both
        // factors expect the same geometry, so the factor decides about the warning alone.
        ui::ScopedScreenMetrics screen(Screen(1920, 1200, c.factor));
        ScopedScriptedPrompts prompts;
        ui::TForm form("Form1");
        auto* layout = new ui::TScaledLayout(form.Root(), "ScaledLayout");
        auto* bar = new ui::TImage(layout, "ImageModeBar");
        QStringList log;
        const tScalingResult r =
            AdjustScaling(true, {layout, bar}, false, [&](const QString& line) { log << line; });
        EXPECT_EQ(layout->Position(), QPointF(0, 60));
        EXPECT_DOUBLE_EQ(layout->ScaleX(), 1);
        EXPECT_NEAR(bar->Y(), -242, 1e-3);
        EXPECT_EQ(log, r.DebugLines);
        // This has to stop the test on a wrong count, since first() below needs an entry.
        ASSERT_EQ(prompts->shown.size(), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_TRUE(prompts->shown.first().contains("set to 175%"));
        }
    }
}
