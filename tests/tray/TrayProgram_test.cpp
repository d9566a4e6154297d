// The real TGX_SysTrayService started offscreen over the fixture mapping, with the title of
// the window in front set from a file and a stand-in of the front end's window channel in
// this test: a button of the infrared program reaches the channel as a key chord, a waiting
// "Ping" gets the version, the log file holds the specified lines, a second start restores
// the first and ends, and the end of the session ends it.
#include "tray/TGX_SysTray_Form.h"

#include "tests/support/BuildTree.h"
#include "tests/support/ScopedRuntimeDir.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "shared/TGX_ProgramWindows.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace TGX_SysTray;

namespace tray_program_test {

struct TrayRun
{
    TrayRun()
    {
        const QString handler = dir.path() + "TGX Remote Handler/";
        QDir().mkpath(handler + "Profiles");
        const QString fixture = SourceTreeFile("tests/fixtures/remcon/three-profiles/");
        QFile::copy(fixture + "TGX_AdvRemMapCfg.xml", handler + "TGX_AdvRemMapCfg.xml");
        for (const QString& f : QDir(fixture + "Profiles").entryList(QDir::Files)) QFile::copy(fixture + "Profiles/" + f, handler + "Profiles/" + f);
        SetTitle("TGX v" + GetServiceVersion());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TGX_PROGRAM_DIR", handler);
        env.insert("TGX_ACTIVE_TITLE_FILE", dir.path() + "title.txt");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DISPLAY");
    }
    ~TrayRun()
    {
        for (QProcess* p : {&tray, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }
    void SetTitle(const QString& title) const { dir.write("title.txt", title.toUtf8() + "\n"); }
    bool Start(QProcess& p) const
    {
        p.setProcessEnvironment(env);
        p.start(BuildTreeFile("programs/TGX_SysTrayService"), {});
        return p.waitForStarted(10000);
    }
    QStringList LogLines() const
    {
        QString text = QString::fromUtf8(dir.read("Logs/DebugLog_TGX_SysTrayService.txt"));
        if (text.endsWith("\r\n")) text.chop(2);
        return text.isEmpty() ? QStringList() : text.split("\r\n");
    }
    // ipc-send's exit code and printed reply.
    int Send(const QString& client, const QString& text, bool wait, QString* reply = nullptr) const
    {
        QProcess send;
        send.setProcessEnvironment(env);
        QStringList args{"--client", client};
        if (!wait) args << "--no-wait";
        send.start(BuildTreeFile("tools/ipc-send/ipc-send"), args << "TGXSysTrayIPCServer" << text);
        if (!send.waitForFinished(20000)) return -1;
        if (reply) *reply = QString::fromUtf8(send.readAllStandardOutput()).trimmed();
        return send.exitCode();
    }
    HWND TrayWindow() const
    {
        for (const TWindowInfo& w : EnumProgWindows())
            if (w.ClassName == kSysTrayWindowClass) return w.Handle;
        return 0;
    }

    ScopedRuntimeDir runtime; // this process's window registry and mailslots are the tray's
    TestProgramDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess tray, second;
};

} // namespace tray_program_test

using namespace tray_program_test;

TEST(TrayProgram, ButtonsPingLogSecondStartAndSessionEnd)
{
    TrayRun run;
    const QString version = GetServiceVersion();
    // The stand-in of the front end's window: records the chords it is posted.
    QStringList chords;
    TWindowEndpoint frontEnd(kTGXWindowClass, "TGX v" + version);
    frontEnd.OnKey = [&](int vk, int modifiers) { chords << QString::number(vk) + "/" + QString::number(modifiers); };
    ASSERT_TRUE(frontEnd.Listen());

    ASSERT_TRUE(run.Start(run.tray));
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().contains("    Monitoring..."); }, 20, 30000)) << run.LogLines().join('\n').toStdString();
    HWND window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = run.TrayWindow()) != 0; }, 20, 30000));
    EXPECT_EQ(ProgWindowInfo(window).Title, "TGX SysTray Service v" + version);

    // A short press of "Ok": the global profile's Enter while the front end is in front.
    EXPECT_EQ(run.Send("MCEIR_1", "Ok,150", false), 0);
    EXPECT_TRUE(WaitUntil([&] { return !chords.isEmpty(); }, 20, 30000));
    EXPECT_EQ(chords, QStringList{"13/0"});
    // A long press of "Ok": sleep (Ctrl+Z).
    EXPECT_EQ(run.Send("MCEIR_1", "Ok,2500", false), 0);
    EXPECT_TRUE(WaitUntil([&] { return chords.size() == 2; }, 20, 30000));
    EXPECT_EQ(chords.value(1), "90/4");
    // A waiting "Ping" gets the version; a waiting button the long-press list.
    QString reply;
    EXPECT_EQ(run.Send("MCEIR_1", "Ping", true, &reply), 0);
    EXPECT_EQ(reply, "TGX SysTray Service v" + version);
    EXPECT_EQ(run.Send("MCEIR_1", "Guide,10", true, &reply), 0);
    EXPECT_EQ(reply, "Handled|Ok;Red;");
    // Another application in front: the front end's own profile no longer applies.
    run.SetTitle("Terminal");
    EXPECT_EQ(run.Send("MCEIR_1", "Music,0", true, &reply), 0);
    EXPECT_EQ(reply, "Handled|Ok;");

    const QStringList log = run.LogLines();
    ASSERT_EQ(log.size(), 14) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith(" TGX SystemTray Service (TSS) v" + version + " - ")) << log[0].toStdString();
    EXPECT_EQ(log.mid(1, 8), (QStringList{QString(70, '*'), "", "Creating IPC Server", "  TGXIPClient \"TGXSysTray\" Created Successfully", "  TGXIPServer \"TGXSysTrayIPCServer\" Created Successfully", "APP MODE CHANGED TO TGX", "    Monitoring...", "  Received MCEIR Button \"Ok\""}));
    EXPECT_EQ(log.mid(9), (QStringList{"  Received MCEIR Button \"Ok\"", "  Received MCEIR Message: Ping", "  Received MCEIR Button \"Guide\"", "APP MODE CHANGED TO Global 1 (Terminal)", "  Received MCEIR Button \"Music\""}));

    // The view: the button lines with what the engine did.
    QString view = QString::fromUtf8(DescribeProgWindow(window));
    EXPECT_TRUE(view.startsWith("Window\t0\nTrayIcon\t1\n")) << view.toStdString(); // minimized to the tray
    EXPECT_TRUE(view.contains("\n      MCEIR Sent Button:  Ok           - [Global] Custom HotKey:  Return (Enter key)\n")) << view.toStdString();
    EXPECT_TRUE(view.contains("\n      MCEIR Sent Button:  Ok           - [Global] LongPress Sleep PC:  CTLR+Z\n")) << view.toStdString();
    EXPECT_TRUE(view.contains("\n      MCEIR Sent Message:  Ping        \n")) << view.toStdString();
    EXPECT_TRUE(view.contains("\n      MCEIR Sent Button:  Guide        - No Actions Configured for Mode: TGX\n")) << view.toStdString();
    EXPECT_TRUE(view.contains("\n      MCEIR Sent Button:  Music        - No Actions Configured for Mode: Global 1\n")) << view.toStdString();

    // A second start restores the first one's window and ends.
    ASSERT_TRUE(run.Start(run.second));
    ASSERT_TRUE(run.second.waitForFinished(30000));
    EXPECT_EQ(run.second.exitCode(), 0);
    EXPECT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("Window\t1\nTrayIcon\t0\n"); }, 20, 30000))
        << DescribeProgWindow(window).toStdString();
    const QString shot = GrabProgWindow(window);
    ASSERT_FALSE(shot.isEmpty());
    const QImage picture(shot);
    EXPECT_EQ(picture.size(), QSize(784, 441));
    if (!qEnvironmentVariable("TGX_SCREENSHOT_DIR").isEmpty()) picture.save(qEnvironmentVariable("TGX_SCREENSHOT_DIR") + "/tray-window.png");

    // The end of the session: the answer is 1 and the program ends.
    EXPECT_EQ(QueryEndSessionProgWindow(window), 1);
    ASSERT_TRUE(run.tray.waitForFinished(30000));
    EXPECT_EQ(run.tray.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.tray.exitCode(), 0);
}

TEST(TrayProgram, WithoutTheFrontEndAndAgainAfterARestart)
{
    TrayRun run;
    ASSERT_TRUE(run.Start(run.tray));
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().contains("    Monitoring..."); }, 20, 30000));
    HWND window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = run.TrayWindow()) != 0; }, 20, 30000));
    // No front end: the chord is dropped and the view says so.
    EXPECT_EQ(run.Send("MCEIR_1", "Ok,150", true), 0);
    EXPECT_TRUE(DescribeProgWindow(window).contains("- [Global] Custom HotKey:  Return (Enter key) (TGX not running)\n"))
        << DescribeProgWindow(window).toStdString();
    // Terminated, the program ends cleanly; a new start recreates its log file.
    run.tray.terminate();
    ASSERT_TRUE(run.tray.waitForFinished(30000));
    EXPECT_EQ(run.tray.exitCode(), 0);
    run.dir.write("Logs/DebugLog_TGX_SysTrayService.txt", "old run\r\n");
    ASSERT_TRUE(run.Start(run.tray));
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().contains("    Monitoring..."); }, 20, 30000));
    EXPECT_FALSE(run.LogLines().contains("old run"));
    ASSERT_TRUE(WaitUntil([&] { return (window = run.TrayWindow()) != 0; }, 20, 30000));
    EXPECT_EQ(QueryEndSessionProgWindow(window), 1);
    EXPECT_TRUE(run.tray.waitForFinished(30000));
}

TEST(TrayProgram, DumpToolReadsTheTraysFolderAsTheFrontEndsFolder)
{
    TrayRun run;
    QProcess dump;
    dump.start(BuildTreeFile("tools/remcon-dump/remcon-dump"), {run.dir.path() + "TGX Remote Handler"});
    ASSERT_TRUE(dump.waitForFinished(60000));
    QFile expected(SourceTreeFile("tests/fixtures/remcon/three-profiles.dump"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.readAllStandardOutput(), expected.readAll());
}
