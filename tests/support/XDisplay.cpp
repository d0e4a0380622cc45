#include "XDisplay.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

// Each program is up well within this time; a slower start counts as a failure to start.
constexpr int kStartMs = 20000;
// A window the window manager has not listed within this time is mapped again.
constexpr int kRetryMs = 500;

// The window a WINDOW property of `w` names; none when it has none (or `w` is gone).
xcb_window_t WindowIn(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1), &error);
    std::free(error);
    xcb_window_t value = XCB_WINDOW_NONE;
    if (r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) == 4)
        std::memcpy(&value, xcb_get_property_value(r), 4);
    std::free(r);
    return value;
}

// Whether a window manager answers on the root window: its check window names itself (EWMH).
bool WindowManagerUp(xcb_connection_t* c, xcb_window_t root, xcb_atom_t check) {
    const xcb_window_t wm = WindowIn(c, root, check);
    return wm != XCB_WINDOW_NONE && WindowIn(c, wm, check) == wm;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

XDisplay::XDisplay() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        m_error = QStringLiteral("Xvfb or openbox is not installed");
        return;
    }
    // The server takes the first free display and writes its number on standard output once it takes clients. It
    // keeps its state when its last client leaves (a test may end the window manager).
    m_server.setProgram(xvfb);
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                           QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start();
    const QDeadlineTimer deadline(kStartMs);
    while (!m_server.canReadLine() && m_server.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    if (!m_server.canReadLine()) {
        m_error = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return;
    }
    m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
    m_wm.setProgram(openbox);
    m_wm.setArguments({QStringLiteral("--sm-disable")});
    m_wm.setProcessEnvironment(Environment());
    m_wm.setStandardOutputFile(QProcess::nullDevice());
    m_wm.setStandardErrorFile(QProcess::nullDevice());
    m_wm.start();
    if (!m_wm.waitForStarted(kStartMs) || !WaitForWindowManager())
        m_error = QStringLiteral("openbox did not start on ") + m_name;
}

XDisplay::~XDisplay() {
    for (QProcess* p : {&m_wm, &m_server}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(kStartMs)) {
            p->kill();
            p->waitForFinished(-1);
        }
    }
}

QProcessEnvironment XDisplay::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    // Built with the leak checker, the program leaves the third-party leaks of the tests' list aside too.
    if (!env.contains(QStringLiteral("LSAN_OPTIONS")))
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral(MIRLET_LSAN_OPTIONS));
    return env;
}

QHash<QString, QString> XDisplay::Run(const QString& program, const QStringList& args, int& exitCode) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    const bool ended = p.waitForFinished(kStartMs * 3);
    if (!ended) {
        p.kill();
        p.waitForFinished(-1);
    }
    exitCode = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    QHash<QString, QString> values;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) values.insert(line.left(eq), line.mid(eq + 1));
    return values;
}

// Waits until the window manager manages windows: its check window is there (set as it starts), and a window
// mapped now shows in its client list (once it handles events). Woken by the root window's property changes.
bool XDisplay::WaitForWindowManager() {
    xcb_connection_t* c = xcb_connect(m_name.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t clients = Atom(c, "_NET_CLIENT_LIST");
    const QDeadlineTimer deadline(kStartMs);
    const auto waitUntil = [&](const std::function<bool()>& done, const QDeadlineTimer& until) {
        while (!done()) {
            if (until.hasExpired() || m_wm.state() != QProcess::Running) return false;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&fd, 1, int(std::min<qint64>(deadline.remainingTime(), 200)));
            while (xcb_generic_event_t* e = xcb_poll_for_event(c))
                std::free(e);
        }
        return true;
    };
    bool up = waitUntil([&] { return WindowManagerUp(c, root, check); }, deadline);
    if (up) {
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        const auto listed = [&] {
            xcb_get_property_reply_t* r =
                xcb_get_property_reply(c, xcb_get_property(c, 0, root, clients, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr);
            bool listed = false;
            if (r && r->type == XCB_ATOM_WINDOW) {
                const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
                listed = std::find(ids, ids + xcb_get_property_value_length(r) / 4, probe) !=
                         ids + xcb_get_property_value_length(r) / 4;
            }
            std::free(r);
            return listed;
        };
        // The check window is there a moment before the window manager takes the maps over: a window mapped in
        // between stays unmanaged, so it is mapped again until the window manager lists it.
        up = false;
        while (!up && !deadline.hasExpired() && m_wm.state() == QProcess::Running) {
            xcb_map_window(c, probe);
            xcb_flush(c);
            up = waitUntil(listed, QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), kRetryMs)));
            if (!up) xcb_unmap_window(c, probe);
        }
        xcb_destroy_window(c, probe);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return up;
}

bool XDisplay::KillWindowManager() {
    if (m_wm.state() != QProcess::NotRunning) {
        m_wm.kill();
        m_wm.waitForFinished(kStartMs);
    }
    xcb_connection_t* c = xcb_connect(m_name.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    // The server destroys the check window once it has taken in the end of its client: woken by its destruction.
    const xcb_window_t wm = WindowIn(c, root, check);
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(xcb_request_check(c, xcb_change_window_attributes_checked(c, wm, XCB_CW_EVENT_MASK, &mask)));
    const QDeadlineTimer deadline(kStartMs);
    bool gone = false;
    while (!(gone = !WindowManagerUp(c, root, check)) && !deadline.hasExpired()) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(std::min<qint64>(deadline.remainingTime(), 200)));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
    }
    xcb_disconnect(c);
    return gone;
}
