/*
 * Fetches one TV episode from the My Movies API and stores it in the controller's library or, in
 * the exporter, as an episode file beside the media, then exports its picture.
 * ExportEpisodeMetadata drives the steps and hands a tEpisodeRun to StoreEpisode or
 * SaveEpisodeFile. The target path and picture base in that record may be rewritten on the way, by
 * the refresh lookup, the path in the reply or the library's series title, so the picture step has
 * to come last. Library changes are made under DatabaseLock. An Exception ends the run of steps
 * and is logged with the step it reached and the raw reply.
 */
#include "controller/engine/MMAPI_Episode.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Metadata.h"
#include "controller/engine/MMAPI_ReplyHead.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Restriction.h"
#include "controller/engine/MMAPI_Series.h"
#include "controller/engine/MMAPI_SeriesPaths.h"
#include "controller/engine/MMAPI_SeriesRecords.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/MMAPI_TitleIndex.h"
#include "controller/engine/TGXME_MetadataXml.h"
#include "controller/engine/TGXME_RunSection.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_TitleDocument.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_XMLGetters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {


const QString kEpisodeExt = QStringLiteral(".mmEpisode.xml");
const QString kInvalidGuid = QStringLiteral("The parameter 'guid' does not contain a valid guid.");

// The tests run in this order so that only a non-empty, usable Windows path is mapped to a local
// one and looked up on disk.
bool Exists(const QString& windowsPath) { return !windowsPath.isEmpty() && UsableLocalPath(windowsPath) && QFileInfo::exists(MapPath(windowsPath)); }

// Relies on ExtractFilePath keeping the trailing separator, so cutting that many characters leaves
// the bare name: "D:\TV\Show.mkv" gives "Show.mkv".
QString FileName(const QString& path) { return path.mid(ExtractFilePath(path).size()); }

// The extension of a location: from the last dot of its file name on (empty without one).
QString LocationExt(const QString& location)
{
    // Only the file name is searched, so a dot in a folder does not count: "D:\TV.Shows\Disc" has
    // no extension, while "D:\TV\Show.mkv" gives ".mkv".
    const QString name = FileName(location);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot >= 0 ? name.mid(dot) : QString();
}

// The first file of Folder (Windows form) whose name ends with Tail, letter case ignored.
QString FindEndingWith(const QString& folder, const QString& tail)
{
    if (!LocalFolderExists(folder)) return {};
    const QDir d(MapPath(folder));
    // Sorting by name without regard to case makes "the first file" the same one on each call when
    // several names end with the tail.
    const QStringList names = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& n : names)
        if (n.size() > tail.size() - 1 && n.endsWith(tail, Qt::CaseInsensitive)) return n;
    return {};
}

// True when the reply is exactly the failed response for an id that is no GUID.
bool InvalidGuidReply(const QString& reply)
{
    TMMAPIReplyHead head;
    if (!head.Load(reply)) return false;
    // All four conditions must hold, so a reply that merely mentions this text, or carries child
    // elements, does not bring up the tip about a wrongly mapped episode.
    return head.RootTag() == QLatin1String("Response") && head.RootAttribute(QStringLiteral("status")) == QLatin1String("failed") &&
        !head.RootHasChildElement() && head.RootText() == kInvalidGuid;
}

// The series id from the reply becomes a folder name below MovieCache. An empty id, a separator of
// either kind or ".." anywhere in it is refused, because the joined path could then lie outside
// that series' own folder.
bool SafeCacheName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

// The state of one episode's export, shared by the driver and its helpers. It is filled by
// position in ExportEpisodeMetadata, so the order of the fields matters.
struct tEpisodeRun
{
    TLogWindow& Memo;
    bool Refresh;
    // Set before each stage, since the exception handler prints it as the processing step; a new
    // stage that does not set it would be reported under the name of the previous one.
    QString Step = QStringLiteral("Begin");
    // F is the metadata file to write or to name in the log. Location is the path without the
    // episode ending, to which ".jpg" is added for the picture; an empty Location means no
    // picture.
    QString F, Location;
};

// The five warning lines of a placeholder series: to the run's parse warnings inside an
// export run, else to the current activity's run log.
void PlaceholderWarning(TLogWindow& Memo, int season, int episode, const QString& guid)
{
    const QStringList lines{
        QStringLiteral("[WARNING] Did not find TV Series Parent for Season ") + QString::number(season) + QStringLiteral(" Episode ") +
            QString::number(episode) + QStringLiteral(", SeriesGUID:"),
        QStringLiteral("          ") + guid,
        QStringLiteral("          Creating placeholder for TV Series ID: ") + guid.toLower(),
        QStringLiteral("          You can prevent this warning by placing the mmSeries.xml file in this folder."),
        QStringLiteral(" "),
    };
    // Inside an export run the lines are appended under the section's lock as one block, which
    // keeps the five together among writers that take the same lock.
    if (QRecursiveMutex* section = ExportCriticalSection()) {
        QMutexLocker lock(section);
        TGXME.ParseWarnings << lines;
    } else {
        for (const QString& l : lines) LogRun(Memo, l);
    }
}

// The episode in the controller's library. False when it was refused.
bool StoreEpisode(tEpisodeRun& r, const tXMLNode& E)
{
    r.Step = QStringLiteral("Parsing Global");
    const tXMLNode global = E.firstChildElement(u"Global");
    // A missing or unreadable number becomes -1 and goes on as the search key below, so such an
    // episode is not refused here.
    const int season = GetNodeIntDef(global, QStringLiteral("SeasonNumber"), -1);
    const int episode = GetNodeIntDef(global, QStringLiteral("EpisodeNumber"), -1);
    const QString guid = GetNodeStrDef(global, QStringLiteral("SerieWebServiceID"), QString());
    const QString name = FileName(r.F);
    // The file name is what follows the last separator: only "." and ".." would leave the
    // series' folder ("...And Iron Bridge.S01e001.mmEpisode.xml" is a name like any other).
    if (!SafeCacheName(guid) || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        const QString text = QStringLiteral("[ERROR] Refused episode file outside the MovieCache folder:  ") + TGXME.MovieCache + guid + QLatin1Char('\\') + name;
        LogRun(r.Memo, QStringLiteral("           ") + text);
        LogErr(r.Memo, text);
        CountEngineError(r.Refresh);
        r.Location.clear();
        return false;
    }
    // The incoming folder is dropped and only the file name kept: id "abc" and
    // "D:\TV\Show.mmEpisode.xml" give MovieCache + "abc\Show.mmEpisode.xml", and Location is the
    // same without the ending.
    r.F = TGXME.MovieCache + guid + QLatin1Char('\\') + name;
    r.Location = ReplaceFirstNoCase(r.F, kEpisodeExt, QString());

    r.Step = QStringLiteral("Finding Title for TV Series ID");
    int ti;
    {
        // The lock covers just the lookup and is released before ExportSeriesMetadata runs. That
        // call may add the series, hence the second lookup under a fresh lock.
        QMutexLocker lock(&DatabaseLock);
        ti = FindSeriesRecord(guid);
    }
    if (ti < 0) {
        r.Step = QStringLiteral("No Title, Exporting TV Series");
        ExportSeriesMetadata(r.Memo, guid);
        r.Step = QStringLiteral("2nd Attempt to Find Title for TV Series ID");
        QMutexLocker lock(&DatabaseLock);
        ti = FindSeriesRecord(guid);
    }
    tDirectories directories;
    QList<tTitle> parents;
    QStringList errors, rentals, performance;
    QRecursiveMutex syncLock;
    // The lists passed here are locals that end with this call; the library and DatabaseLock are
    // the shared ones.
    tLibraryContext ctx{TGXME.MovieDB, directories, parents, errors, rentals, performance, DatabaseLock, syncLock, {}, {}, {}};
    ctx.Options.ProgramName = TGXME.ProgramName;

    // Held from here to the return, apart from the warning below, because the references taken
    // into the title, season and episode lists would dangle if another thread made those lists
    // grow.
    QMutexLocker lock(&DatabaseLock);
    int sj = -1, ek = -1;
    if (ti < 0) {
        r.Step = QStringLiteral("Error Processing - Could not find TV Series Parent");
        // PlaceholderWarning may take the export section's lock, so DatabaseLock is let go first
        // and the two are not held together here.
        lock.unlock();
        PlaceholderWarning(r.Memo, season, episode, guid);
        lock.relock();
        r.Step = QStringLiteral("Adding Season & Episode");
        tTitle t = PlaceholderSeries(guid);
        tSeason s;
        s.SeaNum = season;
        tEpisode e;
        e.EpiNum = episode;
        s.Episodes.append(e);
        t.Season.append(s);
        ti = AppendTitle(t);
        // The new season and episode are taken to be the first of the placeholder, which depends
        // on PlaceholderSeries returning a title without seasons. Location keeps the name derived
        // from the file, as there is no series title to build one from.
        sj = 0;
        ek = 0;
    } else {
        tTitle& t = TGXME.MovieDB.Title[ti];
        r.Step = QStringLiteral("Finding Season");
        // The first season with this number wins. A missing one is appended at the end, not sorted
        // in: with seasons 1 and 3 present, season 2 lands at index 2. Episodes are treated the
        // same way below.
        for (int j = 0; j < t.Season.size() && sj < 0; ++j)
            if (t.Season[j].SeaNum == season) sj = j;
        if (sj < 0) {
            r.Step = QStringLiteral("Adding New Season");
            tSeason s;
            s.SeaNum = season;
            t.Season.append(s);
            sj = int(t.Season.size() - 1);
        }
        r.Step = QStringLiteral("Finding Episode");
        // Taken only after a season may have been appended, since growing the season list can move
        // its elements and leave an earlier reference dangling.
        QList<tEpisode>& episodes = t.Season[sj].Episodes;
        for (int k = 0; k < episodes.size() && ek < 0; ++k)
            if (episodes[k].EpiNum == episode) ek = k;
        if (ek < 0) {
            r.Step = QStringLiteral("Adding New Episode");
            tEpisode e;
            e.EpiNum = episode;
            episodes.append(e);
            ek = int(episodes.size() - 1);
        }
        r.Step = QStringLiteral("Setting Path for QHB");
        // With a known series the picture's name follows the series title and the two numbers
        // instead of the name of the episode file.
        r.Location = TGXME.MovieCache + guid + QLatin1Char('\\') + FormatEpisodeFilename(t.Title, season, episode);
    }
    // Fetched again by index, now that both branches have finished appending. An episode already
    // in the library is filled in place, so exporting it twice adds no second entry.
    tTitle& t = TGXME.MovieDB.Title[ti];
    tEpisode& ep = t.Season[sj].Episodes[ek];
    r.Step = QStringLiteral("Parsing Episode XML");
    tEpisodeDocument fields;
    ReadEpisodeDocument(E, fields);
    ParseMMXML_Episode(ctx, fields, season, episode, ep);
    ++TGXME.RecordsFilled;
    r.Step = QStringLiteral("Finding Persons Node");
    const tXMLNode persons = E.firstChildElement(u"Persons");
    if (!persons.isNull()) {
        r.Step = QStringLiteral("Parsing Persons");
        ParseMMXML_Persons(persons, ep.CastCrew);
    }
    r.Step = QStringLiteral("Setting FileNm for artwork");
    {
        // The series title is found through the library's id index, not by walking it.
        const MMXML::ScopedTitleLookup lookup(TGXME.MovieDB, [](const QString& id) { return FindTitleByID(id, false); });
        ep.ImgEpisode = FullEpisodeFilename(ctx, ti, sj, ek) + QStringLiteral(".jpg");
    }
    r.Step = QStringLiteral("Processing Missing Artwork");
    tSeason& s = t.Season[sj];
    // One empty name is enough to set both, so poster and banner share a base: title "Show",
    // season 2 gives "Show.Season02.poster.jpg" and "Show.Season02.banner.jpg".
    if (s.ImgPoster.isEmpty() || s.ImgBanner.isEmpty()) {
        const QString base = RemoveFileSysChars(t.Title) + QStringLiteral(".Season") + ZeroPad(QString::number(season), 2);
        s.ImgPoster = base + QStringLiteral(".poster.jpg");
        s.ImgBanner = base + QStringLiteral(".banner.jpg");
    }
    return true;
}

// The exporter's episode file, and with Refresh the parent title file's date.
void SaveEpisodeFile(tEpisodeRun& r, const tMetadataDocument& doc, const QString& parent)
{
    const QString pad = r.Refresh ? QString(13, QLatin1Char(' ')) : QString(11, QLatin1Char(' '));
    const QString folder = ExtractFilePath(r.F);
    // The folder is not created here: if it cannot be reached, that is logged and counted as an
    // error and nothing is written.
    if (!LocalFolderExists(folder)) {
        LogRun(r.Memo, pad + QStringLiteral("[ERROR] The File Path is not accessible:  ") + folder);
        LogErr(r.Memo, QStringLiteral("[ERROR] The File Path is not accessible:  ") + folder);
        CountEngineError(r.Refresh);
        return;
    }
    QString error;
    if (!AtomicWriteFile(MapPath(r.F), doc.Bytes(true), &error)) {
        LogRun(r.Memo, pad + QStringLiteral("[ERROR] Could not save the file:  ") + r.F);
        LogErr(r.Memo, QStringLiteral("[EWriteError] ") + error);
        CountEngineError(r.Refresh);
        // Leaving here also keeps the title file's date as it was, so readers are not sent back to
        // a title whose episode file was not written.
        return;
    }
    // A disc episode's title file is dated now so that readers look at the title again; without
    // a parent (a stand-alone episode, or no episode file found to derive one from) there is no
    // title file to date.
    if (!r.Refresh || parent.isEmpty()) return;
    if (Exists(parent)) {
        LogRun(r.Memo, QStringLiteral("             Updating File Date for:  ") + parent);
        QFile f(MapPath(parent));
        // QFile can set a time only on an open file, and ReadWrite opens it without truncating, so
        // the title's content stays as it is.
        if (f.open(QIODevice::ReadWrite)) f.setFileTime(DelphiToQDateTime(EngineNow()), QFileDevice::FileModificationTime);
    } else {
        LogRun(r.Memo, QStringLiteral("             [ERROR] Could not find parent mmTitle.xml file: ") + parent);
        LogErr(r.Memo, QStringLiteral("[ERROR] Could not find parent mmTitle.xml file: ") + parent);
        CountEngineError(true);
    }
}

} // namespace

// Returns Text unchanged when What does not occur. "D:\TV\Show.mkv.mmEpisode.xml" with
// ".mkv.mmEpisode.xml" replaced by ".mmTitle.xml" becomes "D:\TV\Show.mmTitle.xml".
QString ReplaceFirstNoCase(const QString& Text, const QString& What, const QString& With)
{
    const int at = int(Text.indexOf(What, 0, Qt::CaseInsensitive));
    return at < 0 ? Text : Text.left(at) + With + Text.mid(at + What.size());
}

// Location is the media path without the episode ending, or kExtractLocation when only the reply
// can tell it; in that case FoundLocation receives the path. FoundLocation is cleared first, so it
// stays empty if the request fails or the reply names no path.
void ExportEpisodeMetadata(TLogWindow& Memo, const QString& EpisodeGUID, const QString& Location, bool Refresh,
    const QString& DisplayName, QString* FoundLocation)
{
    tEpisodeRun r{Memo, Refresh, QStringLiteral("Begin"), QString(), Location};
    // Declared outside the try block because the handler below still needs the reply for its log
    // lines and for the invalid id check.
    QString reply, parent;
    const bool extract = Location == kExtractLocation;
    if (FoundLocation) FoundLocation->clear();
    try {
        // 1. The metadata file, and with Refresh the parent title file.
        r.F = Location + kEpisodeExt;
        if (Refresh) {
            const QString ext = LocationExt(Location);
            const QString folder = ExtractFilePath(Location);
            // Looks for an episode file with the same media extension, whatever its base name. For
            // "D:\TV\Disc.mkv" the tail is ".mkv.mmEpisode.xml"; finding "Show.mkv.mmEpisode.xml"
            // makes the parent "Show.mmTitle.xml", or plain "mmTitle.xml" in that folder if the
            // former is not there, and the picture base "D:\TV\Show.mkv".
            const QString found = FindEndingWith(folder, ext + kEpisodeExt);
            if (!found.isEmpty()) {
                r.F = folder + found;
                parent = ReplaceFirstNoCase(r.F, ext + kEpisodeExt, QStringLiteral(".mmTitle.xml"));
                if (!Exists(parent)) parent = ExtractFilePath(parent) + QStringLiteral("mmTitle.xml");
                r.Location = ReplaceFirstNoCase(r.F, kEpisodeExt, QString());
            }
        }
        bool metadata = true;
        // 2. An existing file is kept unless Overwrite is on; its picture is still considered.
        if (!InController() && Exists(r.F) && !TGXME.Overwrite) {
            LogRun(Memo, QStringLiteral("           SKIPPED (File already exists, Force Update XML Metadata disabled):  ") + r.F);
            // Skips the request and the document only; the picture step still runs, as it does
            // after a failed or empty reply.
            metadata = false;
        }
        if (metadata) {
            // 3. The target.
            if (Refresh)
                LogRun(Memo, QStringLiteral("             ") + TGXME.SAVEString + QStringLiteral(":  ") + r.F);
            else if (!InController() && !extract)
                LogRun(Memo, QStringLiteral("           ") + TGXME.SAVEString + QStringLiteral(":  ") + r.F);
            // 4. The request.
            r.Step = QStringLiteral("Querying API");
            const QString url = TGXME.BaseURL + QStringLiteral("GetTVEpisode&GUID=") + MMAPIValue(EpisodeGUID) +
                QStringLiteral("&IncludeMediaInfo=True") + TGXME.Creds;
            ShowMMAPICall(Memo, url);
            const tMMAPIReply answer = MMAPIRequest(Memo, url, false);
            reply = answer.Reply;
            if (!answer.Ok || reply.isEmpty()) metadata = false;
        }
        if (metadata) {
            r.Step = QStringLiteral("Received Good Response");
            // 5. The media path of the location lookup.
            if (extract) {
                r.Step = QStringLiteral("Extract");
                TMMAPIReplyHead head;
                head.Load(reply, {{QStringLiteral("Episode"), QStringLiteral("Personal"), QStringLiteral("Path")}});
                const QString path = head.PathText(0);
                r.F = path;
                if (FoundLocation) *FoundLocation = path;
                if (!path.isEmpty()) {
                    LogRun(Memo, QString());
                    LogRun(Memo, QStringLiteral("       Found Episode:  ") + path);
                    // Here the media extension is replaced, not kept: "D:\TV\Show.mkv" leads to
                    // "D:\TV\Show.mmEpisode.xml" and the picture "D:\TV\Show.jpg".
                    r.F = ChangeFileExt(path, kEpisodeExt);
                    if (!InController()) LogRun(Memo, QStringLiteral("           ") + TGXME.SAVEString + QStringLiteral(":  ") + r.F);
                }
                // With no path in the reply F is empty, and so is Location, which makes both the
                // document and the picture step pass this episode over.
                r.Location = ReplaceFirstNoCase(r.F, kEpisodeExt, QString());
            }
            // 6. The document.
            r.Step = QStringLiteral("Loc Is Empty");
            if (r.F.isEmpty()) {
                LogRun(Memo, QStringLiteral("           [SKIPPING] Episode Location is NULL for ") + DisplayName);
            } else if (!TGXME.TestExport) {
                r.Step = QStringLiteral("Loading XML");
                tMetadataDocument doc;
                QString error;
                const QString element = ReplyElementText(reply, 0);
                if (element.isEmpty()) throw EXMLDocError(QStringLiteral("The reply holds no episode"));
                if (!doc.Build(element, &error)) throw EXMLDocError(error);
                if (InController()) {
                    // A refused episode ends the whole export here, before the picture step,
                    // because no valid place for it is known.
                    if (!StoreEpisode(r, doc.Root())) return;
                } else if (TGXME.RestrictExport && !InSyncFolders(r.F)) {
                    // The restriction holds for every file the exporter writes, also for an
                    // episode whose place only the reply tells.
                    LogRun(Memo, QStringLiteral("           * SKIPPING:  Export Restriction enabled and Episode Location not in TGX Watched Sync Folder List"));
                } else {
                    // A stand-alone episode (a media file of its own, named in the reply) belongs
                    // to no title file.
                    const bool standalone =
                        !doc.Root().firstChildElement(u"Personal").firstChildElement(u"Path").text().isEmpty();
                    SaveEpisodeFile(r, doc, standalone ? QString() : parent);
                }
            }
        }
        // 7. The picture.
        r.Step = QStringLiteral("Exporting Artwork");
        // Location still equals kExtractLocation when the lookup request failed before a reply
        // could replace it; without this test the marker itself would be used as a file name.
        if (!r.Location.isEmpty() && r.Location != kExtractLocation && TGXME.ExportArtwork)
            ExportArtFile(Memo, EpisodeGUID, r.Location + QStringLiteral(".jpg"), QStringLiteral("TVImage"), QStringLiteral("TV Episode"), 4,
                TGXME.OverwriteTVSeriesArt, QStringLiteral("TV Series"), QString());
    } catch (const Exception& e) {
        const QString head = QStringLiteral("[GetEpisodeMetadata] ") + e.ClassName() + QStringLiteral(": ") + e.Message();
        const QString name = FileName(r.F);
        LogRun(Memo, QStringLiteral("             ") + head);
        LogRun(Memo, QStringLiteral("                While retrieving: ") + name);
        LogRun(Memo, QStringLiteral("                 Processing Step: ") + r.Step);
        LogRun(Memo, QStringLiteral("                MM API responded: ") + reply);
        LogErr(Memo, head);
        LogErr(Memo, QStringLiteral("                     While retrieving: ") + name);
        LogErr(Memo, QStringLiteral("                      Processing Step: ") + r.Step);
        LogErr(Memo, QStringLiteral("                     MM API responded: ") + reply);
        if (InvalidGuidReply(reply)) {
            const QString tip = QStringLiteral("TIP: This is usually caused by an incorrectly mapped Episode on the Disc");
            LogRun(Memo, QString(29, QLatin1Char(' ')) + tip);
            LogErr(Memo, QString(34, QLatin1Char(' ')) + tip);
        }
        CountEngineError(Refresh);
    }
}
