/*
 * Adjusts the permission bits of files and folders and tells by path whether a file belongs to the
 * program or to its published folder. The path tests compare cleaned absolute texts, so symbolic
 * links are not resolved. Modes are changed only on entries the effective user owns, and only when
 * their bits do not fit yet.
 */
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include <QDir>
#include <QDirIterator>
#include <QMutex>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

namespace {
QMutex g_publishedLock;
QString g_published; // clean absolute path with a trailing '/', or empty
} // namespace

void SetPublishedFolder(const QString& folder)
{
    QMutexLocker l(&g_publishedLock);
    // The trailing slash ends the prefix at a folder boundary: with /p/Art published, /p/Artwork/x
    // does not match.
    g_published = folder.isEmpty() ? QString() : cleanAbsolute(folder) + QLatin1Char('/');
}

bool IsPublishedFile(const QString& path)
{
    if (path.isEmpty()) return false;
    QString published;
    {
        QMutexLocker l(&g_publishedLock);
        published = g_published;
    }
    if (published.isEmpty()) return false;
    const QString p = cleanAbsolute(path);
    // The second test lets the folder itself count, as its cleaned path has no trailing slash.
    return p.startsWith(published) || p + QLatin1Char('/') == published;
}

bool IsProgramFile(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString dir = QDir::cleanPath(ProgramDir()) + QLatin1Char('/');
    return cleanAbsolute(path).startsWith(dir) && !IsPublishedFile(path);
}

void KeepFilePublished(int fd)
{
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    // Bits are only added: 0600 becomes 0644, and 0750 becomes 0754.
    if ((st.st_mode & 0644) != 0644) ::fchmod(fd, (st.st_mode & 07777) | 0644);
}

int PublishFolderContents(const QString& folder)
{
    int changed = 0;
    const auto publish = [&](const QString& path, mode_t wanted) {
        const QByteArray native = QFile::encodeName(path);
        struct stat st
        {
        };
        // lstat describes a link itself, so the type test below turns links away and their targets
        // keep their modes.
        if (::lstat(native.constData(), &st) != 0 || st.st_uid != ::geteuid()) return;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
        if ((st.st_mode & wanted) == wanted) return;
        if (::chmod(native.constData(), (st.st_mode & 07777) | wanted) == 0) ++changed;
    };
    if (!QFileInfo(folder).isDir()) return 0;
    publish(folder, 0755);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) continue;
        // Folders need the execute bits to be entered; files do not gain them here.
        publish(path, info.isDir() ? 0755 : 0644);
    }
    return changed;
}

void KeepFileOwnerOnly(int fd)
{
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    // Any bit for group or others leads to exactly 0600, so 0640 and 0755 both end there, while
    // 0700 is left as it is.
    if ((st.st_mode & 0077) != 0 && st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
}

void KeepLogsFolderOwnerOnly(const QString& fileName)
{
    if (fileName.isEmpty()) return;
    const QString folder = QFileInfo(cleanAbsolute(fileName)).path();
    // Only the direct parent counts; a file in a sub-folder of Logs changes nothing.
    if (folder != QDir::cleanPath(ProgramPath(QStringLiteral("Logs")))) return;
    const QByteArray native = QFile::encodeName(folder);
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if ((st.st_mode & 0077) != 0 && st.st_uid == ::geteuid()) ::chmod(native.constData(), 0700);
}

bool CreateOwnerOnlyFolder(const QString& folder)
{
    // mkpath also succeeds for a folder that exists already, whose mode is then tightened as well.
    // A link in its place fails the lstat test below.
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    const QByteArray native = QFile::encodeName(folder);
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & 0077) != 0 && st.st_uid == ::geteuid()) ::chmod(native.constData(), 0700);
    return true;
}
