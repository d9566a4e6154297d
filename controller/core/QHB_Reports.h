#pragma once
// The watch-history reports of the settings dialog without their grid: the columns of the
// watch-events and watch-lists reports, the rows built from a copy of the user database and
// the library's titles, the filters, and the deletion of reported entries.
//
// Every row keeps the full WEID or WLID of its entry: the grid shows the events' id as five
// digits only, and a deletion removes entries by the kept id, never by the shown text.
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

enum TReportType {
    rtWatchEvents = 0,
    rtWatchLists = 1
};
enum TReportSource {
    rsAllSources = 0,
    rsPlayed = 1,
    rsToggled = 2
};

struct TReportColumn
{
    QString Header;
    int Width = 0; // pixels
};
const QList<TReportColumn>& WatchEventColumns();
const QList<TReportColumn>& WatchListColumns();
const QList<TReportColumn>& ReportColumns(TReportType Type);

// The items of the report-type and source lists, in order.
QStringList ReportTypeItems();
QStringList ReportSourceItems();
// The user filter's items after "All Users": UserID + ") " + UserName of the accounts from
// index 1 on, with their ids.
QList<QPair<QString, qint32>> ReportUserItems(const QList<tUserAccount>& Users);

struct TReportFilter
{
    TReportType Type = rtWatchEvents;
    std::optional<qint32> UserID; // none: all users
    TReportSource Source = rsAllSources;
};

struct TReportRow
{
    qint32 Id = 0; // the entry's full WEID or WLID
    QStringList Cells;
};

// What a report is built from, copied out of the live databases under DatabaseLock.
struct TReportSourceData
{
    tUserDB UserDB;
    QList<tTitle> Titles;
};
TReportSourceData CopyReportSourceData();

// A built report: the entries that passed the filters, in order, each with its full id and
// what its cells look up (the user's name, the title) and its date text. The other cell texts
// are made when asked for, so that a long history builds quickly and a grid asks only for the
// rows it shows.
class TReport
{
public:
    TReport() = default;
    // DateTimeText formats an event's timestamp (the user's regional date and time format in
    // the program).
    TReport(TReportSourceData Data, const TReportFilter& Filter, std::function<QString(TDateTime)> DateTimeText);

    TReportType Type() const { return filter_.Type; }
    int RowCount() const { return int(rows_.size()); }
    int ColumnCount() const { return int(ReportColumns(filter_.Type).size()); }
    qint32 Id(int Row) const { return rows_[Row].Id; }
    QString Cell(int Row, int Column) const;
    QStringList RowCells(int Row) const;
    // Orders the rows by the text of Column as SortReportRows does (QHB_ReportSort.h).
    void Sort(int Column, bool Ascending, const QLocale& Locale = QLocale::system());

private:
    struct Entry
    {
        qint32 Id = 0;
        qsizetype Source = 0; // index of the watch event or watch-list entry
        qsizetype Title = -1; // index of the title, -1 when the library has none with that ID
        QString UserName;
        QString DateTime; // events: made at once, the slowest text and the one sorted most
    };
    TReportSourceData data_;
    TReportFilter filter_;
    std::function<QString(TDateTime)> dateTimeText_;
    QList<Entry> rows_;
};

// The rows of a report with all their texts, in the order of the entries.
QList<TReportRow> BuildReportRows(const TReportSourceData& Data, const TReportFilter& Filter,
    const std::function<QString(TDateTime)>& DateTimeText);

// Cell texts of one event.
QString FiveDigitId(qint32 Id);                                              // the last five digits, zero padded
QString PositionMinutesText(double PositionMs);                              // minutes, halves to the even number
QString EpisodeInfoText(const tTitle& Title, qint32 Season, qint32 Episode); // empty when out of range

// Removes, for every id of Ids, the first entry of the watch events (or the watch lists)
// with that full id, under DatabaseLock. Returns how many entries were removed; the caller
// saves the databases.
int DeleteReportEntries(TReportType Type, const QList<qint32>& Ids);
