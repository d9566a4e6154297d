#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MovieDBReadAhead.h"
#include "library/TGX_MovieDBFile.h"

#include "shared/QueltDynamic.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Registry.h"
#include "frontend/data/TGX_Settings.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_UserDB.h"
#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_Vars.h"

#include "platform/MemoryRelease.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"

#include <QBuffer>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QTime>
#include <QWaitCondition>

#include <algorithm>
#include <optional>
#include <atomic>

namespace {

QMutex PersonLoaderLock;
std::function<void()> PersonLoader;

// Saves of the database run one after another.
QMutex SaveLock;

// Loader and save threads at work, and whether the load of this run has started.
QMutex ThreadsLock;
QWaitCondition ThreadsIdle;
int LoadersRunning = 0;
int SavesRunning = 0;
// Loader threads whose library load has not finished yet (the person data they load
// afterwards does not count).
int LibraryLoadsRunning = 0;
void ThreadDone(int& counter);
// Set on a loader thread until its library load has finished.
thread_local bool LibraryLoadPending = false;

void LibraryLoadDone()
{
    if (!LibraryLoadPending) return;
    LibraryLoadPending = false;
    ThreadDone(LibraryLoadsRunning);
}
bool LoadStarted = false;

// Save numbers: the last one handed to an encoding (under CriticalSection_DBLoad) and the
// highest one whose file was written.
quint64 SavesEncoded = 0;
std::atomic<quint64> SavesWritten{0};

QMutex PauseLock;
std::function<void(int)> LoadPause;

void PauseBeforeAttempt(int ms)
{
    std::function<void(int)> pause;
    {
        QMutexLocker l(&PauseLock);
        pause = LoadPause;
    }
    if (pause)
        pause(ms);
    else
        SleepMs(ms);
}

void ThreadDone(int& counter)
{
    QMutexLocker l(&ThreadsLock);
    --counter;
    ThreadsIdle.wakeAll();
}

// The time in the system's long time format (without a time-zone marker).
QString LongTimeText()
{
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(QTime::currentTime(), format.trimmed());
}

QString ShortDateText()
{
    const QLocale locale = QLocale::system();
    return locale.toString(QDate::currentDate(), QLocale::ShortFormat);
}

// "[" + time + text, where text starts with the closing bracket.
QString Stamped(const QString& text)
{
    return QLatin1Char('[') + LongTimeText() + text;
}

void DebugLine(const QString& debugFile, const QString& text)
{
    DebugLogWrite(Stamped(text), debugFile, false);
}

void RunPersonDataLoader()
{
    std::function<void()> loader;
    {
        QMutexLocker l(&PersonLoaderLock);
        loader = PersonLoader;
    }
    if (loader) loader();
}

QString SaveErrorLogFile()
{
    return ErrorLogFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_ErrorLog.txt")) : ErrorLogFile;
}

} // namespace

void SetPersonDataLoader(std::function<void()> loader)
{
    QMutexLocker l(&PersonLoaderLock);
    PersonLoader = std::move(loader);
}

void FreeAndNilMovieDB()
{
    MovieDB.Title.clear();
    MovieDB.MyGenres.clear();
    MovieDB.MyCats.clear();
    MovieDB.Integrity.NumGenres = 0;
    MovieDB.Integrity.NumCats = 0;
    MovieDB.Integrity.NumTitles = 0;
}

bool LoadMovieDBbin(const QString& FileName, quint16 Version, const QString& ErrorFile, const QString& DebugFile)
{
    return LoadMovieDBFile(FileName, Version, MovieDB, ErrorFile, DebugFile);
}

void LoadMovieDB()
{
    const QString errorFile = ProgramPath(QStringLiteral("Logs\\TGX_MovieDB_Load_Errors.txt"));
    const QString debugFile = ProgramPath(QStringLiteral("Logs\\DebugLog_TGX_MovieDB_Load.txt"));
    {
        QMutexLocker l(&ThreadsLock);
        LoadStarted = true;
    }
    try {
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            DataLoaded = false;
            MoviesLoading = true;
            MovieSyncRequired = false;
            MovieDBRebuildRequired = true;
        }
        DebugLogWrite(QStringLiteral("Debug Log Generated ") + ShortDateText() + QLatin1Char(' ') + LongTimeText() +
                QStringLiteral(" with TGX v") + TGXVersion,
            debugFile, true);
        DebugLogWrite(QString(65, QLatin1Char('-')), debugFile, false);
        DebugLogWrite(QString(), debugFile, false);

        QString lastMounted;
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(QStringLiteral("Software\\Elaborate Bytes\\VirtualCloneDrive\\0")))
            lastMounted = reg.ReadString(QStringLiteral("LastMountedFile"));
        DebugLine(debugFile, QStringLiteral("] Last Mounted ISO = ") + lastMounted);

        const QString fileName = ProgramPath(QStringLiteral("TGX_MovieDB.bin"));
        // A snapshot describes the library of the file beside it; without that library it
        // would hide every folder from the next sync.
        auto removeSnapshot = [&] {
            const QString snapshot = SmartSyncFile;
            if (!snapshot.isEmpty() && QFile::exists(snapshot)) {
                QFile::remove(snapshot);
                DebugLine(debugFile, QStringLiteral("] Removing SmartSync File: ") + snapshot);
            }
        };
        if (!QFile::exists(fileName)) {
            removeSnapshot();
            QMutexLocker l(&CriticalSection_DBLoad);
            Settings.LastQHBSync = 0;
            MovieSyncRequired = true;
        } else {
            DebugLine(debugFile, QStringLiteral("] Loading: ") + fileName);
            bool loaded = false;
            for (int n = 1; n <= 6 && !loaded; ++n) {
                DebugLine(debugFile, QStringLiteral("]  * Load Attempt %1 of 6").arg(n));
                PauseBeforeAttempt((n - 1) * 300);
                // The first attempt takes the library read ahead at the program's start, when
                // the file is still the one it read.
                std::optional<tMovieDB> ahead = n == 1 ? TakeMovieDBReadAhead(fileName) : std::nullopt;
                {
                    QMutexLocker l(&CriticalSection_DBLoad);
                    loaded = ahead ? AdoptDecodedMovieDB(std::move(*ahead), cMovieDBVersion, MovieDB, debugFile)
                                   : LoadMovieDBbin(fileName, cMovieDBVersion, errorFile, debugFile);
                }
                DebugLine(debugFile, QStringLiteral("]  * Load Attempt %1 %2").arg(n).arg(loaded ? QStringLiteral("succeeded") : QStringLiteral("failed")));
                if (!loaded) {
                    DebugLine(debugFile, QStringLiteral("] Loading of TGX_MovieDB.bin failed, clearing loaded data"));
                    QMutexLocker l(&CriticalSection_DBLoad);
                    FreeAndNilMovieDB();
                }
            }
            if (!loaded) {
                // The file is kept aside before anything can write over it: it may hold the
                // only copy of the user database. Only the last damaged file is kept.
                const QString damaged = fileName + QStringLiteral(".damaged");
                QFile::remove(damaged);
                if (QFile::rename(fileName, damaged))
                    DebugLine(debugFile, QStringLiteral("] Keeping the damaged file as ") + damaged);
                else
                    AppendString(errorFile, QStringLiteral("[LoadMovieDB] Could not keep the damaged file as ") + damaged);
                removeSnapshot();
                if (Settings.AutoScan) {
                    DebugLine(debugFile, QStringLiteral("] Enabling Autoscan"));
                } else {
                    {
                        QMutexLocker l(&CriticalSection_DBLoad);
                        Settings.LastQHBSync = 0;
                        MovieSyncRequired = true;
                    }
                    DebugLine(debugFile, QStringLiteral("] Flagging that a Movie Sync is required"));
                }
            }
            DebugLine(debugFile, QStringLiteral("] Data Load Complete"));
            QMutexLocker l(&CriticalSection_DBLoad);
            DataLoaded = loaded;
            MovieDBRebuildRequired = !loaded;
        }
        DebugLine(debugFile, QStringLiteral("] Updating Movies Loading Status to False"));
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            MoviesLoading = false;
        }
        DebugLine(debugFile, QStringLiteral("] Movie DB Load Finished"));
        LibraryLoadDone();
        ReleaseFreeMemory(); // the file's bytes and the decoder's scratch
        RunPersonDataLoader();
    } catch (const std::exception& e) {
        DebugLine(debugFile, QStringLiteral("] ") + LogSafeText(FormatFault(QStringLiteral("LoadMovieDB"), e)));
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            MoviesLoading = false;
        }
        AppendString(errorFile, LogSafeText(FormatFault(QStringLiteral("LoadMovieDB"), e)));
    }
}

bool SaveLocalMovieDB()
{
    QMutexLocker saveOrder(&SaveLock);
    try {
        QByteArray bin;
        QByteArray xml;
        const bool debug = Settings.Debug;
        quint64 number = 0;
        tMovieDB snapshot;
        {
            // The lock is held for a copy that shares the library's lists (no deep copy): the
            // encoding below would otherwise keep the main thread's views and sync waiting on
            // the lock for as long as it takes.
            QMutexLocker l(&CriticalSection_DBLoad);
            number = ++SavesEncoded;
            // the counts the encoding records, kept in the library as before
            MovieDB.Integrity.NumGenres = static_cast<qint32>(MovieDB.MyGenres.size());
            MovieDB.Integrity.NumCats = static_cast<qint32>(MovieDB.MyCats.size());
            MovieDB.Integrity.NumTitles = static_cast<qint32>(MovieDB.Title.size());
            snapshot = MovieDB;
        }
        bin = EncodeMovieDB(snapshot);
        if (debug) xml = BuildMovieDBXml(snapshot, TGXVersion);
        snapshot = tMovieDB();
        WriteMovieDBFile(ProgramPath(QStringLiteral("TGX_MovieDB.bin")), bin);
        quint64 written = SavesWritten.load();
        while (written < number && !SavesWritten.compare_exchange_weak(written, number)) {
        }
        if (debug) AtomicWriteFileOrThrow(ProgramPath(QStringLiteral("TGX_MovieDB.xml")), xml);
        bin = QByteArray();
        xml = QByteArray();
        ReleaseFreeMemory();
        return true;
    } catch (const std::exception& e) {
        AppendString(SaveErrorLogFile(), LogSafeText(FormatFault(QStringLiteral("UpdateLocalMovieDB"), e)));
        return false;
    }
}

BGLoadMovieDB::BGLoadMovieDB()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    {
        QMutexLocker l(&ThreadsLock);
        skip_ = LoadStarted;
        LoadStarted = true;
        ++LoadersRunning;
        ++LibraryLoadsRunning;
    }
    start();
}

void BGLoadMovieDB::run()
{
    // A second load would replace a library that may have been synced since the first.
    LibraryLoadPending = true;
    if (!skip_) LoadMovieDB();
    LibraryLoadDone();
    ThreadDone(LoadersRunning);
}

UpdateLocalMovieDB::UpdateLocalMovieDB()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    {
        QMutexLocker l(&ThreadsLock);
        ++SavesRunning;
    }
    start();
}

void UpdateLocalMovieDB::run()
{
    SaveLocalMovieDB();
    ThreadDone(SavesRunning);
}

void SetMovieDBLoadPause(std::function<void(int)> pause)
{
    QMutexLocker l(&PauseLock);
    LoadPause = std::move(pause);
}

bool MovieDBLoadStarted()
{
    QMutexLocker l(&ThreadsLock);
    return LoadStarted;
}

void ResetMovieDBLoadState()
{
    {
        QMutexLocker l(&ThreadsLock);
        LoadStarted = false;
    }
    QMutexLocker l(&CriticalSection_DBLoad);
    MovieDBRebuildRequired = false;
}

bool MovieDBLoaderRunning()
{
    QMutexLocker l(&ThreadsLock);
    return LibraryLoadsRunning > 0;
}

bool MovieDBSaveRunning()
{
    QMutexLocker l(&ThreadsLock);
    return SavesRunning > 0;
}

bool WaitForMovieDBThreads(int timeoutMs)
{
    QDeadlineTimer deadline(std::max(0, timeoutMs));
    QMutexLocker l(&ThreadsLock);
    while (LoadersRunning > 0 || SavesRunning > 0)
        if (!ThreadsIdle.wait(&ThreadsLock, deadline)) return LoadersRunning == 0 && SavesRunning == 0;
    return true;
}

quint64 MovieDBSaveMark()
{
    QMutexLocker l(&CriticalSection_DBLoad);
    return SavesEncoded;
}

bool MovieDBSavedSince(quint64 mark)
{
    return SavesWritten.load() > mark;
}
