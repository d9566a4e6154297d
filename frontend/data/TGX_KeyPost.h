#pragma once
// Keys the program posts to itself: a key-down of a virtual-key code queued for a window,
// marked by its scan code so that the window's key handler tells it from a key the user
// pressed.
#include <QString>
#include <QtGlobal>

class QObject;

// Scan code that marks key events this program posted to itself; their virtual-key code is
// the event's native virtual key.
inline constexpr quint32 kSyntheticKeyScanCode = 0x7E5E0000u;

// Posts a key-down of virtual-key code Key (with the shift state Shift) to Target; it reaches
// Target's key handler at the next pump. Text, when given, is the character the key types;
// without it Enter carries "\r" and an unshifted digit its character as the event's text.
void PostVirtualKey(QObject* Target, quint16 Key, quint8 Shift = 0, const QString& Text = QString());
