#include "platform/ui/UiImage.h"
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace ui {

TImage::TImage(TControl* parent, const QString& name)
    : TControl(parent, name)
{
    SetSize(100, 100);
}

void TImage::SetBitmap(const QImage& image)
{
    SetPicture(TPicture(image));
}

void TImage::SetPicture(const TPicture& picture)
{
    picture_ = picture;
    fileName_.clear();
    update();
}

bool TImage::LoadFromFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull())
        return false;
    picture_ = TPicture(img);
    fileName_ = path;
    update();
    return true;
}

void TImage::Clear()
{
    picture_ = TPicture();
    fileName_.clear();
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
