/*
 * Builds the controller's modal message boxes and makes each one operable from outside through a
 * window endpoint. The two box builders follow one path: create the dialog on the stack, add its
 * buttons, bind a TWindowEndpoint to it with RegisterBoxEndpoint, then block in exec() and turn
 * the outcome into a number. The endpoint's callbacks hold a reference to the dialog, so the
 * endpoint must be declared after the dialog and is then destroyed before it. One builder returns
 * the index of the pressed button, the other an mr code.
 */
#include "controller/ui/QHB_Prompt.h"

#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {

// A type without a case gives NoIcon, which MessageDlgCustomButtons takes as the sign to leave out
// the picture and start the text further left.
QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// The caller filters NoIcon out first, so the default branch stands for the information picture.
QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

// Every box shown registers a window endpoint of class "TMessageForm" under its caption, so
// that a script (or a test) can read it, type into it and press one of its buttons by caption.
void RegisterBoxEndpoint(TWindowEndpoint& endpoint, QDialog& dialog, const QString& text)
{
    // The text is captured by value and the dialog by reference: the items, the choice and the
    // button captions are read afresh at each call, while the message stays as it was at
    // registration.
    endpoint.OnDescribe = [&dialog, text] {
        // The output is one record per line, so line breaks inside a text become the two
        // characters \n or \r; otherwise a two-line message would read as two records.
        const auto escaped = [](QString t) { return t.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r")); };
        QString out = QStringLiteral("Text\t") + escaped(text) + QLatin1Char('\n');
        // A choice list shows its items and the one chosen.
        for (const QComboBox* c : dialog.findChildren<QComboBox*>()) {
            for (int i = 0; i < c->count(); ++i) out += QStringLiteral("Item\t") + escaped(c->itemText(i)) + QLatin1Char('\n');
            out += QStringLiteral("Chosen\t") + escaped(c->currentText()) + QLatin1Char('\n');
        }
        for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) out += QStringLiteral("Button\t") + b->text().remove(QLatin1Char('&')) + QLatin1Char('\n');
        return out.toUtf8();
    };
    // The caption is compared without its & mnemonic marks, in the form that OnDescribe lists it.
    // The first match is clicked and the search ends there; an unknown caption does nothing.
    endpoint.OnClickControl = [&dialog](const QString& caption) {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption) {
                b->click();
                return;
            }
    };
    // A key goes to the control that has the focus, as typed (press, then release).
    endpoint.OnKey = [&dialog](int VirtualKey, int Modifiers) {
        const int key = VirtualKeyToQtKey(quint16(VirtualKey));
        // Zero means that the virtual key has no Qt counterpart, and the key is dropped.
        if (key == 0) return;
        Qt::KeyboardModifiers mods;
        if (Modifiers & kKeyShift) mods |= Qt::ShiftModifier;
        if (Modifiers & kKeyCtrl) mods |= Qt::ControlModifier;
        if (Modifiers & kKeyAlt) mods |= Qt::AltModifier;
        const QString typed = VirtualKeyText(quint16(VirtualKey), (Modifiers & kKeyShift) != 0);
        // With no focused control the dialog itself gets the key, so that keys such as Escape
        // still reach it.
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QKeyEvent press(QEvent::KeyPress, key, mods, typed);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, typed);
        QApplication::sendEvent(target, &release);
    };
    endpoint.OnGrab = [&dialog] { return dialog.grab().toImage(); };
    endpoint.OnClose = [&dialog] { dialog.reject(); };
    // Listening starts last, when all callbacks are in place.
    endpoint.Listen();
}

// Returns the index in Captions of the pressed button, or -1 when the box is closed in another
// way.
int MessageDlgCustomButtons(const QString& Caption, const QString& Text, TMsgDlgType Type, int DefaultButton, const QStringList& Captions, QWidget* Parent)
{
    QDialog dialog(Parent ? Parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("MessageDlgCustomButtons"));
    dialog.setWindowTitle(Caption);
    dialog.setFixedSize(800, 400);
    const QMessageBox::Icon icon = IconOf(Type);
    int left = 30;
    if (icon != QMessageBox::NoIcon) {
        auto* picture = new QLabel(&dialog);
        picture->setPixmap(dialog.style()->standardIcon(PixmapOf(icon)).pixmap(32, 32));
        picture->setGeometry(20, 30, 32, 32);
        // The picture covers x 20 to 52, so the text moves from 30 to 64 and keeps 12 pixels of
        // space.
        left = 64;
    }
    auto* label = new QLabel(Text, &dialog);
    label->setObjectName(QStringLiteral("Message"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(left, 30, 700, 250);
    int result = -1;
    for (int i = 0; i < Captions.size(); ++i) {
        auto* button = new QPushButton(Captions[i], &dialog);
        button->setObjectName(QStringLiteral("Button%1").arg(i));
        // Buttons are 200 wide at a step of 300: the first runs from x 150 to 350, the second from
        // 450 to 650.
        button->setGeometry(150 + 300 * i, 280, 200, button->sizeHint().height());
        button->setDefault(i == DefaultButton);
        // Push buttons in a dialog are auto-default on their own, so this is switched off for the
        // others; a DefaultButton outside the list leaves no default at all.
        button->setAutoDefault(i == DefaultButton);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &result, i] {
            result = i;
            dialog.accept();
        });
    }
    TWindowEndpoint endpoint(kMessageFormClass, Caption);
    RegisterBoxEndpoint(endpoint, dialog, Text);
    dialog.exec();
    return result;
}

int TQHBPrompt::Show(const QString& text, TMsgDlgType type, unsigned buttons)
{
    return ShowCaptioned(QStringLiteral("Tanager Hubkeeper"), text, type, buttons);
}

int TQHBPrompt::ShowCaptioned(const QString& caption, const QString& text, TMsgDlgType type, unsigned buttons)
{
    struct tButton
    {
        unsigned Flag;
        QMessageBox::StandardButton Button;
        int Result;
    };
    // The table is read twice: from flag to button when the box is filled, and from button to
    // result when it has closed.
    const tButton all[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo}, {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore}};
    QMessageBox box(IconOf(type), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    for (const tButton& b : all)
        if (buttons & b.Flag) box.addButton(b.Button);
    // A mask without a known flag still gets a button to close the box with; the table then turns
    // it into mrOk.
    if (box.buttons().isEmpty()) box.addButton(QMessageBox::Ok);
    TWindowEndpoint endpoint(kMessageFormClass, box.windowTitle());
    RegisterBoxEndpoint(endpoint, box, text);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const tButton& b : all)
        if (b.Button == clicked) return b.Result;
    // Reached when the box ended without one of the table's buttons, as when the endpoint rejects
    // it: that counts as Cancel if Cancel was offered.
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

int TQHBPrompt::ShowChoice(const QString& caption, const QString& text, TMsgDlgType type, const QStringList& buttons, int defaultButton)
{
    return MessageDlgCustomButtons(caption, text, type, defaultButton, buttons);
}
