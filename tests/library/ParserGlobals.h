/*
 * Holds one shared set of library state for the tests and wraps the core parser routines so that
 * they can be called without a context. Each wrapper has Context() gather the globals and
 * switches, then forwards its arguments to the routine of the same name in the global namespace.
 * Tests set the globals before a call and read the results from them afterwards; Reset() puts them
 * back to their defaults.
 */
#pragma once
// The document parser under the front end's routine names, over a library of the tests' own
// (no front end linked): the parser tests call it as the front end does, with the switches
// CreateEpiFiles, PerfMon and ProgramName ("QHB" for the controller's mode) and the other
// options set here.
#include "library/MyMoviesXML.h"
#include "library/TGX_LibraryContext.h"
#include "platform/GlobalsReset.h"

#include <QDomElement>
#include <QRecursiveMutex>

namespace ParserGlobals {

inline tMovieDB MovieDB;
inline QList<tTitle> TVParents;
inline tDirectories Directories;
inline QStringList ErrorLog;
inline QStringList RentalList;
inline QStringList PerformanceLog;
inline QString LastMountedFile;
// Context() copies this, PerfMon and ProgramName over their fields in Options, so values set there
// for these three are lost.
inline bool CreateEpiFiles = false;
inline bool PerfMon = false;
inline QString ProgramName;
inline tScanOptions Options; // the other switches of the scan and the parser
// Reset() leaves both locks alone, as a mutex cannot be assigned.
inline QRecursiveMutex DBLock;
inline QRecursiveMutex SyncLock;

// A global added above needs a line here too, or its value would survive the reset.
inline void Reset()
{
    MovieDB = {};
    TVParents = {};
    Directories = {};
    ErrorLog = {};
    RentalList = {};
    PerformanceLog = {};
    LastMountedFile = {};
    CreateEpiFiles = false;
    PerfMon = false;
    ProgramName = {};
    Options = {};
}
// Constructed at program start, so including this header is enough to hand Reset over.
inline const tGlobalsResetRegistrar Registrar{Reset};

inline tLibraryContext Context()
{
    // Works on a copy, so the three switches do not overwrite the shared Options.
    tScanOptions o = Options;
    o.CreateEpiFiles = CreateEpiFiles;
    o.PerfMon = PerfMon;
    o.ProgramName = ProgramName;
    // Filled by position, so the order here must follow the members of tLibraryContext.
    return tLibraryContext{MovieDB, Directories, TVParents, ErrorLog, RentalList, PerformanceLog, DBLock, SyncLock, o, {},
        LastMountedFile};
}

inline void ParseMMXML_Title(const QString& XMLFile, const QDomElement& Root, int T, int I, int D, QList<tTitle>& Parents,
    QStringList& Errors, QStringList& Rentals)
{
    // Built anew for each call, so a switch changed between two calls counts from the next one.
    tLibraryContext ctx = Context();
    ::ParseMMXML_Title(ctx, XMLFile, Root, T, I, D, Parents, Errors, Rentals);
}
inline bool ParseMMXML_Discs(const QString& XMLFile, int T, int I, int D, const QDomElement& Discs, QStringList& Errors)
{
    tLibraryContext ctx = Context();
    return ::ParseMMXML_Discs(ctx, XMLFile, T, I, D, Discs, Errors);
}
inline QString ParseMMXML_TitleChapter(const QString& XMLFile, int T, int I, int D, const QDomElement& Episode,
    const QString& Title, QStringList& Errors, tContainers Container)
{
    tLibraryContext ctx = Context();
    return ::ParseMMXML_TitleChapter(ctx, XMLFile, T, I, D, Episode, Title, Errors, Container);
}
inline bool ProcessFlagFiles(tTitle& Title, int I)
{
    tLibraryContext ctx = Context();
    return ::ProcessFlagFiles(ctx, Title, I);
}
// Episode and the three indexes should name the same record in MovieDB, as the test of this
// routine does.
inline bool ProcessEpisodeFlagFiles(tEpisode& Episode, int TitleIndex, int SeasonIndex, int EpisodeIndex, int I, int D)
{
    tLibraryContext ctx = Context();
    return ::ProcessEpisodeFlagFiles(ctx, Episode, TitleIndex, SeasonIndex, EpisodeIndex, I, D);
}
inline QString FullEpisodeFilename(int TitleIndex, int Season, int Episode)
{
    tLibraryContext ctx = Context();
    return ::FullEpisodeFilename(ctx, TitleIndex, Season, Episode);
}
inline bool ParseMMXML_Movie(const QDomElement& Root, const QString& XMLFile, const tDirectoryRec& Directory, tTitle& Title, int I)
{
    tLibraryContext ctx = Context();
    return ::ParseMMXML_Movie(ctx, Root, XMLFile, Directory, Title, I);
}
inline bool ParseMMXML_Episode(const QDomElement& Root, int TVSeason, int TVEpisode, tEpisode& Episode)
{
    tLibraryContext ctx = Context();
    return ::ParseMMXML_Episode(ctx, Root, TVSeason, TVEpisode, Episode);
}

} // namespace ParserGlobals
