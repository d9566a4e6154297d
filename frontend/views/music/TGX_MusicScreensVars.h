#pragma once
// State of the music screens that the key dispatch and the screens share: the category the
// category row showed last, the option line of the now-playing and song-list screens, the
// photo slideshow that plays and the slideshow chooser.
#include "platform/GlobalsReset.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace ui {
class TControl;
class TImage;
class TLabel;
class TRectangle;
class TShadowEffect;
} // namespace ui

// The photo slideshow: chosen entry, load and run state, the pictures and the one shown.
struct tSlideshow
{
    int Folder = 0; // index of the chosen slideshow
    bool Loading = false;
    bool Running = false;
    bool Random = false;  // the chosen slideshow shows its pictures in random order
    bool Image_B = false; // the picture on show (or fading in) is on the upper layer
    QStringList ImgFileNames;
    QList<bool> Viewed; // per picture: already drawn in random order
    int Index = -1;     // picture shown; -1 before the first
    int Delay = 0;      // ticks left before the next cross-fade
    bool Paused = false;
    bool IndexChanged = false;
    QList<int> ViewOrder; // every index drawn, in order
};

// The slideshow chooser: its background rectangle holds every other part of it.
struct tSelectSlideshow
{
    QPointer<ui::TControl> RectBG;
    QPointer<ui::TShadowEffect> Shadow;
    QList<QPointer<ui::TRectangle>> SSRectl;
    QList<QPointer<ui::TImage>> SSImage;
    QList<QPointer<ui::TLabel>> SSLabel;
};

// Reset by ResetMusicScreensVarsGlobals.
struct tMusicScreensState
{
    int MusicCatPrevIndex = 0; // the category the category row showed last
    int OptionIndex = 1;       // option line 1..5 of the now-playing and song-list screens
    tSlideshow Slideshow;
    tSelectSlideshow SelectSlideshow;
};
inline tMusicScreensState MusicScreensState;
// The names the code uses.
inline int& MusicCatPrevIndex = MusicScreensState.MusicCatPrevIndex;
inline int& OptionIndex = MusicScreensState.OptionIndex;
inline tSlideshow& Slideshow = MusicScreensState.Slideshow;
inline tSelectSlideshow& SelectSlideshow = MusicScreensState.SelectSlideshow;

inline void ResetMusicScreensVarsGlobals()
{
    MusicScreensState = tMusicScreensState{};
}
inline const tGlobalsResetRegistrar MusicScreensVarsGlobalsRegistrar{ResetMusicScreensVarsGlobals};
