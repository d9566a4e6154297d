#pragma once
// TControl: the base of every on-screen control of the full-screen front end.
//
// A control is a graphics item with a name, a position relative to its parent
// control (design units), a size, visibility, opacity, z-order, optional clipping
// of its children, alignment inside its parent, effects (glow, shadow, blur),
// float animations and mouse handlers. Children are created with the parent
// control as first constructor argument and are deleted with it.
#include <QGraphicsObject>
#include <QHash>
#include <QList>
#include <QString>
#include "platform/ui/UiGesture.h"
#include <functional>

namespace ui {

class TEffect;
class EffectRenderer;

// How a control places itself inside its parent (the parent's padding and the
// control's margins are honoured). Top/Bottom/Left/Right dock in child order.
enum class TAlignLayout {
    None,
    Top,
    Bottom,
    Left,
    Right,
    Client,
    Contents,
    Center,
    HorzCenter,
    VertCenter
};

struct TBounds
{
    qreal Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TBounds&) const = default;
};

class TControl : public QGraphicsObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(TControl* sender)>;

    explicit TControl(TControl* parent = nullptr, const QString& name = {});
    ~TControl() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    TControl* ParentControl() const;
    // Direct child controls in paint order (last = front-most).
    QList<TControl*> Controls() const;

    // Geometry in design units; the position is relative to the parent control.
    qreal X() const { return pos().x(); }
    qreal Y() const { return pos().y(); }
    QPointF Position() const { return pos(); }
    void SetX(qreal x) { setX(x); }
    void SetY(qreal y) { setY(y); }
    void SetPosition(qreal x, qreal y) { setPos(x, y); }
    qreal Width() const { return width_; }
    qreal Height() const { return height_; }
    void SetWidth(qreal w) { SetSize(w, height_); }
    void SetHeight(qreal h) { SetSize(width_, h); }
    void SetSize(qreal w, qreal h);
    void SetBounds(qreal x, qreal y, qreal w, qreal h);
    QRectF LocalRect() const { return QRectF(0, 0, width_, height_); }
    // The control's rectangle in scene coordinates (the form's client pixels).
    QRectF AbsoluteRect() const;

    // Scale of the control and its children around its top-left corner.
    qreal ScaleX() const { return scaleX_; }
    qreal ScaleY() const { return scaleY_; }
    void SetScale(qreal sx, qreal sy);
    qreal RotationAngle() const { return rotation(); }
    void SetRotationAngle(qreal degrees);

    bool Visible() const { return isVisible(); }
    void SetVisible(bool v) { setVisible(v); }
    qreal Opacity() const { return opacity(); }
    void SetOpacity(qreal o) { setOpacity(o); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool e) { setEnabled(e); }
    // Whether the control itself takes mouse clicks (its children decide for themselves).
    bool HitTest() const { return hitTest_; }
    void SetHitTest(bool h) { hitTest_ = h; }
    bool ClipChildren() const;
    void SetClipChildren(bool clip);

    TAlignLayout Align() const { return align_; }
    void SetAlign(TAlignLayout a);
    TBounds Margins() const { return margins_; }
    void SetMargins(const TBounds& m);
    TBounds Padding() const { return padding_; }
    void SetPadding(const TBounds& p);
    // Places the aligned children again (runs by itself on size and align changes).
    void Realign();

    // Free values a screen may attach to a control.
    int Tag = 0;
    QString TagString;

    void BringToFront();
    void SendToBack();
    // BringToFront (SendToBack) on each control in turn; nothing moves when the controls lie
    // at the front (back) in that order already, as the calls would leave them.
    static void BringToFrontInOrder(const QList<TControl*>& Controls);
    static void SendToBackInOrder(const QList<TControl*>& Controls);

    // Depth-first search below this control (this control included) for a control,
    // effect or animation of that name.
    QObject* FindObject(const QString& name) const;
    TControl* FindControl(const QString& name) const;
    template <class T>
    T* Find(const QString& name) const { return dynamic_cast<T*>(FindObject(name)); }
    // Every name below this control with the object FindObject gives for it, in one walk: for
    // callers that look up many names while the controls stay as they are.
    QHash<QString, QObject*> ObjectsByName() const;

    // Numeric properties by the names screens and animations use: "Opacity",
    // "Position.X", "Position.Y", "Width", "Height", "RotationAngle", "Scale.X", "Scale.Y".
    bool SetFloatProperty(const QString& name, qreal value);
    bool FloatProperty(const QString& name, qreal* value) const;

    // Mouse handlers; the form calls them (see TForm).
    Handler OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
    void Click()
    {
        if (OnClick) OnClick(this);
    }
    // A gesture that began on this control (or on a child without a gesture handler).
    std::function<void(TControl* sender, TStandardGesture gesture)> OnGesture;

    // Effects attached to this control, in creation order.
    QList<TEffect*> Effects() const;
    void EffectsChanged();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Whether the control itself draws no pixel as it is (an empty text or picture); false
    // when it may draw.
    virtual bool DrawsNothing() const { return false; }

protected:
    // Draws the control in its local rectangle (0, 0, Width, Height).
    virtual void Paint(QPainter*) {}
    // Called after the size changed.
    virtual void Resized() {}

private:
    void ApplyTransform();
    void ParentRealign();

    qreal width_ = 0, height_ = 0;
    qreal scaleX_ = 1, scaleY_ = 1;
    bool hitTest_ = true;
    bool realigning_ = false;
    TAlignLayout align_ = TAlignLayout::None;
    TBounds margins_, padding_;
    EffectRenderer* renderer_ = nullptr;
};

// Searches every top-level control of a scene for an object of that name.
QObject* FindObjectInScene(QGraphicsScene* scene, const QString& name);

// The front-most visible, enabled control under a scene point that takes clicks,
// searching from root; children clipped away by a parent are not hit.
TControl* HitTestAt(TControl* root, const QPointF& scenePos);

} // namespace ui
