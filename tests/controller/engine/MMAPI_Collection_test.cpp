// The discless section against the fake API: the collection record, the export history, the
// change rules of the collection scan and the movie collections of the controller.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Collection.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Registry.h"
#include "platform/PathMap.h"

#include <QDir>
#include <QTimeZone>

namespace {

// The id under which the fake API serves the "Space Stories" collection. It also names the
// collection's folder below MovieCache, so the id must match the served one exactly.
const QString kSpace = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000b1");

// Picks the titles a run fetched out of its log, in log order. The prefix is 4 spaces, 10 letters
// and 1 space, hence mid(15): "    Retrieving Movie ID m-lang: m-lang" becomes "Movie ID m-lang:
// m-lang".
QStringList Retrieved(const QStringList& log)
{
    QStringList out;
    for (const QString& l : log)
        if (l.startsWith(QLatin1String("    Retrieving "))) out << l.mid(15);
    return out;
}

} // namespace

// Fixes what the date and collection rules depend on: an API version that has collections, a date
// format and a known PC time zone. Artwork is off unless a test turns it on.
class Collections : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TGXME.MMAPIVersion = 5.3f;
        TGXME.ExportArtwork = false;
        TGXME.BaseRegPath = QStringLiteral("Software\\TanagerWorks\\Tanager Hubkeeper");
        SetAPIDateFormat();
        // The change rules convert the server's time to the PC's time. With the PC at UTC, the
        // expected results don't depend on the zone of the machine that runs the tests.
        SetPCTimeZone(QTimeZone::utc());
        // The final slash matters: the folder of a title is formed by appending its id directly to
        // this text.
        TGXME.MovieCache = dir.file(QStringLiteral("share/MovieCache/"));
        QDir().mkpath(TGXME.MovieCache);
    }
    void TearDown() override
    {
        // The zone set in SetUp outlives the fixture object, so it is taken back here; otherwise
        // later tests in the same process would run with UTC.
        SetPCTimeZone(std::nullopt);
        EngineTest::TearDown();
    }
    // Reads a date text just as written, without the shift from server time. LastRun and the
    // stored history dates are built with it, so they are on the PC's side of a comparison.
    TDateTime At(const QString& text) { return ParseAPIDateTime(text, TGXME.GlobalDateTimeFormat); }
};

TEST_F(Collections, TheCollectionRecord)
{
    tXMLTree d;
    ASSERT_TRUE(d.Parse(QByteArrayLiteral(
        "<Collection><Global><OriginalTitle>Space Stories</OriginalTitle></Global>"
        "<Personal><Added>3/13/2026</Added><Categories><Category>Classics</Category></Categories></Personal>"
        "<Movies><Movie Title=\"Alien\">a1</Movie><TVSerie Title=\"Show\">s1</TVSerie><Episode Title=\"E\">e1</Episode></Movies></Collection>")));
    // The first document has no attributes on Personal, so this record shows the fallbacks:
    // OriginalTitle becomes the title, and the sort title follows the title.
    tTitle t;
    ASSERT_TRUE(ParseMMXML_MovieCollection(d.documentElement(), t));
    EXPECT_EQ(t.Title, QStringLiteral("Space Stories"));
    EXPECT_EQ(t.SortTitle, QStringLiteral("Space Stories"));
    EXPECT_EQ(t.Description, QStringLiteral("Description Missing"));
    // -1 stands for a collection without a number; 0 is not used for that.
    EXPECT_EQ(t.CollectionNum, -1);
    EXPECT_EQ(t.RatingID, 0);
    EXPECT_FALSE(t.RatedAdult);
    EXPECT_FALSE(t.Watched);
    // Dates are kept as year, month, day without separators, so 3/13/2026 is read month first and
    // becomes 20260313.
    EXPECT_EQ(t.AddedDate, QStringLiteral("20260313"));
    EXPECT_EQ(t.Cats, QStringList{QStringLiteral("Classics")});
    ASSERT_EQ(t.Movie.size(), 3);
    EXPECT_EQ(t.Movie[0].ID, QStringLiteral("a1"));
    // The element name decides the media type of a member: Movie and TVSerie have their own, while
    // Episode falls into mtOther.
    EXPECT_EQ(t.Movie[0].MediaType, mtMovie);
    EXPECT_EQ(t.Movie[1].MediaType, mtTV);
    EXPECT_EQ(t.Movie[2].MediaType, mtOther);
    // Order is the position among the members counted from 0, so the third one has 2.
    EXPECT_EQ(t.Movie[2].Order, 2);
    EXPECT_EQ(t.ImgCoverFront, QStringLiteral("MovCol-Poster.jpg"));
    EXPECT_EQ(t.ImgFront, QStringLiteral("MovCol-BoxSet.jpg"));
    // Personal's attributes win; a title already set is kept over OriginalTitle.
    ASSERT_TRUE(d.Parse(QByteArrayLiteral("<Collection><Global><OriginalTitle>O</OriginalTitle><Rating>3</Rating><Adult>True</Adult></Global>"
                                          "<Personal Title=\"P\" SortTitle=\"S\"><CollectionNumber>4</CollectionNumber><UserRating>5</UserRating>"
                                          "<Watched>True</Watched></Personal></Collection>")));
    tTitle u;
    // Set before parsing to show that a title already in the record does not hold against the
    // Title attribute of Personal.
    u.Title = QStringLiteral("Kept");
    ParseMMXML_MovieCollection(d.documentElement(), u);
    EXPECT_EQ(u.Title, QStringLiteral("P"));
    EXPECT_EQ(u.SortTitle, QStringLiteral("S"));
    EXPECT_EQ(u.CollectionNum, 4);
    EXPECT_EQ(u.Stars, 5);
    EXPECT_EQ(u.RatingID, 3);
    EXPECT_TRUE(u.RatedAdult);
    EXPECT_TRUE(u.Watched);
    // Without an Added element the date becomes 99990101, which as text in this form sorts behind
    // ordinary dates.
    EXPECT_EQ(u.AddedDate, QStringLiteral("99990101"));
    // A null node is refused by the return value, so a caller can tell it from a record filled
    // with fallbacks.
    EXPECT_FALSE(ParseMMXML_MovieCollection(tXMLNode(), u));
}

TEST_F(Collections, TheExportHistory)
{
    // The third argument chooses the action: 0 reads the stored date, another value stores it.
    // Reading an unknown id gives 0, which therefore means "nothing stored".
    EXPECT_EQ(ExportHistoryCheck(QStringLiteral("x"), 3, 0), 0);
    // 46000.5 has an exact binary form, so the comparisons below need no tolerance.
    EXPECT_EQ(ExportHistoryCheck(QStringLiteral("x"), 3, 46000.5), 0);
    EXPECT_EQ(ExportHistoryCheck(QStringLiteral("x"), 3, 0), 46000.5);
    // The second argument selects the date: 3 is the personal one and 1 the country one. 0 selects
    // neither, so it gives 0 although the id has a stored date.
    EXPECT_EQ(ExportHistoryCheck(QStringLiteral("x"), 0, 0), 0);
    EXPECT_EQ(ExportHistoryCheck(QStringLiteral("X"), 3, 0), 0); // exact ids
    // A second kind of date for the same id goes into the existing entry and leaves the personal
    // date alone. The size of 1 also shows that the lookup of "X" added no entry.
    ExportHistoryCheck(QStringLiteral("x"), 1, 46001);
    ASSERT_EQ(TGXME.ExportHistory.size(), 1);
    EXPECT_EQ(TGXME.ExportHistory[0].countryDataChanged, 46001);
    EXPECT_EQ(TGXME.ExportHistory[0].personalDataChanged, 46000.5);
}

TEST_F(Collections, TheChangeRules)
{
    TGXME.ProgramName = QStringLiteral("QHB");
    TGXME.ChangesOnly = true;
    TGXME.TestExport = true;
    TGXME.ChangesSince = QStringLiteral("Last Run");
    // The limit for "Last Run" comes from the registry, so it has to be written before the scans
    // start.
    ASSERT_TRUE(WriteRegDateTime(QString(), QStringLiteral("LastRun"), At(QStringLiteral("1/15/2026 11:30:00 AM"))));
    // Two weeks before LastRun, so no zone shift can move it across the limit. Each date that is
    // not under test in a case gets this value.
    const QString old = QStringLiteral("1/1/2026 12:00:00 PM");
    struct Case
    {
        QString id, type, global, personal, language, country;
        // When true, the case's personal date is put into the export history before the scan, as
        // if the title had been exported with it.
        bool storePersonal;
        QString reasonLine; // empty: not exported
    };
    // The server is one hour ahead of the PC in January. In c-global, 1:00 PM there is 12:00 here,
    // after 11:30, so it is exported. c-same and c-other have the same dates and differ in the
    // stored history alone. The date of m-bad cannot exist and does not count as a change.
    const Case cases[] = {
        // 12:00 server time in winter is 11:00 UTC: before LastRun.
        {"c-winter", "MovieCollection", "1/15/2026 12:00:00 PM", old, old, old, true, ""},
        {"c-global", "MovieCollection", "1/15/2026 1:00:00 PM", old, old, old, true, " Global Data Change Detected:  "},
        // Collections compare the personal date with the history, movies with LastRun.
        {"c-same", "MovieCollection", old, "1/16/2026 9:00:00 AM", old, old, true, ""},
        {"c-other", "MovieCollection", old, "1/16/2026 9:00:00 AM", old, old, false, " Personal Data Change Detected:  "},
        {"m-later", "Movie", old, "1/16/2026 9:00:00 AM", old, old, true, " Personal Data Change Detected:  "},
        {"m-lang", "Movie", old, old, "1/16/2026 9:00:00 AM", old, false, " Language Data Change Detected:  "},
        {"m-country", "Movie", old, old, old, "1/16/2026 9:00:00 AM", false, " Country Data Change Detected:  "},
        {"m-bad", "Movie", "13/45/2020", old, old, old, false, ""},
        // A discless movie's dates are the server's time too: 12:00 and 12:29 there are before
        // LastRun (11:30 here), 12:31 after it.
        {"m-global-winter", "Movie", "1/15/2026 12:00:00 PM", old, old, old, false, ""},
        {"m-personal-winter", "Movie", old, "1/15/2026 12:29:00 PM", old, old, false, ""},
        {"m-personal-later", "Movie", old, "1/15/2026 12:31:00 PM", old, old, false, " Personal Data Change Detected:  "},
        {"m-global-later", "Movie", "1/15/2026 12:31:00 PM", old, old, old, false, " Global Data Change Detected:  "},
    };
    for (const Case& c : cases) {
        // The id serves as title too, so the expected log line can be built from the case alone.
        // The arg call with six texts replaces all places in one pass.
        api.Add(QStringLiteral("<CollectionItem id=\"%1\" type=\"%2\" title=\"%1\" globalDataChanged=\"%3\" personalDataChanged=\"%4\" "
                               "languageDataChanged=\"%5\" countryDataChanged=\"%6\"/>")
                    .arg(c.id, c.type, c.global, c.personal, c.language, c.country));
        if (c.storePersonal) ExportHistoryCheck(c.id, 3, At(c.personal));
    }
    TGXME.SearchFilterText.clear();
    // Both kinds are scanned before the log is read, so one list of lines answers for all the
    // cases.
    GetMediaCollection(memo, QStringLiteral("Movie"));
    GetMediaCollection(memo, QStringLiteral("MovieCollection"));
    const QStringList log = RunLog();
    for (const Case& c : cases) {
        const bool exported = Retrieved(log).contains(c.type + QStringLiteral(" ID ") + c.id + QStringLiteral(": ") + c.id);
        EXPECT_EQ(exported, !c.reasonLine.isEmpty()) << c.id.toStdString();
        if (!exported) continue;
        const qsizetype at = log.indexOf(QStringLiteral("    Retrieving ") + c.type + QStringLiteral(" ID ") + c.id + QStringLiteral(": ") + c.id);
        // The reason stands two lines above the "Retrieving" line. value() gives an empty text for
        // an index outside the log, so a missing reason fails the check instead of stopping the
        // program.
        EXPECT_TRUE(log.value(at - 2).startsWith(c.reasonLine)) << c.id.toStdString() << " " << log.value(at - 2).toStdString();
    }
    // The collection's personal line compares with the stored date.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) {
        return l.startsWith(QLatin1String(" Personal Data Change Detected:  ")) && l.contains(QLatin1String(" <> "));
    }));
    // The request lists "Media" whatever the kind.
    for (const tFakeMMRequest& r : api.Requests())
        if (r.Command == QLatin1String("GetCollection")) {
            EXPECT_EQ(r.Param(QStringLiteral("ListType")), QStringLiteral("Media"));
        }
}

TEST_F(Collections, TheControllerKeepsItsCollections)
{
    TGXME.ProgramName = QStringLiteral("QHB");
    TGXME.ExportArtwork = true;
    TGXME.OverwriteArt = true;
    // Two ids the API serves and one it does not. Ids that were found are taken off the list, so
    // only "gone" is left after the run.
    TGXME.TitleIDList = {kSpace, QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a2"), QStringLiteral("gone")};
    ExportDisclessMovies(memo);
    EXPECT_EQ(TGXME.TitleIDList, QStringList{QStringLiteral("gone")});
    const QStringList got = Retrieved(RunLog());
    // Movies come before collections. Alien is fetched although its id is not in TitleIDList, so
    // the list does not narrow this run.
    EXPECT_EQ(got, (QStringList{"Movie ID 6f1c2a40-0000-4000-8000-0000000000a1: Alien", "Movie ID 6f1c2a40-0000-4000-8000-0000000000a2: Night Train", "MovieCollection ID " + kSpace + ": Space Stories"}));
    // Points into MovieDB.Title, so it must not be used after the second export further down.
    const tTitle* space = nullptr;
    for (const tTitle& t : TGXME.MovieDB.Title)
        if (t.ID == kSpace) space = &t;
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->MediaType, mtCols);
    EXPECT_EQ(space->Movie.size(), 2);
    EXPECT_EQ(space->CollectionNum, 4);
    // Three titles were fetched but one entry exists: the two movies leave nothing in the history,
    // the collection does.
    ASSERT_EQ(TGXME.ExportHistory.size(), 1);
    EXPECT_EQ(TGXME.ExportHistory[0].GUID, kSpace);
    EXPECT_EQ(TGXME.ExportHistory[0].personalDataChanged, At(QStringLiteral("3/13/2026 7:00:00 PM")));
    const QString folder = TGXME.MovieCache + kSpace + QLatin1Char('/');
    for (const char* f : {"MovCol-Poster.jpg", "MovCol-Folder.jpg", "MovCol-BoxSet.png"}) EXPECT_TRUE(QFile::exists(folder + QString::fromLatin1(f))) << f;
    // An image the API does not have gives a skip line in the run log.
    EXPECT_TRUE(RunLog().contains(QStringLiteral("     SKIPPING:  The requested Movie Backdrop image does not exist in My Movies for this Title")));
    // Before 5.30: the banner and nothing else.
    api.ClearRequests();
    TGXME.MMAPIVersion = 5.2f;
    // The run log keeps growing over the test, so its length marks where the lines of the second
    // run begin.
    const int before = RunLog().size();
    ExportDisclessMovies(memo);
    EXPECT_TRUE(api.Requests().isEmpty());
    EXPECT_TRUE(RunLog().mid(before).join(QLatin1Char('\n')).contains(QLatin1String("This feature requires My Movies v5.30 PR4 or newer")));
}

TEST_F(Collections, TheExporterHasNoCollections)
{
    TGXME.ProgramName = QStringLiteral("TGXE");
    TGXME.TestExport = true;
    TGXME.SAVEString = QStringLiteral("WILL SAVE");
    // The path map is one object for the whole process. It is emptied before use and again after
    // the export, so that the mapping of M: does not reach other tests.
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
    QDir().mkpath(dir.file(QStringLiteral("media/Movies/Alien")));
    ExportDisclessMovies(memo);
    PathMap::instance().clear();
    // The two movies are fetched, but no collection is asked for and nothing is kept in MovieDB,
    // unlike in a controller run.
    EXPECT_EQ(Retrieved(RunLog()).size(), 2);
    EXPECT_EQ(api.Count(QStringLiteral("GetMovieCollection")), 0);
    EXPECT_TRUE(TGXME.MovieDB.Title.isEmpty());
}

TEST_F(Collections, AFailedListingIsToldToTheRunDriver)
{
    TGXME.ProgramName = QStringLiteral("QHB");
    // Starts with the opposite of the expected value, so true can come only from the call. The
    // second call then has to turn that true back into false.
    bool read = false;
    ExportDisclessMovies(memo, &read);
    EXPECT_TRUE(read);
    tFakeMMFault failed;
    failed.Kind = tFakeMMFault::Failed;
    failed.Text = QStringLiteral("Busy");
    api.SetFault(QStringLiteral("GetCollection"), failed);
    ExportDisclessMovies(memo, &read);
    EXPECT_FALSE(read);
    EXPECT_TRUE(RunLog().contains(QStringLiteral("[ERROR] Bad API Response for GetCollection")));
    // The errors log line also carries the text of the API's refusal, here "Busy".
    EXPECT_EQ(ErrorLog().last(), QStringLiteral("[ERROR] Bad API Reponse (\"Busy\") for GetCollection"));
    EXPECT_EQ(TGXME.ExportErrorCount, 2);
}
