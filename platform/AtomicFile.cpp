#include "platform/AtomicFile.h"
#include "platform/AtomicFileFault.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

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
    QMutexLocker l(&faultLock());
    return writeFault() ? writeFault()(fileName) : 0;
}

} // namespace

void SetAtomicWriteFault(std::function<int(const QString& fileName)> fault)
{
    QMutexLocker l(&faultLock());
    writeFault() = std::move(fault);
}

bool AtomicWriteFile(const QString& fileName, const QByteArray& bytes, QString* error)
{
    if (const int fault = injectedWriteFault(fileName)) {
        if (error) *error = QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(fault)));
        return false;
    }
    QSaveFile f(fileName);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString());
        return false;
    }
    const bool ownerOnly = IsProgramFile(fileName);
    if (ownerOnly) KeepFileOwnerOnly(f.handle());
    if (f.write(bytes) != bytes.size()) {
        if (error) *error = QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString());
        return false;
    }
    if (ownerOnly) KeepLogsFolderOwnerOnly(fileName);
    return true;
}

void AtomicWriteFileOrThrow(const QString& fileName, const QByteArray& bytes)
{
    QString err;
    if (!AtomicWriteFile(fileName, bytes, &err)) {
        if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir()) throw EFCreateError(err);
        throw EWriteError(err);
    }
}

namespace {

// Whether fileName is a regular file (not a link) that holds exactly bytes and has the mode a
// write would leave it with.
bool FileHoldsExactly(const QString& fileName, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes.size()) return false;
    if (IsProgramFile(fileName) && (st.st_mode & 07777) != 0600) return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    constexpr qsizetype kChunk = qsizetype(1) << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qsizetype done = 0;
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
    if (FileHoldsExactly(fileName, bytes)) return false;
    AtomicWriteFileOrThrow(fileName, bytes);
    return true;
}
