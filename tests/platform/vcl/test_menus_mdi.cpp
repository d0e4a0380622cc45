/*
 * Exercises menus, MDI child windows, the application's short-cut hook and the balloon hint. Menu
 * trees are built with Item and checked for ownership, short-cut search and their tie to a
 * control. The MDI tests start from MdiFixture, a shown main form with an area in it, and put each
 * child form into a child window of that area. Posted messages and deferred deletions take effect
 * while Settle runs, so their results are read after it.
 */
#include "VclTestSupport.h"
#include "platform/rtti/ObjectHandles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Deferred deletions are sent explicitly because processEvents does not carry them out by itself
// here. Several rounds are needed since one event can lead to another: a posted close may free a
// form, whose child window then goes in a later round.
void Settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Makes an item and adds it to parent, which frees it when it is freed itself; callers therefore
// keep plain pointers and delete nothing.
TMenuItem* Item(TMenuItem* parent, const QString& caption, const QKeySequence& shortCut = {}) {
    auto* item = new TMenuItem;
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    parent->Add(item);
    return item;
}

} // namespace

TEST(Menus, SubItemsGoWithTheirParentAndAFreedItemLeavesIt) {
    TMainMenu menu;
    TMenuItem* file = Item(menu.Items(), "&Dosya");
    QPointer<TMenuItem> open = Item(file, "Aç");
    TMenuItem* save = Item(file, "Kaydet");
    EXPECT_EQ(file->Count(), 2);
    EXPECT_EQ(save->MenuIndex(), 1);
    // The item has to take itself out of its parent's list, so save moves up from index 1 to 0.
    delete open.data();
    EXPECT_EQ(file->Count(), 1);
    EXPECT_EQ(file->Items(0), save);
    QPointer<TMenuItem> guard = save;
    // guard turns null when save is destroyed, which shows that the sub-item went along without
    // touching freed memory.
    delete file;
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(menu.Items()->Count(), 0);
}

TEST(Menus, ShortCutsAreFoundDepthFirstAmongEnabledVisibleItems) {
    TMainMenu menu;
    TMenuItem* a = Item(menu.Items(), "A");
    // Shares its keys with B. A1 lies deeper but comes first depth-first, so it is found until it
    // is disabled, and then B is.
    TMenuItem* a1 = Item(a, "A1", QKeySequence("Ctrl+K"));
    TMenuItem* b = Item(menu.Items(), "B", QKeySequence("Ctrl+K"));
    TMenuItem* hidden = Item(menu.Items(), "H");
    Item(hidden, "H1", QKeySequence("F5"));
    hidden->SetVisible(false);
    EXPECT_EQ(menu.FindShortCut(QKeySequence("Ctrl+K")), a1);
    a1->SetEnabled(false);
    EXPECT_EQ(menu.FindShortCut(QKeySequence("Ctrl+K")), b);
    EXPECT_EQ(menu.FindShortCut(QKeySequence("F5")), nullptr) << "under a hidden parent";
    // Empty keys must match nothing, or an item without a short cut, such as A, would be found.
    EXPECT_EQ(menu.FindShortCut(QKeySequence()), nullptr);

    int clicks = 0;
    a1->OnClick = [&](QObject*) { ++clicks; };
    a1->Click();
    EXPECT_EQ(clicks, 0) << "a disabled item does not click";
    a1->SetEnabled(true);
    a1->Click();
    EXPECT_EQ(clicks, 1);
}

TEST(Menus, AControlsPopupMenuReplacesItsOwnUntilCleared) {
    TForm form;
    auto* edit = new TEdit(&form, &form);
    TPopupMenu menu;
    SetPopupMenu(edit, &menu);
    EXPECT_EQ(PopupMenuOf(edit), &menu);
    // Under this policy Qt emits customContextMenuRequested instead of opening the control's own
    // menu; the emit below stands in for a right click.
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::CustomContextMenu);
    int popups = 0;
    menu.OnPopup = [&](QObject*) { ++popups; };
    Q_EMIT edit->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu.PopupComponent(), edit);
    ASSERT_NE(menu.Shown(), nullptr);
    menu.Shown()->close();
    SetPopupMenu(edit, nullptr);
    EXPECT_EQ(PopupMenuOf(edit), nullptr);
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::DefaultContextMenu);
    SetPopupMenu(edit, &menu);
    delete edit;
    // The tie ends with the control, so a later control at the same address would not inherit the
    // menu.
    EXPECT_EQ(PopupMenuOf(edit), nullptr);
    Settle();
}

TEST(Menus, ShortCutOfAKeyPress) {
    QKeyEvent ctrlK(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(ShortCutOf(ctrlK), QKeySequence("Ctrl+K"));
    // A modifier pressed alone is no short cut yet.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(ShortCutOf(shift).isEmpty());
}

// The main form is declared before the area because the area is built as its child and goes with
// it.
struct MdiFixture {
    TForm main;
    QMdiArea* area;
    MdiFixture() : area(new QMdiArea(&main)) {
        main.resize(800, 600);
        area->setGeometry(0, 0, 800, 600);
        main.Show();
    }
    // Adds a child form owned by the main form; the child shown last becomes the active one.
    TForm* Child(const QString& caption) {
        auto* f = new TForm(&main);
        f->SetCaption(caption);
        f->resize(200, 150);
        ShowMDIChild(area, f);
        return f;
    }
};

TEST(Mdi, ChildrenFollowTheirFormsAndAnswerTheMessages) {
    MdiFixture m;
    EXPECT_EQ(MDIClient(&m.main), m.area);
    TForm* a = m.Child("A");
    TForm* b = m.Child("B");
    EXPECT_EQ(MDIChildren(m.area), (QList<QWidget*>{a, b}));
    EXPECT_EQ(m.area->activeSubWindow(), MDIChildWindow(b));

    // The message is posted, not sent, so the active child may change only once Settle delivers
    // it.
    PostMDIMessage(m.area, WM_MDIACTIVATE, a);
    Settle();
    EXPECT_EQ(m.area->activeSubWindow(), MDIChildWindow(a));

    MDIChildWindow(b)->showMinimized();
    EXPECT_TRUE(IsMDIChildMinimized(b));
    PostMDIBringForward(b); // minimised: restored
    Settle();
    EXPECT_FALSE(IsMDIChildMinimized(b));
    EXPECT_EQ(m.area->activeSubWindow(), MDIChildWindow(b));

    // A form that hides takes its child window along; freed, the child window goes.
    a->Hide();
    EXPECT_FALSE(MDIChildWindow(a)->isVisible());
    a->Show();
    EXPECT_TRUE(MDIChildWindow(a)->isVisible());
    a->OnClose = [](QObject*, TCloseAction& action) { action = caFree; };
    // Taken before the close, since a is freed by it and may not be used afterwards; the pointer
    // turns null when the child window goes.
    QPointer<QMdiSubWindow> sub = MDIChildWindow(a);
    PostCloseMessage(a);
    Settle();
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(MDIChildren(m.area), QList<QWidget*>{b});

    // A stale handle does nothing.
    PostMessage(m.area, WM_MDIACTIVATE, WPARAM(rtti::NewHandle()), 0);
    Settle();
}

namespace {

// One colour all over, so a single sampled pixel tells which icon a window took.
QIcon Filled(const QColor& color) {
    QPixmap p(16, 16);
    p.fill(color);
    return QIcon(p);
}

// The colour of the middle of an icon's 16-pixel picture.
QColor Middle(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

} // namespace

// A child window's title shows its form's icon, else the program's (never the main window's), else none: never
// the toolkit's own logo.
TEST(Mdi, ChildWindowsShowTheirFormsIconElseTheProgramsNeverTheToolkits) {
    // The program's icon is shared by the whole process, so it is kept here and put back at the
    // end.
    const QIcon programIcon = QApplication::windowIcon();
    MdiFixture m;
    // Green would turn up in a child that wrongly fell back on the main window's icon.
    m.main.setWindowIcon(Filled(Qt::green));
    TForm* none = m.Child("Simgesiz");
    QIcon blank = MDIChildWindow(none)->windowIcon();
    // A null icon would let the toolkit show its own, so the child gets a real picture that is
    // fully transparent, with alpha 0 in its middle.
    EXPECT_FALSE(blank.isNull());
    EXPECT_EQ(Middle(blank).alpha(), 0);

    QApplication::setWindowIcon(Filled(Qt::blue));
    TForm* plain = m.Child("Programın");
    auto* own = new TForm(&m.main);
    own->setWindowIcon(Filled(Qt::red));
    ShowMDIChild(m.area, own);
    EXPECT_EQ(Middle(MDIChildWindow(plain)->windowIcon()), QColor(Qt::blue));
    EXPECT_EQ(Middle(MDIChildWindow(own)->windowIcon()), QColor(Qt::red));

    // A form given an icon later shows it.
    plain->setWindowIcon(Filled(Qt::yellow));
    // Read without Settle: the child window has to follow its form's icon at once.
    EXPECT_EQ(Middle(MDIChildWindow(plain)->windowIcon()), QColor(Qt::yellow));
    QApplication::setWindowIcon(programIcon);
}

TEST(Mdi, CloseMessageRespectsTheFormsAnswer) {
    MdiFixture m;
    TForm* a = m.Child("A");
    a->OnClose = [](QObject*, TCloseAction& action) { action = caNone; };
    PostCloseMessage(a);
    // Without this the checks below would pass merely because the close had not been delivered
    // yet.
    Settle();
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(MDIChildWindow(a)->isVisible());
}

TEST(Application, ShortCutHookSeesEachKeyOnceBeforeTheControl) {
    TForm form;
    auto* edit = new TEdit(&form, &form);
    form.Show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    std::vector<QKeySequence> seen;
    auto old = SetApplicationOnShortCut([&](QKeyEvent& key, bool& handled) {
        seen.push_back(ShortCutOf(key));
        // F2 is kept from the edit, while A stays unhandled and must still arrive there, so the
        // text ends as "a".
        handled = key.key() == Qt::Key_F2;
    });
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_EQ(seen, (std::vector<QKeySequence>{QKeySequence("A"), QKeySequence("F2")}));
    EXPECT_EQ(edit->text(), "a");
    // The hook refers to locals of this test, so it must be gone before they are. The B typed next
    // is not recorded and the count stays 2.
    SetApplicationOnShortCut(old);
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(BalloonHint, ShowsTitleTextAndIconUnderTheControlUntilHidden) {
    TForm form;
    auto* edit = new TEdit(&form, &form);
    form.Show();
    TJvBalloonHint hint;
    hint.ActivateHint(edit, "Metin", ikInformation, "Bilgi", 5000);
    EXPECT_TRUE(hint.ShowingHint());
    EXPECT_EQ(hint.Title(), "Bilgi");
    EXPECT_EQ(hint.Description(), "Metin");
    EXPECT_EQ(hint.HideAfter(), 5000);
    EXPECT_EQ(hint.Icon(), ikInformation);
    EXPECT_EQ(hint.HintControl(), edit);
    ASSERT_NE(hint.Window(), nullptr);
    // The stem points at the middle of the control's lower edge.
    const QPoint tip = edit->mapToGlobal(QPoint(edit->width() / 2, edit->height()));
    // The hint's top edge must meet the control's lower edge; its horizontal place is left open.
    EXPECT_EQ(hint.Window()->pos().y(), tip.y());
    hint.HideHint();
    EXPECT_FALSE(hint.ShowingHint());
    Settle();
}

TEST(Mdi, ChildFormsAreActivatedByTheirClientOnly) {
    MdiFixture m;
    TForm* a = m.Child("A");
    TForm* b = m.Child("B");
    QStringList log;
    for (TForm* f : {a, b}) {
        // f is captured by value because the loop variable is gone when the handlers run. They are
        // set after both children are shown, so the log starts empty with B active.
        f->OnActivate = [&log, f](QObject*) { log << "+" + f->Caption(); };
        f->OnDeactivate = [&log, f](QObject*) { log << "-" + f->Caption(); };
    }
    m.area->setActiveSubWindow(MDIChildWindow(a));
    // The child that loses activation hears of it before the one that gains it.
    EXPECT_EQ(log, (QStringList{"-B", "+A"}));
    log.clear();
    // The main window's own activation does not reach the children.
    QApplication::setActiveWindow(nullptr);
    // The main window loses its activation and gets it back; both steps must leave the log empty.
    QApplication::setActiveWindow(&m.main);
    EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
}
