// New accounts: their defaults and ids that never come back.
#include "controller/core/QHB_Users.h"
#include "tests/support/ControllerFixtures.h"

#include <gtest/gtest.h>

using namespace ControllerSamples;

// AddUser returns the position of the new account, which equals its id only because nothing has
// been deleted yet.
TEST(ControllerUsers, TheFirstThreeAccountsOfAnEmptyDatabase)
{
    ControllerFolder folder;
    // Asking for the next id does not use it up: the first AddUser still gets 0.
    EXPECT_EQ(NextUserID(), 0);
    EXPECT_EQ(AddUser(), 0);
    EXPECT_EQ(AddUser(), 1);
    EXPECT_EQ(AddUser(), 2);
    const auto& users = TGXME.MovieDB.UserDB.Users;
    ASSERT_EQ(users.size(), 3);
    const struct
    {
        qint32 id;
        const char* name;
        qint32 rating;
        // One column for three members, CanSeeAdult, Admin and UpdateMMWatched, which have the
        // same default: true for the ids 0 and 1, false for User2.
        bool adultAdminUpdates;
    } expected[] = {{0, "TGX Default User", 8, true}, {1, "User1", 8, true}, {2, "User2", 5, false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const tUserAccount& u = users[i];
        EXPECT_EQ(u.UserID, expected[i].id);
        EXPECT_EQ(u.UserName, expected[i].name);
        EXPECT_EQ(u.PIN, "");
        EXPECT_EQ(u.MaxParRating, expected[i].rating);
        EXPECT_EQ(u.CanSeeAdult, expected[i].adultAdminUpdates);
        EXPECT_TRUE(u.CanSeeUnrated);
        EXPECT_EQ(u.Admin, expected[i].adultAdminUpdates);
        EXPECT_TRUE(u.Enabled);
        EXPECT_EQ(u.UpdateMMWatched, expected[i].adultAdminUpdates);
        EXPECT_FALSE(u.IgnoreMMWatched);
        // Category texts start empty, and the user tab shows an empty text as its "none" item
        // without marking a change.
        EXPECT_EQ(u.BlockOutside, "");
        EXPECT_EQ(u.BlockInside, "");
        EXPECT_EQ(u.UnblockInside, "");
        const tUserPreferences& p = u.Preferences;
        EXPECT_EQ(p.Language, "English");
        EXPECT_EQ(p.Region, "United States");
        EXPECT_EQ(p.GUIVerboseLevel, vtVerbose);
        EXPECT_EQ(p.CoverProfile, "TGX");
        EXPECT_EQ(p.TGXSkin, "TGX Default");
        EXPECT_TRUE(p.ShowClock);
        EXPECT_EQ(p.IconBarTrans, 10);
        EXPECT_EQ(p.DVDRows, 3);
        EXPECT_TRUE(p.ShowOverlays);
        EXPECT_TRUE(p.WrapCovers);
        EXPECT_TRUE(p.EnhancedTVSeriesView);
        // Styles count from 1, so this is the first item of the tab's list; 0 would show no
        // selection.
        EXPECT_EQ(p.SeasonButtons, 1);
        EXPECT_EQ(p.DetailsDelay, 5);
        EXPECT_EQ(p.ScreenSaverDelay, 60);
        EXPECT_EQ(p.ScreenSaverInterval, 3);
        EXPECT_TRUE(p.ScreenSaverTitle);
        EXPECT_FALSE(p.ScreenSaverUnwatchedOnly);
        EXPECT_EQ(p.ScreenSaverMaxParRating, 8);
        EXPECT_EQ(p.DefaultSort, SortAddedDes);
        EXPECT_EQ(p.DefaultMoviesSort, SortProdYearDes);
        EXPECT_EQ(p.DefaultTVSeriesSort, SortTitleAsc);
        EXPECT_EQ(p.DefaultMusicSort, SortTitleAsc);
        EXPECT_EQ(p.DefaultDocsSort, SortTitleAsc);
        EXPECT_EQ(p.DefaultOtherSort, SortTitleAsc);
        EXPECT_EQ(p.DefaultBoxSort, SortTitleAsc);
        EXPECT_TRUE(p.DefaultShowWatched);
        EXPECT_EQ(p.DefaultMediaType, mtNotSet);
        EXPECT_EQ(p.DefaultDiscType, 0);
        EXPECT_FALSE(p.MusicGenreMappingEnabled);
        EXPECT_EQ(p.CDRows, 4);
        EXPECT_EQ(p.MusicScreenSaverDelay, 60);
        EXPECT_EQ(p.MusicScreenSaverMode, 1);
        EXPECT_EQ(p.VisualizerMode, 1);
        EXPECT_FALSE(p.NestMovies);
        EXPECT_FALSE(p.UseMoviePosters);
        EXPECT_EQ(p.MTAllBackground, "");
        EXPECT_FALSE(p.Sync);
    }
    // The number of users is taken before the new account is added, so it starts at 0.
    EXPECT_EQ(folder.debugLines(), (QStringList{"Adding User 0 (Currently 0 Users", "Adding User 1 (Currently 1 Users", "Adding User 2 (Currently 2 Users"}));
}

// Accounts are removed straight from the list, so nothing but the kept last id can tell that id 2
// was once given.
TEST(ControllerUsers, ADeletedAccountsIdIsNeverGivenAgain)
{
    ControllerFolder folder;
    AddUser();
    AddUser();
    AddUser();
    TGXME.MovieDB.UserDB.Users.removeLast(); // User2 deleted
    // The position 2 is free again and is returned, while the id moves on to 3.
    EXPECT_EQ(AddUser(), 2);
    EXPECT_EQ(TGXME.MovieDB.UserDB.Users.last().UserID, 3);
    EXPECT_EQ(TGXME.MovieDB.UserDB.Users.last().UserName, "User3");
    EXPECT_EQ(ReadLastUserID(), 3);

    // After a restart the kept mark still rules out the deleted ids.
    TGXME.MovieDB.UserDB.Users.removeLast();
    TGXME.MovieDB.UserDB.Users.removeLast();
    // Only account 0 is left, so the accounts alone would give 1. The kept mark of 3 makes it 4.
    EXPECT_EQ(NextUserID(), 4);
}

// The next id is one more than the largest of four numbers: the last account's id, the user ids in
// the watch events and in the watch lists, and the kept mark. Each step raises one of them: 7
// gives 8, 12 gives 13 and 20 gives 21.
TEST(ControllerUsers, IdsFoundInTheHistoryAreNotReused)
{
    ControllerFolder folder;
    // Fills the list directly instead of calling AddUser, so no mark is written and the result 2
    // comes from the accounts.
    TGXME.MovieDB.UserDB.Users = {User(0), User(1)};
    EXPECT_EQ(NextUserID(), 2);
    TGXME.MovieDB.UserDB.WatchEvents = {Event(0, 7, QStringLiteral("T1"), 45000)};
    EXPECT_EQ(NextUserID(), 8);
    TGXME.MovieDB.UserDB.WatchLists = {ListEntry(0, 12, QStringLiteral("T1"))};
    EXPECT_EQ(NextUserID(), 13);
    WriteLastUserID(20);
    EXPECT_EQ(NextUserID(), 21);
    // The last account's id counts, not the highest one's (ids are given in increasing order).
    TGXME.MovieDB.UserDB.WatchEvents.clear();
    TGXME.MovieDB.UserDB.WatchLists.clear();
    TGXME.MovieDB.UserDB.Users = {User(0), User(30), User(1)};
    // The last account has id 1 and the mark is still 20, so the result is 21. Counting the 30 in
    // the middle would give 31.
    EXPECT_EQ(NextUserID(), 21);
}
