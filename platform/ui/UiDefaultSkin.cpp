/*
 * Paints the program's built-in skin pictures with QPainter and stores them as PNG and GIF files.
 * DefaultSkinFiles paints nothing itself: it returns a list of file names, each paired with a
 * function that makes the picture when asked to write it. WriteDefaultSkin walks that list, so a
 * picture exists in memory only while its own file is written. Nearly all painting goes through
 * Draw, which hands a prepared painter to a small function; the helpers share nothing but the
 * colour constants, so pictures can be made in any order. PanelPicture and RemoteMapperPicture
 * also serve callers outside, returning an image instead of a file.
 */
#include "platform/ui/UiDefaultSkin.h"
#include "platform/ui/UiSkinGlyphs.h"
#include "platform/ui/UiGifWriter.h"
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

namespace ui::skin {

namespace {

// The navy and deep blue values are repeated further down as literals, mostly where an alpha is
// added. A change here reaches the default background but not the panels, so both places must be
// changed together to keep one palette.
const QColor kNavy(0x0B, 0x16, 0x33);
const QColor kDeep(0x16, 0x2B, 0x55);
const QColor kAccent(0x4C, 0xBB, 0xF6);
const QColor kSky(0x87, 0xCE, 0xFA);

QImage Blank(int w, int h)
{
    // A new QImage holds uninitialised memory, so without the fill the unpainted areas would show
    // random pixels. The alpha channel is what lets panels, badges and icons lie over other
    // pictures.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QFont Font(int px, bool bold = true)
{
    // The size is set in pixels, not points, so the text keeps its proportion to the fixed picture
    // sizes whatever the screen's resolution is.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

using Painter = std::function<void(QPainter&, const QRectF&)>;

// Common frame of the painted pictures: fn gets a painter on a transparent image and a rectangle
// covering all of it, with the origin at the upper left. The painter lives only for this call, so
// fn must paint at once and not keep the reference.
QImage Draw(int w, int h, const Painter& fn)
{
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    fn(p, QRectF(0, 0, w, h));
    return img;
}

// The full-screen backdrop: deep blue with a soft light from the upper left and a
// few wide diagonal bands.
void Backdrop(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
    // The light's centre and radius follow the picture's width and height, so the backdrop keeps
    // its look at other sizes. Its outer stop has the same colour with alpha 0, which lets it fade
    // out without a visible rim.
    QRadialGradient light(QPointF(r.width() * 0.28, r.height() * 0.22), r.width() * 0.7);
    light.setColorAt(0, QColor(0x4C, 0x8B, 0xD6, 90));
    light.setColorAt(1, QColor(0x4C, 0x8B, 0xD6, 0));
    p.fillRect(r, light);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        QPainterPath band;
        // Each band starts 16 % of the width further right and leans left by 32 % of it on the way
        // down. At 1920 wide the first runs from 672 to 806 at the top and from 58 to 192 at the
        // bottom. The alpha grows from 7 to 13, so the bands stay faint.
        const qreal x = r.width() * (0.35 + i * 0.16);
        band.moveTo(x, 0);
        band.lineTo(x + r.width() * 0.07, 0);
        band.lineTo(x - r.width() * 0.25, r.height());
        band.lineTo(x - r.width() * 0.32, r.height());
        band.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 7 + i * 2));
        p.drawPath(band);
    }
    // Drawn last so that it darkens the bands too. It is clear up to 0.6 of its radius: at 1920 x
    // 1080 the radius is 1440, so darkening starts 864 from the centre. The corners lie about 1101
    // away and get an alpha near 45, not the full 110.
    QRadialGradient vignette(r.center(), r.width() * 0.75);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 110));
    p.fillRect(r, vignette);
}

// A translucent panel with rounded corners and a thin light edge.
void Panel(QPainter& p, const QRectF& r, qreal radius = 18)
{
    // The inset leaves room for the edge: a pen 3 wide reaches 1.5 beyond the outline, so with 3
    // taken off each side the line is not cut at the picture's border. Panel leaves its own pen
    // and brush set, so a caller that paints on must set both again.
    const QRectF in = r.adjusted(3, 3, -3, -3);
    QLinearGradient g(in.topLeft(), in.bottomLeft());
    g.setColorAt(0, QColor(0x1A, 0x33, 0x66, 235));
    g.setColorAt(1, QColor(0x0B, 0x16, 0x33, 235));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x87, 0xCE, 0xFA, 170), 3));
    p.drawRoundedRect(in, radius, radius);
}

QImage GlyphOn(const QString& name, int size)
{
    return Glyph(name, size, Qt::white);
}

// A frame with one line of text in the middle, sized to fit. The font starts at half the height
// (30 for a badge 60 high) and shrinks a pixel at a time.
QImage Badge(const QString& text, int w, int h)
{
    return Draw(w, h, [&](QPainter& p, const QRectF& r) {
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 8, 8);
        QFont f = Font(int(h * 0.5));
        QFontMetricsF fm(f);
        // The text must leave 8 free on each side for the frame. The lower limit of 8 pixels ends
        // the loop even for a text that can never fit. The metrics belong to the font they were
        // made from, so they are built again after each change of size.
        while (fm.horizontalAdvance(text) > w - 16 && f.pixelSize() > 8) {
            f.setPixelSize(f.pixelSize() - 1);
            fm = QFontMetricsF(f);
        }
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text);
    });
}

// A row of five stars for a rating counted in half stars, 0 to 10. Each star is outlined first,
// then filled through a clip that shows none, the left half or all of it.
QImage Stars(int halves, int w, int h)
{
    return Draw(w, h, [&](QPainter& p, const QRectF&) {
        const qreal step = w / 5.0;
        // The smaller of cell width and height decides, so the stars neither touch nor leave the
        // picture. For 175 x 33 a cell is 35 wide, the height wins and the outer radius is 15.5.
        const qreal outer = std::min(step, qreal(h)) * 0.47, inner = outer * 0.45;
        for (int i = 0; i < 5; ++i) {
            QPainterPath star;
            const QPointF c(step * i + step / 2, h / 2.0);
            for (int k = 0; k < 10; ++k) {
                const qreal rr = k % 2 ? inner : outer;
                // Ten corners, 36 degrees apart, alternate between the outer and inner radius.
                // Starting at -90 puts the first point straight up, since y grows downwards.
                const qreal a = qDegreesToRadians(-90.0 + k * 36.0);
                const QPointF pt = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
                k == 0 ? star.moveTo(pt) : star.lineTo(pt);
            }
            star.closeSubpath();
            // Seven halves give 7, 5, 3, 1 and -1 for the five stars, clamped to 2, 2, 2, 1 and 0:
            // three full stars, a half one and an empty one.
            const int filled = std::clamp(halves - i * 2, 0, 2); // 0 empty, 1 half, 2 full
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(star);
            if (filled > 0) {
                // Save and restore keep the clip to this star; otherwise the outlines of the
                // following ones would be cut away.
                p.save();
                p.setClipRect(QRectF(c.x() - outer, 0, filled == 2 ? 2 * outer : outer, h));
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawPath(star);
                p.restore();
            }
        }
    });
}

// Builds the blur from stacked translucent layers: the largest covers the whole picture and each
// next one is a pixel smaller on every side, so the darkness adds up towards the middle.
QImage SoftShadow(int w, int h, int inset, int alpha)
{
    return Draw(w, h, [&](QPainter& p, const QRectF& r) {
        for (int i = inset; i > 0; --i) {
            p.setPen(Qt::NoPen);
            // Whole-number division: 180 over 25 layers gives 7 for each. An alpha smaller than
            // inset would give 0 and no shadow at all. The layers blend rather than sum, so the
            // middle ends up near half opaque, below the 180 asked for.
            p.setBrush(QColor(0, 0, 0, alpha / inset));
            p.drawRoundedRect(r.adjusted(inset - i, inset - i, i - inset, i - inset), i + 4, i + 4);
        }
    });
}

// A shadow along the inner edges, clear in the middle: laid over a whole cover.
QImage EdgeShadow(int w, int h, int width, int alpha)
{
    return Draw(w, h, [&](QPainter& p, const QRectF& r) {
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < width; ++i) {
            // The alpha falls with the square of the distance from the edge: with width 18 and
            // alpha 200 it is 200 at the border, 50 nine pixels in and 0 at the last step.
            // Multiplying before dividing matters, as the quotient alone would round to 0 after
            // the first step. The half pixel below puts each line on pixel centres, so
            // neighbouring frames do not overlap.
            p.setPen(QPen(QColor(0, 0, 0, alpha * (width - i) * (width - i) / (width * width)), 1));
            p.drawRect(r.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5));
        }
    });
}

// Nested outlines that grow stronger inwards, with the middle left clear. For 360 x 360 there are
// 36 of them, with alpha from 1 to 50; the pen is 2 wide but the step only 1, so neighbours
// overlap and look brighter than their own alpha.
QImage Glow(int w, int h, const QColor& c)
{
    return Draw(w, h, [&](QPainter& p, const QRectF& r) {
        const int ring = std::min(w, h) / 10;
        for (int i = 0; i < ring; ++i) {
            QColor k = c;
            k.setAlpha(200 * (i + 1) / ring / 4);
            p.setPen(QPen(k, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(i, i, -i, -i), ring, ring);
        }
    });
}

bool Save(const QImage& img, const QString& path)
{
    return img.save(path, "PNG");
}

// Pairs a file name with a delayed recipe: make is copied into the function and runs only when the
// file is written, once per write. Whatever make captures must therefore still be valid after the
// list has been built.
SkinFile Png(const QString& name, std::function<QImage()> make)
{
    return {name, [make](const QString& path) { return Save(make(), path); }};
}

SkinFile Gif(const QString& name, std::function<QList<QImage>()> frames, int delayMs)
{
    return {name, [frames, delayMs](const QString& path) { return ui::WriteAnimatedGif(path, frames(), delayMs); }};
}

// Twelve frames with steps of 30 make a full 360, so the last frame leads into the first without a
// jump. Changing one number requires changing the other.
QList<QImage> SyncFrames(const QColor& c)
{
    QList<QImage> frames;
    for (int i = 0; i < 12; ++i)
        frames << Glyph(QStringLiteral("Sync"), 96, c, i * 30);
    return frames;
}

QList<QImage> ProcessingFrames()
{
    QList<QImage> frames;
    for (int f = 0; f < 12; ++f)
        frames << Draw(128, 128, [f](QPainter& p, const QRectF&) {
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 12; ++i) {
                // Age counts how many frames ago the bright head passed dot i; adding 12 keeps the
                // remainder from going negative. In frame 2, dot 2 has age 0 and radius 10, dot 1
                // has age 1 and radius 9.5, and dot 3 has age 11 and radius 4.5. The six youngest
                // are white, the rest sky blue.
                const int age = (f - i + 12) % 12;
                const qreal a = qDegreesToRadians(i * 30.0 - 90);
                const qreal r = 10 - age * 0.5;
                p.setBrush(age < 6 ? QColor(Qt::white) : kSky);
                p.drawEllipse(QPointF(64 + std::cos(a) * 46, 64 + std::sin(a) * 46), r, r);
            }
        });
    return frames;
}

} // namespace

QImage PanelPicture(int w, int h, qreal radius)
{
    return Draw(w, h, [&](QPainter& p, const QRectF& r) { Panel(p, r, radius); });
}

// The name selects the picture: a trailing "Sel" gives the yellow selected look and is cut off
// before the symbol is chosen, so "ArrowUpSel" is a yellow up arrow. A base name other than
// "Delete" or "ArrowUp" gets the down arrow.
QImage RemoteMapperPicture(const QString& Name)
{
    const bool sel = Name.endsWith(QLatin1String("Sel"));
    const QString base = sel ? Name.chopped(3) : Name;
    return Draw(32, 32, [&](QPainter& p, const QRectF& r) {
        const QColor fill = sel ? QColor(0xFF, 0xC8, 0x30) : (base == QLatin1String("Delete") ? QColor(0xD0, 0x30, 0x30) : QColor(0x30, 0x70, 0xD0));
        p.setPen(QPen(sel ? QColor(0x80, 0x50, 0x00) : QColor(0x10, 0x20, 0x40), 2));
        p.setBrush(fill);
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (base == QLatin1String("Delete")) {
            p.drawLine(QPointF(11, 11), QPointF(21, 21));
            p.drawLine(QPointF(21, 11), QPointF(11, 21));
        } else {
            const bool up = base == QLatin1String("ArrowUp");
            // The two arrows mirror each other about the middle at 16, so each pair of values adds
            // up to 32: tip 9 and 23, barbs 19 and 13, shaft end 24 and 8.
            const qreal tip = up ? 9 : 23, back = up ? 19 : 13;
            p.drawLine(QPointF(16, tip), QPointF(16, up ? 24 : 8));
            p.drawLine(QPointF(16, tip), QPointF(10, back));
            p.drawLine(QPointF(16, tip), QPointF(22, back));
        }
    });
}

// Builds the list of recipes without painting. The lambdas run after this function has returned,
// so they must capture local values by copy, never by reference.
QList<SkinFile> DefaultSkinFiles()
{
    QList<SkinFile> files;
    // Backgrounds and splash.
    files << Png("Background_Default.png", [] {
        return Draw(1920, 1080, [](QPainter& p, const QRectF& r) { Backdrop(p, r, kDeep, kNavy); });
    });
    files << Png("TGX_Logo.png", [] {
        return Draw(550, 400, [](QPainter& p, const QRectF& r) {
            Panel(p, r.adjusted(10, 10, -10, -10), 36);
            // Emblem: a ring with a play mark.
            p.setPen(QPen(kAccent, 10));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(275, 135), 70, 70);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(253, 100), QPointF(310, 135), QPointF(253, 170)}));
            p.setFont(Font(92));
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 210, 550, 100), Qt::AlignCenter, QStringLiteral("TGX"));
            p.setFont(Font(30, false));
            p.setPen(kSky);
            p.drawText(QRectF(0, 305, 550, 50), Qt::AlignCenter, QStringLiteral("Tanager Showcase"));
        });
    });
    // The settings overlay: its logo beside the program name and the About page's square code
    // picture (a pattern of our own: three corner squares and modules set by a fixed rule).
    files << Png("Settings_Logo.png", [] {
        return Draw(86, 86, [](QPainter& p, const QRectF&) {
            p.setPen(QPen(kAccent, 7));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(43, 43), 36, 36);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // The mean of the three corners is (43, 43), the centre of the ring, which makes the
            // mark look balanced although its box sits to the right.
            p.drawPolygon(QPolygonF({QPointF(33, 25), QPointF(63, 43), QPointF(33, 61)}));
        });
    });
    files << Png("Settings_QRCode.png", [] {
        return Draw(400, 400, [](QPainter& p, const QRectF& r) {
            p.fillRect(r, Qt::white);
            const int n = 25;
            // 25 modules plus two white ones on each side share the 400 pixels, about 13.8 each.
            // The +2 in module skips that margin.
            const qreal m = 400.0 / (n + 4);
            auto module = [&](int x, int y) { p.fillRect(QRectF((x + 2) * m, (y + 2) * m, m, m), Qt::black); };
            auto finder = [&](int x0, int y0) {
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 7; ++x)
                        if (x == 0 || y == 0 || x == 6 || y == 6 || (x >= 2 && x <= 4 && y >= 2 && y <= 4))
                            module(x0 + x, y0 + y);
            };
            finder(0, 0);
            finder(n - 7, 0);
            finder(0, n - 7);
            // The fixed start value makes the picture the same on every run; unsigned arithmetic
            // wraps around, which the generator relies on.
            quint32 bits = 0x2F6E2B1u;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    // Advanced for every cell, the corners included, so a change to the corner
                    // test leaves the rest of the pattern as it is. Bit 16 is used because the
                    // lowest bits of such a generator repeat after very few steps.
                    bits = bits * 1103515245u + 12345u;
                    // The corner areas are 8 wide, one more than the squares, which keeps a white
                    // line between each square and the pattern.
                    const bool corner = (x < 8 && y < 8) || (x >= n - 8 && y < 8) || (x < 8 && y >= n - 8);
                    if (!corner && (bits >> 16) % 2)
                        module(x, y);
                }
        });
    });
    files << Png("Music_Background.png", [] {
        return Draw(1920, 1080, [](QPainter& p, const QRectF& r) {
            Backdrop(p, r, QColor(0x2A, 0x16, 0x4F), QColor(0x0D, 0x08, 0x1E));
        });
    });
    // Opaque: the album and song-details screen is drawn alone over the carousel it covers.
    // The panel's frame holds the screen's headers too (they begin at 50): no text of the
    // screen crosses it.
    files << Png("AlbumDetails_Background.png", [] {
        return Draw(1920, 1080, [](QPainter& p, const QRectF& r) {
            // Painted before the panel because the panel's own fill has alpha 235 and would let
            // the carousel show through.
            p.fillRect(r, QColor(0x07, 0x0D, 0x1F));
            Panel(p, r.adjusted(60, 6, -60, -60), 24);
        });
    });
    files << Png("NowPlayingLabels_Background.png", [] { return PanelPicture(900, 300); });
    files << Png("Mode_Panel_Background.png", [] {
        return Draw(1920, 182, [](QPainter& p, const QRectF& r) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0x0B, 0x16, 0x33, 245));
            g.setColorAt(1, QColor(0x16, 0x2B, 0x55, 235));
            p.fillRect(r, g);
            p.fillRect(QRectF(0, r.height() - 4, r.width(), 4), kAccent);
        });
    });
    files << Png("MediaType_Background.png", [] { return PanelPicture(500, 600); });
    files << Png("Exit_Background.png", [] { return PanelPicture(800, 500); });
    files << Png("Sort_Background.png", [] { return PanelPicture(385, 441); });
    files << Png("AdvancedFilter_Background.png", [] { return PanelPicture(660, 585); });
    files << Png("Details_PopUp_Background.png", [] {
        return Draw(800, 1080, [](QPainter& p, const QRectF& r) {
            QLinearGradient g(r.topLeft(), r.topRight());
            // Solid before the panel's texts begin (40 in): nothing behind reads through them.
            g.setColorAt(0, QColor(0x0B, 0x16, 0x33, 0));
            // 0.04 of 800 is 32, so the fade is over 8 pixels before the texts start. A wider fade
            // or a narrower picture has to keep that distance.
            g.setColorAt(0.04, QColor(0x0B, 0x16, 0x33, 255));
            g.setColorAt(1, QColor(0x0B, 0x16, 0x33, 255));
            p.fillRect(r, g);
        });
    });
    files << Png("FanArt_Details_Background.png", [] { return PanelPicture(1780, 420, 24); });
    files << Png("BoxSet_Background.png", [] {
        return Draw(1920, 1080, [](QPainter& p, const QRectF& r) {
            Backdrop(p, r, QColor(0x12, 0x24, 0x48), QColor(0x05, 0x0A, 0x18));
        });
    });
    files << Png("SyncError_Background.png", [] { return PanelPicture(1400, 800, 24); });

    // Icon bar (white; the program makes the sky-blue, navy and black variants).
    const QList<QPair<QString, QString>> icons = {
        {"IconBar01_Settings.png", "Settings"},
        {"IconBar02_Sync.png", "Sync"},
        {"IconBar03_MediaType.png", "MediaType"},
        {"IconBar04_Unwatched.png", "Unwatched"},
        {"IconBar04_Watched.png", "Watched"},
        {"IconBar05_Genres.png", "Genre"},
        {"IconBar06_Categories.png", "Category"},
        {"IconBar07_Sort.png", "Sort"},
        {"IconBar08_Filters.png", "Filters"},
        {"IconBar09_Search.png", "Search"},
        {"IconBar10_WatchList.png", "WatchList"},
        {"IconBar11_Exit.png", "Exit"},
    };
    // The names are references into the local list; capturing glyph copies the string, so the
    // recipe still works after the list is gone.
    for (const auto& [file, glyph] : icons)
        files << Png(file, [glyph] { return GlyphOn(glyph, 96); });
    files << Gif(
        "IconBar02_Sync_White.gif", [] { return SyncFrames(Qt::white); }, 80);
    files << Gif(
        "IconBar02_Sync_Black.gif", [] { return SyncFrames(Qt::black); }, 80);
    files << Gif(
        "Processing.gif", [] { return ProcessingFrames(); }, 80);

    // On-screen remote (white; the program makes the black variants).
    for (const char* b : {"Back", "Left", "Right", "Up", "Down", "OK", "Play", "Pause", "Prev", "Next", "Stop"})
        files << Png(QStringLiteral("Remote_%1.png").arg(b), [b] { return GlyphOn(b, 80); });

    // Parental ratings of the default region, movie and TV, levels 0 to 8.
    const QStringList movie = {"NR", "G", "G", "PG", "PG-13", "PG-13", "R", "NC-17", "XXX"};
    const QStringList tv = {"NR", "TV-Y", "TV-Y7", "TV-G", "TV-PG", "TV-14", "TV-14", "TV-MA", "TV-MA"};
    // The level is the index into both lists, so each needs nine entries. Neighbouring levels may
    // share a text, as movie levels 4 and 5 do, yet each level still gets its own file.
    for (int n = 0; n <= 8; ++n) {
        files << Png(QStringLiteral("Rating_United States_%1.png").arg(n), [t = movie[n]] { return Badge(t, 150, 60); });
        files << Png(QStringLiteral("Rating_United States_TV%1.png").arg(n), [t = tv[n]] { return Badge(t, 150, 60); });
    }
    // The number is the count of half stars, padded to two digits: 7 becomes "Stars_07.png" and
    // shows three and a half stars.
    for (int n = 0; n <= 10; ++n)
        files << Png(QStringLiteral("Stars_%1.png").arg(n, 2, 10, QLatin1Char('0')), [n] { return Stars(n, 175, 33); });

    files << Png("DiscType_DVD.png", [] { return Badge("DVD", 200, 60); });
    files << Png("DiscType_HD-DVD.png", [] { return Badge("HD DVD", 200, 60); });
    files << Png("DiscType_Blu-ray.png", [] { return Badge("Blu-ray", 200, 60); });
    files << Png("DiscType_UHD_Blu-ray.png", [] { return Badge("4K UHD", 200, 60); });

    // Cover overlays.
    files << Png("Icon_Folder.png", [] { return Glyph("Folder", 64, kSky); });
    files << Png("Icon_Folder_Sel.png", [] { return GlyphOn("Folder", 64); });
    files << Png("Icon_SmallX.png", [] { return Glyph("SmallX", 48, QColor(0x90, 0x90, 0x90)); });
    files << Png("Icon_SmallX_Sel.png", [] { return Glyph("SmallX", 48, QColor(0xE0, 0x20, 0x20)); });
    files << Png("Overlay_Watched.png", [] {
        return Draw(64, 64, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x2E, 0x9E, 0x44));
            p.drawEllipse(r.adjusted(2, 2, -2, -2));
            // The inset leaves 48 x 48, exactly the size of the glyph, so it is drawn without
            // scaling. The check box and the back button match their glyph sizes in the same way.
            p.drawImage(r.adjusted(8, 8, -8, -8), Glyph("Check", 48, Qt::white));
        });
    });
    files << Png("Overlay_WatchList.png", [] {
        return Draw(64, 96, [](QPainter& p, const QRectF&) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xD8, 0x9B, 0x1A));
            p.drawPolygon(QPolygonF({QPointF(8, 0), QPointF(56, 0), QPointF(56, 92), QPointF(32, 72), QPointF(8, 92)}));
        });
    });

    // Exit panel.
    const QList<QPair<QString, QString>> exits = {
        {"Exit00_User.png", "User"},
        {"Exit01_Sleep.png", "Sleep"},
        {"Exit02_Exit.png", "Exit"},
        {"Exit03_Cancel.png", "Cancel"},
        {"Exit04_Restart.png", "Restart"},
        {"Exit05_Shutdown.png", "Shutdown"},
    };
    for (const auto& [file, glyph] : exits)
        files << Png(file, [glyph] { return GlyphOn(glyph, 100); });

    // Check boxes (white; the program tints the unselected ones).
    files << Png("Checkbox_Yes.png", [] {
        return Draw(48, 48, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(Qt::white, 4));
            // A new painter has no brush, so the inside of the box stays transparent.
            p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 6, 6);
            p.drawImage(r.adjusted(8, 8, -8, -8), Glyph("Check", 32, Qt::white));
        });
    });
    files << Png("Checkbox_No.png", [] {
        return Draw(48, 48, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(Qt::white, 4));
            p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 6, 6);
        });
    });

    // Music artwork.
    files << Png("MusicScreenSaverDropShadow.png", [] { return EdgeShadow(350, 350, 18, 200); });
    files << Png("CDCoverShadow.png", [] { return SoftShadow(610, 610, 25, 180); });
    files << Png("MusicNowPlayingCoverBorder.png", [] {
        return Draw(560, 560, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(QColor(255, 255, 255, 220), 6));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 10, 10);
        });
    });
    files << Png("MissingCDCoverOverlay.png", [] {
        return Draw(420, 420, [](QPainter& p, const QRectF& r) {
            p.fillRect(r, QColor(0x16, 0x2B, 0x55));
            p.setPen(QPen(kSky, 10));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.center(), 145, 145);
            p.drawEllipse(r.center(), 32, 32);
        });
    });
    files << Png("CDGlow.png", [] { return Glow(360, 360, kAccent); });
    files << Png("Image_Loading.png", [] {
        return Draw(320, 320, [](QPainter& p, const QRectF& r) {
            p.fillRect(r, QColor(0x16, 0x2B, 0x55));
            p.setFont(Font(28, false));
            p.setPen(kSky);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("..."));
        });
    });

    // Navigation.
    files << Png("Back_Button.png", [] {
        return Draw(96, 96, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(Qt::white, 4));
            p.setBrush(QColor(0, 0, 0, 90));
            p.drawEllipse(r.adjusted(3, 3, -3, -3));
            p.drawImage(r.adjusted(14, 14, -14, -14), Glyph("Back", 68, Qt::white));
        });
    });
    // The cut takes 12 rows off the top and 12 off the bottom, leaving 64 x 40 so the chevron
    // carries less empty space.
    files << Png("DownChevron.png", [] { return Glyph("Chevron", 64, Qt::white).copy(0, 12, 64, 40); });
    files << Png("MusicAlbumChevron.png", [] { return Glyph("Chevron", 64, kSky).copy(0, 12, 64, 40); });
    return files;
}

// Writes every picture, replacing what is there, and carries on after a failure so that one bad
// file does not cost the rest. An empty result means all were written. The outcome of mkpath is
// not looked at here: if the folder cannot be made, the writes fail and their names are returned.
QStringList WriteDefaultSkin(const QString& folder)
{
    QStringList failed;
    QDir().mkpath(folder);
    for (const SkinFile& f : DefaultSkinFiles())
        if (!f.Write(QDir(folder).filePath(f.Name)))
            failed << f.Name;
    return failed;
}

} // namespace ui::skin
