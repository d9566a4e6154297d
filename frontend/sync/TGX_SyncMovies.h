#pragma once
// The stand-alone movie library sync: scan every library folder, compare with the
// snapshot of the last sync, remove what is gone, import what is new or changed, build
// series parents and box sets, write the error and rental reports, save the library and
// commit the new snapshot. Runs on the main thread; the screen side (status labels, the
// error prompt, the view rebuild) is reached through tMovieSyncHost and the services
// (TGX_Services.h).
#include "library/TGX_SmartSyncFile.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace TGX_SyncMovies {
// Reset with the flags below by ResetSyncMoviesGlobals.
inline qint32 DirCount = 0; // merged scan records of this sync
inline std::atomic<bool> MovieSyncInProgress{false};
// Bounds of the waits for the library loader (before the sync starts) and for the save of
// the synced library (before its snapshot is committed).
inline constexpr int kLoadWaitMs = 60000;
inline constexpr int kSaveWaitMs = 60000;
// How often the sync looks again at the loader, the folder scans and the save it waits for:
// what it waits for ends at any moment, and each look is cheap.
inline constexpr int kSyncPollMs = 2;
} // namespace TGX_SyncMovies
// True from the start of a My Movies import until its end message.
inline std::atomic<bool> MMXMLParsingRunning{false};

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetSyncMoviesGlobals()
{
    TGX_SyncMovies::DirCount = 0;
    TGX_SyncMovies::MovieSyncInProgress.store(false);
    MMXMLParsingRunning.store(false);
}
inline const tGlobalsResetRegistrar SyncMoviesGlobalsRegistrar{ResetSyncMoviesGlobals};

struct tMovieSyncHost
{
    std::function<bool()> MovieMode = [] { return true; };                     // TGXMode = Movie
    std::function<void()> Begin = [] {};                                       // timer off, Row = RowSync, covers hidden
    std::function<void(const QString&)> SetProcessing = [](const QString&) {}; // LabelProcessing
    std::function<void(const QString&)> SetStatus = [](const QString&) {};     // LabelProcessingStatus
    std::function<void(int height)> SizeStatus = [](int) {};
    // Worker texts ("Target=Value") for the main form's callback handler.
    std::function<void(const QString&)> Callback = [](const QString&) {};
    // The import starts (true) or has ended (false); meanwhile mostly its progress texts change.
    std::function<void(bool)> Importing = [](bool) {};
    // Offers the error log (prompt and viewer); false when the program is closing.
    std::function<bool()> OfferErrors = [] { return true; };
    std::function<void()> ViewRebuilding = [] {}; // IconNum = IconCats (movie mode)
    std::function<void()> End = [] {};            // view rebuild etc.
};

// The whole sync. False when another sync is running or the sync ended with a fault
// (reported as "[SyncMovies] Class: message").
//
// It starts only once the library loader has finished (starting the load itself when none
// was started in this run); a library that did not come from its file is rebuilt from every
// folder, the snapshot dropped. The new snapshot replaces the old one only once the synced
// library has been saved.
bool SyncMovies(tMovieSyncHost host = {});

// Starts the folder scans of the next sync ahead of it: the start's automatic sync starts
// them during the form's creation when there is no saved library to show (they need neither
// the form nor the library), and otherwise once the wall is painted, before its caption
// shows. A sync that
// begins within kScanAheadMs over the same folders takes their records; any other sync lets
// them finish and scans anew. The previous snapshot is read meanwhile as well; the sync takes
// it while the file is unchanged. Nothing starts with the performance log on (the scans' lines
// belong after the sync's header).
void StartScanAhead();
// Forgets scans started ahead, once they have finished.
void DropScanAhead();
// Whether scans started ahead wait for a sync to take them.
bool ScanAheadPending();
namespace TGX_SyncMovies {
inline constexpr int kScanAheadMs = 3000;
}

// Pieces of the sync (on the globals Directories, OldDirs and MovieDB).
void CompareSnapshots();
void RemoveOldDirs();
// The series parents of the import (TVParents) go into the library; TVParents is left empty.
void BuildTVParents();
void EvaluateBoxSets();
// Box sets and series parents get their watched state from their children (a title that
// is both gets both).
void RecomputeSetWatchedStatus();
// The snapshot to store: the scan records of every library folder in folder order (slot
// sizes in slotSizes, records in scan), and with keepOffline, for a folder that gave no
// records (unreachable), its records of the previous snapshot old.
tDirectories SnapshotWithOfflineFolders(const tDirectories& scan, const QList<qsizetype>& slotSizes, const tDirectories& old,
    bool keepOffline);
// The same for the folders marked in offline (by position of the configured folders).
tDirectories SnapshotWithOfflineFolders(const tDirectories& scan, const QList<qsizetype>& slotSizes, const tDirectories& old,
    const QList<bool>& offline);
// The configured folders whose records stay as the previous snapshot has them (by position;
// scan and slotSizes as for SnapshotWithOfflineFolders): those whose scan found nothing but
// the folder itself and whose root cannot be reached (reachable answers for a root; these are
// also marked in unreachable), and, with keepOffline, those left out of the scan.
QList<bool> OfflineFolders(const tDirectories& scan, const QList<qsizetype>& slotSizes, bool keepOffline,
    const std::function<bool(const QString& root)>& reachable, QList<bool>* unreachable = nullptr);
// The scan records of every folder not marked in offline.
tDirectories WithoutOfflineFolders(const tDirectories& scan, const QList<qsizetype>& slotSizes, const QList<bool>& offline);
// How long the sync looks for the root of a library folder that gave no records.
inline constexpr int kRootProbeMs = 15000;
// Takes out of old the records that lie in the configured folders marked in offline: their
// titles are not removed.
void KeepRecordsOfOfflineFolders(tDirectories& old, const QList<bool>& offline);
// Flag files (TGX_Watched.txt, TGX_NotWatched.txt) of the given folders that are gone are
// cleared from the snapshot records; true when any was.
bool ForgetDeletedFlagFiles(tDirectories& snapshot, const QSet<QString>& folders);
// Rotates Logs/TGX Sync Error Log*.txt and writes the new log.
void RotateAndWriteErrorLog(const QStringList& log);
