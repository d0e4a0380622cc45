#pragma once
// MDI: the forms of a main form shown as child windows of its MDI client (a QMdiArea), and the window messages
// that the tab bars post to the client and to the forms. A message names a form by its handle (rtti::HandleOf),
// never by an address.

#include "platform/vcl/Messages.h" // WM_CLOSE

#include <QList>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace vcl {

constexpr unsigned WM_MDIACTIVATE = 0x0222;
constexpr unsigned WM_MDIRESTORE = 0x0223;

// The MDI client of a main form: the first QMdiArea inside it, or nullptr.
QMdiArea* MDIClient(const QWidget* mainForm);
// Shows a form as an MDI child of the client (once: a form already there is only shown). The child window
// follows the form: it hides and shows with it and goes when the form is freed. A child form's OnActivate and
// OnDeactivate follow the client's active child, not the main window's activation.
QMdiSubWindow* ShowMDIChild(QMdiArea* client, QWidget* form);
// The child window that holds a form, or nullptr.
QMdiSubWindow* MDIChildWindow(const QWidget* form);
// The forms of the client's child windows, in the order they were added.
QList<QWidget*> MDIChildren(const QMdiArea* client);
bool IsMDIChildMinimized(const QWidget* form);

// Posts WM_MDIACTIVATE (brings the form forward) or WM_MDIRESTORE (restores it from minimised and brings it
// forward) with the form's handle to the client.
void PostMDIMessage(QMdiArea* client, unsigned Msg, QWidget* form);
// Brings a form forward from a tab: restored when minimised, else activated (a posted message).
void PostMDIBringForward(QWidget* form);
// Posts WM_CLOSE to a form: it is closed (its OnCloseQuery and OnClose decide) once the message arrives.
void PostCloseMessage(QWidget* form);

} // namespace vcl
