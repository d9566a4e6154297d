/*
 * Checks how the library and its user database are loaded from older layouts, copied, and merged
 * with changes. Old files are encoded from the version 6 and 7 structures, refused by the loaders
 * of newer versions, loaded into a staging structure of their own version and then converted. The
 * remaining tests follow the Sync mark: it selects the records that go into a change set, and the
 * copy functions clear it on the copy. Merging overwrites titles by id, replaces the other parts
 * whole and then compares the result with the counts in Integrity.
 */
#include "tests/shared/RecordFixtures.h"
#include "shared/TGX_UserDB.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test starts from an empty library of its own.
class UserDB : public ::testing::Test
{
protected:
    tMovieDB MovieDB;
};

// Builds the old layout from the same sample as the new one. CanSeeAdult and UpdateMMWatched are
// fixed at true whatever the sample holds, so the conversion must carry a true value through for
// both.
tUserAccountV1 SampleUserV1(int id)
{
    const tUserAccount u = SampleUser(id);
    tUserAccountV1 v;
    v.UserID = u.UserID;
    v.UserName = u.UserName;
    v.PIN = u.PIN;
    v.MaxParRating = u.MaxParRating;
    v.CanSeeAdult = true;
    v.CanSeeUnrated = u.CanSeeUnrated;
    v.Admin = u.Admin;
    v.Enabled = u.Enabled;
    v.UpdateMMWatched = true;
    v.IgnoreMMWatched = u.IgnoreMMWatched;
    v.Preferences = u.Preferences;
    return v;
}

// The texts a, b and c are expected in BlockOutside, BlockInside and UnblockInside, the same order
// in which the conversion functions take them. They come from the caller of the conversion, not
// from the old record, so they are passed in separately from v.
void ExpectConvertedUser(const tUserAccount& u, const tUserAccountV1& v, const QString& a, const QString& b,
    const QString& c)
{
    EXPECT_EQ(u.UserID, v.UserID);
    EXPECT_EQ(u.UserName, v.UserName);
    EXPECT_EQ(u.PIN, v.PIN);
    EXPECT_EQ(u.MaxParRating, v.MaxParRating);
    EXPECT_EQ(u.CanSeeAdult, v.CanSeeAdult);
    EXPECT_EQ(u.CanSeeUnrated, v.CanSeeUnrated);
    EXPECT_EQ(u.Admin, v.Admin);
    EXPECT_EQ(u.Enabled, v.Enabled);
    EXPECT_EQ(u.UpdateMMWatched, v.UpdateMMWatched);
    EXPECT_EQ(u.IgnoreMMWatched, v.IgnoreMMWatched);
    EXPECT_TRUE(TQueltDynamic::Compare(u.Preferences, v.Preferences, TypeInfo<tUserPreferences>()));
    EXPECT_EQ(u.BlockOutside, a);
    EXPECT_EQ(u.BlockInside, b);
    EXPECT_EQ(u.UnblockInside, c);
}

void SaveFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT leaves only this helper, not the calling test, which would then go on to
    // load a file that is missing or stale.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// A version 7 library file written with the old user layout loads after version 8 is
// refused, and converts: users get the loader's category texts, events stay as they are.
TEST_F(UserDB, Version7FileLoadsAndConverts)
{
    TestProgramDir dir;
    tMovieDBv7 old;
    old.MyGenres = {"Drama"};
    old.Title = {SampleTitle(mtMovie, 1), SampleTitle(mtTV, 2)};
    old.UserDB.Users = {SampleUserV1(0), SampleUserV1(1)};
    old.UserDB.WatchEvents = {SampleEvent(3, 1, "T2")};
    old.UserDB.WatchLists = {{5, 1, "T1", true, true}};
    // The order is genres, categories, titles: one genre, no category and two titles, as filled in
    // above.
    old.Integrity = {1, 0, 2};
    old.LastRefresh = 45555.5;
    old.ShareUsername = "u";
    const QByteArray bytes = EncodeValue(old, 7);
    // The title bytes are those of version 8: only the user database part differs.
    tMovieDB asV8;
    asV8.MyGenres = old.MyGenres;
    asV8.Title = old.Title;
    const QByteArray v8 = EncodeValue(asV8, 8);
    // Leaves out the first 4 bytes and the last 44 of the version 8 encoding. The length goes by
    // v8.size() because the old value also holds users, events and a watch list, which asV8 lacks,
    // so the two encodings do not end at the same place.
    EXPECT_EQ(bytes.mid(4, v8.size() - 4 - 44), v8.mid(4, v8.size() - 4 - 44));

    const QString path = dir.file("TGX_MovieDB.bin");
    SaveFile(path, bytes);
    tMovieDB db;
    // The version must match exactly. The same db is the target of the conversion below, so
    // nothing a refused load might leave in it may survive there.
    ASSERT_FALSE(QueltDynBinLoad(path, db, TypeInfo<tMovieDB>(), 8));
    tMovieDBv7 staged;
    ASSERT_TRUE(QueltDynBinLoad(path, staged, TypeInfo<tMovieDBv7>(), 7));
    ConvertMovieDB(staged, db, cNoCatRestrictingLoader, cNoCatBlockingLoader, cNoCatUnblockingLoader);

    ASSERT_EQ(db.UserDB.Users.size(), 2);
    for (int i = 0; i < 2; ++i)
        ExpectConvertedUser(db.UserDB.Users[i], old.UserDB.Users[i], "<No Category Restricting>",
            "<No Category Blocking>", "<No Category Unblocking>");
    ASSERT_EQ(db.UserDB.WatchEvents.size(), 1);
    EXPECT_TRUE(TQueltDynamic::Compare(db.UserDB.WatchEvents[0], old.UserDB.WatchEvents[0],
        TypeInfo<tWatchedEvent>()));
    EXPECT_EQ(db.UserDB.WatchEvents[0].Source, "LIVINGROOM");
    EXPECT_TRUE(TQueltDynamic::Compare(db.UserDB.WatchLists, old.UserDB.WatchLists,
        TypeInfo<QList<tWatchListEntry>>()));
    EXPECT_TRUE(TQueltDynamic::Compare(db.Title, old.Title, TypeInfo<QList<tTitle>>()));
    EXPECT_EQ(db.MyGenres, old.MyGenres);
    EXPECT_EQ(db.Integrity.NumTitles, 2);
    EXPECT_EQ(db.LastRefresh, 45555.5);
    EXPECT_EQ(db.ShareUsername, "u");
}

TEST_F(UserDB, Version6FileLoadsAndConverts)
{
    TestProgramDir dir;
    tMovieDBv6 old;
    old.Title = {SampleTitle(mtCols, 1)};
    old.UserDB.Users = {SampleUserV1(0)};
    tWatchedEventV6 e;
    e.WEID = 4;
    e.UserID = 0;
    e.Timestamp = 44000.125;
    e.TitID = "T1";
    e.Season = 1;
    e.Episode = 2;
    e.Duration = 3000;
    e.Position = 2999.5;
    e.Watched = true;
    e.Sync = true;
    // The second event is left at its defaults, so the Source check further down also covers a
    // record with nothing filled in.
    old.UserDB.WatchEvents = {e, tWatchedEventV6()};
    old.UserDB.WatchLists = {{0, 0, "T1", true, false}};
    old.Integrity = {0, 0, 1};
    const QString path = dir.file("TGX_MovieDB.bin");
    SaveFile(path, EncodeValue(old, 6));

    tMovieDB db;
    tMovieDBv7 v7;
    // Tried from the newest version down: each loader has to refuse the file, or it would be read
    // with the wrong event layout.
    ASSERT_FALSE(QueltDynBinLoad(path, db, TypeInfo<tMovieDB>(), 8));
    ASSERT_FALSE(QueltDynBinLoad(path, v7, TypeInfo<tMovieDBv7>(), 7));
    tMovieDBv6 staged;
    ASSERT_TRUE(QueltDynBinLoad(path, staged, TypeInfo<tMovieDBv6>(), 6));
    ConvertMovieDB(staged, db, cNoCatRestrictionSync, cNoCatBlockSync, cNoCatUnblockSync);

    ExpectConvertedUser(db.UserDB.Users[0], old.UserDB.Users[0], "<No Category Restriction>", "<No Category Block>",
        "<No Category Unblock>");
    ASSERT_EQ(db.UserDB.WatchEvents.size(), 2);
    const tWatchedEvent& c = db.UserDB.WatchEvents[0];
    EXPECT_EQ(c.WEID, 4);
    EXPECT_EQ(c.Timestamp, 44000.125);
    EXPECT_EQ(c.TitID, "T1");
    EXPECT_EQ(c.Season, 1);
    EXPECT_EQ(c.Episode, 2);
    EXPECT_EQ(c.Duration, 3000);
    EXPECT_EQ(c.Position, 2999.5);
    EXPECT_TRUE(c.Watched);
    EXPECT_FALSE(c.ManuallyToggled);
    EXPECT_TRUE(c.Sync); // taken from its old place
    // The source text is the same for all converted version 6 events, including the empty one.
    for (const tWatchedEvent& ev : db.UserDB.WatchEvents)
        EXPECT_EQ(ev.Source, "n/a");
    EXPECT_TRUE(db.UserDB.WatchLists[0].Selected);
    EXPECT_TRUE(TQueltDynamic::Compare(db.Title, old.Title, TypeInfo<QList<tTitle>>()));
}

TEST_F(UserDB, UserDatabaseAloneRoundTripsInEveryVersion)
{
    tUserDB u8 = SampleMovieDB().UserDB;
    tUserDB back;
    ASSERT_TRUE(DecodeValue(EncodeValue(u8, 8), back, 8));
    EXPECT_TRUE(TQueltDynamic::Compare(u8, back, TypeInfo<tUserDB>()));

    tUserDBv6 u6;
    u6.Users = {SampleUserV1(2)};
    u6.WatchEvents = {tWatchedEventV6()};
    tUserDBv6 back6;
    const QByteArray bytes = EncodeValue(u6, 6);
    // Decoding under the wrong version must fail rather than misread the bytes; the next line
    // shows that the same bytes are good as version 6.
    EXPECT_FALSE(DecodeValue(bytes, back, 8));
    ASSERT_TRUE(DecodeValue(bytes, back6, 6));
    EXPECT_TRUE(TQueltDynamic::Compare(u6, back6, TypeInfo<tUserDBv6>()));
    tUserDB conv;
    ConvertUserDB(back6, conv, "a", "b", "c");
    EXPECT_EQ(conv.Users[0].UnblockInside, "c");
    EXPECT_EQ(conv.WatchEvents[0].Source, "n/a");
}

TEST_F(UserDB, CopyTitleReplacesEverythingAndClearsSync)
{
    tTitle src = SampleTitle(mtTV, 1);
    src.AudioTracks = {{"2.0", "Stereo", "English", "AAC", "f", "English"}, {"5.1", "DTS", "German", "DTS", "g", "Deutsch"}};
    tTitle dst = SampleTitle(mtCols, 9);
    // The target starts with more tracks than the source, 5 against 2, so a copy that only
    // overwrote the leading elements would leave "old" behind at index 4.
    dst.AudioTracks.resize(5);
    dst.AudioTracks[4].Codec = "old";
    ASSERT_TRUE(CopyTitle(src, dst));
    EXPECT_FALSE(dst.Sync);
    ASSERT_EQ(dst.AudioTracks.size(), 2);
    EXPECT_EQ(dst.AudioTracks[1].DisplayLanguage, "Deutsch");
    EXPECT_EQ(dst.AudioTracks[1].Format, "g");
    // With the mark set again the two titles compare equal, which shows that Sync is the only
    // compared field the copy changed.
    dst.Sync = true;
    EXPECT_TRUE(TQueltDynamic::Compare(src, dst, TypeInfo<tTitle>()));
    dst.Season[0].Episodes[0].CastCrew.Actors[0].Role = "changed"; // a real copy
    EXPECT_EQ(src.Season[0].Episodes[0].CastCrew.Actors[0].Role, "Role 1");
}

TEST_F(UserDB, CopyUserAndPrefsClearSync)
{
    tUserAccount src = SampleUser(1);
    ASSERT_TRUE(src.Preferences.Sync);
    tUserAccount dst = SampleUser(0);
    CopyUser(src, dst);
    EXPECT_FALSE(dst.Preferences.Sync);
    dst.Preferences.Sync = true;
    EXPECT_TRUE(TQueltDynamic::Compare(src, dst, TypeInfo<tUserAccount>()));
    // With one record as source and target, clearing the target before reading the source would
    // lose the name checked below.
    CopyUser(src, src); // the same record on both sides
    EXPECT_FALSE(src.Preferences.Sync);
    EXPECT_EQ(src.UserName, "User 1");
}

TEST_F(UserDB, CopyEventAndEntryIdRules)
{
    const tWatchedEvent src = SampleEvent(7, 2, "T9"); // Sync set (odd id)
    struct
    {
        // Zero is a valid id and is taken as given, like 12. A negative value means that the
        // source's own id, 7, is kept; the target's earlier id, 99 or 1, is lost in every case.
        qint32 newId, expected;
    } cases[] = {{0, 0}, {12, 12}, {-1, 7}, {-5, 7}};
    for (const auto& c : cases) {
        tWatchedEvent e = SampleEvent(99, 0, "x");
        CopyWatchedEvent(src, e, c.newId);
        EXPECT_EQ(e.WEID, c.expected) << c.newId;
        EXPECT_FALSE(e.Sync);
        EXPECT_EQ(e.Source, "LIVINGROOM");
        EXPECT_EQ(e.TitID, "T9");
        EXPECT_EQ(e.Position, 12.5);

        const tWatchListEntry w{7, 2, "T9", true, true};
        tWatchListEntry t{1, 1, "old", false, true};
        CopyWatchListEntry(w, t, c.newId);
        EXPECT_EQ(t.WLID, c.expected);
        EXPECT_EQ(t.UserID, 2);
        EXPECT_EQ(t.TitID, "T9");
        EXPECT_TRUE(t.Selected);
        EXPECT_FALSE(t.Sync);
    }
}

// An empty list starts at 0. Otherwise the next id is that of the last element plus one, not the
// largest plus one: events 4, 9, 7 give 8, and list entries 8, 18, 14 give 15.
TEST_F(UserDB, NextIdsFollowTheLastElement)
{
    EXPECT_EQ(NextWEID(MovieDB), 0);
    EXPECT_EQ(NextWLID(MovieDB), 0);
    for (int id : {4, 9, 7}) {
        MovieDB.UserDB.WatchEvents.append(SampleEvent(id, 0, "T"));
        MovieDB.UserDB.WatchLists.append({id * 2, 0, "T", true, false});
    }
    EXPECT_EQ(NextWEID(MovieDB), 8);
    EXPECT_EQ(NextWLID(MovieDB), 15);
}

TEST_F(UserDB, ChangedUserDatabaseHoldsMarkedRecords)
{
    MovieDB = SampleMovieDB(); // user 1 marked, event 1 marked, list entry 0 marked
    MovieDB.UserDB.WatchEvents.append(SampleEvent(3, 0, "T4"));
    // The result holds copies with their ids kept and their marks cleared. The database is only
    // read, so building a change set does not use up its marks.
    const tUserDB changed = BuildChangedUserDB(MovieDB);
    ASSERT_EQ(changed.Users.size(), 1);
    EXPECT_EQ(changed.Users[0].UserID, 1);
    EXPECT_FALSE(changed.Users[0].Preferences.Sync);
    ASSERT_EQ(changed.WatchEvents.size(), 2);
    EXPECT_EQ(changed.WatchEvents[0].WEID, 1);
    EXPECT_EQ(changed.WatchEvents[1].WEID, 3);
    EXPECT_FALSE(changed.WatchEvents[1].Sync);
    ASSERT_EQ(changed.WatchLists.size(), 1);
    EXPECT_EQ(changed.WatchLists[0].TitID, "T2");
    EXPECT_FALSE(changed.WatchLists[0].Sync);
    // The marks on the database stay.
    EXPECT_TRUE(MovieDB.UserDB.Users[1].Preferences.Sync);
    EXPECT_TRUE(MovieDB.UserDB.WatchEvents[1].Sync);
    EXPECT_TRUE(MovieDB.UserDB.WatchLists[0].Sync);
}

TEST_F(UserDB, MergeTable)
{
    MovieDB.Title = {SampleTitle(mtMovie, 1), SampleTitle(mtTV, 2)};
    MovieDB.Title[0].Title = "Local one";
    MovieDB.MyGenres = {"Old"};
    MovieDB.UserDB.Users = {SampleUser(0), SampleUser(1), SampleUser(2)};
    MovieDB.ShareUsername = "old";

    tMovieDB changes;
    tTitle updated = SampleTitle(mtDoc, 1); // id T1: overwrites
    updated.Title = "Remote one";
    tTitle caseOnly = SampleTitle(mtMovie, 2);
    caseOnly.ID = "t2"; // differs only in letter case: appended
    tTitle fresh = SampleTitle(mtOther, 3);
    changes.Title = {updated, caseOnly, fresh};
    changes.MyGenres = {"Drama", "Comedy"};
    changes.MyCats = {"Kids"};
    // These counts describe the state after the merge, not the size of the change set. T1 is
    // overwritten in place while t2 and T3 are appended, so 2 local titles and 3 incoming ones
    // make 4.
    changes.Integrity = {2, 1, 4};
    changes.LastRefresh = 46100.5;
    changes.UserDB.Users = {SampleUser(5)};
    changes.UserDB.WatchEvents = {SampleEvent(11, 5, "T3")};
    changes.ShareUsername = "qhb";
    changes.SharePassword = "pw";

    EXPECT_TRUE(ProcessMovieDBUpdates(MovieDB, changes));
    ASSERT_EQ(MovieDB.Title.size(), 4);
    const char* ids[] = {"T1", "T2", "t2", "T3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(MovieDB.Title[i].ID, ids[i]);
        EXPECT_EQ(MovieDB.Title[i].Sync, i == 1) << i; // copies start unmarked; T2 untouched
    }
    EXPECT_EQ(MovieDB.Title[0].Title, "Remote one");
    EXPECT_EQ(MovieDB.Title[0].MediaType, mtDoc);
    EXPECT_EQ(MovieDB.Title[1].MediaType, mtTV);
    EXPECT_EQ(MovieDB.MyGenres, changes.MyGenres);
    EXPECT_EQ(MovieDB.MyCats, changes.MyCats);
    EXPECT_EQ(MovieDB.LastRefresh, 46100.5);
    ASSERT_EQ(MovieDB.UserDB.Users.size(), 1); // the whole user database replaced
    EXPECT_EQ(MovieDB.UserDB.Users[0].UserID, 5);
    ASSERT_EQ(MovieDB.UserDB.WatchEvents.size(), 1);
    EXPECT_EQ(MovieDB.UserDB.WatchEvents[0].WEID, 11); // ids kept
    EXPECT_FALSE(MovieDB.UserDB.WatchEvents[0].Sync);
    EXPECT_EQ(MovieDB.ShareUsername, "qhb");
    EXPECT_EQ(MovieDB.SharePassword, "pw");

    // A smaller title count than the merged list: False, merged data stays.
    tMovieDB more;
    // T8 is new and brings the list to 5 titles while Integrity says 4. The counts are compared
    // after the merge, so a False result does not undo anything, and the empty user database in
    // this change set has already replaced the users.
    more.Title = {SampleTitle(mtMovie, 8)};
    more.MyGenres = changes.MyGenres;
    more.MyCats = changes.MyCats;
    more.Integrity = {2, 1, 4};
    EXPECT_FALSE(ProcessMovieDBUpdates(MovieDB, more));
    EXPECT_EQ(MovieDB.Title.size(), 5);
    EXPECT_EQ(MovieDB.Title[4].ID, "T8");
    EXPECT_TRUE(MovieDB.UserDB.Users.isEmpty());

    // Genre or category counts that do not match: False.
    more.Title.clear();
    // With no incoming titles the list stays at 5, which now matches. That leaves one wrong count
    // in each of the next two calls: 3 genres against 2, then 0 categories against 1.
    more.Integrity = {3, 1, 5};
    EXPECT_FALSE(ProcessMovieDBUpdates(MovieDB, more));
    more.Integrity = {2, 0, 5};
    EXPECT_FALSE(ProcessMovieDBUpdates(MovieDB, more));
    more.Integrity = {2, 1, 5};
    EXPECT_TRUE(ProcessMovieDBUpdates(MovieDB, more));
}

TEST_F(UserDB, MergeOfTheDatabaseWithItself)
{
    MovieDB = SampleMovieDB();
    // Source and target are the same object, so the merge must not empty a list that it still has
    // to read. Every title finds itself by id and is overwritten in place, so the count stays at
    // 7, and as a copy each one loses its mark.
    EXPECT_TRUE(ProcessMovieDBUpdates(MovieDB, MovieDB));
    EXPECT_EQ(MovieDB.Title.size(), 7);
    for (const tTitle& t : MovieDB.Title)
        EXPECT_FALSE(t.Sync);
}
