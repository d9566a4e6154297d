// The keys of the slideshow chooser and the running slideshow opened from the now-playing screen
// (the album panel and the now-playing screen with its song list answer their rows' keys
// themselves: tMusicAlbumScreen, tNowPlayingScreen).
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/TGX_MusicScreensLogic.h"
#include "frontend/views/TGX_MusicScreensVars.h"
#include "shared/TGX_Translations.h"

namespace {

const QString kLeft = QStringLiteral("Left"), kRight = QStringLiteral("Right"), kUp = QStringLiteral("Up"),
              kDown = QStringLiteral("Down"), kEnter = QStringLiteral("EnterOK"), kBack = QStringLiteral("Back");

// The chooser's background rectangle holds the rest of it.
void FreeSelectSlideshow()
{
    ui::TControl* bg = SelectSlideshow.RectBG;
    SelectSlideshow.RectBG = nullptr;
    delete bg;
}

void SelectSlideshowKey(TForm1& form, const QString& Key)
{
    if (Key == kUp || Key == kDown) {
        if (Key == kUp && Slideshow.Folder > 0)
            --Slideshow.Folder;
        else if (Key == kDown && Slideshow.Folder < SlideshowDB.Slideshows.size() - 1)
            ++Slideshow.Folder;
        MusicScreens().ShowSelectSlideshow();
    } else if (Key == kEnter) {
        if (!SlideshowDB.Slideshows.isEmpty()) {
            Slideshow.Loading = true;
            if (form.Timer_PhotoViewer)
                form.Timer_PhotoViewer->SetEnabled(true);
            Row = RowSlideshowPlaying;
        } else {
            Row = RowMusicNowPlaying;
        }
        FreeSelectSlideshow();
    } else if (Key == kBack) {
        Row = RowMusicNowPlaying;
        FreeSelectSlideshow();
    }
}

void SlideshowPlayingKey(const QString& Key)
{
    if (Key == kLeft || Key == kRight) {
        tSlideshowKeyState s;
        s.Random = Slideshow.Random;
        s.Index = Slideshow.Index;
        s.Pictures = Slideshow.ImgFileNames.size();
        s.ViewOrder = Slideshow.ViewOrder;
        s.Paused = Slideshow.Paused;
        s.IndexChanged = Slideshow.IndexChanged;
        SlideshowStep(s, Key == kRight);
        Slideshow.Index = s.Index;
        Slideshow.Paused = s.Paused;
        Slideshow.IndexChanged = s.IndexChanged;
    } else if (Key == kEnter) {
        Slideshow.Paused = !Slideshow.Paused;
    } else if (Key == kBack) {
        Slideshow.Running = false;
        Row = RowMusicNowPlaying;
    }
}

} // namespace

bool TForm1::MusicScreensRowKey(const QString& Key)
{
    switch (Row) {
    case RowSelectSlideshow: SelectSlideshowKey(*this, Key); return true;
    case RowSlideshowPlaying: SlideshowPlayingKey(Key); return true;
    default: return false;
    }
}
