// Disc episode marks: the seasons and episodes of a title from the titles and chapters of
// its discs, the episode-list disc, and the episode marker files.
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_Internal.h"
#include "library/TGX_Seasons.h"

#include "platform/Exceptions.h"
#include "shared/TGX_XMLGetters.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TextMappers.h"

#include <limits>


namespace {

// The location with its first ".\" removed.
QString WithoutDotBackslash(const QString& loc)
{
    // Only the first match goes and it may sit anywhere in the text, so ".\Disc1" gives "Disc1"
    // and a text without ".\" comes back unchanged.
    QString s = loc;
    const int i = s.indexOf(QStringLiteral(".\\"));
    if (i >= 0) s.remove(i, 2);
    return s;
}

// Whether a disc side's location text belongs to the folder disc. Both are compared with
// "/" read as "\", so that local and Windows forms of one location match.
bool SideMatchesFolderDisc(const QString& location, const tDirDiscInfo& fd)
{
    // The keys are for comparing only; the raw text is still needed below, where a lone "." is
    // tested.
    const QString loc = MMXML::LocationKey(location);
    const QString fdLoc = MMXML::LocationKey(fd.Loc);
    const QString P = WithoutDotBackslash(loc);
    // Must be tested on loc, not on P, because P has already lost the ".\" that marks a relative
    // location.
    const bool relative = loc.contains(QStringLiteral(".\\"));
    // Test A.
    if (MMXML::IsFolderKind(fd.Container)) {
        // A relative location matches when its rest occurs in the folder disc's location:
        // ".\disc1" leaves "disc1", which is found in "d:\show\disc1". A text of just ".\" leaves
        // nothing, and an empty string is contained in every string, so it matches as "." does.
        if (loc == fdLoc || location == QLatin1String(".") || (relative && fdLoc.contains(P))) return true;
    } else if (fd.Container == ctISO || fd.Container == ctEpisode) {
        // A lone "." is not accepted here, since it names a folder and not a file.
        if (loc == fdLoc || (relative && fdLoc.contains(P))) return true;
    }
    // Test B.
    if (MMXML::IsFolderKind(fd.Container) || fd.Container == ctISO)
        return MMXML::LastPathElement(fdLoc) == MMXML::LastPathElement(WithoutDotBackslash(loc));
    // A ctEpisode disc that failed test A ends here: equal last path elements are not enough for
    // it.
    return false;
}

// Keeps a running time with absurd numbers from wrapping round to a negative value: 600000 hours
// are 2160000000 seconds, above the limit of 2147483647, and are stored as that limit.
qint32 ClampToInt32(qint64 v)
{
    if (v > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
    if (v < std::numeric_limits<qint32>::min()) return std::numeric_limits<qint32>::min();
    return qint32(v);
}

} // namespace

// Season 1, episode 5 and "Pilot" give "S01-E005:  Pilot".
QString FormatEpisodeName(int TVSeason, int TVEpisode, const QString& EpiName)
{
    return QStringLiteral("S") + MMXML::PadCut(TVSeason, 2) + QStringLiteral("-E") + MMXML::PadCut(TVEpisode, 3) + QStringLiteral(":  ") + EpiName;
}

namespace {

// Handles one entry in a fixed order: read its attributes, find or add the episode, fill in its
// playback data, add the episode-list disc if it is due, then give a nameless episode a
// placeholder name. T is used as an index unchecked, so the caller must have tested it. In
// whole-title mode XMLFile carries the disc's location text, not a document name.
template <class Elem>
QString TitleChapterT(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const Elem& Episode, const QString& Title,
    QStringList& ErrorLog, tContainers Container)
{
    const bool isTitle = Episode.tagName() == QLatin1String("Title");
    const bool isChapter = Episode.tagName() == QLatin1String("Chapter");
    // Not an episode: a title entry gives its number, a chapter nothing.
    if (!GetNodeAttrBoolDef(Episode, QStringLiteral("ContainsEpisode"), false))
        return isTitle ? GetNodeAttrStrDef(Episode, QStringLiteral("Number"), QString()) : QString();
    // Without season and episode numbers the entry is skipped and logged.
    const QString seasonText = GetNodeAttrStrDef(Episode, QStringLiteral("TVSeason"), QString());
    const QString episodeText = GetNodeAttrStrDef(Episode, QStringLiteral("TVEpisode"), QString());
    // The texts are tested because the numeric reads below default to 0, which could not be told
    // from a real season 0. The empty result also holds for a "Title" element, so chapters below a
    // skipped title get no title number.
    if (seasonText.isEmpty() || episodeText.isEmpty()) {
        MMXML::Debug(QStringLiteral("        SKIPPING - Season/Episode # assignments are missing for an episode - Use My Movies Collection Management to correct."));
        ErrorLog.append(QStringLiteral("[!] Disc Episode Mappings are missing in My Movies Collection Management: \"") + XMLFile + '"');
        ErrorLog.append(QStringLiteral(" "));
        return {};
    }
    const int S = GetNodeAttrIntDef(Episode, QStringLiteral("TVSeason"), 0);
    const int E = GetNodeAttrIntDef(Episode, QStringLiteral("TVEpisode"), 0);
    // Running time, as text and in seconds.
    const QString hours = GetNodeAttrStrDef(Episode, QStringLiteral("Hours"), QString());
    // Hours "00" are left out: "00", "42", "10" become "42m10s", while "01", "05", "09" become
    // "01h05m09s".
    QString runtime = hours == QLatin1String("00") ? QString() : hours + 'h';
    runtime += GetNodeAttrStrDef(Episode, QStringLiteral("Minutes"), QStringLiteral("00"));
    // This compares the text built so far, so zero minutes are dropped only when the hours were
    // dropped too: hours "01" with minutes "00" stay "01h00m".
    if (runtime == QLatin1String("00"))
        runtime.clear();
    else
        runtime += 'm';
    runtime += GetNodeAttrStrDef(Episode, QStringLiteral("Seconds"), QStringLiteral("00")) + 's';
    if (runtime == QLatin1String("00s")) runtime = QStringLiteral("0s");
    // Widened to 64 bits before multiplying, so the product cannot overflow ahead of the clamp. 1
    // h 5 min 9 s gives 3600 + 300 + 9 = 3909.
    const qint64 seconds = qint64(GetNodeAttrIntDef(Episode, QStringLiteral("Hours"), 0)) * 3600 + qint64(GetNodeAttrIntDef(Episode, QStringLiteral("Minutes"), 0)) * 60 + qint64(GetNodeAttrIntDef(Episode, QStringLiteral("Seconds"), 0));
    // Playback references (playlist, title, chapter).
    const QString MPLS = GetNodeAttrStrDef(Episode, QStringLiteral("MPLS"), QString());
    QString TitNum, ChpNum, result;
    if (isTitle) {
        TitNum = GetNodeAttrStrDef(Episode, QStringLiteral("Number"), QString());
        result = TitNum;
    } else if (isChapter) {
        // A chapter is played as part of its title, so it takes the number that the call for its
        // parent element returned.
        TitNum = Title;
        ChpNum = GetNodeAttrStrDef(Episode, QStringLiteral("Number"), QString());
    }
    // The season and the episode, added when new.
    tTitle& Tt = Ctx.MovieDB.Title[T];
    // season and ep refer to elements inside the title's lists. Nothing may be added to Season or
    // Episodes while they are in use; the append further down touches DiscInfo only.
    tSeason& season = Tt.Season[FindOrAddSeason(Tt, S)];
    tEpisode& ep = season.Episodes[FindOrAddEpisode(season, E)];
    // These fields are set unconditionally, so when two entries name the same season and episode
    // the later one wins.
    ep.Runtime = runtime;
    ep.RuntimeInSeconds = ClampToInt32(seconds);
    ep.MPLS = MPLS;
    ep.TitNum = TitNum;
    ep.ChpNum = ChpNum;
    const bool folderMode = D >= 0;
    // Null in whole-title mode and when the folder has no such disc entry. In the latter case the
    // episode keeps the container and location it had.
    const tDirDiscInfo* fd = folderMode ? MMXML::FolderDisc(Ctx, I, D) : nullptr;
    if (!folderMode) {
        ep.Container = Container;
        ep.Loc = XMLFile;
    } else if (fd) {
        ep.Container = fd->Container;
        ep.Loc = fd->Loc;
    }
    // The episode-list disc.
    if (!Tt.ShowEpisodes) {
        // The first episode that can be addressed, by playlist on Blu-ray or by title number on
        // DVD, adds the entry. ShowEpisodes then keeps later episodes from adding it again. A DVD
        // chapter qualifies through its parent's title number.
        if ((!MPLS.isEmpty() && Tt.DiscType == dtBluray) || (!TitNum.isEmpty() && Tt.DiscType == dtDVD)) {
            tDiscInfo d;
            d.Loc = QStringLiteral("Individual Episodes");
            d.Container = ctTVSeries;
            d.Name = QStringLiteral(" * View Episodes * ");
            Tt.DiscInfo.append(d);
            Tt.ShowEpisodes = true;
        } else if (MPLS.isEmpty() && Tt.DiscType == dtBluray) {
            MMXML::Debug(QStringLiteral("        MPLS values are missing in mymovies.xml - Use My Movies Collection Management to remap the episodes."));
            ErrorLog.append(QStringLiteral("[!] Blu-ray Episodes missing MPLS values: \"") + XMLFile + '"');
            ErrorLog.append(QStringLiteral(" "));
        } else if (isTitle && TitNum.isEmpty() && Tt.DiscType == dtDVD) {
            MMXML::Debug(QStringLiteral("        Title # values are missing in mymovies.xml - Use My Movies Collection Management to remap the episodes."));
            ErrorLog.append(QStringLiteral("[!] DVD Episodes missing Title # values: \"") + XMLFile + '"');
            ErrorLog.append(QStringLiteral(" "));
        } else if (isChapter && ChpNum.isEmpty() && Tt.DiscType == dtDVD) {
            MMXML::Debug(QStringLiteral("        Chapter # values are missing in mymovies.xml - Use My Movies Collection Management to remap the episodes."));
            ErrorLog.append(QStringLiteral("[!] DVD Episodes missing Chapter # values: \"") + XMLFile + '"');
            ErrorLog.append(QStringLiteral(" "));
        }
    }
    // Marker files for episodes without their own metadata.
    if (Tt.ShowEpisodes && ep.Name.isEmpty()) {
        if (Ctx.Options.CreateEpiFiles) {
            MMXML::Debug(QStringLiteral("        Episode meta-data is missing. Checking e##.txt Episode Files..."));
            // The path the marker name is built on: the disc's own location, or in whole-title
            // mode the location text passed in as XMLFile.
            const QString baseLoc = folderMode ? (fd ? fd->Loc : QString()) : XMLFile;
            const QString NN = MMXML::PadCut(E, 2);
            QString marker;
            bool folderKind = false;
            if (ep.Container == ctISO) {
                // Only the image's own extension is replaced.
                QString b = baseLoc;
                if (b.endsWith(QStringLiteral(".iso"), Qt::CaseInsensitive)) b.chop(4);
                // Episode 5 of "show.iso" gets "show.e05.txt" beside the image.
                marker = b + QStringLiteral(".e") + NN + QStringLiteral(".txt");
            } else if (MMXML::IsFolderKind(ep.Container)) {
                // A folder disc holds its markers inside: "D:\Show\Disc1" gets
                // "D:\Show\Disc1\e05.txt".
                marker = baseLoc + QStringLiteral("\\e") + NN + QStringLiteral(".txt");
                folderKind = true;
            }
            // The marker is empty for any container that is neither an image nor a disc folder, as
            // there is no place to derive a name from.
            if (!marker.isEmpty()) {
                if (!MMXML::LibraryFileExists(marker)) {
                    MMXML::Debug(folderKind ? QStringLiteral("          DVD Folder e##.txt Episode File Missing, Creating Now:")
                                            : QStringLiteral("          ISO e##.txt Episode File Missing, Creating Now:"));
                    MMXML::Debug(QStringLiteral("            ") + marker);
                    // Written only inside the scanned library folder.
                    if (folderMode && MMXML::InsideScannedFolder(Ctx, marker, I)) MMXML::CreateEmptyLibraryFile(marker);
                }
                // Set whether or not the file existed or was written. With a name in place, a
                // later entry for this episode skips the marker step.
                ep.Name = FormatEpisodeName(S, E, QStringLiteral("<Set Episode File Path to: ") + MMXML::ExtractFileName(marker) + QStringLiteral(" in MyMovies>"));
            } else {
                MMXML::Debug(QStringLiteral("          Media not an ISO or DVD Folder, skipping Episode File creation"));
                ep.Name = FormatEpisodeName(S, E, QStringLiteral("<Episode Name Unknown>"));
            }
        } else if (folderMode) {
            // In whole-title mode with the option off, the name stays empty.
            MMXML::Debug(QStringLiteral("          Episode meta-data is missing, and \"Create e##.txt Files\" is not enabled"));
            ep.Name = FormatEpisodeName(S, E, QStringLiteral("<Episode Metadata File is Missing>"));
        }
    }
    return result;
}

// For each disc and side, first copies id and changer slot to the title's matching discs, then
// reads the episode marks. In folder mode only sides whose location matches disc entry D give
// marks.
template <class E>
bool DiscsT(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const E& Discs, QStringList& ErrorLog)
{
    if (Discs.isNull()) return false;
    // Nothing can be stored for an index out of range, but the result stays true because false is
    // kept for a null element.
    if (T < 0 || T >= Ctx.MovieDB.Title.size()) return true;
    const bool folderMode = D >= 0;
    for (auto disc = Discs.firstChildElement(); !disc.isNull(); disc = disc.nextSiblingElement()) {
        // Caught per disc, so what a disc had stored before it failed remains.
        try {
            const QString changerSlot = GetNodeStrDef(disc, QStringLiteral("ChangerSlot"), QString());
            const QString name = GetNodeStrDef(disc, QStringLiteral("Name"), QString());
            // The name is the key to the title's disc list, so a disc without one cannot be
            // matched.
            if (name.isEmpty()) continue;
            // Declared outside the side loop: when side B matches no disc of the title, it still
            // uses the container found for side A.
            tContainers container = ctUnknown;
            for (int side = 0; side < 2; ++side) {
                const QString s = side == 0 ? QStringLiteral("A") : QStringLiteral("B");
                const auto titles = disc.firstChildElement(QStringLiteral("TitlesSide") + s);
                const auto location = disc.firstChildElement(QStringLiteral("LocationSide") + s);
                const QString discId = GetNodeStrDef(disc, QStringLiteral("DiscIdSide") + s, QString());
                // The loop over DiscInfo must be finished before the episode marks are read, since
                // reading them may append to that list.
                const QString upper = name.toUpper();
                for (tDiscInfo& d : Ctx.MovieDB.Title[T].DiscInfo)
                    if (d.Name.toUpper() == upper && d.Side == (side == 0 ? dsA : dsB)) {
                        // Assigned even when the element is absent, which clears an id the disc
                        // had before.
                        d.ID = discId;
                        d.ChangerSlot = changerSlot;
                        container = d.Container;
                    }
                // Comes after the ids are stored, so discs without episode marks still receive
                // theirs.
                if (titles.isNull() || location.isNull()) continue;
                const QString locText = location.text();
                QString file;
                if (!folderMode) {
                    // Passed on as XMLFile, this becomes the episode's location.
                    file = locText;
                } else {
                    const tDirDiscInfo* fd = MMXML::FolderDisc(Ctx, I, D);
                    if (!fd || !SideMatchesFolderDisc(locText, *fd)) continue;
                    file = XMLFile;
                }
                for (auto e = titles.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                    // The chapters are read even when the title itself is no episode. Title 2
                    // without a mark, holding marked chapters 1 and 5, gives two episodes with
                    // title number 2 and chapter numbers 1 and 5.
                    const QString N = TitleChapterT(Ctx, file, T, I, D, e, QString(), ErrorLog, container);
                    for (auto c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                        TitleChapterT(Ctx, file, T, I, D, c, N, ErrorLog, container);
                }
            }
        } catch (const std::exception& e) {
            // One broken disc element is reported; the next one is read.
            ErrorLog.append(FormatFault(QStringLiteral("ParseMMXML_Discs"), e) + QStringLiteral(": \"") + XMLFile + '"');
            ErrorLog.append(QStringLiteral(" "));
        }
    }
    // Also true when discs failed; the caller learns of those from ErrorLog alone.
    return true;
}

} // namespace

// Unlike ParseMMXML_Discs, this does not check T, which must be a valid index into the title list.
QString ParseMMXML_TitleChapter(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const QDomElement& Episode, const QString& Title,
    QStringList& ErrorLog, tContainers Container)
{
    return TitleChapterT(Ctx, XMLFile, T, I, D, Episode, Title, ErrorLog, Container);
}

QString ParseMMXML_TitleChapter(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const tXMLNode& Episode, const QString& Title,
    QStringList& ErrorLog, tContainers Container)
{
    return TitleChapterT(Ctx, XMLFile, T, I, D, Episode, Title, ErrorLog, Container);
}

bool ParseMMXML_Discs(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const QDomElement& Discs, QStringList& ErrorLog)
{
    return DiscsT(Ctx, XMLFile, T, I, D, Discs, ErrorLog);
}

// Both overloads run the same template, so a change there must use only calls that QDomElement and
// tXMLNode share.
bool ParseMMXML_Discs(tLibraryContext& Ctx, const QString& XMLFile, int T, int I, int D, const tXMLNode& Discs, QStringList& ErrorLog)
{
    return DiscsT(Ctx, XMLFile, T, I, D, Discs, ErrorLog);
}
