#include "frontend/sync/TGX_SyncMovies.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MovieArtService.h"

#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Sort.h"
#include "frontend/data/TGX_UpperCase.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/sync/TGX_FolderScan.h"
#include "frontend/sync/TGX_ImportWait.h"
#include "frontend/sync/TGX_XMLImport.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileStamp.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "library/MyMoviesXML_Internal.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_Translations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <vector>
#include <utility>


namespace {

const QString kTitleQuote = QStringLiteral("\"");

class Stopwatches
{
public:
    Stopwatches() { total_.start(), section_.start(); }
    QString T() const { return QString::number(total_.nsecsElapsed() / 1e9, 'f', 4); }
    QString S() const { return QString::number(section_.nsecsElapsed() / 1e9, 'f', 4); }
    void Restart() { section_.restart(); }

private:
    QElapsedTimer total_, section_;
};

void Perf(const QString& line)
{
    if (Settings.PerfMon) PerformanceLog.append(line);
}

bool SameDirNoSlash(const QString& a, const QString& b)
{
    return MMXML::ExcludeTrailingBackslash(a).compare(MMXML::ExcludeTrailingBackslash(b), Qt::CaseInsensitive) == 0;
}

// Location and artwork of a title whose first disc was removed.
void RefreshLocAndArtwork(tTitle& t)
{
    SyncDebugLine(QStringLiteral("      Updating Loc and Cover Artwork for ") + kTitleQuote + t.Title + kTitleQuote);
    if (t.DiscInfo.isEmpty()) return;
    t.Directory = MMXML::ExtractFilePath(t.DiscInfo.first().Loc);
    t.ImgCoverFront.clear();
    t.ImgCoverBack.clear();
    t.ImgFolder.clear();
    t.ImgFanArt.clear();
    const QString dir = MMXML::ExcludeTrailingBackslash(t.Directory) + '\\';
    auto exists = [&](const QString& name) { return MMXML::LibraryFileExists(dir + name); };
    for (const tDiscInfo& d : t.DiscInfo) {
        if (!PlayContainers.Contains(d.Container)) continue;
        QString base = MMXML::ExtractFileName(d.Loc);
        const QString ext = MMXML::ExtractFileExt(base);
        if (!ext.isEmpty()) base = base.left(base.size() - ext.size());
        if (base.isEmpty()) continue;
        auto fill = [&](QString& field, const QString& suffix) {
            if (field.isEmpty() && exists(base + suffix)) field = base + suffix;
        };
        fill(t.ImgCoverFront, QStringLiteral(".mymovies-front.jpg"));
        fill(t.ImgCoverBack, QStringLiteral(".mymovies-back.jpg"));
        fill(t.ImgFolder, QStringLiteral(".jpg"));
        fill(t.ImgFanArt, QStringLiteral("-fanart.jpg"));
    }
    for (int k = 0; k < t.DiscInfo.size(); ++k) {
        auto fill = [&](QString& field, const QString& name) {
            if (field.isEmpty() && exists(name)) field = name;
        };
        fill(t.ImgCoverFront, QStringLiteral("mymovies-front.jpg"));
        fill(t.ImgCoverBack, QStringLiteral("mymovies-back.jpg"));
        fill(t.ImgFolder, QStringLiteral("folder.jpg"));
        fill(t.ImgFanArt, QStringLiteral("VIDEO_TS\\fanart.jpg"));
        fill(t.ImgFanArt, QStringLiteral("BDMV\\fanart.jpg"));
        fill(t.ImgFanArt, QStringLiteral("fanart.jpg"));
    }
}

QString LogsPath(const QString& name)
{
    return ProgramPath(QStringLiteral("Logs/") + name);
}

void SaveLines(const QString& file, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) bytes += (LogSafeText(l) + QStringLiteral("\r\n")).toUtf8();
    CreateOwnerOnlyFolder(QFileInfo(file).absolutePath());
    AtomicWriteFileOrThrow(file, bytes);
}

// A disc the new and the old record of a folder both hold (same location) leaves the old
// record, and the new one too when its document and flag files are unchanged. The new
// record's discs that stay, by position (it is not changed here: the scan's list may be
// shared with the snapshot).
std::vector<char> DropDiscsOfBoth(const tDirectoryRec& N, tDirectoryRec& O)
{
    std::vector<char> stays(size_t(N.DiscInfo.size()), 1);
    for (int d = 0; d < N.DiscInfo.size(); ++d) {
        const tDirDiscInfo& D = N.DiscInfo[d];
        int e = -1;
        for (int k = 0; k < O.DiscInfo.size(); ++k)
            if (O.DiscInfo[k].Loc == D.Loc) {
                e = k;
                break;
            }
        if (e < 0) continue;
        const tDirDiscInfo& E = O.DiscInfo[e];
        const bool same = D.XML == E.XML && D.FileDate == E.FileDate && D.EpWatchedFileDate == E.EpWatchedFileDate && D.EpNotWatchedFileDate == E.EpNotWatchedFileDate;
        O.DiscInfo.removeAt(e);
        if (same) stays[size_t(d)] = 0;
    }
    return stays;
}

} // namespace

// ---------------------------------------------------------------------------------------

void CompareSnapshots()
{
    // Old records by folder (exact text), in OldDirs order. A new record meets the first of
    // them still in OldDirs; only that one is ever dropped, so a cursor per folder is enough:
    // its position + 1 (0 once none is left), and after each record the next one of its folder.
    QHash<QString, int> oldByDir;
    oldByDir.reserve(OldDirs.size());
    std::vector<int> nextOfDir(size_t(OldDirs.size()), -1);
    for (int k = int(OldDirs.size()) - 1; k >= 0; --k) {
        int& first = oldByDir[OldDirs[k].Directory];
        nextOfDir[size_t(k)] = first - 1;
        first = k + 1;
    }
    std::vector<char> oldDropped(size_t(OldDirs.size()), 0);

    // The records that stay go into a list of their own in order: Directories is only read
    // (it is usually shared with the new snapshot, which a change here would copy whole).
    const tDirectories& scan = Directories;
    tDirectories kept;
    const int count = int(scan.size());
    for (int n = 0; n < count; ++n) {
        const tDirectoryRec& N = scan[n];
        std::vector<char> stays; // empty: every disc stays
        bool keepN = true;
        const auto found = oldByDir.find(N.Directory);
        if (found != oldByDir.end() && *found > 0) {
            const int o = *found - 1;
            tDirectoryRec& O = OldDirs[o];
            auto dropO = [&] {
                oldDropped[size_t(o)] = 1;
                *found = nextOfDir[size_t(o)] + 1;
            };
            if (Settings.Debug) SyncDebugLine(QStringLiteral("  Comparing Dir Snapshot for ") + O.Directory);
            const char* flag = nullptr;
            if (N.FileDate != O.FileDate) {
                if (O.FileDate > 0 && Settings.Debug) SyncDebugLine(QStringLiteral("    Changed XML data found in ") + N.Directory);
            } else if (N.TGXWatchedFileDate != O.TGXWatchedFileDate) {
                flag = "TGX_Watched.txt";
            } else if (N.TGXNotWatchedFileDate != O.TGXNotWatchedFileDate) {
                flag = "TGX_NotWatched.txt";
            } else if (N.TGXWatchListFileDate != O.TGXWatchListFileDate) {
                flag = "TGX_WatchList.txt";
            } else {
                stays = DropDiscsOfBoth(N, O);
                if (O.DiscInfo.isEmpty()) {
                    if (Settings.Debug) SyncDebugLine(QStringLiteral("    No old data to remove from ") + O.Directory);
                    dropO();
                }
                if (std::find(stays.begin(), stays.end(), 1) == stays.end()) {
                    if (Settings.Debug) SyncDebugLine(QStringLiteral("    No new data to add from ") + N.Directory);
                    keepN = false;
                }
            }
            if (flag) {
                if (Settings.Debug) SyncDebugLine(QStringLiteral("    Changed ") + QLatin1String(flag) + QStringLiteral(" data found in ") + N.Directory);
                dropO();
            }
        }
        if (!keepN) continue;
        if (std::find(stays.begin(), stays.end(), 0) == stays.end()) {
            kept.append(N);
            continue;
        }
        tDirectoryRec R = N;
        R.DiscInfo.clear();
        for (int d = 0; d < N.DiscInfo.size(); ++d)
            if (stays[size_t(d)]) R.DiscInfo.append(N.DiscInfo[d]);
        kept.append(std::move(R));
    }
    Directories = std::move(kept);

    int keptOld = 0;
    for (int o = 0; o < OldDirs.size(); ++o) {
        if (oldDropped[size_t(o)]) continue;
        if (keptOld != o) OldDirs[keptOld] = std::move(OldDirs[o]);
        ++keptOld;
    }
    OldDirs.resize(keptOld);
}

void RemoveOldDirs()
{
    for (int o = int(OldDirs.size()) - 1; o >= 0; --o) {
        const tDirectoryRec& O = OldDirs[o];
        SyncDebugLine(QStringLiteral("  Processing Old Dir ") + O.Directory);
        for (int t = 0; t < MovieDB.Title.size();) {
            bool titleRemoved = false;
            for (int e = 0; e < O.DiscInfo.size() && !titleRemoved; ++e) {
                const QString loc = O.DiscInfo[e].Loc;
                tTitle& T = MovieDB.Title[t];
                for (int s = int(T.Season.size()) - 1; s >= 0; --s) {
                    tSeason& season = T.Season[s];
                    for (int p = int(season.Episodes.size()) - 1; p >= 0; --p) {
                        if (season.Episodes[p].Loc.compare(loc, Qt::CaseInsensitive) == 0) {
                            SyncDebugLine(QStringLiteral("    Removing Season ") + QString::number(season.SeaNum) + QStringLiteral(" Episode ") + QString::number(season.Episodes[p].EpiNum) + QStringLiteral(" from ") + kTitleQuote + T.Title + kTitleQuote);
                            season.Episodes.removeAt(p);
                        }
                    }
                    if (season.Episodes.isEmpty()) {
                        SyncDebugLine(QStringLiteral("    Removing Season ") + QString::number(season.SeaNum) + QStringLiteral(" from ") + kTitleQuote + T.Title + kTitleQuote);
                        T.Season.removeAt(s);
                    }
                }
                if (T.Season.isEmpty()) T.ShowEpisodes = false;
                for (int k = 0; k < T.DiscInfo.size();) {
                    const tDiscInfo& disc = T.DiscInfo[k];
                    const bool gone = (disc.Loc == QLatin1String("Individual Episodes") && !T.ShowEpisodes) || disc.Loc.compare(loc, Qt::CaseInsensitive) == 0;
                    if (!gone) {
                        ++k;
                        continue;
                    }
                    SyncDebugLine(QStringLiteral("    Removing ") + kTitleQuote + T.Title + kTitleQuote + QStringLiteral(" Disc ") + disc.Loc);
                    T.DiscInfo.removeAt(k);
                    if (T.DiscInfo.isEmpty()) {
                        SyncDebugLine(QStringLiteral("      Removing Title ") + kTitleQuote + T.Title + kTitleQuote);
                        MovieDB.Title.removeAt(t);
                        titleRemoved = true;
                        break;
                    }
                    if (k == 0 && !T.TVSeriesParent) RefreshLocAndArtwork(T);
                }
            }
            if (titleRemoved) continue; // the title that moved into place, from O's first disc
            tTitle& T = MovieDB.Title[t];
            if (T.DiscInfo.isEmpty() && SameDirNoSlash(T.Directory, O.Directory)) {
                SyncDebugLine(QStringLiteral("      Removing Title ") + kTitleQuote + T.Title + kTitleQuote);
                MovieDB.Title.removeAt(t);
                continue;
            }
            ++t;
        }
    }
}

namespace {

// The titles BuildTVParents reads, by id: the series parents by ID, the TV titles by
// TVSeriesID, each in library order; kept up to date as parents are added or replaced.
class SeriesParentIndex
{
public:
    explicit SeriesParentIndex(const QList<tTitle>& titles)
    {
        for (int t = 0; t < titles.size(); ++t) Enter(titles[t], t);
    }
    // The last series parent with this ID; -1 when none.
    int LastParent(const QString& id) const
    {
        const auto it = parents_.constFind(id);
        return it == parents_.constEnd() || it->empty() ? -1 : it->back();
    }
    // The TV titles of the series, in library order.
    const std::vector<int>& Members(const QString& id) const
    {
        static const std::vector<int> none;
        const auto it = members_.constFind(id);
        return it == members_.constEnd() ? none : *it;
    }
    void Enter(const tTitle& T, int t)
    {
        if (T.TVSeriesParent) Insert(parents_[T.ID], t);
        if (T.MediaType == mtTV) Insert(members_[T.TVSeriesID], t);
    }
    void Leave(const tTitle& T, int t)
    {
        if (T.TVSeriesParent) Erase(parents_, T.ID, t);
        if (T.MediaType == mtTV) Erase(members_, T.TVSeriesID, t);
    }

private:
    using Map = QHash<QString, std::vector<int>>;
    static void Insert(std::vector<int>& at, int t)
    {
        if (at.empty() || at.back() < t)
            at.push_back(t);
        else
            at.insert(std::lower_bound(at.begin(), at.end(), t), t);
    }
    static void Erase(Map& m, const QString& key, int t)
    {
        const auto it = m.find(key);
        if (it == m.end()) return;
        const auto at = std::lower_bound(it->begin(), it->end(), t);
        if (at != it->end() && *at == t) it->erase(at);
    }
    Map parents_, members_;
};

} // namespace

void BuildTVParents()
{
    if (TVParents.isEmpty()) return; // nothing imported names a series: no index to build
    SeriesParentIndex index(MovieDB.Title);
    // The parents move into the library (TVParents is left empty). No reserve: QList::reserve
    // copies every title into a new block, where the appends grow the block in place (the
    // titles are relocatable).
    for (tTitle& listed : TVParents) {
        tTitle P = std::move(listed);
        P.Year = 2074;
        P.Runtime = 0;
        P.Stars = 0;
        P.Rated = QStringLiteral("Unrated");
        int C = 0;
        const int last = index.LastParent(P.ID);
        const int X = last < 0 ? int(MovieDB.Title.size()) : last;
        for (int t : index.Members(P.ID)) {
            const tTitle& T = std::as_const(MovieDB.Title)[t];
            ++C;
            P.Year = std::min(P.Year, T.Year);
            P.Runtime += T.Runtime;
            P.Stars += T.Stars;
            P.RatingID = T.RatingID;
            P.Rated = T.Rated;
            P.RatedDesc = T.RatedDesc;
            P.RatedAdult = T.RatedAdult;
            if (P.Directory == T.Directory) P.ImgFolder = T.ImgFolder;
        }
        if (C > 1) P.Stars = qint32(std::nearbyint(double(P.Stars) / C));
        if (X >= MovieDB.Title.size()) {
            index.Enter(P, X);
            MovieDB.Title.append(std::move(P));
        } else if (MovieDB.Title[X].SeriesInfo.XMLLoaded) {
            MovieDB.Title[X].Runtime = P.Runtime;
        } else {
            index.Leave(MovieDB.Title[X], X);
            index.Enter(P, X);
            MovieDB.Title[X] = std::move(P);
        }
    }
    TVParents.clear();
}

void EvaluateBoxSets()
{
    // Built once: how many titles name each (upper-cased) parent id, and the positions of
    // the titles with each (upper-cased) id, in library order. Ids and parent ids do not
    // change below; only SeriesBoxSetChild is set.
    const int titles = int(MovieDB.Title.size());
    const auto& all = std::as_const(MovieDB.Title);
    if (std::none_of(all.begin(), all.end(), [](const tTitle& t) { return t.SeriesBoxSetParent; })) {
        SyncDebugLine(QStringLiteral("0 Box Sets found and evaluated"));
        return;
    }
    // By id: the first position + 1, and after each title the next one with its id.
    // The keys compare by the upper case without making upper-case copies of the ids.
    QHash<tUpperKey, int> titlesByPid;
    QHash<tUpperKey, int> firstById;
    std::vector<int> nextById(size_t(titles), -1);
    titlesByPid.reserve(titles);
    firstById.reserve(titles);
    for (int t = titles - 1; t >= 0; --t) {
        const tTitle& T = std::as_const(MovieDB.Title)[t];
        ++titlesByPid[tUpperKey(T.PID)];
        int& first = firstById[tUpperKey(T.ID)];
        nextById[size_t(t)] = first - 1;
        first = t + 1;
    }

    int parents = 0;
    for (int b = 0; b < titles; ++b) {
        if (!MovieDB.Title[b].SeriesBoxSetParent) continue;
        ++parents;
        const QString parentId = MovieDB.Title[b].ID;
        int K = MovieDB.Title[b].DiscInfo.isEmpty() ? 0 : 1;
        K += titlesByPid.value(tUpperKey(parentId));
        // Every title with the listed id (any case) whose parent id is not exactly this one.
        auto claim = [&](const QString& id) {
            for (int t = firstById.value(tUpperKey(id)) - 1; t >= 0; t = nextById[size_t(t)]) {
                tTitle& T = MovieDB.Title[t];
                if (T.PID != parentId) {
                    ++K;
                    T.SeriesBoxSetChild = true;
                }
            }
        };
        const QStringList children = MovieDB.Title[b].ChildTitles;
        for (const QString& c : children) claim(c);
        const QList<tMovie> movies = MovieDB.Title[b].Movie;
        for (const tMovie& m : movies) claim(m.ID);
        const tTitle& B = std::as_const(MovieDB.Title)[b];
        SyncDebugLine(QStringLiteral(" * Box Set Parent [") + B.ID + QStringLiteral("] ") + kTitleQuote + B.Title + kTitleQuote + QStringLiteral(" has ") + QString::number(K) + QStringLiteral(" Titles assigned as children"));
        if (K == 0)
            ErrorLog.append(QStringLiteral("[ERROR] Box Set Parent [") + B.ID + QStringLiteral("] ") + kTitleQuote + B.Title + kTitleQuote + QStringLiteral(" in ") + B.Directory + QStringLiteral(" has 0 Titles assigned as children"));
    }
    SyncDebugLine(QString::number(parents) + QStringLiteral(" Box Sets found and evaluated"));
}

void RecomputeSetWatchedStatus()
{
    const auto& all = std::as_const(MovieDB.Title);
    if (std::none_of(all.begin(), all.end(), [](const tTitle& t) { return t.SeriesBoxSetParent || t.TVSeriesParent; })) return;
    // The titles stay as they are in this loop: look ids up through one index.
    const WatchedLookupScope lookups;
    for (int t = 0; t < MovieDB.Title.size(); ++t) {
        const QString id = MovieDB.Title[t].ID;
        if (MovieDB.Title[t].SeriesBoxSetParent) ToggleBoxSetWatchedStatus(id);
        if (MovieDB.Title[t].TVSeriesParent) ToggleSeriesWatchedStatus(id);
    }
}

namespace {

// Whether the folder dir lies in the library folder root (either separator, any case).
bool InLibraryFolder(const QString& dir, const QString& root)
{
    QString d = dir, r = root;
    d.replace('/', '\\');
    r = MMXML::ExcludeTrailingBackslash(r.replace('/', '\\'));
    return d.compare(r, Qt::CaseInsensitive) == 0 || d.startsWith(r + '\\', Qt::CaseInsensitive);
}

} // namespace

tDirectories SnapshotWithOfflineFolders(const tDirectories& scan, const QList<qsizetype>& slotSizes, const tDirectories& old, bool keepOffline)
{
    QList<bool> offline;
    for (const qsizetype n : slotSizes) offline.append(keepOffline && n == 0);
    return SnapshotWithOfflineFolders(scan, slotSizes, old, offline);
}

tDirectories SnapshotWithOfflineFolders(const tDirectories& scan, const QList<qsizetype>& slotSizes, const tDirectories& old,
    const QList<bool>& offline)
{
    if (!offline.contains(true)) return scan;
    tDirectories out;
    out.reserve(scan.size());
    qsizetype at = 0;
    for (int i = 0; i < slotSizes.size(); ++i) {
        const qsizetype n = slotSizes[i];
        const qsizetype from = at;
        at += n;
        if (i >= offline.size() || !offline[i]) {
            out.append(scan.mid(from, n));
            continue;
        }
        const QString root = i < Settings.Folders.size() ? Settings.Folders[i].Folder : QString();
        if (root.isEmpty()) continue;
        for (const tDirectoryRec& o : old)
            if (InLibraryFolder(o.Directory, root)) out.append(o);
    }
    return out;
}

QList<bool> OfflineFolders(const tDirectories& scan, const QList<qsizetype>& slotSizes, bool keepOffline,
    const std::function<bool(const QString& root)>& reachable, QList<bool>* unreachable)
{
    QList<bool> offline;
    if (unreachable) unreachable->clear();
    qsizetype at = 0;
    for (int i = 0; i < slotSizes.size(); ++i) {
        const qsizetype n = slotSizes[i];
        const QString root = i < Settings.Folders.size() ? Settings.Folders[i].Folder : QString();
        // Nothing but the record the scan writes for the folder itself (or, left out of the
        // scan, not even that): the folder may be empty, or its root not there.
        const bool bare = n == 0 || (n == 1 && at < scan.size() && scan[at].mmXMLFile.isEmpty() && scan[at].DiscInfo.isEmpty());
        at += n;
        const bool gone = bare && !root.isEmpty() && !reachable(root);
        offline.append(gone || (keepOffline && n == 0 && !root.isEmpty()));
        if (unreachable) unreachable->append(gone);
    }
    return offline;
}

tDirectories WithoutOfflineFolders(const tDirectories& scan, const QList<qsizetype>& slotSizes, const QList<bool>& offline)
{
    if (!offline.contains(true)) return scan;
    tDirectories out;
    qsizetype at = 0;
    for (int i = 0; i < slotSizes.size(); ++i) {
        if (i >= offline.size() || !offline[i]) out.append(scan.mid(at, slotSizes[i]));
        at += slotSizes[i];
    }
    return out;
}

void KeepRecordsOfOfflineFolders(tDirectories& old, const QList<bool>& offline)
{
    QStringList roots;
    for (int i = 0; i < offline.size() && i < Settings.Folders.size(); ++i)
        if (offline[i]) roots.append(Settings.Folders[i].Folder);
    if (roots.isEmpty()) return;
    old.removeIf([&roots](const tDirectoryRec& o) {
        return std::any_of(roots.begin(), roots.end(), [&o](const QString& root) { return InLibraryFolder(o.Directory, root); });
    });
}

bool ForgetDeletedFlagFiles(tDirectories& snapshot, const QSet<QString>& folders)
{
    bool changed = false;
    // Read without a copy of its own (the snapshot may still share its records); only a
    // record that changes is written.
    for (qsizetype i = 0; i < snapshot.size(); ++i) {
        const tDirectoryRec& r = std::as_const(snapshot)[i];
        if ((!r.TGXWatched && !r.TGXNotWatched) || !folders.contains(r.Directory)) continue;
        const QString dir = MMXML::ExcludeTrailingBackslash(r.Directory) + '\\';
        const bool watchedGone = r.TGXWatched && !MMXML::LibraryFileExists(dir + QStringLiteral("TGX_Watched.txt"));
        const bool notWatchedGone = r.TGXNotWatched && !MMXML::LibraryFileExists(dir + QStringLiteral("TGX_NotWatched.txt"));
        if (!watchedGone && !notWatchedGone) continue;
        tDirectoryRec& w = snapshot[i];
        if (watchedGone) {
            w.TGXWatched = false;
            w.TGXWatchedFileDate = 0;
        }
        if (notWatchedGone) {
            w.TGXNotWatched = false;
            w.TGXNotWatchedFileDate = 0;
        }
        changed = true;
    }
    return changed;
}

void RotateAndWriteErrorLog(const QStringList& log)
{
    CreateOwnerOnlyFolder(ProgramPath(QStringLiteral("Logs")));
    QFile::remove(LogsPath(QStringLiteral("TGX Sync Error Log_10.txt")));
    for (int n = 9; n >= 2; --n) {
        const QString from = LogsPath(QStringLiteral("TGX Sync Error Log_0") + QString::number(n) + QStringLiteral(".txt"));
        if (QFile::exists(from))
            QFile::rename(from, LogsPath(QStringLiteral("TGX Sync Error Log_") + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0')) + QStringLiteral(".txt")));
    }
    const QString newest = LogsPath(QStringLiteral("TGX Sync Error Log.txt"));
    if (QFile::exists(newest)) QFile::rename(newest, LogsPath(QStringLiteral("TGX Sync Error Log_02.txt")));
    SaveLines(newest, log);
}

// ---------------------------------------------------------------------------------------

namespace {

// The class of a fault as the logs name it ("Exception" for one not raised by this program).
QString FaultClass(const std::exception& e)
{
    const Exception* ex = dynamic_cast<const Exception*>(&e);
    return ex ? ex->ClassName() : QStringLiteral("Exception");
}

// Waits for the library loader; true when the library did not come from its file and is
// rebuilt from every folder.
bool WaitForLibraryLoad()
{
    // The library loader finishes before the sync touches the library. A run whose
    // load never started (the first show in music mode starts it only later) loads now;
    // the load then runs once.
    if (!MovieDBLoadStarted()) new BGLoadMovieDB();
    if (!WaitUntil([] { return !MovieDBLoaderRunning(); }, TGX_SyncMovies::kSyncPollMs, TGX_SyncMovies::kLoadWaitMs))
        throw EInOutError(QStringLiteral("The movie database is still loading; the sync did not start"));
    QMutexLocker lock(&CriticalSection_DBLoad);
    return MovieDBRebuildRequired;
}

// A new debug log, the scan lists emptied, the image the virtual drive mounted last, and the
// library marked as not loaded until the sync ends.
void StartRun(tMovieSyncHost& host)
{
    host.Begin();
    const QString logName = QStringLiteral("Logs/DebugLog_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmm")) + QStringLiteral(".txt");
    DebugLogFile = ProgramPath(logName);
    Directories.clear();
    BoxSetKids.clear();
    LastMountedFile = ReadRegEntry(HKEY_CURRENT_USER, QStringLiteral("Software\\Elaborate Bytes\\VirtualCloneDrive\\0"),
        QStringLiteral("LastMountedFile"), QString());
    if (LastMountedFile == QLatin1String("ERROR")) LastMountedFile.clear();
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        DataLoaded = false;
    }
}

// The sync's caption, marked with the logs that are on.
void ShowSyncCaption(tMovieSyncHost& host, const tTranslations& tr)
{
    host.SizeStatus(int(Settings.Folders.size()) * 40 + 60);
    if (host.MovieMode()) {
        QString caption = tr.fSyncingTitles;
        if (Settings.Debug && Settings.PerfMon)
            caption = QStringLiteral("[DEBUG_LOG ON] ") + caption + QStringLiteral(" [PERF_LOG ON]");
        else if (Settings.Debug)
            caption = QStringLiteral("[DEBUG_LOG ON] ") + caption;
        else if (Settings.PerfMon)
            caption = QStringLiteral("[PERF_LOG ON] ") + caption;
        host.SetProcessing(caption);
        host.SetStatus(tr.fBuildingDirList);
    }
    Pump();
}

void WriteLogHeaders()
{
    TGX_SyncMovies::DirCount = 0;
    const QString now = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + ' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    SyncDebugLine(QStringLiteral("Debug Log Generated ") + now + QStringLiteral(" with TGX v") + TGXVersion);
    SyncDebugLine(QString(65, '-'));
    SyncDebugLine(QStringLiteral(" "));
    if (Settings.PerfMon) {
        PerformanceLog.clear();
        Perf(QStringLiteral("Performance Log Generated ") + now + QStringLiteral(" with TGX v") + TGXVersion);
        Perf(QString(71, '-'));
        Perf(QStringLiteral(" "));
        Perf(QStringLiteral("Scanning All Monitored Folders to Build Directory List:"));
    }
}

// Folder scans started ahead of the sync (main thread only).
struct tScanAhead
{
    bool pending = false; // started, not yet taken or dropped
    QStringList folders;  // what they scan, in order
    bool debug = false;
    QElapsedTimer started;
    // The previous snapshot, read ahead with the scans, and the file it was read from.
    std::future<tDirectories> snapshot;
    QString snapshotPath;
    tFileStamp snapshotStamp;
};
tScanAhead ScanAhead;
// The tests' reset of the globals forgets them too.
const tGlobalsResetRegistrar ScanAheadRegistrar{DropScanAhead};

QStringList ConfiguredFolders()
{
    QMutexLocker lock(&CriticalSection_Settings);
    QStringList folders;
    folders.reserve(Settings.Folders.size());
    for (const tScannedFolders& f : Settings.Folders) folders.append(f.Folder);
    return folders;
}

// One scan per configured folder on the scan pool, each into its slot of DirArray.
void StartFolderScans()
{
    const int folders = int(Settings.Folders.size());
    {
        QMutexLocker lock(&CriticalSection_Settings);
        for (tScannedFolders& f : Settings.Folders) f.Done = false;
    }
    {
        QMutexLocker lock(&CriticalSection_MapFiles);
        DirArray.clear();
        DirArray.resize(folders);
    }
    for (int i = 0; i < folders; ++i) new MapFilesController(i);
}

// True when the scans started ahead are this sync's. Scans it cannot take (other folders or
// logs, or started too long ago) finish first: their records must not mix with new ones.
bool TakeScanAhead()
{
    if (!ScanAhead.pending) return false;
    ScanAhead.pending = false;
    if (!ScanAhead.started.hasExpired(TGX_SyncMovies::kScanAheadMs) && !Settings.PerfMon && ScanAhead.debug == Settings.Debug &&
        ScanAhead.folders == ConfiguredFolders())
        return true;
    FolderScanPool().waitForDone();
    return false;
}

// Waits until every folder scan is done, showing which still run.
void WaitForFolderScans(tMovieSyncHost& host, const tTranslations& tr, int folders)
{
    for (;;) {
        SleepMs(TGX_SyncMovies::kSyncPollMs);
        bool all = true;
        {
            QMutexLocker lock(&CriticalSection_Settings);
            QString status = tr.fBuildingDirList;
            for (const tScannedFolders& f : Settings.Folders) {
                if (f.Done) {
                    if (folders < 18) status += QStringLiteral("\r\n[    DONE     ]    ") + f.Folder;
                } else {
                    all = false;
                    status += QStringLiteral("\r\n[SCANNING]    ") + f.Folder;
                }
            }
            if (host.MovieMode()) host.SetStatus(status);
        }
        Pump();
        if (all) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Scans every library folder on a thread of its own and merges the records into Directories
// in folder order. The number of records of each folder (0 for one that could not be reached).
QList<qsizetype> ScanLibraryFolders(tMovieSyncHost& host, const tTranslations& tr, const Stopwatches& sw)
{
    const int folders = int(Settings.Folders.size());
    if (!TakeScanAhead()) StartFolderScans();
    // The artwork cache's listing runs beside the scans; the art run after the import uses it.
    MovieArt().StartArtCacheListing();
    WaitForFolderScans(host, tr, folders);
    QList<qsizetype> slotSizes;
    {
        QMutexLocker lock(&CriticalSection_MapFiles);
        for (tDirectories& slot : DirArray) {
            slotSizes.append(slot.size());
            // The first folder's records are taken over whole, not moved record by record.
            if (Directories.isEmpty())
                Directories = std::move(slot);
            else
                Directories.append(std::move(slot));
        }
        DirArray.clear(); // merged: the slots would only hold the scan's memory at rest
    }
    TGX_SyncMovies::DirCount = int(Directories.size());
    Perf(QStringLiteral(" "));
    Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Completed Scanning ") + QString::number(TGX_SyncMovies::DirCount) + QStringLiteral(" Directories."));
    return slotSizes;
}

// The previous snapshot read on a thread of its own (it does not change during the sync).
std::future<tDirectories> StartSnapshotLoad(const QString& snap)
{
    return std::async(std::launch::async, [snap] {
        tDirectories dirs;
        LoadSmartSyncFile(snap, dirs);
        return dirs;
    });
}

// The previous snapshot read ahead with the scans, when it was read from the file snap still
// is; otherwise none (a read of another file is waited for and dropped).
std::future<tDirectories> TakeSnapshotAhead(const QString& snap)
{
    std::future<tDirectories> ahead = std::move(ScanAhead.snapshot);
    ScanAhead.snapshot = {};
    if (ahead.valid() && snap == ScanAhead.snapshotPath && StampOf(snap) == ScanAhead.snapshotStamp) return ahead;
    return {};
}

QString SnapshotPath()
{
    return SmartSyncFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_SmartSync.bin")) : SmartSyncFile;
}

// The records of the previous sync into OldDirs (those read by the load started earlier when
// given): none when the library is rebuilt (the snapshot is dropped then) or the snapshot is
// missing or damaged.
void LoadPreviousSnapshot(const QString& snap, bool rebuild, const Stopwatches& sw, std::future<tDirectories>* started)
{
    OldDirs.clear();
    if (rebuild) {
        // Its records describe a library that is not in memory.
        if (QFile::exists(snap)) QFile::remove(snap);
        SyncDebugLine(QStringLiteral(" "));
        SyncDebugLine(QStringLiteral("Movie database was not loaded: rebuilding the library from every folder"));
    } else if (QFile::exists(snap)) {
        Perf(QStringLiteral(" "));
        SyncDebugLine(QStringLiteral(" "));
        try {
            if (started && started->valid())
                OldDirs = started->get();
            else
                LoadSmartSyncFile(snap, OldDirs);
            Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Loaded Previous Movie SmartSync Directory Snapshot ") + kTitleQuote + QStringLiteral("TGX_SmartSync.bin") + kTitleQuote + QStringLiteral(" in ") + sw.S() + QStringLiteral(" seconds."));
            SyncDebugLine(QStringLiteral("Loaded Previous Movie SmartSync Directory Snapshot ") + kTitleQuote + QStringLiteral("TGX_SmartSync.bin") + kTitleQuote);
        } catch (const std::exception& e) {
            // A damaged snapshot counts as none: the library is rebuilt from the folders.
            OldDirs.clear();
            const QString cls = FaultClass(e);
            const QString msg = QString::fromUtf8(e.what());
            Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] [ERROR] ") + cls + QStringLiteral(": ") + msg);
            Perf(QStringLiteral("[") + sw.T() + QStringLiteral("]         Error Occured while loading TGX_SmartSync.bin"));
            SyncDebugLine(QStringLiteral("[ERROR] ") + cls + QStringLiteral(": ") + msg);
            SyncDebugLine(QStringLiteral("        Error Occured while loading TGX_SmartSync.bin"));
            ReportError(QStringLiteral("Load TGX_SmartSync.bin"), e);
        }
    }
}

// Logs and reports a new snapshot that could not be written.
void SnapshotNotSaved(const std::exception& e, const Stopwatches& sw, const QString& snapTmp)
{
    const QString cls = FaultClass(e);
    Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] [ERROR] ") + cls + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    Perf(QStringLiteral("[") + sw.T() + QStringLiteral("]         Error Occured while saving TGX_SmartSync.bin"));
    SyncDebugLine(QStringLiteral("[ERROR] ") + cls + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    SyncDebugLine(QStringLiteral("        Error Occured while saving TGX_SmartSync.bin"));
    ReportError(QStringLiteral("Save TGX_SmartSync.bin"), e);
    // A snapshot left by an interrupted earlier sync must not be committed as this one's.
    QFile::remove(snapTmp);
}

// The new snapshot's write beside the old one (it replaces the old one only once the library
// is saved), on a thread of its own.
struct tSnapshotWrite
{
    // The snapshot, as a list of its own: ready once copied, before the write.
    std::future<tDirectories> Snapshot;
    // An error, or none when written.
    std::future<std::exception_ptr> Written;
};

// Starts writing the scan's list as the new snapshot. The thread first makes the snapshot a
// list of its own (sharing the records' texts), so that the scan's list is the sync's alone
// again: the import's first change to it no longer copies all of its records on the import's
// thread.
tSnapshotWrite StartSnapshotWrite(const QString& snapTmp, tDirectories scan)
{
    tSnapshotWrite write;
    std::promise<tDirectories> copied;
    write.Snapshot = copied.get_future();
    write.Written = std::async(std::launch::async, [snapTmp, scan = std::move(scan), copied = std::move(copied)]() mutable -> std::exception_ptr {
        bool handed = false;
        try {
            tDirectories own = std::move(scan);
            own.detach();
            copied.set_value(own);
            handed = true;
            SaveSmartSyncFile(snapTmp, own);
            return nullptr;
        } catch (...) {
            if (!handed) copied.set_exception(std::current_exception());
            return std::current_exception();
        }
    });
    return write;
}

// The snapshot the write started with; none when it could not be copied (the write reports
// that failure and the snapshot is not kept then).
tDirectories WrittenSnapshot(std::future<tDirectories>& copied)
{
    try {
        return copied.get();
    } catch (const std::exception&) {
        return {};
    }
}

// Writes the new snapshot, or waits for the write started earlier, and logs it; true when
// written.
bool SaveNewSnapshot(const QString& snapTmp, const tDirectories& snapshot, Stopwatches& sw, std::future<std::exception_ptr>* started)
{
    Perf(QStringLiteral(" "));
    bool saved = false;
    try {
        if (started && started->valid()) {
            if (const std::exception_ptr error = started->get()) std::rethrow_exception(error);
        } else {
            SaveSmartSyncFile(snapTmp, snapshot);
        }
        saved = true;
        Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Saved New Movie SmartSync Directory Snapshot ") + kTitleQuote + QStringLiteral("TGX_SmartSync.bin") + kTitleQuote + QStringLiteral(" in ") + sw.S() + QStringLiteral(" seconds."));
        Perf(QStringLiteral(" "));
    } catch (const std::exception& e) {
        SnapshotNotSaved(e, sw, snapTmp);
    }
    sw.Restart();
    SyncDebugLine(QStringLiteral(" "));
    SyncDebugLine(QStringLiteral("Saved New Movie SmartSync Directory Snapshot ") + kTitleQuote + QStringLiteral("TGX_SmartSync.bin") + kTitleQuote);
    SyncDebugLine(QStringLiteral(" "));
    return saved;
}

// Drops from the scan what the previous snapshot already holds unchanged; without a previous
// snapshot (noPrevious: none, or one without records) the library starts empty.
void CompareWithPreviousSnapshot(tMovieSyncHost& host, const tTranslations& tr, bool noPrevious)
{
    SyncDebugLine(QStringLiteral("Comparing Old vs New Movie Directory Snapshots"));
    if (noPrevious) {
        QMutexLocker lock(&CriticalSection_DBLoad);
        FreeAndNilMovieDB();
    } else {
        if (host.MovieMode()) host.SetStatus(tr.fScanningDirListForChanges);
        Pump();
        CompareSnapshots();
        if (host.MovieMode()) host.SetStatus(tr.fUpdatingTitles);
        Pump();
    }
    SyncDebugLine(QStringLiteral("Completed Directory Snapshot Comparison"));
    SyncDebugLine(QStringLiteral(" "));
}

// Removes the discs and titles of what the previous snapshot holds and the scan no longer
// has (unless offline titles are kept). The import's reports start empty here.
void RemoveGoneTitles(Stopwatches& sw)
{
    SyncDebugLine(QStringLiteral("Removing Discs/Titles that no longer exist:"));
    ErrorLog.clear();
    RentalList.clear();
    TVParents.clear();
    Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Completed Comparing ") + QString::number(TGX_SyncMovies::DirCount) + QStringLiteral(" Directories in ") + sw.S() + QStringLiteral(" seconds."));
    Perf(QStringLiteral(" "));
    sw.Restart();
    if (!Settings.KeepOfflineTitles) {
        QMutexLocker lock(&CriticalSection_DBLoad);
        RemoveOldDirs();
    } else {
        SyncDebugLine(QStringLiteral("  SKIPPING Removal of Offline Titles"));
    }
    Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Completed Removing ") + QString::number(OldDirs.size()) + QStringLiteral(" Old Discs/Titles in ") + sw.S() + QStringLiteral(" seconds."));
    Perf(QStringLiteral(" "));
    sw.Restart();
    SyncDebugLine(QStringLiteral("Completed Removing Discs/Titles that no longer exist"));
    SyncDebugLine(QStringLiteral(" "));
}

// The sync error log names the library folders that could not be reached: their titles
// stay. With offline titles kept on purpose an unreachable folder is what the setting is for,
// and is not reported.
void ReportUnreachableFolders(const QList<bool>& unreachable)
{
    if (Settings.KeepOfflineTitles) return;
    for (int i = 0; i < unreachable.size() && i < Settings.Folders.size(); ++i) {
        if (!unreachable[i]) continue;
        const QString root = Settings.Folders[i].Folder;
        ErrorLog.append(QStringLiteral("[ERROR] Library folder could not be reached, its titles are kept: ") + root);
        SyncDebugLine(QStringLiteral("  Library folder could not be reached, its titles are kept: ") + root);
    }
}

// Imports the new and changed folders on the import's thread and waits for its end message,
// forwarding its messages to the host meanwhile. False when the import was stopped because
// the program is closing (the library then holds only part of it).
bool RunImport(tMovieSyncHost& host)
{
    SyncDebugLine(QStringLiteral("Adding New/Updated Discs and Titles"));
    struct Importing
    {
        tMovieSyncHost& host;
        explicit Importing(tMovieSyncHost& h) : host(h) { host.Importing(true); }
        ~Importing() { host.Importing(false); }
    } importing(host);
    // Nothing new or changed: an import would only tell that it is done. (With a log on, it
    // runs for the lines it writes.)
    if (Directories.isEmpty() && !Settings.Debug && !Settings.PerfMon) {
        host.Callback(QStringLiteral("LabelProcessingStatus=Done"));
        host.Callback(QStringLiteral("MMXMLParsingRunning=False"));
        return true;
    }
    return RunImportAndWait(host.Callback);
}

// The import deletes the flag files My Movies now agrees with; the snapshot must not
// remember them, or the next sync would import those folders again. True when the snapshot
// changed and is to be written again. The imported titles come as a copy taken on the
// main thread: this may run beside the library's completion, which changes Directories.
bool ForgetImportedFlagFiles(tDirectories& snapshot, const tDirectories& importedTitles)
{
    // Only the few folders the snapshot knows with a flag file are looked for among the
    // imported ones.
    QSet<QString> flagged, imported;
    // Read without a copy of its own: the snapshot may still share its records.
    for (const tDirectoryRec& r : std::as_const(snapshot))
        if (r.TGXWatched || r.TGXNotWatched) flagged.insert(r.Directory);
    if (flagged.isEmpty()) return false;
    for (const tDirectoryRec& d : importedTitles)
        if (flagged.contains(d.Directory)) imported.insert(d.Directory);
    return ForgetDeletedFlagFiles(snapshot, imported);
}

// Writes the snapshot again; false when it could not.
bool RewriteSnapshot(const QString& snapTmp, const tDirectories& snapshot, const Stopwatches& sw)
{
    try {
        SaveSmartSyncFile(snapTmp, snapshot);
    } catch (const std::exception& e) {
        SnapshotNotSaved(e, sw, snapTmp);
        return false;
    }
    return true;
}

// Series parents, the library's order and the box sets, from the imported titles.
void CompleteLibrary(Stopwatches& sw)
{
    QMutexLocker lock(&CriticalSection_DBLoad);
    BuildTVParents();
    Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Completed Adding/Updating ") + QString::number(Directories.size()) + QStringLiteral(" New Discs/Titles in ") + sw.S() + QStringLiteral(" seconds."));
    Perf(QStringLiteral(" "));
    sw.Restart();
    SortMovieDB();
    SyncDebugLine(QStringLiteral("Completed Adding New/Updated Discs and Titles"));
    SyncDebugLine(QStringLiteral(" "));
    SyncDebugLine(QStringLiteral("Evaluating Box Sets:"));
    EvaluateBoxSets();
}

// The error log and, when any title is a rental, the rental report (sorted by title).
void WriteReports()
{
    RotateAndWriteErrorLog(ErrorLog);
    SyncDebugLine(QStringLiteral(" "));
    SyncDebugLine(QStringLiteral("DONE"));
    if (!RentalList.isEmpty()) {
        QStringList sorted = RentalList;
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        SaveLines(LogsPath(QStringLiteral("TGX Rental List Report.txt")), sorted);
    }
    RentalList.clear();
}

// A save of the synced library under way (when the library is kept on disk).
struct tLibrarySave
{
    bool started = false;
    quint64 mark = 0; // saves encoded after this one hold the synced library
};

// Starts the save of the synced library on its own thread once the library is final; the
// main thread goes on with what does not change the library meanwhile.
tLibrarySave StartLibrarySave()
{
    tLibrarySave save;
    if (!Settings.LocalDB) return save;
    save.started = true;
    save.mark = MovieDBSaveMark();
    Databases().UpdateLocalMovieDB();
    return save;
}

// Waits for the save StartLibrarySave started; true when the library was saved. A rebuilt
// library no longer needs rebuilding.
bool FinishLibrarySave(const tLibrarySave& save, bool rebuild, Stopwatches& sw)
{
    // The snapshot may only follow a library on disk.
    bool librarySaved = false;
    if (save.started) {
        const quint64 mark = save.mark;
        // The library is on disk once its file is written; what the save thread does after
        // that (handing freed memory back, and the readable copy a debug run writes) is not
        // waited for, except for the readable copy.
        const bool debugCopy = Settings.Debug;
        WaitUntil([mark, debugCopy] { return (!debugCopy && MovieDBSavedSince(mark)) || !MovieDBSaveRunning(); }, TGX_SyncMovies::kSyncPollMs,
            TGX_SyncMovies::kSaveWaitMs);
        librarySaved = MovieDBSavedSince(mark);
    }
    if (rebuild) {
        QMutexLocker lock(&CriticalSection_DBLoad);
        MovieDBRebuildRequired = false;
    }
    Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Saved Local Database in ") + sw.S() + QStringLiteral(" seconds."));
    Perf(QStringLiteral(" "));
    sw.Restart();
    return librarySaved;
}

void WritePerformanceLog(const Stopwatches& sw)
{
    if (!Settings.PerfMon) return;
    Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Updated Local Artwork Cache in ") + sw.S() + QStringLiteral(" seconds."));
    Perf(QStringLiteral(" "));
    Perf(QStringLiteral("END OF PERFORMANCE LOG"));
    SaveLines(ProgramPath(QStringLiteral("Logs/PerformanceLog_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmm")) + QStringLiteral(".txt")),
        PerformanceLog);
    PerformanceLog.clear();
}

// The synced library on screen in movie mode; otherwise it is only marked loaded.
void ShowSyncedLibrary(tMovieSyncHost& host)
{
    // The sync has built the library: no longer ask for one (the loader may have asked for it
    // when it found no library file at the start).
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        MovieSyncRequired = false;
    }
    if (host.MovieMode()) {
        host.ViewRebuilding();
        Views().SortMovies();
        if (Settings.ScreenSaver) MainForm().EnableSlideShowTimer(Settings.ScreenSaverDelay * 1000);
    } else {
        QMutexLocker lock(&CriticalSection_DBLoad);
        DataLoaded = true;
    }
    MainScreen().UpdateBackground();
    host.End();
}

} // namespace

bool SyncMovies(tMovieSyncHost host)
{
    // A second sync cannot start while one runs (the waits below pump messages). The guard
    // covers the whole run, the error prompt included; MovieSyncInProgress (what the icon
    // bar shows) ends once the library is saved.
    static std::atomic<bool> running{false};
    bool expected = false;
    if (!running.compare_exchange_strong(expected, true)) return false;
    struct Clear
    {
        ~Clear()
        {
            TGX_SyncMovies::MovieSyncInProgress = false;
            running = false;
        }
    } clearFlag;
    TGX_SyncMovies::MovieSyncInProgress = true;
    const QString tag = QStringLiteral("[SyncMovies]");
    Stopwatches sw;
    try {
        const bool rebuild = WaitForLibraryLoad();
        const QString snap = SnapshotPath();
        const QString snapTmp = snap + QStringLiteral(".tmp");
        // The previous snapshot loads while the caption shows and the scans end (unless it
        // was read ahead with the scans).
        std::future<tDirectories> previous = TakeSnapshotAhead(snap);
        if (rebuild)
            previous = {};
        else if (!previous.valid())
            previous = StartSnapshotLoad(snap);
        StartRun(host);
        const auto tr = Translation.get();
        ShowSyncCaption(host, *tr);
        WriteLogHeaders();
        const QList<qsizetype> slotSizes = ScanLibraryFolders(host, *tr, sw);

        // Folders that could not be reached (or, with offline titles kept, were left out
        // of the scan) keep their titles and their records, so that a later sync still
        // knows them: a path map that maps to nothing must not empty the library. Without
        // such folders the new snapshot is the scan: it is written while the previous one
        // loads.
        QList<bool> unreachable;
        const QList<bool> offline = OfflineFolders(
            Directories, slotSizes, Settings.KeepOfflineTitles,
            [](const QString& root) {
                try {
                    return ScanFolderReachable(root, kRootProbeMs);
                } catch (const std::exception&) {
                    return false;
                }
            },
            &unreachable);
        const bool withOffline = offline.contains(true);
        tDirectories snapshot;
        tSnapshotWrite snapshotWrite;
        if (!withOffline) snapshotWrite = StartSnapshotWrite(snapTmp, Directories);
        LoadPreviousSnapshot(snap, rebuild, sw, &previous);
        // Whether the library starts empty is the previous snapshot's to say, before the
        // records of the folders that stay are taken out of it.
        const bool noPrevious = OldDirs.isEmpty();
        if (withOffline) {
            snapshot = SnapshotWithOfflineFolders(Directories, slotSizes, OldDirs, offline);
            KeepRecordsOfOfflineFolders(OldDirs, offline);
            Directories = WithoutOfflineFolders(Directories, slotSizes, offline);
        }
        // The new snapshot's write (or its wait) and its log lines. With a log on, they come
        // before the comparison as its lines tell; otherwise the write goes on beside the
        // comparison and the import until the snapshot is needed.
        bool snapshotSaved = false;
        bool snapshotDone = false;
        auto snapshotWritten = [&] {
            if (!snapshotDone) snapshotSaved = SaveNewSnapshot(snapTmp, snapshot, sw, &snapshotWrite.Written);
            snapshotDone = true;
            return snapshotSaved;
        };
        if (Settings.Debug || Settings.PerfMon) snapshotWritten();

        CompareWithPreviousSnapshot(host, *tr, noPrevious);
        RemoveGoneTitles(sw);
        ReportUnreachableFolders(unreachable);
        if (!RunImport(host)) {
            // Closed during the import: the library in memory holds only part of it. Neither
            // it nor the new snapshot replaces the files of the last sync, so the next start
            // compares with the old snapshot and imports again what this sync did not finish.
            if (snapshotWrite.Written.valid()) snapshotWrite.Written.wait();
            QFile::remove(snapTmp);
            SyncDebugLine(QStringLiteral("Import stopped: the program is closing; the library and the SmartSync snapshot are kept as they were"));
            return false;
        }
        if (snapshotWrite.Snapshot.valid()) snapshot = WrittenSnapshot(snapshotWrite.Snapshot);
        // The snapshot's flag-file check asks the disk about the imported folders; without a
        // log (whose lines keep their order) it runs beside the library's completion, on its
        // own copy of the imported titles (implicitly shared: the completion's changes to
        // Directories detach from it instead of changing the list under the check).
        std::future<bool> flagFilesForgotten;
        if (!Settings.Debug && !Settings.PerfMon)
            flagFilesForgotten = std::async(std::launch::async, [&snapshot, titles = std::as_const(Directories)] { return ForgetImportedFlagFiles(snapshot, titles); });
        else if (ForgetImportedFlagFiles(snapshot, Directories) && snapshotWritten())
            snapshotSaved = RewriteSnapshot(snapTmp, snapshot, sw);
        CompleteLibrary(sw);
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            RecomputeSetWatchedStatus();
        }
        // The library is final: its save encodes and writes it while the reports are
        // written and the screen catches up.
        Perf(QStringLiteral(" "));
        sw.Restart();
        const tLibrarySave librarySave = StartLibrarySave();
        if (flagFilesForgotten.valid() && flagFilesForgotten.get() && snapshotWritten())
            snapshotSaved = RewriteSnapshot(snapTmp, snapshot, sw);
        WriteReports();
        if (host.MovieMode()) host.SetStatus(tr->fSyncComplete);
        Views().CreateCheckboxes();
        const bool librarySaved = FinishLibrarySave(librarySave, rebuild, sw);
        snapshotWritten();
        // Without the saved library the previous snapshot stays: the next sync then
        // compares with it and does again what this one did. The snapshot follows the
        // library at once, before the icon bar's fade.
        if (!librarySaved)
            SyncDebugLine(QStringLiteral("Library not saved: keeping the previous SmartSync snapshot"));
        else if (snapshotSaved && !CommitSmartSyncFile(snap))
            SyncDebugLine(QStringLiteral("Could not replace the SmartSync snapshot"));
        TGX_SyncMovies::MovieSyncInProgress = false;
        if (Settings.LocalArt) {
            MovieArtSyncInProgress = true;
            MovieArt().StartUpdateMovieArt();
        }
        MainScreen().UpdateIcons();
        WritePerformanceLog(sw);

        // Closing the program from the error prompt ends the sync here.
        if (!ErrorLog.isEmpty() && !host.OfferErrors()) return false;
        ErrorLog.clear();
        ShowSyncedLibrary(host);
        return true;
    } catch (const std::exception& e) {
        Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] [ERROR] ") + FaultClass(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        Perf(QStringLiteral("[") + sw.T() + QStringLiteral("] Error Occured in SyncMovies while processing "));
        ReportError(QStringLiteral("SyncMovies"), e);
        Q_UNUSED(tag);
        return false;
    }
}

void StartScanAhead()
{
    if (Settings.PerfMon || Settings.Folders.isEmpty() || TGX_SyncMovies::MovieSyncInProgress) return;
    DropScanAhead();
    ScanAhead.folders = ConfiguredFolders();
    ScanAhead.debug = Settings.Debug;
    ScanAhead.started.start();
    StartFolderScans();
    ScanAhead.pending = true;
    // The sync compares the scans with the previous snapshot: it is read meanwhile too.
    ScanAhead.snapshotPath = SnapshotPath();
    ScanAhead.snapshotStamp = StampOf(ScanAhead.snapshotPath);
    if (ScanAhead.snapshotStamp.exists) ScanAhead.snapshot = StartSnapshotLoad(ScanAhead.snapshotPath);
}

bool ScanAheadPending() { return ScanAhead.pending; }

void DropScanAhead()
{
    ScanAhead.snapshot = {};
    if (!ScanAhead.pending) return;
    ScanAhead.pending = false;
    FolderScanPool().waitForDone();
}
