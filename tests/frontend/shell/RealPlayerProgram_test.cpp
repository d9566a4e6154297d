// The real TGX program on an X session of its own (Xvfb with the openbox window manager)
// playing in the real mpv that scripts/deps.sh installs, no stand-in on the search path, each
// as root and as an unprivileged user, driven by X key presses:
// - The remote's Play on the wall starts a demo clip in mpv, whose window shows full
//   screen. Keys posted to TGX's window go to mpv (Space pauses it) or wait; TGX's window
//   brought in front meanwhile takes Down twice, which waits for the film's end. The film plays
//   on to its end (mpv's own control socket tells), TGX takes the screen back, the keys that
//   waited move the cursor, and the watch event (two hours away on the program's clock) goes to
//   the played title. The player's log is gone from the temporary folder.
// - The phone app's keys (the real tray service's phone server) pause, resume and stop mpv.
// - A disc stand-in that mpv cannot open, with TGX and mpv pinned to one core beside a busy
//   loop: the box with mpv's reason, no watch event.
// - No player on the search path: the box names the package to install.
// Screenshots are kept.
#include <gtest/gtest.h>
#include "tests/support/PhoneAppRequest.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RealPlayerRun.h"
#include "tests/support/XSession.h"

#include "frontend/media/TGX_PlayClickLogic.h"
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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr quint32 kReturn = 0xff0d, kDown = 0xff54, kPlay = 0x1008ff14; // XF86AudioPlay: the remote's Play

// The CPU this process may run on first: TGX and its player are pinned to it.
int FirstCpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            return c;
    return 0;
}

// The clip's play: keys posted to TGX's window while mpv plays, Down twice in TGX's window
// while the film plays on behind it, two hours away on the program's clock.
void PlaysTheDemoClipWhileKeysComeAndGo(bool asUser)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    RealPlayerRun run(x, asUser, 3);
    ASSERT_TRUE(run.ready);
    const QString who = run.Who();
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(WaitUntil([&] { return run.FileSize("TGX_MovieDB.bin") > 0; }, 50, 90000)) << run.AllLogs().toStdString();
    const HWND window = run.Win();
    ASSERT_NE(window, 0u) << run.AllLogs().toStdString();
    QImage wall;
    ASSERT_TRUE(run.InFront(&wall)) << x.ActiveTitle().toStdString() << run.AllLogs().toStdString();
    KeepScreenshot(wall, "real-mpv-" + who + "-wall");
    // The labels that name the title under the cursor (the strip below the wall).
    const auto naming = [&](const QString& title) {
        QStringList names;
        const QMap<QString, tDescribedControl> controls = run.Controls(window);
        for (auto c = controls.begin(); c != controls.end(); ++c)
            if (c->Shown && c->Text == title)
                names << c.key();
        return names;
    };
    const QStringList cursorLabels = naming(run.clipTitle);
    ASSERT_FALSE(cursorLabels.isEmpty());
    const auto cursorOnTheClip = [&] {
        const QMap<QString, tDescribedControl> controls = run.Controls(window);
        for (const QString& name : cursorLabels)
            if (controls.value(name).Text != run.clipTitle)
                return false;
        return true;
    };
    // The titles already watched (the demo has some).
    const auto watchedFlags = [&] {
        QStringList flags;
        for (QDirIterator it(run.dir.file("Media/Movies"), {"TGX_Watched.txt"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            flags << it.next();
        flags.sort();
        return flags;
    };
    const QStringList watchedBefore = watchedFlags();
    ASSERT_FALSE(watchedBefore.contains(run.clipFolder + "/TGX_Watched.txt"));

    // The remote's Play on the wall: the clip under the cursor in mpv.
    ASSERT_TRUE(x.Press(kPlay));
    MpvControl mpv;
    ASSERT_TRUE(mpv.Connect(run.Socket(), 90000)) << run.AllLogs().toStdString();
    // It plays, and the break has begun (the play's log ends).
    ASSERT_TRUE(mpv.Until([&] { return mpv.furthest > 0.3; }, 90000));
    ASSERT_TRUE(WaitUntil([&] { return run.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 50, 60000));
    ASSERT_TRUE(WaitUntil([&] { return x.ActiveTitle().contains("mpv"); }, 50, 60000)) << x.ActiveTitle().toStdString();
    const QImage playing = x.Grab();
    KeepScreenshot(playing, "real-mpv-" + who + "-playing");
    // mpv's full-screen picture: the clip's own, not TGX's screen.
    EXPECT_GT(ScreenDifference(playing, wall), 0.3);

    // Keys posted to TGX's window: Space reaches mpv (it pauses, then plays on), a key mpv has
    // no name for waits; the play goes on.
    ASSERT_TRUE(run.PostKey(window, vk::VK_SPACE));
    EXPECT_TRUE(mpv.Until([&] { return mpv.paused; }, 30000));
    ASSERT_TRUE(run.PostKey(window, vk::VK_OEM_2));
    ASSERT_TRUE(run.PostKey(window, vk::VK_SPACE));
    EXPECT_TRUE(mpv.Until([&] { return !mpv.paused; }, 30000));
    const double before = mpv.position;
    EXPECT_TRUE(mpv.Until([&] { return mpv.position > before + 0.5; }, 30000)) << "the clip stands at " << mpv.position;
    EXPECT_TRUE(WaitUntil([&] { return run.DebugLog().count("went to the player") == 2; }, 50, 10000)) << run.DebugLog().toStdString();

    // The user goes back to TGX's window while the film plays and presses Down twice there:
    // neither the focus nor the keys end the play; the keys wait for its end.
    ASSERT_TRUE(run.Raise(window));
    ASSERT_TRUE(WaitUntil([&] { return x.ActiveTitle().startsWith("TGX v"); }, 50, 60000)) << x.ActiveTitle().toStdString();
    ASSERT_TRUE(x.Press(kDown));
    ASSERT_TRUE(x.Press(kDown));
    EXPECT_TRUE(x.ActiveTitle().startsWith("TGX v")) << x.ActiveTitle().toStdString();
    const double later = mpv.position;
    EXPECT_TRUE(mpv.Until([&] { return mpv.position > later + 0.5; }, 30000)) << "the clip stands at " << mpv.position;
    EXPECT_FALSE(run.PlayLog().contains("Focused has returned to TGX"));
    EXPECT_TRUE(cursorOnTheClip());

    // Two hours away on the program's clock; the clip's last seconds play to its end.
    run.SetClock("2026-03-01T22:00:00");
    mpv.Send({"seek", std::max(0.0, mpv.duration - 2), "absolute"});
    ASSERT_TRUE(mpv.UntilEnd(90000));
    EXPECT_TRUE(mpv.endOfFile) << "furthest " << mpv.furthest << " of " << mpv.duration;
    EXPECT_GT(mpv.duration, 20.0); // a clip long enough to watch
    EXPECT_GT(mpv.furthest, mpv.duration - 0.5);

    // TGX takes the screen back without a key; the return is settled for the played title;
    // then the Downs that waited move the wall's cursor.
    QImage back;
    ASSERT_TRUE(run.InFront(&back)) << x.ActiveTitle().toStdString();
    KeepScreenshot(back, "real-mpv-" + who + "-back");
    ASSERT_TRUE(WaitUntil([&] { return run.PlayLog().contains("Processing Movie Return"); }, 50, 30000)) << run.PlayLog().toStdString();
    const QString log = run.PlayLog();
    EXPECT_TRUE(log.contains("              * Started mpv: ")) << log.toStdString();
    EXPECT_TRUE(log.contains("]    Focused has returned to TGX, playback ended"));
    EXPECT_TRUE(log.contains("]          \"" + run.clipTitle + ", UseQHB=False, ")) << log.toStdString();
    EXPECT_TRUE(log.contains("]            Calling ToggleWatchedStatus2 with Duration 120minutes")) << log.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(run.clipFolder + "/TGX_Watched.txt"); }, 50, 10000));
    // The Downs moved the cursor off the played title, whose watch event it is.
    EXPECT_TRUE(WaitUntil([&] { return !cursorOnTheClip(); }, 50, 30000));
    const QImage moved = run.StillScreen();
    KeepScreenshot(moved, "real-mpv-" + who + "-cursor-moved");
    EXPECT_GT(ScreenDifference(moved, wall), 0.001);
    QStringList watchedAfter = watchedBefore;
    watchedAfter << run.clipFolder + "/TGX_Watched.txt";
    watchedAfter.sort();
    EXPECT_EQ(watchedFlags(), watchedAfter);
    // The player's log went with it.
    EXPECT_TRUE(run.PlayerLogsLeft().isEmpty()) << run.PlayerLogsLeft().join(' ').toStdString();

    // Closed as a window manager closes a window: the program ends cleanly.
    run.tgx.terminate();
    EXPECT_TRUE(run.tgx.waitForFinished(60000));
    EXPECT_EQ(run.tgx.exitCode(), 0) << run.AllLogs().toStdString();
}

// The phone app's keys while the clip plays: the real tray service's phone server maps them to
// the remote's buttons (Pause: Play/Pause, Stop: Stop in its global profile); neither TGX nor an
// application profile's window is in front, so it offers them to TGX's player.
void ThePhoneAppsKeysSteerThePlayer(bool asUser)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    RealPlayerRun run(x, asUser);
    ASSERT_TRUE(run.ready);
    const QString handler = run.dir.file("TGX Remote Handler") + "/";
    const QByteArray hotKey = "        <ShrtPress>\n          <Description>key</Description>\n          <Action>rcaCustomHotKey</Action>\n"
                              "          <HotKey>\n            <CTRL>False</CTRL>\n            <ALT>False</ALT>\n            <SHFT>False</SHFT>\n"
                              "            <WIN>False</WIN>\n            <Key>%1</Key>\n          </HotKey>\n        </ShrtPress>\n";
    run.dir.write("TGX Remote Handler/TGX_AdvRemMapCfg.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TGX_AdvRemMapCfg Profiles=\"1\" TGXVer=\"4.0.2026.0001\">\n"
        "  <ShowSysTrayBalloonHint>False</ShowSysTrayBalloonHint>\n  <LongPressThreshold>1500</LongPressThreshold>\n  <Profiles>\n"
        "    <P>\n      <Name>Global 1</Name>\n      <Description></Description>\n      <AppString></AppString>\n"
        "      <Filename>Global 1.rcp</Filename>\n      <Enabled>True</Enabled>\n    </P>\n  </Profiles>\n</TGX_AdvRemMapCfg>\n");
    run.dir.write("TGX Remote Handler/Profiles/Global 1.rcp",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TGX_AdvRemMapPrfl>\n  <Mode>\n    <AppStr></AppStr>\n    <Buttons>\n"
        "      <B>\n        <ButtonName>Pause</ButtonName>\n" +
            QString::fromLatin1(hotKey).arg("vkMediaPlayPause").toUtf8() +
            "      </B>\n      <B>\n        <ButtonName>Stop</ButtonName>\n" + QString::fromLatin1(hotKey).arg("vkMediaStop").toUtf8() +
            "      </B>\n    </Buttons>\n  </Mode>\n</TGX_AdvRemMapPrfl>\n");
    // The tray service, as the same user, on the same desktop and runtime folder.
    QString trayProgram = BuildTreeFile("programs/TGX_SysTrayService");
    if (asUser) {
        QFile::copy(trayProgram, handler + "TGX_SysTrayService");
        trayProgram = handler + "TGX_SysTrayService";
    }
    quint16 wmc = 0, mm = 0;
    {
        QTcpServer a, b; // free ports for the phone app
        a.listen(QHostAddress::LocalHost, 0);
        b.listen(QHostAddress::LocalHost, 0);
        wmc = a.serverPort();
        mm = b.serverPort();
    }
    QProcessEnvironment trayEnv = run.env;
    trayEnv.insert("TGX_PROGRAM_DIR", handler);
    trayEnv.insert("TGX_TSS_WMC_PORT", QString::number(wmc));
    trayEnv.insert("TGX_TSS_MM_PORT", QString::number(mm));
    trayEnv.insert("QT_QPA_PLATFORM", "offscreen"); // its own window; its keys go through X and TGX
    QProcess tray;
    tray.setProcessEnvironment(trayEnv);
    QImage details;
    const HWND window = run.StartOnTheClipsDetails(&details);
    ASSERT_NE(window, 0u) << x.ActiveTitle().toStdString() << run.AllLogs().toStdString();
    if (asUser)
        tray.start("setpriv", QStringList{QString("--reuid=%1").arg(kNobody), QString("--regid=%1").arg(kNobody), "--clear-groups", trayProgram});
    else
        tray.start(trayProgram, QStringList());
    ASSERT_TRUE(tray.waitForStarted(10000));
    const auto trayLog = [&] { return QString::fromUtf8(run.dir.read("Logs/DebugLog_TGX_SysTrayService.txt")); };
    ASSERT_TRUE(WaitUntil([&] { return trayLog().contains("    Monitoring..."); }, 20, 60000)) << trayLog().toStdString();
    const auto sendKey = [&](const QByteArray& key) {
        return PhoneAppRequest(wmc, "command=sendkey&key=" + key).contains("\r\nContent-Length: 33\r\n\r\n");
    };

    ASSERT_TRUE(x.Press(kReturn));
    MpvControl mpv;
    ASSERT_TRUE(mpv.Connect(run.Socket(), 90000)) << run.AllLogs().toStdString();
    ASSERT_TRUE(mpv.Until([&] { return mpv.furthest > 0.3; }, 90000));
    ASSERT_TRUE(WaitUntil([&] { return run.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 50, 60000));
    // mpv's window in front: the tray's global profile (the mapping names no application).
    ASSERT_TRUE(WaitUntil([&] { return x.ActiveTitle().contains("mpv"); }, 50, 60000)) << x.ActiveTitle().toStdString();
    ASSERT_TRUE(trayLog().contains("APP MODE CHANGED TO Global 1 (")) << trayLog().toStdString();

    // Pause: mpv pauses, and its position stands still.
    ASSERT_TRUE(sendKey("pause"));
    ASSERT_TRUE(mpv.Until([&] { return mpv.paused; }, 30000)) << trayLog().toStdString();
    const double stopped = mpv.Get("time-pos").toDouble();
    QElapsedTimer still;
    still.start();
    mpv.Until([&] { return still.elapsed() > 1500; }, 10000);
    EXPECT_EQ(mpv.Get("time-pos").toDouble(), stopped);
    EXPECT_TRUE(mpv.Get("pause").toBool());
    // Pause again: it plays on.
    ASSERT_TRUE(sendKey("pause"));
    ASSERT_TRUE(mpv.Until([&] { return !mpv.paused; }, 30000));
    EXPECT_TRUE(mpv.Until([&] { return mpv.position > stopped + 0.3; }, 30000));
    EXPECT_FALSE(run.PlayLog().contains("Focused has returned to TGX"));
    // Stop: mpv ends, TGX takes the screen back, the play is accounted.
    run.SetClock("2026-03-01T22:00:00");
    ASSERT_TRUE(sendKey("stop"));
    ASSERT_TRUE(mpv.UntilEnd(60000));
    ASSERT_TRUE(run.InFront());
    ASSERT_TRUE(WaitUntil([&] { return run.PlayLog().contains("Processing Movie Return"); }, 50, 30000)) << run.PlayLog().toStdString();
    EXPECT_TRUE(run.PlayLog().contains("]            Calling ToggleWatchedStatus2 with Duration 120minutes")) << run.PlayLog().toStdString();
    const QString view = run.Describe(run.TrayWindow());
    EXPECT_EQ(view.count("(to TGX's player)"), 3) << view.toStdString();
    EXPECT_TRUE(run.PlayerLogsLeft().isEmpty());

    tray.terminate();
    tray.waitForFinished(30000);
    EXPECT_TRUE(run.Close(window));
}

// A DVD folder of the demo's kind (a stand-in without a playable disc): mpv ends and says why,
// however long that takes (TGX and mpv share one core with a busy loop); the box shows its
// reason, and no watch event follows.
void ADiscWhosePlayerFailsIsReportedOnABusyCore(bool asUser)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    RealPlayerRun run(x, asUser);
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
    t.Runtime = 1;
    tDiscInfo d;
    d.Name = "Disc 1";
    d.Loc = "M:\\Movies\\Stand-in";
    d.Container = ctDVDFolder;
    t.DiscInfo = {d};
    db.Title = {t};
    SaveMovieDBFile(run.dir.file("TGX_MovieDB.bin"), db);
    // One core for TGX and its player, kept busy meanwhile.
    const QString cpu = QString::number(FirstCpu());
    run.launcher = QStringList{"taskset", "-c", cpu} + run.launcher;
    QProcess busy;
    busy.start("taskset", {"-c", cpu, "sh", "-c", "while :; do :; done"});
    ASSERT_TRUE(busy.waitForStarted(10000));
    ASSERT_TRUE(run.Own());
    ASSERT_TRUE(run.Start());
    const HWND window = run.Win();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(run.InFront());
    run.SetClock("2026-03-01T22:00:00"); // long enough away to count, had it played
    ASSERT_TRUE(run.PostKey(window, vk::VK_PLAY));
    const QString text = run.FailureBox(window, "disc-stand-in-reason");
    busy.kill();
    busy.waitForFinished(10000);
    ASSERT_FALSE(text.isEmpty()) << run.AllLogs().toStdString();
    EXPECT_TRUE(text.startsWith("Unable to run " + QStandardPaths::findExecutable("mpv") + " ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n\nCouldn't open DVD device: " + disc + " (exit code 2)")) << text.toStdString();
    ASSERT_TRUE(run.CloseBox(window));
    ASSERT_TRUE(WaitUntil([&] { return run.PlayLog().contains("END OF PLAYCLICK DEBUG LOG"); }, 50, 60000));
    const QString log = run.PlayLog();
    EXPECT_TRUE(log.contains("* [ERROR] Couldn't open DVD device: " + disc + " (exit code 2)")) << log.toStdString();
    EXPECT_TRUE(log.contains("* PDVD is not installed, started mpv instead: "));
    EXPECT_FALSE(log.contains("Focused has returned to TGX"));
    EXPECT_FALSE(log.contains("Processing Movie Return"));
    EXPECT_FALSE(log.contains("Duration "));
    EXPECT_FALSE(QFile::exists(disc + "/TGX_Watched.txt"));
    EXPECT_TRUE(run.PlayerLogsLeft().isEmpty());
    EXPECT_TRUE(run.Close(window));
}

// Neither mpv nor VLC on the search path: the desktop's opener is given the clip, finds no
// program for it and fails; the box names the package to install.
void NoPlayerOnThePathNamesThePackage(bool asUser)
{
    XSession x;
    ASSERT_TRUE(x.Ready()) << x.Reason().toStdString();
    RealPlayerRun run(x, asUser);
    ASSERT_TRUE(run.ready);
    // The system's programs, every player left out.
    const QString bin = run.dir.file("bin");
    QDir().mkpath(bin);
    for (const QString& folder : {QString("/usr/local/bin"), QString("/usr/bin"), QString("/bin")})
        for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::System))
            if (!QStringList{"mpv", "vlc", "cvlc", "nvlc", "qvlc", "rvlc", "svlc"}.contains(fi.fileName()))
                QFile::link(fi.filePath(), bin + "/" + fi.fileName());
    run.env.insert("PATH", bin);
    run.launcher = run.launcher.isEmpty() ? QStringList() : QStringList{QStandardPaths::findExecutable("setpriv")} + run.launcher.mid(1);
    QImage details;
    const HWND window = run.StartOnTheClipsDetails(&details);
    ASSERT_NE(window, 0u) << x.ActiveTitle().toStdString() << run.AllLogs().toStdString();
    ASSERT_TRUE(x.Press(kReturn));
    const QString text = run.FailureBox(window, "no-player");
    ASSERT_FALSE(text.isEmpty()) << run.AllLogs().toStdString();
    EXPECT_TRUE(text.startsWith("Unable to run " + bin + "/xdg-open ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n\n" + NoPlayerInstalledText())) << text.toStdString();
    ASSERT_TRUE(run.CloseBox(window));
    EXPECT_TRUE(run.PlayLog().contains("the file to the desktop's default program: " + bin + "/xdg-open")) << run.PlayLog().toStdString();
    EXPECT_FALSE(run.PlayLog().contains("Processing Movie Return"));
    EXPECT_FALSE(QFile::exists(run.clipFolder + "/TGX_Watched.txt"));
    EXPECT_TRUE(run.PlayerLogsLeft().isEmpty());
    EXPECT_TRUE(run.Close(window));
}

} // namespace

// Each as root and as the unprivileged user (starting a program as another user needs root).
#define TGX_AS_ROOT_AND_USER(Name, Body)                                       \
    TEST(TGXProgramRealPlayer, Name##AsRoot)                                   \
    {                                                                          \
        if (::geteuid() != 0)                                                  \
            GTEST_SKIP() << "the run as root needs root";                      \
        Body(false);                                                           \
    }                                                                          \
    TEST(TGXProgramRealPlayer, Name##AsAnUnprivilegedUser)                     \
    {                                                                          \
        if (::geteuid() != 0)                                                  \
            GTEST_SKIP() << "starting the program as another user needs root"; \
        Body(true);                                                            \
    }

TGX_AS_ROOT_AND_USER(PlaysTheDemoClipInMpvWhileKeysComeAndGo, PlaysTheDemoClipWhileKeysComeAndGo)
TGX_AS_ROOT_AND_USER(ThePhoneAppsKeysSteerThePlayer, ThePhoneAppsKeysSteerThePlayer)
TEST(TGXProgramRealPlayer, ADiscMpvCannotOpenIsReportedWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the run as root needs root";
    ADiscWhosePlayerFailsIsReportedOnABusyCore(false);
}
TEST(TGXProgramRealPlayer, ADiscMpvCannotOpenIsReportedWithItsReasonAsAnUnprivilegedUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting the program as another user needs root";
    ADiscWhosePlayerFailsIsReportedOnABusyCore(true);
}
TGX_AS_ROOT_AND_USER(NoPlayerOnThePathNamesThePackageToInstall, NoPlayerOnThePathNamesThePackage)
