/*
 * Builds labels, check boxes, buttons, digit edits and drop-down lists at fixed pixel positions,
 * and sets what the lists show. The builders create a widget under its parent, which then owns it,
 * and pass it through Place before adding settings of their own. In the lists, index -1 stands for
 * no selection: List and ScheduleLists leave it so, SelectText falls back to it, and Selected
 * turns it into an empty string.
 */
#include "widgets/TGX_DialogControls.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace DialogControls {

QLabel* Text(QWidget* parent, const QString& text, int x, int y, int w, int h, const QString& name)
{
    auto* l = Place(new QLabel(text, parent), name, x, y, w, h);
    l->setWordWrap(h > 24);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QCheckBox* Check(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    return Place(new QCheckBox(text, parent), name, x, y, w, h);
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* b = Place(new QPushButton(text, parent), name, x, y, w, h);
    // Push buttons in a QDialog are auto-default, so without this Enter could press the button.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* NumberEdit(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* e = Place(new QLineEdit(parent), name, x, y, w, 22);
    // The pattern also matches an empty string and sets no length limit, so readers of the text
    // must cope with both.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setAlignment(Qt::AlignCenter);
    return e;
}

QComboBox* List(QWidget* parent, const QString& name, const QStringList& items, int x, int y, int w)
{
    auto* c = Place(new QComboBox(parent), name, x, y, w, 24);
    c->addItems(items);
    // Adding items to an empty combo box selects the first one, so the selection is cleared
    // afterwards.
    c->setCurrentIndex(-1);
    return c;
}

bool SelectText(QComboBox* c, const QString& text)
{
    const int i = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    c->setCurrentIndex(i);
    return i >= 0;
}

QString Selected(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

// An unknown frequency empties Day but leaves both enabled states as they were; the items of Time
// are not touched.
void ScheduleLists(QComboBox* Day, QComboBox* Time, const QString& Freq)
{
    static const QStringList weekDays = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
        QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    Day->clear();
    if (Freq == QLatin1String("Disabled")) {
        Day->setEnabled(false);
        Time->setEnabled(false);
    } else if (Freq == QLatin1String("Daily")) {
        Day->setEnabled(false);
        Time->setEnabled(true);
    } else if (Freq == QLatin1String("Weekly")) {
        Day->setEnabled(true);
        Time->setEnabled(true);
        Day->addItems(weekDays);
    } else if (Freq == QLatin1String("Monthly")) {
        Day->setEnabled(true);
        Time->setEnabled(true);
        for (int d = 1; d <= 31; ++d) Day->addItem(QString::number(d));
    }
    Day->setCurrentIndex(-1);
}

void CheckRow(const QList<QCheckBox*>& Row, int X, int Y, int Room, int Gap, int Height)
{
    if (Row.isEmpty()) return;
    QFont font = Row.first()->font();
    // Measuring also applies the font, so the boxes keep the last size tried, even when the row
    // still does not fit. Three boxes 100 wide with Gap 4 need 308. A font sized in pixels reports
    // -1 points and is not shrunk.
    const auto needed = [&] {
        int sum = Gap * int(Row.size() - 1);
        for (QCheckBox* c : Row) {
            c->setFont(font);
            sum += c->sizeHint().width();
        }
        return sum;
    };
    while (needed() > Room && font.pointSizeF() > 6) font.setPointSizeF(font.pointSizeF() - 0.5);
    int x = X;
    for (QCheckBox* c : Row) {
        c->setGeometry(x, Y, c->sizeHint().width(), Height);
        x += c->width() + Gap;
    }
}

} // namespace DialogControls
