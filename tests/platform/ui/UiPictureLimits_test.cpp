// One size rule for pictures from outside: a picture whose header claims more than 40
// megapixels is refused before any pixel is decoded (a file of a few hundred bytes must not
// hold the screen), a picture within the rule decodes, one larger than its place decodes
// straight down to it, and picture controls loading such files show nothing.
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPictureLimits.h"
#include "tests/support/OddPictures.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UiPictureLimits, HugeClaimsAreRefusedBeforeDecodingAndOthersDecode)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool refused;
        QSize size; // of the decoded picture
    } rows[] = {
        {"small JPEG", SmallPicture("JPG"), false, QSize(16, 16)},
        {"small PNG", SmallPicture("PNG"), false, QSize(16, 16)},
        {"JPEG claiming 46000 x 46000", JpegClaiming(46000, 46000), true, QSize()},
        {"JPEG claiming 6400 x 6300 (40.3 MP)", JpegClaiming(6400, 6300), true, QSize()},
        {"PNG claiming 100000 x 1000", PngClaiming(100000, 1000), true, QSize()},
    };
    QTemporaryDir tmp;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_LT(row.bytes.size(), 2048);
        const QString file = tmp.path() + "/picture";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(row.bytes);
        f.close();
        for (const bool fromFile : {true, false}) {
            QString why;
            bool tooLarge = !row.refused;
            const QImage img = fromFile ? DecodeOutsidePicture(file, QSize(), &why, &tooLarge)
                                        : DecodeOutsidePictureData(row.bytes, QSize(), &why, &tooLarge);
            EXPECT_EQ(tooLarge, row.refused);
            if (row.refused) {
                EXPECT_TRUE(img.isNull());
                EXPECT_TRUE(why.startsWith("the picture is too large (")) << why.toStdString();
            } else {
                EXPECT_EQ(img.size(), row.size);
            }
        }
        // A picture control shows nothing for a refused file.
        ui::TImage image(nullptr, "Image");
        EXPECT_EQ(image.LoadFromFile(file), !row.refused);
    }
    // Just within the rule: 40 megapixels exactly is allowed, one row more is not.
    EXPECT_TRUE(PictureSizeAllowed(QSize(8000, 5000)));
    EXPECT_FALSE(PictureSizeAllowed(QSize(8000, 5001)));
}

TEST(UiPictureLimits, LargerPicturesDecodeStraightDownIntoTheirPlace)
{
    QImage big(400, 100, QImage::Format_RGB32);
    big.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    big.save(&b, "PNG");
    EXPECT_EQ(DecodeOutsidePictureData(png, QSize(200, 200)).size(), QSize(200, 50));
    EXPECT_EQ(DecodeOutsidePictureData(png, QSize(800, 800)).size(), QSize(400, 100)); // never enlarged
    EXPECT_EQ(DecodeOutsidePictureData(png, QSize(1, 1)).size(), QSize(1, 1));         // never empty
}
