// The real TGX_SysTrayService in an X session of the test's own (Xvfb): the remote's chords
// reach the focused X window (a small client that prints the keys it gets), or the front end's
// window channel when the front end is in front; the phone app's chords reach only the front
// end or a window of an application profile; the launcher hot key of a shortcut entry, pressed
// in the X session, starts the front end in its mode.
#include "tray/TGX_SysTray_Form.h"

#include "tests/support/BuildTree.h"
#include "tests/support/PhoneAppRequest.h"
#include "tests/support/ScopedRuntimeDir.h"
#include "tests/support/ScopedSleeps.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"
#include "shared/TGX_MCEShortcuts.h"
#include "shared/TGX_ProgramWindows.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace TGX_SysTray;

namespace tray_xsession_test {

// A profile file with one button whose short press is a custom hot key (or rcaClose).
QByteArray ProfileFile(const QString& appStr, const QList<QPair<QString, QString>>& buttons)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TGX_AdvRemMapPrfl>\n  <Mode>\n    <AppStr>" + appStr.toUtf8() +
        "</AppStr>\n    <Buttons>\n";
    for (const auto& [name, key] : buttons) {
        xml += "      <B>\n        <ButtonName>" + name.toUtf8() + "</ButtonName>\n        <ShrtPress>\n";
        if (key == "close")
            xml += "          <Action>rcaClose</Action>\n";
        else
            xml += "          <Description>key</Description>\n          <Action>rcaCustomHotKey</Action>\n          <HotKey>\n"
                   "            <CTRL>False</CTRL>\n            <ALT>False</ALT>\n            <SHFT>False</SHFT>\n            <WIN>False</WIN>\n"
                   "            <Key>" +
                key.toUtf8() + "</Key>\n          </HotKey>\n";
        xml += "        </ShrtPress>\n      </B>\n";
    }
    return xml + "    </Buttons>\n  </Mode>\n</TGX_AdvRemMapPrfl>\n";
}

QByteArray ProfileEntry(const QString& name, const QString& appStr, bool enabled)
{
    return "    <P>\n      <Name>" + name.toUtf8() + "</Name>\n      <Description></Description>\n      <AppString>" + appStr.toUtf8() +
        "</AppString>\n      <Filename>" + name.toUtf8() + ".rcp</Filename>\n      <Enabled>" + (enabled ? "True" : "False") +
        "</Enabled>\n    </P>\n";
}

// The tray service with the profiles Global 1 (Ok: Enter, Back: Alt+F4), Global 2 (off), TGX
// and Player (the window of a video player: Play is Space), in the X session of an Xvfb.
struct XTrayRun
{
    XTrayRun()
    {
        if (!x.Started()) return;
        const QString handler = dir.path() + "TGX Remote Handler/";
        dir.write("TGX Remote Handler/TGX_AdvRemMapCfg.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TGX_AdvRemMapCfg Profiles=\"4\" TGXVer=\"4.0.2026.0001\">\n"
            "  <ShowSysTrayBalloonHint>False</ShowSysTrayBalloonHint>\n  <LongPressThreshold>1500</LongPressThreshold>\n  <Profiles>\n" +
                ProfileEntry("Global 1", "", true) + ProfileEntry("Global 2", "", false) + ProfileEntry("TGX", "TGX v", true) +
                ProfileEntry("Player", "VLC media player", true) + "  </Profiles>\n</TGX_AdvRemMapCfg>\n");
        dir.write("TGX Remote Handler/Profiles/Global 1.rcp", ProfileFile("", {{"Ok", "vkReturn"}, {"Back", "close"}}));
        dir.write("TGX Remote Handler/Profiles/Global 2.rcp", ProfileFile("", {}));
        dir.write("TGX Remote Handler/Profiles/TGX.rcp", ProfileFile("TGX v", {}));
        dir.write("TGX Remote Handler/Profiles/Player.rcp", ProfileFile("VLC media player", {{"Play", "vkSpace"}}));
        {
            QTcpServer a; // a free port for the phone app
            a.listen(QHostAddress::LocalHost, 0);
            wmc = a.serverPort();
            QTcpServer b;
            b.listen(QHostAddress::LocalHost, 0);
            mm = b.serverPort();
        }
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_DATA_HOME", dir.path() + "data");
        env.insert("TGX_PROGRAM_DIR", handler);
        env.insert("TGX_TSS_WMC_PORT", QString::number(wmc));
        env.insert("TGX_TSS_MM_PORT", QString::number(mm));
        env.insert("QT_QPA_PLATFORM", "offscreen"); // the tray's own window; its keys go through X
        env.insert("DISPLAY", x.Display());
        env.remove("WAYLAND_DISPLAY");
        env.remove("XDG_SESSION_TYPE");
        env.remove("TGX_ACTIVE_TITLE_FILE");
    }
    ~XTrayRun()
    {
        for (auto& c : clients) {
            c->closeWriteChannel();
            if (!c->waitForFinished(5000)) c->kill();
            c->waitForFinished(5000);
        }
        if (tray.state() != QProcess::NotRunning) {
            tray.kill();
            tray.waitForFinished(5000);
        }
    }
    bool StartTray()
    {
        tray.setProcessEnvironment(env);
        tray.start(BuildTreeFile("programs/TGX_SysTrayService"), {});
        if (!tray.waitForStarted(10000)) return false;
        return WaitUntil([&] { return LogLines().contains("    Monitoring..."); }, 20, 30000) &&
            WaitUntil([&] { return (window = TrayWindow()) != 0; }, 20, 30000);
    }
    QStringList LogLines() const
    {
        QString text = QString::fromUtf8(dir.read("Logs/DebugLog_TGX_SysTrayService.txt"));
        if (text.endsWith("\r\n")) text.chop(2);
        return text.isEmpty() ? QStringList() : text.split("\r\n");
    }
    HWND TrayWindow() const
    {
        for (const TWindowInfo& w : EnumProgWindows())
            if (w.ClassName == kSysTrayWindowClass) return w.Handle;
        return 0;
    }
    QString View() const { return QString::fromUtf8(DescribeProgWindow(window)); }
    // An X client titled Title, in front; nullptr when it did not come up.
    QProcess* Client(const QString& title)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = env;
        p->setProcessEnvironment(e);
        p->start(BuildTreeFile("tools/xkey-client/xkey-client"), {title});
        if (!p->waitForStarted(10000)) return nullptr;
        QByteArray out;
        if (!WaitUntil([&] { return (out += p->readAllStandardOutput()).contains("ready\n"); }, 10, 30000)) return nullptr;
        clients.push_back(std::move(p));
        keys[clients.back().get()] = QStringList();
        return clients.back().get();
    }
    // Brings client c in front again.
    bool Focus(QProcess* c)
    {
        c->write("focus\n");
        QByteArray out;
        return WaitUntil([&] { return (out += c->readAllStandardOutput()).contains("ready\n"); }, 10, 30000);
    }
    // The keys client c printed so far ("<keysym> <state>").
    QStringList Keys(QProcess* c)
    {
        for (const QByteArray& line : c->readAllStandardOutput().split('\n'))
            if (line.startsWith("key ")) keys[c] << QString::fromLatin1(line.mid(4));
        return keys[c];
    }
    // A button of the infrared program.
    int Press(const QString& text)
    {
        QProcess send;
        send.setProcessEnvironment(env);
        send.start(BuildTreeFile("tools/ipc-send/ipc-send"), {"--client", "MCEIR_1", "--no-wait", "TGXSysTrayIPCServer", text});
        if (!send.waitForStarted(20000)) return -1;
        if (!WaitUntil([&] { return send.state() == QProcess::NotRunning; }, 5, 60000)) {
            send.kill();
            send.waitForFinished(5000);
            return -1;
        }
        return send.exitStatus() == QProcess::NormalExit ? send.exitCode() : -1;
    }
    // One phone-app request while this thread serves the front end's stand-in.
    QByteArray AppRequest(const QByteArray& query) { return PhoneAppRequest(wmc, query); }
    // Waits for the tray to see the window in front as the profile's.
    bool ModeIs(const QString& line)
    {
        return WaitUntil([&] { return LogLines().contains(line); }, 20, 30000);
    }
    // An X key press from outside the tray: keysym and X modifier mask.
    int XPress(quint32 keysym, int mods)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(BuildTreeFile("tools/xkey-client/xkey-client"), {"--press", "0x" + QString::number(keysym, 16), QString::number(mods)});
        if (!p.waitForFinished(30000)) return -1;
        return p.exitCode();
    }

    XvfbServer x;
    ScopedRuntimeDir runtime; // this process's window registry and mailslots are the tray's
    TestProgramDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ScopedSleeps realSleeps{false};
    QProcess tray;
    HWND window = 0;
    quint16 wmc = 0, mm = 0;
    std::vector<std::unique_ptr<QProcess>> clients;
    std::map<QProcess*, QStringList> keys;
};

} // namespace tray_xsession_test

using namespace tray_xsession_test;

TEST(TrayXSessionProgram, ChordsReachTheWindowInFrontAndPhoneAppChordsOnlyProfiledWindows)
{
    XTrayRun run;
    if (!run.x.Started()) GTEST_SKIP() << run.x.Reason().toStdString();
    const QString version = GetServiceVersion();
    // The front end's stand-in: its window channel records the chords it is posted.
    QStringList chords;
    TWindowEndpoint frontEnd(kTGXWindowClass, "TGX v" + version);
    frontEnd.OnKey = [&](int vk, int modifiers) { chords << QString::number(vk) + "/" + QString::number(modifiers); };
    ASSERT_TRUE(frontEnd.Listen());

    QProcess* player = run.Client("Movie.mkv - VLC media player");
    ASSERT_TRUE(player);
    ASSERT_TRUE(run.StartTray()) << run.LogLines().join('\n').toStdString();
    ASSERT_TRUE(run.ModeIs("APP MODE CHANGED TO Player")) << run.LogLines().join('\n').toStdString();

    // The player in front: its profile's Play (Space) and the global Back (Alt+F4) reach it.
    EXPECT_EQ(run.Press("Play,100"), 0);
    EXPECT_TRUE(WaitUntil([&] { return run.Keys(player).size() == 1; }, 20, 30000)) << run.View().toStdString();
    EXPECT_EQ(run.Press("Back,100"), 0);
    EXPECT_TRUE(WaitUntil([&] { return run.Keys(player).size() == 2; }, 20, 30000)) << run.View().toStdString();
    // The phone app's Play reaches it too: the window is an application profile's.
    EXPECT_TRUE(run.AppRequest("command=sendkey&key=play").contains("\r\nContent-Length: 33\r\n\r\n"));
    EXPECT_TRUE(WaitUntil([&] { return run.Keys(player).size() == 3; }, 20, 30000)) << run.View().toStdString();
    EXPECT_EQ(run.Keys(player), (QStringList{"0x20 0x0", "0xffc1 0x8", "0x20 0x0"})); // Space, Alt+F4, Space
    EXPECT_TRUE(chords.isEmpty()) << chords.join(' ').toStdString();
    EXPECT_TRUE(run.View().contains("MCEIR Sent Button:  Play         - Custom HotKey:  Space (key)\n")) << run.View().toStdString();

    // The front end in front: the chord goes to its window channel, no X window gets a key.
    QProcess* tgx = run.Client("TGX v" + version);
    ASSERT_TRUE(tgx);
    ASSERT_TRUE(run.ModeIs("APP MODE CHANGED TO TGX"));
    EXPECT_EQ(run.Press("Ok,100"), 0);
    EXPECT_TRUE(WaitUntil([&] { return !chords.isEmpty(); }, 20, 30000)) << run.View().toStdString();
    EXPECT_EQ(chords, QStringList{"13/0"});

    // A window no profile names: the phone app's Ok reaches nothing (and is logged); the
    // remote's Ok then reaches that window, and is the only key it got.
    QProcess* terminal = run.Client("Terminal");
    ASSERT_TRUE(terminal);
    ASSERT_TRUE(run.ModeIs("APP MODE CHANGED TO Global 1 (Terminal)"));
    EXPECT_TRUE(run.AppRequest("command=sendkey&key=ok").contains("\r\nContent-Length: 33\r\n\r\n"));
    EXPECT_TRUE(run.View().contains("\n      MM: SendKey: ok - Custom HotKey:  Return (key) (dropped: not TGX or an application profile's window in front)\n"))
        << run.View().toStdString();
    EXPECT_TRUE(run.LogLines().contains(
        "  Dropped My Movies App key Return: neither TGX nor an application profile's window is in front (mode Global 1)"))
        << run.LogLines().join('\n').toStdString();
    EXPECT_EQ(run.Press("Ok,100"), 0);
    EXPECT_TRUE(WaitUntil([&] { return !run.Keys(terminal).isEmpty(); }, 20, 30000)) << run.View().toStdString();
    EXPECT_EQ(run.Keys(terminal), QStringList{"0xff0d 0x0"});
    EXPECT_EQ(chords, QStringList{"13/0"});
    EXPECT_TRUE(run.Keys(tgx).isEmpty());
    EXPECT_EQ(run.Keys(player).size(), 3);

    // The player in front again: the phone app reaches it once more.
    ASSERT_TRUE(run.Focus(player));
    ASSERT_TRUE(WaitUntil([&] { return run.LogLines().count("APP MODE CHANGED TO Player") == 2; }, 20, 30000));
    run.AppRequest("command=sendkey&key=play");
    EXPECT_TRUE(WaitUntil([&] { return run.Keys(player).size() == 4; }, 20, 30000)) << run.View().toStdString();
}

TEST(TrayXSessionProgram, ALauncherHotKeyStartsTheFrontEndInItsMode)
{
    XTrayRun run;
    if (!run.x.Started()) GTEST_SKIP() << run.x.Reason().toStdString();
    // The front end's stand-in records the arguments of every start.
    run.dir.write("TGX", "#!/bin/sh\necho \"start $*\" >> \"$(dirname \"$0\")/started.txt\"\n");
    QFile(run.dir.path() + "TGX").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The shortcut entries as the remote's update writes them (movie: Ctrl+Alt+7, music: Ctrl+Alt+9).
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (run.dir.path() + "data").toUtf8());
    const bool written = CreateDesktopShellLink(" -Movie", run.dir.path()) && CreateDesktopShellLink(" -Music", run.dir.path());
    qputenv("XDG_DATA_HOME", oldData);
    ASSERT_TRUE(written);
    QProcess* other = run.Client("Terminal"); // another program in front
    ASSERT_TRUE(other);

    ASSERT_TRUE(run.StartTray()) << run.LogLines().join('\n').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return run.View().contains("  Launcher Hot Keys: Ctrl+Alt+7 (TGX Movie.desktop), Ctrl+Alt+9 (TGX Music.desktop)\n"); }, 20, 30000))
        << run.View().toStdString();
    const auto started = [&] { return QString::fromUtf8(run.dir.read("started.txt")).split('\n', Qt::SkipEmptyParts); };
    // Ctrl+Alt+7 pressed in the X session (Control 4 + Mod1 8).
    EXPECT_EQ(run.XPress('7', 12), 0);
    EXPECT_TRUE(WaitUntil([&] { return started().size() == 1; }, 20, 30000)) << run.View().toStdString();
    EXPECT_EQ(started(), QStringList{"start -Movie"});
    EXPECT_TRUE(run.View().contains("\n  Hot Key Ctrl+Alt+7 (TGX Movie.desktop) - Launching:  " + run.dir.path() + "TGX -Movie\n")) << run.View().toStdString();
    // The key of the kernel's keymap for the music button (KEY_PROG3: XF86Launch3).
    EXPECT_EQ(run.XPress(0x1008ff43, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return started().size() == 2; }, 20, 30000)) << run.View().toStdString();
    EXPECT_EQ(started().value(1), "start -Music");
    // The chord is the tray's: the window in front did not get it.
    EXPECT_TRUE(run.Keys(other).isEmpty()) << run.Keys(other).join(',').toStdString();
    // Ctrl+Alt+8 has no entry: nothing starts, and the window in front gets it.
    EXPECT_EQ(run.XPress('8', 12), 0);
    EXPECT_TRUE(WaitUntil([&] { return !run.Keys(other).isEmpty(); }, 20, 30000));
    EXPECT_EQ(started().size(), 2);
}
