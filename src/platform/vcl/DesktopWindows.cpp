/*
 * Each function opens its own short-lived X connection, reads what the window manager publishes
 * through the ewmh helpers, and disconnects on return, so nothing is kept between calls. A window
 * id handed out is a plain number that can go stale, which is why the close request looks it up in
 * the client list again.
 */
#include "platform/vcl/DesktopWindows.h"

#include "platform/vcl/Ewmh.h"

#include <cstdlib>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vcl {

namespace {

// A connection of its own to the display the environment names, for one question; usable only while a window
// manager answers on it (what a former one left behind is no answer).
class XDisplay {
public:
    // xcb_connect answers an object even when it fails, so the destructor may always disconnect;
    // m_root alone tells whether the display is usable.
    XDisplay() {
        int screen = 0;
        m_c = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(m_c)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        // The screens come as a list, so screen 1 is reached by one step; it.rem ends the walk if
        // the number is too high.
        for (int i = 0; i < screen && it.rem; ++i)
            xcb_screen_next(&it);
        if (it.rem && ewmh::WindowManagerAnswers(m_c, it.data->root)) m_root = it.data->root;
    }
    ~XDisplay() { xcb_disconnect(m_c); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    explicit operator bool() const { return m_root != XCB_WINDOW_NONE; }
    xcb_connection_t* connection() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    QList<quint32> rootValues(const char* property, xcb_atom_t type) const {
        return ewmh::Values(m_c, m_root, property, type);
    }
    // The windows the window manager manages.
    QList<quint32> clients() const { return rootValues("_NET_CLIENT_LIST", XCB_ATOM_WINDOW); }

    bool ownWindow(xcb_window_t w) const {
        const QList<quint32> pid = ewmh::Values(m_c, w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        // A window that publishes no process id counts as another program's.
        return !pid.isEmpty() && pid.first() == quint32(getpid());
    }

private:
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace

quint32 FindDesktopWindow(const QString& title) {
    XDisplay d;
    if (!d) return 0;
    for (quint32 w : d.clients())
        if (ewmh::Title(d.connection(), w) == title && !d.ownWindow(w)) return w;
    return 0;
}

quint32 ActiveDesktopWindow() {
    XDisplay d;
    if (!d) return 0;
    const QList<quint32> active = d.rootValues("_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (active.isEmpty() || !active.first() || d.ownWindow(active.first())) return 0;
    return active.first();
}

bool RequestDesktopWindowClose(quint32 window) {
    XDisplay d;
    if (!d || !window) return false;
    const xcb_atom_t close = ewmh::Atom(d.connection(), "_NET_CLOSE_WINDOW");
    // An existing atom does not prove support, so the window manager's own list must name it too.
    if (close == XCB_ATOM_NONE || !d.rootValues("_NET_SUPPORTED", XCB_ATOM_ATOM).contains(close) ||
        !d.clients().contains(window))
        return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = close;
    ev.data.data32[0] = XCB_CURRENT_TIME;
    ev.data.data32[1] = 2; // a request on the user's behalf
    // The event goes to the root window, where the window manager listens with these masks;
    // ev.window names the target.
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        d.connection(), 0, d.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&ev));
    // Waits for the server's verdict before the connection closes. Success means that the event
    // was accepted, not that the window has closed.
    xcb_generic_error_t* error = xcb_request_check(d.connection(), sent);
    std::free(error);
    return !error;
}

} // namespace vcl
