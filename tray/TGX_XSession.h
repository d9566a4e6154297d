#pragma once
// The tray service in the user's X session: key chords pressed for the window that has the
// keyboard focus (the X server's XTest extension), and the launcher hot keys grabbed on the
// root window. Under Wayland (WAYLAND_DISPLAY set, or an XDG session type of "wayland") and
// without DISPLAY there is no X session to press keys in: the chord sink is then unavailable
// and no hot key is grabbed.
#include "tray/TGX_ButtonActions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace TGX_SysTray {

// True when an X session can take the tray's keys (DISPLAY set, not a Wayland session).
bool XSessionUsable();

// The chord sink of the X session: the modifiers (Alt, Ctrl, Shift, Win in that order), the key
// held 10 ms, the modifiers released (Win, Shift, Alt, Ctrl). Available() is false without a
// usable X session or without XTest.
std::unique_ptr<IKeyChordSink> CreateXTestKeyChordSink();

// The X keysym of a virtual key; 0 when it has none.
quint32 KeysymOfVirtualKey(int Key);

// One launcher hot key: a chord (the modifiers as virtual-key flags of platform/WindowRegistry.h,
// the key as a virtual key) or a key of its own (Keysym, no modifiers), and what it runs.
struct tHotKey
{
    int Modifiers = 0;
    int Key = 0;
    quint32 Keysym = 0; // used when Key is 0
    std::function<void()> Run;
};

// Grabs hot keys on the X session's root window and runs them on the thread that made it (its
// events arrive through a socket notifier). Without a usable X session it grabs nothing.
class tHotKeyGrabber : public QObject
{
    Q_OBJECT
public:
    explicit tHotKeyGrabber(QObject* parent = nullptr);
    ~tHotKeyGrabber() override;

    // Grabs the keys (an earlier set is released first). Lines (e.g. a key another program holds)
    // go to Report. The number of keys grabbed.
    int Grab(const QList<tHotKey>& Keys, QStringList* Report = nullptr);
    void Release();

private:
    void ReadEvents();
    struct tImpl;
    std::unique_ptr<tImpl> d_;
};

} // namespace TGX_SysTray
