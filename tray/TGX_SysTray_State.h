#pragma once
// The state of the tray service (one set per process). CurrentMode is also read by other
// threads; every other value belongs to the main thread.
#include "platform/GlobalsReset.h"

#include <QString>
#include <atomic>

namespace TGX_SysTray {

// Index of the active profile (entry of RemCon.Mode); -1 until the first decision. Written
// only by the main thread.
inline std::atomic<int> CurrentMode{-1};
// Title of the window in front at the last check.
inline QString LastFocusTitle;
// Names of the buttons with a long-press action in the active global and application
// profiles, each followed by ";".
inline QString LongPressList;
// The program may change machine-wide settings.
inline bool IsAdmin = false;
// The tray balloon was shown in this run.
inline bool BalloonShown = false;
// Version of the running program, a.b.c.dddd.
inline QString ServiceVersion;
// The front end's folder (the parent of the tray service's own folder), with a trailing '/'.
inline QString InstallFolder;
// InstallFolder + "Logs/DebugLog_TGX_SysTrayService.txt".
inline QString LogFile;

inline void ResetTrayGlobals()
{
    CurrentMode.store(-1);
    LastFocusTitle.clear();
    LongPressList.clear();
    IsAdmin = false;
    BalloonShown = false;
    ServiceVersion.clear();
    InstallFolder.clear();
    LogFile.clear();
}
inline const tGlobalsResetRegistrar TrayGlobalsRegistrar{ResetTrayGlobals};

} // namespace TGX_SysTray
