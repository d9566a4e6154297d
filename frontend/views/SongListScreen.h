#pragma once
// The song list over the now-playing background: the play queue in pages of seven with title
// and play time, the five options on the left (edit list, clear list, save as playlist,
// shuffle, repeat), the live length and position of the playing song, and in edit mode the
// chosen entry's album and artists above the list.
#include "frontend/views/MusicAlbumScreen.h"

#include <QList>

class TForm1;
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

// The box lies inside the now-playing background (Parent).
tSongListControls CreateSongListScreen(TForm1& form, ui::TImage* Parent);

void ShowMusicSongList(TForm1& form);
void UpdateMusicSongList(TForm1& form);
// Option clicks 1..5: the option is chosen, then Enter carries it out.
void MusicSL_OptionClick(TForm1& form, int Option);
