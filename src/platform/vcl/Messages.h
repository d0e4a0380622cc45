#pragma once
// Window messages between objects of the program, queued and synchronous calls to the main thread.
// A message carries numbers only; code runs on another thread only as a closure queued through Qt.

#include <QEvent>
#include <QtGlobal>
#include <functional>

class QObject;

namespace vcl {

class TComponent;

using WPARAM = quintptr;
using LPARAM = qintptr;
using LRESULT = qintptr;

// Framework message numbers the controls handle.
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_SETREDRAW = 0x000B;
inline constexpr unsigned WM_MOUSELEAVE = 0x02A3;
inline constexpr unsigned CM_COLORCHANGED = 0xB000 + 13;
inline constexpr unsigned CM_ENTER = 0xB000 + 26;
inline constexpr unsigned CM_EXIT = 0xB000 + 27;
inline constexpr unsigned CM_GETDATALINK = 0xB000 + 49;

struct TMessage {
    unsigned Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// The event that carries a message to a QObject. A component with a handler for the number runs it; otherwise
// the event reaches the object's own event() / customEvent().
class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage& message);
    static QEvent::Type EventType();
    TMessage Message;
};

// Queues the message for `target` (any thread may post); false when there is no target. A top-level window whose
// component has no handler for a message gets the system's own handling: WM_CLOSE closes it (its OnCloseQuery
// and OnClose decide).
bool PostMessage(QObject* target, unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// Delivers the message now and answers its result. From another thread it waits until the target's thread has
// handled it.
LRESULT SendMessage(QObject* target, unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);

// Makes the component's handler table see the messages posted to `object` (done by SetMessageHandler).
void InstallMessageFilter(QObject* object);

// Runs `fn` later on the main thread (inside the guard). With a context object the call is dropped when the
// context is freed first.
void Queue(std::function<void()> fn);
void Queue(QObject* context, std::function<void()> fn);
// Runs `fn` on the main thread and waits for it; called on the main thread it runs at once. An exception of
// `fn` is raised again in the calling thread.
void Synchronize(const std::function<void()>& fn);

bool IsMainThread();
// Handles the pending events of the calling thread (Application.ProcessMessages).
void ProcessMessages();

} // namespace vcl
