#pragma once
// The album-art cache: a copy of every album's cover in AlbumCache/ of the program folder,
// named by the album's ID ("<ID>_Folder.jpg"), the listing of that folder made before a music
// sync, and the thread that brings the cache up to date after it.
#include "frontend/data/TGX_ArtCacheTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <mutex>

// Reset by ResetAlbumArtCacheGlobals.
// The listing of the cache folder; AlbumCacheDirScanDone is set once it is complete. The
// lock guards the list between the listing thread and the cache thread.
inline QList<tArtCacheFileRec> AlbumCacheFiles;
inline std::atomic<bool> AlbumCacheDirScanDone{false};
inline std::mutex AlbumCacheFilesLock;

// The listing of Folder ("*.jpg" files, no sub-folders), each with Delete set; Folder is
// created when missing.
QList<tArtCacheFileRec> ListAlbumCacheFolder(const QString& Folder);

// Lists AlbumCacheDir into AlbumCacheFiles on a thread of its own, which frees itself.
class GetAlbumCacheDirectoryInfo final : public QThread
{
public:
    GetAlbumCacheDirectoryInfo();

protected:
    void run() override;

private:
    QString folder_;
};

// What a cache run works on, copied when it starts.
struct tAlbumArtSource
{
    QString ID;
    QString Location; // the album's folder, with its trailing separator
    QStringList Tracks;
};
struct tAlbumArtRun
{
    QString CacheDir; // with a trailing "/"
    QString LogFile;  // the debug log (deleted at the start; written while Debug is set)
    bool Debug = false;
    QList<tAlbumArtSource> Albums;
    qint64 ScanWaitMs = 30LL * 60 * 1000; // how long the listing is waited for
};
// The run's input from MusicDB, AlbumCacheDir, the program folder and the Debug setting.
tAlbumArtRun AlbumArtRunFromLibrary();
// One cache run, on the calling thread: waits for the listing, copies new and changed
// pictures, extracts tag pictures, deletes the listed files that no album claims, and clears
// the listing.
void RunAlbumArtCache(const tAlbumArtRun& Run);

// The cache thread: created on the main thread after a music sync (the library is copied then,
// and AlbumArtSyncInProgress set); it frees itself, clears AlbumArtSyncInProgress and has the
// icon bar repainted on the main thread when done.
class UpdateAlbumArt final : public QThread
{
public:
    UpdateAlbumArt();

protected:
    void run() override;

private:
    tAlbumArtRun run_;
};

#include "platform/GlobalsReset.h"
inline void ResetAlbumArtCacheGlobals()
{
    std::lock_guard<std::mutex> l(AlbumCacheFilesLock);
    AlbumCacheFiles = decltype(AlbumCacheFiles){};
    AlbumCacheDirScanDone = false;
}
inline const tGlobalsResetRegistrar AlbumArtCacheGlobalsRegistrar{ResetAlbumArtCacheGlobals};
