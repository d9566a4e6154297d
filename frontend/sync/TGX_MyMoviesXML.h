#pragma once
// The front end's library context (its globals and settings) and the document parser
// under its old names, over that context: MovieDB, Directories and the parser switches
// CreateEpiFiles and PerfMon.
#include "library/MyMoviesXML.h"
#include "library/TGX_LibraryContext.h"

// The options the front end's settings give the library core (Settings.PerfMon for the
// performance lines).
tScanOptions FrontEndScanOptions();
// MovieDB, Directories, TVParents, ErrorLog, RentalList, PerformanceLog and the locks
// CriticalSection_DBLoad and CriticalSection_Sync, with FrontEndScanOptions() and
// LastMountedFile; no progress callback.
tLibraryContext FrontEndLibraryContext();

void ParseMMXML_Title(const QString& XMLFile, const QDomElement& Root, int T, int I, int D,
    QList<tTitle>& TVParents, QStringList& ErrorLog, QStringList& RentalList);
bool ParseMMXML_Discs(const QString& XMLFile, int T, int I, int D, const QDomElement& Discs, QStringList& ErrorLog);
QString ParseMMXML_TitleChapter(const QString& XMLFile, int T, int I, int D, const QDomElement& Episode,
    const QString& Title, QStringList& ErrorLog, tContainers Container);
bool ProcessFlagFiles(tTitle& Title, int I);
bool ProcessEpisodeFlagFiles(tEpisode& Episode, int TitleIndex, int SeasonIndex, int EpisodeIndex, int I, int D);
QString FullEpisodeFilename(int TitleIndex, int Season, int Episode);
bool ParseMMXML_Movie(const QDomElement& Root, const QString& XMLFile, const tDirectoryRec& Directory, tTitle& Title, int I);
bool ParseMMXML_Episode(const QDomElement& Root, int TVSeason, int TVEpisode, tEpisode& Episode);
