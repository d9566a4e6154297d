/*
 * Supplies the title of the window in front, either from the X server or from the first line of a
 * file. ActiveWindowTitle() hands out the installed source, or else a fallback that is chosen on
 * the first call and kept. The X source holds one connection across calls and sends each question
 * through Reply, so a silent server costs a bounded wait. Failures in either source end as an
 * empty title.
 */
#include "tray/TGX_ActiveWindowTitle.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <poll.h>

namespace {

// How long one question to the X server may take; a server that does not answer in time
// gives an empty title.
constexpr int kReplyTimeoutMs = 250;
// Bytes of a title read (more than the 255 characters that are compared).
constexpr uint32_t kTitleBytes = 4096;

class tX11ActiveWindowTitle final : public IActiveWindowTitle
{
public:
    ~tX11ActiveWindowTitle() override { Disconnect(); }

    // Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME, whose STRING type is Latin-1. A
    // _NET_WM_NAME that is present but empty counts as found.
    QString ActiveWindowTitle() override
    {
        if (!Connect()) return QString();
        const xcb_window_t window = ActiveWindow();
        if (window == XCB_WINDOW_NONE) return QString();
        QByteArray bytes;
        if (Property(window, netWmName_, utf8String_, kTitleBytes, bytes)) return QString::fromUtf8(bytes);
        if (Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, kTitleBytes, bytes)) return QString::fromLatin1(bytes);
        return QString();
    }

private:
    bool Connect()
    {
        // An xcb connection never recovers from an error, so a broken one is closed and a new one
        // opened on the next title request.
        if (c_ && !xcb_connection_has_error(c_)) return true;
        Disconnect();
        if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
        int screenNumber = 0;
        c_ = xcb_connect(nullptr, &screenNumber);
        if (!c_ || xcb_connection_has_error(c_)) {
            Disconnect();
            return false;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        // With rem at 0 the iterator is past the last screen and it.data must not be read.
        if (!it.rem) {
            Disconnect();
            return false;
        }
        root_ = it.data->root;
        netActiveWindow_ = Atom("_NET_ACTIVE_WINDOW");
        netWmName_ = Atom("_NET_WM_NAME");
        utf8String_ = Atom("UTF8_STRING");
        // Without this atom no active window can be looked up. Dropping the connection makes the
        // next call ask again, by when a window manager may have created the atom.
        if (netActiveWindow_ == XCB_ATOM_NONE) {
            Disconnect();
            return false;
        }
        return true;
    }

    void Disconnect()
    {
        // xcb needs this call for a connection in error state too, to free it.
        if (c_) xcb_disconnect(c_);
        c_ = nullptr;
    }

    // The reply to request seq, waiting at most kReplyTimeoutMs; nullptr without one (the
    // caller frees a reply with free()).
    void* Reply(unsigned int seq)
    {
        // The request may still sit in xcb's output buffer; without the flush the wait below could
        // run out before it is sent.
        xcb_flush(c_);
        QElapsedTimer t;
        t.start();
        for (;;) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            // Nonzero also covers an X error or a lost connection; reply is then nullptr, which
            // callers treat as no answer.
            if (xcb_poll_for_reply(c_, seq, &reply, &error)) {
                std::free(error);
                return reply;
            }
            // The limit spans the whole loop, not each poll: if other traffic wakes it after 100
            // ms, 150 ms remain.
            const qint64 left = kReplyTimeoutMs - t.elapsed();
            if (left <= 0 || xcb_connection_has_error(c_)) break;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
        // Tells xcb to throw away a late reply, which would otherwise stay queued with nobody to
        // free it.
        xcb_discard_reply(c_, seq);
        return nullptr;
    }

    xcb_atom_t Atom(const char* name)
    {
        // The 1 means only if it exists: an unknown name gives XCB_ATOM_NONE instead of creating
        // the atom.
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c_, 1, uint16_t(qstrlen(name)), name);
        auto* r = static_cast<xcb_intern_atom_reply_t*>(Reply(cookie.sequence));
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }

    bool Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t maxBytes, QByteArray& out)
    {
        if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return false;
        // The length is counted in 4-byte units, so 4096 bytes are asked for as 1024.
        const xcb_get_property_cookie_t cookie = xcb_get_property(c_, 0, window, property, type, 0, maxBytes / 4);
        auto* r = static_cast<xcb_get_property_reply_t*>(Reply(cookie.sequence));
        if (!r) return false;
        // A missing property comes back with type None, and one of another type without its value;
        // both fail here and leave out untouched.
        const bool ok = r->type == type && r->format == 8;
        if (ok) out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return ok;
    }

    xcb_window_t ActiveWindow()
    {
        const xcb_get_property_cookie_t cookie = xcb_get_property(c_, 0, root_, netActiveWindow_, XCB_ATOM_WINDOW, 0, 1);
        auto* r = static_cast<xcb_get_property_reply_t*>(Reply(cookie.sequence));
        xcb_window_t window = XCB_WINDOW_NONE;
        if (r && r->type == XCB_ATOM_WINDOW && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            window = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
        std::free(r);
        return window;
    }

    // Either nullptr or a connection this object owns; the root and atoms below belong to it and
    // are fetched again on each connect.
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t netActiveWindow_ = XCB_ATOM_NONE, netWmName_ = XCB_ATOM_NONE, utf8String_ = XCB_ATOM_NONE;
};

class tFileActiveWindowTitle final : public IActiveWindowTitle
{
public:
    explicit tFileActiveWindowTitle(QString file) : file_(std::move(file)) {}
    QString ActiveWindowTitle() override
    {
        // Opened anew on each call, so an edit to the file shows up at the next check.
        QFile f(file_);
        if (!f.open(QIODevice::ReadOnly)) return QString();
        QByteArray line = f.read(kTitleBytes);
        const qsizetype end = line.indexOf('\n');
        // Cuts at the first line end, then drops a carriage return: "Movie\r\nmore" gives "Movie".
        if (end >= 0) line.truncate(end);
        if (line.endsWith('\r')) line.chop(1);
        return QString::fromUtf8(line);
    }

private:
    QString file_;
};

// Not owned: whoever installs a source keeps it alive until it is replaced or reset with nullptr.
IActiveWindowTitle* g_installed = nullptr;

} // namespace

std::unique_ptr<IActiveWindowTitle> CreateX11ActiveWindowTitle() { return std::make_unique<tX11ActiveWindowTitle>(); }

std::unique_ptr<IActiveWindowTitle> CreateFileActiveWindowTitle(const QString& FileName)
{
    return std::make_unique<tFileActiveWindowTitle>(FileName);
}

IActiveWindowTitle& ActiveWindowTitle()
{
    if (g_installed) return *g_installed;
    // The environment is read only once, when the fallback is first needed; later changes to the
    // variable have no effect.
    static const std::unique_ptr<IActiveWindowTitle> fallback = [] {
        const QString file = qEnvironmentVariable("TGX_ACTIVE_TITLE_FILE");
        return file.isEmpty() ? CreateX11ActiveWindowTitle() : CreateFileActiveWindowTitle(file);
    }();
    return *fallback;
}

void SetActiveWindowTitle(IActiveWindowTitle* Source) { g_installed = Source; }
