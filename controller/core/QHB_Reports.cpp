/*
 * Builds the watch-event and watch-list reports from a copy of the databases and deletes reported
 * entries from the live ones. CopyReportSourceData takes the copy under DatabaseLock; TReport then
 * filters it once in its constructor and works without the lock. Its rows hold indexes into that
 * copy, from which Cell makes the texts on demand, and Sort reorders the rows alone. Deletion goes
 * back to the live lists by full id, so a report built earlier keeps showing the deleted entries
 * until it is built again from a new copy.
 */
#include "controller/core/QHB_Reports.h"
#include "controller/core/QHB_ReportSort.h"
#include "controller/engine/TGXME_Vars_Shared.h"

#include <QHash>
#include <cmath>

const QList<TReportColumn>& WatchEventColumns()
{
    // TReport::Cell picks its text by position in this list, so a column that is added or moved
    // here needs the same change in the case numbers there.
    static const QList<TReportColumn> columns = {{"WEID", 65}, {"User Name", 145}, {"Date & Time", 220}, {"Title", 310},
        {"Rated", 70}, {"Episode Info", 185}, {"Position", 85}, {"Watch Status", 135}, {"Source", 80}, {"Duration", 90},
        {"Computer", 165}};
    return columns;
}

const QList<TReportColumn>& WatchListColumns()
{
    static const QList<TReportColumn> columns = {{"WLID", 80}, {"User Name", 175}, {"Title", 600}};
    return columns;
}

const QList<TReportColumn>& ReportColumns(TReportType Type)
{
    return Type == rtWatchLists ? WatchListColumns() : WatchEventColumns();
}

QStringList ReportTypeItems()
{
    // The position of an item equals its TReportType value: 0 for events, 1 for lists.
    return {QStringLiteral("Watch Events"), QStringLiteral("WatchLists")};
}

QStringList ReportSourceItems()
{
    // In the order of TReportSource: 0 all, 1 played, 2 toggled.
    return {QStringLiteral("All Sources"), QStringLiteral("Played"), QStringLiteral("Toggled")};
}

QList<QPair<QString, qint32>> ReportUserItems(const QList<tUserAccount>& Users)
{
    QList<QPair<QString, qint32>> out;
    for (qsizetype i = 1; i < Users.size(); ++i)
        out.append({QString::number(Users[i].UserID) + QStringLiteral(") ") + Users[i].UserName, Users[i].UserID});
    return out;
}

TReportSourceData CopyReportSourceData()
{
    // Both lists are shared, not copied element by element: a writer that changes them later
    // detaches its own copy, so the lock is held only for the two assignments.
    QMutexLocker lock(&DatabaseLock);
    return TReportSourceData{TGXME.MovieDB.UserDB, TGXME.MovieDB.Title};
}

QString FiveDigitId(qint32 Id)
{
    // Id 42 becomes "0000042" and then "00042"; 1234567 is cut to "34567", so two different ids
    // can show the same text.
    return (QStringLiteral("00000") + QString::number(Id)).right(5);
}

QString PositionMinutesText(double PositionMs)
{
    if (!std::isfinite(PositionMs)) return QString();
    // In the default rounding mode 150000 ms, or 2.5 minutes, gives 2, and 210000 ms, or 3.5
    // minutes, gives 4.
    double minutes = std::nearbyint(PositionMs / 60000.0);
    if (minutes == 0) minutes = 0; // no "-0" for a small negative position
    return QString::number(minutes, 'f', 0);
}

QString EpisodeInfoText(const tTitle& Title, qint32 Season, qint32 Episode)
{
    // Season and Episode are used directly as zero-based list indexes, so both are checked against
    // the lists before the access.
    if (Season < 0 || Episode < 0 || Season >= Title.Season.size()) return QString();
    const QList<tEpisode>& episodes = Title.Season[Season].Episodes;
    return Episode < episodes.size() ? episodes[Episode].Name : QString();
}

namespace {

QString userNameFor(const QHash<qint32, QString>& names, qint32 id)
{
    const auto it = names.constFind(id);
    // Entries can outlive the account they belong to; the id then stands in for the name.
    return it != names.constEnd() ? *it : QStringLiteral("Prev User ID ") + QString::number(id);
}

} // namespace

TReport::TReport(TReportSourceData Data, const TReportFilter& Filter, std::function<QString(TDateTime)> DateTimeText)
    : data_(std::move(Data)), filter_(Filter), dateTimeText_(std::move(DateTimeText))
{
    // The first account with an id names it; the first title with an ID is the one shown.
    QHash<qint32, QString> names;
    // QHash::insert replaces an existing value, so without the check the last account with an id
    // would name it.
    for (const tUserAccount& u : data_.UserDB.Users)
        if (!names.contains(u.UserID)) names.insert(u.UserID, u.UserName);
    // Maps a title's ID to its index, so that each entry needs one lookup and not a search through
    // the library.
    QHash<QString, qsizetype> titles;
    titles.reserve(data_.Titles.size());
    for (qsizetype i = 0; i < data_.Titles.size(); ++i)
        if (!titles.contains(data_.Titles[i].ID)) titles.insert(data_.Titles[i].ID, i);
    // An ID that the library lacks gives index -1, which Cell turns into empty title texts.
    const auto entry = [&](qint32 id, qsizetype source, qint32 user, const QString& titID) {
        return Entry{id, source, titles.value(titID, -1), userNameFor(names, user), QString()};
    };
    // No user id in the filter lets every user pass.
    const auto userPasses = [&](qint32 id) { return !filter_.UserID || *filter_.UserID == id; };

    if (filter_.Type == rtWatchLists) {
        const QList<tWatchListEntry>& lists = data_.UserDB.WatchLists;
        for (qsizetype i = 0; i < lists.size(); ++i)
            if (userPasses(lists[i].UserID)) rows_.append(entry(lists[i].WLID, i, lists[i].UserID, lists[i].TitID));
        // The source filter applies to events alone; watch lists are done here.
        return;
    }
    const QList<tWatchedEvent>& events = data_.UserDB.WatchEvents;
    rows_.reserve(events.size());
    for (qsizetype i = 0; i < events.size(); ++i) {
        const tWatchedEvent& e = events[i];
        if (!userPasses(e.UserID)) continue;
        // With rsAllSources neither of these two tests applies, and both kinds of event stay in.
        if (filter_.Source == rsPlayed && e.ManuallyToggled) continue;
        if (filter_.Source == rsToggled && !e.ManuallyToggled) continue;
        rows_.append(entry(e.WEID, i, e.UserID, e.TitID));
        // Without a formatter the date text stays empty.
        if (dateTimeText_) rows_.last().DateTime = dateTimeText_(e.Timestamp);
    }
}

QString TReport::Cell(int Row, int Column) const
{
    // Row must lie between 0 and RowCount() - 1; a Column outside the report gives an empty text
    // instead.
    const Entry& r = rows_[Row];
    const tTitle* t = r.Title >= 0 ? &data_.Titles[r.Title] : nullptr;
    if (filter_.Type == rtWatchLists) {
        switch (Column) {
        case 0: return QString::number(r.Id);
        case 1: return r.UserName;
        case 2: return t ? t->Title : QString();
        default: return QString();
        }
    }
    // Source stays a valid index after a sort, because Sort moves the entries of rows_ and leaves
    // data_ as it was built.
    const tWatchedEvent& e = data_.UserDB.WatchEvents[r.Source];
    switch (Column) {
    case 0: return FiveDigitId(e.WEID);
    case 1: return r.UserName;
    case 2: return r.DateTime;
    case 3: return t ? t->Title : QString();
    case 4: return t ? t->Rated : QString();
    case 5: return t ? EpisodeInfoText(*t, e.Season, e.Episode) : QString();
    case 6: return PositionMinutesText(e.Position);
    case 7: return e.Watched ? QStringLiteral("Watched") : QStringLiteral("Not Watched");
    case 8: return e.ManuallyToggled ? QStringLiteral("Toggled") : QStringLiteral("Played");
    // A toggled event shows no duration, while a played one reads like "42 Min".
    case 9: return e.ManuallyToggled ? QString() : QString::number(e.Duration) + QStringLiteral(" Min");
    case 10: return e.Source;
    default: return QString();
    }
}

QStringList TReport::RowCells(int Row) const
{
    QStringList cells;
    const int columns = ColumnCount();
    cells.reserve(columns);
    for (int c = 0; c < columns; ++c) cells.append(Cell(Row, c));
    return cells;
}

void TReport::Sort(int Column, bool Ascending, const QLocale& Locale)
{
    if (rows_.size() < 2) return;
    QList<TReportRow> keyed;
    keyed.reserve(rows_.size());
    // Id carries the row's present index here, not its WEID or WLID. The one cell is the text to
    // sort by, which is why SortReportRows is given column 0.
    for (int r = 0; r < rows_.size(); ++r) keyed.append({r, {Cell(r, Column)}});
    SortReportRows(keyed, 0, Ascending, Locale);
    QList<Entry> sorted;
    sorted.reserve(rows_.size());
    // The sorted index of each row fetches its entry from the old order.
    for (const TReportRow& k : keyed) sorted.append(std::move(rows_[k.Id]));
    rows_ = std::move(sorted);
}

QList<TReportRow> BuildReportRows(const TReportSourceData& Data, const TReportFilter& Filter,
    const std::function<QString(TDateTime)>& DateTimeText)
{
    // Sorting is left to the caller; the rows come out as the constructor appended them.
    const TReport report(Data, Filter, DateTimeText);
    QList<TReportRow> rows;
    rows.reserve(report.RowCount());
    for (int r = 0; r < report.RowCount(); ++r) rows.append({report.Id(r), report.RowCells(r)});
    return rows;
}

namespace {
// Removes from List, in one pass, the first entry per listed id (an id listed twice removes
// two entries with that id).
template <class T, class IdOf>
int removeFirstMatches(QList<T>& List, const QList<qint32>& Ids, IdOf idOf)
{
    // Counts how many entries may still go for each id. With Ids 7, 7, 9 and a list of 7, 9, 7, 7
    // the counts 7:2 and 9:1 remove the first three entries, and the last 7 stays.
    QHash<qint32, int> pending;
    for (qint32 id : Ids) ++pending[id];
    const qsizetype before = List.size();
    // The test counts down as it goes, so it depends on seeing the entries once each and from
    // front to back.
    List.removeIf([&](const T& entry) {
        const auto it = pending.find(idOf(entry));
        if (it == pending.end() || *it == 0) return false;
        --*it;
        return true;
    });
    return int(before - List.size());
}
} // namespace

int DeleteReportEntries(TReportType Type, const QList<qint32>& Ids)
{
    // Held for the whole removal, so CopyReportSourceData sees the lists before or after it, not
    // halfway through.
    QMutexLocker lock(&DatabaseLock);
    tUserDB& db = TGXME.MovieDB.UserDB;
    if (Type == rtWatchLists) return removeFirstMatches(db.WatchLists, Ids, [](const tWatchListEntry& w) { return w.WLID; });
    return removeFirstMatches(db.WatchEvents, Ids, [](const tWatchedEvent& e) { return e.WEID; });
}
