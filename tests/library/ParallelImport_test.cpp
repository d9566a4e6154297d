// The import reads and parses the documents ahead on several threads and keeps the rest in
// order on its own thread: the library, the reports and the debug log it leaves are those
// of an import that reads every document itself, on a generated library with series,
// episodes before their series, box sets and broken documents.
#include "library/TGX_FolderScan.h"
#include "library/TGX_LibraryContext.h"
#include "library/TGX_MovieDBFile.h"
#include "library/TGX_SmartSyncFile.h"
#include "library/TGX_XMLImport.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ImportOutcome
{
    QByteArray database;
    QByteArray folders; // the folder records after the import, as a snapshot file holds them
    QStringList errors, rentals, progress;
    QByteArray debugLog;
    int parents = 0;
    int titles = 0;
};

QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ParallelImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSleepsDisabled(true);
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\Lib"), tmp.path() + QStringLiteral("/lib"));
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        DebugLogging = false;
        DebugLogFile = QString();
        SetSleepsDisabled(false);
    }

    // Generates the same library afresh (the import deletes flag files and writes ID files),
    // scans it and imports it with readers threads reading ahead.
    ImportOutcome Import(int readers)
    {
        ImportOutcome out;
        const QString root = tmp.path() + QStringLiteral("/lib");
        QDir(root).removeRecursively();
        FakeLibrary::Options o;
        o.out = root;
        o.titles = 160;
        o.locPrefix = QStringLiteral("M:\\Lib\\");
        FakeLibrary::Generate(o);
        // Broken documents: no XML, a broken episode of a series, an enciphered one.
        Write(root + QStringLiteral("/Movies/Jaws (11)/mymovies.xml"), "<Title><ID>broken");
        Write(root + QStringLiteral("/Movies/Up (15)/Series 15.S01E02.mmEpisode.xml"), "<Episode><Global>");
        Write(root + QStringLiteral("/Movies/Alien 1 (17)/mymovies.xml"), "<EncryptedData>x</EncryptedData>");
        // Episodes of series 25 and of a series no folder has, in a folder before the series.
        Write(root + QStringLiteral("/Movies/Early/Series 25.S02E01.mmEpisode.xml"),
            FakeLibrary::EpisodeXml(QStringLiteral("80025"), 2, 1, QStringLiteral("Early")));
        Write(root + QStringLiteral("/Movies/Early/Series 25.S02E01.mkv"), "x");
        Write(root + QStringLiteral("/Movies/Early/Lost.S01E04.mmEpisode.xml"),
            FakeLibrary::EpisodeXml(QStringLiteral("99999"), 1, 4, QStringLiteral("Lost")));
        Write(root + QStringLiteral("/Movies/Early/Lost.S01E04.mkv"), "x");
        // An episode on a disc image whose series title document beside it is imported first,
        // on the spot.
        FakeLibrary::TitleDoc show;
        show.id = QStringLiteral("{early-show}");
        show.localTitle = show.sortTitle = QStringLiteral("Show Early");
        show.mediaType = QStringLiteral("TV Series");
        show.tvWebServiceId = QStringLiteral("77777");
        Write(root + QStringLiteral("/Movies/Early Show/Show.S01E01.mmTitle.xml"), FakeLibrary::TitleXml(show));
        Write(root + QStringLiteral("/Movies/Early Show/Other.iso"), "x");
        Write(root + QStringLiteral("/Movies/Early Show/Show.S01E01.mmEpisode.xml"),
            FakeLibrary::EpisodeXml(QStringLiteral("77777"), 1, 1, QStringLiteral("Pilot")));
        // A title whose discs hold odd entries: a disc without a name, a side without location,
        // titles with chapters and a nested title, entries without numbers, a relative location.
        Write(root + QStringLiteral("/Movies/Odd Discs/mymovies.xml"),
            "<Title><ID>{odd-discs}</ID><LocalTitle>Odd Discs</LocalTitle><Type>DVD</Type><MediaType>TV Series</MediaType>"
            "<TVWebServiceID>80025</TVWebServiceID><PersonalData><DiscLocations>"
            "<Disc Name=\"Disc 1\" LocationA=\"M:\\Lib\\Movies\\Odd Discs\\Odd.iso\" TypeA=\"2\" LocationB=\"\"/></DiscLocations></PersonalData>"
            "<Discs><Disc><ChangerSlot>5</ChangerSlot><LocationSideA>x</LocationSideA><TitlesSideA><Title Number=\"1\" ContainsEpisode=\"True\" TVSeason=\"9\" TVEpisode=\"9\"/></TitlesSideA></Disc>"
            "<Disc><Name>disc 1</Name><ChangerSlot>3</ChangerSlot><DiscIdSideA>idA</DiscIdSideA><LocationSideA>.\\Odd.iso</LocationSideA><TitlesSideA>"
            "<Title Number=\"4\"/><Title Number=\"5\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"1\" Hours=\"00\" Minutes=\"42\">"
            "<Chapter Number=\"2\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"2\"/><Chapter Number=\"3\" ContainsEpisode=\"True\" TVSeason=\"1\"/>"
            "<Title Number=\"6\" ContainsEpisode=\"1\" TVSeason=\"1\" TVEpisode=\"3\"><Chapter ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"4\"/></Title></Title>"
            "<Chapter Number=\"7\" ContainsEpisode=\"true\" TVSeason=\"2\" TVEpisode=\"1\"/><Other ContainsEpisode=\"True\" TVSeason=\"$2\" TVEpisode=\"x\"/>"
            "</TitlesSideA><TitlesSideB><Title Number=\"1\" ContainsEpisode=\"True\" TVSeason=\"3\" TVEpisode=\"1\"/></TitlesSideB></Disc>"
            "<Disc><Name>Disc 2</Name><LocationSideA>M:\\Lib\\Movies\\Elsewhere.iso</LocationSideA><TitlesSideA>"
            "<Title Number=\"1\" ContainsEpisode=\"True\" TVSeason=\"4\" TVEpisode=\"1\"/></TitlesSideA></Disc></Discs></Title>");
        Write(root + QStringLiteral("/Movies/Odd Discs/Odd.iso"), "x");
        // A broken series document beside an episode of its series, and a series document
        // named after its episode's document in the folder.
        Write(root + QStringLiteral("/Movies/Broken Show/Broken.mmSeries.xml"), "<Series><Global><WebServiceID>55555</WebServiceID>");
        Write(root + QStringLiteral("/Movies/Broken Show/Broken.S01E01.mmEpisode.xml"),
            FakeLibrary::EpisodeXml(QStringLiteral("55555"), 1, 1, QStringLiteral("Broken")));
        Write(root + QStringLiteral("/Movies/Broken Show/Broken.S01E01.mkv"), "x");
        Write(root + QStringLiteral("/Movies/Late Show/A.S01E01.mmEpisode.xml"),
            FakeLibrary::EpisodeXml(QStringLiteral("66666"), 1, 1, QStringLiteral("First")));
        Write(root + QStringLiteral("/Movies/Late Show/A.S01E01.mkv"), "x");
        Write(root + QStringLiteral("/Movies/Late Show/Z.mmSeries.xml"), FakeLibrary::SeriesXml(QStringLiteral("66666"), QStringLiteral("Late Show")));
        // The same file dates as the previous generation (the folder records keep them).
        const QDateTime when(QDate(2024, 5, 1), QTime(12, 0));
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            if (f.open(QIODevice::ReadWrite)) f.setFileTime(when, QFileDevice::FileModificationTime);
        }

        tScanOptions options;
        options.ImportMyMoviesXML = true;
        options.ImportTitlesMissingXML = true;
        options.CreateEpiFiles = true;
        options.ImportReaders = readers;

        QList<tDirectories> scanned(1);
        QList<tMusicDirectories> music;
        QRecursiveMutex scanLock;
        tScanContext scan{scanned, music, scanLock, options};
        ScanMediaFolder(scan, QStringLiteral("M:\\Lib\\Movies\\"), 0, 0);
        tDirectories dirs = scanned[0];
        // The episodes' folders come right after the library folder, before every series.
        for (const QString& early : {QStringLiteral("\\Early Show"), QStringLiteral("\\Early")})
            for (qsizetype i = 0; i < dirs.size(); ++i)
                if (dirs[i].Directory.endsWith(early)) {
                    dirs.move(i, 1);
                    break;
                }

        tMovieDB db;
        QList<tTitle> parents;
        QStringList perf;
        QRecursiveMutex dbLock, syncLock;
        tLibraryContext ctx{db, dirs, parents, out.errors, out.rentals, perf, dbLock, syncLock, options, {}, {}};
        ctx.Progress = [&out](const QString& m) { out.progress << m; };

        const QString log = tmp.path() + QStringLiteral("/debug-%1.txt").arg(readers);
        DebugLogging = true;
        DebugLogFile = log;
        TXMLImport(ctx).Execute();
        DebugLogging = false;

        // The parser stamps every title it parses with the time.
        for (tTitle& t : db.Title) t.LastChanged = 0;
        out.database = EncodeMovieDB(db);
        const QString snap = tmp.path() + QStringLiteral("/snap.bin");
        SaveSmartSyncFile(snap, dirs);
        out.folders = ReadAll(snap);
        out.debugLog = ReadAll(log);
        out.parents = int(parents.size());
        out.titles = int(db.Title.size());
        return out;
    }

    QTemporaryDir tmp;
};

TEST_F(ParallelImport, LibraryReportsAndLogEqualThoseOfASerialImport)
{
    const ImportOutcome serial = Import(0);
    // The generated library is all there: series, box sets, broken documents.
    ASSERT_GT(serial.titles, 150);
    EXPECT_TRUE(serial.errors.filter(QStringLiteral("[ERROR] Bad XML file: ")).size() >= 2) << serial.errors.join('\n').toStdString();
    EXPECT_TRUE(serial.errors.filter(QStringLiteral("[ERROR] Found ENCRYPTED ")).size() == 1);
    EXPECT_TRUE(serial.errors.filter(QStringLiteral("[WARNING] Did not find TV Series Parent")).size() >= 1);
    EXPECT_TRUE(serial.errors.filter(QStringLiteral("[RESOLVED] Found TV Series Parent for TV Series ID 80025")).size() == 1)
        << serial.errors.join('\n').toStdString();
    EXPECT_TRUE(serial.debugLog.contains("Episode TV Series Parent not imported, processing now: "));
    // The odd discs and the broken series document are part of it.
    EXPECT_TRUE(serial.errors.filter(QStringLiteral("[!] Disc Episode Mappings are missing")).size() >= 1);
    EXPECT_TRUE(serial.errors.filter(QStringLiteral("Broken.mmSeries.xml")).size() >= 1) << serial.errors.join('\n').toStdString();
    EXPECT_TRUE(serial.errors.filter(QStringLiteral("Creating placeholder for TV Series ID: 55555")).size() == 1);

    for (const int readers : {1, 3, 8}) {
        SCOPED_TRACE(readers);
        const ImportOutcome parallel = Import(readers);
        EXPECT_EQ(parallel.titles, serial.titles);
        EXPECT_TRUE(parallel.database == serial.database) << "the libraries differ";
        EXPECT_TRUE(parallel.folders == serial.folders) << "the folder records differ";
        EXPECT_EQ(parallel.errors, serial.errors);
        EXPECT_EQ(parallel.rentals, serial.rentals);
        EXPECT_EQ(parallel.parents, serial.parents);
        EXPECT_EQ(parallel.progress, serial.progress);
        EXPECT_TRUE(parallel.debugLog == serial.debugLog) << "the debug logs differ";
    }
}

} // namespace
