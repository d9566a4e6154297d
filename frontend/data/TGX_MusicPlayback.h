#pragma once
// Globals of the music playback and album screens that the music database routines read.
// They belong to the playback and views; these declarations stand in until those land.
#include <QList>
#include <cstdint>

class QGraphicsItem;

inline bool SongListShuffle = false;     // shuffle play is on
inline quint32 BASSStream = 0;           // audio stream of the loaded song, 0 when none
inline qint32 PlayingSongIndex = -1;     // play-queue index of the song that plays
inline qint32 MusicMenuIndex = 1;        // music view: 1 albums ... 8 album artists

struct tCDCover
{
    QGraphicsItem* Img = nullptr;
    bool Selected = false;
    bool Skip = false;
    qint32 ItemIndex = 0;
};

struct tCDCovers
{
    QList<tCDCover> Cover;
    QGraphicsItem* Box = nullptr;
};

inline tCDCovers CDCovers;               // album cover controls of the music screen
