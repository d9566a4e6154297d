/*
 * Builds a whole GIF stream in memory and, for a file, writes it in one go. The first frame sets
 * the size, and one palette serves every frame. IndexOf and PaletteColor must number the colours
 * alike, since the pixel codes are positions in the palette written out.
 */
#include "platform/ui/UiGifWriter.h"
#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace ui {

namespace {

constexpr int kPaletteSize = 128; // index 0 transparent, 1..125 cube, 126..127 greys
constexpr int kClear = 128;
constexpr int kEnd = 129;

// Rounds to the nearest level: 31 gives 251 / 255 = 0, 32 gives 255 / 255 = 1.
int CubeLevel(int v) { return (v * 4 + 127) / 255; } // 0..4

QRgb PaletteColor(int index)
{
    if (index >= 1 && index <= 125) {
        const int i = index - 1;
        return qRgb((i / 25) * 255 / 4, ((i / 5) % 5) * 255 / 4, (i % 5) * 255 / 4);
    }
    if (index == 126)
        return qRgb(0x40, 0x40, 0x40);
    if (index == 127)
        return qRgb(0xC0, 0xC0, 0xC0);
    return qRgb(0, 0, 0);
}

// Opaque red gives 1 + 4 * 25 = 101, which PaletteColor turns back into (255, 0, 0).
quint8 IndexOf(QRgb c)
{
    if (qAlpha(c) < 128)
        return 0;
    return quint8(1 + CubeLevel(qRed(c)) * 25 + CubeLevel(qGreen(c)) * 5 + CubeLevel(qBlue(c)));
}

void Put16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

} // namespace

QByteArray EncodeAnimatedGif(const QList<QImage>& frames, int delayMs, bool loop)
{
    if (frames.isEmpty())
        return {};
    const int w = frames.first().width(), h = frames.first().height();
    QByteArray out("GIF89a");
    Put16(out, w);
    Put16(out, h);
    out.append(char(0xE6)); // global colour table of 128 entries, 8-bit colour resolution
    out.append(char(0));    // background index
    out.append(char(0));    // aspect
    for (int i = 0; i < kPaletteSize; ++i) {
        const QRgb c = PaletteColor(i);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (loop) {
        // The length is given because the block holds zero bytes, where a plain append would stop.
        out.append("\x21\xFF\x0B"
                   "NETSCAPE2.0"
                   "\x03\x01\x00\x00\x00",
            19);
    }
    // GIF counts hundredths of a second: 25 ms becomes 3, and 4 ms becomes 1 rather than 0.
    const int delay = std::max(1, int(std::lround(delayMs / 10.0)));
    for (const QImage& src : frames) {
        // Later frames are stretched to the first one's size; 32-bit pixels are what the QRgb cast
        // below needs.
        const QImage img = src.convertToFormat(QImage::Format_ARGB32).scaled(w, h);
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x09)); // dispose to background, transparent index present
        Put16(out, delay);
        out.append(char(0)); // transparent index
        out.append(char(0));
        out.append(char(0x2C));
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, w);
        Put16(out, h);
        out.append(char(0));
        out.append(char(7)); // minimum code size: codes are 8 bits wide throughout
        QByteArray codes;
        codes.append(char(kClear));
        int sinceClear = 0;
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                // A decoder adds its own entries from 130 up: 100 pixels add 99, reaching 228,
                // still within 8 bits.
                if (sinceClear == 100) { // restart the table before codes would widen
                    codes.append(char(kClear));
                    sinceClear = 0;
                }
                codes.append(char(IndexOf(line[x])));
                ++sinceClear;
            }
        }
        codes.append(char(kEnd));
        // Each block starts with its length, at most 255: 600 codes go out as 255, 255 and 90.
        for (qsizetype i = 0; i < codes.size(); i += 255) {
            const qsizetype n = std::min<qsizetype>(255, codes.size() - i);
            out.append(char(n));
            out.append(codes.constData() + i, n);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, int delayMs, bool loop)
{
    const QByteArray bytes = EncodeAnimatedGif(frames, delayMs, loop);
    if (bytes.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A failed write makes commit return false, and a file already at the path stays as it was.
    f.write(bytes);
    return f.commit();
}

} // namespace ui
