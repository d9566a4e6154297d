// The real TGX program offscreen over a temporary registry root: every start checks the MCE
// remote's receiver mapping; an elevated start that finds an older installation's shortcut in
// the shortcut folder deletes it and rewrites the mapping (backup, records, keymap, the three
// launcher shortcuts), answering its message boxes by key; the next start finds the mapping
// matching. A start without write access to the machine hive only checks. A restore of the
// stock mapping that the real tgx-admin cannot make for want of rights says why on screen.
#include "tests/support/ProgramRun.h"

#include "platform/DesktopEntry.h"
#include "platform/Pump.h"
#include "platform/RegistryStore.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_MCERemote.h"
#include "shared/TGX_MCERemoteTables.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vk;

namespace {

QStringList LogLines(const TgxProgramRun& fx, const QString& name)
{
    return QString::fromUtf8(fx.dir.read("Logs/" + name)).split("\r\n");
}

QString Value(const QString& name) { return ReadRegEntry(HKEY_LOCAL_MACHINE, MCERemoteKey, name, "Hex"); }

// A run with the stock mapping, launch "Green" and close "Record", and its own desktop data
// folder holding the older installation's shortcut.
void Prepare(TgxProgramRun& fx)
{
    fx.env.insert("XDG_DATA_HOME", fx.dir.path() + "XdgData");
    fx.dir.write("XdgData/applications/Quillmark.desktop", "[Desktop Entry]\nType=Application\nName=Quillmark\n");
    fx.WriteConfig("[MCE Remote Configuration]\r\nButtonLaunch=Green\r\nButtonClose=Record\r\n\r\n");
}

} // namespace

TEST(TGXProgramMCERemote, ElevatedStartWithTheOlderShortcutRewritesTheMappingAndTheNextStartFindsItMatching)
{
    TgxProgramRun fx;
    Prepare(fx);
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(MCERemoteKey, true));
        reg.WriteBinaryData(MCEMappingValue, QByteArray::fromHex(MCEStockMapping().toLatin1()));
    }
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();

    // Each message box opens right after the log names its result; Enter answers it.
    for (const char* step : {" * Registry updated successfully.  Please reboot to apply MCE Remote Control configuration changes.",
             " * TGX default shortcut created successfully", " * TGX Music shortcut created successfully",
             " * TGX Movie shortcut created successfully"}) {
        ASSERT_TRUE(WaitUntil([&] { return LogLines(fx, "DebugLog_MCERegUpdate.txt").contains(step); }, 20, 60000))
            << step << "\n"
            << fx.AllLogs().toStdString();
        ASSERT_TRUE(PostKeyToProgWindow(window, vk::VK_RETURN));
    }
    ASSERT_TRUE(WaitUntil([&] { return LogLines(fx, "DebugLog_MCERegUpdate.txt").contains("END OF DEBUG LOG"); }, 20, 60000))
        << fx.AllLogs().toStdString();

    QString updated = MCEStockMapping();
    updated.replace(25 * 14, 14, "1700000004043D");
    updated += "5C000000040525";
    EXPECT_EQ(Value(MCEMappingValue), updated);
    EXPECT_EQ(Value(MCEBackupValue), MCEStockMapping());
    EXPECT_FALSE(QFile::exists(fx.dir.file("XdgData/applications/Quillmark.desktop")));
    for (const char* name : {"TGX.desktop", "TGX Music.desktop", "TGX Movie.desktop"})
        EXPECT_TRUE(QFile::exists(fx.dir.file(QString("XdgData/applications/") + name))) << name;
    // The program's path is quoted when the folder's name holds a blank.
    EXPECT_TRUE(fx.dir.read("XdgData/applications/TGX Music.desktop").contains("Exec=" + DesktopExecArgument(fx.dir.path() + "TGX").toUtf8() + " -Music\n"))
        << fx.dir.read("XdgData/applications/TGX Music.desktop").toStdString();
    EXPECT_TRUE(fx.dir.read("registry/machine/rc_keymaps/TGX_MCE.toml").contains("0x800f045c = \"KEY_PROG1\"\n"));
    EXPECT_TRUE(fx.DebugLog().contains("Started as Admin"));
    EXPECT_TRUE(fx.DebugLog().contains("Configuring MCE Remote"));
    EXPECT_TRUE(LogLines(fx, "DebugLog_MCERegCheck.txt").contains(" * Launch button configuration does not match"));
    EXPECT_TRUE(fx.Stop(window));

    // The next start only checks, and finds both buttons mapped.
    const QByteArray updateLog = fx.dir.read("Logs/DebugLog_MCERegUpdate.txt");
    QFile::remove(fx.dir.file("Logs/DebugLog_MCERegCheck.txt"));
    ASSERT_TRUE(fx.Start());
    const HWND again = fx.Window();
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(WaitUntil([&] { return LogLines(fx, "DebugLog_MCERegCheck.txt").contains("END OF DEBUG LOG"); }, 20, 60000))
        << fx.AllLogs().toStdString();
    const QStringList check = LogLines(fx, "DebugLog_MCERegCheck.txt");
    EXPECT_TRUE(check.contains(" * Launch button configuration matches"));
    EXPECT_TRUE(check.contains(" * Close button configuration matches"));
    EXPECT_EQ(fx.dir.read("Logs/DebugLog_MCERegUpdate.txt"), updateLog);
    EXPECT_EQ(Value(MCEMappingValue), updated);
    EXPECT_TRUE(fx.Stop(again));
}

TEST(TGXProgramMCERemote, StartWithoutWriteAccessToTheMachineHiveOnlyChecks)
{
    TgxProgramRun fx;
    Prepare(fx);
    fx.dir.write("registry/machine", "a file where the machine hive's folder belongs");
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return LogLines(fx, "DebugLog_MCERegCheck.txt").contains("END OF DEBUG LOG"); }, 20, 60000))
        << fx.AllLogs().toStdString();
    const QStringList check = LogLines(fx, "DebugLog_MCERegCheck.txt");
    EXPECT_TRUE(check.contains("TGX does not have Administrator rights"));
    EXPECT_TRUE(check.contains(" * Registry Value=\"ERROR\""));
    EXPECT_TRUE(check.contains(" * Launch button configuration does not match"));
    ASSERT_TRUE(WaitUntil([&] { return fx.DebugLog().contains("Form Creation Complete"); }, 20, 60000)) << fx.DebugLog().toStdString();
    EXPECT_FALSE(fx.DebugLog().contains("Started as Admin"));
    EXPECT_TRUE(QFile::exists(fx.dir.file("XdgData/applications/Quillmark.desktop")));
    EXPECT_FALSE(QFile::exists(fx.dir.file("Logs/DebugLog_MCERegUpdate.txt")));
    EXPECT_FALSE(QFile::exists(fx.dir.file("XdgData/applications/TGX.desktop")));
    EXPECT_TRUE(fx.Stop(window));
}

// "Restore Remote Defaults" on the remote page, the elevation granted to a user without
// administrator rights (a stand-in pkexec that runs the real tgx-admin as nobody): the
// program's own reason comes on screen in a message box, and nothing was written.
TEST(TGXProgramMCERemote, ARestoreWithoutAdministratorRightsSaysWhyOnScreen)
{
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (::geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run tgx-admin as an unprivileged user";
    TgxProgramRun fx;
    fx.WriteConfig("[MCE Remote Configuration]\r\nUseAdvRemoteMapper=False\r\n\r\n");
    fx.dir.write("StubPkexec/pkexec", "#!/bin/sh\nexec " + setpriv.toUtf8() + " --reuid=65534 --regid=65534 --clear-groups \"$@\"\n");
    QFile(fx.dir.file("StubPkexec/pkexec")).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    fx.env.insert("PATH", fx.dir.file("StubPkexec") + ":" + fx.env.value("PATH"));
    ASSERT_TRUE(fx.Start());
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u) << fx.AllLogs().toStdString();
    SettledScreen(window);
    const auto row = [&] { return QString::fromUtf8(DescribeProgWindow(window)).section('\n', 1, 1).section('\t', 1); };
    for (int i = 0; i < 6 && row() != "RowTop"; ++i)
        PressKey(fx, window, VK_UP);
    for (int i = 0; i < 11; ++i)
        PressKey(fx, window, VK_LEFT);
    PressKey(fx, window, VK_RETURN);
    ASSERT_EQ(row(), "RowSettings");
    for (int i = 0; i < 14 && DescribeControls(window).value("Set_Lbl_Menu_08_MCERemote").Color != "#FFFFFFFF"; ++i)
        PressKey(fx, window, VK_DOWN);
    PressKey(fx, window, VK_RETURN);
    for (int i = 0; i < 8 && DescribeControls(window).value("Set_Lbl_Row_07A").Color != "#FFFFFFFF"; ++i)
        PressKey(fx, window, VK_DOWN);
    ASSERT_EQ(DescribeControls(window).value("Set_Lbl_Row_07A").Color, "#FFFFFFFF");
    ASSERT_TRUE(PostKeyToProgWindow(window, VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).contains("\nModalText\t"); }, 20, 60000)) << fx.AllLogs().toStdString();
    KeepScreenshot(GrabWindowImage(window), "mce-restore-without-rights");
    const QString text = QString::fromUtf8(DescribeProgWindow(window)).section("\nModalText\t", 1).section('\n', 0, 0);
    EXPECT_TRUE(text.startsWith("[ERROR] The administrator command \\\"restore-mce-defaults\\\" failed:\\r\\nCannot open or create the key ") ||
        text.startsWith("[ERROR] The administrator command \"restore-mce-defaults\" failed:\\nCannot open or create the key "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("tgx-admin needs administrator rights for this")) << text.toStdString();
    ASSERT_TRUE(PostKeyToProgWindow(window, VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !DescribeProgWindow(window).contains("\nModal\t"); }, 20, 30000));
    EXPECT_EQ(Value(MCEMappingValue), "ERROR");
    EXPECT_TRUE(fx.Stop(window));
}
