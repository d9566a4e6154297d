#include "library/TGX_FolderScan_List.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kHourSecs = 3600;

qint64 OffsetSecsAt(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).offsetFromUtc();
}

// The local offset of the hours of UTC asked about last on this thread. An hour whose first
// and last second have the same offset has it throughout: zones change their offset months
// apart, never twice within an hour. An offset is read anew after a second or two, so that a
// change of the system's zone shows in the next scan.
class HourOffsets
{
public:
    // False when the offset changes within the hour of secs.
    bool Find(qint64 secs, qint64& offsetSecs)
    {
        const qint64 hour = secs / kHourSecs;
        Slot& s = slots_[std::size_t(hour) % kSlots];
        const qint64 now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (s.hour != hour || now - s.readAt > kKeepSecs) {
            const qint64 first = OffsetSecsAt(hour * kHourSecs);
            s.hour = hour;
            s.steady = first == OffsetSecsAt(hour * kHourSecs + kHourSecs - 1);
            s.offset = first;
            s.readAt = now;
        }
        offsetSecs = s.offset;
        return s.steady;
    }

private:
    static constexpr std::size_t kSlots = 64;
    static constexpr qint64 kKeepSecs = 1;
    struct Slot
    {
        qint64 hour = -1;
        qint64 offset = 0;
        qint64 readAt = 0;
        bool steady = false;
    };
    Slot slots_[kSlots];
};

thread_local HourOffsets Offsets;

TDateTime FromStat(const struct stat& st)
{
    return FileTimeToDelphi(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

// A name of ASCII bytes only reads the same in every encoding of file names.
bool PlainAscii(const char* raw, qsizetype& length)
{
    const char* p = raw;
    for (; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    length = p - raw;
    return true;
}

} // namespace

TDateTime FileTimeToDelphi(qint64 ms)
{
    qint64 offset = 0;
    if (ms < 0 || !Offsets.Find(ms / 1000, offset)) return QDateTimeToDelphi(QDateTime::fromMSecsSinceEpoch(ms));
    return UtcMsToDelphi(ms, offset * 1000);
}

TDateTime tListedEntry::date() const
{
    struct stat st;
    if (DirFd < 0 || !Raw || fstatat(DirFd, Raw, &st, 0) != 0) return 0;
    return FromStat(st);
}

bool ForEachFolderEntry(const char* localDir, const std::function<void(int dirFd, const char* name, unsigned char type)>& onEntry)
{
    const int fd = open(localDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The entries come straight from the system into a buffer on the stack: a directory
    // stream would take its buffer from the heap and ask for the folder's flags and size
    // first, three more questions per folder for a scan that lists every folder.
    alignas(struct dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = getdents64(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the end, or a folder that cannot be read on: what was listed stays
        for (ssize_t at = 0; at < n;) {
            const auto* de = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += de->d_reclen;
            const char* raw = de->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
            onEntry(fd, raw, de->d_type);
        }
    }
    close(fd);
    return true;
}

bool ListFolder(const QString& localDir, const std::function<void(const tListedEntry&)>& onEntry)
{
    tListedEntry e;
    return ForEachFolderEntry(QFile::encodeName(localDir).constData(), [&](int fd, const char* raw, unsigned char type) {
        bool isDir = false;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st;
            if (fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0) return; // vanished
            if (S_ISLNK(st.st_mode)) {
                // A link to a file counts as that file; a link to a folder is not followed.
                if (fstatat(fd, raw, &st, 0) != 0 || !S_ISREG(st.st_mode)) return;
                type = DT_REG;
            } else if (S_ISDIR(st.st_mode)) {
                type = DT_DIR;
            } else if (S_ISREG(st.st_mode)) {
                type = DT_REG;
            } else {
                return;
            }
        }
        if (type == DT_DIR)
            isDir = true;
        else if (type != DT_REG)
            return; // devices, pipes, sockets
        qsizetype length = 0;
        if (PlainAscii(raw, length)) {
            if (std::memchr(raw, '\\', std::size_t(length))) return;
            e.Name = QString::fromLatin1(raw, length);
        } else {
            const QByteArray bytes(raw);
            const QString name = QFile::decodeName(bytes);
            if (name.contains(QChar('\\')) || QFile::encodeName(name) != bytes) return;
            e.Name = name;
        }
        e.IsDir = isDir;
        e.DirFd = fd;
        e.Raw = raw;
        onEntry(e);
    });
}
