#pragma once
// Writes animated GIF files (for the skin's animations). Colours are reduced to a
// fixed palette of 125 colours (a 5 x 5 x 5 cube) and 2 greys; pixels below half
// alpha become transparent. The data is stored with fixed 8-bit codes (valid LZW,
// little compression), which keeps the writer small.
#include <QImage>
#include <QList>
#include <QString>

namespace ui {

// delayMs per frame (rounded to 10 ms); loop: repeat for ever.
QByteArray EncodeAnimatedGif(const QList<QImage>& frames, int delayMs, bool loop = true);
bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, int delayMs, bool loop = true);

} // namespace ui
