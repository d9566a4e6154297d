#pragma once
// The administrator login that guards the settings dialog at every show.

// AdminUserLogin: chooses the administrator (SelectFromListDialog when there are several
// enabled ones), asks its PIN in a masked input box and sets UserAdmin.AdminUserIndex
// (controller/core/QHB_UserAdmin.h). False when the login failed; the dialog then closes.
bool AdminUserLogin();
