#pragma once
// Music library records: the library (tAlbums), its albums (tMusic) and tracks (tTracks),
// the play-queue entry (tQueue), the result of reading one file's tags (tTagsRecord) and
// the genre mapping (tGenreMap, tGenreMappings).
#include <QList>
#include <QString>
#include <QStringList>

// One track (fixed image 40 bytes).
struct tTracks
{
    QString Location; // the audio file
    QStringList Artist;
    QString Title;
    QStringList Genres;       // as tagged
    QStringList MappedGenres; // the same after mapping, position by position
    QString Year;
    QStringList Composers;
    QString TrackNumber; // as tagged
    qint32 PlayTime = 0; // seconds
    bool Played = false;
};

// One album (fixed image 40 bytes).
struct tMusic
{
    QString ID;
    QString Album;
    QStringList AlbumArtist;
    QString AlbumYear;
    QString Location;    // folder of the album
    qint32 PlayTime = 0; // seconds
    QStringList AlbumGenres;
    QStringList AlbumMappedGenres;
    QList<tTracks> Tracks;
    bool SpokenWord = false;
};

// The music library (fixed image 36 bytes; stream version 4). The stored image starts
// with a reserved byte that has no member here: written as 0, ignored on read.
struct tAlbums
{
    QStringList Years;
    QStringList Artists;
    QStringList AlbumArtists;
    QStringList Composers;
    QStringList Genres;
    QStringList Playlists;
    QList<tMusic> Albums;
    qint32 TrackCount = 0;
};

// One entry of the play queue.
struct tQueue
{
    qint32 TitleIndex = 0; // album index in MusicDB.Albums
    qint32 Track = 0;      // track index in that album
    bool Played = false;
};

// The tags of one audio file.
struct tTagsRecord
{
    QString Album;
    QStringList Artist;
    QStringList AlbumArtist;
    QString Title;
    QString TrackNum;
    QString Year;
    QString RecDate;
    QString Publisher;
    QString Comment;
    QStringList Genres;
    QStringList Composers;
    qint32 Playtime = 0; // seconds
    bool UnreadableTags = false;
};

struct tGenreMap
{
    QString Genre;  // the tagged genre
    QString Mapped; // the genre it maps to
};

struct tGenreMappings
{
    QList<tGenreMap> Map;     // at most one entry per genre (case-insensitive)
    QStringList MappedGenres; // distinct mapped genres of the library, sorted
};

inline constexpr quint16 cMusicDBVersion = 4;

// Reset by ResetMusicTypesGlobals.
// Music globals of the front end.
inline tAlbums MusicDB;                // the music library
inline QList<tQueue> MediaPlayerQueue; // the music play queue
inline tGenreMappings GenreMap;        // music genre mapping

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetMusicTypesGlobals()
{
    MusicDB = decltype(MusicDB){};
    MediaPlayerQueue = decltype(MediaPlayerQueue){};
    GenreMap = decltype(GenreMap){};
}
inline const tGlobalsResetRegistrar MusicTypesGlobalsRegistrar{ResetMusicTypesGlobals};

// Record-stream descriptors of the stored music records.
#include "shared/QueltDynamic.h"
template <>
struct TQDType<tTracks>
{
    static const TTypeInfo* Get();
};
template <>
struct TQDType<tMusic>
{
    static const TTypeInfo* Get();
};
template <>
struct TQDType<tAlbums>
{
    static const TTypeInfo* Get();
};
