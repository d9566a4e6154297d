/*
 * Draws a push button and a text list, and turns keys into clicks or selection moves for them.
 * Both find their form through the scene's views and compare themselves with its focused control
 * to pick the border colour. In the list, row clicks and arrow keys meet in Select, which stores
 * the index and lays out the rows before running handlers. No scroll position is stored: Layout
 * and Paint each derive it from the selected index, row height and box height.
 */
#include "platform/ui/UiFocus.h"

#include "platform/ui/UiForm.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ui {

namespace {

// The form showing a control (nullptr when none).
TForm* FormOf(const TControl* c)
{
    if (!c->scene())
        return nullptr;
    for (QGraphicsView* v : c->scene()->views())
        if (auto* f = qobject_cast<TForm*>(v))
            return f;
    return nullptr;
}

} // namespace

TButton::TButton(TControl* parent, const QString& name) : TText(parent, name)
{
    SetSize(80, 22);
    SetFontColor(Qt::black);
}

bool TButton::IsFocused() const
{
    const TForm* f = FormOf(this);
    return f && f->Focused() == this;
}

bool TButton::FocusKeyDown(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter clicks whatever modifiers are held, but Space with Shift, Ctrl or Alt is left to the
    // form.
    const bool space = e->key() == Qt::Key_Space &&
        !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (!enter && !space)
        return false;
    Click();
    return true;
}

void TButton::Paint(QPainter* painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r = LocalRect().adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xF6, 0xF6, 0xF6));
    g.setColorAt(1, QColor(0xDD, 0xDD, 0xDD));
    painter->setBrush(g);
    painter->setPen(QPen(IsFocused() ? QColor(0x33, 0x99, 0xFF) : QColor(0xA0, 0xA0, 0xA0), IsFocused() ? 3 : 1));
    painter->drawRoundedRect(r, 4, 4);
    painter->restore();
    // The text goes last, or the face would cover it.
    TText::Paint(painter);
}

TListBox::TListBox(TControl* parent, const QString& name) : TControl(parent, name)
{
    SetSize(200, 200);
    SetClipChildren(true);
}

void TListBox::SetItems(const QStringList& items)
{
    for (TText* r : rows_)
        delete r;
    rows_.clear();
    items_ = items;
    for (int i = 0; i < items_.size(); ++i) {
        auto* t = new TText(this, Name() + QStringLiteral("_Item") + QString::number(i));
        t->SetText(items_.at(i));
        t->SetHorzAlign(TTextAlign::Leading);
        t->SetFont(family_, fontSize_);
        // Each row captures its own index, so rows must be rebuilt, not reordered, when the items
        // change.
        t->OnClick = [this, i](TControl*) { Select(i, true); };
        rows_.append(t);
    }
    // An index still in range is kept, though it may now name a different text; OnChange does not
    // run.
    if (index_ >= items_.size())
        index_ = -1;
    Layout();
}

void TListBox::SetItemIndex(int index)
{
    index_ = index >= 0 && index < items_.size() ? index : -1;
    Layout();
}

QString TListBox::Selected() const
{
    return index_ >= 0 && index_ < items_.size() ? items_.at(index_) : QString();
}

void TListBox::SetItemHeight(qreal h)
{
    itemHeight_ = h;
    Layout();
}

void TListBox::SetFont(const QString& family, qreal size)
{
    family_ = family;
    fontSize_ = size;
    for (TText* r : rows_)
        r->SetFont(family, size);
    Layout();
}

bool TListBox::FocusKeyDown(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down)
        return false;
    // An empty list still takes the arrows, so they do not reach the form's handler.
    if (items_.isEmpty())
        return true;
    int i = index_;
    // With nothing selected (-1), either arrow picks row 0; at the ends the index stays put and
    // Select is not called.
    if (e->key() == Qt::Key_Up)
        i = i <= 0 ? 0 : i - 1;
    else
        i = i < 0 ? 0 : std::min<int>(i + 1, static_cast<int>(items_.size()) - 1);
    if (i != index_)
        Select(i, false);
    return true;
}

void TListBox::Select(int index, bool click)
{
    // Compared before index_ is overwritten; clicking the selected row again therefore runs only
    // the click handler.
    const bool changed = index != index_;
    index_ = index;
    Layout();
    if (changed && OnChange)
        OnChange(this);
    if (click)
        Click();
}

void TListBox::Layout()
{
    // The selected row stays in view.
    qreal scroll = 0;
    // With 30-unit rows in a 200-unit box, selecting row 9 gives 300 - 200 = 100, so that row ends
    // exactly at the bottom edge.
    if (index_ >= 0 && (index_ + 1) * itemHeight_ > Height())
        scroll = (index_ + 1) * itemHeight_ - Height();
    // Only the rows that lie wholly inside the box are shown: a long list never draws past the
    // box's edge, whatever the parent under it clips.
    for (int i = 0; i < rows_.size(); ++i) {
        const qreal y = i * itemHeight_ - scroll;
        rows_.at(i)->SetBounds(4, y, std::max<qreal>(0, Width() - 8), itemHeight_);
        rows_.at(i)->SetFontColor(i == index_ ? Qt::white : Qt::black);
        // In that example row 3 starts at -10 and is hidden, while row 4 at 20 shows; the 0.5
        // absorbs rounding at the bottom.
        rows_.at(i)->SetVisible(y >= 0 && y + itemHeight_ <= Height() + 0.5);
    }
    update();
}

void TListBox::Resized()
{
    Layout();
}

void TListBox::Paint(QPainter* painter)
{
    painter->save();
    painter->fillRect(LocalRect(), Qt::white);
    // Must match the scroll in Layout, or the blue bar would part from the selected row's white
    // text.
    qreal scroll = 0;
    if (index_ >= 0 && (index_ + 1) * itemHeight_ > Height())
        scroll = (index_ + 1) * itemHeight_ - Height();
    if (index_ >= 0)
        painter->fillRect(QRectF(0, index_ * itemHeight_ - scroll, Width(), itemHeight_), QColor(0x33, 0x99, 0xFF));
    const TForm* f = FormOf(this);
    painter->setPen(QPen(f && f->Focused() == this ? QColor(0x33, 0x99, 0xFF) : QColor(0xA0, 0xA0, 0xA0), 2));
    painter->drawRect(LocalRect().adjusted(1, 1, -1, -1));
    painter->restore();
}

} // namespace ui
