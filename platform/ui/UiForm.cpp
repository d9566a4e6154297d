#include "platform/ui/UiForm.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiHtmlLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"
#include "platform/ui/UiLayout.h"
#include <QCloseEvent>
#include <algorithm>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QHash>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <utility>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QScreen>
#include <QStyleOptionGraphicsItem>
#include <QPainterPath>

namespace ui {

TForm::TForm(const QString& name, QWidget* parent)
    : QGraphicsView(parent), scene_(new QGraphicsScene(this)), root_(new TLayout(nullptr, name))
{
    setObjectName(name);
    setScene(scene_);
    scene_->addItem(root_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // drawBackground paints every pixel the scene does not (or a picture over the whole window
    // does): the viewport's own fill of its background before each paint would be paid twice.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // (and the window's own background, filled as the root of what it paints: no brush)
    QPalette none = palette();
    none.setBrush(QPalette::Window, Qt::NoBrush);
    setPalette(none);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    SetFill(fill_);
    SetClientSize(1920, 1080);
}

TForm::~TForm()
{
    // The scene (a child QObject) deletes the items.
}

void TForm::SetFill(const QColor& c)
{
    fill_ = c;
    setBackgroundBrush(c);
    if (c.alpha() < 255) {
        setAttribute(Qt::WA_TranslucentBackground, true);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("background: transparent"));
    }
}

void TForm::SetClientSize(int w, int h)
{
    resize(w, h);
    viewport()->resize(w, h); // no frame, no scroll bars: the viewport is the client area
    SyncSize();
}

void TForm::SyncSize()
{
    const QSize s = viewport()->size();
    // The effects draw from pictures of their controls that Qt keeps in its pixmap cache. Its
    // default room (10 MB) holds those of a screen at 1920 x 1080; at four times the pixels a
    // few glows outgrow it, and each would be drawn, tinted and blurred anew at every paint.
    const qint64 room = qint64(10240) * s.width() * s.height() / (1920 * 1080);
    if (room > QPixmapCache::cacheLimit())
        QPixmapCache::setCacheLimit(int(std::min<qint64>(room, 1 << 20)));
    scene_->setSceneRect(0, 0, s.width(), s.height());
    root_->SetSize(s.width(), s.height());
}

void TForm::ShowFullScreen()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    SyncSize();
}

void TForm::SetStaysOnTop(bool on)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void TForm::SetRepaintChangedOnly(bool on)
{
    const ViewportUpdateMode mode = on ? QGraphicsView::MinimalViewportUpdate : QGraphicsView::FullViewportUpdate;
    if (viewportUpdateMode() == mode)
        return;
    setViewportUpdateMode(mode);
    if (!on)
        viewport()->update();
}

namespace {

// A cover of the window painting now: its rectangle, the chain of items from the scene's top
// down to it, and for each step of the chain the stacking places of the children there (Qt
// stacks siblings by their depth value, then by the order they were added in).
struct tPaintCover
{
    const TControl* Cover = nullptr;
    QRectF Rect;
    QList<const QGraphicsItem*> Chain;
    QList<QHash<const QGraphicsItem*, int>> Places; // [i]: among the children of Chain[i - 1]
};
// The covers of the window painting now (painting happens on the main thread, one window at
// a time).
struct tPaintCovers
{
    QList<tPaintCover> Covers;
    const QPaintDevice* Device = nullptr; // the window's viewport
};
tPaintCovers PaintCovers;

tPaintCover MakePaintCover(const TControl* cover, const QRectF& rect)
{
    tPaintCover c{cover, rect, {}, {}};
    for (const QGraphicsItem* i = cover; i; i = i->parentItem())
        c.Chain.prepend(i);
    for (qsizetype n = 0; n < c.Chain.size(); ++n) {
        QHash<const QGraphicsItem*, int> places;
        if (n > 0) {
            const QList<QGraphicsItem*> kids = c.Chain[n - 1]->childItems(); // in stacking order
            for (int k = 0; k < kids.size(); ++k)
                places.insert(kids[k], k);
        }
        c.Places.append(places);
    }
    return c;
}

// Whether Item is drawn before the cover: it holds the cover, or the first differing ancestors
// of the two (siblings) are stacked so. Top-level items that differ are taken as not known.
bool StackedBelow(const QGraphicsItem* item, const tPaintCover& c)
{
    QList<const QGraphicsItem*> chain;
    for (const QGraphicsItem* i = item; i; i = i->parentItem())
        chain.prepend(i);
    qsizetype n = 0;
    while (n < chain.size() && n < c.Chain.size() && chain[n] == c.Chain[n])
        ++n;
    if (n == chain.size())
        return n < c.Chain.size(); // the item holds the cover
    if (n == c.Chain.size() || n == 0)
        return false; // the cover holds the item (it is drawn over it), or not known
    for (qsizetype i = n; i < chain.size(); ++i)
        if (chain[i]->flags() & QGraphicsItem::ItemStacksBehindParent)
            return false;
    const QHash<const QGraphicsItem*, int>& places = c.Places[n];
    return places.value(chain[n], -1) >= 0 && places.value(chain[n], -1) < places.value(c.Chain[n], -1);
}

// The topmost picture that hides the whole of Area (scene units, which the view shows at their
// own size): shown at full opacity, opaque in every pixel it draws, with no effect on it or
// its parents and no parent clipping it; nullptr when none.
const TControl* PictureOver(const QGraphicsScene* scene, const QRectF& area)
{
    for (QGraphicsItem* item : scene->items(area.center(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        auto* image = dynamic_cast<const TImage*>(item);
        if (!image || !item->isVisible() || item->effectiveOpacity() < 1)
            continue;
        // the pixels the picture is drawn on (whole pixels, as the picture is drawn)
        const QRectF place = item->sceneBoundingRect();
        const QRectF drawn(QPointF(qRound(place.left()), qRound(place.top())), QSizeF(qRound(place.width()), qRound(place.height())));
        if (!drawn.contains(area))
            continue;
        bool plain = true;
        for (const QGraphicsItem* i = item; i && plain; i = i->parentItem())
            plain = !i->graphicsEffect() && (i == item || !(i->flags() & QGraphicsItem::ItemClipsChildrenToShape) || i->sceneBoundingRect().contains(area));
        if (plain && image->HidesItsPlace())
            return image;
    }
    return nullptr;
}

} // namespace

namespace {

// Whether the window painting now has an opaque cover over the whole of Item, stacked above it.
bool UnderOpaqueCoverNow(const QGraphicsItem* Item)
{
    const QRectF place = Item->sceneBoundingRect();
    for (const tPaintCover& c : PaintCovers.Covers)
        if (Item != c.Cover && !c.Cover->isAncestorOf(Item) && c.Rect.contains(place) && StackedBelow(Item, c))
            return true;
    return false;
}

} // namespace

bool HiddenUnderOpaqueCover(const QGraphicsItem* Item, const QPainter* Painter)
{
    if (PaintCovers.Covers.isEmpty() || !Painter || Painter->device() != PaintCovers.Device)
        return false;
    return UnderOpaqueCoverNow(Item);
}

void TForm::SetOpaqueCover(TControl* Cover, std::function<QRectF()> CoveredRect)
{
    covers_.removeIf([&](const tOpaqueCover& c) { return !c.Cover || c.Cover == Cover; });
    if (Cover && CoveredRect)
        covers_.append({Cover, std::move(CoveredRect)});
}

void TForm::SetNextPaintScalesNothing()
{
    scalesNothing_ = true;
}

void TForm::SetNextPaintMovedOnly(const QRegion& Drawn)
{
    movedOnly_ = Drawn;
}

void TForm::SetPaintHold(std::function<bool()> Hold)
{
    paintHold_ = std::move(Hold);
    if (!paintHoldCheck_) {
        paintHoldCheck_ = new QTimer(this);
        paintHoldCheck_->setInterval(5);
        connect(paintHoldCheck_, &QTimer::timeout, this, [this] {
            if (paintHold_ && paintHold_())
                return;
            paintHoldCheck_->stop();
            if (std::exchange(paintHeld_, false))
                viewport()->update(std::exchange(heldRegion_, {}));
        });
    }
}

void TForm::SetFrameInterval(int Ms)
{
    frameMs_ = std::max(0, Ms);
    if (!nextFrame_) {
        nextFrame_ = new QTimer(this);
        nextFrame_->setSingleShot(true);
        connect(nextFrame_, &QTimer::timeout, this, [this] {
            QEvent frame(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(this, &frame);
        });
    }
    if (frameMs_ == 0 && nextFrame_->isActive()) {
        nextFrame_->stop();
        QEvent frame(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &frame);
    }
}

bool TForm::event(QEvent* e)
{
    // The window's changes are painted when Qt asks for the window's update: an ask that comes
    // before the next frame is due is answered by the frame (the changes wait, gathered, and
    // Qt asks no more until then).
    if (e->type() == QEvent::UpdateRequest && frameMs_ > 0) {
        if (lastFrame_.isValid() && lastFrame_.elapsed() < frameMs_) {
            if (!nextFrame_->isActive())
                nextFrame_->start(int(frameMs_ - lastFrame_.elapsed()));
            return true;
        }
        nextFrame_->stop();
        lastFrame_.start();
    }
    return QGraphicsView::event(e);
}

namespace {

// What a paint that lies inside an opaque cover draws, in the toolkit's order: a control (with
// its opacity as the toolkit combines it), or the start or end of a parent's clip around its
// children.
struct tCoverStep
{
    enum tKind {
        Draw,
        Clip,
        Unclip
    } Kind;
    const QGraphicsItem* Item;
    qreal Opacity = 1;
};

// The opacity the toolkit's walk draws with is below this: the control and its children are left out.
constexpr qreal kNoOpacity = 0.001;

// Whether the toolkit draws Item in a way the steps cannot follow.
bool DrawnOnlyByTheWalk(const QGraphicsItem* item)
{
    constexpr QGraphicsItem::GraphicsItemFlags kOwnWays = QGraphicsItem::ItemIgnoresParentOpacity |
        QGraphicsItem::ItemDoesntPropagateOpacityToChildren | QGraphicsItem::ItemIgnoresTransformations | QGraphicsItem::ItemClipsToShape |
        QGraphicsItem::ItemStacksBehindParent;
    return (item->flags() & kOwnWays) || item->graphicsEffect() || item->cacheMode() != QGraphicsItem::NoCache || item->isWidget() ||
        !dynamic_cast<const TControl*>(item);
}

// Adds the steps of Item and what is in it (its parent drawn at ParentOpacity); false when one
// of them is drawn in a way only the toolkit's walk knows.
bool AddSubtreeSteps(const QGraphicsItem* item, qreal parentOpacity, const QRegion& region, QList<tCoverStep>& steps)
{
    if (!item->isVisible())
        return true;
    if (DrawnOnlyByTheWalk(item))
        return false;
    const qreal opacity = parentOpacity * item->opacity();
    if (opacity < kNoOpacity)
        return true;
    const bool contents = !(item->flags() & QGraphicsItem::ItemHasNoContents);
    bool inside = true;
    if (contents) {
        // (the toolkit's walk allows two pixels around for antialiased edges)
        const QRect drawn = item->sceneTransform().mapRect(item->boundingRect()).toAlignedRect().adjusted(-2, -2, 2, 2);
        inside = region.intersects(drawn);
        if (inside)
            steps.append({tCoverStep::Draw, item, opacity});
    }
    const QList<QGraphicsItem*> children = item->childItems(); // in stacking order
    if (children.isEmpty())
        return true;
    if (item->flags() & QGraphicsItem::ItemClipsChildrenToShape)
        return false;
    // (the children of one that keeps them in its shape are left with it)
    if (contents && !inside && (item->flags() & QGraphicsItem::ItemContainsChildrenInShape))
        return true;
    for (const QGraphicsItem* child : children)
        if (!AddSubtreeSteps(child, opacity, region, steps))
            return false;
    return true;
}

// The steps of a paint of Region inside the opaque cover C: the cover and what is in it, then
// what is stacked over it at each level of its parents, within the clips of the parents that
// clip their children. What is stacked under the cover (and its parents' own drawing) is
// hidden by it and left out.
bool CoverSteps(const tPaintCover& c, const QRegion& region, QList<tCoverStep>& steps)
{
    QList<qreal> opacity; // as the walk combines it, per item of the chain
    for (qsizetype n = 0; n < c.Chain.size(); ++n) {
        const QGraphicsItem* item = c.Chain[n];
        if (DrawnOnlyByTheWalk(item) || !item->isVisible())
            return false;
        opacity.append((n == 0 ? 1.0 : opacity.last()) * item->opacity());
        if (opacity.last() < kNoOpacity)
            return false;
    }
    const qsizetype last = c.Chain.size() - 1;
    if (last < 1)
        return false;
    // down the chain: the clips
    for (qsizetype n = 0; n < last; ++n)
        if (c.Chain[n]->flags() & QGraphicsItem::ItemClipsChildrenToShape)
            steps.append({tCoverStep::Clip, c.Chain[n]});
        else if (c.Chain[n]->flags() & QGraphicsItem::ItemContainsChildrenInShape)
            return false;
    if (!AddSubtreeSteps(c.Chain[last], opacity[last - 1], region, steps))
        return false;
    // up the chain: what is stacked over each item of it, then the end of its parent's clip
    for (qsizetype n = last; n > 0; --n) {
        const QGraphicsItem* parent = c.Chain[n - 1];
        const QList<QGraphicsItem*> siblings = parent->childItems();
        const qsizetype at = siblings.indexOf(const_cast<QGraphicsItem*>(c.Chain[n]));
        if (at < 0)
            return false;
        for (qsizetype k = at + 1; k < siblings.size(); ++k)
            if (!AddSubtreeSteps(siblings[k], opacity[n - 1], region, steps))
                return false;
        if (parent->flags() & QGraphicsItem::ItemClipsChildrenToShape)
            steps.append({tCoverStep::Unclip, parent});
    }
    return true;
}

} // namespace

bool TForm::PaintOverCover(const QRegion& region)
{
    if (isTransformed() || optimizationFlags() != QGraphicsView::OptimizationFlags() || cacheMode() != QGraphicsView::CacheNone)
        return false;
    const QRectF bounds = QRectF(region.boundingRect());
    const auto cover = std::find_if(PaintCovers.Covers.cbegin(), PaintCovers.Covers.cend(), [&](const tPaintCover& c) { return c.Rect.contains(bounds); });
    if (cover == PaintCovers.Covers.cend() || cover->Chain.isEmpty() || cover->Chain.last() != cover->Cover)
        return false;
    QList<tCoverStep> steps;
    if (!CoverSteps(*cover, region, steps))
        return false;
    // As the toolkit's walk draws: the view's hints, each control at its place and opacity with
    // its painter's state kept apart, each clip around the children of its parent.
    QPainter painter(viewport());
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(renderHints(), true);
    QStyleOptionGraphicsItem option;
    for (const tCoverStep& step : std::as_const(steps)) {
        auto* item = const_cast<QGraphicsItem*>(step.Item);
        switch (step.Kind) {
        case tCoverStep::Clip: {
            painter.setWorldTransform(item->sceneTransform());
            painter.save();
            const QPainterPath shape = item->shape();
            QPainterPath rect;
            rect.addRect(shape.boundingRect());
            if (shape == rect)
                painter.setClipRect(shape.boundingRect(), Qt::IntersectClip);
            else
                painter.setClipPath(shape, Qt::IntersectClip);
            break;
        }
        case tCoverStep::Unclip:
            painter.restore();
            break;
        case tCoverStep::Draw:
            painter.setWorldTransform(item->sceneTransform());
            painter.save();
            painter.setOpacity(step.Opacity);
            item->paint(&painter, &option, viewport());
            painter.restore();
            break;
        }
    }
    return true;
}

void TForm::paintEvent(QPaintEvent* e)
{
    const bool scalesNothing = std::exchange(scalesNothing_, false);
    const QRegion movedOnly = std::exchange(movedOnly_, {});
    if (paintHold_ && paintHold_()) {
        // left out: what it would have painted is painted once the hold ends
        paintHeld_ = true;
        heldRegion_ += e->region();
        paintHoldCheck_->start();
        return;
    }
    if (std::exchange(paintHeld_, false)) {
        // what the held paints left out comes next
        if (const QRegion rest = std::exchange(heldRegion_, {}) - e->region(); !rest.isEmpty())
            viewport()->update(rest);
    }
    ++paints_;
    const tPaintCovers before = PaintCovers;
    PaintCovers = {};
    PaintCovers.Device = viewport();
    for (const tOpaqueCover& c : std::as_const(covers_))
        if (c.Cover && c.Cover->scene() == scene_ && c.Cover->isVisible())
            if (const QRectF rect = c.CoveredRect(); !rect.isEmpty())
                PaintCovers.Covers.append(MakePaintCover(c.Cover.data(), rect));
    // A picture over the whole window (a screen's background) hides whatever lies under it
    // (looked for only while no cover hides the whole window already).
    const QRectF client(0, 0, viewport()->width(), viewport()->height());
    if (std::none_of(PaintCovers.Covers.cbegin(), PaintCovers.Covers.cend(), [&](const tPaintCover& c) { return c.Rect.contains(client); }))
        if (const TControl* full = PictureOver(scene_, client))
            PaintCovers.Covers.append(MakePaintCover(full, client));
    // The pictures this paint draws at a new size are scaled side by side first (unless the
    // paint only draws again what the window showed at the same size).
    if (!scalesNothing)
        ScaleForPaint(this, e->region(), [](const QGraphicsItem* item) { return !PaintCovers.Covers.isEmpty() && UnderOpaqueCoverNow(item); });
    // (a paint that draws more than the move left, a whole window say, is drawn the toolkit's way)
    const bool overCover = !movedOnly.isEmpty() && (e->region() - movedOnly).isEmpty() && PaintOverCover(e->region());
    if (!overCover)
        QGraphicsView::paintEvent(e);
    EndPaint();
    PaintCovers = before;
}

void TForm::drawBackground(QPainter* painter, const QRectF& rect)
{
    // (the form's items are in scene units, which the view shows at their own size)
    for (const tPaintCover& c : std::as_const(PaintCovers.Covers))
        if (c.Rect.contains(rect))
            return;
    QGraphicsView::drawBackground(painter, rect);
}

TControl* TForm::ClickAt(const QPointF& scenePos)
{
    TControl* c = ControlAt(scenePos);
    lastClick_ = scenePos;
    if (c)
        c->Click();
    return c;
}

namespace {

void Describe(const TControl* parent, QByteArray& out)
{
    for (const TControl* c : parent->Controls()) {
        if (!c->Name().isEmpty()) {
            QString line = c->Name();
            for (qreal v : {c->Position().x(), c->Position().y(), c->Width(), c->Height(), c->effectiveOpacity()})
                line += QLatin1Char('\t') + QString::number(v, 'f', 2);
            line += c->isVisible() ? QStringLiteral("\t1") : QStringLiteral("\t0");
            if (const auto* label = qobject_cast<const TLabel*>(c))
                line += QLatin1Char('\t') +
                    QString(label->Text()).replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QStringLiteral("\\t")) +
                    QStringLiteral("\t#%1").arg(label->FontColor().rgba(), 8, 16, QLatin1Char('0')).toUpper();
            out += line.toUtf8() + '\n';
        }
        Describe(c, out);
    }
}

// True when an opaque solid rectangle drawn above C covers the whole of Box (scene units).
bool Covered(const TControl* c, const QRectF& box)
{
    const QGraphicsScene* scene = c->scene();
    if (!scene)
        return false;
    for (QGraphicsItem* item : scene->items(box, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        if (item == c)
            return false; // everything further down lies under the text
        const auto* control = dynamic_cast<const TControl*>(item);
        if (!control || !control->isVisible() || control->effectiveOpacity() < 0.99 || c->isAncestorOf(control))
            continue;
        if (const auto* r = qobject_cast<const TRectangle*>(control)) {
            if (r->Fill().Kind == TBrushKind::Solid && r->Fill().Color.alpha() == 255 && r->mapRectToScene(r->LocalRect()).contains(box))
                return true;
        } else if (const auto* image = qobject_cast<const TImage*>(control); image && !image->IsEmpty()) {
            // A picture covers the text where it is opaque at the box's corners and centre.
            const QImage& pixels = image->Bitmap();
            const QRectF drawn = image->PictureRect();
            if (pixels.isNull() || drawn.isEmpty())
                continue;
            bool opaque = true;
            const QRectF local = image->mapRectFromScene(box);
            for (const QPointF& at : {local.topLeft(), local.topRight(), local.bottomLeft(), local.bottomRight(), local.center()}) {
                const QPointF rel = at - drawn.topLeft();
                const int x = int(rel.x() * pixels.width() / drawn.width()), y = int(rel.y() * pixels.height() / drawn.height());
                if (x < 0 || y < 0 || x >= pixels.width() || y >= pixels.height() || qAlpha(pixels.pixel(x, y)) < 250) {
                    opaque = false;
                    break;
                }
            }
            if (opaque)
                return true;
        }
    }
    return false;
}

// The box of the text each shown label draws ("@Text", name, x, y, width, height, in the
// units of its scaled design layout), cut by the parents that clip their children; texts no one can see (hidden, transparent, empty,
// clipped away) are left out.
void DescribeTexts(const TControl* parent, QRectF clip, QByteArray& out)
{
    for (const TControl* c : parent->Controls()) {
        if (!c->isVisible() || c->effectiveOpacity() < 0.05)
            continue;
        QRectF inner = clip;
        if (c->ClipChildren())
            inner &= c->mapRectToScene(c->LocalRect());
        QRectF ink;
        if (const auto* label = qobject_cast<const TLabel*>(c))
            ink = c->mapRectToScene(label->InkRect());
        else if (const auto* html = qobject_cast<const THtmlLabel*>(c); html && !html->PlainText().trimmed().isEmpty())
            ink = c->mapRectToScene(QRectF(0, 0, c->Width(), std::min(c->Height(), html->ContentHeight())));
        ink &= clip;
        if (!c->Name().isEmpty() && ink.width() > 0.5 && ink.height() > 0.5 && !Covered(c, ink)) {
            // In the units of the scaled design layout that holds it (1920 x 1080).
            const TControl* design = c->ParentControl();
            while (design && !qobject_cast<const TScaledLayout*>(design))
                design = design->ParentControl();
            const QRectF box = design ? design->mapRectFromScene(ink) : ink;
            QString line = QStringLiteral("@Text\t") + c->Name();
            for (qreal v : {box.x(), box.y(), box.width(), box.height()})
                line += QLatin1Char('\t') + QString::number(v, 'f', 2);
            out += line.toUtf8() + '\n';
        }
        DescribeTexts(c, inner, out);
    }
}

} // namespace

QByteArray TForm::DescribeControls() const
{
    QByteArray out;
    Describe(root_, out);
    DescribeTexts(root_, QRectF(-1e6, -1e6, 2e6, 2e6), out);
    return out;
}

bool TForm::ClickControl(const QString& name)
{
    TControl* c = FindControl(name);
    if (!c || !c->isVisible())
        return false;
    ClickAt(c->mapToScene(QPointF(c->Width() / 2, c->Height() / 2)));
    return true;
}

QImage TForm::Grab() const
{
    const QSize s = viewport()->size();
    QImage img(s, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill_);
    QPainter p(&img);
    p.setRenderHints(renderHints());
    scene_->render(&p, QRectF(0, 0, s.width(), s.height()), QRectF(0, 0, s.width(), s.height()));
    p.end();
    return img;
}

void TForm::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    SyncSize();
    if (OnResize)
        OnResize();
}

void TForm::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QPointF p = mapToScene(e->position().toPoint());
        pressed_ = ControlAt(p);
        lastClick_ = p;
        stroke_ = {p};
        stroking_ = true;
    }
    e->accept();
}

// The control that takes a gesture begun at a scene point: the control a click
// there would reach, or its nearest ancestor with a gesture handler.
static TControl* GestureTarget(TControl* hit)
{
    for (TControl* c = hit; c; c = c->ParentControl())
        if (c->OnGesture)
            return c;
    return nullptr;
}

void TForm::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF p = mapToScene(e->position().toPoint());
    stroke_.append(p);
    stroking_ = false;
    const TStandardGesture g = RecognizeGesture(stroke_);
    TControl* target = g != TStandardGesture::None ? GestureTarget(ControlAt(stroke_.first())) : nullptr;
    if (target) {
        target->OnGesture(target, g);
    } else {
        TControl* c = ControlAt(p);
        if (c && c == pressed_.data())
            c->Click();
    }
    pressed_ = nullptr;
    stroke_.clear();
    e->accept();
}

void TForm::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    TControl* c = ControlAt(mapToScene(e->position().toPoint()));
    if (c && c->OnDblClick)
        c->OnDblClick(c);
    pressed_ = c;
    e->accept();
}

void TForm::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF p = mapToScene(e->position().toPoint());
    if (stroking_)
        stroke_.append(p);
    SetHover(ControlAt(p));
    if (OnMouseMove)
        OnMouseMove(p);
}

void TForm::SetHover(TControl* c)
{
    if (c == hover_.data())
        return;
    if (TControl* old = hover_.data())
        if (old->OnMouseLeave)
            old->OnMouseLeave(old);
    hover_ = c;
    if (c && c->OnMouseEnter)
        c->OnMouseEnter(c);
}

void TForm::SetFocused(TControl* c)
{
    TControl* old = focused_;
    focused_ = c;
    if (old)
        old->update();
    if (c)
        c->update();
}

void TForm::keyPressEvent(QKeyEvent* e)
{
    if (focused_ && focused_->isVisible() && focused_->isEnabled()) {
        if (auto* f = dynamic_cast<TFocusable*>(focused_.data()); f && f->FocusKeyDown(e))
            return;
    }
    if (OnKeyDown)
        OnKeyDown(e);
    else
        QGraphicsView::keyPressEvent(e);
}

void TForm::keyReleaseEvent(QKeyEvent* e)
{
    if (OnKeyUp)
        OnKeyUp(e);
    else
        QGraphicsView::keyReleaseEvent(e);
}

void TForm::showEvent(QShowEvent* e)
{
    QGraphicsView::showEvent(e);
    SyncSize();
    if (OnShow)
        OnShow();
}

void TForm::closeEvent(QCloseEvent* e)
{
    bool accept = true;
    if (OnClose)
        OnClose(&accept);
    if (accept)
        e->accept();
    else
        e->ignore();
}

} // namespace ui
