#pragma once
// The photo slideshow screen: the slideshow chooser (frontend/views/photos/SlideshowChooser.cpp) and
// the viewer, two full-screen layers of backdrop and picture over the music now-playing screen,
// driven by Timer_PhotoViewer; and the background fetch of a web picture into a screen image.
#include "frontend/views/photos/TGX_PhotoPlayerLogic.h"
#include "frontend/views/common/TGX_Screen.h"

#include <QString>

namespace ui {
class TImage;
class TRectangle;
class TTimer;
} // namespace ui

struct tPhotoViewerControls
{
    // nested in this order; layer A's backdrop holds the rest and fades the whole viewer
    ui::TRectangle* Rectangle_PhotoViewer_1 = nullptr;
    ui::TImage* Image_PhotoViewer_1 = nullptr;
    ui::TRectangle* Rectangle_PhotoViewer_2 = nullptr;
    ui::TImage* Image_PhotoViewer_2 = nullptr;
    tRandomFn Random = SystemRandom();
};

// The rows RowSelectSlideshow (the chooser) and RowSlideshowPlaying (the running show).
class tPhotoViewerScreen final : public tScreen
{
public:
    // Builds the viewer, hidden, on Host's layout.
    void Create(tScreenHost& Host) override;
    // Opens the chooser (ShowSelectSlideshow).
    void Show() override;
    // Closes the chooser and hides the viewer.
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowSelectSlideshow || Row == RowSlideshowPlaying; }
    // The chooser's keys (Enter starts the chosen show), then the running show's: Left and
    // Right step, Enter pauses, Back stops.
    void RowKey(const QString& Key) override;
    // The viewer's timer (Timer_PhotoViewer, a child of the form made stopped by Create): its
    // 30 ms tick runs the player; the chooser's Enter starts it.
    ui::TTimer* Timer() const { return Timer_; }
    // One tick of the player over the viewer (Timer_PhotoViewerTimer).
    void ViewerTick();
    tPhotoViewerControls& Controls() { return Controls_; }

private:
    tPhotoViewerControls Controls_;
    ui::TTimer* Timer_ = nullptr;
    ui::TScaledLayout* ChooserLayout_ = nullptr; // the chooser is built on it when it opens
    bool Ticking_ = false;                       // a tick still waits for its picture
};

// Returns at once; the picture at URL is fetched in the background and shown in Image (made
// visible). Failures leave Image as it was; a picture whose Image is gone is dropped.
void LoadCloudImage(ui::TImage* Image, const QString& URL);
