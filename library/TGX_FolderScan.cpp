// Movie and music folder scans.
#include "library/TGX_FolderScan.h"
#include "library/TGX_FolderScan_List.h"

#include "platform/Exceptions.h"
#include "platform/MemoryRelease.h"
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TextMappers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <utility>

namespace {

struct tFileDTM
{
    QString Name;
    TDateTime Date = 0;
    QString Lower; // Name in lower case, as the listing compared it
};

struct tMediaCon
{
    QString Name;
    tContainers Container = ctUnknown;
};

const QString cMediaExts = QStringLiteral(".iso;.mp4;.m4v;.mkv;.wmv;.wtv;.avi;.divx;.dvx;.flv;.mov;.mpeg;.mpg;.mpg2;.mpeg2;.qt;.ts;.m2ts;");
const QStringList cPlaylistExts = {QStringLiteral(".m3u"), QStringLiteral(".m3u8")};
// The audio files a music folder holds, each extension taken whole. The pieces of the listed
// extensions that are extensions of their own are no audio (".", ".m", ".mp", ".m4", ".fla",
// ".og", ".wm", ...) except ".aif", the short form of ".aiff" that many AIFF files carry. Two more
// pieces name audio formats that are not taken: ".aa" (an encrypted audiobook container, no
// plain audio) and ".al" (headerless A-law samples whose rate the file does not hold).
const QStringList cAudioExts = QStringLiteral(".aac;.aif;.aiff;.alac;.ape;.flac;.m4a;.m4b;.mogg;.mp3;.mpc;.oga;.ogg;.wav;.wma;.wv").split(';');

// The folder path without its trailing delimiter.
QString NoTrailingDelimiter(const QString& dir)
{
    if (dir.endsWith('\\') || dir.endsWith('/')) return dir.left(dir.size() - 1);
    return dir;
}


// The extension of a file name with its dot ("" when the name has none), without a copy.
QStringView FileExtView(const QString& name)
{
    const int dot = name.lastIndexOf('.');
    if (dot < 0) return {};
    return QStringView(name).mid(dot);
}

QString FileExt(const QString& name)
{
    return FileExtView(name).toString();
}

// An extension occurs in a ";"-list of extensions (a substring test on the list text).
// The empty extension never matches.
bool ExtInList(QStringView ext, const QString& list)
{
    return !ext.isEmpty() && list.contains(ext);
}

// Whether a name holds ASCII characters only: its upper and lower case are then those of
// ASCII, and comparing it without regard to case is comparing its upper case.
bool IsAsciiName(const QString& name)
{
    for (const QChar c : name)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Whether name in upper case is upper (an upper-case ASCII name); only a name of other
// characters is put in upper case to tell.
bool UpperCaseIs(const QString& name, bool ascii, QLatin1StringView upper)
{
    if (ascii) return name.size() == upper.size() && QString::compare(name, upper, Qt::CaseInsensitive) == 0;
    return name.toUpper() == upper;
}

// An extension is one of the listed ones, compared whole (".", ".m" or ".mp" is none).
bool ExtIsOneOf(const QString& ext, const QStringList& exts)
{
    return !ext.isEmpty() && exts.contains(ext);
}

// The delimiter sub-folder paths are joined with: the one the folder path ends with, so
// that a local root ("/srv/Movies/") gives local paths and a Windows one ("M:\Movies\")
// Windows paths.
QChar JoinDelimiter(const QString& dir)
{
    return dir.endsWith('/') ? QChar('/') : QChar('\\');
}

// The scan's log lines: written only while debug logging is on, one line each whatever
// the folder and file names hold.
// The scan log of one library folder; its file name is made on the first line written.
// Callers test on() before they build a line: a scan without debug logging builds none.
class ScanLog
{
public:
    ScanLog(QString (*fileOf)(int), int folder) : fileOf_(fileOf), folder_(folder) {}
    bool on() const { return DebugLogging; }
    void write(const QString& line) const
    {
        if (!DebugLogging) return;
        if (file_.isEmpty()) file_ = fileOf_(folder_);
        DebugLogWrite(LogSafeText(line), file_, false);
    }

private:
    QString (*fileOf_)(int);
    int folder_;
    mutable QString file_;
};

// Episode flag files of an episode metadata file: entries of EpiTXT named after it.
void ApplyEpisodeFlags(tDirDiscInfo& disc, const QString& episodeFile, const QList<tFileDTM>& EpiTXT)
{
    QString lower = episodeFile.toLower();
    const QString watched1 = QString(lower).replace(QStringLiteral(".mmepisode.xml"), QStringLiteral(".tgx_watched.txt"));
    const QString notWatched1 = QString(lower).replace(QStringLiteral(".mmepisode.xml"), QStringLiteral(".tgx_notwatched.txt"));
    QString stripped = episodeFile;
    stripped.replace(QStringLiteral(".mmEpisode.xml"), QString());
    const QString code = FileExt(stripped).mid(1);
    const QString watched2 = code + QStringLiteral(".TGX_Watched.txt");
    const QString notWatched2 = code + QStringLiteral(".TGX_NotWatched.txt");
    for (const tFileDTM& f : EpiTXT) {
        const QString& fl = f.Lower;
        if (fl == watched1 || f.Name.contains(watched2)) {
            disc.EpWatched = true;
            disc.EpWatchedFileDate = f.Date;
        }
        if (fl == notWatched1 || f.Name.contains(notWatched2)) {
            disc.EpNotWatched = true;
            disc.EpNotWatchedFileDate = f.Date;
        }
    }
}

// The media file name with every occurrence of its extension replaced by suffix, in
// lower case: the name its metadata file would have.
QString CandidateName(const QString& media, const QString& ext, const QString& suffix)
{
    return QString(media).replace(ext, suffix, Qt::CaseInsensitive).toLower();
}

int FindByLowerName(const QList<tFileDTM>& list, const QString& lowerName)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].Lower == lowerName) return i;
    return -1;
}

// The document of list a media file's name with suffix for its extension names; the name is
// only made when the folder has documents of the kind.
int FindDocumentOf(const QList<tFileDTM>& list, const QString& media, const QString& ext, const QString& suffix)
{
    if (list.isEmpty()) return -1;
    return FindByLowerName(list, CandidateName(media, ext, suffix));
}

// What one visit learns from listing its folder (no lock held, nothing logged).
struct tFolderListing
{
    QList<tFileDTM> TitXML, SerXML, EpiXML, EpiTXT;
    QList<tMediaCon> MediaList;
    QStringList ArtJPG, DirList;
    bool VIDEO_TS = false, BDMV = false, HVDVD_TS = false, ISO = false, DNA = false;
    bool Watched = false, NotWatched = false, WatchList = false;
    TDateTime WatchedDTM = 0, NotWatchedDTM = 0, WatchListDTM = 0;
    QString DNAFile, FolderXML;
    TDateTime FolderXMLDTM = 0;
};

tFolderListing ListMediaFolder(const QString& Dir, bool importMyMovies)
{
    tFolderListing L;
    auto& [TitXML, SerXML, EpiXML, EpiTXT, MediaList, ArtJPG, DirList, VIDEO_TS, BDMV, HVDVD_TS, ISO, DNA, Watched,
        NotWatched, WatchList, WatchedDTM, NotWatchedDTM, WatchListDTM, DNAFile, FolderXML, FolderXMLDTM] = L;
    static const QRegularExpression epiMyMovies(QStringLiteral("e\\d\\d\\.mymovies.xml"));
    ListFolder(MapPath(Dir), [&](const tListedEntry& e) {
        if (e.IsDir) {
            const QString& n = e.Name;
            if (n.startsWith('.') || n.startsWith('$')) return;
            const bool ascii = IsAsciiName(n);
            auto is = [&](QLatin1StringView upper) { return UpperCaseIs(n, ascii, upper); };
            if (is(QLatin1String("@RECYCLE")) || is(QLatin1String("AUDIO_TS")) || is(QLatin1String("ADV_OBJ")) || is(QLatin1String("CERTIFICATE")) ||
                is(QLatin1String("JACKET_P")))
                return;
            if (is(QLatin1String("VIDEO_TS")))
                VIDEO_TS = true;
            else if (is(QLatin1String("BDMV")))
                BDMV = true;
            else if (is(QLatin1String("HVDVD_TS")))
                HVDVD_TS = true;
            else
                DirList.append(n);
            return;
        }
        const QString name = e.Name.toLower();
        const QStringView ext = FileExtView(name);
        if (name == QLatin1String("mmtitle.xml") || name == QLatin1String("mmmovie.xml")) {
            FolderXML = e.Name;
            FolderXMLDTM = e.date();
        } else if (name == QLatin1String("mymovies.xml") && importMyMovies && FolderXML.isEmpty()) {
            FolderXML = e.Name;
            FolderXMLDTM = e.date();
        } else if (name == QLatin1String("tgx.dna")) {
            DNA = true;
            DNAFile = e.Name;
        } else if (ext == QLatin1String(".txt")) {
            if (name == QLatin1String("tgx_watched.txt")) {
                Watched = true;
                WatchedDTM = e.date();
            } else if (name == QLatin1String("tgx_notwatched.txt")) {
                NotWatched = true;
                NotWatchedDTM = e.date();
            } else if (name == QLatin1String("tgx_watchlist.txt")) {
                WatchList = true;
                WatchListDTM = e.date();
            } else if (name.contains(QLatin1String("watched.txt")))
                EpiTXT.append({e.Name, e.date(), name});
        } else if (ext == QLatin1String(".jpg")) {
            ArtJPG.append(e.Name);
        } else if (ext == QLatin1String(".xml")) {
            if (name.contains(QLatin1String("mmtitle.xml")) || name.contains(QLatin1String("mmmovie.xml")))
                TitXML.append({e.Name, e.date(), name});
            else if (importMyMovies && name.contains(QLatin1String("mymovies.xml")))
                TitXML.append({e.Name, e.date(), name});
            else if (name.contains(QLatin1String("mmseries.xml")))
                SerXML.append({e.Name, e.date(), name});
            else if (name.contains(QLatin1String("mmepisode.xml")))
                EpiXML.append({e.Name, e.date(), name});
            else if (importMyMovies && epiMyMovies.match(name).hasMatch())
                EpiXML.append({e.Name, e.date(), name});
        } else if (ExtInList(ext, cMediaExts)) {
            const tContainers kind = GetContainer(ext.toString());
            if (kind != ctUnknown) {
                MediaList.append({e.Name, kind});
                if (kind == ctISO) ISO = true;
            }
        }
    });
    return L;
}

// The sub-folders a visit of Dir goes on to, with their delimiter.
QStringList SubFolderPaths(const QString& Dir, const tFolderListing& L)
{
    QStringList out;
    if (L.DNA) return out;
    out.reserve(L.DirList.size());
    for (const QString& name : L.DirList) out.append(Dir + name + JoinDelimiter(Dir));
    return out;
}

// Lists the folders of one library folder ahead of its visit on a few threads: the visit
// itself stays one depth-first walk (its records and log lines keep their order), but it
// seldom waits for the file system. Folders are listed about in the order the walk needs
// them; a folder the walk reaches before any thread took it is listed by the walk itself.
//
// Every folder is a node of a tree that whoever lists the folder extends by its sub-folders.
// The walk goes down that tree and meets the listing threads only on a node's state: it
// never takes the queue's lock unless it lists a folder itself. A listing thread goes on with
// the first sub-folder of what it listed and queues the others in one hold of the lock.
constexpr int kListingThreads = 6;
// Folders waiting to be listed before threads start to list them ahead of the walk.
constexpr std::size_t kStartAfter = 32;

class tListingAhead
{
public:
    struct tNode
    {
        explicit tNode(QString dir) : Dir(std::move(dir)) {}
        const QString Dir; // with its trailing delimiter
        // Queued, then Taken by one thread or the walk, then Done. The listing, the error
        // and the sub-folders are written by the one that took the node, before Done.
        std::atomic<int> State{kQueued};
        tFolderListing Listing;
        std::exception_ptr Error;
        std::vector<std::unique_ptr<tNode>> Subs; // in the order of Listing.DirList
    };

    tListingAhead(bool importMyMovies, const QString& rootDir) : importMyMovies_(importMyMovies), root_(rootDir) {}
    ~tListingAhead()
    {
        {
            std::lock_guard l(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
        ThreadsInUse.fetch_sub(int(workers_.size()));
    }
    tListingAhead(const tListingAhead&) = delete;
    tListingAhead& operator=(const tListingAhead&) = delete;

    tNode& Root() { return root_; }

    // The listing of the node the walk visits now; its sub-folders are in node.Subs after.
    tFolderListing Take(tNode& node)
    {
        int state = kQueued;
        if (node.State.compare_exchange_strong(state, kTaken, std::memory_order_acq_rel)) {
            // Not listed yet: the walk lists it itself (its queue entry is skipped later).
            List(node);
            node.State.store(kDone, std::memory_order_release);
            Queue(node.Subs, 0);
        } else {
            while ((state = node.State.load(std::memory_order_acquire)) != kDone) node.State.wait(state, std::memory_order_acquire);
        }
        if (node.Error) std::rethrow_exception(node.Error);
        return std::move(node.Listing);
    }

    // Allots listing threads from one budget for the whole program, so that many library
    // folders scanned at once do not start threads without bound.
    static int Allot(int wanted)
    {
        const int budget = std::max(1, QThread::idealThreadCount());
        int used = ThreadsInUse.load();
        for (;;) {
            const int give = std::max(0, std::min(wanted, budget - used));
            if (ThreadsInUse.compare_exchange_weak(used, used + give)) return give;
        }
    }

private:
    static constexpr int kQueued = 0, kTaken = 1, kDone = 2;

    void List(tNode& node)
    {
        try {
            node.Listing = ListMediaFolder(node.Dir, importMyMovies_);
            const QStringList subs = SubFolderPaths(node.Dir, node.Listing);
            node.Subs.reserve(subs.size());
            for (const QString& s : subs) node.Subs.push_back(std::make_unique<tNode>(s));
        } catch (...) {
            node.Subs.clear();
            node.Error = std::current_exception();
        }
    }

    // Queues subs[from..] in one hold of the lock. Before any thread runs, only the walk
    // queues; the threads start once the tree proves large enough to be worth them.
    void Queue(const std::vector<std::unique_ptr<tNode>>& subs, std::size_t from)
    {
        if (subs.size() <= from) return;
        const std::size_t added = subs.size() - from;
        bool start = false;
        int sleeping = 0;
        {
            std::lock_guard l(m_);
            // Last in, first out, the first sub-folder on top: about the walk's order.
            for (std::size_t i = subs.size(); i-- > from;) queue_.push_back(subs[i].get());
            if (!started_ && queue_.size() >= kStartAfter) start = started_ = true;
            sleeping = sleeping_;
        }
        if (start) {
            const int threads = Allot(kListingThreads);
            for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
        }
        // Wakes no more sleeping threads than there are new folders: the lock they all need
        // stays free.
        if (std::size_t(sleeping) <= added)
            for (int i = 0; i < sleeping; ++i) wake_.notify_one();
        else
            for (std::size_t i = 0; i < added; ++i) wake_.notify_one();
    }

    // The next queued folder; nullptr once the walk is over.
    tNode* Next()
    {
        std::unique_lock l(m_);
        while (!stop_ && queue_.empty()) {
            ++sleeping_;
            wake_.wait(l);
            --sleeping_;
        }
        if (stop_) return nullptr;
        tNode* node = queue_.back();
        queue_.pop_back();
        return node;
    }

    void Work()
    {
        tNode* node = nullptr;
        for (;;) {
            if (!node && !(node = Next())) return;
            int state = kQueued;
            if (!node->State.compare_exchange_strong(state, kTaken, std::memory_order_acq_rel)) {
                node = nullptr; // the walk took it
                continue;
            }
            List(*node);
            tNode* next = node->Subs.empty() ? nullptr : node->Subs.front().get();
            Queue(node->Subs, 1);
            node->State.store(kDone, std::memory_order_release);
            node->State.notify_all();
            if (stop_.load(std::memory_order_relaxed)) return;
            node = next;
        }
    }

    const bool importMyMovies_;
    tNode root_;
    std::mutex m_;
    std::condition_variable wake_;
    std::vector<tNode*> queue_;
    int sleeping_ = 0;
    std::atomic<bool> stop_{false};
    bool started_ = false;
    std::vector<std::thread> workers_; // changed by the walk only
    static inline std::atomic<int> ThreadsInUse{0};
};

} // namespace

QString DirScanLogFile(int n)
{
    return ProgramPath(QStringLiteral("Logs/DebugLog_DirScan_") + QString::number(n) + QStringLiteral(".txt"));
}

QString MusDirScanLogFile(int n)
{
    return ProgramPath(QStringLiteral("Logs/DebugLog_MusDirScan_") + QString::number(n) + QStringLiteral(".txt"));
}

namespace {

// What one folder's listing adds to its directory record; Spacer indents the log lines by the
// folder's depth.
struct tFolderRecorder
{
    const ScanLog& log;
    const QString& Dir;
    const QString& Spacer;
    tFolderListing& L;
    tDirectoryRec& rec;

    // The folder's own document (folder.xml or the like) and its watched, not-watched and
    // watch-list marks.
    void FolderDocument()
    {
        const auto& [TitXML, SerXML, EpiXML, EpiTXT, MediaList, ArtJPG, DirList, VIDEO_TS, BDMV, HVDVD_TS, ISO, DNA,
            Watched, NotWatched, WatchList, WatchedDTM, NotWatchedDTM, WatchListDTM, DNAFile, FolderXML, FolderXMLDTM] = L;
        if (!FolderXML.isEmpty()) {
            if (log.on()) log.write(Spacer + QStringLiteral("  Found Folders XML: ") + Dir + FolderXML);
            rec.mmXMLFile = Dir + FolderXML;
            rec.FileDate = FolderXMLDTM;
            if (Watched) {
                if (log.on()) log.write(Spacer + QStringLiteral("    Found: ") + Dir + QStringLiteral("TGX_Watched.txt"));
                rec.TGXWatched = true;
                rec.TGXWatchedFileDate = WatchedDTM;
            }
            if (NotWatched) {
                if (log.on()) log.write(Spacer + QStringLiteral("    Found: ") + Dir + QStringLiteral("TGX_NotWatched.txt"));
                rec.TGXNotWatched = true;
                rec.TGXNotWatchedFileDate = NotWatchedDTM;
            }
            if (WatchList) {
                if (log.on()) log.write(Spacer + QStringLiteral("    Found: ") + Dir + QStringLiteral("TGX_WatchList.txt"));
                rec.TGXWatchList = true;
                rec.TGXWatchListFileDate = WatchListDTM;
            }
        }
    }

    // The disc folders (VIDEO_TS, BDMV, HVDVD_TS) and the media files, each with the title,
    // movie, episode, My Movies or folder document that describes it.
    void DiscsAndMediaFiles(bool importMyMovies)
    {
        auto& [TitXML, SerXML, EpiXML, EpiTXT, MediaList, ArtJPG, DirList, VIDEO_TS, BDMV, HVDVD_TS, ISO, DNA, Watched,
            NotWatched, WatchList, WatchedDTM, NotWatchedDTM, WatchListDTM, DNAFile, FolderXML, FolderXMLDTM] = L;
        auto addDVDFolder = [&](tContainers kind, const QString& text) {
            if (log.on()) log.write(Spacer + text + Dir);
            tDirDiscInfo d;
            d.Loc = NoTrailingDelimiter(Dir);
            d.Container = kind;
            d.XML = rec.mmXMLFile;
            d.FileDate = rec.FileDate;
            rec.DiscInfo.append(d);
        };
        if (VIDEO_TS) addDVDFolder(ctDVDFolder, QStringLiteral("  Found DVD Folder:  "));
        if (BDMV) addDVDFolder(ctBRFolder, QStringLiteral("  Found a BR Folder: "));
        if (HVDVD_TS) addDVDFolder(ctHDDVDFolder, QStringLiteral("  Found HDDVD Foldr: "));

        for (const tMediaCon& m : MediaList) {
            if (log.on()) log.write(Spacer + QStringLiteral("  Found Media File:  ") + Dir + m.Name);
            tDirDiscInfo d;
            d.Loc = Dir + m.Name;
            d.Container = m.Container;
            const QString ext = FileExt(m.Name);
            int hit = FindDocumentOf(TitXML, m.Name, ext, QStringLiteral(".mmtitle.xml"));
            if (hit >= 0) {
                if (log.on()) log.write(Spacer + QStringLiteral("  * Found Title XML: ") + Dir + TitXML[hit].Name);
                d.XML = Dir + TitXML[hit].Name;
                d.FileDate = TitXML[hit].Date;
            } else if ((hit = FindDocumentOf(TitXML, m.Name, ext, QStringLiteral(".mmmovie.xml"))) >= 0) {
                if (log.on()) log.write(Spacer + QStringLiteral("  * Found Movie XML: ") + Dir + TitXML[hit].Name);
                d.XML = Dir + TitXML[hit].Name;
                d.FileDate = TitXML[hit].Date;
            } else if ((hit = FindDocumentOf(EpiXML, m.Name, ext, QStringLiteral(".mmepisode.xml"))) >= 0) {
                const tFileDTM epi = EpiXML.takeAt(hit);
                if (log.on()) log.write(Spacer + QStringLiteral("  * Found Episode XML: ") + Dir + epi.Name);
                d.XML = Dir + epi.Name;
                d.FileDate = epi.Date;
                d.EpiContainer = m.Container;
                d.Container = ctEpisode;
                ApplyEpisodeFlags(d, epi.Name, EpiTXT);
            } else if (importMyMovies && (hit = FindDocumentOf(TitXML, m.Name, ext, QStringLiteral(".mymovies.xml"))) >= 0) {
                if (log.on()) log.write(Spacer + QStringLiteral("  * Found MyMov XML: ") + Dir + TitXML[hit].Name);
                d.XML = Dir + TitXML[hit].Name;
                d.FileDate = TitXML[hit].Date;
            } else if (!FolderXML.isEmpty()) {
                if (log.on()) log.write(Spacer + QStringLiteral("  * Using Foldr XML: ") + Dir + FolderXML);
                d.XML = Dir + FolderXML;
                d.FileDate = FolderXMLDTM;
            }
            rec.DiscInfo.append(d);
        }
    }

    // The series and episode documents of the folder (an episode document not matched to a
    // media file plays from the folder's disc).
    void SeriesAndEpisodeDocuments()
    {
        auto& [TitXML, SerXML, EpiXML, EpiTXT, MediaList, ArtJPG, DirList, VIDEO_TS, BDMV, HVDVD_TS, ISO, DNA, Watched,
            NotWatched, WatchList, WatchedDTM, NotWatchedDTM, WatchListDTM, DNAFile, FolderXML, FolderXMLDTM] = L;
        // The entry of a series or episode document of this folder.
        auto documentEntry = [&](const tFileDTM& s, tContainers kind) {
            tDirDiscInfo d;
            d.Loc = NoTrailingDelimiter(Dir);
            d.Container = kind;
            d.XML = Dir + s.Name;
            d.FileDate = s.Date;
            return d;
        };
        for (const tFileDTM& s : SerXML) {
            if (log.on()) log.write(Spacer + QStringLiteral("  Found Series XML:  ") + Dir + s.Name);
            rec.DiscInfo.append(documentEntry(s, ctSeries));
        }
        for (const tFileDTM& s : EpiXML) {
            if (log.on()) log.write(Spacer + QStringLiteral("  Found Episode XML: ") + Dir + s.Name);
            tDirDiscInfo d = documentEntry(s, ctEpisode);
            if (BDMV)
                d.EpiContainer = ctBRFolder;
            else if (VIDEO_TS)
                d.EpiContainer = ctDVDFolder;
            else if (HVDVD_TS)
                d.EpiContainer = ctHDDVDFolder;
            else if (ISO)
                d.EpiContainer = ctISO;
            ApplyEpisodeFlags(d, s.Name, EpiTXT);
            rec.DiscInfo.append(d);
        }
    }

    // The artwork, the offline or box-set entry of a document without media, and the order of
    // the entries.
    void ArtworkAndOrder(bool syncOffline)
    {
        auto& [TitXML, SerXML, EpiXML, EpiTXT, MediaList, ArtJPG, DirList, VIDEO_TS, BDMV, HVDVD_TS, ISO, DNA, Watched,
            NotWatched, WatchList, WatchedDTM, NotWatchedDTM, WatchListDTM, DNAFile, FolderXML, FolderXMLDTM] = L;
        for (const QString& a : ArtJPG) {
            if (log.on()) log.write(Spacer + QStringLiteral("  Found Artwork: ") + Dir + a);
            rec.Artwork.append(Dir + a);
        }

        if (!FolderXML.isEmpty() && rec.DiscInfo.isEmpty()) {
            tDirDiscInfo d;
            if (syncOffline) {
                d.Loc = QStringLiteral("Offline");
                d.Container = ctOffline;
                if (log.on()) log.write(Spacer + QStringLiteral("        * No playable media found - treating XML as an Offline Title"));
            } else {
                d.Loc = QStringLiteral("BoxSetParent");
                d.Container = ctBoxSet;
                if (log.on()) log.write(Spacer + QStringLiteral("        * No playable media found - tracking XML as a possible Box Set Parent"));
            }
            rec.DiscInfo.append(d);
        }

        if (rec.DiscInfo.size() > 1) {
            // Exchange sort until no exchange is the same as a stable sort.
            std::stable_sort(rec.DiscInfo.begin(), rec.DiscInfo.end(), [](const tDirDiscInfo& a, const tDirDiscInfo& b) {
                if (a.Container != b.Container) return a.Container < b.Container;
                if (const int c = QString::compare(a.XML, b.XML, Qt::CaseSensitive)) return c < 0;
                return QString::compare(a.Loc, b.Loc, Qt::CaseSensitive) < 0;
            });
        }
    }
};

void ScanMediaFolderWith(tScanContext& Ctx, tListingAhead& Ahead, tListingAhead::tNode& Node, int Folder, int Depth)
{
    const QString& Dir = Node.Dir;
    const ScopedDebugLogBuffering buffered; // the log lines go out in large pieces
    const QString Spacer(Depth * 2, QChar(' '));
    const ScanLog log(&DirScanLogFile, Folder);
    const bool syncOffline = Ctx.Options.SyncOfflineTitles;
    int DirID = 0;

    try {
        {
            QMutexLocker lock(&Ctx.Lock);
            if (Folder < 0 || Folder >= Ctx.DirArray.size()) return; // no slot for this folder
            tDirectories& slot = Ctx.DirArray[Folder];
            DirID = int(slot.size()) - 1;
            if (slot.isEmpty()) {
                if (log.on()) log.write(Spacer + QStringLiteral("Scanning Directory:  ") + Dir);
                tDirectoryRec rec;
                rec.Directory = NoTrailingDelimiter(Dir);
                rec.GroupDir = true;
                slot.append(std::move(rec));
                DirID = 0;
            }
        }

        // Listing, without any lock.
        tFolderListing L = Ahead.Take(Node);
        auto& [TitXML, SerXML, EpiXML, EpiTXT, MediaList, ArtJPG, DirList, VIDEO_TS, BDMV, HVDVD_TS, ISO, DNA, Watched,
            NotWatched, WatchList, WatchedDTM, NotWatchedDTM, WatchListDTM, DNAFile, FolderXML, FolderXMLDTM] = L;
        const bool importMyMovies = Ctx.Options.ImportMyMoviesXML;

        {
            QMutexLocker lock(&Ctx.Lock);
            tDirectories& slot = Ctx.DirArray[Folder];
            tDirectoryRec& rec = slot[DirID];
            if (DNA) {
                if (log.on()) log.write(Spacer + QStringLiteral("  SKIPPING DIR - Found Do Not Add file: ") + Dir + DNAFile);
            } else {
                tFolderRecorder recorder{log, Dir, Spacer, L, rec};
                recorder.FolderDocument();
                recorder.DiscsAndMediaFiles(importMyMovies);
                recorder.SeriesAndEpisodeDocuments();
                recorder.ArtworkAndOrder(syncOffline);
            }
        }

        if (DNA) return;
        for (qsizetype i = 0; i < DirList.size() && std::size_t(i) < Node.Subs.size(); ++i) {
            const QString& name = DirList[i];
            int X;
            {
                QMutexLocker lock(&Ctx.Lock);
                if (log.on()) log.write(Spacer + QStringLiteral("  Scanning Directory:  ") + Dir + name);
                tDirectories& slot = Ctx.DirArray[Folder];
                tDirectoryRec rec;
                rec.Directory = Dir + name;
                rec.GroupDir = false;
                slot.append(std::move(rec));
                X = int(slot.size()) - 1;
            }
            ScanMediaFolderWith(Ctx, Ahead, *Node.Subs[std::size_t(i)], Folder, Depth + 1);
            {
                QMutexLocker lock(&Ctx.Lock);
                if (log.on()) log.write(Spacer + QStringLiteral("  Scanning Completed:  ") + Dir + name);
                tDirectories& slot = Ctx.DirArray[Folder];
                for (int k = X + 1; k < slot.size(); ++k)
                    if (!slot[k].DiscInfo.isEmpty()) {
                        slot[X].GroupDir = true;
                        break;
                    }
                if (!slot[X].GroupDir && slot[X].DiscInfo.isEmpty()) {
                    slot.resize(X);
                    if (log.on()) log.write(Spacer + QStringLiteral("  * Removing Directory Results - No Playable Media Found"));
                } else {
                    if (log.on()) log.write(Spacer + QStringLiteral("  * Keeping Directory Results - Playable Media Found"));
                }
            }
        }
    } catch (const std::exception& e) {
        FlushDebugLogs();
        ReportError(QStringLiteral("ScanMediaFolder"), e);
    }
}

} // namespace

void ScanMediaFolder(tScanContext& Ctx, const QString& Dir, int Folder, int Depth)
{
    // The walk's heap grows by the folder records of the whole library folder.
    if (Depth == 0) ReserveThreadHeap(std::size_t(24) << 20);
    tListingAhead ahead(Ctx.Options.ImportMyMoviesXML, Dir);
    ScanMediaFolderWith(Ctx, ahead, ahead.Root(), Folder, Depth);
}

void ScanMusicFolder(tScanContext& Ctx, const QString& Dir, int Folder, int Depth)
{
    const ScopedDebugLogBuffering buffered; // the log lines go out in large pieces
    const QString Spacer(Depth * 2, QChar(' '));
    const ScanLog log(&MusDirScanLogFile, Folder);
    {
        QMutexLocker lock(&Ctx.Lock);
        if (Folder < 0 || Folder >= Ctx.MusDirArray.size()) return; // no slot for this folder
    }
    try {
        QStringList DirList;
        QList<tMusicFileRec> Files, Playlists;
        bool DNA = false;
        QString DNAFile;
        ListFolder(MapPath(Dir), [&](const tListedEntry& e) {
            if (e.IsDir) {
                if (!e.Name.startsWith('.')) DirList.append(e.Name);
                return;
            }
            const QString name = e.Name.toLower();
            const QString ext = FileExt(name);
            if (name == QLatin1String("tgx.dna")) {
                DNA = true;
                DNAFile = e.Name;
            } else if (ExtIsOneOf(ext, cPlaylistExts)) {
                tMusicFileRec f;
                f.FileName = e.Name;
                f.FileDate = e.date();
                Playlists.append(f);
            } else if (ExtIsOneOf(ext, cAudioExts)) {
                tMusicFileRec f;
                f.FileName = e.Name;
                f.FileDate = e.date();
                Files.append(f);
            }
        });
        auto byName = [](const tMusicFileRec& a, const tMusicFileRec& b) {
            return QString::compare(a.FileName, b.FileName, Qt::CaseSensitive) < 0;
        };
        std::stable_sort(Files.begin(), Files.end(), byName);
        std::stable_sort(Playlists.begin(), Playlists.end(), byName);
        {
            QMutexLocker lock(&Ctx.Lock);
            if (DNA) {
                log.write(Spacer + QStringLiteral("  SKIPPING DIR - Found Do Not Add file: ") + Dir + DNAFile);
            } else if (!Files.isEmpty() || !Playlists.isEmpty()) {
                tMusicDirRec rec;
                rec.Directory = Dir;
                rec.Files = Files;
                rec.Playlists = Playlists;
                if (log.on()) {
                    for (const tMusicFileRec& f : Files) log.write(Spacer + QStringLiteral("  Found Media File:  ") + Dir + f.FileName);
                    for (const tMusicFileRec& f : Playlists) log.write(Spacer + QStringLiteral("  Found Playlist File:  ") + Dir + f.FileName);
                }
                Ctx.MusDirArray[Folder].append(rec);
            }
        }
        if (DNA) return;
        for (const QString& name : DirList) {
            log.write(Spacer + QStringLiteral("  Scanning Directory:  ") + Dir + name);
            ScanMusicFolder(Ctx, Dir + name + JoinDelimiter(Dir), Folder, Depth + 1);
        }
    } catch (...) {
        // A music folder that fails ends its visit silently; the parent goes on.
    }
}

// ---------------------------------------------------------------------------------------
// Time-limited folder test

bool ScanFolderReachable(const QString& dir, int timeoutMs)
{
    return NetDirectoryExists(dir, timeoutMs);
}
