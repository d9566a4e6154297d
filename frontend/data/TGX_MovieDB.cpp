#include "TGX_MovieDB.h"

#include "QueltDynamic.h"
#include "TGX_Logging.h"
#include "TGX_Registry.h"
#include "TGX_Settings.h"
#include "TGX_TypeDescriptors.h"
#include "TGX_UserDB.h"
#include "TGX_Types_Shared.h"
#include "TGX_Vars.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "ProgramDir.h"
#include "Pump.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QTime>

#include <algorithm>

namespace {

const QString& cRestricting = cNoCatRestrictingLoader;
const QString& cBlocking = cNoCatBlockingLoader;
const QString& cUnblocking = cNoCatUnblockingLoader;

QMutex PersonLoaderLock;
std::function<void()> PersonLoader;

// Saves of the database run one after another.
QMutex SaveLock;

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

// The whole file through memory, opened for reading with writers shut out.
QByteArray ReadWholeFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    const qint64 size = f.size();
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    constexpr qint64 cPiece = 1048576;
    qint64 done = 0;
    while (done < size) {
        const qint64 got = f.read(bytes.data() + done, std::min(cPiece, size - done));
        if (got < 0) throw EReadError(QStringLiteral("Stream read error"));
        if (got == 0) break;
        done += got;
    }
    bytes.truncate(static_cast<qsizetype>(done));
    return bytes;
}

void ConvertFromV7()
{
    ConvertMovieDB(MovieDBv7, MovieDB, cRestricting, cBlocking, cUnblocking);
    MovieDBv7 = tMovieDBv7();
}

void ConvertFromV6()
{
    ConvertMovieDB(MovieDBv6, MovieDB, cRestricting, cBlocking, cUnblocking);
    MovieDBv6 = tMovieDBv6();
}

void NormaliseNoCategory(QString& value, const QString& none)
{
    if (value.isEmpty() || value.startsWith(QLatin1String("<No Cat"), Qt::CaseSensitive)) value = none;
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
    try {
        const QByteArray bytes = ReadWholeFile(FileName);
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        DebugLine(DebugFile, QStringLiteral("]    * Attempting Load of MovieDB TQLDv%1").arg(Version));

        bool loaded = TQueltDynamic::ReadFrom(stream, MovieDB, TypeInfo<tMovieDB>(), Version);
        if (!loaded) {
            DebugLogWrite(QStringLiteral("Failed to load MovieDB v8\r\n\r\nAttempting to load previous version"), QString(), false);
            if (QueltDynBinLoad(FileName, MovieDBv7, TypeInfo<tMovieDBv7>(), cMovieDBVersionV7)) {
                DebugLogWrite(QStringLiteral("Successfully loaded MovieDB v7\r\n\r\nUpgrading to v8"), QString(), false);
                ConvertFromV7();
                DebugLogWrite(QStringLiteral("MovieDB v7 to v8 Upgrade Complete!"), QString(), false);
                loaded = true;
            } else {
                DebugLogWrite(QStringLiteral("Failed to load MovieDB v7\r\n\r\nAttempting to load previous version"), QString(), false);
                if (QueltDynBinLoad(FileName, MovieDBv6, TypeInfo<tMovieDBv6>(), cMovieDBVersionV6)) {
                    DebugLogWrite(QStringLiteral("Successfully loaded MovieDB v6\r\n\r\nUpgrading to v8"), QString(), false);
                    ConvertFromV6();
                    DebugLogWrite(QStringLiteral("MovieDB v6 to v8 Upgrade Complete!"), QString(), false);
                    loaded = true;
                }
            }
        }
        if (!loaded) {
            DebugLine(DebugFile, QStringLiteral("]    * TQLD Load Failed"));
            return false;
        }

        for (auto& u : MovieDB.UserDB.Users) {
            NormaliseNoCategory(u.BlockOutside, cRestricting);
            NormaliseNoCategory(u.BlockInside, cBlocking);
            NormaliseNoCategory(u.UnblockInside, cUnblocking);
        }
        const auto& in = MovieDB.Integrity;
        const qsizetype genres = MovieDB.MyGenres.size(), cats = MovieDB.MyCats.size(), titles = MovieDB.Title.size();
        DebugLine(DebugFile, QStringLiteral("]    * TQLD Load Complete, validating..."));
        DebugLine(DebugFile, QStringLiteral("]      * Genres: Loaded %1 of %2").arg(genres).arg(in.NumGenres));
        DebugLine(DebugFile, QStringLiteral("]      * Categs: Loaded %1 of %2").arg(cats).arg(in.NumCats));
        DebugLine(DebugFile, QStringLiteral("]      * Titles: Loaded %1 of %2").arg(titles).arg(in.NumTitles));
        return genres == in.NumGenres && cats == in.NumCats && titles == in.NumTitles;
    } catch (const std::exception& e) {
        DebugLine(DebugFile, QStringLiteral("] ") + FormatFault(QStringLiteral("LoadMovieDBbin"), e));
        AppendString(ErrorFile, FormatFault(QStringLiteral("LoadMovieDBbin"), e));
        return false;
    }
}

void LoadMovieDB()
{
    const QString errorFile = ProgramPath(QStringLiteral("Logs\\TGX_MovieDB_Load_Errors.txt"));
    const QString debugFile = ProgramPath(QStringLiteral("Logs\\DebugLog_TGX_MovieDB_Load.txt"));
    try {
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            DataLoaded = false;
            MoviesLoading = true;
            MovieSyncRequired = false;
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
        if (!QFile::exists(fileName)) {
            QMutexLocker l(&CriticalSection_DBLoad);
            Settings.LastQHBSync = 0;
            MovieSyncRequired = true;
        } else {
            DebugLine(debugFile, QStringLiteral("] Loading: ") + fileName);
            bool loaded = false;
            for (int n = 1; n <= 6 && !loaded; ++n) {
                DebugLine(debugFile, QStringLiteral("]  * Load Attempt %1 of 6").arg(n));
                SleepMs((n - 1) * 300);
                {
                    QMutexLocker l(&CriticalSection_DBLoad);
                    loaded = LoadMovieDBbin(fileName, cMovieDBVersion, errorFile, debugFile);
                }
                DebugLine(debugFile, QStringLiteral("]  * Load Attempt %1 %2").arg(n).arg(loaded ? QStringLiteral("succeeded") : QStringLiteral("failed")));
                if (!loaded) {
                    DebugLine(debugFile, QStringLiteral("] Loading of TGX_MovieDB.bin failed, clearing loaded data"));
                    QMutexLocker l(&CriticalSection_DBLoad);
                    FreeAndNilMovieDB();
                }
            }
            if (!loaded) {
                const QString snapshot = SmartSyncFile;
                if (!snapshot.isEmpty() && QFile::exists(snapshot)) {
                    QFile::remove(snapshot);
                    DebugLine(debugFile, QStringLiteral("] Removing SmartSync File: ") + snapshot);
                }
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
        }
        DebugLine(debugFile, QStringLiteral("] Updating Movies Loading Status to False"));
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            MoviesLoading = false;
        }
        DebugLine(debugFile, QStringLiteral("] Movie DB Load Finished"));
        RunPersonDataLoader();
    } catch (const std::exception& e) {
        DebugLine(debugFile, QStringLiteral("] ") + FormatFault(QStringLiteral("LoadMovieDB"), e));
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            MoviesLoading = false;
        }
        AppendString(errorFile, FormatFault(QStringLiteral("LoadMovieDB"), e));
    }
}

bool SaveLocalMovieDB()
{
    QMutexLocker saveOrder(&SaveLock);
    try {
        QByteArray bin;
        QByteArray xml;
        const bool debug = Settings.Debug;
        {
            QMutexLocker l(&CriticalSection_DBLoad);
            MovieDB.Integrity.NumGenres = static_cast<qint32>(MovieDB.MyGenres.size());
            MovieDB.Integrity.NumCats = static_cast<qint32>(MovieDB.MyCats.size());
            MovieDB.Integrity.NumTitles = static_cast<qint32>(MovieDB.Title.size());
            QBuffer stream(&bin);
            stream.open(QIODevice::WriteOnly);
            TQueltDynamic::WriteTo(stream, MovieDB, TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
            stream.close();
            if (debug) xml = BuildMovieDBXml(MovieDB, TGXVersion);
        }
        AtomicWriteFileOrThrow(ProgramPath(QStringLiteral("TGX_MovieDB.bin")), bin);
        if (debug) AtomicWriteFileOrThrow(ProgramPath(QStringLiteral("TGX_MovieDB.xml")), xml);
        return true;
    } catch (const std::exception& e) {
        AppendString(SaveErrorLogFile(), FormatFault(QStringLiteral("UpdateLocalMovieDB"), e));
        return false;
    }
}

BGLoadMovieDB::BGLoadMovieDB()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void BGLoadMovieDB::run()
{
    LoadMovieDB();
}

UpdateLocalMovieDB::UpdateLocalMovieDB()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void UpdateLocalMovieDB::run()
{
    SaveLocalMovieDB();
}
