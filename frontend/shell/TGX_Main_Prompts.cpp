// The form's routines of the shell's prompts that the settings overlay opens: the exit panel,
// the start-up notices, the update prompts and the user picker are screens of the list
// (frontend/views/prompts) that draw themselves and take their clicks and their rows' keys.
#include "frontend/shell/TGX_Main.h"

#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/UpgradeAlert.h"

void TForm1::PrivPol_Button_ViewNowClick(QObject* Sender)
{
    if (auto* notices = FindScreen<tStartupNoticesScreen>())
        notices->ViewNowClick(Sender != nullptr);
}

void TForm1::ShowChangelog()
{
    if (auto* alert = FindScreen<tUpgradeAlertScreen>())
        alert->ShowChangelog();
}
