// The real TGX and the real tray service together: remote buttons sent to the tray's mailslot
// as the infrared program sends them reach TGX's key handler as the chords of their actions,
// through TGX's window channel (the sort overlay by Ctrl+S, the search band by Ctrl+Shift+/);
// the Close action's Alt+F4 closes TGX, which ends cleanly.
#include <gtest/gtest.h>
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"

#include "frontend/shell/TGX_Program.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"

#include <QProcess>

namespace tray_chords_program_test {

TButtonAction Button(const QString& name, TRemConActions action)
{
    TButtonAction b;
    b.Name = name;
    b.ShrtPress.Action = action;
    return b;
}

// Two global profiles (the first with the buttons) and the front end's profile.
TRemoteControl Mapping()
{
    TRemoteControl rc;
    rc.Profiles = {{"Global", "", "", "Global.rcp", true}, {"Second", "", "", "Second.rcp", false}, {"TGX", "", "TGX v", "TGX.rcp", true}};
    rc.Mode = {{"", false, {Button("Red", rcaTGX_ShowSort), Button("Green", rcaTGX_ShowSearch), Button("Clear", rcaClose)}}, {},
        {"TGX v", false, {}}};
    return rc;
}

struct Programs : TgxProgramRun
{
    QProcess tray;
    ~Programs()
    {
        if (tray.state() != QProcess::NotRunning) {
            tray.kill();
            tray.waitForFinished(5000);
        }
    }
    QString TrayLog() const { return QString::fromUtf8(dir.read("Logs/DebugLog_TGX_SysTrayService.txt")); }
    int Press(const QString& button) const
    {
        QProcess send;
        send.setProcessEnvironment(env);
        send.start(BuildTreeFile("tools/ipc-send/ipc-send"), {"--client", "MCEIR_1", "--no-wait", "TGXSysTrayIPCServer", button + ",0"});
        return send.waitForFinished(20000) ? send.exitCode() : -1;
    }
};

QString RowOf(HWND window)
{
    const QString text = QString::fromUtf8(DescribeProgWindow(window));
    const int at = text.indexOf("\nRow\t");
    return at < 0 ? QString() : text.mid(at + 5).section('\n', 0, 0);
}

} // namespace tray_chords_program_test

using namespace tray_chords_program_test;

TEST(TGXProgramTrayChords, RemoteButtonsReachTheFrontEndsKeyHandler)
{
    Programs fx;
    ASSERT_TRUE(fx.GenerateLibrary(6));
    fx.WriteConfig(TgxProgramRun::LibraryConfig());
    ASSERT_TRUE(WriteRemoteConfig(fx.dir.file("TGX Remote Handler"), Mapping(), "4.0.2026.0001"));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    SettledScreen(window);
    EXPECT_NE(RowOf(window), "RowSort");

    // The tray service of this installation, with TGX's window in front.
    fx.dir.write("title.txt", MakeWindowName().toUtf8());
    QProcessEnvironment env = fx.env;
    env.insert("TGX_PROGRAM_DIR", fx.dir.file("TGX Remote Handler/"));
    env.insert("TGX_ACTIVE_TITLE_FILE", fx.dir.file("title.txt"));
    fx.tray.setProcessEnvironment(env);
    fx.tray.start(BuildTreeFile("programs/TGX_SysTrayService"), {});
    ASSERT_TRUE(fx.tray.waitForStarted(10000));
    ASSERT_TRUE(WaitUntil([&] { return fx.TrayLog().contains("    Monitoring..."); }, 20, 30000)) << fx.TrayLog().toStdString();
    EXPECT_TRUE(fx.TrayLog().contains("APP MODE CHANGED TO TGX\r\n"));

    EXPECT_EQ(fx.Press("Red"), 0);
    EXPECT_TRUE(WaitUntil([&] { return RowOf(window) == "RowSort"; }, 20, 30000)) << RowOf(window).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return fx.DebugLog().contains("Received key 83 with modifiers 4"); }, 20, 30000));
    KeepScreenshot(SettledScreen(window), "tray-chord-sort");

    // Back to the covers, then the search band.
    EXPECT_TRUE(PostKeyToProgWindow(window, 8));
    EXPECT_TRUE(WaitUntil([&] { return RowOf(window) != "RowSort"; }, 20, 30000));
    EXPECT_EQ(fx.Press("Green"), 0);
    EXPECT_TRUE(WaitUntil([&] { return RowOf(window) == "RowSearch"; }, 20, 30000)) << RowOf(window).toStdString();
    EXPECT_TRUE(fx.DebugLog().contains("Received key 191 with modifiers 5"));
    KeepScreenshot(SettledScreen(window), "tray-chord-search");

    // The remote's Close button with TGX in front: Alt+F4 through its channel closes it.
    EXPECT_EQ(fx.Press("Clear"), 0);
    EXPECT_TRUE(fx.tgx.waitForFinished(60000)) << fx.TrayLog().toStdString();
    EXPECT_EQ(fx.tgx.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(fx.tgx.exitCode(), 0);
    EXPECT_TRUE(fx.DebugLog().contains("Received key 115 with modifiers 2")) << fx.DebugLog().toStdString();

    EXPECT_EQ(QueryEndSessionProgWindow([&] {
        for (const TWindowInfo& w : EnumProgWindows())
            if (w.ClassName == kSysTrayWindowClass) return w.Handle;
        return HWND(0);
    }()),
        1);
    EXPECT_TRUE(fx.tray.waitForFinished(30000));
}
