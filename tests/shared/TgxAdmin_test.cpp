// The privileged command program run directly against a temporary registry root, and the
// front end's restore of the stock mapping through it (elevation refused, or granted by a
// runner that starts the program without pkexec).
#include <gtest/gtest.h>

#include "platform/ElevatedRunner.h"
#include "platform/RegistryStore.h"
#include "shared/TGX_HIDMode.h"
#include "shared/TGX_MCEKeymap.h"
#include "shared/TGX_MCERemote.h"
#include "shared/TGX_MCERemoteTables.h"
#include "shared/TGX_MCEShortcuts.h"
#include "shared/TGX_Registry.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeElevatedRunner.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

struct tRun
{
    int exitCode = -1;
    QByteArray out, err;
};

tRun RunTgxAdmin(const QStringList& args)
{
    QProcess p;
    p.start(BuildTreeFile("programs/tgx-admin"), args); // the environment holds the test's registry root
    tRun r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString Mapping() { return ReadRegEntry(HKEY_LOCAL_MACHINE, MCERemoteKey, MCEMappingValue, "Hex"); }

} // namespace

TEST(TgxAdmin, RestoreMCEDefaultsWritesTheStockValueIntoANewKey)
{
    TestProgramDir dir;
    ASSERT_EQ(Mapping(), "ERROR");
    const tRun r = RunTgxAdmin({"restore-mce-defaults"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Mapping().size(), 574);
    EXPECT_EQ(Mapping(), MCEStockMapping());
    EXPECT_TRUE(r.out.contains("Wrote the stock mapping (41 records)")) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(dir.file("registry/machine/rc_keymaps/TGX_MCE.toml")));

    // Over a changed mapping, the backups stay as they are.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(MCERemoteKey, false));
    reg.WriteBinaryData(MCEMappingValue, QByteArray::fromHex("5C000000040525"));
    reg.WriteBinaryData(MCEBackupValue, QByteArray::fromHex("0100000004001E"));
    EXPECT_EQ(RunTgxAdmin({"restore-mce-defaults"}).exitCode, 0);
    EXPECT_EQ(Mapping(), MCEStockMapping());
    EXPECT_EQ(ReadRegEntry(HKEY_LOCAL_MACHINE, MCERemoteKey, MCEBackupValue, "Hex"), "0100000004001E");
}

TEST(TgxAdmin, TakesExactlyOneVerbOfItsList)
{
    TestProgramDir dir;
    const QList<QStringList> refused = {{}, {"restore-mce-defaults", "extra"}, {"RESTORE-MCE-DEFAULTS"}, {"restore-mce-defaults "},
        {"/etc/passwd"}, {"../restore-mce-defaults"}, {""}};
    for (const QStringList& args : refused) {
        const tRun r = RunTgxAdmin(args);
        EXPECT_EQ(r.exitCode, 2) << args.join('|').toStdString();
        EXPECT_TRUE(r.err.contains("usage: tgx-admin VERB")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.file("registry/machine/Registry.ini")));
    EXPECT_TRUE(RunTgxAdmin({"--version"}).out.startsWith("tgx-admin "));
}

TEST(TgxAdmin, AMachineHiveThatCannotBeWrittenFails)
{
    TestProgramDir dir;
    dir.write("registry/machine", "a file where the hive folder belongs");
    const tRun r = RunTgxAdmin({"restore-mce-defaults"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("Cannot open or create the key HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\HidIr\\Remotes\\"))
        << r.out.toStdString();
}

TEST(TgxAdmin, HIDOffWritesAndHIDOnDeletesTheFourValues)
{
    TestProgramDir dir;
    auto values = [] {
        QList<int> v;
        for (int n = 0; n < 4; ++n)
            v << GetRegEntry(HKEY_LOCAL_MACHINE, kHIDReceiverKey, QStringLiteral("CodeSetNum%1").arg(n));
        return v;
    };
    EXPECT_FALSE(CheckHIDStatus());
    tRun r = RunTgxAdmin({"hid-off"});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(values(), QList<int>({1, 2, 3, 4}));
    EXPECT_TRUE(CheckHIDStatus());
    // one value missing: the mode reads off, and the next run writes all four again
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kHIDReceiverKey, false));
    ASSERT_TRUE(reg.DeleteValue("CodeSetNum2"));
    reg.CloseKey();
    EXPECT_FALSE(CheckHIDStatus());
    EXPECT_EQ(RunTgxAdmin({"hid-off"}).exitCode, 0);
    EXPECT_EQ(values(), QList<int>({1, 2, 3, 4}));
    r = RunTgxAdmin({"hid-on"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("Deleted CodeSetNum0")) << r.out.toStdString();
    EXPECT_EQ(values(), QList<int>({512, 512, 512, 512}));
    EXPECT_FALSE(CheckHIDStatus());
    // values of another type, negative or huge: no crash; the sum decides
    ASSERT_TRUE(reg.OpenKey(kHIDReceiverKey, true));
    reg.WriteString("CodeSetNum0", "text");
    reg.WriteDWord("CodeSetNum1", 0xFFFFFFFFu);
    reg.CloseKey();
    EXPECT_FALSE(CheckHIDStatus());
    EXPECT_EQ(RunTgxAdmin({"hid-on"}).exitCode, 0);
}

TEST(RestoreMCEDefaults, RefusedOrImpossibleElevationShowsTheFailureText)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    ScopedFakeElevatedRunner runner;
    runner->answer = {.Started = true, .ExitCode = 126}; // the password prompt was dismissed
    RestoreMCEDefaults();
    runner->answer = {.Started = true, .ExitCode = 127}; // not authorised
    RestoreMCEDefaults();
    runner->answer = {.Started = false}; // nothing could be started
    RestoreMCEDefaults();
    runner->answer = {.Started = true, .TimedOut = true}; // still waiting when the bound ran out: read back later
    RestoreMCEDefaults();
    runner->answer = {.NoPkexec = true}; // pkexec missing, not root
    RestoreMCEDefaults();
    EXPECT_EQ(prompts->shown, QStringList({"[ERROR] ShellExecuteEx FAILED with ExitCode 126", "[ERROR] ShellExecuteEx FAILED with ExitCode 127", "[ERROR] ShellExecuteEx FAILED with ExitCode 0", kNoPkexecText}));
    EXPECT_EQ(kNoPkexecText, "[ERROR] pkexec is not installed: administrator rights cannot be asked for. Install pkexec, or run the program as root.");
    ASSERT_EQ(runner->calls.size(), 5);
    EXPECT_EQ(runner->calls[0], AdminProgramPath() + " restore-mce-defaults");
    EXPECT_TRUE(AdminProgramPath().endsWith("/tgx-admin"));
    EXPECT_EQ(runner->timeouts[0], kAdminVerbTimeoutMs);
    EXPECT_EQ(Mapping(), "ERROR");
}

TEST(RestoreMCEDefaults, GrantedElevationRunsTheProgramAndTheNextCheckSeesTheStockMapping)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    ScopedFakeElevatedRunner runner;
    runner->direct = true;
    runner->directProgram = BuildTreeFile("programs/tgx-admin");
    RestoreMCEDefaults();
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(Mapping(), MCEStockMapping());
    tMCERemoteSettings s;
    s.ButtonLaunch = "Green";
    s.ButtonClose = "Record";
    s.ProgramFolder = dir.path();
    const tMCERegRecord r = ConfigureMCERemote(false, s);
    EXPECT_TRUE(r.ChangedLaunch);
    EXPECT_TRUE(r.ChangedClose);
    EXPECT_FALSE(r.RegBackedUp);
}

// Loading the keymap needs a receiver and the keymap file; without either it fails and says why
// (on a machine with a receiver the real load is not run from a test).
TEST(TgxAdmin, LoadMCEKeymapSaysWhatIsMissing)
{
    TestProgramDir dir;
    tRun r = RunTgxAdmin({"load-mce-keymap"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("No keymap to load: ")) << r.out.toStdString();
    if (!MCEReceivers().isEmpty()) return;
    ASSERT_EQ(RunTgxAdmin({"restore-mce-defaults"}).exitCode, 0);
    r = RunTgxAdmin({"load-mce-keymap"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "No infrared receiver is present (/sys/class/rc)\n");
    // Extra arguments are refused: the verb takes none.
    EXPECT_EQ(RunTgxAdmin({"load-mce-keymap", "/tmp/other.toml"}).exitCode, 2);
}

TEST(MCEKeymap, ReceiversAreTheKernelsRcDevices)
{
    TestProgramDir dir;
    dir.write("rc/rc1/protocols", "rc-6\n");
    dir.write("rc/rc0/protocols", "rc-6\n");
    dir.write("rc/other/x", "");
    EXPECT_EQ(MCEReceivers(dir.path() + "rc"), (QStringList{"rc0", "rc1"}));
    EXPECT_TRUE(MCEReceivers(dir.path() + "missing").isEmpty());
}

// The shortcut buttons' hot keys can be grabbed only in an X session, never under Wayland.
TEST(MCEShortcuts, HotKeysNeedAnXSession)
{
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
    QList<QByteArray> saved;
    QList<bool> wasSet;
    for (const char* n : names) {
        wasSet << qEnvironmentVariableIsSet(n);
        saved << qgetenv(n);
    }
    struct Case
    {
        const char *display, *wayland, *type;
        bool usable;
    };
    const Case cases[] = {
        {":0", nullptr, nullptr, true},
        {":0", nullptr, "x11", true},
        {nullptr, nullptr, nullptr, false},
        {":0", "wayland-0", "wayland", false}, // XWayland: keys reach X programs only
        {":0", nullptr, "Wayland", false},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.display, c.wayland, c.type};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                qputenv(names[i], values[i]);
            else
                qunsetenv(names[i]);
        }
        EXPECT_EQ(MCEHotKeySessionUsable(), c.usable) << (c.display ? c.display : "-") << " " << (c.type ? c.type : "-");
    }
    for (int i = 0; i < 3; ++i) {
        if (wasSet[i])
            qputenv(names[i], saved[i]);
        else
            qunsetenv(names[i]);
    }
}

namespace {

// A stand-in "pkexec" on the search path that runs the real tgx-admin of the build tree as the
// unprivileged user nobody (setpriv): the elevation "granted" to a user who has no rights.
struct NoRightsPkexec
{
    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH");
    bool usable = false;
    NoRightsPkexec()
    {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (::geteuid() != 0 || setpriv.isEmpty())
            return;
        QFile f(dir.filePath("pkexec"));
        f.open(QIODevice::WriteOnly);
        // $1 is the program beside the test program, $2 the verb.
        f.write("#!/bin/sh\nexec " + setpriv.toUtf8() + " --reuid=65534 --regid=65534 --clear-groups '" +
            BuildTreeFile("programs/tgx-admin").toUtf8() + "' \"$2\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther | QFile::ReadOther);
        qputenv("PATH", (dir.path() + ":/usr/bin:/bin").toUtf8());
        usable = true;
    }
    ~NoRightsPkexec() { qputenv("PATH", oldPath); }
};

} // namespace

// The real tgx-admin run by a user without administrator rights (setpriv, as nobody): the
// machine hive cannot be written, the program says so and that it needs the rights, and the
// front end's restore shows that on screen.
TEST(TgxAdmin, WithoutAdministratorRightsItSaysSoAndTheFrontEndShowsIt)
{
    TestProgramDir dir; // the registry root, owned by root and closed to others
    NoRightsPkexec pkexec;
    if (!pkexec.usable)
        GTEST_SKIP() << "needs root and setpriv to run tgx-admin as an unprivileged user";
    ScopedScriptedPrompts prompts;
    RestoreMCEDefaults();
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
    const QStringList lines = prompts->shown.first().split("\r\n");
    EXPECT_EQ(lines.value(0), kAdminVerbFailedText.arg("restore-mce-defaults"));
    EXPECT_TRUE(lines.value(1).startsWith("Cannot open or create the key HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\HidIr\\Remotes\\"))
        << lines.value(1).toStdString();
    EXPECT_EQ(lines.value(2), "tgx-admin needs administrator rights for this: run it as root (the front end asks for them through pkexec).");
    EXPECT_EQ(Mapping(), "ERROR");
}

// The real tgx-admin asked to load the keymap on a machine without an infrared receiver: it
// fails, and the front end shows why.
TEST(TgxAdmin, AKeymapLoadWithoutAReceiverIsShown)
{
    if (!MCEReceivers().isEmpty())
        GTEST_SKIP() << "this machine has an infrared receiver";
    TestProgramDir dir;
    ASSERT_EQ(RunTgxAdmin({"restore-mce-defaults"}).exitCode, 0); // the keymap file
    ScopedScriptedPrompts prompts;
    ScopedFakeElevatedRunner runner;
    runner->direct = true;
    runner->directProgram = BuildTreeFile("programs/tgx-admin");
    EXPECT_FALSE(RunAdminVerb("load-mce-keymap"));
    EXPECT_EQ(prompts->shown,
        QStringList{kAdminVerbFailedText.arg("load-mce-keymap") + "\r\nNo infrared receiver is present (/sys/class/rc)"});
    EXPECT_EQ(kAdminVerbFailedText.arg("load-mce-keymap"), "[ERROR] The administrator command \"load-mce-keymap\" failed:");
}
