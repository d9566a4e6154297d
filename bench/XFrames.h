#pragma once
// What a person at the screen sees of a program under an X server: keys pressed through XTest
// as a keyboard would press them, and the frames that reach the screen, seen through the
// DAMAGE extension on the root window (every drawing of every window shows there, with the
// time this process learnt of it). For the real-program benchmarks that time keys against
// frames; the trivial reference client (RunReferenceWindow) gives the floor of the method.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace xframes {

inline double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

inline xcb_keycode_t KeyCode(xcb_connection_t* c, xcb_keysym_t sym)
{
    const xcb_setup_t* s = xcb_get_setup(c);
    auto* r = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, s->min_keycode, uint8_t(s->max_keycode - s->min_keycode + 1)), nullptr);
    if (!r)
        return 0;
    const xcb_keysym_t* k = xcb_get_keyboard_mapping_keysyms(r);
    const int n = xcb_get_keyboard_mapping_keysyms_length(r);
    xcb_keycode_t code = 0;
    for (int i = 0; i < n && r->keysyms_per_keycode > 0; i += r->keysyms_per_keycode)
        if (k[i] == sym) {
            code = xcb_keycode_t(s->min_keycode + i / r->keysyms_per_keycode);
            break;
        }
    std::free(r);
    return code;
}

// Keys and frames on one X display.
class tScreenWatch
{
public:
    explicit tScreenWatch(const char* display)
    {
        c_ = xcb_connect(display, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        firstEvent_ = damage->first_event;
        std::free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        damage_ = xcb_generate_id(c_);
        xcb_damage_create(c_, damage_, root_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c_);
        ok_ = true;
    }
    ~tScreenWatch()
    {
        if (c_)
            xcb_disconnect(c_);
    }
    tScreenWatch(const tScreenWatch&) = delete;
    tScreenWatch& operator=(const tScreenWatch&) = delete;

    bool Ok() const { return ok_; }

    // Moves the pointer to (X, Y): the window under it gets the keys (no window manager).
    void PointerTo(int x, int y)
    {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(x), int16_t(y), 0);
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }

    // One press and release of the key of the keysym; returns the time of the press.
    double Press(xcb_keysym_t sym)
    {
        const xcb_keycode_t code = KeyCode(sym);
        const double at = NowMs();
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
        return at;
    }

    // Reads the frames that arrived until Until (a NowMs() time), recording their times. With
    // AlsoFd, it returns as soon as that descriptor has something to read.
    void Watch(double until, int alsoFd = -1)
    {
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                if ((e->response_type & 0x7f) == firstEvent_ + XCB_DAMAGE_NOTIFY) {
                    frames_.push_back(NowMs());
                    // re-arm: the next drawing reports again
                    xcb_damage_subtract(c_, damage_, XCB_NONE, XCB_NONE);
                    xcb_flush(c_);
                    if (OnFrame)
                        OnFrame(frames_.back());
                }
                std::free(e);
            }
            const double left = until - NowMs();
            if (left <= 0 || xcb_connection_has_error(c_))
                return;
            pollfd p[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {alsoFd, POLLIN, 0}};
            if (poll(p, alsoFd >= 0 ? 2 : 1, std::max(1, int(left))) > 0 && alsoFd >= 0 && (p[1].revents & POLLIN))
                return;
        }
    }

    // Called at each frame as it is seen, with its time (after the re-arm: what the screen
    // shows then is that frame or a later one).
    std::function<void(double)> OnFrame;

    // The screen's pixels of the rectangle (X, Y, W, H) as they are now, row by row (0xRRGGBB);
    // empty when they could not be read.
    std::vector<uint32_t> Grab(int x, int y, int w, int h)
    {
        std::vector<uint32_t> pixels;
        auto* r = xcb_get_image_reply(c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), ~0u), nullptr);
        if (!r)
            return pixels;
        const int bytes = xcb_get_image_data_length(r);
        if (bytes == w * h * 4) {
            const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
            pixels.assign(data, data + size_t(w) * size_t(h));
            for (uint32_t& p : pixels)
                p &= 0xffffff;
        }
        std::free(r);
        return pixels;
    }
    // Whether a frame was reported after the last one read (its report waited, unread, in
    // the queue): it is read and recorded as Watch would, without OnFrame.
    bool FramePending()
    {
        xcb_generic_event_t* e = xcb_poll_for_queued_event(c_);
        if (!e)
            return false;
        const bool frame = (e->response_type & 0x7f) == firstEvent_ + XCB_DAMAGE_NOTIFY;
        if (frame) {
            frames_.push_back(NowMs());
            xcb_damage_subtract(c_, damage_, XCB_NONE, XCB_NONE);
            xcb_flush(c_);
        }
        std::free(e);
        return frame;
    }

    // Waits until no frame came for QuietMs (at most TimeoutMs); the time of the last frame.
    double WaitForRest(double quietMs, double timeoutMs)
    {
        const double start = NowMs();
        for (;;) {
            const double last = frames_.empty() ? start : std::max(frames_.back(), start);
            if (NowMs() - last >= quietMs || NowMs() - start > timeoutMs)
                return frames_.empty() ? 0 : frames_.back();
            Watch(last + quietMs);
        }
    }

    // The times of the frames seen so far.
    const std::vector<double>& Frames() const { return frames_; }
    // The first frame at or after At (-1: none).
    double FirstFrameAfter(double at) const
    {
        for (double f : frames_)
            if (f >= at)
                return f;
        return -1;
    }
    // The last frame of the run of frames that follows At: frames less than GapMs apart.
    double LastFrameOfRun(double at, double gapMs) const
    {
        double last = at;
        for (double f : frames_)
            if (f >= at && f - last < gapMs)
                last = f;
        return last;
    }

private:
    xcb_keycode_t KeyCode(xcb_keysym_t sym)
    {
        for (const auto& [s, code] : codes_)
            if (s == sym)
                return code;
        const xcb_keycode_t code = xframes::KeyCode(c_, sym);
        codes_.push_back({sym, code});
        return code;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_damage_damage_t damage_ = 0;
    uint8_t firstEvent_ = 0;
    bool ok_ = false;
    std::vector<double> frames_;
    std::vector<std::pair<xcb_keysym_t, xcb_keycode_t>> codes_;
};

// The trivial reference: a full-screen window that fills itself with another colour on every
// key press. Runs until its connection ends.
inline int RunReferenceWindow(const char* display)
{
    xcb_connection_t* c = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {s->black_pixel, 1, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 0, 0, s->width_in_pixels, s->height_in_pixels, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, w, 0, nullptr);
    xcb_map_window(c, w);
    xcb_flush(c);
    // the keyboard's focus, which the program under it may have taken for its own window
    for (int i = 0; i < 50; ++i) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        auto* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const bool ours = f && f->focus == w;
        std::free(f);
        if (ours)
            break;
        usleep(20000);
    }
    uint32_t colour = 0x202020;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
            colour ^= 0x406080;
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t r{0, 0, s->width_in_pixels, s->height_in_pixels};
            xcb_poly_fill_rectangle(c, w, gc, 1, &r);
            xcb_flush(c);
        }
        std::free(e);
    }
    xcb_disconnect(c);
    return 0;
}

} // namespace xframes
