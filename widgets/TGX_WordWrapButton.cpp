#include "widgets/TGX_WordWrapButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

QFont FittedWrappedFont(const QFont& Font, const QRect& Box, const QString& Text)
{
    QFont f = Font;
    const qreal full = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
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

void TWordWrapButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRect box = rect().adjusted(4, 4, -4, -4);
    p.setFont(FittedWrappedFont(font(), box, text()));
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text());
}
