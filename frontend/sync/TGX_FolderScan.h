#pragma once
// Media folder scanning: one thread per configured library folder walks the folder tree
// and records, per folder that holds playable media or My Movies metadata, its discs,
// metadata files, flag files and artwork (movies), or its audio files and playlists
// (music), into the folder's slot of DirArray / MusDirArray.
//
// Folder paths are kept in the form the library folder was configured in: the configured
// folder text with sub-folder names joined by the delimiter that text ends with ("\" for
// "M:\Movies\", "/" for "/srv/Movies/"). They are turned into local paths (MapPath) only
// when the file system is asked.
#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Vars.h"

#include <QString>
#include <QThread>

// Scans Dir (with its trailing delimiter) and its sub-folders into slot Folder of
// DirArray; Depth is 0 for a library root.
void ScanMediaFolder(const QString& Dir, int Folder, int Depth);
// The same for music, into slot Folder of MusDirArray.
void ScanMusicFolder(const QString& Dir, int Folder, int Depth);

// Removes the selected folder of the settings folder page shown (MenuCat 1: movie
// folders at FolderIndex, 2: music folders at FolderXIndex).
void RemoveFolder();

// Scan threads: created by the library sync, one per configured folder; they start at
// once and free themselves when done. The waiting sync watches the folder's Done flag.
class MapFilesController : public QThread
{
    Q_OBJECT
public:
    explicit MapFilesController(int FolderNum);
    int Folder;

protected:
    void run() override;
};

class MapMusicController : public QThread
{
    Q_OBJECT
public:
    explicit MapMusicController(int FolderNum);
    int Folder;

protected:
    void run() override;
};

// The debug logs of the scan of folder n (below the program folder's Logs/).
QString DirScanLogFile(int n);
QString MusDirScanLogFile(int n);

// Time-limited test whether a (network) folder exists; false when it does not or when
// the test did not finish within timeoutMs.
bool ScanFolderReachable(const QString& dir, int timeoutMs);
