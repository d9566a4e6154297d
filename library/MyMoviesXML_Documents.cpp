// Movie, series and episode documents of the exporter: grouped layout ("Global",
// "LanguageSpecific", "CountrySpecific", "Personal", "RemoteIDs" and the lists).
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_Artwork.h"
#include "library/MyMoviesXML_Internal.h"
#include "library/MyMoviesXML_TitleDocument.h"

#include "platform/DelphiDateTime.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_XMLGetters.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <utility>


namespace {

QDomElement Child(const QDomElement& e, const char* name)
{
    return e.firstChildElement(QLatin1String(name));
}

tXMLNode Child(const tXMLNode& e, const char* name)
{
    return e.firstChildElement(QString::fromLatin1(name));
}

// Removes the first occurrence of part (any letter case).
QString RemoveFirstCI(const QString& s, const QString& part)
{
    const int i = s.indexOf(part, 0, Qt::CaseInsensitive);
    if (i < 0) return s;
    return s.left(i) + s.mid(i + part.size());
}

QString WithoutExtension(const QString& path)
{
    const QString ext = MMXML::ExtractFileExt(path);
    return ext.isEmpty() ? path : path.left(path.size() - ext.size());
}

// A converted date that names no day of the calendar (an ISO "2009-12-05" read as
// month/day/year gives "050912") stands for no date.
QString DateOrNone(const QString& yyyymmdd)
{
    if (QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd")).isValid()) return yyyymmdd;
    return QStringLiteral("99990101");
}

void ExporterDebug(const tScanOptions& Options, const QString& line)
{
    if (Options.ProgramName == QLatin1String("TGXE")) DebugLogWrite(LogSafeText(line), QString(), false);
}

} // namespace

template <class E>
static bool ParseMMXML_MovieT(tLibraryContext& Ctx, const E& Root, const QString& XMLFile, const tDirectoryRec& Directory, tTitle& Title, int I)
{
    if (Root.isNull()) return false;
    // The import marks the title as changed now.
    Title.LastChanged = DelphiNow();
    // The global group: year, running time, stars, adult mark.
    const auto global = Child(Root, "Global");
    Title.Year = GetNodeIntDef(global, QStringLiteral("Year"), 9999);
    Title.Runtime = GetNodeIntDef(global, QStringLiteral("Runningtime"), 999);
    Title.Stars = GetNodeIntDef(global, QStringLiteral("Rating"), 0);
    Title.RatedAdult = GetNodeBoolDef(global, QStringLiteral("Adult"), false);
    // The language group: sort title, description, trailer id.
    const auto language = Child(Root, "LanguageSpecific");
    Title.SortTitle = GetNodeStrDef(language, QStringLiteral("SortTitle"), Title.Title);
    Title.Description = GetNodeStrDef(language, QStringLiteral("Description"), QStringLiteral("Description Missing"));
    Title.YouTubeTrailerID = GetNodeStrDef(language, QStringLiteral("YoutubeTrailerId"), QString());
    // The country group: country and its parental rating.
    const auto country = Child(Root, "CountrySpecific");
    Title.Country = GetNodeStrDef(country, QStringLiteral("Country"), QString());
    Title.RatingID = GetNodeIntDef(country, QStringLiteral("Rating"), -1);
    Title.RatedDesc = GetNodeStrDef(country, QStringLiteral("RatingCause"), QString());
    // Production companies are the studios.
    for (auto c = Child(Root, "ProductionCompanies").firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        Title.Studios.append(c.text());
    // Each spoken language becomes a stereo PCM audio track.
    for (auto c = Child(Root, "SpokenLanguages").firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        tAudioTracks t;
        t.Language = c.text();
        t.Channels = QStringLiteral("2.0");
        t.AudioType = QStringLiteral("PCM");
        Title.AudioTracks.append(t);
    }
    // The personal group: the owner's data of the title, and for the API its media path.
    QString workingFile = XMLFile;
    QString path;
    // Without the group every read gives its default (for the API: no path, no folder).
    const auto personal = Child(Root, "Personal");
    Title.CollectionNum = GetNodeIntDef(personal, QStringLiteral("CollectionNumber"), -1);
    Title.DiscLoc = GetNodeStrDef(personal, QStringLiteral("Location"), QString());
    Title.LentTo = GetNodeStrDef(personal, QStringLiteral("LentTo"), QString());
    Title.Lent = !Title.LentTo.isEmpty();
    const QString trailer = GetNodeStrDef(personal, QStringLiteral("LocalTrailer"), QString());
    if (!trailer.isEmpty())
        Title.Trailers = {tTrailer{QStringLiteral("0"), trailer}};
    else
        Title.Trailers.clear();
    Title.Watched = GetNodeBoolDef(personal, QStringLiteral("Watched"), false);
    const QString pt = GetNodeAttrStrDef(personal, QStringLiteral("Title"), QString());
    if (!pt.isEmpty()) Title.Title = pt;
    const QString pst = GetNodeAttrStrDef(personal, QStringLiteral("SortTitle"), QString());
    if (!pst.isEmpty()) Title.SortTitle = pst;
    Title.DiscType = GetDiscType(GetNodeStrDef(personal, QStringLiteral("Type"), QStringLiteral("Digital Copy")));
    Title.AddedDate = ProcessDateString(Child(personal, "Added"));
    Title.Online = GetNodeBoolDef(personal, QStringLiteral("Online"), false);
    ParseMMXML_GenreCats(Child(personal, "Categories"), Title.Cats, Ctx.MovieDB.MyCats);
    if (XMLFile == QLatin1String("MMAPI")) {
        path = GetNodeStrDef(personal, QStringLiteral("Path"), QString());
        const QString pathType = GetNodeStrDef(personal, QStringLiteral("PathType"), QStringLiteral("-1"));
        if (pathType == QLatin1String("-1") || pathType.isEmpty()) {
            workingFile.clear();
            Title.Directory.clear();
        } else if (pathType == QLatin1String("1")) {
            workingFile = path;
            Title.Directory = path;
        } else if (pathType == QLatin1String("2")) {
            workingFile = WithoutExtension(path);
            Title.Directory = MMXML::ExtractFilePath(path);
        }
    }
    // The fixed fields of a movie and its rating text.
    if (Title.SortTitle.isEmpty()) Title.SortTitle = Title.Title;
    Title.SeriesBoxSetParent = false;
    Title.SeriesBoxSetChild = false;
    Title.PID.clear();
    Title.Barcode = QStringLiteral("NONE");
    Title.MediaType = mtMovie;
    Title.TVRating = false;
    Title.Rated = GetRating(Title.Country, Title.RatingID, false);
    // Web-service ids; the IMDB one also as the title's IMDB id.
    for (auto c = Child(Root, "RemoteIDs").firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        MMXML::ForEachAttribute(c, [&](const QString& name, const QString& value) {
            if (name != QLatin1String("siteName")) return;
            Title.WebServiceIDs.append({value, c.text()});
            if (value == QLatin1String("IMDB")) Title.IMDB = c.text();
        });
    }
    // The scanned folder's watched and watch-list flag files.
    if (I >= 0) ProcessFlagFiles(Ctx, Title, I);
    // Genres; a document without them leaves the title's as they are.
    const auto genres = Child(Root, "Genres");
    if (!genres.isNull()) ParseMMXML_GenreCats(genres, Title.Genres, Ctx.MovieDB.MyGenres);
    // A document without persons leaves the title without cast and crew.
    ParseMMXML_Persons(Child(Root, "Persons"), Title.CastCrew);

    if (I < 0) {
        // Not from a scanned folder (the API): one disc at the media path, artwork named after it.
        tDiscInfo d;
        d.Loc = path;
        d.Container = GetContainer(MMXML::ExtractFileExt(path));
        d.TVSeries = false;
        d.Name = MMXML::ExtractFileName(path);
        d.InDrive = false;
        Title.DiscInfo = {d};
        const QString B = (workingFile.endsWith('\\') || workingFile.endsWith('/')) ? QString() : MMXML::ExtractFileName(workingFile);
        if (!B.isEmpty()) {
            Title.ImgCoverFront = B + QStringLiteral(".mymovies-front.jpg");
            Title.ImgCoverBack = B + QStringLiteral(".mymovies-back.jpg");
            Title.ImgFolder = B + QStringLiteral(".jpg");
            Title.ImgFanArt = B + QStringLiteral("-fanart.jpg");
        }
        if (Title.ImgCoverFront.isEmpty()) Title.ImgCoverFront = QStringLiteral("mymovies-front.jpg");
        if (Title.ImgCoverBack.isEmpty()) Title.ImgCoverBack = QStringLiteral("mymovies-back.jpg");
        if (Title.ImgFolder.isEmpty()) Title.ImgFolder = QStringLiteral("folder.jpg");
        if (Title.ImgFanArt.isEmpty()) Title.ImgFanArt = QStringLiteral("fanart.jpg");
        return true;
    }
    // From a scanned folder: the folder's discs and the artwork listed in it.
    Title.DiscInfo.clear();
    bool discFolders = false;
    for (const tDirDiscInfo& e : Directory.DiscInfo) {
        tDiscInfo d;
        d.Loc = e.Loc;
        d.Container = e.Container;
        d.TVSeries = e.TVSeries;
        d.Name = MMXML::ExtractFileName(e.Loc);
        d.InDrive = false;
        Title.DiscInfo.append(d);
        if (MMXML::IsFolderKind(e.Container)) discFolders = true;
    }
    const QString B = RemoveFirstCI(RemoveFirstCI(MMXML::ExtractFileName(XMLFile), QStringLiteral(".mymovies.xml")), QStringLiteral(".mmMovie.xml"));
    const tDirectoryRec* scanned = MMXML::Folder(Ctx, I);
    // Disc-folder fan art whenever the folder holds any disc folder.
    MMXML::FillListedArtwork(Title, scanned ? scanned->Artwork : Directory.Artwork, B,
        [&](tContainers, const QString& dir, const QString& sub) {
            return discFolders && MMXML::LibraryFileExists(dir + '\\' + sub + QStringLiteral("\\fanart.jpg"));
        });
    return true;
}

template <class E>
static bool ParseMMXML_SeriesT(const E& Root, tTitle& Title)
{
    if (Root.isNull()) return false;
    // Stamped as changed now; no negative collection number.
    Title.LastChanged = DelphiNow();
    Title.CollectionNum = GetNodeIntDef(Root, QStringLiteral("CollectionNumber"), -1);
    if (Title.CollectionNum < 0) Title.CollectionNum = 0;
    // The global group: stars (rounded), original airing, added date.
    const auto global = Child(Root, "Global");
    {
        const QString rating = GetNodeStrDef(global, QStringLiteral("Rating"), QStringLiteral("0"));
        bool ok = false;
        // A decimal number as the documents write it ("7.5"), whatever the user's locale;
        // thousands separators are not part of it.
        QLocale locale = QLocale::c();
        locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
        double v = locale.toDouble(rating.trimmed(), &ok);
        if (!ok || !std::isfinite(v)) v = 0;
        v = std::nearbyint(v);
        Title.Stars = v > 2147483647.0 ? 2147483647 : v < -2147483648.0 ? -2147483647 - 1
                                                                        : qint32(v);
    }
    Title.SeriesInfo.OrigRunTime = GetNodeIntDef(global, QStringLiteral("OriginalRunningTime"), 0);
    Title.SeriesInfo.DiscRunTime = GetNodeIntDef(global, QStringLiteral("DiscRunningTime"), 0);
    Title.SeriesInfo.OrigNetwork = GetNodeStrDef(global, QStringLiteral("OriginalNetwork"), QString());
    Title.SeriesInfo.OrigStatus = GetNodeStrDef(global, QStringLiteral("OriginalStatus"), QString());
    Title.SeriesInfo.FirstAired = GetNodeStrDef(global, QStringLiteral("FirstAired"), QString());
    Title.ReleaseDate = ProcessDateString(Child(global, "FirstAired"));
    Title.SeriesInfo.OrigAirTime = GetNodeStrDef(global, QStringLiteral("OriginalAirTime"), QString());
    Title.SeriesInfo.OrigCountry = GetNodeStrDef(global, QStringLiteral("OriginalCountry"), QString());
    Title.AddedDate = DateOrNone(ProcessDateString(Child(global, "Added")));
    // The language group: title, sort title, description; its absence shows in the title.
    const auto language = Child(Root, "LanguageSpecific");
    if (!language.isNull()) {
        Title.Title = GetNodeStrDef(language, QStringLiteral("Title"), QStringLiteral("Title Node Missing"));
        Title.SortTitle = GetNodeStrDef(language, QStringLiteral("SortTitle"), QStringLiteral("SortTitle Node Missing"));
        Title.Description = GetNodeStrDef(language, QStringLiteral("Description"), QStringLiteral("Description Node Missing"));
    } else {
        Title.Title = QStringLiteral("LanguageSpecific Node Missing");
    }
    // Web-service ids in document order; the IMDB one also as the title's IMDB id.
    const auto remote = Child(Root, "RemoteIDs");
    if (!remote.isNull()) {
        int count = 0;
        for (auto c = remote.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) ++count;
        Title.WebServiceIDs = QList<tWebServiceID>(count);
        int next = 0;
        for (auto c = remote.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (!c.hasAttribute(QStringLiteral("siteName"))) continue;
            const QString site = c.attribute(QStringLiteral("siteName"));
            if (next < Title.WebServiceIDs.size()) Title.WebServiceIDs[next++] = {site, c.text()};
            if (site == QLatin1String("IMDB")) Title.IMDB = c.text();
        }
    }
    // The country group: TV parental rating, and the first-aired date when the global one is none.
    const auto country = Child(Root, "CountrySpecific");
    Title.Country = GetNodeStrDef(country, QStringLiteral("Country"), QStringLiteral("United States"));
    const auto parental = Child(country, "ParentalRating");
    if (!parental.isNull()) {
        Title.TVRating = true;
        Title.RatingID = GetNodeIntDef(parental, QStringLiteral("Value"), -1);
        Title.RatedAdult = Title.RatingID > 5;
        Title.Rated = GetRating(Title.Country, Title.RatingID, true);
        Title.RatedDesc = GetNodeStrDef(parental, QStringLiteral("Description"), QString());
    }
    if (Title.ReleaseDate == QLatin1String("17530101") || Title.ReleaseDate == QLatin1String("99990101"))
        Title.ReleaseDate = ProcessDateString(Child(country, "FirstAired"));
    return true;
}

template <class E>
static void ReadEpisodeDocumentT(const E& Root, tEpisodeDocument& Doc)
{
    Doc = tEpisodeDocument();
    tEpisode& Episode = Doc.Fields;
    // The global group: numbers, series, web-service id, absolute number, rating.
    const auto global = Child(Root, "Global");
    Doc.Season = GetNodeIntDef(global, QStringLiteral("SeasonNumber"), -1);
    Doc.Episode = GetNodeIntDef(global, QStringLiteral("EpisodeNumber"), -1);
    Doc.SeriesID = GetNodeStrDef(global, QStringLiteral("SerieWebServiceID"), QString());
    Episode.ID = GetNodeStrDef(global, QStringLiteral("WebServiceID"), QString());
    Episode.AbsNum = GetNodeIntDef(global, QStringLiteral("AbsoluteNumber"), 0);
    Episode.Rating = GetNodeStrDef(global, QStringLiteral("Rating"), QString());
    // The language group: name (its text alone) and description.
    const auto language = Child(Root, "LanguageSpecific");
    Episode.Name = GetNodeStrDef(language, QStringLiteral("Title"), QString());
    Episode.Description = GetNodeStrDef(language, QStringLiteral("Description"), QString());
    // The country group: country and first-aired date.
    const auto country = Child(Root, "CountrySpecific");
    Episode.Country = GetNodeStrDef(country, QStringLiteral("Country"), QString());
    Episode.FirstAired = GetNodeStrDef(country, QStringLiteral("FirstAired"), QString());
    // The IMDB id among the web-service ids.
    for (auto c = Child(Root, "RemoteIDs").firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (c.attribute(QStringLiteral("siteName")) == QLatin1String("IMDB")) {
            Episode.IMDB = c.text();
            Doc.HasIMDB = true;
        }
    // The personal group: watched, and the media path unless it is a text file.
    const auto personal = Child(Root, "Personal");
    Episode.Watched = GetNodeBoolDef(personal, QStringLiteral("Watched"), false);
    const QString path = GetNodeStrDef(personal, QStringLiteral("Path"), QString());
    if (!path.isEmpty()) {
        const tContainers kind = GetContainer(MMXML::ExtractFileExt(path));
        if (kind != ctTXT) {
            Episode.Loc = path;
            Episode.Container = kind;
            Doc.HasPath = true;
        }
    }
    ParseMMXML_Persons(Child(Root, "Persons"), Episode.CastCrew);
}

bool ParseMMXML_Episode(tLibraryContext& Ctx, const QDomElement& Root, int TVSeason, int TVEpisode, tEpisode& Episode)
{
    tEpisodeDocument doc;
    ReadEpisodeDocument(Root, doc);
    return ParseMMXML_Episode(Ctx, doc, TVSeason, TVEpisode, Episode);
}

bool ParseMMXML_Episode(tLibraryContext& Ctx, tEpisodeDocument& Doc, int TVSeason, int TVEpisode, tEpisode& Episode)
{
    tEpisode& From = Doc.Fields;
    Episode.ID = std::move(From.ID);
    Episode.AbsNum = From.AbsNum;
    Episode.Rating = std::move(From.Rating);
    ExporterDebug(Ctx.Options, QStringLiteral("            WebServiceID=") + Episode.ID);
    Episode.Name = FormatEpisodeName(TVSeason, TVEpisode, From.Name);
    Episode.Description = std::move(From.Description);
    ExporterDebug(Ctx.Options, QStringLiteral("            Episode Name=") + Episode.Name);
    Episode.Country = std::move(From.Country);
    Episode.FirstAired = std::move(From.FirstAired);
    if (Doc.HasIMDB) Episode.IMDB = std::move(From.IMDB);
    Episode.Watched = From.Watched;
    if (Doc.HasPath) {
        Episode.Loc = std::move(From.Loc);
        Episode.Container = From.Container;
    }
    ExporterDebug(Ctx.Options, QStringLiteral("            Finished Parsing Episode \"") + Episode.Name + '"');
    return true;
}

bool ParseMMXML_Movie(tLibraryContext& Ctx, const QDomElement& Root, const QString& XMLFile, const tDirectoryRec& Directory, tTitle& Title, int I)
{
    return ParseMMXML_MovieT(Ctx, Root, XMLFile, Directory, Title, I);
}

bool ParseMMXML_Movie(tLibraryContext& Ctx, const tXMLNode& Root, const QString& XMLFile, const tDirectoryRec& Directory, tTitle& Title, int I)
{
    return ParseMMXML_MovieT(Ctx, Root, XMLFile, Directory, Title, I);
}

bool ParseMMXML_Series(const QDomElement& Root, tTitle& Title)
{
    return ParseMMXML_SeriesT(Root, Title);
}

bool ParseMMXML_Series(const tXMLNode& Root, tTitle& Title)
{
    return ParseMMXML_SeriesT(Root, Title);
}

void ReadEpisodeDocument(const QDomElement& Root, tEpisodeDocument& Doc)
{
    ReadEpisodeDocumentT(Root, Doc);
}

void ReadEpisodeDocument(const tXMLNode& Root, tEpisodeDocument& Doc)
{
    ReadEpisodeDocumentT(Root, Doc);
}
