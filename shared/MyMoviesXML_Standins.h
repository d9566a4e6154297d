#pragma once
// TEMPORARY stand-ins for the folder scan records and globals of the library types that
// are not declared yet; removed as soon as the shared types declare them.
#include "shared/TGX_Types_Shared.h"

#include <QDomElement>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

// ---- Folder scan records (records colleague) ------------------------------------------
#ifndef TGX_HAVE_SCAN_RECORDS
struct tDirDiscInfo
{
    QString XML;
    TDateTime FileDate = 0;
    QString Loc;
    tContainers Container = ctDVDFolder;
    tContainers EpiContainer = ctDVDFolder;
    bool TVSeries = false;
    bool EpWatched = false;
    TDateTime EpWatchedFileDate = 0;
    bool EpNotWatched = false;
    TDateTime EpNotWatchedFileDate = 0;
    bool Found = false;
};
struct tDirectoryRec
{
    QString Directory;
    QString mmXMLFile;
    TDateTime FileDate = 0;
    bool Imported = false;
    QString ID;
    bool TGXWatched = false;
    TDateTime TGXWatchedFileDate = 0;
    bool TGXNotWatched = false;
    TDateTime TGXNotWatchedFileDate = 0;
    bool TGXWatchList = false;
    TDateTime TGXWatchListFileDate = 0;
    QList<tDirDiscInfo> DiscInfo;
    QStringList Artwork;
    bool GroupDir = false;
};
using tDirectories = QList<tDirectoryRec>;
struct tMusicFileRec
{
    QString FileName;
    TDateTime FileDate = 0;
};
struct tMusicDirRec
{
    QString Directory;
    QList<tMusicFileRec> Files;
    QList<tMusicFileRec> Playlists;
};
using tMusicDirectories = QList<tMusicDirRec>;
inline tDirectories Directories;
inline QRecursiveMutex CriticalSection_Sync;
inline QList<tDirectories> DirArray;
inline QList<tMusicDirectories> MusDirArray;
inline qint32 MenuCat = 0, MenuRow = 0, MenuCol = 0, FolderIndex = 0;
#endif
