/*
 * Registers the TV episodes found on discs in the shared list TGXME.ExportSeries and exports that
 * list, one series GUID at a time. RegisterDiscEpisode adds entries or moves them and clears their
 * Exported flags; ExportSeriesMetadata later walks the entries of a GUID, first the series, then
 * for each open season its artwork, the missing episode GUIDs and the episodes, setting the flags
 * as it goes. Paths carry the GUID in the place of the series name until the title has been
 * fetched, when WithSeriesName swaps it in. InController() separates the two uses: library records
 * and paths under MovieCache there, metadata files at the stored paths otherwise.
 */
#include "controller/engine/MMAPI_Series.h"
#include "controller/engine/MMAPI_ListReply.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_DiscTitles.h"
#include "controller/engine/MMAPI_Episode.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Metadata.h"
#include "controller/engine/MMAPI_ReplyHead.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Restriction.h"
#include "controller/engine/MMAPI_SeriesPaths.h"
#include "controller/engine/MMAPI_SeriesRecords.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "library/MyMoviesXML.h"
#include "platform/PathMap.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_XMLGetters.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

namespace {


// The controller is exempt; elsewhere the folders are compared only while RestrictExport is on.
bool Restricted(const QString& path) { return !InController() && TGXME.RestrictExport && !InSyncFolders(path); }

// The series file of the exporter: written by the writing rule, its lines logged.
void SaveSeriesFile(TLogWindow& Memo, const tMetadataDocument& doc, const QString& file)
{
    // The folder is tested before the write, so an unreachable one is reported by its own name and
    // WriteMetadataFile is not tried.
    const QString folder = ExtractFilePath(file);
    if (!LocalFolderExists(folder)) {
        LogRun(Memo, QStringLiteral("       [ERROR] The File Path is not accessible:  ") + folder);
        LogErr(Memo, QStringLiteral("[ERROR] The File Path is not accessible:  ") + folder);
        CountEngineError(false);
        return;
    }
    QString error;
    // Failed is the one outcome treated as an error here; any other result returns without a
    // count.
    if (WriteMetadataFile(doc, file, true, &error) == tMetadataWrite::Failed) {
        LogRun(Memo, QStringLiteral("[ERROR] Could not save the file:  ") + file);
        LogErr(Memo, QStringLiteral("[EWriteError] ") + error);
        CountEngineError(false);
    }
}

// P is a path prefix without extension, to which each picture adds its own ending: "D:\TV\Show"
// gives "D:\TV\Show.poster.jpg", "D:\TV\Show.boxset.png" and so on.
void SeriesArtwork(TLogWindow& Memo, const QString& GUID, const QString& P)
{
    if (!TGXME.ExportArtwork) return;
    // Has to stay a named local: it lives until the function returns and so spans all four calls,
    // where a temporary would be gone before the first.
    const tPictureReuse reuse; // the poster gives .poster.jpg and .boxset.png
    const QString kind = QStringLiteral("TV Series");
    const bool over = TGXME.OverwriteTVSeriesArt;
    ExportArtFile(Memo, GUID, P + QStringLiteral(".poster.jpg"), QStringLiteral("TVPoster"), QStringLiteral("TV Series Poster"), 0, over, kind, QString());
    ExportArtFile(Memo, GUID, P + QStringLiteral(".boxset.png"), QStringLiteral("TVBoxSet"), QStringLiteral("TV Series Poster"), 0, over, kind, QString());
    ExportArtFile(Memo, GUID, P + QStringLiteral(".banner.jpg"), QStringLiteral("TVBanner"), QStringLiteral("TV Series Banner"), 0, over, kind, QString());
    ExportArtFile(Memo, GUID, P + QStringLiteral(".backdrop.jpg"), QStringLiteral("TVBackdrop"), QStringLiteral("TV Series Backdrop"), 0, over, kind, QString());
}

// The series part of one entry: metadata file or record, then artwork.
void ExportSeriesPart(TLogWindow& Memo, int si, const QString& title, const QString& reply)
{
    const QString guid = TGXME.ExportSeries[si].GUID;
    const QString fileTitle = RemoveFileSysChars(title);
    // The swapped path is stored back, so with GUID "ab12" and title "Show" the entry "D:\TV\ab12"
    // stays "D:\TV\Show" for later calls, which then find no GUID left to replace.
    TGXME.ExportSeries[si].Path = WithSeriesName(TGXME.ExportSeries[si].Path, guid, fileTitle);
    const QString path = TGXME.ExportSeries[si].Path;
    const bool restricted = Restricted(path);
    LogRun(Memo, QString());
    LogRun(Memo, QStringLiteral("   * Exporting Series Meta-data for ") + title + QStringLiteral(":"));
    const QString file = path + QStringLiteral(".mmSeries.xml");
    // This return and the one for an empty path leave Exported false and skip the artwork too; a
    // later call for the same GUID fetches the series and tests it again.
    if (restricted) {
        LogRun(Memo, QStringLiteral("       Restricted Folder:  ") + file);
        LogRun(Memo, QStringLiteral("       * SKIPPING:  Export Restriction enabled and Series Location not in TGX Watched Sync Folder List"));
        return;
    }
    if (!InController() && path.isEmpty()) {
        LogRun(Memo, QStringLiteral("       * SKIPPING:  The File Path is NULL"));
        return;
    }
    // The stored path is in Windows form, so the existence test goes through MapPath. A file that
    // is kept skips only the metadata: the artwork below is still handled and the series still
    // counts as exported.
    if (!InController() && UsableLocalPath(file) && QFileInfo::exists(MapPath(file)) && !TGXME.Overwrite) {
        LogRun(Memo, QStringLiteral("       SKIPPED (File already exists, Force Update XML Metadata disabled):  ") + file);
    } else {
        if (!InController()) LogRun(Memo, QStringLiteral("       ") + TGXME.SAVEString + QStringLiteral(":  ") + file);
        // With TestExport the log line above is all that happens to the metadata; neither a file
        // nor a record is written.
        if (!TGXME.TestExport) {
            tMetadataDocument doc;
            QString error;
            if (!doc.Build(ReplyElementText(reply, 0), &error)) {
                LogRun(Memo, QStringLiteral("[ERROR] Could not save the file:  ") + file);
                LogErr(Memo, QStringLiteral("[EXMLDocError] ") + error);
                CountEngineError(false);
            } else if (InController()) {
                StoreSeriesRecord(doc.Root(), guid, fileTitle);
            } else {
                SaveSeriesFile(Memo, doc, file);
            }
        }
    }
    // Reached after a skipped, failed or successful metadata step alike. The controller's prefix
    // is built from the cache, as in MovieCache + "ab12\Show", because its pictures do not go to
    // the series' own folder.
    SeriesArtwork(Memo, guid, InController() ? TGXME.MovieCache + guid + QLatin1Char('\\') + fileTitle : path);
    TGXME.ExportSeries[si].Exported = true;
}

// Exports the open episodes of season ji of series si in list order. Episodes already marked are
// passed over, so a season opened again for one new episode does not repeat the others.
void ExportEpisodes(TLogWindow& Memo, int si, int ji, const QString& title)
{
    const QString guid = TGXME.ExportSeries[si].GUID;
    const QString fileTitle = RemoveFileSysChars(title);
    const QString S = TGXME.ExportSeries[si].Seasons[ji].SeaNum;
    for (int k = 0; k < TGXME.ExportSeries[si].Seasons[ji].Episodes.size(); ++k) {
        TEpisodes& ep = TGXME.ExportSeries[si].Seasons[ji].Episodes[k];
        if (ep.Exported) continue;
        const QString E = ep.EpiNum;
        // DiscEpisodePrefixes gives episodes of an offline disc a path starting with
        // "OfflineDisc_", which is recognised here. The exporter logs and skips them, and with
        // SuppressOfflineEpisodeErrors they neither reach the errors log nor count as errors. The
        // controller goes on and stores them, since its location below does not use ep.Path.
        if (ep.Path.contains(QLatin1String("OfflineDisc"))) {
            if (!InController()) {
                const QString text = QStringLiteral("SKIPPED:  Episode Meta-data for ") + title + QStringLiteral(" Season ") + S +
                    QStringLiteral(" Episode ") + E + QStringLiteral(" - Disc configured as OFFLINE");
                LogRun(Memo, QStringLiteral("          ") + text);
                if (!TGXME.SuppressOfflineEpisodeErrors) {
                    LogErr(Memo, text);
                    CountEngineError(false);
                }
                continue;
            }
        } else {
            ep.Path = WithSeriesName(ep.Path, guid, fileTitle);
        }
        // The controller's name is made from the numbers as integers, the exporter's path is used
        // as registered. toInt gives 0 for a text that is not a number.
        const QString location = InController() ? TGXME.MovieCache + guid + QLatin1Char('\\') + FormatEpisodeFilename(title, S.toInt(), E.toInt()) : ep.Path;
        // A copy, like S, E and location: the call below may come back to this list, and nothing
        // after it relies on the reference ep.
        const QString epiGuid = ep.EpiGUID;
        // A disc episode of a series without a title would get a hidden file named after
        // nothing (".S01e001.mmEpisode.xml"); the controller still stores the episode (its
        // picture is left out by the artwork export). A stand-alone episode without a media
        // file has no place at all: the scan of its series said so already ("Episode Location
        // is NULL"), and there is nothing to ask My Movies for again.
        if (!InController() && (location.isEmpty() || NamelessFile(location))) {
            ep.Exported = true;
            continue;
        }
        // Marked first: the episode export may reach this series again (controller, a series
        // without a record), which must not export the episode once more.
        ep.Exported = true;
        ExportEpisodeMetadata(Memo, epiGuid, location, false, EpisodeDisplayName(S, E));
    }
}

} // namespace

// The first match wins. ExportSeriesMetadata does not use this function and goes through every
// entry with the GUID instead.
int FindExportSeries(const QString& GUID)
{
    const QString key = GUID.toLower();
    for (int i = 0; i < TGXME.ExportSeries.size(); ++i)
        if (TGXME.ExportSeries[i].GUID.toLower() == key) return i;
    return -1;
}

void GetSeriesMetadata(TLogWindow& Memo, const QString& GUID, QString& Title, QString& Reply)
{
    // Cleared first, so that an early return cannot leave the caller with the values of a previous
    // series.
    Title.clear();
    Reply.clear();
    const QString url = TGXME.BaseURL + QStringLiteral("GetTVSeries&GUID=") + MMAPIValue(GUID) + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok || reply.Reply.isEmpty()) return;
    // Handed out before the title is looked for. A reply that cannot be read, or whose root is not
    // "Response", therefore leaves Reply filled and Title empty, which is why ExportSeriesMetadata
    // judges success by the title.
    Reply = reply.Reply;
    TMMAPIReplyHead head;
    if (!head.Load(reply.Reply, {{QStringLiteral("Series"), QStringLiteral("LanguageSpecific"), QStringLiteral("Title")}})) return;
    if (head.RootTag() != QLatin1String("Response")) return;
    Title = head.PathText(0);
}

// Asks for the episode list of the whole series and picks out one season by SeaNum. Has to run
// before ExportEpisodes, which passes each EpiGUID on to the episode export.
void FillEpisodeGUIDs(TLogWindow& Memo, const QString& GUID, const QString& SeaNum, int SeriesIndex, int SeasonIndex)
{
    const QString url = TGXME.BaseURL + QStringLiteral("GetTVEpisodeList&Series=") + MMAPIValue(GUID) + QStringLiteral("&SortBy=EpisodeNumber") + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok || reply.Reply.isEmpty()) return;
    // Read as it streams by, keeping only the episodes' numbers and ids.
    TMMAPIList list;
    if (!list.Load(reply.Bytes, {QStringLiteral("guid"), QStringLiteral("seasonNumber"), QStringLiteral("episodeNumber")}, QStringLiteral("Episodes"))) return;
    // The indexes are checked after the request, not before it: events may be processed while it
    // waits, and the reference taken below must fit the list as it is now.
    if (SeriesIndex < 0 || SeriesIndex >= TGXME.ExportSeries.size()) return;
    if (SeasonIndex < 0 || SeasonIndex >= TGXME.ExportSeries[SeriesIndex].Seasons.size()) return;
    QList<TEpisodes>& episodes = TGXME.ExportSeries[SeriesIndex].Seasons[SeasonIndex].Episodes;
    for (qsizetype at = 0; at < list.size(); ++at) {
        const TMMAPIList::tItem e = list.at(at);
        const QString guid = e.attribute(QStringLiteral("guid"));
        // Season and episode numbers are compared as texts, so "1" does not match "01".
        if (guid.isEmpty() || e.attribute(QStringLiteral("seasonNumber")) != SeaNum) continue;
        const QString number = e.attribute(QStringLiteral("episodeNumber"));
        for (TEpisodes& ep : episodes)
            if (ep.EpiNum == number) {
                // A GUID that is already there is kept, so if the reply names the same episode
                // number twice, the first one counts.
                if (ep.EpiGUID.isEmpty()) ep.EpiGUID = guid;
                break;
            }
    }
}

// Target already ends in the season part: "D:\TV\Show.Season01" gives
// "D:\TV\Show.Season01.poster.jpg". Overwriting follows the setting for series artwork, as there
// is no separate one for seasons here.
void ExportSeasonArt(TLogWindow& Memo, const QString& GUID, const QString& SeaNum, const QString& Target)
{
    if (!TGXME.ExportArtwork) return;
    const QString kind = QStringLiteral("TV Series");
    ExportArtFile(Memo, GUID, Target + QStringLiteral(".poster.jpg"), QStringLiteral("TVPoster"), QStringLiteral("TV Poster"), 2,
        TGXME.OverwriteTVSeriesArt, kind, SeaNum);
    ExportArtFile(Memo, GUID, Target + QStringLiteral(".banner.jpg"), QStringLiteral("TVBanner"), QStringLiteral("TV Banner"), 2,
        TGXME.OverwriteTVSeriesArt, kind, SeaNum);
}

void ExportSeriesMetadata(TLogWindow& Memo, const QString& GUID)
{
    if (GUID.isEmpty()) return;
    const QString key = GUID.toLower();
    // The episode export of the controller calls back here for a series without a record;
    // a series being exported already is left to the call in progress.
    static QSet<QString> inProgress;
    if (inProgress.contains(key)) return;
    inProgress.insert(key);
    // Takes the key out on every way out of the function. The set is static, so a key left behind
    // would shut the series out of all later calls.
    const auto done = qScopeGuard([&] { inProgress.remove(key); });
    // Entries are addressed by index throughout, so no reference into the list is held across a
    // request or a nested export.
    for (int si = 0; si < TGXME.ExportSeries.size(); ++si) {
        if (TGXME.ExportSeries[si].GUID.toLower() != key) continue;
        const QString guid = TGXME.ExportSeries[si].GUID;
        // Shared by the series step and the season loop, so that one successful request serves
        // both.
        QString title, reply;
        if (!TGXME.ExportSeries[si].Exported) {
            GetSeriesMetadata(Memo, guid, title, reply);
            // A missing title counts as failure even if a reply came. Exported stays false, and
            // the season loop below asks once more if a season is still open.
            if (title.isEmpty()) {
                const QString text = QStringLiteral("[ERROR] Could not retrieve Series Meta-data");
                LogRun(Memo, QString());
                LogRun(Memo, text);
                LogErr(Memo, QString());
                LogErr(Memo, text);
                CountEngineError(false);
            } else {
                ExportSeriesPart(Memo, si, title, reply);
            }
        }
        for (int ji = 0; ji < TGXME.ExportSeries[si].Seasons.size(); ++ji) {
            if (TGXME.ExportSeries[si].Seasons[ji].Exported) continue;
            // Empty when the series itself was exported by an earlier call or its request has just
            // failed. Once fetched, the title serves the remaining seasons without another
            // request.
            if (title.isEmpty()) {
                GetSeriesMetadata(Memo, guid, title, reply);
                TGXME.ExportSeries[si].Path = WithSeriesName(TGXME.ExportSeries[si].Path, guid, RemoveFileSysChars(title));
            }
            const QString fileTitle = RemoveFileSysChars(title);
            const QString seaNum = TGXME.ExportSeries[si].Seasons[ji].SeaNum;
            const QString seasonPath = TGXME.ExportSeries[si].Seasons[ji].Path;
            const bool restricted = Restricted(seasonPath);
            LogRun(Memo, QString());
            LogRun(Memo, QStringLiteral("     * Exporting Season Meta-data for ") + title + QStringLiteral(" Season ") + seaNum + QStringLiteral(":"));
            // A restricted season keeps its stored path, GUID included, and stays unexported; only
            // the logged text shows the title.
            if (restricted) {
                LogRun(Memo, QStringLiteral("       Restricted Folder:  ") + WithSeriesName(seasonPath, guid, fileTitle));
                LogRun(Memo, QStringLiteral("       * SKIPPING:  Export Restriction enabled and Season/Episodes Location not in TGX Watched Sync Folder List"));
                continue;
            }
            TGXME.ExportSeries[si].Seasons[ji].Path = WithSeriesName(seasonPath, guid, fileTitle);
            // A season met only on an offline disc has no prefix and ends here in the exporter.
            // The controller goes on, because it builds its own target.
            if (!InController() && TGXME.ExportSeries[si].Seasons[ji].Path.isEmpty()) {
                LogRun(Memo, QStringLiteral("       * SKIPPING:  The File Path is NULL"));
                continue;
            }
            ExportSeasonArt(Memo, guid, seaNum,
                InController() ? TGXME.MovieCache + guid + QLatin1Char('\\') + fileTitle + QStringLiteral(".Season") + ZeroPad(seaNum, 2)
                               : TGXME.ExportSeries[si].Seasons[ji].Path);
            // Comes before the episode export, which needs the GUIDs filled in here.
            FillEpisodeGUIDs(Memo, guid, seaNum, si, ji);
            LogRun(Memo, QString());
            LogRun(Memo, QStringLiteral("       * Exporting Episode Meta-data for ") + title + QStringLiteral(" Season ") + seaNum + QStringLiteral(":"));
            ExportEpisodes(Memo, si, ji, title);
            // Set once the episodes have been gone through, whatever became of each one.
            // RegisterDiscEpisode clears it again when the season moves or gains an episode.
            TGXME.ExportSeries[si].Seasons[ji].Exported = true;
        }
    }
    LogRun(Memo, QString());
}

bool RegisterDiscEpisode(const tXMLNode& Entry, const QString& Location, const QString& Type, const QString& GUID,
    const QString& NamePart)
{
    bool episode = false;
    // An entry whose flag is unreadable or false, or that lacks a season or episode number, is
    // refused before the list is touched.
    if (!XMLTextToBool(Entry.attribute(QStringLiteral("ContainsEpisode")), episode) || !episode) return false;
    const QString season = Entry.attribute(QStringLiteral("TVSeason")), number = Entry.attribute(QStringLiteral("TVEpisode"));
    if (season.isEmpty() || number.isEmpty()) return false;
    const bool structured = StructuredMode(TGXME.TVOutputMode);
    int si = FindExportSeries(GUID);
    // A series met again keeps the GUID text it was first met with in all its paths, so that
    // the title replaces it everywhere whatever letter case a later disc title uses.
    const QString name = si >= 0 && NamePart.compare(GUID, Qt::CaseInsensitive) == 0 ? TGXME.ExportSeries[si].GUID : NamePart;
    const tDiscEpisodePrefixes p = DiscEpisodePrefixes(Location, Type, name, season, number, structured);
    // Compares folders only, because the stored path may already hold the title where the new one
    // holds the GUID. For type "2in1", "D:\Disc\Show" and "D:\Disc\ab12" both reduce to
    // "d:\disc\", so no move is seen; comparing whole paths would export the series again each
    // time it is registered.
    auto moved = [&](const QString& stored, const QString& now) { return PrefixFolder(stored, Type, structured) != PrefixFolder(now, Type, structured); };

    // A series first met on an offline disc starts with an empty path. A later side with a real
    // location then differs in its folder and supplies the path through the branch below.
    if (si < 0) {
        TSeries s;
        s.GUID = GUID;
        s.Path = p.Series;
        TGXME.ExportSeries.append(s);
        si = int(TGXME.ExportSeries.size() - 1);
    } else if (!p.SeriesUnchanged && moved(TGXME.ExportSeries[si].Path, p.Series)) {
        TGXME.ExportSeries[si].Path = p.Series;
        TGXME.ExportSeries[si].Exported = false;
    }
    // Taken only after the append above, which may relocate the list's elements.
    TSeries& series = TGXME.ExportSeries[si];

    int ji = -1;
    for (int j = 0; j < series.Seasons.size(); ++j)
        if (series.Seasons[j].SeaNum == season) {
            ji = j;
            break;
        }
    if (ji < 0) {
        TSeasons s;
        s.SeaNum = season;
        s.Path = p.Season;
        series.Seasons.append(s);
        ji = int(series.Seasons.size() - 1);
    } else if (!p.Season.isEmpty() && moved(series.Seasons[ji].Path, p.Season)) {
        // An offline disc has no season prefix: it leaves the season's place as it is.
        series.Seasons[ji].Path = p.Season;
        series.Seasons[ji].Exported = false;
    }
    TSeasons& s = series.Seasons[ji];

    for (TEpisodes& e : s.Episodes)
        if (e.EpiNum == number) {
            // Here the whole path counts, ignoring letter case: an episode found at another place
            // takes the newest path and is opened for export again. The return keeps it from being
            // added or counted twice.
            if (e.Path.toLower() != p.Episode.toLower()) {
                e.Path = p.Episode;
                e.Exported = false;
            }
            return true;
        }
    TEpisodes e;
    e.EpiNum = number;
    e.Path = p.Episode;
    s.Episodes.append(e);
    // A new episode reopens a finished season, as ExportSeriesMetadata would otherwise pass over
    // it. The path is set afresh from this side, except for an offline disc, which has none to
    // give.
    if (s.Exported) {
        s.Exported = false;
        if (!p.Season.isEmpty()) s.Path = p.Season;
    }
    ++series.Episodes;
    return true;
}

// Decides the order of export, since ExportEpisodes follows the list. An unknown GUID changes
// nothing.
void SortSeriesEpisodes(const QString& GUID)
{
    const int si = FindExportSeries(GUID);
    if (si < 0) return;
    for (TSeasons& s : TGXME.ExportSeries[si].Seasons)
        SortEpisodesByNumber(s.Episodes, [](const TEpisodes& e) { return e.EpiNum; });
}
