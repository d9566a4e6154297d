// The title list pass over a small library: nesting per view, episode hiding, parental and
// category rules, the advanced filters, genres and categories, the six searches, the sort
// keys and both sort directions.
#include "frontend/views/movies/TGX_TitleList.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Feeds the list builder a fixed library together with filters, an optional user and an optional
// controller state, and checks which titles come out, under which sort keys and in what order. The
// builder gets everything as arguments, so a test changes a few fields of one setup object and
// runs it. Filter rules are checked by a large table of titles that must or must not appear;
// sorting uses a smaller library with exact keys and order. Some tests address library titles by
// position, so the order in which the library is filled matters.
tTitle Make(const QString& id, const QString& title, tMediaType mt = mtMovie)
{
    tTitle t;
    t.ID = id;
    t.Title = title;
    t.SortTitle = title;
    t.MediaType = mt;
    t.RatingID = 1;
    t.Stars = 5;
    t.Year = 2000;
    t.Runtime = 100;
    t.AddedDate = QStringLiteral("2000-01-01");
    t.ReleaseDate = QStringLiteral("2000-06-01");
    return t;
}

// A set can reach its children in two ways: by the member's own ID, as the box set does with
// "kid2", or through its title IDs, as the collection does with "MEM".
tMovie Member(const QString& id, const QStringList& titleIds = {})
{
    tMovie m;
    m.ID = id;
    m.TitleIDs = titleIds;
    return m;
}

tAudioTracks Audio(const QString& type)
{
    tAudioTracks a;
    a.AudioType = type;
    return a;
}

tCrewMember Crew(const QString& name)
{
    tCrewMember c;
    c.Name = name;
    return c;
}

// About thirty titles: box set, collections, series with episodes, ratings, adult titles,
// categories, audio tracks, the watch list, and titles with awkward values.
QList<tTitle> Library()
{
    // Append new titles at the end. Tests use fixed positions such as 0 for BOX, 3 for COL, 6 for
    // SER, 12 for UNR, 18 for WLT and 23 for DTS, and an insertion would silently shift them to
    // other titles.
    QList<tTitle> l;
    auto add = [&](tTitle t, const std::function<void(tTitle&)>& f = {}) {
        if (f)
            f(t);
        l.append(t);
    };
    add(Make("BOX", "Box Set"), [](tTitle& t) {
        t.SeriesBoxSetParent = true;
        t.ChildTitles = {"KID1"};
        // KID2 is named in lower case here to show that the member's ID is matched whatever its
        // case.
        t.Movie = {Member("kid2")};
        t.DiscInfo = {tDiscInfo()};
        // The set itself is unrated, so its children decide under a rating limit: with KID1 at 2
        // and KID2 at 7, limit 1 hides the set and limit 2 shows it through KID1. Disallowing
        // unrated titles still hides the set, although both children are rated.
        t.RatingID = 0;
        t.AddedDate = "2020-01-01";
    });
    add(Make("KID1", "Kid One"), [](tTitle& t) {
        t.SeriesBoxSetChild = true;
        t.PID = "BOX";
        t.RatingID = 2;
        t.AddedDate = "2021-05-05";
    });
    add(Make("KID2", "Kid Two"), [](tTitle& t) {
        t.SeriesBoxSetChild = true;
        t.PID = "BOX";
        t.RatingID = 7;
        t.Cats = {"Unblock"};
    });
    add(Make("COL", "Collection", mtCols), [](tTitle& t) {
        // "MW-1" is no title's ID, so the collection can find MEM only through the title IDs.
        // MEM's rating of 5 hides the collection at limit 2 and shows it at limit 5.
        t.Movie = {Member("MW-1", {"MEM"})};
        t.RatingID = 0;
    });
    add(Make("MEM", "Member"), [](tTitle& t) {
        t.MovieColChild = true;
        t.RatingID = 5;
    });
    // Neither ID exists in the library, so the collection has no member to show and is left out.
    add(Make("COLX", "Empty Collection", mtCols), [](tTitle& t) { t.Movie = {Member("MISSING", {"GONE"})}; });
    add(Make("SER", "Series", mtTV), [](tTitle& t) {
        t.TVSeriesParent = true;
        t.SeriesInfo.XMLLoaded = true;
        t.AddedDate = "2019-01-01";
    });
    add(Make("EP1", "Series S1", mtTV), [](tTitle& t) {
        t.TVSeriesID = "ser";
        // Series are filtered by the discs of their episodes. EP1 is Blu-ray and EP2 keeps the
        // default type, so SER matches both the Blu-ray and the DVD filter, while SERN without
        // episodes fails the Blu-ray one.
        t.DiscType = dtBluray;
        t.Cats = {"Drama"};
        t.AddedDate = "2022-02-02";
    });
    add(Make("EP2", "Series S2", mtTV), [](tTitle& t) {
        t.TVSeriesID = "SER";
        t.Cats = {"Comedy"};
    });
    add(Make("SERN", "Series Empty", mtTV), [](tTitle& t) {
        t.TVSeriesParent = true;
        t.SeriesInfo.XMLLoaded = true;
    });
    // No series has this ID, so the episode has no parent to nest under and is listed by itself.
    add(Make("ORPH", "Orphan Episode", mtTV), [](tTitle& t) { t.TVSeriesID = "NOSERIES"; });
    add(Make("ADU", "Adult"), [](tTitle& t) { t.RatedAdult = true; });
    add(Make("UNR", "Unrated"), [](tTitle& t) { t.RatingID = 0; });
    add(Make("R8", "Rated Eight"), [](tTitle& t) { t.RatingID = 8; });
    add(Make("DOC", "Documentary", mtDoc));
    add(Make("MUS", "Concert", mtMusic));
    add(Make("OTH", "Other", mtOther));
    add(Make("WAT", "Watched"), [](tTitle& t) {
        t.WatchedTGX = true;
        t.Watched = true;
        t.Cats = {"Unblock"};
    });
    add(Make("WLT", "Listed"), [](tTitle& t) { t.WatchList = true; });
    // A value of -1 stands for no stars and is exempt from the range: the title passes a minimum
    // of 6 as well as a maximum of 9, while the usual 5 stars fail the minimum.
    add(Make("NOS", "No Stars"), [](tTitle& t) { t.Stars = -1; });
    add(Make("BIG", "Big Numbers"), [](tTitle& t) {
        t.CollectionNum = 123456;
        t.Runtime = 12345;
        t.Stars = 10;
    });
    add(Make("Y0", "Year Zero"), [](tTitle& t) { t.Year = 0; });
    add(Make("UHD", "Ultra"), [](tTitle& t) {
        t.DiscType = dt4KUltraHD;
        t.VideoStandard = "2160p";
        t.AudioTracks = {Audio("Dolby Atmos")};
    });
    add(Make("DTS", "Dts"), [](tTitle& t) {
        t.VideoStandard = "1080p";
        t.AudioTracks = {Audio("DTS-ES Discrete"), Audio("PCM")};
    });
    add(Make("LOW", "alpha"));
    add(Make("UPP", "Alpha"));
    add(Make("GEN", "Genre Case"), [](tTitle& t) { t.Genres = {"Sci-Fi", "Action"}; });
    add(Make("KIDS", "Kids Film"), [](tTitle& t) { t.Cats = {"Kids"}; });
    add(Make("SRCH", "Search Me"), [](tTitle& t) {
        // Terms are separated by commas, trimmed, and must all occur, in any case. Empty terms
        // differ by field: "quiet,,space" finds nothing in the synopsis, whereas "search,,ME"
        // still finds this title by its name.
        t.Description = "A Quiet Place in SPACE";
        tActor a;
        a.Actor = "Tom Hanks";
        // For actors an empty term matches any name, so a lone comma lists the titles that have at
        // least one actor.
        t.CastCrew.Actors = {a};
        // Both "ridley" and "SCOTT" are found within this one name. An empty term between them
        // makes the director search fail, unlike the title search.
        t.CastCrew.Crew.Director = {Crew("Ridley Scott")};
        t.CastCrew.Crew.Writer = {Crew("Dan O'Bannon")};
        t.CastCrew.Crew.Producer = {Crew("Gordon Carroll")};
    });
    // The next three titles guard against lost entries: one has an empty ID, and two have IDs that
    // differ only in case. All of them must be listed.
    add(Make("", "No Id"));
    add(Make("DUP", "Duplicate A"));
    add(Make("dup", "Duplicate B"));
    return l;
}

// The year is fixed rather than taken from the clock, so the results do not change as time passes.
// Y0, with year 0, is listed under these limits and drops out once a minimum of 1900 is set.
tTitleListFilters Defaults()
{
    tTitleListFilters f;
    f.CurrentYear = 2026;
    f.AdvFilMaxYear = 2027;
    return f;
}

// These texts mean that no category rule is set. A test replaces only the one it needs, and the
// others stay without effect.
tUserAccount NoRules()
{
    tUserAccount u;
    u.BlockOutside = "<No Category Restricting>";
    u.BlockInside = "<No Category Blocking>";
    u.UnblockInside = "<No Category Unblocking>";
    return u;
}

// Upper-casing and sorting follow the locale, so the tests use a fixed one instead of the
// machine's.
const QLocale kLocale(QLocale::English, QLocale::UnitedStates);

struct tListSetup
{
    QList<tTitle> titles = Library();
    tTitleListFilters filters = Defaults();
    tUserAccount user = NoRules();
    // While this is false the builder receives a null user, and whatever stands in the account
    // above is ignored.
    bool withUser = false;
    tTitleListState state;

    // Nothing is cached: every call builds the list anew from the current fields, so a test may
    // change a filter between two calls. Each entry holds a position in titles, so titles must not
    // be altered while a returned list is still being read.
    tTitleList Run() const { return BuildTitleList(titles, withUser ? &user : nullptr, filters, state, kLocale); }
    QStringList Ids() const
    {
        QStringList ids;
        for (const tTitleListEntry& e : Run())
            ids.append(titles[e.TitleIndex].ID);
        return ids;
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (const tTitleListEntry& e : Run())
            keys.append(e.Key);
        return keys;
    }
};

struct Case
{
    const char* name;
    std::function<void(tListSetup&)> setup;
    // Only the named titles are checked, not the whole result, so a title added to the library
    // does not break unrelated cases.
    QStringList shown;  // each must be listed
    QStringList hidden; // none of these may be listed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TitleListRules : public ::testing::TestWithParam<Case>
{
};

TEST_P(TitleListRules, ShowsAndHides)
{
    const Case& c = GetParam();
    tListSetup s;
    // Rows that start with {} have an empty function, and calling that would throw
    // std::bad_function_call.
    if (c.setup)
        c.setup(s);
    const QStringList ids = s.Ids();
    for (const QString& id : c.shown)
        EXPECT_TRUE(ids.contains(id)) << id.toStdString() << " missing from " << ids.join(',').toStdString();
    for (const QString& id : c.hidden)
        EXPECT_FALSE(ids.contains(id)) << id.toStdString() << " listed in " << ids.join(',').toStdString();
}

// Without filters a child gives way to its parent: KID1 is hidden behind BOX, and EP1 behind SER.
// The plain movie view does the reverse and lists the children without their parents.
const Case kCases[] = {
    // Nesting per view.
    {"AllTypesNestsChildrenAndShowsSetsWithMembers", {}, {"BOX", "COL", "SER", "SERN", "ORPH", "UNR", "DOC", "", "DUP", "dup"},
        {"KID1", "KID2", "MEM", "COLX", "EP1", "EP2", "ADU"}},
    {"ParentMarkedAsChildStillShown", [](tListSetup& s) { s.titles[0].SeriesBoxSetChild = true; }, {"BOX"}, {"KID1"}},
    {"CollectionsViewListsBoxSetsBesideCollections", [](tListSetup& s) { s.filters.ShowMediaType = mtCols; },
        {"BOX", "COL"}, {"COLX", "MEM", "KID1", "SER", "UNR", "DOC"}},
    {"MovieViewWithoutNestingListsChildrenNotParents", [](tListSetup& s) { s.filters.ShowMediaType = mtMovie; },
        {"KID1", "KID2", "MEM", "UNR"}, {"BOX", "COL", "DOC", "SER"}},
    {"MovieViewWithNestingListsParentsAndCollections",
        [](tListSetup& s) {
            // Nesting turns the movie view round: BOX and COL appear and their children KID1 and
            // MEM go. COLX stays out, as it has no members.
            s.filters.ShowMediaType = mtMovie;
            s.filters.NestMovies = true;
        },
        {"BOX", "COL", "UNR"}, {"KID1", "MEM", "COLX", "DOC"}},
    {"DocumentaryViewWithNestingHidesOtherTypes",
        [](tListSetup& s) {
            // Nesting does not bring sets into other views: BOX and COL belong to the movie side
            // and stay hidden here.
            s.filters.ShowMediaType = mtDoc;
            s.filters.NestMovies = true;
        },
        {"DOC"}, {"BOX", "COL", "UNR", "MUS"}},
    {"TvViewListsSeriesNotTheirEpisodes", [](tListSetup& s) { s.filters.ShowMediaType = mtTV; }, {"SER", "SERN", "ORPH"},
        {"EP1", "EP2", "BOX", "UNR"}},
    // Watched titles.
    {"WatchedHiddenWithShowWatchedOff", [](tListSetup& s) { s.filters.ShowWatched = false; }, {"UNR"}, {"WAT"}},
    {"WatchedNotBroughtBackByTheUnblockCategory",
        [](tListSetup& s) {
            // WAT and KID2 share the category Unblock, and only WAT is watched. Its absence shows
            // that the unblock rule does not override the watched switch, unlike a category
            // restriction.
            s.filters.ShowWatched = false;
            s.withUser = true;
            s.user.UnblockInside = "unblock";
        },
        {"KID2"}, {"WAT"}},
    {"SetsUseTheirComputedStateWithoutController",
        [](tListSetup& s) {
            s.filters.ShowWatched = false;
            // Positions 0, 6 and 3 are BOX, SER and COL. BOX and COL get the flag that does not
            // count for their kind, so both stay listed; SER gets the one that does and is hidden.
            s.titles[0].WatchedTGX = true;    // box set: its own flag is not read
            s.titles[6].BoxSetWatched = true; // series with loaded information
            s.titles[3].BoxSetWatched = true; // collection: its own flag counts
        },
        {"BOX", "COL"}, {"SER"}},
    // Parental limits.
    {"RatingAboveTheLimitHidden", [](tListSetup& s) { s.filters.ParResMaxRating = 7; }, {"UNR", "BOX"}, {"R8"}},
    {"UnratedHiddenWhenNotAllowed", [](tListSetup& s) { s.filters.ParResShowUnrated = false; }, {"R8"}, {"UNR", "BOX", "COL"}},
    {"BoxSetHiddenWhenNoChildPasses", [](tListSetup& s) { s.filters.ParResMaxRating = 1; }, {"UNR"}, {"BOX", "COL", "R8"}},
    {"BoxSetShownWhenOneChildPasses", [](tListSetup& s) { s.filters.ParResMaxRating = 2; }, {"BOX"}, {"COL"}},
    {"CollectionShownWhenItsMemberPasses", [](tListSetup& s) { s.filters.ParResMaxRating = 5; }, {"BOX", "COL"}, {"R8"}},
    {"AdultHiddenUnlessAllowed", {}, {}, {"ADU"}},
    {"AdultShownWhenAllowed", [](tListSetup& s) { s.filters.ParResShowAdult = true; }, {"ADU"}, {}},
    // Category rules of the user.
    {"BlockOutsideKeepsOnlyItsCategory",
        [](tListSetup& s) {
            // The case differs from the title's "Kids" on purpose, as category names are compared
            // without regard to it.
            s.withUser = true;
            s.user.BlockOutside = "KIDS";
        },
        {"KIDS"}, {"UNR", "BOX", "SER"}},
    {"BlockInsideHidesItsCategory",
        [](tListSetup& s) {
            s.withUser = true;
            s.user.BlockInside = "kids";
        },
        {"UNR"}, {"KIDS"}},
    {"UnblockShowsANestedChildAtTheTop",
        [](tListSetup& s) {
            // KID2 is normally nested under BOX. Its Unblock category lets it pass the restriction
            // to Kids, and since BOX itself fails that restriction, the child is listed on its
            // own. KID1 has neither category and stays hidden.
            s.withUser = true;
            s.user.BlockOutside = "Kids";
            s.user.UnblockInside = "Unblock";
        },
        {"KIDS", "KID2", "WAT"}, {"UNR", "KID1"}},
    {"NoRulesWithoutAUser",
        [](tListSetup& s) {
            // withUser stays false, so the restriction has no effect and UNR is still listed.
            s.user.BlockOutside = "Kids";
        },
        {"UNR", "KIDS"}, {}},
    // Advanced filters.
    {"DiscTypeBluraySeriesByEpisodes", [](tListSetup& s) { s.filters.AdvFilDiscTypes = 2; }, {"SER"},
        {"SERN", "UHD", "UNR", "EP1"}},
    {"DiscTypeDvd", [](tListSetup& s) { s.filters.AdvFilDiscTypes = 4; }, {"SER", "UNR"}, {"UHD"}},
    {"DiscTypeUltraHd", [](tListSetup& s) { s.filters.AdvFilDiscTypes = 1; }, {"UHD"}, {"SER", "UNR"}},
    {"FormatExact", [](tListSetup& s) { s.filters.AdvFilFormats = 8; }, {"UHD"}, {"DTS", "UNR"}},
    {"AudioAtmos", [](tListSetup& s) { s.filters.AdvFilAudio = 5; }, {"UHD"}, {"DTS", "UNR"}},
    {"AudioDtsEsDiscreteAtPositionEight", [](tListSetup& s) { s.filters.AdvFilAudio = 8; }, {"DTS"}, {"UHD"}},
    {"AudioPcm", [](tListSetup& s) { s.filters.AdvFilAudio = 15; }, {"DTS"}, {"UHD", "UNR"}},
    {"AdvancedRatingRange",
        [](tListSetup& s) {
            // Unrated titles are not measured against this range: rating 0 lies below the minimum
            // of 2, yet UNR and BOX pass. DOC with rating 1 falls below it and R8 above. A switch
            // of its own hides the unrated ones.
            s.filters.AdvFilMinRating = 2;
            s.filters.AdvFilMaxRating = 7;
        },
        {"UNR", "BOX"}, {"R8", "DOC"}},
    {"AdvancedRatingHidesUnrated", [](tListSetup& s) { s.filters.AdvFilShowUnrated = false; }, {"R8"}, {"UNR", "BOX"}},
    {"StarsRangeLetsNoStarsPass", [](tListSetup& s) { s.filters.AdvFilMinStars = 6; }, {"NOS", "BIG"}, {"UNR"}},
    {"StarsMaximum", [](tListSetup& s) { s.filters.AdvFilMaxStars = 9; }, {"NOS", "UNR"}, {"BIG"}},
    {"YearZeroListedWithoutLimits", {}, {"Y0"}, {}},
    {"YearMinimum", [](tListSetup& s) { s.filters.AdvFilMinYear = 1900; }, {"UNR"}, {"Y0"}},
    {"YearMaximum", [](tListSetup& s) { s.filters.AdvFilMaxYear = 1999; }, {"Y0"}, {"UNR"}},
    {"WatchListFlagWithoutController", [](tListSetup& s) { s.filters.ShowWatchList = true; }, {"WLT"}, {"UNR"}},
    // Genres and categories.
    {"GenreAnyOfIgnoresCase",
        [](tListSetup& s) {
            // One match is enough: GEN has Sci-Fi but not Western.
            s.filters.GenreFilter = "ShowAnyOf";
            s.filters.SelGenres = {"SCI-FI", "Western"};
        },
        {"GEN"}, {"UNR"}},
    {"GenreOnlyNeedsEvery",
        [](tListSetup& s) {
            // Every selected genre must be present in the title; with Western in place of Action,
            // the next case, GEN is no longer listed.
            s.filters.GenreFilter = "ShowOnly";
            s.filters.SelGenres = {"sci-fi", "action"};
        },
        {"GEN"}, {"UNR"}},
    {"GenreOnlyMissingOne",
        [](tListSetup& s) {
            s.filters.GenreFilter = "ShowOnly";
            s.filters.SelGenres = {"sci-fi", "Western"};
        },
        {}, {"GEN"}},
    {"GenreAnyOfWithoutTicksFiltersNothing", [](tListSetup& s) { s.filters.GenreFilter = "ShowAnyOf"; }, {"GEN", "UNR"}, {}},
    {"GenreShowAllFiltersNothing",
        [](tListSetup& s) {
            // In this mode the selection is ignored, even though no title in the library is a
            // Western.
            s.filters.GenreFilter = "ShowAll";
            s.filters.SelGenres = {"Western"};
        },
        {"GEN", "UNR"}, {}},
    {"CategoryAnyOfCountsEpisodes",
        [](tListSetup& s) {
            // SER has no category of its own and matches through EP1. SERN has no episodes to
            // match with and is hidden.
            s.filters.CatFilter = "ShowAnyOf";
            s.filters.SelCats = {"drama"};
        },
        {"SER"}, {"SERN", "KIDS", "UNR"}},
    {"CategoryOnlySeriesByItsEpisodes",
        [](tListSetup& s) {
            // The episodes' categories are taken together: Drama comes from EP1 and Comedy from
            // EP2, so SER has both although neither episode does. SERN has no episode that could
            // fail and is listed.
            s.filters.CatFilter = "ShowOnly";
            s.filters.SelCats = {"Drama", "comedy"};
        },
        {"SER", "SERN"}, {"UNR", "KIDS"}},
    {"CategoryOnlySeriesMissingOne",
        [](tListSetup& s) {
            // No episode has Kids, so SER fails. The title KIDS fails as well, for it lacks Drama.
            s.filters.CatFilter = "ShowOnly";
            s.filters.SelCats = {"Drama", "Kids"};
        },
        {"SERN"}, {"SER", "KIDS"}},
    // Searches.
    {"SynopsisEveryTerm", [](tListSetup& s) { s.filters.SearchFilterDescription = "QUIET , space"; }, {"SRCH"}, {"UNR"}},
    {"SynopsisEmptyTermMatchesNothing", [](tListSetup& s) { s.filters.SearchFilterDescription = "quiet,,space"; }, {},
        {"SRCH", "UNR"}},
    {"SynopsisOnlyCommasAndBlanks", [](tListSetup& s) { s.filters.SearchFilterDescription = " , "; }, {}, {"SRCH", "UNR"}},
    {"TitleEmptyTermMatches", [](tListSetup& s) { s.filters.SearchFilterTitle = "search,,ME"; }, {"SRCH"}, {"UNR"}},
    {"TitleOnlyCommasAndBlanksListsAll", [](tListSetup& s) { s.filters.SearchFilterTitle = " , ,"; }, {"SRCH", "UNR"}, {}},
    {"ActorTerm", [](tListSetup& s) { s.filters.SearchFilterActors = "hanks"; }, {"SRCH"}, {"UNR"}},
    {"ActorEmptyTermNeedsAnActor", [](tListSetup& s) { s.filters.SearchFilterActors = ","; }, {"SRCH"}, {"UNR"}},
    {"DirectorEmptyTermMatchesNothing", [](tListSetup& s) { s.filters.SearchFilterDirectors = "ridley,,scott"; }, {},
        {"SRCH"}},
    {"DirectorTerms", [](tListSetup& s) { s.filters.SearchFilterDirectors = "ridley,SCOTT"; }, {"SRCH"}, {"UNR"}},
    {"WriterTerm", [](tListSetup& s) { s.filters.SearchFilterWriters = "bannon"; }, {"SRCH"}, {"UNR"}},
    {"ProducerTerm", [](tListSetup& s) { s.filters.SearchFilterProducers = "carroll"; }, {"SRCH"}, {"UNR"}},
    {"ProducerMiss", [](tListSetup& s) { s.filters.SearchFilterProducers = "scott"; }, {}, {"SRCH"}},
};

// The row's name becomes part of the test name, so it must be unique and consist of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(TitleList, TitleListRules, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TitleList, EmptyLibraryGivesAnEmptyList)
{
    tListSetup s;
    s.titles.clear();
    EXPECT_TRUE(s.Run().isEmpty());
}

TEST(TitleList, EmptyWatchListResult)
{
    tListSetup s;
    s.filters.ShowWatchList = true;
    // Position 18 is WLT, the only title in the library with this flag; without it the watch list
    // has nothing to show.
    s.titles[18].WatchList = false;
    EXPECT_TRUE(s.Run().isEmpty());
}

TEST(TitleList, ControllerStateDecidesWatchedAndWatchList)
{
    tListSetup s;
    // From here on the two callbacks answer for every title, and the flags stored in the titles no
    // longer matter. The callbacks refer to s, which also holds them, so a copy of s would still
    // look into the original.
    s.state.UseQHB = true;
    QList<QPair<int, bool>> asked;
    s.state.Watched = [&](int i, bool set) {
        asked.append({i, set});
        // BOX counts as watched only when it is asked about as a set. Its absence from the list
        // therefore shows that the builder passed true for it.
        return s.titles[i].ID == "UNR" || (set && s.titles[i].ID == "BOX");
    };
    s.state.OnWatchList = [&](int i) { return s.titles[i].ID == "R8"; };
    s.filters.ShowWatched = false;
    QStringList ids = s.Ids();
    EXPECT_FALSE(ids.contains("UNR"));
    EXPECT_FALSE(ids.contains("BOX"));
    EXPECT_TRUE(ids.contains("WAT")) << "the title's own flags are not read";
    EXPECT_TRUE(asked.contains(QPair<int, bool>(0, true)));   // box set
    EXPECT_TRUE(asked.contains(QPair<int, bool>(3, true)));   // collection
    EXPECT_TRUE(asked.contains(QPair<int, bool>(6, true)));   // loaded series
    EXPECT_TRUE(asked.contains(QPair<int, bool>(12, false))); // a movie
    s.filters.ShowWatched = true;
    s.filters.ShowWatchList = true;
    // WLT has its own watch-list flag but is missing here, because only the controller's answer
    // counts and that names R8.
    EXPECT_EQ(s.Ids(), QStringList({"R8"}));
}

TEST(TitleList, HasAudioTypeIsExact)
{
    const QList<tTitle> l = Library();
    const tTitle& dts = l[23];
    EXPECT_TRUE(HasAudioType(dts, "PCM"));
    EXPECT_FALSE(HasAudioType(dts, "pcm"));
    // "DTS-ES Discrete" begins with the text asked for, but the whole name has to match, case
    // included.
    EXPECT_FALSE(HasAudioType(dts, "DTS"));
    EXPECT_FALSE(HasAudioType(l[12], "PCM")) << "no tracks";
}

TEST(TitleList, AudioPositionsSixToNine)
{
    const QStringList& a = AdvancedFilterAudioTypes();
    ASSERT_EQ(a.size(), 17);
    // A filter value is a position in this list, so the order must not change: value 8 has to go
    // on meaning "DTS-ES Discrete", as the case table above expects.
    EXPECT_EQ(a.mid(6, 4), QStringList({"Dolby Surround", "DTS", "DTS-ES Discrete", "DTS-HD Master"}));
    EXPECT_EQ(a[16], "Other");
}

// ---- sort keys and order ------------------------------------------------------------------

struct SortCase
{
    int method;
    QStringList ids;  // the titles, in library order
    QStringList keys; // expected keys in list order
    QStringList order;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << "SortMethod " << c.method; }

class TitleListSort : public ::testing::TestWithParam<SortCase>
{
};

// The three titles are chosen so that the sort keys produce different orders; a method that read
// the wrong field would show up in the keys or the order.
QList<tTitle> SortLibrary()
{
    QList<tTitle> l;
    tTitle a = Make("A", "beta");
    a.Stars = 7;
    a.Runtime = 95;
    a.Year = 1999;
    a.ReleaseDate = "19991201"; // as the document parser stores 12/1/1999
    a.AddedDate = "20100101";
    a.CollectionNum = 3;
    tTitle b = Make("B", "Alpha");
    // Stars are padded to two digits, so that 7 becomes "07" and sorts before "10" as text. The -1
    // for no stars stays "-1" and comes first in ascending order.
    b.Stars = -1;
    // The key keeps only the last four digits, so 12345 sorts as "2345". The collection number
    // below keeps five, which turns 123456 into "23456".
    b.Runtime = 12345;
    b.Year = 2010;
    b.ReleaseDate = "20100105";
    b.AddedDate = "20050101";
    b.CollectionNum = 123456;
    tTitle c = Make("C", "gamma");
    c.Stars = 10;
    c.Runtime = 0;
    c.Year = 0;
    // The far-off date puts a title without a release date last in ascending order and first in
    // descending order.
    c.ReleaseDate = "99990101"; // no date
    c.AddedDate = "20010101";
    c.CollectionNum = 42;
    return {a, b, c};
}

TEST_P(TitleListSort, KeysAndOrder)
{
    const SortCase& c = GetParam();
    tListSetup s;
    s.titles = SortLibrary();
    s.filters.SortMethod = c.method;
    // Keys and order are checked separately, since a wrong key can still happen to give the right
    // order.
    EXPECT_EQ(s.Keys(), c.keys);
    EXPECT_EQ(s.Ids(), c.order);
}

const SortCase kSorts[] = {
    {SortTitleAsc, {}, {"Alpha", "beta", "gamma"}, {"B", "A", "C"}},
    {SortTitleDes, {}, {"gamma", "beta", "Alpha"}, {"C", "A", "B"}},
    {SortStarsAsc, {}, {"-1", "07", "10"}, {"B", "A", "C"}},
    {SortStarsDes, {}, {"10", "07", "-1"}, {"C", "A", "B"}},
    {SortRuntimeAsc, {}, {"0000", "0095", "2345"}, {"C", "A", "B"}},
    {SortRuntimeDes, {}, {"2345", "0095", "0000"}, {"B", "A", "C"}},
    {SortProdYearAsc, {}, {"0", "1999", "2010"}, {"C", "A", "B"}},
    {SortProdYearDes, {}, {"2010", "1999", "0"}, {"B", "A", "C"}},
    {SortReleasedAsc, {}, {"19991201", "20100105", "99990101"}, {"A", "B", "C"}},
    {SortReleasedDes, {}, {"99990101", "20100105", "19991201"}, {"C", "B", "A"}},
    {SortAddedAsc, {}, {"20010101", "20050101", "20100101"}, {"C", "B", "A"}},
    {SortAddedDes, {}, {"20100101", "20050101", "20010101"}, {"A", "B", "C"}},
    {SortColNumAsc, {}, {"00003", "00042", "23456"}, {"A", "C", "B"}},
    {SortColNumDes, {}, {"23456", "00042", "00003"}, {"B", "C", "A"}},
};

INSTANTIATE_TEST_SUITE_P(TitleList, TitleListSort, ::testing::ValuesIn(kSorts));

TEST(TitleList, CaseOnlyDifferencesKeepLibraryOrderAscendingAndSplitDescending)
{
    tListSetup s;
    s.titles = {Make("U", "Alpha"), Make("L", "alpha"), Make("Z", "Zulu")};
    s.filters.SortMethod = SortTitleAsc;
    EXPECT_EQ(s.Ids(), QStringList({"U", "L", "Z"}));
    // With the two spellings swapped in the library, their order in the list swaps too. Titles
    // that differ only in case thus keep the library order when sorted upwards.
    s.titles = {Make("L", "alpha"), Make("U", "Alpha"), Make("Z", "Zulu")};
    EXPECT_EQ(s.Ids(), QStringList({"L", "U", "Z"}));
    // Descending order lists U before L although L comes first in the library, the exact reverse
    // of the ascending result just checked.
    s.filters.SortMethod = SortTitleDes;
    EXPECT_EQ(s.Ids(), QStringList({"Z", "U", "L"}));
}

TEST(TitleList, EmptySortTitlesComeFirst)
{
    tListSetup s;
    s.titles = {Make("B", "Beta"), Make("E", ""), Make("A", "alpha")};
    EXPECT_EQ(s.Ids(), QStringList({"E", "A", "B"}));
    // The empty sort title is ordered like any other text, so it moves from the first place to the
    // last.
    s.filters.SortMethod = SortTitleDes;
    EXPECT_EQ(s.Ids(), QStringList({"B", "A", "E"}));
}

TEST(TitleList, ThePlaceholderSeriesComesAfterTheRealTitles)
{
    tListSetup s;
    // The leading 0 would put this title first in ascending order, so its last place there must
    // come from a rule of its own. By stars all three are equal, and the library order alone would
    // leave it in the middle.
    tTitle placeholder = Make("P", "0 mmSeries.xml Metadata Missing");
    placeholder.Title = "mmSeries.xml Metadata Missing";
    s.titles = {Make("B", "Beta"), placeholder, Make("A", "alpha")};
    for (int method : {SortTitleAsc, SortTitleDes, SortStarsAsc}) {
        s.filters.SortMethod = method;
        EXPECT_EQ(s.Ids().last(), "P") << method;
    }
    s.filters.SortMethod = SortTitleAsc;
    EXPECT_EQ(s.Ids(), QStringList({"A", "B", "P"}));
}

TEST(TitleList, AddedDateTakesTheLatestChild)
{
    tListSetup s;
    // A parent sorts by the latest date among itself and its children. BOX has 2020-01-01 and
    // takes 2021-05-05 from KID1; SER has 2019-01-01 and takes 2022-02-02 from EP1, which puts it
    // at the head of the list.
    s.filters.SortMethod = SortAddedDes;
    const tTitleList list = s.Run();
    QHash<QString, QString> key;
    for (const tTitleListEntry& e : list)
        key[s.titles[e.TitleIndex].ID] = e.Key;
    EXPECT_EQ(key["BOX"], "2021-05-05"); // from KID1 (ChildTitles)
    EXPECT_EQ(key["SER"], "2022-02-02"); // from an episode title
    EXPECT_EQ(key["UNR"], "2000-01-01");
    EXPECT_EQ(s.titles[list.first().TitleIndex].ID, "SER");
}

TEST(TitleList, CollectionAddedDateFromItsMembers)
{
    tListSetup s;
    s.titles[4].AddedDate = "2030-01-01"; // MEM
    s.filters.SortMethod = SortAddedAsc;
    // Stays empty if COL is not listed at all, so that case fails the comparison too.
    QString key;
    for (const tTitleListEntry& e : s.Run())
        if (s.titles[e.TitleIndex].ID == "COL")
            key = e.Key;
    EXPECT_EQ(key, "2030-01-01");
}

} // namespace

// An episode title gives way to its series parent whatever the case of the series ID, by the
// locale's upper case: plain ASCII, the Turkish dotted and dotless i, a letter that
// upper-cases to two.
TEST(TitleList, EpisodeFindsItsSeriesByTheLocalesUpperCase)
{
    struct
    {
        const char* locale;
        QString parent, series;
        // Whether the episode gives way to the parent. Both IDs are upper-cased by the row's
        // locale: in Turkish "dizi" gets dotted capitals and so differs from plain "DIZI", while
        // in German the sharp s becomes SS and matches "STRASSE". The long IDs contain only the
        // letters a to d, which Turkish treats like English.
        bool hidden;
    } cases[] = {
        {"en_US", "{0000abcd-0000-4000-8000-000000000001}", "{0000ABCD-0000-4000-8000-000000000001}", true},
        {"en_US", "{0000ABCD-0000-4000-8000-000000000001}", "{0000abcd-0000-4000-8000-000000000001}", true},
        {"en_US", "{0000abcd-0000-4000-8000-000000000001}", "{0000abce-0000-4000-8000-000000000001}", false},
        {"en_US", "dizi", "DIZI", true},
        {"tr_TR", "dizi", QString::fromUtf8("D\u0130Z\u0130"), true},
        {"tr_TR", "dizi", "DIZI", false},
        {"tr_TR", "{0000abcd-0000-4000-8000-000000000001}", "{0000ABCD-0000-4000-8000-000000000001}", true},
        {"de_DE", QString::fromUtf8("stra\u00dfe"), "STRASSE", true},
    };
    for (const auto& c : cases) {
        tTitle parent = Make(c.parent, "Series", mtTV);
        parent.TVSeriesParent = true;
        tTitle episode = Make("EPISODE", "Episode", mtTV);
        episode.TVSeriesID = c.series;
        const QList<tTitle> titles = {parent, episode};
        const tTitleListFilters filters = Defaults();
        bool listed = false;
        // The row's own locale is passed here instead of the shared English one, as it decides the
        // match. Once the episode has been seen, the flag stays set for the rest of the loop.
        for (const tTitleListEntry& e : BuildTitleList(titles, nullptr, filters, tTitleListState(), QLocale(c.locale)))
            listed = listed || titles[e.TitleIndex].ID == "EPISODE";
        EXPECT_EQ(listed, !c.hidden) << c.locale << " " << c.parent.toStdString() << " / " << c.series.toStdString();
    }
}
