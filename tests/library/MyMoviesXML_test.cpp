// The title document parser in whole-title mode (documents of each kind against golden
// dumps) and its pieces: dates, episode names and file names, running times, persons,
// genres, series parents, error lines.
#include "tests/library/ParserGlobals.h"
#include "shared/TGX_Ratings.h"
#include "tests/fixtures/library/LibraryTestKit.h"

#include <QDomDocument>

#include <gtest/gtest.h>

using namespace ParserGlobals;

using namespace LibraryTestKit;

namespace {

// Runs the title document parser and its helper functions, comparing whole records with golden
// dumps and single results with fixed values. The parsers share global state, so tests that depend
// on it create a ParserState first: it empties the globals and installs made-up ratings, and its
// destructor empties most of them again even when an ASSERT leaves the test early. Flags such as
// CreateEpiFiles must be set after it, because its constructor resets them. ParseWhole then
// appends a title to MovieDB, parses into it and returns its index, through which the tests read
// the result.
struct ParserState
{
    ParserState()
    {
        MovieDB = tMovieDB();
        TVParents.clear();
        Directories.clear();
        LastMountedFile.clear();
        CreateEpiFiles = false;
        ProgramName.clear();
        RatingsMap.clear();
        const char* regions[] = {"United States", "United Kingdom"};
        // Two regions, each for films and for TV, make four maps with the levels -2 to 9. The
        // texts are made up, such as "United Kingdom TV level 3", so a dump shows which map and
        // level a rating came from.
        for (const char* r : regions)
            for (bool tv : {false, true}) {
                tRatingsMap m;
                m.Region = r;
                m.TV = tv;
                for (int level = -2; level <= 9; ++level)
                    m.SetRating(level, QString("%1%2 level %3").arg(r, tv ? " TV" : "").arg(level));
                RatingsMap.append(m);
            }
    }
    ~ParserState()
    {
        RatingsMap.clear();
        MovieDB = tMovieDB();
        TVParents.clear();
        LastMountedFile.clear();
        CreateEpiFiles = false;
        ProgramName.clear();
    }
};

// Parses a document in whole-title mode into a new title the way the import prepares it.
int ParseWhole(const QByteArray& xml, QStringList& errors, QStringList& rentals)
{
    QDomDocument doc;
    const QDomElement root = LoadRoot(xml, doc);
    tTitle t;
    t.ID = root.firstChildElement("ID").text();
    // Only a missing LocalTitle falls back to "Folder Name"; an element that is present but empty
    // gives an empty title.
    t.Title = root.firstChildElement("LocalTitle").isNull() ? QStringLiteral("Folder Name") : root.firstChildElement("LocalTitle").text();
    MovieDB.Title.append(t);
    // Taken after the append, so it is the index of the new title even when earlier calls have
    // left titles in the library.
    const int T = int(MovieDB.Title.size()) - 1;
    // The two -1 values stand where a folder and a disc index would go: the whole title is parsed,
    // tied to no scanned folder.
    ParseMMXML_Title(QStringLiteral("MyMoviesAPI"), root, T, -1, -1, TVParents, errors, rentals);
    return T;
}

class WholeTitleGolden : public ::testing::TestWithParam<const char*>
{
};

TEST_P(WholeTitleGolden, MatchesGoldenDump)
{
    // Must stay ahead of the next two assignments, since its constructor clears both globals.
    ParserState state;
    CreateEpiFiles = true;
    LastMountedFile = QStringLiteral("\\\\NAS\\movies\\heat\\heat.iso");
    QStringList errors, rentals;
    const QString name = QString::fromLatin1(GetParam());
    const int T = ParseWhole(ReadFile(FixtureDir() + "/docs/" + name + ".xml"), errors, rentals);
    QString out = DumpTitle(MovieDB.Title[T]);
    // Series parents and the two report lists lie outside the title record, so they are added to
    // the dump by hand. A change in any of them then breaks the golden comparison too.
    for (const tTitle& p : TVParents) out += "TVParent " + p.ID + " [" + p.Title + "] sort=" + p.SortTitle + " dir=" + p.Directory + " imdb=" + p.IMDB + " added=" + p.AddedDate + " online=" + B(p.Online) + " parent=" + B(p.TVSeriesParent) + "\n";
    for (const QString& e : errors) out += "ErrorLog: " + e + "\n";
    for (const QString& r : rentals) out += "Rental: " + r + "\n";
    ExpectGolden("title_" + name + ".txt", out);
    // The parser stamps the title with the current time, which no golden file could match, so it
    // is only checked for being set.
    EXPECT_NE(MovieDB.Title[T].LastChanged, 0.0);
}

// Each name selects docs/<name>.xml as input and title_<name>.txt as the expected dump; a new case
// needs both files.
INSTANTIATE_TEST_SUITE_P(Documents, WholeTitleGolden,
    ::testing::Values("movie", "tv_dvd", "tv_bluray", "tv_bluray_nompls", "boxset", "minimal", "absurd"));

TEST(MyMoviesXML, ProcessDateString)
{
    struct Case
    {
        const char* xml;
        const char* expected;
    };
    // The text is cut at slashes and dashes into exactly three parts and put together as year,
    // month, day, with no check that they are numbers or a real day: 13/45/2009 gives 20091345. A
    // time after a blank is dropped. Month and day get one leading zero when short, so "a" becomes
    // "0a" and an empty part "0", which is why "//" gives "00". The year is not padded. Any other
    // number of parts gives 99990101.
    const Case cases[] = {
        {"<d>12/5/2009</d>", "20091205"},
        {"<d>7/4/1999</d>", "19990704"},
        {"<d>1-5-2010 00:00:00</d>", "20100105"},
        {"<d>1/1/1753</d>", "17530101"},
        {"<d>2009</d>", "99990101"},
        {"<d></d>", "99990101"},
        {"<d>1/2/3/4</d>", "99990101"},
        {"<d>13/45/2009</d>", "20091345"},
        {"<d>a/b/cdef</d>", "cdef0a0b"},
        {"<d>2/29/2001</d>", "20010229"},
        {"<d>2/29/2004</d>", "20040229"},
        {"<d>12/5/09</d>", "091205"},
        {"<d>123//2009-x</d>", "99990101"},
        {"<d>//</d>", "00"},
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        doc.setContent(QByteArray(c.xml));
        EXPECT_EQ(ProcessDateString(doc.documentElement()).toStdString(), c.expected) << c.xml;
    }
    EXPECT_EQ(ProcessDateString(QDomElement()), "99990101");
}

TEST(MyMoviesXML, EpisodeNamesAndFileNames)
{
    EXPECT_EQ(FormatEpisodeName(1, 5, "Pilot"), "S01-E005:  Pilot");
    // Numbers too long for their field keep their last digits: season 123 becomes 23 and episode
    // 1234 becomes 234.
    EXPECT_EQ(FormatEpisodeName(123, 1234, "X"), "S23-E234:  X");
    EXPECT_EQ(FormatEpisodeFilename("Lost", 1, 5), "Lost.S01e005");
    EXPECT_EQ(FormatEpisodeFilename("Lost", 123, 1234), "Lost.S23e234");
    // Characters that Windows forbids in file names are dropped, not replaced, and so is the tab:
    // "1/2" becomes "12". Blanks stay.
    EXPECT_EQ(FormatEpisodeFilename("What? A \"Show\": 1/2 <x>|\\*\t", 2, 3), "What A Show 12 x.S02e003");
}

TEST(MyMoviesXML, FullEpisodeFilenameUsesTheSeriesParentAndTheEpisodeFolder)
{
    ParserState state;
    tTitle parent;
    parent.ID = "73739";
    parent.Title = "Lost";
    tTitle t;
    t.Title = "Lost: Season 1";
    // The link to the parent is this ID, equal to the parent's own ID; the position in the library
    // does not matter, and here the parent comes second.
    t.TVSeriesID = "73739";
    tSeason s;
    s.SeaNum = 1;
    tEpisode iso;
    iso.EpiNum = 5;
    iso.Loc = "D:\\TV\\Lost S1 D2.iso";
    iso.Container = ctISO;
    tEpisode dvd;
    dvd.EpiNum = 6;
    dvd.Loc = "D:\\TV\\Lost S1 D3";
    dvd.Container = ctDVDFolder;
    s.Episodes = {iso, dvd};
    t.Season = {s};
    MovieDB.Title = {t, parent};
    // An image is a file, so the episode file goes into the folder around it.
    EXPECT_EQ(FullEpisodeFilename(0, 0, 0), "D:\\TV\\Lost.S01e005");
    // A disc folder is itself the place for the episode file, so its name stays in the path.
    EXPECT_EQ(FullEpisodeFilename(0, 0, 1), "D:\\TV\\Lost S1 D3\\Lost.S01e006");
    ProgramName = "QHB";
    // With this program name the result is the bare file name without a folder.
    EXPECT_EQ(FullEpisodeFilename(0, 0, 0), "Lost.S01e005");
    ProgramName.clear();
    MovieDB.Title.removeLast(); // parent missing: named after its own title (":" removed)
    EXPECT_EQ(FullEpisodeFilename(0, 0, 0), "D:\\TV\\Lost Season 1.S01e005");
    // A season or title index out of range gives an empty string instead of reading past the list.
    EXPECT_EQ(FullEpisodeFilename(0, 3, 0), "");
    EXPECT_EQ(FullEpisodeFilename(7, 0, 0), "");
}

TEST(MyMoviesXML, RunningTimeTexts)
{
    struct Case
    {
        const char* attrs;
        const char* text;
        int seconds;
    };
    // The text keeps the attributes as written while the seconds are computed from them: 01, 23
    // and 45 give 3600 + 1380 + 45 = 5025. Hours of "00" are left out, but missing hours still
    // leave the "h". A part that is no number counts as 0, so 2, x and 5 give 7205. A total too
    // large for an int is held at 2147483647.
    const Case cases[] = {
        {R"(Hours="01" Minutes="23" Seconds="45")", "01h23m45s", 5025},
        {R"(Hours="00" Minutes="45" Seconds="00")", "45m00s", 2700},
        {R"(Hours="00" Minutes="00" Seconds="00")", "0s", 0},
        {R"(Minutes="45" Seconds="00")", "h45m00s", 2700},
        {R"(Hours="00")", "0s", 0},
        {R"(Hours="2" Minutes="x" Seconds="5")", "2hxm5s", 7205},
        {R"(Hours="99999999" Minutes="0" Seconds="0")", "99999999h0m0s", 2147483647},
    };
    for (const Case& c : cases) {
        // A new state for each case, so index 0 below is the episode this case has just added.
        ParserState state;
        MovieDB.Title.append(tTitle());
        MovieDB.Title[0].DiscType = dtHDDVD;
        QDomDocument doc;
        doc.setContent(QString(R"(<Title Number="1" ContainsEpisode="True" TVSeason="1" TVEpisode="1" %1/>)").arg(c.attrs));
        QStringList errors;
        // The return value is the element's own Number attribute, also when the element is an
        // episode.
        EXPECT_EQ(ParseMMXML_TitleChapter("f", 0, -1, -1, doc.documentElement(), "", errors, ctISO), "1");
        const tEpisode& e = MovieDB.Title[0].Season[0].Episodes[0];
        EXPECT_EQ(e.Runtime.toStdString(), c.text) << c.attrs;
        EXPECT_EQ(e.RuntimeInSeconds, c.seconds) << c.attrs;
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_FALSE(MovieDB.Title[0].ShowEpisodes); // HD DVD titles get no episode list
    }
}

TEST(MyMoviesXML, MarkerNamesOfImagesReplaceOnlyTheImagesOwnExtension)
{
    struct Case
    {
        const char* loc;
        tContainers kind;
        bool create;
        const char* name;
    };
    // The marker name uses the last two digits of the episode, e23, while the label before it
    // keeps three, E123. Only the final extension is cut, in either case: "Show.iso.Disc1.ISO"
    // keeps its inner ".iso". A disc folder has no file name to build on, so its marker is just
    // e23.txt, and an .mkv file gets no marker.
    const Case cases[] = {
        {"D:\\TV\\Show.iso", ctISO, true, "S01-E123:  <Set Episode File Path to: Show.e23.txt in MyMovies>"},
        {"D:\\TV.iso\\Show.iso.Disc1.ISO", ctISO, true, "S01-E123:  <Set Episode File Path to: Show.iso.Disc1.e23.txt in MyMovies>"},
        {"D:\\TV\\Show D1", ctDVDFolder, true, "S01-E123:  <Set Episode File Path to: e23.txt in MyMovies>"},
        {"D:\\TV\\Show.mkv", ctMKV, true, "S01-E123:  <Episode Name Unknown>"},
        {"D:\\TV\\Show.iso", ctISO, false, ""}, // whole-title mode without marker files: no name
    };
    for (const Case& c : cases) {
        ParserState state;
        CreateEpiFiles = c.create;
        MovieDB.Title.append(tTitle());
        // For a DVD the episode list is switched on, which the ASSERT below relies on; the HD DVD
        // titles above leave it off.
        MovieDB.Title[0].DiscType = dtDVD;
        QDomDocument doc;
        doc.setContent(QByteArray(R"(<Title Number="1" ContainsEpisode="True" TVSeason="1" TVEpisode="123"/>)"));
        QStringList errors;
        ParseMMXML_TitleChapter(QString::fromUtf8(c.loc), 0, -1, -1, doc.documentElement(), "", errors, c.kind);
        ASSERT_TRUE(MovieDB.Title[0].ShowEpisodes);
        EXPECT_EQ(MovieDB.Title[0].Season[0].Episodes[0].Name.toStdString(), c.name) << c.loc;
    }
}

TEST(MyMoviesXML, TitleElementsThatAreNoEpisodesGiveTheirNumberOnly)
{
    ParserState state;
    MovieDB.Title.append(tTitle());
    QStringList errors;
    QDomDocument doc;
    doc.setContent(QByteArray(R"(<x><Title Number="7"/><Chapter Number="3"/><Title Number="8" ContainsEpisode="0"/></x>)"));
    const QDomElement x = doc.documentElement();
    EXPECT_EQ(ParseMMXML_TitleChapter("f", 0, -1, -1, x.firstChildElement(), "", errors, ctISO), "7");
    // A chapter that is no episode gives an empty string, not the number of the title passed in
    // with it.
    EXPECT_EQ(ParseMMXML_TitleChapter("f", 0, -1, -1, x.firstChildElement("Chapter"), "7", errors, ctISO), "");
    // ContainsEpisode="0" counts the same as a missing attribute.
    EXPECT_EQ(ParseMMXML_TitleChapter("f", 0, -1, -1, x.lastChildElement(), "", errors, ctISO), "8");
    EXPECT_TRUE(MovieDB.Title[0].Season.isEmpty());
    EXPECT_FALSE(ParseMMXML_Discs("f", 0, -1, -1, QDomElement(), errors));
}

TEST(MyMoviesXML, PersonsReplaceTheListsAndGenresGrowTheLibraryList)
{
    tCastCrew cc;
    cc.Actors.append(tActor{"Old", "Role", ""});
    cc.Crew.Art.append(tCrewMember{"Old", ""});
    // A missing Persons element returns false but still empties the lists, so a record parsed
    // before does not keep its old cast.
    EXPECT_FALSE(ParseMMXML_Persons(QDomElement(), cc));
    EXPECT_TRUE(cc.Actors.isEmpty());
    EXPECT_TRUE(cc.Crew.Art.isEmpty());

    QStringList library;
    QStringList a, b, c;
    QDomDocument d1, d2, d3;
    d1.setContent(QByteArray("<Genres><Genre>Drama</Genre><Genre>Action</Genre></Genres>"));
    d2.setContent(QByteArray("<Genres><G>drama</G><Genre>Drama</Genre></Genres>"));
    d3.setContent(QByteArray("<Genres/>"));
    EXPECT_TRUE(ParseMMXML_GenreCats(d1.documentElement(), a, library));
    // The title's list takes each child's text whatever the tag is called, here G. The library
    // list grows only by texts it lacks, compared with case: "drama" is new beside "Drama", while
    // the second "Drama" is not added again.
    EXPECT_TRUE(ParseMMXML_GenreCats(d2.documentElement(), b, library));
    c = QStringList{"Stale"};
    // An empty Genres element empties the list, while a missing one, tried at the end, returns
    // false and leaves it alone.
    EXPECT_TRUE(ParseMMXML_GenreCats(d3.documentElement(), c, library));
    EXPECT_EQ(a, QStringList({"Drama", "Action"}));
    EXPECT_EQ(b, QStringList({"drama", "Drama"}));
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(library, QStringList({"Drama", "Action", "drama"}));
    QStringList untouched{"Keep"};
    EXPECT_FALSE(ParseMMXML_GenreCats(QDomElement(), untouched, library));
    EXPECT_EQ(untouched, QStringList{"Keep"});
}

TEST(MyMoviesXML, TwoTitlesOfOneSeriesMakeOneParent)
{
    ParserState state;
    QStringList errors, rentals;
    const QByteArray a = R"(<Title><ID>A</ID><LocalTitle>Lost: Season 1</LocalTitle><MediaType>TV Series</MediaType><TVWebServiceID>73739</TVWebServiceID></Title>)";
    const QByteArray b = R"(<Title><ID>B</ID><LocalTitle>Lost: Season 2</LocalTitle><MediaType>TV Series</MediaType><TVWebServiceID>73739</TVWebServiceID><Edition>RENTAL copy</Edition></Title>)";
    ParseWhole(a, errors, rentals);
    // The second title has the same series ID and finds the parent made by the first. The parent's
    // title is the part before the colon, and its sort title remains that of the first season.
    ParseWhole(b, errors, rentals);
    ASSERT_EQ(TVParents.size(), 1);
    EXPECT_EQ(TVParents[0].Title, "Lost");
    EXPECT_EQ(TVParents[0].SortTitle, "Lost: Season 1");
    // The word RENTAL in the Edition puts the title on the rental list; the first title has no
    // edition and is not listed.
    EXPECT_EQ(rentals, QStringList{"Lost: Season 2"});
    EXPECT_TRUE(errors.isEmpty());
}

TEST(MyMoviesXML, ControllerBuildReplacesTheDiscs)
{
    ParserState state;
    QStringList errors, rentals;
    const QByteArray doc = R"(<Title><ID>A</ID><PersonalData><DiscLocations><Disc Name="D" LocationA="X:\a.mkv"/></DiscLocations></PersonalData></Title>)";
    tTitle t;
    t.DiscInfo.append(tDiscInfo());
    t.DiscInfo[0].Loc = "Y:\\old.iso";
    MovieDB.Title.append(t);
    QDomDocument d;
    const QDomElement root = LoadRoot(doc, d);
    ParseMMXML_Title("MyMoviesAPI", root, 0, -1, -1, TVParents, errors, rentals);
    // With no program name set, the document's disc joins the one already there.
    EXPECT_EQ(MovieDB.Title[0].DiscInfo.size(), 2);
    ProgramName = "QHB";
    ParseMMXML_Title("MyMoviesAPI", root, 0, -1, -1, TVParents, errors, rentals);
    // With the program name set, the list is rebuilt from the document alone: the two discs from
    // before give way to one, where appending would have made three.
    ASSERT_EQ(MovieDB.Title[0].DiscInfo.size(), 1);
    EXPECT_EQ(MovieDB.Title[0].DiscInfo[0].Loc, "X:\\a.mkv");
    EXPECT_EQ(MovieDB.Title[0].DiscInfo[0].Container, ctMKV);
    // The folder field takes the disc's location as it stands, file name included.
    EXPECT_EQ(MovieDB.Title[0].Directory, "X:\\a.mkv");
}

} // namespace
