#pragma once
// The now-playing screen: the full-screen background with the five options on the left, the
// song's title, artists, album, time and year right of the cover, and the back button. The
// cover (MusicNowPlayingCover, NowPlayingControls.h) moves between its large place here, the
// small corner place of the browse screens and the screensaver place. The media player timer's
// tick lives here too.
#include <QStringList>

class QColor;
class TForm1;
namespace ui {
class TControl;
class TImage;
class TLabel;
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

tNowPlayingControls CreateNowPlayingScreen(TForm1& form);

// The large place of the cover and the small one of the browse screens.
inline constexpr double kNowPlayingCoverX = 490, kNowPlayingCoverY = 302, kNowPlayingCoverSize = 474;
inline constexpr double kSmallCoverX = 18, kSmallCoverY = 898, kSmallCoverSize = 170;

// A label of the now-playing and song-list screens: the screens' font, one line, sized to its
// text, taking no clicks.
ui::TLabel* NowPlayingLabel(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal size, const QColor& colour);

void ShowMusicNowPlaying(TForm1& form);
void UpdateMusicNowPlaying(TForm1& form);
void HideMusicNowPlaying(TForm1& form);
void GrowCDCover(TForm1& form);
void ShrinkCDCover(TForm1& form);
// Option clicks 1..5: the option is chosen, then Enter carries it out.
void MusicNP_OptionClick(TForm1& form, int Option);
// The media player timer's tick: the song's labels when the playing entry changed, the times,
// and the screensaver wall's scroll.
void Timer_MediaPlayerTimer(TForm1& form);
// The now-playing refresh of the engine: the album's cover and the five texts (track, artists,
// album, time, year) on the screensaver panel and on this screen.
void ShowNowPlayingSong(TForm1& form, int AlbumIndex, const QStringList& Labels);
// The blank picture on the now-playing cover (music stopped).
void ClearNowPlayingCover(TForm1& form);
