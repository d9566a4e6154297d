// xkey-client TITLE: opens a window titled TITLE on the X display of DISPLAY, gives it the
// keyboard focus and makes it the active window (the root window's _NET_ACTIVE_WINDOW, as a
// window manager would), prints "ready", then one line per key pressed in it:
// "key <keysym in hex> <modifier state in hex>" (modifier keys alone are not printed). A line "focus" on its standard input makes
// it take the focus and the active window again (and print "ready" again). With "--press KEYSYM MODS" instead of a
// title it presses one key chord through XTest (MODS: the X modifier mask of Shift 1,
// Control 4, Mod1 8, Mod4 64) and ends; with "--press-code KEYCODE MODS" it presses the key of
// that X key code (two keys of one keysym, as a keyboard's Play/Pause and a remote's Play, differ
// only in their codes). "--grab FILE" writes what the screen shows to FILE (a binary PPM);
// "--grab-then-press FILE KEYSYM MODS" does both at once, the press right after the grab (what
// the screen showed the moment the key went);
// "--active" prints the title of the active window (the root window's _NET_ACTIVE_WINDOW);
// "--wm" prints the name of the window manager that runs (empty: none); "--shown" prints the
// titles of the windows the window manager shows, one a line.
// Ends when its standard input closes.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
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

int PressCode(xcb_connection_t* c, xcb_keycode_t key, unsigned mods)
{
    tKeymap map;
    map.Read(c);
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

int Press(xcb_connection_t* c, xcb_keysym_t sym, unsigned mods)
{
    tKeymap map;
    map.Read(c);
    const xcb_keycode_t key = map.Code(sym);
    return key ? PressCode(c, key, mods) : 3;
}

xcb_screen_t* Screen(xcb_connection_t* c, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < number && it.rem; ++i) xcb_screen_next(&it);
    return it.data;
}

// The root window's picture as a binary PPM, a band of rows at a time.
int Grab(xcb_connection_t* c, xcb_screen_t* screen, const char* file)
{
    std::FILE* out = std::fopen(file, "wb");
    if (!out) return 4;
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    std::fprintf(out, "P6\n%d %d\n255\n", w, h);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int y0 = 0; y0 < h; y0 += 64) {
        const int rows = std::min(64, h - y0);
        xcb_get_image_reply_t* r = xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, int16_t(y0), uint16_t(w), uint16_t(rows), ~0u), nullptr);
        if (!r) {
            std::fclose(out);
            return 5;
        }
        const uint8_t* data = xcb_get_image_data(r);
        const int stride = xcb_get_image_data_length(r) / rows;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* px = data + y * stride + x * 4; // 24-bit depth: B, G, R, unused
                row[size_t(x) * 3] = px[2];
                row[size_t(x) * 3 + 1] = px[1];
                row[size_t(x) * 3 + 2] = px[0];
            }
            std::fwrite(row.data(), 1, row.size(), out);
        }
        std::free(r);
    }
    return std::fclose(out) == 0 ? 0 : 4;
}

// The name a window gives itself (_NET_WM_NAME, else WM_NAME); "" when it gives none.
std::string WindowName(xcb_connection_t* c, xcb_window_t w);

// The window that a property of the root window names (XCB_WINDOW_NONE when none).
xcb_window_t RootWindowProperty(xcb_connection_t* c, xcb_screen_t* screen, const char* property)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, Atom(c, property), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = XCB_WINDOW_NONE;
    if (r && xcb_get_property_value_length(r) >= 4) w = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
    std::free(r);
    return w;
}

// The title of the active window ("" when there is none).
std::string ActiveTitle(xcb_connection_t* c, xcb_screen_t* screen)
{
    const xcb_window_t w = RootWindowProperty(c, screen, "_NET_ACTIVE_WINDOW");
    return w == XCB_WINDOW_NONE ? std::string() : WindowName(c, w);
}

std::string WindowName(xcb_connection_t* c, xcb_window_t w)
{
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME"), utf8 = Atom(c, "UTF8_STRING");
    std::string title;
    const std::pair<xcb_atom_t, xcb_atom_t> names[] = {{netWmName, utf8}, {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}};
    for (const auto& [name, type] : names) {
        xcb_get_property_reply_t* t = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
        if (t && xcb_get_property_value_length(t) > 0)
            title.assign(static_cast<const char*>(xcb_get_property_value(t)), size_t(xcb_get_property_value_length(t)));
        std::free(t);
        if (!title.empty()) break;
    }
    return title;
}

} // namespace

int main(int argc, char** argv)
{
    const bool press = argc == 4 && (std::strcmp(argv[1], "--press") == 0 || std::strcmp(argv[1], "--press-code") == 0);
    const bool grab = argc == 3 && std::strcmp(argv[1], "--grab") == 0;
    const bool grabThenPress = argc == 5 && std::strcmp(argv[1], "--grab-then-press") == 0;
    if (argc != 2 && !press && !grab && !grabThenPress) {
        std::fprintf(stderr, "usage: xkey-client TITLE | --press KEYSYM MODS | --press-code KEYCODE MODS | --grab FILE | "
                             "--grab-then-press FILE KEYSYM MODS | --active | --wm | --shown\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xkey-client: no X display\n");
        return 1;
    }
    if (press) {
        const unsigned long value = std::strtoul(argv[2], nullptr, 0), mods = std::strtoul(argv[3], nullptr, 0);
        const int rc = std::strcmp(argv[1], "--press") == 0 ? Press(c, xcb_keysym_t(value), unsigned(mods))
                                                            : PressCode(c, xcb_keycode_t(value), unsigned(mods));
        xcb_disconnect(c);
        return rc;
    }
    if (grab || grabThenPress) {
        int rc = Grab(c, Screen(c, screenNumber), argv[2]);
        if (rc == 0 && grabThenPress)
            rc = Press(c, xcb_keysym_t(std::strtoul(argv[3], nullptr, 0)), unsigned(std::strtoul(argv[4], nullptr, 0)));
        xcb_disconnect(c);
        return rc;
    }
    if (std::strcmp(argv[1], "--active") == 0 || std::strcmp(argv[1], "--wm") == 0 || std::strcmp(argv[1], "--shown") == 0) {
        xcb_screen_t* root = Screen(c, screenNumber);
        if (std::strcmp(argv[1], "--shown") == 0) {
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root->root, Atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr);
            const int n = r ? xcb_get_property_value_length(r) / 4 : 0;
            const xcb_window_t* list = r ? static_cast<const xcb_window_t*>(xcb_get_property_value(r)) : nullptr;
            for (int i = 0; i < n; ++i) {
                xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, list[i]), nullptr);
                if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) std::printf("%s\n", WindowName(c, list[i]).c_str());
                std::free(a);
            }
            std::free(r);
        } else if (std::strcmp(argv[1], "--active") == 0) {
            std::printf("%s\n", ActiveTitle(c, root).c_str());
        } else {
            const xcb_window_t check = RootWindowProperty(c, root, "_NET_SUPPORTING_WM_CHECK");
            std::printf("%s\n", check == XCB_WINDOW_NONE ? "" : WindowName(c, check).c_str());
        }
        xcb_disconnect(c);
        return 0;
    }
    xcb_screen_t* screen = Screen(c, screenNumber);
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
