/*
 * Drives a tab strip through its public calls, synthetic mouse, key and wheel events and
 * hand-fired timer steps, then checks its tab list, events, geometry, painted pixels and command
 * search. The small form fixture builds the strip on a shown form and stops its timers, so time
 * moves when a test says so. The search fixture adds a main menu, feeds letters to the search box
 * and reads the hits from the separate hit-list form. Closing a form and running a found command
 * are deferred, so tests check the state first, call Settle(), then check the result.
 */
#include "controls/JvImageListBox.h"
#include "controls/RYFormHeader.h"
#include "controls/RyPopup.h"
#include "controls/RySmartTabs.h"
#include "controls/sSkinManager.h"

#include "Settle.h"
#include "general/RyGenelU.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "support/KeysReached.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using controls::TRySmartTabs;

namespace {

// A 1000-pixel main form with the strip at its top.
struct StripForm {
    // Declared before the strip pointer because the strip is constructed with this form as owner
    // and parent. The fixture itself does not delete the strip.
    vcl::TForm form;
    TRySmartTabs* strip;
    explicit StripForm(int width = 1000) : strip(new TRySmartTabs(&form, &form)) {
        form.FinishCreate();
        form.Show();
        // Wider than the test's screen: sized once it shows, as the user could.
        form.resize(width, 400);
        // Several tests compare QApplication::focusWidget() with the strip or the search box. Qt
        // reports no focus widget while none of the application's windows is active, so the form
        // is made active here.
        QApplication::setActiveWindow(&form);
        // With the real timers off, hints and the box width move when a test calls
        // HintTimerTimer() or TimerAramaBarTimer() itself, so results do not depend on how fast
        // the machine runs.
        strip->HintTimer()->SetEnabled(false);
        if (strip->SearchBarTimer()) strip->SearchBarTimer()->SetEnabled(false);
    }
    // Each added tab becomes the active one, so after a call the last name is active: five names
    // leave index 4. Tests that need another tab call SetActiveTab afterwards.
    void Add(std::initializer_list<const char*> names) {
        for (const char* n : names)
            strip->AddTab(QString::fromUtf8(n));
    }
    // The point is in strip coordinates; the global position is derived from it. The held argument
    // is the button state during the event: a drag move passes NoButton as the button but
    // LeftButton as held. sendEvent delivers at once, so expectations can follow directly.
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent e(type, QPointF(p), QPointF(strip->mapToGlobal(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(strip, &e);
    }
    // The press lists its button among those held and the release does not, as Qt reports real
    // clicks. Tests that release at another point, or look at the state in between, call Mouse
    // twice instead.
    void Click(Qt::MouseButton button, QPoint p) {
        Mouse(QEvent::MouseButtonPress, button, p, button);
        Mouse(QEvent::MouseButtonRelease, button, p, Qt::NoButton);
    }
};

// Compares channel by channel and ignores alpha, which needs its own check. A tolerance of 0 asks
// for an exact match; with 10, (0,21,43) still matches (8,21,50), but not (11,21,43).
bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Gives failure messages readable channel values, such as (106,106,106).
std::string Str(QColor c) {
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

// The darkest pixel of a rectangle (the full colour of drawn text).
QColor Darkest(const QImage& img, const QRect& r) {
    // Starting from white means an empty or all-white rectangle gives white back. The search works
    // for text darker than its background; light text on a dark tab would give the background
    // instead.
    QColor best(255, 255, 255);
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. QRect(49, 8, 60, 14) covers x 49 to 108 and y 8 to 21.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Brightness is the plain sum of the three channels, and the strict comparison keeps
            // the first of equally dark pixels.
            if (c.red() + c.green() + c.blue() < best.red() + best.green() + best.blue()) best = c;
        }
    return best;
}

} // namespace

TEST(RySmartTabs, CreationDefaults) {
    vcl::TForm form;
    // The strip is a local declared after the form, so it is destroyed first and leaves its
    // parent. In the other order the form would try to delete a child that lives on the stack.
    TRySmartTabs s(&form);
    EXPECT_EQ(s.parentWidget(), &form) << "parented to a windowed owner";
    EXPECT_EQ(s.Height(), 28);
    EXPECT_EQ(s.Align(), vcl::alTop);
    EXPECT_TRUE(s.ShowHint());
    EXPECT_EQ(s.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(s.AllowTabDrag());
    EXPECT_TRUE(s.ShowClose());
    EXPECT_TRUE(s.Transparent());
    EXPECT_FALSE(s.ShowButton());
    EXPECT_EQ(s.PinnedStr(), "!");
    EXPECT_EQ(s.ActiveTab(), 0);
    EXPECT_EQ(s.LevelTabActive(), 255);
    EXPECT_EQ(s.LevelTabHot(), 192);
    EXPECT_EQ(s.LevelTabInActive(), 224);
    EXPECT_EQ(TRySmartTabs::MaxWidth(), 150);
    // TColor numbers ($00BBGGRR) as given.
    EXPECT_EQ(s.ColorBackground(), 0xFFFFFF);
    EXPECT_EQ(s.CloseBtnColor(), 6974058);
    EXPECT_EQ(s.ColorTxtActive(), 0);
    EXPECT_EQ(s.ColorTxtHot(), 2823424);
    EXPECT_EQ(s.ColorTxtInActive(), 4802889);
    EXPECT_EQ(s.ColorBrdInActive(), 7895160);
    EXPECT_EQ(s.ColorBrdHot(), 38144);
    EXPECT_EQ(s.ColorBrdActive(), 0);
    // The low byte is red: 2823424 is 0x2B1500, so blue is 0x2B = 43, green 0x15 = 21 and red 0.
    // Reading it as RRGGBB would swap red and blue.
    EXPECT_EQ(vcl::ColorFromTColor(s.ColorTxtHot()), QColor(0, 21, 43));
    EXPECT_EQ(vcl::ColorFromTColor(s.ColorBrdHot()), QColor(0, 149, 0));
    EXPECT_EQ(s.property("Ry_AramaBtnEdit").value<QObject*>()->objectName(), "RySmartTabsAramaBtnEdit");
    EXPECT_FALSE(s.property("About").toString().isEmpty());
}

TEST(RySmartTabs, TabListOperations) {
    StripForm f;
    int changes = 0;
    // Counts the change events. The handler captures the local counter by reference, so later
    // steps can set it back to 0 and count from there.
    f.strip->OnTabChange = [&](QObject*) { ++changes; };
    f.Add({"A", "B", "C", "D", "E"});
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(f.strip->ActiveTab(), 4);

    // Pinning the third of five makes it the first, prefixed and 49 wide; unpinning puts it after the pinned.
    f.strip->SetActiveTab(2);
    // The active tab is the one being pinned, so the active index has to follow it from 2 to 0.
    // The pin is stored as the prefix in the tab's own text, which is why Tabs() shows "!C" while
    // GetTabName gives "C".
    f.strip->PinTab(2);
    EXPECT_EQ(f.strip->Tabs(), (QStringList{"!C", "A", "B", "D", "E"}));
    EXPECT_EQ(f.strip->ActiveTab(), 0) << "the pinned tab stays active";
    EXPECT_EQ(f.strip->GetTabName(0), "C");
    EXPECT_TRUE(f.strip->TabPinned(0));
    EXPECT_EQ(controls::smarttabs::TabWidth(f.strip->Layout(), 0), 49);
    f.strip->SetActiveTab(3); // D
    f.strip->PinTab(1);       // A: D stays where it is
    EXPECT_EQ(f.strip->Tabs(), (QStringList{"!C", "!A", "B", "D", "E"}));
    EXPECT_EQ(f.strip->ActiveTab(), 3);
    f.strip->SetActiveTab(1); // A
    // Active is A at index 1. C leaves index 0 and is put back at index 1, behind the one tab
    // still pinned, so A moves to 0 and the active index must drop with it.
    f.strip->UnPinTab(0);     // C goes just after the remaining pinned tab
    EXPECT_EQ(f.strip->Tabs(), (QStringList{"!A", "C", "B", "D", "E"}));
    EXPECT_EQ(f.strip->ActiveTab(), 0) << "A shifted left by one";
    EXPECT_EQ(f.strip->PinnedTabs(), 1);

    // Inserting: only inside the list; pinned ones join the pinned group, unpinned ones go after it.
    changes = 0;
    f.strip->InsertTab(5, "X");
    EXPECT_EQ(f.strip->TabCount(), 5) << "an index equal to the count does nothing";
    EXPECT_EQ(changes, 0);
    // The requested index 3 gives way to the grouping rule: with one pinned tab in the list, the
    // new pinned one lands at index 1. An inserted tab becomes active and fires one change event,
    // so the two successful inserts make 2.
    f.strip->InsertTab(3, "!P");
    EXPECT_EQ(f.strip->Tabs(), (QStringList{"!A", "!P", "C", "B", "D", "E"}));
    EXPECT_EQ(f.strip->ActiveTab(), 1);
    // The same rule from the other side: index 0 lies inside the pinned group of two, so the
    // unpinned tab is moved on to index 2.
    f.strip->InsertTab(0, "U");
    EXPECT_EQ(f.strip->Tabs(), (QStringList{"!A", "!P", "U", "C", "B", "D", "E"}));
    EXPECT_EQ(f.strip->ActiveTab(), 2);
    EXPECT_EQ(changes, 2);

    // Names, deleting, the active index.
    f.strip->SetTabName(0, "Ana");
    EXPECT_EQ(f.strip->Tabs()[0], "!Ana");
    // Reading outside the list is allowed: a name comes back empty and the pinned query answers
    // false.
    EXPECT_EQ(f.strip->GetTabName(99), "");
    EXPECT_FALSE(f.strip->TabPinned(-1));
    // Seven tabs are in the list here, so index 6 is the last one. Deleting it while active leaves
    // six, and the active index falls back to 5.
    f.strip->SetActiveTab(6);
    f.strip->DeleteTab(6);
    EXPECT_EQ(f.strip->ActiveTab(), 5) << "clamped to the last tab";
    f.strip->DeleteTab(42);
    EXPECT_EQ(f.strip->TabCount(), 6);
    changes = 0;
    f.strip->SetActiveTab(17);
    EXPECT_EQ(f.strip->ActiveTab(), 0);
    EXPECT_EQ(changes, 0) << "an invalid index sets 0 without the event";
    f.strip->SetPinnedStr("");
    EXPECT_FALSE(f.strip->TabPinned(0)) << "an empty prefix pins nothing";
    f.strip->SetPinnedStr("!");
    f.strip->SetTabs({});
    EXPECT_EQ(f.strip->PinnedTabs(), 0);
}

TEST(RySmartTabs, FormsGetTabsThatFollowThem) {
    StripForm f;
    auto* a = new vcl::TForm(&f.form);
    a->SetCaption("Başlıksız Form");
    auto* b = new vcl::TForm(&f.form);
    // The tab takes its text from the header's title when the form has such a header, and from the
    // form's caption otherwise, as with the first form.
    auto* header = new controls::TRYFormHeader(b, b);
    header->SetName("RyFormHeader1");
    header->SetTitle("Stok Kartı");
    // Captured by reference, so the test can switch the same close handler from hiding to freeing
    // between two closes.
    vcl::TCloseAction bAction = vcl::caHide;
    b->OnClose = [&](QObject*, vcl::TCloseAction& x) { x = bAction; };
    f.strip->AddForm(a);
    f.strip->AddForm(b);
    // Adding a form a second time makes no second tab; the existing one, index 1, is active
    // afterwards.
    f.strip->AddForm(b);
    EXPECT_EQ(f.strip->Tabs(), (QStringList{"Başlıksız Form", "Stok Kartı"}));
    EXPECT_EQ(f.strip->ActiveTab(), 1);
    EXPECT_EQ(f.strip->TabObject(1), b);

    // A pinned form whose title changes loses its pin (the whole line is replaced).
    f.strip->PinTab(1);
    EXPECT_EQ(f.strip->Tabs()[0], "!Stok Kartı");
    header->SetTitle("Stok Kartı (2)");
    EXPECT_EQ(f.strip->Tabs()[0], "Stok Kartı (2)");
    EXPECT_FALSE(f.strip->TabPinned(0));

    b->Show();
    b->Close(); // only hides: the tab stays
    EXPECT_EQ(f.strip->TabCount(), 2);
    bAction = vcl::caFree;
    b->Show();
    b->Close();
    EXPECT_EQ(f.strip->Tabs(), QStringList{"Başlıksız Form"});
    // Lets the deferred freeing of the closed form finish before the other form is deleted
    // directly, so the last count concerns that deletion alone.
    Settle();
    delete a; // freed without closing: no tab left behind
    EXPECT_EQ(f.strip->TabCount(), 0);
}

TEST(RySmartTabs, ClickSelectsAndCloseButtonsAskTheForm) {
    StripForm f;
    auto* form = new vcl::TForm(&f.form);
    form->SetCaption("C");
    form->OnClose = [](QObject*, vcl::TCloseAction& x) { x = vcl::caFree; };
    f.Add({"A", "B"});
    f.strip->AddForm(form); // tab 2 at 300..470
    f.strip->SetActiveTab(0);
    std::vector<int> closes;
    // The close flag arrives as false and the handler leaves it so. The strip still asks the form
    // behind the tab to close, and the form's own OnClose decides what becomes of it.
    f.strip->OnCloseTab = [&](QObject*, int index, bool& close) {
        closes.push_back(index);
        EXPECT_FALSE(close);
    };
    // Tabs of this strip start every 150 pixels and are 170 wide, so neighbours overlap by 20. Tab
    // 1 covers 150 to 320, and x = 235 is its middle, clear of both overlaps and of its close
    // button.
    f.Click(Qt::LeftButton, {235, 15});
    EXPECT_EQ(f.strip->ActiveTab(), 1);

    // Close button of tab 2: 27 to 15 pixels left of its right edge (470), from y = 10.
    QPointer<vcl::TForm> guard = form;
    // The close button spans x 443 to 455 (470 - 27 to 470 - 15), so 449 is its middle. Press and
    // release are sent apart because the press only marks the button, while the release does the
    // closing.
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {449, 16}, Qt::LeftButton);
    EXPECT_EQ(f.strip->CloseTabIndex(), 2);
    EXPECT_EQ(f.strip->ActiveTab(), 1) << "pressing a close button selects nothing";
    f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {449, 16});
    EXPECT_EQ(closes, std::vector<int>{2});
    // Read before Settle(): the handler has been called, but the form's close is still waiting to
    // run, and the tab goes with the form.
    EXPECT_EQ(f.strip->TabCount(), 3) << "the tab stays until its form closes";
    Settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(f.strip->TabCount(), 2);

    // A release away from the pressed close button closes nothing; a middle click closes like the button.
    auto* other = new vcl::TForm(&f.form);
    other->OnClose = [](QObject*, vcl::TCloseAction& x) { x = vcl::caFree; };
    // The new form takes index 2 and with it the place from 300 to 470, so the same close button
    // coordinates apply again.
    f.strip->AddForm(other);
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {449, 16}, Qt::LeftButton);
    f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {380, 16});
    EXPECT_EQ(closes.size(), 1u);
    f.Click(Qt::MiddleButton, {400, 15});
    EXPECT_EQ(closes, (std::vector<int>{2, 2}));
    Settle();
    EXPECT_EQ(f.strip->TabCount(), 2);
}

TEST(RySmartTabs, DraggingStartsOnlyNearThePressPointAndStaysInItsGroup) {
    {
        StripForm f;
        f.Add({"T0", "T1", "T2", "T3", "T4"});
        f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {235, 15}, Qt::LeftButton);
        // Three pixels from the press is near enough to start a drag.
        f.Mouse(QEvent::MouseMove, Qt::NoButton, {238, 15}, Qt::LeftButton);
        EXPECT_TRUE(f.strip->Dragging());
        // x = 560 lies in tab 3 (450 to 620) and before tab 4 begins at 600. T1 therefore ends at
        // index 3, T2 and T3 each move one to the left, and the active index follows the dragged
        // tab.
        f.Mouse(QEvent::MouseMove, Qt::NoButton, {560, 15}, Qt::LeftButton);
        f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {560, 15});
        EXPECT_FALSE(f.strip->Dragging());
        EXPECT_EQ(f.strip->Tabs(), (QStringList{"T0", "T2", "T3", "T1", "T4"}));
        EXPECT_EQ(f.strip->ActiveTab(), 3);
    }
    {
        StripForm f;
        f.Add({"T0", "T1", "T2", "T3", "T4"});
        f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {235, 15}, Qt::LeftButton);
        f.Mouse(QEvent::MouseMove, Qt::NoButton, {250, 15}, Qt::LeftButton); // a first move of 15 pixels
        // By now the pointer has passed over other tabs with the button held, yet the order must
        // not change: once the first move was too long, later moves of the same press do not start
        // a drag.
        f.Mouse(QEvent::MouseMove, Qt::NoButton, {560, 15}, Qt::LeftButton);
        EXPECT_FALSE(f.strip->Dragging());
        f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {560, 15});
        EXPECT_EQ(f.strip->Tabs(), (QStringList{"T0", "T1", "T2", "T3", "T4"}));
    }
    {
        // An unpinned tab dragged over the pinned ones stays unpinned and after them.
        StripForm f;
        f.Add({"!P0", "!P1", "U2", "U3"});
        f.strip->SetActiveTab(2);
        // The two pinned tabs start at 0 and 29, so U2 begins at 58 and x = 100 is on it. The
        // later x = 10 is over the first pinned tab.
        f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {100, 15}, Qt::LeftButton);
        f.Mouse(QEvent::MouseMove, Qt::NoButton, {102, 15}, Qt::LeftButton);
        f.Mouse(QEvent::MouseMove, Qt::NoButton, {10, 15}, Qt::LeftButton);
        f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {10, 15});
        EXPECT_EQ(f.strip->Tabs(), (QStringList{"!P0", "!P1", "U2", "U3"}));
    }
}

TEST(RySmartTabs, RightClickListsTheTabsAndWheelScrolls) {
    StripForm f;
    f.Add({"Bir", "İki", "Üç"});
    f.strip->SetActiveTab(1);
    int clicks = 0;
    f.strip->OnClick = [&](QObject*) { ++clicks; };
    f.Mouse(QEvent::MouseButtonPress, Qt::RightButton, {75, 15}, Qt::RightButton);
    vcl::TMenuItem* items = f.strip->TabMenu()->Items();
    // Four entries are the separating line and the three tabs, so a tab's entry sits one past its
    // index: Items(2) is tab 1, the active one, and Items(3) is tab 2.
    ASSERT_EQ(items->Count(), 4);
    EXPECT_TRUE(items->Items(0)->IsLine()) << "on a tab the menu starts with a line";
    EXPECT_EQ(items->Items(2)->Caption(), "İki");
    EXPECT_TRUE(items->Items(2)->Checked());
    EXPECT_TRUE(items->Items(2)->RadioItem());
    items->Items(3)->Click();
    EXPECT_EQ(f.strip->ActiveTab(), 2);
    EXPECT_EQ(clicks, 1);
    if (f.strip->TabMenu()->Shown()) f.strip->TabMenu()->Shown()->close();
    f.Mouse(QEvent::MouseButtonPress, Qt::RightButton, {900, 15}, Qt::RightButton);
    // The same root item is read again after the second right press. The menu is refilled for each
    // press and does not grow, or the count would be above three.
    EXPECT_EQ(items->Count(), 3) << "off the tabs: no line";
    if (f.strip->TabMenu()->Shown()) f.strip->TabMenu()->Shown()->close();

    // Scrolling: 25 pixels per wheel step; negative deltas to the left.
    for (int i = 0; i < 17; ++i)
        f.strip->AddTab(QString("T%1").arg(i));
    // Twenty tabs do not fit into 1000 pixels. The offsets below mean something only while the
    // strip scrolls, so the test stops here if it does not.
    ASSERT_TRUE(f.strip->Layout().ScrollMode);
    f.strip->SetScrollOffset(100);
    // Qt counts a wheel step as an angle delta of 120. The pixel delta is left empty, so the 25
    // pixels come from the step alone: 100 becomes 125, and two steps back give 75.
    QWheelEvent up(QPointF(500, 10), QPointF(f.strip->mapToGlobal(QPoint(500, 10))), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.strip, &up);
    EXPECT_EQ(f.strip->ScrollOffset(), 125);
    QWheelEvent down(QPointF(500, 10), QPointF(f.strip->mapToGlobal(QPoint(500, 10))), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.strip, &down);
    QApplication::sendEvent(f.strip, &down);
    EXPECT_EQ(f.strip->ScrollOffset(), 75);
    Settle();
}

TEST(RySmartTabs, BalloonShowsTheFullNameAfterTheMouseRests) {
    StripForm f;
    f.Add({"Cari Hesap Hareketleri Listesi", "B"});
    qint64 now = 0;
    // Replaces the strip's time source with a local variable, so the rest period is measured in
    // the numbers set below and no real waiting is needed.
    f.strip->Clock = [&] { return now; };
    QPoint mouse = f.strip->mapToGlobal(QPoint(75, 15));
    // The cursor source is set for the whole program and the lambda refers to a local point, so
    // the former function is kept and put back at the end of the test.
    auto old = vcl::SetCursorPosFunc([&] { return mouse; });
    f.strip->HintTimerTimer(); // arrives on tab 0
    now = 300;
    f.strip->HintTimerTimer();
    // At 300 ms the wait is not over, at 460 ms it is. The two checks enclose the delay without
    // fixing its exact length.
    EXPECT_FALSE(f.strip->BalloonHint()->ShowingHint());
    now = 460;
    f.strip->HintTimerTimer();
    ASSERT_TRUE(f.strip->BalloonHint()->ShowingHint());
    EXPECT_EQ(f.strip->BalloonHint()->Description(), "Cari Hesap Hareketleri Listesi");
    EXPECT_EQ(f.strip->BalloonHint()->HideAfter(), 800);
    // Three pixels down: treated as no tab, the hint goes and the wait starts again.
    mouse += QPoint(0, 3);
    now = 470;
    f.strip->HintTimerTimer();
    EXPECT_FALSE(f.strip->BalloonHint()->ShowingHint());
    now = 900;
    f.strip->HintTimerTimer(); // back on tab 0 (the mouse rests)
    // The wait counts from the step at 900 that found the mouse on the tab again, not from the
    // first arrival at 0. So 1000 is 100 ms, too early, and 1400 is 500 ms, long enough.
    now = 1000;
    f.strip->HintTimerTimer();
    EXPECT_FALSE(f.strip->BalloonHint()->ShowingHint()) << "100 ms on the tab";
    now = 1400;
    f.strip->HintTimerTimer();
    EXPECT_TRUE(f.strip->BalloonHint()->ShowingHint());
    vcl::SetCursorPosFunc(old);
    Settle();
}

// Painting: a strip with a pinned tab (0), the active tab (1), a hot tab (2) and plain ones (3, 4).
// 1000 pixels, 4 unpinned: pinned at 0 (49 wide), unpinned at 29, 179, 329, 479 (170 wide).
TEST(RySmartTabs, PixelProbesOfThePaintedStrip) {
    StripForm f;
    f.strip->SetTransparent(false);
    f.Add({"!Sabit", "Aktif", "Üst", "Düz", "Düz 2"});
    f.strip->SetActiveTab(1);
    f.Mouse(QEvent::MouseMove, Qt::NoButton, {260, 15}); // over tab 2
    // Later probes rely on tab 2 being drawn hot, so a wrong hot index ends the test before a row
    // of misleading colour failures.
    ASSERT_EQ(f.strip->HotIndex(), 2);
    const QImage img = f.strip->PaintImage();
    // The x values 165, 300 and 450 avoid the 20-pixel overlaps at 179 to 199, 329 to 349 and 479
    // to 499, where two tabs share the pixels. Tolerances are 0 for flat areas, small for
    // gradients and wide for borders and the close mark, whose edges blend with what lies beneath.
    struct Probe {
        QPoint at;
        QColor colour;
        int tolerance;
        const char* what;
    } probes[] = {
        {{165, 3}, QColor(233, 237, 248), 6, "active tab: top of its gradient"},
        {{165, 26}, QColor(167, 182, 226), 10, "active tab: bottom of its gradient"},
        {{300, 3}, QColor(0, 128, 64), 8, "hot tab: top of its gradient"},
        {{300, 26}, QColor(128, 255, 128), 12, "hot tab: bottom of its gradient"},
        {{450, 4}, QColor(255, 255, 255), 4, "plain tab: top of its gradient"},
        {{450, 26}, QColor(240, 240, 240), 4, "plain tab: bottom of its gradient"},
        {{24, 15}, QColor(247, 247, 247), 4, "pinned tab: middle of the plain gradient, no text"},
        {{114, 2}, QColor(0, 0, 0), 40, "active tab: black border"},
        {{300, 2}, QColor(0, 149, 0), 40, "hot tab: border ColorBrdHot (TColor 38144)"},
        {{450, 2}, QColor(120, 120, 120), 40, "plain tab: border ColorBrdInActive (TColor 7895160)"},
        {{478, 15}, QColor(106, 106, 106), 50, "plain tab: close mark in CloseBtnColor (TColor 6974058)"},
        {{10, 27}, QColor(128, 128, 128), 0, "bottom row: clGray"},
        {{114, 27}, QColor(255, 255, 255), 0, "bottom row under the active tab: opened into the area below"},
        {{900, 10}, QColor(255, 255, 255), 0, "background: ColorBackground"},
    };
    for (const Probe& p : probes) {
        const QColor c = img.pixelColor(p.at);
        EXPECT_TRUE(Near(c, p.colour, p.tolerance)) << p.what << ": " << Str(c) << " expected " << Str(p.colour);
    }
    // Near leaves alpha out, so the opacity of this pixel is checked separately.
    EXPECT_EQ(img.pixelColor(114, 27).alpha(), 255) << "LevelTabActive as alpha under the active tab";
    // Text colours: the darkest pixel of each name is the text colour itself.
    EXPECT_TRUE(Near(Darkest(img, QRect(49, 8, 60, 14)), QColor(0, 0, 0), 10)) << "ColorTxtActive";
    // Each text rectangle starts 20 pixels inside its tab: 179 + 20 = 199 here, 29 + 20 = 49 for
    // the active tab and 329 + 20 = 349 for the plain one.
    EXPECT_TRUE(Near(Darkest(img, QRect(199, 8, 40, 14)), QColor(0, 21, 43), 10))
        << "ColorTxtHot " << Str(Darkest(img, QRect(199, 8, 40, 14)));
    EXPECT_TRUE(Near(Darkest(img, QRect(349, 8, 40, 14)), QColor(73, 73, 73), 10))
        << "ColorTxtInActive " << Str(Darkest(img, QRect(349, 8, 40, 14)));
    // Here the darkest pixel has to stay light: 240 is the bottom of the plain gradient, while
    // drawn text would pull the result down towards 73.
    EXPECT_TRUE(Near(Darkest(img, QRect(16, 8, 16, 14)), QColor(240, 240, 240), 16)) << "no text on a pinned tab";

    // A hot close button: a red circle under a white mark; pressed it turns dark grey.
    f.Mouse(QEvent::MouseMove, Qt::NoButton, {478, 16});
    // Tab 3 ends at 329 + 170 = 499, so its close button spans 472 to 484 and x = 478 is the
    // middle.
    ASSERT_EQ(f.strip->CloseTabIndex(), 3);
    QImage hot = f.strip->PaintImage();
    EXPECT_TRUE(Near(hot.pixelColor(478, 11), QColor(192, 52, 52), 20)) << Str(hot.pixelColor(478, 11));
    EXPECT_TRUE(Near(hot.pixelColor(478, 15), QColor(255, 255, 255), 60)) << Str(hot.pixelColor(478, 15));
    // The button is painted from its pressed state, so the image is taken between press and
    // release.
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {478, 16}, Qt::LeftButton);
    hot = f.strip->PaintImage();
    EXPECT_TRUE(Near(hot.pixelColor(478, 11), QColor(52, 52, 52), 20)) << Str(hot.pixelColor(478, 11));
    // Releasing away from the close button ends the press without closing the tab, so the screen
    // check below still sees the same five tabs.
    f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {600, 16});

    // On screen the final line at y = 27 is grey 153 across the strip.
    f.strip->repaint();
    // The grabbed widget differs from PaintImage() in the bottom row: at (114, 27) the image is
    // white, but the widget draws its grey line over it. Higher up, at (165, 3), both show the
    // same gradient.
    const QImage screen = f.strip->grab().toImage();
    EXPECT_TRUE(Near(screen.pixelColor(114, 27), QColor(153, 153, 153), 0)) << Str(screen.pixelColor(114, 27));
    EXPECT_TRUE(Near(screen.pixelColor(165, 3), QColor(233, 237, 248), 6));
}

TEST(RySmartTabs, AddButtonFiresOnRelease) {
    StripForm f;
    // Switched on before the tab is added, so the button already has its place to the right of the
    // tab when it is clicked.
    f.strip->SetShowButton(true);
    f.Add({"A"});
    int adds = 0;
    f.strip->OnAddClick = [&](QObject*) { ++adds; };
    // Right of the only tab: R = 906, w = 150, the tab ends at 170.
    f.Click(Qt::LeftButton, {180, 20});
    EXPECT_EQ(adds, 1);
    const QImage img = f.strip->PaintImage();
    // The plus sign's bounding box starts at (X + 4, Y + 3) = (174, 11): its middle is white.
    EXPECT_TRUE(Near(img.pixelColor(178, 15), QColor(255, 255, 255), 2)) << Str(img.pixelColor(178, 15));
    EXPECT_TRUE(Near(img.pixelColor(170, 12), QColor(245, 245, 245), 10)) << "normal gradient beside it";
}

namespace {

// "[ssShift,ssLeft]" as the framework writes a shift state.
QString ShiftText(vcl::TShiftState s) {
    // QMetaEnum joins the names of the set flags with "|", and the replacement turns that into the
    // comma form. With no flag set the result is "[]", as in the key log below.
    return '[' + QString::fromLatin1(QMetaEnum::fromType<vcl::TShiftState>().valueToKeys(int(s))).replace('|', ',') +
           ']';
}

} // namespace

// The strip's key and mouse events carry what the framework's do: the key's virtual-key code and the shift state (a
// handler that sets the key to 0 takes it from the form), the button, the shift state with the buttons held and a
// double click, and the point in the strip.
TEST(RySmartTabs, KeyAndMouseEventsCarryTheFrameworksArguments) {
    StripForm f;
    f.Add({"A", "B"});
    QStringList log;
    // Builds one handler for both button events; the word passed in marks the log lines. The log
    // and the fixture are captured by reference and must outlive the handlers, the word by value.
    const auto mouse = [&](const char* what) {
        return [&log, what, &f](QObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
            EXPECT_EQ(sender, f.strip);
            log << QStringLiteral("%1 %2 %3 %4,%5")
                       .arg(QLatin1String(what),
                            QLatin1String(QMetaEnum::fromType<vcl::TMouseButton>().valueToKey(button)),
                            ShiftText(shift))
                       .arg(x)
                       .arg(y);
        };
    };
    f.strip->OnMouseDown = mouse("down");
    f.strip->OnMouseUp = mouse("up");
    f.strip->OnMouseMove = [&](QObject*, vcl::TShiftState shift, int x, int y) {
        log << QStringLiteral("move %1 %2,%3").arg(ShiftText(shift)).arg(x).arg(y);
    };
    // The key arrives by reference, so writing 0 tells the strip the key is used up. It is logged
    // before that, which is why 27 still appears in the log.
    f.strip->OnKeyDown = [&](QObject*, quint16& key, vcl::TShiftState shift) {
        log << QStringLiteral("keydown %1 %2").arg(key).arg(ShiftText(shift));
        if (key == 27) key = 0; // Esc is the strip's
    };
    f.strip->OnKeyUp = [&](QObject*, quint16& key, vcl::TShiftState shift) {
        log << QStringLiteral("keyup %1 %2").arg(key).arg(ShiftText(shift));
    };

    QTest::mousePress(f.strip, Qt::LeftButton, Qt::ShiftModifier, {235, 15});
    QTest::mouseMove(f.strip, {240, 16});
    QTest::mouseRelease(f.strip, Qt::LeftButton, Qt::ShiftModifier, {240, 16});
    // A double click: press, release, the second press, release.
    QTest::mouseClick(f.strip, Qt::MiddleButton, Qt::ControlModifier, {60, 15});
    // This sends just the double-click event, not a full click, so the release after it has to be
    // sent separately. The strip reports it as another press with ssDouble added.
    QTest::mouseDClick(f.strip, Qt::MiddleButton, Qt::ControlModifier, {60, 15});
    QTest::mouseRelease(f.strip, Qt::MiddleButton, Qt::ControlModifier, {60, 15});
    // The shift state on a press includes the button going down, on a release it no longer does.
    // The move shows ssLeft alone because mouseMove is called without a modifier.
    EXPECT_EQ(log,
              (QStringList{"down mbLeft [ssShift,ssLeft] 235,15", "move [ssLeft] 240,16", "up mbLeft [ssShift] 240,16",
                           "down mbMiddle [ssCtrl,ssMiddle] 60,15", "up mbMiddle [ssCtrl] 60,15",
                           "down mbMiddle [ssCtrl,ssMiddle,ssDouble] 60,15", "up mbMiddle [ssCtrl] 60,15"}));
    EXPECT_EQ(f.strip->ActiveTab(), 1) << "the strip's own handling goes on";

    // Keys typed while the strip has the focus (a press gave it).
    ASSERT_EQ(QApplication::focusWidget(), f.strip);
    // Held in an optional so that recording can be ended by reset() before the checks. The
    // recorded keys are copied out first, since the recorder is gone afterwards.
    std::optional<KeysReached> form(std::in_place, &f.form);
    log.clear();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus, Qt::Key_F5);
    // QTest sends Ctrl as a key of its own around the letter, so four entries follow: 17 down, 65
    // down, 65 up, 17 up. The last has an empty shift state because Ctrl is released by then.
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
    // The keypad digit has its own code, 101, unlike Enter on the keypad, which gives the same 13
    // as a plain Enter.
    QTest::keyClick(focus, Qt::Key_5, Qt::KeypadModifier);
    QTest::keyClick(focus, Qt::Key_Comma);
    QTest::keyClick(focus, Qt::Key_Escape);
    const QList<int> reached = form->keys;
    form.reset();
    EXPECT_EQ(log, (QStringList{"keydown 116 []", "keyup 116 []", "keydown 17 [ssCtrl]", "keydown 65 [ssCtrl]",
                                "keyup 65 [ssCtrl]", "keyup 17 []", "keydown 13 []", "keyup 13 []", "keydown 101 []",
                                "keyup 101 []", "keydown 188 []", "keyup 188 []", "keydown 27 []", "keyup 27 []"}));
    // The form sees the keys the strip's handler left, not Esc.
    EXPECT_FALSE(reached.contains(Qt::Key_Escape));
    EXPECT_TRUE(reached.contains(Qt::Key_F5));
}

// Anchors keep the sides of the parent while the strip is not aligned (each alignment sets them anew); the cursor
// is a framework cursor number.
TEST(RySmartTabs, AnchorsKeepTheirSidesAndTheCursorIsAFrameworkNumber) {
    vcl::TForm form;
    auto* strip = new TRySmartTabs(&form, &form);
    form.FinishCreate();
    form.resize(600, 300);
    form.show();
    using vcl::akBottom, vcl::akLeft, vcl::akRight, vcl::akTop;
    EXPECT_EQ(strip->Anchors(), vcl::TAnchors({akLeft, akTop, akRight})) << "aligned to the top";
    // Dropping the alignment resets the anchors to left and top, so the strip no longer follows
    // the right side of the form.
    strip->SetAlign(vcl::alNone);
    EXPECT_EQ(strip->Anchors(), vcl::TAnchors({akLeft, akTop}));
    // The form grows by 200 and 100 pixels. Left and right together stretch the width from 300 to
    // 500, right alone moves x from 50 to 250, bottom alone moves y from 100 to 200. With neither
    // side set, the centre keeps its share: 200 of 600 becomes 266 of 800, and 266 - 150 = 116.
    const struct {
        vcl::TAnchors anchors;
        QRect after; // the parent grown from 600 x 300 to 800 x 400
    } cases[] = {
        {{akLeft, akTop}, {50, 100, 300, 28}},   {{akLeft, akTop, akRight}, {50, 100, 500, 28}},
        {{akTop, akRight}, {250, 100, 300, 28}}, {{akLeft, akBottom}, {50, 200, 300, 28}},
        {{akTop}, {116, 100, 300, 28}}, // its centre where it was in proportion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QString::fromLatin1(QMetaEnum::fromType<vcl::TAnchors>().valueToKeys(int(c.anchors))).toStdString());
        // The form shrinks back first, while the anchors of the previous case still move the
        // strip. SetBounds then overwrites that, and the new anchors are set from the known
        // position before the form grows.
        form.resize(600, 300);
        strip->SetBounds(50, 100, 300, 28);
        strip->SetAnchors(c.anchors);
        form.resize(800, 400);
        EXPECT_EQ(strip->geometry(), c.after);
        EXPECT_EQ(strip->Anchors(), c.anchors);
    }
    strip->SetAlign(vcl::alTop);
    EXPECT_EQ(strip->Anchors(), vcl::TAnchors({akLeft, akTop, akRight}));

    EXPECT_EQ(strip->Cursor(), -21); // crHandPoint
    EXPECT_EQ(strip->cursor().shape(), Qt::PointingHandCursor);
    strip->SetCursor(-4); // crIBeam
    EXPECT_EQ(strip->cursor().shape(), Qt::IBeamCursor);
    strip->SetCursor(0); // crDefault: the parent's
    // Cursor number 0 must remove the widget's own cursor and not set an arrow, or the parent's
    // cursor would not show through.
    EXPECT_FALSE(strip->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(strip->Cursor(), 0);
}

namespace {

// A main menu whose captions exercise the search rules, on a strip with its search box.
struct SearchFixture {
    StripForm f;
    // Constructed with the form inside f, so f has to stay declared above it.
    vcl::TMainMenu menu{&f.form};
    // Captions of the commands that ran, in order, filled by the click handlers below.
    QStringList ran;
    controls::TMyComboEdit* box = nullptr;
    // Creates an item, names it for the macro file and adds it under the parent. With click set to
    // false the item gets no handler; that serves for the submenu heads and for one entry the
    // search must pass over. The handlers hold this, so the fixture must not be copied or moved.
    vcl::TMenuItem* Item(vcl::TMenuItem* parent, const QString& name, const QString& caption, bool click = true) {
        auto* item = new vcl::TMenuItem(&f.form);
        if (!name.isEmpty()) item->SetName(name);
        item->SetCaption(caption);
        if (click)
            item->OnClick = [this](QObject* s) {
                auto* i = static_cast<vcl::TMenuItem*>(s);
                ran << i->Caption();
                // Checked inside the command because a command may open forms or move the focus,
                // so the search has to be fully put away by then.
                EXPECT_FALSE(f.strip->Searching()) << "the box has collapsed before the command runs";
                auto* popup = f.strip->SearchPopup()->PopupForm();
                EXPECT_TRUE(!popup || !popup->isVisible()) << "the hits have gone before the command runs";
            };
        parent->Add(item);
        return item;
    }
    SearchFixture() {
        vcl::TMenuItem* dosya = Item(menu.Items(), "mnDosya", "&Dosya", false);
        Item(dosya, "mnYeniFatura", "Yeni Fatura Girişi");
        Item(dosya, "mnCari", "Cari Hesap Kartı");
        Item(dosya, "mnStok", "Stok (Depo) Listesi");
        Item(dosya, "mnKapat", "&Kapat");
        vcl::TMenuItem* rapor = Item(menu.Items(), "mnRapor", "Raporlar", false);
        Item(rapor, "mnSatis", "Satış Raporu");
        Item(rapor, "mnCek", "Çek/Senet Listesi");
        // This entry and the next two contain "Satış" but must not be found: one is disabled, one
        // hidden and one has no command. They make the single hit for "SATIS" meaningful.
        Item(rapor, "mnGizli", "Gizli Satış Raporu")->SetEnabled(false);
        Item(rapor, "mnSakli", "Saklı Satış")->SetVisible(false);
        Item(rapor, "mnYazici", "Yazıcı Satış Ayarı", false);
        vcl::TMenuItem* pasif = Item(menu.Items(), "mnPasif", "Pasif", false);
        pasif->SetEnabled(false);
        // Enabled itself, but under a disabled parent, so a search for "fatura" must leave it out.
        Item(pasif, "mnArsiv", "Fatura Arşivi");
        // Giving the strip a main menu makes the search box visible. The box exists without one
        // too, so fetching its pointer does not depend on the menu.
        f.strip->SetRy_MainMenu(&menu);
        box = f.strip->Ry_AramaBtnEdit();
    }
    // Clicks into the box and lets the width animation run to its end.
    void Open() {
        f.strip->AramaDurumAyarla(true);
        // The bound of 40 steps keeps a width that stops growing from hanging the test; the
        // opening takes ten steps from 80 to 240.
        for (int i = 0; i < 40 && box->Width() < 240; ++i)
            f.strip->TimerAramaBarTimer();
    }
    QStringList Hits() const {
        QStringList hits;
        // The hits are read from the shared hit-list form, reached through a global function and
        // not through the strip. They are those of the latest search.
        controls::TJvImageListBox* list = controls::F_SmartTabsF()->JvImageListBox1;
        for (int i = 0; i < list->count(); ++i)
            hits << list->Text(i);
        return hits;
    }
    // Types a text key by key (also letters outside ASCII).
    void Type(const QString& text) {
        for (QChar c : text) {
            // The key code is the upper-case letter where that is ASCII and unknown otherwise,
            // while the text keeps the typed letter. So "ı" is sent with the code of I, and "ş"
            // with an unknown code; the box has to go by the text.
            const int key = c.toUpper().unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            // Sent straight to the box, so typing does not depend on the focus. Each release
            // follows its press before the next letter.
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    }
    QStringList Find(const QString& typed) {
        // Cleared first, as the letters would otherwise join the previous search.
        box->clear();
        Type(typed);
        return Hits();
    }
};

} // namespace

TEST(RySmartTabsSearch, BoxShowsOnlyWithAMainMenuAndWidensByTheSteps) {
    StripForm plain;
    EXPECT_FALSE(plain.strip->Ry_AramaBtnEdit()->Visible()) << "no main menu: no box";
    EXPECT_EQ(plain.strip->Layout().A, 1000);

    SearchFixture s;
    EXPECT_TRUE(s.box->Visible());
    EXPECT_EQ(s.box->Width(), 80);
    EXPECT_EQ(s.box->Text(), "Arama...");
    // The strip's 1000 pixels less the box's 80 and the margin of 10 leave 910 for the tabs.
    EXPECT_EQ(s.f.strip->Layout().A, 910) << "the box and its right margin of 10";
    s.f.strip->SetRy_AramaVisible(false);
    EXPECT_FALSE(s.box->Visible());
    s.f.strip->SetRy_AramaVisible(true);

    s.f.strip->AramaDurumAyarla(true);
    std::vector<int> widths;
    for (int i = 0; i < 12; ++i) {
        s.f.strip->TimerAramaBarTimer();
        widths.push_back(s.box->Width());
    }
    // Steps are 10 pixels up to 110 and 20 after that, and the last one is cut at the full width:
    // 230 + 20 would be 250, so it stops at 240. The two further steps must change nothing.
    EXPECT_EQ(widths, (std::vector<int>{90, 100, 110, 130, 150, 170, 190, 210, 230, 240, 240, 240}));
    EXPECT_EQ(s.box->Text(), "");
    EXPECT_EQ(s.box->palette().color(QPalette::Text), QColor(0, 128, 255)) << "TColor 16744448";
    EXPECT_EQ(QApplication::focusWidget(), s.box);
    EXPECT_EQ(controls::F_SmartTabsF()->PanelPopupAramaSonuc->Height(), 275);

    s.f.strip->AramaDurumAyarla(false);
    widths.clear();
    for (int i = 0; i < 11; ++i) {
        s.f.strip->TimerAramaBarTimer();
        widths.push_back(s.box->Width());
    }
    // Closing runs in steps of 20 down to 100, then 10, and stays at 80. The prompt text and its
    // grey colour are back once the box has collapsed.
    EXPECT_EQ(widths, (std::vector<int>{220, 200, 180, 160, 140, 120, 100, 90, 80, 80, 80}));
    EXPECT_EQ(s.box->Text(), "Arama...");
    EXPECT_EQ(s.box->palette().color(QPalette::Text), QColor(166, 166, 166));

    // Under an active skin the box jumps to its width at once; an inactive skin manager changes nothing.
    controls::TsSkinManager skins;
    s.f.strip->AramaDurumAyarla(true);
    s.f.strip->TimerAramaBarTimer();
    EXPECT_EQ(s.box->Width(), 90) << "inactive skin: the steps";
    skins.SetActive(true);
    // The skin becomes active in the middle of the animation, so this one step goes from 90
    // straight to 240.
    s.f.strip->TimerAramaBarTimer();
    EXPECT_EQ(s.box->Width(), 240);
    EXPECT_EQ(QApplication::focusWidget(), s.box);
    s.f.strip->AramaDurumAyarla(false);
    s.f.strip->TimerAramaBarTimer();
    EXPECT_EQ(s.box->Width(), 80);
    EXPECT_EQ(s.box->Text(), "Arama...");
}

TEST(RySmartTabsSearch, FindsCommandsByCaptionPieceAndAbbreviation) {
    TempProgramFolder home;
    general::TRyGenelCmp genel;
    SearchFixture s;
    s.Open();
    // Abbreviation hits come before caption hits, each group in menu order. For "k" the initials
    // of "&Kapat" are exactly K, so it leads, although "Cari Hesap Kartı" stands earlier in the
    // menu; its initials CHK do not count as a match for K alone.
    struct Case {
        const char* typed;
        QStringList hits;
    } cases[] = {
        {"yfg", {"Yeni Fatura Girişi"}},    // the initials of three words
        {"fatura", {"Yeni Fatura Girişi"}}, // a piece of the caption; not under a disabled parent
        {"sr", {"Satış Raporu"}},           // initials on top, found once though its caption holds "SR"
        {"csl", {"Çek/Senet Listesi"}},     // "/" splits words; Turkish letters folded
        {"sdl", {"Stok (Depo) Listesi"}},   // brackets split words
        {"liste", {"Stok (Depo) Listesi", "Çek/Senet Listesi"}},                          // menu order
        {"k", {"Kapat", "Cari Hesap Kartı", "Stok (Depo) Listesi", "Çek/Senet Listesi"}}, // "&Kapat": initials
        {"sat ış", {"Satış Raporu"}}, // blanks ignored, upper-cased as typed
        {"SATIS", {"Satış Raporu"}},
        {"xyz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Find(QString::fromUtf8(c.typed)), c.hits) << c.typed;
    // Typed letters are upper-cased in the box, the Turkish way.
    s.Find("ış");
    EXPECT_EQ(s.box->Text(), "IŞ");
}

TEST(RySmartTabsSearch, MacroFileGivesAbbreviations) {
    TempProgramFolder home;
    general::TRyGenelCmp genel;
    QFile macros(genel.KisayolDizini() + "MainMenu_Macro.ini");
    ASSERT_TRUE(macros.open(QIODevice::WriteOnly));
    // The keys are the menu items' component names. The second line gives a blank value, to show
    // that blank does not count as an abbreviation.
    macros.write("mnCari=XQ\r\nmnSatis= \r\n");
    // Closed before RefreshData() so that the text is written out when the strip reads the file.
    macros.close();
    SearchFixture s;
    s.f.strip->RefreshData();
    ASSERT_NE(s.f.strip->MacroList(), nullptr);
    s.Open();
    EXPECT_EQ(s.Find("xq"), QStringList{"Cari Hesap Kartı"});
    EXPECT_EQ(s.Find("sr"), QStringList{"Satış Raporu"}) << "a blank macro leaves the initials";
    // CHK would be the initials of "Cari Hesap Kartı", and no caption contains these letters in a
    // row, so an empty result shows that XQ has taken their place.
    EXPECT_EQ(s.Find("chk"), QStringList{}) << "a macro replaces the initials";
}

TEST(RySmartTabsSearch, WithoutTheGeneralComponentOnlyCaptionsCount) {
    // The rest means nothing if a general component is still registered, for example from an
    // earlier test, so that is ruled out first.
    ASSERT_EQ(general::DefaultGenelCmp(), nullptr);
    SearchFixture s;
    s.Open();
    // YFG is the abbreviation of an existing entry and finds nothing here, while the caption
    // search below goes on working.
    EXPECT_EQ(s.Find("yfg"), QStringList{});
    EXPECT_EQ(s.Find("fatura"), QStringList{"Yeni Fatura Girişi"});
}

TEST(RySmartTabsSearch, ChoosingAHitRunsItsCommandAfterThePopupHasGone) {
    SearchFixture s;
    s.Open();
    EXPECT_EQ(s.Find("liste"), (QStringList{"Stok (Depo) Listesi", "Çek/Senet Listesi"}));
    controls::TPopupForm* popup = s.f.strip->SearchPopup()->PopupForm();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s.box) << "the box keeps the focus";
    // Down moves in the hit list while the box keeps its caret.
    const int caret = s.box->cursorPosition();
    QTest::keyClick(s.box, Qt::Key_Down);
    Settle();
    // The first hit is selected when the list appears, so a single Down leads to index 1.
    EXPECT_EQ(controls::F_SmartTabsF()->JvImageListBox1->ItemIndex(), 1);
    EXPECT_EQ(s.box->cursorPosition(), caret);
    EXPECT_EQ(s.box->Text(), "LİSTE") << "typed letters upper-cased the Turkish way";
    QTest::keyClick(s.box, Qt::Key_Return);
    // Return only queues the command. The box collapses and the popup goes first, then the command
    // runs during Settle(); the item's own handler checks that order.
    EXPECT_TRUE(s.ran.isEmpty()) << "the command runs later";
    Settle();
    EXPECT_EQ(s.ran, QStringList{"Çek/Senet Listesi"});

    // A double click on a hit does the same.
    s.Open();
    s.Find("yeni");
    controls::F_SmartTabsF()->JvImageListBox1DblClick(nullptr);
    Settle();
    EXPECT_EQ(s.ran, (QStringList{"Çek/Senet Listesi", "Yeni Fatura Girişi"}));
}

TEST(RySmartTabsSearch, EscCollapsesTheSearchAndGoesNoFurther) {
    SearchFixture s;
    int cancels = 0;
    auto* cancel = new vcl::TButton(&s.f.form, &s.f.form);
    // A cancel button is clicked by Esc on its form, so the counter shows whether the key got past
    // the search box.
    cancel->SetCancel(true);
    cancel->OnClick = [&](QObject*) { ++cancels; };
    s.Open();
    s.Find("fatura");
    ASSERT_TRUE(s.f.strip->Searching());
    ASSERT_EQ(QApplication::focusWidget(), s.box);
    QTest::keyClick(s.box, Qt::Key_Escape);
    EXPECT_FALSE(s.f.strip->Searching());
    EXPECT_EQ(cancels, 0) << "the form's own Esc handling is not reached";
    EXPECT_TRUE(s.f.form.isVisible());
    // Both cases count as gone: a popup form that does not exist and one that is hidden.
    auto* popup = s.f.strip->SearchPopup()->PopupForm();
    EXPECT_TRUE(!popup || !popup->isVisible());
}
