// Files written in a batch that is flushed once for many files: what lands on disk, when the
// batch flushes, and the faults of a write.
#include "platform/AtomicFile.h"
#include "platform/AtomicFileFault.h"
#include "platform/Exceptions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(AtomicFileBatch, FilesLandWholeAndTheBatchFlushesEveryFewFiles)
{
    TestProgramDir dir;
    const QString folder = dir.file(QStringLiteral("share/MovieCache/t1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dir.write(QStringLiteral("share/MovieCache/t1/folder.jpg"), "old picture");
    {
        tFileSyncBatch batch(2);
        for (int i = 0; i < 5; ++i)
            AtomicWriteBatchedFileOrThrow(folder + QStringLiteral("/p%1.jpg").arg(i), QByteArray("picture ") + QByteArray::number(i));
        AtomicWriteBatchedFileOrThrow(folder + QStringLiteral("/folder.jpg"), "new picture");
        EXPECT_EQ(batch.FilesWritten(), 6);
        EXPECT_EQ(batch.Flushes(), 3); // after the 2nd, 4th and 6th file
        AtomicWriteBatchedFileOrThrow(folder + QStringLiteral("/last.jpg"), "last");
        EXPECT_EQ(batch.Flushes(), 3);
        EXPECT_TRUE(batch.Flush());
        EXPECT_EQ(batch.Flushes(), 4);
        EXPECT_TRUE(batch.Flush()); // nothing new: no flush
        EXPECT_EQ(batch.Flushes(), 4);
    }
    EXPECT_EQ(Entries(folder), (QStringList{"folder.jpg", "last.jpg", "p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"}));
    EXPECT_EQ(dir.read(QStringLiteral("share/MovieCache/t1/p3.jpg")), QByteArray("picture 3"));
    EXPECT_EQ(dir.read(QStringLiteral("share/MovieCache/t1/folder.jpg")), QByteArray("new picture"));
    // Without a batch the file is written and flushed on its own.
    AtomicWriteBatchedFileOrThrow(folder + QStringLiteral("/alone.jpg"), "alone");
    EXPECT_EQ(dir.read(QStringLiteral("share/MovieCache/t1/alone.jpg")), QByteArray("alone"));
}

TEST(AtomicFileBatch, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    TestProgramDir dir;
    const QString folder = dir.file(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dir.write(QStringLiteral("share/a.jpg"), "old");
    tFileSyncBatch batch;
    SetAtomicWriteFault([](const QString& name) { return name.endsWith(QLatin1String("a.jpg")) ? ENOSPC : 0; });
    EXPECT_THROW(AtomicWriteBatchedFileOrThrow(folder + QStringLiteral("/a.jpg"), "new"), EWriteError);
    SetAtomicWriteFault({});
    EXPECT_EQ(dir.read(QStringLiteral("share/a.jpg")), QByteArray("old"));
    // A folder that is not there.
    EXPECT_THROW(AtomicWriteBatchedFileOrThrow(folder + QStringLiteral("/missing/b.jpg"), "b"), EFCreateError);
    EXPECT_EQ(Entries(folder), QStringList{"a.jpg"});
    EXPECT_EQ(batch.FilesWritten(), 0);
    EXPECT_TRUE(batch.Flush());
}
