/*
 * Keeps one descriptor per folder and asks everything through it: entries() walks the raw
 * directory records, status() and the second constructor resolve names against it. A failed open
 * leaves the descriptor at -1, which the other calls turn into empty results.
 */
#include "platform/DirListing.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

tDirEntry::tKind KindOfMode(mode_t Mode)
{
    if (S_ISREG(Mode))
        return tDirEntry::File;
    if (S_ISDIR(Mode))
        return tDirEntry::Dir;
    if (S_ISLNK(Mode))
        return tDirEntry::Link;
    return tDirEntry::Other;
}

// O_DIRECTORY makes the open fail on anything but a folder, so isOpen() needs no further test.
constexpr int OpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

} // namespace

tOpenDir::tOpenDir(const QString& Path)
{
    fd_ = ::open(QFile::encodeName(Path).constData(), OpenFlags);
}

tOpenDir::tOpenDir(const tOpenDir& Parent, const QString& Name)
{
    if (Parent.isOpen())
        fd_ = ::openat(Parent.fd_, QFile::encodeName(Name).constData(), OpenFlags | O_NOFOLLOW);
}

tOpenDir::~tOpenDir()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QList<tDirEntry> tOpenDir::entries() const
{
    QList<tDirEntry> out;
    if (fd_ < 0)
        return out;
    // The descriptor keeps its read position between calls; without the rewind a second listing
    // would come out empty.
    if (read_)
        ::lseek(fd_, 0, SEEK_SET);
    read_ = true;
    // The records are read in place through a cast, so the buffer needs their alignment.
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        const ssize_t got = ::getdents64(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            // Advancing before the checks below lets each "continue" move on to the next record.
            at += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            tDirEntry e;
            e.Name = QFile::decodeName(name);
            switch (d->d_type) {
            case DT_REG:
                e.Kind = tDirEntry::File;
                break;
            case DT_DIR:
                e.Kind = tDirEntry::Dir;
                break;
            case DT_LNK:
                e.Kind = tDirEntry::Link;
                break;
            case DT_UNKNOWN: {
                struct stat st
                {
                };
                // This leaves the switch as well and goes on with the next record.
                if (::fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // gone meanwhile
                e.Kind = KindOfMode(st.st_mode);
                break;
            }
            default:
                e.Kind = tDirEntry::Other;
            }
            out.append(std::move(e));
        }
    }
    return out;
}

std::optional<tFileStatus> tOpenDir::status(const QString& Relative, bool FollowLinks) const
{
    if (fd_ < 0 || Relative.isEmpty())
        return std::nullopt;
    struct stat st
    {
    };
    if (::fstatat(fd_, QFile::encodeName(Relative).constData(), &st, FollowLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    tFileStatus s;
    s.Kind = KindOfMode(st.st_mode);
    s.Size = st.st_size;
    s.Modified = st.st_mtim;
    // Nanoseconds are cut, not rounded: 5 s and 7900000 ns give 5007.
    s.ModifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return s;
}
