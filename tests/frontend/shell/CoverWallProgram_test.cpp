// The real TGX program over a generated library of 30 titles: the cover wall after moves
// (Right three times, Down, Left), the details panel after the delay, a key during its
// fade-in, the wrap across the end of the list, and clicks on covers, all read back from the
// window's description of its controls.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"

#include <QMap>
#include <QRectF>
#include <QThread>

namespace {

using Control = tDescribedControl;
using Controls = QMap<QString, Control>;

// The cell drawn at the selected size, and the number of cells of the wall.
QString EnlargedCell(const Controls& c, int* cells = nullptr)
{
    QString found;
    int n = 0;
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (!it.key().startsWith("DVDCover_") || it.key() == "DVDCover_Glow")
            continue;
        ++n;
        if (it->W == 272 && it->H == 343 && it->Shown)
            found = found.isEmpty() ? it.key() : found + "," + it.key();
    }
    if (cells)
        *cells = n;
    return found;
}

struct WallProgram : TgxProgramRun
{
    bool ready = false;

    explicit WallProgram(bool wrap)
    {
        if (!GenerateLibrary(30))
            return;
        WriteConfig(LibraryConfig() + "[Display Settings]\r\nDVDRows=2\r\nDetailsDelay=1\r\nWrapCovers=" +
            (wrap ? "True" : "False") + "\r\n\r\n");
        ready = true;
    }
    HWND StartToTheWall()
    {
        if (!Start() || !WaitUntil([&] { return FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000))
            return 0;
        const HWND window = Window();
        if (window)
            SettledScreen(window);
        return window;
    }
};

int Num(const Controls& c) { return c.value("LabelTitleNum").Text.toInt(); }

} // namespace

TEST(TGXProgramCoverWall, MovesDetailsPanelAndAKeyDuringItsFade)
{
    WallProgram fx(false);
    ASSERT_TRUE(fx.ready);
    const HWND window = fx.StartToTheWall();
    ASSERT_NE(window, 0u) << fx.DebugLog().toStdString();

    Controls c = DescribeControls(window);
    int cells = 0;
    // The selection rests in the middle column (the sixth of eleven), in the top row.
    EXPECT_EQ(EnlargedCell(c, &cells).toStdString(), "DVDCover_10") << DescribeProgWindow(window).toStdString();
    EXPECT_EQ(cells, 22);
    ASSERT_TRUE(c.contains("DVDCover_Glow"));
    EXPECT_EQ(Num(c), 1);
    const QString total = c.value("LabelTotalTitles").Text;
    EXPECT_TRUE(total.startsWith("| ")) << total.toStdString();
    const int count = total.mid(2).toInt();
    EXPECT_GE(count, 20);
    // The strip along the bottom holds the texts; the counter sits at the bottom right.
    const Control strip = c.value("ImageTitleSummary"), year = c.value("LabelYear"), num = c.value("LabelTitleNum");
    EXPECT_EQ(QPointF(strip.X, strip.Y), QPointF(24, 880));
    EXPECT_EQ(QPointF(year.X, year.Y), QPointF(314, 65));
    EXPECT_EQ(QRectF(num.X, num.Y, num.W, num.H), QRectF(1620, 986, 90, 43));

    // Two rows: Right moves one column (two titles), Down one title, Left back a column.
    for (int key : {vk::VK_RIGHT, vk::VK_RIGHT, vk::VK_RIGHT, vk::VK_DOWN, vk::VK_LEFT})
        PressKey(fx, window, key);
    c = DescribeControls(window);
    EXPECT_EQ(Num(c), 6) << DescribeProgWindow(window).toStdString();
    // The window keeps the selected column in place and the lower row holds the selection.
    const QString enlarged = EnlargedCell(c);
    ASSERT_FALSE(enlarged.isEmpty());
    EXPECT_EQ(enlarged.toStdString(), "DVDCover_11");
    const Control cell = c.value(enlarged), glow = c.value("DVDCover_Glow");
    EXPECT_TRUE(glow.Shown);
    EXPECT_NEAR(glow.X + glow.W / 2, cell.X + cell.W / 2, 2);
    EXPECT_NEAR(glow.Y + glow.H / 2, cell.Y + cell.H / 2, 2);
    EXPECT_GT(c.value("LabelTitle").Opacity, 0.99);
    EXPECT_FALSE(c.value("LabelTitle").Text.isEmpty());

    // Idle for the delay: the panel fades in and shows the selected title.
    ASSERT_TRUE(WaitUntil([&] { return DescribeControls(window).value("ImageDetailsBlank").Opacity > 0.99; }, 50, 10000))
        << DescribeProgWindow(window).toStdString();
    c = DescribeControls(window);
    EXPECT_EQ(c.value("LabelDetailsTitle").Text, c.value("LabelTitle").Text);
    KeepScreenshot(SettledScreen(window), "cover-wall-details-panel");

    // A key hides the panel; the next rest fades it in again, and a key meanwhile leaves it
    // hidden. The fade takes a quarter of a second: on a busy machine the test may not see it
    // under way, and then checks only that the key hid the shown panel.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RIGHT));
    ASSERT_TRUE(WaitUntil([&] { return Num(DescribeControls(window)) == 8; }, 5, 10000));
    double seen = 0;
    WaitUntil(
        [&] {
            seen = DescribeControls(window).value("ImageDetailsBlank").Opacity;
            return seen > 0;
        },
        0, 10000);
    if (seen >= 0.9)
        fprintf(stderr, "the panel's fade-in was over before it was seen (opacity %.2f)\n", seen);
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_LEFT));
    ASSERT_TRUE(WaitUntil([&] { return Num(DescribeControls(window)) == 6; }, 5, 10000));
    c = DescribeControls(window);
    EXPECT_TRUE(!c.value("ImageDetailsBlank").Shown || c.value("ImageDetailsBlank").Opacity < 0.01)
        << DescribeProgWindow(window).toStdString();
    KeepScreenshot(GrabWindowImage(window), "cover-wall-key-during-fade");

    // A click on a cover left of the list's start does nothing; one on another cover selects
    // it (one column left, top row: the third title) and fills the window around it. Covers
    // right of the middle may lie under the details panel when it has come up meanwhile.
    const QString before = c.value("LabelTitle").Text;
    ASSERT_TRUE(ClickProgWindowControl(window, "DVDCover_5"));
    ASSERT_TRUE(WaitUntil([&] { return fx.AllLogs().contains("Click on DVDCover_5"); }, 20, 10000));
    SettledScreen(window);
    EXPECT_EQ(Num(DescribeControls(window)), 6);
    ASSERT_TRUE(ClickProgWindowControl(window, "DVDCover_8"));
    ASSERT_TRUE(WaitUntil([&] { return Num(DescribeControls(window)) != 6; }, 20, 10000));
    c = DescribeControls(window);
    EXPECT_EQ(Num(c), 3) << DescribeProgWindow(window).toStdString();
    EXPECT_NE(c.value("LabelTitle").Text, before);
    EXPECT_EQ(EnlargedCell(c).toStdString(), "DVDCover_10");
    KeepScreenshot(SettledScreen(window), "cover-wall-after-click");

    // Up leaves the wall for the icon bar: the wall fades to 0.1 and the strip out; Down
    // brings both back.
    c = DescribeControls(window);
    EXPECT_NEAR(c.value("Box").Opacity, 1, 0.001);
    EXPECT_NEAR(c.value("ImageTitleSummary").Opacity, 1, 0.001);
    PressKey(fx, window, vk::VK_UP);
    c = DescribeControls(window);
    EXPECT_NEAR(c.value("Box").Opacity, 0.1, 0.001);
    EXPECT_NEAR(c.value("ImageTitleSummary").Opacity, 0, 0.001);
    EXPECT_TRUE(EnlargedCell(c).isEmpty()) << "no cell is enlarged off the wall";
    PressKey(fx, window, vk::VK_DOWN);
    c = DescribeControls(window);
    EXPECT_NEAR(c.value("Box").Opacity, 1, 0.001);
    EXPECT_NEAR(c.value("ImageTitleSummary").Opacity, 1, 0.001);
    EXPECT_EQ(Num(c), 3);

    EXPECT_TRUE(fx.Stop(window));
}

TEST(TGXProgramCoverWall, WrapCrossesTheEndOfTheListOnlyWhenOn)
{
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap" : "no wrap");
        WallProgram fx(wrap);
        ASSERT_TRUE(fx.ready);
        const HWND window = fx.StartToTheWall();
        ASSERT_NE(window, 0u);
        const int count = DescribeControls(window).value("LabelTotalTitles").Text.mid(2).toInt();
        PressKey(fx, window, vk::VK_LEFT);
        Controls c = DescribeControls(window);
        // Back from the first column: the top title of the last column.
        const int lastColumnTop = (count - 1) / 2 * 2 + 1;
        EXPECT_EQ(Num(c), wrap ? lastColumnTop : 1) << DescribeProgWindow(window).toStdString();
        EXPECT_FALSE(EnlargedCell(c).isEmpty());
        KeepScreenshot(SettledScreen(window), wrap ? "cover-wall-wrapped" : "cover-wall-not-wrapped");
        if (wrap) {
            PressKey(fx, window, vk::VK_RIGHT);
            EXPECT_EQ(Num(DescribeControls(window)), 1);
        }
        EXPECT_TRUE(fx.Stop(window));
    }
}
