#pragma once
// What an X11 window manager publishes on the root window and on the windows it manages (EWMH), read over an xcb
// connection: atoms, lists of windows, atoms and numbers, window titles, and whether a window manager answers at
// all. The window stack and the desktop's other windows both read it here.

#include <QList>
#include <QString>
#include <xcb/xcb.h>

namespace vcl::ewmh {

// The atom of that name; none when the display has no such atom yet (no window has such a property then).
xcb_atom_t Atom(xcb_connection_t* c, const char* name);
// The 32-bit values (windows, atoms, numbers) of the window's property of that type; none when it has none.
QList<quint32> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
QList<quint32> Values(xcb_connection_t* c, xcb_window_t window, const char* property, xcb_atom_t type);
// The window's title: its EWMH name in UTF-8, else its classic name.
QString Title(xcb_connection_t* c, xcb_window_t window);
// Whether a window manager runs on the screen of that root window: its check window names itself, so that what a
// former one left behind is not taken for its answer.
bool WindowManagerAnswers(xcb_connection_t* c, xcb_window_t root);

} // namespace vcl::ewmh
