// The music screensaver timer of the form, found by its name.
#include "frontend/views/music/MusicScreenSaverTimer.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/views/common/TGX_Screen.h"
#include "platform/ui/UiForm.h"
#include "platform/ui/UiTimer.h"

#include <algorithm>

// Looks the screensaver timer up by name on every call and keeps no pointer to it. Stopping and
// arming both go through this lookup, so without a form or a timer they do nothing.
ui::TTimer* MusicScreenSaverTimer(tScreenHost& Host)
{
    ui::TForm* form = Host.Form();
    return form ? form->findChild<ui::TTimer*>(QStringLiteral("Timer_MusicScreenSaverUpdate"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void StopMusicScreenSaverTimer(tScreenHost& Host)
{
    if (ui::TTimer* t = MusicScreenSaverTimer(Host))
        t->SetEnabled(false);
}

void ArmMusicScreenSaverTimer(tScreenHost& Host)
{
    if (ui::TTimer* t = MusicScreenSaverTimer(Host)) {
        t->SetEnabled(false);
        // A delay of 0 or less is raised to 1 ms, so the interval stays positive.
        t->SetInterval(std::max(1, Settings.MusicScreenSaverDelay * 1000));
        t->SetEnabled(true);
    }
}
