/*
 * Asks the user to pick one text from a drop-down list and returns it, or "EXIT" when the dialog
 * ends without OK. The constructor measures the font first, since the dialog-unit conversions
 * depend on it, and then places prompt, list and buttons from top to bottom, each from the height
 * of the one above. While the dialog runs, a window endpoint lets it be read and answered from
 * outside.
 */
#include "controller/ui/QHB_SelectFromList.h"
#include "controller/ui/QHB_Prompt.h"
#include "platform/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TSelectFromListDialog::TSelectFromListDialog(const QString& Caption, const QString& PromptText, const QStringList& Items, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectFromListDialog"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const QFontMetrics fm(font());
    // Letters totalling 364 pixels give an average of 7, so 164 units become 164 * 7 / 4 = 287
    // pixels. The lower bound of 1 keeps the sizes from becoming zero.
    averageWidth_ = qMax(1, fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52);
    height_ = qMax(1, fm.height());

    Prompt = new QLabel(PromptText, this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setWordWrap(true);
    const int labelWidth = DialogUnitsX(164);
    Prompt->move(DialogUnitsX(8), DialogUnitsY(8));
    Prompt->setFixedWidth(labelWidth);
    // A height of zero or less means that the label has no wrapped height to offer; one text line
    // is used then.
    Prompt->setFixedHeight(Prompt->heightForWidth(labelWidth) > 0 ? Prompt->heightForWidth(labelWidth) : fm.height());

    Combo = new QComboBox(this);
    Combo->setObjectName(QStringLiteral("Combo"));
    Combo->setEditable(false);
    Combo->addItems(Items);
    // An empty list has no item to select, and OK then returns an empty text.
    Combo->setCurrentIndex(Items.isEmpty() ? -1 : 0);
    Combo->setGeometry(Prompt->x(), Prompt->y() + Prompt->height() + 5, DialogUnitsX(164), Combo->sizeHint().height());

    const int buttonTop = Combo->y() + Combo->height() + 15;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    // The two buttons cover units 38 to 142 of the 180, which leaves 38 on either side.
    OKButton->setGeometry(DialogUnitsX(38), buttonTop, DialogUnitsX(50), DialogUnitsY(14));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(DialogUnitsX(92), buttonTop, DialogUnitsX(50), DialogUnitsY(14));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects as well

    setFixedSize(DialogUnitsX(180), buttonTop + OKButton->height() + 13);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

int TSelectFromListDialog::DialogUnitsX(int Units) const
{
    // Multiplying before dividing keeps the fraction: 50 * 7 / 4 is 87, while 7 / 4 first would
    // give 50.
    return Units * averageWidth_ / 4;
}

int TSelectFromListDialog::DialogUnitsY(int Units) const
{
    return Units * height_ / 8;
}

QString SelectFromListDialog(const QString& Caption, const QString& Prompt, const QStringList& Items, QWidget* Parent)
{
    TSelectFromListDialog dialog(Caption, Prompt, Items, Parent);
    // Declared after the dialog, so that it goes first: its callbacks refer to the dialog.
    TWindowEndpoint endpoint(kMessageFormClass, Caption);
    RegisterBoxEndpoint(endpoint, dialog, Prompt);
    if (dialog.exec() != QDialog::Accepted) return QStringLiteral("EXIT");
    return dialog.Combo->currentText();
}
