#include "platform/vcl/WindowStack.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include "platform/vcl/Ewmh.h"

#include <QtGui/qguiapplication_platform.h>
#endif

namespace vcl {

namespace {

// ---- X11: what the window manager publishes (EWMH) ----

#if QT_CONFIG(xcb)

xcb_connection_t* X11Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The managed windows from the bottom up, as the window manager stacks them; empty where no window manager answers.
QList<quint32> ClientStacking() {
    xcb_connection_t* c = X11Connection();
    if (!c) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (!ewmh::WindowManagerAnswers(c, root)) return {};
    return ewmh::Values(c, root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

// Qt writes WM_TRANSIENT_FOR only for dialogs and tool windows; an ordinary window shown modally gets it here.
void WriteTransientFor(QWidget* window, QWidget* owner) {
    xcb_connection_t* c = X11Connection();
    if (!c || !window->isVisible() || !owner->testAttribute(Qt::WA_WState_Created)) return;
    const xcb_window_t parent = xcb_window_t(owner->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &parent);
    xcb_flush(c);
}

#else

QList<quint32> ClientStacking() {
    return {};
}

void WriteTransientFor(QWidget*, QWidget*) {}

#endif

// The window types for which Qt's window system layer writes the transient parent itself.
bool TransientByType(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool || type == Qt::SplashScreen ||
           type == Qt::ToolTip || type == Qt::Drawer || type == Qt::Popup;
}

// A window another one can be tied to: shown by the window system with a frame of its own (not a popup, a tool
// tip or one of the effects' windows).
bool CanOwn(const QWidget* w) {
    if (!w || !w->isWindow() || !w->isVisible() || !w->windowHandle()) return false;
    const Qt::WindowType type = w->windowType();
    const Qt::WindowFlags flags = w->windowFlags();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop &&
           !flags.testFlag(Qt::X11BypassWindowManagerHint) &&
           !(type == Qt::Tool && flags.testFlag(Qt::FramelessWindowHint));
}

// Whether `window` is `other` or stands above it through transient parents.
bool TiedTo(const QWindow* window, const QWindow* other) {
    for (const QWindow* w = window; w; w = w->transientParent())
        if (w == other) return true;
    return false;
}

const char* const kTieProperty = "mirletModalTie";

class TWindowWatch : public QObject {
public:
    static TWindowWatch* Instance() {
        static QPointer<TWindowWatch> watch;
        if (!watch && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            watch = new TWindowWatch;
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return watch;
    }

    // The windows in the order they were last activated, the latest first.
    QList<QWidget*> Activated() {
        m_order.removeAll(nullptr);
        QList<QWidget*> out;
        for (const QPointer<QWidget>& w : std::as_const(m_order))
            out << w.data();
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose && !m_unwritten.isEmpty()) WriteOnExposure(watched);
        if (type != QEvent::WindowActivate && type != QEvent::Show && type != QEvent::Hide) return false;
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow()) return false;
        if (type == QEvent::WindowActivate) {
            m_order.removeAll(w);
            m_order.removeAll(nullptr);
            m_order.prepend(w);
        } else if (!event->spontaneous()) {
            if (type == QEvent::Show)
                TieModal(w);
            else
                Untie(w);
        }
        return false;
    }

private:
    TWindowWatch() : QObject(QCoreApplication::instance()) {}

    // Called before the window system shows the window, so that it is shown already tied.
    static void TieModal(QWidget* w) {
        if (w->windowModality() == Qt::NonModal || !w->windowHandle() || w->windowHandle()->transientParent()) return;
        QWidget* owner = BlockedWindow(w);
        if (!owner) return;
        w->windowHandle()->setTransientParent(owner->windowHandle());
        w->setProperty(kTieProperty, true);
        // Written once the window system shows the window (its first exposure): Qt clears it for such windows as it
        // maps them.
        if (!TransientByType(w)) Instance()->m_unwritten.insert(w->windowHandle(), {w, owner});
    }

    static void Untie(QWidget* w) {
        if (!w->property(kTieProperty).toBool()) return;
        w->setProperty(kTieProperty, QVariant());
        if (!w->windowHandle()) return;
        Instance()->m_unwritten.remove(w->windowHandle());
        w->windowHandle()->setTransientParent(nullptr);
    }

    // The X11 tie of a window that it shows for the first time.
    void WriteOnExposure(QObject* window) {
        const auto it = m_unwritten.find(static_cast<QWindow*>(window));
        if (it == m_unwritten.end() || !it.key()->isVisible()) return;
        const auto [w, owner] = it.value();
        m_unwritten.erase(it);
        if (w && owner) WriteTransientFor(w, owner);
    }

    struct Tie {
        QPointer<QWidget> window;
        QPointer<QWidget> owner;
    };
    QHash<QWindow*, Tie> m_unwritten;
    QList<QPointer<QWidget>> m_order;
};

} // namespace

void WatchWindows() {
    TWindowWatch::Instance();
}

QWidget* BlockedWindow(const QWidget* modal) {
    const QWindow* handle = modal ? modal->windowHandle() : nullptr;
    const auto fits = [&](QWidget* w) {
        return w != modal && CanOwn(w) && !(handle && TiedTo(w->windowHandle(), handle)) &&
               !(modal && modal->isAncestorOf(w));
    };
    if (QWidget* active = QApplication::activeWindow(); fits(active)) return active;
    for (QWidget* w : TopLevelWindowsFrontFirst())
        if (fits(w)) return w;
    return nullptr;
}

void TieToModalWindow(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || !modal || modal == window || !modal->windowHandle()) return;
    window->winId();
    if (window->windowHandle()) window->windowHandle()->setTransientParent(modal->windowHandle());
}

QList<QWidget*> TopLevelWindowsFrontFirst() {
    QList<QWidget*> out;
    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    const auto stacking = ClientStacking();
    for (auto id = stacking.rbegin(); id != stacking.rend(); ++id)
        for (QWidget* w : tops)
            if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created) && w->internalWinId() == WId(*id) &&
                !out.contains(w)) {
                out << w;
                break;
            }
    if (stacking.isEmpty())
        if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) out << active;
    if (TWindowWatch* watch = TWindowWatch::Instance())
        for (QWidget* w : watch->Activated())
            if (!out.contains(w)) out << w;
    for (QWidget* w : tops)
        if (!out.contains(w)) out << w;
    return out;
}

} // namespace vcl
