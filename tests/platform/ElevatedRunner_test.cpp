// The elevated runner through a stand-in "pkexec" on the search path: the arguments it gets,
// a refused elevation, a missing pkexec, and a wait that gives up.
#include <gtest/gtest.h>

#include "platform/ElevatedRunner.h"
#include "platform/Pump.h"
#include "tests/support/FakePrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A folder holding a "pkexec" script that writes its arguments to a file and ends with the
// code of $STUB_EXIT (after $STUB_SLEEP seconds); the search path is that folder only.
struct StubPkexec
{
    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH");
    explicit StubPkexec(bool present = true)
    {
        if (present) {
            QFile f(dir.filePath("pkexec"));
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$STUB_ARGS\"\n[ -n \"$STUB_SAY\" ] && echo \"$STUB_SAY\"\n[ -n \"$STUB_SLEEP\" ] && sleep \"$STUB_SLEEP\"\nexit \"${STUB_EXIT:-0}\"\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", (dir.path() + ":/usr/bin:/bin").toUtf8());
        if (!present) qputenv("PATH", dir.path().toUtf8());
        qputenv("STUB_ARGS", dir.filePath("args").toUtf8());
        qunsetenv("STUB_SLEEP");
        qunsetenv("STUB_EXIT");
        qunsetenv("STUB_SAY");
    }
    ~StubPkexec()
    {
        qputenv("PATH", oldPath);
        qunsetenv("STUB_ARGS");
        qunsetenv("STUB_SLEEP");
        qunsetenv("STUB_EXIT");
        qunsetenv("STUB_SAY");
    }
    QStringList Args() const
    {
        QFile f(dir.filePath("args"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

} // namespace

TEST(ElevatedRunner, RunsTheProgramThroughPkexecWithItsArguments)
{
    StubPkexec stub;
    ScopedScriptedPrompts prompts;
    EXPECT_TRUE(RunAdminVerb("restore-mce-defaults"));
    EXPECT_EQ(stub.Args(), QStringList({AdminProgramPath(), "restore-mce-defaults"}));
    EXPECT_EQ(AdminProgramPath(), QCoreApplication::applicationDirPath() + "/tgx-admin");
    EXPECT_TRUE(prompts->shown.isEmpty());

    // The verb failed: the message names it, followed by what the program said.
    qputenv("STUB_EXIT", "1");
    EXPECT_FALSE(RunAdminVerb("restore-mce-defaults"));
    EXPECT_EQ(prompts->shown, QStringList{"[ERROR] The administrator command \"restore-mce-defaults\" failed:"});
    qputenv("STUB_SAY", "Cannot write the key");
    EXPECT_FALSE(RunAdminVerb("restore-mce-defaults"));
    EXPECT_EQ(prompts->shown.value(1), "[ERROR] The administrator command \"restore-mce-defaults\" failed:\r\nCannot write the key");
}

TEST(ElevatedRunner, RefusedElevationAndMissingPkexecShowTheFailureText)
{
    ScopedScriptedPrompts prompts;
    {
        StubPkexec stub;
        qputenv("STUB_EXIT", "126");
        EXPECT_FALSE(RunAdminVerb("restore-mce-defaults"));
    }
    {
        // No pkexec and not root: nothing runs, and the message says what is missing.
        StubPkexec none(false);
        const auto user = CreateLinuxElevatedRunner([] { return false; });
        const tElevatedResult r = user->Run(AdminProgramPath(), {"restore-mce-defaults"}, 10000);
        EXPECT_FALSE(r.Started);
        EXPECT_TRUE(r.NoPkexec);
        SetElevatedRunner(user.get());
        EXPECT_FALSE(RunAdminVerb("restore-mce-defaults"));
        SetElevatedRunner(nullptr);
    }
    {
        // A program that cannot be started at all.
        StubPkexec none(false);
        const auto root = CreateLinuxElevatedRunner([] { return true; });
        SetElevatedRunner(root.get());
        EXPECT_FALSE(RunAdminVerb("restore-mce-defaults")); // no tgx-admin beside the test program
        SetElevatedRunner(nullptr);
    }
    EXPECT_EQ(prompts->shown,
        QStringList({"[ERROR] ShellExecuteEx FAILED with ExitCode 126",
            "[ERROR] pkexec is not installed: administrator rights cannot be asked for. Install pkexec, or run the program as root.",
            "[ERROR] ShellExecuteEx FAILED with ExitCode 0"}));
}

TEST(ElevatedRunner, WithoutPkexecRootRunsTheProgramDirectly)
{
    StubPkexec none(false);
    ScopedScriptedPrompts prompts;
    const auto root = CreateLinuxElevatedRunner([] { return true; });
    QTemporaryDir dir;
    const tElevatedResult r = root->Run("/bin/sh", {"-c", "echo ran > \"$0\"; exit 3", dir.filePath("out")}, 30000);
    EXPECT_TRUE(r.Started);
    EXPECT_FALSE(r.NoPkexec);
    EXPECT_EQ(r.ExitCode, 3);
    QFile out(dir.filePath("out"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "ran\n");
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(ElevatedRunner, AWaitThatGivesUpLeavesTheRunAndReportsIt)
{
    StubPkexec stub;
    ScopedScriptedPrompts prompts;
    qputenv("STUB_SLEEP", "3");
    const auto openFiles = [] { return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size(); };
    const qsizetype filesBefore = openFiles();
    const tElevatedResult r = ElevatedRunner().Run(AdminProgramPath(), {"restore-mce-defaults"}, 100);
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_TRUE(prompts->shown.isEmpty());

    // The run left behind ends by itself, and its process object goes with it once the end has
    // been seen (its descriptor closes in the same step that asks for its deletion): nothing of
    // it is left when the test program ends.
    EXPECT_TRUE(WaitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return openFiles() <= filesBefore;
        },
        20, 30000))
        << "the run left behind was not seen to end";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
