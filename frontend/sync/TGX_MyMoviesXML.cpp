// The front end's globals handed to the library core.
#include "frontend/sync/TGX_MyMoviesXML.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"

namespace {

// The parser on its own reads the program's switches PerfMon and CreateEpiFiles.
tLibraryContext ParserContext()
{
    tLibraryContext ctx = FrontEndLibraryContext();
    // Replaces the value FrontEndScanOptions() took from Settings.PerfMon by the global PerfMon.
    // Only this context changes: with Settings.PerfMon true and PerfMon false the parser gets
    // false, while FrontEndLibraryContext() still hands out true.
    ctx.Options.PerfMon = PerfMon;
    return ctx;
}

} // namespace

// The switches are read at the moment of the call, so a later change of the settings needs a new
// call to show.
tScanOptions FrontEndScanOptions()
{
    tScanOptions o;
    o.Debug = Settings.Debug;
    o.PerfMon = Settings.PerfMon;
    o.ImportMyMoviesXML = Settings.ImportMyMoviesXML;
    o.ImportTitlesMissingXML = Settings.ImportTitlesMissingXML;
    o.KeepOfflineTitles = Settings.KeepOfflineTitles;
    o.SyncOfflineTitles = Settings.SyncOfflineTitles;
    o.AutoScan = Settings.AutoScan;
    // Comes from a global of its own and not from Settings, so ParserContext() has nothing to
    // replace here.
    o.CreateEpiFiles = CreateEpiFiles;
    // ProgramName stays empty: the parser runs in the front end's mode.
    return o;
}

tLibraryContext FrontEndLibraryContext()
{
    // The values go by position: their order must follow the members of tLibraryContext. The {}
    // leaves the progress callback empty.
    return tLibraryContext{MovieDB, Directories, TVParents, ErrorLog, RentalList, PerformanceLog,
        CriticalSection_DBLoad, CriticalSection_Sync, FrontEndScanOptions(), {}, LastMountedFile};
}

void ParseMMXML_Title(const QString& XMLFile, const QDomElement& Root, int T, int I, int D,
    QList<tTitle>& TVParents, QStringList& ErrorLog, QStringList& RentalList)
{
    tLibraryContext ctx = ParserContext();
    // The leading ctx selects the library's overload; without it this function would call itself
    // without end. The three list parameters hide the globals of the same names, so the caller's
    // lists are passed on, while ctx was built from the globals.
    ParseMMXML_Title(ctx, XMLFile, Root, T, I, D, TVParents, ErrorLog, RentalList);
}

bool ParseMMXML_Discs(const QString& XMLFile, int T, int I, int D, const QDomElement& Discs, QStringList& ErrorLog)
{
    tLibraryContext ctx = ParserContext();
    return ParseMMXML_Discs(ctx, XMLFile, T, I, D, Discs, ErrorLog);
}

QString ParseMMXML_TitleChapter(const QString& XMLFile, int T, int I, int D, const QDomElement& Episode,
    const QString& Title, QStringList& ErrorLog, tContainers Container)
{
    tLibraryContext ctx = ParserContext();
    return ParseMMXML_TitleChapter(ctx, XMLFile, T, I, D, Episode, Title, ErrorLog, Container);
}

bool ProcessFlagFiles(tTitle& Title, int I)
{
    tLibraryContext ctx = ParserContext();
    return ProcessFlagFiles(ctx, Title, I);
}

bool ProcessEpisodeFlagFiles(tEpisode& Episode, int TitleIndex, int SeasonIndex, int EpisodeIndex, int I, int D)
{
    tLibraryContext ctx = ParserContext();
    return ProcessEpisodeFlagFiles(ctx, Episode, TitleIndex, SeasonIndex, EpisodeIndex, I, D);
}

QString FullEpisodeFilename(int TitleIndex, int Season, int Episode)
{
    // Built anew on each call, so a switch changed between two calls counts from the next one.
    tLibraryContext ctx = ParserContext();
    return FullEpisodeFilename(ctx, TitleIndex, Season, Episode);
}

bool ParseMMXML_Movie(const QDomElement& Root, const QString& XMLFile, const tDirectoryRec& Directory, tTitle& Title, int I)
{
    tLibraryContext ctx = ParserContext();
    return ParseMMXML_Movie(ctx, Root, XMLFile, Directory, Title, I);
}

bool ParseMMXML_Episode(const QDomElement& Root, int TVSeason, int TVEpisode, tEpisode& Episode)
{
    tLibraryContext ctx = ParserContext();
    return ParseMMXML_Episode(ctx, Root, TVSeason, TVEpisode, Episode);
}
