#include "controller/core/QHB_Changes.h"
#include "controller/core/QHB_Console.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_UserDB.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <cstring>

namespace {

// The bits of a time stamp; 0 and -0 (which compare equal) give the same bits.
quint64 timeBits(TDateTime t)
{
    if (t == 0) t = 0.0;
    quint64 bits;
    std::memcpy(&bits, &t, sizeof bits);
    return bits;
}

// What makes two watch events the same event: user, title (exact), season, episode and
// exactly the same time stamp.
struct tEventKey
{
    qint32 UserID;
    QString TitID;
    qint32 Season;
    qint32 Episode;
    TDateTime Timestamp;
    bool operator==(const tEventKey& o) const
    {
        return UserID == o.UserID && Season == o.Season && Episode == o.Episode && Timestamp == o.Timestamp && TitID == o.TitID;
    }
    friend size_t qHash(const tEventKey& k, size_t seed = 0)
    {
        return qHashMulti(seed, k.UserID, k.Season, k.Episode, timeBits(k.Timestamp), k.TitID);
    }
};

tEventKey keyOf(const tWatchedEvent& e) { return {e.UserID, e.TitID, e.Season, e.Episode, e.Timestamp}; }

// The id after the last one of a list (0 for an empty list), computed without overflow.
qint32 nextId(qint32 lastId, bool empty) { return empty ? 0 : qint32(quint32(lastId) + 1u); }

// A copy of the whole user database with every Sync mark clear, as CopyUserDB gives it. The
// lists are shared until one side changes (Qt's copy on write), so only entries that carry a
// mark are touched.
void copyUserDB(const tUserDB& source, tUserDB& target)
{
    target = source;
    for (qsizetype i = 0; i < source.Users.size(); ++i)
        if (source.Users[i].Preferences.Sync) target.Users[i].Preferences.Sync = false;
    for (qsizetype i = 0; i < source.WatchEvents.size(); ++i)
        if (source.WatchEvents[i].Sync) target.WatchEvents[i].Sync = false;
    for (qsizetype i = 0; i < source.WatchLists.size(); ++i)
        if (source.WatchLists[i].Sync) target.WatchLists[i].Sync = false;
}

} // namespace

void BuildChangedMovieDB(tMovieDB& Result, TDateTime Since)
{
    const tMovieDB& master = TGXME.MovieDB;
    Result = tMovieDB();
    for (const tTitle& t : master.Title)
        if (t.LastChanged >= Since) {
            Result.Title.append(tTitle());
            CopyTitle(t, Result.Title.last());
        }
    CopyArrayOfString(master.MyGenres, Result.MyGenres);
    CopyArrayOfString(master.MyCats, Result.MyCats);
    Result.Integrity.NumGenres = qint32(Result.MyGenres.size());
    Result.Integrity.NumCats = qint32(Result.MyCats.size());
    Result.Integrity.NumTitles = qint32(master.Title.size());
    copyUserDB(master.UserDB, Result.UserDB);
    Result.ShareUsername = master.ShareUsername;
    Result.SharePassword = master.SharePassword;
    Result.LastRefresh = master.LastRefresh;
}

bool MergeUserDBUpdate(const tUserDB& Upload)
{
    tUserDB& master = TGXME.MovieDB.UserDB;
    bool allFound = true;

    for (const tUserAccount& up : Upload.Users) {
        bool found = false;
        for (tUserAccount& u : master.Users)
            if (u.UserID == up.UserID) {
                CopyUserPrefs(up.Preferences, u.Preferences);
                found = true;
                break;
            }
        if (!found) {
            ConsoleLine(QStringLiteral("Could not update User Preferences for User [") + QString::number(up.UserID) +
                QStringLiteral("] ") + up.UserName);
            allFound = false;
        }
    }

    if (!Upload.WatchEvents.isEmpty()) {
        // Only master events at one of the uploaded times can be duplicates: the time stamps
        // sift the master list before whole keys are compared.
        QSet<quint64> uploadedTimes;
        for (const tWatchedEvent& e : Upload.WatchEvents)
            if (!std::isnan(e.Timestamp)) uploadedTimes.insert(timeBits(e.Timestamp));
        QHash<tEventKey, bool> known;
        for (const tWatchedEvent& e : master.WatchEvents)
            if (uploadedTimes.contains(timeBits(e.Timestamp))) known.insert(keyOf(e), true);
        for (const tWatchedEvent& e : Upload.WatchEvents) {
            const tEventKey key = keyOf(e);
            if (!std::isnan(e.Timestamp) && known.contains(key)) continue;
            const qint32 weid = nextId(master.WatchEvents.isEmpty() ? 0 : master.WatchEvents.last().WEID, master.WatchEvents.isEmpty());
            master.WatchEvents.append(tWatchedEvent());
            CopyWatchedEvent(e, master.WatchEvents.last(), weid);
            if (!std::isnan(e.Timestamp)) known.insert(key, true);
        }
    }

    for (const tWatchListEntry& up : Upload.WatchLists) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < master.WatchLists.size(); ++i)
            if (master.WatchLists[i].UserID == up.UserID && master.WatchLists[i].TitID == up.TitID) {
                found = i;
                break;
            }
        if (found >= 0) {
            if (up.Selected)
                master.WatchLists[found].Selected = true;
            else
                master.WatchLists.removeAt(found);
        } else if (up.Selected) {
            const qint32 wlid = nextId(master.WatchLists.isEmpty() ? 0 : master.WatchLists.last().WLID, master.WatchLists.isEmpty());
            master.WatchLists.append(tWatchListEntry());
            CopyWatchListEntry(up, master.WatchLists.last(), wlid);
        }
    }
    return allFound;
}
