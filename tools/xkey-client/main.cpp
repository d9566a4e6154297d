// xkey-client TITLE: opens a window titled TITLE on the X display of DISPLAY, gives it the
// keyboard focus and makes it the active window (the root window's _NET_ACTIVE_WINDOW, as a
// window manager would), prints "ready", then one line per key pressed in it:
// "key <keysym in hex> <modifier state in hex>" (modifier keys alone are not printed). A line "focus" on its standard input makes
// it take the focus and the active window again (and print "ready" again). With "--press KEYSYM MODS" instead of a
// title it presses one key chord through XTest (MODS: the X modifier mask of Shift 1,
// Control 4, Mod1 8, Mod4 64) and ends. Ends when its standard input closes.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

struct tKeymap
{
    int min = 8, per = 0;
    std::vector<xcb_keysym_t> syms;
    void Read(xcb_connection_t* c)
    {
        const xcb_setup_t* s = xcb_get_setup(c);
        min = s->min_keycode;
        auto* r = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, s->min_keycode, uint8_t(s->max_keycode - s->min_keycode + 1)), nullptr);
        if (!r) return;
        per = r->keysyms_per_keycode;
        const xcb_keysym_t* k = xcb_get_keyboard_mapping_keysyms(r);
        syms.assign(k, k + xcb_get_keyboard_mapping_keysyms_length(r));
        std::free(r);
    }
    xcb_keysym_t Sym(xcb_keycode_t code) const
    {
        const size_t i = size_t(code - min) * size_t(per);
        return per > 0 && i < syms.size() ? syms[i] : 0;
    }
    xcb_keycode_t Code(xcb_keysym_t sym) const
    {
        for (size_t i = 0; per > 0 && i < syms.size(); i += size_t(per))
            if (syms[i] == sym) return xcb_keycode_t(min + int(i / size_t(per)));
        return 0;
    }
};

int Press(xcb_connection_t* c, xcb_keysym_t sym, unsigned mods)
{
    tKeymap map;
    map.Read(c);
    const xcb_keycode_t key = map.Code(sym);
    if (!key) return 3;
    std::vector<xcb_keycode_t> held;
    const std::pair<unsigned, xcb_keysym_t> modKeys[] = {{1, 0xffe1}, {4, 0xffe3}, {8, 0xffe9}, {64, 0xffeb}};
    for (const auto& m : modKeys)
        if (mods & m.first)
            if (const xcb_keycode_t k = map.Code(m.second)) held.push_back(k);
    for (xcb_keycode_t k : held) xcb_test_fake_input(c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    for (auto it = held.rbegin(); it != held.rend(); ++it) xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[1], "--press") == 0)) {
        std::fprintf(stderr, "usage: xkey-client TITLE | xkey-client --press KEYSYM MODS\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xkey-client: no X display\n");
        return 1;
    }
    if (argc == 4) {
        const int rc = Press(c, xcb_keysym_t(std::strtoul(argv[2], nullptr, 0)), unsigned(std::strtoul(argv[3], nullptr, 0)));
        xcb_disconnect(c);
        return rc;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string title = argv[1];
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME"), utf8 = Atom(c, "UTF8_STRING"), active = Atom(c, "_NET_ACTIVE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(title.size()), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmName, utf8, 8, uint32_t(title.size()), title.data());
    xcb_map_window(c, w);
    xcb_flush(c);
    // Waits for the window to be shown before it takes the focus.
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(e);
        if (mapped) break;
    }
    const auto takeFocus = [&] {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &w);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        std::printf("ready\n");
        std::fflush(stdout);
    };
    tKeymap map;
    map.Read(c);
    takeFocus();
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* k = reinterpret_cast<const xcb_key_press_event_t*>(e);
                const xcb_keysym_t sym = map.Sym(k->detail);
                // The modifier keys themselves are not printed (their state is, with the key).
                if (sym < 0xffe1 || sym > 0xffee) {
                    std::printf("key 0x%x 0x%x\n", unsigned(sym), unsigned(k->state));
                    std::fflush(stdout);
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c)) break;
        if (::poll(fds, 2, -1) < 0) break;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[64];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) break;
            if (std::string(buf, size_t(n)).find("focus") != std::string::npos) takeFocus();
        }
    }
    xcb_disconnect(c);
    return 0;
}
