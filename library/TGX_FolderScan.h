#pragma once
// Media folder scanning: one thread per configured library folder walks the folder tree
// and records, per folder that holds playable media or My Movies metadata, its discs,
// metadata files, flag files and artwork (movies), or its audio files and playlists
// (music), into the folder's slot of Ctx.DirArray / Ctx.MusDirArray.
//
// Folder paths are kept in the form the library folder was configured in: the configured
// folder text with sub-folder names joined by the delimiter that text ends with ("\" for
// "M:\Movies\", "/" for "/srv/Movies/"). They are turned into local paths (MapPath) only
// when the file system is asked.
#include "shared/TGX_Types_Shared.h"
#include "library/TGX_LibraryContext.h"

#include <QString>

// Scans Dir (with its trailing delimiter) and its sub-folders into slot Folder of
// Ctx.DirArray (under Ctx.Lock); Depth is 0 for a library root.
void ScanMediaFolder(tScanContext& Ctx, const QString& Dir, int Folder, int Depth);
// The same for music, into slot Folder of Ctx.MusDirArray.
void ScanMusicFolder(tScanContext& Ctx, const QString& Dir, int Folder, int Depth);

// The debug logs of the scan of folder n (below the program folder's Logs/).
QString DirScanLogFile(int n);
QString MusDirScanLogFile(int n);

// Time-limited test whether a (network) folder exists; false when it does not or when
// the test did not finish within timeoutMs.
bool ScanFolderReachable(const QString& dir, int timeoutMs);
