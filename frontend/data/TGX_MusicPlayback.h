#pragma once
// Globals of the music playback and album screens that the music database routines read.
// They belong to the playback and views; these declarations stand in until those land.
#include <QList>
#include <cstdint>

class QGraphicsItem;

// Reset with CDCovers by ResetMusicPlaybackGlobals.
inline bool SongListShuffle = false;     // shuffle play is on
inline quint32 BASSStream = 0;           // audio stream of the loaded song, 0 when none
inline qint32 PlayingSongIndex = -1;     // play-queue index of the song that plays
inline qint32 MusicMenuIndex = 1;        // music view: 1 albums ... 8 album artists
inline quint32 BASSSource = 0;           // file stream of the current song
inline quint32 BASSHandle = 0;           // owner window of the engine's boxes; stays 0
inline qint32 BASSModuleCount = 0;       // set to 0 at engine start-up, otherwise unused
inline qint32 BASSSampleCount = 0;       // as BASSModuleCount
inline qint32 BASSStreamCount = 0;       // as BASSModuleCount
inline qint32 PrevPlayingSongIndex = -1; // queue index the now-playing labels show; -1 refreshes them
inline qint32 SongIndex = -1;            // queue entry chosen on the song list
inline bool SongListRepeat = false;      // the queue starts again after its last entry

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
    BASSSource = 0;
    BASSHandle = 0;
    BASSModuleCount = 0;
    BASSSampleCount = 0;
    BASSStreamCount = 0;
    PrevPlayingSongIndex = -1;
    SongIndex = -1;
    SongListRepeat = false;
    CDCovers = decltype(CDCovers){};
}
inline const tGlobalsResetRegistrar MusicPlaybackGlobalsRegistrar{ResetMusicPlaybackGlobals};
