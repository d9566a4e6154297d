#pragma once
// The front end's folder scans: one job per configured library folder runs the scan of
// library/TGX_FolderScan.h into the folder's slot of DirArray / MusDirArray, with the
// options of the settings.
#include "frontend/data/TGX_Vars.h"
#include "library/TGX_FolderScan.h"
#include "shared/TGX_Types_Shared.h"

#include <QString>
#include <QRunnable>
#include <QThreadPool>

// A line of the syncs' own log, written whenever the Debug setting is on; titles and folders
// in the line cannot break it.
void SyncDebugLine(const QString& line);

// DirArray, MusDirArray and CriticalSection_MapFiles with the options of the settings.
tScanContext FrontEndScanContext();

// Scans Dir (with its trailing delimiter) and its sub-folders into slot Folder of
// DirArray; Depth is 0 for a library root.
void ScanMediaFolder(const QString& Dir, int Folder, int Depth);
// The same for music, into slot Folder of MusDirArray.
void ScanMusicFolder(const QString& Dir, int Folder, int Depth);

// Removes the selected folder of the settings folder page shown (MenuCat 1: movie
// folders at FolderIndex, 2: music folders at FolderXIndex).
void RemoveFolder();

// Scans of one configured folder each, created by the library sync: they start at once on
// the scan pool (at most as many threads as the machine has cores, so that thousands of
// folders do not start thousands of threads) and free themselves when done. The waiting
// sync watches the folder's Done flag.
class MapFilesController final : public QRunnable
{
public:
    explicit MapFilesController(int FolderNum);
    int Folder;

protected:
    void run() override;
};

class MapMusicController final : public QRunnable
{
public:
    explicit MapMusicController(int FolderNum);
    int Folder;

protected:
    void run() override;
};

// The pool the folder scans run on.
QThreadPool& FolderScanPool();
