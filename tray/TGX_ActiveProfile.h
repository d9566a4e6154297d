#pragma once
// Which remote profile is active: the application profile whose window-title text the title
// of the window in front contains (the last such profile wins), else a global profile.
#include "shared/TGX_Types_RemoteControl.h"
#include "tray/TGX_SysTray_Output.h"

class IActiveWindowTitle;

namespace TGX_SysTray {

// The characters of a title that are compared.
inline constexpr int kTitleChars = 255;

// The global mode in force: 0 when profile 0 is enabled, else 1; -1 when the configuration
// has no such profile (a missing profile counts as disabled).
int GlobalMode(const TRemoteControl& RC);
// The name of the active profile for the log lines; "(none)" when no profile is active.
QString ActiveProfileName(const TRemoteControl& RC, int Mode);

// Reads the title of the window in front and, when it changed since the last check,
// decides the active profile (CurrentMode, the modes' HasFocus), writes the change to the
// log and the view, and rebuilds LongPressList.
void ActiveFocusChanged(IActiveWindowTitle& Titles, TRemoteControl& RC, const tTrayOutput& Out);
// LongPressList := the buttons with a long-press action in the global mode, then in the
// active application mode (CurrentMode 2 or more), each name followed by ";".
void BuildLongPressList(const TRemoteControl& RC);

} // namespace TGX_SysTray
