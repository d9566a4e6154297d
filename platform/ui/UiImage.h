#pragma once
// TImage: a picture control. The bitmap is drawn by its wrap mode: Fit (keep the
// aspect, as large as fits, centred), Stretch (fill the control), Original (own
// size at the top-left), Center (own size, centred), Place (like Fit but never
// enlarged) or Tile.
#include "platform/ui/UiControl.h"
#include "platform/ui/UiPicture.h"
#include <QFuture>
#include <QImage>
#include <functional>

class QGraphicsItem;
class QGraphicsView;
class QRegion;

namespace ui {

enum class TImageWrapMode {
    Fit,
    Stretch,
    Original,
    Center,
    Place,
    Tile
};

class TImage : public TControl
{
    Q_OBJECT
public:
    explicit TImage(TControl* parent = nullptr, const QString& name = {});
    ~TImage() override;

    // The pixels (a deferred picture is decoded here).
    const QImage& Bitmap() const { return picture_.Image(); }
    void SetBitmap(const QImage& image);
    // The picture as assigned: a deferred one stays undecoded until it is drawn.
    const TPicture& Picture() const { return picture_; }
    void SetPicture(const TPicture& picture);
    // Loads a picture file; false (and the picture unchanged) when it cannot be read.
    bool LoadFromFile(const QString& path);
    // Like LoadFromFile, but the pixels are decoded on a worker thread while the caller goes
    // on: the first paint or read of the pixels waits for them. A file whose header does not
    // read as a picture is loaded as LoadFromFile does; a picture that then fails to decode
    // reads as a null image. Another control loading the same file meanwhile shares the
    // decoding.
    bool LoadFromFileAhead(const QString& path);
    // Whether the picture's pixels can be had without waiting: false only while the decoding
    // LoadFromFileAhead started still runs.
    bool PictureReady() const { return !decoding_.isValid() || decoding_.isFinished(); }
    void Clear();
    bool IsEmpty() const { return picture_.IsNull(); }
    // The file last loaded (empty after SetBitmap/Clear).
    QString FileName() const { return fileName_; }

    TImageWrapMode WrapMode() const { return wrapMode_; }
    void SetWrapMode(TImageWrapMode m);
    // Where the bitmap lands in local coordinates for the current wrap mode.
    QRectF PictureRect() const;
    // The part of the control (local units) that a control stacked over it hides: it is not
    // drawn. Empty (the default): none.
    QRectF HiddenPart() const { return hiddenPart_; }
    bool DrawsNothing() const override { return picture_.IsNull(); }
    void SetHiddenPart(const QRectF& part);
    // The part of the control (local units) that hides what lies under it: where its picture
    // is opaque (OpaqueCore), while the control shows at full opacity; empty when none.
    QRectF OpaquePart() const;
    // Whether the control hides what lies under the whole of its place.
    bool HidesItsPlace() const;
    // Says that the control's present size is the one it comes to rest at (the last step of an
    // animation of its size): it is then drawn from a scaled copy, as at rest, instead of
    // through the painter as while its size changes, so no later paint has to draw it again.
    void SettleSize() { settledSize_ = LocalRect().size(); }
    // Whether the control is at the size it was last said to come to rest at.
    bool SizeSettled() const { return settledSize_ == LocalRect().size(); }

protected:
    void Paint(QPainter* painter) override;

private:
    TPicture picture_;
    QString fileName_;
    QFuture<QImage> decoding_; // of the picture loaded ahead, while it is shown
    TImageWrapMode wrapMode_ = TImageWrapMode::Fit;
    QRectF hiddenPart_;
    QSizeF settledSize_;
};

// Whether every pixel of a picture is opaque (remembered per picture).
bool OpaquePicture(const QImage& picture);
// A rectangle of a picture's pixels, about its centre, in which every pixel is opaque: the
// whole picture when it has no transparent pixel, inside rounded or framed corners otherwise;
// empty when the centre is not opaque (remembered per picture).
QRect OpaqueCore(const QImage& picture);

// Scales Picture ahead of its first paint in a control that stretches it over the same place
// as Like (a control of the same size, drawn at rest), on another thread, so that the paint
// finds it scaled; the copy is kept until that paint, or until newer ones push it out. Nothing
// when Like does not stretch its picture or has not been drawn at rest. Main thread.
void ScaleAheadLike(const TImage* like, const QImage& picture);

// Scales, side by side on the cores, the pictures that the paint of Region (device pixels of
// View's viewport) will draw and has no scaled copy of yet, so that the paint only copies them;
// pictures for which Unseen holds are left out. The copies are kept for that paint: EndPaint
// lets go of those it did not take. Main thread.
void ScaleForPaint(const QGraphicsView* view, const QRegion& region, const std::function<bool(const QGraphicsItem*)>& unseen);
void EndPaint();

// Lets go of the scaled copies of pictures kept for controls that are hidden now and of the
// copies kept for reuse (each is made again when next drawn), and of the pixels of pictures
// that only hidden controls draw and that can be decoded again. Main thread.
void ReleaseUnshownCopies();

} // namespace ui
