/*
 * Answers application-wide questions about windows, focus and cursor, and runs a replaceable
 * short-cut hook ahead of the focused widget. An event filter on the application passes key
 * presses to the hook in force. Links chain hooks through shared states, and HookOwner records
 * which link, if any, installed the current one, so that a freed link can tell whether it may
 * restore its predecessor. The state lives in function-local statics that are not locked, so it
 * belongs to the GUI thread.
 */
#include "platform/vcl/Application.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vcl {

namespace {

TShortCutEvent& ShortCutHook() {
    static TShortCutEvent hook;
    return hook;
}

// The link that the hook in force belongs to; empty when the hook was set by other means.
std::weak_ptr<TShortCutLink::State>& HookOwner() {
    static std::weak_ptr<TShortCutLink::State> owner;
    return owner;
}

TCursorPosFunc& CursorFunc() {
    static TCursorPosFunc fn;
    return fn;
}

// Key presses of the application, handed to the short-cut hook once (at the widget that has the focus, or at
// the window when none has it), before the widget sees them.
class ShortCutFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !ShortCutHook() || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // An ignored key press travels on to the parent widgets and passes this filter again at
        // each; accepting a single receiver keeps the hook from running several times for one key.
        if (focus ? w != focus : !w->isWindow()) return false;
        bool handled = false;
        // The call goes through a copy, because a handler may replace the hook while it runs.
        const TShortCutEvent hook = ShortCutHook();
        Guarded([&] { hook(*static_cast<QKeyEvent*>(event), handled); });
        return handled;
    }
};

// The last window of ours that had the input.
QPointer<QWidget>& LastActive() {
    static QPointer<QWidget> last;
    return last;
}

void TrackActiveWindow() {
    static bool connected = false;
    if (connected || !qApp) return;
    connected = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
        // A null window means that the focus left the application; the last window is kept for
        // ScreenActiveForm.
        if (!window) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) {
                LastActive() = w;
                return;
            }
    });
    // A window that was active before the connection sent no signal that could be seen here, so it
    // is recorded now.
    if (QWidget* w = QApplication::activeWindow()) LastActive() = w;
}

} // namespace

TShortCutEvent ApplicationOnShortCut() {
    return ShortCutHook();
}

TShortCutEvent SetApplicationOnShortCut(TShortCutEvent handler) {
    static ShortCutFilter* filter = nullptr;
    // The filter is installed once; a call made before the application object exists stores the
    // hook and leaves this to a later call.
    if (!filter && qApp) {
        filter = new ShortCutFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
    // A hook set directly has no owner, so a link freed later will not overwrite it.
    HookOwner().reset();
    return std::exchange(ShortCutHook(), std::move(handler));
}

struct TShortCutLink::State {
    TShortCutEvent previous;
    std::weak_ptr<State> previousOwner;
    TShortCutEvent handler;
};

TShortCutLink::TShortCutLink(TShortCutEvent handler) : m_state(std::make_shared<State>()) {
    m_state->handler = std::move(handler);
    // Read before the call below, which clears HookOwner; for the same reason the new owner is set
    // after it.
    m_state->previousOwner = HookOwner();
    std::shared_ptr<State> state = m_state;
    // The closure shares the state, so it stays callable after its link is freed.
    m_state->previous = SetApplicationOnShortCut([state](QKeyEvent& Msg, bool& Handled) {
        if (state->previous) state->previous(Msg, Handled);
        if (state->handler) state->handler(Msg, Handled);
    });
    HookOwner() = m_state;
}

TShortCutLink::~TShortCutLink() {
    // With link A made before link B, freeing A first only empties its handler: B still calls A's
    // closure, which passes the key to the hook before A. Freeing B then puts A's closure back as
    // the hook.
    m_state->handler = nullptr;
    if (HookOwner().lock() != m_state) return;
    const std::weak_ptr<State> before = m_state->previousOwner;
    SetApplicationOnShortCut(m_state->previous);
    HookOwner() = before;
}

namespace {
QPointer<TForm>& MainForm() {
    static QPointer<TForm> form;
    return form;
}
} // namespace

TForm* ApplicationMainForm() {
    return MainForm().data();
}

void SetApplicationMainForm(TForm* form) {
    MainForm() = form;
}

bool ApplicationActive() {
    TrackActiveWindow();
    return QApplication::activeWindow() != nullptr;
}

QWidget* ScreenActiveForm() {
    TrackActiveWindow();
    if (QWidget* w = QApplication::activeWindow()) return w;
    QWidget* last = LastActive().data();
    return last && last->isVisible() ? last : nullptr;
}

QWidget* ScreenActiveControl() {
    return QApplication::focusWidget();
}

bool ModalFormShowing() {
    return QApplication::activeModalWidget() != nullptr;
}

QPoint CursorPos() {
    return CursorFunc() ? CursorFunc()() : QCursor::pos();
}

TCursorPosFunc SetCursorPosFunc(TCursorPosFunc fn) {
    return std::exchange(CursorFunc(), std::move(fn));
}

} // namespace vcl
