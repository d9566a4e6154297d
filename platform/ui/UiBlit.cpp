#include "platform/ui/UiBlit.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace ui {

namespace {

// The device pixels a copy to Target (device pixels) can change: within the painter's clip
// and the part of the device being painted (a window paints only what needs it).
QRegion Reachable(QPainter* painter, const QRect& Target)
{
    QRegion r(Target);
    if (const QPaintEngine* engine = painter->paintEngine(); engine && !engine->systemClip().isEmpty())
        r &= engine->systemClip();
    if (painter->hasClipping())
        r &= painter->deviceTransform().mapRect(painter->clipBoundingRect()).toAlignedRect();
    return r;
}

} // namespace

void DrawImageHere(QPainter* painter, QPoint At, const QImage& Image, QRect Source)
{
    constexpr int kBand = 64;                          // lines per job of Qt's thread pool
    constexpr qint64 kLargeFrom = qint64(1024) * 1024; // pixels that change: worth sharing out
    if (Source.isEmpty())
        Source = Image.rect();
    // (a picture of another pixel ratio is drawn at its own size, and one turned or scaled by
    // the painter goes through it whole: left to the painter)
    const QTransform t = painter->deviceTransform();
    if (Image.devicePixelRatio() != 1 || t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) ||
        t.dy() != qRound(t.dy())) {
        painter->drawImage(At, Image, Source);
        return;
    }
    // Only the pixels that can change are copied, rectangle by rectangle of the repaint (each
    // then takes one span a line, whatever the shape of the repaint): a large picture behind a
    // small repaint costs the lines of the repaint.
    const QPoint device(qRound(t.dx()), qRound(t.dy()));
    const QRegion reach = Reachable(painter, QRect(At + device, Source.size()));
    qint64 pixels = 0;
    for (const QRect& r : reach)
        pixels += qint64(r.width()) * r.height();
    if (pixels == 0)
        return;
    if (pixels >= kLargeFrom) {
        painter->drawImage(At, Image, Source);
        return;
    }
    for (const QRect& r : reach) {
        const QPoint cut = r.topLeft() - device - At;
        for (int y = 0; y < r.height(); y += kBand) {
            const int h = std::min(kBand, r.height() - y);
            painter->drawImage(At + cut + QPoint(0, y), Image, QRect(Source.topLeft() + cut + QPoint(0, y), QSize(r.width(), h)));
        }
    }
}

} // namespace ui
