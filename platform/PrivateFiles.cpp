#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include <QDir>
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

bool IsProgramFile(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString dir = QDir::cleanPath(ProgramDir()) + QLatin1Char('/');
    return cleanAbsolute(path).startsWith(dir);
}

void KeepFileOwnerOnly(int fd)
{
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    if ((st.st_mode & 0077) != 0 && st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
}

void KeepLogsFolderOwnerOnly(const QString& fileName)
{
    if (fileName.isEmpty()) return;
    const QString folder = QFileInfo(cleanAbsolute(fileName)).path();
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
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    const QByteArray native = QFile::encodeName(folder);
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & 0077) != 0 && st.st_uid == ::geteuid()) ::chmod(native.constData(), 0700);
    return true;
}
