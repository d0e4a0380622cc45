#pragma once
// What Delphi code asks of Application and Screen: the application's short-cut hook, whether the application
// is active, the active form and control, and where the mouse cursor is (replaceable by tests).

#include <QPoint>
#include <functional>

class QKeyEvent;
class QWidget;

namespace vcl {

// Application.OnShortCut: sees every key press of the application before the control that has the focus.
// Setting Handled swallows the key.
using TShortCutEvent = std::function<void(QKeyEvent& Msg, bool& Handled)>;
TShortCutEvent ApplicationOnShortCut();
// Replaces the hook and answers the former one (an empty hook removes it).
TShortCutEvent SetApplicationOnShortCut(TShortCutEvent handler);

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
