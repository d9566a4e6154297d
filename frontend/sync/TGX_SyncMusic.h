#pragma once
// The music library sync: scan every music folder, compare with the snapshot of the last
// sync (TGX_MusicSync.bin), remove the tracks and playlists whose files are gone, read the
// tags of new and changed folders into albums, merge them into MusicDB, complete album
// genres and track order, save the library and write the new snapshot. Runs on the main
// thread; the screen side is reached through tMusicSyncHost and the services.
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "shared/TGX_Types_Shared.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

inline constexpr quint16 cMusicSyncVersion = 1;

// The snapshot file: a record stream of tMusicDirectories, version 1.
QByteArray EncodeMusicSync(const tMusicDirectories& dirs);
// False (dirs emptied) for a stream of another version; a damaged stream raises.
bool DecodeMusicSync(const QByteArray& bytes, tMusicDirectories& dirs);
// Reads FileName whole; false (dirs emptied) when it does not exist or holds another
// version. Raises for a damaged file.
bool LoadMusicSyncFile(const QString& FileName, tMusicDirectories& dirs);
// Writes FileName completely (temporary file + rename); raises on failure.
void SaveMusicSyncFile(const QString& FileName, const tMusicDirectories& dirs);

namespace TGX_SyncMusic {
// Leaves in New what must be imported (whole new folders; every file of a folder with a
// changed or added file; new playlists) and in Old what disappeared.
void CompareMusicSnapshots(tMusicDirectories& New, tMusicDirectories& Old);
// Removes from db the tracks (and emptied albums) and playlists that Old lists.
void RemoveGoneMusic(const tMusicDirectories& Old, tAlbums& db);

using tTagReader = std::function<tTagsRecord(const QString& FileName)>;
struct tImportProgress
{
    qint32 AlbumCount = 0;
    qint32 TrackCount = 0;
    // Every 33rd track: album count, track count, the track's title and artists.
    std::function<void(const tImportProgress&, const tTracks&)> Every33 = [](const tImportProgress&, const tTracks&) {};
};
// Imports every file and playlist of New into db; error-log lines go to Errors, debug
// lines to Debug.
void ImportMusic(const tMusicDirectories& New, tAlbums& db, const tTagReader& Tags, QStringList& Errors,
    QStringList& Debug, tImportProgress& Progress);

// The sort key of a track number: the part before the first "/", zero-padded to ten.
QString TrackOrderKey(const QString& TrackNumber);
// Orders the tracks of an album by TrackOrderKey (stable).
void SortAlbumTracks(tMusic& album);
// The library lists sorted, the missing-cover lines (the file found without regard to
// case), album genre unions and track order.
void CompleteMusicLibrary(tAlbums& db, QStringList& Errors);
// True when Folder (with trailing delimiter) holds "Folder.jpg" in any letter case.
bool FolderJpgExists(const QString& Folder);

// The new snapshot from the scan slots (one per music folder, in folder order): for a
// folder that could not be reached (Reachable false), its records of Old are kept, and a
// line goes to Errors.
tMusicDirectories MergeMusicSlots(const QList<tMusicDirectories>& Slots, const QStringList& Folders,
    const QList<bool>& Reachable, const tMusicDirectories& Old, QStringList& Errors);
} // namespace TGX_SyncMusic

struct tMusicSyncHost
{
    std::function<bool()> MusicMode = [] { return true; };
    std::function<void(const QString&)> SetProcessing = [](const QString&) {};
    std::function<void(const QString&)> SetStatus = [](const QString&) {};
    std::function<void(int AlbumCount, int TrackCount)> SetCounts = [](int, int) {};
    std::function<void()> Begin = [] {};                     // album-cache listing, icon bar
    std::function<bool()> OfferErrors = [] { return true; }; // false when closing
    std::function<void()> ShowLibrary = [] {};               // view rebuild in music mode
    std::function<void()> End = [] {};                       // labels hidden, album-art cache start
    // Before albums are removed or replaced (the play queue is cleared).
    std::function<void()> LibraryChanging = [] {};
    // Starts the library save (the UpdateMusicDB thread).
    std::function<void()> SaveLibrary = [] { new UpdateMusicDB(); };
    TGX_SyncMusic::tTagReader Tags; // GetTags (on worker threads) when empty
};

// The whole sync. False when the sync ended with a fault (shown as "[SyncMusic] ...").
bool SyncMusic(tMusicSyncHost host = {});
