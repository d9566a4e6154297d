// The controller's settings dialog in-process: its tabs, a show and close that leaves the
// settings file alone, the time-out floor, the full-refresh lists, an unknown
// "ChangesSince", the share credentials that a front end gets after Save, the disc-path
// validation request, a failed settings write, and bad numbers.
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_StartupTasks.h"
#include "controller/core/QHB_Vars.h"
#include "controller/server/QHB_SyncServer.h"
#include "controller/ui/QHB_Settings.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "platform/RegistryStore.h"
#include "platform/SystemInfo.h"
#include "tests/support/SyncClient.h"

#include "tests/controller/ui/UiTestKit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Copies the texts in list order, so a test can check the number of entries and, with value(), a
// single position. value() returns an empty string past the end, so a list that is too short fails
// the comparison instead of crashing.
QStringList Items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Shows the dialog modally, runs Act once it is shown, and returns the dialog's result.
int Exec(TfrmSettings& dialog, const std::function<void()>& Act)
{
    // The timer is queued before exec() but can only fire once an event loop runs, so Act finds
    // the dialog already shown. The captures by reference hold because exec() keeps this frame
    // alive while the dialog is open.
    QTimer::singleShot(0, &dialog, [&] {
        Act();
        // Act may have closed the dialog itself through Save or Close. Rejecting it again would
        // turn an Accepted result into Rejected, so only a dialog that is still open is closed
        // here, which also makes exec() return.
        if (dialog.isVisible()) dialog.reject();
    });
    return dialog.exec();
}

// Adds the log window that each settings dialog is built with. The tests declare the fixture
// before the dialog, so the dialog is destroyed first and its log outlives it.
struct DialogFixture : UiFixture
{
    TLogWindow log;
};

TEST(QHBSettingsDialog, SixTabsInOrderWithTheirCaptionsAndPages)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    QStringList captions;
    for (int i = 0; i < dialog.PageControl_Settings->count(); ++i) captions << dialog.PageControl_Settings->tabText(i);
    // The blanks around the captions are part of the compared text. The parentheses around the
    // list keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(captions, (QStringList{"    About QHB    ", "   Startup Options    ", "   My Movies API Authentication    ", "    Metadata Export    ", "    TGX Users    ", "    Reports    "}));
    EXPECT_EQ(dialog.PageControl_Settings->widget(4), dialog.TabSheet_4_TGXUsers);
    EXPECT_EQ(dialog.PageControl_Settings->widget(5), dialog.TabSheet_5_Reports);
    EXPECT_EQ(dialog.size(), QSize(1080, 682));
    EXPECT_TRUE(dialog.windowTitle().startsWith("Settings - Tanager Hubkeeper (QHB) v"));
    // The button caption shows the state: "Saved" and disabled while nothing has changed, "Save"
    // and enabled after an edit.
    EXPECT_EQ(dialog.Button_Save->text(), "Saved");
    EXPECT_FALSE(dialog.Button_Save->isEnabled());
    EXPECT_EQ(dialog.Button_Close->text(), "Close");
    EXPECT_EQ(Items(dialog.ComboBox_WatchedSyncTime).size(), 24);
    // Index 23 is the last of the 24 entries, so at the end of the list the index equals the hour.
    EXPECT_EQ(Items(dialog.ComboBox_WatchedSyncTime).value(23), "23:00");
}

TEST(QHBSettingsDialog, ShowingAndClosingUnchangedLeavesTheSettingsFileUntouched)
{
    DialogFixture f;
    // The first list holds text values and the second numbers. Both are stored before the dialog
    // exists, so its first show has to pick them up.
    f.store({{"ChangesSince", "1 Day"}, {"FullRefreshFreq", "Monthly"}, {"FullRefreshDay", "12"}, {"PCNameIP", "mm-pc"}}, {{"APIReadTimeout", 300}});
    // The raw bytes are kept rather than single values, so a rewrite that only reorders or adds
    // entries is noticed as well.
    const QByteArray before = f.registryFile();
    TfrmSettings dialog(f.log);
    // The same dialog object is shown twice, because a second show fills fields that already hold
    // values.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Exec(dialog,
                      [&] {
                          EXPECT_EQ(dialog.Edit_PCNameIP->text(), "mm-pc");
                          EXPECT_EQ(dialog.Edit_APIReadTimeout->text(), "300");
                          EXPECT_EQ(dialog.ComboBox_ChangesSince->currentText(), "1 Day");
                          EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->currentText(), "12");
                          // Filling the fields from the settings must not count as an edit, or
                          // closing an untouched dialog would offer to discard changes.
                          EXPECT_FALSE(dialog.Button_Save->isEnabled()) << "a freshly shown dialog is clean";
                          dialog.Button_Close->click();
                      }),
            QDialog::Rejected);
    }
    EXPECT_EQ(f.registryFile(), before);

    // Discard after a change: nothing stored, and the next show shows the stored value again.
    Exec(dialog, [&] {
        // One changed field is enough to enable Save and to turn Close into Discard.
        dialog.Edit_PCNameIP->setText("elsewhere");
        EXPECT_TRUE(dialog.Button_Save->isEnabled());
        EXPECT_EQ(dialog.Button_Save->text(), "Save");
        EXPECT_EQ(dialog.Button_Close->text(), "Discard");
        dialog.Button_Close->click();
    });
    EXPECT_EQ(f.registryFile(), before);
    // The show must load the field from the settings again, because the dialog object outlives its
    // closing and could still hold "elsewhere".
    Exec(dialog, [&] { EXPECT_EQ(dialog.Edit_PCNameIP->text(), "mm-pc"); });
}

TEST(QHBSettingsDialog, AReadTimeOutBelowItsFloorIsRaisedOnSave)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    EXPECT_EQ(Exec(dialog,
                  [&] {
                      // Both values lie below their floors: 60 is raised to 120 and 1 to 3.
                      dialog.Edit_APIReadTimeout->setText("60");
                      dialog.Edit_APIConnTimeout->setText("1");
                      dialog.Button_Save->click();
                  }),
        QDialog::Accepted);
    // The raised value has to reach each place that holds it: the edit field, the settings file
    // and, for the read time-out, the running program's TGXME.
    EXPECT_EQ(dialog.Edit_APIReadTimeout->text(), "120");
    EXPECT_EQ(dialog.Edit_APIConnTimeout->text(), "3");
    EXPECT_EQ(f.stored("APIReadTimeout"), "120");
    EXPECT_EQ(f.stored("APIConnTimeout"), "3");
    EXPECT_EQ(TGXME.APIReadTimeout, 120);
    EXPECT_EQ(dialog.Button_Save->text(), "Saved");
}

TEST(QHBSettingsDialog, FullRefreshListsFollowTheFrequencyAndKeepTheirSizeOverShows)
{
    DialogFixture f;
    f.store({{"FullRefreshFreq", "Weekly"}, {"FullRefreshDay", "Thu"}, {"FullRefreshTime", "02:00"}});
    TfrmSettings dialog(f.log);
    // Repeated shows of one dialog reveal a list that is appended to instead of rebuilt: the seven
    // weekdays would grow to 14 and then 21.
    for (int round = 0; round < 3; ++round)
        Exec(dialog, [&] {
            EXPECT_EQ(Items(dialog.ComboBox_WatchedSyncDay).size(), 7);
            EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->currentText(), "Thu");
        });

    // "Monthly" chosen: 1 .. 31, "1" selected, dirty.
    Exec(dialog, [&] {
        dialog.ComboBox_WatchedSyncFreq->setCurrentText("Monthly");
        // Setting the text from code does not send the activated() signal of a user's choice, so
        // the change handler is called by hand.
        dialog.ComboBox_WatchedSyncFreqChange();
        EXPECT_EQ(Items(dialog.ComboBox_WatchedSyncDay).size(), 31);
        // "Thu" has no place among the numbers 1 to 31, so the selection moves to the first day.
        EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->currentText(), "1");
        EXPECT_TRUE(dialog.Button_Save->isEnabled());
        dialog.Button_Save->click();
    });
    // These shows start from the saved "Monthly", so the list has to be built for it without the
    // change handler being called here.
    for (int round = 0; round < 2; ++round) Exec(dialog, [&] { EXPECT_EQ(Items(dialog.ComboBox_WatchedSyncDay).size(), 31); });

    // "Daily": the day list disabled and empty, an empty day stored.
    Exec(dialog, [&] {
        dialog.ComboBox_WatchedSyncFreq->setCurrentText("Daily");
        dialog.ComboBox_WatchedSyncFreqChange();
        EXPECT_FALSE(dialog.ComboBox_WatchedSyncDay->isEnabled());
        EXPECT_TRUE(dialog.ComboBox_WatchedSyncTime->isEnabled());
        // A daily refresh needs a time but no day. The list is emptied, not just disabled, so that
        // Save stores an empty day in place of the earlier "1".
        EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->count(), 0);
        dialog.Button_Save->click();
    });
    EXPECT_EQ(f.stored("FullRefreshFreq"), "Daily");
    EXPECT_EQ(f.stored("FullRefreshDay"), "");
    // The time was set to 02:00 at the start and must survive both changes of frequency.
    EXPECT_EQ(f.stored("FullRefreshTime"), "02:00");

    // "Disabled": both lists disabled.
    Exec(dialog, [&] {
        // Nothing is saved in this step: Exec rejects the open dialog, so "Disabled" stays a
        // matter of the controls alone.
        dialog.ComboBox_WatchedSyncFreq->setCurrentText("Disabled");
        dialog.ComboBox_WatchedSyncFreqChange();
        EXPECT_FALSE(dialog.ComboBox_WatchedSyncDay->isEnabled());
        EXPECT_FALSE(dialog.ComboBox_WatchedSyncTime->isEnabled());
    });
}

TEST(QHBSettingsDialog, StoredValuesOutsideTheListsAreShownSafely)
{
    DialogFixture f;
    // None of the four values is an entry of its list, as can happen when the settings are edited
    // outside the dialog.
    f.store({{"ChangesSince", "2 Hours"}, {"FullRefreshFreq", "Fortnightly"}, {"FullRefreshDay", "Funday"}, {"FullRefreshTime", "25:61"}});
    TfrmSettings dialog(f.log);
    Exec(dialog, [&] {
        // Only this list falls back to an entry. The other three show no selection, so an unknown
        // value is not passed off as a chosen one.
        EXPECT_EQ(dialog.ComboBox_ChangesSince->currentText(), "1 Hour");
        EXPECT_EQ(dialog.ComboBox_WatchedSyncFreq->currentIndex(), -1);
        EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->currentIndex(), -1);
        EXPECT_EQ(dialog.ComboBox_WatchedSyncTime->currentIndex(), -1);
        // The fallback to "1 Hour" is not an edit by the user, so Save stays disabled until the
        // export interval is changed below.
        EXPECT_FALSE(dialog.Button_Save->isEnabled());
        dialog.Edit_ExportInterval->setText("7");
        dialog.Button_Save->click();
    });
    // Saving an unrelated field also writes the fallback, so the stored "2 Hours" is replaced by
    // "1 Hour".
    EXPECT_EQ(f.stored("ChangesSince"), "1 Hour");
    EXPECT_EQ(f.stored("ExportInterval"), "7");
    EXPECT_TRUE(f.folder.debugLines().contains(" Overriding Changes Since Item Index to 1"));
}

TEST(QHBSettingsDialog, NumberFieldsTakeDigitsOnlyAndHugeValuesFallBackToTheDefaults)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    Exec(dialog, [&] {
        for (QLineEdit* e : {dialog.Edit_ExportInterval, dialog.Edit_APIConnTimeout, dialog.Edit_APIReadTimeout}) {
            QString typed = QStringLiteral("1x2");
            int pos = 0;
            // Invalid, unlike Intermediate, makes a line edit refuse the keystroke, so a letter
            // between digits cannot be typed at all.
            EXPECT_EQ(e->validator()->validate(typed, pos), QValidator::Invalid) << e->objectName().toStdString();
        }
        // setText() does not ask the validator, so these values reach the save code directly.
        // 4294967296 is 2 to the power of 32 and would wrap to 0 in 32 bits; the empty text covers
        // a field with no number.
        dialog.Edit_ExportInterval->setText("99999999999999");
        dialog.Edit_APIConnTimeout->setText("");
        dialog.Edit_APIReadTimeout->setText("4294967296");
        dialog.Button_Save->click();
    });
    // Each unusable entry is replaced by the default of its own field, 5, 10 or 180, and not by
    // zero or a shortened number.
    EXPECT_EQ(f.stored("ExportInterval"), "5");
    EXPECT_EQ(f.stored("APIConnTimeout"), "10");
    EXPECT_EQ(f.stored("APIReadTimeout"), "180");
}

TEST(QHBSettingsDialog, SaveHandsTheNewShareCredentialsToFrontEnds)
{
    DialogFixture f;
    // The password is stored scrambled, as Save writes it, so loading it must give back "old". The
    // override flag makes the dialog use the stored user name instead of the login name.
    f.store({{"ShareUsername", "olduser"}, {"SharePassword", ScrambleText("old", cShareScrambleKey)}}, {{"OverrideUsername", 1}});
    {
        // The server answers from the movie database, so the loaded credentials are copied there
        // first. The inner braces end the lock before the server starts.
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB.ShareUsername = TGXME.ShareUsername;
        TGXME.MovieDB.SharePassword = TGXME.SharePassword;
    }
    tSyncServerHooks hooks;
    // The hooks do nothing, so no request to the server can end the test process or start another
    // program.
    hooks.EndProcess = [] {};
    hooks.StartUpgradedProgram = [] { return false; };
    TSyncServer server(QStringLiteral("7.1.2026.0001"), hooks);
    // Port 0 lets the system pick a free port, and server.Port() tells the client which one it
    // became. Without a running server the rest has no meaning, hence ASSERT.
    ASSERT_TRUE(server.Start(0));
    // Each call opens a new connection and returns both replies joined by a bar, such as
    // "UN=olduser|PW=old". The first reply is read before the second command is sent, so each
    // answer belongs to its command.
    const auto credentials = [&] {
        TSyncTestClient c;
        EXPECT_TRUE(c.Connect(server.Port(), 10000));
        c.SendLine("SendUsername");
        const QString user = c.ReadLine();
        c.SendLine("SendPassword");
        return user + QLatin1Char('|') + c.ReadLine();
    };
    EXPECT_EQ(credentials(), "UN=olduser|PW=old");

    TfrmSettings dialog(f.log);
    Exec(dialog, [&] {
        EXPECT_EQ(dialog.Edit_ShareUsername->text(), "olduser");
        EXPECT_TRUE(dialog.Edit_ShareUsername->isEnabled());
        EXPECT_TRUE(dialog.Label_Password->text().contains("the password for the set User Account (Username \"olduser\"):"));
        dialog.Edit_ShareUsername->setText("media");
        dialog.Edit_SharePassword->setText("n3w&pass");
        // The label must follow the edit at once, before anything is saved.
        EXPECT_TRUE(dialog.Label_Password->text().endsWith("(Username \"media\"):"));
        dialog.Button_Save->click();
    });
    // The server has been running all along, so the new answer shows that Save updated the data it
    // serves without a restart.
    EXPECT_EQ(credentials(), "UN=media|PW=n3w&pass");
    EXPECT_NE(f.stored("SharePassword"), "n3w&pass") << "stored scrambled";
    EXPECT_EQ(UnscrambleText(f.stored("SharePassword"), cShareScrambleKey), "n3w&pass");
    // The databases were saved with them.
    EXPECT_TRUE(QFile::exists(f.folder.data("QHB_MovieDB.bin")));

    // Override off: the login name, in the disabled edit, is what is stored.
    Exec(dialog, [&] {
        // Without the override the edit shows the login name but cannot be changed, and the label
        // speaks of the current account instead of the set one.
        dialog.ChkBox_ShareUserOverride->setChecked(false);
        EXPECT_FALSE(dialog.Edit_ShareUsername->isEnabled());
        EXPECT_EQ(dialog.Edit_ShareUsername->text(), LoginUserName());
        EXPECT_TRUE(dialog.Label_Password->text().contains("the current User Account (Username \"" + LoginUserName() + "\"):"));
        dialog.Button_Save->click();
    });
    EXPECT_EQ(f.stored("ShareUsername"), LoginUserName());
    // Only the user name changes; the password from the previous save stays in use.
    EXPECT_EQ(credentials(), "UN=" + LoginUserName() + "|PW=n3w&pass");
    server.Stop();
}

TEST(QHBSettingsDialog, AFailedSettingsWriteIsShownAndTheDialogStillSavesTheRest)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    // The fault applies to writes only, so the dialog can still read its settings while Save
    // fails.
    SetRegistryAccessFault([](const QString&, bool write) { return write; });
    Exec(dialog, [&] {
        dialog.Edit_SharePassword->setText("pw");
        dialog.Button_Save->click();
    });
    // The fault is global, so it is removed before the checks; left in place it would reach into
    // the tests that follow.
    SetRegistryAccessFault(nullptr);
    EXPECT_TRUE(f.prompts->shown.contains("[ERROR] Could not save Settings to Registry")) << f.prompts->shown.join('\n').toStdString();
    // A failed settings write is reported but does not stop Save: the dialog still closes as
    // accepted and the password still reaches the movie database.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Button_Save->text(), "Saved");
    // Declared last, the lock is released first, before the dialog and the fixture are destroyed.
    QMutexLocker lock(&DatabaseLock);
    EXPECT_EQ(TGXME.MovieDB.SharePassword, "pw");
}

TEST(QHBSettingsDialog, AFailedDatabaseSaveIsShown)
{
    UiFixture f0; // no Data folder below
    // Without its folder the database file has nowhere to go, while the settings themselves can
    // still be written.
    QDir(f0.folder.dir.file("Data")).removeRecursively();
    TLogWindow log;
    TfrmSettings dialog(log);
    Exec(dialog, [&] {
        dialog.Edit_SharePassword->setText("pw");
        dialog.Button_Save->click();
    });
    // The prompts are joined and searched for a part, so other messages and the text after the
    // name do not matter.
    EXPECT_TRUE(f0.prompts->shown.join('\n').contains("[ERROR] Could not save the Movie DB")) << f0.prompts->shown.join('\n').toStdString();
}

TEST(QHBSettingsDialog, ValidateFilePathsRequestsTheValidationAndCloses)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    EXPECT_EQ(Exec(dialog, [&] { dialog.btnValidateDiscPaths->click(); }), QDialog::Rejected);
    // The button only sets this flag for the program to act on later; its caption stays as it was.
    EXPECT_TRUE(QHB.ValidateDiscPathsRequested);
    EXPECT_EQ(dialog.btnValidateDiscPaths->text(), "Validate File Paths for All Discs");
}

TEST(QHBSettingsDialog, DebugLinesOfEveryShow)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    // The log is emptied after the dialog is built, so the first line found below comes from the
    // show and not from the constructor.
    QFile::resize(f.folder.dir.file("Logs/DebugLog.txt"), 0);
    Exec(dialog, [] {});
    const QStringList lines = f.folder.debugLines();
    // first() and last() require a list that is not empty, so the test ends here if nothing was
    // logged.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "Creating QHB Settings Form");
    EXPECT_EQ(lines.value(1), "CmdExePath = " + SystemctlPath());
    EXPECT_TRUE(lines.contains("  Initializing Option Values"));
    EXPECT_TRUE(lines.contains("  Locating Current Item Indexes"));
    EXPECT_EQ(lines.last(), "Done Creating QHB Settings Form");
}

} // namespace

namespace {

TEST(QHBSettingsDialog, EveryTabDrawn)
{
    DialogFixture f;
    f.store({{"FullRefreshFreq", "Weekly"}, {"FullRefreshDay", "Thu"}});
    TfrmSettings dialog(f.log);
    Exec(dialog, [&] {
        for (int i = 0; i < dialog.PageControl_Settings->count(); ++i) {
            dialog.PageControl_Settings->setCurrentIndex(i);
            // grab() draws the dialog into a pixmap whose size is counted in device pixels, so it
            // equals the window size at a device pixel ratio of 1.
            const QImage shot = dialog.grab().toImage();
            EXPECT_EQ(shot.size(), QSize(1080, 682));
            // The pictures go to the folder named by TGX_SCREENSHOT_DIR or, if it is not set, to
            // one beside the test program. The tab index keeps the names apart.
            const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots") +
                QStringLiteral("/qhb-settings-tab-%1.png").arg(i);
            QDir().mkpath(QFileInfo(keep).path());
            shot.save(keep);
        }
        // The About links open their sites, bold and blue while the mouse is over them.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(dialog.Label_About3_MyMovies, &enter);
        EXPECT_TRUE(dialog.Label_About3_MyMovies->font().bold());
        EXPECT_EQ(dialog.Label_About3_MyMovies->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(dialog.Label_About3_MyMovies, &leave);
        EXPECT_FALSE(dialog.Label_About3_MyMovies->font().bold());
        EXPECT_EQ(dialog.Label_About3_MyMovies->palette().color(QPalette::WindowText), QColor(Qt::black));
        dialog.Label_About3_MyMoviesClick();
    });
    EXPECT_EQ(f.desktop.urls, QStringList{"https://www.mymovies.dk"});
}

} // namespace

// The Startup page says who can read what over the sync port, whole within the page.
TEST(QHBSettingsDialog, TheStartupPageSaysWhoCanReadWhat)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    Exec(dialog, [&] {
        // A widget on a page that is not current counts as not visible, so the page is selected
        // before the note is checked.
        dialog.PageControl_Settings->setCurrentIndex(1);
        QLabel* note = dialog.Label_NetworkAccess;
        // In a lambda a failed ASSERT leaves only the lambda. Exec then still closes the dialog,
        // so the test does not hang.
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), NetworkAccessText());
        EXPECT_TRUE(note->text().contains("PIN of every TGX user"));
        EXPECT_TRUE(note->text().contains("local networks only"));
        const QWidget* page = note->parentWidget();
        EXPECT_LE(note->geometry().bottom(), page->height());
        // heightForWidth() gives the height the wrapped text needs at the present width; a larger
        // value than the label's height would mean lost lines.
        EXPECT_LE(note->heightForWidth(note->width()), note->height()) << "the note is cut";
        // Only direct children are compared, because their geometry uses the same page coordinates
        // as the note's. Widgets nested deeper count from their own parent.
        for (const QWidget* other : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != note && other->isVisible()) {
                EXPECT_FALSE(other->geometry().intersects(note->geometry())) << other->objectName().toStdString();
            }
    });
}
