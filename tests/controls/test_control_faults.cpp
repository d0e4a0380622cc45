// Faults of the controls kit found by using it as a user or a caller would: each test failed before its mend.
#include "ControlsTestSupport.h"
#include "controls/K_DSA_MesajU.h"
#include "controls/RYFormHeader.h"
#include "controls/RyAdminUserStoreListU.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyCheckListBox.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyDGEditors.h"
#include "controls/RyEdit.h"
#include "controls/RySmartTabs.h"
#include "controls/sBitBtnRY.h"

#include "Settle.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "support/BoxRecorder.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A main form with a tab strip of kind Bar over an MDI client.
template <class Bar> struct FaultMdiForm {
    vcl::TForm main;
    Bar* bar;
    QMdiArea* area;
    FaultMdiForm() : bar(new Bar(&main, &main)), area(new QMdiArea(&main)) {
        main.resize(1000, 600);
        bar->setGeometry(0, 0, 1000, 28);
        area->setGeometry(0, 30, 1000, 570);
        main.FinishCreate();
        main.Show();
        QApplication::setActiveWindow(&main);
    }
    // Shows a titled form with a header as an MDI child of the area. It adds no tab; a test that
    // needs one calls AddForm itself.
    vcl::TForm* Child(const QString& title) {
        auto* f = new vcl::TForm(&main);
        f->SetCaption(title);
        f->resize(300, 200);
        auto* h = new controls::TRYFormHeader(f, f);
        h->SetName(QStringLiteral("RyFormHeader1"));
        h->SetTitle(title);
        vcl::ShowMDIChild(area, f);
        return f;
    }
};

// Sends the event straight to the strip, and it is handled before the call returns. held is the
// state after the event: it contains the button on a press and no longer on its release.
void StripMouse(controls::TRySmartTabs* strip, QEvent::Type type, Qt::MouseButton button, QPoint p,
                Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), QPointF(strip->mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(strip, &e);
}

void StripClick(controls::TRySmartTabs* strip, QPoint p) {
    StripMouse(strip, QEvent::MouseButtonPress, Qt::LeftButton, p, Qt::LeftButton);
    StripMouse(strip, QEvent::MouseButtonRelease, Qt::LeftButton, p, Qt::NoButton);
}

// The middle of the close button of a tab of the strip.
QPoint CloseButtonOf(controls::TRySmartTabs* strip, int index) {
    // The layout is asked for on each call, since tabs shift when one of them goes; a point worked
    // out earlier may lie on another tab.
    return controls::smarttabs::CloseButtonRect(strip->Layout(), index).center();
}

QPoint MiddleOfTab(controls::TRySmartTabs* strip, int index) {
    const controls::smarttabs::TLayout l = strip->Layout();
    return {controls::smarttabs::TabLeft(l, index) + controls::smarttabs::TabWidth(l, index) / 2, 15};
}

} // namespace

// A store file that cannot be written is an error the user sees; the list keeps the edits and stays open.
TEST(ControlFaults, AStoreThatCannotBeWrittenIsReportedAndTheListStaysOpen) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/silinen-klasor/AdminUser.ryf"; // the folder does not exist
    controls::RegisterGridParts();
    controls::TRyAdminUser admin;
    qint32 sayi = 5;
    admin.Add("SAYI", "Sayı", &sayi, controls::auVtInteger, true);
    admin.SetFileName(file);
    // Kept to show that a failed save leaves the lines as they were, so that a later save still
    // has them to write.
    const QStringList linesBefore = admin.StoreLines();
    try {
        admin.SaveStore();
        // Reached only if the save returns normally. A plain EXPECT_THROW would not let the
        // message be looked at.
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains("yazılamadı")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
    EXPECT_EQ(admin.StoreLines(), linesBefore) << "the lines are not taken for written";

    controls::TK_AdminUserStoreListF form(&admin);
    // Called by hand in place of showing the form, so the rows are loaded without a modal loop and
    // ModalResult can be read afterwards.
    form.FormShow();
    // An assertion, because the edit below works on the current row and would change the wrong one
    // if the row were not found.
    ASSERT_TRUE(form.Ayar_M->Locate("NAME", "SAYI", 0));
    // Opens the editor as the key 8 would. The text is then set in the number editor, and closing
    // the popup hands it to the row.
    form.EditValue(QChar('8'));
    form.JvCalcEditNumber->SetText("88");
    form.ClosePopup();
    // Made just before the click, so the one box counted below belongs to the save.
    BoxRecorder boxes;
    form.BtnTamam->Click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains("yazılamadı"));
    EXPECT_EQ(form.ModalResult(), vcl::mrNone) << "the list stays open";
    // The row is looked up again, so the check does not depend on where the failed save left the
    // cursor.
    ASSERT_TRUE(form.Ayar_M->Locate("NAME", "SAYI", 0));
    EXPECT_EQ(form.Ayar_M->FieldByName("VALUE")->AsString(), "88") << "the edit is kept";
    EXPECT_FALSE(QFile::exists(file));
}

// Freeing the browser-style strip takes out only its own link of the short-cut chain.
TEST(ControlFaults, FreeingTheChromeStripKeepsHooksInstalledAfterIt) {
    int former = 0, later = 0;
    // The handler belongs to the whole application, so the one found here is kept and put back at
    // the end of the test.
    const vcl::TShortCutEvent old = vcl::SetApplicationOnShortCut([&](QKeyEvent&, bool&) { ++former; });
    // Declared outside the block so that it outlives the strip installed before it.
    std::unique_ptr<vcl::TShortCutLink> link;
    {
        FaultMdiForm<controls::TRyChromeTabs> m;
        // Now the newest link stands before the strip's, and the strip's before the first handler.
        // Leaving the block takes out the middle one, the case where putting back a remembered
        // handler would cut off the newest.
        link = std::make_unique<vcl::TShortCutLink>([&](QKeyEvent&, bool&) { ++later; });
    }
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier);
    bool handled = false;
    // Asserted first, as calling an empty std::function throws.
    ASSERT_TRUE(vcl::ApplicationOnShortCut());
    // Neither counter sets the handled flag, so the key goes down the whole chain and both must
    // rise by one.
    vcl::ApplicationOnShortCut()(key, handled);
    EXPECT_EQ(later, 1) << "the hook installed after the strip survives it";
    EXPECT_EQ(former, 1) << "and the one before the strip still runs";
    // With the newest link gone the former handler has to be called directly: later stays at 1 and
    // former goes to 2.
    link.reset();
    handled = false;
    vcl::ApplicationOnShortCut()(key, handled);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(former, 2) << "the last link gone, the first handler is back";
    vcl::SetApplicationOnShortCut(old);
}

// Closing a form through its smart tab: either the tab goes with the form or clicking the tab brings back the
// whole form, never an empty window.
TEST(ControlFaults, ASmartTabNeverBringsBackAnEmptyWindow) {
    FaultMdiForm<controls::TRySmartTabs> m;
    // The timers are stopped so that they cannot fire while events are handled between the clicks.
    // The search bar's timer may be null, hence the check on the next line.
    m.bar->HintTimer()->SetEnabled(false);
    if (m.bar->SearchBarTimer()) m.bar->SearchBarTimer()->SetEnabled(false);
    vcl::TForm* kart = m.Child("Stok Kartı"); // no close handler: an MDI child minimises
    vcl::TForm* liste = m.Child("Fatura Listesi");
    // The three forms cover the three ways a close can end: minimised, hidden and freed.
    liste->OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caHide; };
    vcl::TForm* fis = m.Child("Fiş");
    fis->OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caFree; };
    for (vcl::TForm* f : {kart, liste, fis})
        m.bar->AddForm(f);
    Settle();
    ASSERT_EQ(m.bar->TabCount(), 3);

    // A QPointer turns null when its object is deleted, which a plain pointer would not show.
    QPointer<vcl::TForm> fisGuard = fis;
    StripClick(m.bar, CloseButtonOf(m.bar, 2));
    Settle();
    EXPECT_TRUE(fisGuard.isNull());
    EXPECT_EQ(m.bar->TabCount(), 2) << "a freed form takes its tab";

    // These two forms survive their closing, so each must keep its tab at the same index.
    for (vcl::TForm* f : {kart, liste}) {
        const int index = m.bar->FindTabIndex(f);
        m.bar->SetActiveTab(index);
        StripClick(m.bar, CloseButtonOf(m.bar, index));
        Settle();
        EXPECT_EQ(m.bar->FindTabIndex(f), index) << f->Caption().toStdString();
        // The other tab is clicked first, so the click on the closed form's tab is a real change
        // of tab. Two tabs are left, so the other one is 1 for 0 and 0 for 1.
        StripClick(m.bar, MiddleOfTab(m.bar, index == 0 ? 1 : 0));
        Settle();
        StripClick(m.bar, MiddleOfTab(m.bar, index));
        Settle();
        QMdiSubWindow* sub = vcl::MDIChildWindow(f);
        ASSERT_NE(sub, nullptr);
        // The subwindow and the form inside it are checked apart: a visible subwindow around a
        // hidden form is just the empty window this test guards against.
        EXPECT_TRUE(sub->isVisible() && !sub->isMinimized()) << f->Caption().toStdString();
        EXPECT_TRUE(f->isVisible()) << "the window shows its form: " << f->Caption().toStdString();
        EXPECT_EQ(m.area->activeSubWindow(), sub);
    }
}

// Without the countdown the message form is 180 high, frame and title included, and its controls still fit.
TEST(ControlFaults, TheMessageFormWithoutCountdownIs180High) {
    TempHome home;
    vcl::TForm main; // the program's window, framed by the window system
    main.Show();
    general::TRyGenelCmp genel;
    // Measured inside the callback and compared after the call, because the form is there only
    // while the message is shown. Zeroes left over would fail the test if the callback did not
    // run.
    int outer = 0, client = 0, checkBottom = 0;
    {
        // The cast relies on the message form being the modal form handed in. Clicking its button
        // ends the modal loop; without it ShowDSAMesaj would go on waiting.
        ScopedModal modal([&](vcl::TForm* f) {
            auto* form = static_cast<controls::TK_DSA_MesajF*>(f);
            outer = form->OuterHeight();
            client = form->ClientHeight();
            checkBottom = form->CheckDSA->BoundsRect().bottom();
            form->RyWinButton1->click();
        });
        controls::ShowDSAMesaj(&genel, "Yedek alınmadı.", "YEDEK", 0, false);
    }
    EXPECT_EQ(outer, 180);
    EXPECT_LT(client, 180) << "the frame is part of the height";
    // The check box must end above the lower edge of the client area, which is smaller than 180 by
    // the frame and the title.
    EXPECT_LT(checkBottom, client);
}

// The check list matches hidden values as a string list finds them: ignoring case.
TEST(ControlFaults, CheckListMatchesValuesIgnoringCase) {
    controls::TRyCheckListBox list;
    list.SetItems({"Nakit", "Kart", "Çek", "İade"});
    // Mixed case with letters outside ASCII, so a comparison that folds only A to Z would miss
    // "ÇK" and "İADE".
    list.SetValues({"nk", "KR", "çk", "iade"});
    struct Case {
        const char* values;
        const char* separator;
        const char* checked;
    } cases[] = {
        {"NK,kr", ",", "nk,KR"},
        {"ÇK;İADE", ";", "çk;iade"},
        {"nk", "", "nk"},
        {"x,Kr ", ",", ""}, // a blank is part of the value
    };
    for (const Case& c : cases) {
        // Each row replaces the ticks of the one before. The answer is in the list's own spelling,
        // so "NK,kr" comes back as "nk,KR".
        list.SetChecked(QString::fromUtf8(c.values), QString::fromUtf8(c.separator));
        EXPECT_EQ(list.GetChecked(QString::fromUtf8(c.separator)), QString::fromUtf8(c.checked)) << c.values;
    }
}

// Assigning the smart tabs' list keeps what each tab stands for.
TEST(ControlFaults, SmartTabsListKeepsTheTabsObjects) {
    vcl::TForm host;
    auto* strip = new controls::TRySmartTabs(&host, &host);
    host.resize(1000, 300);
    QObject a, b;
    strip->AddObject("A", &a);
    strip->AddObject("B", &b);
    // A tab without an object: it has to come through the list as null and not take over a
    // neighbour's object.
    strip->AddTab("Boş");
    // The list carries the objects beside the captions, so Move takes "B" and its object together
    // to the front.
    rtl::TStringList list = strip->TabStrings();
    ASSERT_EQ(list.Count(), 3);
    list.Move(1, 0);
    strip->SetTabs(list);
    EXPECT_EQ(strip->Tabs(), (QStringList{"B", "A", "Boş"}));
    EXPECT_EQ(strip->TabObject(0), &b);
    EXPECT_EQ(strip->TabObject(1), &a);
    EXPECT_EQ(strip->TabObject(2), nullptr);
    // The search by object must find the new place, index 1, and not the place where A was added.
    EXPECT_EQ(strip->FindTabIndex(&a), 1);
}

// The family's edits hand every key to their OnKeyPress, after or before their own rules as the kit has it.
TEST(ControlFaults, EditsFireTheirOnKeyPress) {
    vcl::TForm form;
    auto* btn = new controls::TRyBtnEdit(&form, &form);
    auto* time = new controls::TRyTimeEdit(&form, &form);
    auto* box = new controls::TMyComboEdit(&form, &form);
    QString seen;
    // Notes the key as it arrives and changes it afterwards, so seen shows what the edit handed
    // over and the text shows what it made of the answer.
    vcl::TKeyPressEvent record = [&](QObject*, QChar& key) {
        seen += key == QChar(13) ? QChar('#') : key;
        if (key == QChar('a')) key = QChar('b');
        if (key == QChar('0')) key = QChar();
    };
    // The casts to the common base let three different classes stand in one list.
    for (vcl::TEdit* e : {static_cast<vcl::TEdit*>(btn), static_cast<vcl::TEdit*>(time), static_cast<vcl::TEdit*>(box)})
        e->OnKeyPress = record;
    form.Show();

    // Sends one key press per character straight to the widget. Return needs its real key code;
    // the others are told apart by their text.
    auto type = [](QWidget* w, const QString& text) {
        for (QChar c : text) {
            const int key = c == QChar('\r') ? int(Qt::Key_Return) : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == QChar('\r') ? QString("\r") : QString(c));
            QApplication::sendEvent(w, &press);
        }
    };
    // The a becomes b, the 0 is dropped, the x goes in unchanged, and Return reaches the handler
    // without adding to the text.
    type(btn, "a0x\r");
    EXPECT_EQ(seen, "a0x#");
    EXPECT_EQ(btn->text(), "bx") << "the handler's change is typed, its null drops the key";
    seen.clear();
    // The time edit applies its own rule first: a and x do not get through, so the handler sees 1,
    // 0 and 2. It drops the 0, and the digits 1 and 2 fill the hours.
    type(time, "1a0x2");
    EXPECT_EQ(seen, "102") << "keys the time edit refuses never reach the handler";
    EXPECT_EQ(time->Text(), "12:  ");
    seen.clear();
    type(box, "ab");
    EXPECT_EQ(seen, "ab");
    EXPECT_EQ(box->text(), "bb");
}

// A panel paints its colour (the parent's colour does not show through it).
TEST(ControlFaults, APanelPaintsItsColour) {
    vcl::TForm form;
    form.resize(200, 100);
    // Red behind both panels would show through a panel that does not paint itself.
    form.SetColor(Qt::red);
    auto* plain = new vcl::TPanel(&form, &form);
    plain->SetBounds(10, 10, 60, 60);
    plain->SetBevelOuter(vcl::bvNone);
    auto* coloured = new vcl::TPanel(&form, &form);
    coloured->SetBounds(100, 10, 60, 60);
    coloured->SetBevelOuter(vcl::bvNone);
    coloured->SetColor(Qt::blue);
    form.Show();
    const QImage img = form.grab().toImage();
    EXPECT_NE(img.pixelColor(40, 40), QColor(Qt::red));
    // No colour was set on this panel, so it must paint the one it reports.
    EXPECT_EQ(img.pixelColor(40, 40), plain->Color());
    EXPECT_EQ(img.pixelColor(130, 40), QColor(Qt::blue));
}

// Window borders: a dialog border has no minimise or maximise button, a single border is not resizable and the
// border icons choose the buttons.
TEST(ControlFaults, BorderStylesAndIconsGiveTheirButtonsAndSizing) {
    using vcl::TBorderIcon;
    struct Case {
        vcl::TFormBorderStyle style;
        vcl::TBorderIcons icons;
        // The icons narrow what the style allows: a dialog has no minimise or maximise button even
        // with the default icons. The close button follows biSystemMenu, so an empty set removes
        // it while a sizeable border stays resizable.
        bool minimise, maximise, close, resizable;
    } cases[] = {
        {vcl::bsDialog, vcl::DefaultBorderIcons, false, false, true, false},
        {vcl::bsSingle, vcl::DefaultBorderIcons, true, true, true, false},
        {vcl::bsSingle, {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize}, true, false, true, false},
        {vcl::bsSingle, {TBorderIcon::biSystemMenu}, false, false, true, false},
        {vcl::bsSizeable, vcl::DefaultBorderIcons, true, true, true, true},
        {vcl::bsSizeable, {}, false, false, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        vcl::TForm form;
        form.SetBorderStyle(c.style);
        form.SetBorderIcons(c.icons);
        form.SetClientWidth(300);
        form.SetClientHeight(200);
        form.Show();
        const Qt::WindowFlags f = form.windowFlags();
        EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimise) << n;
        EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), c.maximise) << n;
        EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.close) << n;
        // A fixed size is expressed by equal minimum and maximum sizes.
        EXPECT_EQ(form.minimumSize() != form.maximumSize(), c.resizable) << n;
        // The program still sizes it.
        form.SetClientWidth(320);
        EXPECT_EQ(form.ClientWidth(), 320) << n;
        if (!c.resizable) {
            // The fixed limits have to move along with a size set by the program, or the new width
            // of 320 would be held back at 300.
            EXPECT_EQ(form.maximumSize(), QSize(320, 200)) << n;
        }
        ++n;
    }
}

// Children placed on a page through the parent argument show only with their page.
TEST(ControlFaults, ChildrenOfAPageShowOnlyWithTheirPage) {
    // Runs the same steps with all pages built before the form is shown and with most of them
    // added to a visible form, where a new child could show up at once.
    for (bool shownFirst : {false, true}) {
        vcl::TForm form;
        form.resize(400, 300);
        auto* pages = new vcl::TPageControl(&form, &form);
        pages->SetAlign(vcl::alClient);
        auto* genel = new vcl::TTabSheet(&form, pages);
        auto* onGenel = new vcl::TLabel(&form, genel);
        if (shownFirst) {
            form.Show();
            Settle();
        }
        auto* sira = new vcl::TTabSheet(&form, pages);
        // The edit sits in a frame on the page, so hiding has to reach children at more than one
        // level.
        auto* frame = new vcl::TFrame(&form, sira);
        frame->SetAlign(vcl::alTop);
        auto* onSira = new vcl::TEdit(&form, frame);
        // This page gets its panel before it belongs to a page control, the opposite order to the
        // other pages.
        auto* later = new vcl::TTabSheet(&form);
        auto* onLater = new vcl::TPanel(&form, later);
        later->SetPageControl(pages);
        auto* front = new vcl::TTabSheet(&form, pages);
        auto* onFront = new vcl::TLabel(&form, front);
        // Moves the new page in front of the others. The active page has to remain genel, although
        // its index changes from 0 to 1.
        front->SetPageIndex(0);
        form.Show();
        Settle();
        EXPECT_EQ(pages->ActivePage(), genel) << shownFirst;
        EXPECT_TRUE(onGenel->isVisible()) << shownFirst;
        for (QWidget* hidden : {static_cast<QWidget*>(onSira), static_cast<QWidget*>(frame),
                                static_cast<QWidget*>(onLater), static_cast<QWidget*>(onFront)})
            EXPECT_FALSE(hidden->isVisible()) << shownFirst << " " << hidden->metaObject()->className();
        // After the change the new page's children appear and those of the three others stay
        // hidden, so visibility follows the active page and not the order of creation.
        pages->SetActivePage(sira);
        Settle();
        EXPECT_TRUE(onSira->isVisible() && frame->isVisible()) << shownFirst;
        EXPECT_FALSE(onGenel->isVisible() || onLater->isVisible() || onFront->isVisible()) << shownFirst;
    }
}

// In scroll mode the add button lies clear of the search box.
TEST(ControlFaults, TheSearchBoxLeavesTheAddButtonFree) {
    vcl::TForm host;
    vcl::TMainMenu menu(&host);
    auto* strip = new controls::TRySmartTabs(&host, &host);
    // Twelve tabs do not fit into 600 pixels, which brings on scroll mode; the assertion below
    // keeps the test from passing without it.
    host.resize(600, 300);
    strip->SetShowButton(true);
    strip->SetRy_MainMenu(&menu);
    host.FinishCreate();
    host.Show();
    for (int i = 0; i < 12; ++i)
        strip->AddTab(QStringLiteral("Form %1").arg(i));
    const controls::smarttabs::TLayout l = strip->Layout();
    ASSERT_TRUE(l.ScrollMode);
    const QRect add = controls::smarttabs::AddButtonOutline(l).boundingRect();
    const QRect box = strip->Ry_AramaBtnEdit()->geometry();
    // right() is the last column inside a QRect, so the strict comparison means the two share no
    // column.
    EXPECT_LT(add.right(), box.left());
}

// The panel form's header without the form-display kit is a plain panel of the framework's size, not a window's.
TEST(ControlFaults, ThePanelFormHeaderWithoutTheKitIsAPanelHigh) {
    // A reference to the shared services, not a copy, so taking the header function out here
    // affects the whole program until it is put back.
    general::TFormDisplayServices& services = general::FormDisplayServices();
    const auto kitHeader = std::exchange(services.CreateFormHeader, nullptr);
    TempHome home;
    general::TRyGenelCmp genel;
    vcl::TForm owner;
    auto* panel = new vcl::TPanel(&owner, &owner);
    panel->SetBounds(0, 0, 200, 100);
    int headerHeight = -1, panelTop = -1;
    {
        // The sizes are read while the panel form is up, and the modal result then ends it. The
        // starting values of -1 would give away a callback that did not run or found no header.
        ScopedModal modal([&](vcl::TForm* f) {
            // The header is the panel on the form that is not the caller's own; panels nested
            // deeper are left out of the search.
            for (auto* p : f->findChildren<vcl::TPanel*>(Qt::FindDirectChildrenOnly))
                if (p != panel) headerHeight = p->Height();
            panelTop = panel->Top();
            f->SetModalResult(vcl::mrCancel);
        });
        genel.PanelFormGoster(panel, "Seçenekler", true, true, false);
    }
    // Put back before the checks, so the tests after this one find the kit's header again whatever
    // the result.
    services.CreateFormHeader = kitHeader;
    EXPECT_EQ(headerHeight, 41);
    // The caller's panel starts right below the header, without a gap or an overlap.
    EXPECT_EQ(panelTop, headerHeight);
    EXPECT_EQ(vcl::TPanel().size(), QSize(185, 41));
}
