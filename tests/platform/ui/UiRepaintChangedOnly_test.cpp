// Repainting only where controls changed leaves the same picture on screen as repainting the
// whole client area.
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include "tests/platform/ui/WindowPicture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QPainter>

using namespace ui;

using window_picture::OnScreen;
using window_picture::Settle;

TEST(RepaintChangedOnly, TextChangesLeaveWhatAFullRepaintShows)
{
    TForm form("RepaintForm");
    form.SetClientSize(960, 540);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(960, 540); // design units of 1920 x 1080, drawn at half size

    auto* bg = new TRectangle(layout, "Background");
    bg->SetAlign(TAlignLayout::Client);
    bg->SetFillGradient(Argb(0xFF212F5C), Argb(0xFF2C6988));
    bg->SetStrokeNone();

    // as the sync's status texts: a wrapped label with a glow and a right-aligned count
    auto* status = new TLabel(layout, "Status");
    status->SetBounds(160, 460, 1600, 240);
    status->SetFont("Arial", 26);
    status->SetFontColor(Argb(claColors::GhostWhite));
    status->SetHorzAlign(TTextAlign::Center);
    status->SetVertAlign(TTextAlign::Leading);
    status->SetWordWrap(true);
    auto* glow = new TGlowEffect(status, "Status_Glow");
    glow->SetGlowColor(Qt::black);
    auto* count = new TLabel(layout, "Count");
    count->SetBounds(1722, 988, 190, 43);
    count->SetFont("Verdana", 32);
    count->SetFontColor(Argb(claColors::LightSkyBlue));
    count->SetHorzAlign(TTextAlign::Trailing);

    form.show();
    Settle();
    form.SetRepaintChangedOnly(true);
    const QString texts[] = {
        QStringLiteral("A Title Long Enough To Reach Both Edges Of The Status Label, Wrapping Onto Another Line\r\nSeason 01 Episode 02"),
        QStringLiteral("W"),
        QStringLiteral("ERROR - Found bad XML file: Gone\r\nM:\\Movies\\Gone\\mymovies.xml"),
        QString(),
        QStringLiteral("Done"),
    };
    int n = 9;
    for (const QString& t : texts) {
        status->SetText(t);
        count->SetText(QStringLiteral("| ") + QString::number(n));
        n = n * 10 + 7;
        Settle();
    }
    const QImage changedOnly = OnScreen(form);

    form.SetRepaintChangedOnly(false); // repaints everything
    Settle();
    const QImage full = OnScreen(form);
    ASSERT_FALSE(full.isNull());
    ASSERT_EQ(changedOnly.size(), full.size());
    EXPECT_TRUE(changedOnly == full);
}

// A label without text draws nothing: showing, hiding, fading or raising it repaints nothing
// (the jump echo is shown empty at every arrow key, its shadow off, and hidden by the clock a
// moment later). Once it has a text it is drawn, and when the text goes its pixels and its
// shadow's go too.
TEST(RepaintChangedOnly, ALabelWithoutTextIsLeftOutOfRepaints)
{
    TForm form("EmptyLabelForm");
    form.SetClientSize(960, 540);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(960, 540);
    auto* bg = new TRectangle(layout, "Background");
    bg->SetAlign(TAlignLayout::Client);
    bg->SetFillGradient(Argb(0xFF212F5C), Argb(0xFF2C6988));
    bg->SetStrokeNone();
    auto* echo = new TLabel(layout, "Echo");
    echo->SetPosition(1626, 756);
    echo->SetFont("Verdana", 120);
    echo->SetAutoSize(true);
    auto* shadow = new TShadowEffect(echo, "Echo_Shadow");
    shadow->SetDistance(6);
    shadow->SetEnabled(false);
    echo->SetVisible(false);
    form.show();
    form.SetRepaintChangedOnly(true);
    const QImage without = window_picture::FullRepaint(form);
    // (the first time a control is shown the scene does not know yet where it was drawn, and
    // repaints; the echo has been shown before every arrow key but the first)
    echo->SetVisible(true);
    Settle();
    echo->SetVisible(false);
    Settle();

    const int paints = form.Paints();
    echo->SetVisible(true);
    echo->SetOpacity(0);
    echo->BringToFront();
    echo->SetOpacity(1);
    Settle();
    echo->SetVisible(false);
    Settle();
    echo->SetVisible(true);
    Settle();
    EXPECT_EQ(form.Paints(), paints);

    echo->SetText(QStringLiteral("AB"));
    shadow->SetEnabled(true);
    Settle();
    EXPECT_GT(form.Paints(), paints);
    EXPECT_FALSE(OnScreen(form) == without);
    echo->SetText(QString());
    Settle();
    EXPECT_TRUE(OnScreen(form) == without) << "the text and its shadow are gone";
    // and shown, then hidden with its text
    echo->SetText(QStringLiteral("C"));
    Settle();
    EXPECT_FALSE(OnScreen(form) == without);
    echo->SetVisible(false);
    Settle();
    EXPECT_TRUE(OnScreen(form) == without);
}

// Text whose glyphs are larger than Qt keeps as pictures (64 device pixels) is filled once into
// a picture of the label's own and copied from then on: the window shows what the painter draws
// there directly, in every paint, at a place between whole pixels too, faded and with another
// text or colour.
TEST(RepaintChangedOnly, LargeTextIsCopiedAsThePainterDrawsIt)
{
    TForm form("LargeTextForm");
    form.SetClientSize(960, 540);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(960, 540); // half size: 200 design units are 100 pixels
    auto* bg = new TRectangle(layout, "Background");
    bg->SetAlign(TAlignLayout::Client);
    bg->SetFillGradient(Argb(0xFF212F5C), Argb(0xFF2C6988));
    bg->SetStrokeNone();
    auto* big = new TLabel(layout, "Big");
    big->SetBounds(101, 301, 1500, 260); // half a pixel off the device's pixels
    big->SetFont("Verdana", 200);
    big->SetFontColor(Argb(claColors::GhostWhite));
    big->SetHorzAlign(TTextAlign::Center);
    form.show();
    form.SetRepaintChangedOnly(true);

    // What the painter draws: the background, then the text through the label's transform.
    auto direct = [&] {
        QImage out(form.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        QPainter p(&out);
        p.setRenderHints(form.renderHints());
        p.setTransform(bg->sceneTransform());
        bg->paint(&p, nullptr, nullptr);
        p.resetTransform();
        p.setTransform(big->sceneTransform());
        p.setOpacity(big->effectiveOpacity());
        p.setFont(MakeFont(big->TextSettings().Font));
        p.setPen(big->FontColor());
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setClipRect(big->LocalRect().adjusted(-2, -2, 2, 2));
        p.drawText(big->LocalRect(), Qt::AlignHCenter | Qt::AlignVCenter, big->DisplayedText());
        p.end();
        return out.convertToFormat(QImage::Format_ARGB32);
    };
    auto close = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 || std::abs(qBlue(p) - qBlue(q)) > 1)
                    return false;
            }
        return true;
    };
    for (const QString& text : {QStringLiteral("Agy"), QStringLiteral("Other")}) {
        big->SetText(text);
        Settle();
        const QImage first = window_picture::FullRepaint(form);
        EXPECT_TRUE(close(first, direct())) << text.toStdString();
        EXPECT_TRUE(window_picture::FullRepaint(form) == first) << "copied again: " << text.toStdString();
    }
    big->SetFontColor(Argb(claColors::LightSkyBlue));
    big->SetOpacity(0.5);
    Settle();
    EXPECT_TRUE(close(window_picture::FullRepaint(form), direct()));
}
