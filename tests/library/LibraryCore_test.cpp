// The library core on its own: a title document parsed into a database of the test's, the
// database saved and read back, the smart-sync snapshot written and read back. This test
// program links the library core and no front-end library.
#include "library/MyMoviesXML.h"
#include "library/TGX_LibraryContext.h"
#include "library/TGX_MovieDBFile.h"
#include "library/TGX_SmartSyncFile.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/shared/RecordFixtures.h"
#include "tests/support/SourceTree.h"

namespace {

QByteArray Fixture(const QString& name)
{
    QFile f(SourceTreeFile(QStringLiteral("tests/fixtures/library/docs/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One library of the test's own, with everything the core works on.
struct OwnLibrary
{
    tMovieDB db;
    tDirectories dirs;
    QList<tTitle> parents;
    QStringList errors, rentals, perf;
    QRecursiveMutex dbLock, syncLock;
    tLibraryContext ctx{db, dirs, parents, errors, rentals, perf, dbLock, syncLock, tScanOptions(), {}, {}};
};

// Parses a fixture document as a whole title (no scanned folder) into a new title.
int ParseWhole(OwnLibrary& lib, const QString& name)
{
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(Fixture(name))));
    const QDomElement root = doc.documentElement();
    tTitle t;
    t.ID = root.firstChildElement(QStringLiteral("ID")).text();
    t.Title = root.firstChildElement(QStringLiteral("LocalTitle")).text();
    lib.db.Title.append(t);
    const int T = int(lib.db.Title.size()) - 1;
    ParseMMXML_Title(lib.ctx, QStringLiteral("MyMoviesAPI"), root, T, -1, -1, lib.ctx.TVParents, lib.ctx.ErrorLog,
        lib.ctx.RentalList);
    return T;
}

// A temporary folder; path() ends with '/'.
struct TempDir
{
    QTemporaryDir dir;
    QString path() const { return dir.path() + QLatin1Char('/'); }
};

} // namespace

TEST(LibraryCore, ParsesATitleDocumentIntoTheGivenDatabase)
{
    OwnLibrary lib;
    const int T = ParseWhole(lib, QStringLiteral("movie.xml"));
    ASSERT_EQ(T, 0);
    const tTitle& t = lib.db.Title[0];
    EXPECT_EQ(t.ID, QStringLiteral("{MOVIE-1}"));
    EXPECT_EQ(t.SortTitle, QStringLiteral("Heat"));
    EXPECT_EQ(t.PID, QStringLiteral("{BOX-1}"));
    EXPECT_EQ(t.Year, 1995);
    EXPECT_EQ(t.Runtime, 170);
    EXPECT_EQ(t.ReleaseDate, QStringLiteral("20091205"));
    EXPECT_EQ(t.MediaType, mtMovie);
    EXPECT_EQ(t.DiscType, dtBluray);
    EXPECT_EQ(t.IMDB, QStringLiteral("tt0113277"));
    EXPECT_EQ(lib.rentals, QStringList{QStringLiteral("Heat")}); // a rental edition, by its name in the document
}

TEST(LibraryCore, SeriesParentsGoToTheGivenList)
{
    OwnLibrary lib;
    ParseWhole(lib, QStringLiteral("tv_dvd.xml"));
    ASSERT_EQ(lib.parents.size(), 1);
    EXPECT_TRUE(lib.parents[0].TVSeriesParent);
    EXPECT_EQ(lib.parents[0].ID, lib.db.Title[0].TVSeriesID);
}

TEST(LibraryCore, SavesAndReloadsADatabase)
{
    OwnLibrary lib;
    ParseWhole(lib, QStringLiteral("movie.xml"));
    ParseWhole(lib, QStringLiteral("tv_bluray.xml"));
    ASSERT_EQ(lib.db.Title.size(), 2);
    TempDir dir;
    const QString file = dir.path() + QStringLiteral("TGX_MovieDB.bin");
    SaveMovieDBFile(file, lib.db);
    EXPECT_EQ(lib.db.Integrity.NumTitles, 2);

    tMovieDB back;
    ASSERT_TRUE(LoadMovieDBFile(file, cMovieDBVersion, back, dir.path() + QStringLiteral("errors.txt"),
        dir.path() + QStringLiteral("debug.txt")));
    EXPECT_TRUE(TQueltDynamic::Compare(lib.db, back, TypeInfo<tMovieDB>()));
    EXPECT_EQ(back.Title[0].ID, QStringLiteral("{MOVIE-1}"));
}

// A large library saved and loaded as the program loads it at start (the file decoded as it
// is read, a window at a time): every stored field reads back equal, and so do the counts the
// load checks.
TEST(LibraryCore, ALargeDatabaseLoadsBackEqualInEveryField)
{
    tMovieDB db = LargeMovieDB(2800);
    db.Title[1000].Description = QString(600000, QChar(u'\u00fc')); // longer than the read window
    TempDir dir;
    const QString file = dir.path() + QStringLiteral("TGX_MovieDB.bin");
    SaveMovieDBFile(file, db);
    ASSERT_GT(QFileInfo(file).size(), 8 << 20);

    tMovieDB back;
    ASSERT_TRUE(LoadMovieDBFile(file, cMovieDBVersion, back, dir.path() + QStringLiteral("errors.txt"),
        dir.path() + QStringLiteral("debug.txt")));
    EXPECT_TRUE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
    EXPECT_EQ(back.Title.size(), 2807);
    EXPECT_EQ(back.Title[1000].Description, db.Title[1000].Description);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("errors.txt")));

    QFile f(file); // cut inside the last title: the load fails and the target keeps what it held
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 3000));
    f.close();
    EXPECT_FALSE(LoadMovieDBFile(file, cMovieDBVersion, back, dir.path() + QStringLiteral("errors.txt"),
        dir.path() + QStringLiteral("debug.txt")));
    EXPECT_TRUE(TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
}

TEST(LibraryCore, ADamagedFileLeavesTheDatabaseAsItWas)
{
    OwnLibrary lib;
    ParseWhole(lib, QStringLiteral("movie.xml"));
    TempDir dir;
    const QString file = dir.path() + QStringLiteral("TGX_MovieDB.bin");
    SaveMovieDBFile(file, lib.db);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() / 2);
    f.close();

    tMovieDB kept;
    kept.MyGenres = {QStringLiteral("Kept")};
    EXPECT_FALSE(LoadMovieDBFile(file, cMovieDBVersion, kept, dir.path() + QStringLiteral("errors.txt"),
        dir.path() + QStringLiteral("debug.txt")));
    EXPECT_EQ(kept.MyGenres, QStringList{QStringLiteral("Kept")});
    EXPECT_TRUE(kept.Title.isEmpty());
}

TEST(LibraryCore, SnapshotRoundTrip)
{
    tDirectories dirs(1);
    dirs[0].Directory = QStringLiteral("M:\\Movies\\Heat");
    tDirDiscInfo d;
    d.Loc = QStringLiteral("M:\\Movies\\Heat\\Heat.iso");
    d.Container = ctISO;
    dirs[0].DiscInfo.append(d);
    TempDir dir;
    const QString file = dir.path() + QStringLiteral("TGX_SmartSync.bin");
    SaveSmartSyncFile(file, dirs);
    tDirectories back;
    ASSERT_TRUE(LoadSmartSyncFile(file, back));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].Directory, dirs[0].Directory);
    ASSERT_EQ(back[0].DiscInfo.size(), 1);
    EXPECT_EQ(back[0].DiscInfo[0].Loc, d.Loc);
    EXPECT_EQ(back[0].DiscInfo[0].Container, ctISO);
}
