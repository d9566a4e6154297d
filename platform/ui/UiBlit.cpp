#include "platform/ui/UiBlit.h"

#include <QPainter>

#include <algorithm>

namespace ui {

void DrawImageHere(QPainter* painter, QPoint At, const QImage& Image, QRect Source)
{
    constexpr int kBand = 64;                        // lines per job of Qt's thread pool
    constexpr int kShared = 96;                      // from this many lines Qt shares the copy out
    constexpr qint64 kLargeFrom = qint64(512) * 512; // pixels: worth sharing out
    if (Source.isEmpty())
        Source = Image.rect();
    // (a picture of another pixel ratio is drawn at its own size: left to the painter)
    if (Image.devicePixelRatio() != 1 || Source.height() < kShared || qint64(Source.width()) * Source.height() >= kLargeFrom) {
        painter->drawImage(At, Image, Source);
        return;
    }
    for (int y = 0; y < Source.height(); y += kBand) {
        const int h = std::min(kBand, Source.height() - y);
        painter->drawImage(At + QPoint(0, y), Image, QRect(Source.x(), Source.y() + y, Source.width(), h));
    }
}

} // namespace ui
