// The controller's main window in-process over its form: the log viewers and their counters,
// each "Clear ALL" button resetting only its own count, the name filter and its "X", the tray
// behaviour, the close question's three ways out, and the window's fixed parts.
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/ui/QHB_MainWindow.h"

#include "tests/controller/ui/UiTestKit.h"
#include "tests/support/WidgetFit.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>
#include "platform/Pump.h"

#include <gtest/gtest.h>

namespace {

// Drives the main window together with the form behind it, using real widgets but recorded file
// openings and scripted answers. A click or edit goes through the window into the form and the
// global TGXME and QHB state; counters and export captions come back to the widgets when a test
// calls Timer_RefreshTimer by hand. Set-up has a fixed order: data and settings first, then the
// form's FormCreate, then the window's, then show. The last test measures captions instead of
// behaviour.
struct WindowFixture : UiFixture
{
    // The data file and the command stub are in place before FormCreate, so start-up already finds
    // them. The stub returns a default result and starts no process.
    WindowFixture()
    {
        folder.dir.write("Data/Ratings.XML", "<Ratings/>");
        form.NetRunner = [](const QString&, const QStringList&) { return tCommandResult{}; }; // no Samba here
        form.FormCreate({});
        window.FormCreate();
        window.show();
    }
    QString log(const QString& name) const { return folder.dir.file("Logs/" + name); }
    TForm1 form;
    // Declared after the form because it is built from it; members are destroyed in reverse, so
    // the window goes first and never outlives its form.
    TQHBWindow window{form};
};

TEST(QHBMainWindow, FixedPartsOfTheWindow)
{
    WindowFixture f;
    EXPECT_EQ(f.window.windowTitle(), f.form.Caption);
    EXPECT_TRUE(f.window.windowTitle().startsWith("Tanager Hubkeeper (QHB) v"));
    EXPECT_EQ(f.window.size(), QSize(798, 592));
    EXPECT_EQ(f.window.ProgressBar1->maximum(), 1000);
    EXPECT_EQ(f.window.Button_FullExport->toolTip(), "Export Discless Movies");
    EXPECT_EQ(f.window.Button_Help->text(), "Open Online Help");
    EXPECT_EQ(f.window.GroupBox_Testing->title(), "Export Testing Tools");
    EXPECT_EQ(f.window.SButton_ClearText->text(), "X");
    EXPECT_TRUE(f.window.SButton_ClearText->font().bold());
    EXPECT_EQ(f.window.TrayIcon1->toolTip(), "Tanager Hubkeeper");
    EXPECT_EQ(f.window.BalloonTitle, "Tanager Hubkeeper is now running in the System Tray");
    // Read before the first refresh tick, so the third entry still has its initial caption
    // "Export"; after the tick it must match the export button.
    QStringList items;
    for (const QAction* a : f.window.PopupMenu1->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Tanager Hubkeeper", "Open", "Export", "Close"})) << "the third item carries the export button's caption";
    // The first entry is a disabled heading, which puts "Open" at index 1, where the tray test
    // triggers it.
    EXPECT_FALSE(f.window.PopupMenu1->actions().at(0)->isEnabled());
    // The first refresh tick captions the export controls and the tray item.
    f.form.Timer_RefreshTimer();
    EXPECT_EQ(f.window.Button_Export->text(), "Start Auto-Export Jobs");
    EXPECT_EQ(f.window.TrayExportItem->text(), "Start Auto-Export Jobs");
    EXPECT_EQ(f.window.Label_Summary_Header->text(), "Exporter Configuration Summary:");
    EXPECT_FALSE(f.window.Button_OpenSettings->icon().isNull());
}

TEST(QHBMainWindow, LogViewersCountersAndEachClearResetsOnlyItsOwnCount)
{
    WindowFixture f;
    // All four logs must exist beforehand, otherwise the later checks that a clear deleted its
    // files would pass without proving anything.
    for (const QString& name : QStringList{"QHB Export.log", "QHB Export Errors.log", "QHB - Scan Watched Folders.log", "QHB - Scan Watched Folders - ERRORS.log"})
        f.folder.dir.write("Logs/" + name, "line\r\n");
    // The two counts differ, so a caption fed from the wrong counter would show.
    TGXME.ExportErrorCount = 3;
    TGXME.SyncErrorCount = 2;
    f.form.Timer_RefreshTimer();
    EXPECT_EQ(f.window.Button_ExportErrors->text(), "View Export Errors Log (3 new)");
    EXPECT_EQ(f.window.Button_SyncErrors->text(), "View Sync Errors Log (2 new)");

    f.window.Button_ViewExportLog->click();
    f.window.Button_ViewSyncLog->click();
    // The list keeps the order of the clicks: export log first, then the sync log.
    EXPECT_EQ(f.desktop.files, (QStringList{f.log("QHB Export.log"), f.log("QHB - Scan Watched Folders.log")}));
    EXPECT_EQ(TGXME.ExportErrorCount, 3) << "viewing the run log keeps the count";

    // One click removes both the run log and the errors log of the export side and zeroes its
    // count; the sync files and their count of 2 stay.
    f.window.Button_ClearExportLog->click();
    EXPECT_FALSE(QFile::exists(f.log("QHB Export.log")));
    EXPECT_FALSE(QFile::exists(f.log("QHB Export Errors.log")));
    EXPECT_TRUE(QFile::exists(f.log("QHB - Scan Watched Folders.log")));
    f.form.Timer_RefreshTimer();
    EXPECT_EQ(f.window.Button_ExportErrors->text(), "View Export Errors Log (0 new)");
    EXPECT_EQ(f.window.Button_SyncErrors->text(), "View Sync Errors Log (2 new)");

    // Viewing an errors log resets its count, also when the file is gone.
    TGXME.ExportErrorCount = 4;
    // Drops the two viewings recorded above, so an empty list after the click proves that nothing
    // was opened. The errors log is already gone through the clear.
    f.desktop.files.clear();
    f.window.Button_ExportErrors->click();
    EXPECT_TRUE(f.desktop.files.isEmpty()) << "no viewer for a missing file";
    EXPECT_EQ(TGXME.ExportErrorCount, 0);

    f.window.Button_ClearSyncLog->click();
    EXPECT_FALSE(QFile::exists(f.log("QHB - Scan Watched Folders.log")));
    EXPECT_FALSE(QFile::exists(f.log("QHB - Scan Watched Folders - ERRORS.log")));
    f.form.Timer_RefreshTimer();
    EXPECT_EQ(f.window.Button_SyncErrors->text(), "View Sync Errors Log (0 new)");
    // The errors log was just deleted, so this is again the missing-file case: the count still
    // goes from 5 to 0.
    TGXME.SyncErrorCount = 5;
    f.window.Button_SyncErrors->click();
    EXPECT_EQ(TGXME.SyncErrorCount, 0);
}

TEST(QHBMainWindow, NameFilterTestBoxesAndHelp)
{
    WindowFixture f;
    // The filter reaches TGXME at once, without a refresh tick. In Qt, setText emits textChanged
    // but not textEdited, so a handler tied to the latter would miss this.
    f.window.Edit_SearchFilter->setText("Alien");
    EXPECT_EQ(TGXME.SearchFilterText, "Alien");
    f.window.SButton_ClearText->click();
    EXPECT_EQ(f.window.Edit_SearchFilter->text(), "");
    EXPECT_EQ(TGXME.SearchFilterText, "");
    f.window.CheckBox_Test->click();
    EXPECT_TRUE(TGXME.TestExport);
    // The test mode is written to the settings on the click itself, whereas the MustMatch box
    // below changes only the value in memory and leaves no stored entry.
    EXPECT_EQ(f.stored("TestExport"), "1");
    f.form.Timer_RefreshTimer();
    EXPECT_EQ(f.window.Button_Export->text(), "TEST Auto-Export Jobs");
    EXPECT_EQ(f.window.Button_FullExport->text(), "TEST Full Export Now");
    f.window.CheckBox_MustMatch->click();
    EXPECT_TRUE(TGXME.MustMatch);
    EXPECT_EQ(f.stored("MustMatch"), "<missing>");
    f.window.Button_HelpClick();
    // With no support site in the build only a line says so; with one, the help page opens.
    EXPECT_TRUE(f.desktop.urls.isEmpty() ? f.form.Memo1.Lines().contains("Online Help: no support site is set in this build.")
                                         : f.desktop.urls.first().startsWith("https://"));
}

TEST(QHBMainWindow, TrayAndTheCloseQuestion)
{
    WindowFixture f;
    QHB.ShowSysTrayBalloonHint = true;
    f.window.Button_Minimize->click();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_TRUE(f.window.TrayIcon1->isVisible());
    // Restoring the window also hides the tray icon, so the two are never visible together in this
    // test.
    f.window.PopupMenu1->actions().at(1)->trigger(); // "Open"
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_FALSE(f.window.TrayIcon1->isVisible());

    // Closed without a choice: stays open. "Minimize QHB": to the tray. "Close QHB": closes.
    f.prompts->choiceAnswers = {-1, 0};
    // Scripted answers are used up one per question: -1 is a dialog closed without a choice, 0 the
    // first button, "Minimize QHB", and 1 the second, "Close QHB".
    EXPECT_FALSE(f.window.FormCloseQuery());
    EXPECT_TRUE(f.window.isVisible());
    // Minimizing also returns false: the close is refused and the window hides in the tray
    // instead. Only "Close QHB" returns true.
    EXPECT_FALSE(f.window.FormCloseQuery());
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_TRUE(f.window.TrayIcon1->isVisible());
    f.prompts->choiceAnswers = {1};
    EXPECT_TRUE(f.window.FormCloseQuery());
    // An ASSERT, because the next check indexes into the list. Three calls must have asked three
    // times, so no answer is remembered between them.
    ASSERT_EQ(f.prompts->choices.size(), 3);
    EXPECT_EQ(f.prompts->choices[0],
        "  Are you sure you want to close QHB?\nQHB should remain running at all times so that TGX may connect and sync data. When minimized, QHB will move "
        "to your Windows System Tray (near the clock) and keep processing.\r\n\r\n\r\n\"Minimize QHB\" = Keep running QHB minimized to the System "
        "Tray.\r\n\r\n\"Close QHB\" = Exit QHB.  TGX will fail to connect to QHB.\nMinimize QHB|Close QHB");
}

TEST(QHBMainWindow, StartMinimizedAndTheWindowsOwnMinimizeGoToTheTray)
{
    // Starts from the plain UiFixture because the settings must be stored before FormCreate;
    // WindowFixture would already have created the form.
    UiFixture f;
    f.folder.dir.write("Data/Ratings.XML", "<Ratings/>");
    f.store({}, {{"StartMinimized", 1}, {"ShowSysTrayBalloonHint", 0}});
    TForm1 form;
    form.NetRunner = [](const QString&, const QStringList&) { return tCommandResult{}; };
    form.FormCreate({});
    TQHBWindow window(form);
    window.FormCreate();
    window.show();
    // The window hides some time after show() returns, so the test runs the event loop until then
    // instead of checking at once.
    ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }, 10, 5000));
    EXPECT_TRUE(window.TrayIcon1->isVisible());
    // The form's Showing flag must follow the real visibility: false in the tray, true again after
    // the double-click.
    EXPECT_FALSE(form.Showing);
    window.TrayIcon1DblClick();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(form.Showing);
    // The window's own minimise button goes to the tray as well.
    window.setWindowState(Qt::WindowMinimized);
    // The change of window state is handled through the event loop too, hence a second wait.
    ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }, 10, 5000));
    EXPECT_TRUE(window.TrayIcon1->isVisible());
}

} // namespace

// Every caption of the window, measured in the font it is drawn in, fits its control: the
// export buttons with each caption they take (the countdown too), the log buttons and the
// testing check boxes, with and without a system tray.
TEST(QHBMainWindow, EveryCaptionFitsItsControl)
{
    for (const char* tray : {"1", "0"}) {
        SCOPED_TRACE(tray);
        const QByteArray old = qgetenv("TGX_SYSTEM_TRAY");
        // Set before the fixture is built, so the window sees this value from its construction on.
        // The inner block destroys the window before the variable is put back.
        qputenv("TGX_SYSTEM_TRAY", tray);
        {
            WindowFixture f;
            for (const char* caption : {"Export", "Stop", "Test", "Stop (00:25 )", "Stop (59:59 )", "Abort", "TEST Full Export Now",
                     "Run Full Export Now", "TEST Auto-Export Jobs", "Start Auto-Export Jobs"}) {
                // Both buttons get every caption, even those that only one of them shows in the
                // other tests, so each must have room for the longest.
                f.window.Button_Export->setText(caption);
                f.window.Button_FullExport->setText(caption);
                // The cut texts are joined into one string, so a failure names the captions that
                // do not fit; an empty string means that all do.
                EXPECT_EQ(WidgetFit::CutTexts(&f.window).join("; ").toStdString(), "") << caption;
            }
            // Four-digit counts stand in for a long run of errors, as the caption widens with each
            // digit.
            f.window.Button_ExportErrors->setText("View Export Errors Log (1234 new)");
            f.window.Button_SyncErrors->setText("View Sync Errors Log (1234 new)");
            EXPECT_EQ(WidgetFit::CutTexts(&f.window).join("; ").toStdString(), "");
        }
        qputenv("TGX_SYSTEM_TRAY", old);
    }
}
