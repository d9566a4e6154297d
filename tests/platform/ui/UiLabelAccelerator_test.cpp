// Labels show "&&" as one "&" and drop a lone "&" while keeping the text they were given; a
// glow whose colour changes at run time is drawn in the new colour.
#include "platform/ui/Ui.h"

#include <QImage>
#include <gtest/gtest.h>

// One label takes all the texts in turn, so a shown text left over from the previous case would
// fail too. The free function must agree with the label.
TEST(UiLabelAccelerator, DoubledAmpersandShowsOnceLoneOneIsDropped)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };
    // Marks are paired from the left: in "&&&" the first two give one "&" and the third, now
    // alone, is dropped. Dropping a mark leaves the spaces around it, hence two in "Tom  Jerry".
    const Case cases[] = {
        {"Rock && Roll", "Rock & Roll"},
        {"&File", "File"},
        {"Tom & Jerry", "Tom  Jerry"},
        {"&&&", "&"},
        {"&&&&", "&&"},
        {"end&", "end"},
        {"no marks", "no marks"},
        {"", ""},
    };
    ui::TForm form("AccelForm");
    auto* label = new ui::TLabel(form.Root(), "Accel");
    label->SetSize(2000, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->SetText(c.text);
        EXPECT_EQ(label->Text(), c.text); // the stored text stays as given
        EXPECT_EQ(label->DisplayedText(), c.shown);
        EXPECT_EQ(ui::AcceleratorText(c.text), c.shown);
    }
    // The same rule has to hold with word wrap on.
    label->SetWordWrap(true);
    label->SetText("A && B");
    EXPECT_EQ(label->DisplayedText(), "A & B");
}

TEST(UiGlow, ColourChangedAtRunTimeIsDrawn)
{
    ui::TForm form("GlowForm");
    form.SetClientSize(200, 100);
    form.SetFill(Qt::black);
    auto* label = new ui::TLabel(form.Root(), "Glowing");
    label->SetBounds(40, 30, 120, 40);
    label->SetFont("Arial", 28);
    label->SetFontColor(Qt::white);
    label->SetText("MMMM");
    auto* glow = new ui::TGlowEffect(label, "Glowing_GlowEffect");
    glow->SetSoftness(0.4);
    // Sums how far red and blue rise above the smaller of the other two channels. White and grey
    // add 0, so the glyphs do not count; (200, 0, 0) adds 200 to red and 0 to blue.
    auto redAndBlue = [&] {
        const QImage shot = form.Grab().convertToFormat(QImage::Format_RGB32);
        qint64 red = 0, blue = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                red += qRed(p) - qMin(qGreen(p), qBlue(p));
                blue += qBlue(p) - qMin(qRed(p), qGreen(p));
            }
        return std::make_pair(red, blue);
    };
    glow->SetGlowColor(Qt::red);
    // This grab draws the red glow before the colour changes, so a picture kept from it would show
    // up in the second.
    const auto [red1, blue1] = redAndBlue();
    glow->SetGlowColor(Qt::blue);
    const auto [red2, blue2] = redAndBlue();
    EXPECT_GT(red1, blue1);
    EXPECT_GT(blue2, red2);
}
