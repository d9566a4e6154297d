#pragma once
// The front end's three launcher shortcuts: desktop entries in the user's application menu
// ("TGX.desktop", "TGX Movie.desktop", "TGX Music.desktop") that start the front end plain,
// in movie mode or in music mode. Each names the key chord the remote's button sends
// (X-TGX-HotKey); desktops have no common field that binds a hot key, so the tray service grabs
// these chords in the user's X session and starts the front end itself.
#include <QString>
#include <functional>

// The folder of the shortcuts: the user's application entries (DesktopApplicationsFolder).
QString MCEShortcutFolder();

// Writes one shortcut, by its argument text: " -Music" the music shortcut ("Tanager Showcase
// Music Library", Ctrl+Alt+9), " -Movie" the movie shortcut ("Tanager Showcase Movie Library",
// Ctrl+Alt+7), anything else the plain one ("Tanager Showcase", Ctrl+Alt+8). The program is
// ProgramFolder + "TGX", started in ProgramFolder with the argument text's words. Existing
// files are replaced. Log receives the lines of the debug log. True when the file was saved.
bool CreateDesktopShellLink(const QString& Arguments, const QString& ProgramFolder,
    const std::function<void(const QString&)>& Log = {});

// True when the user's session is one where the tray service can grab the shortcut buttons'
// hot keys: an X session (DISPLAY set), not Wayland (WAYLAND_DISPLAY unset, XDG_SESSION_TYPE not
// "wayland").
bool MCEHotKeySessionUsable();
