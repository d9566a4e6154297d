// An import asked to stop (the program is closing) ends before its next folder: the library
// holds the folders imported so far and no more, and the end is announced once, without the
// repeats that a screen waiting for it would need.
#include "library/TGX_FolderScan.h"
#include "library/TGX_LibraryContext.h"
#include "library/TGX_XMLImport.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace {

class ImportStop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSleepsDisabled(true);
        options.ImportMyMoviesXML = true;
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\Lib"), tmp.path() + QStringLiteral("/lib"));
        FakeLibrary::Options o;
        o.out = tmp.path() + QStringLiteral("/lib");
        o.titles = 60;
        o.noise = false;
        FakeLibrary::Generate(o);
        QList<tDirectories> scanned(1);
        QList<tMusicDirectories> music;
        QRecursiveMutex scanLock;
        tScanContext scan{scanned, music, scanLock, options};
        ScanMediaFolder(scan, QStringLiteral("M:\\Lib\\Movies\\"), 0, 0);
        dirs = scanned[0];
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        SetSleepsDisabled(false);
    }

    // Imports the scanned folders; once stopAfterTitles titles are in, the import is asked to stop
    // (-1: never). The number of titles imported.
    int Import(int stopAfterTitles, QStringList& progress)
    {
        tDirectories run = dirs;
        tMovieDB db;
        QList<tTitle> parents;
        QStringList errors, rentals, perf;
        QRecursiveMutex dbLock, syncLock;
        tLibraryContext ctx{db, run, parents, errors, rentals, perf, dbLock, syncLock, options, {}, {}};
        ctx.Progress = [&progress](const QString& m) { progress << m; };
        std::atomic<int> asked{0};
        if (stopAfterTitles >= 0)
            ctx.Stopped = [&] {
                ++asked;
                return db.Title.size() >= stopAfterTitles;
            };
        TXMLImport(ctx).Execute();
        if (stopAfterTitles >= 0) {
            EXPECT_GT(asked.load(), 0) << "the import never asked whether to stop";
        }
        return int(db.Title.size());
    }

    QTemporaryDir tmp;
    tScanOptions options;
    tDirectories dirs;
};

TEST_F(ImportStop, EndsBeforeTheNextFolderAndAnnouncesItsEndOnce)
{
    QStringList whole;
    const int all = Import(-1, whole);
    ASSERT_GT(all, 40);
    EXPECT_EQ(whole.count(QStringLiteral("MMXMLParsingRunning=False")), 11); // the end and its repeats

    for (const int stopAt : {0, 1, 10}) {
        SCOPED_TRACE(stopAt);
        QStringList progress;
        const int imported = Import(stopAt, progress);
        EXPECT_GE(imported, stopAt);
        EXPECT_LT(imported, stopAt + 10) << "the import went on after it was asked to stop";
        EXPECT_LT(imported, all);
        EXPECT_EQ(progress.count(QStringLiteral("MMXMLParsingRunning=False")), 1);
        EXPECT_EQ(progress.last(), QStringLiteral("MMXMLParsingRunning=False"));
    }
}

} // namespace
