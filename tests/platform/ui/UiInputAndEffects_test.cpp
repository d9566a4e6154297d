/*
 * Exercises the ui controls through real Qt events, timers and rendered images. Mouse tests push
 * events into a form's viewport with SendMouse and compare the order in which handlers wrote to a
 * shared list; the first drawing test compares two grabs of a form pixel by pixel, the second
 * looks for reddened pixels between them. Timer tests run the event loop under a time limit, and
 * one of them sets a process-wide environment variable that has to be in place while its timers
 * are started. Gesture tests first check the recogniser on bare point lists, then the route from a
 * drag to a handler.
 */
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

using namespace ui;

namespace {

// The position is in viewport coordinates. sendEvent delivers at once, so the handlers the event
// triggers directly have run by the time this returns and their effects can be checked without an
// event loop.
void SendMouse(TForm& form, QEvent::Type t, QPointF at)
{
    const Qt::MouseButton button = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // Qt reports the buttons held after the event, so a release has none. Moves report none
    // either, also those sent in the middle of a drag.
    const Qt::MouseButtons held = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ? Qt::LeftButton
                                                                                                    : Qt::NoButton;
    QMouseEvent e(t, at, form.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(form.viewport(), &e);
}

} // namespace

TEST(Input, HoverEnterLeaveAndDoubleClick)
{
    TForm form("F");
    form.SetClientSize(1920, 1080);
    auto* a = new TRectangle(form.Root(), "Set_Lbl_Menu_01");
    a->SetBounds(0, 0, 100, 100);
    auto* b = new TRectangle(form.Root(), "Set_Lbl_Menu_02");
    b->SetBounds(200, 0, 100, 100);
    QStringList events;
    // The casts give both list elements one type, without which the braced list could not be
    // deduced.
    for (TControl* c : {static_cast<TControl*>(a), static_cast<TControl*>(b)}) {
        c->OnMouseEnter = [&](TControl* s) { events << "enter " + s->Name(); };
        c->OnMouseLeave = [&](TControl* s) { events << "leave " + s->Name(); };
        c->OnDblClick = [&](TControl* s) { events << "dbl " + s->Name(); };
    }
    QList<QPointF> moves;
    form.OnMouseMove = [&](const QPointF& p) { moves << p; };
    SendMouse(form, QEvent::MouseMove, {50, 50});
    SendMouse(form, QEvent::MouseMove, {60, 50}); // same control: no new events
    SendMouse(form, QEvent::MouseMove, {250, 50});
    // Outside both rectangles, so the second one is left and nothing is entered.
    SendMouse(form, QEvent::MouseMove, {500, 500});
    // No move comes before this one, so the expected list has the double click without another
    // enter.
    SendMouse(form, QEvent::MouseButtonDblClick, {250, 50});
    EXPECT_EQ(events, QStringList({"enter Set_Lbl_Menu_01", "leave Set_Lbl_Menu_01", "enter Set_Lbl_Menu_02", "leave Set_Lbl_Menu_02", "dbl Set_Lbl_Menu_02"}));
    // The form's handler sees every move, also the one that changed no control; the double click
    // is not counted.
    EXPECT_EQ(moves.size(), 4);
    EXPECT_EQ(moves.last(), QPointF(500, 500));
}

TEST(Input, KeysGoToTheFormHandler)
{
    TForm form("F");
    QList<int> keys;
    form.OnKeyDown = [&](QKeyEvent* e) { keys << e->key(); };
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&form, &down);
    EXPECT_EQ(keys, QList<int>({Qt::Key_F1}));
}

TEST(Effects, SeveralEffectsCoexistAndCanBeSwitchedOff)
{
    TForm form("F");
    auto* label = new TLabel(form.Root(), "LabelClock");
    label->SetBounds(100, 100, 200, 50);
    EXPECT_EQ(label->graphicsEffect(), nullptr);
    // Measured before an effect is attached, so it is the size to compare the grown area with.
    const QRectF plain = label->sceneBoundingRect();
    auto* glow = new TGlowEffect(label, "Clock_GlowEffect");
    auto* shadow = new TShadowEffect(label, "Clock_ShadowEffect");
    shadow->SetDistance(6);
    shadow->SetDirection(45);
    EXPECT_NE(label->graphicsEffect(), nullptr);
    EXPECT_EQ(label->Effects(), QList<TEffect*>({glow, shadow}));
    EXPECT_EQ(form.Find<TGlowEffect>("Clock_GlowEffect"), glow);
    // A distance of 6 at 45 degrees is 6 × cos 45° on each axis, about 4.243.
    EXPECT_NEAR(shadow->Offset().x(), 6 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(shadow->Offset().y(), 6 / std::sqrt(2.0), 1e-9);
    // The painted area grows by the blur and the shadow's offset.
    const QRectF withEffects = label->graphicsEffect()->boundingRectFor(label->boundingRect());
    // The shadow is shifted right and down, so growth past the left edge has to come from the
    // blur.
    EXPECT_LT(withEffects.left(), 0);
    EXPECT_GT(withEffects.right(), plain.width() + 4);
    glow->SetGlowColor(Qt::black);
    EXPECT_EQ(glow->GlowColor(), QColor(Qt::black));
    // The label keeps its graphics effect while at least one of the two is enabled, loses it when
    // both are off, and gets it back when one returns.
    glow->SetEnabled(false);
    EXPECT_NE(label->graphicsEffect(), nullptr);
    shadow->SetEnabled(false);
    EXPECT_EQ(label->graphicsEffect(), nullptr);
    glow->SetEnabled(true);
    EXPECT_NE(label->graphicsEffect(), nullptr);
    // The glow is the only enabled effect here, and the shadow is already off. The null pointer
    // below therefore shows that a deleted effect no longer counts for its label.
    delete glow;
    shadow->SetEnabled(false);
    EXPECT_EQ(label->graphicsEffect(), nullptr);
}

// A control with an effect is drawn from its picture made aside; only the part of it that is not
// transparent is copied: with an invisible shadow, the window equals the one drawn without it,
// whatever lies under the control and wherever in it the painted pixels are.
TEST(Effects, AControlWithAnInvisibleShadowShowsAsWithoutIt)
{
    TForm form("F");
    form.SetClientSize(640, 360);
    // Neighbouring pixels differ, so a copy displaced by one pixel would show: (0, 0) is (0, 0,
    // 11) and (1, 0) is (31, 3, 11).
    QImage noise(640, 360, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 31 + y * 7) % 256, (x * 3 + y * 57) % 256, (x * y + 11) % 256));
    auto* back = new TImage(form.Root(), "Back");
    back->SetBounds(0, 0, 640, 360);
    back->SetBitmap(noise);
    auto* strip = new TImage(form.Root(), "Strip");
    strip->SetBounds(20, 150, 600, 190);
    // see-through pictures: transparent rims, half-transparent pixels, one at the strip's corner
    QImage badge(60, 40, QImage::Format_ARGB32);
    for (int y = 0; y < badge.height(); ++y)
        for (int x = 0; x < badge.width(); ++x) {
            // Leaves columns 7 to 52 and rows 5 to 33 painted. Their alpha runs through many
            // values and wraps, from 53 at (7, 5) to 0 at (49, 12).
            const bool rim = x < 7 || y < 5 || x > 52 || y > 33;
            badge.setPixel(x, y, rim ? qRgba(0, 0, 0, 0) : qRgba(200, (x * 9) % 256, 40, (x * 4 + y * 5) % 256));
        }
    // One badge inside the strip, one at its top left corner and one ending exactly at its bottom
    // right: 540 + 60 = 600 and 150 + 40 = 190.
    for (const QRect& place : {QRect(300, 70, 60, 40), QRect(0, 0, 60, 40), QRect(540, 150, 60, 40)}) {
        auto* picture = new TImage(strip, QStringLiteral("Badge%1").arg(place.x()));
        picture->SetBounds(place.x(), place.y(), place.width(), place.height());
        picture->SetBitmap(badge);
    }
    const QImage without = form.Grab();
    auto* shadow = new TShadowEffect(strip, "Strip_Shadow");
    // Opacity 0 leaves the effect attached, so the strip still takes the effect's drawing path
    // while the shadow adds nothing.
    shadow->SetOpacity(0);
    const QImage with = form.Grab();
    EXPECT_TRUE(with == without);
}

TEST(Effects, GlowColoursTheSurroundingsOfText)
{
    TForm form("F");
    form.SetClientSize(400, 100);
    form.SetFill(Qt::black);
    auto* label = new TLabel(form.Root(), "LabelTitle");
    label->SetBounds(20, 20, 360, 60);
    label->SetFont("Arial", 40);
    label->SetFontColor(Qt::white);
    label->SetText("IIIIIIII");
    QImage before = form.Grab();
    auto* glow = new TGlowEffect(label, "LabelTitle_GlowEffect");
    glow->SetGlowColor(Qt::red);
    glow->SetSoftness(0.4);
    QImage after = form.Grab();
    // Somewhere beside the glyphs the black became reddish.
    int reddened = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x) {
            const QRgb b = before.pixel(x, y), a = after.pixel(x, y);
            // Counts pixels that were nearly black and are now clearly red. The green test keeps
            // out grey glyph edges: (120, 0, 0) counts, (120, 120, 120) does not.
            if (qGray(b) < 10 && qRed(a) > 60 && qGreen(a) < qRed(a) / 2)
                ++reddened;
        }
    EXPECT_GT(reddened, 200);
}

TEST(Timer, IntervalEnabledAndHandler)
{
    TTimer t(nullptr, "Timer_MediaPlayer");
    EXPECT_TRUE(t.Enabled());
    t.SetInterval(163);
    EXPECT_EQ(t.Interval(), 163);
    int ticks = 0;
    t.OnTimer = [&](TTimer* sender) {
        EXPECT_EQ(sender, &t);
        ++ticks;
    };
    // Runs the handler directly, so the tick is counted without an event loop.
    t.Fire();
    EXPECT_EQ(ticks, 1);
    t.SetEnabled(false);
    EXPECT_FALSE(t.Enabled());
    t.SetInterval(33); // changing the interval does not enable it
    EXPECT_FALSE(t.Enabled());
}

TEST(Timer, TimersNamedForTestsRunAtATenthOfTheirIntervalAndReportItUnchanged)
{
    TTimer fast(nullptr, "Timer_Fast"), slow(nullptr, "Timer_Slow");
    QElapsedTimer clock;
    qint64 fastAt = -1, slowAt = -1;
    for (auto [t, at] : {std::pair{&fast, &fastAt}, std::pair{&slow, &slowAt}}) {
        // Both stay off until the variable and the interval are set, so neither starts under other
        // conditions.
        t->SetEnabled(false);
        t->OnTimer = [&clock, at](TTimer* sender) {
            // Each timer stops at its first tick, so the time noted is that of the first tick
            // only.
            sender->SetEnabled(false);
            *at = clock.elapsed();
        };
    }
    // The wanted name comes second, so the list has to be searched past its first entry.
    qputenv("TGX_FAST_TIMERS", "Timer_Other,Timer_Fast");
    clock.start();
    for (TTimer* t : {&fast, &slow}) {
        t->SetInterval(3000);
        t->SetEnabled(true);
    }
    // Removed before the wait, so later timers are unaffected; the started ones must have taken it
    // into account already.
    qunsetenv("TGX_FAST_TIMERS");
    EXPECT_EQ(fast.Interval(), 3000) << "the interval set is the one reported";
    // A tenth of 3000 ms is 300 ms. The limit of 2500 ms ends the wait before an unshortened timer
    // would be due.
    while (fastAt < 0 && clock.elapsed() < 2500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_GE(fastAt, 0) << "the listed timer did not tick within 2.5 s";
    EXPECT_GE(fastAt, 250) << "the listed timer ticks after about a tenth of 3 s (coarse timers may run 5 % early), not before";
    EXPECT_EQ(slowAt, -1) << "a timer not listed keeps its interval";
}

TEST(Timer, TicksComeNAtATimeOnOneWakeUntilAHandlerStopsTheTimer)
{
    TTimer t(nullptr, "Timer_Batch");
    t.SetEnabled(false);
    t.SetInterval(40);
    t.SetTicksPerWake(3);
    EXPECT_EQ(t.Interval(), 40) << "the interval reported is a tick's";
    EXPECT_EQ(t.TicksPerWake(), 3);
    // Each tick notes how many wakes had ended before it: a call queued by a tick runs only
    // once the wake that ran it is over.
    int wakesOver = 0;
    QList<int> ticks;
    int stopAt = 3;
    QElapsedTimer clock;
    qint64 firstAt = -1;
    t.OnTimer = [&](TTimer* sender) {
        if (firstAt < 0)
            firstAt = clock.elapsed();
        // Three ticks in one wake note 0, 0, 0; ticks in wakes of their own would note 0, 1, 2.
        ticks.append(wakesOver);
        QMetaObject::invokeMethod(
            &t, [&] { wakesOver = ticks.size(); }, Qt::QueuedConnection);
        if (ticks.size() == stopAt)
            sender->SetEnabled(false);
    };
    clock.start();
    t.SetEnabled(true);
    while (t.Enabled() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(t.Enabled()) << "no wake within 10 s";
    EXPECT_EQ(ticks, QList<int>({0, 0, 0})) << "three ticks in the first wake";
    // Three intervals of 40 ms make 120 ms; the bound of 80 leaves room for an early timer yet
    // rules out a wake after one interval.
    EXPECT_GT(firstAt, 80) << "the first wake comes after three intervals, not one (coarse timers run a little early or late)";

    // A handler that stops the timer ends the wake's ticks there.
    ticks.clear();
    // A call still queued from the first round reads the list when it runs, finds it empty and
    // writes 0 as well.
    wakesOver = 0;
    stopAt = 2;
    t.SetEnabled(true);
    // The clock was not restarted, so this limit counts from the first round's start.
    while (t.Enabled() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Gives a surplus tick the chance to arrive before the list is compared.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ticks, QList<int>({0, 0})) << "the third tick of the wake left out";
    t.SetTicksPerWake(0);
    EXPECT_EQ(t.TicksPerWake(), 1) << "at least a tick a wake";
}

TEST(Gestures, StrokesAreRecognised)
{
    auto line = [](QPointF a, QPointF b) {
        QList<QPointF> pts;
        for (int i = 0; i <= 10; ++i)
            pts << a + (b - a) * (i / 10.0);
        return pts;
    };
    // mid(1) drops the tip the second line repeats: 11 + 10 points.
    auto vee = [&](QPointF a, QPointF tip, QPointF b) { return line(a, tip) + line(tip, b).mid(1); };
    struct Case
    {
        QList<QPointF> stroke;
        TStandardGesture expected;
    } cases[] = {
        {line({500, 300}, {200, 310}), TStandardGesture::Left},
        {line({200, 300}, {500, 280}), TStandardGesture::Right},
        {line({300, 500}, {310, 200}), TStandardGesture::Up},
        {line({300, 200}, {290, 500}), TStandardGesture::Down},
        {vee({400, 100}, {250, 250}, {400, 400}), TStandardGesture::LeftChevron},
        {vee({200, 100}, {350, 250}, {200, 400}), TStandardGesture::RightChevron},
        {line({300, 300}, {340, 310}), TStandardGesture::None}, // too short: a click
        {line({100, 100}, {300, 300}), TStandardGesture::None}, // diagonal
        {{QPointF(1, 1)}, TStandardGesture::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecognizeGesture(c.stroke), c.expected) << c.stroke.first().x() << "," << c.stroke.first().y();
}

TEST(Gestures, SwipeGoesToTheNearestHandlerInsteadOfAClick)
{
    TForm form("F");
    form.SetClientSize(1920, 1080);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->SetHitTest(true);
    auto* label = new TLabel(layout, "LabelProcessing");
    label->SetBounds(100, 100, 800, 100);
    label->SetHitTest(true);
    auto* cover = new TRectangle(layout, "Cover");
    cover->SetBounds(100, 500, 200, 300);
    QStringList seen;
    layout->OnGesture = [&](TControl* s, TStandardGesture g) { seen << s->Name() + " " + QString::number(int(g)); };
    // One handler serves both controls, and the sender's name tells which of them was called.
    label->OnGesture = layout->OnGesture;
    cover->OnClick = [&](TControl* s) { seen << "click " + s->Name(); };

    auto drag = [&](QPointF a, QPointF b) {
        SendMouse(form, QEvent::MouseButtonPress, a);
        // Nine points between the ends; press and release supply the ends themselves.
        for (int i = 1; i < 10; ++i)
            SendMouse(form, QEvent::MouseMove, a + (b - a) * (i / 10.0));
        SendMouse(form, QEvent::MouseButtonRelease, b);
    };
    drag({150, 150}, {700, 150}); // on the label: its own handler
    // Starts on the cover and ends outside it. The cover has a click handler, but a recognised
    // swipe must not reach it as a click.
    drag({200, 600}, {900, 600}); // on the cover (no handler): the layout's
    drag({200, 600}, {205, 603}); // a small wobble stays a click
    EXPECT_EQ(seen, QStringList({"LabelProcessing 2", "ScaledLayout 2", "click Cover"}));
}
