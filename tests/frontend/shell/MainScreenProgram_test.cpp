// The real TGX program over a generated library with two launcher links, driven by keys
// posted to its window: the mode bar opens, the program link starts a script found through
// %AppData% (it records its arguments), the web link starts the browser found on PATH (a
// script that records its arguments), a file: link is refused, music and back, and Back
// twice on the icon bar reaches the exit panel. The start-up's first switch is traced in order.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A script that writes its arguments, one a line, to a file (through a rename, so the file
// appears whole).
void WriteRecorder(const QString& script, const QString& record)
{
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\nmv '" + record +
        ".part' '" + record + "'\n")
                .toUtf8());
    f.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct LinkProgram : TgxProgramRun
{
    QTemporaryDir outside; // the user's data folder and the folder of the fake browser
    bool ready = false;

    LinkProgram()
    {
        QDir().mkpath(outside.path() + "/data");
        QDir().mkpath(outside.path() + "/bin");
        env.insert("XDG_DATA_HOME", outside.path() + "/data");
        env.insert("PATH", outside.path() + "/bin:" + env.value("PATH"));
        WriteRecorder(outside.path() + "/data/fakeapp.sh", AppRecord());
        WriteRecorder(outside.path() + "/bin/firefox", BrowserRecord());
        if (!GenerateLibrary(6))
            return;
        WriteConfig(LibraryConfig() + "[External Links]\r\nBrowserForURLs=Firefox\r\n"
                                      "Link01_LinkType=ltNone\r\nLink02_LinkType=ltNone\r\nLink03_LinkType=ltNone\r\n"
                                      "Link04_LinkType=ltNone\r\nLink06_LinkType=ltNone\r\nLink11_LinkType=ltNone\r\n"
                                      "Link08_LinkType=ltCustom_App\r\nLink08_Path=%AppData%/fakeapp.sh\r\n"
                                      "Link08_Params=--full \"two words\"\r\n"
                                      "Link09_LinkType=ltCustom_URL\r\nLink09_Path=https://example.com/tv guide?a=1&b=2\r\n"
                                      "Link10_LinkType=ltCustom_URL\r\nLink10_Path=file:///etc/passwd\r\n\r\n",
            "DebugLogging=True\r\nPerformanceLogging=True\r\n");
        ready = true;
    }

    QString AppRecord() const { return outside.path() + "/app-args.txt"; }
    QString BrowserRecord() const { return outside.path() + "/browser-args.txt"; }
    qint64 DatabaseSize() const { return FileSize("TGX_MovieDB.bin"); }
};

} // namespace

TEST(TGXProgramMainScreen, KeyScriptOverModeBarLinksMusicAndExit)
{
    LinkProgram fx;
    ASSERT_TRUE(fx.ready);

    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.DatabaseSize() > 0; }, 20, 60000)) << fx.DebugLog().toStdString();
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);

    // The first switch into the movie mode, traced step by step in the start-up logs.
    const QStringList trace = MatchingLines(fx.DebugLog(), R"(^\[\d+\.\d{4}\]   (NewMode=|Updating |Waiting on Movie))");
    EXPECT_EQ(MatchingLines(trace.join('\n'), "NewMode=Movie").size(), 1) << trace.join('\n').toStdString();
    QStringList steps;
    for (const QString& line : trace)
        steps << line.section(QLatin1Char(']'), 1);
    steps.removeAll("   Waiting on Movie DB Load"); // only while the loader still runs
    EXPECT_EQ(steps, QStringList({"   NewMode=Movie", "   Updating Background", "   Updating Icons", "   Updating Remote", "   Updating Mode Bar"}))
        << fx.DebugLog().toStdString();
    QStringList perf;
    for (const QString& line : MatchingLines(fx.PerfLog(), R"(^\[\d+\.\d{4}\] UMB - )"))
        perf << line.section(QLatin1Char(']'), 1);
    ASSERT_GE(perf.size(), 3) << fx.PerfLog().toStdString();
    EXPECT_EQ(perf.mid(0, 3),
        QStringList({" UMB - Updating Background", " UMB - Updating Icons", " UMB - Updating Mode Bar"}))
        << fx.PerfLog().toStdString();

    // The covers have the focus after the scan: Up reaches the icon bar, Up again opens the
    // mode bar, which slides down over the top of the screen.
    const QImage covers = SettledScreen(window);
    KeepScreenshot(covers, "main-covers");
    const QImage iconBar = PressKey(fx, window, vk::VK_UP);
    KeepScreenshot(iconBar, "main-icon-bar");
    // The bar's lower part covers the rows just above the icon labels only at the end of its
    // slide.
    const QImage modeBar =
        PressKey(fx, window, vk::VK_UP, [&](const QImage& now) { return ScreenDifference(iconBar, now, 140, 175) > 0.9; });
    KeepScreenshot(modeBar, "main-mode-bar-open");
    EXPECT_GT(ScreenDifference(iconBar, modeBar, 0, 150), 0.9) << "the mode bar did not come down";
    // The end of a slide: the bar's lower edge back over the icon labels' top (whichever slot
    // is selected), or the scene's top rows free of the bar again.
    auto barDown = [&](const QImage& now) { return ScreenDifference(modeBar, now, 140, 178) < 0.3; };
    auto barUp = [&](const QImage& now) { return ScreenDifference(iconBar, now, 0, 15) < 0.1; };

    // Right skips the empty slot 6 to music, then the program link of slot 8; Enter starts
    // it with the path's folder token expanded and the parameters as two arguments.
    PressKey(fx, window, vk::VK_RIGHT);
    PressKey(fx, window, vk::VK_RIGHT);
    PressKey(fx, window, vk::VK_RETURN, barUp);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(fx.AppRecord()); }, 20, 10000)) << fx.AllLogs().toStdString();
    EXPECT_EQ(TgxProgramRun::Lines(fx.AppRecord()), QStringList({"--full", "two words"}));
    const QImage afterApp = SettledScreen(window);
    KeepScreenshot(afterApp, "main-after-app-link");
    EXPECT_LT(ScreenDifference(iconBar, afterApp, 0, 150), 0.02) << "the mode bar stayed down";

    // The web link of slot 9: the browser gets a new full-screen window and the address as
    // one argument.
    PressKey(fx, window, vk::VK_UP, barDown);
    for (int i = 0; i < 3; ++i)
        PressKey(fx, window, vk::VK_RIGHT);
    PressKey(fx, window, vk::VK_RETURN, barUp);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(fx.BrowserRecord()); }, 20, 10000))
        << fx.AllLogs().toStdString();
    EXPECT_EQ(TgxProgramRun::Lines(fx.BrowserRecord()),
        QStringList({"--new-window", "--kiosk", "https://example.com/tv guide?a=1&b=2"}));

    // Slot 10 holds a file: address: refused and logged, nothing starts.
    QFile::remove(fx.BrowserRecord());
    PressKey(fx, window, vk::VK_UP, barDown);
    for (int i = 0; i < 4; ++i)
        PressKey(fx, window, vk::VK_RIGHT);
    PressKey(fx, window, vk::VK_RETURN, barUp);
    EXPECT_TRUE(WaitUntil([&] { return fx.AllLogs().contains("Not opened: \"file:///etc/passwd\""); }, 20, 10000))
        << fx.AllLogs().toStdString();
    SettledScreen(window);
    EXPECT_FALSE(QFileInfo::exists(fx.BrowserRecord()));

    // Music (no music library: the icon bar keeps the focus) and back to the movies.
    PressKey(fx, window, vk::VK_UP, barDown);
    PressKey(fx, window, vk::VK_RIGHT);
    const QImage music = PressKey(fx, window, vk::VK_RETURN, barUp);
    KeepScreenshot(music, "main-music");
    // The movie icons leave the bar.
    EXPECT_GT(ScreenDifference(iconBar, music, 0, 160), 0.05) << "the music mode looks like the movie mode";
    PressKey(fx, window, vk::VK_UP, barDown);
    PressKey(fx, window, vk::VK_LEFT);
    const QImage movies = PressKey(fx, window, vk::VK_RETURN, barUp);
    KeepScreenshot(movies, "main-movies-again");
    // The title list is built again and the covers have the focus, as after the start.
    EXPECT_EQ(DescribeProgWindow(window).split('\n').value(1), "Row\tRowA");
    EXPECT_LT(ScreenDifference(covers, movies, 0, 160) * 4, ScreenDifference(music, movies, 0, 160))
        << "the movie mode did not come back";
    PressKey(fx, window, vk::VK_UP);
    EXPECT_EQ(DescribeProgWindow(window).split('\n').value(1), "Row\tRowTop");

    // Back twice on the icon bar: the exit icon, then the exit panel.
    auto exitShown = [&] { return DescribeControls(window).value("Rectangle_Exit").Shown; };
    EXPECT_FALSE(exitShown());
    PressKey(fx, window, vk::VK_BACK);
    EXPECT_FALSE(exitShown());
    PressKey(fx, window, vk::VK_BACK);
    EXPECT_TRUE(WaitUntil(exitShown, 20, 10000)) << fx.AllLogs().toStdString();
    KeepScreenshot(SettledScreen(window), "main-exit-panel");
    EXPECT_EQ(DescribeProgWindow(window).split('\n').value(1), "Row\tRowExit");
    // Back closes it again
    PressKey(fx, window, vk::VK_BACK);
    EXPECT_FALSE(exitShown());

    EXPECT_TRUE(fx.Stop(window));
}

// Sleep that the system refuses: the box says so with what the system answered. The system bus
// is a message bus of the test's own where no login manager runs, so the bus itself answers.
TEST(TGXProgramMainScreen, ARefusedSleepSaysWhatTheSystemAnswered)
{
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty())
        GTEST_SKIP() << "needs dbus-daemon";
    TgxProgramRun fx;
    ASSERT_TRUE(fx.GenerateLibrary(3));
    fx.WriteConfig(TgxProgramRun::LibraryConfig());
    QTemporaryDir busDir;
    const QString socket = busDir.path() + "/system_bus_socket";
    QProcess bus;
    bus.start(daemon, {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket});
    ASSERT_TRUE(bus.waitForStarted(30000));
    const auto stopBus = qScopeGuard([&] {
        bus.kill();
        bus.waitForFinished(30000);
    });
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(socket) || bus.state() == QProcess::NotRunning; }, 20, 60000) && QFileInfo::exists(socket))
        << bus.readAllStandardError().toStdString();
    fx.env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + socket);

    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    SettledScreen(window);
    // Ctrl+Z: the exit panel on "sleep"; Enter asks for it.
    EXPECT_TRUE(PostKeyToProgWindow(window, 'Z', kKeyCtrl));
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).split('\n').value(1) == "Row\tRowExit"; }, 20, 30000))
        << DescribeProgWindow(window).left(300).toStdString();
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    QString text;
    ASSERT_TRUE(WaitUntil(
        [&] {
            text = QString::fromUtf8(DescribeProgWindow(window)).section("\nModalText\t", 1).section('\n', 0, 0);
            return !text.isEmpty();
        },
        20, 60000))
        << fx.AllLogs().toStdString();
    EXPECT_EQ(text, "[ERROR] Could not enter Sleep mode\\n\\norg.freedesktop.DBus.Error.ServiceUnknown: The name org.freedesktop.login1 was not "
                    "provided by any .service files")
        << text.toStdString();
    KeepScreenshot(SettledScreen(window), "main-sleep-refused");
    // OK: the program runs on, back on the icon bar.
    ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    EXPECT_TRUE(WaitUntil([&] { return !DescribeProgWindow(window).contains("\nModal\t"); }, 20, 30000));
    EXPECT_EQ(DescribeProgWindow(window).split('\n').value(1), "Row\tRowTop");
    EXPECT_TRUE(fx.Stop(window));
}
