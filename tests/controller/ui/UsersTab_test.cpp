// The "TGX Users" tab on a page of its own: the list, the visibility rules, the dirty compare
// of every field, saving, adding and deleting accounts with their saves.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Reports.h"
#include "controller/core/QHB_UserAdmin.h"
#include "controller/core/QHB_Users.h"
#include "controller/ui/QHB_UsersTab.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"
#include "tests/controller/ui/ControllerUiKit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// A tab over a fresh in-memory database, with a temporary program folder and scripted prompts. The
// folder member stands first because building it sets the program folder and the registry root
// that the code under test then uses.
struct UsersTabFixture
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    QWidget page;
    TUsersTab* tab = nullptr;

    explicit UsersTabFixture(int accounts = 3)
    {
        {
            // The inner block gives the lock back before AddUser and the tab's set-up run, so
            // neither is called while this thread holds DatabaseLock.
            QMutexLocker lock(&DatabaseLock);
            TGXME.MovieDB = tMovieDB{};
            TGXME.MovieDB.MyCats = {"Favourites", "Kids"};
        }
        // UserAdmin is a global. Without this reset a selection or a pending new user left by an
        // earlier test would still stand when the tab is built.
        UserAdmin = tUserAdminVars{};
        for (int i = 0; i < accounts; ++i) AddUser();
        page.resize(1072, 612);
        tab = new TUsersTab(&page);
        // The accounts have to exist by now: the tests read the list straight after construction,
        // without another refresh.
        tab->FormCreate();
        page.show();
    }
    // Gives null when the named control is not a T, so the class asked for has to match the
    // control.
    template <class T>
    T* control(const char* name) const { return qobject_cast<T*>(tab->FieldControl(name)); }
    // Account 0 has no row in the list, so rows run one behind accounts: select(2) makes row 1
    // current.
    void select(int account) { tab->UA_lst_Users->setCurrentRow(account - 1); }
    bool saveShown() const { return tab->UA_btn_SaveUser->isVisibleTo(&page); }
    // The account as it is in memory; an index past the end gives a default account.
    tUserAccount stored(int i) const { return CopyUserAccounts().value(i); }
    // Reads the account back from the database file, so that a save which reached memory only is
    // noticed. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    tUserAccount savedOnDisk(int i) const
    {
        tMovieDB db;
        EXPECT_TRUE(ReadRecordStream(folder.readData(cMovieDBFileName), db, cMovieDBVersion));
        return db.UserDB.Users.value(i);
    }
};

// Changes what a field control shows to something else.
void ChangeControl(QWidget* w)
{
    // A drop-down moves on one entry and wraps: index 2 of 3 gives (2 + 1) % 3 = 0, and -1,
    // nothing chosen, gives 0. With one entry the index stays 0 and with none the remainder would
    // divide by zero, so callers must leave out lists with fewer than two entries.
    if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(!c->isChecked());
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(e->text() + "7");
    else if (auto* l = qobject_cast<QComboBox*>(w))
        l->setCurrentIndex((l->currentIndex() + 1) % l->count());
}

} // namespace

TEST(UsersTab, TheListTheHiddenDefaultUserAndTheDebugLines)
{
    UsersTabFixture f;
    // Three accounts give two rows, as account 0 is not listed. This is an ASSERT because the next
    // lines dereference the items.
    ASSERT_EQ(f.tab->UA_lst_Users->count(), 2);
    EXPECT_EQ(f.tab->UA_lst_Users->item(0)->text(), "User1");
    EXPECT_EQ(f.tab->UA_lst_Users->item(1)->text(), "User2");
    // No account selected: the controls, the groups and the buttons are hidden.
    EXPECT_EQ(UserAdmin.SelectedUserIndex, 0);
    for (QGroupBox* g : f.tab->Groups) EXPECT_FALSE(g->isVisibleTo(&f.page)) << g->title().toStdString();
    EXPECT_FALSE(f.tab->FieldControl("UA_edt_UserName")->isVisibleTo(&f.page));
    EXPECT_FALSE(f.tab->UA_btn_DelUser->isVisibleTo(&f.page));
    EXPECT_FALSE(f.saveShown());
    EXPECT_TRUE(f.tab->UA_btn_AddUser->isVisibleTo(&f.page));

    const QStringList lines = f.folder.debugLines();
    const qsizetype start = lines.indexOf("  Updating User Fields");
    ASSERT_GE(start, 0);
    // The comparison runs to the end of the log, so it also fails when anything is logged after
    // the first update of the fields, such as a second update.
    EXPECT_EQ(lines.mid(start),
        (QStringList{"  Updating User Fields", "    Populating User Drop Down", "    Selected User = 0", "      Updating Section 1",
            "      Updating Section 2", "      Updating Section 3", "      Updating Section 4", "      Updating Section 5",
            "      Updating Section 6", "      Updating Section 7", "      Updating Section 8", "      Updating Section 9",
            "    Done Updating User Fields"}));
    EXPECT_EQ(lines.value(lines.indexOf("  Populating Block/Unblock Categories") + 1), "  Populating DVD Rows");
    // "Kids" is at 1 in MyCats but at 2 here, so the drop-down has an entry of its own ahead of
    // the categories.
    EXPECT_EQ(f.control<QComboBox>("UA_cbb_BlockInside")->itemText(2), "Kids");

    QStringList titles;
    for (QGroupBox* g : f.tab->Groups) titles.append(g->title());
    EXPECT_EQ(titles, (QStringList{"Parental Controls", "User's Watched Status", "User Preferences", "Movie Library Startup Defaults", "Music Library Preferences"}));
}

TEST(UsersTab, AnyChangedFieldShowsSaveAndChangingItBackHidesIt)
{
    UsersTabFixture f;
    f.select(2);
    ASSERT_EQ(UserAdmin.SelectedUserIndex, 2);
    EXPECT_TRUE(f.tab->Groups.first()->isVisibleTo(&f.page));
    EXPECT_EQ(f.control<QLineEdit>("UA_edt_UserName")->text(), "User2");
    EXPECT_EQ(f.control<QComboBox>("UA_cbb_MaxParRating")->currentText(), "5 - PG-13");
    EXPECT_TRUE(f.control<QCheckBox>("UA_chk_Admin")->isEnabled());
    EXPECT_FALSE(f.saveShown());
    // Driven by the tab's own field table, so a field added there is tested without a change here.
    for (const TUserField& field : UserFields()) {
        SCOPED_TRACE(field.Control.toStdString());
        QWidget* w = f.tab->FieldControl(field.Control);
        ASSERT_NE(w, nullptr);
        if (auto* l = qobject_cast<QComboBox*>(w); l && l->count() < 2) continue; // nothing else to choose
        // The watched-status boxes exclude each other: start from both unchecked.
        f.control<QCheckBox>("UA_chk_UpdateWatched")->setChecked(false);
        f.control<QCheckBox>("UA_chk_IgnoreMMWatched")->setChecked(false);
        // Loads the controls from the stored account again, so that the snapshot below and the one
        // compared after the edit both follow the same call.
        f.tab->UpdateUserFields();
        const QList<TUserControlValue> before = f.tab->ControlValues();
        ChangeControl(w);
        // No refresh is called in between: the control's own change signal has to bring the button
        // up.
        EXPECT_TRUE(f.saveShown());
        f.tab->UpdateUserFields(); // drops the edit
        // Compares all the controls, not just the edited one, so an edit's side effect on another
        // control has to be undone too.
        EXPECT_EQ(f.tab->ControlValues(), before);
        EXPECT_FALSE(f.saveShown());
    }
}

TEST(UsersTab, IgnoresMyMoviesWatchedUnchecksAndDisablesTheOtherBox)
{
    UsersTabFixture f;
    f.select(1); // User1 updates My Movies
    auto* update = f.control<QCheckBox>("UA_chk_UpdateWatched");
    auto* ignore = f.control<QCheckBox>("UA_chk_IgnoreMMWatched");
    EXPECT_TRUE(update->isChecked());
    EXPECT_FALSE(ignore->isEnabled());
    // setChecked also works on a disabled box, so the enabled state is checked at each step
    // instead of being implied by the change going through.
    update->setChecked(false);
    EXPECT_TRUE(ignore->isEnabled());
    ignore->setChecked(true);
    EXPECT_FALSE(update->isChecked());
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(f.saveShown());
    f.tab->UA_btn_SaveUserClick();
    EXPECT_FALSE(f.stored(1).UpdateMMWatched);
    EXPECT_TRUE(f.stored(1).IgnoreMMWatched);
    // Accounts 1 and below keep their enable and administrator flags.
    EXPECT_FALSE(f.control<QCheckBox>("UA_chk_Admin")->isEnabled());
    EXPECT_FALSE(f.control<QCheckBox>("UA_chk_UserEnabled")->isEnabled());
}

TEST(UsersTab, SavingStoresEveryFieldWithTheFallBacksAndKeepsValuesTheListsCannotShow)
{
    UsersTabFixture f;
    {
        // Written straight into the database, and before select(2), because selecting is what
        // loads the account into the controls.
        QMutexLocker lock(&DatabaseLock);
        tUserAccount& u = TGXME.MovieDB.UserDB.Users[2];
        u.MaxParRating = 12;
        u.Preferences.SeasonButtons = 0;
        u.Preferences.DVDRows = 7;
        u.Preferences.DefaultSort = tSort(20);
    }
    f.select(2);
    EXPECT_EQ(f.control<QComboBox>("UA_cbb_MaxParRating")->currentIndex(), -1);
    EXPECT_EQ(f.control<QComboBox>("UA_cbb_DVDRows")->currentIndex(), -1);
    // A drop-down at -1 stands for a stored value it has no entry for; that must not count as an
    // edit.
    EXPECT_FALSE(f.saveShown());
    f.control<QLineEdit>("UA_edt_UserName")->setText("Kid ) with a very long name " + QString(300, 'x'));
    f.control<QLineEdit>("UA_edt_PIN")->setText("12 34");
    // Neither "abc" here nor the empty interval below is a number; the save replaces them with 10
    // and 3.
    f.control<QLineEdit>("UA_edt_IconBarTransparency")->setText("abc");
    f.control<QComboBox>("UA_cbb_DefBoxSetSort")->setCurrentIndex(13);
    f.control<QLineEdit>("UA_edt_MovieSSInterval")->setText("");
    EXPECT_TRUE(f.saveShown());
    f.tab->UA_btn_SaveUserClick();
    EXPECT_FALSE(f.saveShown());
    // The same checks run on the account in memory and on the one read from the file. Only the
    // first ten characters of the 328 in the name are compared, so the test leaves open how much
    // of it is kept.
    for (const tUserAccount& u : {f.stored(2), f.savedOnDisk(2)}) {
        EXPECT_TRUE(u.UserName.startsWith("Kid ) with"));
        EXPECT_EQ(u.PIN, "12 34"); // pasted: only typing is limited to digits
        EXPECT_EQ(u.Preferences.IconBarTrans, 10);
        EXPECT_EQ(u.Preferences.ScreenSaverInterval, 3);
        EXPECT_EQ(u.Preferences.DefaultBoxSort, SortColNumDes);
        // The untouched drop-downs still show nothing, yet the save must keep 12 and 7 and not
        // store something made from index -1.
        EXPECT_EQ(u.MaxParRating, 12);
        EXPECT_EQ(u.Preferences.SeasonButtons, 0);
        EXPECT_EQ(u.Preferences.DVDRows, 7);
        EXPECT_EQ(u.Preferences.DefaultSort, tSort(20));
    }
    EXPECT_EQ(f.tab->UA_lst_Users->item(1)->text().left(10), "Kid ) with");
}

TEST(UsersTab, SeasonButtonsOneShowsBannersAndColoredButtonsAndSavesOne)
{
    UsersTabFixture f;
    f.select(1);
    EXPECT_EQ(f.control<QComboBox>("UA_cbb_SeasonButtons")->currentText(), "Banners & Colored Buttons");
    // The edit is made in another field, so the season buttons value has to pass through the save
    // unchanged.
    f.control<QCheckBox>("UA_chk_ShowClock")->setChecked(false);
    f.tab->UA_btn_SaveUserClick();
    EXPECT_EQ(f.savedOnDisk(1).Preferences.SeasonButtons, 1);
}

TEST(UsersTab, DeletingAccountOneIsOfferedOnlyWhenItIsTheOnlyUser)
{
    {
        // Accounts 0, 1 and 2 put two users in the list; the fixture of 2 below leaves account 1
        // alone there. The block ends the first fixture before the second one sets the same
        // globals.
        UsersTabFixture f(3);
        f.select(1);
        EXPECT_FALSE(f.tab->UA_btn_DelUser->isVisibleTo(&f.page));
        f.select(2);
        EXPECT_TRUE(f.tab->UA_btn_DelUser->isVisibleTo(&f.page));
    }
    UsersTabFixture f(2);
    f.select(1);
    EXPECT_TRUE(f.tab->UA_btn_DelUser->isVisibleTo(&f.page));
}

TEST(UsersTab, DeletingTheHighestIdAndAddingGivesANewIdAndTheEventsStay)
{
    UsersTabFixture f;
    {
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB.UserDB.WatchEvents = {ControllerSamples::Event(1, 2, "T1", 45100)};
    }
    f.select(2);
    // Cancel first: nothing happens.
    f.prompts->answers = {mrCancel, mrOk};
    // The scripted answers are used up in order: this click gets mrCancel and the next one mrOk,
    // which is why the text is read from shown.value(1).
    f.tab->UA_btn_DelUserClick();
    EXPECT_EQ(CopyUserAccounts().size(), 3);
    f.tab->UA_btn_DelUserClick();
    EXPECT_EQ(f.prompts->shown.value(1),
        "WARNING: Deleting a User Account is immediate, and you may lose their Preferences, Watched History and WatchLists.  Are you sure?");
    EXPECT_EQ(CopyUserAccounts().size(), 2);
    EXPECT_EQ(UserAdmin.SelectedUserIndex, 0);
    EXPECT_EQ(f.tab->UA_lst_Users->count(), 1);
    tMovieDB db;
    // Save was not pressed, so the deletion must have written the file by itself.
    ASSERT_TRUE(ReadRecordStream(f.folder.readData(cMovieDBFileName), db, cMovieDBVersion));
    EXPECT_EQ(db.UserDB.Users.size(), 2);
    EXPECT_EQ(db.UserDB.WatchEvents.size(), 1);

    f.tab->UA_btn_AddUserClick();
    EXPECT_EQ(UserAdmin.SelectedUserIndex, 2);
    EXPECT_TRUE(UserAdmin.NewUserPending);
    EXPECT_TRUE(f.saveShown()); // a new account is unsaved
    EXPECT_EQ(f.control<QLineEdit>("UA_edt_UserName")->text(), "User3");
    // The new account takes position 2, freed by the deletion, but ID 3. Were ID 2 given out
    // again, the event kept from the deleted user would count as the new user's.
    EXPECT_EQ(f.stored(2).UserID, 3);
    // No account has ID 2 any more, so the report names the event's user by the old ID.
    EXPECT_EQ(BuildReportRows(CopyReportSourceData(), {}, [](TDateTime) { return QString(); }).value(0).Cells.value(1), "Prev User ID 2");
    f.tab->UA_btn_SaveUserClick();
    EXPECT_FALSE(UserAdmin.NewUserPending);
    EXPECT_FALSE(f.saveShown());
    EXPECT_EQ(f.savedOnDisk(2).UserName, "User3");

    KeepWidgetShot(f.page, "UsersTab_User3");
}
