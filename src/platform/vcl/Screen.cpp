/*
 * Shows the busy cursor for the program and keeps its top-level windows inside the available area
 * of their screen. KeepWindowsInsideScreen puts a filter on the application, which hands the
 * toolkit's windows to KeepInsideAvailableArea as they show. That function shrinks the screen's
 * area by WindowFrameMargins and fits the window's inner rectangle into what is left. The cursor
 * number and the mark that the filter is installed last for the whole program.
 */
#include "platform/vcl/Screen.h"

#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace vcl {

namespace {
int g_cursor = crDefault;
} // namespace

int ScreenCursor() {
    return g_cursor;
}

void SetScreenCursor(int cursor) {
    if (cursor == g_cursor) return;
    // Qt stacks override cursors, so only a step between the default and another number pushes or
    // pops one. Going 0, 1, 5, 0 pushes at 1, only stores the number at 5 and pops once at 0.
    const bool wasBusy = g_cursor != crDefault;
    g_cursor = cursor;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (cursor != crDefault && !wasBusy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (cursor == crDefault && wasBusy)
        QGuiApplication::restoreOverrideCursor();
}

namespace {

// Windows the window system puts a frame around; `ordinary` leaves out tool windows.
bool Framed(const QWidget* w, bool ordinary = false) {
    if (!w->isWindow() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || (!ordinary && type == Qt::Tool);
}

// The frame the window system has given a visible window; none while it has not.
QMargins GivenFrame(const QWidget* w) {
    if (!w->isVisible()) return QMargins();
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

bool Empty(const QMargins& m) {
    return m.top() <= 0 && m.bottom() <= 0 && m.left() <= 0 && m.right() <= 0;
}

QScreen* ScreenOf(const QWidget* w) {
    // Before the window is visible the centre of its geometry picks the screen; a centre that lies
    // on no screen gives the primary one.
    if (const QWindow* handle = w->windowHandle(); handle && handle->screen() && w->isVisible())
        return handle->screen();
    if (QScreen* at = QGuiApplication::screenAt(w->geometry().center())) return at;
    return QGuiApplication::primaryScreen();
}

// The toolkit's windows (the forms see to themselves), as they show.
class InsideScreenFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Spontaneous show events come from the window system, such as on restoring a minimized
        // window, and must not move it. The event is passed on in every case.
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType() ||
            qobject_cast<TForm*>(watched))
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet))
            KeepInsideAvailableArea(w);
        return false;
    }
};

} // namespace

QMargins WindowFrameMargins(const QWidget* window) {
    if (!window || !Framed(window)) return QMargins();
    if (const QMargins own = GivenFrame(window); !Empty(own)) return own;
    // Tool windows are left out as models, since their title bars can differ in height from those
    // of ordinary windows.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && Framed(other, true))
            if (const QMargins m = GivenFrame(other); !Empty(m)) return m;
    // A guess for the first window: a title bar of 24 gives a top margin of 28 and 4 on the other
    // sides.
    const int border = 4;
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border, border,
                    border);
}

void KeepInsideAvailableArea(QWidget* window) {
    if (!window || !window->isWindow()) return;
    // Popups (also frameless tool windows), tool tips and the effects' windows place themselves.
    const Qt::WindowType type = window->windowType();
    const Qt::WindowFlags flags = window->windowFlags();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop ||
        (type == Qt::Tool && flags.testFlag(Qt::FramelessWindowHint)) || flags.testFlag(Qt::X11BypassWindowManagerHint))
        return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QScreen* screen = ScreenOf(window);
    if (!screen) return;
    // The geometry of a window leaves out its frame, so the area gives up the frame's room
    // instead. An area of 1920 x 1040 at 0,0 with margins 4, 28, 4, 4 leaves 1912 x 1008 at 4,28.
    const QRect inner = screen->availableGeometry().marginsRemoved(WindowFrameMargins(window));
    QRect place = window->geometry();
    if (inner.isEmpty()) return;
    // The minimum size is applied last and wins, even when the window then stays larger than the
    // area.
    const QSize size = place.size().boundedTo(inner.size()).expandedTo(window->minimumSize());
    // A window the program never placed is placed by the window system, inside the area: only its size counts.
    if (!window->testAttribute(Qt::WA_Moved)) {
        if (size != place.size()) window->resize(size);
        return;
    }
    if (inner.contains(place)) return;
    place.setSize(size);
    // QRect's right() is left + width - 1, hence the + 1. With an area from 0 to 999, a window 300
    // wide at 900 moves to 700. The outer max lets the left edge win when the window is wider than
    // the area.
    place.moveLeft(std::max(inner.left(), std::min(place.left(), inner.right() + 1 - place.width())));
    place.moveTop(std::max(inner.top(), std::min(place.top(), inner.bottom() + 1 - place.height())));
    window->setGeometry(place);
}

int WindowCaptionWidth(const QWidget* window, const QString& caption) {
    // Title bars mostly write in bold; their icon and three buttons take about a bar's height each, and a margin.
    QFont font = window ? window->font() : QApplication::font();
    font.setBold(true);
    const int bar = (window ? window->style() : QApplication::style())->pixelMetric(QStyle::PM_TitleBarHeight);
    // A bar of 24 adds 120 to the text's width; a style that reports less than 16 still adds 80.
    return QFontMetrics(font).horizontalAdvance(caption) + 5 * std::max(bar, 16);
}

void KeepWindowsInsideScreen() {
    static bool installed = false;
    // The mark is set only once a QApplication exists, so a call that comes too early does not use
    // up the installation.
    if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    installed = true;
    auto* filter = new InsideScreenFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace vcl
