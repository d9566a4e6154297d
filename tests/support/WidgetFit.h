#pragma once
// Measures the texts of a window's controls in the fonts they are drawn in: the controls whose
// text does not fit their box (a cut caption), as "name: text (needs N, has M)".
#include "widgets/TGX_WordWrapButton.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace WidgetFit {

inline QString Cut(const QWidget* w, const QString& text, int needs, int has)
{
    return QStringLiteral("%1: \"%2\" (needs %3, has %4)").arg(w->objectName(), text).arg(needs).arg(has);
}

// The width a single-line text takes in Font (the widest of its lines).
inline int TextWidth(const QFont& Font, const QString& Text)
{
    const QFontMetrics fm(Font);
    int widest = 0;
    for (const QString& line : QString(Text).remove(QLatin1Char('&')).split(QLatin1Char('\n'))) widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// The controls under Root (Root too) whose text is cut. Hidden controls and empty texts count
// as fitting.
inline QStringList CutTexts(const QWidget* Root)
{
    QStringList cut;
    QList<const QWidget*> all{Root};
    for (const QWidget* w : Root->findChildren<QWidget*>()) all << w;
    for (const QWidget* w : all) {
        if (!w->isVisibleTo(Root) && w != Root) continue;
        if (const auto* b = dynamic_cast<const TWordWrapButton*>(w)) {
            // Wrapped at blanks, made smaller at most to half its size: the text must fit the
            // button's inner box in the font it is drawn in.
            const QRect box = b->CaptionBox();
            const QString caption = WrappedCaption(b->text());
            const QFont f = FittedWrappedFont(b->font(), box, caption);
            const QRect need = QFontMetrics(f).boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, caption);
            if (need.width() > box.width() || need.height() > box.height()) cut << Cut(w, b->text(), need.width(), box.width());
        } else if (const auto* c = qobject_cast<const QCheckBox*>(w)) {
            if (!c->text().isEmpty() && c->sizeHint().width() > c->width()) cut << Cut(w, c->text(), c->sizeHint().width(), c->width());
        } else if (const auto* r = qobject_cast<const QRadioButton*>(w)) {
            if (!r->text().isEmpty() && r->sizeHint().width() > r->width()) cut << Cut(w, r->text(), r->sizeHint().width(), r->width());
        } else if (const auto* p = qobject_cast<const QPushButton*>(w)) {
            const int needs = TextWidth(p->font(), p->text()) + 6; // the frame's margins
            if (!p->text().isEmpty() && needs > p->width()) cut << Cut(w, p->text(), needs, p->width());
        } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
                continue;
            const int needs = TextWidth(l->font(), l->text()) + 2 * l->margin() + 2 * l->frameWidth();
            if (needs > l->width()) cut << Cut(w, l->text(), needs, l->width());
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            const int needs = TextWidth(g->font(), g->title()) + 16;
            if (!g->title().isEmpty() && needs > g->width()) cut << Cut(w, g->title(), needs, g->width());
        }
    }
    return cut;
}

} // namespace WidgetFit
