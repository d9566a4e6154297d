/*
 * Drives a photo slideshow as a state machine that advances once per timer tick. A tick can load
 * the playlist, play it and fade the viewer out, in that order, and one tick may pass through more
 * than one of these stages. The state between ticks lives in the global Slideshow and in the two
 * layer opacities, which the tick reads back to learn how far a fade has come. GetNextIndex ends
 * the show by clearing Slideshow.Running, so callers must test that flag before they use the
 * index.
 */
#include "frontend/views/photos/TGX_PhotoPlayerLogic.h"

#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/views/music/TGX_MusicScreensVars.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/ui/UiPictureLimits.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kLayerWidth = 1920;
constexpr int kLayerHeight = 1080;
// At 30 ms a tick, the closing fade takes about 0.9 seconds, whatever the entry's own fade speed.
constexpr int kEndFadeTicks = 30;

// A picture larger than the screen is decoded straight down to it; one above the size rule
// is not decoded at all.
QImage DecodeScaled(QImageReader& r)
{
    // Must be set before the read, so that the orientation stored in a photo is applied to the
    // decoded image.
    r.setAutoTransform(true);
    return DecodeOutsidePicture(r, QSize(kLayerWidth, kLayerHeight));
}

// A cross-fade's picture; when it cannot be read the layers keep their roles, so the next
// tick starts the same transition with the next picture.
void LoadOrKeepLayers(tPhotoViewerLayers& Layers, const QString& Item, bool LayerB)
{
    try {
        Layers.LoadPicture(Item, LayerB);
    } catch (...) {
        // The caller flipped Image_B before loading. Undoing that, with the opacities still
        // untouched, leads the next tick into the same branch, where GetNextIndex moves on to
        // another picture.
        Slideshow.Image_B = !Slideshow.Image_B;
        throw;
    }
}

} // namespace

tRandomFn SystemRandom()
{
    return [](int n) { return n > 0 ? static_cast<int>(QRandomGenerator::global()->bounded(n)) : 0; };
}

int FadeTicks(const SlideshowRecord& Entry)
{
    // Speed 2 gives 60 ticks. The product is taken in 64 bits so it cannot overflow, and the lower
    // limit of 1 keeps the tick's 1.0 / S from dividing by zero.
    const qint64 s = qint64(Entry.GetTransSpeed()) * 30;
    return static_cast<int>(std::clamp<qint64>(s, 1, std::numeric_limits<int>::max()));
}

int HoldTicks(const SlideshowRecord& Entry)
{
    // A delay of 5 gives 150 ticks. Zero or less is allowed through: the tick then starts the next
    // transition without a hold.
    const qint64 h = qint64(Entry.GetDelay()) * 30;
    return static_cast<int>(
        std::clamp<qint64>(h, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double StepOpacity(double v, double Delta, int Steps)
{
    double n = v + Delta;
    // Repeated adding of 1/60 can end just beside 1, and the tick's tests against 0 and 1 would
    // miss the end of the fade. A value within a thousandth of a step of the grid is therefore
    // snapped to it: 59.99999 steps become 60/60.
    const double k = std::round(n * Steps);
    if (std::fabs(n * Steps - k) < 1e-3)
        n = k / Steps;
    return std::clamp(n, 0.0, 1.0);
}

int GetNextIndex(const SlideshowRecord& Entry, const tRandomFn& Random)
{
    const int n = Slideshow.ImgFileNames.size();
    // Keeps one flag per picture, so that the lookups by index below stay in range.
    if (Slideshow.Viewed.size() != n)
        Slideshow.Viewed = QList<bool>(n, false);
    int r = 0;
    if (Entry.GetRandom()) {
        // The draw below repeats until it hits an unviewed picture, so it may start only when one
        // exists. With Loop set, a fully viewed list is reset first; without it, r = n marks the
        // end.
        bool unviewed = std::find(Slideshow.Viewed.cbegin(), Slideshow.Viewed.cend(), false) != Slideshow.Viewed.cend();
        if (!unviewed && Entry.GetLoop()) {
            Slideshow.Viewed = QList<bool>(n, false);
            Slideshow.ViewOrder.clear();
            unviewed = n > 0;
        }
        if (unviewed) {
            do
                r = Random(n);
            while (r < 0 || r >= n || Slideshow.Viewed.at(r));
        } else {
            r = n;
        }
    } else {
        r = Slideshow.Index + 1;
    }
    // With three pictures, index 2 is followed by 3, which is past the end: Loop turns it into 0,
    // otherwise Running is cleared and 3 is returned.
    if (r > n - 1) {
        if (Entry.GetLoop() && n > 0)
            r = 0;
        else
            Slideshow.Running = false;
    } else {
        Slideshow.Viewed[r] = true;
    }
    Slideshow.ViewOrder.append(r);
    return r;
}

bool IsSlideshowPicture(const QString& FileName)
{
    // Cuts at either kind of slash, so a dot in a folder name is not taken for an extension:
    // "a.jpg/readme" leaves "readme", which has no dot and is refused.
    const QString name = FileName.mid(std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return QStringLiteral(".jpg;.jpeg;.png").contains(name.mid(dot).toLower());
}

QFileInfoList SlideshowFolderEntries(const QString& Dir)
{
    QFileInfoList entries =
        QDir(Dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Compares code units, so capitals come before small letters: "B.jpg" is listed ahead of
    // "a.jpg".
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return QString::compare(a.fileName(), b.fileName(), Qt::CaseSensitive) < 0;
    });
    return entries;
}

void ScanPhotoFolder(const QString& Dir, bool ScanSubDirs)
{
    const QFileInfoList entries = SlideshowFolderEntries(Dir);
    // Sub-folders are held back until the loop ends, so that a folder's own pictures come before
    // those beneath it.
    QStringList folders;
    for (const QFileInfo& fi : entries) {
        if (fi.isDir()) {
            if (ScanSubDirs && !fi.fileName().startsWith(QLatin1Char('.')) && !fi.isSymLink())
                folders.append(fi.fileName());
        } else if (IsSlideshowPicture(fi.fileName())) {
            Slideshow.ImgFileNames.append(PathJoin(Dir, fi.fileName()));
        }
    }
    for (const QString& f : folders)
        ScanPhotoFolder(PathJoin(Dir, f), ScanSubDirs);
}

void PhotoViewerTick(tPhotoViewerLayers& Layers, const tRandomFn& Random)
{
    // An index outside the database leaves a default entry and an empty playlist, which clears
    // Running, so the viewer is closed instead of played.
    const bool known = Slideshow.Folder >= 0 && Slideshow.Folder < SlideshowDB.Slideshows.size();
    const SlideshowRecord entry = known ? SlideshowDB.Slideshows.at(Slideshow.Folder) : SlideshowRecord();
    const int S = FadeTicks(entry);
    const double step = 1.0 / S;

    // load
    if (Slideshow.Loading && !Slideshow.Running) {
        try {
            Slideshow.Running = true;
            Slideshow.ImgFileNames.clear();
            if (known) {
                if (entry.GetSSType() == sstGooglePhotos)
                    Slideshow.ImgFileNames = Layers.AlbumPictures(entry);
                else
                    ScanPhotoFolder(MapPath(entry.GetFolder()), entry.GetScanSubDirs());
            }
            Slideshow.Viewed = QList<bool>(Slideshow.ImgFileNames.size(), false);
            Slideshow.ViewOrder.clear(); // a new show keeps no history of the last one
            Slideshow.Random = entry.GetRandom();
            Slideshow.Loading = false;
            Slideshow.Running = !Slideshow.ImgFileNames.isEmpty();
            Slideshow.Paused = false;
            Slideshow.IndexChanged = false;
            // In sequential play GetNextIndex adds one, so the first picture is 0. PrepareLayers
            // then makes both layers transparent, which sends the play stage below into its first
            // branch.
            Slideshow.Index = -1;
            Slideshow.Image_B = false;
            Layers.PrepareLayers(entry.GetBackgroundColor());
        } catch (const std::exception& e) {
            // back to idle
            Slideshow.Loading = false;
            Slideshow.Running = false;
            Layers.HideViewer();
            // Row changes only if it still names the playing slideshow, so a move to another row
            // is kept.
            if (Row == RowSlideshowPlaying)
                Row = RowMusicNowPlaying;
            ReportError(QStringLiteral("Timer_PhotoViewer"), e);
            return;
        }
    }

    // play
    if (!Slideshow.Loading && Slideshow.Running) {
        try {
            const double A = Layers.OpacityA();
            const double B = Layers.OpacityB();
            auto item = [](int i) { return Slideshow.ImgFileNames.value(i); };
            if (A <= 0) {
                Slideshow.Index = GetNextIndex(entry, Random);
                if (Slideshow.Running) {
                    Layers.LoadPicture(item(Slideshow.Index), false);
                    Layers.SetOpacityA(StepOpacity(0, step, S));
                    // The hold is set early but not counted yet: the A < 1 branch takes the
                    // following ticks until the fade-in is complete.
                    Slideshow.Delay = HoldTicks(entry);
                }
            } else if (A < 1) {
                Layers.SetOpacityA(StepOpacity(A, step, S));
            } else if (Slideshow.Delay <= 0) {
                // Layer B fades in over A to show one picture, then fades out to uncover the next
                // one in A. Image_B gives the direction: true while B rises or is held, false
                // while it falls or is gone.
                if (B <= 0) {
                    Slideshow.Index = GetNextIndex(entry, Random);
                    Slideshow.Image_B = !Slideshow.Image_B;
                    if (Slideshow.Running) {
                        LoadOrKeepLayers(Layers, item(Slideshow.Index), true);
                        Layers.SetOpacityB(StepOpacity(0, step, S));
                    }
                } else if (B < 1 && Slideshow.Image_B) {
                    Layers.SetOpacityB(StepOpacity(B, step, S));
                    // Delay stays at or below zero during a fade, which brings each tick back
                    // here. Only the finished fade refills it.
                    if (Layers.OpacityB() >= 1)
                        Slideshow.Delay = HoldTicks(entry);
                } else if (B > 0 && !Slideshow.Image_B) {
                    Layers.SetOpacityB(StepOpacity(B, -step, S));
                    if (Layers.OpacityB() <= 0)
                        Slideshow.Delay = HoldTicks(entry);
                } else {
                    Slideshow.Index = GetNextIndex(entry, Random);
                    Slideshow.Image_B = !Slideshow.Image_B;
                    if (Slideshow.Running) {
                        // B is fully opaque here, so A's picture can be replaced unseen before B
                        // starts to fade.
                        LoadOrKeepLayers(Layers, item(Slideshow.Index), false);
                        Layers.SetOpacityB(StepOpacity(1, -step, S));
                    }
                }
            } else if (Slideshow.Paused) {
                // Pausing takes effect only between fades. Delay is pinned at 1, so after resuming
                // one tick counts it to 0 and the following one starts a transition. A changed
                // index is loaded into whichever layer is visible.
                Slideshow.Delay = 1;
                if (Slideshow.IndexChanged) {
                    Layers.LoadPicture(item(Slideshow.Index), B > 0);
                    Slideshow.IndexChanged = false;
                }
            } else {
                --Slideshow.Delay;
            }
        } catch (const std::exception& e) {
            // the item is skipped: the next tick starts the next transition
            ReportError(QStringLiteral("Timer_PhotoViewer"), e);
            return;
        }
    }

    // end
    if (!Slideshow.Loading && !Slideshow.Running && Layers.ViewerShown()) {
        const double A = Layers.OpacityA();
        // Layer A's backdrop carries the whole viewer, so lowering its opacity alone fades
        // everything. The viewer is hidden once it reaches 0.
        if (A > 0) {
            Layers.SetOpacityA(StepOpacity(A, -1.0 / kEndFadeTicks, kEndFadeTicks));
        } else {
            Layers.HideViewer();
            if (Row == RowSlideshowPlaying)
                Row = RowMusicNowPlaying;
        }
    }
}

QImage DecodeLayerPicture(const QString& FileName)
{
    QImageReader r(FileName);
    return DecodeScaled(r);
}

QImage DecodeLayerPicture(const QByteArray& Bytes)
{
    QBuffer b;
    // The reader only borrows the buffer, so the buffer is declared first to outlive it. Data must
    // be set before opening, because an open QBuffer refuses setData.
    b.setData(Bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    return DecodeScaled(r);
}
