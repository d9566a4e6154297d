#include "controller/ui/QHB_AdminLogin.h"

#include "controller/ui/QHB_Settings.h"

// Stand-in until the user administration is built: every login succeeds, and the user and
// report tabs stay empty.
bool AdminUserLogin(QWidget*) { return true; }

void TfrmSettings::FillUserAndReportTabs() {}
