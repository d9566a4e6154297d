// While a form's paint hold holds, changes are not painted; once it ends, the window shows what
// painting everything anew shows, in repaint-changed-only mode too.
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include "tests/platform/ui/WindowPicture.h"

#include <QElapsedTimer>

using namespace ui;

using window_picture::FullRepaint;
using window_picture::OnScreen;
using window_picture::Settle;

TEST(PaintHold, HeldChangesAreLeftOutThenShownWhole)
{
    for (const bool changedOnly : {false, true}) {
        SCOPED_TRACE(changedOnly ? "changed only" : "whole window");
        TForm form("HoldForm");
        form.SetClientSize(480, 270);
        auto* bg = new TRectangle(form.Root(), "Background");
        bg->SetAlign(TAlignLayout::Client);
        bg->SetFillColor(Qt::darkBlue);
        bg->SetStrokeNone();
        auto* box = new TRectangle(form.Root(), "Box");
        box->SetBounds(20, 20, 60, 60);
        box->SetFillColor(Qt::yellow);
        box->SetStrokeNone();
        auto* label = new TLabel(form.Root(), "Label");
        label->SetBounds(200, 100, 200, 40);
        label->SetFont("Arial", 20);
        label->SetFontColor(Qt::white);
        bool held = false;
        form.SetPaintHold([&] { return held; });
        form.show();
        Settle();
        form.SetRepaintChangedOnly(changedOnly);
        Settle();
        const QImage before = OnScreen(form);

        held = true;
        const int paints = form.Paints();
        // moves and texts the hold keeps off the screen
        for (int i = 1; i <= 5; ++i) {
            box->SetX(20 + 50 * i);
            label->SetText(QStringLiteral("Step %1").arg(i));
            Settle();
        }
        EXPECT_EQ(form.Paints(), paints);
        EXPECT_TRUE(OnScreen(form) == before);

        held = false;
        QElapsedTimer t;
        t.start();
        while (form.Paints() == paints && t.elapsed() < 2000)
            Settle();
        Settle();
        EXPECT_GT(form.Paints(), paints);
        const QImage after = OnScreen(form);
        EXPECT_FALSE(after == before);
        EXPECT_TRUE(after == FullRepaint(form));
    }
}
