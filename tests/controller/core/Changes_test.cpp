// The changes cut handed to front ends and the merge of their user-database uploads.
#include "controller/core/QHB_Changes.h"
#include "tests/support/ControllerFixtures.h"

#include <gtest/gtest.h>

using namespace ControllerSamples;

// Every case cuts the same six-title library at another time and checks the title IDs, then that
// all the rest came over whole whatever the time was. The later parts reuse that master for the
// Sync marks and for independence of the copy.
TEST(ChangesCut, CopiesChangedTitlesAndEverythingElseWhole)
{
    TGXME.MovieDB = Library(6); // LastChanged 45001 .. 45006
    // Times count in days, and a title changed exactly at the given time belongs to the cut. 45004
    // therefore keeps T4, while 45004.0001, some nine seconds later, starts at T5.
    const struct
    {
        TDateTime since;
        QStringList ids;
    } cases[] = {
        {0, {"T1", "T2", "T3", "T4", "T5", "T6"}},
        {45004, {"T4", "T5", "T6"}}, // at or after
        {45004.0001, {"T5", "T6"}},
        {45006, {"T6"}},
        {45007, {}}, // after every title
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.since);
        // Starting with a title shows that old content goes: with 45007 the expected list is
        // empty, so a T1 left from here would fail the case.
        tMovieDB cut = Library(1); // emptied first
        BuildChangedMovieDB(cut, c.since);
        QStringList ids;
        for (const tTitle& t : cut.Title) ids.append(t.ID);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(cut.MyGenres, TGXME.MovieDB.MyGenres);
        EXPECT_EQ(cut.MyCats, TGXME.MovieDB.MyCats);
        EXPECT_EQ(cut.Integrity.NumGenres, 2);
        EXPECT_EQ(cut.Integrity.NumCats, 2);
        EXPECT_EQ(cut.Integrity.NumTitles, 6); // the whole library, not the cut
        EXPECT_TRUE(SameRecords(cut.UserDB, TGXME.MovieDB.UserDB));
        EXPECT_EQ(cut.LastRefresh, TGXME.MovieDB.LastRefresh);
        EXPECT_EQ(cut.ShareUsername, "share");
        EXPECT_EQ(cut.SharePassword, "s3cret");
    }
    // Copies carry no Sync marks; the master keeps its own.
    TGXME.MovieDB.UserDB.Users[1].Preferences.Sync = true;
    TGXME.MovieDB.UserDB.WatchEvents[2].Sync = true;
    TGXME.MovieDB.UserDB.WatchLists[0].Sync = true;
    TGXME.MovieDB.Title[1].Sync = true;
    // A time of 0 takes every title, so index 1 names the same title in the cut and in the master.
    tMovieDB cut;
    BuildChangedMovieDB(cut, 0);
    EXPECT_FALSE(cut.UserDB.Users[1].Preferences.Sync);
    EXPECT_FALSE(cut.UserDB.WatchEvents[2].Sync);
    EXPECT_FALSE(cut.UserDB.WatchLists[0].Sync);
    EXPECT_FALSE(cut.Title[1].Sync);
    EXPECT_TRUE(TGXME.MovieDB.UserDB.Users[1].Preferences.Sync);
    EXPECT_TRUE(TGXME.MovieDB.UserDB.WatchEvents[2].Sync);
    EXPECT_TRUE(TGXME.MovieDB.UserDB.WatchLists[0].Sync);
    EXPECT_TRUE(TGXME.MovieDB.Title[1].Sync);
    // Deep copies: changing the cut leaves the master as it was.
    cut.Title[0].DiscInfo[0].Loc = QStringLiteral("changed");
    cut.UserDB.Users[0].UserName = QStringLiteral("changed");
    EXPECT_NE(TGXME.MovieDB.Title[0].DiscInfo[0].Loc, "changed");
    EXPECT_NE(TGXME.MovieDB.UserDB.Users[0].UserName, "changed");
}

namespace {

// One row of the merge table, filled by position, so the order of the fields matters. The braces
// of the upload hold users, watch events and watch list entries, in that order.
struct tMergeCase
{
    const char* name;
    tUserDB upload;
    bool result;
    QList<qint32> weids; // master events after the merge (WEIDs in order)
    QStringList lists;   // master watch list after the merge: "WLID:User:Title:Selected"
    QStringList console; // console messages
};

// Gives one string per entry in list order, so a single comparison covers numbering, order and
// marks. Each arg() call fills the lowest marker left, which works as long as no title ID contains
// a marker such as %4 itself.
QStringList ListText(const QList<tWatchListEntry>& l)
{
    QStringList out;
    for (const tWatchListEntry& w : l)
        out.append(QStringLiteral("%1:%2:%3:%4").arg(w.WLID).arg(w.UserID).arg(w.TitID).arg(w.Selected ? 1 : 0));
    return out;
}

// Works on its own copy, so the event passed in keeps its number and mark. The foreign WEID and
// the set Sync let the table check that neither reaches the master.
tWatchedEvent Changed(tWatchedEvent e, int weid)
{
    e.WEID = weid; // numbers from front ends are never kept
    e.Sync = true;
    return e;
}

} // namespace

TEST(UserDBMerge, Table)
{
    const tMovieDB lib = Library(); // events 0..2, list 0:0:T2:1 and 1:1:T4:1
    const tWatchedEvent ev0 = lib.UserDB.WatchEvents[0];
    // Position and Duration are no part of what identifies an event, so this one counts as already
    // known and the merge adds nothing.
    tWatchedEvent onlyPosition = ev0;
    onlyPosition.Position = 99;
    onlyPosition.Duration = 1;
    tWatchedEvent otherTime = ev0;
    // One second, as a fraction of a day, is enough to make another event.
    otherTime.Timestamp += 1.0 / 86400;
    tWatchedEvent otherCase = ev0;
    otherCase.TitID = QStringLiteral("t1");
    tWatchedEvent otherEpisode = ev0;
    otherEpisode.Season = 0;
    otherEpisode.Episode = 2;
    const tWatchedEvent fresh = Event(57, 1, QStringLiteral("T9"), 45300.5);
    tUserAccount unknown = User(3);
    unknown.UserName = QStringLiteral("Guest");

    // New entries are numbered on from the last one in the master. Three events on top of 0..2
    // become 3, 4 and 5; unmarking T2 and marking it again drops entry 0 and appends entry 2 after
    // 1:1:T4. In the last row the preferences of user 3 fail and make the result false, yet the
    // event and list entry of that user are still merged.
    const QList<tMergeCase> cases = {
        {"empty upload", {}, true, {0, 1, 2}, {"0:0:T2:1", "1:1:T4:1"}, {}},
        {"a known event again", {{}, {Changed(ev0, 40)}, {}}, true, {0, 1, 2}, {"0:0:T2:1", "1:1:T4:1"}, {}},
        {"the same event twice", {{}, {Changed(fresh, 7), Changed(fresh, 8)}, {}}, true, {0, 1, 2, 3}, {"0:0:T2:1", "1:1:T4:1"}, {}},
        {"only position and duration differ", {{}, {Changed(onlyPosition, 9)}, {}}, true, {0, 1, 2}, {"0:0:T2:1", "1:1:T4:1"}, {}},
        {"another time, title case or episode", {{}, {otherTime, otherCase, otherEpisode}, {}}, true, {0, 1, 2, 3, 4, 5}, {"0:0:T2:1", "1:1:T4:1"}, {}},
        {"an event for a title not in the library", {{}, {fresh}, {}}, true, {0, 1, 2, 3}, {"0:0:T2:1", "1:1:T4:1"}, {}},
        {"watch list unmarked", {{}, {}, {ListEntry(9, 0, "T2", false)}}, true, {0, 1, 2}, {"1:1:T4:1"}, {}},
        {"watch list marked anew", {{}, {}, {ListEntry(9, 0, "T7"), ListEntry(9, 1, "T2")}}, true, {0, 1, 2}, {"0:0:T2:1", "1:1:T4:1", "2:0:T7:1", "3:1:T2:1"}, {}},
        {"unmarking what is not there", {{}, {}, {ListEntry(9, 0, "T8", false)}}, true, {0, 1, 2}, {"0:0:T2:1", "1:1:T4:1"}, {}},
        {"unmark then mark again", {{}, {}, {ListEntry(9, 0, "T2", false), ListEntry(9, 0, "T2")}}, true, {0, 1, 2}, {"1:1:T4:1", "2:0:T2:1"}, {}},
        {"unknown user 3", {{unknown}, {Event(5, 3, "T1", 45400)}, {ListEntry(5, 3, "T1")}}, false, {0, 1, 2, 3}, {"0:0:T2:1", "1:1:T4:1", "2:3:T1:1"},
            {"Could not update User Preferences for User [3] Guest"}},
    };
    for (const tMergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder for each case, so that messages of an earlier row are not counted in this
        // one.
        RecordedConsole console;
        // Each row starts from the untouched library; otherwise the numbers expected would depend
        // on the rows before it.
        TGXME.MovieDB = lib;
        EXPECT_EQ(MergeUserDBUpdate(c.upload), c.result);
        QList<qint32> weids;
        for (const tWatchedEvent& e : TGXME.MovieDB.UserDB.WatchEvents) {
            weids.append(e.WEID);
            EXPECT_FALSE(e.Sync);
        }
        EXPECT_EQ(weids, c.weids);
        EXPECT_EQ(ListText(TGXME.MovieDB.UserDB.WatchLists), c.lists);
        for (const tWatchListEntry& w : TGXME.MovieDB.UserDB.WatchLists) EXPECT_FALSE(w.Sync);
        EXPECT_EQ(console.messages(), c.console);
        EXPECT_EQ(TGXME.MovieDB.UserDB.Users.size(), 2); // uploads never create users
    }
}

TEST(UserDBMerge, NewEventsKeepTheirUploadedFields)
{
    TGXME.MovieDB = Library();
    tWatchedEvent e = Event(77, 1, QStringLiteral("T3"), 45500.75, 1, 4);
    e.Duration = 42;
    e.Position = 0.5;
    e.Watched = false;
    e.ManuallyToggled = true;
    e.Source = QStringLiteral("BEDROOM");
    e.Sync = true;
    ASSERT_TRUE(MergeUserDBUpdate({{}, {e}, {}}));
    // Taken only after the merge, as appending may move the list's elements and leave an earlier
    // reference dangling.
    const tWatchedEvent& m = TGXME.MovieDB.UserDB.WatchEvents.last();
    // The uploaded 77 is dropped for the number after the master's last event, 2.
    EXPECT_EQ(m.WEID, 3);
    EXPECT_EQ(m.UserID, 1);
    EXPECT_EQ(m.TitID, "T3");
    EXPECT_EQ(m.Season, 1);
    EXPECT_EQ(m.Episode, 4);
    EXPECT_EQ(m.Timestamp, 45500.75);
    EXPECT_EQ(m.Duration, 42);
    EXPECT_EQ(m.Position, 0.5);
    EXPECT_FALSE(m.Watched);
    EXPECT_TRUE(m.ManuallyToggled);
    EXPECT_EQ(m.Source, "BEDROOM");
    EXPECT_FALSE(m.Sync);
}

TEST(UserDBMerge, PreferencesReplaceOnlyThePreferences)
{
    TGXME.MovieDB = Library();
    // The upload names an existing user but differs in account fields as well as preferences; only
    // the latter may reach the master.
    tUserAccount up = User(1);
    up.UserName = QStringLiteral("Renamed");
    up.PIN = QStringLiteral("0000");
    up.Admin = false;
    up.Preferences.Language = QStringLiteral("Deutsch");
    up.Preferences.DVDRows = 4;
    up.Preferences.Sync = true;
    ASSERT_TRUE(MergeUserDBUpdate({{up}, {}, {}}));
    const tUserAccount& m = TGXME.MovieDB.UserDB.Users[1];
    EXPECT_EQ(m.UserName, "User 1");
    EXPECT_EQ(m.PIN, "1234");
    EXPECT_TRUE(m.Admin);
    EXPECT_EQ(m.Preferences.Language, "Deutsch");
    EXPECT_EQ(m.Preferences.DVDRows, 4);
    EXPECT_FALSE(m.Preferences.Sync);
}

// The duplicate test goes through a hash; it must decide exactly as comparing with every
// master event does.
TEST(UserDBMerge, HashedDuplicateTestAgreesWithTheListSearch)
{
    TGXME.MovieDB = Library();
    QList<tWatchedEvent>& master = TGXME.MovieDB.UserDB.WatchEvents;
    master.clear();
    // 0.0 and -0.0 are equal but differ in their bits, so a hash over the raw bytes would take
    // them for two times. Adding 1e-10 to 45000.5 still gives a different double, which must stay
    // a separate event.
    const TDateTime times[] = {0.0, -0.0, 45000.5, 45000.5 + 1e-10, -1.25};
    const QString titles[] = {QStringLiteral("A"), QStringLiteral("a"), QString(), QStringLiteral("\u00e9")};
    int weid = 0;
    // Fills 2 users x 4 titles x 3 times = 24 events with WEIDs 0..23. The season equals the user
    // number, so an upload for the same user, title and time is a duplicate in one season only.
    for (int user : {0, 1})
        for (const QString& t : titles)
            for (TDateTime at : {times[0], times[2], times[4]}) master.append(Event(weid++, user, t, at, user, -1));
    const QList<tWatchedEvent> before = master;

    QList<tWatchedEvent> upload;
    // Builds 3 x 4 x 5 x 3 = 180 events. As 0.0 and -0.0 coincide, 144 of them are distinct; these
    // include the 24 in the master, so the merged list ends with 144.
    for (int user : {0, 1, 2})
        for (const QString& t : titles)
            for (TDateTime at : times)
                for (int season : {-1, 0, 1}) upload.append(Event(900, user, t, at, season, -1));
    const auto isDuplicate = [](const QList<tWatchedEvent>& list, const tWatchedEvent& e) {
        for (const tWatchedEvent& m : list)
            if (m.UserID == e.UserID && m.TitID == e.TitID && m.Season == e.Season && m.Episode == e.Episode && m.Timestamp == e.Timestamp) return true;
        return false;
    };
    QList<tWatchedEvent> expected = before;
    // Searches the list as it grows, so a repeat within the upload is caught too: the event at
    // -0.0 finds the one at 0.0 just before it.
    for (const tWatchedEvent& e : upload)
        if (!isDuplicate(expected, e)) expected.append(e);

    ASSERT_TRUE(MergeUserDBUpdate({{}, upload, {}}));
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(master.size(), expected.size());
    for (qsizetype i = 0; i < master.size(); ++i) {
        EXPECT_EQ(master[i].UserID, expected[i].UserID) << i;
        EXPECT_EQ(master[i].TitID, expected[i].TitID) << i;
        EXPECT_EQ(master[i].Season, expected[i].Season) << i;
        EXPECT_EQ(master[i].Timestamp, expected[i].Timestamp) << i;
        EXPECT_EQ(master[i].WEID, qint32(i)) << i;
    }
}

// The watch-list merge indexes the master list once and closes it up at the end; it must end
// exactly as looking each uploaded entry up in the list as it stands does: the first entry of
// its user and title marked or removed, new ones appended with the WLID after the last entry
// (0 once the list is empty), duplicates and repeats in the upload taken in order.
TEST(UserDBMerge, IndexedWatchListMergeAgreesWithTheListSearch)
{
    // Takes the list by value and edits that copy, so the caller's master stays as the starting
    // point.
    const auto reference = [](QList<tWatchListEntry> list, const QList<tWatchListEntry>& upload) {
        for (const tWatchListEntry& up : upload) {
            qsizetype found = -1;
            // Stops at the first match; later entries with the same user and title stay as they
            // are.
            for (qsizetype i = 0; i < list.size() && found < 0; ++i)
                if (list[i].UserID == up.UserID && list[i].TitID == up.TitID) found = i;
            // Marking an existing entry keeps its WLID and place. Unmarking removes it, and
            // unmarking a missing one does nothing.
            if (found >= 0 && up.Selected)
                list[found].Selected = true;
            else if (found >= 0)
                list.removeAt(found);
            else if (up.Selected)
                list.append(ListEntry(list.isEmpty() ? 0 : list.last().WLID + 1, up.UserID, up.TitID));
        }
        return list;
    };
    std::uint32_t seed = 12345;
    // Returns 0..n-1, so n must be positive. The unsigned arithmetic wraps by definition, and the
    // upper half of the seed is used because the low bits of such a generator repeat after short
    // periods.
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % std::uint32_t(n));
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        QList<tWatchListEntry> master, upload;
        // Few users and titles, so that pairs repeat in the master list and in the upload.
        for (int i = 0, n = next(12); i < n; ++i) {
            // The WLIDs rise with gaps: entry 2 gets 6..8, entry 3 gets 9..11. A merge that
            // numbered by list size instead of by the last WLID would show up here.
            tWatchListEntry e = ListEntry(3 * i + next(3), next(2), QStringLiteral("T%1").arg(next(4)));
            // About a quarter start unmarked, so that marking an entry already in the list has a
            // visible effect.
            e.Selected = next(4) != 0;
            master.append(e);
        }
        // User 2 and title T4 do not occur in the master, which gives new pairs besides the
        // matching ones. Either list may also be empty.
        for (int i = 0, n = next(16); i < n; ++i) upload.append(ListEntry(900, next(3), QStringLiteral("T%1").arg(next(5)), next(2) == 0));
        TGXME.MovieDB = Library();
        TGXME.MovieDB.UserDB.WatchLists = master;
        MergeUserDBUpdate({{}, {}, upload});
        EXPECT_EQ(ListText(TGXME.MovieDB.UserDB.WatchLists), ListText(reference(master, upload)));
    }
}
