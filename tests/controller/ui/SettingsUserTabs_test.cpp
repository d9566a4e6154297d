// The user and report tabs inside the settings dialog: the login at every show, the tabs
// filled by the dialog's creation step, and the reports built when their tab is shown.
#include "controller/core/QHB_UserAdmin.h"
#include "controller/core/QHB_Users.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/ui/QHB_ReportsTab.h"
#include "controller/ui/QHB_SelectFromList.h"
#include "controller/ui/QHB_Settings.h"
#include "controller/ui/QHB_UsersTab.h"

#include "tests/controller/ui/ControllerUiKit.h"
#include "tests/controller/ui/UiTestKit.h"

#include <QGroupBox>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Shows the dialog modally; once the login is over and the dialog is the window in front,
// runs Act and closes the dialog. Returns the dialog's result.
int ExecAfterLogin(TfrmSettings& dialog, const std::function<void()>& Act)
{
    bool acted = false;
    auto* timer = new QTimer(&dialog);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, &dialog, [&] {
        if (acted || !dialog.isVisible() || QApplication::activeModalWidget() != &dialog) return;
        acted = true;
        // Stopped before Act, which may run event loops of its own in which the timer would fire
        // again.
        timer->stop();
        Act();
        dialog.reject();
    });
    timer->start();
    const int result = dialog.exec();
    // Needed when the login ended the dialog before Act. The timer belongs to the dialog and would
    // otherwise fire during its next show, using references to locals of this call that are gone.
    timer->stop();
    return result;
}

// Prepares three users, of which index 2 is made an administrator with the PIN "2468", and two
// watch events for the report. The users are added before DatabaseLock is taken for the direct
// changes.
struct UserTabsFixture : UiFixture
{
    TLogWindow log;
    UserTabsFixture()
    {
        AddUser();
        AddUser();
        AddUser();
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB.UserDB.Users[2].Admin = true;
        TGXME.MovieDB.UserDB.Users[2].PIN = "2468";
        TGXME.MovieDB.UserDB.WatchEvents = {ControllerSamples::Event(100001, 2, "T1", 45100), ControllerSamples::Event(4, 9, "T1", 45101)};
    }
};

// Must be called before the dialog is shown, since exec() blocks: it only arranges the answer for
// when the selection box appears. Entry 1 is the administrator with user index 2.
void ChooseSecondAdmin()
{
    WhenModal<TSelectFromListDialog>([](TSelectFromListDialog* d) {
        d->Combo->setCurrentIndex(1);
        d->OKButton->click();
    });
}

// Arranges the answer to the PIN box in the same way. The PIN is captured by value because the
// handler runs after this function has returned.
void TypePIN(const QString& pin)
{
    WhenModal<QInputDialog>([pin](QInputDialog* box) {
        box->setTextValue(pin);
        box->accept();
    });
}

} // namespace

TEST(QHBSettingsUserTabs, AWrongPINClosesTheDialogAtOnce)
{
    UserTabsFixture f;
    TfrmSettings dialog(f.log);
    ChooseSecondAdmin();
    // The trailing blank makes the PIN wrong, so the entry must be compared as typed and not
    // trimmed first.
    TypePIN("2468 ");
    bool acted = false;
    EXPECT_EQ(ExecAfterLogin(dialog, [&] { acted = true; }), QDialog::Rejected);
    EXPECT_FALSE(acted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(f.prompts->shown, QStringList{"INCORRECT PIN - EXITING"});
}

TEST(QHBSettingsUserTabs, TheTabsAreFilledAtEveryShowAndTheReportRunsWhenItsTabIsShown)
{
    UserTabsFixture f;
    TfrmSettings dialog(f.log);
    auto* users = dialog.TabSheet_4_TGXUsers->findChild<TUsersTab*>();
    auto* reports = dialog.TabSheet_5_Reports->findChild<TReportsTab*>();
    ASSERT_NE(users, nullptr);
    ASSERT_NE(reports, nullptr);
    for (int round = 0; round < 2; ++round) {
        // Each show asks for the login again, so both answers are arranged anew in each round.
        ChooseSecondAdmin();
        TypePIN("2468");
        EXPECT_EQ(ExecAfterLogin(dialog,
                      [&] {
                          EXPECT_EQ(UserAdmin.AdminUserIndex, 2);
                          dialog.PageControl_Settings->setCurrentWidget(dialog.TabSheet_4_TGXUsers);
                          EXPECT_EQ(users->UA_lst_Users->count(), 2);
                          // Row 1 of the list stands for user index 2, as the check after the loop
                          // confirms; row and index are not the same number.
                          users->UA_lst_Users->setCurrentRow(1);
                          EXPECT_TRUE(users->Groups.first()->isVisible());
                          if (round == 0) KeepWidgetShot(dialog, "SettingsDialog_TGXUsers");
                          // Switching to the page is what builds the report, so its rows are
                          // checked only after this line.
                          dialog.PageControl_Settings->setCurrentWidget(dialog.TabSheet_5_Reports);
                          ASSERT_EQ(reports->Model->rowCount(), 2);
                          EXPECT_EQ(reports->Model->Report().Cell(0, 0), "00001");
                          // The second event carries the ID 9, and the report names it as a
                          // previous user instead of dropping the row.
                          EXPECT_EQ(reports->Model->Report().Cell(1, 1), "Prev User ID 9");
                          EXPECT_TRUE(reports->Rpt_StringGrid->isVisible());
                          if (round == 0) KeepWidgetShot(dialog, "SettingsDialog_Reports");
                      }),
            QDialog::Rejected);
    }
    // The account shown stays between shows; the dialog's creation steps announce the lists.
    EXPECT_EQ(UserAdmin.SelectedUserIndex, 2);
    const QStringList lines = f.folder.debugLines();
    // The log holds both shows, so the search starts from the last one.
    const qsizetype locating = lines.lastIndexOf("  Locating Current Item Indexes");
    ASSERT_GE(locating, 0);
    EXPECT_EQ(lines.value(locating + 1), "  Populating Languages");
    const qsizetype done = lines.indexOf("Done Creating QHB Settings Form", locating);
    // Counting back from the closing line pins the two report steps as the last ones before the
    // form is done.
    EXPECT_EQ(lines.value(done - 2), "  Populating Report Types");
    EXPECT_EQ(lines.value(done - 1), "  Populating Report Source TYpes");
    // The PIN was typed in both rounds and must not turn up in any line of the log.
    for (const QString& line : lines) EXPECT_FALSE(line.contains("2468")) << line.toStdString();
}
