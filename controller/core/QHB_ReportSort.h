#pragma once
// Sorting a report by a header click: which column a release over the header picks, the
// direction of the sort, and the sort itself.
#include "controller/core/QHB_Reports.h"

#include <QList>
#include <QLocale>
#include <QPair>

// The column whose header cell holds X more than DeadZone pixels inside both of its side
// edges; -1 when X is within DeadZone of an edge or outside every cell. Spans are each
// column's left edge and width, in the coordinates of X.
inline constexpr int cHeaderDeadZone = 10;
int PickSortColumn(const QList<QPair<int, int>>& Spans, int X, int DeadZone = cHeaderDeadZone);

// The direction of the header sorts: ascending at first; picking the same column twice in a
// row reverses it; another column keeps the direction used last.
class TReportSortState
{
public:
    // The direction for a sort by Column (true: ascending), remembered for the next pick.
    bool Next(int Column);
    void Reset() { *this = TReportSortState{}; }

private:
    int lastColumn_ = -1;
    bool ascending_ = true;
};

// Orders Rows by the text of Column, compared without regard to case by Locale's collation
// (texts also for number columns), ascending or descending. Rows whose texts compare equal keep
// their order. Each text's sort key is computed once. Fewer than two rows: nothing happens.
void SortReportRows(QList<TReportRow>& Rows, int Column, bool Ascending, const QLocale& Locale = QLocale::system());
