/*
 * Turns a header click into a column and a direction, then reorders the rows through an index list
 * sorted by precomputed collation keys.
 */
#include "controller/core/QHB_ReportSort.h"

#include <QCollator>
#include <algorithm>
#include <numeric>
#include <vector>

int PickSortColumn(const QList<QPair<int, int>>& Spans, int X, int DeadZone)
{
    for (qsizetype c = 0; c < Spans.size(); ++c) {
        const int left = Spans[c].first;
        const int right = left + Spans[c].second;
        // Both limits are exclusive: a cell from 0 to 100 with a dead zone of 10 is picked for X
        // from 11 to 89.
        if (X > left + DeadZone && X < right - DeadZone) return int(c);
    }
    return -1;
}

bool TReportSortState::Next(int Column)
{
    if (Column == lastColumn_) ascending_ = !ascending_;
    lastColumn_ = Column;
    return ascending_;
}

void SortReportRows(QList<TReportRow>& Rows, int Column, bool Ascending, const QLocale& Locale)
{
    if (Rows.size() < 2) return;
    QCollator collator(Locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(Rows.size()));
    // The collator of some locales (C, POSIX) orders by code points and ignores the case
    // setting: the texts are case-folded first so that case never counts.
    for (const TReportRow& r : Rows) keys.push_back(collator.sortKey(Column < r.Cells.size() ? r.Cells[Column].toCaseFolded() : QString()));
    std::vector<qsizetype> order(size_t(Rows.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        // Descending swaps the comparison instead of reversing the result, which would also
        // reverse rows with equal texts.
        return Ascending ? c < 0 : c > 0;
    });
    QList<TReportRow> sorted;
    sorted.reserve(Rows.size());
    // Each index occurs once in order, so no row is moved from twice.
    for (qsizetype i : order) sorted.append(std::move(Rows[i]));
    Rows = std::move(sorted);
}
