/*
 * Tests two tab bars that represent the child forms of an MDI window, TRyJvTabMenu and
 * TRyChromeTabs. MdiMainForm builds the same main window around either bar, and its Child method
 * shows forms with or without a header, which are then given to the bar through MenuOlustur or
 * AddForm. From there control runs both ways: a clicked tab brings its form forward or asks it to
 * close, while the form's title, activation and closing act on the tab. Closing and activation
 * finish through the event loop, so the tests call Settle before they look at the result.
 */
#include "controls/RYFormHeader.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyImageList.h"
#include "controls/RyJvTabMenu.h"

#include "Settle.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using controls::TRyChromeTabs;
using controls::TRyJvTabMenu;

namespace {

// A main form with a tab bar at the top and an MDI client under it.
template <class Bar> struct MdiMainForm {
    // Declared first because the bar and the area are constructed with its address as their
    // parent.
    vcl::TForm main;
    Bar* bar;
    QMdiArea* area;
    int childNo = 0;
    MdiMainForm() : bar(new Bar(&main, &main)), area(new QMdiArea(&main)) {
        main.resize(900, 600);
        bar->setGeometry(0, 0, 900, 28);
        area->setGeometry(0, 30, 900, 570);
        main.FinishCreate();
        main.Show();
        // Gives the main window the focus that the activation and key tests rely on.
        QApplication::setActiveWindow(&main);
    }
    // A child form shown in the client, with a header titled `title` unless that is null.
    vcl::TForm* Child(const QString& caption, const QString& title = QString()) {
        auto* f = new vcl::TForm(&main);
        // Numbered in order of creation: Form1, Form2 and so on. These are the names that
        // Formlar() returns.
        f->SetName(QStringLiteral("Form%1").arg(++childNo));
        f->SetCaption(caption);
        f->resize(300, 200);
        // A null title means no header at all; an empty but non-null one would still create a
        // header.
        if (!title.isNull()) {
            auto* h = new controls::TRYFormHeader(f, f);
            h->SetName(QStringLiteral("RyFormHeader1"));
            h->SetTitle(title);
        }
        vcl::ShowMDIChild(area, f);
        return f;
    }
    QMdiSubWindow* Sub(vcl::TForm* f) const { return vcl::MDIChildWindow(f); }
};

// Finds the header by the fixed name that Child gives it; for a form made without a title there is
// none to find.
controls::TRYFormHeader* HeaderOf(vcl::TForm* f) {
    return f->FindComponentT<controls::TRYFormHeader>(QStringLiteral("RyFormHeader1"));
}

} // namespace

TEST(RyJvTabMenu, CreationDefaults) {
    TRyJvTabMenu bar;
    EXPECT_FALSE(bar.Active());
    EXPECT_EQ(bar.MinVisibleTab(), 2);
    EXPECT_EQ(bar.CaptionMaxSize(), 30);
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(bar.cursor().shape(), Qt::PointingHandCursor);
}

TEST(RyJvTabMenu, VisibleFromTheMinimumNumberOfTabsAndOnlyWhenActive) {
    MdiMainForm<TRyJvTabMenu> m;
    vcl::TForm* a = m.Child("a", "Cari Kartlar");
    // The form is not remembered for later, which is why it is offered again after SetActive.
    m.bar->MenuOlustur(a);
    EXPECT_EQ(m.bar->Count(), 0) << "an inactive bar follows no form";
    m.bar->SetActive(true);
    m.bar->MenuOlustur(a);
    EXPECT_EQ(m.bar->Count(), 1);
    EXPECT_FALSE(m.bar->Visible());
    vcl::TForm* b = m.Child("b", "Stok Kartları");
    m.bar->MenuOlustur(b);
    EXPECT_EQ(m.bar->Count(), 2);
    EXPECT_TRUE(m.bar->Visible());
    EXPECT_EQ(m.bar->Formlar(), (QStringList{"Form1", "Form2"}));
    // Two tabs are now fewer than the minimum of three, so the bar hides at once, without waiting
    // for another form.
    m.bar->SetMinVisibleTab(3);
    EXPECT_FALSE(m.bar->Visible());
    m.bar->MenuOlustur(b); // a form already listed gets no second tab
    EXPECT_EQ(m.bar->Count(), 2);
    vcl::TForm* plain = m.Child("no header");
    m.bar->MenuOlustur(plain);
    EXPECT_EQ(m.bar->Count(), 2) << "a form without a header gets no tab";
}

TEST(RyJvTabMenu, CaptionsAreCutAndFollowTheHeader) {
    MdiMainForm<TRyJvTabMenu> m;
    m.bar->SetActive(true);
    // With the default limit of 30, three characters are reserved for the dots, so titles up to 27
    // stay whole. 27 letters are kept, while 28 already become 27 plus "...", 30 in all.
    struct Case {
        QString title;
        QString caption;
    } cases[] = {
        {QString(40, 'x'), QString(27, 'x') + "..."},
        {QString(27, 'y'), QString(27, 'y')},
        {QString(28, 'z'), QString(27, 'z') + "..."},
        {"Fatura", "Fatura"},
    };
    for (const Case& c : cases) {
        vcl::TForm* f = m.Child("f", c.title);
        m.bar->MenuOlustur(f);
        EXPECT_EQ(m.bar->Tabs(m.bar->Count() - 1)->Caption(), c.caption) << c.title.toStdString();
    }
    vcl::TForm* f = m.Child("g", "Eski");
    m.bar->MenuOlustur(f);
    controls::TJvTabBarItem* tab = m.bar->Tabs(m.bar->Count() - 1);
    // The header passes its changes on to the tab; MenuOlustur is not called again.
    HeaderOf(f)->SetTitle("Yeni Başlık");
    EXPECT_EQ(tab->Caption(), "Yeni Başlık");
    HeaderOf(f)->SetImageIndex(3);
    EXPECT_EQ(tab->ImageIndex(), 3);
}

TEST(RyJvTabMenu, ActivationCopiesTheSourceImages) {
    MdiMainForm<TRyJvTabMenu> m;
    controls::TImageList own(&m.main), source(&m.main);
    m.bar->SetImages(&own);
    // The bar's own list starts with one image, so a final count of 3 rather than 4 shows that the
    // source replaces the old content.
    own.Add(QPixmap(16, 16));
    for (int i = 0; i < 3; ++i)
        source.Add(QPixmap(16, 16));
    m.bar->SetImagesSource(&source);
    m.bar->SetActive(true);
    EXPECT_EQ(own.Count(), 3);
}

TEST(RyJvTabMenu, TabsBringTheirFormsForwardAndFormsSelectTheirTabs) {
    MdiMainForm<TRyJvTabMenu> m;
    m.bar->SetActive(true);
    vcl::TForm* a = m.Child("a", "A");
    vcl::TForm* b = m.Child("b", "B");
    m.bar->MenuOlustur(a);
    m.bar->MenuOlustur(b);
    int activations = 0, selections = 0;
    // Wrapped after MenuOlustur, so `old` includes the bar's own handler. It must still be called,
    // or the bar would no longer hear of activations.
    a->OnActivate = [&, old = a->OnActivate](QObject* s) {
        ++activations;
        old(s);
    };
    m.bar->FOnTabSelectedRy = [&](QObject*, controls::TJvTabBarItem*) { ++selections; };
    Settle();
    // Showing the forms may have activated them already; counting starts again just before the
    // click.
    activations = 0;

    // The form of a clicked tab comes forward once (no second activation through its tab).
    m.Sub(a)->showMinimized();
    Settle();
    // The form is minimised and the other tab is current, so this one click has to select, restore
    // and activate.
    QTest::mouseClick(m.bar, Qt::LeftButton, Qt::NoModifier, m.bar->tabRect(0).center());
    Settle();
    EXPECT_FALSE(m.Sub(a)->isMinimized()) << "a minimised form is restored";
    EXPECT_EQ(m.area->activeSubWindow(), m.Sub(a));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(selections, 1);

    // A form activated in the client selects its tab without bringing anything forward again.
    m.area->setActiveSubWindow(m.Sub(b));
    Settle();
    EXPECT_EQ(m.bar->currentIndex(), 1);
    // The tab changed but the count did not: this event reports a tab chosen by the user, not one
    // that follows its form.
    EXPECT_EQ(selections, 1);
}

TEST(RyJvTabMenu, ClosingATabClosesItsFormAndTheTabGoesWithTheForm) {
    MdiMainForm<TRyJvTabMenu> m;
    m.bar->SetActive(true);
    m.bar->SetMinVisibleTab(1);
    vcl::TForm* keep = m.Child("keep", "Kalır");
    vcl::TForm* gone = m.Child("gone", "Gider");
    vcl::TCloseAction keepAction = vcl::caNone;
    // The forms' own handlers are set before the bar follows them; the bar chains them.
    keep->OnClose = [&](QObject*, vcl::TCloseAction& a) { a = keepAction; };
    gone->OnClose = [](QObject*, vcl::TCloseAction& a) { a = vcl::caFree; };
    m.bar->MenuOlustur(keep);
    m.bar->MenuOlustur(gone);
    // Becomes null when the form is deleted, which lets the test notice that without touching a
    // freed object.
    QPointer<vcl::TForm> guard = gone;

    // CloseTab merely asks the form to close. This form answers caNone, so its tab is still there
    // after Settle too.
    m.bar->CloseTab(m.bar->Tabs(0));
    EXPECT_EQ(m.bar->Count(), 2) << "the tab stays until its form closes";
    Settle();
    EXPECT_EQ(m.bar->Count(), 2) << "a form that refuses to close keeps its tab";
    // Index 1 is still the second form, because the first close was refused.
    m.bar->CloseTab(m.bar->Tabs(1));
    Settle();
    EXPECT_TRUE(guard.isNull());
    ASSERT_EQ(m.bar->Count(), 1);
    EXPECT_EQ(m.bar->Tabs(0)->Caption(), "Kalır");
    EXPECT_EQ(m.bar->Formlar(), QStringList{"Form1"});

    // A form that only hides keeps its tab.
    keepAction = vcl::caHide;
    // The handler reads keepAction by reference, so the same form now hides instead of refusing.
    // TRyJvTabMenu removes the tab when the form is freed, not when it is hidden.
    keep->Close();
    EXPECT_FALSE(keep->isVisible());
    EXPECT_EQ(m.bar->Count(), 1);
}

TEST(RyChromeTabs, TabsAreCaptionedByHeaderOrCaptionAndFollowTheTitle) {
    MdiMainForm<TRyChromeTabs> m;
    // Made without a title and so without a header, which leaves the form's caption as the text of
    // the tab.
    vcl::TForm* a = m.Child("Başlıksız");
    vcl::TForm* b = m.Child("b", "Cari Hareketler");
    m.bar->AddForm(a);
    m.bar->AddForm(b);
    // The second call for the same form adds no tab, and the tab stays the active one.
    m.bar->AddForm(b);
    ASSERT_EQ(m.bar->TabCount(), 2);
    EXPECT_EQ(m.bar->Tabs(0)->Caption(), "Başlıksız");
    EXPECT_EQ(m.bar->Tabs(1)->Caption(), "Cari Hareketler");
    EXPECT_EQ(m.bar->Tabs(1)->Data(), b);
    EXPECT_EQ(m.bar->ActiveTab(), m.bar->Tabs(1));
    HeaderOf(b)->SetTitle("Cari Hareketler (2)");
    EXPECT_EQ(m.bar->Tabs(1)->Caption(), "Cari Hareketler (2)");
    EXPECT_EQ(m.bar->FindTab(a), m.bar->Tabs(0));
    // The main form has no tab of its own; both calls report that with false.
    EXPECT_FALSE(m.bar->ReplaceTitle("x", &m.main));
    EXPECT_FALSE(m.bar->ActiveTabObj(&m.main));
}

TEST(RyChromeTabs, MiddleClickClosesOnlyWithoutKeys) {
    MdiMainForm<TRyChromeTabs> m;
    vcl::TForm* a = m.Child("A");
    vcl::TForm* b = m.Child("B");
    a->OnClose = [](QObject*, vcl::TCloseAction& x) { x = vcl::caFree; };
    b->OnClose = [](QObject*, vcl::TCloseAction& x) { x = vcl::caFree; };
    m.bar->AddForm(a);
    m.bar->AddForm(b);
    QPointer<vcl::TForm> ga = a;
    // With Ctrl held the middle click is ignored, although it hits the same spot as the successful
    // click below.
    QTest::mouseClick(m.bar, Qt::MiddleButton, Qt::ControlModifier, m.bar->tabRect(0).center());
    Settle();
    EXPECT_FALSE(ga.isNull());
    EXPECT_EQ(m.bar->TabCount(), 2);
    QTest::mouseClick(m.bar, Qt::MiddleButton, Qt::NoModifier, m.bar->tabRect(0).center());
    Settle();
    EXPECT_TRUE(ga.isNull());
    // An ASSERT, because the next line reads Tabs(0), which needs a remaining tab.
    ASSERT_EQ(m.bar->TabCount(), 1);
    EXPECT_EQ(m.bar->Tabs(0)->Data(), b);
}

TEST(RyChromeTabs, CloseButtonAsksTheFormAndClickedTabsComeForward) {
    MdiMainForm<TRyChromeTabs> m;
    vcl::TForm* a = m.Child("A");
    vcl::TForm* b = m.Child("B");
    // Held by reference in the handler, so the test can change the form's answer from refusing to
    // hiding.
    vcl::TCloseAction action = vcl::caNone;
    a->OnClose = [&](QObject*, vcl::TCloseAction& x) { x = action; };
    m.bar->AddForm(a);
    m.bar->AddForm(b);
    // The signal replaces a click on the close button. The form answers caNone, so both the form
    // and its tab remain.
    Q_EMIT m.bar->tabCloseRequested(0);
    Settle();
    EXPECT_EQ(m.bar->TabCount(), 2);
    EXPECT_TRUE(a->isVisible());

    m.Sub(a)->showMinimized();
    Settle();
    QTest::mouseClick(m.bar, Qt::LeftButton, Qt::NoModifier, m.bar->tabRect(0).center());
    Settle();
    EXPECT_FALSE(m.Sub(a)->isMinimized());
    EXPECT_EQ(m.area->activeSubWindow(), m.Sub(a));
    m.area->setActiveSubWindow(m.Sub(b));
    Settle();
    EXPECT_EQ(m.bar->ActiveTabIndex(), 1);

    action = vcl::caHide;
    // Hiding is enough here to remove the tab, unlike in TRyJvTabMenu, where a hidden form keeps
    // it.
    Q_EMIT m.bar->tabCloseRequested(0);
    Settle();
    EXPECT_EQ(m.bar->TabCount(), 1) << "any close but caNone takes the tab";
}

TEST(RyChromeTabs, MainMenuShortCutsRunUnlessAModalDialogIsOpen) {
    MdiMainForm<TRyChromeTabs> m;
    vcl::TMainMenu menu(&m.main);
    auto* item = new vcl::TMenuItem(&m.main);
    item->SetCaption("Yeni Fatura");
    item->SetShortCut(QKeySequence("Ctrl+F2"));
    int runs = 0;
    item->OnClick = [&](QObject*) { ++runs; };
    menu.Items()->Add(item);
    // The strip runs this menu's shortcuts itself, so the menu has to be handed to it.
    m.bar->SetMainMenu(&menu);
    vcl::TForm* child = m.Child("Child");
    auto* edit = new vcl::TEdit(child, child);
    m.bar->AddForm(child);
    edit->setFocus();
    Settle();
    // The keys must start from a control inside the child form, while the menu belongs to the main
    // form.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), "a") << "other keys reach the control";

    QDialog dialog;
    dialog.setModal(true);
    // Shown without exec(), so the test goes on and can send keys while the modal dialog is open.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F2, Qt::ControlModifier);
    // Still 1 from the earlier key press: the shortcut was not run from the dialog.
    EXPECT_EQ(runs, 1);
    dialog.hide();
}

TEST(RyChromeTabs, FreeingTheStripGivesBackTheFormerShortCutHook) {
    int former = 0;
    // Set before the strip exists, because the strip puts its own hook in this place and has to
    // remember the former one.
    auto old = vcl::SetApplicationOnShortCut([&](QKeyEvent&, bool&) { ++former; });
    {
        MdiMainForm<TRyChromeTabs> m;
        // There may be no focused widget, in which case the main form receives the key.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &m.main, Qt::Key_X);
        EXPECT_EQ(former, 1) << "the former hook runs first";
    }
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier);
    bool handled = false;
    // The strip is gone after the block, so the hook is called directly. The count of 2 proves
    // that the test's function is back in place.
    vcl::ApplicationOnShortCut()(key, handled);
    EXPECT_EQ(former, 2);
    // The hook refers to the local `former` and must be removed before the test returns.
    vcl::SetApplicationOnShortCut(old);
}
