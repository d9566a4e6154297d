// Debug lines gathered while a buffering scope lives: few file opens, the same lines in the
// same order as when every line is written by itself.
#include "shared/TGX_Logging.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Sends debug lines to the given file for the life of the object. The destructor also takes away
// the open hook, so that a hook with references to a test's locals does not reach the next test.
// Buffering scopes are nested inside its life and end before the target name is cleared.
struct DebugOn
{
    explicit DebugOn(const QString& file)
    {
        DebugLogging = true;
        DebugLogFile = file;
    }
    ~DebugOn()
    {
        SetLogOpenFault({});
        DebugLogging = false;
        DebugLogFile = QString();
    }
};

TEST(LogBuffer, DebugLinesOpenTheFileOncePerPieceAndKeepTheirOrderWithDirectAppends)
{
    TestProgramDir tmp;
    ScopedScriptedPrompts prompts;
    const QString main = tmp.file("main.txt"), scan = tmp.file("scan.txt");
    const DebugOn on(main);
    int opens = 0;
    // The hook is asked at each open of a log; returning 0 lets the open go ahead, so it merely
    // counts.
    SetLogOpenFault([&](const QString&) {
        ++opens;
        return 0;
    });
    QByteArray wantMain, wantScan;
    {
        const ScopedDebugLogBuffering buffered;
        for (int i = 0; i < 2000; ++i) {
            DebugLogWrite(QStringLiteral("line %1").arg(i), QString(), false);
            wantMain += "line " + QByteArray::number(i) + "\r\n";
            DebugLogWrite(QStringLiteral("scan %1").arg(i), scan, false);
            wantScan += "scan " + QByteArray::number(i) + "\r\n";
            if (i % 500 == 250) {
                AppendString(main, QStringLiteral("direct %1").arg(i)); // an error line in between
                wantMain += "direct " + QByteArray::number(i) + "\r\n";
            }
        }
        FlushDebugLogs();
        EXPECT_EQ(tmp.read("main.txt"), wantMain); // written when asked
        DebugLogWrite(QStringLiteral("last"), QString(), false);
        wantMain += "last\r\n";
    }
    // The end of the scope writes the rest.
    EXPECT_EQ(tmp.read("main.txt"), wantMain);
    EXPECT_EQ(tmp.read("scan.txt"), wantScan);
    // Written one by one, the 4001 debug lines and 4 direct appends would need 4005 opens. The
    // bound leaves room for the pieces, the flush and the direct appends.
    EXPECT_LT(opens, 40) << "a file open per line";
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(LogBuffer, ClearingAFileWithGatheredLinesLeavesOnlyTheLinesAfterIt)
{
    TestProgramDir tmp;
    const QString log = tmp.file("load.txt");
    const DebugOn on(tmp.file("main.txt"));
    {
        const ScopedDebugLogBuffering buffered;
        DebugLogWrite(QStringLiteral("old run"), log, false);
        // Clearing has to drop "old run" from the gathered lines as well as from the file, or it
        // would reappear when the scope ends.
        DebugLogWrite(QStringLiteral("new run"), log, true);
        DebugLogWrite(QStringLiteral("more"), log, false);
    }
    EXPECT_EQ(tmp.read("load.txt"), "new run\r\nmore\r\n");
}

TEST(LogBuffer, LinesOfSeveralThreadsAreAllWrittenEachInItsOrder)
{
    TestProgramDir tmp;
    const DebugOn on(tmp.file("main.txt"));
    constexpr int kThreads = 4, kLines = 3000;
    {
        // This scope lives until the workers are joined, so the threads' own scopes begin and end
        // while another one is still open.
        const ScopedDebugLogBuffering buffered;
        QList<QThread*> threads;
        for (int t = 0; t < kThreads; ++t)
            threads << QThread::create([t] {
                const ScopedDebugLogBuffering own; // each scan thread has its own scope
                for (int i = 0; i < kLines; ++i) DebugLogWrite(QStringLiteral("%1 %2").arg(t).arg(i), QString(), false);
            });
        for (QThread* th : threads) th->start();
        for (QThread* th : threads) {
            th->wait();
            delete th;
        }
    }
    // The number expected next from each thread. Threads may interleave freely, but a gap, a
    // repeat or a swap within one thread breaks the comparison, and the final value of 3000 shows
    // that its last line arrived.
    int next[kThreads] = {};
    for (const QByteArray& line : tmp.read("main.txt").split('\n')) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // Exactly two parts: a torn line or two merged ones would give another count.
        ASSERT_EQ(parts.size(), 2);
        const int t = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[t]) << "thread " << t;
        next[t] = parts[1].toInt() + 1;
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLines);
}

TEST(LogBuffer, WithoutAScopeEveryLineIsWrittenAtOnce)
{
    TestProgramDir tmp;
    const DebugOn on(tmp.file("main.txt"));
    DebugLogWrite(QStringLiteral("now"), QString(), false);
    EXPECT_EQ(tmp.read("main.txt"), "now\r\n");
}

} // namespace
