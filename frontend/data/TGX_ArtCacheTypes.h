#pragma once
// The listing records of the artwork caches (movie art per title folder, album art): what a
// cache folder holds, and whether a title or album has claimed each entry yet.
#include <QList>
#include <QString>

// One file of a cache folder.
struct tArtCacheFileRec
{
    QString FileName;    // full path
    bool Delete = true;  // no title or album claims the file (yet)
    double FileDate = 0; // last-write time (TDateTime)
    qint64 FileSize = 0;
};

// One title folder of the movie artwork cache with its files.
struct tArtCacheDirRec
{
    QString Directory;  // full path, with its trailing separator
    bool Delete = true; // no title claims the folder (yet)
    QList<tArtCacheFileRec> Files;
};
