#pragma once
// The song list over the now-playing background: the play queue in pages of seven with title
// and play time, the five options on the left (edit list, clear list, save as playlist,
// shuffle, repeat), the live length and position of the playing song, and in edit mode the
// chosen entry's album and artists above the list. The list belongs to the now-playing screen
// (tNowPlayingScreen, NowPlayingScreen.h), which makes it inside its background and hands it
// the keys of its rows; its routines are in SongListScreen.cpp.
#include "frontend/views/music/MusicAlbumScreen.h"

#include <QList>

namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tSongListControls
{
    ui::TImage* MusicSL_Image_LabelsBox = nullptr;
    ui::TLabel* MusicSL_Label_EditList = nullptr;
    ui::TLabel* MusicSL_Label_ClearList = nullptr;
    ui::TLabel* MusicSL_Label_SaveAsPlaylist = nullptr;
    ui::TLabel* MusicSL_Label_Shuffle = nullptr;
    ui::TLabel* MusicSL_Label_Repeat = nullptr;
    ui::TLabel* MusicNP_Label_NowPlaying = nullptr;
    ui::TLabel* MusicSL_Label_AlbumArtistInfo = nullptr;
    ui::TImage* MusicSL_Image_EQ = nullptr;
    // Made on the first opening, then kept: seven rows ("SongName_<i>", "SongTime_<i>") and the
    // position label right of the playing row's time.
    QList<tMusicSongList> SongListLabels;
    ui::TLabel* Label_CurrTime = nullptr;
    // Options 1..5.
    ui::TLabel* Option(int Index) const;
};
