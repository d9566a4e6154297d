#pragma once
// A screen of the front end behind one small interface: it builds its controls (hidden) on the
// form's scaled layout, owns its state, shows and hides itself, answers the keys of the rows it
// owns and may act on the clock's tick. The shell makes the screens from its one list
// (CreateScreens in frontend/shell/TGX_ScreenList.cpp) and hands a row key to the screen that
// owns the row in focus (Row); a screen reaches the other subsystems through the service
// interfaces of frontend/data/TGX_Services.h and the form only through its host.
#include "frontend/data/TGX_MainVars.h"

#include <QString>
#include <QtGlobal>

namespace ui {
class TRectangle;
class TForm;
class TScaledLayout;
} // namespace ui

// What a screen may ask of the form that holds it.
class tScreenHost
{
public:
    virtual ~tScreenHost() = default;
    // The layout every screen is a child of (1920 x 1080 design units).
    virtual ui::TScaledLayout* Layout() = 0;
    // Posts a key-down of a virtual-key code to the form; it reaches the key handler at the
    // next pump, as a key the user pressed.
    virtual void PostKey(quint16 Key) = 0;
    // The black full-screen rectangle the prompts fade in behind them (Rectangle_Backdrop).
    virtual ui::TRectangle* Backdrop() = 0;
    // Closes the form: the program ends.
    virtual void CloseForm() = 0;
    // The form's window: its input focus, and its controls and timers by name.
    virtual ui::TForm* Form() = 0;
    // Takes the presses of Key (a virtual-key code, no shift) that wait at the head of the
    // form's key queue, behind the key being handled, and returns how many it took: a screen
    // that draws one move for several presses of the same key.
    virtual int TakeQueuedKeys(quint16 Key)
    {
        Q_UNUSED(Key);
        return 0;
    }
    // Whether key presses wait behind the key being handled: an animation whose end the next
    // key replaces may go straight to its last frame.
    virtual bool KeysWaiting() { return false; }
};

class tScreen
{
public:
    virtual ~tScreen() = default;
    // Builds the controls, hidden, on Host's layout (called once, when the form is made).
    virtual void Create(tScreenHost& Host) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Whether the screen answers the keys of Row.
    virtual bool OwnsRow(tRowTypes Row) const = 0;
    // A key of one of its rows: "Up", "Down", "Left", "Right", "EnterOK" or "Back".
    virtual void RowKey(const QString& Key) = 0;
    // The clock's tick (once a second); most screens do nothing.
    virtual void Tick() {}
};
