/*
 * The style paints the button without text, then the caption goes on top, measured and drawn with
 * the same box and flags so that both wrap alike.
 */
#include "widgets/TGX_WordWrapButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

QString WrappedCaption(const QString& Text)
{
    QString t = Text;
    for (qsizetype i = 0; i + 1 < t.size(); ++i)
        if (t[i] == QLatin1Char(' ') && (t[i + 1] == QLatin1Char(')') || t[i + 1] == QLatin1Char(']'))) t[i] = QChar(0x00A0);
    return t;
}

QFont FittedWrappedFont(const QFont& Font, const QRect& Box, const QString& Text)
{
    QFont f = Font;
    const qreal full = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
    // From 10 points the last size tried is about 5.3, as 4.8 is below half; it is returned even
    // if the text still does not fit.
    for (qreal size = full; size >= full / 2; size *= 0.9) {
        if (Font.pointSizeF() > 0)
            f.setPointSizeF(size);
        else
            f.setPixelSize(qMax(1, int(size)));
        const QRect need = QFontMetrics(f).boundingRect(Box, Qt::AlignCenter | Qt::TextWordWrap, Text);
        if (need.width() <= Box.width() && need.height() <= Box.height())
            break;
    }
    return f;
}

QRect TWordWrapButton::CaptionBox() const
{
    // A height of 20 with a 16 pixel font gives 2; the bound 0 keeps a taller font from pushing
    // the box outside the button.
    const int vertical = qBound(0, (height() - QFontMetrics(font()).height()) / 2, 4);
    return rect().adjusted(4, vertical, -4, -vertical);
}

void TWordWrapButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Otherwise the style would draw the caption too, under the wrapped one.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRect box = CaptionBox();
    const QString caption = WrappedCaption(text());
    p.setFont(FittedWrappedFont(font(), box, caption));
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, caption);
}
