#pragma once
// The administrator login that guards the controller's settings dialog at every show.
class QWidget;

// Chooses and checks the administrator among the enabled administrator accounts of the user
// database (SelectFromListDialog when there are several, the account's PIN in a masked input
// box when it has one and "-ForgotPIN" was not given) and sets UserAdmin.AdminUserIndex
// (controller/core/QHB_UserAdmin.h). Parent: the settings dialog, the parent of the login's
// own dialogs. False when the login failed or was cancelled: the settings dialog then closes.
bool AdminUserLogin(QWidget* Parent);
