/*
 * Shows the watch reports in a table and lets the user filter, sort and delete their entries. The
 * three lists give a TReportFilter, from which a TReport is built over a fresh copy of the source
 * data and handed to TReportModel, which serves its cells to the view. Showing the page refills
 * the user list and runs the report; a changed list runs it again, with filling_ holding that back
 * while the lists are filled by code. A header release sorts the loaded report in place, while a
 * deletion works on entry ids, saves and then rebuilds the grid.
 */
#include "controller/ui/QHB_ReportsTab.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_UserAdmin.h"
#include "controller/engine/MMAPI_Dates.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

#include <set>

// ---- TReportModel

void TReportModel::SetReport(TReport Report)
{
    // Both members change inside one model reset, so the view does not ask for cells while columns
    // and rows disagree. The type is read before the report is moved from.
    beginResetModel();
    columns_ = ReportColumns(Report.Type());
    report_ = std::move(Report);
    endResetModel();
}

void TReportModel::SortBy(int Column, bool Ascending)
{
    // With fewer than two rows the order cannot change, and skipping the reset keeps the view's
    // selection.
    if (report_.RowCount() < 2) return;
    beginResetModel();
    report_.Sort(Column, Ascending);
    endResetModel();
}

int TReportModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a cell, and a table has none.
    return parent.isValid() ? 0 : report_.RowCount();
}

int TReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TReportModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= report_.RowCount() || index.column() >= columns_.size()) return {};
    return report_.Cell(index.row(), index.column());
}

QVariant TReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size()) return {};
    return columns_[section].Header;
}

// ---- TReportHeader

TReportHeader::TReportHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("Rpt_StringGrid_Header"));
    setSectionsClickable(false); // sorting follows the release rule of Rpt_StringGridMouseUp
    setSectionsMovable(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setHighlightSections(false);
}

// The style draws the section with its text cleared, and the text is then painted by hand, because
// the style would place it by its own rules. TextLeft gives the position: a cell 100 wide with a
// text of 40 starts it at (100 - 40) / 2 - 4 = 26.
void TReportHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid()) return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text.clear();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);

    const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    painter->save();
    QFont bold = font();
    bold.setBold(true);
    painter->setFont(bold);
    // A text wider than its cell gets a negative left offset; the clip keeps it out of the
    // neighbouring sections.
    painter->setClipRect(rect);
    const QFontMetrics fm(bold);
    const int left = rect.left() + TextLeft(rect.width(), fm.horizontalAdvance(text));
    // drawText takes the baseline, so the ascent is added to bring the top of the text to
    // cTextTop.
    painter->drawText(QPoint(left, rect.top() + cTextTop + fm.ascent()), text);
    painter->restore();
}

void TReportHeader::mouseReleaseEvent(QMouseEvent* e)
{
    QHeaderView::mouseReleaseEvent(e);
    // The position is in the header's viewport coordinates, the same that Rpt_StringGridMouseUp
    // uses for its section spans.
    if (e->button() == Qt::LeftButton) emit Released(int(e->position().x()));
}

// ---- TReportsTab

namespace {
// The controls above the grid end at y 30 (the button is at 2 and 28 high), which leaves a gap of
// 4.
const int kGridTop = 34;
}

// The page is the QObject parent and so owns this object. The report-type and source lists stay
// empty until FillLists, the user list until the page is shown.
TReportsTab::TReportsTab(QWidget* page) : QObject(page), Page(page)
{
    setObjectName(QStringLiteral("ReportsTab"));
    const auto label = [this](const char* name, const char* text, int x) {
        auto* l = new QLabel(QString::fromUtf8(text), Page);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(x, 6, 110, 20);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto list = [this](const char* name, int x, int w) {
        auto* c = new QComboBox(Page);
        c->setObjectName(QString::fromUtf8(name));
        c->setEditable(false);
        c->setGeometry(x, 4, w, 24);
        connect(c, &QComboBox::currentIndexChanged, this, &TReportsTab::Rpt_cbb_Change);
        return c;
    };
    Rpt_lbl_UserName = label("Rpt_lbl_UserName", "Filter By User:", 4);
    Rpt_cbb_User = list("Rpt_cbb_User", 118, 200);
    Rpt_lbl_ReportType = label("Rpt_lbl_ReportType", "Report Type:", 326);
    Rpt_cbb_ReportType = list("Rpt_cbb_ReportType", 440, 140);
    Rpt_lbl_Source = label("Rpt_lbl_Source", "Filter By Source:", 588);
    Rpt_cbb_Source = list("Rpt_cbb_Source", 702, 140);
    Rpt_btn_RunReport = new QPushButton(QStringLiteral("Refresh Report"), Page);
    Rpt_btn_RunReport->setObjectName(QStringLiteral("Rpt_btn_RunReport"));
    Rpt_btn_RunReport->setGeometry(916, 2, 144, 28);
    // The lambda drops the checked argument of clicked, which would otherwise arrive as
    // KeepScroll.
    connect(Rpt_btn_RunReport, &QPushButton::clicked, this, [this] { Rpt_btn_RunReportClick(false); });

    Rpt_StringGrid = new QTableView(Page);
    Rpt_StringGrid->setObjectName(QStringLiteral("Rpt_StringGrid"));
    Rpt_StringGrid->setGeometry(2, kGridTop, 1060, 561);
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPointSize(9);
    Rpt_StringGrid->setFont(gridFont);
    Header = new TReportHeader(Rpt_StringGrid);
    Rpt_StringGrid->setHorizontalHeader(Header);
    // The header texts sit 6 pixels below the cell's top, in bold: room for them and as much below.
    QFont headerFont = gridFont;
    headerFont.setBold(true);
    Header->setFont(gridFont);
    // Bold text of height 14 gives 14 + 2 * 6 = 26; with height 12 or less the minimum of 24
    // holds.
    Header->setFixedHeight(qMax(24, QFontMetrics(headerFont).height() + 2 * TReportHeader::cTextTop));
    Model = new TReportModel(Rpt_StringGrid);
    Rpt_StringGrid->setModel(Model);
    Rpt_StringGrid->verticalHeader()->hide();
    Rpt_StringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Rpt_StringGrid->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 8);
    Rpt_StringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rpt_StringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Rpt_StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rpt_StringGrid->setShowGrid(true);
    Rpt_StringGrid->setWordWrap(false);
    // Scrolling by item makes the scroll bar's value a row number; TopRow and the setValue calls
    // below depend on that.
    Rpt_StringGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(Rpt_StringGrid, &QTableView::clicked, this, &TReportsTab::Rpt_StringGridClick);
    connect(Header, &TReportHeader::Released, this, &TReportsTab::Rpt_StringGridMouseUp);

    Rpt_btn_DelSelected = new QPushButton(QStringLiteral("Delete Selected Record(s)"), Page);
    Rpt_btn_DelSelected->setObjectName(QStringLiteral("Rpt_btn_DelSelected"));
    Rpt_btn_DelSelected->setGeometry(2, kGridTop + 561 + 4, 1060, 26);
    Rpt_btn_DelSelected->hide();
    connect(Rpt_btn_DelSelected, &QPushButton::clicked, this, &TReportsTab::Rpt_btn_DelSelectedClick);
    Page->installEventFilter(this);
}

bool TReportsTab::eventFilter(QObject* watched, QEvent* e)
{
    // The filter only listens: it passes the event on, so the page still handles it.
    if (watched == Page && e->type() == QEvent::Show) TabSheet_5_ReportsShow();
    if (watched == Page && e->type() == QEvent::Resize) placeGrid();
    return QObject::eventFilter(watched, e);
}

void TReportsTab::placeGrid()
{
    // 1060 x 561 where the page has room for it and the button below; smaller pages shrink it.
    const int width = qMin(1060, Page->width() - 4);
    // Leaves room for a gap of 4, the button of 26 and a margin of 4. A page 600 high gives 600 -
    // 34 - 34 = 532; from 629 up the full 561 fits.
    const int height = qMin(561, Page->height() - kGridTop - 4 - 26 - 4);
    Rpt_StringGrid->setGeometry(2, kGridTop, qMax(100, width), qMax(100, height));
    // bottom() is the last row of pixels inside the grid, so adding 5 leaves 4 free: 34 + 561 - 1
    // + 5 = 599, the place the constructor gives the button.
    Rpt_btn_DelSelected->setGeometry(2, Rpt_StringGrid->geometry().bottom() + 5, Rpt_StringGrid->width(), 26);
}

void TReportsTab::FillLists()
{
    // Clearing and filling a list emits currentIndexChanged; with the flag set, Rpt_cbb_Change
    // returns before it runs a report on half-filled lists.
    filling_ = true;
    WriteDebugLog(QStringLiteral("  Populating Report Types"));
    Rpt_cbb_ReportType->clear();
    Rpt_cbb_ReportType->addItems(ReportTypeItems());
    Rpt_cbb_ReportType->setCurrentIndex(0);
    WriteDebugLog(QStringLiteral("  Populating Report Source TYpes"));
    Rpt_cbb_Source->clear();
    Rpt_cbb_Source->addItems(ReportSourceItems());
    Rpt_cbb_Source->setCurrentIndex(0);
    // Rpt_cbb_Change was held back and has not set the visibility, so it is set here.
    Rpt_lbl_Source->setVisible(true);
    Rpt_cbb_Source->setVisible(true);
    filling_ = false;
}

void TReportsTab::TabSheet_5_ReportsShow()
{
    filling_ = true;
    // Accounts may have changed since the last showing, so the list is rebuilt, which also puts
    // the filter back to all users.
    Rpt_cbb_User->clear();
    Rpt_cbb_User->addItem(QStringLiteral("All Users"));
    for (const auto& [text, id] : ReportUserItems(CopyUserAccounts())) Rpt_cbb_User->addItem(text, id);
    Rpt_cbb_User->setCurrentIndex(0);
    filling_ = false;
    Rpt_btn_RunReportClick(false);
}

TReportFilter TReportsTab::Filter() const
{
    TReportFilter f;
    // An index other than rtWatchLists, the -1 of an empty list included, counts as watch events;
    // an unknown source likewise falls back to all sources.
    f.Type = Rpt_cbb_ReportType->currentIndex() == rtWatchLists ? rtWatchLists : rtWatchEvents;
    // Item 0 is "All Users" and carries no id, so UserID keeps its default there.
    if (Rpt_cbb_User->currentIndex() > 0) f.UserID = Rpt_cbb_User->currentData().toInt();
    const int source = Rpt_cbb_Source->currentIndex();
    f.Source = source == rsPlayed ? rsPlayed : source == rsToggled ? rsToggled
                                                                   : rsAllSources;
    return f;
}

int TReportsTab::TopRow() const
{
    const int row = Rpt_StringGrid->rowAt(0);
    return row < 0 ? 0 : row;
}

void TReportsTab::Rpt_btn_RunReportClick(bool KeepScroll)
{
    // Read before the model is replaced, because the reset can move the scroll position.
    const int top = TopRow();
    Rpt_StringGrid->setUpdatesEnabled(false);
    const TReportFilter filter = Filter();
    const QList<TReportColumn>& columns = ReportColumns(filter.Type);
    Model->SetReport(TReport(CopyReportSourceData(), filter, TUserDateTimeFormat()));
    Rpt_btn_DelSelected->hide(); // the rebuilt grid has no selection
    // The sections exist once the model has the new columns, so the widths follow SetReport.
    for (int c = 0; c < columns.size(); ++c) Header->resizeSection(c, columns[c].Width);
    // The old top row may be gone after a deletion: with top 40 and 30 rows left, the grid scrolls
    // to row 29.
    if (KeepScroll && Model->rowCount() > 0)
        Rpt_StringGrid->verticalScrollBar()->setValue(qMin(top, Model->rowCount() - 1));
    else
        Rpt_StringGrid->scrollToTop();
    Rpt_StringGrid->setVisible(true);
    Rpt_StringGrid->setUpdatesEnabled(true);
    Rpt_StringGrid->viewport()->update();
}

void TReportsTab::Rpt_cbb_Change()
{
    if (filling_) return;
    const bool events = Rpt_cbb_ReportType->currentIndex() != rtWatchLists;
    Rpt_lbl_Source->setVisible(events);
    Rpt_cbb_Source->setVisible(events);
    Rpt_btn_RunReportClick(false);
}

void TReportsTab::Rpt_StringGridClick()
{
    const QModelIndex current = Rpt_StringGrid->currentIndex();
    Rpt_btn_DelSelected->setVisible(current.isValid() && current.row() < Model->rowCount());
}

void TReportsTab::Rpt_StringGridMouseUp(int X)
{
    QList<QPair<int, int>> spans;
    // Each span is a column's left edge and width in viewport coordinates, which take horizontal
    // scrolling into account.
    for (int c = 0; c < Model->columnCount(); ++c) spans.append({Header->sectionViewportPosition(c), Header->sectionSize(c)});
    const int column = PickSortColumn(spans, X);
    // A negative column means that the release picked none, and the sort state stays untouched.
    if (column < 0) return;
    SortGrid(column, sortState_.Next(column));
}

void TReportsTab::SortGrid(int SortCol, bool Ascending)
{
    if (Model->rowCount() < 2) return;
    const int top = TopRow();
    Model->SortBy(SortCol, Ascending);
    // The selection pointed at rows that have moved: nothing stays selected.
    Rpt_btn_DelSelected->hide();
    // The same row position stays on top, though other entries may now be there.
    Rpt_StringGrid->verticalScrollBar()->setValue(top);
}

void TReportsTab::Rpt_btn_DelSelectedClick()
{
    // The set drops duplicates and puts the rows in order. Without a selected row the current one
    // is taken.
    std::set<int> rows;
    for (const QModelIndex& i : Rpt_StringGrid->selectionModel()->selectedRows()) rows.insert(i.row());
    if (rows.empty() && Rpt_StringGrid->currentIndex().isValid()) rows.insert(Rpt_StringGrid->currentIndex().row());
    // Ids are collected before anything is deleted, because row numbers lose their meaning once
    // the report is rebuilt.
    QList<qint32> ids;
    for (int r : rows)
        if (r >= 0 && r < Model->rowCount()) ids.append(Model->Report().Id(r));
    DeleteReportEntries(Filter().Type, ids);
    Rpt_btn_DelSelected->hide();
    SaveDatabasesOrTell();
    Rpt_btn_RunReportClick(true);
}
