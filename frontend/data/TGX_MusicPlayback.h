#pragma once
// Globals of the music playback and album screens that the music database routines read.
// They belong to the playback and views; these declarations stand in until those land.
#include <QList>
#include <cstdint>

class QGraphicsItem;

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

// Reset with CDCovers by ResetMusicPlaybackGlobals.
struct tMusicPlaybackState
{
    bool SongListShuffle = false;     // shuffle play is on
    quint32 BASSStream = 0;           // audio stream of the loaded song, 0 when none
    qint32 PlayingSongIndex = -1;     // play-queue index of the song that plays
    qint32 MusicMenuIndex = 1;        // music view: 1 albums ... 8 album artists
    quint32 BASSSource = 0;           // file stream of the current song
    quint32 BASSHandle = 0;           // owner window of the engine's boxes; stays 0
    qint32 BASSModuleCount = 0;       // set to 0 at engine start-up, otherwise unused
    qint32 BASSSampleCount = 0;       // as BASSModuleCount
    qint32 BASSStreamCount = 0;       // as BASSModuleCount
    qint32 PrevPlayingSongIndex = -1; // queue index the now-playing labels show; -1 refreshes them
    qint32 SongIndex = -1;            // queue entry chosen on the song list
    bool SongListRepeat = false;      // the queue starts again after its last entry

    tCDCovers CDCovers; // album cover controls of the music screen
};
inline tMusicPlaybackState MusicPlaybackState;
// The names the code uses.
inline bool& SongListShuffle = MusicPlaybackState.SongListShuffle;
inline quint32& BASSStream = MusicPlaybackState.BASSStream;
inline qint32& PlayingSongIndex = MusicPlaybackState.PlayingSongIndex;
inline qint32& MusicMenuIndex = MusicPlaybackState.MusicMenuIndex;
inline quint32& BASSSource = MusicPlaybackState.BASSSource;
inline quint32& BASSHandle = MusicPlaybackState.BASSHandle;
inline qint32& BASSModuleCount = MusicPlaybackState.BASSModuleCount;
inline qint32& BASSSampleCount = MusicPlaybackState.BASSSampleCount;
inline qint32& BASSStreamCount = MusicPlaybackState.BASSStreamCount;
inline qint32& PrevPlayingSongIndex = MusicPlaybackState.PrevPlayingSongIndex;
inline qint32& SongIndex = MusicPlaybackState.SongIndex;
inline bool& SongListRepeat = MusicPlaybackState.SongListRepeat;
inline tCDCovers& CDCovers = MusicPlaybackState.CDCovers;

// Puts every global of this header back to its first value (locks excepted); the tests run
// it before every test.
#include "platform/GlobalsReset.h"
inline void ResetMusicPlaybackGlobals()
{
    MusicPlaybackState = tMusicPlaybackState{};
}
inline const tGlobalsResetRegistrar MusicPlaybackGlobalsRegistrar{ResetMusicPlaybackGlobals};
