/*
 * Property reads take one path: a name becomes an atom, Bytes fetches the raw property and checks
 * its type and format, and Values or Title turns the bytes into numbers or text. Each step waits
 * for the server's reply. Failures come out as none or empty, so a caller cannot tell a missing
 * property from a failed request.
 */
#include "platform/vcl/Ewmh.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>

namespace vcl::ewmh {

namespace {

// The property's bytes (in that format: 8, 16 or 32 bits) and its type; empty when the window has none of that
// type, or is gone (the error is the caller's answer, not the event loop's).
QByteArray Bytes(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format,
                 xcb_atom_t* actual = nullptr) {
    if (property == XCB_ATOM_NONE) return QByteArray();
    xcb_generic_error_t* error = nullptr;
    // The length counts 4-byte units: 1 << 16 allows 262144 bytes, and anything longer is cut off.
    // When the type differs, the server names the real one but sends no bytes.
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1u << 16), &error);
    std::free(error);
    QByteArray out;
    if (r && r->format == format && r->type != XCB_ATOM_NONE) {
        // the length is in bytes already
        out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        if (actual) *actual = r->type;
    }
    std::free(r);
    return out;
}

} // namespace

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // The 1 asks for an existing atom only, so a query adds no name to the server.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

QList<quint32> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    const QByteArray bytes = Bytes(c, window, property, type, 32);
    QList<quint32> out;
    if (bytes.size() < 4) return out;
    out.resize(bytes.size() / 4);
    std::memcpy(out.data(), bytes.constData(), size_t(out.size()) * 4);
    return out;
}

QList<quint32> Values(xcb_connection_t* c, xcb_window_t window, const char* property, xcb_atom_t type) {
    return Values(c, window, Atom(c, property), type);
}

QString Title(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    if (utf8 != XCB_ATOM_NONE) {
        const QByteArray net = Bytes(c, window, Atom(c, "_NET_WM_NAME"), utf8, 8);
        if (!net.isEmpty()) return QString::fromUtf8(net);
    }
    xcb_atom_t type = XCB_ATOM_NONE;
    // The classic name may come in several encodings, so any type is accepted and the type
    // reported decides how the bytes are read.
    const QByteArray classic = Bytes(c, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 8, &type);
    return type == utf8 && utf8 != XCB_ATOM_NONE ? QString::fromUtf8(classic) : QString::fromLatin1(classic);
}

bool WindowManagerAnswers(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const QList<quint32> wm = Values(c, root, check, XCB_ATOM_WINDOW);
    // If the root names window W, W must name W too. Once W is gone its property reads as empty,
    // and the comparison fails.
    return wm.size() == 1 && wm[0] != XCB_WINDOW_NONE && Values(c, wm[0], check, XCB_ATOM_WINDOW) == wm;
}

} // namespace vcl::ewmh
