// Repainting only where controls changed leaves the same picture on screen as repainting the
// whole client area.
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include "tests/platform/ui/WindowPicture.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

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
