#pragma once
// Top-level windows of other programs on the desktop: found on an X11 display through the window manager's
// client list (EWMH), and closed by the window manager's close request (_NET_CLOSE_WINDOW), which is how the
// desktop asks a program to close a window. Without a display or a window manager that answers (what one that
// ended left behind is no answer), no window is found and none is closed. The program's own windows are never answered
// here.

#include <QString>
#include <QtGlobal>

namespace vcl {

// The window of another program whose title is exactly `title`, the first in the client list; 0 when none.
quint32 FindDesktopWindow(const QString& title);
// The desktop's active window when it belongs to another program; 0 otherwise.
quint32 ActiveDesktopWindow();
// Asks the window manager to close the window; false when there is no display, no such window or no window
// manager that takes the request.
bool RequestDesktopWindowClose(quint32 window);

} // namespace vcl
