#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/MMAPI_TitleIndex.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/MemoryRelease.h"
#include "platform/Prompt.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_UserDB.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

namespace {

QString dataFile(const QString& name) { return TGXME.DataDir + name; }

// What a file is known to hold since it was last written whole: a copy of the value (its
// lists shared with the library's until either changes) and the file's size then. A save of
// changed files compares the value with it instead of encoding the whole library and reading
// the file back: every front end's sync uploads its user changes, most uploads bring nothing,
// and the library file runs to tens of megabytes. Kept under DatabaseLock; none is kept while
// an export run changes the library, which would then copy the lists it changes.
struct tKnownContent
{
    std::shared_ptr<const void> Value;
    const TTypeInfo* Type = nullptr;
    qint64 Size = -1;
};

QHash<QString, tKnownContent>& knownContents()
{
    static QHash<QString, tKnownContent> known;
    return known;
}

bool holdsKnownContent(const QString& path, const void* value, const TTypeInfo* ti)
{
    const auto it = knownContents().constFind(path);
    if (it == knownContents().cend() || it->Type != ti) return false;
    const QFileInfo file(path);
    return file.exists() && file.size() == it->Size && TQueltDynamic::Compare(value, it->Value.get(), ti);
}

// Marks a file that exists but could not be read: the next save keeps it as .unreadable.
void markUnreadable(const QString& path)
{
    knownContents().remove(path);
    if (QFileInfo::exists(path) && !QHB.UnreadableDatabases.contains(path)) QHB.UnreadableDatabases.append(path);
}

// Before path is written over: a file marked unreadable becomes path + ".unreadable"
// (replacing an older copy). Raises when it cannot be kept, so that it is not overwritten.
void keepUnreadable(const QString& path)
{
    if (!QHB.UnreadableDatabases.contains(path)) return;
    if (QFileInfo::exists(path)) {
        const QString kept = path + cUnreadableSuffix;
        QFile::remove(kept);
        if (!QFile::rename(path, kept))
            throw EInOutError(QStringLiteral("Cannot keep the unreadable file \"") + path + QStringLiteral("\" as \"") + kept + QStringLiteral("\""));
    }
    QHB.UnreadableDatabases.removeAll(path);
}

// Encodes Value and writes it as FileName. With OnlyChanged, a file that already holds
// exactly these bytes stays as it is (read, not written and flushed again).
bool binSave(const QString& FileName, const void* Value, const TTypeInfo* TypeInfo, quint16 Version, QString* Fault, bool OnlyChanged)
{
    {
        QMutexLocker lock(&DatabaseLock); // also called without it
        knownContents().remove(FileName);
    }
    try {
        QByteArray bytes;
        {
            QBuffer ms(&bytes);
            ms.open(QIODevice::WriteOnly);
            TQueltDynamic::WriteTo(ms, Value, TypeInfo, Version, {}, true);
        }
        if (OnlyChanged)
            AtomicWriteChangedFileOrThrow(FileName, bytes);
        else
            AtomicWriteFileOrThrow(FileName, bytes);
        return true;
    } catch (const std::exception& e) {
        if (Fault) *Fault = FaultText(e);
        return false;
    }
}

template <class T>
void saveOne(const QString& path, const T& value, quint16 version, QStringList& faults, bool onlyChanged = false, bool knowAfter = true)
{
    const TTypeInfo* ti = TypeInfo<T>();
    if (onlyChanged && holdsKnownContent(path, &value, ti)) return;
    try {
        keepUnreadable(path);
        QString fault;
        if (!binSave(path, &value, ti, version, &fault, onlyChanged)) {
            faults.append(QStringLiteral("[SaveDatabases] ") + fault);
            return;
        }
    } catch (const std::exception& e) {
        faults.append(FormatFault(QStringLiteral("SaveDatabases"), e));
        return;
    }
    if (knowAfter && !TGXME.ExportRunning) knownContents().insert(path, {std::make_shared<const T>(value), ti, QFileInfo(path).size()});
}

// A list read from a file has exactly its length; uploads append to the watch events and
// lists, so they get room to grow without moving the whole list at the first upload.
void keepRoomForUploads(tUserDB& db)
{
    db.WatchEvents.reserve(db.WatchEvents.size() + qMax<qsizetype>(1024, db.WatchEvents.size() / 16));
    db.WatchLists.reserve(db.WatchLists.size() + qMax<qsizetype>(256, db.WatchLists.size() / 16));
}

// A user's category restrictions: empty texts and older "none" texts become the current ones.
// True when one was changed.
bool normaliseCategories(tUserAccount& u)
{
    bool changed = false;
    const auto fix = [&](QString& field, const QString& none) {
        if (field != none && (field.isEmpty() || field.startsWith(QLatin1String("<No Cat")))) {
            field = none;
            changed = true;
        }
    };
    fix(u.BlockOutside, cNoCatRestrictingLoader);
    fix(u.BlockInside, cNoCatBlockingLoader);
    fix(u.UnblockInside, cNoCatUnblockingLoader);
    return changed;
}

// The movie database file as version 8, else 7, else 6 (converted into db; *converted set).
bool readMovieDB(const QString& path, tMovieDB& db, bool* converted = nullptr)
{
    if (converted) *converted = false;
    if (QueltDynBinLoad(path, db, TypeInfo<tMovieDB>(), cMovieDBVersion)) return true;
    if (converted) *converted = true;
    {
        tMovieDBv7 v7;
        if (QueltDynBinLoad(path, v7, TypeInfo<tMovieDBv7>(), cMovieDBVersionV7)) {
            db = tMovieDB();
            ConvertMovieDB(v7, db, cNoCatRestrictingLoader, cNoCatBlockingLoader, cNoCatUnblockingLoader);
            return true;
        }
    }
    tMovieDBv6 v6;
    if (QueltDynBinLoad(path, v6, TypeInfo<tMovieDBv6>(), cMovieDBVersionV6)) {
        db = tMovieDB();
        ConvertMovieDB(v6, db, cNoCatRestrictingLoader, cNoCatBlockingLoader, cNoCatUnblockingLoader);
        return true;
    }
    return false;
}

} // namespace

bool QueltDynBinSave(const QString& FileName, const void* Value, const TTypeInfo* TypeInfo, quint16 Version, QString* Fault)
{
    return binSave(FileName, Value, TypeInfo, Version, Fault, false);
}

namespace {

bool saveDatabases(bool onlyChanged)
{
    QStringList faults;
    {
        QMutexLocker lock(&DatabaseLock);
        saveOne(dataFile(cMovieDBFileName), TGXME.MovieDB, cMovieDBVersion, faults, onlyChanged);
        saveOne(dataFile(cUserDBFileName), TGXME.MovieDB.UserDB, cUserDBVersion, faults, onlyChanged);
        saveOne(dataFile(cExportHistoryFileName), TGXME.ExportHistory, cExportHistVersion, faults, onlyChanged);
    }
    for (const QString& f : faults) {
        ConsoleLine(f);
        WriteDebugLog(f);
    }
    return faults.isEmpty();
}

} // namespace

bool SaveDatabases() { return saveDatabases(false); }
bool SaveChangedDatabases() { return saveDatabases(true); }

void ForgetKnownDatabaseContents()
{
    QMutexLocker lock(&DatabaseLock);
    knownContents().clear();
}

bool SaveUserDBBesideSavedLibrary()
{
    QStringList faults;
    {
        QMutexLocker lock(&DatabaseLock);
        const QString moviePath = dataFile(cMovieDBFileName);
        tMovieDB saved;
        if (QFileInfo::exists(moviePath) && readMovieDB(moviePath, saved)) {
            saved.UserDB = TGXME.MovieDB.UserDB;
            saveOne(moviePath, saved, cMovieDBVersion, faults, false, false);
        }
        saveOne(dataFile(cUserDBFileName), TGXME.MovieDB.UserDB, cUserDBVersion, faults);
    }
    for (const QString& f : faults) {
        ConsoleLine(f);
        WriteDebugLog(f);
    }
    return faults.isEmpty();
}

namespace {

// Value in its stored form.
QByteArray storedForm(const void* Value, const TTypeInfo* TypeInfo, quint16 Version)
{
    QByteArray bytes;
    QBuffer ms(&bytes);
    ms.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(ms, Value, TypeInfo, Version, {}, true);
    return bytes;
}

// Value read back from its stored form Bytes (which are let go of); false when they do not
// read back whole.
template <typename T>
bool readStoredForm(QByteArray& Bytes, T& Value, const TTypeInfo* TypeInfo, quint16 Version)
{
    bool ok = false;
    try {
        QBuffer ms(&Bytes);
        ms.open(QIODevice::ReadOnly);
        ok = TQueltDynamic::ReadFrom(ms, Value, TypeInfo, Version) && ms.atEnd();
    } catch (const std::exception&) {
        ok = false;
    }
    Bytes = QByteArray();
    return ok;
}

void repackFault(const QString& text)
{
    const QString line = QStringLiteral("[RepackDatabases] ") + text;
    ConsoleLine(line);
    WriteDebugLog(line);
}

} // namespace

bool RepackDatabases()
{
    QMutexLocker lock(&DatabaseLock);
    QByteArray library, history;
    try {
        library = storedForm(&TGXME.MovieDB, TypeInfo<tMovieDB>(), cMovieDBVersion);
        history = storedForm(&TGXME.ExportHistory, TypeInfo<tExportHist>(), cExportHistVersion);
    } catch (const std::exception& e) {
        repackFault(FaultText(e)); // nothing was changed
        return false;
    }
    knownContents().clear();
    TGXME.MovieDB = tMovieDB();
    TGXME.ExportHistory = tExportHist();
    InvalidateTitleIndex();
    ReleaseFreeMemory();
    bool ok = true;
    if (!readStoredForm(library, TGXME.MovieDB, TypeInfo<tMovieDB>(), cMovieDBVersion)) {
        ok = false;
        repackFault(QStringLiteral("The library did not read back; read again from ") + dataFile(cMovieDBFileName));
        TGXME.MovieDB = tMovieDB();
        readMovieDB(dataFile(cMovieDBFileName), TGXME.MovieDB);
    }
    if (!readStoredForm(history, TGXME.ExportHistory, TypeInfo<tExportHist>(), cExportHistVersion)) {
        ok = false;
        repackFault(QStringLiteral("The export history did not read back; read again from ") + dataFile(cExportHistoryFileName));
        TGXME.ExportHistory = tExportHist();
        QueltDynBinLoad(dataFile(cExportHistoryFileName), TGXME.ExportHistory, TypeInfo<tExportHist>(), cExportHistVersion);
    }
    return ok;
}

bool RepackWorthwhile(bool RunBuiltTheLibrary, qint64 RecordsFilled)
{
    if (RunBuiltTheLibrary) return true;
    QMutexLocker lock(&DatabaseLock);
    return RecordsFilled > 0 && RecordsFilled * 8 >= qint64(TGXME.MovieDB.Title.size());
}

bool LoadDatabases()
{
    bool result = false;
    bool movieDBFailed = false;
    {
        QMutexLocker lock(&DatabaseLock);
        const QString moviePath = dataFile(cMovieDBFileName);
        knownContents().remove(moviePath);
        knownContents().remove(dataFile(cUserDBFileName));
        if (QFileInfo::exists(moviePath)) {
            tMovieDB db;
            const qint64 fileSize = QFileInfo(moviePath).size();
            bool changed = false;
            if (readMovieDB(moviePath, db, &changed)) {
                for (tUserAccount& u : db.UserDB.Users) changed = normaliseCategories(u) || changed;
                TGXME.MovieDB = std::move(db);
                InvalidateTitleIndex();
                keepRoomForUploads(TGXME.MovieDB.UserDB);
                // read as it is stored: the first upload's save need not encode it to compare
                if (!changed) knownContents().insert(moviePath, {std::make_shared<const tMovieDB>(TGXME.MovieDB), TypeInfo<tMovieDB>(), fileSize});
                result = true;
            } else {
                movieDBFailed = true;
                markUnreadable(moviePath);
            }
        }
        if (!result) {
            FreeAndNilMovieDB(TGXME.MovieDB);
            TGXME.MovieDB.UserDB = tUserDB();
            const QString userPath = dataFile(cUserDBFileName);
            tUserDB users;
            result = QueltDynBinLoad(userPath, users, TypeInfo<tUserDB>(), cUserDBVersion);
            if (result) {
                TGXME.MovieDB.UserDB = std::move(users);
                keepRoomForUploads(TGXME.MovieDB.UserDB);
            } else
                markUnreadable(userPath);
        }
    }
    if (movieDBFailed) ShowMessage(QStringLiteral("Failed to load MovieDB"));
    return result;
}

bool LoadExportHistory()
{
    QMutexLocker lock(&DatabaseLock);
    const QString path = dataFile(cExportHistoryFileName);
    knownContents().remove(path);
    tExportHist history;
    const bool ok = QueltDynBinLoad(path, history, TypeInfo<tExportHist>(), cExportHistVersion);
    if (!ok) markUnreadable(path);
    TGXME.ExportHistory = ok ? std::move(history) : tExportHist();
    return ok;
}

void FreeAndNilMovieDB(tMovieDB& MovieDB)
{
    ForgetKnownDatabaseContents();
    InvalidateTitleIndex();
    MovieDB.Title.clear();
    MovieDB.MyGenres.clear();
    MovieDB.MyCats.clear();
    MovieDB.Integrity = tIntegrity();
}
