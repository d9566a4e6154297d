/*
 * Builds stamps from stat and fstat through one conversion, so that a path and an open descriptor
 * of the same unchanged file give equal stamps.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace {

tFileStamp StampOfStat(const struct stat& st)
{
    // Widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
    return {true, st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

tFileStamp StampOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return StampOfStat(st);
}

tFileStamp StampOfOpenFile(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return StampOfStat(st);
}
