/*
 * Points the controller's global state at a temporary folder and supplies sample records that grow
 * from titles and accounts into whole libraries. A test creates the folder object first, since the
 * paths are handed over through TGXME and QHB. Library assembles the samples and OldLibrary copies
 * them into older layouts; RecordStream turns such a value into bytes for writeData, and
 * ReadRecordStream with SameRecords checks the way back. The console sink and the globals are
 * shared by the whole process, so two objects of the same fixture should not overlap.
 */
#pragma once
// The controller's side of a test: a temporary program folder laid out as the controller's
// (Data/, Logs/ with its debug log, the registry key), its console recorded, and small
// libraries and user databases of every stored version written as record-stream files.
// Header-only: only the controller's test programs include it.
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Settings.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>

// Lines the console received, safe to read while other threads write.
class RecordedConsole
{
public:
    // The sink may be called from other threads, so it takes the lock for each line.
    RecordedConsole()
    {
        SetConsoleSink([this](const QString& line) {
            QMutexLocker l(&lock_);
            lines_.append(line);
        });
    }
    // Removes the sink before the list and the mutex it uses are destroyed. It sets null and does
    // not bring back an earlier sink.
    ~RecordedConsole() { SetConsoleSink(nullptr); }
    // The sink holds this object's address; a copy would not be registered, and its destructor
    // would remove the original's sink.
    RecordedConsole(const RecordedConsole&) = delete;
    RecordedConsole& operator=(const RecordedConsole&) = delete;
    // Returns a copy made under the lock, so the caller can walk through it while more lines
    // arrive.
    QStringList lines() const
    {
        QMutexLocker l(&lock_);
        return lines_;
    }
    // The lines without their "[date time]  " prefix (empty lines stay empty).
    QStringList messages() const
    {
        QStringList out;
        for (const QString& line : lines()) {
            // Cuts after the first "]  ": "[date time]  Ready" becomes "Ready". A line that does
            // not start with a bracket, or lacks that ending, is passed on unchanged.
            const qsizetype end = line.indexOf(QStringLiteral("]  "));
            out.append(line.startsWith(QLatin1Char('[')) && end > 0 ? line.mid(end + 3) : line);
        }
        return out;
    }

private:
    // Mutable so that the const readers can lock it.
    mutable QMutex lock_;
    QStringList lines_;
};

// A controller program folder: TGXME's folders, the product key, the debug log enabled.
class ControllerFolder
{
public:
    // With withDataDir false the Data folder is not created, though DataDir still names it, which
    // lets a test start from a missing folder. Logs is created either way. The globals keep these
    // values after the object is gone, until something sets them again.
    explicit ControllerFolder(bool withDataDir = true)
    {
        QDir().mkpath(dir.file(QStringLiteral("Logs")));
        if (withDataDir) QDir().mkpath(dir.file(QStringLiteral("Data")));
        TGXME.ProgramName = QStringLiteral("QHB");
        TGXME.BaseRegPath = cQHBBaseRegPath;
        TGXME.ProgramDir = dir.path();
        TGXME.DataDir = dir.file(QStringLiteral("Data/"));
        TGXME.LogsDir = dir.file(QStringLiteral("Logs/"));
        QHB.DebugLogFile = dir.file(QStringLiteral("Logs/DebugLog.txt"));
        QHB.DebugLogEnabled = true;
    }
    QString data(const QString& name) const { return dir.file(QStringLiteral("Data/") + name); }
    QByteArray readData(const QString& name) const { return dir.read(QStringLiteral("Data/") + name); }
    void writeData(const QString& name, const QByteArray& bytes) const { dir.write(QStringLiteral("Data/") + name, bytes); }
    // Splitting "a\r\nb\r\n" leaves an empty piece after the last line end; it is dropped, giving
    // a and b. An empty log gives an empty list. Only one piece is removed, so a blank line logged
    // last still counts.
    QStringList debugLines() const
    {
        QStringList lines = QString::fromUtf8(dir.read(QStringLiteral("Logs/DebugLog.txt"))).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    TestProgramDir dir;
};

// A value as a whole record-stream file (header, no options).
template <class T>
QByteArray RecordStream(const T& value, quint16 version)
{
    // The buffer writes straight into this array, so it must be declared first and outlive the
    // buffer.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(buf, value, TypeInfo<T>(), version);
    return bytes;
}

// Returns what ReadFrom reports, so a test can also check that damaged bytes or a wrong version
// are refused.
template <class T>
bool ReadRecordStream(const QByteArray& bytes, T& value, quint16 version)
{
    // QBuffer needs an array it may modify, and the parameter is const; the copy shares its data
    // until written to.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return TQueltDynamic::ReadFrom(buf, value, TypeInfo<T>(), version);
}

// Compares through the type descriptors, so the record types need no operator== of their own.
template <class T>
bool SameRecords(const T& a, const T& b)
{
    return TQueltDynamic::Compare(a, b, TypeInfo<T>());
}

namespace ControllerSamples {

// The result depends only on the arguments, so two calls can be compared. Each third title is a
// series with one season of one episode: of T1 to T4 only T3 is. The accented letter takes
// non-ASCII text through storage.
inline tTitle Title(int n, TDateTime lastChanged = 45000)
{
    tTitle t;
    t.ID = QStringLiteral("T%1").arg(n);
    t.Title = QStringLiteral("Title %1 \u00e9").arg(n);
    t.SortTitle = t.Title;
    t.MediaType = n % 3 == 0 ? mtTV : mtMovie;
    tDiscInfo d;
    d.ID = QStringLiteral("d%1").arg(n);
    d.Loc = QStringLiteral("\\\\server\\movies\\Title %1").arg(n);
    d.Typ = QStringLiteral("1");
    t.DiscInfo = {d};
    if (t.MediaType == mtTV) {
        tEpisode e;
        e.EpiNum = 1;
        e.ID = QStringLiteral("e%1").arg(n);
        e.Name = QStringLiteral("Pilot");
        t.Season = {{1, {e}, QStringLiteral("poster.jpg"), QString()}};
    }
    t.Genres = {QStringLiteral("Drama")};
    t.CastCrew.Actors = {{QStringLiteral("Actor %1").arg(n), QStringLiteral("Role"), QStringLiteral("a%1").arg(n)}};
    t.Description = QStringLiteral("A story.");
    t.LastChanged = lastChanged;
    return t;
}

// Account fields shared by the current and the version-1 layout.
template <class Account>
Account AccountFields(int id)
{
    // Users 0 and 1 are both administrators but differ elsewhere: 0 has no PIN, may see adult
    // titles and updates MMWatched, while 1 has the PIN 1234 and does neither. Higher ids are
    // ordinary accounts.
    Account u;
    u.UserID = id;
    u.UserName = QStringLiteral("User %1").arg(id);
    u.PIN = id == 1 ? QStringLiteral("1234") : QString();
    u.MaxParRating = 6;
    u.CanSeeAdult = id == 0;
    u.CanSeeUnrated = true;
    u.Admin = id <= 1;
    u.Enabled = true;
    u.UpdateMMWatched = id == 0;
    u.Preferences.Language = QStringLiteral("English");
    u.Preferences.Region = QStringLiteral("United States");
    u.Preferences.DVDRows = 3;
    u.Preferences.DefaultSort = SortAddedDes;
    return u;
}

// The category fields are set here and not in AccountFields, because that template must also
// compile for the version-1 account, which lacks them.
inline tUserAccount User(int id)
{
    tUserAccount u = AccountFields<tUserAccount>(id);
    u.BlockOutside = QStringLiteral("<No Category Restricting>");
    u.BlockInside = QStringLiteral("Horror");
    u.UnblockInside = QStringLiteral("<No Category Unblocking>");
    return u;
}

// Season and episode stay -1 for a film. Library passes 0, 0 for its event on T3, the series.
inline tWatchedEvent Event(int weid, int user, const QString& tit, TDateTime at, int season = -1, int episode = -1)
{
    tWatchedEvent e;
    e.WEID = weid;
    e.UserID = user;
    e.Timestamp = at;
    e.TitID = tit;
    e.Season = season;
    e.Episode = episode;
    e.Duration = 95;
    e.Position = 1234.5;
    e.Watched = true;
    e.Source = QStringLiteral("LIVINGROOM");
    return e;
}

inline tWatchListEntry ListEntry(int wlid, int user, const QString& tit, bool selected = true)
{
    return {wlid, user, tit, selected, false};
}

// A library of `titles` titles with users 0 and 1, three events and two watch-list entries.
inline tMovieDB Library(int titles = 4)
{
    // The events and watch lists name T1 to T4 whatever `titles` is, so fewer than four titles
    // leaves entries that point to no title.
    tMovieDB db;
    db.MyGenres = {QStringLiteral("Drama"), QStringLiteral("Comedy")};
    db.MyCats = {QStringLiteral("Favourites"), QStringLiteral("Kids")};
    for (int n = 1; n <= titles; ++n) db.Title.append(Title(n, 45000 + n));
    db.UserDB.Users = {User(0), User(1)};
    db.UserDB.WatchEvents = {Event(0, 0, QStringLiteral("T1"), 45100.5), Event(1, 1, QStringLiteral("T2"), 45101.25),
        Event(2, 1, QStringLiteral("T3"), 45102, 0, 0)};
    db.UserDB.WatchLists = {ListEntry(0, 0, QStringLiteral("T2")), ListEntry(1, 1, QStringLiteral("T4"))};
    // Counts of the three lists, 2, 2 and 4 by default; taken only once they are filled. A test
    // that changes a list afterwards must update them too.
    db.Integrity = {qint32(db.MyGenres.size()), qint32(db.MyCats.size()), qint32(db.Title.size())};
    db.LastRefresh = 45200.5;
    db.ShareUsername = QStringLiteral("share");
    db.SharePassword = QStringLiteral("s3cret");
    return db;
}

// The same library in an older layout: version 7 (accounts without the category fields) or
// version 6 (also watch events without a source).
template <class OldMovieDB>
OldMovieDB OldLibrary(int titles = 4)
{
    // Starts from the current library so that an upgraded old file can be compared with it.
    const tMovieDB cur = Library(titles);
    OldMovieDB db;
    db.MyGenres = cur.MyGenres;
    db.MyCats = cur.MyCats;
    db.Title = cur.Title;
    // Accounts are rebuilt from the id alone, which works because AccountFields derives each
    // shared field from it.
    for (const tUserAccount& u : cur.UserDB.Users) db.UserDB.Users.append(AccountFields<tUserAccountV1>(u.UserID));
    for (const tWatchedEvent& e : cur.UserDB.WatchEvents) {
        // Takes the event type from the old database, so one loop serves both layouts.
        typename decltype(db.UserDB.WatchEvents)::value_type old;
        old.WEID = e.WEID;
        old.UserID = e.UserID;
        old.Timestamp = e.Timestamp;
        old.TitID = e.TitID;
        old.Season = e.Season;
        old.Episode = e.Episode;
        old.Duration = e.Duration;
        old.Position = e.Position;
        old.Watched = e.Watched;
        old.ManuallyToggled = e.ManuallyToggled;
        // Copied only when the layout uses the current event type; for the other type the
        // statement is discarded at compile time, as that type has no such member.
        if constexpr (std::is_same_v<decltype(old), tWatchedEvent>) old.Source = e.Source;
        db.UserDB.WatchEvents.append(old);
    }
    db.UserDB.WatchLists = cur.UserDB.WatchLists;
    db.Integrity = cur.Integrity;
    db.LastRefresh = cur.LastRefresh;
    db.ShareUsername = cur.ShareUsername;
    db.SharePassword = cur.SharePassword;
    return db;
}

} // namespace ControllerSamples
