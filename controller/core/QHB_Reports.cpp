#include "controller/core/QHB_Reports.h"
#include "controller/engine/TGXME_Vars_Shared.h"

#include <QHash>
#include <cmath>

const QList<TReportColumn>& WatchEventColumns()
{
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
    return {QStringLiteral("Watch Events"), QStringLiteral("WatchLists")};
}

QStringList ReportSourceItems()
{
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
    return (QStringLiteral("00000") + QString::number(Id)).right(5);
}

QString PositionMinutesText(double PositionMs)
{
    if (!std::isfinite(PositionMs)) return QString();
    double minutes = std::nearbyint(PositionMs / 60000.0);
    if (minutes == 0) minutes = 0; // no "-0" for a small negative position
    return QString::number(minutes, 'f', 0);
}

QString EpisodeInfoText(const tTitle& Title, qint32 Season, qint32 Episode)
{
    if (Season < 0 || Episode < 0 || Season >= Title.Season.size()) return QString();
    const QList<tEpisode>& episodes = Title.Season[Season].Episodes;
    return Episode < episodes.size() ? episodes[Episode].Name : QString();
}

namespace {

QString userNameFor(const QHash<qint32, QString>& names, qint32 id)
{
    const auto it = names.constFind(id);
    return it != names.constEnd() ? *it : QStringLiteral("Prev User ID ") + QString::number(id);
}

} // namespace

QList<TReportRow> BuildReportRows(const TReportSourceData& Data, const TReportFilter& Filter,
    const std::function<QString(TDateTime)>& DateTimeText)
{
    // The first account with an id names it; the first title with an ID is the one shown.
    QHash<qint32, QString> names;
    for (const tUserAccount& u : Data.UserDB.Users)
        if (!names.contains(u.UserID)) names.insert(u.UserID, u.UserName);
    QHash<QString, qsizetype> titles;
    titles.reserve(Data.Titles.size());
    for (qsizetype i = 0; i < Data.Titles.size(); ++i)
        if (!titles.contains(Data.Titles[i].ID)) titles.insert(Data.Titles[i].ID, i);
    const auto titleOf = [&](const QString& id) -> const tTitle* {
        const auto it = titles.constFind(id);
        return it != titles.constEnd() ? &Data.Titles[*it] : nullptr;
    };
    const auto userPasses = [&](qint32 id) { return !Filter.UserID || *Filter.UserID == id; };

    QList<TReportRow> rows;
    if (Filter.Type == rtWatchLists) {
        for (const tWatchListEntry& w : Data.UserDB.WatchLists) {
            if (!userPasses(w.UserID)) continue;
            const tTitle* t = titleOf(w.TitID);
            rows.append({w.WLID, {QString::number(w.WLID), userNameFor(names, w.UserID), t ? t->Title : QString()}});
        }
        return rows;
    }
    rows.reserve(Data.UserDB.WatchEvents.size());
    for (const tWatchedEvent& e : Data.UserDB.WatchEvents) {
        if (!userPasses(e.UserID)) continue;
        if (Filter.Source == rsPlayed && e.ManuallyToggled) continue;
        if (Filter.Source == rsToggled && !e.ManuallyToggled) continue;
        const tTitle* t = titleOf(e.TitID);
        QStringList cells;
        cells.reserve(11);
        cells << FiveDigitId(e.WEID) << userNameFor(names, e.UserID) << DateTimeText(e.Timestamp)
              << (t ? t->Title : QString()) << (t ? t->Rated : QString())
              << (t ? EpisodeInfoText(*t, e.Season, e.Episode) : QString()) << PositionMinutesText(e.Position)
              << (e.Watched ? QStringLiteral("Watched") : QStringLiteral("Not Watched"))
              << (e.ManuallyToggled ? QStringLiteral("Toggled") : QStringLiteral("Played"))
              << (e.ManuallyToggled ? QString() : QString::number(e.Duration) + QStringLiteral(" Min")) << e.Source;
        rows.append({e.WEID, std::move(cells)});
    }
    return rows;
}

namespace {
// Removes from List, in one pass, the first entry per listed id (an id listed twice removes
// two entries with that id).
template <class T, class IdOf>
int removeFirstMatches(QList<T>& List, const QList<qint32>& Ids, IdOf idOf)
{
    QHash<qint32, int> pending;
    for (qint32 id : Ids) ++pending[id];
    const qsizetype before = List.size();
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
    QMutexLocker lock(&DatabaseLock);
    tUserDB& db = TGXME.MovieDB.UserDB;
    if (Type == rtWatchLists) return removeFirstMatches(db.WatchLists, Ids, [](const tWatchListEntry& w) { return w.WLID; });
    return removeFirstMatches(db.WatchEvents, Ids, [](const tWatchedEvent& e) { return e.WEID; });
}
