#pragma once
// The program's top-level windows in the order they stand on the screen, and modal windows tied to the window they
// block, so that the window system keeps them above it.

#include <QList>

class QWidget;

namespace vcl {

// Starts following the program's windows (once the application exists; later calls change nothing): the order in
// which they are activated, and the modal windows as they show. Every modal window (a dialog's exec, a form's
// ShowModal, a message box) that shows without a transient parent becomes transient for the window it blocks: the
// active window, else the front-most other visible window of the program. The window system then keeps it above
// that window: activating the blocked window (as a taskbar does) brings the modal one to the front with it. A tie
// made here is undone when the modal window hides.
void WatchWindows();

// The window that a modal window shown now blocks (its owner): the active window when it is visible, else the
// front-most other visible window of the program; never `modal`, a window inside it or one tied to it. nullptr when
// the program shows no window. The platform's dialogs take it as their parent.
QWidget* BlockedWindow(const QWidget* modal = nullptr);

// Makes a window that is about to show while a modal window shows one of that modal window's own (its transient
// child), so that the modal state does not block it: a popup that a modal window opens takes clicks, the focus and
// the keys. Nothing changes while no modal window shows.
void TieToModalWindow(QWidget* window);

// The program's top-level windows, the front one first. Visible windows stand in the window system's stacking
// order where a window manager publishes it (_NET_CLIENT_LIST_STACKING on X11); where none answers (another
// platform, no window manager), the active window comes first, then those activated before it, latest first.
// The others follow in the order they were last activated, then as Qt lists them.
QList<QWidget*> TopLevelWindowsFrontFirst();

} // namespace vcl
