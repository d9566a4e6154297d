// What the window leaves out because something opaque lies over it: controls under a picture
// that hides the whole window, and the part of a picture that a control stacked over it hides.
// What the window shows stays what drawing every control whole shows.
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include "tests/platform/ui/WindowPicture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cstring>
#include <vector>

using namespace ui;

using window_picture::FullRepaint;
using window_picture::Settle;

namespace {

// A control that counts how often it is drawn (a red square).
class DrawCounted : public TControl
{
public:
    using TControl::TControl;
    int Paints = 0;

protected:
    void Paint(QPainter* painter) override
    {
        ++Paints;
        painter->fillRect(LocalRect(), Qt::red);
    }
};

// A card: a frame with rounded, transparent corners around a colour.
QImage Card(int w, int h, QColor colour, int radius)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(QPen(Qt::black, 3));
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), radius, radius);
    return img;
}

bool AllOpaque(const QImage& img, const QRect& r)
{
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 255)
                return false;
    return true;
}

} // namespace

TEST(Occlusion, OpaqueCoreOfPictures)
{
    QImage plain(40, 30, QImage::Format_RGB32);
    plain.fill(Qt::blue);
    EXPECT_EQ(OpaqueCore(plain), plain.rect());

    const QImage card = Card(245, 343, Qt::darkCyan, 8);
    const QRect core = OpaqueCore(card);
    ASSERT_FALSE(core.isEmpty());
    EXPECT_TRUE(AllOpaque(card, core));
    EXPECT_GE(core.width() * core.height(), 245 * 343 * 9 / 10) << "only the rounded corners are left out";
    // The same card over pixels whose lines are longer than the picture is wide (a picture
    // made over another's buffer): the same core.
    std::vector<uchar> wide(size_t(card.height()) * (card.width() * 4 + 64), 0);
    for (int y = 0; y < card.height(); ++y)
        std::memcpy(wide.data() + size_t(y) * (card.width() * 4 + 64), card.constScanLine(y), size_t(card.width()) * 4);
    const QImage padded(wide.data(), card.width(), card.height(), card.width() * 4 + 64, card.format());
    EXPECT_EQ(OpaqueCore(padded), core);

    QImage hole = plain.convertToFormat(QImage::Format_ARGB32);
    hole.setPixel(20, 15, qRgba(0, 0, 0, 0));
    EXPECT_TRUE(OpaqueCore(hole).isEmpty()) << "no opaque centre";
    EXPECT_TRUE(OpaqueCore(QImage()).isEmpty());
}

// A picture is opaque only when every pixel is, the last one of the last line too, also when
// its lines are longer than it is wide (a picture over another's buffer; the padding is not
// looked at).
TEST(Occlusion, OpaquePictureLooksAtEveryPixelAndNoPadding)
{
    constexpr int w = 37, h = 23, stride = w * 4 + 32;
    struct
    {
        const char* name;
        QPoint seeThrough; // (-1, -1): none
        int alpha;
        bool opaque;
    } cases[] = {
        {"every pixel opaque", {-1, -1}, 255, true},
        {"the first pixel", {0, 0}, 0, false},
        {"the last pixel of the last line", {w - 1, h - 1}, 254, false},
        {"the last pixel of the first line", {w - 1, 0}, 128, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // (each case a buffer of its own: the answer is remembered per picture)
        std::vector<uchar> bits(size_t(h) * stride, 0); // the padding see-through
        QImage picture(bits.data(), w, h, stride, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.setPixel(x, y, qRgba(10, 20, 30, QPoint(x, y) == c.seeThrough ? c.alpha : 255));
        EXPECT_EQ(OpaquePicture(picture), c.opaque);
    }
    QImage plain(w, h, QImage::Format_RGB32);
    plain.fill(Qt::blue);
    EXPECT_TRUE(OpaquePicture(plain)) << "no alpha channel";
    EXPECT_FALSE(OpaquePicture(QImage()));
}

TEST(Occlusion, WhatLiesUnderAPictureOverTheWholeWindowIsNotDrawn)
{
    TForm form("OcclusionForm");
    form.SetClientSize(480, 270);
    auto* under = new DrawCounted(form.Root(), "Under");
    under->SetBounds(40, 40, 100, 80);
    auto* back = new TImage(form.Root(), "Back");
    back->SetBounds(0, 0, 480, 270);
    back->SetWrapMode(TImageWrapMode::Stretch);
    QImage picture(240, 135, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    back->SetBitmap(picture);
    auto* over = new DrawCounted(form.Root(), "Over");
    over->SetBounds(300, 100, 60, 60);
    form.show();
    Settle();

    EXPECT_TRUE(back->HidesItsPlace());
    under->Paints = over->Paints = 0;
    const QImage shown = FullRepaint(form);
    EXPECT_EQ(under->Paints, 0) << "hidden by the picture";
    EXPECT_GT(over->Paints, 0);
    EXPECT_TRUE(shown == form.Grab().convertToFormat(QImage::Format_ARGB32));

    // A picture that lets the one under it through hides nothing.
    back->SetOpacity(0.5);
    under->Paints = 0;
    const QImage through = FullRepaint(form);
    EXPECT_GT(under->Paints, 0);
    EXPECT_TRUE(through == form.Grab().convertToFormat(QImage::Format_ARGB32));
    back->SetOpacity(1);

    // Nor does one with transparent pixels, or one that does not reach every edge.
    back->SetBitmap(Card(240, 135, Qt::darkGreen, 10));
    under->Paints = 0;
    EXPECT_TRUE(FullRepaint(form) == form.Grab().convertToFormat(QImage::Format_ARGB32));
    EXPECT_GT(under->Paints, 0);
    back->SetBitmap(picture);
    back->SetBounds(0, 0, 480, 269);
    under->Paints = 0;
    EXPECT_TRUE(FullRepaint(form) == form.Grab().convertToFormat(QImage::Format_ARGB32));
    EXPECT_GT(under->Paints, 0);
}

TEST(Occlusion, TheHiddenPartOfAPictureIsLeftOut)
{
    TForm form("StackForm");
    form.SetClientSize(480, 270);
    form.SetFill(Qt::black);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(480, 270); // design units of 1920 x 1080, drawn at a quarter
    // Two cards stacked as the rows of a title list: the second 40 units lower, over the first.
    auto* first = new TImage(layout, "First");
    first->SetWrapMode(TImageWrapMode::Stretch);
    first->SetBounds(200, 100, 245, 343);
    first->SetBitmap(Card(245, 343, Qt::darkCyan, 8));
    auto* second = new TImage(layout, "Second");
    second->SetWrapMode(TImageWrapMode::Stretch);
    second->SetBounds(200, 140, 245, 343);
    second->SetBitmap(Card(245, 343, Qt::darkRed, 8));
    form.show();
    Settle();

    const QRectF over = second->OpaquePart().translated(second->Position()) & QRectF(first->Position(), QSizeF(245, 343));
    ASSERT_FALSE(over.isEmpty());
    first->SetHiddenPart(over.translated(-first->Position()));
    EXPECT_TRUE(FullRepaint(form) == form.Grab().convertToFormat(QImage::Format_ARGB32)) << "the window shows what drawing all shows";

    // Left out indeed: with the card above gone, the hidden part shows the window's fill.
    second->SetVisible(false);
    const QImage alone = FullRepaint(form);
    const QPointF inside = layout->mapToScene(first->Position() + QPointF(120, 250));
    EXPECT_EQ(alone.pixel(inside.toPoint()), QColor(Qt::black).rgb());
    const QPointF top = layout->mapToScene(first->Position() + QPointF(120, 15));
    EXPECT_NE(alone.pixel(top.toPoint()), QColor(Qt::black).rgb()) << "the part not hidden is drawn";
}
