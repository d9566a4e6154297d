#pragma once
// The now-playing screen: the full-screen background with the five options on the left, the
// song's title, artists, album, time and year right of the cover, and the back button. The
// cover (MusicNowPlayingCover, NowPlayingControls.h) moves between its large place here, the
// small corner place of the browse screens and the screensaver place. The song list
// (SongListScreen.h) lies inside its background and belongs to this screen, as do the music
// screensavers (MusicScreenSaver.h). The media player timer's tick lives here too.
#include "frontend/views/music/SongListScreen.h"
#include "frontend/views/common/TGX_Screen.h"

#include <QStringList>
#include <memory>

class QColor;
namespace ui {
class TControl;
class TImage;
class TLabel;
class TTimer;
} // namespace ui

struct tNowPlayingControls
{
    ui::TImage* Music_Image_NowPlayingBackground = nullptr;
    ui::TImage* MusicNP_Image_Labels = nullptr;
    ui::TLabel* MusicNP_Label_ViewSongList = nullptr;
    ui::TLabel* MusicNP_Label_Visualize = nullptr;
    ui::TLabel* MusicNP_Label_PlayPictures = nullptr;
    ui::TLabel* MusicNP_Label_Shuffle = nullptr;
    ui::TLabel* MusicNP_Label_Repeat = nullptr;
    ui::TLabel* MusicNP_Label_TrackName = nullptr;
    ui::TLabel* MusicNP_Label_Artist = nullptr;
    ui::TLabel* MusicNP_Label_Album = nullptr;
    ui::TLabel* MusicNP_Label_Time = nullptr;
    ui::TLabel* MusicNP_Label_Year = nullptr;
    ui::TImage* Image_NowPlaying_BackButton = nullptr;
    // Options 1..5 at [0..4].
    ui::TLabel* Option(int Index) const;
};

// The large place of the cover and the small one of the browse screens.
inline constexpr double kNowPlayingCoverX = 490, kNowPlayingCoverY = 302, kNowPlayingCoverSize = 474;
inline constexpr double kSmallCoverX = 18, kSmallCoverY = 898, kSmallCoverSize = 170;

// A label of the now-playing and song-list screens: the screens' font, one line, sized to its
// text, taking no clicks.
ui::TLabel* NowPlayingLabel(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal size, const QColor& colour);

// The now-playing screen with its song list: it owns their controls and the keys of the
// now-playing, song-list and song-list edit rows.
class tNowPlayingScreen final : public tScreen
{
public:
    tNowPlayingScreen();
    // The now-playing controls, then the song list's inside their background.
    void Create(tScreenHost& Host) override;
    void Show() override { ShowMusicNowPlaying(); }
    // The background (with the song list) hidden at once (a mode switch).
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override
    {
        return Row == RowMusicNowPlaying || Row == RowMusicSongList || Row == RowMusicSongListEdit;
    }
    // Now playing: Up and Down move OptionIndex over the five options, Enter carries the option
    // out, Back closes the screen. Song list: the options likewise, Right goes into the list,
    // Back returns to now playing. Edit: Up and Down move SongIndex over the queue, Enter plays
    // the entry, Left and Back return to the options.
    void RowKey(const QString& Key) override;

    void ShowMusicNowPlaying();
    void UpdateMusicNowPlaying();
    void HideMusicNowPlaying();
    void GrowCDCover();
    void ShrinkCDCover();
    // Option clicks 1..5: the option is chosen, then Enter carries it out.
    void MusicNP_OptionClick(int Option);
    // The media player timer's tick: the song's labels when the playing entry changed, the
    // times, and the screensaver wall's scroll.
    void Timer_MediaPlayerTimer();
    // The now-playing refresh of the engine: the album's cover and the five texts (track,
    // artists, album, time, year) on the screensaver panel and on this screen.
    void ShowNowPlayingSong(int AlbumIndex, const QStringList& Labels);
    // The blank picture on the now-playing cover (music stopped).
    void ClearNowPlayingCover();

    // The song list (SongListScreen.cpp).
    void ShowMusicSongList();
    void UpdateMusicSongList();
    // Option clicks 1..5: the option is chosen, then Enter carries it out.
    void MusicSL_OptionClick(int Option);

    // The music screensavers (MusicScreenSaver.cpp): the screensaver timer's tick.
    void Timer_MusicScreenSaverUpdateTimer();
    void LoadMusicScreenSaver();
    // Fills the 96 wall places with random album covers (the skin icon without albums) and
    // fades them in, one place a step after the other in a random order.
    void LoadMusicScreenSaverCovers();
    // The drawing part of the fill: every place gets its picture at opacity 0; false after a
    // fault.
    bool FillMusicScreenSaverCovers();
    // One media-timer step of the wall while its box shows: down by the scroll step, a row back
    // to the top every 175 pixels, and a new wall when row 0 would leave.
    void ScrollMusicScreenSaver();
    // Cover and details change sides (only while music plays).
    void SlideMusicScreenSaver();
    void HideMusicScreenSaver();
    void LoadLightsOutScreenSaver();
    // The wall, its panel and the cover over whatever was opened above them.
    void BringMusicScreenSaverToFront();

    // The controls of the screen and of its song list.
    const std::shared_ptr<tNowPlayingControls>& Controls() const { return Controls_; }
    const std::shared_ptr<tSongListControls>& SongListControls() const { return SongList_; }
    // The screen's timers, children of the form (made stopped with Create): the media player
    // timer (Timer_MediaPlayer, 163 ms until the start sets it for the screen's height) and the
    // music screensaver timer (Timer_MusicScreenSaverUpdate, 45 s until the settings' delay).
    ui::TTimer* MediaPlayerTimer() const { return MediaPlayerTimer_; }
    ui::TTimer* ScreenSaverTimer() const { return ScreenSaverTimer_; }

private:
    tNowPlayingControls* Screen() const;
    tSongListControls* SongList() const;
    ui::TImage* Cover();
    ui::TImage* PanelBox() const;
    void FrontOfRemote();
    void CreateSongList(ui::TImage* Parent);
    // Up and Down step the option lines 1-5 (now playing's and the song list's alike); false for
    // any other key.
    static bool StepOption(const QString& Key);
    void NowPlayingKey(const QString& Key);
    void SongListOptionsKey(const QString& Key);
    void SongListEditKey(const QString& Key);

    tScreenHost* Host_ = nullptr;
    std::shared_ptr<tNowPlayingControls> Controls_;
    std::shared_ptr<tSongListControls> SongList_;
    ui::TTimer* MediaPlayerTimer_ = nullptr;
    ui::TTimer* ScreenSaverTimer_ = nullptr;
};
