/*
 * Checks the size a picture's header states before decoding it; the file and memory variants only
 * set up a reader for the shared function.
 */
#include "platform/ui/UiPictureLimits.h"

#include <QBuffer>
#include <QImageReader>

bool PictureSizeAllowed(const QSize& s)
{
    // Multiplied in 64 bits, as the product can overflow an int. 8000 x 5000 is just allowed.
    return qint64(s.width()) * qint64(s.height()) <= kMaxPicturePixels;
}

QImage DecodeOutsidePicture(QImageReader& reader, const QSize& fit, QString* why, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const QSize full = reader.size(); // the header only
    if (full.isValid() && !PictureSizeAllowed(full)) {
        if (why)
            *why = QStringLiteral("the picture is too large (%1 x %2 pixels)").arg(full.width()).arg(full.height());
        if (tooLarge)
            *tooLarge = true;
        return QImage();
    }
    // 6000 x 4000 into 300 x 300 gives 300 x 200. A 10000 x 10 strip would come out 0 high, so
    // each side is kept at 1 or more.
    if (fit.isValid() && full.isValid() && (full.width() > fit.width() || full.height() > fit.height()))
        reader.setScaledSize(full.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage img = reader.read();
    if (img.isNull() && why)
        *why = reader.errorString();
    return img;
}

QImage DecodeOutsidePicture(const QString& fileName, const QSize& fit, QString* why, bool* tooLarge)
{
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    return DecodeOutsidePicture(reader, fit, why, tooLarge);
}

QImage DecodeOutsidePictureData(const QByteArray& bytes, const QSize& fit, QString* why, bool* tooLarge)
{
    QBuffer buffer;
    // The reader only points to the buffer, which must outlive it.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return DecodeOutsidePicture(reader, fit, why, tooLarge);
}
