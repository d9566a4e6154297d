/*
 * Sends key chords into the X session and listens for global hot keys there, each over its own xcb
 * connection with a copy of the keyboard mapping. A chord goes from virtual key to keysym to
 * keycode and leaves as XTEST press and release events, confirmed by a round trip to the server.
 * The grabber uses the same translation to grab keys on the root window, and a socket notifier
 * brings their presses into the Qt event loop, where the callbacks run. The sink serialises its
 * callers with a mutex; the grabber has none and belongs to one thread.
 */
#include "tray/TGX_XSession.h"

#include "shared/TGX_MCEShortcuts.h"
#include "shared/TGX_VirtualKeys.h"
#include "platform/WindowRegistry.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QSocketNotifier>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <poll.h>
#include <vector>

namespace TGX_SysTray {

// The pieces the sink and the grabber share (a named namespace: the grabber's private part
// holds a connection).
namespace xsession {

// How long one question to the X server may take.
constexpr int kXReplyTimeoutMs = 1000;
// How long a key is held.
constexpr unsigned long kKeyHoldMs = 10;

// Keysyms of the modifiers and of the keys without a Latin-1 character.
constexpr quint32 kXK_Alt_L = 0xffe9, kXK_Control_L = 0xffe3, kXK_Shift_L = 0xffe1, kXK_Super_L = 0xffeb;
constexpr quint32 kXK_Num_Lock = 0xff7f, kXK_Caps_Lock = 0xffe5;

// The reply to request seq, waiting at most kXReplyTimeoutMs; nullptr without one.
void* XReply(xcb_connection_t* c, unsigned int seq)
{
    // Requests wait in xcb's buffer until flushed; without this the loop could wait for the answer
    // to a question never sent.
    xcb_flush(c);
    QElapsedTimer t;
    t.start();
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // True also when the server answered with an error: reply is then null, so the caller sees
        // the same result as on a timeout. A reply that is returned must be released with free.
        if (xcb_poll_for_reply(c, seq, &reply, &error)) {
            std::free(error);
            return reply;
        }
        // Recomputed each round because poll also wakes for events and other replies: after 300 ms
        // of unrelated traffic, at most 700 ms remain.
        const qint64 left = kXReplyTimeoutMs - t.elapsed();
        if (left <= 0 || xcb_connection_has_error(c)) break;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, int(left));
    }
    // Lets xcb drop an answer that arrives late instead of keeping it queued.
    xcb_discard_reply(c, seq);
    return nullptr;
}

// A connection to the X session with its keyboard mapping.
struct tXConnection
{
    ~tXConnection() { Disconnect(); }

    // Meant to be called before each use: a working connection is kept, a broken one is replaced.
    // The keyboard mapping is read once per connection.
    bool Connect()
    {
        if (c && !xcb_connection_has_error(c)) return true;
        Disconnect();
        if (!XSessionUsable()) return false;
        int screenNumber = 0;
        c = xcb_connect(nullptr, &screenNumber);
        // xcb_connect reports failure through an object in an error state, not through null, and
        // that object still has to be handed to xcb_disconnect.
        if (!c || xcb_connection_has_error(c)) {
            Disconnect();
            return false;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        // The display name may select a screen: ":0.1" gives screenNumber 1, so one step is taken
        // from the first root.
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) {
            Disconnect();
            return false;
        }
        root = it.data->root;
        return ReadKeyboardMapping();
    }

    void Disconnect()
    {
        if (c) xcb_disconnect(c);
        c = nullptr;
        keysyms.clear();
    }

    bool ReadKeyboardMapping()
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        minKeycode = setup->min_keycode;
        // X keycodes lie between 8 and 255, so the count is at most 248 and fits the uint8_t of
        // the request.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const auto cookie = xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count));
        auto* r = static_cast<xcb_get_keyboard_mapping_reply_t*>(XReply(c, cookie.sequence));
        if (!r) {
            Disconnect();
            return false;
        }
        perKeycode = r->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(r));
        std::free(r);
        return perKeycode > 0;
    }

    // The keycode carrying keysym (first in its plain column, else its shifted one; *shifted
    // tells which); 0 when no key has it.
    xcb_keycode_t Keycode(quint32 keysym, bool* shifted = nullptr) const
    {
        // The plain column is searched over all keys first, so a key that needs no Shift wins. The
        // table holds perKeycode entries per key: with 4 of them and minKeycode 8, a match at i =
        // 120 is keycode 8 + 120 / 4 = 38.
        for (int column = 0; column < 2 && column < perKeycode; ++column)
            for (size_t i = 0; i + column < keysyms.size(); i += perKeycode)
                if (keysyms[i + column] == keysym) {
                    if (shifted) *shifted = column == 1;
                    return xcb_keycode_t(minKeycode + i / perKeycode);
                }
        return 0;
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::vector<xcb_keysym_t> keysyms;
    int perKeycode = 0;
    int minKeycode = 8;
};

} // namespace xsession

namespace {

using namespace xsession;

class tXTestKeyChordSink final : public IKeyChordSink
{
public:
    // Does real work: it may open the connection and query XTEST, and so can block while waiting
    // for those replies.
    bool Available() override
    {
        QMutexLocker lock(&lock_);
        return Ready();
    }

    bool SendKeyChord(bool Ctrl, bool Alt, bool Shift, int Key, bool Win) override
    {
        // Held for the whole chord, including the pause, so that chords from two threads cannot
        // mix their modifiers.
        QMutexLocker lock(&lock_);
        if (!Ready()) return false;
        const quint32 keysym = KeysymOfVirtualKey(Key);
        bool shifted = false;
        const xcb_keycode_t key = keysym ? x_.Keycode(keysym, &shifted) : 0;
        if (!key) return false;
        // A key whose symbol sits on its shifted column (a character of another layout) gets
        // Shift, as the keyboard would need it.
        Shift = Shift || shifted;
        std::vector<xcb_keycode_t> mods;
        auto add = [&](bool on, quint32 sym) {
            if (!on) return;
            // A modifier that the layout lacks is left out, and the chord is sent without it.
            if (const xcb_keycode_t k = x_.Keycode(sym)) mods.push_back(k);
        };
        add(Alt, kXK_Alt_L);
        add(Ctrl, kXK_Control_L);
        add(Shift, kXK_Shift_L);
        add(Win, kXK_Super_L);
        for (xcb_keycode_t m : mods) Fake(XCB_KEY_PRESS, m);
        Fake(XCB_KEY_PRESS, key);
        // Gets the presses to the server before the pause; left in the buffer, they would go out
        // together with the release and the key would hardly be held.
        Sync();
        QThread::msleep(kKeyHoldMs);
        Fake(XCB_KEY_RELEASE, key);
        // Released in the order Win, Shift, Alt, Ctrl.
        std::vector<xcb_keycode_t> release;
        // Looks the modifiers up again because the release order is not the press order reversed:
        // Alt, Ctrl, Shift, Win go down, but Alt comes up before Ctrl.
        auto rel = [&](bool on, quint32 sym) {
            if (!on) return;
            if (const xcb_keycode_t k = x_.Keycode(sym)) release.push_back(k);
        };
        rel(Win, kXK_Super_L);
        rel(Shift, kXK_Shift_L);
        rel(Alt, kXK_Alt_L);
        rel(Ctrl, kXK_Control_L);
        for (xcb_keycode_t m : release) Fake(XCB_KEY_RELEASE, m);
        return Sync();
    }

private:
    // Callers must hold lock_. The XTEST answer is remembered until Sync drops the connection; no
    // reply counts as no XTEST.
    bool Ready()
    {
        if (!x_.Connect()) return false;
        if (!xtestChecked_) {
            const auto cookie = xcb_test_get_version(x_.c, 2, 2);
            auto* r = static_cast<xcb_test_get_version_reply_t*>(XReply(x_.c, cookie.sequence));
            hasXTest_ = r != nullptr;
            std::free(r);
            xtestChecked_ = true;
        }
        return hasXTest_;
    }

    // Just queues the event. The time argument is a delay here, and XCB_CURRENT_TIME (0) means
    // none.
    void Fake(uint8_t type, xcb_keycode_t key) { xcb_test_fake_input(x_.c, type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0); }

    // Waits until the server has taken the requests sent so far.
    bool Sync()
    {
        // The server handles a client's requests in order, so an answer to this small question
        // proves that the earlier ones were processed. The focus itself is not used.
        const auto cookie = xcb_get_input_focus(x_.c);
        void* r = XReply(x_.c, cookie.sequence);
        if (!r) {
            x_.Disconnect();
            xtestChecked_ = false;
            return false;
        }
        std::free(r);
        return true;
    }

    QMutex lock_;
    tXConnection x_;
    bool xtestChecked_ = false, hasXTest_ = false;
};

} // namespace

bool XSessionUsable() { return MCEHotKeySessionUsable(); }

std::unique_ptr<IKeyChordSink> CreateXTestKeyChordSink() { return std::make_unique<tXTestKeyChordSink>(); }

quint32 KeysymOfVirtualKey(int Key)
{
    using namespace vk;
    if ((Key >= VK_0 && Key <= VK_9)) return quint32(Key);
    // Lower case, because that is the symbol in a letter key's plain column; 'A' would be found in
    // the shifted one and add an unwanted Shift to the chord.
    if (Key >= VK_A && Key <= VK_Z) return quint32(Key - VK_A + 'a');
    // Function keys are consecutive in both numberings: VK_F5 gives 0xffbe + 4 = 0xffc2.
    if (Key >= VK_F1 && Key <= VK_F24) return 0xffbe + quint32(Key - VK_F1);
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return 0xffb0 + quint32(Key - VK_NUMPAD0);
    struct tPair
    {
        int Key;
        quint32 Keysym;
    };
    // The first matching row wins. Punctuation follows the US layout, so VK_OEM_2 is '/'; on a
    // German keyboard that symbol sits on shifted 7, and the sink then adds Shift.
    static constexpr tPair kKeys[] = {
        {VK_BACK, 0xff08},
        {VK_TAB, 0xff09},
        {VK_CLEAR, 0xff0b},
        {VK_RETURN, 0xff0d},
        {VK_PAUSE, 0xff13},
        {VK_CAPITAL, kXK_Caps_Lock},
        {VK_ESCAPE, 0xff1b},
        {VK_SPACE, 0x20},
        {VK_PRIOR, 0xff55},
        {VK_NEXT, 0xff56},
        {VK_END, 0xff57},
        {VK_HOME, 0xff50},
        {VK_LEFT, 0xff51},
        {VK_UP, 0xff52},
        {VK_RIGHT, 0xff53},
        {VK_DOWN, 0xff54},
        {VK_SELECT, 0xff60},
        {VK_PRINT, 0xff61},
        {VK_EXECUTE, 0xff62},
        {VK_SNAPSHOT, 0xff61},
        {VK_INSERT, 0xff63},
        {VK_DELETE, 0xffff},
        {VK_HELP, 0xff6a},
        {VK_LWIN, 0xffeb},
        {VK_RWIN, 0xffec},
        {VK_APPS, 0xff67},
        {VK_SLEEP, 0x1008ff2f},
        {VK_MULTIPLY, 0xffaa},
        {VK_ADD, 0xffab},
        {VK_SEPARATOR, 0xffac},
        {VK_SUBTRACT, 0xffad},
        {VK_DECIMAL, 0xffae},
        {VK_DIVIDE, 0xffaf},
        {VK_NUMLOCK, kXK_Num_Lock},
        {VK_SCROLL, 0xff14},
        {VK_SHIFT, kXK_Shift_L},
        {VK_LSHIFT, kXK_Shift_L},
        {VK_RSHIFT, 0xffe2},
        {VK_CONTROL, kXK_Control_L},
        {VK_LCONTROL, kXK_Control_L},
        {VK_RCONTROL, 0xffe4},
        {VK_MENU, kXK_Alt_L},
        {VK_LMENU, kXK_Alt_L},
        {VK_RMENU, 0xffea},
        {VK_BROWSER_BACK, 0x1008ff26},
        {VK_BROWSER_FORWARD, 0x1008ff27},
        {VK_BROWSER_REFRESH, 0x1008ff29},
        {VK_BROWSER_STOP, 0x1008ff28},
        {VK_BROWSER_SEARCH, 0x1008ff1b},
        {VK_BROWSER_FAVORITES, 0x1008ff30},
        {VK_BROWSER_HOME, 0x1008ff18},
        {VK_VOLUME_MUTE, 0x1008ff12},
        {VK_VOLUME_DOWN, 0x1008ff11},
        {VK_VOLUME_UP, 0x1008ff13},
        {VK_MEDIA_NEXT_TRACK, 0x1008ff17},
        {VK_MEDIA_PREV_TRACK, 0x1008ff16},
        {VK_MEDIA_STOP, 0x1008ff15},
        {VK_MEDIA_PLAY_PAUSE, 0x1008ff14},
        {VK_LAUNCH_MAIL, 0x1008ff19},
        {VK_LAUNCH_MEDIA_SELECT, 0x1008ff32},
        {VK_LAUNCH_APP1, 0x1008ff40},
        {VK_LAUNCH_APP2, 0x1008ff41},
        {VK_OEM_1, ';'},
        {VK_OEM_PLUS, '='},
        {VK_OEM_COMMA, ','},
        {VK_OEM_MINUS, '-'},
        {VK_OEM_PERIOD, '.'},
        {VK_OEM_2, '/'},
        {VK_OEM_3, '`'},
        {VK_OEM_4, '['},
        {VK_OEM_5, '\\'},
        {VK_OEM_6, ']'},
        {VK_OEM_7, '\''},
        {VK_OEM_102, '<'},
        {VK_PLAY, 0x1008ff14},
    };
    for (const tPair& p : kKeys)
        if (p.Key == Key) return p.Keysym;
    // Zero means no keysym; the sink refuses such a key and the grabber skips it.
    return 0;
}

// The grabber.

struct tHotKeyGrabber::tImpl
{
    struct tGrab
    {
        xcb_keycode_t Keycode;
        uint16_t Modifiers;
        std::function<void()> Run;
    };
    xsession::tXConnection x;
    QList<tGrab> grabs;
    QSocketNotifier* notifier = nullptr;
};

tHotKeyGrabber::tHotKeyGrabber(QObject* parent) : QObject(parent), d_(std::make_unique<tImpl>()) {}

// Runs while d_ still exists, so the notifier is gone before the connection closes the descriptor
// it watches.
tHotKeyGrabber::~tHotKeyGrabber() { Release(); }

namespace {

// Takes Alt as Mod1 and Win as Mod4, the usual X assignment. Ctrl with Alt gives 0x04 | 0x08 =
// 0x0c.
uint16_t XModifiers(int modifiers)
{
    uint16_t m = 0;
    if (modifiers & kKeyShift) m |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kKeyCtrl) m |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kKeyAlt) m |= XCB_MOD_MASK_1;
    if (modifiers & kKeyWin) m |= XCB_MOD_MASK_4;
    return m;
}

// The lock modifiers a grab must ignore: Caps Lock and Num Lock (Mod2 on common layouts).
constexpr uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t kChordMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

int tHotKeyGrabber::Grab(const QList<tHotKey>& Keys, QStringList* Report)
{
    // Each call replaces the whole former set, even when the new list is empty. The result counts
    // the keys really held, which may be fewer than asked for.
    Release();
    if (Keys.isEmpty() || !d_->x.Connect()) return 0;
    xcb_connection_t* c = d_->x.c;
    for (const tHotKey& k : Keys) {
        // A virtual key takes precedence; an entry given by keysym alone is grabbed without
        // modifiers.
        const quint32 keysym = k.Key ? KeysymOfVirtualKey(k.Key) : k.Keysym;
        const xcb_keycode_t keycode = keysym ? d_->x.Keycode(keysym) : 0;
        if (!keycode) continue;
        const uint16_t mods = k.Key ? XModifiers(k.Modifiers) : 0;
        bool taken = true;
        // X matches the modifier state exactly, so each key is grabbed once per lock combination.
        // Ctrl with Alt (0x0c) becomes 0x0c, 0x0e, 0x1c and 0x1e.
        for (uint16_t lock : kLockMasks) {
            const auto cookie = xcb_grab_key_checked(c, 1, d_->x.root, mods | lock, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* e = xcb_request_check(c, cookie)) {
                std::free(e);
                taken = false;
            }
        }
        if (!taken) {
            if (Report)
                Report->append(QStringLiteral("  Hot key 0x%1 (modifiers %2) is held by another program").arg(keysym, 0, 16).arg(k.Modifiers));
            // One refused variant gives up the key, and the variants that succeeded are undone;
            // otherwise the hot key would work or not depending on Caps Lock and Num Lock.
            for (uint16_t lock : kLockMasks) xcb_ungrab_key(c, keycode, d_->x.root, mods | lock);
            continue;
        }
        d_->grabs.append({keycode, mods, k.Run});
    }
    xcb_flush(c);
    if (d_->grabs.isEmpty()) {
        d_->x.Disconnect();
        return 0;
    }
    d_->notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(d_->notifier, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    return int(d_->grabs.size());
}

void tHotKeyGrabber::Release()
{
    // Goes first, since Disconnect below closes the descriptor it watches.
    delete d_->notifier;
    d_->notifier = nullptr;
    // On a broken connection there is nothing to ungrab: the server drops a client's grabs when
    // the client is gone.
    if (d_->x.c && !xcb_connection_has_error(d_->x.c)) {
        for (const tImpl::tGrab& g : d_->grabs)
            for (uint16_t lock : kLockMasks) xcb_ungrab_key(d_->x.c, g.Keycode, d_->x.root, g.Modifiers | lock);
        xcb_flush(d_->x.c);
    }
    d_->grabs.clear();
    d_->x.Disconnect();
}

void tHotKeyGrabber::ReadEvents()
{
    xcb_connection_t* c = d_->x.c;
    if (!c) return;
    // Callbacks are collected and run last, because one may call Grab or Release, which would
    // change grabs and close c in the middle of the loop.
    QList<std::function<void()>> runs;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        // The top bit marks events sent by another client through SendEvent; masking it treats
        // both kinds alike.
        if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* k = reinterpret_cast<const xcb_key_press_event_t*>(e);
            // Lock bits are removed before comparing: Ctrl with Alt under Num Lock arrives as
            // 0x1c, and 0x1c & 0x4d is 0x0c.
            for (const tImpl::tGrab& g : d_->grabs)
                if (g.Keycode == k->detail && (k->state & kChordMask) == g.Modifiers) runs.append(g.Run);
        }
        std::free(e);
    }
    // A null event means either an empty queue or a lost connection. A closed socket stays
    // readable, so a notifier left in place would fire without end.
    if (xcb_connection_has_error(c)) {
        // The X session ended: nothing more arrives.
        delete d_->notifier;
        d_->notifier = nullptr;
        d_->grabs.clear();
        d_->x.Disconnect();
    }
    // Presses read before a connection loss still run. Calling an empty std::function would throw,
    // hence the check.
    for (const auto& run : runs)
        if (run) run();
}

} // namespace TGX_SysTray
