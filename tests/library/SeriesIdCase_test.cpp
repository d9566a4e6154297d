// Episodes and series documents find their series title whatever the case their IDs are
// written in: an episode compares lower-case forms, a series document upper-case forms, and an
// ID may already be in the form compared or in neither. A series found this way takes the
// episodes; one not found would be added a second time.
#include "library/TGX_FolderScan.h"
#include "library/TGX_LibraryContext.h"
#include "library/TGX_XMLImport.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteCaseFile(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One folder of the library, in import order: a series document, or an episode of a series.
struct CaseFolder
{
    const char* name;
    bool series;
    const char* id; // the series' ID as this folder's document writes it
};

TEST(SeriesIdCase, EpisodesAndSeriesDocumentsFindTheirSeriesWhateverTheCase)
{
    SetSleepsDisabled(true);
    QTemporaryDir tmp;
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("M:\\Lib"), tmp.path() + QStringLiteral("/lib"));
    const QString root = tmp.path() + QStringLiteral("/lib/Movies/");

    const CaseFolder folders[] = {
        {"Ep Mixed", false, "XyZ1"},     // placeholder in neither case form
        {"Ep Upper", false, "GHI4"},     // placeholder already upper case
        {"Series Lower", true, "abc2"},  // a series already lower case
        {"Series Upper", true, "DEF3"},  // a series already upper case
        {"Series Mixed", true, "xyz1"},  // finds the placeholder XyZ1 by its upper-case form
        {"Series Upper2", true, "ghi4"}, // finds the placeholder GHI4, upper case as it is
        {"Ep Lower", false, "ABC2"},     // finds abc2, lower case as it is
        {"Ep Upper2", false, "def3"},    // finds DEF3 by its lower-case form
    };
    for (const CaseFolder& c : folders) {
        const QString dir = root + QLatin1String(c.name) + '/';
        const QString id = QLatin1String(c.id);
        if (c.series) {
            WriteCaseFile(dir + QStringLiteral("Show.mmSeries.xml"), FakeLibrary::SeriesXml(id, QStringLiteral("Show ") + id));
        } else {
            WriteCaseFile(dir + QStringLiteral("Show.S01E01.mmEpisode.xml"),
                FakeLibrary::EpisodeXml(id, 1, 1, QLatin1String(c.name)));
            WriteCaseFile(dir + QStringLiteral("Show.S01E01.mkv"), "x");
        }
    }

    tScanOptions options;
    options.ImportMyMoviesXML = true;
    options.ImportTitlesMissingXML = true;
    QList<tDirectories> scanned(1);
    QList<tMusicDirectories> music;
    QRecursiveMutex scanLock;
    tScanContext scan{scanned, music, scanLock, options};
    ScanMediaFolder(scan, QStringLiteral("M:\\Lib\\Movies\\"), 0, 0);
    // The folders in the order of the table.
    tDirectories dirs;
    for (const CaseFolder& c : folders)
        for (const tDirectoryRec& d : scanned[0])
            if (d.Directory.endsWith('\\' + QLatin1String(c.name))) dirs.append(d);
    ASSERT_EQ(dirs.size(), qsizetype(std::size(folders)));

    for (const int readers : {0, 2}) {
        SCOPED_TRACE(readers);
        options.ImportReaders = readers;
        tDirectories run = dirs;
        tMovieDB db;
        QList<tTitle> parents;
        QStringList errors, rentals, perf;
        QRecursiveMutex dbLock, syncLock;
        tLibraryContext ctx{db, run, parents, errors, rentals, perf, dbLock, syncLock, options, {}, {}};
        TXMLImport(ctx).Execute();

        // Four series, each with the one episode of its episode folder.
        struct Expected
        {
            const char* id;
            const char* episode;
        };
        const Expected expected[] = {{"XyZ1", "Ep Mixed"}, {"GHI4", "Ep Upper"}, {"abc2", "Ep Lower"}, {"DEF3", "Ep Upper2"}};
        ASSERT_EQ(db.Title.size(), qsizetype(std::size(expected))) << errors.join('\n').toStdString();
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.id);
            const auto t = std::find_if(db.Title.cbegin(), db.Title.cend(), [&](const tTitle& x) { return x.ID == QLatin1String(e.id); });
            ASSERT_NE(t, db.Title.cend());
            EXPECT_TRUE(t->TVSeriesParent);
            EXPECT_NE(t->Title, QStringLiteral("mmSeries.xml Metadata Missing"));
            ASSERT_EQ(t->Season.size(), 1);
            ASSERT_EQ(t->Season[0].Episodes.size(), 1);
            // The name as shown: its numbers before the document's title.
            EXPECT_TRUE(t->Season[0].Episodes[0].Name.endsWith(QLatin1Char(' ') + QLatin1String(e.episode)))
                << t->Season[0].Episodes[0].Name.toStdString();
        }
        EXPECT_EQ(errors.filter(QStringLiteral("[RESOLVED] Found TV Series Parent")).size(), 2) << errors.join('\n').toStdString();
    }
    PathMap::instance().clear();
    SetSleepsDisabled(false);
}

} // namespace
