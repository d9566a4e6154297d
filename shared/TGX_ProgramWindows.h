#pragma once
// Window classes under which the programs register their windows (platform/WindowRegistry.h):
// a second start finds the first through them, and the tray service finds the front end.
#include <QString>

// The front end's main form; its title is "TGX v" + version.
inline const QString kTGXWindowClass = QStringLiteral("TFMAppClass");
// The tray service's window; its title is "TGX SysTray Service v" + version.
inline const QString kSysTrayWindowClass = QStringLiteral("TGX_SysTrayService");
