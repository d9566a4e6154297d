// What writes that never finished left beside a file goes at the next start, and nothing else:
// not the user's own copies, not a name one letter off, not a link or a folder of such a name.
#include "platform/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(AtomicFileLeftovers, OnlyTheUnfinishedWritesOfTheFileGo)
{
    TestProgramDir dir;
    const QString folder = dir.file(QStringLiteral("prog"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto put = [&](const QString& name) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("x");
    };
    const QStringList ours{"TGX_SmartSync.bin.tmp", ".TGX_SmartSync.bin.Ab3xYz", ".TGX_SmartSync.bin.Ab3xYz.old", ".TGX_SmartSync.bin.000000"};
    const QStringList theirs{"TGX_SmartSync.bin", "TGX_SmartSync.bin.backup", "TGX_SmartSync.bin.tmp2", ".TGX_SmartSync.bin.bak",
        ".TGX_SmartSync.bin.Ab3xY", ".TGX_SmartSync.bin.Ab3xYz.older", ".TGX_SmartSync.bin.Ab-xYz", "TGX_SmartSync.bin.Ab3xYz",
        ".Other.bin.Ab3xYz", "Other.bin.tmp"};
    for (const QString& name : ours + theirs) put(name);
    // A link and a folder under names the writes use stay too.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/TGX_SmartSync.bin"), folder + QStringLiteral("/.TGX_SmartSync.bin.Lnk123")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/.TGX_SmartSync.bin.Dir123")));

    EXPECT_EQ(RemoveUnfinishedWrites(folder + QStringLiteral("/TGX_SmartSync.bin")), int(ours.size()));
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected = theirs + QStringList{".TGX_SmartSync.bin.Lnk123", ".TGX_SmartSync.bin.Dir123"};
    expected.sort();
    EXPECT_EQ(left.join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_EQ(RemoveUnfinishedWrites(folder + QStringLiteral("/TGX_SmartSync.bin")), 0);
}
