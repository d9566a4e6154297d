/*
 * Checks the watched state of titles, episodes and sets, and the watch list, through the globals
 * MovieDB, WatchedStatus, SelUser and UseQHB. A test builds a small library in MovieDB, picks the
 * user and the rule, calls a query, rebuild or toggle function and then reads the answer from the
 * cache WatchedStatus or from the title's BoxSetWatched. Those globals outlive a test, so the
 * fixture puts them back before and after it, and table tests that depend on a clean start do so
 * again for each row. Users and SelUser must be in place before a query that depends on the user's
 * settings.
 */
#include <gtest/gtest.h>
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_Settings.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/Prompt.h"

#include <optional>

namespace {

// The two flags feed different rules: Watched is the source's flag behind the base state,
// WatchedTGX the own flag that sets read while UseQHB is off. Tests of collections overwrite the
// movie type afterwards.
tTitle Title(const QString& id, bool watched = false, bool watchedTGX = false)
{
    tTitle t;
    t.ID = id;
    t.Watched = watched;
    t.WatchedTGX = watchedTGX;
    t.MediaType = mtMovie;
    return t;
}

// The number goes into EpiNum only. Queries address an episode by its index in the season's list,
// so Episode(2, ...) placed second is asked for as episode 1.
tEpisode Episode(int num, bool watched, bool watchedTGX)
{
    tEpisode e;
    e.EpiNum = num;
    e.Watched = watched;
    e.WatchedTGX = watchedTGX;
    return e;
}

// Season and episode are indexes, and -1 for both means the whole title. An event that is neither
// watched nor manual is a progress record, which does not decide the state. Lists of events run
// from oldest to newest.
tWatchedEvent Event(int user, const QString& titId, int season, int episode, bool watched, bool manual, double pos = 0)
{
    tWatchedEvent e;
    e.UserID = user;
    e.TitID = titId;
    e.Season = season;
    e.Episode = episode;
    e.Watched = watched;
    e.ManuallyToggled = manual;
    e.Position = pos;
    return e;
}

// UserID equals the index in the list, so a SelUser of 0 fits both as an index and as an id. Users
// are appended, so a second call without a reset would repeat the ids.
void AddUsers(int count, bool ignoreMM = false)
{
    for (int i = 0; i < count; ++i) {
        tUserAccount u;
        u.UserID = i;
        u.IgnoreMMWatched = ignoreMM;
        MovieDB.UserDB.Users.push_back(u);
    }
}

// Tests share no state through the fixture itself; what it guards are the globals, which would
// otherwise carry one test's library, cache and user into the next.
class WatchedTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Static and callable from a test body, because table tests need it between rows. It leaves no
    // user selected (-1) and UseQHB off, so both must be set after the call, not before it.
    static void Reset()
    {
        MovieDB = tMovieDB();
        WatchedStatus.clear();
        SelUser = -1;
        UseQHB = false;
    }
};

} // namespace

// Base state from the metadata source, per user setting and position.
TEST_F(WatchedTest, BaseStateTable)
{
    // Season and episode are zero-based indexes; selUser may be -1 or beyond the list of two
    // users, and both cases fall back to the source's flag.
    struct Row
    {
        bool ignoreMM;
        int selUser;
        bool titleWatched;
        int season;
        int episode;
        bool expected;
    } rows[] = {
        {false, 0, true, -1, -1, true},
        {true, 0, true, -1, -1, false}, // the user ignores the source's flags
        {false, 0, false, -1, -1, false},
        {false, 0, true, 0, -1, true}, // either position -1: the title's flag
        {false, 0, false, 0, 1, true}, // episode 1 of season 0 is watched
        {false, 0, false, 0, 0, false},
        {true, 0, false, 0, 1, false},
        {false, 0, false, 5, 0, false},  // a season that does not exist
        {false, -1, true, -1, -1, true}, // no user selected: the source's flag
        {true, 7, true, -1, -1, true},   // selected user beyond the list: not ignoring
    };
    for (const auto& r : rows) {
        // Without this the users of the row before would stay at the front of the list with their
        // old ignoreMM, and user 0 would be the wrong one.
        Reset();
        AddUsers(2, r.ignoreMM);
        SelUser = r.selUser;
        tTitle t = Title("T", r.titleWatched);
        tSeason s;
        // Only the second episode is watched, so 0/1 gives true and 0/0 false. A lookup by EpiNum
        // would give false for 0/1, as it would find the unwatched first episode.
        s.Episodes = {Episode(1, false, false), Episode(2, true, false)};
        t.Season = {s};
        MovieDB.Title = {t};
        // Position -1.0 means that there is none to store, and the last two arguments ask for
        // neither a set entry nor a toggle.
        EXPECT_EQ(GetWatchedStatus(0, r.season, r.episode, -1.0, false, false), r.expected)
            << r.ignoreMM << " " << r.selUser << " " << r.season << "/" << r.episode;
        EXPECT_TRUE(WatchedStatus.isEmpty()); // a plain query adds nothing
    }
}

TEST_F(WatchedTest, ToggleAndPositionGoThroughTheCache)
{
    AddUsers(1);
    SelUser = 0;
    tTitle t = Title("T");
    tSeason s;
    s.Episodes = {Episode(1, false, false), Episode(2, true, false)};
    t.Season = {s};
    MovieDB.Title = {t};

    // The first toggle has no entry to work on, so it takes the state of index 1, which is true
    // from the source, and stores and returns the inverse.
    EXPECT_FALSE(GetWatchedStatus(0, 0, 1, -1.0, false, true)); // base True, inverted
    ASSERT_EQ(WatchedStatus.size(), 1);
    EXPECT_EQ(WatchedStatus[0].TitID, "T");
    EXPECT_EQ(WatchedStatus[0].Season, 0);
    EXPECT_EQ(WatchedStatus[0].Episode, 1);
    EXPECT_FALSE(WatchedStatus[0].IsASet);
    EXPECT_DOUBLE_EQ(WatchedStatus[0].Position, -1.0);
    // The second toggle must start from the cached false. Starting from the source's true again
    // would return false a second time.
    EXPECT_TRUE(GetWatchedStatus(0, 0, 1, -1.0, false, true)); // flipped back
    EXPECT_EQ(WatchedStatus.size(), 1);

    // a position alone caches the base state; a later position updates it
    EXPECT_FALSE(GetWatchedStatus(0, -1, -1, 12.5, false, false));
    // Season and episode are part of an entry's key: the whole title gets an entry of its own next
    // to the one for 0/1, so the size goes from 1 to 2.
    ASSERT_EQ(WatchedStatus.size(), 2);
    EXPECT_DOUBLE_EQ(WatchedStatus[1].Position, 12.5);
    EXPECT_FALSE(GetWatchedStatus(0, -1, -1, 30.0, false, false));
    // The same entry is updated in place, 12.5 giving way to 30.0, and keeps its index in the
    // cache.
    EXPECT_DOUBLE_EQ(WatchedStatus[1].Position, 30.0);

    // a set entry that does not exist reads False and adds nothing
    EXPECT_FALSE(GetWatchedStatus(0, -1, -1, -1.0, true, true));
    EXPECT_EQ(WatchedStatus.size(), 2);
}

// The last argument is the state to store. The first call appends an entry with true, the second
// finds it and turns it to false, so the size stays 1. No user is needed, because the set query
// reads the cached entry.
TEST_F(WatchedTest, OverrideSetsOrAppendsTheWholeTitleEntry)
{
    MovieDB.Title = {Title("T")};
    EXPECT_TRUE(UpdateWatchedStatus(0, true, true, true));
    ASSERT_EQ(WatchedStatus.size(), 1);
    EXPECT_TRUE(WatchedStatus[0].IsASet);
    EXPECT_EQ(WatchedStatus[0].Season, -1);
    EXPECT_DOUBLE_EQ(WatchedStatus[0].Position, -1.0);
    EXPECT_TRUE(GetWatchedStatus(0, -1, -1, -1.0, true, false));
    EXPECT_TRUE(UpdateWatchedStatus(0, true, true, false));
    EXPECT_EQ(WatchedStatus.size(), 1);
    EXPECT_FALSE(GetWatchedStatus(0, -1, -1, -1.0, true, false));
}

// The newest qualifying event of each title/season/episode decides.
TEST_F(WatchedTest, RebuildFromEventsTable)
{
    // The events of a row are in stored order, oldest first, so the last one that qualifies
    // decides. titleWatched is the source's flag, which counts only when no event does.
    struct Row
    {
        const char* name;
        QList<tWatchedEvent> events;
        bool titleWatched;
        int season;
        int episode;
        bool expected;
    } rows[] = {
        {"older watched, newer manual unwatched", {Event(0, "T", 0, 0, true, false), Event(0, "T", 0, 0, false, true)}, false, 0, 0, false},
        {"older manual unwatched, newer watched", {Event(0, "T", 0, 0, false, true), Event(0, "T", 0, 0, true, false)}, false, 0, 0, true},
        {"newest is a progress record", {Event(0, "T", -1, -1, true, false), Event(0, "T", -1, -1, false, false)}, false, -1, -1, true},
        {"other user's event", {Event(1, "T", -1, -1, true, false)}, false, -1, -1, false},
        {"id in other letter case", {Event(0, "t", -1, -1, true, false)}, false, -1, -1, true},
        {"manual unwatched beats the source", {Event(0, "T", -1, -1, false, true)}, true, -1, -1, false},
        {"no event: the source", {}, true, -1, -1, true},
    };
    for (const auto& r : rows) {
        Reset();
        AddUsers(2);
        SelUser = 0;
        UseQHB = true;
        tTitle t = Title("T", r.titleWatched);
        tSeason s;
        // The one episode is unwatched at the source, so a true result for 0/0 can come only from
        // an event.
        s.Episodes = {Episode(1, false, false)};
        t.Season = {s};
        MovieDB.Title = {t};
        MovieDB.UserDB.WatchEvents = r.events;
        // The entry holds the opposite of the expected state, so a rebuild that kept it would fail
        // in every row. In the row without events the entry says false, and the true must come
        // from the source's flag.
        WatchedStatus.push_back(tWatchedState{"T", false, r.season, r.episode, -1.0, !r.expected}); // stale entry
        // An index of -1 rebuilds the cache as a whole instead of changing one title.
        EXPECT_TRUE(UpdateWatchedStatus(-1, false, false, false));
        EXPECT_EQ(GetWatchedStatus(0, r.season, r.episode, -1.0, false, false), r.expected) << r.name;
    }
}

TEST_F(WatchedTest, RebuildKeepsNewestFirstAndRecomputesSets)
{
    AddUsers(1);
    SelUser = 0;
    UseQHB = true;
    tTitle a = Title("A"), b = Title("B");
    tTitle box = Title("BOX");
    box.SeriesBoxSetParent = true;
    // The child ids are in lower case while the titles are "A" and "B", so the set is right only
    // if ids match without regard to case.
    box.ChildTitles = {"a", "b"};
    MovieDB.Title = {box, a, b};
    // The last event is the newest. Reading from the end gives A at 30, then B at 20; the A at 10
    // finds an entry for its title already there and adds nothing.
    MovieDB.UserDB.WatchEvents = {Event(0, "A", -1, -1, true, false, 10), Event(0, "B", -1, -1, true, false, 20),
        Event(0, "A", -1, -1, true, true, 30)};
    UpdateWatchedStatus(-1, false, false, false);
    // Two titles and one set make three entries. The set comes last although its title is first in
    // the library, since its state is worked out from the entries of its children.
    ASSERT_EQ(WatchedStatus.size(), 3);
    EXPECT_EQ(WatchedStatus[0].TitID, "A"); // newest event of A
    EXPECT_DOUBLE_EQ(WatchedStatus[0].Position, 30);
    EXPECT_EQ(WatchedStatus[1].TitID, "B");
    EXPECT_TRUE(WatchedStatus[2].IsASet); // the box set's entry
    EXPECT_EQ(WatchedStatus[2].TitID, "BOX");
    EXPECT_TRUE(WatchedStatus[2].Watched);
}

TEST_F(WatchedTest, BoxSetTable)
{
    // A set is watched unless a child or an entry of its movie list is found unwatched. Ids
    // without a title in the library do not count, so a set with only missing children, or with
    // none, is watched.
    struct Row
    {
        const char* name;
        QStringList children;
        QStringList movies;
        bool useQHB;
        bool expected;
    } rows[] = {
        {"all children watched (own flags)", {"W1", "W2"}, {}, false, true},
        {"one child unwatched (own flags)", {"W1", "U1"}, {}, false, false},
        {"children missing from the library", {"X1", "X2"}, {}, false, true},
        {"no children at all", {}, {}, false, true},
        {"unwatched entry of the movie list", {"W1"}, {"U1"}, false, false},
        {"controller: cache decides", {"W1", "W2"}, {}, true, true},
        {"controller: one unwatched", {"W2", "U1"}, {}, true, false},
    };
    for (const auto& r : rows) {
        Reset();
        AddUsers(1);
        SelUser = 0;
        UseQHB = r.useQHB;
        tTitle box = Title("BOX");
        box.SeriesBoxSetParent = true;
        box.ChildTitles = r.children;
        for (const auto& id : r.movies) {
            tMovie m;
            m.ID = id;
            box.Movie.push_back(m);
        }
        // Starting from the opposite value makes a call that changes nothing fail.
        box.BoxSetWatched = !r.expected;
        // W* titles are watched by the applicable rule, U* are not.
        MovieDB.Title = {box, Title("W1", r.useQHB, !r.useQHB), Title("w2", r.useQHB, !r.useQHB), Title("U1", false, false)};
        ToggleBoxSetWatchedStatus("box");
        // The result has two homes: with UseQHB on it goes to the set entry in the cache,
        // otherwise into the title itself.
        if (r.useQHB)
            EXPECT_EQ(GetWatchedStatus(0, -1, -1, -1.0, true, false), r.expected) << r.name;
        else
            EXPECT_EQ(MovieDB.Title[0].BoxSetWatched, r.expected) << r.name;
    }
}

TEST_F(WatchedTest, SeriesTable)
{
    // Each inner list is a season and each bool an episode's state. One unwatched episode in any
    // season makes the series unwatched.
    struct Row
    {
        const char* name;
        bool xmlLoaded;
        QList<QList<bool>> seasons;
        bool useQHB;
        bool expected;
    } rows[] = {
        {"all watched", true, {{true, true}, {true}}, false, true},
        {"one unwatched", true, {{true, true}, {true, false}}, false, false},
        {"series information never loaded", false, {{true}}, false, false},
        {"no seasons", true, {}, false, true},
        {"controller: source flags", true, {{true, true}}, true, true},
        {"controller: one unwatched", true, {{true}, {false}}, true, false},
    };
    for (const auto& r : rows) {
        Reset();
        AddUsers(1);
        SelUser = 0;
        UseQHB = r.useQHB;
        tTitle s = Title("SER");
        s.TVSeriesParent = true;
        // Unloaded series information means unwatched, even though the only episode of that row is
        // watched. Loaded information without seasons means watched, so an empty season list alone
        // does not tell the two apart.
        s.SeriesInfo.XMLLoaded = r.xmlLoaded;
        for (const auto& eps : r.seasons) {
            tSeason season;
            // The size is read before the append, so numbering starts at 1. Only the flag of the
            // rule in use can be true; the other stays false.
            for (bool w : eps) season.Episodes.push_back(Episode(season.Episodes.size() + 1, r.useQHB && w, !r.useQHB && w));
            s.Season.push_back(season);
        }
        s.BoxSetWatched = !r.expected;
        // The series stands at index 1, so code that took the first title instead of searching by
        // id would leave its flag wrong.
        MovieDB.Title = {Title("OTHER"), s};
        ToggleSeriesWatchedStatus("ser");
        if (r.useQHB)
            EXPECT_EQ(GetWatchedStatus(1, -1, -1, -1.0, true, false), r.expected) << r.name;
        else
            EXPECT_EQ(MovieDB.Title[1].BoxSetWatched, r.expected) << r.name;
    }
}

TEST_F(WatchedTest, CollectionGoesThroughTheCacheWithOrWithoutController)
{
    // Linked title ids, when there are some, decide instead of the entry's own id. In the last row
    // the entry's id "W1" is watched, but the linked "U1" is not, so the result is false.
    struct Row
    {
        const char* name;
        QString movieId;
        QStringList titleIds;
        bool expected;
    } rows[] = {
        {"by entry id", "W1", {}, true},
        {"by entry id, unwatched", "U1", {}, false},
        {"linked titles all watched", "none", {"W1", "W2"}, true},
        {"one linked title unwatched", "W1", {"W2", "U1"}, false},
    };
    for (const auto& r : rows) {
        Reset();
        AddUsers(1);
        SelUser = 0;
        tTitle col = Title("COL");
        col.MediaType = mtCols;
        tMovie m;
        m.ID = r.movieId;
        m.TitleIDs = r.titleIds;
        col.Movie = {m};
        // U1 has only the own flag set and still counts as unwatched: collections go by the
        // source's flag here although UseQHB is off.
        MovieDB.Title = {col, Title("W1", true), Title("W2", true), Title("U1", false, true)};
        ToggleMovColWatchedStatus("COL");
        EXPECT_EQ(GetWatchedStatus(0, -1, -1, -1.0, true, false), r.expected) << r.name;
        EXPECT_FALSE(MovieDB.Title[0].BoxSetWatched) << r.name; // only the cache is written
    }
}

TEST_F(WatchedTest, WatchListTable)
{
    auto entry = [](int user, const char* id, bool selected) {
        tWatchListEntry e;
        e.UserID = user;
        e.TitID = id;
        e.Selected = selected;
        return e;
    };
    MovieDB.Title = {Title("T1"), Title("T2"), Title("T3")};
    // User 0 has two entries for the first title, in different letter case and with different
    // Selected values, so the order of the list decides.
    MovieDB.UserDB.WatchLists = {entry(1, "T1", true), entry(0, "t1", true), entry(0, "T1", false),
        entry(0, "T2", false), entry(1, "T3", true)};
    SelUser = 0;
    EXPECT_TRUE(GetWatchListStatus(0)); // the first entry of the user counts
    // The entry exists, but its Selected is false; being listed is not enough.
    EXPECT_FALSE(GetWatchListStatus(1));
    EXPECT_FALSE(GetWatchListStatus(2)); // only another user's entry
    // An index beyond the three titles gives false instead of reading past the list.
    EXPECT_FALSE(GetWatchListStatus(9));
    SelUser = 1;
    EXPECT_TRUE(GetWatchListStatus(2));
}

// The sets of a synced library recomputed one after the other (box sets and series by
// their own ids): a set id or child id found in several cases always means the first
// title with it in library order.
TEST_F(WatchedTest, SetsOfALibraryTakeTheFirstTitleWithAnId)
{
    auto box = [](const QString& id, QStringList kids, bool initial) {
        tTitle t = Title(id);
        t.SeriesBoxSetParent = true;
        t.ChildTitles = kids;
        t.BoxSetWatched = initial;
        return t;
    };
    auto series = [](const QString& id, bool loaded, bool initial) {
        tTitle t = Title(id);
        t.TVSeriesParent = true;
        t.SeriesInfo.XMLLoaded = loaded;
        t.BoxSetWatched = initial;
        return t;
    };
    // Both flags get the same value, so a row can use these titles with UseQHB on or off.
    auto movie = [](const QString& id, bool watched) { return Title(id, watched, watched); };
    // want has one digit per title in library order, the final BoxSetWatched. In the row "a series
    // found by a box set's id", X is first set to unwatched because it is not loaded; then the id
    // "x" finds X again, and as a set without children it becomes watched. The box itself is never
    // reached, which gives "10".
    struct Row
    {
        const char* name;
        bool useQHB;
        QList<tTitle> titles;
        QString want;
        QStringList wantCache;
    } rows[] = {
        {"child id in two cases, the unwatched one first", false,
            {box("BOX", {"Kid"}, true), movie("kid", false), movie("KID", true)}, "000", {}},
        {"child id in two cases, the watched one first", false,
            {box("BOX", {"Kid"}, false), movie("kid", true), movie("KID", false)}, "100", {}},
        {"two sets with one id: the first is recomputed twice, the second never", false,
            {box("BOX", {"W"}, false), box("box", {"U"}, true), movie("W", true), movie("U", false)}, "1100", {}},
        {"two series with one id", false,
            {series("ser", true, false), series("SER", false, true)}, "11", {}},
        {"a series found by a box set's id", false,
            {series("X", false, true), box("x", {}, false)}, "10", {}},
        {"controller: child id in two cases", true,
            {box("BOX", {"kid"}, false), movie("KID", true), movie("Kid", false), box("Box", {"kid"}, false)}, "0000",
            {"box:set:1"}},
    };
    for (const auto& r : rows) {
        // Every row runs without and with a WatchedLookupScope. Both passes must agree, above all
        // on which title wins when an id occurs twice.
        for (bool indexed : {false, true}) {
            Reset();
            AddUsers(1);
            SelUser = 0;
            UseQHB = r.useQHB;
            MovieDB.Title = r.titles;
            if (r.useQHB) { // a set entry cached before, under another case of the id
                tWatchedState w;
                // This entry matches both "BOX" and "Box", so both recomputations write to it and
                // no second entry appears. Its spelling is kept, hence "box:set:1".
                w.TitID = "box";
                w.IsASet = true;
                WatchedStatus.push_back(w);
            }
            {
                // The optional lets one loop serve both passes, and the block ends the scope
                // before the results are read.
                std::optional<WatchedLookupScope> lookups;
                if (indexed) lookups.emplace();
                for (int t = 0; t < MovieDB.Title.size(); ++t) {
                    // The call gets the id, not the index, so a later title with the same id leads
                    // back to the first one.
                    const QString id = MovieDB.Title[t].ID;
                    if (MovieDB.Title[t].SeriesBoxSetParent)
                        ToggleBoxSetWatchedStatus(id);
                    else if (MovieDB.Title[t].TVSeriesParent)
                        ToggleSeriesWatchedStatus(id);
                }
            }
            QString got;
            for (const tTitle& t : MovieDB.Title) got += t.BoxSetWatched ? '1' : '0';
            QStringList cache;
            for (const tWatchedState& w : WatchedStatus)
                cache << w.TitID + (w.IsASet ? ":set:" : ":title:") + (w.Watched ? "1" : "0");
            EXPECT_EQ(got, r.want) << r.name << (indexed ? " (indexed)" : "");
            EXPECT_EQ(cache, r.wantCache) << r.name << (indexed ? " (indexed)" : "");
        }
    }
}

// Ids match without regard to case, ASCII ones and others alike; a different length or a
// different letter never matches.
TEST_F(WatchedTest, WatchListIdsMatchWithoutRegardToCase)
{
    // '[' and '{' differ by 32, just as 'A' and 'a' do, so folding that one bit for all characters
    // would match them wrongly. "straße" has six letters and "STRASSE" seven, yet they match
    // because ß becomes SS; comparing lengths before upper-casing must not rule that pair out.
    const struct
    {
        const char* Title;
        const char* Entry;
        bool Matches;
    } cases[] = {
        {"abc-12", "ABC-12", true},
        {"ABC-12", "abc-12", true},
        {"abc-12", "abc-12", true},
        {"abc-12", "abc-13", false},
        {"abc-12", "abc-12 ", false},
        {"abc", "ab", false},
        {"12345", "12345", true},
        {"a[c", "A{C", false},                                // ASCII neighbours of letters are no letters
        {"\xC3\xA9t\xC3\xA9-1", "\xC3\x89T\xC3\x89-1", true}, // é and É
        {"\xC3\xA9t\xC3\xA9-1", "ETE-1", false},
        {"stra\xC3\x9F"
         "e",
            "STRASSE", true}, // upper-cased through the locale, as before
    };
    SelUser = 0;
    for (const auto& c : cases) {
        tWatchListEntry e;
        e.UserID = 0;
        e.TitID = QString::fromUtf8(c.Entry);
        e.Selected = true;
        MovieDB.Title = {Title(QString::fromUtf8(c.Title))};
        // With one title and one entry, the result depends on this pair of ids alone.
        MovieDB.UserDB.WatchLists = {e};
        EXPECT_EQ(GetWatchListStatus(0), c.Matches) << c.Title << " / " << c.Entry;
    }
}

// The watched state only reads the library: a library whose list a save on a worker shares
// is not copied whole by a rebuild of the cache or by its lookups.
TEST_F(WatchedTest, ReadsTheLibraryWithoutCopyingASharedList)
{
    AddUsers(1);
    SelUser = 0;
    UseQHB = true;
    tTitle box = Title("BOX");
    box.SeriesBoxSetParent = true;
    box.ChildTitles = {"A"};
    tTitle series = Title("SER");
    series.TVSeriesParent = true;
    series.SeriesInfo.XMLLoaded = true;
    series.Season = {tSeason{}};
    series.Season[0].Episodes = {Episode(1, true, false)};
    tTitle collection = Title("COL");
    collection.MediaType = mtCols;
    // One title of each kind is present, a box set, a plain title, a series and a collection, so
    // the rebuild goes through the code for each kind of set.
    MovieDB.Title = {box, Title("A", true), series, collection};
    MovieDB.UserDB.WatchEvents = {Event(0, "A", -1, -1, true, true)};
    // A QList copy shares its data until one side is accessed for writing. From here on a
    // non-const operator[] or begin() on MovieDB.Title would copy the whole list, even if nothing
    // is changed.
    const QList<tTitle> saving = MovieDB.Title; // the save's snapshot
    UpdateWatchedStatus(-1, false, false, false);
    {
        const WatchedLookupScope lookups;
        EXPECT_TRUE(GetWatchedStatus(1, -1, -1, -1.0, false, false));
        EXPECT_TRUE(GetWatchedStatus(0, -1, -1, -1.0, true, false));
    }
    // This lookup runs after the scope has ended, so the path without it is covered too. The
    // series is watched because its only episode is.
    EXPECT_TRUE(GetWatchedStatus(2, -1, -1, -1.0, true, false));
    // constData does not detach, and the two addresses are equal only while both lists still share
    // one buffer.
    EXPECT_EQ(MovieDB.Title.constData(), saving.constData()) << "the library's list was copied";
}
