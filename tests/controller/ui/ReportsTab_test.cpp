// The "Reports" tab on a page of its own: the lists, the grid's columns and rows, sorting by a
// header release, and deleting selected rows with the save and the kept scroll position.
#include "controller/core/QHB_Databases.h"
#include "controller/ui/QHB_ReportsTab.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"
#include "tests/controller/ui/ControllerUiKit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

using namespace ControllerSamples;

namespace {

// Puts a real tab over the sample library in the global TGXME.MovieDB. Each construction assigns
// that library afresh, so rows deleted or ids changed by one test do not reach the next.
struct ReportsTabFixture
{
    // Declaration order matters: the folder and the scripted prompts exist before the page and are
    // destroyed after it.
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    QWidget page;
    TReportsTab* tab = nullptr;

    // The sample library brings three events, ids 0 to 2, and the toggled one follows as id 3.
    // Extra event i then lands at index 4 + i with id 10 + i, so index 59 holds id 65.
    explicit ReportsTabFixture(int extraEvents = 0)
    {
        {
            // The inner block releases DatabaseLock before the tab is built, so the tab's own code
            // runs without this thread holding it.
            QMutexLocker lock(&DatabaseLock);
            TGXME.MovieDB = Library();
            tWatchedEvent toggled = Event(3, 7, "T3", 45103.5, 0, 0);
            toggled.ManuallyToggled = true;
            TGXME.MovieDB.UserDB.WatchEvents.append(toggled);
            for (int i = 0; i < extraEvents; ++i) TGXME.MovieDB.UserDB.WatchEvents.append(Event(10 + i, 1, "T1", 45200 + i));
        }
        // The page gets its size before the tab is built on it; the first test expects a grid of
        // 1060 x 561 on this page.
        page.resize(1072, 640);
        tab = new TReportsTab(&page);
        tab->FillLists();
        page.show();
        tab->TabSheet_5_ReportsShow();
    }
    // Reads the cells from the model's report, not from the view, so a sort shows up here as a new
    // row order.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < tab->Model->Report().RowCount(); ++r) out.append(tab->Model->Report().Cell(r, c));
        return out;
    }
    // A left-button release over the header at X.
    void releaseHeaderAt(int x)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // A scroll area takes its mouse events through its viewport, so x is in the coordinates
        // that sectionViewportPosition returns. sendEvent delivers at once, and the result can be
        // checked on return.
        QApplication::sendEvent(tab->Header->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tab->Header->viewport(), &release);
    }
};

} // namespace

TEST(ReportsTab, ListsColumnsAndRows)
{
    ReportsTabFixture f;
    const QStringList lines = f.folder.debugLines();
    EXPECT_EQ(lines, (QStringList{"  Populating Report Types", "  Populating Report Source TYpes"}));
    EXPECT_EQ(f.tab->Rpt_cbb_User->itemText(0), "All Users");
    EXPECT_EQ(f.tab->Rpt_cbb_User->itemText(1), "1) User 1");
    // Only "All Users" and user 1 are offered, although the report below also has rows for user 0
    // and for the unknown user 7.
    EXPECT_EQ(f.tab->Rpt_cbb_User->count(), 2);
    EXPECT_EQ(f.tab->Rpt_cbb_ReportType->currentText(), "Watch Events");
    EXPECT_EQ(f.tab->Rpt_cbb_Source->currentText(), "All Sources");
    EXPECT_EQ(f.tab->Rpt_StringGrid->size(), QSize(1060, 561));
    EXPECT_FALSE(f.tab->Rpt_btn_DelSelected->isVisibleTo(&f.page));

    ASSERT_EQ(f.tab->Model->columnCount(), 11);
    EXPECT_EQ(f.tab->Model->headerData(2, Qt::Horizontal).toString(), "Date & Time");
    EXPECT_EQ(f.tab->Header->sectionSize(3), 310);
    EXPECT_EQ(f.column(0), (QStringList{"00000", "00001", "00002", "00003"}));
    EXPECT_EQ(f.column(1), (QStringList{"User 0", "User 1", "User 1", "Prev User ID 7"}));
    EXPECT_EQ(f.tab->Model->data(f.tab->Model->index(3, 5)).toString(), "Pilot");

    // A click on a data row offers the deletion.
    f.tab->Rpt_StringGrid->setCurrentIndex(f.tab->Model->index(1, 0));
    // Setting the current index emits no click, so the handler is called directly.
    f.tab->Rpt_StringGridClick();
    EXPECT_TRUE(f.tab->Rpt_btn_DelSelected->isVisibleTo(&f.page));

    // "Toggled": every row toggled, no duration.
    f.tab->Rpt_cbb_Source->setCurrentIndex(rsToggled);
    // Only event 3 was marked as toggled, hence a single row. Changing the filter is enough to
    // rebuild the report, without the run button.
    EXPECT_EQ(f.column(8), QStringList{"Toggled"});
    EXPECT_EQ(f.column(9), QStringList{""});
    EXPECT_FALSE(f.tab->Rpt_btn_DelSelected->isVisibleTo(&f.page));
    // A user.
    f.tab->Rpt_cbb_Source->setCurrentIndex(rsAllSources);
    f.tab->Rpt_cbb_User->setCurrentIndex(1);
    EXPECT_EQ(f.column(0), (QStringList{"00001", "00002"}));

    // "WatchLists" hides the source filter and shows three columns.
    f.tab->Rpt_cbb_User->setCurrentIndex(0);
    f.tab->Rpt_cbb_ReportType->setCurrentIndex(rtWatchLists);
    EXPECT_FALSE(f.tab->Rpt_cbb_Source->isVisibleTo(&f.page));
    EXPECT_FALSE(f.tab->Rpt_lbl_Source->isVisibleTo(&f.page));
    ASSERT_EQ(f.tab->Model->columnCount(), 3);
    EXPECT_EQ(f.tab->Header->sectionSize(2), 600);
    EXPECT_EQ(f.column(0), (QStringList{"0", "1"}));
    KeepWidgetShot(f.page, "ReportsTab_WatchLists");
    f.tab->Rpt_cbb_ReportType->setCurrentIndex(rtWatchEvents);
    EXPECT_TRUE(f.tab->Rpt_cbb_Source->isVisibleTo(&f.page));
}

TEST(ReportsTab, HeaderReleasesSortByTextAndTheDeadZoneSortsNothing)
{
    ReportsTabFixture f;
    // The date column sorts by its text, whatever the dates' order.
    const int dateLeft = f.tab->Header->sectionViewportPosition(2);
    const int dateWidth = f.tab->Header->sectionSize(2);
    const QStringList before = f.column(0);
    f.releaseHeaderAt(dateLeft + 5); // within 10 pixels of the edge
    // This release is exactly 10 pixels before the right edge, a distance that still belongs to
    // the dead zone.
    f.releaseHeaderAt(dateLeft + dateWidth - 10);
    EXPECT_EQ(f.column(0), before);

    f.releaseHeaderAt(dateLeft + dateWidth / 2);
    QStringList sorted = f.column(2);
    QStringList expected = sorted;
    // The expected order is built from the displayed texts themselves, so the check does not
    // depend on the date format.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    f.releaseHeaderAt(dateLeft + dateWidth / 2);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(f.column(2), expected);

    // The user names, ascending after descending: another column keeps the last direction.
    const int nameLeft = f.tab->Header->sectionViewportPosition(1);
    f.releaseHeaderAt(nameLeft + 40);
    // Descending by text: "User 1" comes before "User 0", and "Prev User ID 7" comes last because
    // P sorts before U.
    EXPECT_EQ(f.column(1), (QStringList{"User 1", "User 1", "User 0", "Prev User ID 7"}));
    KeepWidgetShot(f.page, "ReportsTab_Events");
}

TEST(ReportsTab, DeletingThreeSelectedRowsSavesAndKeepsTheScrollPosition)
{
    ReportsTabFixture f(120);
    {
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB.UserDB.WatchEvents[60].WEID = 100000; // shows as "00000", like event 0
    }
    // The fixture has already built a report, so it is run again to pick up the changed id.
    f.tab->Rpt_btn_RunReportClick();
    ASSERT_EQ(f.tab->Model->rowCount(), 124);
    f.tab->Rpt_StringGrid->verticalScrollBar()->setValue(58);
    ASSERT_EQ(f.tab->TopRow(), 58);
    // The ids are noted now because the rows are gone after the deletion. Row 60 would have had id
    // 66 but for the change above.
    const QList<qint32> ids = {f.tab->Model->Report().Id(59), f.tab->Model->Report().Id(60), f.tab->Model->Report().Id(61)};
    EXPECT_EQ(ids, (QList<qint32>{65, 100000, 67}));
    EXPECT_EQ(f.tab->Model->Report().Cell(60, 0), "00000");
    f.tab->Rpt_StringGrid->setCurrentIndex(f.tab->Model->index(59, 0));
    // The range is selected after the current index is set, since setting it can replace the
    // selection with a single row.
    f.tab->Rpt_StringGrid->selectionModel()->select(QItemSelection(f.tab->Model->index(59, 0), f.tab->Model->index(61, 10)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    f.tab->Rpt_StringGridClick();
    ASSERT_TRUE(f.tab->Rpt_btn_DelSelected->isVisibleTo(&f.page));
    f.tab->Rpt_btn_DelSelectedClick();

    EXPECT_FALSE(f.tab->Rpt_btn_DelSelected->isVisibleTo(&f.page));
    EXPECT_EQ(f.tab->Model->rowCount(), 121);
    EXPECT_EQ(f.tab->TopRow(), 58);
    // Both files are read back from disk: the user database is saved inside the movie database and
    // also on its own, and the three events must be gone from each.
    tMovieDB db;
    ASSERT_TRUE(ReadRecordStream(f.folder.readData(cMovieDBFileName), db, cMovieDBVersion));
    tUserDB users;
    ASSERT_TRUE(ReadRecordStream(f.folder.readData(cUserDBFileName), users, cUserDBVersion));
    for (const tUserDB* u : {&db.UserDB, &users}) {
        // 124 events less the three deleted. The assertion also guards the access to element 0
        // below.
        ASSERT_EQ(u->WatchEvents.size(), 121);
        for (const tWatchedEvent& e : u->WatchEvents) EXPECT_FALSE(ids.contains(e.WEID)) << e.WEID;
        EXPECT_EQ(u->WatchEvents[0].WEID, 0); // the event that shows the same five digits stays
    }
    // The deletion ran without showing a prompt.
    EXPECT_TRUE(f.prompts->shown.isEmpty());

    // Deleting the last rows of a shorter report keeps the grid at its last row.
    f.tab->Rpt_StringGrid->scrollToBottom();
    // Row 120 is the last of the 121 rows left. After its deletion the valid rows are 0 to 119, so
    // the top row may not exceed 119.
    f.tab->Rpt_StringGrid->selectRow(120);
    f.tab->Rpt_btn_DelSelectedClick();
    EXPECT_EQ(f.tab->Model->rowCount(), 120);
    EXPECT_LE(f.tab->TopRow(), 119);
}
