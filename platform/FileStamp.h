// What tells one file from another at the same path: a read ahead of a file is used only
// while its stamp still matches.
#pragma once

#include <QString>
#include <QtGlobal>

#include <sys/types.h>

struct tFileStamp
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const tFileStamp&) const = default;
};

// The stamp of the file at path (exists false when there is none).
tFileStamp StampOf(const QString& path);
// The stamp of an open file: of exactly the file its reads read.
tFileStamp StampOfOpenFile(int fd);
