/*
 * Checks how command lines are split, programs launched, processes found and ended by name, and
 * version data read. The launch tests pass a helper program the path of a JSON file and some
 * arguments, then read that file back to see exactly what arrived. Messages that would be shown to
 * the user are collected by a scripted prompt object and compared as text. Where a test ends a
 * process or looks up a version by name, it first copies the helper under a name of its own.
 */
#include <gtest/gtest.h>
#include "platform/ElevatedRunner.h"
#include "platform/Exceptions.h"
#include "platform/ProgramVersion.h"
#include "platform/Processes.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/BuildTree.h"
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QProcess>
#include <QThread>
#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

namespace {

// Reads the JSON array the helper wrote. A file that can't be opened gives the single entry "<no
// file>", so a helper that never ran isn't mistaken for one that got no arguments.
QStringList ReadArgs(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {"<no file>"};
    QStringList out;
    for (const auto& v : QJsonDocument::fromJson(f.readAll()).array()) out << v.toString();
    return out;
}
} // namespace

TEST(SplitCommandLine, WindowsRules)
{
    struct
    {
        const char* in;
        QStringList out;
    } cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"C:\\Program Files\\x.exe\" /f", {"C:\\Program Files\\x.exe", "/f"}},
        {"a\\\\b \\c", {"a\\\\b", "\\c"}},
        {"\"a\\\"b\"", {"a\"b"}},               // \" inside quotes: literal quote
        {"\"a\\\\\" b", {"a\\", "b"}},          // \\" : one backslash, quote ends
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}}, // "" inside quotes: literal quote
        {"\"\"", {""}},                         // an empty quoted argument
        {"ab\"c d\"ef", {"abc def"}},
    };
    for (auto& c : cases) EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(ExecNewProcess, WaitReturnsExitCodeAndArgumentsArriveIntact)
{
    QTemporaryDir tmp;
    ScopedScriptedPrompts prompts;
    const QString out = tmp.filePath("args.json");
    EXPECT_EQ(ExecNewProcess(ProcHelper(), "exit 7", true, true, false), 7u);
    EXPECT_EQ(ExecNewProcess(ProcHelper(), "exit 0", true, false, true), 0u);
    // Shell characters must arrive as plain text: a shell in between would expand $HOME, run id
    // and split the line at the semicolon. The trailing pair of quotes has to survive as an empty
    // last argument.
    const QString cmd = "args \"" + out + "\" \"two words\" \"say \\\"hi\\\"\" 'single' $HOME ; rm -rf x `id` \"\"";
    EXPECT_EQ(ExecNewProcess(ProcHelper(), cmd, true, true, false), 0u);
    EXPECT_EQ(ReadArgs(out), QStringList({"two words", "say \"hi\"", "'single'", "$HOME", ";", "rm", "-rf", "x", "`id`", ""}));
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("|").toStdString();
}

TEST(ExecNewProcess, WithoutWaitReturns99AndStillRuns)
{
    QTemporaryDir tmp;
    ScopedScriptedPrompts prompts;
    const QString out = tmp.filePath("detached.json");
    // 99 is also the result when a program can't be started, as the next test shows, so only the
    // file written by the helper proves that it ran.
    EXPECT_EQ(ExecNewProcess(ProcHelper(), "args \"" + out + "\" x", false, false, false), 99u);
    // Waits up to 5 seconds (500 times 10 ms) for the file to have content; a missing file also
    // counts as size 0.
    for (int i = 0; i < 500 && QFileInfo(out).size() == 0; ++i) QThread::msleep(10);
    // The size can turn non-zero while the helper is still writing, so it gets a moment to finish.
    QThread::msleep(20);
    EXPECT_EQ(ReadArgs(out), QStringList({"x"}));
}

TEST(ExecNewProcess, MissingProgramTexts)
{
    ScopedScriptedPrompts prompts;
    EXPECT_EQ(ExecNewProcess("/nonexistent/player.exe", "-f \"a b\"", true, false, false), 99u);
    EXPECT_EQ(prompts->shown, QStringList({"Program \"/nonexistent/player.exe\" is missing.", "Unable to run \"/nonexistent/player.exe\" -f \"a b\""}));
    prompts->shown.clear();
    // A bare name may be found on the search path, so a failed start isn't reported as a missing
    // file, though the result is still 99.
    EXPECT_EQ(ExecNewProcess("PowerShell", "-x", false, false, false), 99u);
    EXPECT_FALSE(prompts->shown.contains("Program \"PowerShell\" is missing."));
}

TEST(ExecuteNewShell, RunsProgramsAndReportsFailures)
{
    QTemporaryDir tmp;
    ScopedScriptedPrompts prompts;
    const QString out = tmp.filePath("shell.json");
    EXPECT_TRUE(ExecuteNewShell(0, ProcHelper(), "args \"" + out + "\" \"a b\"", false, true, true));
    EXPECT_EQ(ReadArgs(out), QStringList({"a b"}));
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_FALSE(ExecuteNewShell(0, "/nonexistent/tool", "", false, true, false));
    EXPECT_EQ(prompts->shown, QStringList({"[ERROR] ShellExecuteEx FAILED with ExitCode 0"}));
}

TEST(ProcessList, ExactNamesOnlyAndShortNamesRefused)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qint64 pid = QCoreApplication::applicationPid();
    // Looks for this process's own id, since other processes may share the name.
    auto has = [&](const QList<TProcessEntry>& l) {
        return std::any_of(l.begin(), l.end(), [&](const TProcessEntry& e) { return e.ProcessId == pid; });
    };
    EXPECT_TRUE(has(FindProcessesByName(self)));
    EXPECT_TRUE(has(FindProcessesByName(self.toUpper() + ".EXE")));
    EXPECT_TRUE(has(FindProcessesByName(QCoreApplication::applicationFilePath())));
    EXPECT_FALSE(has(FindProcessesByName(self.left(self.size() - 1)))); // no prefix matches
    EXPECT_TRUE(FindProcessesByName("ab").isEmpty());
    // The .exe ending doesn't count towards the length, so ab.exe is refused just like ab.
    EXPECT_TRUE(FindProcessesByName("ab.exe").isEmpty());
    EXPECT_TRUE(FindProcessesByName("").isEmpty());
    EXPECT_EQ(TerminateProcessesByName("sh"), 0);
}

TEST(ProcessList, TerminateByName)
{
    QTemporaryDir tmp;
    // A name of its own keeps the termination below from hitting other helper processes.
    const QString copy = tmp.filePath("tgx-victim");
    ASSERT_TRUE(QFile::copy(ProcHelper(), copy));
    QProcess p;
    p.start(copy, {"sleep", "20000"});
    ASSERT_TRUE(p.waitForStarted());
    for (int i = 0; i < 200 && FindProcessesByName("tgx-victim").isEmpty(); ++i) QThread::msleep(5);
    EXPECT_EQ(TerminateProcessesByName("TGX-VICTIM.exe"), 1);
    EXPECT_TRUE(p.waitForFinished(5000));
}

TEST(GetEXEVersionData, OwnProgramsOthersAndMissing)
{
    const tEXEVersionData self = GetEXEVersionData(QCoreApplication::applicationFilePath());
    EXPECT_EQ(self.FileVersion, EmbeddedVersionText());
    EXPECT_EQ(self.ProductVersion, EmbeddedVersionText());

    QTemporaryDir tmp;
    // The same helper binary is copied under two names: as QHB it reports version data, as
    // someplayer it reports none, so the file name decides.
    const QString qhb = tmp.filePath("QHB");
    ASSERT_TRUE(QFile::copy(ProcHelper(), qhb));
    const tEXEVersionData ours = GetEXEVersionData(qhb);
    EXPECT_EQ(ours.FileVersion, EmbeddedVersionText());
    EXPECT_EQ(ours.InternalName, "QHB");

    const QString other = tmp.filePath("someplayer");
    ASSERT_TRUE(QFile::copy(ProcHelper(), other));
    const tEXEVersionData none = GetEXEVersionData(other);
    EXPECT_TRUE(none.FileVersion.isEmpty());
    EXPECT_TRUE(none.CompanyName.isEmpty());

    try {
        GetEXEVersionData(tmp.filePath("missing.exe"));
        FAIL() << "no fault";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), "System Error.  Code: 2.\r\nThe system cannot find the file specified");
    }
}

// An elevated run without pkexec: root runs the program itself, any other user is told that
// pkexec is missing.
TEST(ExecuteNewShell, ElevatedWithoutPkexec)
{
    QTemporaryDir tmp;
    ScopedScriptedPrompts prompts;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", tmp.path().toUtf8()); // no pkexec on the search path
    const QString out = tmp.filePath("shell.json");
    const bool ran = ExecuteNewShell(0, ProcHelper(), "args \"" + out + "\" x", true, true, false);
    // The old search path is restored before the checks, so only the launch itself runs without
    // it.
    qputenv("PATH", oldPath);
    if (::geteuid() == 0) {
        EXPECT_TRUE(ran);
        EXPECT_EQ(ReadArgs(out), QStringList({"x"}));
        EXPECT_TRUE(prompts->shown.isEmpty());
    } else {
        EXPECT_FALSE(ran);
        EXPECT_EQ(prompts->shown, QStringList({kNoPkexecText}));
    }
}
