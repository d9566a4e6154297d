/*
 * Keeps a tree of sized, named controls on top of Qt's graphics items: it lays them out, stacks
 * them, finds them by name and tells which one lies under a point. A new size goes from SetSize
 * through Resized to Realign, which places the aligned children, and on to the parent when the
 * control itself is aligned; realigning_ breaks the circle this would make. Animations reach the
 * same setters by property name through SetFloatProperty. All effects of a control share one
 * renderer, which EffectsChanged makes and drops.
 */
#include "platform/ui/UiControl.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiForm.h"
#include <QGraphicsScene>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace ui {

// The parent given here is the graphics item's parent, which Qt keeps apart from the QObject
// parent. Child controls are therefore found through childItems() and effects through children(),
// and a search has to look in both.
TControl::TControl(TControl* parent, const QString& name)
    : QGraphicsObject(parent)
{
    setObjectName(name);
}

TControl::~TControl() = default;

TControl* TControl::ParentControl() const
{
    // Null for a top-level control, and also when the parent is a graphics item of another kind.
    return dynamic_cast<TControl*>(parentItem());
}

QList<TControl*> TControl::Controls() const
{
    QList<TControl*> result;
    for (QGraphicsItem* item : childItems())
        if (auto* c = dynamic_cast<TControl*>(item))
            result.append(c);
    return result;
}

// Negative sizes become 0, so SetSize(-5, 10) gives 0 by 10. An unchanged size returns early:
// neither Resized nor Realign runs then.
void TControl::SetSize(qreal w, qreal h)
{
    w = std::max<qreal>(0, w);
    h = std::max<qreal>(0, h);
    if (w == width_ && h == height_)
        return;
    // The scene keeps the item by its bounding rectangle, so it must be told while boundingRect()
    // still returns the old size; told later, it could leave remains of the old area on the
    // screen.
    prepareGeometryChange();
    width_ = w;
    height_ = h;
    Resized();
    Realign();
    // The size of an aligned control decides what is left for its siblings. While the parent is
    // placing this control the flag is set, and the call back up is left out.
    if (align_ != TAlignLayout::None && !realigning_)
        ParentRealign();
    update();
}

void TControl::SetBounds(qreal x, qreal y, qreal w, qreal h)
{
    setPos(x, y);
    SetSize(w, h);
}

QRectF TControl::AbsoluteRect() const
{
    // For a rotated control this is the upright rectangle around it, larger than the control
    // itself.
    return mapRectToScene(LocalRect());
}

// QGraphicsItem's own scale has one factor for both axes and works about the transform origin,
// which SetRotationAngle moves. The two factors go into the transform instead, which scales about
// the top-left corner.
void TControl::SetScale(qreal sx, qreal sy)
{
    scaleX_ = sx;
    scaleY_ = sy;
    ApplyTransform();
}

void TControl::SetRotationAngle(qreal degrees)
{
    // The pivot is the centre for the size at this moment: a control of 100 by 40 turns about (50,
    // 20). The size has to be set before the angle.
    setTransformOriginPoint(width_ / 2, height_ / 2);
    setRotation(degrees);
}

void TControl::ApplyTransform()
{
    setTransform(QTransform::fromScale(scaleX_, scaleY_));
}

bool TControl::ClipChildren() const
{
    return flags() & QGraphicsItem::ItemClipsChildrenToShape;
}

// HitTestAt reads the same flag, so this also decides whether children can be hit outside the
// control.
void TControl::SetClipChildren(bool clip)
{
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, clip);
}

// The parent is laid out again for None too: the siblings then fill the strip this control gives
// up, while the control itself stays where it was.
void TControl::SetAlign(TAlignLayout a)
{
    align_ = a;
    ParentRealign();
}

void TControl::SetMargins(const TBounds& m)
{
    margins_ = m;
    ParentRealign();
}

void TControl::SetPadding(const TBounds& p)
{
    padding_ = p;
    Realign();
}

void TControl::ParentRealign()
{
    if (TControl* p = ParentControl())
        p->Realign();
}

// Docked children cut strips off the free rectangle, then the others share what is left. Example:
// a parent of 200 by 100 with padding 10 starts with 180 by 80 at (10, 10); a Top child 20 high
// takes 180 by 20, a Client child gets 180 by 60 at (10, 30), and a Contents child gets the full
// 180 by 80.
void TControl::Realign()
{
    if (realigning_)
        return;
    realigning_ = true;
    QRectF free(padding_.Left, padding_.Top, width_ - padding_.Left - padding_.Right,
        height_ - padding_.Top - padding_.Bottom);
    const QRectF full = free;
    const QList<TControl*> children = Controls();
    // The slot includes the margins, which are taken off here. A slot smaller than its margins
    // gives a negative size, which SetSize turns into 0.
    auto place = [](TControl* c, const QRectF& r) {
        const TBounds m = c->margins_;
        c->realigning_ = true;
        c->setPos(r.left() + m.Left, r.top() + m.Top);
        c->SetSize(r.width() - m.Left - m.Right, r.height() - m.Top - m.Bottom);
        c->realigning_ = false;
    };
    // Docked controls first, in child order, each taking a strip of what is left.
    for (TControl* c : children) {
        if (!c->isVisible())
            continue;
        const TBounds m = c->margins_;
        // The strip is the child's own size plus its margins, so place gives the child its old
        // size back: 20 high with margins of 5 takes a strip of 30 and stays 20.
        const qreal h = c->height_ + m.Top + m.Bottom;
        const qreal w = c->width_ + m.Left + m.Right;
        switch (c->align_) {
        case TAlignLayout::Top:
            place(c, QRectF(free.left(), free.top(), free.width(), h));
            // QRectF::setTop moves this edge and keeps the bottom, so the free height shrinks by
            // h.
            free.setTop(free.top() + h);
            break;
        case TAlignLayout::Bottom:
            place(c, QRectF(free.left(), free.bottom() - h, free.width(), h));
            free.setBottom(free.bottom() - h);
            break;
        case TAlignLayout::Left:
            place(c, QRectF(free.left(), free.top(), w, free.height()));
            free.setLeft(free.left() + w);
            break;
        case TAlignLayout::Right:
            place(c, QRectF(free.right() - w, free.top(), w, free.height()));
            free.setRight(free.right() - w);
            break;
        default:
            break;
        }
    }
    // This has to follow the docking pass, since the free rectangle is final only now. Unlike
    // docked controls, hidden ones are placed here as well.
    for (TControl* c : children) {
        const TBounds m = c->margins_;
        switch (c->align_) {
        case TAlignLayout::Client:
            place(c, free);
            break;
        case TAlignLayout::Contents:
            place(c, full);
            break;
        case TAlignLayout::Center:
            // The size is kept and the margins play no part.
            c->setPos(free.left() + (free.width() - c->width_) / 2, free.top() + (free.height() - c->height_) / 2);
            break;
        case TAlignLayout::HorzCenter:
            c->setPos(free.left() + (free.width() - c->width_) / 2, c->y());
            c->realigning_ = true;
            c->SetSize(c->width_, free.height() - m.Top - m.Bottom);
            c->realigning_ = false;
            c->setY(free.top() + m.Top);
            break;
        case TAlignLayout::VertCenter:
            c->realigning_ = true;
            c->SetSize(free.width() - m.Left - m.Right, c->height_);
            c->realigning_ = false;
            c->setPos(free.left() + m.Left, free.top() + (free.height() - c->height_) / 2);
            break;
        default:
            break;
        }
    }
    realigning_ = false;
}

// The result includes the item itself. Top-level items have no parent to ask, so they are picked
// from the whole scene; an item without parent and scene gets an empty list.
static QList<QGraphicsItem*> Siblings(const QGraphicsItem* item)
{
    if (item->parentItem())
        return item->parentItem()->childItems();
    QList<QGraphicsItem*> top;
    if (item->scene())
        for (QGraphicsItem* i : item->scene()->items())
            if (!i->parentItem())
                top.append(i);
    return top;
}

// The new depth is one above the highest sibling, whatever the old depth was: siblings at 0, 2 and
// 5 give 6, and a second call gives 6 again. Without siblings the depth returns to 0.
void TControl::BringToFront()
{
    qreal z = zValue();
    bool any = false;
    for (QGraphicsItem* s : Siblings(this))
        if (s != this) {
            z = any ? std::max(z, s->zValue()) : s->zValue();
            any = true;
        }
    if (any)
        setZValue(z + 1);
    else
        setZValue(0);
}

// The mirror image of BringToFront: siblings at 0 and 2 give -1.
void TControl::SendToBack()
{
    qreal z = zValue();
    bool any = false;
    for (QGraphicsItem* s : Siblings(this))
        if (s != this) {
            z = any ? std::min(z, s->zValue()) : s->zValue();
            any = true;
        }
    if (any)
        setZValue(z - 1);
    else
        setZValue(0);
}

namespace {

// Whether Group (all siblings under one parent, none missing) lies at one end of the stacking
// in the given order: with Front, in front of every other sibling with each control in front
// of the one before it; else behind every other sibling with each control behind the one
// before it. Only the order of the depths is seen: a new depth in the same order would only
// repaint everything the group covers.
bool StackedAtEnd(const QList<TControl*>& Group, bool Front)
{
    // False makes the callers go through their list, which does nothing for an empty one and skips
    // null entries.
    if (Group.isEmpty() || !Group.first())
        return false;
    const QGraphicsItem* parent = Group.first()->parentItem();
    for (int i = 0; i < Group.size(); ++i) {
        if (!Group[i] || Group[i]->parentItem() != parent)
            return false;
        if (i > 0 && !(Front ? Group[i]->zValue() > Group[i - 1]->zValue() : Group[i]->zValue() < Group[i - 1]->zValue()))
            return false;
    }
    // The group is in strict order by now, so its first control is the one nearest to the other
    // siblings and comparing with it is enough. With Front, a group at 4 and 5 needs the others
    // below 4; an equal depth does not count.
    const qreal end = Group.first()->zValue();
    for (QGraphicsItem* s : Siblings(Group.first())) {
        if (std::find(Group.begin(), Group.end(), s) != Group.end())
            continue;
        if (!(Front ? s->zValue() < end : s->zValue() > end))
            return false;
    }
    return true;
}

} // namespace

// The last control of the list ends front-most, because each call goes above the ones before it.
void TControl::BringToFrontInOrder(const QList<TControl*>& Controls)
{
    if (StackedAtEnd(Controls, true))
        return;
    for (TControl* c : Controls)
        if (c)
            c->BringToFront();
}

void TControl::SendToBackInOrder(const QList<TControl*>& Controls)
{
    if (StackedAtEnd(Controls, false))
        return;
    for (TControl* c : Controls)
        if (c)
            c->SendToBack();
}

// Looks at the control, then its QObject children, then goes down into the child controls. With
// duplicate names the first one met wins, and as Controls() follows the stacking order, a changed
// depth can change the winner.
QObject* TControl::FindObject(const QString& name) const
{
    if (objectName() == name)
        return const_cast<TControl*>(this);
    for (QObject* o : children())
        if (o->objectName() == name)
            return o;
    for (TControl* c : Controls())
        if (QObject* found = c->FindObject(name))
            return found;
    return nullptr;
}

namespace {

// The names in FindObject's search order; the first object of a name is the one it finds.
void IndexNames(const TControl* control, QHash<QString, QObject*>& found)
{
    // QHash::insert would replace an earlier entry, so the name is checked first. The order of
    // this walk must stay the same as in FindObject, or the two would disagree on duplicates.
    const auto add = [&](QObject* o) {
        const QString name = o->objectName();
        if (!found.contains(name))
            found.insert(name, o);
    };
    add(const_cast<TControl*>(control));
    for (QObject* o : control->children())
        add(o);
    for (TControl* c : control->Controls())
        IndexNames(c, found);
}

} // namespace

QHash<QString, QObject*> TControl::ObjectsByName() const
{
    QHash<QString, QObject*> found;
    IndexNames(this, found);
    return found;
}

TControl* TControl::FindControl(const QString& name) const
{
    return dynamic_cast<TControl*>(FindObject(name));
}

// An unknown name changes nothing and returns false. Width and Height go through SetSize, so an
// animated size also lays out the children. The names must match those in FloatProperty.
bool TControl::SetFloatProperty(const QString& name, qreal value)
{
    if (name == QLatin1String("Opacity"))
        setOpacity(value);
    else if (name == QLatin1String("Position.X"))
        setX(value);
    else if (name == QLatin1String("Position.Y"))
        setY(value);
    else if (name == QLatin1String("Width"))
        SetWidth(value);
    else if (name == QLatin1String("Height"))
        SetHeight(value);
    else if (name == QLatin1String("RotationAngle"))
        SetRotationAngle(value);
    else if (name == QLatin1String("Scale.X"))
        SetScale(value, scaleY_);
    else if (name == QLatin1String("Scale.Y"))
        SetScale(scaleX_, value);
    else
        return false;
    return true;
}

bool TControl::FloatProperty(const QString& name, qreal* value) const
{
    qreal v;
    if (name == QLatin1String("Opacity"))
        v = opacity();
    else if (name == QLatin1String("Position.X"))
        v = x();
    else if (name == QLatin1String("Position.Y"))
        v = y();
    else if (name == QLatin1String("Width"))
        v = width_;
    else if (name == QLatin1String("Height"))
        v = height_;
    else if (name == QLatin1String("RotationAngle"))
        v = rotation();
    else if (name == QLatin1String("Scale.X"))
        v = scaleX_;
    else if (name == QLatin1String("Scale.Y"))
        v = scaleY_;
    else
        return false;
    // A null value is allowed and just tests whether the name is known.
    if (value)
        *value = v;
    return true;
}

QList<TEffect*> TControl::Effects() const
{
    QList<TEffect*> result;
    for (QObject* o : children())
        if (auto* e = qobject_cast<TEffect*>(o))
            result.append(e);
    return result;
}

// The renderer exists while at least one effect is enabled. A graphics item holds a single
// QGraphicsEffect and owns it, so the pointer must be cleared as soon as the item drops it.
void TControl::EffectsChanged()
{
    bool any = false;
    for (TEffect* e : Effects())
        any = any || e->Enabled();
    if (!any) {
        if (renderer_) {
            setGraphicsEffect(nullptr); // deletes the renderer
            renderer_ = nullptr;
        }
        return;
    }
    if (!renderer_) {
        renderer_ = new EffectRenderer(this);
        setGraphicsEffect(renderer_);
    }
    renderer_->Refresh();
}

QRectF TControl::boundingRect() const
{
    return LocalRect();
}

void TControl::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Paint is left out when this returns true, so a subclass must not count on it running at each
    // repaint.
    if (HiddenUnderOpaqueCover(this, painter))
        return;
    Paint(painter);
}

QObject* FindObjectInScene(QGraphicsScene* scene, const QString& name)
{
    if (!scene)
        return nullptr;
    // The scene lists nested items too; they are passed over because FindObject reaches them from
    // their top-level control. With duplicate names the rearmost top-level control is searched
    // first.
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder))
        if (!item->parentItem())
            if (auto* c = dynamic_cast<TControl*>(item))
                if (QObject* found = c->FindObject(name))
                    return found;
    return nullptr;
}

// Hidden or disabled controls rule out their whole subtree, while HitTest false rules out just the
// control itself. Children are asked before their parent, front-most first.
TControl* HitTestAt(TControl* root, const QPointF& scenePos)
{
    if (!root || !root->isVisible() || !root->isEnabled())
        return nullptr;
    const QPointF local = root->mapFromScene(scenePos);
    const bool inside = root->LocalRect().contains(local);
    // Without clipping, a child may stick out of its parent and still be hit there.
    if (!root->ClipChildren() || inside) {
        const QList<QGraphicsItem*> kids = root->childItems(); // ascending stacking order
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            if (auto* c = dynamic_cast<TControl*>(*it))
                if (TControl* hit = HitTestAt(c, scenePos))
                    return hit;
    }
    return root->HitTest() && inside ? root : nullptr;
}

} // namespace ui
