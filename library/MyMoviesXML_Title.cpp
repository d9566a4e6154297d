// The title document: plain fields, web-service ids, series parents, rating, personal data
// with the disc locations, and artwork names.
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_Artwork.h"
#include "library/MyMoviesXML_Internal.h"
#include "library/MyMoviesXML_TitleDocument.h"

#include "platform/DelphiDateTime.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_XMLGetters.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <utility>


namespace {

// "smb:" locations become UNC paths: smb://nas/movies/x -> \\nas\movies\x.
QString RewriteSmb(const QString& loc)
{
    // The prefix is matched in any case. Other locations come back untouched, forward slashes
    // included.
    if (!loc.startsWith(QStringLiteral("smb:"), Qt::CaseInsensitive)) return loc;
    // Dropping the four characters of the prefix leaves //nas/movies/x, whose leading slashes
    // become the UNC start.
    return loc.mid(4).replace('/', '\\');
}

// Writes timed step lines to the given log. Times run from construction, not from the previous
// step, so a step's own cost is the difference between two lines. The log is held by reference and
// must outlive the object.
class PerfSteps
{
public:
    PerfSteps(bool on, QStringList& log) : on_(on), log_(log)
    {
        if (on_) timer_.start();
    }
    void step(const char* text)
    {
        // The timer was not started when logging is off, so it must not be read here.
        if (!on_) return;
        log_.append(QStringLiteral("         [") + QString::number(timer_.nsecsElapsed() / 1e9, 'f', 4) + QStringLiteral("] ") + QLatin1String(text));
    }

private:
    bool on_;
    QStringList& log_;
    QElapsedTimer timer_;
};

// Plain fields of the title element: the sort title as the node gives it, the box-set parent
// id read only for a box-set child.
template <class E>
void ReadPlainFields(const E& Root, tTitle& Title)
{
    // The empty default matters: ApplyPlainFields takes an empty sort title as the sign to use the
    // title's name.
    Title.SortTitle = GetNodeStrDef(Root, QStringLiteral("SortTitle"), QString());
    Title.SeriesBoxSetParent = GetNodeAttrBoolDef(Root, QStringLiteral("IsBoxSetParent"), false);
    Title.SeriesBoxSetChild = GetNodeAttrBoolDef(Root, QStringLiteral("IsBoxSetChild"), false);
    // Missing numbers get marker values instead of an error: -1 here, 9999 for the year and 999
    // for the running time.
    Title.CollectionNum = GetNodeIntDef(Root, QStringLiteral("CollectionNumber"), -1);
    Title.Barcode = GetNodeStrDef(Root, QStringLiteral("Barcode"), QStringLiteral("NONE"));
    Title.Country = GetNodeStrDef(Root, QStringLiteral("Country"), QString());
    // A missing Type element is mapped as if it said DVD.
    Title.DiscType = GetDiscType(GetNodeStrDef(Root, QStringLiteral("Type"), QStringLiteral("DVD")));
    Title.MediaType = GetMediaType(GetNodeStrDef(Root, QStringLiteral("MediaType"), QString()));
    Title.Edition = GetNodeStrDef(Root, QStringLiteral("Edition"), QString());
    Title.AspectRatio = GetNodeStrDef(Root, QStringLiteral("AspectRatio"), QStringLiteral("Unknown"));
    Title.VideoStandard = GetNodeStrDef(Root, QStringLiteral("VideoStandard"), QStringLiteral("Unknown"));
    Title.Year = GetNodeIntDef(Root, QStringLiteral("ProductionYear"), 9999);
    // A missing date element arrives as a null node and yields 99990101, in line with the 9999 of
    // a missing year.
    Title.ReleaseDate = ProcessDateString(Root.firstChildElement(QStringLiteral("ReleaseDate")));
    Title.AddedDate = ProcessDateString(Root.firstChildElement(QStringLiteral("Added")));
    Title.Runtime = GetNodeIntDef(Root, QStringLiteral("RunningTime"), 999);
    Title.Stars = GetNodeIntDef(Root, QStringLiteral("Rating"), 0);
    Title.Watched = GetNodeBoolDef(Root, QStringLiteral("Watched"), false);
    Title.IMDB = GetNodeStrDef(Root, QStringLiteral("IMDB"), QString());
    Title.YouTubeTrailerID = GetNodeStrDef(Root, QStringLiteral("YouTubeTrailerID"), QString());
    Title.Description = GetNodeStrDef(Root, QStringLiteral("Description"), QStringLiteral("Description Missing"));
    Title.ExtraFeatures = GetNodeStrDef(Root, QStringLiteral("ExtraFeatures"), QString());
    // Depends on SeriesBoxSetChild read above. For other titles the id is cleared, so a
    // ParentTitle element in the document has no effect on them.
    if (Title.SeriesBoxSetChild)
        Title.PID = GetChildNodeAttrStrDef(Root, QStringLiteral("ParentTitle"), QStringLiteral("ID"), QString());
    else
        Title.PID.clear();
}

// The plain fields into the title; a document without a sort title sorts by the title's name.
void ApplyPlainFields(tTitle& From, tTitle& Title)
{
    // Title.Title must already hold the name when this runs. A personal title or personal sort
    // title is applied later, in ApplyPersonalData, and the personal sort title then replaces this
    // value.
    Title.SortTitle = From.SortTitle.isEmpty() ? Title.Title : std::move(From.SortTitle);
    // These fields overwrite the title even when the document lacked them and the value is a
    // default. The lists in ApplyLists differ: they are replaced under a flag.
    Title.SeriesBoxSetParent = From.SeriesBoxSetParent;
    Title.SeriesBoxSetChild = From.SeriesBoxSetChild;
    Title.CollectionNum = From.CollectionNum;
    Title.Barcode = std::move(From.Barcode);
    Title.Country = std::move(From.Country);
    Title.DiscType = From.DiscType;
    Title.MediaType = From.MediaType;
    Title.Edition = std::move(From.Edition);
    Title.AspectRatio = std::move(From.AspectRatio);
    Title.VideoStandard = std::move(From.VideoStandard);
    Title.Year = From.Year;
    Title.ReleaseDate = std::move(From.ReleaseDate);
    Title.AddedDate = std::move(From.AddedDate);
    Title.Runtime = From.Runtime;
    Title.Stars = From.Stars;
    Title.Watched = From.Watched;
    Title.IMDB = std::move(From.IMDB);
    Title.YouTubeTrailerID = std::move(From.YouTubeTrailerID);
    Title.Description = std::move(From.Description);
    Title.ExtraFeatures = std::move(From.ExtraFeatures);
    Title.PID = std::move(From.PID);
}

// Studios, audio tracks, subtitles, child titles and the movies of a collection.
template <class E>
void ReadLists(const E& Root, tTitleDocument& Doc)
{
    tTitle& Title = Doc.Fields;
    // The result is kept as a flag because ApplyLists replaces the title's list when it is set and
    // otherwise keeps the list the title has.
    Doc.HasStudios = GetNodeChildsIntoArrayOfStr(Root, QStringLiteral("Studios"), Title.Studios);
    const auto audio = Root.firstChildElement(QStringLiteral("AudioTracks"));
    if (!audio.isNull()) {
        // Set by the presence of the element, not by its content: an AudioTracks element without
        // children clears the title's tracks when applied.
        Doc.HasAudioTracks = true;
        for (auto a = audio.firstChildElement(); !a.isNull(); a = a.nextSiblingElement()) {
            tAudioTracks t;
            t.Channels = GetNodeAttrStrDef(a, QStringLiteral("Channels"), QString());
            t.AudioType = GetNodeAttrStrDef(a, QStringLiteral("Type"), QString());
            t.Language = GetNodeAttrStrDef(a, QStringLiteral("Language"), QString());
            Title.AudioTracks.append(t);
        }
    }
    Doc.HasSubtitles = GetNodeChildsAttribsIntoArrayOfStr(Root, QStringLiteral("Subtitles"), QStringLiteral("Language"), QString(), Title.Subtitles);
    Doc.HasChildTitles = GetNodeChildsAttribsIntoArrayOfStr(Root, QStringLiteral("ChildTitles"), QStringLiteral("ID"), QString(), Title.ChildTitles);
    const auto movies = Root.firstChildElement(QStringLiteral("Movies"));
    if (!movies.isNull()) {
        Doc.HasMovies = true;
        int n = 0;
        // The order number is the position among all child elements, whatever their tag. Children
        // Movie, TVSerie, Movie get 0, 1, 2.
        for (auto m = movies.firstChildElement(); !m.isNull(); m = m.nextSiblingElement(), ++n) {
            tMovie mv;
            mv.ID = GetNodeAttrStrDef(m, QStringLiteral("ID"), QString());
            mv.Title = GetNodeAttrStrDef(m, QStringLiteral("Title"), QString());
            mv.Order = n;
            // Tags are compared case sensitively; any tag other than these two counts as other
            // media.
            mv.MediaType = m.tagName() == QLatin1String("Movie") ? mtMovie : m.tagName() == QLatin1String("TVSerie") ? mtTV
                                                                                                                     : mtOther;
            Title.Movie.append(mv);
        }
    }
}

void ApplyLists(tTitleDocument& Doc, tTitle& Title)
{
    // A list absent from the document leaves the title's list as it was. The moves empty Doc, so
    // it can be applied once.
    if (Doc.HasStudios) Title.Studios = std::move(Doc.Fields.Studios);
    if (Doc.HasAudioTracks) Title.AudioTracks = std::move(Doc.Fields.AudioTracks);
    if (Doc.HasSubtitles) Title.Subtitles = std::move(Doc.Fields.Subtitles);
    if (Doc.HasChildTitles) Title.ChildTitles = std::move(Doc.Fields.ChildTitles);
    if (Doc.HasMovies) Title.Movie = std::move(Doc.Fields.Movie);
}

template <class E>
void ReadWebServiceIds(const E& Root, tTitle& Title)
{
    // Ids are entered in a fixed order, and empty ones are left out. The TV series id is also
    // stored by itself in TVSeriesID, since NoteSeriesParent groups titles by it.
    Title.WebServiceIDs.clear();
    const QString ws = GetNodeStrDef(Root, QStringLiteral("WebServiceID"), QString());
    if (!ws.isEmpty()) Title.WebServiceIDs.append({QStringLiteral("WebService"), ws});
    const QString mws = GetNodeStrDef(Root, QStringLiteral("MovieWebServiceID"), QString());
    if (!mws.isEmpty()) Title.WebServiceIDs.append({QStringLiteral("MovieWebService"), mws});
    Title.TVSeriesID = GetNodeStrDef(Root, QStringLiteral("TVWebServiceID"), QString());
    if (!Title.TVSeriesID.isEmpty()) Title.WebServiceIDs.append({QStringLiteral("TVWebService"), Title.TVSeriesID});
}

// The series parent of a TV title, entered once per series id; a TV title without a series
// id is logged and shown as other media.
void NoteSeriesParent(tLibraryContext& Ctx, tTitle& Title, QList<tTitle>& TVParents, QStringList& ErrorLog)
{
    if (!Title.TVSeriesID.isEmpty() && Title.MediaType == mtTV) {
        // Held across both the lookup and the append, so that two threads under this lock cannot
        // both find the id missing and enter the parent twice.
        QMutexLocker lock(&Ctx.SyncLock);
        if (!MMXML::SeriesParentListed(TVParents, Title.TVSeriesID)) {
            // The reference is valid as long as TVParents does not grow again, which holds to the
            // end of this block.
            tTitle& p = TVParents.emplaceBack(); // made in its place, not aside and moved there
            p.ID = Title.TVSeriesID;
            // The parent's name is the part before the first colon: "Lost: Season 1" gives "Lost".
            // Without a colon the whole name is used. The sort title is copied uncut.
            const int colon = Title.Title.indexOf(':');
            p.Title = colon < 0 ? Title.Title : Title.Title.left(colon);
            p.SortTitle = Title.SortTitle;
            p.Directory = Title.Directory;
            p.IMDB = Title.IMDB;
            p.AddedDate = Title.AddedDate;
            p.TVSeriesParent = true;
            p.MediaType = mtTV;
            p.Online = true;
        }
    }

    // The opposite case to the block above, which needs a series id, so one call does at most one
    // of the two. The changed media type stays with the title for the rest of the import.
    if (Title.MediaType == mtTV && Title.TVSeriesID.isEmpty()) {
        ErrorLog.append(QStringLiteral("[ERROR] A title set as a 'TV Series' is missing the required TVWebServiceID: \"") + Title.Title + '"');
        ErrorLog.append(QStringLiteral("        Overriding Media Type during import, setting it to 'Other Media Types' to allow title to display in TGX."));
        ErrorLog.append(QStringLiteral("        Please assign a TV Series to the title in My Movies to enable TV Series Grouping."));
        ErrorLog.append(QStringLiteral(" "));
        Title.MediaType = mtOther;
    }
}

template <class E>
void ReadLocalTrailer(const E& Root, tTitleDocument& Doc)
{
    const auto trailer = Root.firstChildElement(QStringLiteral("LocalTrailer"));
    // Without the element HasTrailer stays false, and ParseTitleT keeps the trailers the title
    // already has.
    if (trailer.isNull()) return;
    tTrailer t;
    t.TrailerLoc = GetNodeStrDef(trailer, QStringLiteral("URL"), QString());
    t.TrailerType = GetNodeStrDef(trailer, QStringLiteral("Type"), QStringLiteral("0"));
    // The list is set to this single entry, so applying it replaces any earlier trailers of the
    // title.
    Doc.Fields.Trailers = {t};
    Doc.HasTrailer = true;
}

template <class E>
void ReadParentalRating(const E& Root, tTitleDocument& Doc)
{
    const auto rating = Root.firstChildElement(QStringLiteral("ParentalRating"));
    if (rating.isNull()) return;
    // The flag covers the whole group: once the element exists, missing values inside it are
    // applied as defaults, such as -1 for the rating id.
    Doc.HasParentalRating = true;
    Doc.Fields.TVRating = GetNodeAttrBoolDef(rating, QStringLiteral("TV"), false);
    Doc.Fields.RatedAdult = GetNodeAttrBoolDef(rating, QStringLiteral("Adult"), false);
    Doc.Fields.RatingID = GetNodeIntDef(rating, QStringLiteral("Value"), -1);
    Doc.Fields.RatedDesc = GetNodeStrDef(rating, QStringLiteral("Description"), QString());
}

void ApplyParentalRating(tTitleDocument& Doc, tTitle& Title)
{
    if (!Doc.HasParentalRating) return;
    Title.TVRating = Doc.Fields.TVRating;
    Title.RatedAdult = Doc.Fields.RatedAdult;
    Title.RatingID = Doc.Fields.RatingID;
    Title.RatedDesc = std::move(Doc.Fields.RatedDesc);
    // Derived from the country as well as the rating, so ApplyPlainFields must have set
    // Title.Country before this runs.
    Title.Rated = GetRating(Title.Country, Title.RatingID, Title.TVRating);
}

// Frame rate and format, from the media information or else the older video details.
template <class E>
void ReadVideoDetails(const E& Root, tTitleDocument& Doc)
{
    auto from = Root.firstChildElement(QStringLiteral("MediaInformation"));
    // The chained lookup needs no check in between: a missing MediaInfo gives a null node, its
    // child lookup gives null again, and the next line returns.
    if (from.isNull()) from = Root.firstChildElement(QStringLiteral("MediaInfo")).firstChildElement(QStringLiteral("VideoDetails"));
    if (from.isNull()) return;
    Doc.HasVideoDetails = true;
    Doc.Fields.FPS = GetNodeAttrStrDef(from, QStringLiteral("FPS"), QString());
    Doc.Fields.Format = GetNodeAttrStrDef(from, QStringLiteral("Format"), QString());
}

// Lending, location, online state, personal titles and the disc locations.
template <class E>
void ReadPersonalData(const E& Root, tTitleDocument& Doc)
{
    const auto personal = Root.firstChildElement(QStringLiteral("PersonalData"));
    // Without the element HasPersonal stays false, and ApplyPersonalData returns before it touches
    // lending, online state or discs.
    if (personal.isNull()) return;
    Doc.HasPersonal = true;
    Doc.Fields.LentTo = GetNodeAttrStrDef(personal, QStringLiteral("LentTo"), QString());
    Doc.Fields.DiscLoc = GetNodeAttrStrDef(personal, QStringLiteral("Location"), QString());
    Doc.Fields.Online = GetNodeAttrBoolDef(personal, QStringLiteral("Online"), false);
    Doc.PersonalTitle = GetNodeAttrStrDef(personal, QStringLiteral("PersonalTitle"), QString());
    Doc.PersonalSortTitle = GetNodeAttrStrDef(personal, QStringLiteral("PersonalSortTitle"), QString());
    const auto locations = personal.firstChildElement(QStringLiteral("DiscLocations"));
    if (locations.isNull()) return;
    // Kept apart from the list itself: ApplyPersonalData puts the title offline when the element
    // is missing.
    Doc.HasLocations = true;
    for (auto e = locations.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        tTitleDocLocation l;
        l.Name = GetNodeAttrStrDef(e, QStringLiteral("Name"), QString());
        // Rewritten while reading, so that disc matching, the mounted-file test and the stored
        // location all work on the UNC form.
        l.LocationA = RewriteSmb(GetNodeAttrStrDef(e, QStringLiteral("LocationA"), QString()));
        l.TypeA = GetNodeAttrStrDef(e, QStringLiteral("TypeA"), QString());
        l.LocationB = RewriteSmb(GetNodeAttrStrDef(e, QStringLiteral("LocationB"), QString()));
        l.TypeB = GetNodeAttrStrDef(e, QStringLiteral("TypeB"), QString());
        Doc.Locations.append(std::move(l));
    }
}

// The title's disc whose location matches loc without regard to case and to the form of the
// delimiters; -1 when none.
int FindDisc(const tTitle& Title, const QString& loc)
{
    // The wanted key is made once before the loop; each disc's key is made as it is compared. The
    // first matching disc wins.
    const QString l = MMXML::LocationKey(loc);
    for (int k = 0; k < Title.DiscInfo.size(); ++k)
        if (MMXML::LocationKey(Title.DiscInfo[k].Loc) == l) return k;
    return -1;
}

// Whole-title mode: every location of the document becomes a disc of the title (once);
// true when the document gives any location.
bool AddDocumentLocations(tTitle& Title, const QList<tTitleDocLocation>& locations, const QString& mounted)
{
    bool anyLocation = false;
    for (const tTitleDocLocation& e : locations) {
        // One location entry can hold two sides, A and B, and so give up to two discs under the
        // same name.
        for (int side = 0; side < 2; ++side) {
            const QString& loc = side == 0 ? e.LocationA : e.LocationB;
            if (loc.isEmpty()) continue;
            // Set before the duplicate check: a location that is already a disc still counts, and
            // the title is not put offline for lack of locations.
            anyLocation = true;
            // The first location given becomes the directory of a title that has none, even if its
            // disc is already listed.
            if (Title.Directory.isEmpty()) Title.Directory = loc;
            if (FindDisc(Title, loc) >= 0) continue;
            tDiscInfo d;
            d.Container = GetContainer(MMXML::ExtractFileExt(loc));
            d.Name = e.Name;
            d.Side = side == 0 ? dsA : dsB;
            d.Loc = loc;
            d.Typ = side == 0 ? e.TypeA : e.TypeB;
            // mounted was lower-cased by ApplyPersonalData, so just loc needs lowering here. This
            // compares the plain text, not the LocationKey form used to find discs.
            d.InDrive = d.Typ == QLatin1String("2") && mounted == loc.toLower();
            Title.DiscInfo.append(std::move(d));
        }
    }
    return anyLocation;
}

// Folder-disc mode: the first location of the document that names the folder disc (or, for
// a playable file, its folder) marks it found and becomes a disc of the title when it is not
// one yet. The title's current disc, -1 when no location names the folder disc.
int AddFolderDiscLocation(tTitle& Title, const QList<tTitleDocLocation>& locations, tDirDiscInfo& FD, const tDirectoryRec& Folder,
    const QString& mounted)
{
    int current = -1;
    // Both keys stay the same throughout the search, so they are made once, ahead of the loops.
    const QString fdLoc = MMXML::LocationKey(FD.Loc);
    const QString dirKey = MMXML::LocationKey(Folder.Directory);
    bool done = false;
    // done ends both loops, so at most one location is taken for the folder disc.
    for (qsizetype k = 0; k < locations.size() && !done; ++k) {
        const tTitleDocLocation& e = locations[k];
        for (int side = 0; side < 2 && !done; ++side) {
            const QString& loc = side == 0 ? e.LocationA : e.LocationB;
            if (loc.isEmpty()) continue;
            const QString l = MMXML::LocationKey(loc);
            if (l == fdLoc)
                FD.Found = true;
            else if (PlayContainers.Contains(FD.Container) && l == dirKey)
                FD.Found = true;
            if (!FD.Found) continue;
            done = true;
            // Looks for the scanned location, not loc, because in the folder case loc names the
            // directory and not the disc.
            current = FindDisc(Title, FD.Loc);
            // The title already has this disc, so its index is returned and its entry stays
            // unchanged. done is set, which stops the outer loop as well.
            if (current >= 0) break;
            tDiscInfo d;
            // The container comes from the scan, while name, side and type come from the document.
            d.Container = FD.Container;
            d.Name = e.Name;
            d.Side = side == 0 ? dsA : dsB;
            d.Typ = side == 0 ? e.TypeA : e.TypeB;
            if (fdLoc == l) {
                // The document's text, unless only its delimiters differ from the
                // scan's: the disc keeps the form the scan (and the snapshot) use.
                d.Loc = loc.compare(FD.Loc, Qt::CaseInsensitive) == 0 ? loc : FD.Loc;
                d.InDrive = d.Typ == QLatin1String("2") && mounted == d.Loc.toLower();
            } else {
                // The document named just the folder, so the disc takes the file path found by the
                // scan. Its drive state then rests on being the mounted ISO, not on the document's
                // type.
                d.Loc = FD.Loc;
                d.InDrive = FD.Container == ctISO && FD.Loc.toLower() == mounted;
            }
            Title.DiscInfo.append(std::move(d));
            current = int(Title.DiscInfo.size()) - 1;
        }
    }
    return current;
}

// Lending, location, online state and personal titles, and the discs of the document's
// locations. The title's current disc (folder-disc mode), -1 when none.
int ApplyPersonalData(tLibraryContext& Ctx, tTitleDocument& Doc, tTitle& Title, bool folderMode, tDirDiscInfo& FD,
    const tDirectoryRec& Folder)
{
    // Returning -1 tells AddFolderDisc that no disc was matched, so in folder-disc mode it can
    // still add the scanned one.
    if (!Doc.HasPersonal) return -1;
    Title.LentTo = std::move(Doc.Fields.LentTo);
    Title.Lent = !Title.LentTo.isEmpty();
    Title.DiscLoc = std::move(Doc.Fields.DiscLoc);
    Title.Online = Doc.Fields.Online;
    // An offline folder disc overrides the online state given by the document, so this has to
    // follow the assignment above.
    if (folderMode && FD.Container == ctOffline) Title.Online = false;
    // Runs after NoteSeriesParent, so a series parent carries the document's name, not the
    // personal one. An empty personal title leaves the name alone.
    if (!Doc.PersonalTitle.isEmpty()) Title.Title = Doc.PersonalTitle;
    if (!Doc.PersonalSortTitle.isEmpty()) Title.SortTitle = Doc.PersonalSortTitle;

    // Must come before the locations are added: under this program name the former discs go and
    // the list is rebuilt from here on.
    if (Ctx.Options.ProgramName == QLatin1String("QHB")) Title.DiscInfo.clear();

    const QString mounted = Ctx.LastMountedFile.toLower();
    bool anyLocation = false;
    int current = -1;
    // A series entry takes neither branch, so current stays -1 and AddFolderDisc picks its episode
    // entry.
    if (!folderMode)
        anyLocation = AddDocumentLocations(Title, Doc.Locations, mounted);
    else if (!FD.TVSeries)
        current = AddFolderDiscLocation(Title, Doc.Locations, FD, Folder, mounted);
    // Offline without locations, and for the series entry of a folder.
    if (!Doc.HasLocations || (!folderMode && !anyLocation) || (folderMode && FD.TVSeries)) Title.Online = false;
    return current;
}

// Folder-disc mode: the disc the folder entry stands for (the episode list of a series
// entry, else the folder disc itself when no location named it). The title's current disc.
int AddFolderDisc(tLibraryContext& Ctx, tTitle& Title, tDirDiscInfo& FD, int current)
{
    // An existing episode entry is reused, so parsing the same title again does not add a second
    // one.
    if (current < 0 && FD.TVSeries) {
        for (int k = 0; k < Title.DiscInfo.size(); ++k)
            if (Title.DiscInfo[k].Container == ctTVSeries) {
                current = k;
                break;
            }
        if (current < 0) {
            tDiscInfo d;
            d.Loc = QStringLiteral("Individual Episodes");
            d.Container = ctTVSeries;
            d.Name = QStringLiteral(" * View Episodes * ");
            d.InDrive = false;
            Title.DiscInfo.append(std::move(d));
            current = int(Title.DiscInfo.size()) - 1;
            // Set just when the entry is created; an entry found above leaves the flag as it is.
            Title.ShowEpisodes = true;
        }
        // Marks the folder entry as dealt with, which also keeps the block below from adding it as
        // an ordinary disc.
        FD.Found = true;
    }
    // The fallback for a disc that no location named. Series and box-set containers are left out,
    // as they do not stand for a single disc.
    if (!FD.Found && FD.Container != ctTVSeries && FD.Container != ctBoxSet) {
        tDiscInfo d;
        d.Loc = FD.Loc;
        d.Container = FD.Container;
        // The name is built from the last path element and the container's name in brackets, since
        // no document entry supplied one.
        d.Name = MMXML::LastPathElement(FD.Loc) + QStringLiteral(" (") + ContName(FD.Container) + QStringLiteral(")");
        d.InDrive = FD.Container == ctISO && FD.Loc.toLower() == Ctx.LastMountedFile.toLower();
        Title.DiscInfo.append(std::move(d));
        current = int(Title.DiscInfo.size()) - 1;
        FD.Found = true;
    }
    return current;
}

// Artwork names: the fixed names of the My Movies API in whole-title mode, else the files
// the scan listed in the folder, named after the current disc's file where it is playable.
void ReadArtwork(tTitle& Tt, bool folderMode, const tDirDiscInfo& FD, const tDirectoryRec& Folder, int current)
{
    if (!folderMode) {
        Tt.ImgCoverFront = QStringLiteral("mymovies-front.jpg");
        Tt.ImgCoverBack = QStringLiteral("mymovies-back.jpg");
        Tt.ImgFolder = QStringLiteral("folder.jpg");
        Tt.ImgFanArt = QStringLiteral("fanart.jpg");
        return;
    }
    QString base;
    // current may be -1, so it is range-checked before it is used as an index. If any condition
    // fails, base stays empty and no disc file name is passed on.
    if (FD.Container != ctBoxSet && FD.Container != ctOffline && current >= 0 && current < Tt.DiscInfo.size() && PlayContainers.Contains(Tt.DiscInfo[current].Container)) {
        const QString name = MMXML::ExtractFileName(Tt.DiscInfo[current].Loc);
        const QString ext = MMXML::ExtractFileExt(name);
        base = name;
        if (!ext.isEmpty()) base.remove(base.indexOf(ext, 0, Qt::CaseInsensitive), ext.size());
    }
    // Disc-folder fan art only for a folder disc that is a disc folder itself. The scan saw
    // every VIDEO_TS and BDMV folder of the title folder (a disc of that kind); one it did
    // not see need not be looked up on disk.
    MMXML::FillListedArtwork(Tt, Folder.Artwork, base, [&](tContainers kind, const QString& dir, const QString& sub) {
        if (!MMXML::IsFolderKind(FD.Container)) return false;
        // The scan's disc list can answer just for the title folder itself. For another directory
        // the check is skipped and the file is looked up directly.
        if (dir.compare(MMXML::ExcludeTrailingBackslash(Folder.Directory), Qt::CaseInsensitive) == 0) {
            bool seen = false;
            for (const tDirDiscInfo& d : Folder.DiscInfo)
                if (d.Container == kind) seen = true;
            if (!seen) return false;
        }
        return MMXML::LibraryFileExistsBelow(dir, sub, QStringLiteral("fanart.jpg"));
    });
}

// One pointer per thread, so an index set up on one thread has no effect on lookups in another.
// Null means SeriesParentListed searches the list itself.
thread_local MMXML::ScopedSeriesParentIndex* SeriesParents = nullptr;

} // namespace

// Makes this index the current one for the thread and remembers the one before, so scopes can
// nest. They must end on the same thread, in reverse order of creation.
MMXML::ScopedSeriesParentIndex::ScopedSeriesParentIndex(const QList<tTitle>& parents) : parents_(parents), outer_(SeriesParents)
{
    SeriesParents = this;
}

MMXML::ScopedSeriesParentIndex::~ScopedSeriesParentIndex()
{
    SeriesParents = outer_;
}

// Brings the set up to date before answering, by adding the parents appended since the last call.
// With 3 indexed and 5 in the list, entries 3 and 4 are added. This relies on the list growing at
// its end; an id changed in place is not noticed.
bool MMXML::ScopedSeriesParentIndex::Listed(const QString& id)
{
    // A list shorter than the indexed part means entries were removed, so the set may hold stale
    // ids and is built again from the start.
    if (indexed_ > parents_.size()) { // emptied behind the index's back: indexed anew
        ids_.clear();
        indexed_ = 0;
    }
    for (; indexed_ < parents_.size(); ++indexed_) ids_.insert(parents_[indexed_].ID);
    return ids_.contains(id);
}

bool MMXML::SeriesParentListed(const QList<tTitle>& parents, const QString& id)
{
    // The index is used when it covers this very list; otherwise a linear search follows.
    // NoteSeriesParent calls this under SyncLock, so the index catches up under that lock too.
    if (SeriesParents && SeriesParents->Indexes(parents)) return SeriesParents->Listed(id);
    for (const tTitle& p : parents)
        if (p.ID == id) return true;
    return false;
}

namespace {

template <class E>
QString ProcessDateStringT(const E& Node)
{
    // Returned for a missing node and for text that does not split into exactly three parts.
    static const QString none = QStringLiteral("99990101");
    if (Node.isNull()) return none;
    // Dashes are turned into slashes first, so 7-4-2010 and 7/4/2010 give the same result.
    const QStringList parts = Node.text().replace('-', '/').split('/');
    if (parts.size() != 3) return none;
    // Month, day, year: the pieces are taken as they stand (no calendar check).
    return parts[2].left(4) + (QStringLiteral("0") + parts[0]).right(2) + (QStringLiteral("0") + parts[1]).right(2);
}

// Reads the element into Doc and touches no title or library context, so this half needs no lock.
// The Has flags record which groups were present; ParseTitleT later uses them to decide what to
// replace.
template <class E>
void ReadTitleDocumentT(const E& Root, tTitleDocument& Doc)
{
    // A reused Doc must start empty, because several readers append to lists and set their flags
    // just when an element exists.
    Doc = tTitleDocument();
    Doc.ID = GetNodeStrDef(Root, QStringLiteral("ID"), QString());
    const auto localTitle = Root.firstChildElement(QStringLiteral("LocalTitle"));
    Doc.HasLocalTitle = !localTitle.isNull();
    if (Doc.HasLocalTitle) Doc.LocalTitle = localTitle.text();
    ReadPlainFields(Root, Doc.Fields);
    ReadLists(Root, Doc);
    ReadWebServiceIds(Root, Doc.Fields);
    ReadLocalTrailer(Root, Doc);
    const auto persons = Root.firstChildElement(QStringLiteral("Persons"));
    // A missing element leaves HasPersons false, so the title keeps its cast and crew instead of
    // having them cleared.
    if (!persons.isNull()) Doc.HasPersons = ParseMMXML_Persons(persons, Doc.Fields.CastCrew);
    ReadParentalRating(Root, Doc);
    ReadVideoDetails(Root, Doc);
    ReadPersonalData(Root, Doc);
    // Discs are noted but not read here: ParseTitleT goes back to Root for them, so the XML must
    // stay alive until then.
    Doc.HasDiscs = !Root.firstChildElement(QStringLiteral("Discs")).isNull();
    // Genres and categories are gathered as raw text, without MergeGenreCats, because merging
    // would change a list outside Doc.
    for (const bool genres : {true, false}) {
        const auto list = Root.firstChildElement(genres ? QStringLiteral("Genres") : QStringLiteral("Categories"));
        if (list.isNull()) continue;
        QStringList& texts = genres ? Doc.Genres : Doc.Categories;
        for (auto e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) texts.append(e.text());
        (genres ? Doc.HasGenres : Doc.HasCategories) = true;
    }
}

// Applies a read document to title T. The order counts: plain fields first, as the series parent,
// the rating and the rental check read them; then personal data, which may rename the title and
// add discs; then the folder disc, and artwork last, as it needs the current disc. Strings and
// lists are moved out of Doc, so a document serves for one call.
template <class E>
void ParseTitleT(tLibraryContext& Ctx, const QString& XMLFile, const E& Root, tTitleDocument& Doc, int T, int I, int D,
    QList<tTitle>& TVParents, QStringList& ErrorLog, QStringList& RentalList)
{
    if (T < 0 || T >= Ctx.MovieDB.Title.size()) return;
    tTitle& Title = Ctx.MovieDB.Title[T];
    const bool folderMode = D >= 0;
    tDirDiscInfo dummyDisc;
    // When no folder disc exists, the local object takes its place, so later code can read and
    // write FD without null checks. What is written to it is lost on return.
    tDirDiscInfo& FD = folderMode && MMXML::FolderDisc(Ctx, I, D) ? *MMXML::FolderDisc(Ctx, I, D) : dummyDisc;
    tDirectoryRec dummyFolder;
    tDirectoryRec& Folder = folderMode && MMXML::Folder(Ctx, I) ? *MMXML::Folder(Ctx, I) : dummyFolder;

    Title.LastChanged = DelphiNow();
    // Timings are taken for every hundredth I, such as 0, 100 and 200, and just when PerfMon is
    // on.
    PerfSteps perf(Ctx.Options.PerfMon && I % 100 == 0, Ctx.PerformanceLog);
    perf.step("Beginning Title Main Parsing");

    ApplyPlainFields(Doc.Fields, Title);
    // Matches "rental" anywhere in the edition, in any case. The list is shared between callers,
    // hence the lock; the name entered is the one before any personal title.
    if (Title.Edition.toLower().contains(QStringLiteral("rental"))) {
        QMutexLocker lock(&Ctx.SyncLock);
        RentalList.append(Title.Title);
    }
    // The API's watched state is the program's own too; in a folder the flag files decide.
    if (!folderMode) Title.WatchedTGX = Title.Watched;

    perf.step("Loading Studios into Array");
    ApplyLists(Doc, Title);

    perf.step("Processing Flag Files");
    if (folderMode) ProcessFlagFiles(Ctx, Title, I);

    perf.step("Processing WebServiceIDs");
    Title.WebServiceIDs = std::move(Doc.Fields.WebServiceIDs);
    Title.TVSeriesID = std::move(Doc.Fields.TVSeriesID);
    // Needs the media type, sort title and dates from ApplyPlainFields and the series id set just
    // above. It may change the media type to mtOther.
    NoteSeriesParent(Ctx, Title, TVParents, ErrorLog);
    if (Doc.HasTrailer) Title.Trailers = std::move(Doc.Fields.Trailers);

    perf.step("Processing Persons");
    if (Doc.HasPersons) Title.CastCrew = std::move(Doc.Fields.CastCrew);

    perf.step("Processing Parental Ratings");
    ApplyParentalRating(Doc, Title);

    perf.step("Processing MediaInfo");
    if (Doc.HasVideoDetails) {
        Title.FPS = std::move(Doc.Fields.FPS);
        Title.Format = std::move(Doc.Fields.Format);
    }

    perf.step("Processing Personal Data");
    // Doc must still hold its personal fields here. The call may also set FD.Found, which
    // AddFolderDisc reads next.
    int current = ApplyPersonalData(Ctx, Doc, Title, folderMode, FD, Folder); // the title's current disc
    if (folderMode) current = AddFolderDisc(Ctx, Title, FD, current);

    perf.step("Processing Discs");
    // Runs once the title's discs from locations and folder are in place. Root must belong to the
    // same document that Doc was read from.
    if (Doc.HasDiscs) ParseMMXML_Discs(Ctx, XMLFile, T, I, D, Root.firstChildElement(QStringLiteral("Discs")), ErrorLog);

    perf.step("Processing Artwork");
    // Looks the title up again by index: ParseMMXML_Discs received the whole context, and the
    // earlier reference would not survive a change in the size of the list.
    ReadArtwork(Ctx.MovieDB.Title[T], folderMode, FD, Folder, current);
    perf.step("Processing MediaInfo");
}

} // namespace

QString ProcessDateString(const QDomElement& Node)
{
    return ProcessDateStringT(Node);
}

QString ProcessDateString(const tXMLNode& Node)
{
    return ProcessDateStringT(Node);
}

void ReadTitleDocument(const QDomElement& Root, tTitleDocument& Doc)
{
    ReadTitleDocumentT(Root, Doc);
}

void ReadTitleDocument(const tXMLNode& Root, tTitleDocument& Doc)
{
    ReadTitleDocumentT(Root, Doc);
}


void ParseMMXML_Title(tLibraryContext& Ctx, const QString& XMLFile, const QDomElement& Root, int T, int I, int D, QList<tTitle>& TVParents,
    QStringList& ErrorLog, QStringList& RentalList)
{
    // Checked before reading, so a bad index costs no parsing. ParseTitleT checks again for
    // callers that bring their own document.
    if (T < 0 || T >= Ctx.MovieDB.Title.size()) return;
    tTitleDocument doc;
    ReadTitleDocument(Root, doc);
    ParseMMXML_Title(Ctx, XMLFile, Root, doc, T, I, D, TVParents, ErrorLog, RentalList);
}

// For callers that have read the document beforehand, for instance to keep reading apart from
// applying. Root is still needed for the Discs element, and Doc is left partly emptied.
void ParseMMXML_Title(tLibraryContext& Ctx, const QString& XMLFile, const QDomElement& Root, tTitleDocument& Doc, int T, int I, int D,
    QList<tTitle>& TVParents, QStringList& ErrorLog, QStringList& RentalList)
{
    ParseTitleT(Ctx, XMLFile, Root, Doc, T, I, D, TVParents, ErrorLog, RentalList);
}

// The same contract for tXMLNode input; sharing ParseTitleT keeps both node types to one order of
// steps.
void ParseMMXML_Title(tLibraryContext& Ctx, const QString& XMLFile, const tXMLNode& Root, tTitleDocument& Doc, int T, int I, int D,
    QList<tTitle>& TVParents, QStringList& ErrorLog, QStringList& RentalList)
{
    ParseTitleT(Ctx, XMLFile, Root, Doc, T, I, D, TVParents, ErrorLog, RentalList);
}
