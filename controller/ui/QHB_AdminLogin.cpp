#include "controller/ui/QHB_AdminLogin.h"
#include "controller/core/QHB_UserAdmin.h"
#include "controller/ui/QHB_SelectFromList.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace {

// The PIN input box: the typed characters shown as "*"; a cancelled box answers the empty text.
QString askPIN(const QString& Caption, const QString& PromptText)
{
    QInputDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("PINInputBox"));
    box.setWindowTitle(Caption);
    box.setLabelText(PromptText);
    box.setTextEchoMode(QLineEdit::Password);
    box.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // '*
    box.setTextValue(QString());
    if (box.exec() != QDialog::Accepted) return QString();
    return box.textValue();
}

} // namespace

bool AdminUserLogin()
{
    return RunAdminUserLogin({&SelectFromListDialog, &askPIN});
}
