// While a form's paint hold holds, changes are not painted; once it ends, the window shows what
// painting everything anew shows, in repaint-changed-only mode too, where only the parts the
// held changes reached are painted. With a frame interval,
// changes that come before the next frame are painted together with it.
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include "tests/platform/ui/WindowPicture.h"

#include <QElapsedTimer>

using namespace ui;

using window_picture::FullRepaint;
using window_picture::OnScreen;
using window_picture::Settle;

namespace {

// A 480 x 270 window: a dark background with a yellow box on it, which is returned.
TRectangle* BoxOnBackground(TForm& form)
{
    form.SetClientSize(480, 270);
    auto* bg = new TRectangle(form.Root(), "Background");
    bg->SetAlign(TAlignLayout::Client);
    bg->SetFillColor(Qt::darkBlue);
    bg->SetStrokeNone();
    auto* box = new TRectangle(form.Root(), "Box");
    box->SetBounds(20, 20, 60, 60);
    box->SetFillColor(Qt::yellow);
    box->SetStrokeNone();
    return box;
}

} // namespace

TEST(PaintHold, HeldChangesAreLeftOutThenShownWhole)
{
    for (const bool changedOnly : {false, true}) {
        SCOPED_TRACE(changedOnly ? "changed only" : "whole window");
        TForm form("HoldForm");
        TRectangle* box = BoxOnBackground(form);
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

namespace {

class tCountingRectangle : public TRectangle
{
public:
    using TRectangle::TRectangle;
    int Paints = 0;

protected:
    void Paint(QPainter* painter) override
    {
        ++Paints;
        TRectangle::Paint(painter);
    }
};

} // namespace

// In repaint-changed-only mode, what the hold left out is painted where the held changes were:
// a control far from them is not painted again (a held key on a large screen repaints the
// moved parts, not the whole window), and the window still shows what painting all shows.
TEST(PaintHold, WhatTheHoldLeftOutIsPaintedWhereTheChangesWere)
{
    TForm form("HoldPartForm");
    TRectangle* box = BoxOnBackground(form);
    auto* far = new tCountingRectangle(form.Root(), "Far");
    far->SetBounds(380, 200, 60, 40);
    far->SetFillColor(Qt::green);
    far->SetStrokeNone();
    bool held = false;
    form.SetPaintHold([&] { return held; });
    form.SetRepaintChangedOnly(true);
    form.show();
    Settle();
    box->SetX(10); // (the view paints all at the first change after the show)
    Settle();
    const QImage before = OnScreen(form);

    held = true;
    const int paints = form.Paints(), farPaints = far->Paints;
    for (int i = 1; i <= 5; ++i) {
        box->SetX(20 + 50 * i);
        Settle();
    }
    EXPECT_EQ(form.Paints(), paints);
    held = false;
    QElapsedTimer t;
    t.start();
    while (form.Paints() == paints && t.elapsed() < 2000)
        Settle();
    Settle();
    EXPECT_GT(form.Paints(), paints);
    EXPECT_EQ(far->Paints, farPaints) << "the control away from the changes was painted again";
    const QImage after = OnScreen(form);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == FullRepaint(form));
    EXPECT_GT(far->Paints, farPaints); // (the full repaint reaches it)
}

TEST(FrameInterval, ChangesBeforeTheNextFrameArePaintedTogetherWithIt)
{
    TForm form("FrameForm");
    TRectangle* box = BoxOnBackground(form);
    form.show();
    Settle();

    form.SetFrameInterval(400);
    QElapsedTimer t;
    t.start();
    box->SetX(60); // the first change is painted at once
    Settle();
    const int first = form.Paints();
    const QImage firstFrame = OnScreen(form);
    // steps faster than the frames: none reaches the screen before the next frame
    double lastX = 60;
    for (int i = 1; i <= 5 && t.elapsed() < 300; ++i) {
        box->SetX(lastX = 60 + 40 * i);
        Settle();
        EXPECT_EQ(form.Paints(), first);
        EXPECT_TRUE(OnScreen(form) == firstFrame);
    }
    while (form.Paints() == first && t.elapsed() < 3000)
        Settle();
    EXPECT_GE(t.elapsed(), 400);
    EXPECT_EQ(form.Paints(), first + 1) << "the waiting steps were painted as one frame";
    const QImage last = OnScreen(form);
    EXPECT_FALSE(last == firstFrame);

    // turned off, what waits is painted at once and then every change
    box->SetX(20);
    Settle();
    const int waiting = form.Paints();
    form.SetFrameInterval(0);
    Settle();
    EXPECT_GT(form.Paints(), waiting);
    EXPECT_FALSE(OnScreen(form) == last);
    EXPECT_TRUE(OnScreen(form) == FullRepaint(form));
    box->SetX(lastX);
    form.viewport()->update();
    Settle();
    EXPECT_TRUE(OnScreen(form) == last) << "the frame showed the last step";
}
