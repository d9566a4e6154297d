/*
 * Checks the plain log writers and the debug switches against real files in a temporary program
 * folder, comparing the bytes on disk. Failures fall into two groups: a busy file, a missing
 * folder or a refused write drops the line without a prompt, while a name that cannot be a file is
 * reported. Scripted prompts record what would have been shown, which lets a test prove silence.
 * The debug switches and the open hook are shared by the whole process, so tests that change them
 * put them back.
 */
#include <gtest/gtest.h>
#include "tests/support/FakePrompt.h"
#include "shared/TGX_Logging.h"
#include "tests/support/TempDir.h"
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Restores the debug switches after a test.
struct DebugState
{
    // Both values are read when the object is made, so it has to be declared before the test
    // changes them.
    bool logging = DebugLogging.load();
    QString file = DebugLogFile.value();
    ~DebugState()
    {
        DebugLogging = logging;
        DebugLogFile = file;
    }
};
} // namespace

TEST(Logging, AppendCreatesThenAppendsWithCrLf)
{
    TestProgramDir tmp;
    ScopedScriptedPrompts prompts;
    QDir().mkpath(tmp.file("Logs"));
    const QString log = tmp.file("Logs/Sync.txt");
    AppendString(log, "first");
    EXPECT_EQ(tmp.read("Logs/Sync.txt"), "first\r\n");
    AppendString(log, "");           // an empty line
    FuncAppendString(log, "a\r\nb"); // a text with CR LF makes two lines
    EXPECT_EQ(tmp.read("Logs/Sync.txt"), "first\r\n\r\na\r\nb\r\n");
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(Logging, TextIsUtf8WithoutBom)
{
    TestProgramDir tmp;
    // Every character survives (UTF-8 has no replacement character to fall back on).
    const QString text = QString::fromUtf8("Amélie – 日本 🎬");
    AppendString(tmp.file("u.txt"), text);
    // The bytes are compared, not decoded text, so a replaced character or another encoding would
    // show.
    EXPECT_EQ(tmp.read("u.txt"), text.toUtf8() + "\r\n");
    EXPECT_FALSE(tmp.read("u.txt").startsWith("\xEF\xBB\xBF"));
}

TEST(Logging, WindowsStyleNamesReachTheLocalFile)
{
    TestProgramDir tmp;
    QDir().mkpath(tmp.file("Logs"));
    // The backslash in the name has to become a folder separator; taken literally it would make a
    // file called "Logs\Startup.txt" in the program folder.
    AppendString(tmp.path() + "Logs\\Startup.txt", "x");
    EXPECT_EQ(tmp.read("Logs/Startup.txt"), "x\r\n");
}

TEST(Logging, AppendListWritesAllLinesAtOnce)
{
    TestProgramDir tmp;
    AppendString(tmp.file("l.txt"), "head");
    AppendList(tmp.file("l.txt"), {"one", "", "three"});
    EXPECT_EQ(tmp.read("l.txt"), "head\r\none\r\n\r\nthree\r\n");
    AppendList(tmp.file("empty.txt"), {}); // an empty list still creates the file
    EXPECT_TRUE(QFile::exists(tmp.file("empty.txt")));
    EXPECT_EQ(tmp.read("empty.txt"), "");
}

TEST(Logging, DebugLogWrite)
{
    TestProgramDir tmp;
    DebugState restore;
    // One row of the table: the switches, the target (an empty name stands for none) and what both
    // files hold afterwards. A null fileAfter means that the file must be gone.
    struct Case
    {
        const char* name;
        bool debug;
        const char* file;
        bool clear;
        QByteArray fileAfter;
        QByteArray mainAfter;
    };
    const Case cases[] = {
        {"off, clear: deleted, nothing written", false, "d.txt", true, QByteArray(), "main\r\n"},
        {"off, no clear: left alone", false, "d.txt", false, "old\r\n", "main\r\n"},
        {"on, clear: restarted", true, "d.txt", true, "line\r\n", "main\r\n"},
        {"on, no clear: appended", true, "d.txt", false, "old\r\nline\r\n", "main\r\n"},
        {"on, no name: main debug log", true, "", false, "old\r\n", "main\r\nline\r\n"},
        {"on, no name, clear: main log kept", true, "", true, "old\r\n", "main\r\nline\r\n"},
    };
    for (const Case& c : cases) {
        // Both files are written anew for each row, so no row depends on the one before it.
        tmp.write("d.txt", "old\r\n");
        tmp.write("main.txt", "main\r\n");
        DebugLogFile = tmp.file("main.txt");
        DebugLogging = c.debug;
        DebugLogWrite("line", QString(c.file).isEmpty() ? QString() : tmp.file(c.file), c.clear);
        // isNull tells "deleted" from "empty"; the comparison of the contents below cannot,
        // because a null and an empty QByteArray are equal.
        EXPECT_EQ(QFile::exists(tmp.file("d.txt")), !c.fileAfter.isNull()) << c.name;
        EXPECT_EQ(tmp.read("d.txt"), c.fileAfter) << c.name;
        EXPECT_EQ(tmp.read("main.txt"), c.mainAfter) << c.name;
    }
    // The shared path reads like a text.
    DebugLogFile = tmp.path();
    // DebugLogFile is an object shared between threads rather than a plain QString, so joining it
    // with text on either side is checked apart.
    EXPECT_EQ(DebugLogFile + "Logs/a.txt", tmp.path() + "Logs/a.txt");
    EXPECT_EQ("[" + DebugLogFile + QString("]"), "[" + tmp.path() + "]");
    // No target at all: nothing happens.
    ScopedScriptedPrompts prompts;
    DebugLogFile = QString();
    DebugLogging = true;
    DebugLogWrite("line", QString(), false);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(Logging, BusyFileDropsTheLineSilently)
{
    TestProgramDir tmp;
    ScopedScriptedPrompts prompts;
    const QString log = tmp.file("busy.txt");
    AppendString(log, "before");
    // Another program holds the file exclusively.
    const int fd = ::open(QFile::encodeName(log).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so it also blocks the writer's own open
    // within the same process. A record lock taken through fcntl would not, as those belong to the
    // process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    AppendString(log, "lost");
    AppendList(log, {"lost too"});
    QThread* worker = QThread::create([&] { AppendString(log, "lost from a worker"); });
    worker->start();
    worker->wait();
    delete worker;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    // The writer works again once the lock is gone, and the lines dropped meanwhile are not
    // written later.
    AppendString(log, "after");
    EXPECT_EQ(tmp.read("busy.txt"), "before\r\nafter\r\n");
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(Logging, MissingFolderDropsTheLineSilently)
{
    TestProgramDir tmp;
    ScopedScriptedPrompts prompts;
    AppendString(tmp.file("NoLogs/x.txt"), "lost");
    AppendList(tmp.file("NoLogs/x.txt"), {"lost"});
    EXPECT_FALSE(QFile::exists(tmp.file("NoLogs/x.txt")));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(Logging, NamesThatCanNeverBeAFileAreReported)
{
    TestProgramDir tmp;
    ScopedScriptedPrompts prompts;
    QDir().mkpath(tmp.file("Logs"));
    // A plain file where the next name needs a folder, so that opening "plain/x.txt" fails with
    // "Not a directory".
    tmp.write("plain", "x");
    AppendString(tmp.file("Logs"), "to a folder");
    FuncAppendString(tmp.file("plain/x.txt"), "below a file");
    AppendList(tmp.file("Logs"), {"a"});
    AppendString(QString(), "no name");
    // Four calls, four messages in the order of the calls. FuncAppendString reports under the name
    // AppendString.
    ASSERT_EQ(prompts->shown.size(), 4);
    EXPECT_EQ(prompts->shown[0], "[AppendString] EFOpenError: Cannot open file \"" + tmp.file("Logs") + "\". Is a directory");
    EXPECT_EQ(prompts->shown[1], "[AppendString] EFCreateError: Cannot create file \"" + tmp.file("plain/x.txt") + "\". Not a directory");
    EXPECT_TRUE(prompts->shown[2].startsWith("[AppendList] EFOpenError: Cannot open file")) << qPrintable(prompts->shown[2]);
    EXPECT_TRUE(prompts->shown[3].startsWith("[AppendString] EFCreateError: ")) << qPrintable(prompts->shown[3]);
    EXPECT_EQ(tmp.read("plain"), "x");
}

TEST(Logging, ConcurrentWritersKeepLinesWhole)
{
    TestProgramDir tmp;
    const QString log = tmp.file("c.txt");
    constexpr int kThreads = 4, kLines = 100;
    QList<QThread*> threads;
    for (int t = 0; t < kThreads; ++t)
        threads << QThread::create([&, t] {
            // The closing run of 40 x marks the end of the line, so a line cut short or mixed with
            // another fails the check below.
            for (int i = 0; i < kLines; ++i) AppendString(log, QString("thread %1 line %2 ").arg(t).arg(i) + QString(40, 'x'));
        });
    for (QThread* th : threads) th->start();
    for (int i = 0; i < kLines; ++i) AppendList(log, {"main a", "main b"}); // the UI thread writes too
    for (QThread* th : threads) {
        th->wait();
        delete th;
    }
    const QList<QByteArray> lines = tmp.read("c.txt").split('\n');
    int workerLines = 0, mainLines = 0;
    for (const QByteArray& l : lines) {
        if (l.isEmpty()) continue;
        // Splitting at LF leaves the CR on each line; a line without it was torn.
        ASSERT_TRUE(l.endsWith('\r'));
        if (l.startsWith("thread ")) {
            EXPECT_TRUE(l.endsWith(QByteArray(40, 'x') + '\r')) << l.constData();
            ++workerLines;
        } else {
            EXPECT_TRUE(l == "main a\r" || l == "main b\r") << l.constData();
            ++mainLines;
        }
    }
    // Writers take turns; a line is lost only after ten busy attempts in a row.
    EXPECT_GE(workerLines, kThreads * kLines * 9 / 10);
    EXPECT_LE(workerLines, kThreads * kLines);
    // A list is written or dropped as a whole, so "main a" and "main b" come in pairs.
    EXPECT_EQ(mainLines % 2, 0);
}

// A folder that cannot be written (EACCES for a user, EROFS for a read-only mount) drops
// the line silently, every attempt, and creates nothing. The refusal is injected: file
// modes do not stop root, under which CI runs.
TEST(Logging, ReadOnlyFolderDropsTheLineSilently)
{
    for (const int err : {EACCES, EROFS, EPERM}) {
        TestProgramDir tmp;
        ScopedScriptedPrompts prompts;
        QDir().mkpath(tmp.file("Logs"));
        int opens = 0;
        // Opens outside the log folder pass with 0; those inside fail with the chosen error and
        // are counted.
        SetLogOpenFault([&](const QString& path) {
            if (!path.startsWith(tmp.file("Logs/"))) return 0;
            ++opens;
            return err;
        });
        AppendString(tmp.file("Logs/x.txt"), "lost");
        AppendList(tmp.file("Logs/x.txt"), {"lost", "too"});
        SetLogOpenFault({});
        // Ten for the string and ten for the list: its two lines count as one write.
        EXPECT_EQ(opens, 20) << err; // ten attempts per line
        EXPECT_FALSE(QFile::exists(tmp.file("Logs/x.txt"))) << err;
        EXPECT_TRUE(prompts->shown.isEmpty()) << err;
        // Without the fault the same call writes.
        AppendString(tmp.file("Logs/x.txt"), "kept");
        EXPECT_EQ(tmp.read("Logs/x.txt"), "kept\r\n");
    }
}
