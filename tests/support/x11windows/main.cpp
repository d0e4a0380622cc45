// Shows the library's windows on a real X display with a window manager (tests start it through XDisplay) and
// writes what the window manager made of them, one "name=value" line each, then ends (exit code 0 when it got
// that far).
//   x11windows stacking  forms A, B and C activated in turn, then C lowered by the window manager: the form that
//                        scripts' GetFindForm finds ("find=") and the order of the forms ("order=").
//   x11windows modal     a main form, then in turn a form shown modally ("form"), a toolkit dialog made without a
//                        parent ("dialog") and a message box ("box"); for each, whether it has the main form as its
//                        transient parent ("<kind>.transient="), and, after the main form was activated through the
//                        window manager as a taskbar does, whether it still stands above the main form
//                        ("<kind>.above=") and which of the two is active ("<kind>.active=main|modal|other").
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowStack.h"
#include "scripting/RyPascalScriptU.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int kWaitMs = 10000;

// The test's own connection to the display, beside Qt's.
class X {
public:
    X() : c(xcb_connect(nullptr, nullptr)), root(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root) {}
    ~X() { xcb_disconnect(c); }

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    std::vector<uint32_t> Property(xcb_window_t w, const char* name, xcb_atom_t type) {
        std::vector<uint32_t> values;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, Atom(name), type, 0, 1 << 16), nullptr);
        if (r && r->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r));
            values.assign(data, data + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return values;
    }

    std::vector<uint32_t> Stacking() { return Property(root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW); }

    // A request to the window manager about `window`, as pagers and taskbars send it (source 2).
    void Ask(xcb_window_t window, const char* type, std::vector<uint32_t> data) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = Atom(type);
        for (size_t i = 0; i < data.size() && i < 5; ++i)
            e.data.data32[i] = data[i];
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }

    // Waits, woken by property changes of `window`, until `done` holds; false when it does not within the time.
    bool WaitFor(xcb_window_t window, const std::function<bool()>& done) {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        const QDeadlineTimer deadline(kWaitMs);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&fd, 1, int(deadline.remainingTime()));
            while (xcb_generic_event_t* e = xcb_poll_for_event(c))
                std::free(e);
        }
        return true;
    }

    xcb_connection_t* c;
    xcb_window_t root;
};

void Out(const QString& name, const QString& value) {
    std::printf("%s=%s\n", name.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);
}

xcb_window_t Id(const QWidget* w) {
    return xcb_window_t(w->winId());
}

// Activates the window through the window manager and waits until Qt sees it active.
bool Activate(X& x, QWidget* w) {
    x.Ask(Id(w), "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
    const bool ok = QTest::qWaitForWindowActive(w, kWaitMs);
    if (!ok) {
        const std::vector<uint32_t> active = x.Property(x.root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        std::fprintf(stderr, "not active: %s %x wm-active %x qt-active %p\n", qPrintable(w->windowTitle()), Id(w),
                     active.empty() ? 0u : active[0], (void*)QApplication::activeWindow());
    }
    return ok;
}

qsizetype StackIndex(X& x, const QWidget* w) {
    const std::vector<uint32_t> stack = x.Stacking();
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i] == Id(w)) return qsizetype(i);
    return -1;
}

int Stacking(X& x) {
    scripting::TRyPascalScript host(nullptr);
    std::vector<std::unique_ptr<vcl::TForm>> forms;
    for (const char* name : {"A", "B", "C"}) {
        forms.push_back(std::make_unique<vcl::TForm>(nullptr));
        vcl::TForm* f = forms.back().get();
        f->SetName(QString::fromLatin1(name));
        f->SetCaption(QStringLiteral("Form ") + QString::fromLatin1(name));
        f->resize(300, 200);
        f->show();
        if (!QTest::qWaitForWindowExposed(f, kWaitMs)) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, Id(f)), nullptr);
            std::fprintf(stderr, "not exposed: %s %x map_state %d stacking %zu\n", name, Id(f), a ? a->map_state : -1,
                         x.Stacking().size());
            return 2;
        }
        if (!Activate(x, f)) return 2;
    }
    // The window manager puts C at the bottom; it stays the window last activated.
    vcl::TForm* c = forms[2].get();
    x.Ask(Id(c), "_NET_RESTACK_WINDOW", {2, XCB_WINDOW_NONE, XCB_STACK_MODE_BELOW});
    if (!x.WaitFor(x.root, [&] { return StackIndex(x, c) == 0; })) return 3;
    auto* found = qobject_cast<vcl::TForm*>(host.GetFindForm(QStringLiteral("TForm"), -1));
    Out(QStringLiteral("find"), found ? found->Name() : QStringLiteral("-"));
    QStringList order;
    for (QWidget* w : vcl::TopLevelWindowsFrontFirst())
        if (auto* f = qobject_cast<vcl::TForm*>(w)) order << f->Name();
    Out(QStringLiteral("order"), order.join(u','));
    return 0;
}

// Reports on the modal window that shows next, once it is shown, and closes it.
void ReportModal(X& x, const QString& kind, QWidget* main, QWidget* probe, int& failed) {
    QTimer::singleShot(0, [&x, kind, main, probe, &failed] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !QTest::qWaitForWindowExposed(modal, kWaitMs) || !QTest::qWaitForWindowActive(modal, kWaitMs)) {
            failed = 4;
            if (modal) modal->close();
            return;
        }
        Out(kind + QStringLiteral(".transient"), modal->windowHandle()->transientParent() == main->windowHandle()
                                                     ? QStringLiteral("1")
                                                     : QStringLiteral("0"));
        // The main window activated as a taskbar does; a later request about the probe window marks when the
        // window manager has handled it.
        x.Ask(Id(main), "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
        const xcb_atom_t attention = x.Atom("_NET_WM_STATE_DEMANDS_ATTENTION");
        const auto marked = [&] {
            for (uint32_t a : x.Property(Id(probe), "_NET_WM_STATE", XCB_ATOM_ATOM))
                if (a == attention) return true;
            return false;
        };
        x.Ask(Id(probe), "_NET_WM_STATE", {marked() ? 0u : 1u, attention, 0, 2});
        if (!x.WaitFor(Id(probe), [&] { return marked(); })) failed = 5;
        x.Ask(Id(probe), "_NET_WM_STATE", {0, attention, 0, 2});
        Out(kind + QStringLiteral(".above"),
            StackIndex(x, modal) > StackIndex(x, main) ? QStringLiteral("1") : QStringLiteral("0"));
        const std::vector<uint32_t> active = x.Property(x.root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        const uint32_t id = active.empty() ? 0 : active[0];
        Out(kind + QStringLiteral(".active"), id == Id(main)    ? QStringLiteral("main")
                                              : id == Id(modal) ? QStringLiteral("modal")
                                                                : QStringLiteral("other"));
        modal->close();
    });
}

int Modal(X& x) {
    vcl::TForm main(nullptr);
    main.SetCaption(QStringLiteral("Ana Form"));
    main.setGeometry(100, 100, 500, 400);
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("İşaret"));
    probe.setGeometry(700, 100, 100, 100);
    probe.show();
    main.show();
    if (!QTest::qWaitForWindowExposed(&probe, kWaitMs) || !QTest::qWaitForWindowExposed(&main, kWaitMs) ||
        !Activate(x, &main))
        return 2;
    int failed = 0;

    vcl::TForm form(nullptr);
    form.SetCaption(QStringLiteral("Seçili Çıktı"));
    form.setGeometry(150, 150, 300, 200);
    ReportModal(x, QStringLiteral("form"), &main, &probe, failed);
    form.ShowModal();
    if (failed || !Activate(x, &main)) return failed ? failed : 2;

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Aktarım"));
    dialog.resize(300, 200);
    ReportModal(x, QStringLiteral("dialog"), &main, &probe, failed);
    dialog.exec();
    if (failed || !Activate(x, &main)) return failed ? failed : 2;

    ReportModal(x, QStringLiteral("box"), &main, &probe, failed);
    vcl::MessageBox(QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Onay"), vcl::MB_YESNO);
    return failed;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    X x;
    if (xcb_connection_has_error(x.c)) return 1;
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("stacking")) return Stacking(x);
    if (mode == QLatin1String("modal")) return Modal(x);
    return 1;
}
