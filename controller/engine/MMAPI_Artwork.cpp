#include "controller/engine/MMAPI_Artwork.h"

#include "controller/engine/MMAPI_EarlierArtwork.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Restriction.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/TGXME_Pictures.h"
#include "controller/engine/TGXME_RunSection.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/AtomicFile.h"
#include "platform/PathMap.h"
#include "shared/TGX_XMLTree.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {


// The first element at Path from a "Title" element down, of the "Title" elements of the
// document in document order.
tXMLNode TitleChild(const tXMLTree& doc, const QStringList& path)
{
    const auto below = [&path](tXMLNode e) {
        for (const QString& name : path) {
            e = e.firstChildElement(name);
            if (e.isNull()) break;
        }
        return e;
    };
    // Every element in document order, without a stack: down to the first child, else on to
    // the next sibling of the nearest element that has one.
    std::vector<tXMLNode> open;
    for (tXMLNode e = doc.documentElement(); !e.isNull();) {
        if (e.tagName() == QLatin1String("Title")) {
            const tXMLNode found = below(e);
            if (!found.isNull()) return found;
        }
        const tXMLNode child = e.firstChildElement();
        if (!child.isNull()) {
            open.push_back(e);
            e = child;
            continue;
        }
        e = e.nextSiblingElement();
        while (e.isNull() && !open.empty()) {
            e = open.back().nextSiblingElement();
            open.pop_back();
        }
    }
    return {};
}

QString TitleChildText(const tXMLTree& doc, const QStringList& path) { return TitleChild(doc, path).text(); }

bool TitleHas(const tXMLTree& doc, const QStringList& path) { return !TitleChild(doc, path).isNull(); }

QStringList Elements(const QString& path)
{
    return path.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
}

// In the controller a target must be MovieCache + one folder + a file name, without "." or
// ".." elements.
bool InsideMovieCache(const QString& target)
{
    const QString cache = TGXME.MovieCache;
    if (cache.isEmpty() || !target.startsWith(cache, Qt::CaseInsensitive)) return false;
    const QStringList rest = Elements(target.mid(cache.size()));
    if (rest.size() != 2) return false;
    for (const QString& e : rest)
        if (e == QLatin1String(".") || e == QLatin1String("..")) return false;
    return !Elements(cache).contains(QStringLiteral(".."));
}

// In the exporter a target's mapped form must be an absolute local path without "..".
bool UsableLocal(const QString& local)
{
    return QDir::isAbsolutePath(local) && !Elements(local).contains(QStringLiteral(".."));
}

bool FailedResponse(const QByteArray& body)
{
    qsizetype i = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < body.size() && (body.at(i) == ' ' || body.at(i) == '\t' || body.at(i) == '\r' || body.at(i) == '\n')) ++i;
    if (i >= body.size() || body.at(i) != '<') return false;
    static const QRegularExpression failed(QStringLiteral("<Response\\b[^>]*\\bstatus\\s*=\\s*[\"']failed[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    return failed.match(QString::fromUtf8(body.left(64 * 1024))).hasMatch();
}

} // namespace

// A few threads that make the files' contents from the pictures received while the engine
// asks the API for the next ones. They live as long as the work scope that started them: a
// run's pictures leave nothing of theirs behind (stacks, per-thread caches) once it ends.
class tPictureWorkers
{
public:
    tPictureWorkers()
    {
        const int n = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
        for (int i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
    }
    // Every job posted is done before the threads end.
    ~tPictureWorkers()
    {
        {
            const std::lock_guard<std::mutex> l(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    tPictureWorkers(const tPictureWorkers&) = delete;
    tPictureWorkers& operator=(const tPictureWorkers&) = delete;
    int Threads() const { return int(threads_.size()); }
    void Post(std::function<void()> Job)
    {
        {
            const std::lock_guard<std::mutex> l(lock_);
            jobs_.push_back(std::move(Job));
        }
        wake_.notify_one();
    }

private:
    void Work()
    {
        pthread_setname_np(pthread_self(), kPictureWorkerName); // the thread's name in the system's views
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> l(lock_);
                wake_.wait(l, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// One file's contents in the making on a worker.
struct tPictureJob
{
    std::mutex Lock;
    std::condition_variable Finished;
    bool Done = false;
    QByteArray Bytes;
    std::exception_ptr Fault;

    bool IsDone()
    {
        const std::lock_guard<std::mutex> l(Lock);
        return Done;
    }
    void Wait()
    {
        std::unique_lock<std::mutex> l(Lock);
        Finished.wait(l, [this] { return Done; });
    }
};

namespace {

// The contents of one file, made by Make; a fault other than ours (no memory) is reported as
// one of ours, so that it is logged as the file's error wherever the file is finished.
void MakeContents(const std::function<QByteArray()>& Make, QByteArray& Bytes, std::exception_ptr& Fault)
{
    try {
        Bytes = Make();
    } catch (const Exception&) {
        Fault = std::current_exception();
    } catch (const std::bad_alloc&) {
        Fault = std::make_exception_ptr(EOutOfMemory(QStringLiteral("Out of memory")));
    } catch (const std::exception& e) {
        Fault = std::make_exception_ptr(Exception(QString::fromLocal8Bit(e.what())));
    }
}

} // namespace

using tPictureFinish = std::function<void(const QByteArray&, const std::exception_ptr&)>;

// The pictures received in a tPictureReuse scope.
struct tPictureScope
{
    QHash<QString, std::shared_ptr<tArtworkSource>> Pictures;
};

// What is waiting on the workers in a tPictureWork scope: files whose contents are being
// made, and the log lines written after them, which go to the logs in their order once the
// files before them are finished.
struct tPictureWorkScope
{
    struct tEntry
    {
        std::shared_ptr<tPictureJob> Job; // none: a log line
        tPictureFinish Finish;
        QString Local; // the file's local path
        TLogWindow* Memo = nullptr;
        bool ToErrors = false;
        QString Line;
        bool Echo = false;
    };
    std::deque<tEntry> Pending;
    int Jobs = 0;
    bool Flushing = false;
    std::unique_ptr<tPictureWorkers> Workers; // started with the scope's first file

    // Finishes the files and writes the lines at the front, in order, as far as their files are
    // made; with Wait all of them.
    void Flush(bool Wait)
    {
        if (Flushing) return;
        struct tFlushing
        {
            bool& Flag;
            ~tFlushing() { Flag = false; }
        } const flushing{Flushing = true};
        while (!Pending.empty()) {
            if (Pending.front().Job && !Pending.front().Job->IsDone()) {
                if (!Wait) break;
                Pending.front().Job->Wait();
            }
            tEntry e = std::move(Pending.front());
            Pending.pop_front();
            if (e.Job) {
                --Jobs;
                e.Finish(e.Job->Bytes, e.Job->Fault);
            } else {
                ExportLogWrite(*e.Memo, e.ToErrors, e.Line, e.Echo);
            }
        }
    }

    // Finishes the files up to the last one written to Local, if any is waiting.
    void FinishFile(const QString& Local)
    {
        if (Flushing) return;
        const auto last = std::find_if(Pending.rbegin(), Pending.rend(), [&Local](const tEntry& e) { return e.Job && e.Local == Local; });
        if (last == Pending.rend()) return;
        const std::shared_ptr<tPictureJob> job = last->Job;
        while (std::any_of(Pending.begin(), Pending.end(), [&job](const tEntry& e) { return e.Job == job; })) {
            for (const tEntry& e : Pending)
                if (e.Job) {
                    e.Job->Wait();
                    break;
                }
            Flush(false);
        }
    }

    // Waits until fewer than Most files are in the making.
    void Bound(int Most)
    {
        Flush(false);
        while (Jobs >= Most) {
            for (const tEntry& e : Pending)
                if (e.Job) {
                    e.Job->Wait();
                    break;
                }
            Flush(false);
        }
    }
};

namespace {

// The scopes that live on this thread (tPictureReuse, tPictureWork), if any.
thread_local tPictureScope* t_scope = nullptr;
thread_local tPictureWorkScope* t_work = nullptr;

// Makes a file's contents and finishes the file: on a worker, the file finished in its turn,
// inside a work scope; at once outside one.
void MakeFile(const QString& Local, std::function<QByteArray()> Make, tPictureFinish Finish)
{
    if (!t_work || t_work->Flushing) {
        QByteArray bytes;
        std::exception_ptr fault;
        MakeContents(Make, bytes, fault);
        Finish(bytes, fault);
        return;
    }
    if (!t_work->Workers) t_work->Workers = std::make_unique<tPictureWorkers>();
    tPictureWorkers& workers = *t_work->Workers;
    t_work->Bound(2 * workers.Threads());
    auto job = std::make_shared<tPictureJob>();
    tPictureWorkScope::tEntry e;
    e.Job = job;
    e.Finish = std::move(Finish);
    e.Local = Local;
    t_work->Pending.push_back(std::move(e));
    ++t_work->Jobs;
    workers.Post([job, make = std::move(Make)] {
        QByteArray bytes;
        std::exception_ptr fault;
        MakeContents(make, bytes, fault);
        const std::lock_guard<std::mutex> l(job->Lock);
        job->Bytes = std::move(bytes);
        job->Fault = fault;
        job->Done = true;
        job->Finished.notify_all();
    });
}

} // namespace

bool DeferExportLogLine(TLogWindow& Memo, bool ToErrors, const QString& Line, bool Echo)
{
    if (!t_work || t_work->Flushing) return false;
    t_work->Flush(false);
    if (t_work->Pending.empty()) return false;
    tPictureWorkScope::tEntry e;
    e.Memo = &Memo;
    e.ToErrors = ToErrors;
    e.Line = Line;
    e.Echo = Echo;
    t_work->Pending.push_back(std::move(e));
    return true;
}

void FinishPendingPictures()
{
    if (t_work) t_work->Flush(true);
}

tPictureWork::tPictureWork()
{
    if (t_work) return;
    scope_ = std::make_unique<tPictureWorkScope>();
    t_work = scope_.get();
}

tPictureWork::~tPictureWork()
{
    if (!scope_) return;
    // Every file of the scope is finished before it ends (their faults are ours, logged).
    try {
        scope_->Flush(true);
    } catch (...) {
    }
    t_work = nullptr;
    scope_->Workers.reset();
}

tPictureReuse::tPictureReuse()
{
    if (t_scope) return;
    scope_ = std::make_unique<tPictureScope>();
    t_scope = scope_.get();
}

tPictureReuse::~tPictureReuse()
{
    if (!scope_) return;
    t_scope = nullptr;
}

QString APIImageType(const QString& ImageType)
{
    if (ImageType == QLatin1String("Folder") || ImageType == QLatin1String("BoxSet")) return QStringLiteral("FrontCover");
    if (ImageType == QLatin1String("MovieFolder") || ImageType == QLatin1String("MovColBoxSet")) return QStringLiteral("MoviePoster");
    if (ImageType == QLatin1String("TVBoxSet")) return QStringLiteral("TVPoster");
    return ImageType;
}

QString ShownArtPath(const QString& Target)
{
    const QString& cache = TGXME.MovieCache;
    if (cache.isEmpty()) return Target;
    const int at = int(Target.indexOf(cache, 0, Qt::CaseInsensitive));
    if (at < 0) return Target;
    return Target.left(at) + QStringLiteral("MovieCache\\") + Target.mid(at + cache.size());
}

bool ExportTitleArt(TLogWindow& Memo, const QString& Id, const QString& Base, const tXMLTree& TitleDoc, bool IsBoxSet)
{
    if (!TGXME.ExportArtwork || TGXME.TitleArtDone) return true;
    const tPictureReuse reuse;
    QString folder, front, back, backdrop, boxset;
    if (InController()) {
        // The controller asks for every cover: My Movies may have one the title's document does
        // not list. The exporter names only the covers the document lists.
        const QString dir = TGXME.MovieCache + Id + QLatin1Char('\\');
        folder = dir + QStringLiteral("folder.jpg");
        front = dir + QStringLiteral("mymovies-front.jpg");
        back = dir + QStringLiteral("mymovies-back.jpg");
        backdrop = dir + QStringLiteral("fanart.jpg");
        boxset = dir + QStringLiteral("boxset.png");
    } else if (!Base.isEmpty()) {
        // A disc folder (a base ending in a separator) gets the fixed names inside it; an image
        // or video file gets names of its own beside it, which readers look up by the file's
        // name: Film.mkv gives Film.jpg, Film.mymovies-front.jpg, ... and Film-fanart.jpg.
        const bool file = !Base.endsWith(QLatin1Char('\\')) && !Base.endsWith(QLatin1Char('/'));
        const auto name = [&](const QString& fileExt, const QString& folderName) {
            return file ? ChangeFileExt(Base, fileExt) : Base + folderName;
        };
        if (file) PutRightEarlierArtworkNames(Memo, Base);
        const bool hasFront = TitleHas(TitleDoc, {QStringLiteral("Covers"), QStringLiteral("Front")});
        const bool hasBack = TitleHas(TitleDoc, {QStringLiteral("Covers"), QStringLiteral("Back")});
        if (hasFront) {
            folder = name(QStringLiteral(".jpg"), QStringLiteral("folder.jpg"));
            front = name(QStringLiteral(".mymovies-front.jpg"), QStringLiteral("mymovies-front.jpg"));
            boxset = name(QStringLiteral(".boxset.png"), QStringLiteral("boxset.png"));
        }
        if (hasBack) back = name(QStringLiteral(".mymovies-back.jpg"), QStringLiteral("mymovies-back.jpg"));
        backdrop = name(QStringLiteral("-fanart.jpg"), QStringLiteral("fanart.jpg"));
    }
    const QString allOther = QStringLiteral("All Other");
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, folder, QStringLiteral("Folder"), QStringLiteral("Front Cover"), 0, TGXME.OverwriteFolderJpg,
            QStringLiteral("FolderJPG"), QString());
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, front, QStringLiteral("FrontCover"), QStringLiteral("Front Cover"), 0, TGXME.OverwriteArt, allOther, QString());
    if (!TGXME.AbortRequested)
        ExportArtFile(Memo, Id, back, QStringLiteral("BackCover"), QStringLiteral("Back Cover"), 0, TGXME.OverwriteArt, allOther, QString());
    if (IsBoxSet && !TGXME.AbortRequested)
        ExportArtFile(Memo, Id, boxset, QStringLiteral("BoxSet"), QStringLiteral("BoxSet Cover"), 0, TGXME.OverwriteArt, allOther, QString());
    if (TitleChildText(TitleDoc, {QStringLiteral("TVWebServiceID")}).isEmpty() && !TGXME.AbortRequested)
        ExportArtFile(Memo, Id, backdrop, QStringLiteral("Backdrop"), QStringLiteral("Backdrop"), 0, TGXME.OverwriteArt, allOther, QString());

    const QString movie = TitleChildText(TitleDoc, {QStringLiteral("MovieWebServiceID")});
    if (InController() && TGXME.ExportMoviePosters && !movie.isEmpty()) {
        const QString dir = TGXME.MovieCache + Id + QLatin1Char('\\');
        const QString label = QStringLiteral("Movie Poster");
        if (!TGXME.AbortRequested)
            ExportArtFile(Memo, movie, dir + QStringLiteral("movie-poster.jpg"), QStringLiteral("MoviePoster"), label, 0,
                TGXME.OverwriteArt, allOther, QString());
        if (!TGXME.AbortRequested)
            ExportArtFile(Memo, movie, dir + QStringLiteral("movie-folder.jpg"), QStringLiteral("MovieFolder"), label, 0,
                TGXME.OverwriteArt, allOther, QString());
        if (IsBoxSet && !TGXME.AbortRequested)
            ExportArtFile(Memo, movie, dir + QStringLiteral("movie-boxset.png"), QStringLiteral("MovColBoxSet"), label, 0,
                TGXME.OverwriteArt, allOther, QString());
    }
    TGXME.TitleArtDone = true;
    return true;
}

bool ExportArtFile(TLogWindow& Memo, const QString& Id, const QString& Target, const QString& ImageType,
    const QString& Label, int Indent, bool Overwrite, const QString& Kind, const QString& Season)
{
    // No target (a cover the title does not have, no artwork base) or one named after nothing
    // (a series whose title could not be had): nothing to ask for, no hidden picture.
    if (Target.isEmpty() || NamelessFile(Target)) return true;
    const QString indent(std::max(0, Indent), QLatin1Char(' '));
    const QString shown = ShownArtPath(Target);
    // A file of this run still being made exists for this question.
    if (!Overwrite && t_work) t_work->FinishFile(MapPath(Target));
    if (QFileInfo::exists(MapPath(Target)) && !Overwrite) {
        LogRun(Memo, indent + QStringLiteral("      SKIPPED:  File already exists, Force Update ") + Kind + QStringLiteral(" Artwork disabled - ") + shown);
        return true;
    }
    // A picture this run has asked for already (a series met again) is not asked for twice.
    if (tExportRunSection* run = CurrentExportRunSection(); run && !run->FirstRequestOf(Target)) return true;
    LogRun(Memo, indent + QStringLiteral("       ") + TGXME.SAVEString + QStringLiteral(":  ") + shown);
    if (TGXME.TestExport) return true;
    if (!ExportImage(Memo, Id, ImageType, Target, Season, false))
        LogRun(Memo, indent + QStringLiteral("     SKIPPING:  The requested ") + Label + QStringLiteral(" image does not exist in My Movies for this Title"));
    return true;
}

bool ExportImage(TLogWindow& Memo, const QString& Id, const QString& ImageType, const QString& Target,
    const QString& Season, bool Scan)
{
    const QString pad = Scan ? QString() : QStringLiteral("       ");
    QString url = TGXME.BaseURL + QStringLiteral("GetImage&ID=") + MMAPIValue(Id) + QStringLiteral("&Type=") +
        MMAPIValue(APIImageType(ImageType)) + TGXME.Creds;
    if (!Season.isEmpty()) url += QStringLiteral("&FilterBy=SeasonNumber&FilterValue=") + MMAPIValue(Season);

    const QString local = MapPath(Target);
    // A location no path-map entry maps is not written (see UsableLocalPath).
    bool usable = UsableLocal(local) && (InController() || PathIsMapped(Target));
    if (InController() && !InsideMovieCache(Target)) {
        LogRun(Memo, pad + QStringLiteral("[ERROR] Refused artwork file outside the MovieCache folder:  ") + Target);
        LogErr(Memo, QStringLiteral("[ERROR] Refused artwork file outside the MovieCache folder:  ") + Target);
        CountEngineError(Scan);
        return true;
    }
    const QString folder = ExtractFilePath(Target);
    const QString localFolder = usable ? QFileInfo(local).absolutePath() : QString();
    // A missing folder is created one level deep.
    if (usable && !QFileInfo(localFolder).isDir()) QDir().mkdir(localFolder);

    if (!InController() && TGXME.RestrictExport && !InSyncFolders(Target)) {
        LogRun(Memo, QStringLiteral("       * SKIPPING:  Export Restriction enabled and file Location not in TGX Watched Sync Folder List"));
        return true;
    }

    ShowMMAPICall(Memo, url);
    tMMAPIReply reply;
    std::shared_ptr<tArtworkSource> source;
    if (const auto kept = t_scope ? t_scope->Pictures.constFind(url) : QHash<QString, std::shared_ptr<tArtworkSource>>::const_iterator();
        t_scope && kept != t_scope->Pictures.cend()) {
        reply.Ok = true;
        source = *kept;
    } else {
        reply = MMAPIGet(url, false);
        source = std::make_shared<tArtworkSource>(std::move(reply.Bytes));
        if (reply.Ok && t_scope) t_scope->Pictures.insert(url, source);
    }
    if (reply.Aborted) {
        // The run was stopped while the picture was on its way: no error, nothing written.
        LogRun(Memo, MMAPIStoppedLine());
        return true;
    }
    if (!reply.Error.isEmpty()) {
        const QString error = MaskMMAPISecrets(reply.Error);
        LogRun(Memo, (Scan ? QString() : QStringLiteral("          ")) + error);
        LogErr(Memo, error);
        CountEngineError(Scan);
        return false;
    }
    if (FailedResponse(source->Bytes())) return false;
    if (!usable || !QFileInfo(localFolder).isDir()) {
        LogRun(Memo, pad + QStringLiteral("[ERROR] The File Path is not accessible:  ") + folder);
        LogErr(Memo, QStringLiteral("[ERROR] The File Path is not accessible:  ") + folder);
        CountEngineError(Scan);
        return false;
    }

    const bool plain = ImageType != QLatin1String("Folder") && ImageType != QLatin1String("MovieFolder") &&
        ImageType != QLatin1String("BoxSet") && ImageType != QLatin1String("TVBoxSet") && ImageType != QLatin1String("MovColBoxSet");
    const bool folderPicture = ImageType == QLatin1String("Folder") || ImageType == QLatin1String("MovieFolder");
    // The contents are made on a worker while the engine goes on (inside a tPictureWork
    // scope); the file is written, and its lines logged, in its turn on this thread.
    MakeFile(
        local, [source, folderPicture, plain] {
            if (folderPicture) return FolderPicture(*source);
            if (!plain) return BoxSetPicture(*source);
            return PlainPicture(*source); },
        [&Memo, local, Target, pad, plain, Scan](const QByteArray& bytes, const std::exception_ptr& fault) {
            try {
                if (fault) std::rethrow_exception(fault);
                // Linux has no hidden attribute to clear and set again around the write.
                const QFileInfo info(local);
                if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
                    LogRun(Memo, QStringLiteral("       SKIPPING Read-Only File:  ") + Target);
                } else {
                    AtomicWriteBatchedFileOrThrow(local, bytes);
                }
            } catch (const Exception& e) {
                LogRun(Memo, pad + QStringLiteral("[ERROR] Could not create file:  ") + Target);
                LogErr(Memo, plain ? QLatin1Char('[') + e.ClassName() + QStringLiteral("] ") + e.Message() : QStringLiteral("        ") + e.ClassName() + QStringLiteral(": ") + e.Message());
                CountEngineError(Scan);
            }
        });
    return true;
}
