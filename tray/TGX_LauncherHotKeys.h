#pragma once
// The launcher hot keys of the MCE remote's shortcut buttons. The front end's remote update
// writes three launcher entries ("TGX.desktop", "TGX Movie.desktop", "TGX Music.desktop") whose
// X-TGX-HotKey names the chord the receiver sends for the chosen button ("Ctrl+Alt+8", ...).
// The tray service grabs those chords in the X session, and the keys the receiver's kernel
// keymap gives the same buttons (KEY_PROG1 to KEY_PROG3, the X session's XF86Launch1 to
// XF86Launch3), and starts the front end (or brings it forward) in the entry's mode.
#include "shared/TGX_Types_RemoteControl.h"

#include <QList>
#include <QString>

namespace TGX_SysTray {

struct tLauncherHotKey
{
    QString Entry;         // the entry's file name
    TRemConActions Action; // rcaLaunchTGX, rcaLaunchTGXMovie or rcaLaunchTGXMusic
    QString Text;          // the entry's hot key as written ("Ctrl+Alt+7")
    int Modifiers = 0;     // platform/WindowRegistry.h key flags
    int Key = 0;           // virtual key
    quint32 OwnKeysym = 0; // the key of the kernel keymap (XF86Launch1..3)
};

// "Ctrl+Alt+7" into key flags and a virtual key (a digit, a letter or F1..F24; Ctrl, Alt,
// Shift and Win in any order and letter case); false for anything else.
bool ParseLauncherHotKey(const QString& Text, int* Modifiers, int* Key);

// The hot keys of the entries in Folder (trailing '/') that exist and name a hot key the parser
// takes, in the order launch, movie, music.
QList<tLauncherHotKey> ReadLauncherHotKeys(const QString& Folder);

} // namespace TGX_SysTray
