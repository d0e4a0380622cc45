#pragma once
// What Delphi code asks of Application and Screen: the application's short-cut hook, whether the application
// is active, the active form and control, and where the mouse cursor is (replaceable by tests).

#include <QPoint>
#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;

namespace vcl {

// Application.OnShortCut: sees every key press of the application before the control that has the focus.
// Setting Handled swallows the key.
using TShortCutEvent = std::function<void(QKeyEvent& Msg, bool& Handled)>;
TShortCutEvent ApplicationOnShortCut();
// Replaces the hook and answers the former one (an empty hook removes it).
TShortCutEvent SetApplicationOnShortCut(TShortCutEvent handler);

// One link of the chain of Application.OnShortCut: made, it becomes the hook, calling the hook it found first and
// then its own handler. Freed, it takes out only itself: while it is still the hook, the one it found comes back;
// under a later link it stays as a pass-through to the hook it found.
class TShortCutLink {
public:
    explicit TShortCutLink(TShortCutEvent handler);
    ~TShortCutLink();
    TShortCutLink(const TShortCutLink&) = delete;
    TShortCutLink& operator=(const TShortCutLink&) = delete;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Application.MainForm: closing it ends the application's message loops, whatever other windows still show (the
// program then frees its forms on its way out). The program sets it; nullptr once the form is freed.
class TForm;
TForm* ApplicationMainForm();
void SetApplicationMainForm(TForm* form);

// True while a window of the application has the input.
bool ApplicationActive();

// Screen.ActiveForm: the window that has the input, or, while another application has it, the window of ours
// that had it last (nullptr once it is gone).
QWidget* ScreenActiveForm();
// Screen.ActiveControl: the widget with the focus (nullptr while the application is inactive).
QWidget* ScreenActiveControl();
// A modal window is showing.
bool ModalFormShowing();

// The mouse cursor on the screen (Mouse.CursorPos); tests install their own position.
QPoint CursorPos();
using TCursorPosFunc = std::function<QPoint()>;
TCursorPosFunc SetCursorPosFunc(TCursorPosFunc fn);

} // namespace vcl
