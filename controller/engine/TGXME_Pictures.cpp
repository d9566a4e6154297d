#include "controller/engine/TGXME_Pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

QByteArray EncodePicture(const QImage& img, const char* format, int quality)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    if (quality >= 0) w.setQuality(quality);
    if (!w.write(img)) throw EInvalidGraphic(w.errorString());
    return out;
}

// A JPEG that ends before its end-of-image marker decodes to a grey lower part without an
// error; such a body is no whole picture.
bool JpegComplete(const QByteArray& b)
{
    qsizetype end = b.size();
    while (end > 0 && (b.at(end - 1) == '\0' || b.at(end - 1) == '\n' || b.at(end - 1) == '\r' || b.at(end - 1) == ' ')) --end;
    return end >= 4 && static_cast<unsigned char>(b.at(end - 2)) == 0xFF && static_cast<unsigned char>(b.at(end - 1)) == 0xD9;
}

bool IsJpegData(const QByteArray& b)
{
    return b.size() >= 3 && static_cast<unsigned char>(b.at(0)) == 0xFF && static_cast<unsigned char>(b.at(1)) == 0xD8 &&
        static_cast<unsigned char>(b.at(2)) == 0xFF;
}

// The size a picture's header gives (invalid when it has none).
QSize PictureSize(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, IsPngData(bytes) ? QByteArrayLiteral("png") : QByteArray());
    reader.setAutoTransform(false);
    return reader.size();
}

// The bounds of the box corners, the size the picture is stretched to before the warp.
QSize BoxSetBounds()
{
    const RProjectiveCoordinates& c = kBoxSetCorners;
    const int left = std::min({c.X0, c.X1, c.X2, c.X3}), right = std::max({c.X0, c.X1, c.X2, c.X3});
    const int top = std::min({c.Y0, c.Y1, c.Y2, c.Y3}), bottom = std::max({c.Y0, c.Y1, c.Y2, c.Y3});
    return QSize(right - left, bottom - top);
}

// The picture at half its size, each pixel the mean of a 2 x 2 block (premultiplied, so
// transparent pixels lend no colour); an odd last row or column is left out.
QImage Halved(const QImage& in)
{
    const QImage src = in.format() == QImage::Format_RGB32 || in.format() == QImage::Format_ARGB32_Premultiplied
        ? in
        : in.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width() / 2, h = src.height() / 2;
    QImage out(w, h, src.format());
    for (int y = 0; y < h; ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(src.constScanLine(2 * y));
        const QRgb* b = reinterpret_cast<const QRgb*>(src.constScanLine(2 * y + 1));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
            // Two channels at a time in 16-bit lanes: (blue, red) and (green, alpha).
            const quint64 lo = quint64(p0 & 0x00ff00ff) + (p1 & 0x00ff00ff) + (p2 & 0x00ff00ff) + (p3 & 0x00ff00ff) + 0x00020002;
            const quint64 hi = quint64((p0 >> 8) & 0x00ff00ff) + ((p1 >> 8) & 0x00ff00ff) + ((p2 >> 8) & 0x00ff00ff) +
                ((p3 >> 8) & 0x00ff00ff) + 0x00020002;
            o[x] = QRgb(((lo >> 2) & 0x00ff00ff) | (((hi >> 2) & 0x00ff00ff) << 8));
        }
    }
    return out;
}

} // namespace

bool IsPngData(const QByteArray& Bytes) { return Bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")); }

namespace {

// The checks made before a picture is decoded (its header's size, a JPEG's end).
void CheckBeforeDecode(const QByteArray& Bytes, const QSize& size)
{
    if (Bytes.isEmpty()) throw EInvalidGraphic(QStringLiteral("Empty picture data"));
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxArtworkPixels)
        throw EInvalidGraphic(QStringLiteral("The picture is larger than 100 megapixels (%1 x %2)").arg(size.width()).arg(size.height()));
    if (IsJpegData(Bytes) && !JpegComplete(Bytes)) throw EInvalidGraphic(QStringLiteral("JPEG data is truncated"));
}

// The reduction a JPEG's decoder applies for Least (1: none), and the size it decodes to.
int DecodeFactor(const QByteArray& Bytes, const QSize& size, const QSize& Least, QSize* scaled)
{
    if (IsJpegData(Bytes) && Least.isValid() && size.isValid()) {
        for (const int k : {8, 4, 2}) {
            const QSize s((size.width() + k - 1) / k, (size.height() + k - 1) / k);
            if (s.width() >= 2 * Least.width() && s.height() >= 2 * Least.height()) {
                *scaled = s;
                return k;
            }
        }
    }
    *scaled = QSize();
    return 1;
}

// Decodes the bytes (at Scaled when valid).
QImage ReadPicture(const QByteArray& Bytes, const QSize& Scaled)
{
    QByteArray data = Bytes;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, IsPngData(Bytes) ? QByteArrayLiteral("png") : QByteArray());
    reader.setAutoTransform(false);
    // The reader's own cap (128 MB) would refuse pictures below our limit; ours holds instead.
    reader.setAllocationLimit(int(kMaxArtworkPixels * 4 / (1024 * 1024)) + 16);
    if (Scaled.isValid()) reader.setScaledSize(Scaled);
    QImage img = reader.read();
    if (img.isNull()) throw EInvalidGraphic(reader.errorString());
    if (qint64(img.width()) * img.height() > kMaxArtworkPixels)
        throw EInvalidGraphic(QStringLiteral("The picture is larger than 100 megapixels (%1 x %2)").arg(img.width()).arg(img.height()));
    return img;
}

// Other pictures are halved the same way (2 x 2 means) while they stay large enough.
QImage HalvedFor(QImage img, const QSize& Least)
{
    while (Least.isValid() && img.width() / 2 >= 2 * Least.width() && img.height() / 2 >= 2 * Least.height())
        img = Halved(img);
    return img;
}

QByteArray FolderPictureOf(const QSize& sent, const std::function<QImage(const QSize&)>& decode)
{
    // The scaled width is that of the picture as sent, whatever size it is decoded at.
    const int width = ScaledWidth(sent.width(), sent.height(), kFolderImageHeight);
    if (qint64(width) * kFolderImageHeight > kMaxArtworkPixels)
        throw EInvalidGraphic(QStringLiteral("The picture is too wide (%1 x %2)").arg(sent.width()).arg(sent.height()));
    const ScopedSerialScaling serial;
    const QImage src = decode(QSize(width, kFolderImageHeight)).convertToFormat(QImage::Format_RGB32);
    const QImage scaled = LanczosResize(src, width, kFolderImageHeight).convertToFormat(QImage::Format_RGB32);
    return EncodePicture(scaled, "jpeg", 83);
}

QByteArray BoxSetPictureOf(const QImage& src)
{
    QImage canvas(kBoxSetWidth, kBoxSetHeight, QImage::Format_ARGB32);
    canvas.fill(qRgba(0, 11, 0, 0));
    ResizeArtwork(canvas, src, kBoxSetCorners);
    // Back to straight alpha; every fully transparent pixel carries the transparent colour.
    QImage out = canvas.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = qRgba(0, 11, 0, 0);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(line[x]) == 0) line[x] = transparent;
    }
    return EncodePicture(out, "png", -1);
}

} // namespace

QImage DecodeArtwork(const QByteArray& Bytes, const QSize& Least)
{
    if (Bytes.isEmpty()) throw EInvalidGraphic(QStringLiteral("Empty picture data"));
    const QSize size = PictureSize(Bytes);
    CheckBeforeDecode(Bytes, size);
    QSize scaled;
    DecodeFactor(Bytes, size, Least, &scaled);
    return HalvedFor(ReadPicture(Bytes, scaled), Least);
}

int ScaledWidth(int Width, int PictureHeight, int Height)
{
    if (PictureHeight <= 0) return 1;
    const double w = std::nearbyint(double(Width) / double(PictureHeight) * Height);
    return std::max(1, int(w));
}

QByteArray FolderPicture(const QByteArray& Bytes)
{
    return FolderPictureOf(PictureSize(Bytes), [&Bytes](const QSize& least) { return DecodeArtwork(Bytes, least); });
}

void ResizeArtwork(QImage& Dest, const QImage& Source, const RProjectiveCoordinates& Corners)
{
    const ScopedSerialScaling serial;
    ProjectImage(Dest, Source, Corners);
}

QByteArray BoxSetPicture(const QByteArray& Bytes) { return BoxSetPictureOf(DecodeArtwork(Bytes, BoxSetBounds())); }

QByteArray PlainPicture(const QByteArray& Bytes)
{
    if (IsPngData(Bytes)) return EncodePicture(DecodeArtwork(Bytes).convertToFormat(QImage::Format_RGB32), "jpeg", 90);
    // Written as received: decoded only to know that it is a whole picture, a JPEG at an eighth
    // of its size (all of its data is still read).
    DecodeArtwork(Bytes, QSize(1, 1));
    return Bytes;
}

tArtworkSource::tArtworkSource(QByteArray Bytes)
    : bytes_(std::move(Bytes))
{
}

QSize tArtworkSource::SentSize()
{
    const std::lock_guard<std::mutex> l(lock_);
    if (!headerRead_) {
        sent_ = PictureSize(bytes_);
        headerRead_ = true;
    }
    return sent_;
}

const tArtworkSource::tDecode& tArtworkSource::DecodeAt(int Factor, const QSize& Scaled)
{
    // Called with the lock held.
    const auto kept = decoded_.find(Factor);
    if (kept != decoded_.end()) return kept->second;
    tDecode d;
    try {
        d.Image = ReadPicture(bytes_, Scaled);
    } catch (...) {
        d.Fault = std::current_exception();
    }
    return decoded_.emplace(Factor, std::move(d)).first->second;
}

QImage tArtworkSource::Decoded(const QSize& Least)
{
    const QSize size = SentSize();
    CheckBeforeDecode(bytes_, size);
    QSize scaled;
    const int factor = DecodeFactor(bytes_, size, Least, &scaled);
    QImage img;
    {
        const std::lock_guard<std::mutex> l(lock_);
        const tDecode& d = DecodeAt(factor, scaled);
        if (d.Fault) std::rethrow_exception(d.Fault);
        img = d.Image;
    }
    return HalvedFor(img, Least);
}

void tArtworkSource::CheckWhole()
{
    const QSize size = SentSize();
    CheckBeforeDecode(bytes_, size);
    const std::lock_guard<std::mutex> l(lock_);
    // A decode at any size has read all of the picture's data.
    for (const auto& [factor, d] : decoded_)
        if (!d.Image.isNull()) return;
    QSize scaled;
    const int factor = DecodeFactor(bytes_, size, QSize(1, 1), &scaled);
    const tDecode& d = DecodeAt(factor, scaled);
    if (d.Fault) std::rethrow_exception(d.Fault);
}

QByteArray FolderPicture(tArtworkSource& Source)
{
    if (Source.Bytes().isEmpty()) throw EInvalidGraphic(QStringLiteral("Empty picture data"));
    return FolderPictureOf(Source.SentSize(), [&Source](const QSize& least) { return Source.Decoded(least); });
}

QByteArray BoxSetPicture(tArtworkSource& Source) { return BoxSetPictureOf(Source.Decoded(BoxSetBounds())); }

QByteArray PlainPicture(tArtworkSource& Source)
{
    if (IsPngData(Source.Bytes())) return EncodePicture(Source.Decoded(QSize()).convertToFormat(QImage::Format_RGB32), "jpeg", 90);
    Source.CheckWhole();
    return Source.Bytes();
}
