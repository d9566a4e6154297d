#pragma once
// The watch-history reports of the settings dialog without their grid: the columns of the
// watch-events and watch-lists reports, the rows built from a copy of the user database and
// the library's titles, the filters, and the deletion of reported entries.
//
// Every row keeps the full WEID or WLID of its entry: the grid shows the events' id as five
// digits only, and a deletion removes entries by the kept id, never by the shown text.
#include "shared/TGX_Types_Shared.h"

#include <QList>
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

// The rows of a report, in the order of the entries. DateTimeText formats an event's
// timestamp (the user's regional date and time format in the program).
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
