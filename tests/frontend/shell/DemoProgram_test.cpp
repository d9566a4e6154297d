// The real TGX program over the demo library's own documents (tools/fakelibrary --demo, the
// library ./run.sh lays out): an exported series' episode and a movie clip reach the player
// (the stub player, standing in for VLC and the desktop's opener) with their files' local
// paths, from the cover wall, the series screen and the season screen as a user goes.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct DemoProgram : TgxProgramRun
{
    bool ready = false;

    DemoProgram()
    {
        // Six demo titles: a movie clip (the first), disc folders, an image, a box set on images,
        // and an exported series with its episode files (the sixth). The wall keeps the series
        // and the clip.
        if (!GenerateLibrary(6, {"--demo", "--loc-prefix", "M:\\"}))
            return;
        for (const QFileInfo& fi : QDir(dir.file("Media/Movies")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!fi.fileName().endsWith(" (0)") && !fi.fileName().endsWith(" (5)"))
                QDir(fi.filePath()).removeRecursively();
        WriteConfig(LibraryConfig());
        ready = true;
    }
    QString Selected(HWND window) const { return DescribeControls(window).value("LabelTitle").Text; }
};

} // namespace

TEST(TGXProgramDemo, AnEpisodeOfTheDemoSeriesAndADemoClipReachThePlayer)
{
    DemoProgram fx;
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    const HWND window = fx.Window(60000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return fx.Selected(window) == "Lamplighters"; }, 20, 30000)) << fx.Selected(window).toStdString();
    KeepScreenshot(SettledScreen(window), "demo-wall");

    // The series screen, its first season (the one with unwatched episodes), the season's
    // first unwatched episode (the second: the first carries a watched flag), played.
    PressKey(fx, window, vk::VK_RETURN);
    ASSERT_TRUE(DescribeControls(window).value("ImageSeriesBackground").Shown) << fx.AllLogs().toStdString();
    KeepScreenshot(SettledScreen(window), "demo-series");
    const QImage season = PressKey(fx, window, vk::VK_RETURN);
    KeepScreenshot(season, "demo-season");
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !fx.PlayerStarts().isEmpty(); }, 20, 60000)) << fx.AllLogs().toStdString();
    const QString episode = fx.dir.file("Media/Movies/Lamplighters (5)/Lamplighters.S01E02.mkv");
    EXPECT_TRUE(fx.PlayerStarts().first().contains(episode)) << fx.PlayerStarts().first().toStdString();
    ASSERT_TRUE(fx.BackFromPlayer(window, 1)) << fx.AllLogs().toStdString();
    EXPECT_FALSE(fx.PlayLog().contains("Invalid File Path")) << fx.PlayLog().toStdString();

    // Back on the wall, the clip next to it.
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 20000));
    PressKey(fx, window, vk::VK_BACK);
    PressKey(fx, window, vk::VK_BACK);
    PressKey(fx, window, vk::VK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return fx.Selected(window) == "The Quiet Harbour"; }, 20, 30000)) << fx.Selected(window).toStdString();
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    ASSERT_TRUE(WaitUntil([&] { return fx.PlayerStarts().size() == 2; }, 20, 60000)) << fx.AllLogs().toStdString();
    const QString clip = fx.dir.file("Media/Movies/The Quiet Harbour (0)/The Quiet Harbour.mkv");
    EXPECT_TRUE(fx.PlayerStarts().at(1).contains(clip)) << fx.PlayerStarts().at(1).toStdString();
    ASSERT_TRUE(fx.BackFromPlayer(window, 2)) << fx.AllLogs().toStdString();
    EXPECT_TRUE(fx.Stop(window));
}
