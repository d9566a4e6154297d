// The screen in force: an installed one while it lives, else the primary screen.
#include "platform/ui/UiScreen.h"
#include "tests/support/FakeScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

TEST(UiScreen, InstalledMetricsWhileTheyLiveThenThePrimaryScreen)
{
    // The next line dereferences the primary screen, so the test has to stop here when there is
    // none.
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QSize primary = QGuiApplication::primaryScreen()->size();
    {
        // The braces matter: the installed metrics last until this object is destroyed at the
        // closing brace, so the same call afterwards answers with the primary screen.
        ui::ScopedScreenMetrics screen({2560, 1440, 1.25, 120});
        const ui::TScreenMetrics m = ui::CurrentScreenMetrics();
        EXPECT_EQ(m.Width, 2560);
        EXPECT_EQ(m.Height, 1440);
        EXPECT_EQ(m.ScaleFactor, 1.25);
        EXPECT_EQ(m.PPI, 120);
    }
    const ui::TScreenMetrics m = ui::CurrentScreenMetrics();
    EXPECT_EQ(m.Width, primary.width());
    EXPECT_EQ(m.Height, primary.height());
    EXPECT_EQ(ui::CreateLinuxScreenInfo()->Metrics().Width, primary.width());
}
