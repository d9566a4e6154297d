#pragma once
// The photo slideshow viewer: two full-screen layers of backdrop and picture over the music
// now-playing screen, driven by Timer_PhotoViewer; and the background fetch of a web picture
// into a screen image.
#include "frontend/views/TGX_PhotoPlayerLogic.h"

#include <QString>

class TForm1;
namespace ui {
class TImage;
class TRectangle;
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

// Builds the viewer, hidden, on the form's scaled layout and gives Timer_PhotoViewer its tick.
tPhotoViewerControls CreatePhotoViewer(TForm1& form);
// One tick of the player over the form's viewer.
void Timer_PhotoViewerTimer(TForm1& form);

// Returns at once; the picture at URL is fetched in the background and shown in Image (made
// visible). Failures leave Image as it was; a picture whose Image is gone is dropped.
void LoadCloudImage(ui::TImage* Image, const QString& URL);
