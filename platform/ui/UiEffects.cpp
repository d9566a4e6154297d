#include "platform/ui/UiEffects.h"
#include "platform/ui/UiBlit.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiForm.h"
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

static constexpr qreal kSoftnessUnits = 20.0;

static QRect PaintedPart(const QImage& src);
static QImage TintedBlurOf(const QImage& src, const QRect& painted, const QColor& color, qreal radius, QPoint* at);

TEffect::TEffect(TControl* owner, const QString& name)
    : QObject(owner), owner_(owner)
{
    setObjectName(name);
}

void TEffect::SetEnabled(bool e)
{
    enabled_ = e;
    Changed();
}

void TEffect::SetSoftness(qreal s)
{
    softness_ = std::max<qreal>(0, s);
    Changed();
}

qreal TEffect::Radius() const
{
    return softness_ * kSoftnessUnits;
}

void TEffect::Changed()
{
    if (owner_)
        owner_->EffectsChanged();
}

TGlowEffect::TGlowEffect(TControl* owner, const QString& name)
    : TEffect(owner, name)
{
    softness_ = 0.4;
    Changed();
}

void TGlowEffect::SetGlowColor(const QColor& c)
{
    color_ = c;
    Changed();
}

void TGlowEffect::SetOpacity(qreal o)
{
    opacity_ = o;
    Changed();
}

TShadowEffect::TShadowEffect(TControl* owner, const QString& name)
    : TEffect(owner, name)
{
    Changed();
}

void TShadowEffect::SetShadowColor(const QColor& c)
{
    color_ = c;
    Changed();
}

void TShadowEffect::SetOpacity(qreal o)
{
    opacity_ = o;
    Changed();
}

void TShadowEffect::SetDistance(qreal d)
{
    distance_ = d;
    Changed();
}

void TShadowEffect::SetDirection(qreal degrees)
{
    direction_ = degrees;
    Changed();
}

QPointF TShadowEffect::Offset() const
{
    const qreal a = qDegreesToRadians(direction_);
    return QPointF(distance_ * std::cos(a), distance_ * std::sin(a));
}

TBlurEffect::TBlurEffect(TControl* owner, const QString& name)
    : TEffect(owner, name)
{
    Changed();
}

EffectRenderer::EffectRenderer(TControl* owner)
    : QGraphicsEffect(nullptr), owner_(owner)
{
}

namespace {

// Whether a control and the controls in it draw no pixel: their glows and shadows are then
// empty too (a label waiting for its text costs nothing, however large it is).
bool NothingToDraw(const TControl* c)
{
    if (!c->DrawsNothing())
        return false;
    for (const TControl* child : c->Controls())
        if (child->isVisible() && !NothingToDraw(child))
            return false;
    return true;
}

} // namespace

QRectF EffectRenderer::boundingRectFor(const QRectF& rect) const
{
    qreal left = 0, top = 0, right = 0, bottom = 0;
    for (TEffect* e : owner_->Effects()) {
        if (!e->Enabled())
            continue;
        const qreal r = e->Radius() * 1.5 + 1;
        QPointF off;
        if (auto* s = qobject_cast<TShadowEffect*>(e))
            off = s->Offset();
        left = std::max(left, r - off.x());
        right = std::max(right, r + off.x());
        top = std::max(top, r - off.y());
        bottom = std::max(bottom, r + off.y());
    }
    return rect.adjusted(-left, -top, right, bottom);
}

QImage TintImage(const QImage& src, const QColor& c)
{
    if (src.format() != QImage::Format_ARGB32_Premultiplied || src.devicePixelRatio() != 1) {
        QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(src.devicePixelRatio());
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.drawImage(0, 0, src);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), c);
        return out;
    }
    // What the painter makes of it, without the painter: the copy over transparency is the
    // source itself, and a solid fill in the source-in mode is the premultiplied colour times
    // each pixel's alpha, rounded as the painter rounds.
    const quint32 colour = qPremultiply(c.rgba64()).toArgb32();
    const quint64 spread = (quint64(colour) | (quint64(colour) << 24)) & 0x00ff00ff00ff00ffULL;
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(src.constScanLine(y));
        auto* line = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            quint64 t = spread * (in[x] >> 24);
            t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
            t &= 0x00ff00ff00ff00ffULL;
            line[x] = quint32(t) | quint32(t >> 24);
        }
    }
    return out;
}

void EffectRenderer::draw(QPainter* painter)
{
    if (HiddenUnderOpaqueCover(owner_, painter) || NothingToDraw(owner_))
        return;
    QPoint offset;
    const QPixmap px = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (px.isNull())
        return;
    const QTransform restore = painter->worldTransform();
    const qreal scale = std::sqrt(std::abs(restore.determinant()));
    const qreal opacity = painter->opacity();
    const qreal dpr = px.devicePixelRatio();

    // Key: the source picture and every effect parameter that shapes the layers.
    QString key = QString::number(px.cacheKey()) + QLatin1Char('/') + QString::number(dpr) + QLatin1Char('/') + QString::number(restore.m11()) + QLatin1Char(',') + QString::number(restore.m12()) + QLatin1Char(',') + QString::number(restore.m21()) + QLatin1Char(',') + QString::number(restore.m22());
    const QList<TEffect*> effects = owner_->Effects();
    for (TEffect* e : effects) {
        if (!e->Enabled())
            continue;
        key += QLatin1Char('|') + QString::fromLatin1(e->metaObject()->className()) + QString::number(e->Radius());
        if (auto* g = qobject_cast<TGlowEffect*>(e))
            key += g->GlowColor().name(QColor::HexArgb) + QString::number(g->Opacity());
        else if (auto* s = qobject_cast<TShadowEffect*>(e))
            key += s->ShadowColor().name(QColor::HexArgb) + QString::number(s->Opacity()) + QString::number(s->Offset().x()) + QLatin1Char(',') + QString::number(s->Offset().y());
    }
    const QPointF origin = restore.map(QPointF(0, 0));
    if (key != cacheKey_) {
        cacheKey_ = key;
        layers_.clear();
        blurred_ = QImage();
        const QImage src = px.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        painted_ = PaintedPart(src);
        qreal blurRadius = 0;
        bool blur = false;
        for (TEffect* e : effects) {
            if (!e->Enabled())
                continue;
            if (qobject_cast<TBlurEffect*>(e)) {
                blur = true;
                blurRadius = std::max(blurRadius, e->Radius());
                continue;
            }
            Layer layer;
            QColor color;
            if (auto* g = qobject_cast<TGlowEffect*>(e)) {
                color = g->GlowColor();
                layer.Opacity = g->Opacity();
                layer.Passes = 2; // a glow is denser than a shadow
            } else if (auto* s = qobject_cast<TShadowEffect*>(e)) {
                color = s->ShadowColor();
                layer.Opacity = s->Opacity();
                layer.Shift = restore.map(s->Offset()) - origin;
            } else {
                continue;
            }
            QPoint at;
            layer.Image = TintedBlurOf(src, painted_, color, e->Radius() * scale * dpr, &at);
            layer.Shift += at;
            if (!layer.Image.isNull())
                layers_.append(layer);
        }
        if (blur) {
            blurred_ = src;
            BlurImage(blurred_, blurRadius * scale * dpr);
        }
    }
    painter->setWorldTransform(QTransform());
    for (const Layer& layer : layers_) {
        painter->setOpacity(opacity * layer.Opacity);
        const QPointF at = QPointF(offset) + layer.Shift;
        const QPoint whole = at.toPoint();
        for (int i = 0; i < layer.Passes; ++i) {
            if (QPointF(whole) == at)
                DrawImageHere(painter, whole, layer.Image);
            else
                painter->drawImage(at, layer.Image);
        }
    }
    painter->setOpacity(opacity);
    if (!blurred_.isNull())
        DrawImageHere(painter, offset, blurred_);
    else if (dpr == 1 && painter->compositionMode() == QPainter::CompositionMode_SourceOver) {
        // (blending a transparent pixel leaves what lies under it: only the painted part counts)
        if (!painted_.isEmpty())
            DrawImageHere(painter, offset + painted_.topLeft(), px.toImage(), painted_);
    } else
        DrawImageHere(painter, offset, px.toImage());
    painter->setWorldTransform(restore);
}

// One horizontal box pass of width 2r+1 over premultiplied ARGB32 lines (pixels outside the
// line count as transparent). The four channels' sums are kept side by side in 16-bit lanes of
// one word (a sum stays below 2^16 for a box of up to 257 pixels); the division by the width is
// a multiplication by its rounded-up reciprocal, exact for every sum a line can reach.
static void BoxPass(quint32* data, int w, int h, int step, int lineStep, int r)
{
    if (r < 1 || w < 1)
        return;
    std::vector<quint32> line(static_cast<size_t>(w));
    const quint32 div = quint32(2 * r + 1);
    const quint64 inv = ((quint64(1) << 32) + div - 1) / div;
    const auto mean = [inv](quint64 sum) { return quint32((sum * inv) >> 32); };
    const auto lanes = [](quint32 v) {
        return (quint64(v >> 24) << 48) | (quint64((v >> 16) & 0xFF) << 32) | (quint64((v >> 8) & 0xFF) << 16) |
            quint64(v & 0xFF);
    };
    const bool packed = div <= 257;
    for (int y = 0; y < h; ++y) {
        quint32* p = data + qsizetype(y) * lineStep;
        for (int x = 0; x < w; ++x)
            line[size_t(x)] = p[qsizetype(x) * step];
        if (packed) {
            quint64 sum = 0;
            for (int x = 0; x <= std::min(r, w - 1); ++x)
                sum += lanes(line[size_t(x)]);
            for (int x = 0; x < w; ++x) {
                p[qsizetype(x) * step] = (mean(sum >> 48) << 24) | (mean((sum >> 32) & 0xFFFF) << 16) |
                    (mean((sum >> 16) & 0xFFFF) << 8) | mean(sum & 0xFFFF);
                if (x - r >= 0)
                    sum -= lanes(line[size_t(x - r)]);
                if (x + r + 1 < w)
                    sum += lanes(line[size_t(x + r + 1)]);
            }
            continue;
        }
        quint32 sum[4] = {0, 0, 0, 0};
        const auto add = [&](quint32 v) {
            sum[0] += (v >> 24) & 0xFF;
            sum[1] += (v >> 16) & 0xFF;
            sum[2] += (v >> 8) & 0xFF;
            sum[3] += v & 0xFF;
        };
        const auto remove = [&](quint32 v) {
            sum[0] -= (v >> 24) & 0xFF;
            sum[1] -= (v >> 16) & 0xFF;
            sum[2] -= (v >> 8) & 0xFF;
            sum[3] -= v & 0xFF;
        };
        for (int x = 0; x <= std::min(r, w - 1); ++x)
            add(line[size_t(x)]);
        for (int x = 0; x < w; ++x) {
            p[qsizetype(x) * step] = (mean(sum[0]) << 24) | (mean(sum[1]) << 16) | (mean(sum[2]) << 8) | mean(sum[3]);
            if (x - r >= 0)
                remove(line[size_t(x - r)]);
            if (x + r + 1 < w)
                add(line[size_t(x + r + 1)]);
        }
    }
}

// Whether a line of W pixels is all transparent (premultiplied: all zero); eight pixels at a
// time, which the compiler turns into wide loads: most lines of a text's layer are empty.
static bool EmptyLine(const quint32* line, int w)
{
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        quint32 any = 0;
        for (int i = 0; i < 8; ++i)
            any |= line[x + i];
        if (any)
            return false;
    }
    for (; x < w; ++x)
        if (line[x])
            return false;
    return true;
}

// The smallest rectangle holding every pixel that is not fully transparent (premultiplied:
// all zero); empty when there is none.
static QRect PaintedBounds(const quint32* data, int w, int h, int stride)
{
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const quint32* line = data + qsizetype(y) * stride;
        if (EmptyLine(line, w))
            continue;
        int first = 0;
        while (line[first] == 0)
            ++first;
        int last = w - 1;
        while (line[last] == 0)
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

static void BoxBlur(QImage& image, qreal radius)
{
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* data = reinterpret_cast<quint32*>(image.bits());
    const int r = std::max(1, int(std::lround(radius / 2)));
    // Transparent pixels blur to transparent ones: three passes each way spread the painted
    // ones by 3r, so only that much around them changes (a text's glow is mostly empty room).
    const QRect painted = PaintedBounds(data, w, h, stride);
    if (painted.isEmpty())
        return;
    const QRect area = painted.adjusted(-3 * r, -3 * r, 3 * r, 3 * r) & QRect(0, 0, w, h);
    quint32* corner = data + qsizetype(area.top()) * stride + area.left();
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(corner, area.width(), area.height(), 1, stride, r); // rows
        BoxPass(corner, area.height(), area.width(), stride, 1, r); // columns
    }
}

void BlurImage(QImage& image, qreal radius)
{
    if (radius < 0.5 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A wide blur loses nothing when done on a smaller copy.
    const int k = std::clamp(int(radius / 4), 1, 4);
    if (k == 1 || image.width() < 4 * k || image.height() < 4 * k) {
        BoxBlur(image, radius);
        return;
    }
    const QSize full = image.size();
    QImage small = image.scaled(full / k, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    BoxBlur(small, radius / k);
    const qreal dpr = image.devicePixelRatio();
    image = small.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
}

// The painted part of an ARGB32 (premultiplied) picture (see PaintedBounds).
static QRect PaintedPart(const QImage& src)
{
    return PaintedBounds(reinterpret_cast<const quint32*>(src.constBits()), src.width(), src.height(), int(src.bytesPerLine() / 4));
}

static bool WorkedSmaller(const QImage& src, qreal radius)
{
    const int k = std::clamp(int(radius / 4), 1, 4);
    return k > 1 && src.format() == QImage::Format_ARGB32_Premultiplied && src.width() >= 4 * k && src.height() >= 4 * k;
}

// A wide blur was made over the whole picture: at 3840 x 2160 the shadow of the title strip,
// mostly empty room around a few lines of text, took 20 ms to make at every change of a text.
// TintedBlur with the painted part of Src found already (when it is worked smaller).
static QImage TintedBlurOf(const QImage& src, const QRect& painted, const QColor& color, qreal radius, QPoint* at)
{
    *at = QPoint();
    const int k = std::clamp(int(radius / 4), 1, 4);
    if (!WorkedSmaller(src, radius)) {
        QImage layer = TintImage(src, color);
        BlurImage(layer, radius);
        return layer;
    }
    if (painted.isEmpty())
        return {};
    // BoxBlur's reach on the smaller copy, three passes, in pixels of Src (and a pixel more).
    const int reach = (3 * std::max(1, int(std::lround(radius / k / 2))) + 1) * k;
    const QRect area = painted.adjusted(-reach, -reach, reach, reach) & src.rect();
    const QImage part(src.constBits() + qsizetype(area.top()) * src.bytesPerLine() + qsizetype(area.left()) * 4, area.width(),
        area.height(), src.bytesPerLine(), src.format());
    // The colour is given on the smaller copy: scaling and tinting premultiplied pixels are
    // both linear, so the order does not matter.
    QImage small = part.scaled(std::max(1, area.width() / k), std::max(1, area.height() / k), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    small = TintImage(small, color);
    BoxBlur(small, radius / k);
    QImage layer = small.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(src.devicePixelRatio());
    *at = area.topLeft();
    return layer;
}

QImage TintedBlur(const QImage& src, const QColor& color, qreal radius, QPoint* at)
{
    return TintedBlurOf(src, WorkedSmaller(src, radius) ? PaintedPart(src) : QRect(), color, radius, at);
}

} // namespace ui
