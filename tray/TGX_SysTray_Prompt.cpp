/*
 * Shows the program's prompts as modal Qt dialogs and returns a number for the answer. Show turns
 * button flags into a message box and the click into an mr result, while ShowChoice lays out a
 * dialog by hand and returns the position of the pressed button. Both take their icon from the
 * same mapping and hold the caller in a nested event loop until the dialog closes.
 */
#include "tray/TGX_SysTray_Prompt.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace TGX_SysTray {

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

} // namespace

int tTrayPrompt::Show(const QString& text, TMsgDlgType type, unsigned buttons)
{
    struct tButton
    {
        unsigned Flag;
        QMessageBox::StandardButton Button;
        int Result;
    };
    // Read in both directions: flag to button before the box opens, button to result after it
    // closes. With mbYes | mbNo two buttons appear, and a click on No returns mrNo.
    const tButton all[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo}, {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore}};
    QMessageBox box(IconOf(type), QStringLiteral("TGX SysTray Service"), text);
    for (const tButton& b : all)
        if (buttons & b.Flag) box.addButton(b.Button);
    // A mask without a known flag still gets an OK button, so the caller may receive mrOk without
    // having asked for it.
    if (box.buttons().isEmpty()) box.addButton(QMessageBox::Ok);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const tButton& b : all)
        if (b.Button == clicked) return b.Result;
    return mrCancel;
}

int tTrayPrompt::ShowChoice(const QString& caption, const QString& text, TMsgDlgType type, const QStringList& buttons, int defaultButton)
{
    QDialog dialog;
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(800, 400);
    const QMessageBox::Icon icon = IconOf(type);
    int left = 30;
    if (icon != QMessageBox::NoIcon) {
        auto* picture = new QLabel(&dialog);
        const QStyle::StandardPixmap kind = icon == QMessageBox::Warning ? QStyle::SP_MessageBoxWarning
            : icon == QMessageBox::Critical                              ? QStyle::SP_MessageBoxCritical
            : icon == QMessageBox::Question                              ? QStyle::SP_MessageBoxQuestion
                                                                         : QStyle::SP_MessageBoxInformation;
        picture->setPixmap(dialog.style()->standardIcon(kind).pixmap(32, 32));
        picture->setGeometry(20, 30, 32, 32);
        left = 60;
    }
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    label->setGeometry(left, 30, 700, 250);
    label->setFixedWidth(700);
    // With the width already fixed at 700, this changes just the height, to fit the wrapped text.
    label->adjustSize();
    // Stays -1 when the dialog is closed without pressing a button, for instance with Escape.
    int result = -1;
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(buttons[i], &dialog);
        button->setGeometry(150 + 300 * i, 280, 200, button->sizeHint().height());
        if (i == defaultButton) button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &result, i] {
            result = i;
            dialog.accept();
        });
    }
    dialog.exec();
    return result;
}

} // namespace TGX_SysTray
