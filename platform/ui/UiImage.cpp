#include "platform/ui/UiImage.h"
#include "platform/ui/UiBlit.h"
#include "platform/ui/UiPictureLimits.h"
#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFuture>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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
    // A picture mostly hidden by a control stacked over it (HiddenPart) keeps only the parts
    // that show, scaled to Size: Parts (device pixels from the picture's top left) and their
    // pixels. Empty while the whole copy is kept.
    QList<QRect> parts;
    QList<QImage> partPixels;
    QSize partsOf;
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

// Keeps the first (newest) copies, at most Count of them and at most MaxBytes in all.
void Bound(QList<tSpareCopy>& kept, qsizetype count, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        bytes += kept[i].image.sizeInBytes();
        if (i >= count || bytes > maxBytes) {
            kept.resize(i);
            break;
        }
    }
}

void KeepSpare(qint64 from, const QImage& image)
{
    if (from == 0 || image.isNull())
        return;
    QList<tSpareCopy>& spares = SpareCopies();
    spares.removeIf([&](const tSpareCopy& s) { return s.from == from && s.image.size() == image.size(); });
    spares.prepend({from, image});
    Bound(spares, kSpareCount, kSpareBytes);
}

// Copies made ahead of a picture's first paint (the covers of a row about to come on), kept
// apart from the spares: the copies that a move lets go of would otherwise push them out
// before they are drawn. Bounded in number and bytes; the newest first.
QList<tSpareCopy>& AheadCopies()
{
    static auto* ahead = new QList<tSpareCopy>; // outlives every control
    return *ahead;
}

constexpr qsizetype kAheadCount = 24;
constexpr qsizetype kAheadBytes = qsizetype(64) << 20;

// Copies made side by side for the paint under way (ScaleForPaint), taken by its pictures.
QList<tSpareCopy>& PaintCopies()
{
    static auto* made = new QList<tSpareCopy>; // outlives every control
    return *made;
}

// Parts of pictures mostly hidden under others (the strips of a stack of covers), scaled side
// by side for the paint under way (ScaleForPaint), taken by their pictures: Part is in device
// pixels from the top left of the picture drawn at Size.
struct tPaintPart
{
    qint64 from = 0;
    QSize size;
    QRect part;
    QImage pixels;
};

QList<tPaintPart>& PaintParts()
{
    static auto* made = new QList<tPaintPart>; // outlives every control
    return *made;
}

// The kept copy of picture From at Size, taken out of the copies made for this paint, the
// spares or the copies made ahead (a null image when none).
QImage TakeSpare(qint64 from, QSize size)
{
    for (QList<tSpareCopy>* kept : {&PaintCopies(), &SpareCopies(), &AheadCopies()})
        for (qsizetype i = 0; i < kept->size(); ++i)
            if ((*kept)[i].from == from && (*kept)[i].image.size() == size)
                return kept->takeAt(i).image;
    return {};
}

// Whether every pixel of Image (premultiplied) is opaque.
bool EveryPixelOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// The pixels of Picture (opaque in every one) marked as a picture without alpha, without a
// copy: a picture drawn at its own size (a whole-screen background) keeps its format and its
// pixels are not copied for the mark. The view keeps the pixels it reads; a change to either
// picture goes to a copy of its own.
QImage OpaqueView(const QImage& picture)
{
    auto* kept = new QImage(picture);
    QImage view(
        kept->constBits(), kept->width(), kept->height(), kept->bytesPerLine(), QImage::Format_RGB32,
        [](void* info) { delete static_cast<QImage*>(info); }, kept);
    view.setDevicePixelRatio(picture.devicePixelRatio());
    return view;
}

// Bitmap scaled to Size in the format the painter copies without converting.
QImage ScaledForDrawing(const QImage& bitmap, QSize size)
{
    QImage drawn = size == bitmap.size() ? bitmap : bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage::Format fast = drawn.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (drawn.format() != fast)
        drawn = drawn.convertToFormat(fast);
    // A copy opaque in every pixel is marked as one without alpha (the same bits): it is then
    // drawn as a copy of its lines instead of blended pixel by pixel over what lies under it,
    // which gives the same pixels.
    if (drawn.format() == QImage::Format_ARGB32_Premultiplied && EveryPixelOpaque(drawn)) {
        if (drawn.isDetached())
            drawn.reinterpretAsFormat(QImage::Format_RGB32);
        else
            drawn = OpaqueView(drawn);
    }
    return drawn;
}

} // namespace

void ReleaseUnshownCopies()
{
    SpareCopies().clear();
    AheadCopies().clear();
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

// Where a picture lands in device pixels for a painter's device transform T: the pixels the
// whole picture covers, those of them inside the control, and the parts of those that a
// control stacked over it leaves to be seen (Hidden, local units: the pixels wholly inside it
// are left out; up to four bands around it, or all of Inside).
struct tPlacement
{
    QRect Pixels, Inside;
    QList<QRect> Shown;
    // Most of the picture is hidden: only the parts shown are scaled, not the whole picture.
    bool Sliver = false;
};

tPlacement Place(const QTransform& t, const QRectF& picture, const QRectF& local, const QRectF& hidden)
{
    tPlacement p;
    p.Pixels = DevicePixels(t.mapRect(picture));
    p.Inside = p.Pixels & DevicePixels(t.mapRect(local));
    if (p.Inside.isEmpty())
        return p;
    const QRectF h = t.mapRect(hidden & local);
    const QRect gone = QRect(QPoint(int(std::ceil(h.left())), int(std::ceil(h.top()))),
                           QPoint(int(std::floor(h.right())) - 1, int(std::floor(h.bottom())) - 1)) &
        p.Inside;
    if (hidden.isEmpty() || gone.isEmpty()) {
        p.Shown = {p.Inside};
        return p;
    }
    const QRect& in = p.Inside;
    for (const QRect& part : {QRect(QPoint(in.left(), in.top()), QPoint(in.right(), gone.top() - 1)),
             QRect(QPoint(in.left(), gone.bottom() + 1), QPoint(in.right(), in.bottom())),
             QRect(QPoint(in.left(), gone.top()), QPoint(gone.left() - 1, gone.bottom())),
             QRect(QPoint(gone.right() + 1, gone.top()), QPoint(in.right(), gone.bottom()))})
        if (!part.isEmpty())
            p.Shown.append(part);
    qint64 shown = 0;
    for (const QRect& part : std::as_const(p.Shown))
        shown += qint64(part.width()) * part.height();
    p.Sliver = shown * 2 < qint64(p.Pixels.width()) * p.Pixels.height();
    return p;
}

// Whether a painter with device transform T only scales and moves what it draws, by whole
// pixels from the device's own origin (its world transform): then pictures are copied.
bool CopiesFit(const QTransform& t, const QTransform& world)
{
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return false;
    // The device's own offset (the window's backing store, an effect's picture) must be whole
    // pixels and nothing more, as the copy is drawn with the painter's transform reset.
    const QTransform base = world.inverted() * t;
    return base.type() <= QTransform::TxTranslate && base.dx() == qRound(base.dx()) && base.dy() == qRound(base.dy());
}

// The part Part (device pixels from the top left of the picture drawn at Size) of Bitmap
// scaled to Size, as the painter draws it there.
QImage ScaledPart(const QImage& bitmap, QSize size, const QRect& part)
{
    QImage out(part.size(), bitmap.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(-part.topLeft(), size), bitmap);
    p.end();
    return out;
}

// The part of picture From at Size scaled for this paint, taken out (a null image when none).
QImage TakePaintPart(qint64 from, QSize size, const QRect& part)
{
    QList<tPaintPart>& made = PaintParts();
    for (qsizetype i = 0; i < made.size(); ++i)
        if (made[i].from == from && made[i].size == size && made[i].part == part)
            return made.takeAt(i).pixels;
    return {};
}

// Draws the picture of a control as a plain copy of device pixels when the painter only
// scales and moves it, leaving out the whole device pixels of the part Hidden (local units) that
// a control stacked over it hides, and the device pixels Covered (the control's children paint
// them opaque); false when it has to go through the painter's transform.
bool PaintPrescaled(QPainter* painter, const QImage& bitmap, tDrawnCopy& copy, const QRectF& picture, const QRectF& local, const QRectF& hidden,
    const QRegion& covered, bool settled)
{
    const QTransform t = painter->deviceTransform();
    const QTransform world = painter->worldTransform();
    if (!CopiesFit(t, world))
        return false;
    const tPlacement place = Place(t, picture, local, hidden);
    const QRect& pixels = place.Pixels;
    if (pixels.isEmpty())
        return true;
    const QSize size = pixels.size();
    const qint64 from = bitmap.cacheKey();
    const QTransform base = world.inverted() * t;
    const QPoint offset(qRound(base.dx()), qRound(base.dy()));
    if (place.Sliver) {
        // Only the parts that show are scaled and kept: a stack of covers that each show a
        // strip costs the strips, not whole covers.
        QList<QRect> parts;
        for (const QRect& part : place.Shown)
            parts.append(part.translated(-pixels.topLeft()));
        if (copy.from != from || copy.partsOf != size || copy.parts != parts) {
            if (copy.from != 0)
                KeepSpare(copy.from, copy.image);
            copy.image = QImage();
            copy.from = from;
            copy.partsOf = size;
            copy.parts = parts;
            copy.partPixels.clear();
            for (const QRect& part : std::as_const(parts)) {
                QImage pixels = TakePaintPart(from, size, part);
                copy.partPixels.append(pixels.isNull() ? ScaledPart(bitmap, size, part) : std::move(pixels));
            }
        }
        copy.lastTarget = size;
        copy.resized = false;
        painter->resetTransform();
        for (int i = 0; i < copy.parts.size(); ++i)
            DrawImageHere(painter, pixels.topLeft() + copy.parts.at(i).topLeft() - offset, copy.partPixels.at(i));
        painter->setWorldTransform(world);
        return true;
    }
    copy.parts.clear();
    copy.partPixels.clear();
    copy.partsOf = QSize();
    if (copy.from != from || copy.image.size() != size) {
        // A size that changes from one paint to the next (an animation) is drawn through the
        // painter until it holds still (or is said to have come to rest): scaling a copy per
        // frame would cost more.
        const bool resizing = !settled && copy.from == from && copy.lastTarget.isValid() && copy.lastTarget != size;
        copy.lastTarget = size;
        copy.resized = resizing;
        if (resizing)
            return false;
        if (copy.from != 0)
            KeepSpare(copy.from, copy.image);
        QImage drawn = TakeSpare(from, size);
        if (drawn.isNull())
            drawn = DrawnElsewhere(from, size);
        if (drawn.isNull())
            drawn = ScaledForDrawing(bitmap, size);
        copy.image = drawn;
        copy.from = from;
    }
    copy.lastTarget = size;
    // Only what lies inside the control is drawn (Original and Center may overhang it).
    if (place.Inside.isEmpty())
        return true;
    // The copy is drawn in device pixels, only inside the control (no clip needed beyond the
    // painter's own), with the transform put back by hand: a painter state saved and restored
    // per control costs more than the copy of a sliver of a stacked cover.
    painter->resetTransform();
    for (const QRect& part : place.Shown) {
        if (covered.isEmpty() || !covered.intersects(part)) {
            DrawImageHere(painter, part.topLeft() - offset, copy.image, part.translated(-pixels.topLeft()));
            continue;
        }
        for (const QRect& shown : QRegion(part) - covered)
            DrawImageHere(painter, shown.topLeft() - offset, copy.image, shown.translated(-pixels.topLeft()));
    }
    painter->setWorldTransform(world);
    return true;
}

// The device pixels (for the painter's device transform T of Image) that Image's children
// paint opaque over it: the opaque parts of the pictures among them that are drawn after it
// at full opacity, with no effect, only moved against it, less what each leaves to a control
// stacked over it. Each keeps clear of its part's edges by a pixel of its picture and two
// device pixels, where scaling mixes the edge's pixels with the ones around them and a copy
// lands on whole pixels. A page of opaque covers over a full-screen picture then costs the
// picture's pixels around the covers, not under them.
QRegion CoveredByChildren(const TImage* image, const QTransform& t)
{
    QRegion covered;
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return covered;
    for (const QGraphicsItem* item : image->childItems()) {
        const auto* child = dynamic_cast<const TImage*>(item);
        if (!child || (child->flags() & QGraphicsItem::ItemStacksBehindParent) || child->graphicsEffect() ||
            child->itemTransform(image).type() > QTransform::TxTranslate)
            continue;
        const QRectF opaque = child->OpaquePart();
        if (opaque.isEmpty())
            continue;
        const QImage& bitmap = child->Bitmap();
        const QRectF drawn = child->PictureRect();
        const QRectF place = t.mapRect(child->mapRectToParent(opaque));
        // device pixels per pixel of the picture
        const qreal across = drawn.width() * t.m11() / bitmap.width(), down = drawn.height() * t.m22() / bitmap.height();
        const int mx = int(std::ceil(across)) + 2, my = int(std::ceil(down)) + 2;
        const QRect inner = QRect(QPoint(int(std::ceil(place.left())) + mx, int(std::ceil(place.top())) + my),
            QPoint(int(std::floor(place.right())) - 1 - mx, int(std::floor(place.bottom())) - 1 - my));
        if (inner.isEmpty())
            continue;
        QRegion part(inner);
        if (!child->HiddenPart().isEmpty())
            part -= t.mapRect(child->mapRectToParent(child->HiddenPart())).toAlignedRect().adjusted(-1, -1, 1, 1);
        covered += part;
    }
    return covered;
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
    decoding_ = QFuture<QImage>();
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
    decoding_ = QFuture<QImage>();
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
    decoding_ = decoding;
    ForgetUnusedFiles(); // the picture shown before may have been the last use of its file
    update();
    return true;
}

void TImage::Clear()
{
    ForgetDrawn(this);
    picture_ = TPicture();
    fileName_.clear();
    decoding_ = QFuture<QImage>();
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

namespace {

// What is found out about a picture's pixels, remembered per picture (by its cache key): the
// answer of Find for the picture in 32-bit ARGB (premultiplied or not). The pictures asked
// about longest ago are forgotten first: the covers on screen, asked about in every frame of a
// move, stay known however many pictures a long list brought past.
template <class T>
using tPictureFacts = QCache<qint64, T>;
constexpr qsizetype kPictureFacts = 4000;

template <class T, class F>
T RememberedPerPicture(tPictureFacts<T>& known, const QImage& picture, F find)
{
    if (const T* at = known.object(picture.cacheKey()))
        return *at;
    const QImage argb = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32);
    const T found = find(argb);
    known.insert(picture.cacheKey(), new T(found));
    return found;
}

} // namespace

bool OpaquePicture(const QImage& picture)
{
    if (picture.isNull())
        return false;
    if (!picture.hasAlphaChannel())
        return true;
    static tPictureFacts<bool> known(kPictureFacts);
    return RememberedPerPicture(known, picture, [](const QImage& argb) {
        // The size is read once: the toolkit's size calls are not inlined, and a call per pixel
        // cost more than the walk itself over a whole-screen background.
        const int w = argb.width(), h = argb.height();
        const uchar* const bits = argb.constBits();
        const qsizetype stride = argb.bytesPerLine();
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(bits + y * stride);
            for (int x = 0; x < w; ++x)
                if (qAlpha(line[x]) != 255)
                    return false;
        }
        return true;
    });
}

QRect OpaqueCore(const QImage& picture)
{
    if (picture.isNull())
        return {};
    if (OpaquePicture(picture))
        return picture.rect();
    static tPictureFacts<QRect> known(kPictureFacts);
    return RememberedPerPicture(known, picture, [](const QImage& argb) {
        // The rectangle grown from the centre: lines are taken outwards while each line's opaque
        // run through the centre keeps most of the centre line's length, and the rectangle is as
        // long as every taken line's run. Rows first and columns first give two; the larger wins.
        const int w = argb.width(), h = argb.height();
        // Read straight from the pixels: a scan line looked up per pixel costs more than the
        // rest of the walk over a cover.
        const uchar* const bits = argb.constBits();
        const qsizetype stride = argb.bytesPerLine();
        auto alpha = [bits, stride](int x, int y) { return qAlpha(reinterpret_cast<const QRgb*>(bits + y * stride)[x]); };
        auto grow = [&](bool rows) {
            const int lines = rows ? h : w, length = rows ? w : h, mid = length / 2, centre = lines / 2;
            auto opaque = [&](int line, int at) { return rows ? alpha(at, line) == 255 : alpha(line, at) == 255; };
            // The opaque run through the middle of a line: [lo, hi], or lo > hi when none.
            auto run = [&](int line, int& lo, int& hi) {
                lo = mid;
                hi = mid - 1;
                if (!opaque(line, mid))
                    return;
                while (lo > 0 && opaque(line, lo - 1))
                    --lo;
                hi = mid;
                while (hi + 1 < length && opaque(line, hi + 1))
                    ++hi;
            };
            int a0 = 0, a1 = -1;
            run(centre, a0, a1);
            if (a1 < a0)
                return QRect();
            const int least = (a1 - a0 + 1) * 9 / 10;
            int l0 = centre, l1 = centre;
            for (bool grew = true; grew;) {
                grew = false;
                for (int line : {l0 - 1, l1 + 1}) {
                    if (line < 0 || line >= lines)
                        continue;
                    int lo = 0, hi = -1;
                    run(line, lo, hi);
                    const int nlo = std::max(lo, a0), nhi = std::min(hi, a1);
                    if (nhi - nlo + 1 < least)
                        continue;
                    a0 = nlo;
                    a1 = nhi;
                    (line < l0 ? l0 : l1) = line;
                    grew = true;
                }
            }
            return rows ? QRect(QPoint(a0, l0), QPoint(a1, l1)) : QRect(QPoint(l0, a0), QPoint(l1, a1));
        };
        const QRect byRows = grow(true), byColumns = grow(false);
        auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
        return area(byRows) >= area(byColumns) ? byRows : byColumns;
    });
}

void TImage::SetHiddenPart(const QRectF& part)
{
    if (part == hiddenPart_)
        return;
    hiddenPart_ = part;
    update();
}

QRectF TImage::OpaquePart() const
{
    if (!isVisible() || effectiveOpacity() < 1 || IsEmpty() || wrapMode_ == TImageWrapMode::Tile)
        return {};
    const QImage& bitmap = Bitmap();
    const QRect core = OpaqueCore(bitmap);
    if (core.isEmpty())
        return {};
    const QRectF drawn = PictureRect();
    const qreal sx = drawn.width() / bitmap.width(), sy = drawn.height() / bitmap.height();
    return QRectF(drawn.x() + core.x() * sx, drawn.y() + core.y() * sy, core.width() * sx, core.height() * sy) & LocalRect();
}

bool TImage::HidesItsPlace() const
{
    return OpaquePart() == LocalRect();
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
    const QRegion covered = childItems().isEmpty() ? QRegion() : CoveredByChildren(this, painter->deviceTransform());
    if (PaintPrescaled(painter, bitmap, copy, PictureRect(), LocalRect(), hiddenPart_, covered, SizeSettled()))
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

void ScaleAheadLike(const TImage* like, const QImage& picture)
{
    if (!like || like->WrapMode() != TImageWrapMode::Stretch || picture.isNull())
        return;
    const auto it = DrawnCopies().constFind(like);
    if (it == DrawnCopies().cend() || it->image.isNull() || it->lastTarget != it->image.size())
        return;
    const QSize size = it->lastTarget;
    const qint64 from = picture.cacheKey();
    // Scalings under way on other threads, by picture and size.
    static QList<std::pair<qint64, QSize>> underWay;
    const std::pair<qint64, QSize> which{from, size};
    const QList<tSpareCopy>& ahead = AheadCopies();
    if (underWay.contains(which) ||
        std::any_of(ahead.cbegin(), ahead.cend(), [&](const tSpareCopy& c) { return c.from == from && c.image.size() == size; }))
        return;
    // Off the main thread, which stays free for the keys that come meanwhile; a paint that
    // comes first scales the picture itself, and the copy made here is then dropped.
    underWay.append(which);
    QtConcurrent::run([picture, size] { return ScaledForDrawing(picture, size); })
        .then(QCoreApplication::instance(), [which](const QImage& scaled) {
            underWay.removeOne(which);
            if (!DrawnElsewhere(which.first, which.second).isNull())
                return;
            AheadCopies().prepend({which.first, scaled});
            Bound(AheadCopies(), kAheadCount, kAheadBytes);
        });
}

void ScaleForPaint(const QGraphicsView* view, const QRegion& region, const std::function<bool(const QGraphicsItem*)>& unseen)
{
    PaintCopies().clear();
    PaintParts().clear();
    const QGraphicsScene* scene = view ? view->scene() : nullptr;
    if (!scene || region.isEmpty())
        return;
    struct tJob
    {
        QImage Bitmap;
        QSize Size;
        QImage Scaled;
        QRect Part; // of a picture mostly hidden: only this part is scaled (null: the whole)
    };
    std::vector<tJob> jobs;
    const QTransform viewport = view->viewportTransform();
    const QRectF area = viewport.inverted().mapRect(QRectF(region.boundingRect()));
    for (QGraphicsItem* item : scene->items(area, Qt::IntersectsItemBoundingRect)) {
        const auto* image = dynamic_cast<const TImage*>(item);
        // (the items of the repaint's bounding rectangle that lie outside every one of its parts
        // are left at once)
        if (!image || !region.intersects(viewport.mapRect(item->sceneBoundingRect()).toAlignedRect()))
            continue;
        if (!image->isVisible() || image->effectiveOpacity() <= 0 || image->WrapMode() == TImageWrapMode::Tile ||
            !image->Picture().IsDecoded() || image->Picture().IsNull() || (unseen && unseen(item)))
            continue;
        const QTransform t = item->deviceTransform(viewport);
        if (!CopiesFit(t, t))
            continue;
        const tPlacement place = Place(t, image->PictureRect(), image->LocalRect(), image->HiddenPart());
        if (place.Pixels.isEmpty() || place.Inside.isEmpty() || !region.intersects(place.Inside))
            continue;
        const QImage& bitmap = image->Bitmap();
        const QSize size = place.Pixels.size();
        const qint64 from = bitmap.cacheKey();
        const auto it = DrawnCopies().constFind(image);
        if (place.Sliver) {
            // the parts that show of a picture mostly hidden, unless its kept parts are those
            QList<QRect> parts;
            for (const QRect& part : place.Shown)
                parts.append(part.translated(-place.Pixels.topLeft()));
            if (it != DrawnCopies().cend() && it->from == from && it->partsOf == size && it->parts == parts)
                continue;
            for (const QRect& part : std::as_const(parts))
                jobs.push_back({bitmap, size, {}, part});
            continue;
        }
        if (it != DrawnCopies().cend() && it->from == from &&
            (it->image.size() == size || (!image->SizeSettled() && it->lastTarget.isValid() && it->lastTarget != size)))
            continue; // drawn from its copy, or through the painter while it changes size
        auto kept = [&](const QList<tSpareCopy>& list) {
            return std::any_of(list.cbegin(), list.cend(), [&](const tSpareCopy& c) { return c.from == from && c.image.size() == size; });
        };
        if (kept(SpareCopies()) || kept(AheadCopies()) || !DrawnElsewhere(from, size).isNull() ||
            std::any_of(jobs.cbegin(), jobs.cend(),
                [&](const tJob& j) { return j.Part.isNull() && j.Bitmap.cacheKey() == from && j.Size == size; }))
            continue;
        jobs.push_back({bitmap, size, {}, {}});
    }
    // One picture is scaled where it is drawn; more are scaled side by side on the cores.
    if (jobs.size() < 2)
        return;
    QtConcurrent::blockingMap(jobs, [](tJob& j) {
        j.Scaled = j.Part.isNull() ? ScaledForDrawing(j.Bitmap, j.Size) : ScaledPart(j.Bitmap, j.Size, j.Part);
    });
    for (tJob& j : jobs)
        if (j.Part.isNull())
            PaintCopies().append({j.Bitmap.cacheKey(), std::move(j.Scaled)});
        else
            PaintParts().append({j.Bitmap.cacheKey(), j.Size, j.Part, std::move(j.Scaled)});
}

void EndPaint()
{
    PaintCopies().clear();
    PaintParts().clear();
}

} // namespace ui
