// What the window manager publishes, as the window stack and the desktop's other windows read it: a property's
// values are exactly those stored, of the type asked for; titles in UTF-8 and in the classic form; and a window
// manager answers only while it runs, whatever it left on the root window when it ended.

#include "platform/vcl/Ewmh.h"
#include "support/XDisplay.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

// An atom made on the display if it is not there yet.
xcb_atom_t Make(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

void Put(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, int format, int count,
         const void* data) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, quint8(format), quint32(count), data);
}

} // namespace

TEST(Ewmh, PropertiesTitlesAndTheWindowManagersAnswer) {
    XDisplay x;
    if (!x.Error().isEmpty()) GTEST_SKIP() << x.Error().toStdString();
    xcb_connection_t* c = xcb_connect(x.Name().toLatin1().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;

    // a name the display has not met is no atom, and no window has such a property
    EXPECT_EQ(ewmh::Atom(c, "MIRLET_NEVER_MADE"), xcb_atom_t(XCB_ATOM_NONE));
    EXPECT_TRUE(ewmh::Values(c, root, "MIRLET_NEVER_MADE", XCB_ATOM_CARDINAL).isEmpty());

    // three numbers read as three (not as their twelve bytes); asked as another type, as none
    const xcb_atom_t numbers = Make(c, "MIRLET_NUMBERS");
    const quint32 stored[] = {7, 8, 4000000000u};
    Put(c, root, numbers, XCB_ATOM_CARDINAL, 32, 3, stored);
    const xcb_atom_t text = Make(c, "MIRLET_TEXT");
    Put(c, root, text, XCB_ATOM_STRING, 8, 5, "abcde");
    xcb_flush(c);
    EXPECT_EQ(ewmh::Values(c, root, "MIRLET_NUMBERS", XCB_ATOM_CARDINAL), (QList<quint32>{7, 8, 4000000000u}));
    EXPECT_EQ(ewmh::Values(c, root, numbers, XCB_ATOM_CARDINAL).size(), 3);
    EXPECT_TRUE(ewmh::Values(c, root, numbers, XCB_ATOM_WINDOW).isEmpty());
    // bytes are no 32-bit values
    EXPECT_TRUE(ewmh::Values(c, root, text, XCB_ATOM_STRING).isEmpty());

    // titles: the EWMH name first, else the classic one, in the encoding its type says
    const xcb_atom_t utf8 = Make(c, "UTF8_STRING");
    const xcb_atom_t netName = Make(c, "_NET_WM_NAME");
    struct Case {
        const char* what;
        QByteArray netName;
        QByteArray classic;
        xcb_atom_t classicType;
        QString title;
    };
    const Case cases[] = {
        {"both", QStringLiteral("Çalışma Listesi").toUtf8(), "Eski", XCB_ATOM_STRING,
         QStringLiteral("Çalışma Listesi")},
        {"classic Latin-1", QByteArray(), QStringLiteral("Müdür").toLatin1(), XCB_ATOM_STRING, QStringLiteral("Müdür")},
        {"classic UTF-8", QByteArray(), QStringLiteral("Şube").toUtf8(), utf8, QStringLiteral("Şube")},
        {"none", QByteArray(), QByteArray(), XCB_ATOM_STRING, QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        if (!k.netName.isEmpty()) Put(c, w, netName, utf8, 8, int(k.netName.size()), k.netName.constData());
        if (!k.classic.isEmpty())
            Put(c, w, XCB_ATOM_WM_NAME, k.classicType, 8, int(k.classic.size()), k.classic.constData());
        xcb_flush(c);
        EXPECT_EQ(ewmh::Title(c, w), k.title);
        xcb_destroy_window(c, w);
    }

    // the window manager answers while it runs; once it ended as a crash, its lists are no answer
    EXPECT_TRUE(ewmh::WindowManagerAnswers(c, root));
    ASSERT_TRUE(x.KillWindowManager());
    EXPECT_FALSE(ewmh::Values(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty());
    EXPECT_FALSE(ewmh::WindowManagerAnswers(c, root));
    xcb_disconnect(c);
}
