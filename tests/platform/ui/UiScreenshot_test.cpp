// Draws a small scene offscreen and saves it as PNG; checks colours loosely.
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include <QDir>
#include <QTemporaryDir>

using namespace ui;

namespace {

// Where screenshots go: TGX_SCREENSHOT_DIR when set (to look at them), else a temp dir.
QString ShotDir(QTemporaryDir& tmp)
{
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    // A variable set to an empty string counts as unset. Otherwise the folder is created if
    // needed, and files saved there outlive the test.
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        return keep;
    }
    return tmp.path();
}

// Each colour channel may differ by at most tol, and alpha is ignored: black with tol 8 accepts
// any channel from 0 to 8.
bool Near(QRgb c, int r, int g, int b, int tol)
{
    return std::abs(qRed(c) - r) <= tol && std::abs(qGreen(c) - g) <= tol && std::abs(qBlue(c) - b) <= tol;
}

} // namespace

TEST(Screenshot, SceneRendersOffscreenWithLetterbox)
{
    TForm form("ShotForm");
    form.SetClientSize(1280, 1024);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->SetClipChildren(true);
    // The 1920 x 1080 design scales by 1280 / 1920 = 2/3 to a height of 720, which leaves (1024 -
    // 720) / 2 = 152 pixels of band above and below.
    const TScreenFit fit = layout->FitToScreen(1280, 1024);

    auto* bg = new TRectangle(layout, "Background");
    bg->SetAlign(TAlignLayout::Client);
    bg->SetFillGradient(Argb(0xFF212F5C), Argb(0xFF2C6988));
    bg->SetStrokeNone();

    auto* panel = new TRectangle(layout, "Rectangle_Exit");
    panel->SetBounds(667, 424, 585, 231);
    panel->SetFillGradient(Argb(0xFF165394), Argb(0xFF4CBBF6));
    panel->SetStroke(Argb(claColors::SlateGray), 5);
    panel->SetCornerRadius(11);
    auto* shadow = new TShadowEffect(panel, "Rectangle_Exit_Shadow");
    shadow->SetDistance(9);

    auto* red = new TRectangle(layout, "RedBox");
    red->SetBounds(100, 100, 200, 200);
    red->SetFillColor(Qt::red);
    red->SetStrokeNone();

    auto* title = new TLabel(layout, "LabelTitle");
    title->SetPosition(314, 22);
    title->SetFont("Arial", 37);
    title->SetFontColor(Argb(claColors::GhostWhite));
    title->SetAutoSize(true);
    title->SetText("Tanager Showcase");
    auto* glow = new TGlowEffect(title, "LabelTitle_GlowEffect");
    glow->SetGlowColor(Argb(claColors::Gold));

    // The parent is the panel, so Client alignment fills the panel and not the whole layout.
    auto* prompt = new TText(panel, "Exit_Label");
    prompt->SetAlign(TAlignLayout::Client);
    prompt->SetFont("Verdana", 32);
    prompt->SetFontColor(Qt::white);
    prompt->SetText("Exit TGX?");

    auto* blurred = new TRectangle(layout, "Blurred");
    blurred->SetBounds(1500, 700, 200, 120);
    blurred->SetFillColor(Qt::yellow);
    blurred->SetCornerRadius(15);
    new TBlurEffect(blurred, "Blurred_Blur");

    auto* html = new THtmlLabel(layout, "HtmlNotes");
    html->SetBounds(100, 700, 800, 100);
    html->SetDefaultFont({"Verdana", 24});
    html->SetDefaultColor(Qt::white);
    html->SetAutoSize(true);
    html->SetHtml("<b>What's new</b><br>Line two with <i>style</i>");
    EXPECT_GT(html->Height(), 40);
    EXPECT_TRUE(html->PlainText().startsWith("What's new"));

    const QImage shot = form.Grab();
    // Has to live until the save below is done, because its folder is removed when it is
    // destroyed.
    QTemporaryDir tmp;
    const QString file = ShotDir(tmp) + "/ui_scene_1280x1024.png";
    ASSERT_TRUE(shot.save(file));
    EXPECT_EQ(shot.size(), QSize(1280, 1024));

    // Turns design units into a pixel of the shot, dropping fractions: (200, 200) becomes about
    // (133.3, 152 + 133.3), so pixel (133, 285) is read, the middle of the red box.
    auto at = [&](qreal dx, qreal dy) {
        const QPointF p = layout->mapToScene(QPointF(dx, dy));
        return shot.pixel(int(p.x()), int(p.y()));
    };
    EXPECT_LT(fit.Top, 160);
    EXPECT_TRUE(Near(shot.pixel(640, 20), 0, 0, 0, 8)) << "letterbox band is black";
    EXPECT_TRUE(Near(shot.pixel(640, 1010), 0, 0, 0, 8));
    EXPECT_TRUE(Near(at(200, 200), 255, 0, 0, 10)) << "red box";
    // Both gradient colours have more blue than red (5C over 21, 88 over 2C), so this holds
    // wherever the point falls between them.
    EXPECT_GT(qBlue(at(960, 10)), qRed(at(960, 10))) << "gradient background";
    // The shadow darkens the background just beyond the panel's bottom-right corner.
    const QRgb beside = at(667 + 585 + 4, 424 + 231 + 4);
    // The reference point lies 60 units past the corner, well beyond the shadow's distance of 9
    // and clear of the other controls. Comparing two greys avoids fixing an exact colour on a
    // gradient.
    const QRgb plain = at(667 + 585 + 60, 424 + 231 + 60);
    EXPECT_LT(qGray(beside), qGray(plain));
}
