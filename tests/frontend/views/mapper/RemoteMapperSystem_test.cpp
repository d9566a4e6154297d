// The remote mapper's four system buttons: through a recording fake their texts and actions;
// the Linux system controls against a temporary registry root, a temporary XDG_CONFIG_HOME,
// a recording elevated runner and a small program registered under the tray's window name.
#include "frontend/views/mapper/RemoteMapperSystem.h"
#include "frontend/views/mapper/RemoteMapperWindow.h"
#include "platform/Pump.h"
#include "platform/ProgramDir.h"
#include "platform/RegistryStore.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_HIDMode.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeElevatedRunner.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeRemoteMapperSystem.h"
#include "tests/support/RemoteMapperFixture.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace remote_mapper_system_test {

// XDG_CONFIG_HOME pointed at a temporary folder for the life of the object.
class ScopedConfigHome
{
public:
    // The old value is read before the overwrite. dir is declared ahead of old_, so the temporary
    // folder already exists when the body points the variable at it.
    ScopedConfigHome() : old_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    ~ScopedConfigHome()
    {
        // qgetenv gives a null array for a variable that was not set, and an empty one for a
        // variable set to nothing. Calling qputenv in the null case would leave an empty variable
        // behind.
        if (old_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", old_);
    }
    QString Autostart() const { return dir.path() + "/autostart/TGX SysTray Service.desktop"; }
    QTemporaryDir dir;

private:
    QByteArray old_;
};

} // namespace remote_mapper_system_test

using namespace remote_mapper_system_test;

TEST(RemoteMapperSystem, FourButtonsTheirActionsAndTexts)
{
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    ScopedFakeRemoteMapperSystem fake;
    // Form2 outlives a single test, and RemoteMapperForm hands back a form that still exists.
    // Deleting it and then filling RemCon makes the new form start from these five profiles.
    delete Form2.data();
    RemCon = remmapfixture::FiveProfiles();
    TForm2* f = RemoteMapperForm(nullptr);
    f->show();
    // Opening the window leaves exactly one recorded call. The list is not cleared in this test,
    // so the comparison at the end includes this entry again.
    EXPECT_EQ(fake->calls, QStringList({"QueryScheduledTask:TGX SysTray Service"}));

    f->Tab0_Btn_ToggleHID->click();
    EXPECT_EQ(f->Tab0_Btn_ToggleHID->text(), "Disable HID");
    EXPECT_EQ(f->Tab0_HtLbl_HIDStatus->text(), "<b>Windows MCE Remote HID Status:  </b>  <font color=Blue>Enabled</font>");
    EXPECT_EQ(f->Tab0_HtLbl_HIDHelp->text(),
        "<i><font size=4>&larr;</font> Disable HID to make TGX Remote Handler the sole button processor</i>");
    EXPECT_FALSE(f->Tab0_HtLbl_RebootRequired->isHidden());

    EXPECT_EQ(f->Tab0_Btn_ToggleService->text(), "Install MCE Service");
    // The caption names what the next click will do, so two clicks go there and back and are
    // recorded as install, then uninstall.
    f->Tab0_Btn_ToggleService->click();
    EXPECT_EQ(f->Tab0_Btn_ToggleService->text(), "Uninstall MCE Service");
    f->Tab0_Btn_ToggleService->click();
    EXPECT_EQ(f->Tab0_Btn_ToggleService->text(), "Install MCE Service");
    fake->serviceProgram = false; // nothing to install
    // Changing the fake's flag does not reach the window by itself; the status has to be read
    // again before the button is disabled.
    f->UpdateSvcStatus();
    EXPECT_FALSE(f->Tab0_Btn_ToggleService->isEnabled());

    f->Tab0_Btn_ToggleSystray->click();
    EXPECT_EQ(f->Tab0_Btn_ToggleSystray->text(), "Unschedule TGX SysTray Service on Logon");
    EXPECT_TRUE(f->TSSLaunchLogonScheduled);

    EXPECT_EQ(f->Tab0_Btn_LaunchSysTray->text(), "Start TGX SysTray Service Now");
    f->Tab0_Btn_LaunchSysTray->click();
    EXPECT_EQ(f->Tab0_Btn_LaunchSysTray->text(), "Restart TGX SysTray Service Now");
    EXPECT_TRUE(f->Tab0_Btn_ToggleHID->isEnabled());
    // Compared whole and in order, so an extra or swapped call fails too. The logon toggle is
    // followed by a second query, while the UpdateSvcStatus call above leaves no entry.
    EXPECT_EQ(fake->calls, QStringList({"QueryScheduledTask:TGX SysTray Service", "ToggleHID", "ToggleService:install", "ToggleService:uninstall", "ToggleLogonTask", "QueryScheduledTask:TGX SysTray Service", "RestartTrayService"}));
    // The form must go before the closing brace destroys the fake, the prompts and the program
    // folder, or it would outlive them.
    delete Form2.data();
}

TEST(RemoteMapperSystem, LinuxHIDModeRunsTheVerbOfTheState)
{
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    ScopedFakeElevatedRunner runner;
    auto sys = CreateLinuxRemoteMapperSystem();
    EXPECT_FALSE(sys->CheckHIDStatus());
    // The verb follows the status: false runs hid-off and true runs hid-on. The test sets the
    // registry values itself between the toggles.
    sys->ToggleHID();
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kHIDReceiverKey, true));
    // Writes CodeSetNum0 = 1 up to CodeSetNum3 = 4. With all four present the status is true;
    // deleting CodeSetNum3 alone turns it false again, so three of the four are not enough.
    for (int n = 0; n < 4; ++n)
        reg.WriteDWord(QStringLiteral("CodeSetNum%1").arg(n), quint32(n + 1));
    EXPECT_TRUE(sys->CheckHIDStatus());
    sys->ToggleHID();
    reg.DeleteValue("CodeSetNum3");
    EXPECT_FALSE(sys->CheckHIDStatus());
    sys->ToggleHID();
    // Stops the test here if a call is absent, since the lines below index the list.
    ASSERT_EQ(runner->calls.size(), 3);
    EXPECT_TRUE(runner->calls[0].endsWith("tgx-admin hid-off")) << runner->calls[0].toStdString();
    EXPECT_TRUE(runner->calls[1].endsWith("tgx-admin hid-on"));
    EXPECT_TRUE(runner->calls[2].endsWith("tgx-admin hid-off"));
    // the service verbs, and no install offer without the service's program
    sys->ToggleService(true);
    sys->ToggleService(false);
    EXPECT_TRUE(runner->calls[3].endsWith("tgx-admin ir-service-install"));
    EXPECT_TRUE(runner->calls[4].endsWith("tgx-admin ir-service-uninstall"));
    EXPECT_FALSE(sys->IRServiceProgramExists());
}

TEST(RemoteMapperSystem, LinuxLogonStartIsAnAutostartEntry)
{
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    // Set up before the controls are created, so they find the temporary folder whenever they read
    // the variable.
    ScopedConfigHome home;
    auto sys = CreateLinuxRemoteMapperSystem();
    const QString name = "TGX SysTray Service";
    EXPECT_FALSE(sys->QueryScheduledTask(name));
    EXPECT_EQ(sys->LogonTaskButtonText(), "Schedule TGX SysTray Service on Logon");
    // The entry's file is the whole state: the first toggle creates it and the second removes it,
    // and the query and caption follow.
    sys->ToggleLogonTask();
    ASSERT_TRUE(QFile::exists(home.Autostart()));
    QFile f(home.Autostart());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    EXPECT_TRUE(text.contains("Path=" + (ProgramDir() + "TGX Remote Handler").toUtf8())) << text.toStdString();
    EXPECT_TRUE(sys->QueryScheduledTask(name));
    EXPECT_EQ(sys->LogonTaskButtonText(), "Unschedule TGX SysTray Service on Logon");
    sys->ToggleLogonTask();
    EXPECT_FALSE(QFile::exists(home.Autostart()));
    EXPECT_FALSE(sys->QueryScheduledTask(name));

    // an entry that names another program is not ours
    QDir().mkpath(home.dir.path() + "/autostart");
    QFile other(home.Autostart());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\nType=Application\nName=x\nExec=/usr/bin/other TGX_SysTrayService\n");
    other.close();
    // The file name is the right one and TGX_SysTrayService even appears in the Exec line, but
    // only as an argument of another program. Neither the file's existence nor a plain text search
    // would be enough to recognise our entry.
    EXPECT_FALSE(sys->QueryScheduledTask(name));
    QFile::remove(home.Autostart());
    // an autostart folder that is a file: the state cannot be known
    QDir(home.dir.path() + "/autostart").removeRecursively();
    QFile blocker(home.dir.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(sys->QueryScheduledTask(name));
    // The query answers false here just as it does for an absent entry; the neutral caption is
    // what tells the unknown state from "not scheduled".
    EXPECT_EQ(sys->LogonTaskButtonText(), "Toggle On/Off TGX SysTray Service on Logon");
    sys->ToggleLogonTask(); // cannot be written: reported, no crash
    // The prompts are counted from the start of the test, so one message also means that the
    // earlier toggles reported nothing.
    EXPECT_EQ(prompts->shown.size(), 1);
}

TEST(RemoteMapperSystem, LinuxTrayRestartEndsTheRunningOneAndStartsTheProgram)
{
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Set before the helper process starts, because a child inherits the environment as it is at
    // its start; both processes then use the same folder.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // the tray program: a script that notes its start
    const QString marker = program.file("tray-started");
    program.write("TGX Remote Handler/TGX_SysTrayService", ("#!/bin/sh\necho started > '" + marker + "'\n").toUtf8());
    // Without the owner's execute bit the script could not be started and the marker would not
    // appear.
    QFile::setPermissions(program.file("TGX Remote Handler/TGX_SysTrayService"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // a running "tray service": a window registered under the tray's title
    QProcess tray;
    tray.start(ProcHelper(), {"window", "TTrayForm", "TGX SysTray Service"});
    // The READY line must arrive before the controls are asked, otherwise the query could run
    // ahead of the helper's registration.
    ASSERT_TRUE(tray.waitForReadyRead(20000));
    ASSERT_TRUE(tray.readLine().startsWith("READY"));
    auto sys = CreateLinuxRemoteMapperSystem();
    EXPECT_TRUE(sys->TrayServiceRunning());
    sys->RestartTrayService();
    // Output that is already buffered is checked first, since waitForReadyRead waits for new data
    // and would miss it.
    EXPECT_TRUE(WaitUntil([&] { return tray.bytesAvailable() > 0 || tray.waitForReadyRead(50); }, 10, 10000));
    EXPECT_TRUE(tray.readAll().contains("QUERYENDSESSION"));
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }, 20, 10000));
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
    // Closes the helper's window and waits for the process to end, so that the second half starts
    // with no tray service running.
    CloseProgWindow(FindProgWindow("TTrayForm", "TGX SysTray Service"));
    tray.waitForFinished(10000);
    // without a running one: only the start
    QFile::remove(marker);
    EXPECT_FALSE(sys->TrayServiceRunning());
    sys->RestartTrayService();
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }, 20, 10000));
    // As in ScopedConfigHome, a null value means the variable was unset before and has to be unset
    // again.
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}
