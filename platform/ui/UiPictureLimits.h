#pragma once
// One size rule for every picture the program decodes from outside (covers, album art, fan
// art, person photos, slideshow and cloud pictures): a picture whose header claims more
// than kMaxPicturePixels pixels is refused before any pixel is decoded, so a small file
// that claims a huge size cannot hold a screen for seconds. A picture within the rule may
// be decoded straight down to the size it is shown at.
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

inline constexpr qint64 kMaxPicturePixels = 40LL * 1000 * 1000;

// True when a picture of this size may be decoded (an unknown size is left to the decoder,
// which then reads no more than the file holds).
bool PictureSizeAllowed(const QSize& s);

// A picture refused by the rule (its class is that of any unreadable picture).
class EPictureTooLarge : public EReadError
{
public:
    using EReadError::EReadError;
};

// Decodes the reader's picture under the rule. With fit valid, a larger picture is decoded
// straight down into fit, keeping its aspect. Null when refused or unreadable; *why (when
// given) tells which, *tooLarge whether it was the rule.
QImage DecodeOutsidePicture(QImageReader& reader, const QSize& fit = QSize(), QString* why = nullptr,
    bool* tooLarge = nullptr);
// The same for a file and for bytes held in memory.
QImage DecodeOutsidePicture(const QString& fileName, const QSize& fit = QSize(), QString* why = nullptr,
    bool* tooLarge = nullptr);
QImage DecodeOutsidePictureData(const QByteArray& bytes, const QSize& fit = QSize(), QString* why = nullptr,
    bool* tooLarge = nullptr);
