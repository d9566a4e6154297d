// The administrator login, and account changes with their saves.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Reports.h"
#include "controller/core/QHB_UserAdmin.h"
#include "controller/core/QHB_Users.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Dialogs that record what they were asked and answer from a script.
struct ScriptedLoginDialogs
{
    // Caption, prompt and items of the latest choice in one list. An asked choice leaves at least
    // two entries, so an empty list means that the dialog never opened.
    QStringList choiceItems;
    QString choiceAnswer; // empty: the first item
    // One "caption|prompt" entry is added for each ask and nothing removes them, so a test that
    // logs in several times clears the list itself.
    QStringList pinAsks;
    QString pinAnswer;
    // The returned callbacks hold a pointer to this object, which must therefore outlive them and
    // must not be moved while they are in use.
    TAdminLoginDialogs dialogs()
    {
        return {[this](const QString& caption, const QString& prompt, const QStringList& items) {
                    choiceItems = QStringList{caption, prompt} + items;
                    return choiceAnswer.isEmpty() ? items.value(0) : choiceAnswer;
                },
            [this](const QString& caption, const QString& prompt) {
                pinAsks.append(caption + "|" + prompt);
                return pinAnswer;
            }};
    }
};

// Default user, User1 (administrator) and User2 (not), as a first start creates them.
void ThreeAccounts()
{
    // On an empty database the calls give the ids 0, 1 and 2 at the same positions, so the tests
    // can use one number for both.
    AddUser();
    AddUser();
    AddUser();
}

} // namespace

// With User1's flag taken away, only the default user is still an administrator. The login then
// falls back to index 0 without a choice, but still asks for the PIN.
TEST(AdminUserLogin, NoOtherAdministratorLogsInTheDefaultUser)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    ThreeAccounts();
    TGXME.MovieDB.UserDB.Users[1].Admin = false;
    TGXME.MovieDB.UserDB.Users[0].PIN = "0000"; // the default user's PIN is asked too
    ScriptedLoginDialogs d;
    d.pinAnswer = "0000";
    EXPECT_TRUE(RunAdminUserLogin(d.dialogs()));
    EXPECT_EQ(UserAdmin.AdminUserIndex, 0);
    EXPECT_TRUE(d.choiceItems.isEmpty());
    EXPECT_EQ(d.pinAsks, QStringList{"PIN Required|Please enter your PIN: "});
}

// User2 has the administrator flag but is disabled, so User1 is the only candidate and index 1 is
// taken at once.
TEST(AdminUserLogin, OneAdministratorIsTakenWithoutAChoiceAndADisabledOneDoesNotCount)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    ThreeAccounts();
    TGXME.MovieDB.UserDB.Users[2].Admin = true;
    TGXME.MovieDB.UserDB.Users[2].Enabled = false;
    ScriptedLoginDialogs d;
    EXPECT_TRUE(RunAdminUserLogin(d.dialogs()));
    EXPECT_EQ(UserAdmin.AdminUserIndex, 1);
    EXPECT_TRUE(d.choiceItems.isEmpty());
    EXPECT_TRUE(d.pinAsks.isEmpty()); // no PIN set
}

// Items are built as "id) name", and the id is read back from the chosen text. The default user
// also has the administrator flag but is not offered once another administrator exists.
TEST(AdminUserLogin, TwoAdministratorsAreChosenFromTheList)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    ThreeAccounts();
    TGXME.MovieDB.UserDB.Users[2].Admin = true;
    // The name contains parentheses itself, so the id must end at the first one: "2) Dad) (the
    // boss" still means account 2.
    TGXME.MovieDB.UserDB.Users[2].UserName = "Dad) (the boss";
    TGXME.MovieDB.UserDB.Users[2].PIN = "4711";
    ScriptedLoginDialogs d;
    d.choiceAnswer = "2) Dad) (the boss";
    d.pinAnswer = "4711";
    EXPECT_TRUE(RunAdminUserLogin(d.dialogs()));
    EXPECT_EQ(d.choiceItems, (QStringList{"Select QHB Admin-User", "Please select your Admin-User Name:", "1) User1", "2) Dad) (the boss"}));
    EXPECT_EQ(UserAdmin.AdminUserIndex, 2);
    EXPECT_TRUE(prompts->shown.isEmpty());

    // A cancelled choice, and a choice that names no account, fail the login.
    for (const char* answer : {"EXIT", "7) Nobody", "no id"}) {
        // Clears the index 2 left by the login above, so that each try starts with nobody logged
        // in.
        UserAdmin.AdminUserIndex = -1;
        d.choiceAnswer = answer;
        d.pinAsks.clear();
        EXPECT_FALSE(RunAdminUserLogin(d.dialogs())) << answer;
        // The choice is settled before the PIN, so a failed choice must end the login without a
        // PIN dialog.
        EXPECT_TRUE(d.pinAsks.isEmpty()) << answer;
    }
}

// The PIN is compared character by character with no trimming, so "1234 " and " 1234" both fail,
// and an empty answer does not pass for a set PIN.
TEST(AdminUserLogin, AWrongPINFailsWithTheErrorBoxAndForgotPINSkipsIt)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    ThreeAccounts();
    TGXME.MovieDB.UserDB.Users[1].PIN = "1234";
    ScriptedLoginDialogs d;
    for (const char* wrong : {"1234 ", " 1234", "", "12345"}) {
        // Shown prompts add up, so they are cleared to prove that each wrong PIN brings exactly
        // one box.
        prompts->shown.clear();
        d.pinAnswer = wrong;
        EXPECT_FALSE(RunAdminUserLogin(d.dialogs())) << wrong;
        EXPECT_EQ(prompts->shown, QStringList{"INCORRECT PIN - EXITING"}) << wrong;
    }
    d.pinAnswer = "1234";
    EXPECT_TRUE(RunAdminUserLogin(d.dialogs()));

    QHB.ForgotPIN = true;
    d.pinAsks.clear();
    // An answer that would fail, so the login can succeed only because the PIN dialog is skipped.
    d.pinAnswer = "wrong";
    EXPECT_TRUE(RunAdminUserLogin(d.dialogs()));
    EXPECT_TRUE(d.pinAsks.isEmpty());
    // The PIN is in no debug line.
    for (const QString& line : folder.debugLines()) EXPECT_FALSE(line.contains("1234")) << line.toStdString();
}

TEST(UserAccounts, StoreAndDeleteSaveTheFilesAndAFailedSaveIsShown)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    ThreeAccounts();
    // This is a copy; edits reach the database only through StoreUserAccount.
    tUserAccount edited = CopyUserAccounts()[2];
    edited.UserName = "Renamed";
    edited.PIN = "99";
    ASSERT_TRUE(StoreUserAccount(2, edited));
    tMovieDB saved;
    // Reads the file back instead of looking at memory, which proves that the store call itself
    // did the save.
    ASSERT_TRUE(ReadRecordStream(folder.readData(cMovieDBFileName), saved, cMovieDBVersion));
    ASSERT_EQ(saved.UserDB.Users.size(), 3);
    EXPECT_TRUE(SameRecords(saved.UserDB.Users[2], edited));

    // An account that is gone (another id at that index) is not overwritten.
    tUserAccount ghost = edited;
    // Position 2 holds id 2, so id 42 does not match and the store is refused without touching the
    // account.
    ghost.UserID = 42;
    EXPECT_FALSE(StoreUserAccount(2, ghost));
    EXPECT_EQ(CopyUserAccounts()[2].UserName, "Renamed");

    ASSERT_TRUE(DeleteUserAccount(2, 2));
    ASSERT_TRUE(ReadRecordStream(folder.readData(cMovieDBFileName), saved, cMovieDBVersion));
    EXPECT_EQ(saved.UserDB.Users.size(), 2);
    // Covers the refused store as well: it returns false but shows no message, unlike a failed
    // save.
    EXPECT_TRUE(prompts->shown.isEmpty());

    // Without the data folder the save fails: the change stays in memory and the user is told.
    QDir(TGXME.DataDir).removeRecursively();
    edited = CopyUserAccounts()[1];
    edited.UserName = "Unsaved";
    EXPECT_FALSE(StoreUserAccount(1, edited));
    EXPECT_EQ(CopyUserAccounts()[1].UserName, "Unsaved");
    EXPECT_EQ(prompts->shown, QStringList{cDatabaseSaveFailedText});
    EXPECT_FALSE(DeleteUserAccount(1, 1));
    // The failed delete adds its own message to the one from the failed store.
    EXPECT_EQ(prompts->shown.size(), 2);
}

TEST(UserAccounts, ADeletedHighestIdIsNotGivenAgainAndItsEventsShowThePreviousUser)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    ThreeAccounts();
    {
        // The inner block ends the lock before the account calls below. A QMutex cannot be locked
        // twice by the same thread.
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB.UserDB.WatchEvents = {ControllerSamples::Event(5, 2, "T1", 45100)};
        TGXME.MovieDB.UserDB.WatchLists = {ControllerSamples::ListEntry(6, 2, "T1")};
    }
    ASSERT_TRUE(DeleteUserAccount(2, 2));
    // AddUser returns the position, which is 2 again, while the new account's id is 3. With id 2
    // given again, the old event and list entry would appear under the new user.
    EXPECT_EQ(AddUser(), 2);
    EXPECT_EQ(CopyUserAccounts()[2].UserID, 3);
    EXPECT_EQ(CopyUserAccounts()[2].UserName, "User3");
    // Dates play no part in this test, so the formatter returns an empty text.
    const auto text = [](TDateTime) { return QString(); };
    const TReportSourceData data = CopyReportSourceData();
    // value() gives an empty default when a row or cell is missing, so a missing row fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(BuildReportRows(data, {}, text).value(0).Cells.value(1), "Prev User ID 2");
    EXPECT_EQ(BuildReportRows(data, {rtWatchLists, {}, rsAllSources}, text).value(0).Cells.value(1), "Prev User ID 2");
}
