#pragma once
// The user administration of the settings dialog without its widgets: the dialog's state
// (which account is shown, who logged in), the administrator login, and the changes of the
// user array with the save that follows each, all under DatabaseLock.
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct tUserAdminVars
{
    qint32 SelectedUserIndex = 0; // the account shown on the user tab; 0 = none
    qint32 AdminUserIndex = -1;   // the account that passed the administrator login; -1 = none yet
    bool NewUserPending = false;  // an account was added and not saved yet
};
inline tUserAdminVars UserAdmin;

#include "platform/GlobalsReset.h"
inline void ResetUserAdminVars()
{
    UserAdmin = tUserAdminVars{};
}
inline const tGlobalsResetRegistrar UserAdminVarsRegistrar{ResetUserAdminVars};

// ---- Administrator login

// The accounts from index 1 on that are enabled administrators, in array order.
QList<int> EnabledAdminIndexes(const QList<tUserAccount>& Users);
// The choice text of an account: UserID + ") " + UserName.
QString AdminChoiceText(const tUserAccount& Account);
// The account a choice text names: the text before the first ")" read as a user id, the
// first account from index 1 on with that id; -1 when the text holds no id or none matches.
int AdminIndexForChoice(const QList<tUserAccount>& Users, const QString& Choice);

// The dialogs the login asks through. Choose answers "EXIT" when cancelled; AskPIN answers
// the typed text, or the empty text when cancelled.
struct TAdminLoginDialogs
{
    std::function<QString(const QString& Caption, const QString& PromptText, const QStringList& Items)> Choose;
    std::function<QString(const QString& Caption, const QString& PromptText)> AskPIN;
};

// AdminUserLogin: picks the administrator (the default user when there is none, the only one,
// or the one chosen from "Select QHB Admin-User"), asks its PIN unless it has none or
// QHB.ForgotPIN is set, and sets UserAdmin.AdminUserIndex. A wrong PIN shows
// "INCORRECT PIN - EXITING" through the prompt service. False when the login failed.
bool RunAdminUserLogin(const TAdminLoginDialogs& Dialogs);

// ---- Changes of the user array (each under DatabaseLock, then SaveDatabases)

// A copy of the accounts, taken under DatabaseLock.
QList<tUserAccount> CopyUserAccounts();
// Replaces the account at Index (found by Account.UserID should a merge have moved it) with
// Account in one step and saves the databases. False when the account no longer exists
// (nothing is written) or when the save failed (shown through the prompt).
bool StoreUserAccount(int Index, const tUserAccount& Account);
// Removes the account with UserID at Index (found by its id should it have moved; later
// accounts move up) and saves the databases. Watch events and watch lists of the account
// stay. False when the account does not exist or the save failed.
bool DeleteUserAccount(int Index, qint32 UserID);
// SaveDatabases; a failure is shown through the prompt service. True when saved.
bool SaveDatabasesOrTell();

// The text shown when the databases could not be saved after a change.
inline const QString cDatabaseSaveFailedText =
    QStringLiteral("The changes could not be saved to the database files. They stay in effect until QHB closes; see the console for the cause.");
