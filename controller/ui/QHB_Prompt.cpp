#include "controller/ui/QHB_Prompt.h"

#include "platform/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {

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

QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// Every box shown registers a window endpoint of class "TMessageForm" under its caption, so
// that a script (or a test) can read it and press one of its buttons by caption.
void Register(TWindowEndpoint& endpoint, QDialog& dialog, const QString& text)
{
    endpoint.OnDescribe = [&dialog, text] {
        QString out = QStringLiteral("Text\t") + QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r")) +
            QLatin1Char('\n');
        for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) out += QStringLiteral("Button\t") + b->text().remove(QLatin1Char('&')) + QLatin1Char('\n');
        return out.toUtf8();
    };
    endpoint.OnClickControl = [&dialog](const QString& caption) {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption) {
                b->click();
                return;
            }
    };
    endpoint.OnGrab = [&dialog] { return dialog.grab().toImage(); };
    endpoint.OnClose = [&dialog] { dialog.reject(); };
    endpoint.Listen();
}

} // namespace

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
        button->setGeometry(150 + 300 * i, 280, 200, button->sizeHint().height());
        button->setDefault(i == DefaultButton);
        button->setAutoDefault(i == DefaultButton);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &result, i] {
            result = i;
            dialog.accept();
        });
    }
    TWindowEndpoint endpoint(kMessageFormClass, Caption);
    Register(endpoint, dialog, Text);
    dialog.exec();
    return result;
}

int TQHBPrompt::Show(const QString& text, TMsgDlgType type, unsigned buttons)
{
    struct tButton
    {
        unsigned Flag;
        QMessageBox::StandardButton Button;
        int Result;
    };
    const tButton all[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo}, {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore}};
    QMessageBox box(IconOf(type), QStringLiteral("Tanager Hubkeeper"), text, QMessageBox::NoButton, QApplication::activeWindow());
    for (const tButton& b : all)
        if (buttons & b.Flag) box.addButton(b.Button);
    if (box.buttons().isEmpty()) box.addButton(QMessageBox::Ok);
    TWindowEndpoint endpoint(kMessageFormClass, box.windowTitle());
    Register(endpoint, box, text);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const tButton& b : all)
        if (b.Button == clicked) return b.Result;
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

int TQHBPrompt::ShowChoice(const QString& caption, const QString& text, TMsgDlgType type, const QStringList& buttons, int defaultButton)
{
    return MessageDlgCustomButtons(caption, text, type, defaultButton, buttons);
}
