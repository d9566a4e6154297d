/*
 * Exercises the ui toolkit from the outside: fitting a 1920 x 1080 design to a screen, finding
 * controls by name, hit testing, stacking, clicks, alignment, text, fonts, animation and picture
 * placement. Most tests build a Screen, hang controls below its scaled layout, then read back
 * geometry, names or the control that was hit. Bounds are given in design units but ControlAt and
 * ClickAt take scene points; the two agree on a 1920 x 1080 client, and other sizes need
 * mapToScene. Each test builds its own objects, while font substitutions are application-wide.
 */
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QRegularExpression>

using namespace ui;

namespace {

// A form of a given client size with a design layout fitted to it.
struct Screen
{
    // Initialised in place so that the form exists before the constructor body asks it for Root().
    TForm form{"Form1"};
    TScaledLayout* layout;
    Screen(int w, int h)
    {
        form.SetClientSize(w, h);
        layout = new TScaledLayout(form.Root(), "ScaledLayout");
        layout->SetClipChildren(true);
        // Uses the same w and h as the client area, so the offsets centre the design in it. On
        // 1280 x 1024 the layout gets scale 2/3 and starts 152 below the top.
        layout->FitToScreen(w, h);
    }
};

// Bounds are relative to the parent and in its units. A rectangle made later lies above its
// earlier siblings, which the hit and stacking tests depend on.
TRectangle* Rect(TControl* parent, const char* name, qreal x, qreal y, qreal w, qreal h)
{
    auto* r = new TRectangle(parent, name);
    r->SetBounds(x, y, w, h);
    return r;
}

} // namespace

TEST(ScreenFit, DesignSurfaceOnScreens)
{
    struct Case
    {
        double w, h;
        // When set, the height is taken as width / 2.35 for the ratios, yet Top is still counted
        // from the real height: 1920 / 2.35 = 817.02, so the scale is 0.7565, Left is (1920 -
        // 1452.48) / 2 = 233.76 and Top is (1080 - 817.02) / 2 = 131.49.
        bool force;
        // Expected results. xs and ys are screen size over design size on each axis, scale is the
        // smaller of the two, and left and top are half of what the scaled design leaves over. For
        // 1280 x 1024 the ratios are 0.667 and 0.948, so the scale is 0.667, the design is 720
        // high and top is (1024 - 720) / 2 = 152.
        double xs, ys, scale, left, top;
    } cases[] = {
        {1920, 1080, false, 1, 1, 1, 0, 0},
        {3840, 2160, false, 2, 2, 2, 0, 0},
        {2560, 1080, false, 4.0 / 3, 1, 1, 320, 0},
        {1920, 1200, false, 1, 1200.0 / 1080, 1, 0, 60},
        {1280, 1024, false, 2.0 / 3, 1024.0 / 1080, 2.0 / 3, 0, 152},
        {1920, 1080, true, 1, 1920 / 2.35 / 1080, 1920 / 2.35 / 1080, 233.7589, 131.4894},
    };
    for (const Case& c : cases) {
        const TScreenFit f = FitDesignToScreen(c.w, c.h, c.force);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.force ? " forced" : ""));
        EXPECT_NEAR(f.XScale, c.xs, 1e-4);
        EXPECT_NEAR(f.YScale, c.ys, 1e-4);
        EXPECT_NEAR(f.Scale, c.scale, 1e-4);
        // The forced row lists its offsets rounded to four decimals, well inside this tolerance.
        EXPECT_NEAR(f.Left, c.left, 1e-3);
        EXPECT_NEAR(f.Top, c.top, 1e-3);
    }
}

TEST(ScreenFit, ScenePositionsOfNamedItems)
{
    struct Case
    {
        int w, h;
        QRectF expected;
    } cases[] = {
        {1920, 1080, QRectF(100, 200, 300, 100)},
        {1280, 1024, QRectF(100 * 2.0 / 3, 152 + 200 * 2.0 / 3, 200, 100 * 2.0 / 3)},
        {2560, 1080, QRectF(420, 200, 300, 100)},
    };
    for (const Case& c : cases) {
        Screen s(c.w, c.h);
        auto* panel = new TLayout(s.layout, "Panel");
        // Nested offsets add up before scaling: 50 + 50 and 100 + 100 put Box at 100, 200 in the
        // design. On 1280 x 1024 that is 66.67 and 152 + 133.33 = 285.33; on 2560 x 1080 x becomes
        // 320 + 100 = 420.
        panel->SetBounds(50, 100, 500, 500);
        Rect(panel, "Box", 50, 100, 300, 100);
        const QRectF r = s.form.FindControl("Box")->AbsoluteRect();
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-6);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-6);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-6);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-6);
        // The letterbox bands take no clicks and the layout covers exactly the design area.
        const QRectF area = s.layout->AbsoluteRect();
        // Scale and not XScale decides the width: at 2560 x 1080 XScale is 4/3 and would give
        // 2560, while the design area stays 1920 wide.
        EXPECT_NEAR(area.width(), 1920 * FitDesignToScreen(c.w, c.h).Scale, 1e-6);
        // Of these sizes only 1280 x 1024 has a band above the design, probed at y = 76. The other
        // two probe y = 0, inside the layout but away from Box, so a bare layout must not count as
        // a hit either.
        EXPECT_EQ(s.form.ControlAt(QPointF(c.w / 2.0, area.top() / 2)), nullptr);
    }
}

TEST(Controls, FindByNameThroughNestingEffectsAndAnimations)
{
    Screen s(1920, 1080);
    auto* bar = new TLayout(s.layout, "ImageIconBar");
    auto* img = new TImage(bar, "ImageSettings");
    auto* glow = new TGlowEffect(img, "ImageSettings_GlowEffect");
    auto* fade = new TFloatAnimation(img, "ImageSettings_Fade");
    auto* label = new TLabel(s.layout, "LabelClock");

    EXPECT_EQ(s.form.FindControl("ImageSettings"), img);
    EXPECT_EQ(s.form.Find<TImage>("ImageSettings"), img);
    EXPECT_EQ(s.form.Find<TLabel>("ImageSettings"), nullptr); // wrong type
    EXPECT_EQ(s.form.Find<TGlowEffect>("ImageSettings_GlowEffect"), glow);
    EXPECT_EQ(s.form.Find<TFloatAnimation>("ImageSettings_Fade"), fade);
    EXPECT_EQ(s.form.Find<TLabel>("LabelClock"), label);
    EXPECT_EQ(s.form.FindObject("Nothing"), nullptr);
    // Needs only the scene, not the form, and must reach the same object.
    EXPECT_EQ(FindObjectInScene(s.form.Scene(), "ImageSettings"), img);
    EXPECT_EQ(bar->FindControl("LabelClock"), nullptr); // searches below itself only
    EXPECT_EQ(img->ParentControl(), bar);
    EXPECT_EQ(s.form.Find<TScaledLayout>("ScaledLayout"), s.layout);
}

// The index of names gives, for every name, the object a search by that name finds: the first
// in the search's order where a name repeats (a child of a control is met before the controls
// below its other children).
TEST(Controls, TheIndexOfNamesFindsWhatTheSearchFinds)
{
    Screen s(1920, 1080);
    auto* bar = new TLayout(s.layout, "Bar");
    auto* img = new TImage(bar, "Icon");
    new TGlowEffect(img, "Icon_Glow");
    new TFloatAnimation(img, "Icon_Fade");
    auto* deep = new TLayout(bar, "Deep");
    new TImage(deep, "Twice");
    new TImage(s.layout, "Twice");          // the layout's own child before the deeper one
    new TGlowEffect(s.layout, "Icon_Glow"); // the layout's own effect before the icon's
    new TLabel(deep, "Bar");                // the layout of that name before the label
    new TLabel(s.layout, "Clock");

    // Taken once all objects exist. Each entry is compared with what FindObject returns, so the
    // repeated names Twice, Icon_Glow and Bar test the tie rule without the winner being spelled
    // out here.
    const QHash<QString, QObject*> index = s.form.ObjectsByName();
    for (const char* name : {"ScaledLayout", "Bar", "Icon", "Icon_Glow", "Icon_Fade", "Deep", "Twice", "Clock"}) {
        SCOPED_TRACE(name);
        // Checked first because value() gives null for an absent key, which would pass the
        // comparison below if the search found nothing either.
        ASSERT_TRUE(index.contains(QString::fromLatin1(name)));
        EXPECT_EQ(index.value(QString::fromLatin1(name)), s.form.FindObject(QString::fromLatin1(name)));
    }
    EXPECT_FALSE(index.contains(QStringLiteral("Nothing")));
    EXPECT_EQ(bar->ObjectsByName().value(QStringLiteral("Clock")), nullptr); // below itself only
}

TEST(Controls, HitTestingRules)
{
    Screen s(1920, 1080);
    // Made first, so it lies under the rest and catches the clicks that controls above it let
    // through within 0 to 1000.
    auto* back = Rect(s.layout, "Back", 0, 0, 1000, 1000);
    auto* front = Rect(s.layout, "Front", 100, 100, 200, 200);
    auto* ghost = Rect(s.layout, "Ghost", 400, 400, 200, 200);
    ghost->SetHitTest(false);
    auto* hidden = Rect(s.layout, "Hidden", 700, 700, 100, 100);
    hidden->SetVisible(false);
    auto* clip = Rect(s.layout, "Clip", 1200, 0, 100, 100);
    clip->SetClipChildren(true);
    // Spans x 1350 to 1450 in the design, wholly to the right of Clip, which ends at 1300.
    Rect(clip, "ClippedChild", 150, 0, 100, 100); // outside its clipping parent
    auto* open = Rect(s.layout, "Open", 1200, 500, 100, 100);
    // Same offset as ClippedChild, so only the parent's clip setting makes the two outcomes
    // differ.
    Rect(open, "OverhangingChild", 150, 0, 100, 100); // outside a parent that does not clip
    auto* faded = Rect(s.layout, "Faded", 1600, 900, 100, 100);
    faded->SetOpacity(0); // fully transparent controls still take clicks

    struct Case
    {
        QPointF p;
        // Null means that no control may be hit at the point.
        const char* expected;
    } cases[] = {
        {{150, 150}, "Front"},
        {{50, 50}, "Back"},
        {{450, 450}, "Back"},  // ghost lets the click through
        {{750, 750}, "Back"},  // hidden control is skipped
        {{1360, 50}, nullptr}, // clipped away
        {{1360, 550}, "OverhangingChild"},
        {{1650, 950}, "Faded"},
        {{1900, 1070}, nullptr},
    };
    for (const Case& c : cases) {
        // The client has the design's size, so design coordinates serve directly as scene points.
        TControl* hit = s.form.ControlAt(c.p);
        SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y());
        if (c.expected) {
            // Stops the test on a miss, since the next line dereferences hit.
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->Name(), c.expected);
        } else {
            EXPECT_EQ(hit, nullptr);
        }
    }
    (void)back;
    (void)front;
}

TEST(Controls, ZOrderDecidesWhichControlIsHitAndPainted)
{
    Screen s(1920, 1080);
    auto* a = Rect(s.layout, "A", 0, 0, 100, 100);
    auto* b = Rect(s.layout, "B", 50, 50, 100, 100);
    auto* c = Rect(s.layout, "C", 60, 60, 100, 100);
    // Lies in all three rectangles (A spans 0 to 100, B 50 to 150, C 60 to 160), so stacking alone
    // picks the winner.
    const QPointF p(75, 75);
    EXPECT_EQ(s.form.ControlAt(p), c);
    a->BringToFront();
    EXPECT_EQ(s.form.ControlAt(p), a);
    // Controls() lists siblings from back to front: last is the topmost, first the lowest.
    EXPECT_EQ(s.layout->Controls().last(), a);
    a->SendToBack();
    EXPECT_EQ(s.form.ControlAt(p), c);
    EXPECT_EQ(s.layout->Controls().first(), a);
    // The order was A B C and becomes C A B, which leaves B on top.
    c->SendToBack();
    EXPECT_EQ(s.form.ControlAt(p), b);
}

TEST(Controls, StackingInOrderLeavesWhatTheCallsOneByOneLeaveAndThenMovesNothing)
{
    Screen s(1280, 1024);
    QList<TControl*> made;
    for (const char* n : {"A", "B", "C", "D", "E"})
        made.append(Rect(s.layout, n, 10, 10, 100, 100));
    TControl *a = made[0], *b = made[1], *c = made[2], *d = made[3], *e = made[4];
    // Joins the names from back to front, so the last letter is the topmost control.
    const auto names = [&] {
        QStringList out;
        for (TControl* x : s.layout->Controls())
            out << x->Name();
        return out.join(QLatin1Char(' '));
    };

    // Each control goes to the very back in turn, so the last one listed ends lowest: A B C D E
    // becomes C A B D E, then E C A B D.
    TControl::SendToBackInOrder({c, e});
    EXPECT_EQ(names(), "E C A B D");
    // Here the last one listed ends topmost: E C A B D becomes E C B D A, then E C B A D.
    TControl::BringToFrontInOrder({a, d});
    EXPECT_EQ(names(), "E C B A D");
    // Kept because equal names alone cannot tell a skipped move from controls restacked into the
    // same order; unchanged z values can.
    const qreal za = a->zValue(), zc = c->zValue(), zd = d->zValue(), ze = e->zValue();
    TControl::SendToBackInOrder({c, e});
    TControl::BringToFrontInOrder({a, d});
    EXPECT_EQ(names(), "E C B A D");
    EXPECT_EQ(a->zValue(), za) << "in place already: nothing moves";
    EXPECT_EQ(c->zValue(), zc);
    EXPECT_EQ(d->zValue(), zd);
    EXPECT_EQ(e->zValue(), ze);

    // out of that order (or not all at that end) they are stacked again, as one call each would
    TControl::BringToFrontInOrder({d, a});
    EXPECT_EQ(names(), "E C B D A");
    // Gives E C D A B: d and a are still in the wanted order but no longer at the front, so a test
    // of their relative order alone would wrongly skip the next call.
    b->BringToFront();
    TControl::BringToFrontInOrder({d, a});
    EXPECT_EQ(names(), "E C B D A");
    TControl::SendToBackInOrder({e, c});
    EXPECT_EQ(names(), "C E B D A");

    // controls under different parents are each moved on their own
    auto* inner = Rect(s.layout, "Inner", 0, 0, 50, 50);
    auto* child = Rect(inner, "Child", 0, 0, 10, 10);
    auto* other = Rect(inner, "Other", 0, 0, 10, 10);
    // The list mixes parents: child goes to the back of inner and b to the back of the layout, and
    // neither move disturbs the other parent's children.
    TControl::SendToBackInOrder({child, b});
    EXPECT_EQ(inner->Controls().first(), child);
    EXPECT_EQ(s.layout->Controls().first(), b);
    EXPECT_EQ(inner->Controls().last(), other);
}

TEST(Controls, ClickRunsTheHandlerOfTheControlUnderTheMouse)
{
    // A scaled screen, so that design and scene points differ: design 1800, 60 is scene 1200, 192,
    // which is 1800 x 2/3 and 152 + 60 x 2/3. A click that ignored the fit would miss.
    Screen s(1280, 1024);
    auto* icon = Rect(s.layout, "ImageExit", 1728, 0, 192, 132);
    auto* other = Rect(s.layout, "ImageSettings", 0, 0, 192, 132);
    QStringList clicked;
    icon->OnClick = [&](TControl* sender) { clicked << sender->Name(); };
    other->OnClick = [&](TControl* sender) { clicked << sender->Name(); };

    // Programmatic click at a scene point (design 1800, 60 on a 1280 x 1024 screen).
    const QPointF p = s.layout->mapToScene(QPointF(1800, 60));
    EXPECT_EQ(s.form.ClickAt(p), icon);

    // A real press and release on the viewport.
    auto send = [&](QEvent::Type t, QPointF at) {
        // In Qt a release event leaves the button just let go out of the held buttons, hence
        // NoButton there. The scene point is passed as the viewport position, which relies on the
        // view showing the scene unscrolled and at scale 1.
        QMouseEvent e(t, at, s.form.viewport()->mapToGlobal(at), Qt::LeftButton,
            t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s.form.viewport(), &e);
    };
    const QPointF q = s.layout->mapToScene(QPointF(50, 50));
    send(QEvent::MouseButtonPress, q);
    send(QEvent::MouseButtonRelease, q);
    // Pressed on one control, released on another: no click.
    send(QEvent::MouseButtonPress, q);
    send(QEvent::MouseButtonRelease, p);
    // One entry comes from ClickAt and one from the press and release at q, in that order. The
    // mixed press and release must add neither name.
    EXPECT_EQ(clicked, QStringList({"ImageExit", "ImageSettings"}));

    // A hidden control takes no click; its handler does not run.
    icon->SetVisible(false);
    // No other rectangle lies at this point, so hiding the icon leaves nothing to hit.
    EXPECT_EQ(s.form.ClickAt(p), nullptr);
    EXPECT_EQ(clicked.size(), 2);
}

TEST(Controls, VisibilityAndOpacityFollowTheParent)
{
    Screen s(1920, 1080);
    auto* parent = new TLayout(s.layout, "Parent");
    parent->SetBounds(0, 0, 500, 500);
    auto* child = Rect(parent, "Child", 10, 10, 50, 50);
    parent->SetVisible(false);
    // The child's own flag was never touched: Visible() answers for the whole chain of parents.
    EXPECT_FALSE(child->Visible());
    EXPECT_EQ(s.form.ControlAt(QPointF(20, 20)), nullptr);
    parent->SetVisible(true);
    EXPECT_TRUE(child->Visible());
    parent->SetOpacity(0.5);
    child->SetOpacity(0.5);
    EXPECT_DOUBLE_EQ(child->effectiveOpacity(), 0.25);
}

TEST(Controls, AlignmentPlacesChildrenInsideTheParent)
{
    Screen s(1920, 1080);
    auto* panel = new TLayout(s.layout, "Panel");
    panel->SetBounds(0, 0, 400, 300);
    // Insets the 400 x 300 panel to 390 x 290 starting at 5, 5, the area that the aligned children
    // share.
    panel->SetPadding({5, 5, 5, 5});
    auto* top = Rect(panel, "Top", 0, 0, 10, 40);
    top->SetAlign(TAlignLayout::Top);
    auto* client = Rect(panel, "Client", 0, 0, 10, 10);
    // The second value is the top margin and the fourth the bottom one. Below Top, 250 of height
    // remains from y = 45; taking 10 off above and 8 below gives y = 55 and height 232.
    client->SetMargins({0, 10, 0, 8});
    client->SetAlign(TAlignLayout::Client);
    auto* centre = Rect(panel, "Centre", 0, 0, 100, 50);
    centre->SetAlign(TAlignLayout::Center);

    EXPECT_EQ(QRectF(top->Position(), QSizeF(top->Width(), top->Height())), QRectF(5, 5, 390, 40));
    EXPECT_EQ(QRectF(client->Position(), QSizeF(client->Width(), client->Height())), QRectF(5, 55, 390, 232));
    // Resizing alone has to lay the children out again; no other call is made before the checks.
    panel->SetSize(600, 500);
    EXPECT_EQ(top->Width(), 590);
    EXPECT_EQ(client->Height(), 500 - 10 - 40 - 10 - 8);
    // Centred in what Top leaves, 590 x 450 from y = 45, which gives 250, 245. Client neither uses
    // up that area nor shifts it with its margins.
    EXPECT_EQ(centre->Position(), QPointF(5 + (590 - 100) / 2.0, 45 + (450 - 50) / 2.0));
}

TEST(Labels, AutoSizeFollowsTheText)
{
    Screen s(1920, 1080);
    auto* l = new TLabel(s.layout, "LabelTitle");
    l->SetFont("Arial", 37);
    l->SetAutoSize(true);
    l->SetText("Up");
    const qreal shortWidth = l->Width();
    l->SetText("A much longer title than before");
    EXPECT_GT(l->Width(), shortWidth * 3);
    // One line of text is as high as the font's own line height; the tolerance of 1 leaves room
    // for rounding.
    EXPECT_NEAR(l->Height(), QFontMetricsF(MakeFont({"Arial", 37})).height(), 1.0);

    auto* w = new TLabel(s.layout, "LabelDetailsRatingReason");
    w->SetFont("Verdana", 22);
    // With word wrap on, auto size keeps this width and grows only the height, unlike the label
    // above, which widens with its text.
    w->SetWidth(200);
    w->SetWordWrap(true);
    w->SetAutoSize(true);
    w->SetText("one");
    const qreal oneLine = w->Height();
    w->SetText("one two three four five six seven eight nine ten eleven twelve");
    EXPECT_EQ(w->Width(), 200);
    // More than 2.5 single lines means that the text broke into at least three.
    EXPECT_GT(w->Height(), oneLine * 2.5);
}

TEST(Labels, TrimmingEndsWithAnEllipsisAndFits)
{
    Screen s(1920, 1080);
    auto* l = new TLabel(s.layout, "L");
    l->SetFont("Verdana", 24);
    l->SetBounds(0, 0, 200, 40);
    const QString text = "The Lord of the Rings: The Return of the King";
    // Built from the label's own settings, so the 200 limit is measured with the font the label
    // asks for.
    const QFont f = MakeFont(l->TextSettings().Font);
    // The ellipsis is a single character, so chopped(1) below removes all of it and leaves the
    // kept text.
    const QChar ellipsis(0x2026);

    l->SetText(text);
    EXPECT_EQ(l->DisplayedText(), text); // no trimming by default

    l->SetTrimming(TTextTrimming::Character);
    const QString byChar = l->DisplayedText();
    EXPECT_TRUE(byChar.endsWith(ellipsis));
    EXPECT_LE(QFontMetricsF(f).horizontalAdvance(byChar), 200);
    EXPECT_TRUE(text.startsWith(byChar.chopped(1)));

    l->SetTrimming(TTextTrimming::Word);
    const QString byWord = l->DisplayedText();
    EXPECT_TRUE(byWord.endsWith(ellipsis));
    EXPECT_LE(QFontMetricsF(f).horizontalAdvance(byWord), 200);
    const QString kept = byWord.chopped(1);
    EXPECT_TRUE(text.startsWith(kept));
    // The first character dropped must be a space: the kept part ends with a whole word and
    // carries no trailing space before the ellipsis.
    EXPECT_TRUE(text.at(kept.size()).isSpace()) << qPrintable(byWord); // cut at a word end
    EXPECT_LE(byWord.size(), byChar.size());

    l->SetText("Short");
    // Word trimming is still on, but text that fits is returned without an ellipsis.
    EXPECT_EQ(l->DisplayedText(), "Short");
}

TEST(Labels, TextDefaults)
{
    Screen s(1920, 1080);
    auto* label = new TLabel(s.layout, "L");
    auto* text = new TText(s.layout, "T");
    // The two text classes differ here: a label lets clicks through to what lies beneath it, while
    // a TText catches them.
    EXPECT_FALSE(label->HitTest());
    EXPECT_TRUE(text->HitTest());
    EXPECT_EQ(label->TextSettings().HorzAlign, TTextAlign::Leading);
    EXPECT_EQ(text->TextSettings().HorzAlign, TTextAlign::Center);
}

TEST(Fonts, WindowsFamiliesMapToInstalledFonts)
{
    // Must run before the checks: QFont::substitute returns the name it was given when no
    // substitute is registered.
    InstallFontSubstitutions();
    struct Case
    {
        const char* from;
        const char* to;
    } cases[] = {
        {"Verdana", "DejaVu Sans"},
        {"Arial", "Liberation Sans"},
        {"Calibri", "Carlito"},
        {"Segoe UI", "Open Sans"},
        {"Segoe UI Light", "Open Sans Light"},
        {"Agency FB", "Liberation Sans Narrow"},
        {"Segui UI", "Open Sans"},
        {"Calibri Light", "Carlito"},
        {"Courier New", "Liberation Mono"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QFont::substitute(c.from).compare(c.to, Qt::CaseInsensitive), 0) << c.from;
        const QFontInfo info(MakeFont({c.from, 24}));
        // QFontInfo reports the font really used, so the family can be checked only where it is
        // installed. The substitution and the pixel size must hold either way.
        if (QFontDatabase::hasFamily(c.to)) {
            EXPECT_EQ(info.family(), c.to) << c.from;
        }
        EXPECT_EQ(info.pixelSize(), 24);
    }
}

TEST(Animation, FloatAnimationDrivesTheNamedProperty)
{
    Screen s(1920, 1080);
    auto* img = new TImage(s.layout, "ImageModeBar");
    img->SetY(-182);
    auto* a = new TFloatAnimation(img, "ModeBarSlide");
    a->PropertyName = "Position.Y";
    a->StartValue = -182;
    a->StopValue = 0;
    // Sets the property without starting the animation: -182 + 0.5 x 182 = -91.
    a->ApplyProgress(0.5);
    EXPECT_DOUBLE_EQ(img->Y(), -91);
    int finished = 0;
    a->OnFinish = [&](TFloatAnimation*) { ++finished; };
    a->Duration = 10;
    a->Start();
    EXPECT_TRUE(a->Running());
    // Start writes StartValue at once, replacing the -91 left from before.
    EXPECT_DOUBLE_EQ(img->Y(), -182);
    // Stopping early does not leave the property midway: it jumps to StopValue, and OnFinish runs
    // exactly once.
    a->Stop();
    EXPECT_FALSE(a->Running());
    EXPECT_DOUBLE_EQ(img->Y(), 0);
    EXPECT_EQ(finished, 1);
    // Swaps the ends, so progress 1 now lands on StartValue.
    a->Inverse = true;
    a->ApplyProgress(1);
    EXPECT_DOUBLE_EQ(img->Y(), -182);

    qreal v = 0;
    EXPECT_TRUE(img->SetFloatProperty("Opacity", 0.25));
    EXPECT_TRUE(img->FloatProperty("Opacity", &v));
    EXPECT_DOUBLE_EQ(v, 0.25);
    // An unknown property name is reported through the return value.
    EXPECT_FALSE(img->SetFloatProperty("Nonsense", 1));
}

TEST(Images, WrapModesPlaceThePicture)
{
    Screen s(1920, 1080);
    auto* img = new TImage(s.layout, "I");
    img->SetBounds(0, 0, 400, 200);
    QImage pic(100, 100, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    img->SetBitmap(pic);
    struct Case
    {
        TImageWrapMode m;
        // Expected rectangle inside the 400 x 200 control. Fit scales by the smaller of 4 and 2,
        // giving 200 x 200 at x = (400 - 200) / 2 = 100. Center keeps 100 x 100 at 150, 50, and
        // Place agrees with it for this picture, which is smaller than the control.
        QRectF r;
    } cases[] = {
        {TImageWrapMode::Fit, QRectF(100, 0, 200, 200)},
        {TImageWrapMode::Stretch, QRectF(0, 0, 400, 200)},
        {TImageWrapMode::Original, QRectF(0, 0, 100, 100)},
        {TImageWrapMode::Center, QRectF(150, 50, 100, 100)},
        {TImageWrapMode::Place, QRectF(150, 50, 100, 100)},
    };
    for (const Case& c : cases) {
        img->SetWrapMode(c.m);
        EXPECT_EQ(img->PictureRect(), c.r) << int(c.m);
    }
    EXPECT_FALSE(img->LoadFromFile("/nonexistent/picture.png"));
    EXPECT_FALSE(img->IsEmpty()); // a failed load keeps the picture
}

TEST(Controls, DescribeListsNamedControlsAndClickHitsTheTopOne)
{
    Screen s(960, 540); // the layout shows its 1920 x 1080 design at half size
    auto* panel = Rect(s.layout, "Panel", 100, 200, 400, 300);
    panel->SetOpacity(0.5);
    auto* label = new TLabel(panel, "Caption");
    label->SetBounds(10, 20, 300, 40);
    label->SetText("Two\nlines");
    label->SetOpacity(0.5);
    Rect(panel, "", 0, 0, 10, 10); // unnamed: not listed, its children would be
    auto* hidden = Rect(s.layout, "Hidden", 0, 0, 50, 50);
    hidden->SetVisible(false);
    auto* cover = Rect(s.layout, "Cover", 100, 200, 50, 50); // on top of the panel's corner

    const QStringList lines = QString::fromUtf8(s.form.DescribeControls()).split('\n', Qt::SkipEmptyParts);
    // Tab-separated fields: name, x, y, width, height, opacity and a visible flag. Positions are
    // in design units, so the half-size screen does not show in them.
    EXPECT_TRUE(lines.contains("Panel\t100.00\t200.00\t400.00\t300.00\t0.50\t1")) << lines.join('\n').toStdString();
    // x and y count from Panel, and the opacity is the effective one, 0.5 x 0.5 = 0.25. A label
    // adds its text, with the line break escaped so that the record stays on one line, and its
    // colour with alpha first.
    EXPECT_TRUE(lines.contains("Caption\t10.00\t20.00\t300.00\t40.00\t0.25\t1\tTwo\\nlines\t#FF000000")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Hidden\t0.00\t0.00\t50.00\t50.00\t1.00\t0"));
    // A parent is listed before its children. This indexOf matches whole strings, hence the
    // trailing .* in both patterns.
    EXPECT_LT(lines.indexOf(QRegularExpression("^Panel\t.*")), lines.indexOf(QRegularExpression("^Caption\t.*")));

    QStringList clicks;
    panel->OnClick = [&](TControl*) { clicks << "Panel"; };
    cover->OnClick = [&](TControl*) { clicks << "Cover"; };
    // Cover hides only the 50 x 50 corner at the panel's top left, so the click has to land
    // elsewhere on the panel; at that corner Cover's handler would run instead.
    EXPECT_TRUE(s.form.ClickControl("Panel"));
    EXPECT_TRUE(s.form.ClickControl("Cover"));
    EXPECT_FALSE(s.form.ClickControl("Hidden"));
    EXPECT_FALSE(s.form.ClickControl("Nothing"));
    EXPECT_EQ(clicks, QStringList({"Panel", "Cover"}));
}
