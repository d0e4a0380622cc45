#include "platform/vcl/DesktopWindows.h"

#include <QByteArray>
#include <QList>
#include <cstdlib>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vcl {

namespace {

// A connection of its own to the display the environment names, for one question.
class XDisplay {
public:
    XDisplay() {
        int screen = 0;
        m_c = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(m_c)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < screen && it.rem; ++i)
            xcb_screen_next(&it);
        if (it.rem) m_root = it.data->root;
    }
    ~XDisplay() { xcb_disconnect(m_c); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    explicit operator bool() const { return !xcb_connection_has_error(m_c) && m_root; }
    xcb_connection_t* connection() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    // The atom of that name; none when the display has no such atom yet (nothing uses it).
    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 1, quint16(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    // A property's bytes and its type; empty when the window has none.
    QByteArray property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, xcb_atom_t* actual = nullptr) const {
        if (prop == XCB_ATOM_NONE) return QByteArray();
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, prop, type, 0, 1u << 20), nullptr);
        QByteArray out;
        if (r && r->format) {
            out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                             xcb_get_property_value_length(r) * (r->format / 8));
            if (actual) *actual = r->type;
        }
        std::free(r);
        return out;
    }

    QList<quint32> words(xcb_window_t w, const char* prop, xcb_atom_t type) const {
        const QByteArray bytes = property(w, atom(prop), type);
        QList<quint32> out;
        for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
            out << *reinterpret_cast<const quint32*>(bytes.constData() + i);
        return out;
    }

    // The windows the window manager manages; none without one.
    QList<quint32> clients() const { return words(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW); }

    // The title: the EWMH name in UTF-8, else the window's classic name.
    QString title(xcb_window_t w) const {
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        const QByteArray net = property(w, atom("_NET_WM_NAME"), utf8);
        if (!net.isEmpty()) return QString::fromUtf8(net);
        xcb_atom_t type = XCB_ATOM_NONE;
        const QByteArray classic = property(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, &type);
        return type == utf8 ? QString::fromUtf8(classic) : QString::fromLatin1(classic);
    }

    bool ownWindow(xcb_window_t w) const {
        const QList<quint32> pid = words(w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        return !pid.isEmpty() && pid.first() == quint32(getpid());
    }

private:
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
};

} // namespace

quint32 FindDesktopWindow(const QString& title) {
    XDisplay d;
    if (!d) return 0;
    for (quint32 w : d.clients())
        if (d.title(w) == title && !d.ownWindow(w)) return w;
    return 0;
}

quint32 ActiveDesktopWindow() {
    XDisplay d;
    if (!d) return 0;
    const QList<quint32> active = d.words(d.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (active.isEmpty() || !active.first() || d.ownWindow(active.first())) return 0;
    return active.first();
}

bool RequestDesktopWindowClose(quint32 window) {
    XDisplay d;
    if (!d || !window) return false;
    const xcb_atom_t close = d.atom("_NET_CLOSE_WINDOW");
    const QList<quint32> supported = d.words(d.root(), "_NET_SUPPORTED", XCB_ATOM_ATOM);
    if (close == XCB_ATOM_NONE || !supported.contains(close) || !d.clients().contains(window)) return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = close;
    ev.data.data32[0] = XCB_CURRENT_TIME;
    ev.data.data32[1] = 2; // a request on the user's behalf
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        d.connection(), 0, d.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&ev));
    xcb_generic_error_t* error = xcb_request_check(d.connection(), sent);
    std::free(error);
    return !error;
}

} // namespace vcl
