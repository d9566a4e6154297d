#pragma once
// Picture files that lie about themselves, for the size rule of pictures from outside: a
// JPEG or PNG of a few hundred bytes whose header claims a huge size.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

// A small real picture in the given format ("JPG" or "PNG").
inline QByteArray SmallPicture(const char* format, int size = 16)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format, 50);
    return bytes;
}

// A JPEG of well under a kilobyte whose frame header claims width x height pixels.
inline QByteArray JpegClaiming(quint16 width, quint16 height)
{
    QByteArray bytes = SmallPicture("JPG");
    for (qsizetype i = 2; i + 9 < bytes.size(); ++i) {
        const uchar m = uchar(bytes[i + 1]);
        if (uchar(bytes[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) { // start of frame: length, precision, height, width
            qToBigEndian(height, reinterpret_cast<uchar*>(bytes.data() + i + 5));
            qToBigEndian(width, reinterpret_cast<uchar*>(bytes.data() + i + 7));
            break;
        }
    }
    return bytes;
}

// A PNG whose header claims width x height pixels (its checksum made to match).
inline QByteArray PngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = SmallPicture("PNG");
    // signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), ..., CRC after 13 bytes
    qToBigEndian(width, reinterpret_cast<uchar*>(bytes.data() + 16));
    qToBigEndian(height, reinterpret_cast<uchar*>(bytes.data() + 20));
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= uchar(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    qToBigEndian(~crc, reinterpret_cast<uchar*>(bytes.data() + 29));
    return bytes;
}
