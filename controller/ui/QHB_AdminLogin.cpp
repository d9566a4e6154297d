/*
 * Supplies the two dialogs of the administrator login, a choice list and a masked PIN box, as
 * callbacks to RunAdminUserLogin and returns its result unchanged.
 */
#include "controller/ui/QHB_AdminLogin.h"
#include "controller/core/QHB_UserAdmin.h"
#include "controller/ui/QHB_Prompt.h"
#include "controller/ui/QHB_SelectFromList.h"
#include "platform/WindowRegistry.h"

#include <QInputDialog>
#include <QLineEdit>

bool AdminUserLogin(QWidget* Parent)
{
    // The PIN input box: the typed characters shown as "*"; a cancelled box answers the empty text.
    const auto askPIN = [Parent](const QString& Caption, const QString& PromptText) {
        QInputDialog box(Parent);
        box.setObjectName(QStringLiteral("PINInputBox"));
        box.setWindowTitle(Caption);
        box.setLabelText(PromptText);
        box.setTextEchoMode(QLineEdit::Password);
        box.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // '*'
        box.setTextValue(QString());
        // Declared after the box, so it is destroyed first, while the box it was registered with
        // still exists.
        TWindowEndpoint endpoint(kMessageFormClass, Caption);
        RegisterBoxEndpoint(endpoint, box, PromptText);
        if (box.exec() != QDialog::Accepted) return QString();
        // OK on an empty field gives empty text too, just as a cancel does.
        return box.textValue();
    };
    const auto choose = [Parent](const QString& Caption, const QString& PromptText, const QStringList& Items) {
        return SelectFromListDialog(Caption, PromptText, Items, Parent);
    };
    return RunAdminUserLogin({choose, askPIN});
}
