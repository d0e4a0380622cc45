#pragma once
// The screen's cursor by number, as the framework's Screen.Cursor: 0 is the default arrow; any other number
// (the family installs its wait cursor as 1) shows the busy cursor over every window of the program.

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

} // namespace vcl
