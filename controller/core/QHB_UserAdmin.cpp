/*
 * Picks the admin account the controller runs under, checks its PIN, and stores or deletes
 * accounts in the shared user list. That list is touched only under DatabaseLock, and the lock is
 * released before anything is saved or shown. Accounts are therefore identified by UserID, as
 * positions can shift between reading and writing.
 */
#include "controller/core/QHB_UserAdmin.h"
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Prompt.h"

QList<int> EnabledAdminIndexes(const QList<tUserAccount>& Users)
{
    QList<int> out;
    // Starts at 1, so the account at position 0 is not offered as a choice.
    for (int i = 1; i < Users.size(); ++i)
        if (Users[i].Admin && Users[i].Enabled) out.append(i);
    return out;
}

QString AdminChoiceText(const tUserAccount& Account)
{
    return QString::number(Account.UserID) + QStringLiteral(") ") + Account.UserName;
}

int AdminIndexForChoice(const QList<tUserAccount>& Users, const QString& Choice)
{
    // Reads the id back from the text AdminChoiceText made: "12) Ann" gives 12. Cutting at the
    // first bracket keeps brackets in the user name harmless.
    const qsizetype close = Choice.indexOf(QLatin1Char(')'));
    if (close < 0) return -1;
    bool ok = false;
    const qint32 id = Choice.left(close).toInt(&ok, 10);
    if (!ok) return -1;
    for (int i = 1; i < Users.size(); ++i)
        if (Users[i].UserID == id) return i;
    return -1;
}

bool RunAdminUserLogin(const TAdminLoginDialogs& Dialogs)
{
    // The accounts are read from a copy: the dialogs below wait for the user, and the lock is
    // never held across a dialog.
    const QList<tUserAccount> users = CopyUserAccounts();
    const QList<int> admins = EnabledAdminIndexes(users);
    // Stays 0 when there is no enabled admin, so the first account is used and its PIN, if it has
    // one, is asked for.
    int chosen = 0;
    if (admins.size() == 1) {
        chosen = admins.first();
    } else if (admins.size() > 1) {
        QStringList items;
        for (int i : admins) items.append(AdminChoiceText(users[i]));
        const QString answer = Dialogs.Choose(QStringLiteral("Select QHB Admin-User"), QStringLiteral("Please select your Admin-User Name:"), items);
        if (answer == QLatin1String("EXIT")) return false;
        chosen = AdminIndexForChoice(users, answer);
        if (chosen < 0) return false;
    }
    UserAdmin.AdminUserIndex = chosen;
    if (chosen >= users.size()) return true; // no accounts at all: nothing to check
    const QString pin = users[chosen].PIN;
    if (!pin.isEmpty() && !QHB.ForgotPIN) {
        const QString answer = Dialogs.AskPIN(QStringLiteral("PIN Required"), QStringLiteral("Please enter your PIN: "));
        if (answer != pin) {
            MessageDlg(QStringLiteral("INCORRECT PIN - EXITING"), TMsgDlgType::mtError, mbOK);
            return false;
        }
    }
    return true;
}

QList<tUserAccount> CopyUserAccounts()
{
    QMutexLocker lock(&DatabaseLock);
    return TGXME.MovieDB.UserDB.Users;
}

bool SaveDatabasesOrTell()
{
    if (SaveDatabases()) return true;
    MessageDlg(cDatabaseSaveFailedText, TMsgDlgType::mtError, mbOK);
    return false;
}

namespace {
// Where the account with Id is now: at Index unless a merge of the sync server moved it.
int currentIndexOf(const QList<tUserAccount>& users, int Index, qint32 Id)
{
    // Index is only a hint. If account 7 was at 3 and a merge moved it to 4, the id at 3 differs
    // and the search returns 4.
    if (Index >= 0 && Index < users.size() && users[Index].UserID == Id) return Index;
    for (int i = 0; i < users.size(); ++i)
        if (users[i].UserID == Id) return i;
    return -1;
}
} // namespace

bool StoreUserAccount(int Index, const tUserAccount& Account)
{
    {
        QMutexLocker lock(&DatabaseLock);
        QList<tUserAccount>& users = TGXME.MovieDB.UserDB.Users;
        const int at = currentIndexOf(users, Index, Account.UserID);
        // The account has disappeared meanwhile: nothing is changed or saved, and no message is
        // shown.
        if (at < 0) return false;
        users[at] = Account;
    }
    // Runs after the block has released the lock, because a failed save opens a message that waits
    // for the user. The change in memory stays even when this returns false.
    return SaveDatabasesOrTell();
}

bool DeleteUserAccount(int Index, qint32 UserID)
{
    {
        QMutexLocker lock(&DatabaseLock);
        QList<tUserAccount>& users = TGXME.MovieDB.UserDB.Users;
        const int at = currentIndexOf(users, Index, UserID);
        if (at < 0) return false;
        // The position was looked up under this same lock, so it cannot shift before the removal.
        users.removeAt(at);
    }
    return SaveDatabasesOrTell();
}
