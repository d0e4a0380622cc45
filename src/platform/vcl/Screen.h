#pragma once
// The screen's cursor by number, as the framework's Screen.Cursor: 0 is the default arrow; any other number
// (the family installs its wait cursor as 1) shows the busy cursor over every window of the program. And the
// screen's available area, inside which every window of the program opens.

#include <QMargins>
#include <QString>

class QWidget;

namespace vcl {

inline constexpr int crDefault = 0;
inline constexpr int crFamilyWait = 1;

int ScreenCursor();
// Called on the main thread. Setting the number it already has changes nothing.
void SetScreenCursor(int cursor);

// Puts the wait cursor on for its lifetime when `on`, and back to the default arrow at its end (also when
// an error leaves the scope).
class TWaitCursor {
public:
    explicit TWaitCursor(bool on = true) : m_on(on) {
        if (m_on) SetScreenCursor(crFamilyWait);
    }
    ~TWaitCursor() {
        if (m_on) SetScreenCursor(crDefault);
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool m_on;
};

// The frame and title the window system puts around a window: its own once it has them, else those of another
// window of ours, else what the style's title bar suggests; none for a frameless window or a child widget.
QMargins WindowFrameMargins(const QWidget* window);
// Moves a window (and shrinks it when it is larger) so that it lies, frame and title included, inside the available
// area of its screen. Forms do it each time they show; KeepWindowsInsideScreen makes every other window of the
// program (the toolkit's dialogs) do it too. Popups and tool tips place themselves.
void KeepInsideAvailableArea(QWidget* window);
void KeepWindowsInsideScreen();
// The width a window needs for its caption to show whole in its title bar, beside the title bar's icon and buttons.
int WindowCaptionWidth(const QWidget* window, const QString& caption);

} // namespace vcl
