#pragma once
// What the library core works on: the movie database, the folder snapshot, the logs the
// sync reports into, the locks the callers share, the options read from the caller's
// settings and a progress callback. The core reads and writes only what it is given here;
// each program fills one from its own state (the front end from its globals).
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <functional>

// The settings the scan, the import and the parser read.
struct tScanOptions
{
    bool Debug = false;                  // debug logs of the scan and the import
    bool PerfMon = false;                // performance lines into PerformanceLog
    bool ImportMyMoviesXML = false;      // "mymovies.xml" documents count as title documents
    bool ImportTitlesMissingXML = false; // media without a document become titles
    bool KeepOfflineTitles = false;      // unreachable folders are not scanned
    bool SyncOfflineTitles = false;      // a document without media is an offline title
    bool AutoScan = false;               // a failed load schedules a scan, not a sync
    bool CreateEpiFiles = false;         // the parser writes episode marker files
    QString ProgramName;                 // "QHB" controller, "TGXE" exporter, "" front end
    int ImportReaders = -1;              // threads reading documents ahead of the import: -1 one
                                         // less than the machine's cores (at most four), 0 none
};

// "Target=Value" texts for the caller's screen (progress and the end of a run).
using tProgressCallback = std::function<void(const QString&)>;

struct tLibraryContext
{
    tMovieDB& MovieDB;
    tDirectories& Directories;   // the scanned folders the import works through
    QList<tTitle>& TVParents;    // series parents built during an import
    QStringList& ErrorLog;       // sync error report lines
    QStringList& RentalList;     // rental report lines
    QStringList& PerformanceLog; // performance lines (with Options.PerfMon)
    QRecursiveMutex& DBLock;     // guards MovieDB against other threads
    QRecursiveMutex& SyncLock;   // guards Directories, the logs and TVParents
    tScanOptions Options;
    tProgressCallback Progress; // may be empty
    QString LastMountedFile;    // the disc image the caller has mounted, if any
    // True once the caller wants the import to stop (the program is closing): the import
    // ends before its next folder. May be empty.
    std::function<bool()> Stopped = {};
};

// The folder scans: one slot of folder records per configured library folder.
struct tScanContext
{
    QList<tDirectories>& DirArray;         // movie folder slots
    QList<tMusicDirectories>& MusDirArray; // music folder slots
    QRecursiveMutex& Lock;                 // guards both lists between the scan threads
    tScanOptions Options;
};
