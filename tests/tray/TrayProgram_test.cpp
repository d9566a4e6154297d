// The real TGX_SysTrayService started offscreen over the fixture mapping, with the title of
// the window in front set from a file and a stand-in of the front end's window channel in
// this test: a button of the infrared program reaches the channel as a key chord, a waiting
// "Ping" gets the version, the log file holds the specified lines, a second start restores
// the first and ends, and the end of the session ends it.
#include "tray/TGX_SysTray_Form.h"

#include "tests/support/BuildTree.h"
#include "tests/support/PhoneAppRequest.h"
#include "tests/support/ScopedRuntimeDir.h"
#include "tests/support/ScopedSleeps.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "ipc/IPC.h"
#include "shared/TGX_ProgramWindows.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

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
    // ipc-send's exit code and printed reply. This thread keeps serving the stand-in of the
    // front end's window while ipc-send runs, as the front end's own loop would: the tray looks
    // the window up and posts its chord while the sender may still be running (a slow start of
    // ipc-send on a loaded machine), and a window that does not answer is taken as gone.
    int Send(const QString& client, const QString& text, bool wait, QString* reply = nullptr) const
    {
        QProcess send;
        send.setProcessEnvironment(env);
        QStringList args{"--client", client};
        if (!wait) args << "--no-wait";
        send.start(BuildTreeFile("tools/ipc-send/ipc-send"), args << "TGXSysTrayIPCServer" << text);
        if (!send.waitForStarted(20000)) return -1;
        if (!WaitUntil([&] { return send.state() == QProcess::NotRunning; }, 5, 60000)) {
            send.kill();
            send.waitForFinished(5000);
            return -1;
        }
        if (send.exitStatus() != QProcess::NormalExit) return -1;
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
    ScopedSleeps realSleeps{false}; // the waits for the program sleep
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
    const QImage picture = GrabProgWindow(window);
    ASSERT_FALSE(picture.isNull());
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

// A desktop without a system tray: the start minimises the window instead of hiding it, no tray
// icon shows, a second start brings the window back, and the close question speaks of no tray.
TEST(TrayProgram, WithoutASystemTrayTheWindowMinimises)
{
    TrayRun run;
    run.env.insert("TGX_SYSTEM_TRAY", "0");
    ASSERT_TRUE(run.Start(run.tray));
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().contains("    Monitoring..."); }, 20, 30000));
    HWND window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = run.TrayWindow()) != 0; }, 20, 30000));
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("Window\t1\nTrayIcon\t0\n") &&
                                    DescribeProgWindow(window).contains("\nMinimized\t1\n"); },
        20, 30000))
        << DescribeProgWindow(window).toStdString();
    ASSERT_TRUE(run.Start(run.second));
    ASSERT_TRUE(run.second.waitForFinished(30000));
    EXPECT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).contains("\nMinimized\t0\n"); }, 20, 30000))
        << DescribeProgWindow(window).toStdString();
    EXPECT_TRUE(DescribeProgWindow(window).startsWith("Window\t1\nTrayIcon\t0\n"));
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

namespace tray_program_test {

// One phone-app request while this thread keeps serving the fake front end; the whole reply.
QByteArray AppRequest(quint16 port, const QByteArray& query) { return PhoneAppRequest(port, query); }

QByteArray ReplyBody(const QByteArray& reply)
{
    const qsizetype at = reply.indexOf("\r\n\r\n");
    return at < 0 ? QByteArray("no header") : reply.mid(at + 4).chopped(2);
}

} // namespace tray_program_test

TEST(TrayProgram, PhoneAppServersAndPortCheck)
{
    TrayRun run;
    const QString version = GetServiceVersion();
    quint16 mm = 0, wmc = 0;
    {
        QTcpServer a, b; // both held, so the two differ
        a.listen(QHostAddress::Any, 0);
        b.listen(QHostAddress::Any, 0);
        mm = a.serverPort();
        wmc = b.serverPort();
    }
    run.env.insert("TGX_TSS_MM_PORT", QString::number(mm));
    run.env.insert("TGX_TSS_WMC_PORT", QString::number(wmc));
    // Not an administrator: the machine's settings folder cannot be made.
    run.dir.write("afile", "x");
    run.env.insert("TGX_REGISTRY_ROOT", run.dir.path() + "afile/registry");

    // The fake front end: its window channel records chords, its mailslot answers commands.
    QStringList chords, commands;
    TWindowEndpoint frontEnd(kTGXWindowClass, "TGX v" + version);
    frontEnd.OnKey = [&](int vk, int modifiers) { chords << QString::number(vk) + "/" + QString::number(modifiers); };
    ASSERT_TRUE(frontEnd.Listen());
    TIPCServer frontEndSlot;
    frontEndSlot.OnRecieveIpcData = [&](QObject*, QString& client, quint32& id, bool& waiting, void*& data) {
        const QString text = GetWideText(static_cast<const TMessageData*>(data)->WideText);
        commands << text;
        if (!waiting) return;
        TResponseData r{};
        SetWideText(r.WideText, text.contains("DiscID") ? "Rsp=OK" : "Rsp=SelectDisc&DiscID=1&Name=Side A&DiscID=2&Name=Side B");
        frontEndSlot.SendIpcData(client, id, &r, sizeof r);
    };
    ASSERT_TRUE(frontEndSlot.CreateServer("TGXAppIPCServer"));

    ASSERT_TRUE(run.Start(run.tray));
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().contains("    Monitoring..."); }, 20, 30000)) << run.LogLines().join('\n').toStdString();
    HWND window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = run.TrayWindow()) != 0; }, 20, 30000));

    const QByteArray pong = AppRequest(mm, "command=ping");
    EXPECT_TRUE(pong.contains("\r\nContent-Length: 111\r\n\r\n")) << pong.toStdString();
    const QByteArray pong2 = AppRequest(wmc, "command=Ping");
    EXPECT_TRUE(pong2.contains("\r\nContent-Length: 37\r\n\r\n")) << pong2.toStdString();
    // a remote key: "Ok" is Enter in the global profile
    const QByteArray key = AppRequest(wmc, "command=sendkey&key=ok");
    EXPECT_TRUE(key.contains("\r\nContent-Length: 33\r\n\r\n")) << key.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return !chords.isEmpty(); }, 20, 30000));
    EXPECT_EQ(chords.value(0), "13/0");
    // a title with two discs, then one of them
    EXPECT_EQ(ReplyBody(AppRequest(wmc, "command=PlayMyMoviesTitle&webserviceid=abc")),
        "<Response status=\"selectoption\"><Disc Number=\"1\" Name=\"Side A\"/><Disc Number=\"2\" Name=\"Side B\"/></Response>");
    EXPECT_EQ(ReplyBody(AppRequest(wmc, "command=PlayMyMoviesDisc&webserviceid=abc&discid=2")), "<Response status=\"ok\"></Response>");
    EXPECT_EQ(commands, (QStringList{"Cmd=PlayMyMoviesTitle&WSID=abc", "Cmd=PlayMyMoviesDisc&WSID=abc&DiscID=2"}));
    const QString view = QString::fromUtf8(DescribeProgWindow(window));
    EXPECT_TRUE(view.contains("\n      MM: SendKey: ok - [Global] Custom HotKey:  Return (Enter key)\n")) << view.toStdString();
    EXPECT_TRUE(view.contains("\n      TGX Response: \"Rsp=SelectDisc&DiscID=1&Name=Side A&DiscID=2&Name=Side B\"\n")) << view.toStdString();
    const QStringList log = run.LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) {
        return l.startsWith("    Sent \"Cmd=PlayMyMoviesDisc&WSID=abc&DiscID=2\" to TGXAppIPCServer @ ");
    })) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("    Server Response:  Rsp=OK"));

    // Started again with the WMC port held by this test: the warning names the test program, the
    // port cannot be had and the error names its holder (no firewall rule could help); the other
    // port still serves.
    EXPECT_EQ(QueryEndSessionProgWindow(window), 1);
    ASSERT_TRUE(run.tray.waitForFinished(30000));
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, wmc));
    ASSERT_TRUE(run.Start(run.tray));
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().contains("    Monitoring..."); }, 20, 30000));
    ASSERT_TRUE(WaitUntil([&] { return (window = run.TrayWindow()) != 0; }, 20, 30000));
    const QStringList lines = QString::fromUtf8(DescribeProgWindow(window)).split('\n');
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines.mid(3, 5), (QStringList{"[WARNING] Port " + QString::number(wmc) + " is already in use by: " + self, "", "[ERROR] Port " + QString::number(wmc) + " is held by " + self + ": the My Movies iOS/Android App cannot reach TGX_SysTrayService on it.", "        Close that program, then start TGX_SysTrayService again.", ""}))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.value(8).startsWith(" TGX SystemTray Service (TSS) v")) << lines.value(8).toStdString();
    EXPECT_TRUE(AppRequest(mm, "command=ping").contains("\r\nContent-Length: 111\r\n\r\n"));
    EXPECT_EQ(QueryEndSessionProgWindow(window), 1);
    EXPECT_TRUE(run.tray.waitForFinished(30000));
}

// The machine without ufw, as the tray sees it (run as root in a mount namespace of its own where
// /usr/sbin/ufw is covered by an empty, not executable file): the port check says that the two
// phone-app ports it listens on could not be checked against a firewall.
TEST(TrayProgram, WithoutUfwThePortCheckSaysSo)
{
    const QString unshare = QStandardPaths::findExecutable("unshare");
    const QString ufw = "/usr/sbin/ufw";
    if (::geteuid() != 0 || unshare.isEmpty())
        GTEST_SKIP() << "needs root and unshare";
    TrayRun run;
    quint16 mm = 0, wmc = 0;
    {
        QTcpServer a, b;
        a.listen(QHostAddress::Any, 0);
        b.listen(QHostAddress::Any, 0);
        mm = a.serverPort();
        wmc = b.serverPort();
    }
    run.env.insert("TGX_TSS_MM_PORT", QString::number(mm));
    run.env.insert("TGX_TSS_WMC_PORT", QString::number(wmc));
    run.tray.setProcessEnvironment(run.env);
    const QString tray = BuildTreeFile("programs/TGX_SysTrayService");
    if (QFileInfo::exists(ufw))
        run.tray.start(unshare, {"-m", "sh", "-c", "mount --bind /dev/null " + ufw + " && exec \"$0\"", tray});
    else
        run.tray.start(tray, {});
    ASSERT_TRUE(run.tray.waitForStarted(30000));
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().contains("    Monitoring...") || run.tray.state() == QProcess::NotRunning; }, 20, 60000) &&
        run.tray.state() == QProcess::Running)
        << run.LogLines().join('\n').toStdString() << run.tray.readAllStandardError().toStdString();
    HWND window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = run.TrayWindow()) != 0; }, 20, 30000));
    const QStringList lines = QString::fromUtf8(DescribeProgWindow(window)).split('\n');
    const QString ports = "Ports " + QString::number(wmc) + " and " + QString::number(mm);
    const QStringList note{"[WARNING] No firewall tool (ufw) is installed: whether a firewall lets the My Movies iOS/Android App reach " + ports +
            " cannot be checked, and no rule can be added.",
        "        If the app cannot connect, open " + ports + " (TCP) Inbound in the firewall this PC uses.", ""};
    const qsizetype at = lines.indexOf(note.first());
    ASSERT_GE(at, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(at, 3), note);
    EXPECT_TRUE(lines.value(at + 3).startsWith(" TGX SystemTray Service (TSS) v")) << lines.join('\n').toStdString();
    // The servers serve.
    EXPECT_TRUE(AppRequest(mm, "command=ping").contains("\r\nContent-Length: 111\r\n\r\n"));
    EXPECT_EQ(QueryEndSessionProgWindow(window), 1);
    EXPECT_TRUE(run.tray.waitForFinished(30000));
}
