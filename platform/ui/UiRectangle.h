#pragma once
// TRectangle: a filled and outlined rectangle with optional rounded corners. The
// fill is none, a solid colour, a linear gradient or a bitmap; the outline is drawn
// inside the bounds.
#include "platform/ui/UiControl.h"
#include <QColor>
#include <QImage>

namespace ui {

enum class TBrushKind {
    None,
    Solid,
    Gradient,
    Bitmap
};

struct TGradientPoint
{
    qreal Offset = 0;
    QColor Color;
};

struct TGradient
{
    QList<TGradientPoint> Points;
    // Relative start and stop points (0..1 of the control); top to bottom by default.
    QPointF StartPosition{0, 0};
    QPointF StopPosition{0, 1};
};

struct TBrush
{
    TBrushKind Kind = TBrushKind::Solid;
    QColor Color = QColor::fromRgba(0xFFE0E0E0);
    TGradient Gradient;
    QImage Bitmap;
};

struct TStrokeBrush
{
    TBrushKind Kind = TBrushKind::Solid;
    QColor Color = Qt::black;
    qreal Thickness = 1;
};

class TRectangle : public TControl
{
    Q_OBJECT
public:
    explicit TRectangle(TControl* parent = nullptr, const QString& name = {});

    const TBrush& Fill() const { return fill_; }
    void SetFill(const TBrush& b);
    void SetFillColor(const QColor& c); // solid
    void SetFillNone();
    // Two-colour linear gradient, top to bottom (vertical) or left to right.
    void SetFillGradient(const QColor& from, const QColor& to, bool vertical = true);
    const TStrokeBrush& Stroke() const { return stroke_; }
    void SetStroke(const TStrokeBrush& s);
    void SetStroke(const QColor& c, qreal thickness);
    void SetStrokeNone();
    qreal XRadius() const { return xRadius_; }
    qreal YRadius() const { return yRadius_; }
    void SetCornerRadius(qreal r) { SetRadii(r, r); }
    void SetRadii(qreal xr, qreal yr);

protected:
    void Paint(QPainter* painter) override;

private:
    TBrush fill_;
    TStrokeBrush stroke_;
    qreal xRadius_ = 0, yRadius_ = 0;
};

} // namespace ui
