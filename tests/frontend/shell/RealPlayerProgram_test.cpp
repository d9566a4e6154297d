// The real TGX program on an X session of its own (Xvfb with the openbox window manager)
// playing in the real mpv that scripts/deps.sh installs, no stand-in on the search path, as
// root and as an unprivileged user, driven by X key presses: Enter on a demo clip opens its
// details, Enter on "play" starts mpv, whose window shows full screen; the clip plays to its end
// (mpv's own control socket tells), TGX takes the screen back by itself and the watch event
// (two hours away on the program's clock) goes to the played title. A disc stand-in that mpv
// cannot open is reported on screen with mpv's own reason. Screenshots are kept.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RealPlayerRun.h"
#include "tests/support/XSession.h"

#include "frontend/shell/TGX_Program.h"
#include "library/TGX_MovieDBFile.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

namespace {

constexpr quint32 kReturn = 0xff0d;

void PlaysTheDemoClipThroughInMpv(bool asUser)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    RealPlayerRun run(x, asUser);
    ASSERT_TRUE(run.ready);
    const QString who = asUser ? "user" : "root";
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitUntil([&] { return run.FileSize("TGX_MovieDB.bin") > 0; }, 50, 90000)) << run.AllLogs().toStdString();
    QImage wall;
    ASSERT_TRUE(run.InFront(&wall)) << x.ActiveTitle().toStdString() << run.AllLogs().toStdString();
    KeepScreenshot(wall, "real-mpv-" + who + "-wall");

    // Enter: the title's details; Enter again on "play": the clip in mpv.
    ASSERT_TRUE(x.Press(kReturn));
    QImage details;
    ASSERT_TRUE(run.InFront(&details));
    KeepScreenshot(details, "real-mpv-" + who + "-details");
    ASSERT_TRUE(x.Press(kReturn));

    QImage playing;
    QString activeWhilePlaying;
    const tMpvWatch mpv = WatchMpv(run.Socket(), 90000, [&](QLocalSocket& control) {
        // The user pauses the clip for two hours (on the program's clock) once the break has
        // begun (the play's log ends), then lets it play on.
        control.write("{\"command\":[\"set_property\",\"pause\",true]}\n");
        control.flush();
        WaitUntil([&] { return run.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 50, 60000);
        run.SetClock("2026-03-01T22:00:00");
        activeWhilePlaying = x.ActiveTitle();
        playing = x.Grab();
        control.write("{\"command\":[\"set_property\",\"pause\",false]}\n");
        control.flush();
    });
    ASSERT_TRUE(mpv.connected) << run.AllLogs().toStdString();
    KeepScreenshot(playing, "real-mpv-" + who + "-playing");
    EXPECT_TRUE(activeWhilePlaying.contains("mpv")) << activeWhilePlaying.toStdString();
    // mpv's full-screen picture: the clip's own, not TGX's screen.
    EXPECT_GT(ScreenDifference(playing, details), 0.3);
    EXPECT_TRUE(mpv.endOfFile) << "furthest " << mpv.furthest << " of " << mpv.duration;
    EXPECT_GT(mpv.duration, 1.0);
    EXPECT_GT(mpv.furthest, mpv.duration - 0.5);

    // TGX takes the screen back without a key, and the return is settled for the played title.
    QImage back;
    ASSERT_TRUE(run.InFront(&back)) << x.ActiveTitle().toStdString();
    KeepScreenshot(back, "real-mpv-" + who + "-back");
    EXPECT_LT(ScreenDifference(back, details), 0.1);
    ASSERT_TRUE(WaitUntil([&] { return run.PlayLog().contains("Processing Movie Return"); }, 50, 30000)) << run.PlayLog().toStdString();
    const QString log = run.PlayLog();
    EXPECT_TRUE(log.contains("              * Started mpv: ")) << log.toStdString();
    EXPECT_TRUE(log.contains("]    Focused has returned to TGX, playback ended"));
    EXPECT_TRUE(log.contains("]          \"" + run.clipTitle + ", UseQHB=False, "))
        << log.toStdString();
    EXPECT_TRUE(log.contains("]            Calling ToggleWatchedStatus2 with Duration 120minutes")) << log.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(run.clipFolder + "/TGX_Watched.txt"); }, 50, 10000));

    // Closed as a window manager closes a window: the program ends cleanly.
    run.tgx.terminate();
    EXPECT_TRUE(run.tgx.waitForFinished(60000));
    EXPECT_EQ(run.tgx.exitCode(), 0) << run.AllLogs().toStdString();
}

} // namespace

TEST(TGXProgramRealPlayer, PlaysTheDemoClipThroughInMpvAsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the run as root needs root";
    PlaysTheDemoClipThroughInMpv(false);
}

TEST(TGXProgramRealPlayer, PlaysTheDemoClipThroughInMpvAsAnUnprivilegedUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting the program as another user needs root";
    PlaysTheDemoClipThroughInMpv(true);
}

// A DVD folder of the demo's kind (a stand-in without a playable disc): mpv ends at once and
// says why; the box shows its reason, and no break follows.
TEST(TGXProgramRealPlayer, ADiscMpvCannotOpenIsReportedWithItsReason)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    RealPlayerRun run(x, false);
    ASSERT_TRUE(run.ready);
    // The clip's title becomes a DVD folder that holds no disc.
    const QString disc = run.dir.file("Media/Movies/Stand-in");
    QDir().mkpath(disc + "/VIDEO_TS");
    run.dir.write("Media/Movies/Stand-in/VIDEO_TS/VIDEO_TS.IFO", "IFO");
    run.WriteConfig();
    tMovieDB db;
    tTitle t;
    t.ID = "STANDIN";
    t.Title = t.SortTitle = "Stand-in";
    t.MediaType = mtMovie;
    t.DiscType = dtDVD;
    t.Online = true;
    tDiscInfo d;
    d.Name = "Disc 1";
    d.Loc = "M:\\Movies\\Stand-in";
    d.Container = ctDVDFolder;
    t.DiscInfo = {d};
    db.Title = {t};
    SaveMovieDBFile(run.dir.file("TGX_MovieDB.bin"), db);
    ASSERT_TRUE(run.Start());
    AppVersion();
    const HWND window = WaitForProgWindow(kMainWindowClass, MakeWindowName(), 90000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(run.InFront());
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_PLAY));
    QString text;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString described = DescribeProgWindow(window);
            const qsizetype at = described.indexOf("\nModalText\t");
            text = at < 0 ? QString() : described.mid(at + 11, described.indexOf('\n', at + 1) - at - 11).replace("\\n", "\n");
            return !text.isEmpty();
        },
        50, 60000))
        << run.AllLogs().toStdString();
    QImage box;
    WaitUntil(
        [&] {
            const QImage a = x.Grab();
            SleepMs(300);
            box = x.Grab();
            return a == box;
        },
        50, 20000);
    KeepScreenshot(box, "real-mpv-disc-stand-in-reason");
    EXPECT_TRUE(text.startsWith("Unable to run " + QStandardPaths::findExecutable("mpv") + " ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n\nCouldn't open DVD device: " + disc + " (exit code 2)")) << text.toStdString();
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return run.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 50, 30000));
    EXPECT_TRUE(run.PlayLog().contains("* [ERROR] Couldn't open DVD device: " + disc + " (exit code 2)")) << run.PlayLog().toStdString();
    EXPECT_TRUE(run.PlayLog().contains("* PDVD is not installed, started mpv instead: "));
    EXPECT_FALSE(run.PlayLog().contains("Focused has returned to TGX"));
    EXPECT_TRUE(run.Stop(window));
}
