#include "library/TGX_XMLImport.h"
#include "library/MyMoviesXML_Artwork.h"

#include "platform/CaseInsensitiveFile.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/LargePages.h"
#include "platform/MemoryRelease.h"
#include "platform/PagesAhead.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "library/MyMoviesXML_Internal.h"
#include "library/MyMoviesXML_TitleDocument.h"
#include "library/TGX_CoverArt.h"
#include "library/TGX_Seasons.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_XMLGetters.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutexLocker>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>


namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString Q = QStringLiteral("\"");

QString LoadFailureText(const QString& file, const QString& why)
{
    return QStringLiteral("Could not load ") + file + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

// Loads a library-form document into doc: into spare when one is given (a tree done with,
// whose room is used again), else into a new tree. A document that cannot be read or parsed
// raises.
tXMLNode LoadDocument(const QString& file, std::shared_ptr<tXMLTree>& doc, std::shared_ptr<tXMLTree> spare = {})
{
    QString error;
    // Opened under its own name first: the open answers whether it is there (no probe before
    // it), and only a document that is not there under that name is looked for without regard
    // to case.
    const QString mapped = MapPath(file);
    doc = spare ? std::move(spare) : std::make_shared<tXMLTree>();
    if (LoadXMLTreeFromFile(mapped, *doc, &error)) return doc->documentElement();
    const QString local = ResolveCaseInsensitive(mapped);
    if (local != mapped) {
        error.clear();
        if (LoadXMLTreeFromFile(local, *doc, &error)) return doc->documentElement();
    }
    throw EReadError(LoadFailureText(file, error));
}

// The file's modification date in the user's short date format ("" when it is gone).
QString FileDateText(const QString& file)
{
    const QFileInfo fi(ResolveCaseInsensitive(MapPath(file)));
    if (!fi.exists()) return {};
    return QLocale().toString(fi.lastModified().date(), QLocale::ShortFormat);
}

QString ReplaceFirst(const QString& s, const QString& part, const QString& with)
{
    const int i = s.indexOf(part);
    if (i < 0) return s;
    return s.left(i) + with + s.mid(i + part.size());
}

bool ListedIn(const QStringList& artwork, const QString& fullPath)
{
    return MMXML::ArtworkHas(artwork, fullPath);
}

int FindTitleExact(tLibraryContext& Ctx, const QString& id, bool last)
{
    int found = -1;
    for (int t = 0; t < Ctx.MovieDB.Title.size(); ++t)
        if (Ctx.MovieDB.Title[t].ID == id) {
            found = t;
            if (!last) break;
        }
    return found;
}

// The library titles by ID for one run of the import, so that every document finds its
// title without walking the whole library: per ID, exactly and case-folded both ways the
// documents compare it (ID.toLower(), ID.toUpper()), the indexes of the titles holding it
// in library order. A title whose ID is its own lower (upper) case form is found through the
// exact entry, so only the others get an entry of that case. Titles the import appends are
// entered by Sync, titles it renames by Renamed; a library whose size changed behind the
// import's back is indexed anew.
class TitleIdIndex
{
public:
    explicit TitleIdIndex(const tMovieDB& db) : db_(db) {}
    // Indexes the library anew when its size is not the one indexed.
    void Check()
    {
        if (ids_.size() != db_.Title.size()) Rebuild();
    }
    // Enters the titles appended since the last call.
    void Sync()
    {
        if (ids_.size() > db_.Title.size()) {
            Rebuild();
            return;
        }
        for (qsizetype t = ids_.size(); t < db_.Title.size(); ++t) {
            ids_.append(db_.Title[t].ID);
            Add(int(t), ids_.last());
        }
    }
    // Title t may have a new ID.
    void Renamed(int t)
    {
        Sync();
        if (t < 0 || t >= ids_.size() || ids_[t] == db_.Title[t].ID) return;
        Remove(t, ids_[t]);
        ids_[t] = db_.Title[t].ID;
        Add(t, ids_[t]);
    }
    // The first (or last) title whose ID equals id exactly; -1 when none.
    int Exact(const QString& id, bool last) const { return Pick(exact_, id, last); }
    // The first title whose ID.toLower() equals id.toLower(); -1 when none.
    int FirstLower(const QString& id) const { return FirstFolded(lower_, id.toLower()); }
    // The first title whose ID.toUpper() equals id.toUpper(); -1 when none.
    int FirstUpper(const QString& id) const { return FirstFolded(upper_, id.toUpper()); }

private:
    // The titles of one key in library order: nearly always one, held without an allocation.
    using Titles = QVarLengthArray<int, 2>;
    using Map = QHash<QString, Titles>;

    // The first title of key in a folded map or, holding key as its ID already, the exact one.
    int FirstFolded(const Map& folded, const QString& key) const
    {
        const int a = Pick(exact_, key, false);
        const int b = Pick(folded, key, false);
        return a < 0 ? b : b < 0 ? a
                                 : std::min(a, b);
    }
    // The case form of id that differs from it, or a null text when id is that form already
    // (the case change hands back the same text then, without a copy).
    static QString Differing(const QString& id, QString form)
    {
        if (form.constData() == id.constData() || form == id) return {};
        return form;
    }

    void Rebuild()
    {
        exact_.clear();
        lower_.clear();
        upper_.clear();
        ids_.clear();
        // Room for the titles the library has room for (the import reserves its own); the case
        // forms grow as far as IDs need them.
        exact_.reserve(db_.Title.capacity());
        ids_.reserve(db_.Title.capacity());
        Sync();
    }
    void Add(int t, const QString& id)
    {
        Insert(exact_, id, t);
        if (const QString lower = Differing(id, id.toLower()); !lower.isNull()) Insert(lower_, lower, t);
        if (const QString upper = Differing(id, id.toUpper()); !upper.isNull()) Insert(upper_, upper, t);
    }
    void Remove(int t, const QString& id)
    {
        Erase(exact_, id, t);
        if (const QString lower = Differing(id, id.toLower()); !lower.isNull()) Erase(lower_, lower, t);
        if (const QString upper = Differing(id, id.toUpper()); !upper.isNull()) Erase(upper_, upper, t);
    }
    static void Insert(Map& m, const QString& key, int t)
    {
        Titles& at = m[key];
        if (at.isEmpty() || at.back() < t) {
            at.append(t);
            return;
        }
        at.insert(std::lower_bound(at.begin(), at.end(), t), t);
    }
    static void Erase(Map& m, const QString& key, int t)
    {
        const auto it = m.find(key);
        if (it == m.end()) return;
        const auto at = std::find(it->begin(), it->end(), t);
        if (at != it->end()) it->erase(at);
        if (it->isEmpty()) m.erase(it);
    }
    static int Pick(const Map& m, const QString& key, bool last)
    {
        const auto it = m.constFind(key);
        if (it == m.constEnd() || it->isEmpty()) return -1;
        return last ? it->last() : it->first();
    }

    const tMovieDB& db_;
    QList<QString> ids_; // the ID each title is indexed under
    Map exact_, lower_, upper_;
};

// The scanned folders by Directory in lower case (the first of equal ones).
class FolderIndex
{
public:
    explicit FolderIndex(const tDirectories& dirs) : dirs_(dirs) {}
    const tDirectoryRec* Find(const QString& directory)
    {
        if (size_ != dirs_.size()) {
            byLower_.clear();
            byLower_.reserve(dirs_.size());
            for (qsizetype i = 0; i < dirs_.size(); ++i) {
                const QString key = dirs_.at(i).Directory.toLower();
                if (!byLower_.contains(key)) byLower_.insert(key, int(i));
            }
            size_ = dirs_.size();
        }
        const auto it = byLower_.constFind(directory.toLower());
        return it == byLower_.constEnd() ? nullptr : &dirs_.at(*it);
    }

private:
    const tDirectories& dirs_;
    QHash<QString, int> byLower_;
    qsizetype size_ = -1;
};

// The lookups of the import running on this thread (none outside Execute).
struct ImportLookups
{
    explicit ImportLookups(tLibraryContext& Ctx) : titles(Ctx.MovieDB), folders(Ctx.Directories) {}
    TitleIdIndex titles;
    FolderIndex folders;
};
thread_local ImportLookups* RunLookups = nullptr;

struct ScopedLookups
{
    explicit ScopedLookups(ImportLookups& l) { RunLookups = &l; }
    ~ScopedLookups() { RunLookups = nullptr; }
    ScopedLookups(const ScopedLookups&) = delete;
    ScopedLookups& operator=(const ScopedLookups&) = delete;
};

int FirstTitleExact(tLibraryContext& Ctx, const QString& id)
{
    return RunLookups ? RunLookups->titles.Exact(id, false) : FindTitleExact(Ctx, id, false);
}

int LastTitleExact(tLibraryContext& Ctx, const QString& id)
{
    return RunLookups ? RunLookups->titles.Exact(id, true) : FindTitleExact(Ctx, id, true);
}

int FirstTitleLower(tLibraryContext& Ctx, const QString& id)
{
    if (RunLookups) return RunLookups->titles.FirstLower(id);
    for (int t = 0; t < Ctx.MovieDB.Title.size(); ++t)
        if (Ctx.MovieDB.Title[t].ID.toLower() == id.toLower()) return t;
    return -1;
}

int FirstTitleUpper(tLibraryContext& Ctx, const QString& id)
{
    if (RunLookups) return RunLookups->titles.FirstUpper(id);
    for (int t = 0; t < Ctx.MovieDB.Title.size(); ++t)
        if (Ctx.MovieDB.Title[t].ID.toUpper() == id.toUpper()) return t;
    return -1;
}

// Titles appended or renamed by the import.
void TitlesAppended()
{
    if (RunLookups) RunLookups->titles.Sync();
}

void TitleRenamed(int t)
{
    if (RunLookups) RunLookups->titles.Renamed(t);
}

const tDirectoryRec* FolderByDirectoryCI(tLibraryContext& Ctx, const QString& directory)
{
    if (RunLookups) return RunLookups->folders.Find(directory);
    for (const tDirectoryRec& d : Ctx.Directories)
        if (d.Directory.toLower() == directory.toLower()) return &d;
    return nullptr;
}

void DebugLocked(tLibraryContext& Ctx, const QString& line)
{
    QMutexLocker lock(&Ctx.SyncLock);
    MMXML::Debug(line);
}

// Fills the still-empty artwork fields of a title from the files on disk in its folder.
void ArtworkFromDisk(tTitle& t, const QString& base)
{
    const QString dir = MMXML::ExcludeTrailingBackslash(t.Directory) + '\\';
    auto exists = [&](const QString& name) { return MMXML::LibraryFileExists(dir + name); };
    MMXML::FillArtwork(t, exists, base, [&](tContainers, const QString&, const QString& sub) {
        return exists(sub + QStringLiteral("\\fanart.jpg"));
    });
}

QString BaseOf(const tDiscInfo& d)
{
    if (!PlayContainers.Contains(d.Container)) return {};
    const QString ext = MMXML::ExtractFileExt(d.Name);
    return ext.isEmpty() ? d.Name : d.Name.left(d.Name.size() - ext.size());
}

} // namespace

TXMLImport::TXMLImport(tLibraryContext& aCtx) : Ctx(aCtx)
{
}

void TXMLImport::SendMessageToMainThread(const QString& Msg) const
{
    if (Ctx.Progress) Ctx.Progress(Msg);
}

void TXMLImport::SyncException(int I, int D, const QString& ExType, int TitAdded, const QString& FileName)
{
    try {
        QMutexLocker db(&Ctx.DBLock);
        tDirectoryRec* f = MMXML::Folder(Ctx, I);
        if (!f) return;
        const QString name = MMXML::LastPathElement(f->Directory);
        int T = TitAdded;
        if (T < 0 || T >= Ctx.MovieDB.Title.size()) {
            T = LastTitleExact(Ctx, name);
            if (T < 0) {
                Ctx.MovieDB.Title.append(tTitle());
                T = int(Ctx.MovieDB.Title.size()) - 1;
                SendMessageToMainThread(QStringLiteral("LabelTotalTitles=| ") + QString::number(Ctx.MovieDB.Title.size()));
            }
        }
        tTitle& t = Ctx.MovieDB.Title[T];
        t.ID = name;
        TitleRenamed(T);
        t.Title = name;
        t.SortTitle = name;
        t.Directory = f->Directory;
        t.CollectionNum = -1;
        t.MediaType = mtNotSet;
        t.Lent = false;
        t.New = false;
        t.Online = true;
        t.SeriesBoxSetParent = false;
        t.SeriesBoxSetChild = false;
        t.Edition.clear();
        t.AspectRatio = QStringLiteral("Unknown");
        t.VideoStandard = QStringLiteral("Unknown");
        t.RatedAdult = false;
        t.TVRating = false;
        t.Year = 9999;
        t.Runtime = 999;
        t.ReleaseDate = QStringLiteral("99990101");
        t.AddedDate = QStringLiteral("99990101");
        t.Stars = 0;
        t.Rated = QStringLiteral("Unrated");
        t.Watched = false;
        t.WatchedTGX = MMXML::LibraryFileExists(MMXML::ExcludeTrailingBackslash(f->Directory) + QStringLiteral("\\TGX_Watched.txt"));
        if (ExType == QLatin1String("Encrypted")) {
            SendMessageToMainThread(QStringLiteral("LabelProcessingStatus=Found ENCRYPTED mymovies.xml: ") + name + CRLF + FileName);
            t.RatedDesc = t.Description = QStringLiteral("ERROR: Encrypted mymovies.xml file");
        } else if (ExType == QLatin1String("Corrupted")) {
            SendMessageToMainThread(QStringLiteral("LabelProcessingStatus=ERROR - Found bad XML file: ") + name + CRLF + FileName);
            t.RatedDesc = t.Description = QStringLiteral("ERROR: Bad XML file");
        } else if (ExType == QLatin1String("Missing")) {
            SendMessageToMainThread(QStringLiteral("LabelProcessingStatus=ERROR - Missing mymovies.xml in FOLDER: ") + name);
            t.RatedDesc = t.Description = QStringLiteral("ERROR: Missing mymovies.xml file");
        }
        tDirDiscInfo* e = MMXML::FolderDisc(Ctx, I, D);
        QString base;
        if (e) {
            bool have = false;
            for (const tDiscInfo& d : t.DiscInfo)
                if (d.Loc == e->Loc) {
                    have = true;
                    break;
                }
            if (!have) {
                tDiscInfo d;
                d.Loc = e->Loc;
                d.Container = e->Container;
                d.Name = MMXML::LastPathElement(e->Loc);
                d.InDrive = e->Container == ctISO && Ctx.LastMountedFile == e->Loc;
                t.DiscInfo.append(d);
                base = BaseOf(d);
            } else if (!t.DiscInfo.isEmpty()) {
                base = BaseOf(t.DiscInfo.first());
            }
            e->Found = true;
        } else if (!t.DiscInfo.isEmpty()) {
            base = BaseOf(t.DiscInfo.first());
        }
        ArtworkFromDisk(t, base);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SyncException"), e);
    }
}

void TXMLImport::ImportEpisode(int F, int D, const QString& file, tEpisodeDocument& doc,
    const std::function<int(const QString&, const QString&)>& appendTitle,
    const std::function<void(const QString&)>& perfLine, const std::function<void()>& perfBlank)
{
    tDirectoryRec& folder = Ctx.Directories[F];
    const int S = doc.Season;
    const int E = doc.Episode;
    const QString seriesId = doc.SeriesID;
    int T = -1;
    if (!folder.ID.isEmpty()) T = FirstTitleLower(Ctx, folder.ID);
    if (T < 0) T = FirstTitleLower(Ctx, seriesId);
    if (T < 0) {
        {
            QMutexLocker lock(&Ctx.SyncLock);
            MMXML::Debug(QStringLiteral("        [WARNING] Did not find TV Series Parent for Season ") + QString::number(S) + QStringLiteral(" Episode ") + QString::number(E));
            MMXML::Debug(QStringLiteral("                  Creating placeholder for TV Series ID: ") + seriesId);
            Ctx.ErrorLog.append(QStringLiteral("[WARNING] Did not find TV Series Parent for Season ") + QString::number(S) + QStringLiteral(" Episode ") + QString::number(E) + QStringLiteral(", XML File:"));
            Ctx.ErrorLog.append(QStringLiteral("          ") + file);
            Ctx.ErrorLog.append(QStringLiteral("          Creating placeholder for TV Series ID: ") + seriesId.toUpper());
            Ctx.ErrorLog.append(QStringLiteral("          You can prevent this warning by placing the mmSeries.xml file in this folder."));
            Ctx.ErrorLog.append(QStringLiteral(" "));
        }
        // The placeholder has no folder of its own until the series document arrives.
        T = appendTitle(seriesId, QString());
        tTitle& t = Ctx.MovieDB.Title[T];
        t.TVSeriesID = seriesId;
        t.TVSeriesParent = true;
        t.Season.clear(); // the placeholder holds only this episode
        t.Title = QStringLiteral("mmSeries.xml Metadata Missing");
        t.SortTitle = QStringLiteral("0 mmSeries.xml Metadata Missing");
        t.Description = QStringLiteral("Episode metadata file loaded prior to loading TV Series metadata file.") + CRLF + CRLF + QStringLiteral("This issue is self correcting if mmSeries.xml file loaded later in the Sync from another directory.") + CRLF + CRLF + QStringLiteral("This warning will go away if you have a *.mmSeries.xml file in this directory: ") + CRLF + folder.Directory;
        t.CollectionNum = 0;
        t.Stars = 0;
        t.SeriesInfo.OrigRunTime = 0;
        t.SeriesInfo.DiscRunTime = 0;
        t.SeriesInfo.OrigNetwork.clear();
        t.SeriesInfo.OrigStatus.clear();
        t.SeriesInfo.FirstAired.clear();
        t.SeriesInfo.OrigAirTime.clear();
        t.SeriesInfo.OrigCountry.clear();
        t.ReleaseDate = QStringLiteral("99990101");
        t.AddedDate = QStringLiteral("99990101");
        t.Country = QStringLiteral("United States");
        t.TVRating = true;
        t.RatingID = -1;
        t.RatedAdult = false;
        t.Rated.clear();
        t.RatedDesc.clear();
    } else {
        tTitle& t = Ctx.MovieDB.Title[T];
        if (DebugLogging) MMXML::Debug(QStringLiteral("        Importing ") + t.Title + QStringLiteral(", Season ") + QString::number(S) + QStringLiteral(" Episode ") + QString::number(E));
        SendMessageToMainThread(QStringLiteral("LabelProcessingStatus=") + t.Title + CRLF + QStringLiteral("Season ") + MMXML::PadCut(S, 2) + QStringLiteral(" Episode ") + MMXML::PadCut(E, 2));
    }
    tTitle& t = Ctx.MovieDB.Title[T];
    const int si = FindOrAddSeason(t, S);
    const int ei = FindOrAddEpisode(t.Season[si], E);
    if (DebugLogging) MMXML::Debug(QStringLiteral("          Parsing Season ") + QString::number(S) + QStringLiteral(" Episode ") + QString::number(E) + QStringLiteral(" XML into S=") + QString::number(si) + QStringLiteral(", E=") + QString::number(ei));
    tEpisode& ep = t.Season[si].Episodes[ei];
    perfLine(QStringLiteral("Parsing Episode XML File: ") + file);
    ParseMMXML_Episode(Ctx, doc, S, E, ep);
    if (DebugLogging) MMXML::Debug(QStringLiteral("          * Season ") + QString::number(S) + QStringLiteral(" Episode ") + QString::number(E) + QStringLiteral(" is ") + Q + ep.Name + Q);
    const QString docFolder = MMXML::ExtractFilePath(file);
    if (ep.Loc.isEmpty()) {
        const QString docFolderNoSlash = MMXML::ExcludeTrailingBackslash(docFolder).toLower();
        for (const tDiscInfo& d : t.DiscInfo) {
            if ((d.Container == ctISO && MMXML::ExtractFilePath(d.Loc).toLower() == docFolder.toLower()) || (MMXML::IsFolderKind(d.Container) && MMXML::ExcludeTrailingBackslash(d.Loc).toLower() == docFolderNoSlash)) {
                ep.Loc = d.Loc;
                ep.Container = d.Container;
                break;
            }
        }
    }
    perfLine(QStringLiteral("Processing Episode Flag Files"));
    ProcessEpisodeFlagFiles(Ctx, ep, T, si, ei, F, D);
    perfLine(QStringLiteral("Parsing Episode Persons"));
    // An episode document without persons leaves the episode without cast and crew.
    ep.CastCrew = std::move(doc.Fields.CastCrew);
    // Episode image.
    perfLine(QStringLiteral("Processing Episode Artwork"));
    const QStringList& art = folder.Artwork;
    const QString full = FullEpisodeFilename(Ctx, T, si, ei) + QStringLiteral(".jpg");
    if (ListedIn(art, full))
        ep.ImgEpisode = full;
    else if (file.toLower().contains(QStringLiteral(".mmepisode.xml"))) {
        const QString c = ReplaceFirstCI(file, QStringLiteral(".mmEpisode.xml"), QStringLiteral(".jpg"));
        if (ListedIn(art, c)) ep.ImgEpisode = c;
    } else if (file.toLower().contains(QStringLiteral(".mymovies.xml"))) {
        const QString c = ReplaceFirstCI(file, QStringLiteral(".mymovies.xml"), QStringLiteral(".jpg"));
        if (ListedIn(art, c)) ep.ImgEpisode = c;
    }
    // Season images.
    tSeason& season = t.Season[si];
    perfLine(QStringLiteral("Processing Season Artwork: ") + t.Title + QStringLiteral(", Season ") + QString::number(season.SeaNum));
    if (season.ImgBanner.isEmpty() || season.ImgPoster.isEmpty()) {
        const QString suffix = QStringLiteral(".Season") + MMXML::PadCut(season.SeaNum, 2);
        QString seriesTitle;
        const int seriesAt = FirstTitleExact(Ctx, t.TVSeriesID);
        const bool haveSeries = seriesAt >= 0;
        if (haveSeries) seriesTitle = Ctx.MovieDB.Title[seriesAt].Title;
        const QString parentDir = MMXML::ExtractFilePath(MMXML::ExcludeTrailingBackslash(docFolder));
        const tDirectoryRec* parentFolder = FolderByDirectoryCI(Ctx, MMXML::ExcludeTrailingBackslash(parentDir));
        const QStringList* parentArt = parentFolder ? &parentFolder->Artwork : nullptr;
        QString epBase;
        const bool isEpisodeDoc = file.contains(QStringLiteral(".mmEpisode.xml"));
        if (isEpisodeDoc) {
            epBase = ReplaceFirstCI(MMXML::ExtractFileName(file), QStringLiteral(".mmEpisode.xml"), QString());
            const int dot = epBase.lastIndexOf('.');
            if (dot >= 0) epBase = epBase.left(dot);
        }
        auto pick = [&](QString& field, const QString& ending) {
            if (!field.isEmpty()) return;
            const QString tail = suffix + ending;
            if (haveSeries && ListedIn(art, docFolder + seriesTitle + tail))
                field = docFolder + seriesTitle + tail;
            else if (parentArt && ListedIn(*parentArt, parentDir + seriesTitle + tail))
                field = parentDir + seriesTitle + tail;
            else if (isEpisodeDoc && parentArt && ListedIn(*parentArt, parentDir + epBase + tail))
                field = parentDir + epBase + tail;
            else if (isEpisodeDoc && ListedIn(art, docFolder + epBase + tail))
                field = docFolder + epBase + tail;
        };
        pick(season.ImgBanner, QStringLiteral(".banner.jpg"));
        pick(season.ImgPoster, QStringLiteral(".poster.jpg"));
    }
    perfLine(QStringLiteral("Finished Episode XML File"));
    perfBlank();
}

// ---------------------------------------------------------------------------------------
// The import run: every folder in order, every disc entry of a folder in order

// The stopwatch lines of one folder: the title steps in every 100th folder, the episode
// steps in every 10th; one stopwatch for both, started at the folder's first line.
struct TXMLImport::FolderTiming
{
    FolderTiming(tLibraryContext& ctx, int f)
        : Ctx(ctx), titleSteps(ctx.Options.PerfMon && f % 100 == 0), episodeSteps(ctx.Options.PerfMon && f % 10 == 0)
    {
        episodeLine = [this](const QString& text) {
            if (episodeSteps) Stamp(text);
        };
        episodeBlank = [this] {
            if (!episodeSteps) return;
            QMutexLocker lock(&Ctx.SyncLock);
            Ctx.PerformanceLog.append(QStringLiteral(" "));
        };
    }
    void Stamp(const QString& text)
    {
        if (!perf.isValid()) perf.start();
        QMutexLocker lock(&Ctx.SyncLock);
        Ctx.PerformanceLog.append(QStringLiteral("[") + QString::number(perf.nsecsElapsed() / 1e9, 'f', 4) + QStringLiteral("] ") + text);
        perf.restart();
    }
    void Line(const QString& text)
    {
        if (titleSteps) Stamp(text);
    }

    tLibraryContext& Ctx;
    const bool titleSteps;
    const bool episodeSteps;
    QElapsedTimer perf;
    std::function<void(const QString&)> episodeLine;
    std::function<void()> episodeBlank;
};

// The document of one disc entry as the import goes through it: an episode whose series
// is not imported yet swaps in the series' document, an enciphered one the folder's.
struct TXMLImport::EntryDocument
{
    QString file;
    std::shared_ptr<tXMLTree> doc;
    tXMLNode root;
    int reader = -1;   // the reader that read doc, -1 when it was read here
    int titAdded = -1; // the title appended for this entry, if any
    // A title or episode document read already, and the tree and root it was read from.
    std::shared_ptr<tTitleDocument> title;
    std::shared_ptr<tEpisodeDocument> episode;
    std::shared_ptr<tXMLTree> readDoc;
    tXMLNode readRoot;
    // Whether the records above were read from the document at hand.
    bool ReadFromRoot() const { return readDoc == doc && readRoot == root; }
    void MarkRead()
    {
        readDoc = doc;
        readRoot = root;
    }
};

namespace {

// A document the import will ask for, and the disc-folder fan art of its folder (folder and
// disc folder) it will look for on disk.
struct ExpectedDocument
{
    QString file;
    QList<std::pair<QString, QString>> fanArtProbes;
};

// Title, series and episode documents read and parsed ahead of the import on a few threads,
// in the order the import goes through the folders; title and episode documents are read
// into their records there too (ReadTitleDocument, ReadEpisodeDocument), and the readers
// free the documents the import is done with. Only a window of documents is held ahead; a
// document asked for out of that order is read by the asking thread. Reading changes
// nothing the import reads or writes, so the import does with each document exactly what
// it does when it reads every document itself.
class DocumentsAhead
{
public:
    // The readers put the fan-art answers into probes.
    DocumentsAhead(std::vector<ExpectedDocument> expected, int threads, MMXML::FileProbes& probes) : probes_(probes)
    {
        if (threads < 1) return;
        items_ = std::vector<Item>(expected.size()); // (an item holds atomics: made in place, never moved)
        for (size_t i = 0; i < expected.size(); ++i) {
            items_[i].file = std::move(expected[i].file);
            items_[i].fanArtProbes = std::move(expected[i].fanArtProbes);
        }
        const int n = int(std::min<size_t>(size_t(threads), items_.size()));
        done_.resize(size_t(n));
        for (int t = 0; t < n; ++t) workers_.emplace_back([this, t] { Work(t); });
    }
    ~DocumentsAhead()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& w : workers_) w.join();
    }
    DocumentsAhead(const DocumentsAhead&) = delete;
    DocumentsAhead& operator=(const DocumentsAhead&) = delete;

    // The document element of file, its document kept in doc; raises as LoadDocument. A title
    // or episode document comes read (ReadTitleDocument, ReadEpisodeDocument) in title or
    // episode when it was read ahead.
    // reader is the reader that read it (-1: read here).
    tXMLNode Load(const QString& file, std::shared_ptr<tXMLTree>& doc, std::shared_ptr<tTitleDocument>& title,
        std::shared_ptr<tEpisodeDocument>& episode, int& reader)
    {
        title.reset();
        episode.reset();
        reader = -1;
        // The next document in order, read already, is taken without the window's lock: the
        // readers hold that lock while they claim and hand over documents, and one that the
        // system puts aside while holding it held the import up for as long (on a busy
        // machine, most of the time the import waited). Only this thread writes consumed_,
        // and a reader no longer touches an item once it is ready.
        if (const size_t next = consumed_.load(std::memory_order_relaxed);
            next < items_.size() && items_[next].file == file && items_[next].ready.load(std::memory_order_acquire)) {
            consumed_.store(next + 1, std::memory_order_relaxed);
            return Take(items_[next], doc, title, episode, reader);
        }
        std::unique_lock<std::mutex> l(m_);
        const size_t end = std::min(items_.size(), consumed_.load(std::memory_order_relaxed) + kLookAhead);
        size_t at = consumed_.load(std::memory_order_relaxed);
        while (at < end && items_[at].file != file) ++at;
        if (at >= end) {
            l.unlock();
            return LoadDocument(file, doc);
        }
        // Documents passed over are not asked for any more.
        for (size_t k = consumed_.load(std::memory_order_relaxed); k < at; ++k) {
            items_[k].passed = true;
            items_[k].Drop();
        }
        consumed_.store(at + 1, std::memory_order_relaxed);
        // Idle readers are woken only for a document none of them has taken yet. The room
        // that opens in the window they find themselves (they look again every few moments):
        // a wake-up costs the waking thread far more than the look costs an idle reader, and
        // this thread is the one the import waits for.
        if (idle_ > 0 && at >= next_) work_.notify_all();
        Item& item = items_[at];
        if (!item.ready.load(std::memory_order_relaxed)) {
            awaited_ = at;
            ready_.wait(l, [&] { return item.ready.load(std::memory_order_relaxed); });
            awaited_ = kNone;
        }
        l.unlock();
        return Take(item, doc, title, episode, reader);
    }

    // A document the import is done with, and its records: the reader that read them frees
    // them (memory is given back by the thread that took it, not by one that would wait for
    // another thread's heap lock).
    void Dispose(std::shared_ptr<tXMLTree>& doc, std::shared_ptr<tTitleDocument>& title, std::shared_ptr<tEpisodeDocument>& episode,
        int reader)
    {
        if (reader < 0 || size_t(reader) >= done_.size()) {
            doc.reset();
            title.reset();
            episode.reset();
            return;
        }
        std::lock_guard<std::mutex> l(doneLock_);
        done_[size_t(reader)].push_back({std::move(doc), std::move(title), std::move(episode)});
        doc.reset();
        title.reset();
        episode.reset();
    }

private:
    // Documents read ahead of the one the import works on.
    static constexpr size_t kWindow = 256;
    // How far ahead a document asked for is looked for.
    static constexpr size_t kLookAhead = 64;
    // Free places in the window that set idle readers going.
    static constexpr size_t kBatch = 64;
    // Documents a reader takes in one hold of the lock; a claim goes on over the entries that
    // name the document its last one names (the discs of a folder that share its document),
    // up to the most.
    static constexpr size_t kClaim = 4;
    static constexpr size_t kClaimMost = 12;
    // Trees a reader keeps to parse into again.
    static constexpr size_t kSpareTrees = 8;
    // The growth a reader's heap is given room for at its start.
    static constexpr size_t kReaderHeapRoom = size_t(12) << 20;
    static constexpr size_t kNone = size_t(-1);
    // How often an idle reader looks for room in the window.
    static constexpr std::chrono::microseconds kIdleLook{500};

    // Whether there is a batch of documents for the readers (or the end); under m_.
    bool ReadersMayGo() const
    {
        return stop_ || next_ >= items_.size() || next_ + kBatch <= consumed_.load(std::memory_order_relaxed) + kWindow;
    }

    struct Item
    {
        QString file;
        QList<std::pair<QString, QString>> fanArtProbes;
        // Set by its reader, last, under m_; what the reader put in the item is the import's
        // from then on.
        std::atomic<bool> ready{false};
        bool passed = false; // not asked for any more
        int reader = -1;     // the reader that read it
        std::shared_ptr<tXMLTree> doc;
        std::shared_ptr<tTitleDocument> title;
        std::shared_ptr<tEpisodeDocument> episode;
        std::exception_ptr error;
        void Drop()
        {
            doc.reset();
            title.reset();
            episode.reset();
            error = nullptr;
        }
    };

    // The document of a ready item the import takes (its doc, records and reader), and the
    // item dropped; raises the item's read fault.
    static tXMLNode Take(Item& item, std::shared_ptr<tXMLTree>& doc, std::shared_ptr<tTitleDocument>& title,
        std::shared_ptr<tEpisodeDocument>& episode, int& reader)
    {
        const std::exception_ptr error = item.error;
        reader = item.reader;
        doc = item.doc;
        title = std::move(item.title);
        episode = std::move(item.episode);
        item.passed = true;
        item.Drop();
        if (error) std::rethrow_exception(error);
        return doc->documentElement();
    }

    void Work(int self)
    {
        pthread_setname_np(pthread_self(), "TGX reader"); // the thread's name in the system's views
        // A reader's heap grows by the records it reads (they stay in the library).
        ReserveThreadHeap(kReaderHeapRoom);
        // The readers work ahead of the import thread: a reader that wakes does not take the
        // import thread's core from it.
        sched_param batch{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
        // Trees of documents the import is done with, parsed into again: their room is memory
        // this reader has touched already, where new trees would take fresh pages each time.
        std::vector<std::shared_ptr<tXMLTree>> spareTrees;
        spareTrees.reserve(kSpareTrees);
        Claimed claimed[kClaimMost];
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            if (!ReadersMayGo()) {
                ++idle_;
                while (!ReadersMayGo()) work_.wait_for(l, kIdleLook);
                --idle_;
            }
            {
                std::vector<Done> done;
                {
                    std::lock_guard<std::mutex> d(doneLock_);
                    done.swap(done_[size_t(self)]);
                }
                if (!done.empty()) {
                    l.unlock();
                    for (Done& d : done)
                        if (d.doc && d.doc.use_count() == 1 && spareTrees.size() < kSpareTrees) spareTrees.push_back(std::move(d.doc));
                    done.clear();
                    l.lock();
                }
            }
            if (stop_ || next_ >= items_.size()) return;
            // A few documents at a time: the readers meet on the lock once per claim and once
            // per hand-over, not twice per document.
            const size_t first = next_;
            size_t count = std::min(kClaim, items_.size() - first);
            while (count < kClaimMost && first + count < items_.size() && items_[first + count].file == items_[first + count - 1].file) ++count;
            next_ += count;
            if (idle_ > 0 && ReadersMayGo()) work_.notify_one();
            for (size_t k = 0; k < count; ++k) {
                Claimed& c = claimed[k];
                c.skip = items_[first + k].passed;
                if (c.skip) continue;
                c.file = items_[first + k].file;
                c.fanArtProbes = items_[first + k].fanArtProbes;
            }
            l.unlock();
            for (size_t k = 0; k < count; ++k) {
                Claimed& c = claimed[k];
                if (c.skip) continue;
                for (const auto& [dir, sub] : c.fanArtProbes)
                    probes_.Put(dir, sub, kFanArt, MMXML::LibraryFileExistsBelow(dir, sub, kFanArt));
                // The same document as the one before it: read once. The tree is only read, so
                // both entries share it; each gets records of its own (the import takes from
                // them).
                if (k > 0 && !claimed[k - 1].skip && claimed[k - 1].file == c.file) {
                    const Claimed& before = claimed[k - 1];
                    c.doc = before.doc;
                    if (before.title) c.title = std::make_shared<tTitleDocument>(*before.title);
                    if (before.episode) c.episode = std::make_shared<tEpisodeDocument>(*before.episode);
                    c.error = before.error;
                    continue;
                }
                std::shared_ptr<tXMLTree> spare;
                if (!spareTrees.empty()) {
                    spare = std::move(spareTrees.back());
                    spareTrees.pop_back();
                }
                try {
                    const tXMLNode root = LoadDocument(c.file, c.doc, std::move(spare));
                    if (root.tagName() == QLatin1String("Title")) {
                        c.title = std::make_shared<tTitleDocument>();
                        ReadTitleDocument(root, *c.title);
                    } else if (root.tagName() == QLatin1String("Episode")) {
                        c.episode = std::make_shared<tEpisodeDocument>();
                        ReadEpisodeDocument(root, *c.episode);
                    }
                } catch (...) {
                    c.error = std::current_exception();
                }
            }
            l.lock();
            for (size_t k = 0; k < count; ++k) {
                Claimed& c = claimed[k];
                Item& item = items_[first + k];
                if (!c.skip && !item.passed) {
                    item.doc = std::move(c.doc);
                    item.title = std::move(c.title);
                    item.episode = std::move(c.episode);
                    item.error = c.error;
                }
                c = Claimed{}; // what a passed-over document read goes with it
                item.reader = self;
                item.ready.store(true, std::memory_order_release);
            }
            if (awaited_ != kNone && awaited_ >= first && awaited_ < first + count) ready_.notify_all();
        }
    }

    // One document of a reader's claim.
    struct Claimed
    {
        bool skip = false; // passed over before it was claimed
        QString file;
        QList<std::pair<QString, QString>> fanArtProbes;
        std::shared_ptr<tXMLTree> doc;
        std::shared_ptr<tTitleDocument> title;
        std::shared_ptr<tEpisodeDocument> episode;
        std::exception_ptr error;
    };

    const QString kFanArt = QStringLiteral("fanart.jpg");
    MMXML::FileProbes& probes_;
    std::vector<Item> items_;
    struct Done
    {
        std::shared_ptr<tXMLTree> doc;
        std::shared_ptr<tTitleDocument> title;
        std::shared_ptr<tEpisodeDocument> episode;
    };
    std::mutex doneLock_;                 // guards done_ alone
    std::vector<std::vector<Done>> done_; // per reader: documents the import is done with, for the readers to free
    size_t next_ = 0;                     // the next document to read
    // Documents before this one are taken or passed over; written by the import thread alone
    // (under m_ but for the next document in order), read by the readers under m_.
    std::atomic<size_t> consumed_{0};
    size_t awaited_ = kNone; // the document the import waits for
    int idle_ = 0;           // readers waiting for work
    bool stop_ = false;
    std::mutex m_;
    std::condition_variable work_, ready_;
    std::vector<std::thread> workers_;
};

// The documents the import reads, in the order it goes through the folders and their disc
// entries (an entry's own document, else its folder's); with a folder's first document, the
// fan art of its disc folders (a title of a disc folder without listed fan art looks there).
std::vector<ExpectedDocument> ExpectedDocuments(tLibraryContext& Ctx)
{
    QMutexLocker lock(&Ctx.SyncLock);
    std::vector<ExpectedDocument> files;
    for (const tDirectoryRec& folder : Ctx.Directories) {
        QList<std::pair<QString, QString>> probes;
        const QString dir = MMXML::ExcludeTrailingBackslash(folder.Directory);
        for (const auto& [kind, sub] : {std::pair(ctDVDFolder, "VIDEO_TS"), std::pair(ctBRFolder, "BDMV")})
            for (const tDirDiscInfo& e : folder.DiscInfo)
                if (e.Container == kind) {
                    probes.append({dir, QString::fromLatin1(sub)});
                    break;
                }
        for (const tDirDiscInfo& e : folder.DiscInfo) {
            if (e.Container == ctTVSeries) continue;
            const QString& file = e.XML.isEmpty() ? folder.mmXMLFile : e.XML;
            if (file.isEmpty()) continue;
            files.push_back({file, probes});
            probes.clear();
        }
    }
    return files;
}

// Room for every title the run may append (at most one per disc entry, and a placeholder per
// folder), so that appending never moves the library's titles.
void ReserveTitles(tLibraryContext& Ctx)
{
    QMutexLocker db(&Ctx.DBLock);
    QMutexLocker lock(&Ctx.SyncLock);
    qsizetype more = Ctx.Directories.size();
    for (const tDirectoryRec& folder : Ctx.Directories) more += folder.DiscInfo.size();
    QList<tTitle>& titles = Ctx.MovieDB.Title;
    titles.reserve(titles.size() + more);
    // The room is written once, title after title.
    AdviseLargePages(titles.data() + titles.size(), size_t(titles.capacity() - titles.size()) * sizeof(tTitle));
}

// How far ahead of the titles appended their room is faulted in: a few large pages, well
// ahead of the next folders' titles.
constexpr size_t kTitlePagesLead = size_t(6) << 20;

// The import thread's heap is given room for this much more growth every so many folders
// (a folder's records take a few KiB of it, so many folders a few hundred): room is taken in
// one step where it runs short, and costs nothing where it is still there. A larger step no
// longer fits in a heap that is nearly full, and the rest of that heap went without large
// pages.
constexpr int kHeapRoomEvery = 256;
constexpr size_t kHeapRoomStep = size_t(4) << 20;
// How much of the heap's room is faulted in ahead of the import thread: the start of the run
// (its lookups and the readers' queue), then what so many folders take several times over,
// so that little of it stays unused at the end.
constexpr size_t kHeapPagesLead = size_t(4) << 20;

// One less than the cores, and no more than four: four readers stay well ahead of the import,
// and more only meet on the window's lock and spread the records over more heaps.
int ReaderThreads(const tScanOptions& options)
{
    if (options.ImportReaders >= 0) return options.ImportReaders;
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

} // namespace

// In a unity batch GCC reads this source as a header and takes the run's members of this
// source's own types for a linkage fault; the run belongs to this source alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsubobject-linkage"
struct TXMLImport::Run
{
    explicit Run(tLibraryContext& Ctx) : lookups(Ctx), documents(ExpectedDocuments(Ctx), ReaderThreads(Ctx.Options), fanArt) {}
    ImportLookups lookups;
    // The room of the titles the run appends, faulted in ahead of them; the first of them.
    std::unique_ptr<tPagesAhead> titlePages;
    // The room of this thread's heap, faulted in ahead of it a step at a time.
    std::unique_ptr<tPagesAhead> heapPages;
    qsizetype firstNewTitle = 0;
    QSet<int> rentalTitles;   // titles already on the rental report
    MMXML::FileProbes fanArt; // disc-folder fan art looked for by the readers
    DocumentsAhead documents;
};
#pragma GCC diagnostic pop

void TXMLImport::Execute()
{
    std::unique_ptr<Run> run;
    {
        const ScopedDebugLogBuffering buffered;
        run = ImportFolders();
    }
    AnnounceEnd(run);
}

std::unique_ptr<TXMLImport::Run> TXMLImport::ImportFolders()
{
    const ScopedLocalNowCache clock; // every title is stamped with the time of its import
    // The rests of the screens meanwhile give no memory back: that would give back this
    // thread's faulted room too.
    const tHeapRoomInUse roomInUse;
    // This thread's heap grows by most of the library; room for it in a few steps, in large
    // pages.
    const tHeapRoom room = ReserveThreadHeap(size_t(48) << 20, tHeapPages::Large);
    // The start of that room is faulted in on another core (the run's lookups and queue are
    // made there next), and the start of each room taken later as it is taken: the first
    // touches of the heap's new pages took a fifth of this thread's time.
    auto heapPages = std::make_unique<tPagesAhead>(room.block, room.bytes, kHeapPagesLead);
    auto kept = std::make_unique<Run>(Ctx);
    Run& run = *kept;
    run.heapPages = std::move(heapPages);
    const ScopedLookups active(run.lookups);
    const MMXML::ScopedSeriesParentIndex seriesParents(Ctx.TVParents);
    const MMXML::ScopedFileProbes knownFanArt(run.fanArt);
    ReserveTitles(Ctx);
    {
        // Written title after title by this thread alone while the run lasts.
        QList<tTitle>& titles = Ctx.MovieDB.Title;
        run.firstNewTitle = titles.size();
        run.titlePages = std::make_unique<tPagesAhead>(titles.data() + titles.size(), size_t(titles.capacity() - titles.size()) * sizeof(tTitle), kTitlePagesLead);
    }
    // Episode file names find their series through the index, not by walking the library.
    const MMXML::ScopedTitleLookup seriesLookup(Ctx.MovieDB, [&run](const QString& id) {
        run.lookups.titles.Sync();
        return run.lookups.titles.Exact(id, false);
    });
    try {
        if (Ctx.Directories.isEmpty()) SendMessageToMainThread(QStringLiteral("LabelProcessingStatus=Done"));
        for (int f = 0; f < Ctx.Directories.size(); ++f) {
            if (StopRequested()) {
                MMXML::Debug(QStringLiteral("  Import stopped before ") + Ctx.Directories[f].Directory);
                break;
            }
            // The room renewed as the run fills it: past the room taken at its start the heap
            // grew a page at a time, each a system call that waits for every other thread's
            // page faults (thousands in a large import).
            if (f > 0 && f % kHeapRoomEvery == 0) {
                const tHeapRoom more = ReserveThreadHeap(kHeapRoomStep, tHeapPages::Large);
                run.heapPages->MoveTo(more.block, more.bytes);
            }
            ImportFolder(run, f);
        }
    } catch (const std::exception& e) {
        MMXML::Debug(QStringLiteral("[Parse_MM_XML] ") + FormatFault(QStringLiteral("Parse_MM_XML"), e));
        FlushDebugLogs();
    }
    run.titlePages.reset(); // the titles may move once the run is over
    run.heapPages.reset();
    return kept;
}

void TXMLImport::ImportFolder(Run& run, int f)
{
    QMutexLocker db(&Ctx.DBLock);
    run.lookups.titles.Check();
    if (run.titlePages) run.titlePages->Reached(size_t(Ctx.MovieDB.Title.size() - run.firstNewTitle) * sizeof(tTitle));
    tDirectoryRec& dir = Ctx.Directories[f];
    if (DebugLogging) MMXML::Debug(QStringLiteral("  Processing Directory ") + dir.Directory);
    // Every folder is imported: a folder may hold several titles, and a smart sync
    // adds to a library that already holds titles.
    if (dir.mmXMLFile.isEmpty() && dir.DiscInfo.isEmpty()) {
        if (!dir.GroupDir) {
            QMutexLocker lock(&Ctx.SyncLock);
            Ctx.ErrorLog.append(QStringLiteral("[ERROR] Could not find XML metadata or playable media in Folder ") + Q + dir.Directory + Q);
            Ctx.ErrorLog.append(QStringLiteral(" "));
            MMXML::Debug(QStringLiteral("    Could not find XML metadata or playable media in Folder ") + Q + dir.Directory + Q);
        }
        return;
    }
    FolderTiming timing(Ctx, f);
    // An episode whose series is not imported yet puts the series' entry before itself and
    // is imported again after it: the entries move on by one.
    const int passes = int(Ctx.Directories[f].DiscInfo.size());
    int offset = 0;
    for (int r = 0; r < passes; ++r) {
        bool again = true;
        while (again) {
            again = false;
            const int D = r + offset;
            if (D >= Ctx.Directories[f].DiscInfo.size()) break;
            again = ImportEntry(run, timing, f, D);
            if (again) ++offset;
        }
    }
    if (timing.titleSteps) {
        timing.Line(QStringLiteral("Title XML Processing Done"));
        QMutexLocker lock(&Ctx.SyncLock);
        Ctx.PerformanceLog.append(QStringLiteral(" "));
    }
}

bool TXMLImport::ImportEntry(Run& run, FolderTiming& timing, int f, int D)
{
    tDirectoryRec& folder = Ctx.Directories[f];
    // An entry left by an earlier series import is done.
    if (folder.DiscInfo[D].Container == ctTVSeries) {
        folder.DiscInfo.removeAt(D);
        MMXML::Debug(QStringLiteral("          Episode TV Series Parent imported, ID: ") + folder.ID);
        if (D >= folder.DiscInfo.size()) return false;
    }
    if (DebugLogging) MMXML::Debug(QStringLiteral("    Importing media ") + folder.DiscInfo[D].Loc);
    const bool ownXML = !folder.DiscInfo[D].XML.isEmpty();
    EntryDocument entry;
    entry.file = ownXML ? folder.DiscInfo[D].XML : folder.mmXMLFile;
    if (entry.file.isEmpty()) {
        ImportMediaWithoutDocument(f, D);
        return false;
    }
    bool again = false;
    try {
        if (DebugLogging) MMXML::Debug(QStringLiteral("    Reading XML file ") + entry.file);
        if (timing.titleSteps) timing.Line(QStringLiteral("Loading: ") + entry.file);
        entry.root = run.documents.Load(entry.file, entry.doc, entry.title, entry.episode, entry.reader);
        entry.MarkRead();
        timing.Line(QStringLiteral("XML File Loaded"));
        // An enciphered document of its own gives way to the folder's document.
        if (entry.root.tagName() == QLatin1String("EncryptedData") && ownXML && !folder.mmXMLFile.isEmpty()) {
            entry.file = folder.mmXMLFile;
            entry.root = LoadDocument(entry.file, entry.doc);
            entry.reader = -1; // read here: freed here
            MMXML::Debug(QStringLiteral("      Found Encrypted XML file. Trying alternate file ") + entry.file);
        }
        // The kinds are tried in this order on the document at hand: an episode may swap in
        // its series' title document, which is then imported as a title.
        if (entry.root.tagName() == QLatin1String("Series")) ImportSeriesDocument(f, D, entry);
        if (entry.root.tagName() == QLatin1String("Episode")) again = ImportEpisodeDocument(timing, f, D, entry);
        if (entry.root.tagName() == QLatin1String("Movie")) ImportMovieDocument(f, D, entry);
        if (entry.root.tagName() == QLatin1String("Title")) ImportTitleDocument(run, timing, f, D, entry);
        if (entry.root.tagName() == QLatin1String("EncryptedData")) ImportEncipheredDocument(f, D, entry);
    } catch (const std::exception&) {
        ImportBadDocument(f, D, entry);
    }
    entry.root = entry.readRoot = tXMLNode();
    entry.readDoc.reset();
    run.documents.Dispose(entry.doc, entry.title, entry.episode, entry.reader);
    return again;
}

void TXMLImport::ImportMediaWithoutDocument(int f, int D)
{
    const tDirectoryRec& folder = Ctx.Directories[f];
    if (Ctx.Options.ImportTitlesMissingXML) {
        {
            QMutexLocker lock(&Ctx.SyncLock);
            Ctx.ErrorLog.append(QStringLiteral("[ERROR] Found playable media without a XML metadata file in Folder ") + Q + folder.Directory + Q);
            Ctx.ErrorLog.append(QStringLiteral(" "));
            MMXML::Debug(QStringLiteral("    Found playable media without a XML metadata file in Folder ") + Q + folder.Directory + Q);
        }
        SyncException(f, D, QStringLiteral("Missing"), -1, QString());
    } else {
        DebugLocked(Ctx, QStringLiteral("    Skipping import of playable media without a XML metadata file in Folder ") + Q + folder.Directory + Q);
    }
}

int TXMLImport::AppendTitle(EntryDocument& entry, const QString& id, const QString& directory)
{
    // Made in its place in the room reserved for the run, not made aside and moved there.
    tTitle& t = Ctx.MovieDB.Title.emplaceBack();
    t.ID = id;
    t.Directory = directory;
    entry.titAdded = int(Ctx.MovieDB.Title.size()) - 1;
    TitlesAppended();
    SendMessageToMainThread(QStringLiteral("LabelTotalTitles=| ") + QString::number(Ctx.MovieDB.Title.size()));
    return entry.titAdded;
}

void TXMLImport::ImportSeriesDocument(int f, int D, EntryDocument& entry)
{
    Q_UNUSED(D);
    const QString& file = entry.file;
    const tXMLNode& root = entry.root;
    const QString id = GetNodeStrDef(root.firstChildElement(QStringLiteral("Global")), QStringLiteral("WebServiceID"), QString());
    if (id.isEmpty()) return;
    const QString docFolder = MMXML::ExtractFilePath(file);
    int T = FirstTitleUpper(Ctx, id);
    if (T >= 0 && Ctx.MovieDB.Title[T].Title == QLatin1String("mmSeries.xml Metadata Missing")) {
        MMXML::Debug(QStringLiteral("        [RESOLVED] Found TV Series Parent for TV Series ID: ") + id);
        Ctx.ErrorLog.append(QStringLiteral("[RESOLVED] Found TV Series Parent for TV Series ID ") + id + QStringLiteral(" in:"));
        Ctx.ErrorLog.append(QStringLiteral("           ") + file);
        Ctx.ErrorLog.append(QStringLiteral(" "));
    }
    if (T < 0) {
        MMXML::Debug(QStringLiteral("        Adding TV Series ID ") + id);
        T = AppendTitle(entry, id, docFolder);
        tTitle& t = Ctx.MovieDB.Title[T];
        t.Barcode.clear();
        t.TVSeriesParent = true;
        t.TVSeriesID = id;
        t.ShowEpisodes = false;
        t.InDrive = false;
        t.MediaType = mtTV;
        t.Lent = false;
        t.Online = true;
        t.SeriesBoxSetParent = t.SeriesBoxSetChild = false;
        t.Edition.clear();
        t.AspectRatio.clear();
        t.FPS.clear();
        t.VideoStandard.clear();
        t.ExtraFeatures.clear();
        t.Runtime = 0;
        t.Watched = t.WatchedTGX = t.WatchList = false;
    }
    tTitle& t = Ctx.MovieDB.Title[T];
    t.SeriesInfo.XMLLoaded = ParseMMXML_Series(root, t);
    SendMessageToMainThread(QStringLiteral("LabelProcessingStatus=") + t.Title);
    t.Directory = docFolder;
    const tXMLNode genres = root.firstChildElement(QStringLiteral("Genres"));
    if (!genres.isNull()) ParseMMXML_GenreCats(genres, t.Genres, Ctx.MovieDB.MyGenres);
    ParseMMXML_Persons(root.firstChildElement(QStringLiteral("Persons")), t.CastCrew);
    t.Country = t.SeriesInfo.OrigCountry;
    {
        const QStringList parts = QString(t.SeriesInfo.FirstAired).replace(' ', '/').split('/');
        bool ok = false;
        const int y = parts.size() > 2 ? parts[2].toInt(&ok) : 0;
        t.Year = ok ? y : 9999;
    }
    {
        const QDate added = QDate::fromString(t.AddedDate, QStringLiteral("yyyyMMdd"));
        if (!added.isValid()) throw EConvertError(Q + t.AddedDate + Q + QStringLiteral(" is not a valid date"));
        t.New = DelphiNow() < QDateTimeToDelphi(added.startOfDay()) + 28.0;
    }
    const QStringList& art = Ctx.Directories[f].Artwork;
    const QString poster = ReplaceFirstCI(file, QStringLiteral(".mmSeries.xml"), QStringLiteral(".poster.jpg"));
    if (ListedIn(art, poster)) t.ImgFolder = t.ImgFront = MMXML::ExtractFileName(poster);
    const QString backdrop = ReplaceFirstCI(file, QStringLiteral(".mmSeries.xml"), QStringLiteral(".backdrop.jpg"));
    if (ListedIn(art, backdrop)) t.ImgFanArt = MMXML::ExtractFileName(backdrop);
    const QString banner = ReplaceFirstCI(file, QStringLiteral(".mmSeries.xml"), QStringLiteral(".banner.jpg"));
    if (ListedIn(art, banner)) t.SeriesInfo.ImgSeriesBanner = banner;
}

bool TXMLImport::ImportEpisodeDocument(FolderTiming& timing, int f, int D, EntryDocument& entry)
{
    MMXML::Debug(QStringLiteral("      Found an Episode XML file."));
    timing.episodeLine(QStringLiteral("Preprocessing Episode XML File"));
    tDirectoryRec& folder = Ctx.Directories[f];
    tDirDiscInfo& e = folder.DiscInfo[D];
    bool again = false;
    if (!folder.Imported) {
        // The series' title document is imported first, from the episode's own title
        // document beside it or from the folder's.
        const QString& file = entry.file;
        QString parent;
        auto existsAndDiffers = [&](const QString& cand) { return cand != file && MMXML::LibraryFileExists(cand); };
        if (file.contains(QStringLiteral(".mmEpisode.xml"))) {
            if (e.Container == ctEpisode && e.EpiContainer >= ctMP4) {
                folder.Imported = true;
            } else if (e.Container == ctEpisode && (MMXML::IsFolderKind(e.EpiContainer) || e.EpiContainer == ctISO)) {
                const QString cand = ReplaceFirst(file, QStringLiteral(".mmEpisode.xml"), QStringLiteral(".mmTitle.xml"));
                parent = existsAndDiffers(cand) ? cand : folder.mmXMLFile;
            } else {
                parent = folder.mmXMLFile;
            }
        } else if (e.Container == ctEpisode) {
            const int dot = file.indexOf('.');
            const QString cand = (dot < 0 ? file : file.left(dot)) + QStringLiteral(".mymovies.xml");
            parent = existsAndDiffers(cand) ? cand : folder.mmXMLFile;
        } else {
            parent = folder.mmXMLFile;
        }
        if (!folder.Imported) {
            if (!parent.isEmpty()) {
                tDirDiscInfo copy = e;
                copy.XML = parent;
                copy.TVSeries = true;
                folder.DiscInfo.insert(D, copy);
                folder.Imported = true;
                entry.file = parent;
                entry.root = LoadDocument(parent, entry.doc);
                entry.reader = -1; // read here: freed here
                MMXML::Debug(QStringLiteral("        Episode TV Series Parent not imported, processing now: ") + parent);
                again = true;
            } else {
                QMutexLocker lock(&Ctx.SyncLock);
                Ctx.ErrorLog.append(QStringLiteral("[ERROR] Could not locate parent <title> mmTitle.xml or mymovies.xml for <episode> file: ") + Q + e.XML + Q);
                Ctx.ErrorLog.append(QStringLiteral("        <episode> file located in Directory: ") + Q + folder.Directory + Q);
                Ctx.ErrorLog.append(QStringLiteral(" "));
            }
        }
    }
    const tXMLNode global = entry.root.firstChildElement(QStringLiteral("Global"));
    if (folder.Imported && entry.root.tagName() == QLatin1String("Episode") && !global.isNull()) {
        // The document as read ahead, or read now when another one took its place.
        if (!entry.episode || !entry.ReadFromRoot()) {
            entry.episode = std::make_shared<tEpisodeDocument>();
            ReadEpisodeDocument(entry.root, *entry.episode);
            entry.MarkRead();
        }
        ImportEpisode(
            f, D, entry.file, *entry.episode,
            [this, &entry](const QString& id, const QString& directory) { return AppendTitle(entry, id, directory); },
            timing.episodeLine, timing.episodeBlank);
    }
    return again;
}

void TXMLImport::ImportMovieDocument(int f, int D, EntryDocument& entry)
{
    Q_UNUSED(D);
    const QString& file = entry.file;
    const tXMLNode& root = entry.root;
    tDirectoryRec& folder = Ctx.Directories[f];
    MMXML::Debug(QStringLiteral("      Found a Movie XML file."));
    const QString id = GetNodeStrDef(root.firstChildElement(QStringLiteral("Global")), QStringLiteral("Id"), QString());
    const QString title = GetNodeStrDef(root.firstChildElement(QStringLiteral("LanguageSpecific")), QStringLiteral("Title"), MMXML::LastPathElement(folder.Directory));
    SendMessageToMainThread(QStringLiteral("LabelProcessingStatus=") + title);
    WriteMovieIdFile(file, id);
    int T = FirstTitleExact(Ctx, id);
    if (T < 0) {
        T = AppendTitle(entry, id, folder.Directory);
        if (DebugLogging) MMXML::Debug(QStringLiteral("      Adding ") + id + QStringLiteral(" - ") + title);
    } else {
        if (DebugLogging) MMXML::Debug(QStringLiteral("      Appending to ") + id + QStringLiteral(" - ") + title);
    }
    tTitle& t = Ctx.MovieDB.Title[T];
    t.Title = title;
    const tDirectoryRec copy = folder;
    ParseMMXML_Movie(Ctx, root, file, copy, t, f);
    t.Rated = GetRating(t.Country, t.RatingID, t.TVRating);
}

// The movie's ID beside its document ("mmMovieID.txt" for "mymovies.xml"), for My Movies.
void TXMLImport::WriteMovieIdFile(const QString& file, const QString& id)
{
    const int at = file.indexOf(QStringLiteral("mymovies.xml"), 0, Qt::CaseInsensitive);
    if (at < 0) return;
    const QString idFile = file.left(at) + QStringLiteral("mmMovieID.txt") + file.mid(at + 12);
    const QString local = MapPath(idFile);
    QFile out(ResolveCaseInsensitive(QFileInfo(local).path()) + '/' + QFileInfo(local).fileName());
    const QByteArray line = (QStringLiteral("ID=") + id + CRLF).toUtf8();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(line) != line.size()) {
        QMutexLocker lock(&Ctx.SyncLock);
        Ctx.ErrorLog.append(QStringLiteral("[ERROR] Could not write ") + Q + idFile + Q + QStringLiteral(": ") + out.errorString());
        Ctx.ErrorLog.append(QStringLiteral(" "));
        MMXML::Debug(QStringLiteral("    Could not write ") + Q + idFile + Q);
    }
}

void TXMLImport::ImportTitleDocument(Run& run, FolderTiming& timing, int f, int D, EntryDocument& entry)
{
    const QString& file = entry.file;
    const tXMLNode& root = entry.root;
    // The document as read ahead, or read now when another one took its place.
    if (!entry.title || !entry.ReadFromRoot()) {
        entry.title = std::make_shared<tTitleDocument>();
        ReadTitleDocument(root, *entry.title);
        entry.MarkRead();
    }
    tTitleDocument& doc = *entry.title;
    tDirectoryRec& folder = Ctx.Directories[f];
    tDirDiscInfo& e = folder.DiscInfo[D];
    const QString id = doc.ID;
    const QString title = doc.HasLocalTitle ? doc.LocalTitle : MMXML::LastPathElement(folder.Directory);
    const bool boxParent = doc.Fields.SeriesBoxSetParent;
    timing.Line(QStringLiteral("Preprocessing Title XML File"));
    if (e.Container == ctOffline && boxParent) e.Container = ctBoxSet;
    // A box set entry whose document is no box set parent adds no title.
    if (!(e.Container == ctBoxSet && !boxParent)) {
        if (e.Container == ctEpisode) e.Container = e.EpiContainer;
        const tMediaType mt = doc.Fields.MediaType;
        if (mt == mtTV) folder.ID = id;
        int T = FirstTitleExact(Ctx, id);
        if (T < 0) {
            T = AppendTitle(entry, id, folder.Directory);
            if (DebugLogging) MMXML::Debug(QStringLiteral("      Adding ") + id + QStringLiteral(" - ") + title);
        } else {
            if (DebugLogging) MMXML::Debug(QStringLiteral("      Appending to ") + id + QStringLiteral(" - ") + title);
        }
        SendMessageToMainThread(QStringLiteral("LabelProcessingStatus=") + title);
        Ctx.MovieDB.Title[T].Title = title;
        // A title imported again (its flag files changed) already holds
        // the disc of this entry: it is found, not appended a second time.
        for (const tDiscInfo& held : Ctx.MovieDB.Title[T].DiscInfo)
            if (held.Loc.compare(e.Loc, Qt::CaseInsensitive) == 0) e.Found = true;
        if (timing.titleSteps) timing.Line(QStringLiteral("Parsing Title XML for: ") + title);
        // A title of several discs is parsed once per disc; the
        // rental report lists it once per import.
        QStringList rentals;
        ParseMMXML_Title(Ctx, file, root, doc, T, f, D, Ctx.TVParents, Ctx.ErrorLog, rentals);
        if (!rentals.isEmpty() && !run.rentalTitles.contains(T)) {
            run.rentalTitles.insert(T);
            QMutexLocker lock(&Ctx.SyncLock);
            Ctx.RentalList += rentals;
        }
        timing.Line(QStringLiteral("Parsing Genres"));
        tTitle& t = Ctx.MovieDB.Title[T];
        if (doc.HasGenres) MergeGenreCats(doc.Genres, t.Genres, Ctx.MovieDB.MyGenres);
        timing.Line(QStringLiteral("Parsing Categories"));
        if (doc.HasCategories) MergeGenreCats(doc.Categories, t.Cats, Ctx.MovieDB.MyCats);
    }
    Ctx.Directories[f].Imported = true;
}

void TXMLImport::ImportEncipheredDocument(int f, int D, EntryDocument& entry)
{
    const QString rest = Q + QStringLiteral("mymovies.xml") + Q + QStringLiteral(" in ") + Q + entry.file + Q + QStringLiteral(" (Last Updated ") + FileDateText(entry.file) + QStringLiteral(")");
    {
        QMutexLocker lock(&Ctx.SyncLock);
        Ctx.ErrorLog.append(QStringLiteral("[ERROR] Found ENCRYPTED ") + rest);
        Ctx.ErrorLog.append(QStringLiteral(" "));
        MMXML::Debug(QStringLiteral("    Found ENCRYPTED ") + rest);
    }
    SyncException(f, D, QStringLiteral("Encrypted"), -1, entry.file);
}

void TXMLImport::ImportBadDocument(int f, int D, EntryDocument& entry)
{
    const QString rest = Q + entry.file + Q + QStringLiteral(" (Last Updated ") + FileDateText(entry.file) + QStringLiteral(")");
    {
        QMutexLocker lock(&Ctx.SyncLock);
        Ctx.ErrorLog.append(QStringLiteral("[ERROR] Bad XML file: ") + rest);
        Ctx.ErrorLog.append(QStringLiteral(" "));
        MMXML::Debug(QStringLiteral("    Found a bad XML file: ") + rest);
    }
    SyncException(f, D, QStringLiteral("Corrupted"), entry.titAdded, entry.file);
}

void TXMLImport::AnnounceEnd(std::unique_ptr<Run>& run)
{
    // The end is repeated for about a second, so that a waiting screen cannot miss it. The
    // run (its lookups, the readers and their documents) is freed and the memory given back
    // on a thread of its own, while the sync completes the library and before it saves it;
    // this thread only repeats the end. The run is gone before the last repeat.
    std::thread release;
    const auto joined = qScopeGuard([&release] {
        if (release.joinable()) release.join();
    });
    try {
        release = std::thread([done = std::move(run)]() mutable {
            pthread_setname_np(pthread_self(), "TGX release"); // the thread's name in the system's views
            done.reset();
            ReleaseFreeMemory();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the run went with the failed start; the memory is given back
        // here.
        run.reset();
        ReleaseFreeMemory();
    }
    // A stopped import ends at once: its caller joins this thread.
    for (int i = 0; i < 10 && !StopRequested(); ++i) {
        SendMessageToMainThread(QStringLiteral("MMXMLParsingRunning=False"));
        SleepMs(100);
    }
    if (!StopRequested()) SleepMs(100);
    if (release.joinable()) release.join();
    SendMessageToMainThread(QStringLiteral("MMXMLParsingRunning=False"));
}
