#pragma once
// The album screen over the music screen: the album's cover, name, artists, details line, the
// two actions and its tracks in pages of eight; and its song-details mode for one track. The
// page and text rules are in TGX_MusicScreensLogic.h.
#include "frontend/views/common/TGX_Screen.h"

#include <QList>
#include <QString>
#include <memory>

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

// The album panel as a screen: it owns its controls and the keys of the album and song-details
// rows.
class tMusicAlbumScreen final : public tScreen
{
public:
    tMusicAlbumScreen();
    void Create(tScreenHost& Host) override;
    // Opens the panel on the carousel's selection (ShowMusicAlbum(-2)).
    void Show() override;
    // The panel hidden at once (a mode switch); HideMusicAlbum fades it out.
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowMusicAlbumDetails || Row == RowMusicSongDetails; }
    // Album details: Up and Down move SongIndex over the two actions and the tracks, Enter adds
    // the album, plays it or opens the song's details, Back closes the panel. Song details: Up
    // and Down choose the action, Enter carries it out, Back returns to the album.
    void RowKey(const QString& Key) override;

    void ShowMusicAlbum(int iSongIndex);
    void UpdateMusicAlbum();
    void HideMusicAlbum();
    void ShowSongDetails();
    void MusicAlbum_Label_AddToNowPlayingClick();
    void MusicAlbum_Label_PlayAlbumClick();
    void MusicAlbum_TrackNameClick(const QString& LabelName);
    void MusicAlbum_Image_ChevronClick();
    void MusicAlbum_Image_ChevronUpClick();
    // Whether the action is chosen (white) in song details.
    bool SongDetailsAddChosen() const;
    bool SongDetailsPlayChosen() const;
    // Chooses the add action (true) or the play action in song details.
    void ChooseSongDetailsAction(bool Add);
    // The controls (shared with the form's MusicAlbum).
    const std::shared_ptr<tMusicAlbumControls>& Controls() const { return Controls_; }

private:
    tMusicAlbumControls* Panel() const;
    void MakeTrackRows(tMusicAlbumControls& P);
    void AlbumActionClick(bool AddToNowPlaying, const char* Name);
    void AlbumKey(const QString& Key);
    void SongKey(const QString& Key);
    bool AddLabelShowsQueued() const;
    void ShowQueued();

    tScreenHost* Host_ = nullptr;
    std::shared_ptr<tMusicAlbumControls> Controls_;
};
