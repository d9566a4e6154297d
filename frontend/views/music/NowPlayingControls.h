#pragma once
// The controls the music screens create in code: the now-playing cover with its five labels,
// and the wall of 96 covers that the music screensaver scrolls.
#include "platform/GlobalsReset.h"

#include <QList>
#include <QPointer>

namespace ui {
class TScaledLayout;
class TImage;
class TLabel;
class TEffect;
enum class TTextAlign;
} // namespace ui

struct tMusicNowPlayingLabels
{
    QPointer<ui::TLabel> Label_TrackName;
    QPointer<ui::TLabel> Label_Artist;
    QPointer<ui::TLabel> Label_Album;
    QPointer<ui::TLabel> Label_Time;
    QPointer<ui::TLabel> Label_Year;
};

struct tMusicScreenSaverCover
{
    QPointer<ui::TImage> Img;
};

struct tMusicScreenSaverCovers
{
    QList<tMusicScreenSaverCover> Cover;
    QPointer<ui::TImage> Box;
    QPointer<ui::TEffect> Blur; // made by the screensaver
};

// The wall: 12 columns by 8 rows of 175-pixel covers; image i lies in row i div 12, column
// 11 - i mod 12; the box starts 11 cover rows above the screen.
inline constexpr int cMSSColumns = 12;
inline constexpr int cMSSRows = 8;
inline constexpr int cMSSCoverSize = 175;

// Reset by ResetNowPlayingControlsGlobals.
inline QPointer<ui::TImage> MusicNowPlayingCover;
inline tMusicNowPlayingLabels MusicNowPlayingLabels;
inline tMusicScreenSaverCovers MSSCovers;

inline void ResetNowPlayingControlsGlobals()
{
    MusicNowPlayingCover = nullptr;
    MusicNowPlayingLabels = {};
    MSSCovers = {};
}
inline const tGlobalsResetRegistrar NowPlayingControlsGlobalsRegistrar{ResetNowPlayingControlsGlobals};

// Creates the wall on first use and the now-playing controls on the first call in music mode;
// every call puts the wall's images back to their start places and order. Both are children of
// the form's Layout.
void CreateMSSCovers(ui::TScaledLayout* Layout);
// Aligns the five now-playing labels (those that exist) to one side.
void AlignNowPlayingLabels(ui::TTextAlign a);
