/*
 * Scales glyph strips from 144 dots per inch to the screen's density, and paints the cog wheel
 * glyph in code.
 */
#include "widgets/TGX_Glyphs.h"

#include <QPainter>

QPixmap ResizeGlyph(const QPixmap& Glyph, int NumGlyphs, int ScreenDpi)
{
    const int glyphWidth = NumGlyphs > 0 ? Glyph.width() / NumGlyphs : Glyph.width();
    // Rounds to nearest in 64 bits: 25 pixels at 96 dpi give (2400 + 72) / 144 = 17.
    const auto mulDiv = [](qint64 a, qint64 b, qint64 c) { return int((a * b + c / 2) / c); };
    const int w = mulDiv(qint64(NumGlyphs) * glyphWidth, ScreenDpi, 144);
    const int h = mulDiv(Glyph.height(), ScreenDpi, 144);
    // A NumGlyphs of 0 makes the width 0, and the strip goes back unscaled.
    if (w <= 0 || h <= 0) return Glyph;
    QPixmap out(w, h);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(0, 0, w, h), Glyph);
    return out;
}

QPixmap SettingsGlyph()
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 80, 95));
    // Eight teeth, each turned 45 degrees further about the centre; the disc drawn next covers
    // their inner ends.
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-4, -22, 8, 12), 2, 2);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 15, 15);
    p.setBrush(QColor(235, 238, 242));
    p.drawEllipse(QPointF(0, 0), 6, 6);
    return pm;
}
