#pragma once
// Globals of the music playback and album screens that the music database routines read.
// They belong to the playback and views; these declarations stand in until those land.
#include <QList>
#include <cstdint>

class QGraphicsItem;

// Reset with CDCovers by ResetMusicPlaybackGlobals.
inline bool SongListShuffle = false; // shuffle play is on
inline quint32 BASSStream = 0;       // audio stream of the loaded song, 0 when none
inline qint32 PlayingSongIndex = -1; // play-queue index of the song that plays
inline qint32 MusicMenuIndex = 1;    // music view: 1 albums ... 8 album artists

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

inline tCDCovers CDCovers; // album cover controls of the music screen

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetMusicPlaybackGlobals()
{
    SongListShuffle = false;
    BASSStream = 0;
    PlayingSongIndex = -1;
    MusicMenuIndex = 1;
    CDCovers = decltype(CDCovers){};
}
inline const tGlobalsResetRegistrar MusicPlaybackGlobalsRegistrar{ResetMusicPlaybackGlobals};
