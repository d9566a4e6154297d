#pragma once
// Whether the desktop has a system tray that a window can hide into (Qt tells); where it has
// none, a window minimises instead, so that it can still be found. TGX_SYSTEM_TRAY=1 or 0 says
// so instead of the desktop (tests run offscreen, where there is no tray). The tray service,
// which does not reach widgets/, has the same rule in tray/TGX_SysTray_Form.cpp.
#include <QByteArray>
#include <QSystemTrayIcon>

inline bool SystemTrayAvailable()
{
    const QByteArray forced = qgetenv("TGX_SYSTEM_TRAY");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return QSystemTrayIcon::isSystemTrayAvailable();
}
