#include "platform/ui/UiImage.h"
#include "platform/ui/UiBlit.h"
#include "platform/ui/UiPictureLimits.h"
#include <QDateTime>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Pictures loaded from files that some control still shows: loading the same unchanged file
// again (the splash and the main screen both show the default background) shares the
// decoded pixels instead of decoding a second copy.
struct tLoadedFile
{
    QString path;
    QDateTime modified;
    qint64 size = 0;
    QImage image;
    // The decoding still running on a worker (LoadFromFileAhead); image is null until then.
    QFuture<QImage> decoding;
};

QList<tLoadedFile>& LoadedFiles()
{
    static auto* files = new QList<tLoadedFile>; // outlives every control
    return *files;
}

// Takes the pixels of a decoding run on a worker, waiting for them when Wait is set.
void Settle(tLoadedFile& f, bool wait)
{
    if (!f.decoding.isValid() || (!wait && !f.decoding.isFinished()))
        return;
    f.image = f.decoding.result();
    f.decoding = QFuture<QImage>();
}

// Lets go of pictures no control holds any more (and of pictures that did not decode).
void ForgetUnusedFiles()
{
    for (tLoadedFile& f : LoadedFiles())
        Settle(f, false);
    LoadedFiles().removeIf([](const tLoadedFile& f) {
        return !f.decoding.isValid() && (f.image.isNull() || f.image.isDetached());
    });
}

bool SameFile(const tLoadedFile& f, const QString& path, const QFileInfo& info)
{
    return f.path == path && f.modified == info.lastModified() && f.size == info.size();
}

// The picture of a control as last drawn: scaled to the device pixels it covered and in a
// format the painter copies without converting, so a repaint at the same size costs a plain
// copy (no scaling, no conversion, no helper threads). Kept per control until its picture
// changes or it goes.
struct tDrawnCopy
{
    QImage image;
    qint64 from = 0;  // cacheKey of the picture it was made from
    QSize lastTarget; // device size asked for by the last paint
    QPixmap tile;     // the picture as a pixmap, for tiling
    qint64 tileFrom = 0;
    bool resized = false; // the last paint went through the painter while the size changed
};

QHash<const TImage*, tDrawnCopy>& DrawnCopies()
{
    static auto* copies = new QHash<const TImage*, tDrawnCopy>; // outlives every control
    return *copies;
}

// Scaled copies that controls let go of, kept for a while: on the cover wall every key moves
// each picture to the next cell, and the cell it lands in takes the copy made for the cell it
// left instead of scaling the picture again. Bounded in number and bytes; the newest first.
struct tSpareCopy
{
    qint64 from = 0;
    QImage image;
};

QList<tSpareCopy>& SpareCopies()
{
    static auto* spares = new QList<tSpareCopy>; // outlives every control
    return *spares;
}

constexpr qsizetype kSpareCount = 96;
constexpr qsizetype kSpareBytes = qsizetype(16) << 20;

void KeepSpare(qint64 from, const QImage& image)
{
    if (from == 0 || image.isNull())
        return;
    QList<tSpareCopy>& spares = SpareCopies();
    spares.removeIf([&](const tSpareCopy& s) { return s.from == from && s.image.size() == image.size(); });
    spares.prepend({from, image});
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < spares.size(); ++i) {
        bytes += spares[i].image.sizeInBytes();
        if (i >= kSpareCount || bytes > kSpareBytes) {
            spares.resize(i);
            break;
        }
    }
}

// The kept copy of picture From at Size, taken out of the spares (a null image when none).
QImage TakeSpare(qint64 from, QSize size)
{
    QList<tSpareCopy>& spares = SpareCopies();
    for (qsizetype i = 0; i < spares.size(); ++i)
        if (spares[i].from == from && spares[i].image.size() == size)
            return spares.takeAt(i).image;
    return {};
}

} // namespace

void ReleaseUnshownCopies()
{
    SpareCopies().clear();
    QHash<const TImage*, tDrawnCopy>& copies = DrawnCopies();
    QList<const TImage*> shown, hidden;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it)
        (it.key()->isVisible() ? shown : hidden).append(it.key());
    for (const TImage* h : std::as_const(hidden)) {
        copies.remove(h);
        // A picture no shown control draws goes back to its file bytes where it can.
        const TPicture& picture = h->Picture();
        if (std::none_of(shown.cbegin(), shown.cend(), [&](const TImage* s) { return s->Picture().SharesWith(picture); }))
            picture.ReleasePixels();
    }
}

namespace {

// The copy of picture From at Size that another control drew (the splash and the main screen
// show the same background at the same size), shared instead of scaled again; null when none.
QImage DrawnElsewhere(qint64 from, QSize size)
{
    for (const tDrawnCopy& c : std::as_const(DrawnCopies()))
        if (c.from == from && c.image.size() == size)
            return c.image;
    return {};
}

void ForgetDrawn(const TImage* image)
{
    const auto it = DrawnCopies().constFind(image);
    if (it == DrawnCopies().cend())
        return;
    KeepSpare(it->from, it->image);
    DrawnCopies().erase(it);
}

// A picture with an alpha channel whose pixels are all opaque reads the same in the
// premultiplied format, bit for bit: it is marked so, without a copy. Scaling it then needs
// no converted copy of the whole picture first (the scaling works premultiplied), and
// drawing it needs no conversion either.
void AsPremultipliedWhenOpaque(QImage& img)
{
    if (img.format() != QImage::Format_ARGB32)
        return;
    const int w = img.width();
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) != 255)
                return;
    }
    img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whole device pixels of a rectangle: its size rounded on its own, so a picture that moves
// by fractions of a pixel keeps one size (and its copy).
QRect DevicePixels(const QRectF& r)
{
    return QRect(qRound(r.left()), qRound(r.top()), qRound(r.width()), qRound(r.height()));
}

// Draws the picture of a control as a plain copy of device pixels when the painter only
// scales and moves it; false when it has to go through the painter's transform.
bool PaintPrescaled(QPainter* painter, const QImage& bitmap, tDrawnCopy& copy, const QRectF& picture, const QRectF& local)
{
    // Only scaling and moving: rotated or sheared pictures go through the painter.
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return false;
    // The device's own offset (the window's backing store, an effect's picture) must be whole
    // pixels and nothing more, as the copy is drawn with the painter's transform reset.
    const QTransform base = painter->worldTransform().inverted() * t;
    if (base.type() > QTransform::TxTranslate || base.dx() != qRound(base.dx()) || base.dy() != qRound(base.dy()))
        return false;
    const QRectF area = t.mapRect(local);
    const QRect pixels = DevicePixels(t.mapRect(picture));
    if (pixels.isEmpty())
        return true;
    const QSize size = pixels.size();
    const qint64 from = bitmap.cacheKey();
    if (copy.from != from || copy.image.size() != size) {
        // A size that changes from one paint to the next (an animation) is drawn through the
        // painter until it holds still: scaling a copy per frame would cost more.
        const bool resizing = copy.from == from && copy.lastTarget.isValid() && copy.lastTarget != size;
        copy.lastTarget = size;
        copy.resized = resizing;
        if (resizing)
            return false;
        if (copy.from != 0)
            KeepSpare(copy.from, copy.image);
        QImage drawn = TakeSpare(from, size);
        if (drawn.isNull())
            drawn = DrawnElsewhere(from, size);
        if (drawn.isNull()) {
            drawn = size == bitmap.size() ? bitmap : bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QImage::Format fast = drawn.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
            if (drawn.format() != fast)
                drawn = drawn.convertToFormat(fast);
        }
        copy.image = drawn;
        copy.from = from;
    }
    copy.lastTarget = size;
    // Only what lies inside the control is drawn (Original and Center may overhang it).
    const QPoint offset(qRound(base.dx()), qRound(base.dy()));
    const QRect control = DevicePixels(area);
    const QRect inside = pixels & control;
    if (inside.isEmpty())
        return true;
    painter->save();
    painter->setClipRect(local, Qt::IntersectClip);
    painter->resetTransform();
    DrawImageHere(painter, inside.topLeft() - offset, copy.image, inside.translated(-pixels.topLeft()));
    painter->restore();
    return true;
}

// A picture file's pixels as the controls show them.
QImage DecodePictureFile(const QString& path)
{
    // Fan art, person photos and slideshow thumbnails come from outside: one size rule.
    QImage img = DecodeOutsidePicture(path);
    AsPremultipliedWhenOpaque(img);
    return img;
}

QImage ReadPictureFile(const QString& path)
{
    const QFileInfo info(path);
    ForgetUnusedFiles();
    for (tLoadedFile& f : LoadedFiles())
        if (SameFile(f, path, info)) {
            // A decoding under way is waited for rather than done a second time.
            Settle(f, true);
            return f.image;
        }
    QImage img = DecodePictureFile(path);
    if (!img.isNull() && info.exists())
        LoadedFiles().append({path, info.lastModified(), info.size(), img, {}});
    return img;
}

} // namespace

TImage::TImage(TControl* parent, const QString& name)
    : TControl(parent, name)
{
    SetSize(100, 100);
}

void TImage::SetBitmap(const QImage& image)
{
    SetPicture(TPicture(image));
}

TImage::~TImage()
{
    ForgetDrawn(this);
    picture_ = TPicture();
    ForgetUnusedFiles();
}

void TImage::SetPicture(const TPicture& picture)
{
    // The same pixels again (a screen that sets its pictures on every key): the drawn copy
    // stays good and nothing is repainted.
    if (fileName_.isEmpty() && picture_.IsDecoded() && picture.IsDecoded() &&
        picture_.Image().cacheKey() == picture.Image().cacheKey()) {
        picture_ = picture;
        return;
    }
    ForgetDrawn(this);
    picture_ = picture;
    fileName_.clear();
    ForgetUnusedFiles();
    update();
}


bool TImage::LoadFromFile(const QString& path)
{
    QImage img = ReadPictureFile(path);
    if (img.isNull())
        return false;
    ForgetDrawn(this);
    picture_ = TPicture(img);
    fileName_ = path;
    img = QImage();
    ForgetUnusedFiles(); // the picture shown before may have been the last use of its file
    update();
    return true;
}

bool TImage::LoadFromFileAhead(const QString& path)
{
    const QFileInfo info(path);
    QImageReader header(path);
    const QSize size = header.size();
    if (!info.exists() || !header.canRead() || !size.isValid() || !PictureSizeAllowed(size))
        return LoadFromFile(path);
    ForgetUnusedFiles();
    QFuture<QImage> decoding;
    for (const tLoadedFile& f : LoadedFiles())
        if (SameFile(f, path, info)) {
            if (!f.decoding.isValid())
                return LoadFromFile(path); // decoded already: shared
            decoding = f.decoding;
        }
    if (!decoding.isValid()) {
        decoding = QtConcurrent::run([path] { return DecodePictureFile(path); });
        LoadedFiles().append({path, info.lastModified(), info.size(), QImage(), decoding});
    }
    ForgetDrawn(this);
    picture_ = TPicture::Deferred({}, size, [decoding](const QByteArray&) { return decoding.result(); });
    fileName_ = path;
    ForgetUnusedFiles(); // the picture shown before may have been the last use of its file
    update();
    return true;
}

void TImage::Clear()
{
    ForgetDrawn(this);
    picture_ = TPicture();
    fileName_.clear();
    ForgetUnusedFiles();
    update();
}

void TImage::SetWrapMode(TImageWrapMode m)
{
    wrapMode_ = m;
    update();
}

QRectF TImage::PictureRect() const
{
    const QRectF r = LocalRect();
    const QSize size = picture_.Size();
    if (size.isEmpty())
        return {};
    const QSizeF own = size;
    switch (wrapMode_) {
    case TImageWrapMode::Stretch:
    case TImageWrapMode::Tile:
        return r;
    case TImageWrapMode::Original:
        return QRectF(QPointF(0, 0), own);
    case TImageWrapMode::Center:
        return QRectF(QPointF((r.width() - own.width()) / 2, (r.height() - own.height()) / 2), own);
    case TImageWrapMode::Fit:
    case TImageWrapMode::Place: {
        qreal k = std::min(r.width() / own.width(), r.height() / own.height());
        if (wrapMode_ == TImageWrapMode::Place)
            k = std::min<qreal>(k, 1);
        const QSizeF s = own * k;
        return QRectF(QPointF((r.width() - s.width()) / 2, (r.height() - s.height()) / 2), s);
    }
    }
    return r;
}

void TImage::Paint(QPainter* painter)
{
    const QImage& bitmap = picture_.Image();
    if (bitmap.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    tDrawnCopy& copy = DrawnCopies()[this];
    if (wrapMode_ == TImageWrapMode::Tile) {
        if (copy.tileFrom != bitmap.cacheKey()) {
            copy.tile = QPixmap::fromImage(bitmap);
            copy.tileFrom = bitmap.cacheKey();
        }
        painter->drawTiledPixmap(LocalRect(), copy.tile);
        return;
    }
    if (PaintPrescaled(painter, bitmap, copy, PictureRect(), LocalRect()))
        return;
    painter->save();
    // Within the control and within a parent that clips its children (a picture parked outside
    // the scaled layout stays out of the bands beside it).
    painter->setClipRect(LocalRect(), Qt::IntersectClip);
    painter->drawImage(PictureRect(), bitmap);
    painter->restore();
    // A picture drawn through the painter during a size animation is drawn once more when it
    // holds still, from its scaled copy: a picture at rest then looks the same however it got
    // there (a later full repaint draws it from the copy too).
    if (copy.resized) {
        copy.resized = false;
        QTimer::singleShot(0, this, [this] { update(); });
    }
}

} // namespace ui
