#pragma once
// Front-end globals of the library data: the library and its sync state, load state, paths
// set at start-up and the locks. (The settings, translations, music, watched-state and person
// globals are declared with their own record types.) The library core (library/) works on
// what the front end hands it (FrontEndLibraryContext) and does not see them.
#include "shared/TGX_Types_Shared.h"

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

// Reset by ResetTGXVarsGlobals.
inline tMovieDB MovieDB;         // the movie library of the program
inline tMovieDBv7 MovieDBv7;     // staging record for a version 7 stream
inline tMovieDBv6 MovieDBv6;     // staging record for a version 6 stream
inline qint32 SelUser = -1;      // the selected user; -1 while none is chosen
inline QList<tTitle> TVParents;  // series parent titles built during an XML import
inline tDirectories Directories; // smart-sync folder snapshots
inline tDirectories OldDirs;
inline tDirectories BoxSetKids;
inline QRecursiveMutex CriticalSection_Sync; // guards Directories between the sync and the XML import
inline QString LastMountedFile;              // the ISO image last mounted by the front end
inline bool CreateEpiFiles = false;          // configuration switch read by the My Movies parser
inline bool PerfMon = false;                 // performance logging on
inline QStringList PerformanceLog;           // performance log lines collected by the sync threads
inline QStringList ErrorLog;                 // sync error report lines
inline QStringList RentalList;               // rental report lines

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
    MovieDB = decltype(MovieDB){};
    MovieDBv7 = decltype(MovieDBv7){};
    MovieDBv6 = decltype(MovieDBv6){};
    SelUser = -1;
    TVParents = decltype(TVParents){};
    Directories = decltype(Directories){};
    OldDirs = decltype(OldDirs){};
    BoxSetKids = decltype(BoxSetKids){};
    LastMountedFile = decltype(LastMountedFile){};
    CreateEpiFiles = false;
    PerfMon = false;
    PerformanceLog = decltype(PerformanceLog){};
    ErrorLog = decltype(ErrorLog){};
    RentalList = decltype(RentalList){};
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
