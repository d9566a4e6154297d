#pragma once
// The slideshow chooser: a framed panel over the now-playing screen with one line per
// slideshow (thumbnail on the entry's backdrop colour and name). It belongs to the photo
// slideshow screen (tPhotoViewerScreen, PhotoViewer.h), which hands it the keys of
// RowSelectSlideshow; its controls are held in SelectSlideshow.
class QString;
namespace ui {
class TScaledLayout;
} // namespace ui

// Opens the chooser on Layout (first line highlighted) when it is closed, then highlights the
// line of Slideshow.Folder and brings the panel to the front.
void ShowSelectSlideshow(ui::TScaledLayout* Layout);
// A key of the chooser: Up and Down move the line, Enter chooses, Back closes. True when Enter
// chose a show to start (Slideshow.Loading set, Row on the running show).
bool SelectSlideshowKey(const QString& Key);
// Deletes the chooser's panel (its background rectangle holds the rest of it).
void FreeSelectSlideshow();
