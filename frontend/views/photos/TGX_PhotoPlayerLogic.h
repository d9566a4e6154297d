#pragma once
// The photo slideshow player: the 30 ms tick that loads a slideshow, fades its pictures in
// over each other on two layers and fades the viewer out at the end; the next-picture rule and
// the folder scan. The screen side is reached through tPhotoViewerLayers so the tick runs in
// tests without a screen.
#include <QImage>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class SlideshowRecord;

// A uniform draw from 0 to n - 1.
using tRandomFn = std::function<int(int n)>;
tRandomFn SystemRandom();

class tPhotoViewerLayers
{
public:
    virtual ~tPhotoViewerLayers() = default;
    // Opacity of layer A's backdrop (the whole viewer) and of layer B's backdrop.
    virtual double OpacityA() const = 0;
    virtual void SetOpacityA(double v) = 0;
    virtual double OpacityB() const = 0;
    virtual void SetOpacityB(double v) = 0;
    // Layer A's backdrop is shown (and with it the viewer).
    virtual bool ViewerShown() const = 0;
    // Both backdrops transparent, shown and filled with Backdrop; both images opaque and
    // shown; the viewer in front of the screen.
    virtual void PrepareLayers(quint32 Backdrop) = 0;
    // Hides the viewer (layer A's backdrop), layer B transparent, image B shown.
    virtual void HideViewer() = 0;
    // Shows playlist item Item in image B (LayerB) or image A; raises when it cannot be read.
    virtual void LoadPicture(const QString& Item, bool LayerB) = 0;
    // The pictures of an album entry, in listing order.
    virtual QStringList AlbumPictures(const SlideshowRecord& Entry) = 0;
};

// Fade length and hold time of an entry in ticks (a speed below 1 fades in one tick).
int FadeTicks(const SlideshowRecord& Entry);
int HoldTicks(const SlideshowRecord& Entry);
// v + Delta, kept on the grid of 1/Steps so that a fade ends exactly at 0 or 1; clamped to 0..1.
double StepOpacity(double v, double Delta, int Steps);

// The next playlist index of the playing entry; may clear Slideshow.Running.
int GetNextIndex(const SlideshowRecord& Entry, const tRandomFn& Random);
// Whether a file name counts as a slideshow picture (its extension inside ".jpg;.jpeg;.png").
bool IsSlideshowPicture(const QString& FileName);
// Appends the pictures of Dir in name order (and, with ScanSubDirs, of its sub-folders, depth first; folders
// whose name begins with "." and links to folders are not entered) to Slideshow.ImgFileNames.
void ScanPhotoFolder(const QString& Dir, bool ScanSubDirs);
// The entries of a slideshow folder (hidden and system ones included) ordered by name, code
// unit by code unit as the library's folder scan orders its files: the order a Windows
// listing returns on its file systems, whatever order the Linux file system keeps.
QFileInfoList SlideshowFolderEntries(const QString& Dir);

// The player's tick over the global Slideshow, SlideshowDB and Row.
void PhotoViewerTick(tPhotoViewerLayers& Layers, const tRandomFn& Random);

// A picture file decoded straight to fit 1920 x 1080 (never enlarged); null when unreadable.
QImage DecodeLayerPicture(const QString& FileName);
QImage DecodeLayerPicture(const QByteArray& Bytes);
