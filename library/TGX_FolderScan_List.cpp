#include "library/TGX_FolderScan_List.h"

#include <QDateTime>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TDateTime FromStat(const struct stat& st)
{
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTimeToDelphi(QDateTime::fromMSecsSinceEpoch(ms));
}

} // namespace

TDateTime tListedEntry::date() const
{
    struct stat st;
    if (DirFd < 0 || !Raw || fstatat(DirFd, Raw, &st, 0) != 0) return 0;
    return FromStat(st);
}

bool ListFolder(const QString& localDir, const std::function<void(const tListedEntry&)>& onEntry)
{
    const QByteArray path = QFile::encodeName(localDir);
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return false;
    }
    tListedEntry e;
    e.DirFd = fd;
    while (struct dirent* de = readdir(d)) {
        const char* raw = de->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        bool isDir = false;
        unsigned char type = de->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st;
            if (fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0) continue; // vanished
            if (S_ISLNK(st.st_mode)) {
                // A link to a file counts as that file; a link to a folder is not followed.
                if (fstatat(fd, raw, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
                type = DT_REG;
            } else if (S_ISDIR(st.st_mode)) {
                type = DT_DIR;
            } else if (S_ISREG(st.st_mode)) {
                type = DT_REG;
            } else {
                continue;
            }
        }
        if (type == DT_DIR)
            isDir = true;
        else if (type != DT_REG)
            continue; // devices, pipes, sockets
        const QByteArray bytes(raw);
        const QString name = QFile::decodeName(bytes);
        if (name.contains(QChar('\\')) || QFile::encodeName(name) != bytes) continue;
        e.Name = name;
        e.IsDir = isDir;
        e.Raw = raw;
        onEntry(e);
    }
    closedir(d); // closes fd
    return true;
}
