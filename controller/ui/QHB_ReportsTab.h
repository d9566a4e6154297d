#pragma once
// The settings dialog's "    Reports    " tab: the watch-events and watch-lists reports of the
// master user database in a grid with one fixed header row, filtered by user, report type
// and source, sorted by a click on a column header, and the deletion of selected entries.
// The rows come from controller/core/QHB_Reports.h; the grid is a table view over a model
// that holds them, so that a large history builds and sorts quickly.
#include "controller/core/QHB_ReportSort.h"
#include "controller/core/QHB_Reports.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QObject>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// The grid's rows and header texts: the cells of the rows the grid shows are made when it
// asks for them.
class TReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetReport(TReport Report);
    void SortBy(int Column, bool Ascending);
    const TReport& Report() const { return report_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TReportColumn> columns_;
    TReport report_;
};

// The fixed header row: bold texts centred in their cells, 4 pixels left of the centre and 6
// below the cell's top; a mouse release over it reports the x position.
class TReportHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TReportHeader(QWidget* parent = nullptr);
    // The left edge of the header text of a cell Width wide, with a text TextWidth wide.
    static int TextLeft(int Width, int TextWidth) { return (Width - TextWidth) / 2 - 4; }
    static constexpr int cTextTop = 6;

signals:
    void Released(int X);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TReportsTab : public QObject
{
    Q_OBJECT
public:
    explicit TReportsTab(QWidget* Page);

    // The dialog's creation step: the report-type and source lists, each after its debug line,
    // set to their first item.
    void FillLists();
    // Showing the tab: the user list, then the report.
    void TabSheet_5_ReportsShow();
    // Builds the grid; KeepScroll (after a deletion) keeps the top visible row.
    void Rpt_btn_RunReportClick(bool KeepScroll = false);
    void Rpt_cbb_Change();
    void Rpt_StringGridClick();
    // A mouse release over the header at X (header coordinates): sorts by the picked column.
    void Rpt_StringGridMouseUp(int X);
    void SortGrid(int SortCol, bool Ascending);
    void Rpt_btn_DelSelectedClick();

    // The filter the three lists choose.
    TReportFilter Filter() const;
    // The grid's top visible data row (0 when empty).
    int TopRow() const;

    QWidget* Page = nullptr;
    QLabel* Rpt_lbl_UserName = nullptr;
    QComboBox* Rpt_cbb_User = nullptr;
    QLabel* Rpt_lbl_ReportType = nullptr;
    QComboBox* Rpt_cbb_ReportType = nullptr;
    QLabel* Rpt_lbl_Source = nullptr;
    QComboBox* Rpt_cbb_Source = nullptr;
    QPushButton* Rpt_btn_RunReport = nullptr;
    QTableView* Rpt_StringGrid = nullptr;
    TReportHeader* Header = nullptr;
    TReportModel* Model = nullptr;
    QPushButton* Rpt_btn_DelSelected = nullptr;

protected:
    // The page's show (the tab becomes the current one, or the dialog opens on it) runs
    // TabSheet_5_ReportsShow.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeGrid();
    TReportSortState sortState_;
    bool filling_ = false;
};
