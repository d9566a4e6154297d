#include "controller/core/QHB_Changes.h"
#include "controller/core/QHB_Console.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_UserDB.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <cstring>
#include <vector>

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

// What makes two watch-list entries the entry of one title on one user's list.
struct tListKey
{
    qint32 UserID;
    QString TitID;
    bool operator==(const tListKey& o) const { return UserID == o.UserID && TitID == o.TitID; }
    friend size_t qHash(const tListKey& k, size_t seed = 0) { return qHashMulti(seed, k.UserID, k.TitID); }
};

// Each uploaded entry in turn marks the first master entry of its user and title (Selected),
// removes it (not Selected) or, when there is none and it is Selected, is appended with the
// next WLID. The same as looking each one up in the list as it stands, in one pass over the
// list: the master entries of the uploaded pairs are indexed once, removals are marked and
// the list is closed up at the end.
void mergeWatchLists(const QList<tWatchListEntry>& upload, QList<tWatchListEntry>& list)
{
    if (upload.isEmpty())
        return;
    struct tPlaces
    {
        QList<qsizetype> at; // the pair's entries in list order (appended ones last)
        qsizetype first = 0; // of them, the first one still in the list
    };
    QHash<tListKey, tPlaces> pairs;
    for (const tWatchListEntry& up : upload)
        pairs.insert({up.UserID, up.TitID}, tPlaces());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto it = pairs.find({list[i].UserID, list[i].TitID});
        if (it != pairs.end())
            it->at.append(i);
    }
    std::vector<bool> removed(size_t(list.size()), false);
    qsizetype removals = 0;
    // The entries that may be the last one in the list, the last on top: the WLID after it is
    // the next one given out. Removed entries leave the top as they are found there.
    std::vector<qsizetype> tail(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        tail[size_t(i)] = i;
    for (const tWatchListEntry& up : upload) {
        tPlaces& places = pairs[{up.UserID, up.TitID}];
        if (places.first < places.at.size()) {
            const qsizetype i = places.at[places.first];
            if (up.Selected) {
                list[i].Selected = true;
            } else {
                removed[size_t(i)] = true;
                ++removals;
                ++places.first;
            }
        } else if (up.Selected) {
            while (!tail.empty() && removed[size_t(tail.back())])
                tail.pop_back();
            const qint32 wlid = nextId(tail.empty() ? 0 : list[tail.back()].WLID, tail.empty());
            list.append(tWatchListEntry());
            CopyWatchListEntry(up, list.last(), wlid);
            removed.push_back(false);
            places.at.append(list.size() - 1);
            tail.push_back(list.size() - 1);
        }
    }
    if (removals == 0)
        return;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!removed[size_t(i)]) {
            if (kept != i)
                list[kept] = std::move(list[i]);
            ++kept;
        }
    list.resize(kept);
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

    mergeWatchLists(Upload.WatchLists, master.WatchLists);
    return allFound;
}
