// The decoded-picture cache of the covers: one decode per unchanged file, a rewritten file read
// again, the least recently used pictures leaving first, failed reads and oversized pictures
// never held, and reads from several threads at once.
#include "frontend/views/common/TGX_PictureCache.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Reader
{
    std::atomic<int> Reads{0};
    int Side = 10; // the decoded picture's width and height
    std::function<QImage(const QString&)> Fn()
    {
        return [this](const QString&) {
            ++Reads;
            QImage img(Side, Side, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::red);
            return img;
        };
    }
};

void Write(const QString& file, const QByteArray& bytes, qint64 msecs)
{
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The time is set once the bytes are written: a later flush would move it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromMSecsSinceEpoch(msecs), QFileDevice::FileModificationTime));
}

// Count picture files named 0, 1, ... in Dir, all of one time.
QStringList PictureFiles(const QTemporaryDir& Dir, int Count)
{
    QStringList files;
    for (int i = 0; i < Count; ++i) {
        files << Dir.filePath(QString::number(i));
        Write(files.last(), "x", 1000000);
    }
    return files;
}

} // namespace

TEST(PictureCache, UnchangedFilesAreDecodedOnceRewrittenOnesAgain)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.jpg");
    Write(a, "one", 1000000);
    tPictureCache cache(1 << 20);
    Reader r;
    EXPECT_EQ(cache.Get(a, r.Fn()).width(), 10);
    EXPECT_EQ(cache.Get(a, r.Fn()).width(), 10);
    EXPECT_EQ(r.Reads, 1);
    Write(a, "two", 1000000); // same size and time: taken as the same file
    cache.Get(a, r.Fn());
    EXPECT_EQ(r.Reads, 1);
    Write(a, "three", 1000000); // another size
    cache.Get(a, r.Fn());
    EXPECT_EQ(r.Reads, 2);
    Write(a, "three", 2000000); // another time
    cache.Get(a, r.Fn());
    EXPECT_EQ(r.Reads, 3);
    // A missing file is read every time (the reader reports it) and never held.
    cache.Get(dir.filePath("gone.jpg"), r.Fn());
    cache.Get(dir.filePath("gone.jpg"), r.Fn());
    EXPECT_EQ(r.Reads, 5);
}

// Forms of one file (sizes it is decoded at) are held apart; each is decoded once.
TEST(PictureCache, VariantsOfOneFileHeldApart)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.jpg");
    Write(a, "one", 1000000);
    tPictureCache cache(1 << 20);
    Reader full, small;
    small.Side = 4;
    EXPECT_EQ(cache.Get(a, full.Fn()).width(), 10);
    EXPECT_EQ(cache.Get(a, "4", small.Fn()).width(), 4);
    EXPECT_EQ(cache.Get(a, full.Fn()).width(), 10);
    EXPECT_EQ(cache.Get(a, "4", small.Fn()).width(), 4);
    EXPECT_EQ(full.Reads, 1);
    EXPECT_EQ(small.Reads, 1);
    EXPECT_EQ(cache.Count(), 2);
}

TEST(PictureCache, LeastRecentlyUsedLeaveFirstWithinTheBudget)
{
    QTemporaryDir dir;
    Reader r;
    const qint64 one = 10 * 10 * 4;
    tPictureCache cache(3 * one);
    const QStringList files = PictureFiles(dir, 4);
    cache.Get(files[0], r.Fn());
    cache.Get(files[1], r.Fn());
    cache.Get(files[2], r.Fn());
    cache.Get(files[0], r.Fn()); // used again: now the newest
    cache.Get(files[3], r.Fn()); // over the budget: file 1 leaves
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.Bytes(), 3 * one);
    EXPECT_EQ(r.Reads, 4);
    cache.Get(files[0], r.Fn());
    cache.Get(files[2], r.Fn());
    EXPECT_EQ(r.Reads, 4);
    cache.Get(files[1], r.Fn());
    EXPECT_EQ(r.Reads, 5);

    // Larger than the whole budget: returned, not held.
    r.Side = 100;
    const QString big = dir.filePath("big");
    Write(big, "x", 1000000);
    EXPECT_EQ(cache.Get(big, r.Fn()).width(), 100);
    EXPECT_EQ(cache.Get(big, r.Fn()).width(), 100);
    EXPECT_EQ(r.Reads, 7);
    EXPECT_LE(cache.Bytes(), 3 * one);
}

// At rest the cache keeps only the pictures used last (those of the covers on screen): the
// older ones are decoded again when they come back, the kept ones are not.
TEST(PictureCache, KeepNewestLetsGoOfTheOlderPictures)
{
    QTemporaryDir dir;
    Reader r;
    const qint64 one = 10 * 10 * 4;
    tPictureCache cache(100 * one);
    const QStringList files = PictureFiles(dir, 6);
    for (const QString& f : files)
        cache.Get(f, r.Fn());
    cache.Get(files[0], r.Fn()); // used again: the newest
    ASSERT_EQ(r.Reads, 6);
    cache.KeepNewest(3); // files 0, 5 and 4 stay
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.Bytes(), 3 * one);
    for (int i : {0, 4, 5})
        cache.Get(files[i], r.Fn());
    EXPECT_EQ(r.Reads, 6);
    cache.Get(files[1], r.Fn());
    EXPECT_EQ(r.Reads, 7);
    // Keeping more than it holds changes nothing; keeping none empties it.
    cache.KeepNewest(10);
    EXPECT_EQ(cache.Count(), 4);
    cache.KeepNewest(0);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Bytes(), 0);
}

TEST(PictureCache, FailedReadsHoldNothingAndThreadsShareOneCache)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.jpg");
    Write(a, "one", 1000000);
    tPictureCache cache(1 << 20);
    EXPECT_THROW(cache.Get(a, [](const QString&) -> QImage { throw std::runtime_error("bad picture"); }),
        std::runtime_error);
    EXPECT_EQ(cache.Count(), 0);

    Reader r;
    QList<QFuture<void>> runs;
    for (int t = 0; t < 8; ++t)
        runs << QtConcurrent::run([&] {
            for (int i = 0; i < 200; ++i)
                EXPECT_EQ(cache.Get(a, r.Fn()).width(), 10);
        });
    for (auto& f : runs)
        f.waitForFinished();
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_LE(r.Reads, 8) << "each thread reads at most once before the first picture is held";
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Bytes(), 0);
}
