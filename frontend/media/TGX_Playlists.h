#pragma once
// Playlist files (extended M3U): the writer behind "save as playlist", the file-name rule,
// the reader and PlayPlaylist, which turns a playlist into the play queue.
//
// Written files are UTF-8 without a byte-order mark, every line ended by CR LF. Read files:
// a byte-order mark selects UTF-8 or UTF-16; without one UTF-8, and bytes that are not valid
// UTF-8 are read in the Windows-1252 code page (Latin-1 but for 0x80-0x9F). Lines end at CR LF, LF or CR. Playlist lines and track paths
// match with "\" and "/" taken as equal.
#include "frontend/data/TGX_MusicTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The playlist text of Queue: "#EXTM3U", then per entry an empty line, "#EXTINF:" + seconds +
// ", " + artists + " - " + title, and the track's path (its full Location, or, with Relative,
// the Location with the first occurrence of each music folder removed). Entries that name no
// track of DB are left out.
QByteArray PlaylistFileText(const QList<tQueue>& Queue, const tAlbums& DB, bool Relative, const QStringList& MusicFolders);
// Path with the first occurrence of each folder (in order, letters compared without regard to
// case, "\" equal to "/") removed.
QString RelativeTrackPath(const QString& Path, const QStringList& MusicFolders);
// Folder + Name (a separator inserted when Folder ends without one), with ".M3U8" appended
// when the name holds ".m3u" nowhere (any letter case). Empty when Name is empty or holds a
// path separator.
QString PlaylistFileName(const QString& Folder, const QString& Name);

// The text lines of a playlist file's bytes.
QStringList ReadPlaylistLines(const QByteArray& Bytes);
// The lines that name tracks: lines of fewer than two characters and lines beginning with "#"
// are skipped; one leading "..\" or "../" is dropped.
QStringList PlaylistEntries(const QStringList& Lines);
// Album and track of every track whose Location contains an entry (letters compared without
// regard to case), entry by entry in order, and per entry in library order.
QList<tQueue> MatchPlaylistEntries(const QStringList& Entries, const tAlbums& DB);

// The save step: writes the current queue as playlist Name in Folder (replacing a file of that
// name), adds it to MusicDB.Playlists, saves the library in the background and rebuilds the
// playlist labels. False, with a message, when the name is refused or the write fails; the
// queue and the library are then unchanged.
bool SavePlaylist(const QString& Folder, const QString& Name, bool Relative);
// Plays playlist PlaylistIndex of MusicDB.Playlists: the queue becomes its tracks (missing
// files give a message each) and plays.
void PlayPlaylist();
