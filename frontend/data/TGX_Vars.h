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
struct tTGXVarsState
{
    tMovieDB MovieDB;         // the movie library of the program
    tMovieDBv7 MovieDBv7;     // staging record for a version 7 stream
    tMovieDBv6 MovieDBv6;     // staging record for a version 6 stream
    qint32 SelUser = -1;      // the selected user; -1 while none is chosen
    QList<tTitle> TVParents;  // series parent titles built during an XML import
    tDirectories Directories; // smart-sync folder snapshots
    tDirectories OldDirs;
    tDirectories BoxSetKids;
    QString LastMountedFile;     // the ISO image last mounted by the front end
    bool CreateEpiFiles = false; // configuration switch read by the My Movies parser
    bool PerfMon = false;        // performance logging on
    QStringList PerformanceLog;  // performance log lines collected by the sync threads
    QStringList ErrorLog;        // sync error report lines
    QStringList RentalList;      // rental report lines

    QString TGXVersion; // the program's version text


    QString ArtCacheDir; // paths set at start-up
    QString SmartSyncFile;
    QString MusicSyncFile;
    QString ErrorLogFile;

    bool DataLoaded = false; // movie database load state
    bool MoviesLoading = false;
    bool MovieSyncRequired = false;
    bool MusicLoaded = false; // music database load state
    bool MusicLoading = false;
    bool MusicSyncRequired = false;

    QStringList SpokenWordGenres; // genres that mark spoken-word albums
    QStringList InUseGenres;      // genres shown by the music genre filter

    // Folder scan state (one slot of folder records per library folder) and the settings-page
    // cursor the folder pages share with the scan.
    QList<tDirectories> DirArray;
    QList<tMusicDirectories> MusDirArray;
    qint32 MenuCat = 0;
    qint32 MenuRow = 0;
    qint32 MenuCol = 0;
    qint32 FolderIndex = 0;
};
inline tTGXVarsState TGXVarsState;
// The names the code uses.
inline tMovieDB& MovieDB = TGXVarsState.MovieDB;
inline tMovieDBv7& MovieDBv7 = TGXVarsState.MovieDBv7;
inline tMovieDBv6& MovieDBv6 = TGXVarsState.MovieDBv6;
inline qint32& SelUser = TGXVarsState.SelUser;
inline QList<tTitle>& TVParents = TGXVarsState.TVParents;
inline tDirectories& Directories = TGXVarsState.Directories;
inline tDirectories& OldDirs = TGXVarsState.OldDirs;
inline tDirectories& BoxSetKids = TGXVarsState.BoxSetKids;
inline QString& LastMountedFile = TGXVarsState.LastMountedFile;
inline bool& CreateEpiFiles = TGXVarsState.CreateEpiFiles;
inline bool& PerfMon = TGXVarsState.PerfMon;
inline QStringList& PerformanceLog = TGXVarsState.PerformanceLog;
inline QStringList& ErrorLog = TGXVarsState.ErrorLog;
inline QStringList& RentalList = TGXVarsState.RentalList;
inline QString& TGXVersion = TGXVarsState.TGXVersion;
inline QString& ArtCacheDir = TGXVarsState.ArtCacheDir;
inline QString& SmartSyncFile = TGXVarsState.SmartSyncFile;
inline QString& MusicSyncFile = TGXVarsState.MusicSyncFile;
inline QString& ErrorLogFile = TGXVarsState.ErrorLogFile;
inline bool& DataLoaded = TGXVarsState.DataLoaded;
inline bool& MoviesLoading = TGXVarsState.MoviesLoading;
inline bool& MovieSyncRequired = TGXVarsState.MovieSyncRequired;
inline bool& MusicLoaded = TGXVarsState.MusicLoaded;
inline bool& MusicLoading = TGXVarsState.MusicLoading;
inline bool& MusicSyncRequired = TGXVarsState.MusicSyncRequired;
inline QStringList& SpokenWordGenres = TGXVarsState.SpokenWordGenres;
inline QStringList& InUseGenres = TGXVarsState.InUseGenres;
inline QList<tDirectories>& DirArray = TGXVarsState.DirArray;
inline QList<tMusicDirectories>& MusDirArray = TGXVarsState.MusDirArray;
inline qint32& MenuCat = TGXVarsState.MenuCat;
inline qint32& MenuRow = TGXVarsState.MenuRow;
inline qint32& MenuCol = TGXVarsState.MenuCol;
inline qint32& FolderIndex = TGXVarsState.FolderIndex;

inline QRecursiveMutex CriticalSection_Sync;     // guards Directories between the sync and the XML import
inline QRecursiveMutex CriticalSection_DBLoad;   // database lock: loads, saves, merges
inline QRecursiveMutex CriticalSection_MapFiles; // folder scan locks
inline QRecursiveMutex CriticalSection_Settings;
inline QRecursiveMutex CriticalSection_Cache;       // artwork cache lock
inline QRecursiveMutex CriticalSection_UpdateCheck; // update check lock

// Puts every global of this header back to its first value (locks excepted); the tests run
// it before every test.
#include "platform/GlobalsReset.h"
inline void ResetTGXVarsGlobals()
{
    TGXVarsState = tTGXVarsState{};
}
inline const tGlobalsResetRegistrar TGXVarsGlobalsRegistrar{ResetTGXVarsGlobals};
