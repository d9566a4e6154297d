// The TV series export: the prefix and name rules, the disc episodes' bookkeeping, and whole
// runs of the disc-title and stand-alone series sections against a fake collection of TV
// series, in the exporter (Collapsed and Structured) and in the controller.
#include "tests/controller/engine/EngineTestKit.h"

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
#include "tests/support/BuildTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace series_test {

// These ids have to match the GUIDs in the fixture tv-series.xml. The tests look up library
// records, cache folders and logged requests by them, in several places without regard to letter
// case, since a GUID may be written either way.
const QString kDeepHarbour = QStringLiteral("7a000000-0000-4000-8000-0000000000a0");
const QString kStillWaters = QStringLiteral("7a000000-0000-4000-8000-0000000000b0");
const QString kUntitledSeries = QStringLiteral("7a000000-0000-4000-8000-0000000000c0");

// Turns a Latin-1 literal into a QString, which keeps the many Windows paths below short. Each
// backslash still has to be doubled in the literal, and characters beyond Latin-1 would come out
// wrong.
QString Win(const char* s) { return QString::fromLatin1(s); }

} // namespace series_test
using namespace series_test;

// ---- Pure rules

TEST(SeriesPaths, DirAndDir2)
{
    // Both functions work on the text alone: dir cuts behind the last backslash, dir2 one level
    // higher, and both keep the closing backslash so that a file name can be appended directly. A
    // folder written without a closing backslash counts as a file name, so "D:\TV\Show\Disc1"
    // gives "D:\TV\Show\". The prefix rules for disc folders build on this.
    EXPECT_EQ(dir(Win("D:\\TV\\Show\\Season 1\\Show 1x01.mkv")), Win("D:\\TV\\Show\\Season 1\\"));
    EXPECT_EQ(dir2(Win("D:\\TV\\Show\\Season 1\\Show 1x01.mkv")), Win("D:\\TV\\Show\\"));
    EXPECT_EQ(dir(Win("D:\\TV\\Show\\Disc1")), Win("D:\\TV\\Show\\"));
    EXPECT_EQ(dir2(Win("D:\\TV\\Show\\Disc1")), Win("D:\\TV\\"));
    // Too few backslashes give an empty text instead of an error. "NoFolder" has none to cut at,
    // and "D:\x" has one, which is enough for dir but leaves dir2 nothing to climb to.
    EXPECT_EQ(dir(Win("NoFolder")), QString());
    EXPECT_EQ(dir2(Win("D:\\x")), QString());
    EXPECT_EQ(EpisodePrefixOfFile(Win("D:\\TV\\Show\\Show 1x01.mkv")), Win("D:\\TV\\Show\\Show 1x01."));
    // The extension is looked for in the last part of the path. The dot in the folder "Show.v2"
    // must not be taken for one, or the prefix would end in the middle of the folder name. With or
    // without an extension the prefix ends in a dot, ready for "jpg" or "mmEpisode.xml" to follow.
    EXPECT_EQ(EpisodePrefixOfFile(Win("D:\\TV\\Show.v2\\Show 1x01")), Win("D:\\TV\\Show.v2\\Show 1x01."));
    EXPECT_EQ(EpisodeDisplayName(QStringLiteral("1"), QStringLiteral("7")), QStringLiteral("S01-E007"));
    // Short numbers are padded with zeros, long ones keep their last digits: two for the season,
    // three for the episode. So "1" and "7" give S01-E007, while "123" and "12345" give S23-E345.
    EXPECT_EQ(EpisodeDisplayName(QStringLiteral("123"), QStringLiteral("12345")), QStringLiteral("S23-E345"));
    EXPECT_EQ(WithSeriesName(Win("D:\\a\\G.Season01"), QStringLiteral("G"), QStringLiteral("Show")), Win("D:\\a\\Show.Season01"));
    // The GUID is matched with its letter case, so "g" is not replaced when "G" is asked for and
    // the path comes back unchanged. A caller has to pass the GUID in the spelling the path was
    // built with.
    EXPECT_EQ(WithSeriesName(Win("D:\\a\\g"), QStringLiteral("G"), QStringLiteral("Show")), Win("D:\\a\\g"));
    EXPECT_TRUE(StructuredMode(QStringLiteral("Structured")));
    // The mode is compared exactly. A setting written in another letter case counts as Collapsed.
    EXPECT_FALSE(StructuredMode(QStringLiteral("structured")));
    EXPECT_FALSE(StructuredMode(QStringLiteral("Collapsed")));
}

TEST(SeriesPaths, ThePrefixTable)
{
    // One case of the table: L and T go to DiscEpisodePrefixes as its first two arguments,
    // Structured as its last, and the remaining three texts are the prefixes expected back. The
    // series name "N", season "1" and episode "3" are the same for each row.
    struct Row
    {
        const char *L, *T;
        bool Structured;
        const char *Series, *Season, *Episode;
    };
    // With type "1" the location is a disc folder: Collapsed puts all three prefixes inside it,
    // Structured lifts the season one folder and the series two. With "2in1" the location already
    // is the season's folder, so Structured lifts the series alone, by one. With "3" or no type it
    // is a media file: the season lies beside the file, the series beside it or one folder higher,
    // and the episode prefix starts with the file's own name without extension.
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
        // Type "2" yields empty series and season prefixes. SeriesUnchanged tells the caller that
        // these mean "leave the places as they are"; without the flag an offline disc would wipe
        // the paths found through other discs.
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
    // The year is the third part between slashes, with a time of day behind it ignored. If that
    // part is absent or no number the result is 9999, so a caller gets a usable year without
    // checking for failure.
    EXPECT_EQ(SeriesYear(QStringLiteral("9/22/2004 12:00:00 AM")), 2004);
    EXPECT_EQ(SeriesYear(QStringLiteral("9/22/2004")), 2004);
    EXPECT_EQ(SeriesYear(QStringLiteral("9/22")), 9999);
    EXPECT_EQ(SeriesYear(QStringLiteral("")), 9999);
    EXPECT_EQ(SeriesYear(QStringLiteral("a/b/c")), 9999);
    // A TDateTime counts days, so the additions below are days and fractions of a day. The series
    // is new for less than 28 days: at 27.99 it still is, at exactly 28.0 no longer. An empty or
    // unreadable added date counts as not new.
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
    // RegisterDiscEpisode keeps its bookkeeping in the global TGXME, so it is reset before and
    // after each test. Otherwise a series registered by one test would be met as already known by
    // the next.
    void SetUp() override { TGXME = tTGXMEVars{}; }
    void TearDown() override { TGXME = tTGXMEVars{}; }
    static tXMLNode Entry(const QString& season, const QString& episode, const QString& contains = QStringLiteral("True"))
    {
        // Static, so that the tree outlives the call: the returned element belongs to it and is
        // read by RegisterDiscEpisode afterwards. Each call creates a fresh element, so attributes
        // of earlier calls do not mix in.
        static tXMLTree d;
        const tXMLNode e = d.CreateElement(u"Title");
        d.SetAttribute(e, u"ContainsEpisode", contains);
        d.SetAttribute(e, u"TVSeason", season);
        d.SetAttribute(e, u"TVEpisode", episode);
        return e;
    }
    bool Register(const char* L, const char* T, const QString& season, const QString& episode, const QString& guid = QStringLiteral("G"))
    {
        // The same text serves as the GUID and as the name in the paths, which is why the expected
        // paths below end in "\G" or "\G.Season01".
        return RegisterDiscEpisode(Entry(season, episode), Win(L), Win(T), guid, guid);
    }
};

TEST_F(SeriesBookkeeping, FolderMovesMakeItemsUnexportedAgain)
{
    // Two entries that are turned down: one not marked as containing an episode, one without an
    // episode number. Both return false, and neither may leave a half-filled series behind in the
    // list.
    EXPECT_FALSE(RegisterDiscEpisode(Entry(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("False")), Win("D:\\S\\D1"), Win("1"), "G", "G"));
    EXPECT_FALSE(Register("D:\\S\\D1", "1", QStringLiteral("1"), QString()));
    EXPECT_TRUE(TGXME.ExportSeries.isEmpty());

    ASSERT_TRUE(Register("D:\\S\\D1", "1", QStringLiteral("1"), QStringLiteral("1")));
    // This reference into the list stays good because the later calls all find the same series
    // "G". Registering a second series here could move the list's storage and leave it dangling.
    // The three Exported flags are set by hand to stand for a finished export, so that a flag
    // turning false shows what the next registration touched.
    TSeries& s = TGXME.ExportSeries[0];
    s.Exported = true;
    s.Seasons[0].Exported = true;
    s.Seasons[0].Episodes[0].Exported = true;
    // Another disc folder beside the first (Collapsed compares one level higher): nothing moves;
    // the new episode makes the exported season unexported again. The GUID in another letter
    // case still writes the one the series was first met with.
    ASSERT_TRUE(Register("D:\\S\\D2", "1", QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("g")));
    EXPECT_TRUE(s.Exported);
    // The series keeps the path of the first disc, since D1 and D2 share the parent D:\S\, while
    // the season's path follows the disc registered last. That is why a season's picture ends up
    // beside its last disc.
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
    // Four entries now: 1, 2, 9 and 01, in the order they were registered. The numbers are
    // compared as texts when an episode is looked up, so "01" did not find "1".
    EXPECT_EQ(s.Seasons[0].Episodes.size(), 4);
    EXPECT_EQ(s.Episodes, 4);
    // Sorting goes by the numeric value, unlike the lookup. "1" and "01" are equal then and keep
    // the order they were registered in, so 1, 2, 9, 01 becomes 1, 01, 2, 9.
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
        // The base class comes first, as it provides the temporary folder, the fake API and the
        // memo that the rest of this method and the tests use.
        EngineTest::SetUp();
        QString error;
        ASSERT_TRUE(api.LoadFixtureFile(SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml")), &error)) << error.toStdString();
        TGXME.ProgramName = QStringLiteral("TGXE");
        TGXME.XMLTagline = QStringLiteral("<!-- tag -->");
        TGXME.MMAPIVersion = 5.3f;
        TGXME.ExportArtwork = true;
        // The dates in the server's replies are read with this format. It is part of the global
        // state a run expects to be in place, like the program name and version above.
        SetAPIDateFormat();
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        // The places named in the fixture have to exist, because a folder that cannot be reached
        // is reported as an error and gets no files. Disc 1 is a DVD folder with an empty
        // VIDEO_TS, the others are single media files with dummy content.
        QDir().mkpath(dir.file(QStringLiteral("media/TV/Deep Harbour/Disc 1/VIDEO_TS")));
        for (const char* f : {"TV/Deep Harbour/Disc 2/Deep Harbour 1x03.mkv", "TV/Deep Harbour/Season 2/Deep Harbour 2x01.mkv",
                 "TV/Still Waters/Season 1/Still Waters 1x01.mkv", "TV/Still Waters/Season 1/Still Waters 1x02.mkv",
                 "TV/Still Waters/Specials/Still Waters 0x01.mkv", "TV/Untitled/Untitled 1x01.mkv"})
            dir.write(QStringLiteral("media/") + QString::fromLatin1(f), "video");
        // Taken last, once the media files are there, as NewFiles reports everything not in this
        // list. A media file that a test writes later therefore counts as new.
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
        // Both sections share this list. The disc titles enter their series and mark them as
        // exported, and the stand-alone pass then passes over what is marked. The order of the two
        // calls matters for that, and an old list would make the run skip series it has not
        // written.
        TGXME.ExportSeries.clear();
        // Lives until the end of the function, so both passes belong to one run. What is kept for
        // the length of a run, such as collected warnings and pictures already asked for, spans
        // the two.
        tExportRunSection section;
        // A failure here leaves RunPasses but not the test that called it, so the checks behind
        // the call still run and fail as well.
        ASSERT_TRUE(ExportDiscTitles(memo, progress));
        ExportStandaloneTVSeries(memo, progress);
    }
    // The files below the media folder, relative, sorted.
    QStringList MediaFiles() const
    {
        QStringList out;
        const QString root = dir.file(QStringLiteral("media/"));
        // Hidden files are asked for because a name with a leading dot is hidden on Unix, and such
        // names are part of what is tested. The directory iterator promises no order, hence the
        // sort. It goes by character code, so "Deep Harbour.Season01" stands before "Deep
        // Harbour.banner" in the expected lists.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next().mid(root.size());
        out.sort();
        return out;
    }
    QStringList NewFiles() const
    {
        // Compares names, not contents: a file that was overwritten does not appear, nor does one
        // that was deleted.
        QStringList out;
        for (const QString& f : MediaFiles())
            if (!before_.contains(f)) out << f;
        return out;
    }
    // Finds lines by a part of their text, with letter case. The tests use it to count lines or to
    // show that there are none; where the whole line including its indentation matters they use
    // contains() on the log instead.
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
    // A golden file that cannot be read gives a text no export equals. An empty result could match
    // an empty read of a missing export and let the test pass.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}

TEST_F(SeriesRuns, TheExporterWritesBesideTheMedia)
{
    // The list shows the prefix rules at work. Episodes on discs get the series name and number,
    // or the media file's name plus the number (Deep Harbour 2x01.S02e001). Stand-alone episodes
    // keep the media file's name alone. The colon of "Still Waters: Revisited" is dropped from the
    // file names. Deep Harbour's series files lie in Season 2, the last place registered for it,
    // and its first season's poster in Disc 2 for the same reason.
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
    // Counts the requests as well as the log lines, since a second fetch of the series would cost
    // a call to the server even if nothing were written or logged for it.
    int seriesRequests = 0;
    for (const tFakeMMRequest& r : api.Requests())
        if (r.Command == QLatin1String("GetTVSeries") && r.Param(QStringLiteral("GUID")).compare(kDeepHarbour, Qt::CaseInsensitive) == 0) ++seriesRequests;
    EXPECT_EQ(seriesRequests, 1);
    // The log lines of the offline and skipped episodes.
    const QString offline = QStringLiteral("SKIPPED:  Episode Meta-data for Deep Harbour Season 1 Episode 4 - Disc configured as OFFLINE");
    // The run log carries the line with ten blanks in front, the error log without them, as the
    // check further down shows. Comparing with a list of one element also proves that it was
    // logged once.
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
    // The series without a title: its seasons and episodes all the same, but no picture named
    // after nothing (".Season01.poster.jpg" would be a hidden file no reader looks for).
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] Could not retrieve Series Meta-data")));
    EXPECT_TRUE(log.contains(QStringLiteral("     * Exporting Season Meta-data for  Season 1:")));
    EXPECT_TRUE(Matching(log, QStringLiteral("M:\\TV\\Untitled\\.")).isEmpty()) << Matching(log, QStringLiteral("Untitled")).join('\n').toStdString();
    // Looks at the folder itself, as a file could be written without the log naming it.
    // QDir::Hidden is needed for the names in question to be listed at all.
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("media/TV/Untitled"))).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\."))).isEmpty());
    EXPECT_EQ(Matching(ErrorLog(), QStringLiteral("SKIPPED:  ")), QStringList{offline});
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("[ERROR] Could not retrieve Series Meta-data")));
    // The two are the offline episode and the series without metadata, both checked in the error
    // log just above. Later tests refer to this count as the fixture's own errors.
    EXPECT_EQ(int(TGXME.ExportErrorCount), 2);
}

TEST_F(SeriesRuns, OfflineErrorsCanBeSuppressed)
{
    // Suppressing takes the offline line out of the error log and out of the error count, which
    // drops from 2 to 1. The run log keeps it, so the skipped episode can still be traced. The
    // remaining error is the series without metadata.
    TGXME.SuppressOfflineEpisodeErrors = true;
    TGXME.ExportArtwork = false;
    RunPasses();
    EXPECT_EQ(Matching(RunLog(), QStringLiteral("Disc configured as OFFLINE")).size(), 1);
    EXPECT_TRUE(Matching(ErrorLog(), QStringLiteral("Disc configured as OFFLINE")).isEmpty());
    EXPECT_EQ(int(TGXME.ExportErrorCount), 1);
}

TEST_F(SeriesRuns, StructuredSeriesLieAboveTheirSeasons)
{
    // Set after SetUp and before the passes, because the prefixes are worked out while the
    // episodes are registered. A change later would not move paths already entered in the list.
    TGXME.TVOutputMode = QStringLiteral("Structured");
    RunPasses();
    const QStringList files = NewFiles();
    // The stand-alone series two folders above its episodes, its seasons' pictures one above.
    for (const char* f : {"TV/Still Waters Revisited.mmSeries.xml", "TV/Still Waters Revisited.poster.jpg",
             "TV/Still Waters/Still Waters Revisited.Season01.poster.jpg", "TV/Still Waters/Still Waters Revisited.Season00.poster.jpg",
             "TV/Still Waters/Season 1/Still Waters 1x01.mmEpisode.xml", "TV/Deep Harbour/Deep Harbour.mmSeries.xml",
             "TV/Deep Harbour/Disc 2/Deep Harbour.Season01.poster.jpg", "TV/Deep Harbour/Disc 1/Deep Harbour.S01e001.mmEpisode.xml"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(f))) << f;
    // The same golden file as in Collapsed mode: the mode decides where the file lies, not what it
    // holds.
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Still Waters Revisited.mmSeries.xml")), Golden("Still Waters Revisited.mmSeries.xml"));
}

TEST_F(SeriesRuns, ATestRunWritesNothing)
{
    // In a test run the log names each target with SAVEString in place of "SAVING", and the media
    // folder must stay as it was.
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
    // The pictures are named in the log without being fetched, so a test run shows the episode's
    // jpg and still makes no GetImage request.
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
}

TEST_F(SeriesRuns, ASecondRunKeepsWhatIsThere)
{
    RunPasses();
    const QByteArray series = dir.read(QStringLiteral("media/TV/Deep Harbour/Season 2/Deep Harbour.mmSeries.xml"));
    api.ClearRequests();
    // The log is appended to, so the first run's lines have to go before the second run's can be
    // judged. ExportMsgLogFile is a full path; cutting off the temporary folder's length leaves
    // the relative part that dir.file puts together again.
    QFile(dir.file(TGXME.ExportMsgLogFile.mid(dir.path().size()))).remove();
    RunPasses();
    const QStringList log = RunLog();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "       SKIPPED (File already exists, Force Update XML Metadata disabled):  M:\\TV\\Deep Harbour\\Season 2\\Deep Harbour.mmSeries.xml")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "           SKIPPED (File already exists, Force Update XML Metadata disabled):  M:\\TV\\Deep Harbour\\Disc 1\\Deep Harbour.S01e001.mmEpisode.xml")));
    // The file exists and overwriting is off, so the second run reports it as skipped, and its
    // bytes must be the same as after the first run.
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Deep Harbour/Season 2/Deep Harbour.mmSeries.xml")), series);
}

// ---- The controller

class SeriesController : public SeriesRuns
{
protected:
    void SetUp() override
    {
        // The base class sets the exporter's name, so the controller's has to be set afterwards.
        // With this name the engine builds records in TGXME.MovieDB and stores pictures below
        // MovieCache in place of writing metadata beside the media.
        SeriesRuns::SetUp();
        TGXME.ProgramName = QStringLiteral("QHB");
        // The closing slash is needed: CacheFiles and the tests append the series id directly.
        TGXME.MovieCache = dir.file(QStringLiteral("MovieCache/"));
        QDir().mkpath(TGXME.MovieCache);
    }
    // Returns a pointer into the library's list, or nullptr if no title has the id. It is good
    // until the list changes, so a test that runs the passes again has to look the record up anew.
    const tTitle* Record(const QString& id) const
    {
        for (const tTitle& t : TGXME.MovieDB.Title)
            if (t.ID.compare(id, Qt::CaseInsensitive) == 0) return &t;
        return nullptr;
    }
    QStringList CacheFiles(const QString& id) const
    {
        // Hidden names are included for series whose title begins with a dot. A cache folder that
        // does not exist gives an empty list, not an error.
        QStringList names = QDir(TGXME.MovieCache + id).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return names;
    }
    // As a member it is set up before SetUp and holds for the whole test. Whether a series is new
    // depends on it: with the real date, the checks on New would fail once four weeks had passed.
    ScopedFakeClock clock; // 14 March 2026, 20:00
};

TEST_F(SeriesController, TheSeriesRecordWithItsSeasonsAndEpisodes)
{
    // A leftover warning from an earlier run. The checks at the end expect another text first and
    // five lines in total, which holds only if the run empties the list when it starts.
    TGXME.ParseWarnings = QStringList{QStringLiteral("from the run before")};
    RunPasses();
    const tTitle* t = Record(kDeepHarbour);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ID, kDeepHarbour);
    EXPECT_EQ(t->TVSeriesID, kDeepHarbour);
    EXPECT_TRUE(t->TVSeriesParent);
    EXPECT_FALSE(t->ShowEpisodes);
    EXPECT_EQ(t->MediaType, mtTV);
    EXPECT_TRUE(t->Online);
    EXPECT_FALSE(t->InDrive);
    EXPECT_FALSE(t->Lent);
    EXPECT_FALSE(t->Watched);
    EXPECT_TRUE(t->Directory.isEmpty());
    EXPECT_EQ(t->Title, QStringLiteral("Deep Harbour"));
    EXPECT_EQ(t->Year, 2004);
    EXPECT_EQ(t->Country, QStringLiteral("United Kingdom"));
    EXPECT_TRUE(t->New); // added 10 March, four weeks not over on 14 March
    EXPECT_TRUE(t->SeriesInfo.XMLLoaded);
    EXPECT_EQ(t->Genres, (QStringList{"Drama", "Mystery"}));
    EXPECT_TRUE(TGXME.MovieDB.MyGenres.contains(QStringLiteral("Mystery")));
    EXPECT_EQ(t->ImgFolder, QStringLiteral("Deep Harbour.poster.jpg"));
    EXPECT_EQ(t->ImgFront, QStringLiteral("Deep Harbour.poster.jpg"));
    // The picture names are formed from the title and the numbers, whether or not there is a
    // picture. The record names a backdrop and a picture for each episode, while the cache list
    // further down has no backdrop and a single episode picture. Code that shows pictures must
    // therefore expect the file to be absent.
    EXPECT_EQ(t->ImgFanArt, QStringLiteral("Deep Harbour.backdrop.jpg"));
    EXPECT_EQ(t->SeriesInfo.ImgSeriesBanner, QStringLiteral("Deep Harbour.banner.jpg"));
    // Seasons and episodes, the offline disc's too; names of their pictures.
    QStringList got;
    // Flattens the seasons and episodes into lines, the episodes indented by two blanks, so one
    // comparison covers their order, numbers, names and picture names.
    for (const tSeason& s : t->Season) {
        got << QStringLiteral("%1 %2 %3").arg(s.SeaNum).arg(s.ImgPoster, s.ImgBanner);
        for (const tEpisode& e : s.Episodes) got << QStringLiteral("  %1 %2 %3").arg(e.EpiNum).arg(e.Name, e.ImgEpisode);
    }
    EXPECT_EQ(got, (QStringList{
                       "1 Deep Harbour.Season01.poster.jpg Deep Harbour.Season01.banner.jpg",
                       "  1 S01-E001:  Low Water Deep Harbour.S01e001.jpg",
                       "  2 S01-E002:  Nets Deep Harbour.S01e002.jpg",
                       "  3 S01-E003:  Storm Warning Deep Harbour.S01e003.jpg",
                       "  4 S01-E004:  Offshore Deep Harbour.S01e004.jpg",
                       "2 Deep Harbour.Season02.poster.jpg Deep Harbour.Season02.banner.jpg",
                       "  1 S02-E001:  New Moorings Deep Harbour.S02e001.jpg",
                   }));
    EXPECT_EQ(CacheFiles(kDeepHarbour), (QStringList{"Deep Harbour.S01e001.jpg", "Deep Harbour.Season01.poster.jpg", "Deep Harbour.banner.jpg", "Deep Harbour.boxset.png", "Deep Harbour.poster.jpg"}));
    // The stand-alone series, and no metadata file beside the media.
    const tTitle* still = Record(kStillWaters);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->Year, 2019);
    EXPECT_EQ(still->AddedDate, QStringLiteral("99990101"));
    EXPECT_TRUE(still->New); // no added date: "99990101" lies in the future
    // Season 2 is there although its one episode has no file: the exporter skips it, the library
    // lists it. The specials are season 0 and come first, as the run puts the seasons in order.
    ASSERT_EQ(still->Season.size(), 3);
    EXPECT_EQ(still->Season[0].SeaNum, 0);
    EXPECT_EQ(CacheFiles(kStillWaters), (QStringList{"Still Waters Revisited.S01e001.jpg", "Still Waters Revisited.Season00.poster.jpg", "Still Waters Revisited.Season01.poster.jpg", "Still Waters Revisited.boxset.png", "Still Waters Revisited.poster.jpg"}));
    for (const QString& f : NewFiles()) EXPECT_FALSE(f.endsWith(QLatin1String(".mmSeries.xml")) || f.endsWith(QLatin1String(".mmEpisode.xml"))) << f.toStdString();
    // The series without a title holds its episode in a placeholder; the run keeps the warning.
    const tTitle* untitled = Record(kUntitledSeries);
    ASSERT_NE(untitled, nullptr);
    EXPECT_EQ(untitled->Title, kPlaceholderSeriesTitle);
    ASSERT_EQ(untitled->Season.size(), 1);
    EXPECT_EQ(untitled->Season[0].Episodes.size(), 1);
    // During a run the warnings are collected in ParseWarnings and not written to the log, which
    // is why the log holds none below. A single placeholder makes five lines: the warning, the id,
    // the notice, the hint and a blank line.
    EXPECT_EQ(TGXME.ParseWarnings.first(),
        QStringLiteral("[WARNING] Did not find TV Series Parent for Season 1 Episode 1, SeriesGUID:"));
    EXPECT_EQ(TGXME.ParseWarnings.size(), 5);
    EXPECT_TRUE(Matching(RunLog(), QStringLiteral("[WARNING]")).isEmpty());
}

TEST_F(SeriesController, AnOrphanEpisodeGetsAPlaceholderSeries)
{
    // Outside an export run: no series in the run's list, none in the library.
    const QString location = TGXME.MovieCache + kStillWaters + QStringLiteral("\\x.S01e002");
    // Called directly, with neither RunPasses nor a run section around it, so the episode arrives
    // before anything is known about its series. The engine then has to make up a parent from the
    // series id in the episode's own metadata.
    ExportEpisodeMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-0000000000b2"), location, false, QStringLiteral("S01-E002"));
    ASSERT_EQ(TGXME.MovieDB.Title.size(), 1);
    const tTitle& t = TGXME.MovieDB.Title.first();
    EXPECT_EQ(t.ID, kStillWaters);
    EXPECT_EQ(t.TVSeriesID, kStillWaters);
    EXPECT_TRUE(t.TVSeriesParent);
    // The placeholder's title is used like a real one, so the season's poster and the episode's
    // picture below are named after it. The far-off dates stand in for values that the series'
    // metadata would have supplied.
    EXPECT_EQ(t.Title, QStringLiteral("mmSeries.xml Metadata Missing"));
    EXPECT_EQ(t.SortTitle, QStringLiteral("0 mmSeries.xml Metadata Missing"));
    EXPECT_EQ(t.Description, QStringLiteral("Episode metadata file loaded prior to loading TV Series metadata file."));
    EXPECT_EQ(t.ReleaseDate, QStringLiteral("99990101"));
    EXPECT_EQ(t.AddedDate, QStringLiteral("99990101"));
    EXPECT_EQ(t.Country, QStringLiteral("United States"));
    EXPECT_TRUE(t.TVRating);
    EXPECT_EQ(t.RatingID, -1);
    ASSERT_EQ(t.Season.size(), 1);
    EXPECT_EQ(t.Season[0].SeaNum, 1);
    EXPECT_EQ(t.Season[0].ImgPoster, QStringLiteral("mmSeries.xml Metadata Missing.Season01.poster.jpg"));
    ASSERT_EQ(t.Season[0].Episodes.size(), 1);
    EXPECT_EQ(t.Season[0].Episodes[0].EpiNum, 2);
    EXPECT_EQ(t.Season[0].Episodes[0].Name, QStringLiteral("S01-E002:  Delta"));
    EXPECT_TRUE(t.Season[0].Episodes[0].Watched);
    EXPECT_EQ(t.Season[0].Episodes[0].ImgEpisode, QStringLiteral("mmSeries.xml Metadata Missing.S01e002.jpg"));
    // Without a run the warning goes to the run log.
    const QStringList log = RunLog();
    // The log may have other lines in front, so the first line of the block is located and the
    // five from there are compared. The position is checked first, as -1 would make the slice
    // start at the wrong place.
    const qsizetype at = log.indexOf(QStringLiteral("[WARNING] Did not find TV Series Parent for Season 1 Episode 2, SeriesGUID:"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.mid(at, 5), (QStringList{
                                  "[WARNING] Did not find TV Series Parent for Season 1 Episode 2, SeriesGUID:",
                                  QStringLiteral("          ") + kStillWaters,
                                  QStringLiteral("          Creating placeholder for TV Series ID: ") + kStillWaters,
                                  "          You can prevent this warning by placing the mmSeries.xml file in this folder.",
                                  " ",
                              }));
    EXPECT_TRUE(TGXME.ParseWarnings.isEmpty());
    // A second episode of the same series joins the placeholder under its numbers.
    ExportEpisodeMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-0000000000b3"), location, false, QStringLiteral("S00-E001"));
    ASSERT_EQ(TGXME.MovieDB.Title.size(), 1);
    EXPECT_EQ(TGXME.MovieDB.Title[0].Season.size(), 2);
    EXPECT_EQ(TGXME.MovieDB.Title[0].Season[1].SeaNum, 0);
}

TEST_F(SeriesController, SeriesIdsThatLeaveTheCacheAreRefused)
{
    // The series id names the folder below MovieCache, so "..\evil" would lead out of it. The
    // episode has to be refused before a record is made and before a picture is requested; the
    // empty library and the zero GetImage count below show both, and the refusal counts as one
    // error.
    ASSERT_TRUE(api.Add(QStringLiteral(
        "<SeriesData guid=\"7a000000-0000-4000-8000-0000000000f0\" title=\"Bad\" episodeCount=\"1\"><Series/>"
        "<EpisodeData guid=\"7a000000-0000-4000-8000-0000000000f1\" seasonNumber=\"1\" episodeNumber=\"1\"><Episode><Global>"
        "<SeasonNumber>1</SeasonNumber><EpisodeNumber>1</EpisodeNumber><SerieWebServiceID>..\\evil</SerieWebServiceID></Global></Episode>"
        "</EpisodeData></SeriesData>")));
    ExportEpisodeMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-0000000000f1"), TGXME.MovieCache + QStringLiteral("x\\y.S01e001"), false,
        QStringLiteral("S01-E001"));
    EXPECT_TRUE(TGXME.MovieDB.Title.isEmpty());
    EXPECT_EQ(Matching(RunLog(), QStringLiteral("[ERROR] Refused episode file outside the MovieCache folder:  ")).size(), 1);
    EXPECT_EQ(int(TGXME.ExportErrorCount), 1);
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
}

// ---- Names that begin with a dot, pictures asked for once, episodes without a file

namespace series_test {

const QString kLantern = QStringLiteral("7a000000-0000-4000-8000-0000000000f0");

// A disc title of the series ".hack//Lantern Cousins" (its two episodes in a DVD folder) and a
// series of three dots whose only episode is a media file.
QString DotNames()
{
    // This first piece keeps its %1 marks, which the arg() at the end of the function fills with
    // the series id in one go. The pieces added in between have theirs filled already, so that
    // last call leaves them alone.
    QString xml = QStringLiteral(
        "<DiscTitle id=\"7a000000-0000-4000-8000-000000000f01\" localTitle=\".hack//Lantern Cousins: Season 1\" worksAsTVSeries=\"True\""
        " recordChanged=\"3/12/2026 9:30:00 PM\" personalDataChanged=\"3/12/2026 9:30:00 PM\"><Title>"
        "<ID>7a000000-0000-4000-8000-000000000f01</ID><LocalTitle>.hack//Lantern Cousins: Season 1</LocalTitle><Type>DVD</Type>"
        "<MediaType>TV Series</MediaType><TVWebServiceID>%1</TVWebServiceID><Watched>False</Watched><Discs><Disc><Name>Disc 1</Name>"
        "<LocationSideA>M:\\TV\\Lantern\\Disc 1</LocationSideA><LocationTypeSideA>1</LocationTypeSideA><TitlesSideA>"
        "<Title Number=\"1\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"1\"/><Title Number=\"2\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"2\"/>"
        "</TitlesSideA></Disc></Discs></Title>"
        "<PersonalData><DiscLocations><Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"M:\\TV\\Lantern\\Disc 1\"/></DiscLocations></PersonalData></DiscTitle>"
        "<SeriesData guid=\"%1\" title=\".hack//Lantern Cousins\" episodeCount=\"2\"><Series><LanguageSpecific><Title>.hack//Lantern Cousins</Title>"
        "</LanguageSpecific></Series>");
    // The episode number also ends the GUID, giving ...f1 and ...f2. That works for single digits;
    // a tenth episode would make the GUID too long.
    for (int e = 1; e <= 2; ++e)
        xml += QStringLiteral("<EpisodeData guid=\"7a000000-0000-4000-8000-0000000000f%2\" seasonNumber=\"1\" episodeNumber=\"%2\"><Episode><Global>"
                              "<SeasonNumber>1</SeasonNumber><EpisodeNumber>%2</EpisodeNumber><SerieWebServiceID>%1</SerieWebServiceID></Global>"
                              "<LanguageSpecific><Title>Part %2</Title></LanguageSpecific></Episode></EpisodeData>")
                   .arg(kLantern)
                   .arg(e);
    xml += QStringLiteral("</SeriesData>");
    // The series gets a poster, a banner and a backdrop, its first season a poster and a banner,
    // and the first episode a picture. The second episode has none, which is why no S01e002.jpg
    // appears in the expected lists.
    for (const char* type : {"TVPoster", "TVBanner", "TVBackdrop"})
        xml += QStringLiteral("<Image id=\"%1\" type=\"%2\" format=\"jpeg\" width=\"68\" height=\"100\" color=\"#3f3f7f\"/>").arg(kLantern, QLatin1String(type));
    for (const char* type : {"TVPoster", "TVBanner"})
        xml += QStringLiteral("<Image id=\"%1\" type=\"%2\" season=\"1\" format=\"jpeg\" width=\"68\" height=\"100\" color=\"#3f3f6f\"/>").arg(kLantern, QLatin1String(type));
    xml += QStringLiteral("<Image id=\"7a000000-0000-4000-8000-0000000000f1\" type=\"TVImage\" format=\"jpeg\" width=\"40\" height=\"22\" color=\"#4f4f8f\"/>");
    return xml.arg(kLantern);
}

} // namespace series_test

TEST_F(SeriesRuns, SeriesNamesThatBeginWithADotExportWhole)
{
    ASSERT_TRUE(api.Add(DotNames()));
    // The disc's location has to exist for the exporter to write there. This makes folders but no
    // file, so it adds nothing to NewFiles.
    QDir().mkpath(dir.file(QStringLiteral("media/TV/Lantern/Disc 1/VIDEO_TS")));
    RunPasses();
    QStringList lantern;
    // The fixture's own series are exported in the same run, so the list is narrowed to this
    // folder. The slashes in ".hack//Lantern Cousins" are dropped in file names while the leading
    // dot stays: ".hackLantern Cousins". In Collapsed mode all files land in the one disc folder.
    for (const QString& f : NewFiles())
        if (f.startsWith(QLatin1String("TV/Lantern/"))) lantern << f;
    EXPECT_EQ(lantern, (QStringList{
                           "TV/Lantern/Disc 1/.hackLantern Cousins.S01e001.jpg",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.S01e001.mmEpisode.xml",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.S01e002.mmEpisode.xml",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.Season01.banner.jpg",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.Season01.poster.jpg",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.backdrop.jpg",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.banner.jpg",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.boxset.png",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.mmSeries.xml",
                           "TV/Lantern/Disc 1/.hackLantern Cousins.poster.jpg",
                           "TV/Lantern/Disc 1/mmTitle.xml",
                       }))
        << Matching(RunLog(), QStringLiteral("Lantern")).join('\n').toStdString();
}

TEST_F(SeriesController, SeriesNamesThatBeginWithADotExportWhole)
{
    ASSERT_TRUE(api.Add(DotNames()));
    // No media folder is made here, unlike in the exporter's test: the controller stores the
    // pictures in the cache below the series id.
    RunPasses();
    EXPECT_EQ(CacheFiles(kLantern), (QStringList{".hackLantern Cousins.S01e001.jpg", ".hackLantern Cousins.Season01.banner.jpg", ".hackLantern Cousins.Season01.poster.jpg", ".hackLantern Cousins.backdrop.jpg", ".hackLantern Cousins.banner.jpg", ".hackLantern Cousins.boxset.png", ".hackLantern Cousins.poster.jpg"}));
    const tTitle* t = Record(kLantern);
    ASSERT_NE(t, nullptr);
    // The record keeps the title with its slashes; just the names of files lose them.
    EXPECT_EQ(t->Title, QStringLiteral(".hack//Lantern Cousins"));
    ASSERT_EQ(t->Season.size(), 1);
    ASSERT_EQ(t->Season[0].Episodes.size(), 2);
    EXPECT_EQ(t->Season[0].Episodes[0].ImgEpisode, QStringLiteral(".hackLantern Cousins.S01e001.jpg"));
    // The leading dot must not be mistaken for a path that leaves the cache folder.
    EXPECT_TRUE(Matching(RunLog(), QStringLiteral("Refused")).isEmpty());
}

// A series reached by two disc titles (its discs in two places) and by the series list: each
// of its pictures is asked for once in the run.
TEST_F(SeriesController, EachPictureIsAskedForOnceARun)
{
    // With overwriting on, a picture that is already there does not hold back another request. A
    // count of one therefore shows that the run remembers what it has asked for, not that the file
    // was found.
    TGXME.OverwriteArt = TGXME.OverwriteFolderJpg = TGXME.OverwriteTVSeriesArt = true; // as the controller sets them
    RunPasses();
    // The key is the id in small letters, the type and the filter value, so a GUID in two
    // spellings counts as one picture while a poster of the series and one of a season count as
    // two.
    QMap<QString, int> asked;
    for (const tFakeMMRequest& r : api.Requests())
        if (r.Command == QLatin1String("GetImage"))
            ++asked[r.Param(QStringLiteral("ID")).toLower() + QLatin1Char(' ') + r.Param(QStringLiteral("Type")) + QLatin1Char(' ') +
                r.Param(QStringLiteral("FilterValue"))];
    // Without any request the loop below would check nothing and the test would pass for the wrong
    // reason.
    ASSERT_FALSE(asked.isEmpty());
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    // Another run asks again (a picture changed in My Movies is fetched anew).
    api.ClearRequests();
    RunPasses();
    // Each key was asked for once, so the number of keys is the number of requests in the first
    // run. The second must reach the same number, which shows that the memory of pictures ends
    // with its run.
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), asked.size());
}

// A stand-alone episode My Movies holds no file for is reported once by the scan of its series;
// the series export asks for it no more and writes no file named after nothing.
TEST_F(SeriesRuns, AStandaloneEpisodeWithoutAFileMakesNoRequestAndNoError)
{
    // Episode 1 has a path, episode 2 an empty Personal element. The first makes sure the series
    // has a place and is really exported, so the absence of a request for the second is not due to
    // the whole series being skipped.
    ASSERT_TRUE(api.Add(QStringLiteral(
        "<SeriesData guid=\"7a000000-0000-4000-8000-0000000000e8\" title=\"Half Ripped\" episodeCount=\"2\">"
        "<Series><LanguageSpecific><Title>Half Ripped</Title></LanguageSpecific></Series>"
        "<EpisodeData guid=\"7a000000-0000-4000-8000-0000000000e9\" seasonNumber=\"1\" episodeNumber=\"1\"><Episode><Global><SeasonNumber>1</SeasonNumber>"
        "<EpisodeNumber>1</EpisodeNumber></Global><Personal><Path>M:\\TV\\Half Ripped\\Half Ripped 1x01.mkv</Path></Personal></Episode></EpisodeData>"
        "<EpisodeData guid=\"7a000000-0000-4000-8000-0000000000ea\" seasonNumber=\"1\" episodeNumber=\"2\"><Episode><Global><SeasonNumber>1</SeasonNumber>"
        "<EpisodeNumber>2</EpisodeNumber></Global><Personal/></Episode></EpisodeData></SeriesData>")));
    dir.write(QStringLiteral("media/TV/Half Ripped/Half Ripped 1x01.mkv"), "video");
    RunPasses();
    int asked = 0;
    for (const tFakeMMRequest& r : api.Requests())
        if (r.Command == QLatin1String("GetTVEpisode") && r.Param(QStringLiteral("GUID")) == QLatin1String("7a000000-0000-4000-8000-0000000000ea")) ++asked;
    EXPECT_EQ(asked, 1); // the scan's look-up only
    const QStringList log = RunLog();
    EXPECT_TRUE(log.contains(QStringLiteral("           [SKIPPING] Episode Location is NULL for S01-E002")));
    // An episode without a path has an empty prefix. Exporting it regardless would give the name
    // ".mmEpisode.xml" and an error about a folder that cannot be reached; neither may show up.
    EXPECT_TRUE(Matching(log, QStringLiteral("SAVING:  .mmEpisode.xml")).isEmpty()) << log.join('\n').toStdString();
    EXPECT_TRUE(Matching(log, QStringLiteral("The File Path is not accessible")).isEmpty()) << log.join('\n').toStdString();
    EXPECT_TRUE(Matching(ErrorLog(), QStringLiteral("not accessible")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("media/TV/Half Ripped/Half Ripped 1x01.mmEpisode.xml"))));
    EXPECT_EQ(int(TGXME.ExportErrorCount), 2); // the fixture's own two, as in TheExporterWritesBesideTheMedia
}

// ---- One episode in the exporter: the refresh form, the location lookup, failures

class EpisodeExport : public SeriesRuns
{
protected:
    void SetUp() override
    {
        SeriesRuns::SetUp();
        // With this flag messages go to the sync logs and errors to SyncErrorCount, in place of
        // the export's log and counter. The tests below read the matching pair, and
        // LookupsAndFailures turns the flag off again to get the export's.
        TGXME.SyncLogging = true; // as the watched-flag scan runs it
        TGXME.SyncErrHeaderDue = true;
        // The content "old" makes it easy to see whether the file was rewritten. The two title
        // files are dated back to 2020, so a refreshed date stands out without comparing exact
        // times.
        dir.write(QStringLiteral("media/TV/Show/Disc1/Show.S01e003.mmEpisode.xml"), "old");
        for (const char* f : {"media/TV/Show/Disc1/Show.mmTitle.xml", "media/TV/Show/Disc1/mmTitle.xml"}) {
            dir.write(QString::fromLatin1(f), "<Title/>");
            SetDate(QString::fromLatin1(f), old_);
        }
    }
    void SetDate(const QString& f, const QDateTime& when)
    {
        QFile file(dir.file(f));
        // Qt sets a file's time through an open file, and ReadWrite opens it without emptying it.
        // The method returns void because the fatal assertions need that.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Makes a new QFileInfo for each call, because one that is kept may go on returning the date
    // it read first.
    QDateTime Date(const char* f) const { return QFileInfo(dir.file(QString::fromLatin1(f))).lastModified(); }
    QStringList SyncLog() const { return FileLines(TGXME.SyncMsgLogFile); }
    QStringList SyncErrors() const { return FileLines(TGXME.SyncErrLogFile); }
    // The refresh form, the fourth argument being true. The path is the prefix of the file
    // "Show.S01e003" while the id belongs to Deep Harbour's first episode: the name of the target
    // comes from the path, its content from the id. That is why the result is compared with the
    // S01e001 golden file.
    void Refresh() { ExportEpisodeMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-0000000000a1"), Win("M:\\TV\\Show\\Disc1\\Show.S01e003"), true, QStringLiteral("x")); }
    const QDateTime old_ = QDateTime(QDate(2020, 1, 1), QTime(12, 0));
};

TEST_F(EpisodeExport, ARefreshRewritesTheFileAndDatesItsTitle)
{
    TGXME.Overwrite = true;
    TGXME.ExportArtwork = false;
    Refresh();
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Show/Disc1/Show.S01e003.mmEpisode.xml")), Golden("Deep Harbour.S01e001.mmEpisode.xml"));
    // From "Show.S01e003" the title file is "Show.mmTitle.xml". It alone gets the new date; the
    // folder's plain mmTitle.xml is second choice and keeps its old one. A margin of one day is
    // plenty against a date in 2020.
    EXPECT_GT(Date("media/TV/Show/Disc1/Show.mmTitle.xml"), old_.addDays(1));
    EXPECT_EQ(Date("media/TV/Show/Disc1/mmTitle.xml"), old_);
    EXPECT_EQ(SyncLog(), (QStringList{"             SAVING:  M:\\TV\\Show\\Disc1\\Show.S01e003.mmEpisode.xml", "             Updating File Date for:  M:\\TV\\Show\\Disc1\\Show.mmTitle.xml"}));
    // Without the series' own title file, "mmTitle.xml" of the folder; without both, an error.
    QFile::remove(dir.file(QStringLiteral("media/TV/Show/Disc1/Show.mmTitle.xml")));
    Refresh();
    EXPECT_GT(Date("media/TV/Show/Disc1/mmTitle.xml"), old_.addDays(1));
    EXPECT_EQ(SyncLog().last(), QStringLiteral("             Updating File Date for:  M:\\TV\\Show\\Disc1\\mmTitle.xml"));
    QFile::remove(dir.file(QStringLiteral("media/TV/Show/Disc1/mmTitle.xml")));
    // Both title files are gone now. The episode is written all the same, and the missing parent
    // is reported in both sync logs and counted once, with the export's own counter untouched.
    Refresh();
    EXPECT_EQ(SyncLog().last(), QStringLiteral("             [ERROR] Could not find parent mmTitle.xml file: M:\\TV\\Show\\Disc1\\mmTitle.xml"));
    EXPECT_EQ(SyncErrors().last(), QStringLiteral("[ERROR] Could not find parent mmTitle.xml file: M:\\TV\\Show\\Disc1\\mmTitle.xml"));
    EXPECT_EQ(int(TGXME.SyncErrorCount), 1);
    EXPECT_EQ(int(TGXME.ExportErrorCount), 0);
    // A refresh path with no episode file beside it: written at the path itself.
    ExportEpisodeMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-0000000000a1"), Win("M:\\TV\\Show\\Disc1\\Other.S01e004"), true, QStringLiteral("x"));
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Show/Disc1/Other.S01e004.mmEpisode.xml")), Golden("Deep Harbour.S01e001.mmEpisode.xml"));
}

TEST_F(EpisodeExport, WithoutOverwriteOnlyThePictureFollowsItsRule)
{
    // Overwriting is off and the episode file exists, so it is neither requested nor rewritten,
    // and the title file keeps its date. The picture has its own rule: it is missing and artwork
    // is on from SetUp, so it is fetched regardless.
    Refresh();
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Show/Disc1/Show.S01e003.mmEpisode.xml")), QByteArray("old"));
    EXPECT_EQ(Date("media/TV/Show/Disc1/Show.mmTitle.xml"), old_);
    EXPECT_EQ(api.Count(QStringLiteral("GetTVEpisode")), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("media/TV/Show/Disc1/Show.S01e003.jpg"))));
    EXPECT_EQ(SyncLog().first(),
        QStringLiteral("           SKIPPED (File already exists, Force Update XML Metadata disabled):  M:\\TV\\Show\\Disc1\\Show.S01e003.mmEpisode.xml"));
}

TEST_F(EpisodeExport, LookupsAndFailures)
{
    TGXME.SyncLogging = false;
    // The location lookup of an episode My Movies has no path for.
    QString found = QStringLiteral("x");
    ExportEpisodeMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-0000000000a2"), kExtractLocation, false, QStringLiteral("S01-E002"), &found);
    EXPECT_EQ(found, QString());
    EXPECT_EQ(RunLog(), QStringList{"           [SKIPPING] Episode Location is NULL for S01-E002"});
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
    // ... and of one it has a path for (handed back; file and picture beside the media).
    ExportEpisodeMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-0000000000b1"), kExtractLocation, false, QStringLiteral("S01-E001"), &found);
    // The media file's full path comes back, extension included; cutting it down to a prefix is a
    // later step for the caller. Unlike the lookup before, this call has a place to write to and
    // exports the episode on the way.
    EXPECT_EQ(found, Win("M:\\TV\\Still Waters\\Season 1\\Still Waters 1x01.mkv"));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("media/TV/Still Waters/Season 1/Still Waters 1x01.jpg"))));

    // An id that is no GUID: the step, the reply and the tip.
    QFile::remove(TGXME.ExportMsgLogFile);
    ExportEpisodeMetadata(memo, QStringLiteral("not-a-guid"), Win("M:\\TV\\Show\\Disc1\\Show.S01e009"), false, QStringLiteral("S01-E009"));
    const QString reply = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"failed\">The parameter 'guid' does not contain a valid guid.</Response>");
    // "SAVING" is logged before the request is made, so it appears although nothing gets written.
    // The lines behind it tell which step failed, and the reply is quoted as it came. The tip
    // belongs to the reply about an invalid GUID.
    EXPECT_EQ(RunLog(), (QStringList{
                            "           SAVING:  M:\\TV\\Show\\Disc1\\Show.S01e009.mmEpisode.xml",
                            "             [GetEpisodeMetadata] EXMLDocError: The reply holds no episode",
                            "                While retrieving: Show.S01e009.mmEpisode.xml",
                            "                 Processing Step: Loading XML",
                            QStringLiteral("                MM API responded: ") + reply,
                            "                             TIP: This is usually caused by an incorrectly mapped Episode on the Disc",
                        }));
    const QStringList errors = ErrorLog();
    // The error log is not cleared in this test, so its last five lines are taken. They carry the
    // same text without the "SAVING" line and with a different indentation.
    EXPECT_EQ(errors.mid(errors.size() - 5), (QStringList{
                                                 "[GetEpisodeMetadata] EXMLDocError: The reply holds no episode",
                                                 "                     While retrieving: Show.S01e009.mmEpisode.xml",
                                                 "                      Processing Step: Loading XML",
                                                 QStringLiteral("                     MM API responded: ") + reply,
                                                 "                                  TIP: This is usually caused by an incorrectly mapped Episode on the Disc",
                                             }));
    EXPECT_EQ(int(TGXME.ExportErrorCount), 1);
    // Another refusal: no tip.
    QFile::remove(TGXME.ExportMsgLogFile);
    ExportEpisodeMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-00000000ffff"), Win("M:\\TV\\Show\\Disc1\\Show.S01e009"), false, QStringLiteral("S01-E009"));
    // Five lines, the six of the failure above without the tip. The id is well-formed this time,
    // so the server refuses it for another reason.
    EXPECT_EQ(RunLog().size(), 5);
    EXPECT_TRUE(Matching(RunLog(), QStringLiteral("TIP:")).isEmpty());
    EXPECT_EQ(int(TGXME.ExportErrorCount), 2);
}

// ---- The series list: change rules, the name filter, failed lists

class StandaloneList : public SeriesRuns
{
protected:
    // Adds a series without episodes. Such a series passes the filter and change rules and then
    // ends at "Series has no episodes", which keeps the log short. The dates are attribute text
    // put in as it is, so a test can leave some out or write unreadable ones.
    void Serie(const char* guid, const char* title, const QString& dates)
    {
        ASSERT_TRUE(api.Add(QStringLiteral("<SeriesData guid=\"%1\" title=\"%2\" episodeCount=\"0\" %3><Series/></SeriesData>")
                                .arg(QString::fromLatin1(guid), QString::fromLatin1(title), dates)));
    }
    QStringList Pass()
    {
        // Starts with an empty log, so that the returned lines and Processed() describe this pass
        // alone. The list of series is not emptied here; a test that needs a fresh one clears it
        // itself.
        QFile::remove(TGXME.ExportMsgLogFile);
        ExportStandaloneTVSeries(memo, progress);
        QStringList out;
        for (const QString& l : RunLog())
            if (l.startsWith(QLatin1String(" * ")) || l.startsWith(QLatin1String(" ! "))) out << l;
        return out;
    }
    QString Processed() const
    {
        // Takes the number out of the closing line: the text behind the last " - " is, for
        // example, "4 Series Processed", and its first word is "4". Without such a line the result
        // is empty, which differs from a pass that processed "0".
        for (const QString& l : RunLog())
            if (l.contains(QLatin1String(" Series Processed"))) return l.mid(l.lastIndexOf(QLatin1String(" - ")) + 3).section(QLatin1Char(' '), 0, 0);
        return QString();
    }
};

TEST_F(StandaloneList, TheChangeRulesInTheirOrder)
{
    // An empty collection takes the place of the fixture, so the counts below concern just the
    // series added here.
    ASSERT_TRUE(api.LoadFixture("<FakeMyMovies/>"));
    // Every date is the server's time (UTC+1 in March), compared on the PC's clock (UTC here).
    Serie("a0000000-0000-4000-8000-00000000000a", "A", "recordChanged=\"2026-03-13T13:30:00\" personalChanged=\"2026-03-14T00:00:00\"");
    Serie("b0000000-0000-4000-8000-00000000000b", "B",
        "recordChanged=\"2026-03-01T00:00:00\" personalChanged=\"2026-03-13T12:30:00\" lastEpisodeChange=\"2026-03-13T13:30:00\"");
    Serie("c0000000-0000-4000-8000-00000000000c", "C", "lastEpisodePersonalChange=\"2026-03-13T13:30:00\"");
    // D is 10:59:59 and 11:59:59 on this clock, both before 12:00. E has no dates at all, which
    // counts as unchanged. F has an unreadable record date; it is passed over and the personal
    // date decides.
    Serie("d0000000-0000-4000-8000-00000000000d", "D", "recordChanged=\"2026-03-13T11:59:59\" personalChanged=\"2026-03-13T12:59:59\"");
    Serie("e0000000-0000-4000-8000-00000000000e", "E", QString());
    Serie("f0000000-0000-4000-8000-00000000000f", "F", "recordChanged=\"not a date\" personalChanged=\"2026-03-13T13:30:00\"");
    // Later than the window's start as read, earlier on the PC's clock: no change.
    Serie("90000000-0000-4000-8000-000000000009", "G", "recordChanged=\"2026-03-13T12:30:00\" lastEpisodeChange=\"2026-03-13T12:59:59\"");
    TGXME.ChangesOnly = true;
    TGXME.LastRun = EncodeDelphiDate(2026, 3, 13) + EncodeDelphiTime(12, 0, 0);
    const QString start = UserDateTimeText(TGXME.LastRun);
    // Builds the expected times with the same function that gives the user's date format, so the
    // test does not depend on how that format is set up.
    auto at = [](int h, int m) { return UserDateTimeText(EncodeDelphiDate(2026, 3, 13) + EncodeDelphiTime(h, m, 0)); };
    auto found = [](const char* kind, const char* guid, const char* title) {
        return QStringLiteral(" * Found %1 Changes for Series GUID %2 - \"%3\" - Retrieving Update...").arg(QString::fromLatin1(kind), QString::fromLatin1(guid), QString::fromLatin1(title));
    };
    const QString none = QStringLiteral(" ! Series has no episodes, skipping.");
    EXPECT_EQ(Pass(), (QStringList{
                          QStringLiteral(" * Record Change Detected:  ") + at(12, 30) + QStringLiteral(" > ") + start,
                          found("Record", "a0000000-0000-4000-8000-00000000000a", "A"),
                          none,
                          // The personal date is 11:30 here, no change.
                          QStringLiteral(" * Episode Change Detected:  ") + at(12, 30) + QStringLiteral(" > ") + start,
                          found("Episode Data", "b0000000-0000-4000-8000-00000000000b", "B"),
                          none,
                          QStringLiteral(" * Episode Personal Data Change Detected:  ") + at(12, 30) + QStringLiteral(" > ") + start,
                          found("Episode Personal Data", "c0000000-0000-4000-8000-00000000000c", "C"),
                          none,
                          QStringLiteral(" * Personal Data Change Detected:  ") + at(12, 30) + QStringLiteral(" > ") + start,
                          found("Personal Data", "f0000000-0000-4000-8000-00000000000f", "F"),
                          none,
                      }));
    // A, B, C and F. The unchanged series D, E and G are not counted as processed.
    EXPECT_EQ(Processed(), QStringLiteral("4"));
    // The run's API date format is left as it was.
    EXPECT_EQ(TGXME.GlobalDateTimeFormat.ShortDateFormat, APIDateFormat().ShortDateFormat);
}

TEST_F(StandaloneList, TheNameFilter)
{
    ASSERT_TRUE(api.LoadFixture("<FakeMyMovies/>"));
    Serie("a0000000-0000-4000-8000-00000000000a", "Harbour Lights", QString());
    Serie("B0000000-0000-4000-8000-00000000000B", "Lights Out", QString());
    Serie("c0000000-0000-4000-8000-00000000000c", "lights", QString());
    struct Row
    {
        const char* filter;
        bool mustMatch;
        const char* processed;
    };
    // Without mustMatch the filter is looked for anywhere in the title and letter case is ignored,
    // so "lights" finds all three. With it the whole title must be equal, case included, which
    // leaves "lights" alone. A series is also found by its GUID in small letters, even though B's
    // is stored in capitals; a filter typed in capitals finds nothing.
    for (const Row& r : {Row{"lights", false, "3"}, Row{"LIGHTS", false, "3"}, Row{"lights", true, "1"}, Row{"Lights Out", true, "1"},
             Row{"b0000000-0000-4000-8000-00000000000b", true, "1"}, Row{"B0000000-0000-4000-8000-00000000000B", true, "0"},
             Row{"nothing", false, "0"}}) {
        TGXME.SearchFilterText = QString::fromLatin1(r.filter);
        TGXME.MustMatch = r.mustMatch;
        Pass();
        EXPECT_EQ(Processed(), QString::fromLatin1(r.processed)) << r.filter << " " << r.mustMatch;
    }
}

TEST_F(StandaloneList, FailedLists)
{
    api.SetFault(QStringLiteral("GetTVSeriesList"), tFakeMMFault{tFakeMMFault::Status, 500, "down", {}, 0, -1});
    Pass();
    const QStringList log = RunLog();
    // The message stands in a box of exclamation marks, indented by 27 blanks. The position must
    // be above 1 because two lines before it are read below.
    const qsizetype at = log.indexOf(QRegularExpression(QStringLiteral("^ {27}!  My Movies API Connection Failed at .*  !$")));
    ASSERT_GT(at, 1);
    // The border has to be as wide as the message: the length of the message line without its 27
    // blanks, filled with "!".
    EXPECT_EQ(log[at - 1], QString(27, QLatin1Char(' ')) + QString(log[at].size() - 27, QLatin1Char('!')));
    EXPECT_EQ(log[at + 1], log[at - 1]);
    EXPECT_EQ(log[at - 2], QString());
    EXPECT_TRUE(ErrorLog().last().startsWith(QLatin1String("My Movies API Connection Failed at ")));
    EXPECT_EQ(Processed(), QStringLiteral("0"));

    api.SetFault(QStringLiteral("GetTVSeriesList"), tFakeMMFault{tFakeMMFault::Failed, 200, {}, QStringLiteral("Nope."), 0, -1});
    // The count is noted first, since the failed connection above may have added to it already;
    // the refused reply must add exactly one more.
    const int errors = TGXME.ExportErrorCount;
    Pass();
    EXPECT_TRUE(RunLog().contains(QStringLiteral("Bad My Movies API Response:")));
    EXPECT_TRUE(ErrorLog().last().startsWith(QLatin1String("Bad API Response: ")));
    EXPECT_EQ(int(TGXME.ExportErrorCount), errors + 1);
    EXPECT_EQ(Processed(), QStringLiteral("0"));

    // A series whose episode list fails is still exported (without a place, in the exporter).
    api.ClearFaults();
    api.SetFault(QStringLiteral("GetTVEpisodeList"), tFakeMMFault{tFakeMMFault::Status, 500, "down", {}, 0, -1});
    // Filters by GUID, which leaves Still Waters as the one series to process. Places come from
    // the episodes, so without their list the series has no path: its export is begun, skipped for
    // the missing path, and still counted.
    TGXME.SearchFilterText = kStillWaters;
    Pass();
    EXPECT_TRUE(RunLog().contains(QStringLiteral("   * Exporting Series Meta-data for Still Waters: Revisited:")));
    EXPECT_TRUE(RunLog().contains(QStringLiteral("       * SKIPPING:  The File Path is NULL")));
    EXPECT_EQ(Processed(), QStringLiteral("1"));
}

TEST_F(StandaloneList, OddEpisodeListsAndAFailureInTheMiddle)
{
    ASSERT_TRUE(api.LoadFixture("<FakeMyMovies/>"));
    // Builds one episode element. The season and number appear both as attributes, for the list,
    // and inside the episode, for its metadata. All four values are put in by one arg() call, so a
    // value is not searched for further marks.
    auto episode = [](const char* guid, const char* season, const char* number, const char* path) {
        return QStringLiteral("<EpisodeData guid=\"%1\" seasonNumber=\"%2\" episodeNumber=\"%3\"><Episode><Global><SeasonNumber>%2</SeasonNumber>"
                              "<EpisodeNumber>%3</EpisodeNumber></Global><Personal><Path>%4</Path></Personal></Episode></EpisodeData>")
            .arg(QString::fromLatin1(guid), QString::fromLatin1(season), QString::fromLatin1(number), QString::fromLatin1(path));
    };
    ASSERT_TRUE(api.Add(QStringLiteral("<SeriesData guid=\"a0000000-0000-4000-8000-00000000000a\" title=\"Odd\" episodeCount=\"5\">"
                                       "<Series><LanguageSpecific><Title>Odd</Title></LanguageSpecific></Series>") +
        episode("", "1", "3", "M:\\TV\\Odd\\no guid.mkv") + episode("A1000000-0000-4000-8000-000000000001", "1", "1", "M:\\TV\\Odd\\Odd 1x01.mkv") +
        episode("a1000000-0000-4000-8000-000000000002", "1", "1", "M:\\TV\\Odd\\Odd 1x01 again.mkv") +
        episode("a1000000-0000-4000-8000-000000000003", "1", "x", "M:\\TV\\Odd\\Odd 1xx.mkv") +
        episode("a1000000-0000-4000-8000-000000000004", "1", "", "M:\\TV\\Odd\\Odd no number") +
        episode("a1000000-0000-4000-8000-000000000005", "1", "5", "M:\\TV\\Odd\\..\\..\\..\\outside\\Odd 1x05.mkv") + QStringLiteral("</SeriesData>")));
    // From media/TV/Odd three steps up and into "outside" is this folder. It is made for real, so
    // that the check for the missing file below shows the path was not followed, rather than that
    // there was nowhere to write.
    QDir().mkpath(dir.file(QStringLiteral("outside")));
    dir.write(QStringLiteral("media/TV/Odd/Odd 1x01.mkv"), "video");
    // The first episode request fails: that episode stays without a place.
    api.SetFault(QStringLiteral("GetTVEpisode"), tFakeMMFault{tFakeMMFault::Status, 500, "down", {}, 0, 1});
    TGXME.ExportArtwork = false;
    TGXME.ExportSeries.clear();
    Pass();
    ASSERT_EQ(TGXME.ExportSeries.size(), 1);
    const TSeries& s = TGXME.ExportSeries.first();
    QStringList got;
    // An empty path shows up as two blanks in a row, as in the expected line for "x". Exported is
    // printed as 1 or 0.
    for (const TSeasons& season : s.Seasons)
        for (const TEpisodes& e : season.Episodes)
            got << QStringLiteral("%1/%2 %3 %4 %5").arg(season.SeaNum, e.EpiNum, e.EpiGUID, e.Path).arg(e.Exported);
    // Sorted by the fake as numbers (anything else as 0); no guid: not registered; the same
    // number twice: one episode.
    EXPECT_EQ(got, (QStringList{
                       "1/x a1000000-0000-4000-8000-000000000003  1", // its request failed: no place; tried once more by the series
                       "1/ a1000000-0000-4000-8000-000000000004 M:\\TV\\Odd\\Odd no number. 1",
                       "1/1 A1000000-0000-4000-8000-000000000001 M:\\TV\\Odd\\Odd 1x01. 1",
                       "1/5 a1000000-0000-4000-8000-000000000005 M:\\TV\\Odd\\..\\..\\..\\outside\\Odd 1x05. 1",
                   }));
    // Both places come from the folder M:\TV\Odd\. Episode 5 is met last and names another folder,
    // which does not move them.
    EXPECT_EQ(s.Seasons.first().Path, Win("M:\\TV\\Odd\\Odd.Season01"));
    EXPECT_EQ(s.Path, Win("M:\\TV\\Odd\\Odd"));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("media/TV/Odd/Odd 1x01.mmEpisode.xml"))));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("media/TV/Odd/Odd.mmSeries.xml"))));
    // The failed request is logged once; the second attempt for the same episode met no fault any
    // more.
    EXPECT_EQ(Matching(ErrorLog(), QStringLiteral("[500]")).size(), 1);
    // A path that climbs out of its mapping is a folder that is not there.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("outside/Odd 1x05.mmEpisode.xml"))));
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("[ERROR] The File Path is not accessible:  M:\\TV\\Odd\\..\\..\\..\\outside\\")));
    EXPECT_EQ(Processed(), QStringLiteral("1"));
}

// The stand-alone section against the program tools/fake-mymovies serving the TV collection.
TEST_F(SeriesRuns, TheStandalonePassAgainstTheFakeProgram)
{
    // The engine talks over HTTP to a separate process here, so the test covers the real
    // connection as well as the replies.
    QProcess p;
    // Port 0 lets the system choose a free one, so tests running side by side do not collide. The
    // program prints the port it got, and the loop below picks it out.
    p.start(BuildTreeFile(QStringLiteral("tools/fake-mymovies/fake-mymovies")),
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fixture"), SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml"))});
    ASSERT_TRUE(p.waitForStarted(10000));
    QString out;
    static const QRegularExpression serving(QStringLiteral("on http://127\\.0\\.0\\.1:(\\d+)/"));
    QRegularExpressionMatch m;
    // Waits up to 300 times 100 ms, about half a minute, and ends early once the port is found or
    // the process has stopped. The output is collected in one text, as the line may arrive in
    // pieces.
    for (int i = 0; i < 300 && !(m = serving.match(out)).hasMatch() && p.state() == QProcess::Running; ++i) {
        p.waitForReadyRead(100);
        out += QString::fromUtf8(p.readAllStandardOutput());
    }
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    qputenv("TGX_MM_API_PORT", m.captured(1).toUtf8());
    // The engine takes the port from the environment variable when it builds its URL, so the
    // variable has to be set first and the URL rebuilt before the pass.
    RebuildURL();
    TGXME.ExportSeries.clear();
    ExportStandaloneTVSeries(memo, progress);
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Still Waters/Season 1/Still Waters Revisited.mmSeries.xml")), Golden("Still Waters Revisited.mmSeries.xml"));
    EXPECT_EQ(dir.read(QStringLiteral("media/TV/Still Waters/Season 1/Still Waters 1x01.mmEpisode.xml")), Golden("Still Waters 1x01.mmEpisode.xml"));
    EXPECT_EQ(api.Requests().size(), 0); // the in-process fake was not asked
    // Asks the program to end and waits for it, so that no process outlives the test.
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));
}

TEST_F(SeriesRuns, TheRestrictionAndSeriesOutsideTheList)
{
    // A GUID the run has not met logs an empty line; an empty one does nothing.
    ExportSeriesMetadata(memo, QStringLiteral("7a000000-0000-4000-8000-000000000999"));
    EXPECT_EQ(RunLog(), QStringList{QString()});
    ExportSeriesMetadata(memo, QString());
    // Still the one empty line from the call before: the empty GUID added nothing. Neither call
    // reached the server, as the next line checks.
    EXPECT_EQ(RunLog(), QStringList{QString()});
    EXPECT_EQ(api.Requests().size(), 0);

    TGXME.RestrictExport = true;
    TGXME.SyncFolders = {dir.file(QStringLiteral("media/TV/Still Waters/"))};
    TGXME.ExportArtwork = false;
    RunPasses();
    const QStringList log = RunLog();
    EXPECT_FALSE(Matching(log, QStringLiteral("       Restricted Folder:  M:\\TV\\Deep Harbour\\Season 2\\Deep Harbour.mmSeries.xml")).isEmpty());
    EXPECT_FALSE(Matching(log, QStringLiteral("       * SKIPPING:  Export Restriction enabled and Series Location not in TGX Watched Sync Folder List")).isEmpty());
    EXPECT_FALSE(Matching(log, QStringLiteral("       Restricted Folder:  M:\\TV\\Deep Harbour\\Disc 2\\Deep Harbour.Season01")).isEmpty());
    EXPECT_FALSE(
        Matching(log, QStringLiteral("       * SKIPPING:  Export Restriction enabled and Season/Episodes Location not in TGX Watched Sync Folder List")).isEmpty());
    // Covers the series and episode files of Deep Harbour; the disc title's own mmTitle.xml is
    // left out of the check.
    for (const QString& f : NewFiles()) EXPECT_FALSE(f.startsWith(QLatin1String("TV/Deep Harbour/")) && f.contains(QLatin1String(".mm")) && !f.endsWith(QLatin1String("mmTitle.xml"))) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("media/TV/Still Waters/Season 1/Still Waters Revisited.mmSeries.xml"))));
    // The episode the series list finds outside the sync folders is not written either.
    EXPECT_FALSE(Matching(log, QStringLiteral("           * SKIPPING:  Export Restriction enabled and Episode Location not in TGX Watched Sync Folder List")).isEmpty());
}
