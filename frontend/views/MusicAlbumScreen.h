#pragma once
// The album screen over the music screen: the album's cover, name, artists, details line, the
// two actions and its tracks in pages of eight; and its song-details mode for one track. The
// page and text rules are in TGX_MusicScreensLogic.h.
#include <QList>
#include <QString>

class TForm1;
namespace ui {
class TImage;
class TLabel;
} // namespace ui

// One track row: the title (named "TrackName_" and the track it shows) and the play time.
struct tMusicSongList
{
    ui::TLabel* Name = nullptr;
    ui::TLabel* Time = nullptr;
};

struct tMusicAlbumControls
{
    ui::TImage* Music_Image_AlbumBG = nullptr;
    ui::TImage* MusicAlbum_Image_CDCover = nullptr;
    ui::TLabel* MusicAlbum_Label_MenuAlbum = nullptr;
    ui::TLabel* MusicAlbum_Label_MenuActions = nullptr;
    ui::TLabel* MusicAlbum_Label_AlbumName = nullptr;
    ui::TLabel* MusicAlbum_Label_Artist = nullptr;
    ui::TLabel* MusicAlbum_Label_AlbumDetails = nullptr;
    ui::TLabel* MusicAlbum_Label_AddToNowPlaying = nullptr;
    ui::TLabel* MusicAlbum_Label_PlayAlbum = nullptr;
    ui::TImage* Image_AlbumDetails_BackButton = nullptr;
    ui::TImage* MusicAlbum_Image_ChevronUp = nullptr;
    ui::TImage* MusicAlbum_Image_Chevron = nullptr;
    QList<tMusicSongList> AlbumTrackLabels; // made on the first opening, then kept
};

tMusicAlbumControls CreateMusicAlbumScreen(TForm1& form);

void ShowMusicAlbum(TForm1& form, int iSongIndex);
void UpdateMusicAlbum(TForm1& form);
void HideMusicAlbum(TForm1& form);
void ShowSongDetails(TForm1& form);
void MusicAlbum_Label_AddToNowPlayingClick(TForm1& form);
void MusicAlbum_Label_PlayAlbumClick(TForm1& form);
void MusicAlbum_TrackNameClick(TForm1& form, const QString& LabelName);
void MusicAlbum_Image_ChevronClick(TForm1& form);
void MusicAlbum_Image_ChevronUpClick(TForm1& form);
// Whether the action is chosen (white) in song details.
bool SongDetailsAddChosen(TForm1& form);
bool SongDetailsPlayChosen(TForm1& form);
// Chooses the add action (true) or the play action in song details.
void ChooseSongDetailsAction(TForm1& form, bool Add);
