#pragma once
// TEMPORARY stand-ins for colleagues' declarations that are not merged yet. Each block
// goes away as soon as the real header is available.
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
inline qint32 MenuCat = 0, MenuRow = 0, MenuCol = 0, FolderIndex = 0, FolderXIndex = 0;
#endif

// ---- Settings (settings colleague) ------------------------------------------------------
#if __has_include("frontend/data/TGX_Settings.h")
#include "frontend/data/TGX_Settings.h"
#else
struct tSettingsStandin
{
    QList<tScannedFolders> Folders, MusicFolders;
    bool ImportMyMoviesXML = false, SyncOfflineTitles = false, KeepOfflineTitles = false;
    bool PerfMon = false, Debug = false;
};
inline tSettingsStandin Settings;
#endif

// ---- Logging (foundation) ---------------------------------------------------------------
#if __has_include("shared/TGX_Logging.h")
#include "shared/TGX_Logging.h"
#else
#include <atomic>
inline std::atomic<bool> DebugLogging{false};
void DebugLogWrite(const QString& Str, const QString& FileNm, bool Clear);
#endif

// ---- XML getters (foundation) -----------------------------------------------------------
#if __has_include("shared/TGX_XMLGetters.h")
#include "shared/TGX_XMLGetters.h"
#else
QString GetNodeStrDef(const QDomElement& Root, const QString& Name, const QString& Default);
int GetNodeIntDef(const QDomElement& Root, const QString& Name, int Default);
bool GetNodeBoolDef(const QDomElement& Root, const QString& Name, bool Default);
QString GetNodeAttrStrDef(const QDomElement& Node, const QString& Name, const QString& Default);
int GetNodeAttrIntDef(const QDomElement& Node, const QString& Name, int Default);
bool GetNodeAttrBoolDef(const QDomElement& Node, const QString& Name, bool Default);
QString GetChildNodeAttrStrDef(const QDomElement& Root, const QString& Name, const QString& Child, const QString& Default);
bool GetNodeChildsIntoArrayOfStr(const QDomElement& Root, const QString& Name, QStringList& AoS);
bool GetNodeChildsAttribsIntoArrayOfStr(const QDomElement& Root, const QString& Name, const QString& Attribute,
                                        const QString& Default, QStringList& AoS);
#define TGX_XMLGETTERS_STANDIN 1
#endif

// ---- Text mappers (settings) ------------------------------------------------------------
#if __has_include("shared/TGX_TextMappers.h")
#include "shared/TGX_TextMappers.h"
#else
tContainers GetContainer(const QString& Extension);
tDiscTypes GetDiscType(const QString& DT);
tMediaType GetMediaType(const QString& MT);
QString GetRating(const QString& Region, int ID, bool TV);
QString RemoveFileSysChars(const QString& S);
void AddStrToCrewMembers(const QString& Str, QList<tCrewMember>& CrewMembers, bool NoDupes);
#define TGX_TEXTMAPPERS_STANDIN 1
#endif
