// The TV series export: the prefix and name rules, the disc episodes' bookkeeping, and whole
// runs of the disc-title and stand-alone series sections against a fake collection of TV
// series, in the exporter (Collapsed and Structured) and in the controller.
#include "EngineTestKit.h"

#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_DiscTitles.h"
#include "controller/engine/MMAPI_Episode.h"
#include "controller/engine/MMAPI_Series.h"
#include "controller/engine/MMAPI_SeriesPaths.h"
#include "controller/engine/MMAPI_SeriesRecords.h"
#include "controller/engine/MMAPI_StandaloneSeries.h"
#include "controller/engine/TGXME_Progress.h"
#include "controller/engine/TGXME_RunSection.h"
#include "platform/DelphiDateTime.h"
#include "platform/PathMap.h"
#include "tests/support/SourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFileInfo>

namespace series_test {

const QString kDeepHarbour = QStringLiteral("7a000000-0000-4000-8000-0000000000a0");
const QString kStillWaters = QStringLiteral("7a000000-0000-4000-8000-0000000000b0");
const QString kUntitledSeries = QStringLiteral("7a000000-0000-4000-8000-0000000000c0");

QString Win(const char* s) { return QString::fromLatin1(s); }

} // namespace series_test
using namespace series_test;

// ---- Pure rules

TEST(SeriesPaths, DirAndDir2)
{
    EXPECT_EQ(dir(Win("D:\\TV\\Show\\Season 1\\Show 1x01.mkv")), Win("D:\\TV\\Show\\Season 1\\"));
    EXPECT_EQ(dir2(Win("D:\\TV\\Show\\Season 1\\Show 1x01.mkv")), Win("D:\\TV\\Show\\"));
    EXPECT_EQ(dir(Win("D:\\TV\\Show\\Disc1")), Win("D:\\TV\\Show\\"));
    EXPECT_EQ(dir2(Win("D:\\TV\\Show\\Disc1")), Win("D:\\TV\\"));
    EXPECT_EQ(dir(Win("NoFolder")), QString());
    EXPECT_EQ(dir2(Win("D:\\x")), QString());
    EXPECT_EQ(EpisodePrefixOfFile(Win("D:\\TV\\Show\\Show 1x01.mkv")), Win("D:\\TV\\Show\\Show 1x01."));
    EXPECT_EQ(EpisodePrefixOfFile(Win("D:\\TV\\Show.v2\\Show 1x01")), Win("D:\\TV\\Show.v2\\Show 1x01."));
    EXPECT_EQ(EpisodeDisplayName(QStringLiteral("1"), QStringLiteral("7")), QStringLiteral("S01-E007"));
    EXPECT_EQ(EpisodeDisplayName(QStringLiteral("123"), QStringLiteral("12345")), QStringLiteral("S23-E345"));
    EXPECT_EQ(WithSeriesName(Win("D:\\a\\G.Season01"), QStringLiteral("G"), QStringLiteral("Show")), Win("D:\\a\\Show.Season01"));
    EXPECT_EQ(WithSeriesName(Win("D:\\a\\g"), QStringLiteral("G"), QStringLiteral("Show")), Win("D:\\a\\g"));
    EXPECT_TRUE(StructuredMode(QStringLiteral("Structured")));
    EXPECT_FALSE(StructuredMode(QStringLiteral("structured")));
    EXPECT_FALSE(StructuredMode(QStringLiteral("Collapsed")));
}

TEST(SeriesPaths, ThePrefixTable)
{
    struct Row
    {
        const char *L, *T;
        bool Structured;
        const char *Series, *Season, *Episode;
    };
    const Row rows[] = {
        {"D:\\TV\\Show\\Disc1", "1", false, "D:\\TV\\Show\\Disc1\\N", "D:\\TV\\Show\\Disc1\\N.Season01", "D:\\TV\\Show\\Disc1\\N.S01e003"},
        {"D:\\TV\\Show\\Disc1", "1", true, "D:\\TV\\N", "D:\\TV\\Show\\N.Season01", "D:\\TV\\Show\\Disc1\\N.S01e003"},
        {"D:\\TV\\Show\\Season 1", "2in1", false, "D:\\TV\\Show\\Season 1\\N", "D:\\TV\\Show\\Season 1\\N.Season01",
            "D:\\TV\\Show\\Season 1\\N.S01e003"},
        {"D:\\TV\\Show\\Season 1", "2in1", true, "D:\\TV\\Show\\N", "D:\\TV\\Show\\Season 1\\N.Season01", "D:\\TV\\Show\\Season 1\\N.S01e003"},
        {"D:\\TV\\Show\\Disc9", "2", false, "", "", "OfflineDisc_S01e003"},
        {"D:\\TV\\Show\\Disc9", "2", true, "", "", "OfflineDisc_S01e003"},
        {"D:\\TV\\Show\\Show 1x03.mkv", "3", false, "D:\\TV\\Show\\N", "D:\\TV\\Show\\N.Season01", "D:\\TV\\Show\\Show 1x03.S01e003"},
        {"D:\\TV\\Show\\Show 1x03.mkv", "", true, "D:\\TV\\N", "D:\\TV\\Show\\N.Season01", "D:\\TV\\Show\\Show 1x03.S01e003"},
    };
    for (const Row& r : rows) {
        const tDiscEpisodePrefixes p = DiscEpisodePrefixes(Win(r.L), Win(r.T), QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("3"), r.Structured);
        SCOPED_TRACE(std::string(r.L) + " " + r.T + (r.Structured ? " Structured" : " Collapsed"));
        EXPECT_EQ(p.SeriesUnchanged, QString::fromLatin1(r.T) == QLatin1String("2"));
        EXPECT_EQ(p.Series, Win(r.Series));
        EXPECT_EQ(p.Season, Win(r.Season));
        EXPECT_EQ(p.Episode, Win(r.Episode));
    }
    // The example: a media file of the first season's first episode.
    EXPECT_EQ(DiscEpisodePrefixes(Win("D:\\TV\\Show\\Show 1x01.mkv"), QStringLiteral("6"), QStringLiteral("N"), QStringLiteral("1"),
                  QStringLiteral("1"), false)
                  .Episode,
        Win("D:\\TV\\Show\\Show 1x01.S01e001"));
    // Stand-alone series: for an episode in D:\TV\Show\Season 1 the season prefix lies beside
    // the episode (Collapsed) or in the show's folder, the series one folder higher (Structured).
    const QString file = Win("D:\\TV\\Show\\Season 1\\Show 1x01.mkv");
    EXPECT_EQ(StandaloneSeasonPrefix(file, QStringLiteral("G"), QStringLiteral("1"), false), Win("D:\\TV\\Show\\Season 1\\G.Season01"));
    EXPECT_EQ(StandaloneSeriesPrefix(Win("D:\\TV\\Show\\Season 1\\G.Season01"), QStringLiteral("G"), false), Win("D:\\TV\\Show\\Season 1\\G"));
    EXPECT_EQ(StandaloneSeasonPrefix(file, QStringLiteral("G"), QStringLiteral("1"), true), Win("D:\\TV\\Show\\G.Season01"));
    EXPECT_EQ(StandaloneSeriesPrefix(Win("D:\\TV\\Show\\G.Season01"), QStringLiteral("G"), true), Win("D:\\TV\\G"));
}

TEST(SeriesRecords, YearAndNew)
{
    EXPECT_EQ(SeriesYear(QStringLiteral("9/22/2004 12:00:00 AM")), 2004);
    EXPECT_EQ(SeriesYear(QStringLiteral("9/22/2004")), 2004);
    EXPECT_EQ(SeriesYear(QStringLiteral("9/22")), 9999);
    EXPECT_EQ(SeriesYear(QStringLiteral("")), 9999);
    EXPECT_EQ(SeriesYear(QStringLiteral("a/b/c")), 9999);
    const TDateTime added = EncodeDelphiDate(2026, 3, 1);
    EXPECT_TRUE(SeriesIsNew(QStringLiteral("20260301"), added + 27.99));
    EXPECT_FALSE(SeriesIsNew(QStringLiteral("20260301"), added + 28.0));
    EXPECT_FALSE(SeriesIsNew(QStringLiteral(""), added));
    EXPECT_FALSE(SeriesIsNew(QStringLiteral("2026x301"), added));
}

// ---- The bookkeeping of disc episodes

class SeriesBookkeeping : public ::testing::Test
{
protected:
    void SetUp() override { TGXME = tTGXMEVars{}; }
    void TearDown() override { TGXME = tTGXMEVars{}; }
    static QDomElement Entry(const QString& season, const QString& episode, const QString& contains = QStringLiteral("True"))
    {
        static QDomDocument d;
        QDomElement e = d.createElement(QStringLiteral("Title"));
        e.setAttribute(QStringLiteral("ContainsEpisode"), contains);
        e.setAttribute(QStringLiteral("TVSeason"), season);
        e.setAttribute(QStringLiteral("TVEpisode"), episode);
        return e;
    }
    bool Register(const char* L, const char* T, const QString& season, const QString& episode, const QString& guid = QStringLiteral("G"))
    {
        return RegisterDiscEpisode(Entry(season, episode), Win(L), Win(T), guid, guid);
    }
};

TEST_F(SeriesBookkeeping, FolderMovesMakeItemsUnexportedAgain)
{
    EXPECT_FALSE(RegisterDiscEpisode(Entry(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("False")), Win("D:\\S\\D1"), Win("1"), "G", "G"));
    EXPECT_FALSE(Register("D:\\S\\D1", "1", QStringLiteral("1"), QString()));
    EXPECT_TRUE(TGXME.ExportSeries.isEmpty());

    ASSERT_TRUE(Register("D:\\S\\D1", "1", QStringLiteral("1"), QStringLiteral("1")));
    TSeries& s = TGXME.ExportSeries[0];
    s.Exported = true;
    s.Seasons[0].Exported = true;
    s.Seasons[0].Episodes[0].Exported = true;
    // Another disc folder beside the first (Collapsed compares one level higher): nothing moves;
    // the new episode makes the exported season unexported again. The GUID in another letter
    // case still writes the one the series was first met with.
    ASSERT_TRUE(Register("D:\\S\\D2", "1", QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("g")));
    EXPECT_TRUE(s.Exported);
    EXPECT_EQ(s.Path, Win("D:\\S\\D1\\G"));
    EXPECT_FALSE(s.Seasons[0].Exported);
    EXPECT_EQ(s.Seasons[0].Path, Win("D:\\S\\D2\\G.Season01"));
    EXPECT_TRUE(s.Seasons[0].Episodes[0].Exported);
    EXPECT_EQ(s.Episodes, 2);
    // The same episode at another place: its new path, unexported.
    ASSERT_TRUE(Register("D:\\Elsewhere\\D1", "1", QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_FALSE(s.Exported);
    EXPECT_EQ(s.Path, Win("D:\\Elsewhere\\D1\\G"));
    EXPECT_EQ(s.Seasons[0].Episodes[0].Path, Win("D:\\Elsewhere\\D1\\G.S01e001"));
    EXPECT_FALSE(s.Seasons[0].Episodes[0].Exported);
    EXPECT_EQ(s.Episodes, 2);
    // A path differing in letter case only is the same place.
    s.Seasons[0].Episodes[0].Exported = true;
    ASSERT_TRUE(Register("d:\\elsewhere\\d1", "1", QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_TRUE(s.Seasons[0].Episodes[0].Exported);
    // An offline disc keeps the series' and the season's places.
    s.Exported = true;
    s.Seasons[0].Exported = true;
    ASSERT_TRUE(Register("D:\\Offline", "2", QStringLiteral("1"), QStringLiteral("9")));
    EXPECT_TRUE(s.Exported);
    EXPECT_EQ(s.Path, Win("D:\\Elsewhere\\D1\\G"));
    EXPECT_EQ(s.Seasons[0].Path, Win("D:\\Elsewhere\\D1\\G.Season01"));
    EXPECT_FALSE(s.Seasons[0].Exported);
    EXPECT_EQ(s.Seasons[0].Episodes.last().Path, QStringLiteral("OfflineDisc_S01e009"));
    // Numbers are texts: "01" is another episode than "1".
    ASSERT_TRUE(Register("d:\\elsewhere\\d1", "1", QStringLiteral("1"), QStringLiteral("01")));
    EXPECT_EQ(s.Seasons[0].Episodes.size(), 4);
    EXPECT_EQ(s.Episodes, 4);
    SortSeriesEpisodes(QStringLiteral("G"));
    QStringList order;
    for (const TEpisodes& e : s.Seasons[0].Episodes) order << e.EpiNum;
    EXPECT_EQ(order, (QStringList{"1", "01", "2", "9"}));
}

// ---- Whole runs against the fake collection of TV series

class SeriesRuns : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QString error;
        ASSERT_TRUE(api.LoadFixtureFile(SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml")), &error)) << error.toStdString();
        TGXME.ProgramName = QStringLiteral("TGXE");
        TGXME.XMLTagline = QStringLiteral("<!-- tag -->");
        TGXME.MMAPIVersion = 5.3f;
        TGXME.ExportArtwork = true;
        SetAPIDateFormat();
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        QDir().mkpath(dir.file(QStringLiteral("media/TV/Deep Harbour/Disc 1/VIDEO_TS")));
        for (const char* f : {"TV/Deep Harbour/Disc 2/Deep Harbour 1x03.mkv", "TV/Deep Harbour/Season 2/Deep Harbour 2x01.mkv",
                 "TV/Still Waters/Season 1/Still Waters 1x01.mkv", "TV/Still Waters/Season 1/Still Waters 1x02.mkv",
                 "TV/Still Waters/Specials/Still Waters 0x01.mkv", "TV/Untitled/Untitled 1x01.mkv"})
            dir.write(QStringLiteral("media/") + QString::fromLatin1(f), "video");
        before_ = MediaFiles();
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        EngineTest::TearDown();
    }
    // What a run driver does: a fresh bookkeeping list, the disc titles, then the stand-alone series.
    void RunPasses()
    {
        TGXME.ExportSeries.clear();
        tExportRunSection section;
        ASSERT_TRUE(ExportDiscTitles(memo, progress));
        ExportStandaloneTVSeries(memo, progress);
    }
    // The files below the media folder, relative, sorted.
    QStringList MediaFiles() const
    {
        QStringList out;
        const QString root = dir.file(QStringLiteral("media/"));
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next().mid(root.size());
        out.sort();
        return out;
    }
    QStringList NewFiles() const
    {
        QStringList out;
        for (const QString& f : MediaFiles())
            if (!before_.contains(f)) out << f;
        return out;
    }
    QStringList Matching(const QStringList& lines, const QString& part) const
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.contains(part)) out << l;
        return out;
    }
    TProgressModel progress;
    QStringList before_;
};

// The golden file of the fixture's series and episodes.
QByteArray Golden(const char* name)
{
    QFile f(SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-golden/") + QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}

TEST_F(SeriesRuns, TheExporterWritesBesideTheMedia)
{
    RunPasses();
    EXPECT_EQ(NewFiles(), (QStringList{
                              "TV/Deep Harbour/Disc 1/Deep Harbour.S01e001.jpg",
                              "TV/Deep Harbour/Disc 1/Deep Harbour.S01e001.mmEpisode.xml",
                              "TV/Deep Harbour/Disc 1/Deep Harbour.S01e002.mmEpisode.xml",
                              "TV/Deep Harbour/Disc 1/mmTitle.xml",
                              "TV/Deep Harbour/Disc 2/Deep Harbour.S01e003.mmEpisode.xml",
                              "TV/Deep Harbour/Disc 2/Deep Harbour.Season01.poster.jpg",
                              "TV/Deep Harbour/Season 2/Deep Harbour 2x01.S02e001.mmEpisode.xml",
                              "TV/Deep Harbour/Season 2/Deep Harbour.banner.jpg",
                              "TV/Deep Harbour/Season 2/Deep Harbour.boxset.png",
                              "TV/Deep Harbour/Season 2/Deep Harbour.mmSeries.xml",
                              "TV/Deep Harbour/Season 2/Deep Harbour.poster.jpg",
                              "TV/Still Waters/Season 1/Still Waters 1x01.jpg",
                              "TV/Still Waters/Season 1/Still Waters 1x01.mmEpisode.xml",
                              "TV/Still Waters/Season 1/Still Waters 1x02.mmEpisode.xml",
                              "TV/Still Waters/Season 1/Still Waters Revisited.Season01.poster.jpg",
                              "TV/Still Waters/Season 1/Still Waters Revisited.boxset.png",
                              "TV/Still Waters/Season 1/Still Waters Revisited.mmSeries.xml",
                              "TV/Still Waters/Season 1/Still Waters Revisited.poster.jpg",
                              "TV/Still Waters/Specials/Still Waters 0x01.mmEpisode.xml",
                              "TV/Still Waters/Specials/Still Waters Revisited.Season00.poster.jpg",
                              "TV/Untitled/Untitled 1x01.mmEpisode.xml",
                          }));
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Deep Harbour/Season 2/Deep Harbour.mmSeries.xml")), Golden("Deep Harbour.mmSeries.xml"));
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Deep Harbour/Disc 1/Deep Harbour.S01e001.mmEpisode.xml")), Golden("Deep Harbour.S01e001.mmEpisode.xml"));
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Still Waters/Season 1/Still Waters 1x01.mmEpisode.xml")), Golden("Still Waters 1x01.mmEpisode.xml"));
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Still Waters/Season 1/Still Waters Revisited.mmSeries.xml")), Golden("Still Waters Revisited.mmSeries.xml"));

    const QStringList log = RunLog();
    // Reached by two disc titles and the series list, written once.
    EXPECT_EQ(Matching(log, QStringLiteral("Exporting Series Meta-data for Deep Harbour:")).size(), 1);
    int seriesRequests = 0;
    for (const tFakeMMRequest& r : api.Requests())
        if (r.Command == QLatin1String("GetTVSeries") && r.Param(QStringLiteral("GUID")).compare(kDeepHarbour, Qt::CaseInsensitive) == 0) ++seriesRequests;
    EXPECT_EQ(seriesRequests, 1);
    // The lines of the Part's cases.
    const QString offline = QStringLiteral("SKIPPED:  Episode Meta-data for Deep Harbour Season 1 Episode 4 - Disc configured as OFFLINE");
    EXPECT_EQ(Matching(log, offline), QStringList{QStringLiteral("          ") + offline});
    EXPECT_TRUE(log.contains(QStringLiteral("           [SKIPPING] Episode Location is NULL for S02-E001")));
    EXPECT_TRUE(log.contains(QStringLiteral(" * Scanning \"Still Waters: Revisited\" for unexported Episodes...")));
    EXPECT_TRUE(log.contains(QStringLiteral("       Found Episode:  M:\\TV\\Still Waters\\Specials\\Still Waters 0x01.mkv")));
    EXPECT_TRUE(log.contains(QStringLiteral("           SAVING:  M:\\TV\\Still Waters\\Specials\\Still Waters 0x01.mmEpisode.xml")));
    EXPECT_TRUE(log.contains(QStringLiteral("         SAVING:  M:\\TV\\Still Waters\\Specials\\Still Waters Revisited.Season00.poster.jpg")));
    EXPECT_TRUE(log.contains(QStringLiteral("     * Exporting Season Meta-data for Still Waters: Revisited Season 2:")));
    EXPECT_EQ(Matching(log, QStringLiteral("* SKIPPING:  The File Path is NULL")).size(), 2); // season 2 above, "Empty Shelf"
    EXPECT_TRUE(log.contains(QStringLiteral(" ! Series has no episodes, skipping.")));
    EXPECT_EQ(Matching(log, QStringLiteral("Standalone TV Series Export finished at ")).size(), 1);
    EXPECT_EQ(Matching(log, QStringLiteral(" - 5 Series Processed")).size(), 1);
    // The series without a title: its seasons and episodes all the same, without the name.
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] Could not retrieve Series Meta-data")));
    EXPECT_TRUE(log.contains(QStringLiteral("     * Exporting Season Meta-data for  Season 1:")));
    EXPECT_TRUE(log.contains(QStringLiteral("         SAVING:  M:\\TV\\Untitled\\.Season01.poster.jpg")));
    EXPECT_EQ(Matching(ErrorLog(), QStringLiteral("SKIPPED:  ")), QStringList{offline});
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("[ERROR] Could not retrieve Series Meta-data")));
    EXPECT_EQ(int(TGXME.ExportErrorCount), 2);
}

TEST_F(SeriesRuns, OfflineErrorsCanBeSuppressed)
{
    TGXME.SuppressOfflineEpisodeErrors = true;
    TGXME.ExportArtwork = false;
    RunPasses();
    EXPECT_EQ(Matching(RunLog(), QStringLiteral("Disc configured as OFFLINE")).size(), 1);
    EXPECT_TRUE(Matching(ErrorLog(), QStringLiteral("Disc configured as OFFLINE")).isEmpty());
    EXPECT_EQ(int(TGXME.ExportErrorCount), 1);
}

TEST_F(SeriesRuns, StructuredSeriesLieAboveTheirSeasons)
{
    TGXME.TVOutputMode = QStringLiteral("Structured");
    RunPasses();
    const QStringList files = NewFiles();
    // The stand-alone series two folders above its episodes, its seasons' pictures one above.
    for (const char* f : {"TV/Still Waters Revisited.mmSeries.xml", "TV/Still Waters Revisited.poster.jpg",
             "TV/Still Waters/Still Waters Revisited.Season01.poster.jpg", "TV/Still Waters/Still Waters Revisited.Season00.poster.jpg",
             "TV/Still Waters/Season 1/Still Waters 1x01.mmEpisode.xml", "TV/Deep Harbour/Deep Harbour.mmSeries.xml",
             "TV/Deep Harbour/Disc 2/Deep Harbour.Season01.poster.jpg", "TV/Deep Harbour/Disc 1/Deep Harbour.S01e001.mmEpisode.xml"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(f))) << f;
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Still Waters Revisited.mmSeries.xml")), Golden("Still Waters Revisited.mmSeries.xml"));
}

TEST_F(SeriesRuns, ATestRunWritesNothing)
{
    TGXME.TestExport = true;
    TGXME.SAVEString = QStringLiteral("WILL SAVE");
    RunPasses();
    EXPECT_EQ(NewFiles(), QStringList());
    const QStringList log = RunLog();
    EXPECT_TRUE(log.contains(QStringLiteral("       WILL SAVE:  M:\\TV\\Deep Harbour\\Season 2\\Deep Harbour.mmSeries.xml")));
    EXPECT_TRUE(log.contains(QStringLiteral("           WILL SAVE:  M:\\TV\\Deep Harbour\\Disc 1\\Deep Harbour.S01e001.mmEpisode.xml")));
    EXPECT_TRUE(log.contains(QStringLiteral("           WILL SAVE:  M:\\TV\\Deep Harbour\\Disc 1\\Deep Harbour.S01e001.jpg")));
    // Every episode is still asked for.
    EXPECT_EQ(api.Count(QStringLiteral("GetTVEpisode")), 10);
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
}

TEST_F(SeriesRuns, ASecondRunKeepsWhatIsThere)
{
    RunPasses();
    const QByteArray series = dir.read(QStringLiteral("media/TV/Deep Harbour/Season 2/Deep Harbour.mmSeries.xml"));
    api.ClearRequests();
    QFile(dir.file(TGXME.ExportMsgLogFile.mid(dir.path().size()))).remove();
    RunPasses();
    const QStringList log = RunLog();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "       SKIPPED (File already exists, Force Update XML Metadata disabled):  M:\\TV\\Deep Harbour\\Season 2\\Deep Harbour.mmSeries.xml")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "           SKIPPED (File already exists, Force Update XML Metadata disabled):  M:\\TV\\Deep Harbour\\Disc 1\\Deep Harbour.S01e001.mmEpisode.xml")));
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Deep Harbour/Season 2/Deep Harbour.mmSeries.xml")), series);
}
