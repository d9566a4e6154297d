// The import thread over hand-made folder records: documents in any order (an episode
// before its series), a movie document named mymovies.xml, a missing document, and the
// messages sent to the main thread.
#include "frontend/sync/TGX_XMLImport.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/PathMap.h"
#include "tests/support/FakePrompt.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LibraryTestKit;

namespace {

// Gives each test an empty library and default settings; a test that needs an option switches it
// on itself before Run().
class Import : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathMap::instance().clear();
        // The records name files as M:\Lib\..., and this sends those paths to the temporary
        // directory that Put() writes to.
        PathMap::instance().add(QStringLiteral("M:\\Lib"), tmp.path());
        // Assigning a fresh value resets every setting at once, so an option added later needs no
        // line here.
        Settings = decltype(Settings)();
        MovieDB = tMovieDB();
        TVParents.clear();
        ErrorLog.clear();
        Directories.clear();
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        Settings = decltype(Settings)();
        MovieDB = tMovieDB();
        Directories.clear();
        ErrorLog.clear();
    }
    // Takes the path below the library root with forward slashes; the matching Entry() call names
    // the same file in its M:\Lib form.
    void Put(const QString& rel, const QByteArray& bytes) { WriteFile(tmp.path() + "/" + rel, bytes); }
    // Builds one disc entry. An empty xml means media without a document. The last argument
    // matters for episodes, where c is ctEpisode and epi tells what kind of media holds the
    // episode.
    static tDirDiscInfo Entry(const QString& xml, const QString& loc, tContainers c, tContainers epi = ctDVDFolder)
    {
        tDirDiscInfo d;
        d.XML = xml;
        d.Loc = loc;
        d.Container = c;
        d.EpiContainer = epi;
        return d;
    }
    // Runs one import to its end and returns all messages in the order they arrived, so a test can
    // check both the texts and their number.
    QStringList Run()
    {
        QStringList messages;
        int ends = 0;
        // The lambda writes to two locals by reference, which holds only because Run() stays in
        // the loop until the last end message has come in.
        new Parse_MM_XML([&](const QString& m) {
            messages << m;
            if (m == QLatin1String("MMXMLParsingRunning=False")) ++ends;
        });
        while (ends < 11) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        // Lets events queued behind the last end message run while the list and the counter still
        // exist.
        QCoreApplication::processEvents();
        return messages;
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
};

// With no folder to work on, the messages are the bare frame of an import: one Done and eleven end
// messages, twelve in all. The eleven is the number both Run() helpers wait for.
TEST_F(Import, EmptyFolderListSendsDoneAndTheEndMessages)
{
    const QStringList m = Run();
    // An assert and not an expect, since the next line indexes the list.
    ASSERT_EQ(m.size(), 12);
    EXPECT_EQ(m[0], "LabelProcessingStatus=Done");
    EXPECT_EQ(m.count("MMXMLParsingRunning=False"), 11);
}

// Four folders go in and three titles come out, because the placeholder made for the episode and
// the later series document end up as one title.
TEST_F(Import, EpisodeBeforeItsSeriesMovieIdFileAndMissingDocument)
{
    // The episode names series 77, but its own folder holds no series document, so the import
    // meets the id before it knows the series.
    Put("Ep/X.S01E01.mmEpisode.xml", "<Episode><Global><SeasonNumber>1</SeasonNumber><EpisodeNumber>1</EpisodeNumber>"
                                     "<SerieWebServiceID>77</SerieWebServiceID></Global><LanguageSpecific><Title>Pilot</Title></LanguageSpecific></Episode>");
    Put("Ep/X.S01E01.mkv", "");
    Put("Ser/X.mmSeries.xml", "<Series><Global><WebServiceID>77</WebServiceID><FirstAired>3/9/2004</FirstAired><Added>1/1/2020</Added></Global>"
                              "<LanguageSpecific><Title>X</Title></LanguageSpecific></Series>");
    Put("Mov/mymovies.xml", "<Movie><Global><Id>m1</Id></Global><LanguageSpecific><Title>Film</Title></LanguageSpecific></Movie>");
    Put("Mov/m.mkv", "");
    Put("Bare/b.mkv", "");
    tDirectoryRec ep, ser, mov, bare;
    ep.Directory = "M:\\Lib\\Ep";
    ep.DiscInfo = {Entry("M:\\Lib\\Ep\\X.S01E01.mmEpisode.xml", "M:\\Lib\\Ep\\X.S01E01.mkv", ctEpisode, ctMKV)};
    ser.Directory = "M:\\Lib\\Ser";
    // The location of a series entry is the folder, not a media file.
    ser.DiscInfo = {Entry("M:\\Lib\\Ser\\X.mmSeries.xml", "M:\\Lib\\Ser", ctSeries)};
    mov.Directory = "M:\\Lib\\Mov";
    mov.DiscInfo = {Entry("M:\\Lib\\Mov\\mymovies.xml", "M:\\Lib\\Mov\\m.mkv", ctMKV)};
    bare.Directory = "M:\\Lib\\Bare";
    // The empty document path is what marks this folder's media as lacking a document.
    bare.DiscInfo = {Entry(QString(), "M:\\Lib\\Bare\\b.mkv", ctMKV)};
    // The order is the point of the test: Ep stands before Ser, so the placeholder is made first
    // and takes index 0, followed by the movie and the bare folder.
    Directories = {ep, ser, mov, bare};
    // Without this the bare folder would only be logged and add no title, as the next test but one
    // shows for the default settings.
    Settings.ImportTitlesMissingXML = true;

    const QStringList m = Run();
    EXPECT_TRUE(m.contains("LabelProcessingStatus=X"));
    EXPECT_TRUE(m.contains("LabelProcessingStatus=ERROR - Missing mymovies.xml in FOLDER: Bare"));
    ASSERT_EQ(MovieDB.Title.size(), 3);
    const tTitle& series = MovieDB.Title[0];
    EXPECT_EQ(series.ID, "77");
    EXPECT_EQ(series.Title, "X");
    // The title that began as a placeholder is still flagged as series parent after the series
    // document has filled it.
    EXPECT_TRUE(series.TVSeriesParent);
    // Taken from the FirstAired date 3/9/2004 in the series document.
    EXPECT_EQ(series.Year, 2004);
    ASSERT_EQ(series.Season.size(), 1);
    ASSERT_EQ(series.Season[0].Episodes.size(), 1);
    // The stored name is built from the numbers and the title: two digits for the season, three
    // for the episode, then a colon and two spaces. The episode survived the filling of its
    // placeholder.
    EXPECT_EQ(series.Season[0].Episodes[0].Name, "S01-E001:  Pilot");
    EXPECT_EQ(MovieDB.Title[1].Title, "Film");
    EXPECT_EQ(MovieDB.Title[2].Description, "ERROR: Missing mymovies.xml file");
    // The import writes this file beside the movie document, with the document's id and a Windows
    // line end.
    EXPECT_EQ(ReadFile(tmp.path() + "/Mov/mmMovieID.txt"), "ID=m1\r\n");
    // contains() on a string list compares whole entries, so each of these is a complete log line.
    // The warning stays in the log after the series is found, and the resolved line is added to
    // it.
    EXPECT_TRUE(ErrorLog.contains("[WARNING] Did not find TV Series Parent for Season 1 Episode 1, XML File:"));
    EXPECT_TRUE(ErrorLog.contains("[RESOLVED] Found TV Series Parent for TV Series ID 77 in:"));
    EXPECT_TRUE(ErrorLog.contains("[ERROR] Found playable media without a XML metadata file in Folder \"M:\\Lib\\Bare\""));
}

// Two folders without a usable document, told apart by mmXMLFile: Bare never had one, while Gone
// names a file that is not on disk. Nothing is written for either folder.
TEST_F(Import, MissingDocumentWithoutPlaceholdersAndVanishedFolder)
{
    tDirectoryRec bare, gone;
    bare.Directory = "M:\\Lib\\Bare";
    bare.DiscInfo = {Entry(QString(), "M:\\Lib\\Bare\\b.mkv", ctMKV)};
    gone.Directory = "M:\\Lib\\Gone";
    // The record still points to a document, so the import reports it as bad and makes a title
    // named after the folder, even with placeholders for missing documents off.
    gone.mmXMLFile = "M:\\Lib\\Gone\\mymovies.xml";
    gone.DiscInfo = {Entry(QString(), "M:\\Lib\\Gone\\g.iso", ctISO)};
    Directories = {bare, gone};
    Run();
    ASSERT_EQ(MovieDB.Title.size(), 1); // only the vanished folder's placeholder
    EXPECT_EQ(MovieDB.Title[0].Title, "Gone");
    EXPECT_EQ(MovieDB.Title[0].Description, "ERROR: Bad XML file");
    ASSERT_FALSE(ErrorLog.isEmpty());
    // Only the start is compared, because the text after the path depends on the file date.
    EXPECT_TRUE(ErrorLog[0].startsWith("[ERROR] Bad XML file: \"M:\\Lib\\Gone\\mymovies.xml\""));
}

// No series document follows the episode here, so the placeholder is still in place when the
// import ends and its own fields can be checked.
TEST_F(Import, PlaceholderSeriesHasNoFolderOfItsOwn)
{
    Put("Ep/X.S01E01.mmEpisode.xml", "<Episode><Global><SeasonNumber>1</SeasonNumber><EpisodeNumber>1</EpisodeNumber>"
                                     "<SerieWebServiceID>77</SerieWebServiceID></Global></Episode>");
    tDirectoryRec ep;
    ep.Directory = "M:\\Lib\\Ep";
    ep.DiscInfo = {Entry("M:\\Lib\\Ep\\X.S01E01.mmEpisode.xml", "M:\\Lib\\Ep\\X.S01E01.mkv", ctEpisode, ctMKV)};
    Directories = {ep};
    Run();
    ASSERT_EQ(MovieDB.Title.size(), 1);
    EXPECT_EQ(MovieDB.Title[0].Title, "mmSeries.xml Metadata Missing");
    // The episode's folder must not be taken for the folder of the series; it is named only at the
    // end of the description, to tell the user where the series was needed.
    EXPECT_EQ(MovieDB.Title[0].Directory, "");
    EXPECT_TRUE(MovieDB.Title[0].Description.endsWith("directory: \r\nM:\\Lib\\Ep"));
}

// An episode document on a disc image beside the title document of the same base name: the
// title is imported first (through an inserted entry), then the episode into it.
TEST_F(Import, EpisodeOnADiscImportsItsTitleDocumentFirst)
{
    // Both documents share the base name "Show", which is how the episode's import finds the title
    // document.
    Put("Show/Show.mmTitle.xml", "<Title><ID>t1</ID><LocalTitle>Show</LocalTitle><MediaType>TV Series</MediaType>"
                                 "<TVWebServiceID>77</TVWebServiceID></Title>");
    Put("Show/Show.mmEpisode.xml", "<Episode><Global><SeasonNumber>2</SeasonNumber><EpisodeNumber>3</EpisodeNumber>"
                                   "<SerieWebServiceID>77</SerieWebServiceID></Global></Episode>");
    tDirectoryRec show;
    show.Directory = "M:\\Lib\\Show";
    // Only the episode is listed, with an ISO as its media. The title document lies on disk
    // without an entry of its own.
    show.DiscInfo = {Entry("M:\\Lib\\Show\\Show.mmEpisode.xml", "M:\\Lib\\Show\\Show.iso", ctEpisode, ctISO)};
    Directories = {show};
    const QStringList m = Run();
    ASSERT_EQ(MovieDB.Title.size(), 1);
    // The id comes from the title document and there is just one title, so the episode joined it
    // and made no placeholder for series 77.
    EXPECT_EQ(MovieDB.Title[0].ID, "t1");
    ASSERT_EQ(MovieDB.Title[0].Season.size(), 1);
    EXPECT_EQ(MovieDB.Title[0].Season[0].SeaNum, 2);
    ASSERT_EQ(MovieDB.Title[0].Season[0].Episodes.size(), 1);
    EXPECT_EQ(MovieDB.Title[0].Season[0].Episodes[0].EpiNum, 3);
    // The import changes the global folder list while it works: one entry went in, and the title's
    // entry now stands at index 0, before the episode's.
    ASSERT_EQ(Directories[0].DiscInfo.size(), 2);
    EXPECT_EQ(Directories[0].DiscInfo[0].XML, "M:\\Lib\\Show\\Show.mmTitle.xml");
    EXPECT_TRUE(Directories[0].DiscInfo[0].TVSeries);
    EXPECT_TRUE(m.contains("LabelProcessingStatus=Show\r\nSeason 02 Episode 03"));
    // The title document has a TVWebServiceID, so even the error for a series title without one is
    // absent.
    EXPECT_TRUE(ErrorLog.isEmpty()) << ErrorLog.join('\n').toStdString();
}

// A series document whose added date is written the ISO way is imported as the series (no
// "Bad XML file" placeholder), and its episode joins it rather than a placeholder series.
TEST_F(Import, SeriesWithAnIsoAddedDateIsImportedWithItsEpisodes)
{
    // Added is 2009-12-05 here, where the other tests write 1/1/2020 or leave it out; FirstAired
    // keeps the slash form.
    Put("Ser/X.mmSeries.xml", "<Series><Global><WebServiceID>77</WebServiceID><FirstAired>3/9/2004</FirstAired><Added>2009-12-05</Added></Global>"
                              "<LanguageSpecific><Title>X</Title></LanguageSpecific></Series>");
    Put("Ser/X.S01E01.mmEpisode.xml", "<Episode><Global><SeasonNumber>1</SeasonNumber><EpisodeNumber>1</EpisodeNumber>"
                                      "<SerieWebServiceID>77</SerieWebServiceID></Global><LanguageSpecific><Title>Pilot</Title></LanguageSpecific></Episode>");
    Put("Ser/X.S01E01.mkv", "");
    tDirectoryRec ser;
    ser.Directory = "M:\\Lib\\Ser";
    // The series entry comes first, so the episode must find a finished series and no placeholder
    // is needed.
    ser.DiscInfo = {Entry("M:\\Lib\\Ser\\X.mmSeries.xml", "M:\\Lib\\Ser", ctSeries),
        Entry("M:\\Lib\\Ser\\X.S01E01.mmEpisode.xml", "M:\\Lib\\Ser\\X.S01E01.mkv", ctEpisode, ctMKV)};
    Directories = {ser};
    Run();
    ASSERT_EQ(MovieDB.Title.size(), 1);
    const tTitle& series = MovieDB.Title[0];
    EXPECT_EQ(series.ID, "77");
    EXPECT_EQ(series.Title, "X");
    // The ISO date is not stored as 20091205; the title gets 99990101 instead, and the rest of the
    // document is still imported.
    EXPECT_EQ(series.AddedDate, "99990101");
    EXPECT_NE(series.Description, "ERROR: Bad XML file");
    ASSERT_EQ(series.Season.size(), 1);
    ASSERT_EQ(series.Season[0].Episodes.size(), 1);
    EXPECT_EQ(series.Season[0].Episodes[0].Name, "S01-E001:  Pilot");
    // Looks at every log line and names the one that fails. Only the error and warning prefixes
    // are refused, so other lines may appear.
    for (const QString& l : ErrorLog) EXPECT_FALSE(l.startsWith("[ERROR]") || l.startsWith("[WARNING]")) << l.toStdString();
}

// A series document read again without persons leaves the series without cast.
TEST_F(Import, SeriesDocumentWithoutPersonsClearsTheCast)
{
    Put("Ser/X.mmSeries.xml", "<Series><Global><WebServiceID>77</WebServiceID><Added>1/1/2020</Added></Global></Series>");
    // Stands for the series from an earlier import. The id 77 makes the document find this title
    // instead of adding one, which the count of one confirms.
    tTitle old;
    old.ID = "77";
    old.CastCrew.Actors.append({"Al", "Vincent", QString()});
    MovieDB.Title.append(old);
    tDirectoryRec ser;
    ser.Directory = "M:\\Lib\\Ser";
    ser.DiscInfo = {Entry("M:\\Lib\\Ser\\X.mmSeries.xml", "M:\\Lib\\Ser", ctSeries)};
    Directories = {ser};
    Run();
    ASSERT_EQ(MovieDB.Title.size(), 1);
    // The actor must be gone: reading the document replaces the cast, even when it has no persons
    // to put there.
    EXPECT_TRUE(MovieDB.Title[0].CastCrew.Actors.isEmpty());
}

// With the performance monitor on, folder 0 gets the title and the episode timing lines.
TEST_F(Import, PerformanceLinesOfTitleAndEpisodeDocuments)
{
    Put("Show/mymovies.xml", "<Title><ID>t1</ID><LocalTitle>Show</LocalTitle><MediaType>TV Series</MediaType>"
                             "<TVWebServiceID>77</TVWebServiceID></Title>");
    Put("Show/X.S01E01.mmEpisode.xml", "<Episode><Global><SeasonNumber>1</SeasonNumber><EpisodeNumber>1</EpisodeNumber>"
                                       "<SerieWebServiceID>77</SerieWebServiceID></Global></Episode>");
    tDirectoryRec show;
    show.Directory = "M:\\Lib\\Show";
    // The title comes first so that the episode finds its series; the expected lines below follow
    // this order.
    show.DiscInfo = {Entry("M:\\Lib\\Show\\mymovies.xml", "M:\\Lib\\Show\\m.mkv", ctMKV),
        Entry("M:\\Lib\\Show\\X.S01E01.mmEpisode.xml", "M:\\Lib\\Show\\X.S01E01.mkv", ctEpisode, ctMKV)};
    Directories = {show};
    Settings.PerfMon = true;
    // The fixture does not reset this log, so the test empties it before the run and again after
    // reading it.
    PerformanceLog.clear();
    Run();
    QStringList lines;
    for (const QString& l : PerformanceLog) {
        // A line that is exactly one space is kept, since it separates the blocks in the expected
        // text; other lines that start with a space are dropped.
        if (l.startsWith(' ') && l != " ") continue; // the title parser's own lines
        // Timings differ on each run, so a prefix such as "[12.3456] " becomes "[t] ". The pattern
        // wants exactly four decimals, so a change of that format fails the comparison.
        lines << QString(l).replace(QRegularExpression("^\\[\\d+\\.\\d{4}\\] "), "[t] ");
    }
    PerformanceLog.clear();
    // The whole sequence is compared, so a step that is missing, doubled or out of order fails.
    // The closing title line comes once, after the episode's block.
    EXPECT_EQ(lines.join('\n').toStdString(), QStringList({
                                                              "[t] Loading: M:\\Lib\\Show\\mymovies.xml",
                                                              "[t] XML File Loaded",
                                                              "[t] Preprocessing Title XML File",
                                                              "[t] Parsing Title XML for: Show",
                                                              "[t] Parsing Genres",
                                                              "[t] Parsing Categories",
                                                              "[t] Loading: M:\\Lib\\Show\\X.S01E01.mmEpisode.xml",
                                                              "[t] XML File Loaded",
                                                              "[t] Preprocessing Episode XML File",
                                                              "[t] Parsing Episode XML File: M:\\Lib\\Show\\X.S01E01.mmEpisode.xml",
                                                              "[t] Processing Episode Flag Files",
                                                              "[t] Parsing Episode Persons",
                                                              "[t] Processing Episode Artwork",
                                                              "[t] Processing Season Artwork: Show, Season 1",
                                                              "[t] Finished Episode XML File",
                                                              " ",
                                                              "[t] Title XML Processing Done",
                                                              " ",
                                                          })
                                                  .join('\n')
                                                  .toStdString());
}

} // namespace
