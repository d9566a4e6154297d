/*
 * Draws a single run of text in a control, wrapped or cut short with an ellipsis, and can size the
 * control to that text. Setters that affect the measured size go through Changed(), which
 * measures, resizes and repaints; the others only ask for a repaint. Measuring and painting share
 * the same alignment flags and the same removal of '&' markers, so they agree on what is shown.
 * Large text is kept as a picture between paints, and a label with neither text nor children is
 * flagged to the scene as having no contents.
 */
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiBlit.h"
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QPainter>
#include <cmath>

namespace ui {

static const QChar kEllipsis(0x2026);

// Tries ever shorter prefixes, so the first that fits is the longest. Even when the ellipsis alone
// is wider than the width it is returned, so the result can still overflow.
QString TrimText(const QString& text, const QFont& font, qreal width, TTextTrimming trimming)
{
    const QFontMetricsF fm(font);
    if (trimming == TTextTrimming::None || fm.horizontalAdvance(text) <= width)
        return text;
    // Longest prefix (cut as the mode says) that fits with the ellipsis.
    QString best;
    for (qsizetype n = text.size() - 1; n >= 0; --n) {
        // In Word mode a cut is allowed only at the first space after a word: "Open the file" is
        // tried at 8 ("Open the…"), then 4 ("Open…"), then 0, the bare ellipsis.
        if (trimming == TTextTrimming::Word && n > 0 && !(text.at(n).isSpace() && !text.at(n - 1).isSpace()))
            continue;
        const QString candidate = text.left(n).trimmed() + kEllipsis;
        if (fm.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return QString(kEllipsis);
}

// Drops single '&' markers and turns a doubled one into a literal '&': "&Save && exit" becomes
// "Save & exit". A lone '&' at the end is dropped too.
QString AcceleratorText(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            out += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            out += QLatin1Char('&');
            ++i;
        }
    }
    return out;
}

TLabel::TLabel(TControl* parent, const QString& name)
    : TControl(parent, name)
{
    SetHitTest(false);
    SetSize(120, 17);
}

void TLabel::Changed()
{
    // adjusting_ keeps a Resized() that arrives during the size change from measuring again.
    // Wrapped text keeps its width and only the height follows. Sizes are rounded up because a
    // width of 41 for text 41.2 wide would make DisplayedText() trim it.
    if (autoSize_ && !adjusting_) {
        adjusting_ = true;
        const QSizeF s = TextSize();
        if (settings_.WordWrap)
            SetHeight(std::ceil(s.height()));
        else
            SetSize(std::ceil(s.width()), std::ceil(s.height()));
        adjusting_ = false;
    }
    update();
}

void TLabel::Resized()
{
    // Only wrapped text has a height that depends on the width, so other labels need no new
    // measurement here.
    if (autoSize_ && settings_.WordWrap && !adjusting_)
        Changed();
}

QRectF TLabel::DrawnSceneRect() const
{
    // An effect can draw beyond the item's own bounds, so its rectangle is used when there is one.
    return mapRectToScene(graphicsEffect() ? graphicsEffect()->boundingRect() : boundingRect());
}

// Before is the place last drawn, in scene coordinates. The repaint has to be asked for before the
// flag is set, or the old text could stay on screen.
void TLabel::SyncContents(const QRectF& Before)
{
    const bool none = DrawsNothing() && childItems().isEmpty();
    if (bool(flags() & ItemHasNoContents) == none)
        return;
    // The scene leaves an item without contents out of its repaints, the repaint of what it
    // drew last included: that is asked for here.
    if (none && scene() && isVisible())
        scene()->update(Before);
    setFlag(ItemHasNoContents, none);
}

QVariant TLabel::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemChildAddedChange)
        setFlag(ItemHasNoContents, false);
    else if (change == ItemVisibleHasChanged || change == ItemChildRemovedChange)
        SyncContents(DrawnSceneRect());
    return TControl::itemChange(change, value);
}

void TLabel::SetText(const QString& text)
{
    if (text == text_)
        return;
    // Taken before the text changes, since Changed() may shrink the control and the old area would
    // then be lost.
    const QRectF before = DrawnSceneRect();
    text_ = text;
    // Paint() returns at once for empty text, so the kept picture has to be released here.
    if (text_.isEmpty()) {
        drawnText_ = QImage();
        drawnTextKey_.clear();
    }
    Changed();
    SyncContents(before);
}

void TLabel::SetTextSettings(const TTextSettings& s)
{
    settings_ = s;
    Changed();
}

void TLabel::SetFont(const QString& family, qreal size)
{
    settings_.Font.Family = family;
    settings_.Font.Size = size;
    Changed();
}

void TLabel::SetFontSize(qreal size)
{
    settings_.Font.Size = size;
    Changed();
}

void TLabel::SetFontColor(const QColor& c)
{
    settings_.FontColor = c;
    update();
}

void TLabel::SetHorzAlign(TTextAlign a)
{
    settings_.HorzAlign = a;
    update();
}

void TLabel::SetVertAlign(TTextAlign a)
{
    settings_.VertAlign = a;
    update();
}

void TLabel::SetWordWrap(bool w)
{
    settings_.WordWrap = w;
    Changed();
}

void TLabel::SetTrimming(TTextTrimming t)
{
    // TextSize() measures the untrimmed text, so trimming never alters the automatic size and a
    // repaint is enough.
    settings_.Trimming = t;
    update();
}

void TLabel::SetAutoSize(bool a)
{
    autoSize_ = a;
    Changed();
}

int TLabel::Flags() const
{
    int f = 0;
    switch (settings_.HorzAlign) {
    case TTextAlign::Leading: f |= Qt::AlignLeft; break;
    case TTextAlign::Center: f |= Qt::AlignHCenter; break;
    case TTextAlign::Trailing: f |= Qt::AlignRight; break;
    }
    switch (settings_.VertAlign) {
    case TTextAlign::Leading: f |= Qt::AlignTop; break;
    case TTextAlign::Center: f |= Qt::AlignVCenter; break;
    case TTextAlign::Trailing: f |= Qt::AlignBottom; break;
    }
    if (settings_.WordWrap)
        f |= Qt::TextWordWrap;
    return f;
}

QString TLabel::DisplayedText() const
{
    const QString shown = AcceleratorText(text_);
    if (settings_.WordWrap)
        return shown;
    // Markers are removed before trimming, so the width compared is that of the text really drawn.
    return TrimText(shown, MakeFont(settings_.Font), Width(), settings_.Trimming);
}

QSizeF TLabel::TextSize() const
{
    const QFontMetricsF fm(MakeFont(settings_.Font));
    if (settings_.WordWrap) {
        // The height of 1e6 leaves the wrapped lines as much room as they need; the result is at
        // least one line high, even for empty text.
        const QRectF r = fm.boundingRect(QRectF(0, 0, Width(), 1e6), Flags(), AcceleratorText(text_));
        return QSizeF(r.width(), std::max(r.height(), fm.height()));
    }
    return QSizeF(fm.horizontalAdvance(AcceleratorText(text_)), fm.height());
}

QRectF TLabel::InkRect() const
{
    const QString shown = DisplayedText();
    if (shown.isEmpty())
        return QRectF();
    const QFontMetricsF fm(MakeFont(settings_.Font));
    const QRectF drawn = fm.boundingRect(LocalRect(), Flags(), shown);
    // The same margin of 2 units that Paint() clips to, so ink outside it is not counted.
    return drawn.intersected(LocalRect().adjusted(-2, -2, 2, 2));
}

void TLabel::Paint(QPainter* painter)
{
    if (text_.isEmpty())
        return;
    // Glyphs larger than 64 device pixels Qt draws as outlines, filled anew at every paint: a
    // line of the design's 34-unit text at 3840 x 2160 took a millisecond or two, at every
    // frame that repainted it. Such a text is filled once into a picture of its own, at the
    // same place within the device's pixels (so the same pixels), and copied from then on.
    const QTransform t = painter->deviceTransform();
    const QFont font = MakeFont(settings_.Font);
    const QTransform world = painter->worldTransform();
    // What the device adds to the painter's own transform, such as the offset of a redirected
    // paint. The picture is used only if this is a shift by whole pixels.
    const QTransform base = world.inverted() * t;
    const qreal size = font.pixelSize();
    // Compares squares, so no root is needed: a 34-unit font at scale 2 both ways gives 34 * 34 *
    // 4 = 4624, above 4096, while at scale 1.5 it gives 2601 and is drawn directly. Rotated or
    // mirrored text is also drawn directly.
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0 && size * size * t.determinant() > 64.0 * 64.0 &&
        base.type() <= QTransform::TxTranslate && base.dx() == std::round(base.dx()) && base.dy() == std::round(base.dy())) {
        const QRectF clip = LocalRect().adjusted(-2, -2, 2, 2);
        const QRect pixels = t.mapRect(clip).toAlignedRect();
        if (pixels.isEmpty())
            return;
        const QString shown = DisplayedText();
        // Only the fraction of the position is in the key: moving from 10.25 to 11.25 reuses the
        // picture, moving to 11.5 fills it anew. Anything else that changes the picture's look
        // must be added here, or a stale one is copied.
        const QString key = shown + QChar(0x1F) + QString::number(Flags()) + QChar(0x1F) + font.key() + QChar(0x1F) +
            settings_.FontColor.name(QColor::HexArgb) + QStringLiteral("|%1,%2|%3,%4,%5,%6|%7,%8").arg(Width()).arg(Height()).arg(t.m11()).arg(t.m22()).arg(t.dx() - std::floor(t.dx())).arg(t.dy() - std::floor(t.dy())).arg(pixels.width()).arg(pixels.height());
        if (key != drawnTextKey_) {
            drawnText_ = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            drawnText_.fill(Qt::transparent);
            QPainter p(&drawnText_);
            // The shift comes after t, in device pixels, so the glyphs keep their fractional
            // position inside the picture.
            p.setTransform(t * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            p.setFont(font);
            p.setPen(settings_.FontColor);
            p.setRenderHints(painter->renderHints() | QPainter::TextAntialiasing);
            p.setClipRect(clip);
            p.drawText(LocalRect(), Flags(), shown);
            p.end();
            drawnTextKey_ = key;
        }
        painter->save();
        // Set while the local transform still holds, because clip is in local units.
        painter->setClipRect(clip); // as the text itself is drawn below
        painter->resetTransform();
        // With the transform reset the painter still applies base, so its shift is taken off: a
        // left edge at device pixel 150 with a base shift of 100 is drawn at 50.
        DrawImageHere(painter, pixels.topLeft() - QPoint(qRound(base.dx()), qRound(base.dy())), drawnText_);
        painter->restore();
        return;
    }
    // Text drawn directly needs no picture, so one left from a larger scale is let go.
    drawnText_ = QImage();
    drawnTextKey_.clear();
    painter->save();
    painter->setFont(MakeFont(settings_.Font));
    painter->setPen(settings_.FontColor);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setClipRect(LocalRect().adjusted(-2, -2, 2, 2));
    painter->drawText(LocalRect(), Flags(), DisplayedText());
    painter->restore();
}

TText::TText(TControl* parent, const QString& name)
    : TLabel(parent, name)
{
    // Runs after the TLabel constructor and overrides its defaults: this variant takes part in hit
    // testing and centres its text.
    SetHitTest(true);
    SetHorzAlign(TTextAlign::Center);
    SetVertAlign(TTextAlign::Center);
    SetSize(50, 50);
}

} // namespace ui
