/*
 * Keeps a fill and an outline and draws them as a rectangle. The setters only store values and
 * request a repaint; Paint later turns them into a brush and a pen. The kind of the fill or
 * outline decides which of its other values are used, so those of another kind may stay stored
 * unused.
 */
#include "platform/ui/UiRectangle.h"
#include <QLinearGradient>
#include <QPainter>

namespace ui {

TRectangle::TRectangle(TControl* parent, const QString& name)
    : TControl(parent, name)
{
    SetSize(50, 50);
}

void TRectangle::SetFill(const TBrush& b)
{
    fill_ = b;
    update();
}

void TRectangle::SetFillColor(const QColor& c)
{
    fill_.Kind = TBrushKind::Solid;
    fill_.Color = c;
    update();
}

void TRectangle::SetFillNone()
{
    // Colour, gradient and bitmap are kept; only the kind changes.
    fill_.Kind = TBrushKind::None;
    update();
}

void TRectangle::SetFillGradient(const QColor& from, const QColor& to, bool vertical)
{
    fill_.Kind = TBrushKind::Gradient;
    fill_.Gradient.Points = {{0, from}, {1, to}};
    fill_.Gradient.StartPosition = QPointF(0, 0);
    fill_.Gradient.StopPosition = vertical ? QPointF(0, 1) : QPointF(1, 0);
    update();
}

void TRectangle::SetStroke(const TStrokeBrush& s)
{
    stroke_ = s;
    update();
}

void TRectangle::SetStroke(const QColor& c, qreal thickness)
{
    stroke_.Kind = TBrushKind::Solid;
    stroke_.Color = c;
    stroke_.Thickness = thickness;
    update();
}

void TRectangle::SetStrokeNone()
{
    stroke_.Kind = TBrushKind::None;
    update();
}

void TRectangle::SetRadii(qreal xr, qreal yr)
{
    xRadius_ = xr;
    yRadius_ = yr;
    update();
}

void TRectangle::Paint(QPainter* painter)
{
    const bool stroke = stroke_.Kind != TBrushKind::None && stroke_.Thickness > 0;
    const qreal half = stroke ? stroke_.Thickness / 2 : 0;
    // The pen is centred on the edge, so the rectangle shrinks by half the thickness. With 50 x 50
    // and thickness 4 it is 46 x 46 at (2, 2), and the outline covers exactly the outer 4 units.
    const QRectF r = LocalRect().adjusted(half, half, -half, -half);
    QBrush brush(Qt::NoBrush);
    switch (fill_.Kind) {
    case TBrushKind::Solid:
        brush = QBrush(fill_.Color);
        break;
    case TBrushKind::Gradient: {
        // The relative points are mapped to the whole bounds, not to the rectangle inset for the
        // outline, so the thickness does not shift the colours.
        const QRectF b = LocalRect();
        QLinearGradient g(b.left() + fill_.Gradient.StartPosition.x() * b.width(),
            b.top() + fill_.Gradient.StartPosition.y() * b.height(),
            b.left() + fill_.Gradient.StopPosition.x() * b.width(),
            b.top() + fill_.Gradient.StopPosition.y() * b.height());
        // QGradient ignores positions outside 0 to 1, so they are clamped rather than lost.
        for (const TGradientPoint& p : fill_.Gradient.Points)
            g.setColorAt(qBound<qreal>(0, p.Offset, 1), p.Color);
        brush = QBrush(g);
        break;
    }
    case TBrushKind::Bitmap:
        // Stretched to the bounds without keeping the aspect, and scaled anew at each paint. A
        // null bitmap leaves the inside unfilled.
        if (!fill_.Bitmap.isNull())
            brush = QBrush(fill_.Bitmap.scaled(LocalRect().size().toSize(), Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation));
        break;
    case TBrushKind::None:
        break;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(brush);
    painter->setPen(stroke ? QPen(stroke_.Color, stroke_.Thickness) : QPen(Qt::NoPen));
    if (xRadius_ > 0 || yRadius_ > 0)
        painter->drawRoundedRect(r, xRadius_, yRadius_);
    else
        painter->drawRect(r);
    painter->restore();
}

} // namespace ui
