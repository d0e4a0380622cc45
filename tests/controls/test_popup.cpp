/*
 * Checks where a popup window is placed, and how a control is lent to that window and given back.
 * The placement tests call plain functions with an explicit screen, so their results follow from
 * arithmetic alone. The window tests build a real form, show its panel in a popup, then close or
 * destroy one of the objects involved and look at the panel's parent, bounds and visibility.
 * Settle runs between an action and any check that depends on deferred deletion or window
 * activation. Without it those checks would see a half-finished state.
 */
#include "controls/K_PanelPopupFormU.h"
#include "controls/RYFormHeader.h"
#include "controls/RyPopup.h"

#include "Settle.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using controls::TPopupScreen;
using controls::TRyPopup;
namespace place = controls::popupplace;

namespace {

// One 1280 x 1024 screen at the origin, its work area the whole screen.
TPopupScreen OneScreen() {
    // QRect takes position and size here, so the limits used in the sums below are 1280 and 1024,
    // although QRect's own right() and bottom() give one less.
    TPopupScreen s;
    s.Area = QRect(0, 0, 1280, 1024);
    s.Monitors = {QRect(0, 0, 1280, 1024)};
    return s;
}

// The enum value is the index, so the names must keep the order of vcl::TAlign. A new value
// without a name here would read past the array.
const char* AlignName(vcl::TAlign a) {
    static const char* names[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
    return names[a];
}

// Lets posted and deferred events run (closing, deleteLater).

// A form with a panel to show in a popup and a button beside which it opens.
struct PopupFixture {
    // Members are built in this order and destroyed in reverse, so the popup goes while its form
    // still exists. The panel and button are raw pointers because their parent frees them, which
    // also lets a test delete the panel early.
    vcl::TForm form;
    vcl::TPanel* panel;
    vcl::TButton* button;
    TRyPopup popup{&form};
    PopupFixture() : panel(new vcl::TPanel(&form, &form)), button(new vcl::TButton(&form, &form)) {
        form.SetBorderStyle(vcl::bsSingle);
        form.setGeometry(100, 100, 600, 400);
        panel->SetBounds(10, 20, 200, 120);
        button->SetBounds(300, 50, 80, 25);
        // A fixed screen keeps the expected positions independent of the machine the tests run on.
        popup.SetScreen(OneScreen());
        form.Show();
        // Lets the form finish showing, so that its late events do not mix with those of the popup
        // a test opens next.
        Settle();
    }
};

} // namespace

// Each row names the side asked for, the side taken and the resulting corner. Sideways, 1100 + 80
// + 200 = 1380 passes 1280, so the popup goes left to 1100 - 200 = 900. In the other direction 100
// - 200 = -100 is off the screen, so it goes right to 100 + 80 = 180.
TEST(PopupPlacement, BesideAControlFlipsAtTheScreenEdges) {
    // popup 200 x 300, position control 80 x 25 at the given origin.
    struct Case {
        QPoint origin;
        vcl::TAlign align;
        vcl::TAlign used;
        QPoint expected;
    } cases[] = {
        {{500, 400}, vcl::alBottom, vcl::alBottom, {500, 425}}, // room below
        {{500, 800}, vcl::alBottom, vcl::alTop, {500, 500}},    // near the bottom: above the control
        {{500, 699}, vcl::alBottom, vcl::alTop, {500, 399}},    // 699 + 300 + 25 = 1024 reaches the edge
        {{500, 698}, vcl::alBottom, vcl::alBottom, {500, 723}}, // one pixel less stays below
        {{500, 400}, vcl::alTop, vcl::alTop, {500, 100}},       // room above
        {{500, 250}, vcl::alTop, vcl::alBottom, {500, 275}},    // near the top: below
        {{500, 300}, vcl::alTop, vcl::alBottom, {500, 325}},    // 300 - 300 = 0 counts as no room
        {{1100, 400}, vcl::alRight, vcl::alLeft, {900, 400}},   // near the right edge: to the left
        {{500, 400}, vcl::alRight, vcl::alRight, {580, 400}},
        {{100, 400}, vcl::alLeft, vcl::alRight, {180, 400}}, // near the left edge: to the right
        {{500, 400}, vcl::alLeft, vcl::alLeft, {300, 400}},
        {{500, 400}, vcl::alNone, vcl::alNone, {500, 400}}, // other directions: the control's origin
        {{500, 400}, vcl::alClient, vcl::alClient, {500, 400}},
    };
    for (const Case& c : cases) {
        // An output argument: ControlPosition reports the side it took here, which differs from
        // c.align after a flip.
        vcl::TAlign used = vcl::alNone;
        const QPoint p = place::ControlPosition(c.origin, {200, 300}, {80, 25}, c.align, OneScreen(), used);
        EXPECT_EQ(p, c.expected) << AlignName(c.align) << " at " << c.origin.x() << "," << c.origin.y();
        EXPECT_EQ(used, c.used) << AlignName(c.align) << " at " << c.origin.x() << "," << c.origin.y();
    }
}

TEST(PopupPlacement, BottomPlacementThatFlipsUpFlipsBackWhenNeitherFits) {
    // A popup taller than the room above and below: bottom -> top -> bottom.
    vcl::TAlign used = vcl::alNone;
    // Below, 500 + 25 + 600 = 1125 passes 1024. Above, 500 - 600 = -100 is off the top, so the
    // side returns to the bottom at 500 + 25 = 525. The popup still overhangs the screen there,
    // since this function chooses a side and does not clamp.
    const QPoint p = place::ControlPosition({500, 500}, {200, 600}, {80, 25}, vcl::alBottom, OneScreen(), used);
    EXPECT_EQ(used, vcl::alBottom);
    EXPECT_EQ(p, QPoint(500, 525));
}

TEST(PopupPlacement, WorkAreaEdgesCountInsteadOfTheScreen) {
    TPopupScreen s = OneScreen();
    // Only the work area shrinks. The monitor stays 1024 high, so a result based on the monitor
    // would differ from the expected one.
    s.Area = QRect(0, 0, 1280, 984); // a 40-pixel panel at the bottom
    vcl::TAlign used = vcl::alNone;
    // 660 + 300 + 25 = 985 would fit the screen but not the work area.
    EXPECT_EQ(place::ControlPosition({500, 660}, {200, 300}, {80, 25}, vcl::alBottom, s, used), QPoint(500, 360));
    EXPECT_EQ(used, vcl::alTop);
    // 900 + 300 = 1200 passes 984, so the popup is moved up to 984 - 300 = 684. The monitor's
    // height would have given 724.
    EXPECT_EQ(place::OverflowCorrection({500, 900}, {200, 300}, s), QPoint(500, 684));
}

// For a popup of 200 x 300 on one screen the largest corner is 1280 - 200 = 1080 across and 1024 -
// 300 = 724 down. A corner exactly on that limit is left alone.
TEST(PopupPlacement, OverflowCorrectionKeepsThePopupOnScreen) {
    TPopupScreen two = OneScreen();
    // Area still covers the primary screen only. The point (-600, 300) may stay because this
    // monitor contains it, while (-50, 300) with a single monitor is pulled back to 0.
    two.Monitors << QRect(-1280, 0, 1280, 1024); // a second monitor left of the primary one
    TPopupScreen right = OneScreen();
    // The right limit becomes 2560. So 2000 + 200 = 2200 stays although it is beyond Area, and
    // 2500 + 200 = 2700 is moved back to 2560 - 200 = 2360.
    right.Monitors << QRect(1280, 0, 1280, 1024); // a second monitor right of it
    struct Case {
        const char* what;
        TPopupScreen screen;
        QPoint in;
        QPoint out;
    } cases[] = {
        {"inside", OneScreen(), {300, 300}, {300, 300}},
        {"right edge: ends at the screen's right edge", OneScreen(), {1200, 300}, {1080, 300}},
        {"exactly at the right edge", OneScreen(), {1080, 300}, {1080, 300}},
        {"bottom edge", OneScreen(), {300, 900}, {300, 724}},
        {"both edges", OneScreen(), {1250, 1000}, {1080, 724}},
        {"left of every monitor", OneScreen(), {-50, 300}, {0, 300}},
        {"above every monitor", OneScreen(), {300, -40}, {300, 0}},
        {"on a monitor at the left", two, {-600, 300}, {-600, 300}},
        {"on a monitor at the right", right, {2000, 300}, {2000, 300}},
        {"past the right monitor's edge", right, {2500, 300}, {2360, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(place::OverflowCorrection(c.in, {200, 300}, c.screen), c.out) << c.what;
}

// The cell is given relative to the grid's client area, so the left edge is 100 + 40 = 140 in
// every case. The number after the cell is added to the cell's top when the popup opens downwards:
// 0 covers the cell, and 20, the cell's height, opens just under it.
TEST(PopupPlacement, GridCellBelowTheCellTopOrAboveTheCell) {
    const QRect cell(40, 60, 100, 20);
    // Grid client origin (100, 100): room below.
    EXPECT_EQ(place::GridCellPosition({100, 100}, cell, 0, {200, 300}, OneScreen()), QPoint(140, 160));
    EXPECT_EQ(place::GridCellPosition({100, 100}, cell, 20, {200, 300}, OneScreen()), QPoint(140, 180));
    // Near the bottom: above the cell.
    EXPECT_EQ(place::GridCellPosition({100, 700}, cell, 0, {200, 300}, OneScreen()), QPoint(140, 460));
    // 100 + 60 + 20 + 300 = 480 < 481 fits; at 481 it does not.
    TPopupScreen s = OneScreen();
    // The limit is strict: the popup's lower end must be less than the height of the work area, so
    // 481 is the smallest height that still lets it open downwards.
    s.Area.setHeight(481);
    EXPECT_EQ(place::GridCellPosition({100, 100}, cell, 20, {200, 300}, s), QPoint(140, 180));
    // Now the sum 480 equals the limit and the popup goes above the cell: 100 + 60 - 300 = -140.
    // The offset of 20 plays no part upwards, and the negative result is returned without
    // correction.
    s.Area.setHeight(480);
    EXPECT_EQ(place::GridCellPosition({100, 100}, cell, 20, {200, 300}, s), QPoint(140, -140));
}

TEST(RyPopup, CreationDefaults) {
    TRyPopup p;
    EXPECT_TRUE(p.EscPopupClose());
    EXPECT_FALSE(p.Animate());
    EXPECT_FALSE(p.NotClosePopup);
    EXPECT_TRUE(p.SetFocus);
    EXPECT_EQ(p.PopupForm(), nullptr);
    EXPECT_EQ(p.PopupControl(), nullptr);
    // Reads the same setting by name through Qt's property system. An unknown name would give an
    // invalid QVariant, whose toBool is false, so this also fails if the property is missing.
    EXPECT_TRUE(p.property("EscPopupClose").toBool());
}

// The three rounds cover an aligned panel, a free-standing hidden one and one filling its form,
// because alignment, visibility and bounds are all changed for the popup and must all be put back.
TEST(RyPopup, ShowsTheControlInAStayOnTopToolWindowAndGivesItBackExactly) {
    struct Case {
        vcl::TAlign align;
        bool visible;
    } cases[] = {{vcl::alLeft, true}, {vcl::alNone, false}, {vcl::alClient, true}};
    for (const Case& c : cases) {
        PopupFixture f;
        f.panel->SetAlign(c.align);
        if (c.align == vcl::alNone) f.panel->SetBounds(10, 20, 200, 120);
        f.panel->SetVisible(c.visible);
        // Taken after the alignment is set, so it holds the size the alignment produced. The popup
        // must take that size, and the panel must return to exactly these bounds.
        const QRect before = f.panel->BoundsRect();
        QStringList created, shown;
        // The handlers record the sender's class, which shows that they receive the popup window
        // and not the TRyPopup object. One entry in each list also proves that each event fired
        // once.
        f.popup.OnPopupCreate = [&](QObject* s) { created << s->metaObject()->className(); };
        f.popup.OnPopupShow = [&](QObject* s) { shown << s->metaObject()->className(); };

        f.popup.ShowPopup(f.panel, QPoint(400, 300));
        controls::TPopupForm* form = f.popup.PopupForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(created, QStringList{"controls::TPopupForm"});
        EXPECT_EQ(shown, QStringList{"controls::TPopupForm"});
        EXPECT_EQ(f.popup.PopupControl(), f.panel);
        EXPECT_EQ(f.panel->Parent(), form);
        // The panel fills the window whatever its own alignment was, and it is shown even in the
        // round where it started hidden.
        EXPECT_EQ(f.panel->Align(), vcl::alClient);
        EXPECT_TRUE(f.panel->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->geometry(), QRect(QPoint(400, 300), before.size()));
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
        // Qt's window types share bits, so the masked value is compared as a whole. A plain bit
        // test for Qt::Tool would also succeed for some other types.
        EXPECT_EQ(form->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_FALSE(f.popup.Kapatiliyor);

        form->Close();
        Settle();
        EXPECT_EQ(f.popup.PopupForm(), nullptr);
        EXPECT_EQ(f.popup.PopupControl(), nullptr);
        EXPECT_TRUE(f.popup.Kapatiliyor);
        EXPECT_EQ(f.panel->Parent(), &f.form);
        EXPECT_EQ(f.panel->Align(), c.align);
        EXPECT_EQ(f.panel->Visible(), c.visible);
        EXPECT_EQ(f.panel->BoundsRect(), before) << AlignName(c.align);
    }
}

TEST(RyPopup, BesideAButtonNearTheBottomOpensAboveIt) {
    PopupFixture f;
    TPopupScreen s;
    // Read from the live button rather than computed from the fixture's numbers, so the form's
    // real position on the desktop is taken into account.
    const QPoint b = f.button->mapToGlobal(QPoint(0, 0));
    // Measured from the button's top, so 100 - 25 = 75 pixels remain under the button. The panel
    // is 120 high and cannot open there, which is why the expected top is b.y() - 120.
    s.Area = QRect(0, 0, 1280, b.y() + 100); // the screen ends 100 pixels below the button
    s.Monitors = {s.Area};
    f.popup.SetScreen(s);
    f.popup.ShowPopup(f.panel, f.button, vcl::alBottom);
    ASSERT_NE(f.popup.PopupForm(), nullptr);
    // PopupAlign keeps the side that was asked for, while ControlPositionAlign holds the side
    // actually used.
    EXPECT_EQ(f.popup.PopupAlign, vcl::alBottom);
    EXPECT_EQ(f.popup.ControlPositionAlign, vcl::alTop);
    EXPECT_EQ(f.popup.PopupForm()->pos(), QPoint(b.x(), b.y() - 120));
}

TEST(RyPopup, SecondShowPopupClosesTheFirstAndGivesItsControlBack) {
    PopupFixture f;
    auto* other = new vcl::TPanel(&f.form, &f.form);
    other->SetBounds(5, 5, 50, 60);
    int closes = 0;
    f.popup.OnPopupClose = [&](QObject*, vcl::TCloseAction&) { ++closes; };
    f.popup.ShowPopup(f.panel, QPoint(10, 10));
    // A QPointer turns null when the window is deleted, which a plain pointer could not show.
    QPointer<controls::TPopupForm> first = f.popup.PopupForm();
    f.popup.ShowPopup(other, QPoint(20, 20));
    // Checked before any events run: the first popup is closed and its panel returned inside the
    // second ShowPopup call. Only the deletion of the old window may wait for Settle.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(f.panel->Parent(), &f.form);
    EXPECT_EQ(f.panel->BoundsRect(), QRect(10, 20, 200, 120));
    EXPECT_EQ(f.popup.PopupControl(), other);
    EXPECT_NE(f.popup.PopupForm(), first.data());
    EXPECT_EQ(other->Parent(), f.popup.PopupForm());
    Settle();
    EXPECT_TRUE(first.isNull());
}

TEST(RyPopup, EscClosesOnlyWhenAllowedAndIsToldApartFromOtherCloses) {
    for (bool esc : {true, false}) {
        PopupFixture f;
        f.popup.SetEscPopupClose(esc);
        // One entry per close, so comparing the whole vector checks both the number of closes and
        // the CancelState seen in each.
        std::vector<bool> cancel;
        f.popup.OnPopupClose = [&](QObject* s, vcl::TCloseAction&) {
            cancel.push_back(static_cast<controls::TPopupForm*>(s)->CancelState);
        };
        f.popup.ShowPopup(f.panel, QPoint(10, 10));
        controls::TPopupForm* form = f.popup.PopupForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->AFormClose->isEnabled(), esc);
        form->AFormClose->trigger(); // what the Esc short cut does when enabled
        Settle();
        if (esc) {
            EXPECT_EQ(f.popup.PopupForm(), nullptr);
            EXPECT_EQ(cancel, std::vector<bool>{true});
        } else {
            // With Esc disallowed, triggering the action leaves the same window open. The direct
            // Close that follows is then recorded with CancelState false, which tells it apart
            // from a close through the action.
            EXPECT_EQ(f.popup.PopupForm(), form);
            form->Close();
            EXPECT_EQ(cancel, std::vector<bool>{false});
        }
    }
}

TEST(RyPopup, CloseTestFollowsTheActiveFormAndTheNotCloseControls) {
    PopupFixture f;
    vcl::TForm other;
    other.SetBorderStyle(vcl::bsSingle);
    other.setGeometry(800, 100, 200, 200);
    QPoint cursor(0, 0);
    // The lambda refers to the local cursor, so later assignments move the simulated mouse. The
    // former function must be put back at the end, or the global hook would refer to a variable
    // that is gone.
    auto old = vcl::SetCursorPosFunc([&] { return cursor; });

    f.popup.ShowPopup(f.panel, QPoint(10, 10));
    controls::TPopupForm* form = f.popup.PopupForm();
    // The popup becomes the active window only after the pending events have run, and the checks
    // below start from that state.
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), form);
    // Another application takes the input: the popup, our window that had it last, closes.
    f.popup.NotClosePopup = true;
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(vcl::ScreenActiveForm(), form);
    EXPECT_EQ(vcl::ScreenActiveControl(), nullptr);
    f.popup.NotClosePopup = false;
    EXPECT_TRUE(form->CloseTest());

    // Another bordered form takes the input (self-closing held off while the test moves the input).
    f.popup.NotClosePopup = true;
    other.Show();
    QApplication::setActiveWindow(&other);
    EXPECT_EQ(vcl::ScreenActiveForm(), &other);
    f.popup.NotClosePopup = false;
    EXPECT_TRUE(form->CloseTest());
    f.popup.NotClosePopup = true;
    // NotClosePopup overrides the rest: the same active form gave true a moment ago.
    EXPECT_FALSE(form->CloseTest());

    // A not-close control counts only on the active form, with its edges.
    f.popup.NotCloseControls({f.button});
    // The point (80, 25) relative to an 80 x 25 button lies just past its last pixel and still
    // counts as on it. One pixel further right, at 81, it no longer does.
    cursor = f.button->mapToGlobal(QPoint(f.button->width(), f.button->height()));
    f.popup.NotClosePopup = false;
    EXPECT_TRUE(form->CloseTest()) << "the button's form is not the active one";
    f.popup.NotClosePopup = true;
    QApplication::setActiveWindow(&f.form);
    f.popup.NotClosePopup = false;
    EXPECT_FALSE(form->CloseTest());
    cursor += QPoint(1, 0);
    EXPECT_TRUE(form->CloseTest());
    f.popup.NotCloseControls({}); // an empty list keeps the former one
    EXPECT_EQ(f.popup.NotCloseControlList(), QList<QWidget*>{f.button});
    vcl::SetCursorPosFunc(old);
}

TEST(RyPopup, ActivatingAnotherFormClosesThePopup) {
    PopupFixture f;
    vcl::TForm other;
    other.SetBorderStyle(vcl::bsSingle);
    other.setGeometry(800, 100, 200, 200);
    other.Show();
    auto* edit = new vcl::TEdit(&other, &other);
    f.popup.ShowPopup(f.panel, QPoint(10, 10));
    // The other form is already visible here, and that alone must not close the popup. It has to
    // become active first.
    Settle();
    ASSERT_NE(f.popup.PopupForm(), nullptr);
    QApplication::setActiveWindow(&other);
    edit->setFocus();
    Settle();
    EXPECT_EQ(f.popup.PopupForm(), nullptr);
    EXPECT_EQ(f.panel->Parent(), &f.form);
}

// The handler runs while NotClosePopup is true and then throws. ShowPopup must therefore reset the
// flag on the error path too, or the popup would stay barred from closing itself.
TEST(RyPopup, ErrorsWhileShowingAreSwallowedAndSelfClosingComesBack) {
    PopupFixture f;
    bool duringActive = false;
    f.popup.OnPopupActive = [&](QObject*) {
        duringActive = f.popup.NotClosePopup;
        throw std::runtime_error("boom");
    };
    EXPECT_NO_THROW(f.popup.ShowPopup(f.panel, QPoint(10, 10)));
    EXPECT_TRUE(duringActive);
    EXPECT_FALSE(f.popup.NotClosePopup);
    // The error does not undo the showing: the window exists, closes normally and returns the
    // panel during Close, without waiting for events.
    ASSERT_NE(f.popup.PopupForm(), nullptr);
    f.popup.PopupForm()->Close();
    EXPECT_EQ(f.panel->Parent(), &f.form);
}

TEST(RyPopup, LifetimesWhileShown) {
    {
        // The host goes first: the control is back on its form, the window gone.
        vcl::TForm form;
        auto* panel = new vcl::TPanel(&form, &form);
        panel->SetBounds(1, 2, 30, 40);
        auto* popup = new TRyPopup(&form);
        popup->ShowPopup(panel, QPoint(10, 10));
        QPointer<controls::TPopupForm> window = popup->PopupForm();
        // Deleting the popup object destroys its window at once, so the checks need no Settle. The
        // panel must leave the window first, as Qt deletes a widget's children with it.
        delete popup;
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(panel->Parent(), &form);
        EXPECT_EQ(panel->BoundsRect(), QRect(1, 2, 30, 40));
    }
    {
        // The hosted control is freed while shown; closing afterwards is harmless.
        PopupFixture f;
        f.popup.ShowPopup(f.panel, QPoint(10, 10));
        // The fixture's panel pointer dangles from here on, so the rest of this block looks at the
        // popup only.
        delete f.panel;
        ASSERT_NE(f.popup.PopupForm(), nullptr);
        f.popup.PopupForm()->Close();
        Settle();
        EXPECT_EQ(f.popup.PopupForm(), nullptr);
    }
    {
        // The old parent is freed while shown: the control stays with the window and goes with it.
        vcl::TForm form;
        auto* holder = new vcl::TPanel(&form, &form);
        // The panel has no owner, only a parent, so what happens to it depends on the parent at
        // that moment. Once shown it belongs to the popup window, and deleting the holder no
        // longer reaches it.
        auto* panel = new vcl::TPanel(nullptr, holder);
        QPointer<vcl::TPanel> guard(panel);
        TRyPopup popup;
        popup.ShowPopup(panel, QPoint(10, 10));
        delete holder;
        ASSERT_FALSE(guard.isNull());
        popup.PopupForm()->Close();
        Settle();
        // Frees the panel if it outlived the window. If the window took it along, the guard is
        // null and the delete does nothing.
        delete guard.data();
    }
    {
        // The window is freed by someone else while shown: the control comes back.
        PopupFixture f;
        f.popup.ShowPopup(f.panel, QPoint(10, 10));
        // Bypasses Close altogether, so the return of the panel has to hang on the window's
        // destruction and happen before its children are deleted.
        delete f.popup.PopupForm();
        EXPECT_EQ(f.popup.PopupForm(), nullptr);
        EXPECT_EQ(f.panel->Parent(), &f.form);
    }
}

TEST(RyPopup, AtTheCurrentCellOfAGrid) {
    PopupFixture f;
    auto* grid = new QTableView(&f.form);
    QStandardItemModel model(10, 3);
    grid->setModel(&model);
    grid->setGeometry(0, 150, 500, 240);
    grid->show();
    grid->setCurrentIndex(model.index(2, 1));
    Settle();
    // The viewport's origin excludes the table's headers, and visualRect is relative to the same
    // viewport, so the two can be added to get the cell's place on the desktop.
    const QPoint G = grid->viewport()->mapToGlobal(QPoint(0, 0));
    const QRect C = grid->visualRect(model.index(2, 1));
    f.popup.ShowPopup(f.panel, grid, true);
    ASSERT_NE(f.popup.PopupForm(), nullptr);
    // The popup opens one row height below the cell's top, the height being read from row 0.
    EXPECT_EQ(f.popup.PopupForm()->pos(), QPoint(G.x() + C.left(), G.y() + C.top() + grid->rowHeight(0)));
    EXPECT_EQ(f.popup.ControlPositionAlign, vcl::alBottom);
    EXPECT_EQ(f.popup.PopupAlign, vcl::alNone);
}

TEST(K_PanelPopupFormF, ClosingGivesThePanelBackHidden) {
    vcl::TForm host;
    auto* panel = new vcl::TPanel(&host, &host);
    host.Show();
    auto* popup = new controls::TK_PanelPopupFormF;
    EXPECT_EQ(popup->ClientWidth(), 355);
    EXPECT_EQ(popup->RYFormHeader1->Height(), 31);
    // Both the panel and its old parent are handed over by hand before showing, because closing
    // returns the panel to the parent noted here.
    popup->ExTsPanel = panel;
    popup->ExTsPanelOldParent = &host;
    panel->SetParent(popup);
    popup->Show();
    popup->Kapat->trigger();
    EXPECT_TRUE(popup->Closed);
    EXPECT_EQ(panel->Parent(), &host);
    // Unlike TRyPopup, which restores the earlier visibility, this form returns the panel hidden.
    EXPECT_FALSE(panel->Visible());
    // Closing did not free the form, so the test does. The panel is already back on the host and
    // is not deleted with it.
    delete popup;
}
