#pragma once
// User database and title copying: deep copies of titles and users between databases, the
// id counters of new watch events and watch-list entries, the upload set of local changes,
// the merge of a controller's changed titles, and the conversion of older user databases.
//
// The routines read and write the database they are given without locking: callers hold
// their database lock while they merge, replace or collect changes.
#include "shared/TGX_Types_Shared.h"

// "None" texts of the three category restrictions of a user, as the database loader and the
// controller sync write them into users converted from older versions.
inline const QString cNoCatRestrictingLoader = QStringLiteral("<No Category Restricting>");
inline const QString cNoCatBlockingLoader = QStringLiteral("<No Category Blocking>");
inline const QString cNoCatUnblockingLoader = QStringLiteral("<No Category Unblocking>");
inline const QString cNoCatRestrictionSync = QStringLiteral("<No Category Restriction>");
inline const QString cNoCatBlockSync = QStringLiteral("<No Category Block>");
inline const QString cNoCatUnblockSync = QStringLiteral("<No Category Unblock>");
// Source of watch events converted from version 6, which did not record it.
inline const QString cUnknownEventSource = QStringLiteral("n/a");

// Copies. Targets are overwritten whole: arrays take the source's length, nothing of the
// target's previous contents remains. All return true.
bool CopyArrayOfString(const QStringList& Source, QStringList& Target);
bool CopyCastCrew(const tCastCrew& Source, tCastCrew& Target);
bool CopyEpisodes(const QList<tEpisode>& Source, QList<tEpisode>& Target);
bool CopyTitle(const tTitle& Source, tTitle& Target);                         // Target.Sync := false
bool CopyUserPrefs(const tUserPreferences& Source, tUserPreferences& Target); // Target.Sync := false
bool CopyUser(const tUserAccount& Source, tUserAccount& Target);
// WEID becomes NewWEID when it is 0 or more, and keeps the source's id when it is negative.
bool CopyWatchedEvent(const tWatchedEvent& Source, tWatchedEvent& Target, qint32 NewWEID);
bool CopyWatchListEntry(const tWatchListEntry& Source, tWatchListEntry& Target, qint32 NewWLID);
bool CopyUserDB(const tUserDB& Source, tUserDB& Target);

// 0 when DB holds no watch event (watch-list entry), else the id of the last one + 1.
qint32 NextWEID(const tMovieDB& DB);
qint32 NextWLID(const tMovieDB& DB);

// The users, watch events and watch-list entries of DB whose Sync mark is set, copied (the
// copies carry Sync false; the marks on DB stay).
tUserDB BuildChangedUserDB(const tMovieDB& DB);

// Merges a controller's change set MDB into DB: titles overwritten by exact id or appended,
// genres, categories, counts, last refresh, user database and share credentials taken over.
// True when the merged lists match the counts of the change set.
bool ProcessMovieDBUpdates(tMovieDB& DB, const tMovieDB& MDB);

// Conversion of older user databases to version 8. The three texts fill the category
// restrictions that version 6 and 7 users do not have.
tUserAccount ConvertUserAccountV1(const tUserAccountV1& Source, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside);
tWatchedEvent ConvertWatchedEventV6(const tWatchedEventV6& Source);
void ConvertUserDB(const tUserDBv7& Source, tUserDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside);
void ConvertUserDB(const tUserDBv6& Source, tUserDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside);
// A whole movie database of version 7 or 6 as version 8 (titles and the rest unchanged).
void ConvertMovieDB(const tMovieDBv7& Source, tMovieDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside);
void ConvertMovieDB(const tMovieDBv6& Source, tMovieDB& Target, const QString& BlockOutside,
    const QString& BlockInside, const QString& UnblockInside);
