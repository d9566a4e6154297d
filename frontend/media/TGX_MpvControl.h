#pragma once
// Keys for the mpv this program started: the name mpv's input gives a key of the keyboard or
// the remote, and that key pressed in mpv through its control socket, as if in its window.
#include <QString>

// mpv's name of a virtual key with its shift state (ssShift, ssAlt, ssCtrl): "SPACE", "LEFT",
// "Ctrl+RIGHT", "q", "Q" (a letter with Shift), "PLAYPAUSE"; the remote's keys as the front
// end reads them (fast forward and rewind, channel up and down) by what they do. Empty for a
// key mpv has no name for.
QString MpvKeyName(quint16 Key, quint8 Shift);

// Presses the key KeyName in the mpv listening on Socket (its "keypress" command) and waits,
// at most TimeoutMs, for mpv's answer; true when mpv took it.
bool PressKeyInMpv(const QString& Socket, const QString& KeyName, int TimeoutMs = 1000);
