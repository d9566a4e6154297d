// The exporter's settings dialog in-process: the first start, sync folders stored and read
// back, Discard, the day list after reopening, the time-out floors, "Sync Now" while dirty,
// the cleanup tab's run button, and the owner-drawn frame (with a screenshot).
#include "exporter/TGXME_CleanerForm.h"
#include "exporter/TGXME_Desktop.h"
#include "exporter/TGXME_RunControl.h"
#include "exporter/TGXME_Settings.h"
#include "exporter/TGXME_SettingsForm.h"
#include "exporter/TGXME_Vars.h"

#include "tests/support/FakePrompt.h"
#include "tests/exporter/ExporterTestKit.h"
#include "tests/support/TempDir.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_Logging.h"
#include "platform/BuildHosts.h"
#include "platform/Exceptions.h"
#include "platform/RegistryStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The desktop seen by the dialog: folder answers from a list, opened addresses recorded.
class ScriptedDesktop : public IExporterDesktop
{
public:
    // Installs itself as the desktop and keeps the one that was in place, which the destructor
    // puts back. Instances must therefore end in the reverse order of their creation.
    ScriptedDesktop() : before_(SetExporterDesktop(this)) {}
    ~ScriptedDesktop() override { SetExporterDesktop(before_); }
    bool OpenUrl(const QString& Url) override
    {
        urls << Url;
        return true;
    }
    bool OpenFile(const QString& FileName) override
    {
        files << FileName;
        return true;
    }
    QString SelectFolder(QWidget*) override
    {
        if (throwNext) {
            // Cleared before the throw, so that one request fails exactly one call and the next
            // call answers from the list again.
            throwNext = false;
            throw EOSError(QStringLiteral("The folder dialog failed."));
        }
        // An empty string stands for a cancelled dialog, so a test gets a cancel simply by leaving
        // the list empty. Otherwise the answers are handed out in order, one per call.
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    QStringList folders, urls, files;
    bool throwNext = false;

private:
    IExporterDesktop* before_;
};

// The members are built before the constructor's body runs, so the program folder, the prompts and
// the desktop are already in place when the settings are loaded. Each test declares its dialog
// after the fixture, which means the dialog goes first and its log window outlives it.
struct DialogFixture
{
    DialogFixture() { LoadExporterSettings(); }
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    ScriptedDesktop desktop;
    TLogWindow log;
};

QStringList Items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

QStringList Items(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

} // namespace

TEST(SettingsDialog, TheFrameAndTheFirstStart)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    // Called by hand here and in the tests below. It fills the controls from the current settings,
    // and calling it again stands for opening the dialog anew.
    dialog.FormCreate();
    EXPECT_EQ(dialog.size(), QSize(1080, 682));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowTitle(), "Settings - TGX Metadata Exporter (TGXE) v" + GetAppVersion());
    QStringList tabs;
    for (int i = 0; i < dialog.PageControl_Settings->count(); ++i) tabs << dialog.PageControl_Settings->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"  About TGXE  ", "  Startup Options  ", " My Movies API Authentication  ", "  TGXE Metadata Export  ", "  TGX Watched Status Syncing  ", "  TGXE Metadata Cleanup  "}));
    EXPECT_EQ(dialog.Button_Help->text(), "Online Help");
    // The button captions carry the state: "Saved" and "Close" mean clean, "Save" and "Discard"
    // mean that there are changes not yet stored.
    EXPECT_EQ(dialog.Button_Save->text(), "Saved");
    EXPECT_FALSE(dialog.Button_Save->isEnabled());
    EXPECT_EQ(dialog.Button_Close->text(), "Close");
    // First start: test mode, no appended logs, no frequency, the day list empty and enabled.
    EXPECT_TRUE(TGXME.TestExport);
    EXPECT_FALSE(dialog.CheckBox_DebugLogging->isChecked());
    // An index of -1 means no entry is selected at all, which differs from the "Disabled" entry:
    // that one would also disable the day and time lists.
    EXPECT_EQ(dialog.ComboBox_WatchedSyncFreq->currentIndex(), -1);
    EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->count(), 0);
    EXPECT_TRUE(dialog.ComboBox_WatchedSyncDay->isEnabled());
    EXPECT_TRUE(dialog.ComboBox_WatchedSyncTime->isEnabled());
    EXPECT_EQ(dialog.ComboBox_TVStruct->currentText(), "Collapsed");
    EXPECT_EQ(dialog.ComboBox_ChangesSince->currentText(), "Last Run");
    EXPECT_EQ(dialog.Edit_ExportInterval->text(), "5");
    // "Export Changes Only" is off: its options are disabled.
    EXPECT_FALSE(dialog.Edit_ExportInterval->isEnabled());
    EXPECT_FALSE(dialog.CheckBox_AutoRun->isEnabled());
    EXPECT_TRUE(dialog.Button_SyncFoldersNow->isEnabled());
    // Asks for isHidden and not isVisible, because the dialog has not been shown yet and a child
    // of an unshown window is never visible.
    EXPECT_FALSE(dialog.Edit_Username->isHidden());
    // The cleanup tab's first state.
    EXPECT_TRUE(dialog.CheckBox_TestClean->isChecked());
    EXPECT_EQ(dialog.Button_RunCleaner->text(), "Test Clean Now");
    // Disabled because there is neither a folder nor a kind of file to delete; both are needed.
    EXPECT_FALSE(dialog.Button_RunCleaner->isEnabled());
    EXPECT_FALSE(dialog.Button_SyncFolderRemove->isEnabled());

    // A change makes the dialog dirty and "Sync Now" unavailable until saved.
    dialog.CheckBox_ChangesOnly->setChecked(true);
    // Setting the check box is enough to mark the dialog dirty. The interval box is released by
    // the same change, without a save.
    EXPECT_EQ(dialog.Button_Save->text(), "Save");
    EXPECT_TRUE(dialog.Button_Save->isEnabled());
    EXPECT_EQ(dialog.Button_Close->text(), "Discard");
    EXPECT_FALSE(dialog.Button_SyncFoldersNow->isEnabled());
    EXPECT_TRUE(dialog.Edit_ExportInterval->isEnabled());

    // The movie-id help names the files the scan reads and the line it reads in them.
    const QLabel* help = dialog.findChild<QLabel*>("Label_MovieIDHelp");
    // An assertion that ends the test, since the pointer is used on the following lines.
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->text().contains("\"mmMovieID.txt\" (or \"<movie file name without extension>.mmMovieID.txt\")")) << help->text().toStdString();
    EXPECT_TRUE(help->text().contains("\"ID=")) << help->text().toStdString();

    dialog.show();
    // Tabs count from 0 in the order checked above: 4 is the watched status tab and 2 the API
    // authentication tab.
    dialog.PageControl_Settings->setCurrentIndex(4);
    KeepExporterScreenshot(dialog.grab().toImage(), "exporter-settings-watched");
    dialog.PageControl_Settings->setCurrentIndex(2);
    KeepExporterScreenshot(dialog.grab().toImage(), "exporter-settings-api");
    dialog.reject();
}

TEST(SettingsDialog, SyncFoldersAreStoredAndDiscardKeepsThem)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    dialog.FormCreate();
    // "/media/A" and "/media/B/": each ends in exactly one "/".
    f.desktop.folders = {"/media/A", "/media/B/"};
    // Each click takes the next answer from the list. The first folder gains its closing slash,
    // and the second already has one and must not get another.
    dialog.Button_SyncFolderAddClick();
    dialog.Button_SyncFolderAddClick();
    EXPECT_EQ(Items(dialog.ListBox_SyncFolders), (QStringList{"/media/A/", "/media/B/"}));
    EXPECT_FALSE(dialog.Button_SyncFoldersNow->isEnabled());
    dialog.Button_SaveClick();
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(cTGXEBaseRegPath + cTGXESettingsSubKey));
    // The separator follows each folder, the last one included, so two folders give two bars. The
    // reading side must not turn the empty rest after the last bar into a third folder.
    EXPECT_EQ(reg.ReadString("SyncFolders"), "/media/A/|/media/B/|");
    reg.CloseKey();
    // Emptied first, so that the folders found after the load can only have come from the store.
    TGXME.SyncFolders.clear();
    LoadExporterSettings();
    EXPECT_EQ(TGXME.SyncFolders, (QStringList{"/media/A/", "/media/B/"}));

    // Remove one, then Discard: the live list and the store are unchanged.
    dialog.FormCreate();
    dialog.ListBox_SyncFolders->setCurrentRow(0);
    EXPECT_TRUE(dialog.Button_SyncFolderRemove->isEnabled());
    dialog.Button_SyncFolderRemoveClick();
    EXPECT_EQ(Items(dialog.ListBox_SyncFolders), QStringList{"/media/B/"});
    // The removal leaves no row selected, so the button goes off again although a folder is still
    // in the list.
    EXPECT_FALSE(dialog.Button_SyncFolderRemove->isEnabled());
    EXPECT_EQ(dialog.Button_Close->text(), "Discard");
    // On a dirty dialog this button discards. The removal was made only in the dialog's own list,
    // so the live list and the stored text keep both folders, and the next FormCreate shows both
    // again.
    dialog.Button_CloseClick();
    EXPECT_EQ(TGXME.SyncFolders, (QStringList{"/media/A/", "/media/B/"}));
    ASSERT_TRUE(reg.OpenKeyReadOnly(cTGXEBaseRegPath + cTGXESettingsSubKey));
    EXPECT_EQ(reg.ReadString("SyncFolders"), "/media/A/|/media/B/|");
    dialog.FormCreate();
    EXPECT_EQ(Items(dialog.ListBox_SyncFolders), (QStringList{"/media/A/", "/media/B/"}));

    // A cancelled picker adds nothing; a failing one shows its message and adds nothing.
    dialog.Button_SyncFolderAddClick();
    // No answers are left in the list, so the click above was a cancelled dialog. The next click
    // meets the exception instead.
    f.desktop.throwNext = true;
    dialog.Button_SyncFolderAddClick();
    EXPECT_EQ(Items(dialog.ListBox_SyncFolders).size(), 2);
    // Exactly one message for the two clicks: a cancel is silent, and a failure is caught and
    // shown with its origin and type.
    EXPECT_EQ(f.prompts->shown, QStringList{"[WinVistaSelectFolder] EOSError: The folder dialog failed."});
    // Neither click changed the list, so the dialog has to stay clean.
    EXPECT_EQ(dialog.Button_Save->text(), "Saved");
}

TEST(SettingsDialog, TheDayListAfterReopeningAndTheSavedFrequencyChosenAgain)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    const struct
    {
        const char *freq, *day;
        // The length of the day list for the frequency: 7 weekdays, 31 days of the month, or none
        // where no day applies.
        int days;
        bool dayEnabled, timeEnabled;
    } cases[] = {
        {"Weekly", "Tue", 7, true, true},
        {"Monthly", "31", 31, true, true},
        {"Daily", "", 0, false, true},
        {"Disabled", "", 0, false, false},
    };
    for (const auto& c : cases) {
        TGXE.WatchedSyncFreq = c.freq;
        TGXE.WatchedSyncDay = c.day;
        TGXE.WatchedSyncTime = "03:00";
        // Filled three times on purpose: a list that is added to instead of rebuilt would show 21
        // weekdays, not 7.
        for (int show = 0; show < 3; ++show) dialog.FormCreate();
        EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->count(), c.days) << c.freq;
        EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->currentText(), QString::fromUtf8(c.day)) << c.freq;
        EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->isEnabled(), c.dayEnabled) << c.freq;
        EXPECT_EQ(dialog.ComboBox_WatchedSyncTime->isEnabled(), c.timeEnabled) << c.freq;
        EXPECT_EQ(dialog.ComboBox_WatchedSyncTime->currentText(), "03:00");
        // Filling the controls changes their values too, but that must not count as an edit by the
        // user.
        EXPECT_FALSE(dialog.IsDirty());
    }
    // Weekly saved; Monthly chosen (dirty, "1" selected); Weekly chosen again: the week
    // again with the saved day, the dialog still dirty from the first choice.
    TGXE.WatchedSyncFreq = "Weekly";
    TGXE.WatchedSyncDay = "Thu";
    dialog.FormCreate();
    dialog.ComboBox_WatchedSyncFreq->setCurrentText("Monthly");
    // The handler is called explicitly after the new text is set, so the test does not depend on
    // which signal the dialog listens to.
    dialog.ComboBox_WatchedSyncFreqChange();
    EXPECT_EQ(Items(dialog.ComboBox_WatchedSyncDay).size(), 31);
    EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->currentText(), "1");
    EXPECT_TRUE(dialog.IsDirty());
    dialog.ComboBox_WatchedSyncFreq->setCurrentText("Weekly");
    dialog.ComboBox_WatchedSyncFreqChange();
    EXPECT_EQ(Items(dialog.ComboBox_WatchedSyncDay), (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    // Nothing has been saved since "Thu" was set, so going back to the saved frequency brings back
    // the saved day and not the first entry of the list.
    EXPECT_EQ(dialog.ComboBox_WatchedSyncDay->currentText(), "Thu");
    // Without another change the saved frequency chosen again leaves a clean dialog clean.
    dialog.FormCreate();
    dialog.ComboBox_WatchedSyncFreq->setCurrentText("Weekly");
    dialog.ComboBox_WatchedSyncFreqChange();
    // Choosing the frequency that is already saved must not by itself count as a change; otherwise
    // "Sync Now" would be locked for no reason.
    EXPECT_FALSE(dialog.IsDirty());
    EXPECT_TRUE(dialog.Button_SyncFoldersNow->isEnabled());
}

TEST(SettingsDialog, TimeOutFloorsAndSyncNow)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    dialog.FormCreate();
    // Both entries lie below their floors. Saving raises 2 to 3 and 60 to 120, and the raised
    // values appear in the boxes as well as in the live settings.
    dialog.Edit_APIConnTimeout->setText("2");
    dialog.Edit_APIReadTimeout->setText("60");
    dialog.Edit_APIKey->setText("key");
    dialog.Button_SaveClick();
    EXPECT_EQ(dialog.Edit_APIConnTimeout->text(), "3");
    EXPECT_EQ(dialog.Edit_APIReadTimeout->text(), "120");
    EXPECT_EQ(TGXME.APIConnTimeout, 3);
    EXPECT_EQ(TGXME.APIReadTimeout, 120);
    EXPECT_EQ(TGXME.APIKey, "key");
    // Writing the raised values back into the boxes must not mark the dialog dirty again after the
    // save.
    EXPECT_FALSE(dialog.IsDirty());
    EXPECT_TRUE(dialog.Button_SyncFoldersNow->isEnabled());
    // "Sync Now" from saved settings: the sync becomes pending.
    EXPECT_FALSE(TGXE.WatchedSyncPending);
    dialog.Button_SyncFoldersNowClick();
    // The button only sets the flag. The scan is left to the run control, whose refresh tick picks
    // up a pending sync when no export is running.
    EXPECT_TRUE(TGXE.WatchedSyncPending);
}

TEST(SettingsDialog, TheCleanerButtonFollowsFoldersAndKinds)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    dialog.FormCreate();
    dialog.CheckBox_DeleteTitle->setChecked(true);
    EXPECT_FALSE(dialog.Button_RunCleaner->isEnabled()); // no folder yet
    // The two answers for the next two clicks on the cleaner's own folder list, which is separate
    // from the sync folders.
    f.desktop.folders = {"/media/tv", "/"};
    dialog.Button_AddFolderClick();
    EXPECT_TRUE(dialog.Button_RunCleaner->isEnabled());
    EXPECT_EQ(dialog.Button_RunCleaner->text(), "Test Clean Now");
    // A drive root already ends in "/" and still gets a second one.
    dialog.Button_AddFolderClick();
    EXPECT_EQ(TGXE.CleanFolders, (QStringList{"/media/tv/", "//"}));
    dialog.CheckBox_TestClean->setChecked(false);
    EXPECT_EQ(dialog.Button_RunCleaner->text(), "Clean Now");
    // The cleanup choices take effect at once in the live settings, without the Save button; the
    // same goes for the folder list.
    EXPECT_FALSE(TGXE.CleanTestOnly);
    dialog.CheckBox_DeleteTitle->setChecked(false);
    EXPECT_FALSE(dialog.Button_RunCleaner->isEnabled()); // no kind chosen
    dialog.CheckBox_DeleteEnnTXT->setChecked(true);
    EXPECT_TRUE(dialog.Button_RunCleaner->isEnabled());
    // Row 0 is selected anew before each removal, because after the first one the second folder
    // has moved up into that row.
    dialog.ListBox_Folders->setCurrentRow(0);
    dialog.Button_DeleteFolderClick();
    dialog.ListBox_Folders->setCurrentRow(0);
    dialog.Button_DeleteFolderClick();
    EXPECT_TRUE(TGXE.CleanFolders.isEmpty());
    EXPECT_FALSE(dialog.Button_RunCleaner->isEnabled());
    // None of it marks the dialog dirty; a show keeps the cleanup state.
    EXPECT_FALSE(dialog.IsDirty());
    dialog.FormCreate();
    EXPECT_FALSE(dialog.CheckBox_TestClean->isChecked());
}

TEST(SettingsDialog, OnlineHelp)
{
    DialogFixture f;
    TfrmSettings dialog(f.log);
    // An empty host means no help address is set. The click then opens nothing and leaves one line
    // in the log.
    SetBuildHostOverride(tBuildHost::Support, QString());
    dialog.Button_HelpClick();
    EXPECT_TRUE(f.desktop.urls.isEmpty());
    EXPECT_EQ(f.log.Lines().size(), 1);
    SetBuildHostOverride(tBuildHost::Support, "help.example.org");
    dialog.Button_HelpClick();
    // The override applies to the whole process, so it is taken back before the test ends.
    ResetBuildHosts();
    EXPECT_EQ(f.desktop.urls, QStringList{"https://help.example.org"});
}

TEST(SettingsDialog, TheRunButtonOpensTheCleanerModally)
{
    DialogFixture f;
    // One file of the kind the cleaner looks for, so that the run has something to report.
    f.dir.write("media/Alien/mmTitle.xml", "x");
    TfrmSettings dialog(f.log);
    dialog.FormCreate();
    dialog.CheckBox_DeleteTitle->setChecked(true);
    f.desktop.folders = {f.dir.file("media")};
    dialog.Button_AddFolderClick();
    ASSERT_TRUE(dialog.Button_RunCleaner->isEnabled());
    // While the cleaner runs modally: once its button reads "Close", the memo is read and the
    // button pressed.
    QStringList memo;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The pointer is null until the cleaner has been created, so the poll checks it first.
        // "Close" on the button is the sign that the run is finished; pressing earlier would abort
        // it.
        if (dialog.Cleaner && dialog.Cleaner->Button_Abort->text() == "Close") {
            memo = dialog.Cleaner->Memo_Cleaner->toPlainText().split('\n');
            dialog.Cleaner->Button_Abort->click();
        }
    });
    // The click below blocks until the cleaner closes, so the test can act only from a timer that
    // fires inside the modal event loop. It must be started before the click.
    poll.start(20);
    dialog.Button_RunCleanerClick(); // returns when the cleaner has closed
    poll.stop();
    // The dialog drops its pointer once the cleaner has closed, so it can serve as the test for
    // whether a cleaner is open.
    EXPECT_EQ(dialog.Cleaner, nullptr);
    EXPECT_TRUE(memo.contains("    WILL DELETE:  " + f.dir.file("media/Alien/mmTitle.xml")));
    EXPECT_EQ(memo.value(memo.size() - 1), "CLEANER FINISHED");
    // Test mode is still on, as at the first start: the file is announced as "WILL DELETE" but
    // stays on disk.
    EXPECT_TRUE(QFile::exists(f.dir.file("media/Alien/mmTitle.xml")));
    // The log ends its last line with a line break, while the last line of the memo has none.
    EXPECT_TRUE(f.dir.read("TGX Metadata Cleaner.log").endsWith("CLEANER FINISHED\r\n"));
}
