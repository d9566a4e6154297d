// The effects' blur against a plain box blur written out pixel by pixel: three passes of a
// (2r+1)-wide box along the rows, then the columns, transparent beyond the picture.
#include <gtest/gtest.h>
#include "platform/ui/UiEffects.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The reference the fast blur is measured against, slow but easy to follow. It reads pixels as
// 32-bit values, so the picture must be in a 32-bit format. The picture is taken by value, and the
// caller's copy stays as it was.
QImage PlainBoxBlur(QImage img, qreal radius)
{
    // The box reaches half the radius to each side, rounded, with halves going up, and at least
    // one pixel: radius 0.6 gives 1, 3.0 gives 2, 5.0 gives 3 and 7.5 gives 4.
    const int r = std::max(1, int(std::lround(radius / 2)));
    const int w = img.width(), h = img.height();
    auto pass = [&](bool rows) {
        // Sums are read from a copy, because a pixel already written in this pass would otherwise
        // be blurred again into its neighbours.
        const QImage src = img.copy();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int d = -r; d <= r; ++d) {
                    const int sx = rows ? x + d : x, sy = rows ? y : y + d;
                    // Pixels beyond the edge add nothing, yet the division below still uses the
                    // full box width, so they count as transparent and the picture fades towards
                    // its edges.
                    if (sx < 0 || sx >= w || sy < 0 || sy >= h)
                        continue;
                    const quint32 v = reinterpret_cast<const quint32*>(src.constScanLine(sy))[sx];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += int((v >> (24 - 8 * c)) & 0xFF);
                }
                quint32 out = 0;
                // The division drops the remainder in every pass: with r = 1 a sum of 254 gives
                // 84. As the test demands equal pixels, the blur under test has to round the same
                // way.
                for (int c = 0; c < 4; ++c)
                    out |= quint32(sum[c] / (2 * r + 1)) << (24 - 8 * c);
                reinterpret_cast<quint32*>(img.scanLine(y))[x] = out;
            }
    };
    // Rows and columns alternate. Since each pass rounds down, doing all the row passes first
    // could give slightly different pixels.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return img;
}

// A transparent picture with random premultiplied pixels in the given rectangles.
QImage Painted(QSize size, std::initializer_list<QRect> areas, unsigned seed)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(0);
    std::mt19937 rnd(seed);
    // Nothing is clipped here, so the rectangles must lie inside the picture. Where they overlap,
    // the later one overwrites the earlier.
    for (const QRect& a : areas)
        for (int y = a.top(); y <= a.bottom(); ++y)
            for (int x = a.left(); x <= a.right(); ++x) {
                const int alpha = int(rnd() % 256);
                // A premultiplied channel may not exceed its alpha: alpha 100 allows 0 to 100, and
                // alpha 0 forces 0.
                auto ch = [&] { return alpha ? int(rnd() % unsigned(alpha + 1)) : 0; };
                reinterpret_cast<quint32*>(img.scanLine(y))[x] = qRgba(ch(), ch(), ch(), alpha);
            }
    return img;
}

TEST(Blur, EqualsThePlainBoxBlurWhereverThePaintedPixelsLie)
{
    struct Case
    {
        const char* name;
        QSize size;
        std::initializer_list<QRect> areas;
    };
    // The rectangles are placed for what the spread does at the edges. Radius 7.5 means r = 4, and
    // three passes carry a pixel 3 * 4 = 12 further, so the rectangle starting at 9 spills over
    // the edge, while radius 5.0 carries it 9 and just reaches the first column.
    const Case cases[] = {
        {"nothing painted", {60, 40}, {}},
        {"one pixel in the middle", {60, 40}, {QRect(30, 20, 1, 1)}},
        {"top left corner", {60, 40}, {QRect(0, 0, 5, 4)}},
        {"bottom right corner", {60, 40}, {QRect(55, 36, 5, 4)}},
        {"a line of text, far from the edges", {200, 80}, {QRect(40, 30, 110, 14)}},
        {"just inside the spread from an edge", {200, 80}, {QRect(9, 9, 20, 10)}},
        {"two spots far apart", {200, 80}, {QRect(3, 70, 4, 4), QRect(180, 2, 6, 3)}},
        {"everything painted", {37, 23}, {QRect(0, 0, 37, 23)}},
        {"a thin column", {31, 90}, {QRect(15, 0, 1, 90)}},
    };
    unsigned seed = 1;
    for (const Case& c : cases)
        for (const qreal radius : {0.6, 2.0, 3.0, 5.0, 7.5}) {
            // Each combination gets its own seed, so the pixels differ from case to case but
            // repeat from run to run.
            const QImage src = Painted(c.size, c.areas, seed++);
            QImage blurred = src;
            ui::BlurImage(blurred, radius);
            EXPECT_TRUE(blurred == PlainBoxBlur(src, radius)) << c.name << ", radius " << radius;
        }
}

} // namespace

TEST(Tint, EqualsWhatThePainterMakesOfIt)
{
    // SourceIn replaces the colour of what is already drawn and scales the new colour by the alpha
    // found there, which is just what a tint is.
    const auto throughThePainter = [](const QImage& src, const QColor& c) {
        QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.drawImage(0, 0, src);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), c);
        p.end();
        return out;
    };
    // every alpha and colour (a text's antialiased edges), large enough for the painter to
    // share the fill out among threads
    QImage src(700, 300, QImage::Format_ARGB32);
    // The alpha grows by one per column, so the first 256 columns of any row already go through
    // every alpha value.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            src.setPixel(x, y, qRgba((x * 13 + y) % 256, (y * 7) % 256, (x + 3 * y) % 256, (x + y * 11) % 256));
    const QImage premultiplied = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Besides opaque colours there are a half-transparent one, one with the lowest alpha above
    // zero, and one made from fractions that do not fall on whole 8-bit steps.
    for (const QColor& c : {QColor(Qt::black), QColor(0xFF, 0xD7, 0x00), QColor(Qt::white), QColor(12, 200, 90, 128),
             QColor(255, 255, 255, 1), QColor::fromRgbF(0.3f, 0.6f, 0.9f)}) {
        EXPECT_TRUE(ui::TintImage(premultiplied, c) == throughThePainter(premultiplied, c)) << c.name(QColor::HexArgb).toStdString();
        EXPECT_TRUE(ui::TintImage(src, c) == throughThePainter(src, c)) << c.name(QColor::HexArgb).toStdString();
    }
}

// A wide glow or shadow, made on the painted part of the picture and the room the blur spreads
// over, on a smaller copy tinted there: it lands where and as the whole picture tinted and
// blurred lands, up to a few levels of rounding and of sampling the smaller copy a pixel or so
// further along, for spots anywhere and blurs of every width.
TEST(TintedBlur, LandsAsTheWholePictureTintedAndBlurred)
{
    struct Case
    {
        const char* name;
        QSize size;
        std::initializer_list<QRect> areas;
    };
    const Case cases[] = {
        {"a line of text in a wide strip", {900, 160}, {QRect(120, 60, 400, 40)}},
        {"three lines, one at the edge", {700, 300}, {QRect(0, 20, 300, 36), QRect(30, 120, 500, 30), QRect(40, 250, 200, 50)}},
        {"a spot near the bottom right", {400, 300}, {QRect(380, 280, 12, 12)}},
        {"everything painted", {120, 90}, {QRect(0, 0, 120, 90)}},
    };
    unsigned seed = 100;
    for (const Case& c : cases)
        for (const qreal radius : {3.0, 8.0, 12.0, 24.0})
            for (const QColor& colour : {QColor(0x64, 0x95, 0xED), QColor(Qt::black)}) {
                const QImage src = Painted(c.size, c.areas, seed++);
                // The expected picture, made the long way: tint all of it, then blur all of it at
                // full size.
                QImage whole = ui::TintImage(src, colour);
                ui::BlurImage(whole, radius);
                QPoint at;
                const QImage layer = ui::TintedBlur(src, colour, radius, &at);
                ASSERT_FALSE(layer.isNull()) << c.name;
                // The layer covers only a part of the picture, so it is put at its reported
                // position on an empty picture of full size. Pixels outside the layer stay
                // transparent and are compared too, so a glow cut off too early shows up as a
                // difference.
                QImage placed(src.size(), QImage::Format_ARGB32_Premultiplied);
                placed.fill(0);
                QPainter p(&placed);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(at, layer);
                p.end();
                // The largest difference in any channel of any pixel; a single stray pixel is
                // enough to fail the case, as no average is taken.
                int worst = 0;
                for (int y = 0; y < src.height(); ++y)
                    for (int x = 0; x < src.width(); ++x) {
                        const quint32 a = reinterpret_cast<const quint32*>(whole.constScanLine(y))[x];
                        const quint32 b = reinterpret_cast<const quint32*>(placed.constScanLine(y))[x];
                        for (int shift = 0; shift < 32; shift += 8)
                            worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                    }
                EXPECT_LE(worst, 6) << c.name << ", radius " << radius;
            }
    QPoint at;
    EXPECT_TRUE(ui::TintedBlur(Painted({200, 100}, {}, 7), Qt::black, 12, &at).isNull()) << "nothing painted, no layer";
}
