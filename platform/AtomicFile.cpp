/*
 * Replaces files by writing a temporary file in the target's own folder and renaming it over the
 * target, so that a reader meets either the old content or the new. A single write leaves this to
 * QSaveFile; a group of files is written and flushed completely before its first rename, with the
 * old files kept under second names for undoing; a batched write is renamed at once and flushed
 * later by the batch registered for the thread. Helpers hand failures up as text, which the bool
 * functions store in error and the OrThrow functions raise. The injected fault is shared between
 * threads under a mutex, while the current batch is thread-local.
 */
#include "platform/AtomicFile.h"
#include "platform/AtomicFileFault.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The lock and the hook are function-local statics, built on first use, so that a call made during
// another file's static initialisation finds them ready.
QMutex& faultLock()
{
    static QMutex lock;
    return lock;
}

std::function<int(const QString&)>& writeFault()
{
    static std::function<int(const QString&)> fault;
    return fault;
}

int injectedWriteFault(const QString& fileName)
{
    // The lock is held while the hook runs, so the hook cannot be replaced in the middle of a
    // call. The hook itself must not call SetAtomicWriteFault or AtomicWriteFile: the mutex is not
    // recursive and the thread would wait for itself.
    QMutexLocker l(&faultLock());
    return writeFault() ? writeFault()(fileName) : 0;
}

} // namespace

namespace TGX_AtomicFile {

// The reason a write or commit of f failed: the device's own words when it kept them, else the
// system's for the error number the failing call left (the toolkit clears its error when it
// closes a file, and a commit that fails on that reports "Unknown error").
QString FaultOf(const QFileDevice& f, int savedErrno)
{
    if (f.error() != QFileDevice::NoError) return f.errorString();
    // An error number of 0 would give a failure message that speaks of success, so EIO takes its
    // place.
    return QString::fromLocal8Bit(std::strerror(savedErrno != 0 ? savedErrno : EIO));
}

// Writes all of bytes to f; false with the reason in why. A write the disk has room for only
// in part comes back short and leaves no error behind: the rest is offered again, and that
// write fails with the system's reason ("No space left on device").
bool WriteWhole(QFileDevice& f, const QByteArray& bytes, QString& why)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // Cleared so that a number left by some earlier call is not reported as the reason for
        // this one.
        errno = 0;
        // With 10 bytes to write and 6 taken by the first call, the second starts at offset 6 and
        // offers 4.
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        // Zero counts as a failure too, since a device that takes nothing would keep the loop
        // running forever.
        if (n <= 0) {
            why = FaultOf(f, errno);
            return false;
        }
        done += n;
    }
    return true;
}

// Flushes f to its file and to the disk; false with the reason in why.
bool FlushWhole(QFileDevice& f, QString& why)
{
    errno = 0;
    if (!f.flush()) {
        why = FaultOf(f, errno);
        return false;
    }
    // flush() only hands the toolkit's buffer to the kernel; fsync waits until the data has
    // reached the disk. The order matters, as fsync knows nothing of bytes still in the buffer.
    if (::fsync(int(f.handle())) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace TGX_AtomicFile

void SetAtomicWriteFault(std::function<int(const QString& fileName)> fault)
{
    QMutexLocker l(&faultLock());
    writeFault() = std::move(fault);
}

bool AtomicWriteFile(const QString& fileName, const QByteArray& bytes, QString* error)
{
    // An injected fault is worded like a real failure to open, so callers take the same path for
    // both.
    if (const int fault = injectedWriteFault(fileName)) {
        if (error) *error = QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(fault)));
        return false;
    }
    QSaveFile f(fileName);
    // With the fallback, a folder that refuses a temporary file would have the target itself
    // opened and overwritten in place, and a crash could leave it half written.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString());
        return false;
    }
    // The mode is settled on the temporary file's descriptor before any content goes in, so the
    // rename brings content and mode into place together. The answer is kept for the step after
    // the commit.
    const bool ownerOnly = IsProgramFile(fileName);
    if (ownerOnly)
        KeepFileOwnerOnly(f.handle());
    else if (IsPublishedFile(fileName))
        KeepFilePublished(f.handle());
    QString why;
    if (!TGX_AtomicFile::WriteWhole(f, bytes, why)) {
        if (error) *error = QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), why);
        // Discards the temporary file; the target has not been touched at this point.
        f.cancelWriting();
        return false;
    }
    errno = 0;
    if (!f.commit()) {
        if (error) *error = QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), TGX_AtomicFile::FaultOf(f, errno));
        return false;
    }
    if (ownerOnly) KeepLogsFolderOwnerOnly(fileName);
    return true;
}

void AtomicWriteFileOrThrow(const QString& fileName, const QByteArray& bytes)
{
    QString err;
    if (!AtomicWriteFile(fileName, bytes, &err)) {
        // The type of exception is chosen after the fact: a missing folder gives EFCreateError,
        // any other failure EWriteError, even one that happened while opening.
        if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir()) throw EFCreateError(err);
        throw EWriteError(err);
    }
}

int RemoveUnfinishedWrites(const QString& FileName)
{
    const QFileInfo target(FileName);
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    // A path that ends in a slash has no file name, and there is nothing to look for.
    if (name.isEmpty()) return 0;
    // Must agree with the name templates used by AtomicWriteFiles and the batched write. For
    // "a.db" it accepts ".a.db.Xy12Za" and ".a.db.Xy12Za.old", but not ".a.db.backup1", whose last
    // part has seven characters. Escaping keeps the dots of the name literal.
    const QRegularExpression temporary(QStringLiteral("^\\.") + QRegularExpression::escape(name) + QStringLiteral("\\.[A-Za-z0-9]{6}(\\.old)?$"));
    QStringList doomed{name + QStringLiteral(".tmp")};
    // The wildcard only narrows the listing; the expression decides. Hidden is needed because the
    // names begin with a dot.
    for (const QString& entry : QDir(folder).entryList({QStringLiteral(".") + name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (temporary.match(entry).hasMatch()) doomed << entry;
    int removed = 0;
    for (const QString& entry : doomed) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + entry);
        struct stat st;
        // lstat looks at the entry itself, so a link is not taken for the file it points to. An
        // entry that is missing, as the ".tmp" one usually may be, is simply not counted.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0) ++removed;
    }
    return removed;
}

namespace {

// Whether fileName is a regular file (not a link) that holds exactly bytes and has the mode a
// write would leave it with.
bool FileHoldsExactly(const QString& fileName, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st;
    // The size is compared before anything is read, so a file of another length costs one system
    // call. A link counts as different, which leads to a write.
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes.size()) return false;
    // A program file must have exactly 0600, special bits included, while a published file needs
    // at least 0644: 0664 passes there and 0640 does not.
    if (IsProgramFile(fileName) && (st.st_mode & 07777) != 0600) return false;
    if (IsPublishedFile(fileName) && (st.st_mode & 0644) != 0644) return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    constexpr qsizetype kChunk = qsizetype(1) << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qsizetype done = 0;
    // Compares in pieces of 1 MiB, so a file of 2.5 MiB needs three full reads at the least and no
    // second copy in memory. A read may return less than asked; only the bytes received are
    // compared, and an early end means the file shrank since lstat.
    while (done < bytes.size()) {
        const qint64 got = f.read(chunk.data(), std::min(kChunk, bytes.size() - done));
        if (got <= 0 || std::memcmp(chunk.constData(), bytes.constData() + done, size_t(got)) != 0) return false;
        done += qsizetype(got);
    }
    return f.read(chunk.data(), 1) == 0; // and nothing more
}

} // namespace

bool AtomicWriteChangedFileOrThrow(const QString& fileName, const QByteArray& bytes)
{
    // A file that cannot be read or examined also counts as different, so doubt leads to a write
    // and not to a skipped one.
    if (FileHoldsExactly(fileName, bytes)) return false;
    AtomicWriteFileOrThrow(fileName, bytes);
    return true;
}

namespace {

// The mode a written file takes outside the program folder: the old file's, else the umask's.
mode_t ModeForNewFile(const QString& fileName)
{
    struct stat st;
    // Has to run before the rename, while the old file still stands under this name. stat follows
    // a link, so the mode is that of the file it leads to.
    if (::stat(QFile::encodeName(fileName).constData(), &st) == 0) return st.st_mode & 07777;
    // The umask read without changing it (umask() would change it for every thread meanwhile).
    mode_t mask = 022;
    // The kernel lists the mask here in octal. If the line cannot be read, 022 remains and a new
    // file gets 0644; a mask of 027 gives 0640.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint v = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) mask = mode_t(v);
            }
    return 0666 & ~mask;
}

} // namespace

bool AtomicWriteFiles(const QList<tAtomicFile>& files, QString* error)
{
    std::vector<std::unique_ptr<QTemporaryFile>> temps;
    std::vector<QString> backups; // per file: a copy of the old file, empty when there was none
    // Files with an index below this number already stand under their target names; fail undoes
    // exactly those.
    qsizetype renamed = 0;
    auto path = [](const QString& p) { return QFile::encodeName(p); };
    // Usable at any stage: during step 1 renamed is 0 and backups is empty, so just the temporary
    // files go. Undoing runs backwards, so a target listed twice ends with its first state. A
    // target that had no backup is deleted.
    auto fail = [&](const QString& why) {
        // Everything renamed so far goes back to its old state, then the temporary files go.
        for (qsizetype j = renamed - 1; j >= 0; --j) {
            if (!backups[size_t(j)].isEmpty())
                std::rename(path(backups[size_t(j)]).constData(), path(files[j].FileName).constData());
            else
                ::unlink(path(files[j].FileName).constData());
        }
        for (const QString& b : backups)
            if (!b.isEmpty()) ::unlink(path(b).constData());
        for (auto& t : temps) t->remove();
        if (error) *error = why;
        return false;
    };
    auto writeError = [](const QString& fileName, const QString& why) {
        return QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), why);
    };
    // 1. Every file to a temporary file beside it.
    for (const tAtomicFile& f : files) {
        const QFileInfo target(f.FileName);
        // The temporary file sits in the target's folder because rename cannot cross file systems.
        // RemoveUnfinishedWrites recognises leftovers by this form of name.
        auto temp = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        temp->setAutoRemove(true);
        // (A name the folder cannot take leaves the temporary file without a name.)
        if (!temp->open() || temp->fileName().isEmpty())
            return fail(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(f.FileName), temp->errorString()));
        // QTemporaryFile creates its file readable by the owner alone, so other files need their
        // mode set explicitly. A published file whose old mode was 0600 comes out as 0644, because
        // the missing bits are added.
        if (IsProgramFile(f.FileName))
            KeepFileOwnerOnly(int(temp->handle()));
        else
            ::fchmod(int(temp->handle()), ModeForNewFile(f.FileName) | (IsPublishedFile(f.FileName) ? 0644 : 0));
        // Up to here an early return removes the file through temp's destructor; from here on fail
        // can reach it through the list.
        temps.push_back(std::move(temp));
        QTemporaryFile& t = *temps.back();
        QString why;
        if (!TGX_AtomicFile::WriteWhole(t, f.Bytes, why) || !TGX_AtomicFile::FlushWhole(t, why)) return fail(writeError(f.FileName, why));
        // Closing gives back the descriptor but keeps the file and its name for step 2.
        t.close();
    }
    // 2. The old files are kept aside (a second name of the same file), then replaced in order.
    backups.resize(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& target = files[i].FileName;
        QTemporaryFile& t = *temps[size_t(i)];
        struct stat st;
        if (::lstat(path(target).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            const QString backup = t.fileName() + QStringLiteral(".old");
            // A hard link keeps the old content without copying it and leaves the target in place
            // until the rename. Where the file system refuses links, a copy serves instead.
            if (::link(path(target).constData(), path(backup).constData()) != 0 && !QFile::copy(target, backup))
                return fail(writeError(target, QStringLiteral("The old file cannot be kept aside.")));
            backups[size_t(i)] = backup;
        }
        if (std::rename(path(t.fileName()).constData(), path(target).constData()) != 0) {
            // The text is taken before unlink, which may change errno.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (!backups[size_t(i)].isEmpty()) ::unlink(path(backups[size_t(i)]).constData());
            backups[size_t(i)].clear();
            return fail(QStringLiteral("Cannot rename to \"%1\". %2").arg(QDir::toNativeSeparators(target), why));
        }
        // The temporary name no longer exists after the rename, so the object must not try to
        // delete it at its end.
        t.setAutoRemove(false);
        renamed = i + 1;
    }
    // 3. All in place: the old files go.
    for (const QString& b : backups)
        if (!b.isEmpty()) ::unlink(path(b).constData());
    return true;
}

namespace {
// The innermost batch living on this thread, or null when there is none.
thread_local tFileSyncBatch* t_batch = nullptr;
} // namespace

// Batches nest like a stack: each remembers the one before it and the destructor puts that one
// back, so they must end in reverse order on the thread that made them. A count of 0 or less
// becomes 1, a flush after each file.
tFileSyncBatch::tFileSyncBatch(int FilesPerFlush) : outer_(t_batch), perFlush_(std::max(1, FilesPerFlush)) { t_batch = this; }

tFileSyncBatch::~tFileSyncBatch()
{
    // The result is dropped here, so a caller who must know whether the files reached the disk
    // calls Flush beforehand.
    Flush();
    t_batch = outer_;
}

void tFileSyncBatch::Written(const QString& folder, unsigned long long device)
{
    ++written_;
    ++pending_;
    // One folder for each device is enough, since syncfs flushes the whole file system that holds
    // it.
    bool known = false;
    for (const auto& d : devices_) known = known || d.first == device;
    if (!known) devices_.append({device, folder});
    // A failure in this flush is not reported at once; it stays in failure_ until someone asks
    // Flush.
    if (pending_ >= perFlush_) Flush();
}

bool tFileSyncBatch::Flush(QString* error)
{
    // With nothing pending no system call is made, and just the stored outcome is returned.
    if (pending_ > 0) {
        for (const auto& d : devices_) {
            const int fd = ::open(QFile::encodeName(d.second).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const bool ok = fd >= 0 && ::syncfs(fd) == 0;
            // Read before close, which may overwrite errno.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0) ::close(fd);
            // The first failure stays for the life of the batch: a later flush that succeeds does
            // not prove that the earlier files were saved.
            if (!ok && failure_.isEmpty()) failure_ = QStringLiteral("Cannot flush the files written in \"%1\". %2").arg(QDir::toNativeSeparators(d.second), why);
        }
        devices_.clear();
        pending_ = 0;
        // Counts rounds, not syncfs calls: a round over two file systems adds 1.
        ++flushes_;
    }
    if (error && !failure_.isEmpty()) *error = failure_;
    return failure_.isEmpty();
}

void AtomicWriteBatchedFileOrThrow(const QString& fileName, const QByteArray& bytes)
{
    tFileSyncBatch* batch = t_batch;
    if (!batch) {
        AtomicWriteFileOrThrow(fileName, bytes);
        return;
    }
    const QFileInfo target(fileName);
    const QString folder = target.absolutePath();
    // Both branches throw, so no code after a call to fail runs, and the temporary file is removed
    // as the stack unwinds.
    auto fail = [&](const QString& err) {
        if (!QFileInfo(folder).isDir()) throw EFCreateError(err);
        throw EWriteError(err);
    };
    if (const int fault = injectedWriteFault(fileName))
        fail(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(fault))));
    QTemporaryFile temp(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(true);
    if (!temp.open() || temp.fileName().isEmpty())
        fail(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), temp.errorString()));
    const int fd = int(temp.handle());
    if (IsProgramFile(fileName))
        KeepFileOwnerOnly(fd);
    else if (IsPublishedFile(fileName))
        KeepFilePublished(fd);
    else
        ::fchmod(fd, ModeForNewFile(fileName));
    struct stat st;
    QString why;
    if (!TGX_AtomicFile::WriteWhole(temp, bytes, why)) fail(QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), why));
    errno = 0;
    // Hands the buffer to the kernel, so that the renamed file is complete for readers; reaching
    // the disk is left to the batch.
    if (!temp.flush()) fail(QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), TGX_AtomicFile::FaultOf(temp, errno)));
    // The device number is taken while the descriptor is still open.
    if (::fstat(fd, &st) != 0) fail(QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(errno))));
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0)
        fail(QStringLiteral("Cannot rename to \"%1\". %2").arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(errno))));
    temp.setAutoRemove(false);
    // Reported after the rename, so a file that failed is not counted. This call may itself start
    // the flush.
    batch->Written(folder, static_cast<unsigned long long>(st.st_dev));
}
