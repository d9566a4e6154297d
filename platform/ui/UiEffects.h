#pragma once
// Effects drawn under or over a control and its children: glow (a soft coloured
// halo, a shadow without offset), drop shadow and blur. Several effects may sit on
// one control; glows and shadows are drawn behind it in creation order.
//
// Softness is the blur radius as a fraction of 20 design units (0.4 = 8 units).
#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QList>
#include <QObject>

namespace ui {

class TControl;

class TEffect : public QObject
{
    Q_OBJECT
public:
    TEffect(TControl* owner, const QString& name);
    TControl* Owner() const { return owner_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    qreal Softness() const { return softness_; }
    void SetSoftness(qreal s);
    // Blur radius in design units.
    qreal Radius() const;

protected:
    void Changed();
    TControl* owner_;
    bool enabled_ = true;
    qreal softness_ = 0.3;
};

class TGlowEffect : public TEffect
{
    Q_OBJECT
public:
    TGlowEffect(TControl* owner, const QString& name);
    QColor GlowColor() const { return color_; }
    void SetGlowColor(const QColor& c);
    qreal Opacity() const { return opacity_; }
    void SetOpacity(qreal o);

private:
    QColor color_ = QColor(0xFF, 0xD7, 0x00); // gold
    qreal opacity_ = 0.9;
};

class TShadowEffect : public TEffect
{
    Q_OBJECT
public:
    TShadowEffect(TControl* owner, const QString& name);
    QColor ShadowColor() const { return color_; }
    void SetShadowColor(const QColor& c);
    qreal Opacity() const { return opacity_; }
    void SetOpacity(qreal o);
    qreal Distance() const { return distance_; }
    void SetDistance(qreal d);
    // Degrees; 45 puts the shadow below and to the right.
    qreal Direction() const { return direction_; }
    void SetDirection(qreal degrees);
    QPointF Offset() const;

private:
    QColor color_ = Qt::black;
    qreal opacity_ = 0.6;
    qreal distance_ = 3;
    qreal direction_ = 45;
};

class TBlurEffect : public TEffect
{
    Q_OBJECT
public:
    TBlurEffect(TControl* owner, const QString& name);
};

// The one graphics effect a control installs to draw all its TEffect objects.
class EffectRenderer : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit EffectRenderer(TControl* owner);
    QRectF boundingRectFor(const QRectF& rect) const override;
    void Refresh()
    {
        updateBoundingRect();
        update();
    }

protected:
    void draw(QPainter* painter) override;

private:
    struct Layer
    {
        QImage Image;
        QPointF Shift;
        qreal Opacity = 1;
        int Passes = 1;
    };
    TControl* owner_;
    // The blurred layers of the last drawing, reused while neither the control's
    // picture nor the effects changed.
    QString cacheKey_;
    QList<Layer> layers_;
    QImage blurred_;
    QRect painted_; // the part of the control's picture that is not transparent
};

// The picture in one colour: every pixel c, with the alpha of the pixel of src (what a
// painter makes of src drawn over transparency and c filled over it in the source-in mode).
QImage TintImage(const QImage& src, const QColor& c);

// Blurs an ARGB32 (premultiplied) image in place with three box passes, which
// approximate a Gaussian of about radius / 2 standard deviation.
void BlurImage(QImage& image, qreal radius);

// The layer of a glow or shadow: Src (premultiplied) in colour C and blurred by Radius (device
// pixels), as TintImage and then BlurImage make it, up to a level where a wide blur is worked
// on a smaller copy; only the part of Src that is painted and the room the blur spreads it
// over are worked on. At: where the layer's top left lies in Src. Null when nothing is painted.
QImage TintedBlur(const QImage& src, const QColor& c, qreal radius, QPoint* at);

} // namespace ui
