// The scan jobs over the front end's folder slots and settings, and the folder list
// removal of the settings page.
#include "frontend/sync/TGX_FolderScan.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_MyMoviesXML.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Logging.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

// Asks for the scan options anew at each call, so a scan goes by the settings in force when it
// starts.
tScanContext FrontEndScanContext()
{
    return tScanContext{DirArray, MusDirArray, CriticalSection_MapFiles, FrontEndScanOptions()};
}

// The extra context argument selects the library's overload, so this call is not a recursion.
void ScanMediaFolder(const QString& Dir, int Folder, int Depth)
{
    tScanContext ctx = FrontEndScanContext();
    ScanMediaFolder(ctx, Dir, Folder, Depth);
}

void ScanMusicFolder(const QString& Dir, int Folder, int Depth)
{
    tScanContext ctx = FrontEndScanContext();
    ScanMusicFolder(ctx, Dir, Folder, Depth);
}

// ---------------------------------------------------------------------------------------
// Threads

QThreadPool& FolderScanPool()
{
    // Never destroyed: a scan still running at exit is not waited for.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // Two threads is the lower bound, so on a single core one slow folder does not hold up all
        // the others.
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        p->setStackSize(16 * 1024 * 1024); // deep folder trees recurse on this stack
        return p;
    }();
    return *pool;
}

// The job queues itself, and the pool deletes it after run. It must therefore be created with new,
// and the caller must not use the pointer afterwards, as the scan may already be over.
MapFilesController::MapFilesController(int FolderNum) : Folder(FolderNum)
{
    setAutoDelete(true);
    FolderScanPool().start(this);
}

// Sets the folder's Done flag as its last act, after a caught exception or a skipped scan too,
// because the waiting sync watches that flag.
void MapFilesController::run()
{
    QElapsedTimer stopwatch;
    QString path;
    try {
        {
            // Held just long enough to copy the path; the scan itself runs without the settings
            // lock.
            QMutexLocker lock(&CriticalSection_Settings);
            if (Folder >= 0 && Folder < Settings.Folders.size()) path = Settings.Folders[Folder].Folder;
        }
        if (Settings.Debug) QFile::remove(DirScanLogFile(Folder));
        if (Settings.PerfMon) stopwatch.start();
        // When offline titles are kept, a folder that does not answer is not scanned at all, so an
        // unplugged drive is not taken for an empty one.
        if (!Settings.KeepOfflineTitles || ScanFolderReachable(path, 15000)) ScanMediaFolder(path, Folder, 0);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("MapFilesController"), e);
    }
    // The count is fetched under its own lock, released before the settings lock is taken, so this
    // function never holds the two together.
    qsizetype count = 0;
    {
        QMutexLocker lock(&CriticalSection_MapFiles);
        if (Folder >= 0 && Folder < DirArray.size()) count = DirArray[Folder].size();
    }
    {
        QMutexLocker lock(&CriticalSection_Settings);
        if (Settings.PerfMon) {
            // The stopwatch is valid only if PerfMon was already on when the scan began; otherwise
            // the time is given as 0.
            const double secs = stopwatch.isValid() ? stopwatch.nsecsElapsed() / 1e9 : 0.0;
            PerformanceLog.append(QStringLiteral(" * Scanned ") + (QStringLiteral("000") + QString::number(count)).right(4) + QStringLiteral(" Directories in ") + QString::number(secs, 'f', 4) + QStringLiteral(" seconds for path \"") + path + QStringLiteral("\""));
        }
        // The index is checked again because the list can have become shorter during the scan.
        if (Folder >= 0 && Folder < Settings.Folders.size()) Settings.Folders[Folder].Done = true;
    }
}

MapMusicController::MapMusicController(int FolderNum) : Folder(FolderNum)
{
    setAutoDelete(true);
    FolderScanPool().start(this);
}

// The plainer counterpart of the movie job, with no test for reachability and no timing. A
// std::exception or anything else thrown is swallowed without a report, so that Done is still set
// and the sync does not wait forever.
void MapMusicController::run()
{
    QString path;
    try {
        {
            QMutexLocker lock(&CriticalSection_Settings);
            if (Folder >= 0 && Folder < Settings.MusicFolders.size()) path = Settings.MusicFolders[Folder].Folder;
        }
        if (Settings.Debug) QFile::remove(MusDirScanLogFile(Folder));
        ScanMusicFolder(path, Folder, 0);
    } catch (...) {
    }
    QMutexLocker lock(&CriticalSection_Settings);
    if (Folder >= 0 && Folder < Settings.MusicFolders.size()) Settings.MusicFolders[Folder].Done = true;
}

// ---------------------------------------------------------------------------------------
// Settings page

void RemoveFolder()
{
    // Removes the entry from the settings only. The selection stays on the same row, which now
    // shows the next folder, and moves up when the last row went: with three folders and index 2,
    // two remain and the index becomes 1. Removing the only folder leaves -1.
    if (MenuCat == 1) {
        if (FolderIndex >= 0 && FolderIndex < Settings.Folders.size()) {
            Settings.Folders.removeAt(FolderIndex);
            if (FolderIndex > Settings.Folders.size() - 1) FolderIndex--;
        }
    } else if (MenuCat == 2) {
        if (FolderXIndex >= 0 && FolderXIndex < Settings.MusicFolders.size()) {
            Settings.MusicFolders.removeAt(FolderXIndex);
            if (FolderXIndex > Settings.MusicFolders.size() - 1) FolderXIndex--;
        }
    }
    // With no music folder selected there is no list row to stand on, so the menu position is set
    // to row 1, column 0.
    if (FolderXIndex < 0) {
        MenuRow = 1;
        MenuCol = 0;
    }
}

void SyncDebugLine(const QString& line)
{
    if (Settings.Debug) AppendString(DebugLogFile, LogSafeText(line));
}
