#include "shared/TGX_Logging.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/PrivateFiles.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kOpenAttempts = 10;

QMutex g_pathLocksGuard;
std::map<QString, std::unique_ptr<QMutex>> g_pathLocks;

// One lock per log path for the writers of this process (the advisory file lock is what
// keeps other programs out).
QMutex& pathLock(const QString& path)
{
    QMutexLocker l(&g_pathLocksGuard);
    auto& m = g_pathLocks[path];
    if (!m) m = std::make_unique<QMutex>();
    return *m;
}

QMutex g_faultLock;
std::function<int(const QString&)> g_openFault;

int injectedOpenFault(const QString& path)
{
    QMutexLocker l(&g_faultLock);
    return g_openFault ? g_openFault(path) : 0;
}

bool onUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Log names may arrive the Windows way ("...\Logs\DebugLog.txt").
QString localName(const QString& fileName)
{
    return fileName.contains('\\') ? MapPath(fileName) : fileName;
}

// Open failures that mean "not now" (the file is busy, or its folder is missing or cannot
// be written): they are retried and finally drop the line without a message. Any other
// failure means the name can never be a writable file, and is reported.
bool transientOpenError(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case EAGAIN:
    case EINTR:
    case EMFILE:
    case ENFILE:
    case EBUSY:
    case ETXTBSY:
    case ENOSPC:
    case EDQUOT:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void raiseOpenFault(const QString& path, int err)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(err));
    if (QFileInfo::exists(path))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

void waitBeforeRetry(int attempt)
{
    if (onUiThread()) {
        Pump(); // the UI stays alive; no sleep
        QThread::yieldCurrentThread();
    } else {
        QThread::usleep(static_cast<unsigned long>(attempt) * 1000); // 1 ms, 2 ms, ...
    }
}

// Appends the bytes in one write. Returns quietly when the file stayed busy; raises on
// other faults.
void appendBytes(const QString& fileName, const QByteArray& bytes)
{
    const QString path = localName(fileName);
    if (path.isEmpty()) raiseOpenFault(path, ENOENT);
    const QByteArray native = QFile::encodeName(path);
    if (native.contains('\0')) raiseOpenFault(path, EINVAL);
    QMutex& inProcess = pathLock(QFileInfo(path).absoluteFilePath());

    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0) waitBeforeRetry(attempt);
        if (!inProcess.tryLock()) continue;
        const int fault = injectedOpenFault(path);
        const int fd = fault ? -1 : ::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int err = fault ? fault : errno;
            inProcess.unlock();
            if (transientOpenError(err)) continue;
            raiseOpenFault(path, err);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            inProcess.unlock();
            continue;
        }
        KeepFileOwnerOnly(fd);
        KeepLogsFolderOwnerOnly(path);
        bool ok = true;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            done += n;
        }
        ::flock(fd, LOCK_UN);
        if (::close(fd) != 0) ok = false;
        inProcess.unlock();
        if (!ok) throw EWriteError(QStringLiteral("Stream write error"));
        return;
    }
    // Ten failed opens: the text is lost.
}

QByteArray lineBytes(const QString& s)
{
    return (s + QStringLiteral("\r\n")).toUtf8();
}

// Debug lines gathered while buffering is on: per file (by the name the lines were written
// to), in the order the files were first written. FlushLock orders the writes to the files
// (gathered text and direct appends); BufferLock guards the gathered text.
constexpr qsizetype kGatherBytes = 256 * 1024;
constexpr qint64 kGatherMs = 500;
QRecursiveMutex g_flushLock; // a write that waits on a busy file pumps, and may log
QMutex g_bufferLock;
int g_buffering = 0;
QList<QPair<QString, QByteArray>> g_gathered;
qsizetype g_gatheredBytes = 0;
QElapsedTimer g_gatheredSince;

struct tLogFault
{
    QString file;
    QString routine;
    std::exception_ptr error;
};

// Takes the gathered text (of one file, or of all when file is empty).
QList<QPair<QString, QByteArray>> takeGathered(const QString& file)
{
    QMutexLocker l(&g_bufferLock);
    QList<QPair<QString, QByteArray>> taken;
    if (file.isEmpty()) {
        taken.swap(g_gathered);
        g_gatheredBytes = 0;
        return taken;
    }
    for (qsizetype i = 0; i < g_gathered.size(); ++i)
        if (g_gathered[i].first == file) {
            g_gatheredBytes -= g_gathered[i].second.size();
            taken.append(g_gathered.takeAt(i));
            break;
        }
    return taken;
}

// Writes taken text; faults are collected for reporting once no lock is held.
void writeGathered(const QList<QPair<QString, QByteArray>>& taken, QList<tLogFault>& faults)
{
    for (const auto& [file, bytes] : taken) {
        try {
            appendBytes(file, bytes);
        } catch (const std::exception&) {
            faults.append({file, QStringLiteral("AppendString"), std::current_exception()});
        }
    }
}

void reportFaults(const QList<tLogFault>& faults)
{
    for (const tLogFault& f : faults) {
        try {
            std::rethrow_exception(f.error);
        } catch (const std::exception& e) {
            ReportError(f.routine, e);
        }
    }
}

void flushGathered(const QString& file)
{
    QList<tLogFault> faults;
    {
        QMutexLocker order(&g_flushLock);
        writeGathered(takeGathered(file), faults);
    }
    reportFaults(faults);
}

bool hasGathered(const QString& file)
{
    QMutexLocker l(&g_bufferLock);
    for (const auto& g : g_gathered)
        if (g.first == file) return true;
    return false;
}

// Gathers a debug line when buffering is on; false when it is off.
bool gatherDebugLine(const QString& file, const QByteArray& bytes)
{
    bool flushNow = false;
    {
        QMutexLocker l(&g_bufferLock);
        if (g_buffering == 0) return false;
        if (g_gathered.isEmpty()) g_gatheredSince.start();
        QByteArray* into = nullptr;
        for (auto& g : g_gathered)
            if (g.first == file) {
                into = &g.second;
                break;
            }
        if (!into) {
            g_gathered.append({file, QByteArray()});
            into = &g_gathered.last().second;
            into->reserve(4096);
        }
        into->append(bytes);
        g_gatheredBytes += bytes.size();
        flushNow = g_gatheredBytes >= kGatherBytes || g_gatheredSince.elapsed() >= kGatherMs;
    }
    if (flushNow) flushGathered(QString());
    return true;
}

void appendReported(const QString& routine, const QString& fileName, const QByteArray& bytes)
{
    QList<tLogFault> faults;
    {
        // Lines gathered for the file go first; no gathered text is written in between.
        QMutexLocker order(&g_flushLock);
        writeGathered(takeGathered(fileName), faults);
        try {
            appendBytes(fileName, bytes);
        } catch (const std::exception&) {
            faults.append({fileName, routine, std::current_exception()});
        }
    }
    reportFaults(faults);
}

// What is gathered when the program ends is written then.
struct tFlushAtExit
{
    ~tFlushAtExit() { flushGathered(QString()); }
} g_flushAtExit;

} // namespace

void SetLogOpenFault(std::function<int(const QString& path)> fault)
{
    QMutexLocker l(&g_faultLock);
    g_openFault = std::move(fault);
}

void AppendString(const QString& FileName, const QString& S)
{
    appendReported(QStringLiteral("AppendString"), FileName, lineBytes(S));
}

void FuncAppendString(const QString& FileName, const QString& S)
{
    appendReported(QStringLiteral("AppendString"), FileName, lineBytes(S));
}

void DebugLogWrite(const QString& Str, const QString& FileNm, bool Clear)
{
    if (Clear && !FileNm.isEmpty()) {
        if (hasGathered(FileNm)) flushGathered(FileNm);
        const QString path = localName(FileNm);
        if (QFileInfo(path).isFile()) QFile::remove(path);
    }
    if (!DebugLogging.load()) return;
    const QString target = FileNm.isEmpty() ? DebugLogFile.value() : FileNm;
    if (target.isEmpty()) return;
    if (gatherDebugLine(target, lineBytes(Str))) return;
    AppendString(target, Str);
}

ScopedDebugLogBuffering::ScopedDebugLogBuffering()
{
    QMutexLocker l(&g_bufferLock);
    ++g_buffering;
}

ScopedDebugLogBuffering::~ScopedDebugLogBuffering()
{
    {
        QMutexLocker l(&g_bufferLock);
        if (--g_buffering > 0) return;
    }
    flushGathered(QString());
}

void FlushDebugLogs()
{
    flushGathered(QString());
}

void AppendList(const QString& FileName, const QStringList& SL)
{
    QString text;
    for (const QString& line : SL) text += line + QStringLiteral("\r\n");
    appendReported(QStringLiteral("AppendList"), FileName, text.toUtf8());
}

// ---------------------------------------------------------------------------------------
// Text from outside in a log line, and logs that would grow without end

QString LogSafeText(const QString& text)
{
    // Control characters, the line and paragraph separators, and the format characters
    // (right-to-left overrides and isolates, zero-width marks, the byte-order mark): none of
    // them may break a line or turn how the log reads.
    auto needsEscape = [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c.unicode() == 0x2028 ||
            c.unicode() == 0x2029;
    };
    if (std::none_of(text.cbegin(), text.cend(), needsEscape)) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!needsEscape(c)) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case '\r': out += QStringLiteral("\\r"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: {
            const bool small = c.unicode() < 0x100;
            out += (small ? QStringLiteral("\\x") : QStringLiteral("\\u")) + QString::number(c.unicode(), 16).toUpper().rightJustified(small ? 2 : 4, QLatin1Char('0'));
            break;
        }
        }
    }
    return out;
}

QString RotatedLogName(const QString& FileName, int Generation)
{
    const QFileInfo fi(FileName);
    const QString suffix = fi.suffix();
    const QString base = suffix.isEmpty() ? FileName : FileName.left(FileName.size() - suffix.size() - 1);
    const QString number = QStringLiteral("_%1").arg(Generation, 2, 10, QLatin1Char('0'));
    return suffix.isEmpty() ? base + number : base + number + QLatin1Char('.') + suffix;
}

void RotateLogFile(const QString& FileName, int Generations)
{
    const QString path = localName(FileName);
    if (Generations < 2) {
        QFile::remove(path);
        return;
    }
    QFile::remove(RotatedLogName(path, Generations));
    for (int n = Generations - 1; n >= 2; --n) {
        const QString from = RotatedLogName(path, n);
        if (QFile::exists(from)) QFile::rename(from, RotatedLogName(path, n + 1));
    }
    if (QFile::exists(path)) QFile::rename(path, RotatedLogName(path, 2));
}

void AppendStringRotated(const QString& FileName, const QString& S, qint64 MaxBytes, int Generations)
{
    const QString path = localName(FileName);
    if (!path.isEmpty()) {
        QMutexLocker l(&pathLock(QFileInfo(path).absoluteFilePath()));
        const QFileInfo fi(path);
        if (fi.isFile() && fi.size() >= MaxBytes) RotateLogFile(path, Generations);
    }
    appendReported(QStringLiteral("AppendString"), FileName, lineBytes(S));
}
