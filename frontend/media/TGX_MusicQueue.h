#pragma once
// The play queue's filling actions: clear, add an album or a song, play an album, a song or
// a genre, and the clicks on the genre and playlist labels. Main thread only.
#include <QString>

// Empties the queue; no entry plays.
void ClearMediaPlayerQueue();
// Appends every track of album TitleIndex, in track order (nothing starts).
void AddAlbumToQueue();
// Appends track SongIndex of album TitleIndex (nothing starts).
void AddSongToQueue();
// The queue becomes album TitleIndex (in the artists view only the selected artist's tracks)
// and plays; each missing file gives a message and is left out.
void PlayAlbum();
// The queue becomes track SongIndex of album TitleIndex and plays; a missing file gives only
// the message.
void PlaySong();
// Filters the album list by the selected genre of the genre list, queues every song of that
// genre in album-list order and plays them shuffled.
void PlayMusicGenre();
// Clicks on "MusicGenre_<n>" and "Playlist_<n>" labels (SenderName empty: no sender).
void MusicGenre_LabelClick(const QString& SenderName);
void Playlist_LabelClick(const QString& SenderName);

// Common steps of the actions: a track appended (its library Played flag cleared), the text
// of the missing-file message, whether a track's file exists, and the ending that starts the
// queue and shows the now-playing screen.
void AppendTrackToQueue(int Album, int Track);
QString MissingFileMessage(const QString& TrackTitle);
bool TrackFileExists(const QString& Location);
void StartAndShowMusic();
