/*
 * Keeps a folder of album covers in step with the music library, in two passes on separate
 * threads. The first lists the folder into AlbumCacheFiles with each entry marked for deletion.
 * The second waits for that listing, takes a copy, unmarks the files that albums claim, copies or
 * extracts the covers that are missing or changed, and removes what is still marked.
 * AlbumCacheDirScanDone orders the two passes and AlbumCacheFilesLock guards the list. Each thread
 * object copies its input in its constructor, before start().
 */
#include "frontend/media/TGX_AlbumArtCache.h"

#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Tags.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/AtomicFile.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Logging.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <chrono>
#include <thread>

namespace {

const QString kLogName = QStringLiteral("Logs/Debug_Album_Art_Cache_Log.txt");

// With Debug off the path is left empty, and that alone turns each call into a no-op.
class tLog
{
public:
    explicit tLog(const tAlbumArtRun& run) : file_(run.Debug ? run.LogFile : QString()) {}
    void operator()(const QString& line) const
    {
        if (!file_.isEmpty())
            AppendString(file_, LogSafeText(line));
    }

private:
    QString file_;
};

// The cache folder of the program folder is owner-only like the program's other files.
bool MakeFolder(const QString& folder)
{
    if (IsProgramFile(folder))
        return CreateOwnerOnlyFolder(folder);
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

// A byte copy of Source over Dest with Source's last-write time; false with the reason.
bool CopyArtFile(const QString& Source, const QString& Dest, const QDateTime& Modified, QString& Error)
{
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly)) {
        Error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    // readAll returns whatever it got before a failure, so without this check a truncated picture
    // could be stored as a good one.
    if (in.error() != QFileDevice::NoError) {
        Error = in.errorString();
        return false;
    }
    if (!AtomicWriteFile(Dest, bytes, &Error))
        return false;
    // The time is set after the write, which stamps the file with the current time. The next run
    // compares time and size with the source, so a copy without the source's time would be copied
    // again.
    QFile out(Dest);
    if (!out.open(QIODevice::ReadWrite) || !out.setFileTime(Modified, QFileDevice::FileModificationTime)) {
        Error = out.errorString();
        return false;
    }
    return true;
}

// The album's ID as part of a file name: none for an empty one or one holding a separator.
bool UsableID(const QString& ID)
{
    // With an ID such as "a/b" the name "a/b_Folder.jpg" would point into a sub-folder of the
    // cache instead of naming a file in it.
    return !ID.isEmpty() && !ID.contains(QLatin1Char('/')) && !ID.contains(QLatin1Char('\\'));
}

} // namespace

QList<tArtCacheFileRec> ListAlbumCacheFolder(const QString& Folder)
{
    QList<tArtCacheFileRec> list;
    MakeFolder(Folder);
    QDir dir(Folder);
    const QFileInfoList files =
        dir.entryInfoList(QStringList{QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& f : files) {
        // the pattern matches without regard to case on some systems only
        if (!f.fileName().endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive))
            continue;
        tArtCacheFileRec rec;
        rec.FileName = f.absoluteFilePath();
        // Each file counts as unclaimed until RunAlbumArtCache finds the album it belongs to.
        rec.Delete = true;
        rec.FileDate = QDateTimeToDelphi(f.lastModified());
        rec.FileSize = f.size();
        list.append(rec);
    }
    return list;
}

// Must be created with new, since finished leads to deleteLater. The done flag is lowered before
// start(), so a cache run started afterwards cannot take an older listing for this one.
GetAlbumCacheDirectoryInfo::GetAlbumCacheDirectoryInfo() : folder_(AlbumCacheDir)
{
    AlbumCacheDirScanDone = false;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void GetAlbumCacheDirectoryInfo::run()
{
    try {
        // The folder is read without the lock, which is held just for the move into the shared
        // list.
        QList<tArtCacheFileRec> list = ListAlbumCacheFolder(folder_);
        std::lock_guard<std::mutex> l(AlbumCacheFilesLock);
        AlbumCacheFiles = std::move(list);
    } catch (const std::exception&) {
        // the listing stays as far as it got; the cache run copies what it cannot find
    }
    // Raised after a failure too; otherwise the cache run would sit out its whole waiting time.
    AlbumCacheDirScanDone = true;
}

tAlbumArtRun AlbumArtRunFromLibrary()
{
    tAlbumArtRun run;
    run.CacheDir = AlbumCacheDir;
    // File names are appended directly to CacheDir, so "x" has to become "x/". An empty path stays
    // empty and does not turn into the root folder.
    if (!run.CacheDir.isEmpty() && !run.CacheDir.endsWith(QLatin1Char('/')))
        run.CacheDir += QLatin1Char('/');
    run.LogFile = ProgramPath(kLogName);
    run.Debug = Settings.Debug;
    run.Albums.reserve(MusicDB.Albums.size());
    // IDs, locations and track paths are copied so that the worker does not read MusicDB while the
    // main thread may change it.
    for (const tMusic& album : MusicDB.Albums) {
        tAlbumArtSource s;
        s.ID = album.ID;
        s.Location = album.Location;
        for (const tTracks& t : album.Tracks)
            s.Tracks.append(t.Location);
        run.Albums.append(std::move(s));
    }
    return run;
}

void RunAlbumArtCache(const tAlbumArtRun& Run)
{
    const tLog log(Run);
    if (QFileInfo(Run.LogFile).exists())
        QFile::remove(Run.LogFile);
    if (!MakeFolder(Run.CacheDir))
        throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(Run.CacheDir));

    // A steady clock keeps the limit right when the system time is changed. The default is 30 * 60
    // * 1000 = 1,800,000 ms; after it the run goes on with whatever list is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Run.ScanWaitMs);
    while (!AlbumCacheDirScanDone) {
        if (std::chrono::steady_clock::now() >= deadline) {
            log(QStringLiteral("[ERROR] Artwork Cache Directory Scan Timeout (30 Minutes)"));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Working on a copy keeps the lock free during the slow file work; the Delete marks below
    // change in this copy only.
    QList<tArtCacheFileRec> listing;
    {
        std::lock_guard<std::mutex> l(AlbumCacheFilesLock);
        listing = AlbumCacheFiles;
    }
    // listed files by name (the file system tells letter cases apart; a listed "X.JPG" is
    // not the cache file "x.jpg" and goes as unclaimed)
    QHash<QString, int> listed;
    for (int i = 0; i < listing.size(); ++i)
        listed.insert(QFileInfo(listing.at(i).FileName).absoluteFilePath(), i);

    for (const tAlbumArtSource& album : Run.Albums) {
        if (!UsableID(album.ID))
            continue;
        const QString folder = MapPath(album.Location);
        const QString found = FindCaseInsensitive(folder, QStringLiteral("Folder.jpg"));
        const QString source = found.isEmpty() ? folder + QStringLiteral("Folder.jpg") : found;
        const QString dest = Run.CacheDir + album.ID + QStringLiteral("_Folder.jpg");
        const int at = listed.value(QFileInfo(dest).absoluteFilePath(), -1);
        const QFileInfo src(source);
        // Folder.jpg takes precedence over pictures in the tags: this branch ends in continue even
        // when the copy fails.
        if (!found.isEmpty() && src.isFile()) {
            try {
                bool current = false;
                if (at >= 0) {
                    tArtCacheFileRec& rec = listing[at];
                    // Claimed before copying, so a failed copy leaves the older cached picture in
                    // place.
                    rec.Delete = false;
                    // Both dates pass through the same conversion, and both date and size must
                    // match for the copy to be skipped.
                    current = rec.FileDate == QDateTimeToDelphi(src.lastModified()) && rec.FileSize == src.size();
                }
                if (!current) {
                    log(QStringLiteral("  Copying Art Files:  ") + album.Location + QStringLiteral("Folder.jpg") +
                        QStringLiteral("  TO  ") + dest);
                    QString error;
                    if (!CopyArtFile(source, dest, src.lastModified(), error))
                        log(QStringLiteral("      [!]  Error executing copyFile ") + error);
                }
            } catch (const std::exception& e) {
                log(FormatFault(QStringLiteral("ERROR in CopyArtFiles"), e));
            }
            continue;
        }
        bool saved = false;
        // A cached picture is kept when the album has no Folder.jpg, which spares opening the
        // tracks' tags again.
        if (at >= 0) {
            listing[at].Delete = false;
        } else {
            // Cuts ".jpg" off, so "12_Folder.jpg" is handed over as "12_Folder". The first track
            // that yields a picture ends the search; one that throws is logged and the next is
            // tried.
            const QString base = dest.left(dest.size() - 4);
            for (const QString& track : album.Tracks) {
                try {
                    if (GetTagCoverArt(track, base)) {
                        saved = true;
                        break;
                    }
                } catch (const std::exception& e) {
                    log(FormatFault(QStringLiteral("ERROR in CopyArtFiles"), e));
                }
            }
        }
        if (!saved)
            log(QStringLiteral("  [!] Folder.jpg not found:  ") + album.Location + QStringLiteral("Folder.jpg"));
    }

    // Goes through the listing and not the folder, so covers newly added by this run are not
    // touched.
    for (const tArtCacheFileRec& rec : listing)
        if (rec.Delete && QFileInfo::exists(rec.FileName))
            QFile::remove(rec.FileName);
    std::lock_guard<std::mutex> l(AlbumCacheFilesLock);
    // Another run without a fresh listing would find no known files: it would copy each Folder.jpg
    // again and delete nothing.
    AlbumCacheFiles.clear();
}

UpdateAlbumArt::UpdateAlbumArt() : run_(AlbumArtRunFromLibrary())
{
    // Set before start(), so the clearing queued by run() cannot come first.
    AlbumArtSyncInProgress = true;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void UpdateAlbumArt::run()
{
    bool done = false;
    try {
        RunAlbumArtCache(run_);
        done = true;
    } catch (const std::exception& e) {
        const tLog log(run_);
        log(FormatFault(QStringLiteral("ERROR in UpdateAlbumArt"), e));
    }
    // the flag and the icon bar belong to the main thread
    auto finish = [done] {
        AlbumArtSyncInProgress = false;
        if (done)
            MainScreen().UpdateIcons();
    };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, finish, Qt::QueuedConnection);
    else
        finish();
}
