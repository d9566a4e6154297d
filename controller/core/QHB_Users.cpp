/*
 * Creates user accounts and picks ids that no remaining trace of an earlier account uses. AddUser
 * asks NextUserID for the id and appends the account in one locked step, then raises the registry
 * mark that NextUserID reads next time. The mark covers deleted accounts that left no watch data
 * behind. Nothing here saves the databases, so that is left to the caller.
 */
#include "controller/core/QHB_Users.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Exceptions.h"
#include "platform/RegistryStore.h"

#include <algorithm>
#include <optional>

namespace {
const QString kLastUserID = QStringLiteral("LastUserID");
}

qint32 ReadLastUserID()
{
    TRegistry reg(HKEY_CURRENT_USER);
    RegValue v;
    // A missing key, a missing value and a value of another type all give -1, which NextUserID
    // treats as no mark.
    if (!reg.OpenKeyReadOnly(TGXME.BaseRegPath) || !reg.ReadValue(kLastUserID, v) || v.type != REG_DWORD) return -1;
    return qint32(quint32(v.number));
}

void WriteLastUserID(qint32 Id)
{
    TRegistry reg(HKEY_CURRENT_USER);
    // Opens the key for writing and creates it when it is missing. On failure the mark is silently
    // left as it was.
    if (!reg.OpenKey(TGXME.BaseRegPath, true)) return;
    try {
        reg.WriteDWord(kLastUserID, quint32(Id));
    } catch (const ERegistryException&) {
        // The mark only keeps ids from coming back; the accounts themselves are unaffected.
    }
}

qint32 NextUserID()
{
    QMutexLocker lock(&DatabaseLock);
    const tUserDB& db = TGXME.MovieDB.UserDB;
    std::optional<qint32> highest;
    // An empty optional tells "no id found" apart from id 0, so the very first account gets 0.
    // With a last account of 4, a watch event of 7 and a mark of 5 the result is 8.
    const auto consider = [&](qint32 id) { highest = highest ? std::max(*highest, id) : id; };
    if (!db.Users.isEmpty()) consider(db.Users.last().UserID);
    for (const tWatchedEvent& e : db.WatchEvents) consider(e.UserID);
    for (const tWatchListEntry& w : db.WatchLists) consider(w.UserID);
    const qint32 mark = ReadLastUserID();
    if (mark >= 0) consider(mark);
    return highest ? *highest + 1 : 0;
}

qint32 AddUser()
{
    qint32 id = 0;
    qint32 index = 0;
    {
        QMutexLocker lock(&DatabaseLock);
        // NextUserID locks DatabaseLock again on this thread, so the mutex has to be recursive.
        // Choosing the id and appending under one lock keeps two callers from getting the same id.
        id = NextUserID();
        QList<tUserAccount>& users = TGXME.MovieDB.UserDB.Users;
        index = qint32(users.size());
        tUserAccount u;
        u.UserID = id;
        u.Enabled = true;
        u.UserName = index == 0 ? QStringLiteral("TGX Default User") : QStringLiteral("User") + QString::number(id);
        // Decided by position and not by id: the default user and the first real user get full
        // rights.
        const bool firstTwo = index < 2;
        u.MaxParRating = firstTwo ? 8 : 5;
        u.CanSeeAdult = firstTwo;
        u.CanSeeUnrated = true;
        u.Admin = firstTwo;
        u.UpdateMMWatched = firstTwo;
        u.IgnoreMMWatched = false;
        tUserPreferences& p = u.Preferences;
        p.Language = QStringLiteral("English");
        p.Region = QStringLiteral("United States");
        p.GUIVerboseLevel = vtVerbose;
        p.CoverProfile = QStringLiteral("TGX");
        p.TGXSkin = QStringLiteral("TGX Default");
        p.ShowClock = true;
        p.IconBarTrans = 10;
        p.DVDRows = 3;
        p.ShowOverlays = true;
        p.WrapCovers = true;
        p.EnhancedTVSeriesView = true;
        p.SeasonButtons = 1;
        p.DetailsDelay = 5;
        p.ScreenSaverDelay = 60;
        p.ScreenSaverInterval = 3;
        p.ScreenSaverTitle = true;
        p.ScreenSaverUnwatchedOnly = false;
        p.ScreenSaverMaxParRating = 8;
        p.DefaultSort = SortAddedDes;
        p.DefaultMoviesSort = SortProdYearDes;
        p.DefaultTVSeriesSort = SortTitleAsc;
        p.DefaultMusicSort = SortTitleAsc;
        p.DefaultDocsSort = SortTitleAsc;
        p.DefaultOtherSort = SortTitleAsc;
        p.DefaultBoxSort = SortTitleAsc;
        p.DefaultShowWatched = true;
        p.DefaultMediaType = mtNotSet;
        p.DefaultDiscType = 0;
        p.MusicGenreMappingEnabled = false;
        p.CDRows = 4;
        p.MusicScreenSaverDelay = 60;
        p.MusicScreenSaverMode = 1;
        p.VisualizerMode = 1;
        users.append(u);
    }
    WriteDebugLog(QStringLiteral("Adding User ") + QString::number(id) + QStringLiteral(" (Currently ") +
        QString::number(index) + QStringLiteral(" Users"));
    // Written only when higher, so the mark never falls. The first id, 0, is written too, because
    // a missing mark reads as -1.
    if (id > ReadLastUserID()) WriteLastUserID(id);
    return index;
}
