// The movie artwork cache's workers and the service that runs them one run at a time.
#include "frontend/sync/TGX_MovieArtCache.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_QHBShare.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/DelphiDateTime.h"
#include "platform/DirListing.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kArtCrLf = QStringLiteral("\r\n");
const QString Done = QStringLiteral("MovieArtSyncInProgress=False");

// ---- names -----------------------------------------------------------------------------------

// Replaces the first Find in Text (ignoring case); false when there is none.
bool ReplaceFirst(QString& Text, const QString& Find, const QString& With)
{
    const qsizetype at = Text.indexOf(Find, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    // a collection's cover gives the box-set name the controller writes ("MovCol-BoxSet.png")
    const bool boxSet = With.compare(QLatin1String("boxset.png")) == 0 && Text.mid(0, at).endsWith(QLatin1String("MovCol-"), Qt::CaseInsensitive);
    Text.replace(at, Find.size(), boxSet ? QStringLiteral("BoxSet.png") : With);
    return true;
}

QString AfterLastSlash(const QString& Path)
{
    const qsizetype slash = std::max(Path.lastIndexOf(QLatin1Char('\\')), Path.lastIndexOf(QLatin1Char('/')));
    return Path.mid(slash + 1);
}

bool HasParentStep(const QString& Path)
{
    QString p = Path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString& part : p.split(QLatin1Char('\\')))
        if (part == QLatin1String(".."))
            return true;
    return false;
}

bool IsAbsolute(const QString& Path)
{
    return Path.startsWith(QLatin1Char('\\')) || Path.startsWith(QLatin1Char('/')) || (Path.size() >= 2 && Path.at(1) == QLatin1Char(':'));
}

// A cache name (file name or relative path) that stays inside the title's folder.
bool SafeRelative(const QString& Path)
{
    return !Path.isEmpty() && !IsAbsolute(Path) && !HasParentStep(Path);
}

QString WithoutPlayerFolders(QString Path)
{
    for (const QString& folder : {QStringLiteral("VIDEO_TS\\"), QStringLiteral("BDMV\\")}) {
        qsizetype at;
        while ((at = Path.indexOf(folder, 0, Qt::CaseInsensitive)) >= 0)
            Path.remove(at, folder.size());
    }
    return Path;
}

QString LocalOf(const QString& WindowsPath)
{
    return ResolveCaseInsensitive(MapPath(WindowsPath));
}

// Local modification times as the cache stores them: the value QDateTimeToDelphi gives for a
// file's QFileInfo::lastModified, with the zone's offset from UTC read once per second of file
// time instead of once per file (the zone is read as it is when the run starts, as Qt reads it).
class tFileTimes
{
public:
    tFileTimes() { ::tzset(); }
    TDateTime operator()(qint64 Ms)
    {
        if (Ms < 0)
            return QDateTimeToDelphi(QDateTime::fromMSecsSinceEpoch(Ms));
        const qint64 second = Ms / 1000;
        if (second != second_) {
            const time_t t = static_cast<time_t>(second);
            struct tm local
            {
            };
            if (!::localtime_r(&t, &local))
                return QDateTimeToDelphi(QDateTime::fromMSecsSinceEpoch(Ms));
            second_ = second;
            offsetMs_ = qint64(local.tm_gmtoff) * 1000;
        }
        return UtcMsToDelphi(Ms, offsetMs_);
    }

private:
    qint64 second_ = -1;
    qint64 offsetMs_ = 0;
};

// A source file as the run sees it: its path (the spelling found on disk) and, when it is a
// file, its size and time.
struct tSourceFile
{
    QString Path;
    bool IsFile = false;
    qint64 Size = 0;
    TDateTime Date = 0;
};

// One title's source files, found without regard to case with few file-system calls: each
// folder is opened once and a name is looked up as spelled relative to the nearest open folder
// above it (one stat, no file opened). Only a name that is not there as spelled lists its
// folder, once, to find it in another case (the exact spelling is preferred).
class tSourceFolders
{
public:
    void Clear() { folders_.clear(); }
    tSourceFile Find(const QString& Local, tFileTimes& Times)
    {
        const qsizetype slash = Local.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return statOf(ResolveCaseInsensitive(Local), Times);
        const QString folderPath = Local.left(slash);
        const QString name = Local.mid(slash + 1);
        tFolder* own = folder(folderPath, false);
        if (!own || !own->Listed) {
            // as spelled, relative to the nearest open folder above it
            tFolder* above = own ? own : nearestOpen(Local);
            if (!above)
                above = own = folder(folderPath, true);
            if (above->Dir->isOpen())
                if (const auto status = above->Dir->status(Local.mid(above->Path.size() + 1), true))
                    return fileOf(Local, *status, Times);
            if (!own)
                own = folder(folderPath, true);
            if (!own->Dir->isOpen())
                return statOf(ResolveCaseInsensitive(Local), Times); // the folder may differ in case
            own->List();
        }
        if (!own->Dir->isOpen())
            return statOf(ResolveCaseInsensitive(Local), Times);
        QString spelled = name;
        if (!own->Exact.contains(name)) {
            const auto found = own->Folded.constFind(name.toCaseFolded());
            if (found == own->Folded.constEnd())
                return {Local}; // not there in any case
            spelled = *found;
        }
        const QString path = folderPath + QLatin1Char('/') + spelled;
        if (const auto status = own->Dir->status(spelled, true))
            return fileOf(path, *status, Times);
        return {path};
    }

private:
    struct tFolder
    {
        QString Path;
        std::unique_ptr<tOpenDir> Dir;
        bool Listed = false;
        QSet<QString> Exact;
        QHash<QString, QString> Folded;
        void List()
        {
            Listed = true;
            for (const tDirEntry& entry : Dir->entries()) {
                Exact.insert(entry.Name);
                Folded.insert(entry.Name.toCaseFolded(), entry.Name);
            }
        }
    };

    static tSourceFile fileOf(const QString& Path, const tFileStatus& Status, tFileTimes& Times)
    {
        tSourceFile f{Path};
        f.IsFile = Status.Kind == tDirEntry::File;
        f.Size = Status.Size;
        f.Date = Times(Status.ModifiedMs);
        return f;
    }
    static tSourceFile statOf(const QString& Path, tFileTimes&)
    {
        tSourceFile f{Path};
        const QFileInfo info(Path);
        f.IsFile = info.isFile();
        if (f.IsFile) {
            f.Size = info.size();
            f.Date = QDateTimeToDelphi(info.lastModified());
        }
        return f;
    }
    // The folder Path (opened when Open and not yet known).
    tFolder* folder(const QString& Path, bool Open)
    {
        for (tFolder& f : folders_)
            if (f.Path == Path)
                return &f;
        if (!Open)
            return nullptr;
        tFolder& f = folders_.emplace_back();
        f.Path = Path;
        f.Dir = std::make_unique<tOpenDir>(Path);
        return &folders_.back();
    }
    tFolder* nearestOpen(const QString& Local)
    {
        tFolder* best = nullptr;
        for (tFolder& f : folders_)
            if (f.Dir->isOpen() && Local.size() > f.Path.size() + 1 && Local.at(f.Path.size()) == QLatin1Char('/') && Local.startsWith(f.Path) &&
                (!best || f.Path.size() > best->Path.size()))
                best = &f;
        return best;
    }

    std::deque<tFolder> folders_; // few per title; stable addresses
};

QString InCache(const QString& Folder, const QString& Relative)
{
    QString rel = Relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Folder + rel;
}

// ---- the worker's log --------------------------------------------------------------------------

class tWorkerLog
{
public:
    tWorkerLog(const QString& File, const QString& Title, int Stars) : file_(File)
    {
        clock_.start();
        DebugLogWrite(Title, file_, true);
        Line(QString(Stars, QLatin1Char('*')));
        Line(QString());
    }
    void Line(const QString& Text) const { DebugLogWrite(Text, file_, false); }
    void Timed(const QString& Text) const
    {
        Line(QLatin1Char('[') + QString::number(clock_.elapsed() / 1000.0, 'f', 4) + QStringLiteral("] ") + Text);
    }

private:
    QString file_;
    QElapsedTimer clock_;
};

// A file descriptor closed when it goes.
struct tFd
{
    int Fd = -1;
    ~tFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

QString ErrnoText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

// Copies Source over Target: the target (or a link in its place) is replaced, never written
// through; the copy carries the source's modification time and is writable by its owner.
// The bytes are copied inside the kernel where the file systems allow it.
void CopyKeepingTime(const QString& Source, const QString& Target)
{
    const QByteArray source = QFile::encodeName(Source);
    const QByteArray target = QFile::encodeName(Target);
    tFd in{::open(source.constData(), O_RDONLY | O_CLOEXEC)};
    struct stat from
    {
    };
    if (in.Fd < 0 || ::fstat(in.Fd, &from) != 0)
        throw EFOpenError(QStringLiteral("Cannot open file \"") + Source + QStringLiteral("\". ") + ErrnoText(errno));
    if (S_ISDIR(from.st_mode))
        throw EFOpenError(QStringLiteral("Cannot open file \"") + Source + QStringLiteral("\". ") + ErrnoText(EISDIR));
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        throw EFCreateError(QStringLiteral("Cannot create file \"") + Target + QStringLiteral("\". ") + ErrnoText(errno));
    tFd out{::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (out.Fd < 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"") + Target + QStringLiteral("\". ") + ErrnoText(errno));
    const auto writeError = [&](int Error) {
        return EWriteError(QStringLiteral("Error writing \"") + Target + QStringLiteral("\". ") + ErrnoText(Error));
    };
    bool inKernel = true;
    for (;;) {
        ssize_t got = -1;
        if (inKernel) {
            got = ::copy_file_range(in.Fd, nullptr, out.Fd, nullptr, 1 << 30, 0);
            if (got < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                inKernel = false; // these file systems copy through a buffer
                continue;
            }
            if (got < 0)
                throw writeError(errno);
        } else {
            char buffer[64 * 1024];
            got = ::read(in.Fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw EReadError(QStringLiteral("Error reading \"") + Source + QStringLiteral("\". ") + ErrnoText(errno));
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(out.Fd, buffer + done, size_t(got - done));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    throw writeError(put < 0 ? errno : ENOSPC);
                done += put;
            }
        }
        if (got == 0)
            break;
    }
    // the time is set once every byte is written, or a later write would change it
    const timespec times[2] = {{0, UTIME_OMIT}, from.st_mtim};
    struct stat made
    {
    };
    if (::futimens(out.Fd, times) != 0 || ::fstat(out.Fd, &made) != 0)
        throw writeError(errno);
    if ((made.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        ::fchmod(out.Fd, made.st_mode | S_IRUSR | S_IWUSR);
    const int fd = out.Fd;
    out.Fd = -1;
    if (::close(fd) != 0)
        throw writeError(errno);
}

// Makes an existing target writable (the owner's write bit); a missing file counts as
// writable, a link in its place is left to the copy, which replaces it.
bool MakeWritable(const QString& Target)
{
    const QFileInfo info(Target);
    if (!info.exists() || info.isSymLink())
        return true;
    if (info.permissions() & QFileDevice::WriteOwner)
        return true;
    return QFile::setPermissions(Target, info.permissions() | QFileDevice::WriteOwner) &&
        (QFileInfo(Target).permissions() & QFileDevice::WriteOwner);
}

// A folder of the cache that is a real folder (created when missing); a file or a link in
// its place is a fault of the run.
void EnsureCacheFolder(const QString& Folder)
{
    // made at once when its parent is there (the common case: a new title's folder)
    QString path = Folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return;
    const QFileInfo info(Folder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        throw EInOutError(QStringLiteral("Cannot create directory \"") + Folder + QStringLiteral("\": a file is in its place"));
    if (!info.exists() && !QDir().mkpath(Folder))
        throw EInOutError(QStringLiteral("Cannot create directory \"") + Folder + QStringLiteral("\""));
}

void LowerThreadPriority()
{
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
}

QString Quoted(const QString& Text)
{
    return QLatin1Char('"') + Text + QLatin1Char('"');
}

} // namespace

// ---- names -------------------------------------------------------------------------------------

bool SafeTitleId(const QString& Id)
{
    if (Id.isEmpty() || Id.contains(QLatin1Char('/')) || Id.contains(QLatin1Char('\\')) || Id.contains(QLatin1String("..")) ||
        Id.contains(QChar(0)))
        return false;
    for (QChar c : Id)
        if (c != QLatin1Char('.'))
            return true;
    return false;
}

QString BoxSetArtName(const QString& ImgFolder, bool SeriesParent)
{
    QString derived = ImgFolder;
    bool changed = false;
    if (SeriesParent) {
        changed = ReplaceFirst(derived, QStringLiteral("poster.jpg"), QStringLiteral("boxset.png"));
    } else {
        changed = ReplaceFirst(derived, QStringLiteral("folder.jpg"), QStringLiteral("boxset.png"));
        changed = ReplaceFirst(derived, QStringLiteral(".jpg"), QStringLiteral(".boxset.png")) || changed;
    }
    return changed && derived != ImgFolder ? derived : QString();
}

tArtTitle ArtTitle(const tTitle& T)
{
    return {T.ID, T.Title, T.Directory, T.ImgFolder, T.ImgFanArt, T.ImgCoverFront, T.ImgCoverBack, T.SeriesInfo.ImgSeriesBanner,
        T.TVSeriesParent, T.Season};
}

QList<tArtTitle> ArtTitles(const QList<tTitle>& Titles)
{
    QList<tArtTitle> slim;
    slim.reserve(Titles.size());
    for (const tTitle& t : Titles)
        slim.append(ArtTitle(t));
    return slim;
}

QList<tArtPath> TitleArtPaths(const tArtTitle& T, bool UseQHB, const QString& ShareDir, QStringList* Unsafe)
{
    QList<tArtPath> paths;
    QString titleDir = T.Directory;
    while (titleDir.endsWith(QLatin1Char('\\')) || titleDir.endsWith(QLatin1Char('/')))
        titleDir.chop(1);
    const QString shareFolder = ShareDir + T.ID + QLatin1Char('\\');
    const auto unsafe = [&](const QString& stored) {
        if (Unsafe)
            *Unsafe << QStringLiteral("Skipping artwork path ") + Quoted(stored) + QStringLiteral(" of (") + T.ID + QStringLiteral(") ") + Quoted(T.Title) +
                    QStringLiteral(": it leaves the title's folder");
    };
    // a path relative to the title (its folder or its share folder)
    const auto relative = [&](const QString& stored, const QString& target, bool onlyWhenExists = false) {
        if (stored.isEmpty())
            return;
        if (!SafeRelative(stored) || !SafeRelative(target)) {
            unsafe(stored);
            return;
        }
        paths.append({(UseQHB ? shareFolder : titleDir + QLatin1Char('\\')) + stored, target, onlyWhenExists});
    };
    // a series field: a full path without a controller; cached under its file name
    const auto series = [&](const QString& stored) {
        if (stored.isEmpty())
            return;
        const QString name = AfterLastSlash(stored);
        if (UseQHB ? !SafeRelative(stored) : HasParentStep(stored)) {
            unsafe(stored);
            return;
        }
        if (!SafeRelative(name)) {
            unsafe(stored);
            return;
        }
        paths.append({UseQHB ? shareFolder + stored : stored, name, false});
    };

    relative(T.ImgFolder, T.ImgFolder);
    if (!T.ImgFolder.isEmpty()) {
        const QString boxSet = BoxSetArtName(T.ImgFolder, T.TVSeriesParent);
        if (!boxSet.isEmpty())
            relative(boxSet, boxSet, true);
    }
    relative(T.ImgFanArt, WithoutPlayerFolders(T.ImgFanArt));
    relative(T.ImgCoverFront, T.ImgCoverFront);
    relative(T.ImgCoverBack, T.ImgCoverBack);
    series(T.ImgSeriesBanner);
    for (const tSeason& season : T.Season) {
        series(season.ImgBanner);
        series(season.ImgPoster);
        for (const tEpisode& episode : season.Episodes)
            series(episode.ImgEpisode);
    }
    if (UseQHB)
        for (const QString& name : {QStringLiteral("movie-folder.jpg"), QStringLiteral("movie-poster.jpg"), QStringLiteral("movie-boxset.png")})
            paths.append({shareFolder + name, name, true});
    return paths;
}

// ---- the run -----------------------------------------------------------------------------------

void tArtCacheRun::AddError(const QString& Text)
{
    QMutexLocker lock(&errorsLock_);
    errors_ << Text;
}

void tArtCacheRun::CheckStop() const
{
    if (Stop && Stop->load())
        throw EAbort(QStringLiteral("The program is closing"));
}

QStringList tArtCacheRun::Errors() const
{
    QMutexLocker lock(&errorsLock_);
    return errors_;
}

std::shared_ptr<tArtCacheRun> NewArtCacheRun(const tArtCacheLimits& Limits)
{
    auto run = std::make_shared<tArtCacheRun>();
    run->CacheDir = ArtCacheDir.isEmpty() ? ProgramDir() + QStringLiteral("MovieCache/") : ArtCacheDir;
    if (!run->CacheDir.endsWith(QLatin1Char('/')))
        run->CacheDir += QLatin1Char('/');
    run->ShareDir = QHBShareDir.isEmpty() ? QStringLiteral("\\\\") + Settings.QHBNameOrIP + QStringLiteral("\\QHB\\MovieCache\\") : QHBShareDir;
    run->LogsDir = ProgramDir() + QStringLiteral("Logs/");
    run->UseQHB = Settings.UseQHB;
    run->Limits = Limits;
    return run;
}

// ---- GetSubDirectoryInfo -----------------------------------------------------------------------

void GetSubDirectoryInfo(tArtCacheRun& Run)
{
    const tWorkerLog log(Run.LogsDir + QStringLiteral("DebugLog_GetSubDirInfo.txt"), QStringLiteral("Log of GetSubDirectoryInfo"), 26);
    try {
        log.Timed(QStringLiteral("Pre-processing"));
        {
            QMutexLocker lock(&Run.Lock);
            Run.SubDirScanDone = false;
            Run.ArtCacheDirs.clear();
        }
        tFileTimes times;
        if (!QFileInfo(Run.CacheDir).isDir()) {
            log.Timed(QStringLiteral("Creating MovieCache directory"));
            EnsureCacheFolder(Run.CacheDir);
        }
        log.Timed(QStringLiteral("Getting Sub-Directory list"));
        log.Line(QString(9, QLatin1Char(' ')) + QString(26, QLatin1Char('*')));
        // folders only, links not followed, hidden ones (".name") left out; each folder is
        // opened once and its files' sizes and times are read relative to it
        const tOpenDir cache(Run.CacheDir);
        QStringList folders;
        for (const tDirEntry& e : cache.entries())
            if (e.Kind == tDirEntry::Dir && !e.Name.startsWith(QLatin1Char('.')))
                folders << e.Name;
        std::sort(folders.begin(), folders.end());
        if (folders.isEmpty()) {
            log.Timed(QStringLiteral("Did not find any sub-directories in the MovieCache directory"));
        } else {
            for (const QString& name : folders) {
                Run.CheckStop();
                log.Timed(QStringLiteral("Recording SubDir: ") + name);
                tArtCacheDirRec dir;
                dir.Directory = Run.CacheDir + name + QLatin1Char('/');
                // every entry that is neither a folder nor a link, in name order
                const tOpenDir folder(cache, name);
                QList<tDirEntry> entries = folder.entries();
                std::sort(entries.begin(), entries.end(), [](const tDirEntry& a, const tDirEntry& b) { return a.Name < b.Name; });
                for (const tDirEntry& e : entries) {
                    if (e.Kind == tDirEntry::Dir || e.Kind == tDirEntry::Link)
                        continue;
                    const auto status = folder.status(e.Name, false);
                    if (!status || status->Kind == tDirEntry::Dir || status->Kind == tDirEntry::Link)
                        continue; // gone or replaced meanwhile
                    dir.Files.append({dir.Directory + e.Name, true, times(status->ModifiedMs), status->Size});
                }
                QMutexLocker lock(&Run.Lock);
                Run.ArtCacheDirs.append(std::move(dir));
            }
            log.Line(QString(9, QLatin1Char(' ')) + QString(27, QLatin1Char('*')));
            log.Timed(QStringLiteral("Finished processing SubDirs"));
        }
        {
            QMutexLocker lock(&Run.Lock);
            Run.SubDirScanDone = true;
        }
        log.Timed(QStringLiteral("GetSubDirectoryInfo completed without errors"));
    } catch (const std::exception& e) {
        // a listing stopped by the program's close is no fault
        if (!(Run.Stop && Run.Stop->load()))
            AppendString(Run.LogsDir + QStringLiteral("TGX ArtCache Error Log.txt"), FormatFault(QStringLiteral("GetSubDirectoryInfo"), e));
        log.Line(QStringLiteral("[ERROR] ") + FaultText(e));
        QMutexLocker lock(&Run.Lock);
        Run.SubDirScanDone = true;
    }
}

// ---- UpdateMovieArt ----------------------------------------------------------------------------

namespace {

void SendEnd(const tArtMessageSender& Send)
{
    if (Send)
        Send(Done);
}

// A run's end: its closing lines, then the message twice with the pauses between.
void RunCompleted(const tWorkerLog& Log, const QString& Routine, const tArtMessageSender& Send)
{
    Log.Line(QStringLiteral("         ") + QString(24, QLatin1Char('*')));
    Log.Timed(Routine + QStringLiteral(" Completed"));
    SleepMs(200);
    SendEnd(Send);
    SleepMs(1000);
    SendEnd(Send);
    SleepMs(200);
}

// A run ended by a fault: its line in the log and the error list, then the message once.
void RunFailed(tArtCacheRun& Run, const tWorkerLog& Log, const QString& Routine, const std::exception& e, const QString& Where,
    const tArtMessageSender& Send)
{
    const QString text = QStringLiteral("[ERROR in ") + Routine + QStringLiteral("] ") + FaultText(e);
    Log.Line(text);
    Run.AddError(text + Where);
    if (Run.Stop && Run.Stop->load())
        return; // the program is closing: no message, no pause
    SleepMs(500);
    SendEnd(Send);
    SleepMs(100);
}

// A title whose id cannot name a cache folder: a line in the log and the error list.
void SkipUnsafeTitle(tArtCacheRun& Run, const tWorkerLog& Log, const tArtTitle& T)
{
    const QString line = QStringLiteral("Skipping title (") + T.ID + QStringLiteral(") ") + Quoted(T.Title) +
        QStringLiteral(": its id cannot name a cache folder");
    Log.Line(QStringLiteral("         ") + line);
    Run.AddError(line);
}

class tUpdateMovieArt
{
public:
    tUpdateMovieArt(tArtCacheRun& Run, const tWorkerLog& Log) : run_(Run), log_(Log) {}

    void Run(const QList<tArtTitle>& Titles)
    {
        log_.Timed(QStringLiteral("Pre-processing"));
        bool done = false;
        {
            QMutexLocker lock(&run_.Lock);
            EnsureCacheFolder(run_.CacheDir);
            done = run_.SubDirScanDone;
        }
        waitForListing(done);
        {
            // A finished listing is this run's alone from here on; one that did not finish in
            // time may still grow, so the run works on a copy of what it holds and deletes nothing.
            QMutexLocker lock(&run_.Lock);
            listingComplete_ = run_.SubDirScanDone;
            if (!listingComplete_)
                partial_ = run_.ArtCacheDirs;
            dirs_ = listingComplete_ ? &run_.ArtCacheDirs : &partial_;
            for (qsizetype i = 0; i < dirs_->size(); ++i)
                listedIndex_.insert(dirs_->at(i).Directory.toCaseFolded(), i);
        }
        for (const tArtTitle& t : Titles) {
            run_.CheckStop();
            title(t);
        }
        deleteObsolete();
    }

    QString Source, Target; // the file being worked on, for the error report

private:
    bool listingDone()
    {
        QMutexLocker lock(&run_.Lock);
        return run_.SubDirScanDone;
    }

    void waitForListing(bool done)
    {
        if (!done) {
            log_.Timed(QStringLiteral("Waiting on GetSubDirInfo to complete..."));
            for (int poll = 1; !done; ++poll) {
                QThread::msleep(static_cast<unsigned long>(run_.Limits.ListingPollMs));
                done = listingDone();
                if (done)
                    break;
                if (run_.Limits.ListingLogEvery > 0 && poll % run_.Limits.ListingLogEvery == 0)
                    log_.Line(QStringLiteral("Still waiting on GetSubDirInfo to complete..."));
                if (poll >= run_.Limits.ListingPolls) {
                    log_.Line(QStringLiteral("[TIMEOUT] GetSubDirInfo has not completed in time."));
                    AppendString(run_.LogsDir + QStringLiteral("TGX Sync Error Log.txt"), QStringLiteral("[ERROR] Artwork Cache Directory Scan Timeout"));
                    break;
                }
            }
        }
        if (done)
            log_.Line(QStringLiteral("GetSubDirInfo has completed - Continuing"));
    }

    void title(const tArtTitle& T)
    {
        log_.Timed(QStringLiteral("Processing: (") + T.ID + QStringLiteral(") ") + Quoted(T.Title));
        if (T.ID.isEmpty())
            return;
        if (!SafeTitleId(T.ID)) {
            SkipUnsafeTitle(run_, log_, T);
            return;
        }
        const QString folder = run_.CacheDir + T.ID + QLatin1Char('/');
        folder_ = folder;
        Source.clear();
        Target = folder;
        tArtCacheDirRec* listed = nullptr;
        {
            QMutexLocker lock(&run_.Lock);
            const auto at = listedIndex_.constFind(folder.toCaseFolded());
            if (at != listedIndex_.constEnd()) {
                listed = &(*dirs_)[*at];
                listed->Delete = false;
            }
        }
        if (listed) {
            log_.Line(QStringLiteral("         MovieCache SudDir already exists: ") + folder);
        } else {
            log_.Line(QStringLiteral("         Creating MovieCache SudDir: ") + folder);
            EnsureCacheFolder(folder);
        }
        QStringList unsafe;
        const QList<tArtPath> paths = TitleArtPaths(T, run_.UseQHB, run_.ShareDir, &unsafe);
        for (const QString& line : unsafe) {
            log_.Line(QStringLiteral("         ") + line);
            run_.AddError(line);
        }
        sources_.Clear(); // one title's folders at a time
        for (const tArtPath& p : paths) {
            const tSourceFile source = sources_.Find(MapPath(p.Source), times_);
            if (p.OnlyWhenExists && !source.IsFile)
                continue;
            const QString target = InCache(folder, p.Target);
            if (listed)
                compareAndCopy(*listed, source, target);
            else
                copy(source.Path, target, false);
        }
    }

    void compareAndCopy(tArtCacheDirRec& Listed, const tSourceFile& found, const QString& target)
    {
        const QString& source = found.Path;
        Source = source;
        Target = target;
        try {
            if (!found.IsFile)
                return;
            tArtCacheFileRec* file = nullptr;
            for (tArtCacheFileRec& f : Listed.Files)
                if (f.FileName.compare(target, Qt::CaseInsensitive) == 0) {
                    file = &f;
                    break;
                }
            if (!file) {
                copy(source, target, false);
                return;
            }
            file->Delete = false;
            if (file->FileDate == found.Date && file->FileSize == found.Size)
                log_.Line(QStringLiteral("          * No Update: ") + target + QStringLiteral(" = ") + source);
            else
                copy(source, target, true);
        } catch (const std::exception& e) {
            const QString text = QStringLiteral("[ERROR in FindChangedFiles-MovieArt] ") + FaultText(e);
            log_.Line(text);
            run_.AddError(text + kArtCrLf + QStringLiteral("Source File: ") + source + kArtCrLf + QStringLiteral("Target File: ") + target);
        }
    }

    void copy(const QString& source, const QString& target, bool update)
    {
        Source = source;
        Target = target;
        log_.Line(update ? QStringLiteral("          * File has been updated, calling Copy routine")
                         : QStringLiteral("          * Target File is missing, calling Copy routine"));
        log_.Line(QStringLiteral("          * Copying ") + source + QStringLiteral(" to ") + target);
        try {
            if (update && !MakeWritable(target)) {
                log_.Line(QStringLiteral("[CopyArtFiles] Target File is Write Protected: ") + target);
                run_.AddError(QStringLiteral("Skipping Copy - Target File is Write Protected: ") + target);
                return;
            }
            const QString parent = QFileInfo(target).path() + QLatin1Char('/');
            if (parent != folder_ && !QFileInfo(parent).isDir())
                EnsureCacheFolder(parent);
            CopyKeepingTime(source, target);
            copied_.insert(target.toCaseFolded());
        } catch (const std::exception& e) {
            const QString text = QStringLiteral("[ERROR in CopyArtFiles-MovieArt] ") + FaultText(e);
            log_.Line(text);
            if (!run_.UseQHB)
                run_.AddError(text + kArtCrLf + QStringLiteral("Source File: ") + source + kArtCrLf + QStringLiteral("Target File: ") + target);
        }
    }

    void deleteObsolete()
    {
        log_.Timed(QStringLiteral("Deleting Any Obsolete Cache SubDirs and Files:"));
        if (!listingComplete_)
            return; // what an unfinished listing left out would look unclaimed
        QMutexLocker lock(&run_.Lock);
        for (const tArtCacheDirRec& d : run_.ArtCacheDirs) {
            if (d.Delete) {
                const QFileInfo info(d.Directory);
                if (info.isDir() && !info.isSymLink()) {
                    log_.Timed(QStringLiteral("Deleting: ") + d.Directory);
                    QDir(d.Directory).removeRecursively();
                }
                continue;
            }
            for (const tArtCacheFileRec& f : d.Files) {
                if (!f.Delete || copied_.contains(f.FileName.toCaseFolded()))
                    continue;
                const QFileInfo info(f.FileName);
                if (info.exists() || info.isSymLink()) {
                    log_.Timed(QStringLiteral("Deleting: ") + f.FileName);
                    QFile::remove(f.FileName);
                }
            }
        }
    }

    tArtCacheRun& run_;
    const tWorkerLog& log_;
    QSet<QString> copied_;
    QString folder_; // the title's cache folder
    bool listingComplete_ = false;
    QList<tArtCacheDirRec> partial_;         // a copy of a listing that did not finish
    QList<tArtCacheDirRec>* dirs_ = nullptr; // the listing this run works on
    QHash<QString, qsizetype> listedIndex_;  // case-folded Directory -> its entry in dirs_
    tSourceFolders sources_;
    tFileTimes times_;
};


} // namespace


void UpdateMovieArt(tArtCacheRun& Run, const QList<tArtTitle>& Titles, const tArtMessageSender& Send)
{
    const tWorkerLog log(Run.LogsDir + QStringLiteral("DebugLog_UpdateMovieArt.txt"), QStringLiteral("Log of UpdateMovieArt"), 21);
    tUpdateMovieArt work(Run, log);
    try {
        work.Run(Titles);
        RunCompleted(log, QStringLiteral("UpdateMovieArt"), Send);
    } catch (const std::exception& e) {
        RunFailed(Run, log, QStringLiteral("UpdateMovieArt"), e,
            kArtCrLf + QStringLiteral("Source File: ") + work.Source + kArtCrLf + QStringLiteral("Target File: ") + work.Target, Send);
    }
}

// ---- UpdateChangedMovieArt ---------------------------------------------------------------------

namespace {

// Copies the files and folders of Source into Target, replacing files of the same name;
// links are not followed.
void CopyFolder(const QString& Source, const QString& Target)
{
    const QFileInfo source(Source);
    if (!source.isDir() || source.isSymLink())
        throw EInOutError(QStringLiteral("The folder \"") + Source + QStringLiteral("\" cannot be read"));
    EnsureCacheFolder(Target);
    const QFileInfoList entries = QDir(Source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& e : entries) {
        const QString to = Target + e.fileName();
        if (e.isDir())
            CopyFolder(e.absoluteFilePath() + QLatin1Char('/'), to + QLatin1Char('/'));
        else if (e.isFile())
            CopyKeepingTime(e.absoluteFilePath(), to);
    }
}

} // namespace

void UpdateChangedMovieArt(tArtCacheRun& Run, const QList<tArtTitle>& Titles, const tArtMessageSender& Send)
{
    const tWorkerLog log(Run.LogsDir + QStringLiteral("DebugLog_UpdateChangedMovieArt.txt"), QStringLiteral("Log of UpdateChangedMovieArt"), 21);
    QString share, cache;
    try {
        for (const tArtTitle& t : Titles) {
            Run.CheckStop();
            log.Timed(QStringLiteral("Processing: (") + t.ID + QStringLiteral(") ") + Quoted(t.Title));
            if (t.ID.isEmpty())
                continue;
            if (!SafeTitleId(t.ID)) {
                SkipUnsafeTitle(Run, log, t);
                continue;
            }
            cache = Run.CacheDir + t.ID + QLatin1Char('/');
            share = Run.ShareDir + t.ID + QLatin1Char('\\');
            log.Line(QStringLiteral("          * Copying Dir ") + share + QStringLiteral(" to ") + cache);
            const QString source = LocalOf(share) + QLatin1Char('/');
            const QFileInfo sourceInfo(source);
            if (!sourceInfo.isDir() || sourceInfo.isSymLink()) {
                // this title's folder is not on the share: its error, and the copy goes on
                const QString text = QStringLiteral("[ERROR in UpdateChangedMovieArt] EInOutError: The folder \"") + source + QStringLiteral("\" cannot be read");
                log.Line(QStringLiteral("          ") + text);
                Run.AddError(text + kArtCrLf + QStringLiteral("Source Dir: ") + share + kArtCrLf + QStringLiteral("Target Dir: ") + cache);
                continue;
            }
            CopyFolder(source, cache);
        }
        RunCompleted(log, QStringLiteral("UpdateChangedMovieArt"), Send);
    } catch (const std::exception& e) {
        RunFailed(Run, log, QStringLiteral("UpdateChangedMovieArt"), e,
            kArtCrLf + QStringLiteral("Source Dir: ") + share + kArtCrLf + QStringLiteral("Target Dir: ") + cache, Send);
    }
}

// ---- the service -------------------------------------------------------------------------------

// Lives on the main thread; the threads reach it only through messages queued to the main
// thread, and only while it exists.
struct tMovieArtCache::tState
{
    std::function<void(const QString&)> Receiver;
    std::shared_ptr<tArtCacheRun> Listed; // listed for the next UpdateMovieArt
    bool Active = false;                  // a run works and has not reported its end
    int Threads = 0;
    // Shared with the threads: the program is closing, and how many threads still live.
    std::shared_ptr<std::atomic<bool>> Stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> Live = std::make_shared<std::atomic<int>>(0);
    std::deque<std::function<void()>> Waiting; // starts held back until the active run ends

    void StartOrHold(std::function<void()> Start)
    {
        if (Active || !Waiting.empty())
            Waiting.push_back(std::move(Start));
        else
            Start();
    }
    void RunEnded()
    {
        Active = false;
        while (!Active && !Waiting.empty()) {
            auto next = std::move(Waiting.front());
            Waiting.pop_front();
            next();
        }
    }
};

namespace {

// Runs Work on the main thread and waits for it (at once when already there).
void OnMainThread(const std::function<void()>& Work, bool Wait)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        Work();
    else
        QMetaObject::invokeMethod(app, Work, Wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

using tWeakState = std::weak_ptr<tMovieArtCache::tState>;

// The sender a run's thread uses: the first message hands the run's errors to the receiver
// as ArtCacheErrorLog (which the receiver saves and frees); later ones only repaint.
tArtMessageSender SenderFor(const tWeakState& Weak, const std::shared_ptr<tArtCacheRun>& Run)
{
    auto first = std::make_shared<std::atomic<bool>>(true);
    return [Weak, Run, first](const QString& Msg) {
        if (Run->Stop && Run->Stop->load())
            return; // the program is closing: nobody receives it
        OnMainThread(
            [Weak, Run, first, Msg] {
                const auto state = Weak.lock();
                if (!state)
                    return;
                if (first->exchange(false)) {
                    delete ArtCacheErrorLog;
                    ArtCacheErrorLog = new QStringList(Run->Errors());
                }
                if (state->Receiver)
                    state->Receiver(Msg);
            },
            true);
    };
}

// Starts Work on a thread of its own at low priority; the run's end is reported to the state.
void StartWorker(const tWeakState& Weak, std::function<void()> Work, bool EndsRun)
{
    std::shared_ptr<std::atomic<int>> live;
    if (auto state = Weak.lock()) {
        ++state->Threads;
        live = state->Live;
        ++*live;
    }
    std::thread([Weak, Work = std::move(Work), EndsRun, live] {
        LowerThreadPriority();
        Work();
        if (live)
            --*live;
        OnMainThread(
            [Weak, EndsRun] {
                if (auto state = Weak.lock()) {
                    --state->Threads;
                    if (EndsRun)
                        state->RunEnded();
                }
            },
            false);
    }).detach();
}

// An art run over Titles, started now or once the active run has ended: it is the active run
// until its thread ends; MovieArtSyncInProgress is set when it starts.
using tArtWorker = void (*)(tArtCacheRun&, const QList<tArtTitle>&, const tArtMessageSender&);
void StartArtRun(const std::shared_ptr<tMovieArtCache::tState>& State, const std::shared_ptr<tArtCacheRun>& Run, QList<tArtTitle> Titles,
    tArtWorker Worker)
{
    const tWeakState weak = State;
    State->StartOrHold([weak, Run, Titles = std::move(Titles), Worker] {
        auto state = weak.lock();
        if (!state)
            return;
        state->Active = true;
        MovieArtSyncInProgress = true;
        const tArtMessageSender send = SenderFor(weak, Run);
        StartWorker(
            weak, [Run, Titles, send, Worker] { Worker(*Run, Titles, send); }, true);
    });
}

void StartListing(const tWeakState& Weak, const std::shared_ptr<tArtCacheRun>& Run)
{
    StartWorker(
        Weak, [Run] { GetSubDirectoryInfo(*Run); }, false);
}

} // namespace

tMovieArtCache::tMovieArtCache(std::function<void(const QString&)> Receiver) : state_(std::make_shared<tState>())
{
    state_->Receiver = std::move(Receiver);
}

tMovieArtCache::~tMovieArtCache()
{
    state_->Stop->store(true);
    state_->Waiting.clear();
    // The threads end at their next title or folder; a message one of them waits to deliver
    // is run meanwhile (or dropped, once the application has gone).
    const auto live = state_->Live;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        WaitUntil([&] { return live->load() == 0; }, 5, 5000);
    } else {
        for (int i = 0; i < 1000 && live->load() > 0; ++i)
            QThread::msleep(5);
    }
}

void tMovieArtCache::ConnectToQHBShare()
{
    TGX_QHBShare::ConnectToQHBShare();
}

void tMovieArtCache::QHBShareConnectivityTest()
{
    TGX_QHBShare::QHBShareConnectivityTest();
}

void tMovieArtCache::StartArtCacheListing()
{
    auto run = NewArtCacheRun(limits_);
    run->Stop = state_->Stop;
    state_->Listed = run;
    const tWeakState weak = state_;
    state_->StartOrHold([weak, run] { StartListing(weak, run); });
}

void tMovieArtCache::StartUpdateMovieArt()
{
    std::shared_ptr<tArtCacheRun> run = std::move(state_->Listed);
    if (!run) {
        // a run without a listing of its own lists the cache first
        StartArtCacheListing();
        run = std::move(state_->Listed);
    }
    QList<tArtTitle> titles;
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        titles = ArtTitles(MovieDB.Title);
    }
    StartArtRun(state_, run, std::move(titles), UpdateMovieArt);
}

void tMovieArtCache::StartUpdateChangedMovieArt(const QList<tTitle>& Titles)
{
    auto run = NewArtCacheRun(limits_);
    run->Stop = state_->Stop;
    StartArtRun(state_, run, ArtTitles(Titles), UpdateChangedMovieArt);
}

bool tMovieArtCache::Idle() const
{
    return !state_->Active && state_->Waiting.empty() && state_->Threads == 0;
}
