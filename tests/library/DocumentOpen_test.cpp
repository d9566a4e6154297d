// The import opens each document under the name the scan found; a document whose name on
// disk has since changed case is still found, one that is damaged or gone is reported as it
// always was, and the other titles are imported alike.
#include "library/TGX_FolderScan.h"
#include "library/TGX_LibraryContext.h"
#include "library/TGX_XMLImport.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DocumentOpen : public ::testing::Test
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
        o.titles = 12;
        o.noise = false;
        FakeLibrary::Generate(o);
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        SetSleepsDisabled(false);
    }

    // Scans the library, lets change alter the files on disk, imports; the titles and errors.
    void Run(const std::function<void()>& change, tMovieDB& db, QStringList& errors)
    {
        QList<tDirectories> scanned(1);
        QList<tMusicDirectories> music;
        QRecursiveMutex scanLock;
        tScanContext scan{scanned, music, scanLock, options};
        ScanMediaFolder(scan, QStringLiteral("M:\\Lib\\Movies\\"), 0, 0);
        tDirectories run = scanned[0];
        change();
        QList<tTitle> parents;
        QStringList rentals, perf;
        QRecursiveMutex dbLock, syncLock;
        tLibraryContext ctx{db, run, parents, errors, rentals, perf, dbLock, syncLock, options, {}, {}};
        TXMLImport(ctx).Execute();
    }

    // The title documents of the library (mymovies.xml files), in a fixed order.
    QStringList Documents() const
    {
        QStringList found;
        QDirIterator it(tmp.path() + QStringLiteral("/lib/Movies"), {QStringLiteral("mymovies.xml")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        found.sort();
        return found;
    }

    static QStringList Titles(const tMovieDB& db)
    {
        QStringList t;
        for (const tTitle& title : db.Title) t << title.Title + QLatin1Char('|') + title.Description.left(40);
        t.sort();
        return t;
    }

    QTemporaryDir tmp;
    tScanOptions options;
};

TEST_F(DocumentOpen, RenamedInCaseFoundDamagedAndGoneReportedAsBefore)
{
    tMovieDB plain;
    QStringList plainErrors;
    Run([] {}, plain, plainErrors);
    ASSERT_GT(plain.Title.size(), 5);
    const QStringList docs = Documents();
    ASSERT_GE(docs.size(), 3);

    // A document renamed in case only: imported as before.
    tMovieDB renamed;
    QStringList renamedErrors;
    Run([&] { ASSERT_TRUE(QFile::rename(docs[0], docs[0].chopped(12) + QStringLiteral("MyMovies.XML"))); }, renamed,
        renamedErrors);
    EXPECT_EQ(Titles(renamed), Titles(plain));
    EXPECT_EQ(renamedErrors, plainErrors);

    // A damaged document and a removed one: each reported, the others imported alike.
    tMovieDB damaged;
    QStringList damagedErrors;
    Run(
        [&] {
            QFile f(docs[1]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<Title><broken");
            f.close();
            ASSERT_TRUE(QFile::remove(docs[2]));
        },
        damaged, damagedErrors);
    EXPECT_EQ(damaged.Title.size(), plain.Title.size());
    int reported = 0;
    for (const tTitle& t : damaged.Title)
        if (t.Description.startsWith(QStringLiteral("ERROR:"))) ++reported;
    EXPECT_EQ(reported, 2) << qPrintable(Titles(damaged).join('\n'));
}

} // namespace
