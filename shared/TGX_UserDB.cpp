/*
 * Moves user and title records between databases: copies them, hands out new ids, collects local
 * changes, merges a controller's change set and upgrades version 6 and 7 data. The Sync mark ties
 * these steps together. BuildChangedUserDB gathers marked user records, the record copies clear
 * the mark on their target, and the conversions carry it over. Merging replaces the whole user
 * part, so local changes have to be collected before ProcessMovieDBUpdates runs.
 */
#include "shared/TGX_UserDB.h"

// Our records hold implicitly shared Qt containers: an assignment is a full copy as far as
// the program can observe (writes to either side never show in the other).

bool CopyArrayOfString(const QStringList& Source, QStringList& Target)
{
    Target = Source;
    return true;
}

bool CopyCastCrew(const tCastCrew& Source, tCastCrew& Target)
{
    Target = Source;
    return true;
}

bool CopyEpisodes(const QList<tEpisode>& Source, QList<tEpisode>& Target)
{
    Target = Source;
    return true;
}

bool CopyTitle(const tTitle& Source, tTitle& Target)
{
    Target = Source;
    // The mark belongs to the source's own pending change. When Source and Target are one title,
    // the call just clears it.
    Target.Sync = false;
    return true;
}

bool CopyUserPrefs(const tUserPreferences& Source, tUserPreferences& Target)
{
    Target = Source;
    Target.Sync = false;
    return true;
}

bool CopyUser(const tUserAccount& Source, tUserAccount& Target)
{
    const tUserPreferences prefs = Source.Preferences; // Source and Target may be the same
    Target = Source;
    // Replaces the preferences that the whole-record assignment brought in with its Sync mark, so
    // the copied user does not count as changed.
    CopyUserPrefs(prefs, Target.Preferences);
    return true;
}

bool CopyWatchedEvent(const tWatchedEvent& Source, tWatchedEvent& Target, qint32 NewWEID)
{
    Target = Source;
    // 0 is a real id, the one NextWEID gives for an empty list, so only a negative value can mean
    // "keep". With source id 7, NewWEID 12 gives 12 and -1 leaves 7.
    if (NewWEID >= 0)
        Target.WEID = NewWEID;
    Target.Sync = false;
    return true;
}

bool CopyWatchListEntry(const tWatchListEntry& Source, tWatchListEntry& Target, qint32 NewWLID)
{
    // Copied field by field, unlike the other records: a field added to the entry needs its own
    // line here, or the target keeps its old value.
    Target.WLID = NewWLID >= 0 ? NewWLID : Source.WLID;
    Target.UserID = Source.UserID;
    Target.TitID = Source.TitID;
    Target.Selected = Source.Selected;
    Target.Sync = false;
    return true;
}

bool CopyUserDB(const tUserDB& Source, tUserDB& Target)
{
    const tUserDB src = Source; // Source and Target may be the same
    // Copied one by one instead of assigning the lists, so that each record passes through the
    // copy that clears its Sync mark. Order and ids stay as in the source, which NextWEID and
    // NextWLID depend on.
    Target.Users.resize(src.Users.size());
    for (qsizetype i = 0; i < src.Users.size(); ++i)
        CopyUser(src.Users[i], Target.Users[i]);
    Target.WatchEvents.resize(src.WatchEvents.size());
    for (qsizetype i = 0; i < src.WatchEvents.size(); ++i)
        CopyWatchedEvent(src.WatchEvents[i], Target.WatchEvents[i], -1);
    Target.WatchLists.resize(src.WatchLists.size());
    for (qsizetype i = 0; i < src.WatchLists.size(); ++i)
        CopyWatchListEntry(src.WatchLists[i], Target.WatchLists[i], -1);
    return true;
}

qint32 NextWEID(const tMovieDB& DB)
{
    const auto& events = DB.UserDB.WatchEvents;
    // Reads the last event instead of searching for the highest id, so the list has to stay in
    // rising id order: ids 3, 9 give 10. Asking twice without appending in between gives the same
    // id.
    return events.isEmpty() ? 0 : events.last().WEID + 1;
}

qint32 NextWLID(const tMovieDB& DB)
{
    const auto& entries = DB.UserDB.WatchLists;
    // Same rule as NextWEID: the last entry must hold the highest id.
    return entries.isEmpty() ? 0 : entries.last().WLID + 1;
}

tUserDB BuildChangedUserDB(const tMovieDB& DB)
{
    tUserDB result;
    // A user's mark sits in the preferences, yet the whole account is copied, not just the
    // preferences.
    for (const tUserAccount& u : DB.UserDB.Users)
        if (u.Preferences.Sync) {
            result.Users.append(tUserAccount());
            CopyUser(u, result.Users.last());
        }
    for (const tWatchedEvent& e : DB.UserDB.WatchEvents)
        if (e.Sync) {
            result.WatchEvents.append(tWatchedEvent());
            // -1 keeps the event's id, so the copy can still be matched with the record in DB.
            CopyWatchedEvent(e, result.WatchEvents.last(), -1);
        }
    for (const tWatchListEntry& w : DB.UserDB.WatchLists)
        if (w.Sync) {
            result.WatchLists.append(tWatchListEntry());
            CopyWatchListEntry(w, result.WatchLists.last(), -1);
        }
    return result;
}

bool ProcessMovieDBUpdates(tMovieDB& DB, const tMovieDB& MDB)
{
    const tMovieDB changes = MDB; // the change set may be DB itself
    for (const tTitle& incoming : changes.Title) {
        // The search includes titles appended earlier in this loop, so a second incoming title
        // with the same id overwrites the first instead of adding a duplicate. Titles of DB that
        // the change set does not name stay.
        qsizetype found = -1;
        for (qsizetype i = 0; i < DB.Title.size(); ++i)
            if (DB.Title[i].ID == incoming.ID) // exact, case-sensitive
            {
                found = i;
                break;
            }
        if (found < 0) {
            DB.Title.append(tTitle());
            found = DB.Title.size() - 1;
        }
        CopyTitle(incoming, DB.Title[found]);
    }
    // Unlike the titles, these lists are replaced, not merged: genres missing from the change set
    // disappear from DB.
    CopyArrayOfString(changes.MyGenres, DB.MyGenres);
    CopyArrayOfString(changes.MyCats, DB.MyCats);
    DB.Integrity = changes.Integrity;
    DB.LastRefresh = changes.LastRefresh;
    // Replaces users, events and lists and clears their marks, so a local change not collected by
    // then is gone.
    CopyUserDB(changes.UserDB, DB.UserDB);
    DB.ShareUsername = changes.ShareUsername;
    DB.SharePassword = changes.SharePassword;
    // Compares against the counts just taken over. With titles A, B, C in DB and B, D incoming, B
    // is overwritten and D appended, which passes if NumTitles is 4. If the controller counts 3,
    // the result is false, but the merged data stays in DB.
    return DB.MyGenres.size() == DB.Integrity.NumGenres &&
        DB.MyCats.size() == DB.Integrity.NumCats &&
        DB.Title.size() == DB.Integrity.NumTitles;
}

tUserAccount ConvertUserAccountV1(const tUserAccountV1& Source, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside)
{
    tUserAccount u;
    u.UserID = Source.UserID;
    u.UserName = Source.UserName;
    u.PIN = Source.PIN;
    u.MaxParRating = Source.MaxParRating;
    u.CanSeeAdult = Source.CanSeeAdult;
    u.CanSeeUnrated = Source.CanSeeUnrated;
    u.BlockOutside = BlockOutside;
    u.BlockInside = BlockInside;
    u.UnblockInside = UnblockInside;
    u.Admin = Source.Admin;
    u.Enabled = Source.Enabled;
    u.UpdateMMWatched = Source.UpdateMMWatched;
    u.IgnoreMMWatched = Source.IgnoreMMWatched;
    // Assigned directly, not through CopyUserPrefs, so a pending Sync mark survives the upgrade
    // and BuildChangedUserDB still finds the user.
    u.Preferences = Source.Preferences;
    return u;
}

tWatchedEvent ConvertWatchedEventV6(const tWatchedEventV6& Source)
{
    tWatchedEvent e;
    e.WEID = Source.WEID;
    e.UserID = Source.UserID;
    e.Timestamp = Source.Timestamp;
    e.TitID = Source.TitID;
    e.Season = Source.Season;
    e.Episode = Source.Episode;
    e.Duration = Source.Duration;
    e.Position = Source.Position;
    e.Watched = Source.Watched;
    e.ManuallyToggled = Source.ManuallyToggled;
    e.Source = cUnknownEventSource;
    e.Sync = Source.Sync;
    return e;
}

namespace {

template <class OldUserDB>
void ConvertUsersAndLists(const OldUserDB& Source, tUserDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside)
{
    QList<tUserAccount> users;
    users.reserve(Source.Users.size());
    for (const tUserAccountV1& u : Source.Users)
        users.append(ConvertUserAccountV1(u, BlockOutside, BlockInside, UnblockInside));
    Target.Users = users;
    Target.WatchLists = Source.WatchLists;
}

template <class OldMovieDB>
void ConvertMovieDBCommon(const OldMovieDB& Source, tMovieDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside)
{
    const OldMovieDB src = Source;
    Target.MyGenres = src.MyGenres;
    Target.MyCats = src.MyCats;
    Target.Title = src.Title;
    // The type of src.UserDB picks the version 6 or version 7 overload, the one step that differs
    // between the two database versions.
    ConvertUserDB(src.UserDB, Target.UserDB, BlockOutside, BlockInside, UnblockInside);
    Target.Integrity = src.Integrity;
    Target.LastRefresh = src.LastRefresh;
    Target.ShareUsername = src.ShareUsername;
    Target.SharePassword = src.SharePassword;
}

} // namespace

void ConvertUserDB(const tUserDBv7& Source, tUserDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside)
{
    const tUserDBv7 src = Source;
    ConvertUsersAndLists(src, Target, BlockOutside, BlockInside, UnblockInside);
    Target.WatchEvents = src.WatchEvents; // version 7 events are version 8 events
}

void ConvertUserDB(const tUserDBv6& Source, tUserDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside)
{
    const tUserDBv6 src = Source;
    ConvertUsersAndLists(src, Target, BlockOutside, BlockInside, UnblockInside);
    QList<tWatchedEvent> events;
    events.reserve(src.WatchEvents.size());
    // Events keep their order, so the last one still supplies the base for NextWEID.
    for (const tWatchedEventV6& e : src.WatchEvents)
        events.append(ConvertWatchedEventV6(e));
    Target.WatchEvents = events;
}

void ConvertMovieDB(const tMovieDBv7& Source, tMovieDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside)
{
    ConvertMovieDBCommon(Source, Target, BlockOutside, BlockInside, UnblockInside);
}

void ConvertMovieDB(const tMovieDBv6& Source, tMovieDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside)
{
    ConvertMovieDBCommon(Source, Target, BlockOutside, BlockInside, UnblockInside);
}
