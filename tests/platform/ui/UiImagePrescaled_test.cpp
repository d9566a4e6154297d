// Pictures are drawn from copies scaled to the device pixels they cover: what reaches the
// window matches drawing them through the painter's transform, wherever they sit (the
// letterbox above a scaled layout included), whatever their wrap mode, and a new picture or
// size is drawn anew; a parent that clips its children keeps its pictures inside. A copy at
// whole pixels lands exactly as the painter would draw it: in part or whole, moved by the
// painter's transform, under a clip of the painter or of the device, small, the size of a
// panel or larger than a megapixel.
#include <gtest/gtest.h>
#include "platform/ui/Ui.h"
#include "platform/ui/UiBlit.h"
#include "tests/platform/ui/WindowPicture.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace ui;

namespace {

QImage OnScreen(TForm& form)
{
    return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A picture with a different colour in every place (gradients and a 4 x 4 board), so a
// misplaced or mis-scaled copy shows.
QImage Pattern(int w, int h, bool alpha)
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, (x * 4 / w + y * 4 / h) % 2 ? 230 : 20, alpha ? 128 + (x * 127 / w) : 255));
    return img;
}

// The largest difference of one colour channel, and how many pixels differ by more than Slack.
struct tDiff
{
    int Max = 0;
    int Off = 0;
};

tDiff Compare(const QImage& a, const QImage& b, int slack)
{
    tDiff d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int m = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            d.Max = std::max(d.Max, m);
            if (m > slack)
                ++d.Off;
        }
    return d;
}

// The scene as the painter draws it when every picture goes through its transform: each
// picture control's pixels drawn by hand at the rectangle it reports.
QImage ThroughThePainter(TForm& form, const QList<TImage*>& images)
{
    QImage out(form.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (TImage* i : images) {
        if (!i->isVisible())
            continue;
        p.save();
        p.setTransform(i->sceneTransform());
        p.setOpacity(i->effectiveOpacity());
        p.setClipRect(i->LocalRect());
        p.drawImage(i->PictureRect(), i->Bitmap());
        p.restore();
    }
    p.end();
    return out.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(ImagePrescaled, MatchesThePaintersTransformInEveryWrapModeAndPlace)
{
    TForm form("PrescaledForm");
    form.SetFill(Qt::black);
    form.SetClientSize(800, 800); // a square window: the 16:9 layout leaves bands above and below
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(800, 800);

    struct tCase
    {
        const char* Name;
        QRectF Bounds;
        TImageWrapMode Mode;
        QSize Picture;
        bool Alpha;
    };
    const tCase cases[] = {
        {"Stretched", {40, 40, 600, 400}, TImageWrapMode::Stretch, {900, 500}, false},
        {"Fitted", {700, 40, 500, 500}, TImageWrapMode::Fit, {300, 600}, true},
        {"Placed", {1300, 40, 500, 300}, TImageWrapMode::Place, {200, 100}, false},
        {"Centred", {40, 600, 300, 200}, TImageWrapMode::Center, {500, 400}, true}, // overhangs the control
        {"Original", {400, 600, 300, 300}, TImageWrapMode::Original, {450, 450}, false},
        {"AboveTheLayout", {868, -40, 64, 40}, TImageWrapMode::Stretch, {128, 80}, true}, // in the band above
        {"Faded", {1000, 600, 400, 300}, TImageWrapMode::Stretch, {800, 600}, false},
    };
    QList<TImage*> images;
    for (const tCase& c : cases) {
        auto* i = new TImage(layout, QString::fromLatin1(c.Name));
        i->SetBounds(c.Bounds.x(), c.Bounds.y(), c.Bounds.width(), c.Bounds.height());
        i->SetWrapMode(c.Mode);
        i->SetBitmap(Pattern(c.Picture.width(), c.Picture.height(), c.Alpha));
        images.append(i);
    }
    images.last()->SetOpacity(0.5);

    form.show();
    Settle();
    // a second paint at the same sizes draws the kept copies
    form.viewport()->update();
    Settle();
    const QImage shown = OnScreen(form);
    const QImage reference = ThroughThePainter(form, images);
    ASSERT_EQ(shown.size(), reference.size());
    // Scaling once by area averaging and drawing through a bilinear transform differ by a few
    // levels where detail is finer than a pixel, and a copy's edge may fall one pixel off; a misplaced or
    // missing picture differs by far more.
    const tDiff d = Compare(shown, reference, 64);
    EXPECT_LT(d.Off, shown.width() * shown.height() / 200) << "max " << d.Max;

    // the picture in the band above the layout is there
    const QRectF above = images[5]->mapRectToScene(images[5]->LocalRect());
    const QRgb centre = shown.pixel(above.center().toPoint());
    EXPECT_GT(qRed(centre) + qGreen(centre) + qBlue(centre), 60);

    // A new picture and a new size are drawn anew, not from the kept copy.
    QImage red(900, 500, QImage::Format_RGB32);
    red.fill(Qt::red);
    images[0]->SetBitmap(red);
    images[1]->SetSize(300, 300);
    Settle();
    form.viewport()->update();
    Settle();
    const QImage again = OnScreen(form);
    const tDiff d2 = Compare(again, ThroughThePainter(form, images), 64);
    EXPECT_LT(d2.Off, again.width() * again.height() / 200) << "max " << d2.Max;
    const QRgb inRed = again.pixel(images[0]->mapRectToScene(images[0]->LocalRect()).center().toPoint());
    EXPECT_EQ(qRed(inRed), 255);
    EXPECT_EQ(qGreen(inRed), 0);
}

TEST(ImagePrescaled, StaysInsideAParentThatClipsItsChildren)
{
    TForm form("ClippedForm");
    form.SetFill(Qt::black);
    form.SetClientSize(800, 800);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(800, 800);
    layout->SetClipChildren(true);
    QImage white(128, 80, QImage::Format_RGB32);
    white.fill(Qt::white);
    // one picture parked above the layout, one half out of its left edge, one half above its top
    const QRectF places[] = {{868, -40, 64, 40}, {-32, 400, 64, 40}, {400, -20, 64, 40}};
    for (const QRectF& r : places) {
        auto* i = new TImage(layout, QStringLiteral("Picture"));
        i->SetBounds(r.x(), r.y(), r.width(), r.height());
        i->SetWrapMode(TImageWrapMode::Stretch);
        i->SetBitmap(white);
    }
    form.show();
    Settle();
    form.viewport()->update();
    Settle();
    const QImage shown = OnScreen(form);
    const QRect inside = layout->mapRectToScene(layout->LocalRect()).toAlignedRect();
    int outside = 0, within = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qRed(shown.pixel(x, y)) > 128)
                (inside.adjusted(-1, -1, 1, 1).contains(x, y) ? within : outside)++;
    EXPECT_EQ(outside, 0);
    EXPECT_GT(within, 100); // the parts inside are drawn
}

namespace {

// A row of picture cells that stretch their pictures, in a layout of Design units shown at the
// window's Client size: Count cells Step apart, each placed as Cell but the middle one, which
// is the enlarged one (Big); the x of both is that of the first cell.
struct tCellRow
{
    QSize Client, Design;
    int Count, Step;
    QRect Cell, Big;
};

QList<TImage*> CellRow(TForm& form, const tCellRow& row)
{
    form.SetFill(Qt::black);
    form.SetClientSize(row.Client.width(), row.Client.height());
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(row.Design.width(), row.Design.height());
    QList<TImage*> cells;
    for (int i = 0; i < row.Count; ++i) {
        auto* cell = new TImage(layout, QStringLiteral("Cell_%1").arg(i));
        const QRect place = i == row.Count / 2 ? row.Big : row.Cell;
        cell->SetBounds(i * row.Step + place.x(), place.y(), place.width(), place.height());
        cell->SetWrapMode(TImageWrapMode::Stretch);
        cells.append(cell);
    }
    return cells;
}

// The row of cells in a window of its own, each cell given its picture and painted before
// the next: what the window then shows. Copies of the pictures: the same ones would share the
// copies drawn in another row.
QImage RowSetOneByOne(const char* name, const tCellRow& shape, const QList<QImage>& pictures)
{
    TForm oneByOne(name);
    const QList<TImage*> single = CellRow(oneByOne, shape);
    oneByOne.show();
    Settle();
    for (int i = 0; i < single.size() && i < pictures.size(); ++i) {
        single[i]->SetBitmap(pictures[i].copy());
        Settle();
    }
    return OnScreen(oneByOne);
}

} // namespace

// Cells that pass their pictures along at every key (the cover wall) draw each picture exactly
// as a cell given it from the start would, in cells of one size and in a larger one.
TEST(ImagePrescaled, PicturesPassedFromCellToCellDrawAsFreshOnes)
{
    const int kCells = 7;
    QList<QImage> pictures;
    for (int i = 0; i < kCells + 3; ++i) {
        QImage p = Pattern(300 + 20 * i, 420, i % 2 == 1);
        p.setPixel(0, 0, qRgba(i, 0, 0, 255)); // no two alike
        pictures.append(p);
    }
    const tCellRow shape{QSize(800, 800), QSize(800, 800), kCells, 260, QRect(50, 240, 185, 260), QRect(10, 200, 272, 343)};

    TForm wall("PassingWall");
    const QList<TImage*> cells = CellRow(wall, shape);
    for (int i = 0; i < kCells; ++i)
        cells[i]->SetBitmap(pictures[i]);
    wall.show();
    Settle();
    // three keys to the right: every cell takes its right-hand neighbour's picture, the last a new one
    for (int step = 1; step <= 3; ++step) {
        for (int i = 0; i + 1 < kCells; ++i)
            cells[i]->SetBitmap(cells[i + 1]->Bitmap());
        cells[kCells - 1]->SetBitmap(pictures[kCells - 1 + step]);
        wall.viewport()->update();
        Settle();
    }
    const QImage passed = OnScreen(wall);

    TForm fresh("FreshWall");
    const QList<TImage*> freshCells = CellRow(fresh, shape);
    // Copies of the pictures: the same ones would share the copies drawn in the passing wall.
    for (int i = 0; i < kCells; ++i)
        freshCells[i]->SetBitmap(pictures[i + 3].copy());
    fresh.show();
    Settle();
    const QImage expected = OnScreen(fresh);
    ASSERT_EQ(passed.size(), expected.size());
    const tDiff d = Compare(passed, expected, 0);
    EXPECT_EQ(d.Off, 0) << "max " << d.Max;
}

// Pictures scaled ahead for the cells of a row that comes on (a cell at rest gives the size)
// draw as fresh ones: in cells of that size, in the enlarged cell whose size differs, and with
// or without an alpha channel.
TEST(ImagePrescaled, PicturesScaledAheadDrawAsFreshOnes)
{
    const int kCells = 5;
    QList<QImage> first, next;
    for (int i = 0; i < kCells; ++i) {
        first.append(Pattern(280 + 10 * i, 400, i % 2 == 0));
        next.append(Pattern(320 - 10 * i, 440, i % 2 == 1));
    }
    const tCellRow shape{QSize(900, 600), QSize(1800, 1200), kCells, 340, QRect(40, 340, 271, 387), QRect(10, 300, 330, 470)};

    TForm row("AheadRow");
    const QList<TImage*> cells = CellRow(row, shape);
    for (int i = 0; i < kCells; ++i)
        cells[i]->SetBitmap(first[i]);
    row.show();
    Settle();
    for (const QImage& p : std::as_const(next))
        ScaleAheadLike(cells[0], p);
    // The copies are made on other threads and kept once the main thread hears of them.
    QThreadPool::globalInstance()->waitForDone();
    Settle();
    for (int i = 0; i < kCells; ++i)
        cells[i]->SetBitmap(next[i]);
    row.viewport()->update();
    Settle();
    const QImage ahead = OnScreen(row);

    TForm fresh("FreshRow");
    const QList<TImage*> freshCells = CellRow(fresh, shape);
    // Copies of the pictures: the same ones would share the copies drawn in the row.
    for (int i = 0; i < kCells; ++i)
        freshCells[i]->SetBitmap(next[i].copy());
    fresh.show();
    Settle();
    const QImage expected = OnScreen(fresh);
    ASSERT_EQ(ahead.size(), expected.size());
    const tDiff d = Compare(ahead, expected, 0);
    EXPECT_EQ(d.Off, 0) << "max " << d.Max;
}

// Pictures that come on together are scaled side by side on the cores before the paint: they
// draw exactly as the same pictures scaled one at a time, each in a paint of its own.
TEST(ImagePrescaled, PicturesScaledSideBySideDrawAsOnesScaledOneByOne)
{
    const int kCells = 6;
    QList<QImage> pictures;
    for (int i = 0; i < kCells; ++i) {
        QImage p = Pattern(240 + 15 * i, 380, i % 2 == 0);
        p.setPixel(0, 0, qRgba(0, i, 0, 255)); // no two alike
        pictures.append(p);
    }
    const tCellRow shape{QSize(1000, 600), QSize(1920, 1080), kCells, 300, QRect(40, 300, 245, 343), QRect(10, 260, 300, 420)};

    TForm together("TogetherRow");
    const QList<TImage*> cells = CellRow(together, shape);
    together.show();
    Settle();
    for (int i = 0; i < kCells; ++i)
        cells[i]->SetBitmap(pictures[i]);
    Settle();
    const QImage sideBySide = OnScreen(together);

    const QImage expected = RowSetOneByOne("OneByOneRow", shape, pictures);
    ASSERT_EQ(sideBySide.size(), expected.size());
    const tDiff d = Compare(sideBySide, expected, 0);
    EXPECT_EQ(d.Off, 0) << "max " << d.Max;
    // and the next paint draws them from the copies it kept
    together.viewport()->update();
    Settle();
    EXPECT_TRUE(OnScreen(together) == sideBySide);
}

// A paint told that it only draws again what the window showed at the same size looks for no
// pictures to scale ahead; pictures that did come on at a new size in it are drawn all the
// same, each scaled where it is drawn, exactly as pictures scaled one at a time.
TEST(ImagePrescaled, APaintThatScalesNothingAheadDrawsNewPicturesAsOnesScaledOneByOne)
{
    const int kCells = 4;
    QList<QImage> pictures;
    for (int i = 0; i < kCells; ++i) {
        QImage p = Pattern(260 + 15 * i, 360, i % 2 == 1);
        p.setPixel(0, 0, qRgba(0, 0, i, 255)); // no two alike
        pictures.append(p);
    }
    const tCellRow shape{QSize(900, 500), QSize(1920, 1080), kCells, 420, QRect(40, 300, 245, 343), QRect(10, 260, 300, 420)};

    TForm told("ToldRow");
    const QList<TImage*> cells = CellRow(told, shape);
    told.show();
    Settle();
    told.SetNextPaintScalesNothing();
    for (int i = 0; i < kCells; ++i)
        cells[i]->SetBitmap(pictures[i]);
    Settle();
    const QImage drawn = OnScreen(told);

    const QImage expected = RowSetOneByOne("OneByOneToldRow", shape, pictures);
    ASSERT_EQ(drawn.size(), expected.size());
    const tDiff d = Compare(drawn, expected, 0);
    EXPECT_EQ(d.Off, 0) << "max " << d.Max;
}

// A picture that a control stacked over it hides for the most part keeps only the strips that
// show, scaled as the painter scales the whole picture to its place: the window shows there
// what the painter draws; uncovered again the picture is drawn whole.
TEST(ImagePrescaled, AMostlyHiddenPictureShowsItsStripsAsThePainterDrawsThem)
{
    TForm form("StripForm");
    form.SetFill(Qt::black);
    form.SetClientSize(960, 540);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(960, 540); // design units of 1920 x 1080, drawn at half size
    auto* under = new TImage(layout, "Under");
    under->SetWrapMode(TImageWrapMode::Stretch);
    under->SetBounds(300, 100, 490, 686);
    const QImage picture = Pattern(200, 280, false);
    under->SetBitmap(picture);
    form.show();
    Settle();
    const QImage whole = window_picture::FullRepaint(form);

    // the top 40 units and a band of 30 at the right show, the rest lies under another control
    under->SetHiddenPart(QRectF(0, 40, 460, 646));
    const QImage strips = window_picture::FullRepaint(form);
    EXPECT_TRUE(strips == form.Grab().convertToFormat(QImage::Format_ARGB32)) << "the window shows what drawing all shows";
    const QRect place = under->mapRectToScene(under->LocalRect()).toAlignedRect();
    QImage painted(strips.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::black);
    QPainter p(&painted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(place, picture);
    p.end();
    const QImage reference = painted.convertToFormat(QImage::Format_ARGB32);
    const QRect top(place.left(), place.top(), place.width(), 20), right(place.right() - 14, place.top() + 20, 15, place.height() - 20);
    for (const QRect& strip : {top, right}) {
        const tDiff d = Compare(strips.copy(strip), reference.copy(strip), 2);
        EXPECT_EQ(d.Off, 0) << "max " << d.Max;
    }
    // what is hidden is left out
    const QRgb hidden = strips.pixel(place.center());
    EXPECT_EQ(qRed(hidden) + qGreen(hidden) + qBlue(hidden), 0);

    under->SetHiddenPart(QRectF());
    EXPECT_TRUE(window_picture::FullRepaint(form) == whole);
}

namespace {

// Four pictures side by side at half size, each hidden but for strips (Hidden, per picture:
// the part under a control stacked over it), set one at a time with a paint after each
// (OneByOne) or all before one paint.
QImage StripsOfFour(const QList<QImage>& pictures, const QList<QRectF>& hidden, bool oneByOne)
{
    TForm form("StripsForm");
    form.SetFill(Qt::black);
    form.SetClientSize(960, 540);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(960, 540); // design units of 1920 x 1080, drawn at half size
    QList<TImage*> cells;
    for (int i = 0; i < pictures.size(); ++i) {
        auto* c = new TImage(layout, QStringLiteral("Cell_%1").arg(i));
        c->SetWrapMode(TImageWrapMode::Stretch);
        c->SetBounds(40 + i * 470, 100, 430, 602);
        c->SetBitmap(pictures.at(i));
        cells.append(c);
    }
    form.show();
    Settle();
    for (int i = 0; i < cells.size(); ++i) {
        cells.at(i)->SetHiddenPart(hidden.at(i));
        if (oneByOne)
            Settle();
    }
    Settle();
    const QImage shown = OnScreen(form);
    EXPECT_TRUE(window_picture::FullRepaint(form) == shown) << "the window shows what drawing all shows";
    return shown;
}

} // namespace

// The strips of several mostly hidden pictures that one paint needs anew (a stack of covers
// that moves) are scaled side by side on the cores before the paint: they show exactly what
// the same strips scaled one at a time show, and what the painter draws there.
TEST(ImagePrescaled, StripsScaledSideBySideDrawAsOnesScaledOneByOne)
{
    QList<QImage> pictures;
    for (int i = 0; i < 4; ++i) {
        QImage p = Pattern(200 + 10 * i, 280, i % 2 == 1);
        p.setPixel(0, 0, qRgba(0, 0, i, 255)); // no two alike
        pictures.append(p);
    }
    // the top 20 to 50 units show, and in two of them a band at the right too
    const QList<QRectF> hidden{QRectF(0, 20, 430, 582), QRectF(0, 35.5, 400, 566.5), QRectF(0, 50, 430, 552), QRectF(0, 27, 415, 575)};
    // copies of the pictures: the same ones would share the strips drawn in the other window
    QList<QImage> copies;
    for (const QImage& p : std::as_const(pictures))
        copies.append(p.copy());
    const QImage together = StripsOfFour(pictures, hidden, false);
    const QImage single = StripsOfFour(copies, hidden, true);
    ASSERT_EQ(together.size(), single.size());
    const tDiff d = Compare(together, single, 0);
    EXPECT_EQ(d.Off, 0) << "max " << d.Max;
    // the top strips as the painter draws each picture whole at its place
    for (int i = 0; i < 4; ++i) {
        const QRect place(20 + i * 235, 50, 215, 301);
        QImage painted(together.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::black);
        QPainter p(&painted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(place, pictures.at(i));
        p.end();
        const QRect strip(place.left() + 1, place.top() + 1, place.width() - 20, 8);
        const tDiff s = Compare(together.copy(strip), painted.convertToFormat(QImage::Format_ARGB32).copy(strip), 2);
        EXPECT_EQ(s.Off, 0) << "picture " << i << ": max " << s.Max;
        // what is hidden is left out
        const QRgb under = together.pixel(place.center());
        EXPECT_EQ(qRed(under) + qGreen(under) + qBlue(under), 0) << "picture " << i;
    }
}

namespace {

class tCountingImage : public TImage
{
public:
    using TImage::TImage;
    int Paints = 0;

protected:
    void Paint(QPainter* painter) override
    {
        ++Paints;
        TImage::Paint(painter);
    }
};

} // namespace

TEST(ImagePrescaled, TheSamePictureAgainIsNotRepaintedAndAChangedOneIsNeverStale)
{
    TForm form("SamePictureForm");
    form.SetFill(Qt::black);
    form.SetClientSize(400, 400);
    form.SetRepaintChangedOnly(true);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(400, 400);
    auto* cell = new tCountingImage(layout, "Cell");
    cell->SetBounds(100, 100, 600, 600);
    cell->SetWrapMode(TImageWrapMode::Stretch);
    QImage picture = Pattern(300, 420, false);
    cell->SetBitmap(picture);
    form.show();
    Settle();
    const QImage first = OnScreen(form);
    const QPoint centre = cell->mapRectToScene(cell->LocalRect()).center().toPoint();

    // the same pixels set again (a copy of the picture, or the control's own): nothing to draw
    const int paints = cell->Paints;
    cell->SetBitmap(picture);
    cell->SetBitmap(cell->Bitmap());
    cell->SetPicture(TPicture(QImage(picture)));
    Settle();
    EXPECT_EQ(cell->Paints, paints);
    form.viewport()->update();
    Settle();
    EXPECT_GT(cell->Paints, paints);
    EXPECT_TRUE(OnScreen(form) == first);

    // the caller's picture changed in place and set again: drawn anew
    picture.fill(Qt::blue);
    cell->SetBitmap(picture);
    Settle();
    QRgb p = OnScreen(form).pixel(centre);
    EXPECT_EQ(qBlue(p), 255);
    EXPECT_EQ(qRed(p), 0);

    // another picture, then the first one back
    QImage red(300, 420, QImage::Format_RGB32);
    red.fill(Qt::red);
    cell->SetBitmap(red);
    Settle();
    p = OnScreen(form).pixel(centre);
    EXPECT_EQ(qRed(p), 255);
    EXPECT_EQ(qBlue(p), 0);
    cell->SetBitmap(picture);
    Settle();
    p = OnScreen(form).pixel(centre);
    EXPECT_EQ(qBlue(p), 255);
    EXPECT_EQ(qRed(p), 0);

    // a cleared control and the empty picture set again stay empty
    cell->SetBitmap(QImage());
    Settle();
    cell->SetBitmap(QImage());
    Settle();
    p = OnScreen(form).pixel(centre);
    EXPECT_EQ(qRed(p) + qGreen(p) + qBlue(p), 0);
}

// A picture whose size is animated is drawn through the painter while its size changes, and
// once more from a scaled copy when it holds still. Said to have come to rest at its last size,
// it is drawn from the copy in that last frame already: no paint follows, and the window shows
// what a picture placed at that size from the start shows; growing or shrinking alike.
TEST(ImagePrescaled, APictureSaidToRestAtItsSizeIsDrawnAsAtRestInTheLastFrame)
{
    const QImage picture = Pattern(245, 343, false);
    const QRectF plain(300, 200, 245, 343);
    auto grown = [&](qreal f) {
        return QRectF(plain.x() - (f - 1) * plain.width() / 2, plain.y() - (f - 1) * plain.height() / 2, f * plain.width(), f * plain.height());
    };
    struct tCase
    {
        const char* Name;
        qreal From, To;
        bool Settled;
    };
    const tCase cases[] = {{"Grows", 1.0, 1.5, true}, {"Shrinks", 1.5, 1.0, true}, {"GrowsUnsaid", 1.0, 1.5, false}};
    for (const tCase& c : cases) {
        TForm form("GrowingForm");
        form.SetFill(Qt::black);
        form.SetClientSize(960, 540);
        auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
        layout->FitToScreen(960, 540); // design units of 1920 x 1080, drawn at half size
        auto* cell = new tCountingImage(layout, "Cell");
        cell->SetWrapMode(TImageWrapMode::Stretch);
        const QRectF from = grown(c.From);
        cell->SetBounds(from.x(), from.y(), from.width(), from.height());
        cell->SetBitmap(picture);
        form.show();
        Settle();
        for (int i = 1; i <= 5; ++i) {
            const QRectF r = grown(c.From + (c.To - c.From) * i / 5);
            cell->SetBounds(r.x(), r.y(), r.width(), r.height());
            if (i == 5 && c.Settled)
                cell->SettleSize();
            // one frame: the change is painted
            const int paints = cell->Paints;
            for (int n = 0; n < 20 && cell->Paints == paints; ++n)
                QApplication::processEvents();
            ASSERT_GT(cell->Paints, paints) << c.Name << " frame " << i;
        }
        const int paints = cell->Paints;
        const QImage last = OnScreen(form);
        Settle();
        if (c.Settled) {
            EXPECT_EQ(cell->Paints, paints) << c.Name << ": no paint after the last frame";
        } else {
            EXPECT_GT(cell->Paints, paints) << c.Name << ": drawn again at rest";
        }
        const QImage atRest = OnScreen(form);

        TForm fresh("RestingForm");
        fresh.SetFill(Qt::black);
        fresh.SetClientSize(960, 540);
        auto* freshLayout = new TScaledLayout(fresh.Root(), "ScaledLayout");
        freshLayout->FitToScreen(960, 540);
        auto* still = new TImage(freshLayout, "Cell");
        still->SetWrapMode(TImageWrapMode::Stretch);
        const QRectF to = grown(c.To);
        still->SetBounds(to.x(), to.y(), to.width(), to.height());
        still->SetBitmap(picture.copy()); // a copy: the same picture would share the copy drawn above
        fresh.show();
        Settle();
        const QImage expected = OnScreen(fresh);
        ASSERT_EQ(atRest.size(), expected.size());
        const tDiff d = Compare(atRest, expected, 0);
        EXPECT_EQ(d.Off, 0) << c.Name << ": max " << d.Max;
        if (c.Settled) {
            EXPECT_TRUE(last == atRest) << c.Name << ": the last frame is what stays";
        }
    }
}

// Pictures read from files keep their pixels as the file holds them, an opaque picture with an
// alpha channel and a translucent one alike; two controls that show one file at one size draw
// it as one control alone would.
TEST(ImagePrescaled, PicturesFromFilesKeepTheirPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString opaqueFile = dir.filePath(QStringLiteral("opaque.png"));
    const QString translucentFile = dir.filePath(QStringLiteral("translucent.png"));
    QImage opaque = Pattern(900, 500, true);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, opaque.pixel(x, y) | 0xff000000u);
    ASSERT_TRUE(opaque.save(opaqueFile));
    ASSERT_TRUE(Pattern(600, 400, true).save(translucentFile));

    TForm form("FilesForm");
    form.SetFill(Qt::black);
    form.SetClientSize(800, 800);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(800, 800);
    const QRectF places[] = {{40, 40, 600, 400}, {700, 40, 600, 400}, {40, 600, 500, 300}};
    const QString files[] = {opaqueFile, opaqueFile, translucentFile};
    QList<TImage*> images;
    for (int i = 0; i < 3; ++i) {
        auto* img = new TImage(layout, QStringLiteral("Picture_%1").arg(i));
        img->SetBounds(places[i].x(), places[i].y(), places[i].width(), places[i].height());
        img->SetWrapMode(TImageWrapMode::Stretch);
        ASSERT_TRUE(img->LoadFromFile(files[i]));
        images.append(img);
    }
    for (int i = 0; i < 3; ++i) {
        const QImage read(files[i]);
        const QImage& held = images[i]->Bitmap();
        ASSERT_EQ(held.size(), read.size());
        EXPECT_EQ(held.hasAlphaChannel(), read.hasAlphaChannel());
        int differing = 0;
        for (int y = 0; y < read.height(); ++y)
            for (int x = 0; x < read.width(); ++x)
                if (held.pixel(x, y) != read.pixel(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0) << "picture " << i;
    }

    form.show();
    Settle();
    form.viewport()->update();
    Settle();
    const QImage shown = OnScreen(form);
    const tDiff d = Compare(shown, ThroughThePainter(form, images), 64);
    EXPECT_LT(d.Off, shown.width() * shown.height() / 200) << "max " << d.Max;
    // the two controls of one file at one size show the same pixels
    const QRect first = images[0]->mapRectToScene(images[0]->LocalRect()).toAlignedRect();
    const QRect second = images[1]->mapRectToScene(images[1]->LocalRect()).toAlignedRect();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(shown.copy(first.adjusted(1, 1, -1, -1)), shown.copy(second.adjusted(1, 1, -1, -1)));
}

namespace {

QImage BlitPattern(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qPremultiply(qRgba(x * 255 / w, y * 255 / h, (x / 7 + y / 5) % 2 ? 230 : 20, 100 + (x + y) % 156)));
    return img;
}

struct tBlitCase
{
    const char* Name;
    QSize Picture;
    QPoint At;
    QRect Source;                  // empty: the whole picture
    QPoint Translate;              // the painter's transform
    QRect Clip;                    // the painter's clip (empty: none)
    QRect DeviceClip;              // the part of the device being painted (empty: all of it)
    QList<QRect> DeviceParts = {}; // more of it
};

QImage BlitDrawn(const tBlitCase& c, const QImage& picture, bool here)
{
    QImage device(1500, 1000, QImage::Format_ARGB32_Premultiplied);
    device.fill(qRgba(10, 20, 30, 255));
    QRegion part(c.DeviceClip);
    for (const QRect& r : c.DeviceParts)
        part |= r;
    if (!part.isEmpty())
        device.paintEngine()->setSystemClip(part);
    QPainter p(&device);
    p.translate(c.Translate);
    if (!c.Clip.isEmpty())
        p.setClipRect(c.Clip);
    if (here)
        ui::DrawImageHere(&p, c.At, picture, c.Source);
    else
        p.drawImage(c.At, picture, c.Source.isEmpty() ? picture.rect() : c.Source);
    p.end();
    return device;
}

} // namespace

TEST(DrawImageHere, LandsAsThePainterDrawsIt)
{
    const tBlitCase cases[] = {
        {"SmallWhole", {50, 40}, {5, 6}, {}, {}, {}, {}},
        {"PanelWhole", {1360, 660}, {20, 30}, {}, {}, {}, {}},
        {"PanelPartMoved", {1360, 660}, {-40, 10}, {100, 50, 900, 500}, {13, -7}, {}, {}},
        {"PanelUnderAClip", {1360, 660}, {20, 30}, {}, {3, 4}, {200, 100, 700, 333}, {}},
        {"PanelUnderADeviceClip", {1360, 660}, {20, 30}, {}, {}, {}, {0, 300, 1500, 1}},
        {"PanelClippedAway", {1360, 660}, {20, 30}, {}, {}, {1400, 900, 50, 50}, {}},
        {"ScreenUnderBothClips", {1500, 1000}, {0, 0}, {}, {-2, 1}, {0, 0, 1500, 800}, {100, 97, 1300, 700}},
        {"PanelUnderARepaintOfManyParts", {1360, 660}, {20, 30}, {}, {}, {}, {}, {{0, 0, 700, 500}, {650, 300, 500, 400}, {100, 600, 30, 30}}},
        {"ScreenWhole", {1500, 1000}, {0, 0}, {}, {}, {}, {}},
    };
    for (const tBlitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage picture = BlitPattern(c.Picture.width(), c.Picture.height());
        const QImage expected = BlitDrawn(c, picture, false);
        EXPECT_EQ(BlitDrawn(c, picture, true), expected);
        if (!c.DeviceClip.isEmpty() || !c.DeviceParts.isEmpty()) {
            // (the device clip held: the picture is not everywhere)
            tBlitCase whole = c;
            whole.DeviceClip = {};
            whole.DeviceParts = {};
            EXPECT_NE(BlitDrawn(whole, picture, false), expected);
        }
    }
}

namespace {

// A picture opaque inside a transparent frame Border pixels wide (a cover with rounded or
// framed corners), or opaque all over (Border 0).
QImage Framed(int w, int h, int border)
{
    QImage img = Pattern(w, h, false).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < border || y < border || x >= w - border || y >= h - border)
                img.setPixel(x, y, qRgba(250, 10, 10, border ? 40 : 255));
    return img;
}

// A page picture with covers on it, at a design size drawn on a window of another size: the
// covers are the page's children (Children) or controls stacked over it (their places alike).
QImage PageWithCovers(QSize window, QSize design, bool children)
{
    TForm form("PageForm");
    form.SetFill(Qt::black);
    form.SetClientSize(window.width(), window.height());
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->SetOriginalSize(design.width(), design.height());
    layout->FitToScreen(window.width(), window.height());
    auto* page = new TImage(layout, "Page");
    page->SetWrapMode(TImageWrapMode::Stretch);
    page->SetBounds(0, 0, design.width(), design.height());
    page->SetBitmap(Pattern(design.width() / 2, design.height() / 2, false));
    TControl* holder = children ? static_cast<TControl*>(page) : layout;
    const qreal w = design.width() / 8.0, h = design.height() / 4.0;
    QList<TImage*> covers;
    for (int k = 0; k < 12; ++k) {
        auto* c = new TImage(holder, QStringLiteral("Cover_%1").arg(k));
        c->SetWrapMode(TImageWrapMode::Stretch);
        // whole and fractional places, some overlapping the page's edge
        c->SetBounds(-w / 3 + (k % 6) * (w + 7.3), h / 2 + (k / 6) * (h * 0.9 + 0.45), w * (k == 4 ? 1.37 : 1), h);
        c->SetBitmap(Framed(90 + k, 130 + k, k % 3 == 0 ? 0 : 4 + k % 3));
        covers.append(c);
    }
    covers.at(2)->SetOpacity(0.6);                               // the page shows through it
    covers.at(1)->SetHiddenPart(QRectF(0, h * 0.9, w, h * 0.1)); // under the cover below it
    covers.at(7)->BringToFront();
    form.show();
    Settle();
    return window_picture::FullRepaint(form);
}

} // namespace

// The page's pixels under the opaque parts of its own covers are left out of its paint: the
// window shows exactly what it shows when the same covers are separate controls stacked over
// the page, at a design size drawn smaller and larger, at whole and fractional places, with
// framed covers, a cover seen through and one partly hidden by the next.
TEST(ImagePrescaled, APageUnderItsOpaqueCoversShowsWhatDrawingItWholeShows)
{
    const struct
    {
        QSize Window, Design;
    } cases[] = {{{960, 540}, {1920, 1080}}, {{1280, 720}, {640, 360}}, {{1000, 600}, {1920, 1080}}};
    for (const auto& c : cases) {
        const QImage children = PageWithCovers(c.Window, c.Design, true);
        const QImage stacked = PageWithCovers(c.Window, c.Design, false);
        ASSERT_EQ(children.size(), stacked.size());
        const tDiff d = Compare(children, stacked, 0);
        EXPECT_EQ(d.Off, 0) << c.Window.width() << "x" << c.Window.height() << ": max " << d.Max;
    }
}

// A picture with an alpha channel that is opaque in every pixel draws exactly the pixels of its
// copy scaled and blended over what lies under it, at full opacity and faded, scaled and at its
// own size (then drawn from its own pixels), and the picture keeps its alpha channel; a
// transparent corner in such a picture still shows the background.
TEST(ImagePrescaled, AnOpaquePictureWithAnAlphaChannelDrawsAsItsBlendedCopy)
{
    TForm form("OpaqueAlphaForm");
    form.SetFill(Qt::black);
    form.SetClientSize(1920, 1080);
    auto* layout = new TScaledLayout(form.Root(), "ScaledLayout");
    layout->FitToScreen(1920, 1080);
    auto* back = new TImage(layout, "Back");
    back->SetBounds(0, 0, 1920, 1080);
    back->SetWrapMode(TImageWrapMode::Stretch);
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    back->SetBitmap(red);

    const QImage opaque = Pattern(400, 300, false).convertToFormat(QImage::Format_ARGB32);
    // (as a picture read from a file is kept when every pixel is opaque)
    const QImage premultiplied = Pattern(400, 300, false).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage corner = opaque.copy();
    for (int y = 260; y < 300; ++y)
        for (int x = 360; x < 400; ++x)
            corner.setPixel(x, y, qRgba(0, 0, 0, 0));
    struct tCase
    {
        const char* Name;
        const QImage& Picture;
        double Opacity;
        QSize Size;
    };
    const tCase cases[] = {{"Opaque", opaque, 1.0, {200, 150}}, {"OpaqueFaded", opaque, 0.5, {200, 150}}, {"Corner", corner, 1.0, {200, 150}},
        {"OpaqueOwnSize", opaque, 1.0, {400, 300}}, {"PremultipliedOwnSize", premultiplied, 1.0, {400, 300}},
        {"PremultipliedOwnSizeFaded", premultiplied, 0.5, {400, 300}}};
    QList<TImage*> images;
    int n = 0;
    for (const tCase& c : cases) {
        auto* i = new TImage(layout, QString::fromLatin1(c.Name));
        i->SetBounds(20 + 420 * (n % 4), 100 + 500 * (n / 4), c.Size.width(), c.Size.height());
        ++n;
        i->SetWrapMode(TImageWrapMode::Stretch);
        i->SetBitmap(c.Picture);
        i->SetOpacity(c.Opacity);
        images.append(i);
    }

    form.show();
    Settle();
    // the second paint draws the kept copies
    form.viewport()->update();
    Settle();
    const QImage shown = OnScreen(form);
    for (int k = 0; k < images.size(); ++k) {
        // the picture scaled once, with its alpha channel, blended over the background
        QImage expected(cases[k].Size, QImage::Format_RGB32);
        expected.fill(qRgb(255, 0, 0));
        QPainter p(&expected);
        p.setOpacity(cases[k].Opacity);
        p.drawImage(0, 0,
            cases[k].Picture.scaled(cases[k].Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        p.end();
        const QImage at = shown.copy(images[k]->sceneBoundingRect().toRect());
        ASSERT_EQ(at.size(), expected.size());
        const tDiff d = Compare(at, expected.convertToFormat(QImage::Format_ARGB32), 0);
        EXPECT_EQ(d.Off, 0) << cases[k].Name << ", max " << d.Max;
        EXPECT_TRUE(images[k]->Bitmap().hasAlphaChannel()) << cases[k].Name;
    }
    // (the faded one shows the background through, the corner shows it alone)
    EXPECT_GT(qRed(shown.pixel(images[1]->sceneBoundingRect().center().toPoint())), 100);
    const QRect c = images[2]->sceneBoundingRect().toRect();
    EXPECT_EQ(shown.pixel(c.right() - 3, c.bottom() - 3), qRgb(255, 0, 0));
}
