// Pictures decoded on first use: a picture control places, draws and shares them exactly as a
// decoded picture, and decodes them only when they are drawn or their pixels are asked for.
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include "platform/ui/UiPicture.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

using namespace ui;

namespace {

QImage Pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, (x ^ y) & 0xFF, 64 + (x + y) % 192));
    return img;
}

QByteArray PngBytes(const QImage& img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter(&b, "png").write(img);
    return bytes;
}

// A deferred picture of img that counts its decodes (with Again, one that can be decoded again).
TPicture CountedPicture(const QImage& img, int* decodes, bool Again = false)
{
    return TPicture::Deferred(
        PngBytes(img), img.size(),
        [decodes](const QByteArray& bytes) {
            ++*decodes;
            QBuffer b;
            b.setData(bytes);
            b.open(QIODevice::ReadOnly);
            return QImageReader(&b).read().convertToFormat(QImage::Format_ARGB32);
        },
        Again);
}

struct PictureScreen
{
    TForm form{"Form1"};
    TScaledLayout* layout;
    PictureScreen()
    {
        form.SetClientSize(640, 360);
        layout = new TScaledLayout(form.Root(), "ScaledLayout");
        layout->SetClipChildren(true);
        layout->FitToScreen(640, 360);
    }
};

} // namespace

TEST(Pictures, DeferredPictureIsPlacedLikeTheDecodedOneWithoutDecoding)
{
    const QImage pic = Pattern(120, 80);
    int decodes = 0;
    PictureScreen s;
    auto* deferred = new TImage(s.layout, "Deferred");
    auto* decoded = new TImage(s.layout, "Decoded");
    for (TImage* i : {deferred, decoded})
        i->SetBounds(0, 0, 400, 200);
    deferred->SetPicture(CountedPicture(pic, &decodes));
    decoded->SetBitmap(pic);
    deferred->SetVisible(false);
    decoded->SetVisible(false);
    for (TImageWrapMode m : {TImageWrapMode::Fit, TImageWrapMode::Stretch, TImageWrapMode::Original,
             TImageWrapMode::Center, TImageWrapMode::Place, TImageWrapMode::Tile}) {
        deferred->SetWrapMode(m);
        decoded->SetWrapMode(m);
        EXPECT_EQ(deferred->PictureRect(), decoded->PictureRect()) << int(m);
    }
    EXPECT_FALSE(deferred->IsEmpty());
    s.form.Grab(); // a hidden control is not drawn
    EXPECT_EQ(decodes, 0);
    EXPECT_FALSE(deferred->Picture().IsDecoded());
    EXPECT_GT(deferred->Picture().PendingBytes(), 0);
}

// At rest, a picture only hidden controls draw goes back to its file bytes (when it can be
// decoded again) and comes back with the same pixels when shown; one a shown control draws
// stays, and so does one that cannot be decoded again.
TEST(Pictures, HiddenControlsLetGoOfPicturesThatCanBeDecodedAgain)
{
    const QImage pic = Pattern(160, 90);
    PictureScreen s;
    auto* img = new TImage(s.layout, "Picture");
    img->SetBounds(40, 30, 500, 250);
    img->SetWrapMode(TImageWrapMode::Stretch);
    img->SetBitmap(pic);
    const QRect area(0, 0, 540, 300); // device pixels: the other controls lie to the right
    const QImage want = s.form.Grab().copy(area);

    int again = 0, once = 0, shared = 0;
    const TPicture redecodable = CountedPicture(pic, &again, true);
    const TPicture single = CountedPicture(pic, &once);
    const TPicture sharedPicture = CountedPicture(pic, &shared, true);
    img->SetPicture(redecodable);
    auto* other = new TImage(s.layout, "Other");
    other->SetBounds(1700, 0, 50, 20);
    other->SetPicture(single);
    auto* shown = new TImage(s.layout, "Shown");
    shown->SetBounds(1700, 900, 20, 20);
    shown->SetPicture(sharedPicture);
    auto* hiddenTwin = new TImage(s.layout, "HiddenTwin");
    hiddenTwin->SetBounds(1700, 900, 20, 20);
    hiddenTwin->SetPicture(sharedPicture);
    s.form.Grab();
    ASSERT_EQ(again, 1);
    ASSERT_EQ(once, 1);
    ASSERT_EQ(shared, 1);
    img->SetVisible(false);
    other->SetVisible(false);
    hiddenTwin->SetVisible(false);
    ReleaseUnshownCopies();
    EXPECT_FALSE(redecodable.IsDecoded());
    EXPECT_GT(redecodable.PendingBytes(), 0);
    EXPECT_TRUE(single.IsDecoded()) << "no bytes to decode it from again";
    EXPECT_TRUE(sharedPicture.IsDecoded()) << "a shown control still draws it";
    img->SetVisible(true);
    EXPECT_TRUE(s.form.Grab().copy(area) == want);
    EXPECT_EQ(again, 2);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(shared, 1);
}

TEST(Pictures, DeferredPictureDrawsTheSamePixelsAndIsDecodedOnceForAllItsControls)
{
    const QImage pic = Pattern(160, 90);
    for (TImageWrapMode m : {TImageWrapMode::Fit, TImageWrapMode::Stretch, TImageWrapMode::Center, TImageWrapMode::Tile}) {
        PictureScreen s;
        auto* img = new TImage(s.layout, "Picture");
        img->SetBounds(40, 30, 500, 250);
        img->SetWrapMode(m);
        img->SetBitmap(pic);
        const QImage want = s.form.Grab();

        int decodes = 0;
        const TPicture deferred = CountedPicture(pic, &decodes);
        img->SetPicture(deferred);
        auto* second = new TImage(s.layout, "Second");
        second->SetBounds(0, 0, 10, 10);
        second->SetVisible(false);
        second->SetPicture(deferred);
        EXPECT_EQ(decodes, 0);
        EXPECT_TRUE(s.form.Grab() == want) << int(m);
        EXPECT_EQ(decodes, 1);
        EXPECT_TRUE(second->Picture().IsDecoded());
        EXPECT_EQ(second->Bitmap().cacheKey(), img->Bitmap().cacheKey());
        EXPECT_TRUE(second->Bitmap() == pic);
        EXPECT_EQ(deferred.PendingBytes(), 0) << "the file bytes are let go once decoded";
        s.form.Grab();
        EXPECT_EQ(decodes, 1);
    }
}

TEST(Pictures, ReadingThePixelsDecodesAndAnEmptyPictureStaysEmpty)
{
    int decodes = 0;
    const QImage pic = Pattern(30, 20);
    TImage img(nullptr, "Alone");
    img.SetPicture(CountedPicture(pic, &decodes));
    EXPECT_EQ(img.Bitmap().size(), QSize(30, 20));
    EXPECT_EQ(decodes, 1);
    img.SetPicture(TPicture(QImage()));
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_TRUE(img.Bitmap().isNull());
    EXPECT_TRUE(img.PictureRect().isNull());
}

// A picture decoded on a worker shows the same pixels as one loaded at once, and a control
// loading the same file meanwhile or afterwards shares them; a file that is no picture is
// refused as LoadFromFile refuses it.
TEST(Pictures, APictureDecodedAheadMatchesTheFileAndIsShared)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("splash.png");
    const QImage pattern = Pattern(64, 48);
    ASSERT_TRUE(pattern.save(file));

    TImage ahead(nullptr, "Ahead"), second(nullptr, "Second"), direct(nullptr, "Direct");
    ASSERT_TRUE(ahead.LoadFromFileAhead(file));
    EXPECT_FALSE(ahead.IsEmpty());
    EXPECT_EQ(ahead.FileName(), file);
    EXPECT_EQ(ahead.Picture().Size(), pattern.size());
    ASSERT_TRUE(second.LoadFromFileAhead(file));
    ASSERT_TRUE(direct.LoadFromFile(file));
    EXPECT_TRUE(ahead.Bitmap() == pattern);
    EXPECT_EQ(ahead.Bitmap().cacheKey(), second.Bitmap().cacheKey());
    EXPECT_EQ(ahead.Bitmap().cacheKey(), direct.Bitmap().cacheKey());

    TImage reference(nullptr, "Reference");
    ahead.Clear();
    second.Clear();
    direct.Clear();
    // Decoded at once by a control alone, the same file gives the same pixels.
    ASSERT_TRUE(reference.LoadFromFile(file));
    EXPECT_TRUE(reference.Bitmap() == pattern);

    const QString junk = dir.filePath("junk.png");
    QFile out(junk);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a picture");
    out.close();
    TImage refused(nullptr, "Refused");
    EXPECT_FALSE(refused.LoadFromFileAhead(junk));
    EXPECT_TRUE(refused.IsEmpty());
    EXPECT_FALSE(refused.LoadFromFileAhead(dir.filePath("missing.png")));
    EXPECT_TRUE(refused.IsEmpty());
}

// Controls that load the same unchanged file share one decoded picture; a changed file is
// read again, and a file no control shows any more is not held.
TEST(Pictures, AFileShownTwiceIsDecodedOnceAndLetGoWhenNoControlShowsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("background.png");
    const QImage first = Pattern(40, 30), second = Pattern(50, 20);
    ASSERT_TRUE(first.save(file));
    TImage a(nullptr, "A"), b(nullptr, "B"), c(nullptr, "C");
    ASSERT_TRUE(a.LoadFromFile(file));
    ASSERT_TRUE(b.LoadFromFile(file));
    EXPECT_EQ(a.Bitmap().cacheKey(), b.Bitmap().cacheKey());
    EXPECT_TRUE(a.Bitmap() == first);

    ASSERT_TRUE(second.save(file)); // another size: a changed file
    ASSERT_TRUE(c.LoadFromFile(file));
    EXPECT_TRUE(c.Bitmap() == second);
    EXPECT_TRUE(a.Bitmap() == first);

    const qint64 shown = c.Bitmap().cacheKey();
    a.Clear();
    b.SetBitmap(QImage());
    c.Clear();
    ASSERT_TRUE(a.LoadFromFile(file));
    EXPECT_NE(a.Bitmap().cacheKey(), shown) << "a picture no control showed was kept";
    EXPECT_TRUE(a.Bitmap() == second);
}
