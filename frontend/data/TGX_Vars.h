#pragma once
// Front-end globals of the library data: load state, paths set at start-up and the locks.
// (The settings, translations, music, watched-state and person globals are declared with
// their own record types.)
#include "shared/TGX_Types_Shared.h"

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

// Reset by ResetTGXVarsGlobals.
inline QString TGXVersion; // the program's version text

inline QRecursiveMutex CriticalSection_DBLoad;   // database lock: loads, saves, merges
inline QRecursiveMutex CriticalSection_MapFiles; // folder scan locks
inline QRecursiveMutex CriticalSection_Settings;
inline QRecursiveMutex CriticalSection_Cache;       // artwork cache lock
inline QRecursiveMutex CriticalSection_UpdateCheck; // update check lock

inline QString ArtCacheDir; // paths set at start-up
inline QString SmartSyncFile;
inline QString MusicSyncFile;
inline QString ErrorLogFile;

inline bool DataLoaded = false; // movie database load state
inline bool MoviesLoading = false;
inline bool MovieSyncRequired = false;
inline bool MusicLoaded = false; // music database load state
inline bool MusicLoading = false;
inline bool MusicSyncRequired = false;

inline QStringList SpokenWordGenres; // genres that mark spoken-word albums
inline QStringList InUseGenres;      // genres shown by the music genre filter

// Folder scan state (one slot of folder records per library folder) and the settings-page
// cursor the folder pages share with the scan.
inline QList<tDirectories> DirArray;
inline QList<tMusicDirectories> MusDirArray;
inline qint32 MenuCat = 0;
inline qint32 MenuRow = 0;
inline qint32 MenuCol = 0;
inline qint32 FolderIndex = 0;

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetTGXVarsGlobals()
{
    TGXVersion = decltype(TGXVersion){};
    ArtCacheDir = decltype(ArtCacheDir){};
    SmartSyncFile = decltype(SmartSyncFile){};
    MusicSyncFile = decltype(MusicSyncFile){};
    ErrorLogFile = decltype(ErrorLogFile){};
    DataLoaded = false;
    MoviesLoading = false;
    MovieSyncRequired = false;
    MusicLoaded = false;
    MusicLoading = false;
    MusicSyncRequired = false;
    SpokenWordGenres = decltype(SpokenWordGenres){};
    InUseGenres = decltype(InUseGenres){};
    DirArray = decltype(DirArray){};
    MusDirArray = decltype(MusDirArray){};
    MenuCat = 0;
    MenuRow = 0;
    MenuCol = 0;
    FolderIndex = 0;
}
inline const tGlobalsResetRegistrar TGXVarsGlobalsRegistrar{ResetTGXVarsGlobals};
