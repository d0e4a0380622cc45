/*
 * Carries numbered messages to objects as Qt events, and runs closures on the main thread.
 * PostMessage queues a TMessageEvent and SendMessage delivers one before it returns; both first
 * offer a top-level target to the window filter. The message filter passes arriving events to the
 * component's handler table through Dispatch, and SendMessage reads the result from the event's
 * own Message. The filters are kept one per thread, because a filter and the object it watches
 * must share a thread. Queue and Synchronize use Qt's queued calls instead of messages.
 */
#include "platform/vcl/Messages.h"

#include "platform/vcl/Component.h"
#include "platform/vcl/Guard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <memory>

namespace vcl {

namespace {

// Delivers message events to the handler table of the component they are sent to.
class MessageFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != TMessageEvent::EventType()) return false;
        TComponent* component = ComponentOf(watched);
        if (!component) return false;
        // True ends the event here; false lets it go on to the other filters and the object's own
        // event().
        return component->Dispatch(static_cast<TMessageEvent*>(event)->Message);
    }
};

MessageFilter* threadFilter() {
    thread_local std::unique_ptr<MessageFilter> filter;
    if (!filter) filter = std::make_unique<MessageFilter>();
    return filter.get();
}

bool HasHandler(QObject* target, unsigned Msg) {
    const TComponent* c = ComponentOf(target);
    return c && c->HasMessageHandler(Msg);
}

QWidget* TopLevelWindow(QObject* target) {
    auto* w = qobject_cast<QWidget*>(target);
    return w && w->isWindow() ? w : nullptr;
}

// The system's own handling of messages at top-level windows that no handler of their component takes.
class WindowFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != TMessageEvent::EventType()) return false;
        const TMessage& m = static_cast<TMessageEvent*>(event)->Message;
        QWidget* w = TopLevelWindow(watched);
        // Qt runs the filter installed last first, so this one may see the message before the
        // handler table does and has to step back itself when the component has a handler.
        if (!w || m.Msg != WM_CLOSE || HasHandler(watched, m.Msg)) return false;
        Guarded([w] { w->close(); });
        return true;
    }
};

// Lets the system's handling see the messages of a top-level window (installing twice keeps one entry).
void InstallWindowFilter(QObject* target) {
    if (!TopLevelWindow(target) || target->thread() != QThread::currentThread()) return;
    thread_local std::unique_ptr<WindowFilter> filter;
    if (!filter) filter = std::make_unique<WindowFilter>();
    target->installEventFilter(filter.get());
}

} // namespace

TMessageEvent::TMessageEvent(const TMessage& message) : QEvent(EventType()), Message(message) {}

QEvent::Type TMessageEvent::EventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void InstallMessageFilter(QObject* object) {
    if (!object || object->thread() != QThread::currentThread()) return;
    object->installEventFilter(threadFilter()); // installing twice keeps one entry
}

bool PostMessage(QObject* target, unsigned Msg, WPARAM WParam, LPARAM LParam) {
    if (!target) return false;
    InstallWindowFilter(target);
    // postEvent takes ownership of the event, so it is allocated here, while the event of
    // SendMessage can live on the stack.
    QCoreApplication::postEvent(target, new TMessageEvent(TMessage{Msg, WParam, LParam, 0}));
    return true;
}

LRESULT SendMessage(QObject* target, unsigned Msg, WPARAM WParam, LPARAM LParam) {
    if (!target) return 0;
    InstallWindowFilter(target);
    TMessageEvent event(TMessage{Msg, WParam, LParam, 0});
    if (target->thread() == QThread::currentThread()) {
        QCoreApplication::sendEvent(target, &event);
    } else {
        // The target can be freed before its thread reaches the closure; nothing is sent then and
        // the result stays 0. The event may be captured by reference because this thread waits.
        QPointer<QObject> guard(target);
        QMetaObject::invokeMethod(
            target,
            [&event, guard] {
                if (guard) QCoreApplication::sendEvent(guard.data(), &event);
            },
            Qt::BlockingQueuedConnection);
    }
    return event.Message.Result;
}

bool IsMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void ProcessMessages() {
    QCoreApplication::processEvents();
}

void Queue(std::function<void()> fn) {
    Queue(QCoreApplication::instance(), std::move(fn));
}

void Queue(QObject* context, std::function<void()> fn) {
    if (!context || !fn) return;
    QMetaObject::invokeMethod(
        context, [fn = std::move(fn)] { Guarded(fn); }, Qt::QueuedConnection);
}

void Synchronize(const std::function<void()>& fn) {
    if (!fn) return;
    // A blocking queued call to the thread's own event loop would wait for itself for ever, so the
    // main thread calls directly.
    if (IsMainThread()) {
        fn();
        return;
    }
    // An exception must not pass through Qt's event loop, so it is caught there, carried over in
    // this variable and raised again after the wait.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
}

} // namespace vcl
