// A write that the disk has room for only in part: every form of the atomic writer refuses it
// with the system's reason, and the old file stays as it was.
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "tests/support/ScopedSmallDisk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

TEST(AtomicFileFullDisk, AWriteThatFitsOnlyInPartNamesTheSystemsReason)
{
    TestProgramDir dir;
    const QString folder = dir.file(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ScopedSmallDisk disk(folder, "1m");
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
    const QString target = folder + QStringLiteral("/db.bin");
    ASSERT_TRUE(AtomicWriteFile(target, "old"));
    // Room for about 64 KiB; each write brings 512 KiB, so that part of it is written first.
    ASSERT_GT(disk.Fill(QStringLiteral("filler"), 64 * 1024), 0);
    const QByteArray large(512 * 1024, 'n');
    struct tWriter
    {
        const char* name;
        std::function<QString()> write; // the fault's words, "" when it wrote
    };
    const tWriter writers[] = {
        {"one file",
            [&] {
                QString error;
                return AtomicWriteFile(target, large, &error) ? QString() : error;
            }},
        {"one file, raising",
            [&] {
                try {
                    AtomicWriteFileOrThrow(target, large);
                } catch (const Exception& e) {
                    return e.ClassName() + QStringLiteral(": ") + e.Message();
                }
                return QString();
            }},
        {"files that belong together",
            [&] {
                QString error;
                return AtomicWriteFiles({{target, large}}, &error) ? QString() : error;
            }},
        {"a batch",
            [&] {
                try {
                    tFileSyncBatch batch;
                    AtomicWriteBatchedFileOrThrow(target, large);
                } catch (const Exception& e) {
                    return e.ClassName() + QStringLiteral(": ") + e.Message();
                }
                return QString();
            }},
    };
    for (const tWriter& w : writers) {
        SCOPED_TRACE(w.name);
        const QString fault = w.write();
        EXPECT_TRUE(fault.contains(QStringLiteral("No space left on device"))) << fault.toStdString();
        EXPECT_FALSE(fault.contains(QStringLiteral("Unknown error"))) << fault.toStdString();
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old");
        // Nothing of the refused write is left behind.
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        files.sort();
        EXPECT_EQ(files.join(u' ').toStdString(), "db.bin filler");
    }
}
