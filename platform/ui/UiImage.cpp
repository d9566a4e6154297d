#include "platform/ui/UiImage.h"
#include "platform/ui/UiPictureLimits.h"
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <algorithm>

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
};

QList<tLoadedFile>& LoadedFiles()
{
    static auto* files = new QList<tLoadedFile>; // outlives every control
    return *files;
}

// Lets go of pictures no control holds any more.
void ForgetUnusedFiles()
{
    LoadedFiles().removeIf([](const tLoadedFile& f) { return f.image.isDetached(); });
}

QImage ReadPictureFile(const QString& path)
{
    const QFileInfo info(path);
    ForgetUnusedFiles();
    for (const tLoadedFile& f : LoadedFiles())
        if (f.path == path && f.modified == info.lastModified() && f.size == info.size())
            return f.image;
    // Fan art, person photos and slideshow thumbnails come from outside: one size rule.
    QImage img = DecodeOutsidePicture(path);
    if (!img.isNull() && info.exists())
        LoadedFiles().append({path, info.lastModified(), info.size(), img});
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
    picture_ = TPicture();
    ForgetUnusedFiles();
}

void TImage::SetPicture(const TPicture& picture)
{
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
    picture_ = TPicture(img);
    fileName_ = path;
    img = QImage();
    ForgetUnusedFiles(); // the picture shown before may have been the last use of its file
    update();
    return true;
}

void TImage::Clear()
{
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
    if (wrapMode_ == TImageWrapMode::Tile) {
        painter->drawTiledPixmap(LocalRect(), QPixmap::fromImage(bitmap));
        return;
    }
    painter->save();
    painter->setClipRect(LocalRect());
    painter->drawImage(PictureRect(), bitmap);
    painter->restore();
}

} // namespace ui
