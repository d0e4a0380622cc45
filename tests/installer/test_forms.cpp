/*
 * Runs the installation-type form and the address form by pressing their buttons and keys, and
 * checks what each reports, stores or refuses. A test first fills `ana` and the environment, then
 * builds the form on `ana`, because lists and captions are checked straight after construction.
 * RunModal shows the form and calls the given action; its optional flag tells whether the form was
 * still open after that action. Message boxes end up in `messages` and saves are counted in
 * `ana.saves`, so a refusal is one message with the form still open, and a success is a closed
 * form without messages.
 */
#include "FormsSupport.h"

#include "controls/RYFormHeader.h"
#include "general/RyGenelU.h"

#include "installer/Installer.h"
#include "installer/K_KontrolPanelBilgiU.h"
#include "installer/K_KurulumTipU.h"
#include "installer/YardimU.h"
#include "platform/vcl/ExtCtrls.h"

#include <QKeyEvent>

using namespace installer;

namespace {

// The class only groups the tests under a name. GoogleTest builds a fresh fixture object for each
// test, but the rounds of a loop inside one test share it, which is why the loops reset state by
// hand.
class TypeForm : public FormsTest {};

// The list comes out in letter order although the map names D before C. A stored letter counts in
// either case, but only when it is a single letter that is in the list; otherwise C is selected,
// or the first drive when there is no C.
TEST_F(TypeForm, ListsTheMappedDrivesAndPreselectsAStoredLetter) {
    const struct {
        const char* drives;
        const char* stored; // nullptr: no SURUCU
        const char* items;
        const char* selected;
    } cases[] = {
        {"D=/srv/d;C=/srv/c", "D", "C:,D:", "D"},
        {"D=/srv/d;C=/srv/c", "d", "C:,D:", "D"},
        {"D=/srv/d;C=/srv/c", nullptr, "C:,D:", "C"},
        {"D=/srv/d;C=/srv/c", "DE", "C:,D:", "C"},    // two characters: the default stays
        {"D=/srv/d;C=/srv/c", "E", "C:,D:", "C"},     // not a listed drive
        {"D=/srv/d;C=/srv/c", ":", "C:,D:", "C"},     // not a letter
        {"E=/srv/e;F=/srv/f", nullptr, "E:,F:", "E"}, // no C: the first drive
        {"", "C", "", ""},
    };
    for (const auto& c : cases) {
        // The null check is needed because appending a null `const char*` to a std::string is
        // undefined.
        SCOPED_TRACE(std::string(c.drives) + " / " + (c.stored ? c.stored : "(none)"));
        // Must be set before the form is built: the list is compared without running the form.
        ScopedEnv drives("MIRLET_DRIVES", QString::fromUtf8(c.drives));
        // Without this, the row with no stored drive would still see the "d" of the row before it
        // and select D instead of C.
        ana.values.clear();
        if (c.stored) ana.values[QStringLiteral("SURUCU")] = QString::fromUtf8(c.stored);
        TK_KurulumTipF form(ana);
        EXPECT_EQ(form.JvDriveCombo1->Items().join(u','), QString::fromUtf8(c.items));
        // Drive() gives the bare letter, "D", while the list entries carry a colon, "D:".
        EXPECT_EQ(form.JvDriveCombo1->Drive(), QString::fromUtf8(c.selected));
        // 0 is the value before any choice, and leaving without a type gives the same 0.
        EXPECT_EQ(form.InstallRes, 0);
        EXPECT_EQ(form.Caption(), ana.Caption());
    }
}

// A plain start without a drive map still offers drive C, and choosing a type goes through.
TEST_F(TypeForm, WithoutADriveMapDriveCIsOffered) {
    // Points the user's data directory into the temporary directory, so that whatever is looked up
    // or created below it does not touch the account running the tests.
    ScopedEnv data("XDG_DATA_HOME", tmp.filePath(QStringLiteral("data")));
    // std::nullopt means no variable, which differs from the empty QString() used further down: no
    // variable offers C, an empty one leaves the list empty.
    ScopedEnv drives("MIRLET_DRIVES", std::nullopt);
    TK_KurulumTipF form(ana);
    EXPECT_EQ(form.JvDriveCombo1->Items(), QStringList{QStringLiteral("C:")});
    EXPECT_EQ(form.JvDriveCombo1->Drive(), QStringLiteral("C"));
    RunModal(form, [&] { form.sButton1->click(); });
    EXPECT_EQ(form.InstallRes, 1);
    EXPECT_EQ(form.SelectedDrive, QStringLiteral("C"));
    EXPECT_TRUE(messages.empty());
}

// InstallRes is 1 for server, 2 for client and 3 for both. The cancel button, Esc and closing the
// window give 0, and for these the drive is not checked.
TEST_F(TypeForm, EachWayOfLeavingGivesItsTypeAndTheDrive) {
    ScopedEnv drives("MIRLET_DRIVES", QStringLiteral("C=/srv/c;D=/srv/d"));
    // D is stored because C would be selected anyway; a form that ignored the selection and
    // reported C would fail.
    ana.values[QStringLiteral("SURUCU")] = QStringLiteral("D");
    const struct {
        const char* how;
        // Takes the form as a parameter because the table exists before the forms, one of which is
        // built in each round.
        std::function<void(TK_KurulumTipF&)> act;
        int installRes;
    } cases[] = {
        {"server", [](TK_KurulumTipF& f) { f.sButton1->click(); }, 1},
        {"client", [](TK_KurulumTipF& f) { f.sButton2->click(); }, 2},
        {"both", [](TK_KurulumTipF& f) { f.sButton3->click(); }, 3},
        {"Vazgeç", [](TK_KurulumTipF& f) { f.sButton4->click(); }, 0},
        {"Esc",
         [](TK_KurulumTipF& f) {
             // sendEvent delivers at once and does not take ownership, so the event can live on
             // the stack.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&f, &esc);
         },
         0},
        {"system button", [](TK_KurulumTipF& f) { f.Close(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TK_KurulumTipF form(ana);
        // Starts with the opposite of the expected value, so the check also fails if the flag is
        // never written. The refusal tests start it at false for the same reason.
        bool stillOpen = true;
        RunModal(
            form, [&] { c.act(form); }, &stillOpen);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(form.InstallRes, c.installRes);
        if (c.installRes != 0) {
            EXPECT_EQ(form.SelectedDrive, QStringLiteral("D"));
        }
    }
    EXPECT_TRUE(messages.empty());
    // The form only reports; the main window stores the choice.
    EXPECT_EQ(ana.saves, 0);
}

TEST_F(TypeForm, WithoutADriveATypeIsRefusedButCancelStillWorks) {
    // An empty map leaves nothing to select, which is the one condition for the refusal here.
    ScopedEnv drives("MIRLET_DRIVES", QString());
    TK_KurulumTipF form(ana);
    bool stillOpen = false;
    RunModal(
        form, [&] { form.sButton1->click(); }, &stillOpen);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(form.InstallRes, 0);
    EXPECT_TRUE(form.SelectedDrive.isEmpty());
    // ASSERT rather than EXPECT: indexing an empty `messages` on the next line would be undefined.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Kurulum için bir disk sürücüsü seçiniz."));
    // The flags combine the button set and the icon, so the mask keeps just the icon bits for the
    // comparison.
    EXPECT_EQ(messages[0].flags & vcl::MB_ICONMASK, vcl::MB_ICONINFORMATION);

    // Cancel is tried on a new form. `stillOpen` is true from the first run, so false here must
    // come from this one.
    TK_KurulumTipF again(ana);
    RunModal(
        again, [&] { again.sButton4->click(); }, &stillOpen);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(again.InstallRes, 0);
}

TEST_F(TypeForm, HelpButtonShowsTheHelpTextAndKeepsTheChoiceOpen) {
    TK_KurulumTipF form(ana);
    bool helpShown = false;
    QString helpCaption;
    bool stillOpen = false;
    RunModal(
        form,
        [&] {
            // The handler has to be in place before the click, since the click is what brings up
            // the help form. It copies the caption out for the checks after the run.
            OnNextModal<TYardimF>([&](TYardimF& help) { helpCaption = help.Caption(); }, &helpShown);
            form.ButtonYardim->click();
        },
        &stillOpen);
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(helpCaption, ana.Caption());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(form.InstallRes, 0);
}

TEST_F(TypeForm, TextsComeFromTheLanguageFile) {
    core::TFileSearch fs;
    fs.SetFilename(QStringLiteral(MIRLET_TEST_DATA "/forms_en.lng"));
    // Set before the form is built, because the translated captions are read right after
    // construction.
    ana.fileSearch = &fs;
    ScopedEnv drives("MIRLET_DRIVES", QString());
    TK_KurulumTipF form(ana);
    EXPECT_EQ(form.RYFormHeader1->Title(), QStringLiteral("Choose the installation type"));
    EXPECT_EQ(form.sButton4->Caption(), QStringLiteral("Cancel"));
    // Untranslated texts stay as they are.
    EXPECT_EQ(form.sButton1->Caption(), QStringLiteral("Bu bilgisayar sunucu (server) bilgisayar olarak kullanılacak"));
    // With no drive to choose, the client button is refused too, and this brings up the message
    // whose translation is checked.
    RunModal(form, [&] { form.sButton2->click(); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Choose a drive for the installation."));
}

class AddressForm : public FormsTest {};

// The port is shown as a number: " 8080 " loses its blanks, while 0, letters and a six-digit value
// leave the edit empty instead of raising an error.
TEST_F(AddressForm, ShowsTheStoredAddressAndPort) {
    const struct {
        const char* ip;
        const char* port;
        const char* shownPort;
    } cases[] = {
        {"10.0.0.5", "3056", "3056"},
        {"kp-sunucu", " 8080 ", "8080"},
        {"10.0.0.5", "0", ""}, // "#####" shows no digits for 0
        {"", "abc", ""},
        {"", "123456", ""}, // more than the edit takes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        // Both keys are overwritten in each round, so `values` needs no clearing here.
        ana.values[QStringLiteral("KPIP")] = QString::fromUtf8(c.ip);
        ana.values[QStringLiteral("KPGUNCELLEMEPORT")] = QString::fromUtf8(c.port);
        TK_KontrolPanelBilgiF form(ana);
        RunModal(form, [&] {
            EXPECT_EQ(form.Caption(), ana.Caption());
            EXPECT_EQ(form.EditIP->Text(), QString::fromUtf8(c.ip));
            EXPECT_EQ(form.EditPORT->Text(), QString::fromUtf8(c.shownPort));
        });
    }
}

TEST_F(AddressForm, RefusesAMissingOrUnusableAddressOrPortAndKeepsTheFormOpen) {
    const char* noIp = "IP adresini giriniz";
    const char* noPort = "Güncelleme port numarasını giriniz";
    const char* badIp = "Geçerli bir IP adresi veya bilgisayar adı giriniz";
    const struct {
        const char* ip;
        const char* port;
        const char* message;
        bool onIp; // the focus goes to the address edit, else to the port edit
    } cases[] = {
        {"", "3056", noIp, true},
        {"   ", "3056", noIp, true},
        {"", "0", noIp, true}, // the address is asked for first
        {"10.0.0.5", "", noPort, false},
        {"10.0.0.5", "0", noPort, false},
        {"10.0.0.5", "70000", noPort, false},
        {"10.0.0.5:80", "3056", badIp, true},
        {"kp sunucu", "3056", badIp, true},
        {"kp/../x", "3056", badIp, true},
        {"256.1.1.1", "3056", badIp, true},
        {"kp\"sunucu", "3056", badIp, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " : " + c.port);
        // Keeps the count of one message per round; the refusals would otherwise add up.
        messages.clear();
        TK_KontrolPanelBilgiF form(ana);
        bool stillOpen = false;
        QWidget* focused = nullptr;
        RunModal(
            form,
            [&] {
                form.EditIP->SetText(QString::fromUtf8(c.ip));
                form.EditPORT->SetText(QString::fromUtf8(c.port));
                form.sButton1->click();
                // focusWidget() gives the child that last received setFocus, even if the window is
                // not the active one. It is read inside the action, while the form is still open.
                focused = form.focusWidget();
            },
            &stillOpen);
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(focused, c.onIp ? static_cast<QWidget*>(form.EditIP) : static_cast<QWidget*>(form.EditPORT));
    }
    EXPECT_EQ(ana.saves, 0);
    // A refused entry must not reach the values in memory either, not just stay unsaved.
    EXPECT_TRUE(ana.values.isEmpty());
}

// The forms' messages go through the general component: its hook sees them first, and its box carries the
// caption of every information message, the application's title and " - Bilgi". The action stops either way.
TEST_F(AddressForm, MessagesGoThroughTheGeneralComponent) {
    general::TRyGenelCmp genel;
    // Set before the forms are built; the other tests of this file leave it alone.
    ana.genel = &genel;
    const QString caption = QGuiApplication::applicationDisplayName() + QStringLiteral(" - Bilgi");
    for (const bool hooked : {false, true}) {
        SCOPED_TRACE(hooked ? "a host's hook takes the message" : "no hook");
        using Kind = general::TRyGenelCmp::TMesajHookType;
        QList<Kind> hookSaw;
        // The lambda refers to this round's `hookSaw` and `hooked`, so each round installs its own
        // hook.
        genel.SetOnMessageHook([&](bool& accept, Kind kind, const QString& text, int&) {
            EXPECT_EQ(text, QStringLiteral("IP adresini giriniz"));
            hookSaw << kind;
            // Setting `accept` ends the matter: the hook is not asked a second time and no box
            // appears. Left false, the same click reaches the hook twice and shows one box.
            accept = hooked;
        });
        messages.clear();
        TK_KontrolPanelBilgiF form(ana);
        bool stillOpen = false;
        RunModal(
            form,
            [&] {
                form.EditIP->SetText(QStringLiteral(" "));
                form.EditPORT->SetText(QStringLiteral("3056"));
                form.sButton1->click();
            },
            &stillOpen);
        EXPECT_TRUE(stillOpen);
        // The validation's own kind first; unless taken, the information message it shows.
        const QList<Kind> kinds =
            hooked ? QList<Kind>{general::TRyGenelCmp::mhtMesajBilgiExit}
                   : QList<Kind>{general::TRyGenelCmp::mhtMesajBilgiExit, general::TRyGenelCmp::mhtMesajBilgi};
        EXPECT_EQ(hookSaw, kinds);
        if (hooked) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, caption);
        }
    }
    EXPECT_EQ(ana.saves, 0);
    // The installation-type form's message too.
    genel.SetOnMessageHook({});
    // The hook dropped just above referred to variables of the finished loop and expected the
    // address text, so it could not stay for the other form.
    messages.clear();
    ScopedEnv drives("MIRLET_DRIVES", QString());
    TK_KurulumTipF tip(ana);
    RunModal(tip, [&] { tip.sButton1->click(); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, caption);
}

// Blanks and tabs around the address are dropped. The port is stored as a number, so "08080"
// becomes "8080", and 65535 is still accepted. A bracketed IPv6 address is stored with its
// brackets.
TEST_F(AddressForm, OkStoresTheTrimmedAddressAndPortAndSavesAtOnce) {
    const struct {
        const char* ip;
        const char* port;
        const char* storedIp;
        const char* storedPort;
    } cases[] = {
        {"192.168.1.20", "3056", "192.168.1.20", "3056"},
        {"  192.168.1.20\t", " 3056", "192.168.1.20", "3056"},
        {"kp-sunucu.yerel", "08080", "kp-sunucu.yerel", "8080"},
        {"[::1]", "65535", "[::1]", "65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        // Values and counter start afresh, so that one save per round is the exact expectation.
        ana.values.clear();
        ana.saves = 0;
        TK_KontrolPanelBilgiF form(ana);
        bool stillOpen = true;
        const int result = RunModal(
            form,
            [&] {
                form.EditIP->SetText(QString::fromUtf8(c.ip));
                form.EditPORT->SetText(QString::fromUtf8(c.port));
                form.sButton1->click();
            },
            &stillOpen);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(result, vcl::mrOk);
        // Address and port go out in one save, not one for each key.
        EXPECT_EQ(ana.saves, 1);
        EXPECT_EQ(ana.saved.value(QStringLiteral("KPIP")), QString::fromUtf8(c.storedIp));
        EXPECT_EQ(ana.saved.value(QStringLiteral("KPGUNCELLEMEPORT")), QString::fromUtf8(c.storedPort));
        EXPECT_EQ(KPAdres(ana.saved.value(QStringLiteral("KPIP")), ana.saved.value(QStringLiteral("KPGUNCELLEMEPORT"))),
                  QStringLiteral("http://") + QString::fromUtf8(c.storedIp) + u':' + QString::fromUtf8(c.storedPort));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(AddressForm, CancelStoresNothing) {
    ana.values[QStringLiteral("KPIP")] = QStringLiteral("10.0.0.5");
    ana.values[QStringLiteral("KPGUNCELLEMEPORT")] = QStringLiteral("3056");
    TK_KontrolPanelBilgiF form(ana);
    const int result = RunModal(form, [&] {
        form.EditIP->SetText(QStringLiteral("10.0.0.9"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &esc);
    });
    EXPECT_EQ(result, vcl::mrCancel);
    EXPECT_EQ(ana.saves, 0);
    EXPECT_EQ(ana.values.value(QStringLiteral("KPIP")), QStringLiteral("10.0.0.5"));
}

TEST_F(AddressForm, MessagesComeFromTheLanguageFile) {
    core::TFileSearch fs;
    fs.SetFilename(QStringLiteral(MIRLET_TEST_DATA "/forms_en.lng"));
    ana.fileSearch = &fs;
    TK_KontrolPanelBilgiF form(ana);
    EXPECT_EQ(form.RYFormHeader1->Title(), QStringLiteral("Control Panel settings"));
    EXPECT_EQ(form.sButton1->Caption(), QStringLiteral("OK"));
    RunModal(form, [&] {
        form.EditIP->SetText(QStringLiteral("10.0.0.5"));
        // The address is valid and the port empty, because a missing address would be reported
        // first and hide the port message.
        form.EditPORT->SetText(QString());
        form.sButton1->click();
    });
    ASSERT_EQ(messages.size(), 1u);
    // The expected text contains a CR LF pair, so the line break must survive the way from the
    // language file to the box.
    EXPECT_EQ(messages[0].text, QStringLiteral("Enter the update port\r\nof the Control Panel"));
}

} // namespace
