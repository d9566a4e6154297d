#pragma once
// The pictures the artwork export writes, made from the bytes the My Movies API sent:
// folder images (343 pixels high, Lanczos-3, JPEG quality 83), box-set pictures (the cover
// warped onto the box template, 272 x 343 RGBA PNG) and plain pictures (as received; a PNG
// re-encoded as JPEG quality 90). Decoding is bounded to 100 megapixels. Every fault raises
// EInvalidGraphic with the decoder's message.
#include "platform/Exceptions.h"
#include "platform/ImageScaling.h"

#include <QByteArray>
#include <QImage>

#include <exception>
#include <map>
#include <mutex>

TGX_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

inline constexpr int kFolderImageHeight = 343;
inline constexpr int kBoxSetWidth = 272;
inline constexpr int kBoxSetHeight = 343;
inline constexpr qint64 kMaxArtworkPixels = 100'000'000;
// The box template's corners: top-left, top-right, bottom-right, bottom-left.
inline constexpr RProjectiveCoordinates kBoxSetCorners{66, 264, 264, 65, 41, 24, 301, 342};

// The first 8 bytes are the PNG signature.
bool IsPngData(const QByteArray& Bytes);
// The picture (a PNG by its signature, else a JPEG or another format the reader knows). With
// Least, a JPEG may be decoded at a half, a quarter or an eighth of its size (its own DCT
// scaling, much cheaper than decoding it whole) as long as it stays at least twice Least in
// both directions, so that the Lanczos resampling that follows keeps its quality.
QImage DecodeArtwork(const QByteArray& Bytes, const QSize& Least = QSize());
// The width of a picture scaled to Height: round(w / h x Height), halves to the even side.
int ScaledWidth(int Width, int PictureHeight, int Height);
// A folder image: the picture, opaque, 343 pixels high, as a JPEG of quality 83.
QByteArray FolderPicture(const QByteArray& Bytes);
// Warps Source onto Dest (stretched to the corners' bounds, its outermost rows and columns
// made transparent, then mapped through the projective transformation).
void ResizeArtwork(QImage& Dest, const QImage& Source, const RProjectiveCoordinates& Corners);
// A box-set picture: a 272 x 343 canvas of RGB(0,11,0) with alpha 0 and the picture warped
// onto the box corners, as an 8-bit RGBA PNG.
QByteArray BoxSetPicture(const QByteArray& Bytes);
// Any other image type: a PNG becomes a JPEG of quality 90; another picture is kept as sent
// (a body that is no whole picture raises).
QByteArray PlainPicture(const QByteArray& Bytes);

// One picture as received, from which several files are made (a cover gives the folder
// image, the front cover as sent and the box-set picture): it is decoded once for each size
// it is wanted at, and a picture decoded whole once needs no further check. Any thread may
// make files from it; each file is the same as one made from the bytes alone.
class tArtworkSource
{
public:
    explicit tArtworkSource(QByteArray Bytes);
    tArtworkSource(const tArtworkSource&) = delete;
    tArtworkSource& operator=(const tArtworkSource&) = delete;
    const QByteArray& Bytes() const { return bytes_; }
    // As DecodeArtwork(Bytes(), Least).
    QImage Decoded(const QSize& Least);
    // The size the picture's header gives.
    QSize SentSize();
    // Raises as PlainPicture would when the bytes are no whole picture.
    void CheckWhole();

private:
    struct tDecode
    {
        QImage Image;
        std::exception_ptr Fault;
    };
    const tDecode& DecodeAt(int Factor, const QSize& Scaled);
    const QByteArray bytes_;
    std::mutex lock_;
    bool headerRead_ = false;
    QSize sent_;
    std::map<int, tDecode> decoded_; // by the decoder's reduction (1: whole size)
};
QByteArray FolderPicture(tArtworkSource& Source);
QByteArray BoxSetPicture(tArtworkSource& Source);
QByteArray PlainPicture(tArtworkSource& Source);
