// The choice dialog in dialog units, and the administrator login through the real dialogs.
#include "controller/core/QHB_UserAdmin.h"
#include "controller/core/QHB_Users.h"
#include "controller/core/QHB_Vars.h"
#include "controller/ui/QHB_AdminLogin.h"
#include "controller/ui/QHB_SelectFromList.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"
#include "tests/controller/ui/ControllerUiKit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Checks two things: that the choice dialog derives its geometry from font metrics and returns the
// picked text or "EXIT", and that the administrator login chains this dialog with a PIN box. The
// dialogs block their caller, so a test arms a WhenModal responder first and then makes the call
// that opens the dialog. The login test also reads and changes the shared user table and flags,
// and its three logins build on each other's state.
TEST(SelectFromListDialog, LaidOutInDialogUnitsOfItsFont)
{
    TSelectFromListDialog d("Select QHB Admin-User", "Please select your Admin-User Name:", {"1) User1", "2) User2"});
    // The expected values repeat the integer arithmetic: multiply first, then divide, dropping the
    // remainder. With an average width of 7, 38 units give 38 * 7 / 4 = 66 pixels.
    const QFontMetrics fm(d.font());
    const int avg = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
    EXPECT_EQ(d.DialogUnitsX(180), 180 * avg / 4);
    EXPECT_EQ(d.DialogUnitsY(14), 14 * fm.height() / 8);
    EXPECT_EQ(d.width(), 180 * avg / 4);
    EXPECT_EQ(d.windowTitle(), "Select QHB Admin-User");
    EXPECT_EQ(d.Prompt->pos(), QPoint(8 * avg / 4, 8 * fm.height() / 8));
    EXPECT_TRUE(d.Prompt->wordWrap());
    // QRect's bottom() is top + height - 1, so the + 1 reaches the first row below the label. The
    // 5 after it, like the 15 and 13 further down, is in plain pixels and does not scale with the
    // font.
    EXPECT_EQ(d.Combo->y(), d.Prompt->geometry().bottom() + 1 + 5);
    EXPECT_EQ(d.Combo->width(), 164 * avg / 4);
    EXPECT_FALSE(d.Combo->isEditable());
    EXPECT_EQ(d.Combo->currentText(), "1) User1");
    EXPECT_EQ(d.OKButton->geometry(), QRect(38 * avg / 4, d.Combo->geometry().bottom() + 1 + 15, 50 * avg / 4, 14 * fm.height() / 8));
    EXPECT_EQ(d.CancelButton->x(), 92 * avg / 4);
    EXPECT_TRUE(d.OKButton->isDefault());
    EXPECT_EQ(d.height(), d.OKButton->geometry().bottom() + 1 + 13);
}

TEST(SelectFromListDialog, OKAnswersTheChoiceAndCancelOrEscapeExit)
{
    WhenModal<TSelectFromListDialog>([](TSelectFromListDialog* d) {
        d->Combo->setCurrentIndex(1);
        d->OKButton->click();
    });
    EXPECT_EQ(SelectFromListDialog("c", "p", {"a", "b"}), "b");
    WhenModal<TSelectFromListDialog>([](TSelectFromListDialog* d) { d->CancelButton->click(); });
    EXPECT_EQ(SelectFromListDialog("c", "p", {"a", "b"}), "EXIT");
    WhenModal<TSelectFromListDialog>([](TSelectFromListDialog* d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d, &esc);
    });
    EXPECT_EQ(SelectFromListDialog("c", "p", {"a", "b"}), "EXIT");
}

TEST(AdminUserLogin, TwoAdministratorsAChoiceAndTheMaskedPINBox)
{
    ControllerFolder folder;
    ScopedScriptedPrompts prompts;
    AddUser();
    AddUser();
    AddUser();
    {
        // The lock covers only these writes; the brace releases it before any login runs.
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB.UserDB.Users[2].Admin = true;
        TGXME.MovieDB.UserDB.Users[2].PIN = "2468";
    }
    QStringList items;
    QString echo;
    // Each run appends to the same list, so the items are compared after the first login, before a
    // second run would double them.
    const auto choose = [&items](TSelectFromListDialog* d) {
        for (int i = 0; i < d->Combo->count(); ++i) items.append(d->Combo->itemText(i));
        d->Combo->setCurrentIndex(1);
        d->OKButton->click();
    };
    // The PIN is captured by value because the returned lambda outlives this call, while echo is
    // shared by reference to show whether a box opened.
    const auto typePIN = [&echo](const QString& pin) {
        return [&echo, pin](QInputDialog* box) {
            echo = box->windowTitle() + "|" + box->labelText();
            auto* edit = box->findChild<QLineEdit*>();
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*');
            box->setTextValue(pin);
            box->accept();
        };
    };
    WhenModal<TSelectFromListDialog>(choose);
    // Both responders wait at once, and each reacts only to its own dialog type. The trailing
    // space must make the PIN fail.
    WhenModal<QInputDialog>(typePIN("2468 "));
    EXPECT_FALSE(AdminUserLogin(nullptr));
    EXPECT_EQ(items, (QStringList{"1) User1", "2) User2"}));
    EXPECT_EQ(echo, "PIN Required|Please enter your PIN: ");
    EXPECT_EQ(prompts->shown, QStringList{"INCORRECT PIN - EXITING"});

    WhenModal<TSelectFromListDialog>(choose);
    WhenModal<QInputDialog>(typePIN("2468"));
    EXPECT_TRUE(AdminUserLogin(nullptr));
    // The second entry of the list, combo index 1, stands for user index 2.
    EXPECT_EQ(UserAdmin.AdminUserIndex, 2);

    // "-ForgotPIN": no PIN box.
    QHB.ForgotPIN = true;
    echo.clear();
    // No PIN responder is armed here, so an unexpected PIN box would stay open and block the test.
    WhenModal<TSelectFromListDialog>(choose);
    EXPECT_TRUE(AdminUserLogin(nullptr));
    EXPECT_TRUE(echo.isEmpty());
}
