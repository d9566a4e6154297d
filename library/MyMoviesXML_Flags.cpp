// Watched, not-watched and watch-list flag files, and the episode base file names.
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_Internal.h"

#include "shared/TGX_TextMappers.h"


// Merges the flag files noted by a folder scan with the watched state a title or episode already
// holds, and builds the base name of episode flag files. Watched must be filled in before either
// merge, because WatchedTGX falls back to it. The not-watched flag is applied last, so it wins
// when both are present. Indexes that name no scanned folder or disc change nothing and still
// return true.
bool ProcessFlagFiles(tLibraryContext& Ctx, tTitle& Title, int I)
{
    const tDirectoryRec* f = MMXML::Folder(Ctx, I);
    if (!f) return true;
    const QString dir = MMXML::ExcludeTrailingBackslash(Title.Directory);
    if (f->TGXWatched) {
        Title.WatchedTGX = true;
        const QString file = dir + QStringLiteral("\\TGX_Watched.txt");
        // Once Watched agrees with the flag, the next scan gets the same WatchedTGX without the
        // file; until then the file must stay.
        if (Title.Watched && MMXML::InsideScannedFolder(Ctx, file, I)) MMXML::DeleteLibraryFile(file);
    } else {
        Title.WatchedTGX = Title.Watched;
    }
    if (f->TGXNotWatched) {
        Title.WatchedTGX = false;
        const QString file = dir + QStringLiteral("\\TGX_NotWatched.txt");
        if (!Title.Watched && MMXML::InsideScannedFolder(Ctx, file, I)) MMXML::DeleteLibraryFile(file);
    }
    Title.WatchList = f->TGXWatchList;
    return true;
}

bool ProcessEpisodeFlagFiles(tLibraryContext& Ctx, tEpisode& Episode, int TitleIndex, int SeasonIndex, int EpisodeIndex, int I, int D)
{
    const tDirDiscInfo* fd = MMXML::FolderDisc(Ctx, I, D);
    if (!fd) return true;
    const bool perf = Ctx.Options.PerfMon && I % 10 == 0;
    auto remove = [&](const QString& file) {
        if (perf) Ctx.PerformanceLog.append(QStringLiteral("Deleted: ") + file);
        if (MMXML::InsideScannedFolder(Ctx, file, I)) MMXML::DeleteLibraryFile(file);
    };
    if (fd->EpWatched) {
        Episode.WatchedTGX = true;
        if (Episode.Watched) remove(FullEpisodeFilename(Ctx, TitleIndex, SeasonIndex, EpisodeIndex) + QStringLiteral(".TGX_Watched.txt"));
    } else {
        Episode.WatchedTGX = Episode.Watched;
    }
    if (fd->EpNotWatched) {
        Episode.WatchedTGX = false;
        if (!Episode.Watched) remove(FullEpisodeFilename(Ctx, TitleIndex, SeasonIndex, EpisodeIndex) + QStringLiteral(".TGX_NotWatched.txt"));
    }
    return true;
}

QString FullEpisodeFilename(tLibraryContext& Ctx, int TitleIndex, int Season, int Episode)
{
    if (TitleIndex < 0 || TitleIndex >= Ctx.MovieDB.Title.size()) return {};
    const tTitle& t = Ctx.MovieDB.Title.at(TitleIndex);
    if (Season < 0 || Season >= t.Season.size()) return {};
    const tSeason& s = t.Season.at(Season);
    if (Episode < 0 || Episode >= s.Episodes.size()) return {};
    const tEpisode& e = s.Episodes.at(Episode);
    // The name uses the title of the series entry, falling back to this title's own when none is
    // listed.
    const int seriesAt = MMXML::FirstTitleWithID(Ctx, t.TVSeriesID);
    const QString series = seriesAt >= 0 ? Ctx.MovieDB.Title.at(seriesAt).Title : t.Title;
    QString folder;
    if (Ctx.Options.ProgramName != QLatin1String("QHB")) {
        // A disc folder holds its flag files inside itself; other media have them alongside.
        if (e.Container == ctDVDFolder || e.Container == ctBRFolder || e.Container == ctHDDVDFolder)
            folder = e.Loc + QStringLiteral("\\");
        else
            folder = MMXML::ExtractFilePath(e.Loc);
    }
    return folder + FormatEpisodeFilename(series, s.SeaNum, e.EpiNum);
}

QString FormatEpisodeFilename(const QString& Title, int TVSeason, int TVEpisode)
{
    // Season 1, episode 12 ends in ".S01e012"; season 101 would be cut to "01".
    return RemoveFileSysChars(Title) + QStringLiteral(".S") + MMXML::PadCut(TVSeason, 2) + QStringLiteral("e") + MMXML::PadCut(TVEpisode, 3);
}
