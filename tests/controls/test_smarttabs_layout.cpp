// The smart tab strip's layout and hit test as tables: expected numbers worked out by hand from the rules
// (available width A = width - search box; room R = A - 70, 24 less with the add button; pinned stride 29;
// unpinned width between 100 and 150 plus the overlap of 20; scroll mode when A - 24 < P + n * w + 20).

#include "controls/RySmartTabs.h"

#include <gtest/gtest.h>

using namespace controls::smarttabs;

namespace {

TLayout Make(int width, int tabs, int pinned, int scrollOff = 0, int search = 0, bool button = false) {
    TLayoutInput in;
    in.Width = width;
    in.TabCount = tabs;
    in.PinnedCount = pinned;
    in.ScrollOff = scrollOff;
    in.SearchWidth = search;
    in.ShowButton = button;
    return ComputeLayout(in);
}

} // namespace

TEST(SmartTabsLayout, PositionsOfEveryTab) {
    struct Row {
        int width, tabs, pinned, scrollOff;
        // expected
        int tabWidth; // FTabWidth, overlap included
        bool scroll;
        int bmPWidth;
        int bmTwidth; // visible width of the scrolled area (meaningful in scroll mode)
        int scrollMax;
        int firstLeft; // left edge of the first unpinned tab on the control
    } rows[] = {
        // 600 pixels: R = 530
        {600, 1, 0, 0, 170, false, 0, 536, 0, 0},
        {600, 1, 1, 0, 120, false, 49, 487, 0, 0},     // no unpinned tab: the width stays at its minimum
        {600, 5, 0, 0, 126, false, 0, 536, 0, 0},      // 530 / 5 = 106
        {600, 5, 2, 0, 170, false, 78, 458, 0, 58},    // (530 - 58) / 3 = 157 -> 150
        {600, 40, 0, 0, 120, true, 0, 536, 3484, 20},  // 20 + 40 * 100 - 536
        {600, 40, 2, 0, 120, true, 78, 458, 3362, 98}, // 20 + 38 * 100 - 458
        {600, 40, 2, 1000, 120, true, 78, 458, 3362, 98 - 1000},
        {600, 40, 2, 9999, 120, true, 78, 458, 3362, 98 - 3362}, // the offset stops at its maximum
        // 1000 pixels: R = 930
        {1000, 1, 0, 0, 170, false, 0, 936, 0, 0},
        {1000, 1, 1, 0, 120, false, 49, 887, 0, 0},
        {1000, 5, 0, 0, 170, false, 0, 936, 0, 0}, // 930 / 5 = 186 -> 150
        {1000, 5, 2, 0, 170, false, 78, 858, 0, 58},
        {1000, 12, 0, 0, 120, true, 0, 936, 284, 20}, // 77 -> 100, 930 < 960 -> 150, then scrolling
        {1000, 40, 0, 0, 120, true, 0, 936, 3084, 20},
        {1000, 40, 2, 250, 120, true, 78, 858, 2962, 98 - 250},
        // 1400 pixels: R = 1330
        {1400, 1, 0, 0, 170, false, 0, 1336, 0, 0},
        {1400, 1, 1, 0, 120, false, 49, 1287, 0, 0},
        {1400, 5, 0, 0, 170, false, 0, 1336, 0, 0},
        {1400, 5, 2, 0, 170, false, 78, 1258, 0, 58},
        {1400, 40, 0, 0, 120, true, 0, 1336, 2684, 20},
        {1400, 40, 2, 2562, 120, true, 78, 1258, 2562, 98 - 2562},
    };
    for (const Row& r : rows) {
        const TLayout l = Make(r.width, r.tabs, r.pinned, r.scrollOff);
        const std::string what = std::to_string(r.width) + " px, " + std::to_string(r.tabs) + " tabs, " +
                                 std::to_string(r.pinned) + " pinned, offset " + std::to_string(r.scrollOff);
        EXPECT_EQ(l.TabWidth, r.tabWidth) << what;
        EXPECT_EQ(l.ScrollMode, r.scroll) << what;
        EXPECT_EQ(l.BmPWidth, r.bmPWidth) << what;
        EXPECT_EQ(l.BmTwidth, r.bmTwidth) << what;
        EXPECT_EQ(l.ScrollMax, r.scrollMax) << what;
        if (r.scroll) {
            EXPECT_EQ(l.ScrollTabs, r.tabs - r.pinned) << what;
            EXPECT_EQ(l.ScrollView, QPoint(l.ScrollOff, l.ScrollOff + r.bmTwidth)) << what;
            EXPECT_EQ(l.BmTabs.left(), r.bmPWidth + 20) << what;
            EXPECT_EQ(l.BmTabs.right() + 1, r.width - 44) << what;
        }
        // Every tab: pinned ones 29 apart from the tab offset, 49 wide; unpinned ones FTabWidth - 20 apart.
        for (int i = 0; i < r.tabs; ++i) {
            const int expected = i < r.pinned ? 29 * i : r.firstLeft + (i - r.pinned) * (r.tabWidth - 20);
            ASSERT_EQ(TabLeft(l, i), expected) << what << ", tab " << i;
            ASSERT_EQ(TabWidth(l, i), i < r.pinned ? 49 : r.tabWidth) << what << ", tab " << i;
        }
    }
}

TEST(SmartTabsLayout, SearchBoxAndAddButtonTakeTheirRoom) {
    // A 1000-pixel strip with the idle search box: A = 920, R = 850; 5 tabs: 170 each.
    TLayout l = Make(1000, 5, 0, 0, 80);
    EXPECT_EQ(l.A, 920);
    EXPECT_EQ(l.TabWidth, 170);
    // With the wide search box A = 760 and R = 690: 690 / 5 = 138.
    l = Make(1000, 5, 0, 0, 240);
    EXPECT_EQ(l.TabWidth, 158);
    EXPECT_FALSE(l.ScrollMode);
    // The add button takes 24 more: 666 / 5 = 133.
    l = Make(1000, 5, 0, 0, 240, true);
    EXPECT_EQ(l.TabWidth, 153);
    // 7 tabs in 760: 690 / 7 = 98 -> 100; 690 < 560 is false; 736 < 720 is false: no scrolling yet.
    l = Make(1000, 7, 0, 0, 240);
    EXPECT_EQ(l.TabWidth, 120);
    EXPECT_FALSE(l.ScrollMode);
    // 8 tabs: 736 < 820: scrolling.
    EXPECT_TRUE(Make(1000, 8, 0, 0, 240).ScrollMode);
}

TEST(SmartTabsLayout, HitTestOverlapsAndTheActiveTabOnTop) {
    // 1000 pixels, 5 tabs: tab j spans [150 j, 150 j + 170]; strip height 28, tabs from y = 2.
    const TLayout l = Make(1000, 5, 0);
    struct Case {
        int x, y, active, expected;
        const char* what;
    } cases[] = {
        {75, 15, 0, 0, "middle of the first tab"},
        {75, 1, 0, -1, "above the tabs"},
        {160, 26, 0, 0, "overlap of 0 and 1 near the bottom: the left tab lies over the right one"},
        {160, 26, 1, 1, "the same point with the right tab active: the active tab wins"},
        {160, 26, 3, 0, "another tab active changes nothing"},
        {152, 10, 1, 0, "inside only the left tab's slope, though the candidate is the right one"},
        {168, 10, 0, 1, "inside only the right tab's slope"},
        {765, 26, 0, 4, "the last tab's lower right corner"},
        {771, 15, 0, -1, "beyond the strip"},
        {-3, 15, 0, -1, "left of the strip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabAtXY(l, c.active, c.x, c.y), c.expected) << c.what;

    // With two pinned tabs: pinned 0 at 0 and 1 at 29 (49 wide), unpinned from 58.
    const TLayout p = Make(1000, 5, 2);
    Case pinned[] = {
        {10, 15, 0, 0, "first pinned tab"},
        {40, 15, 0, 0, "overlap of the pinned tabs: the left one"},
        {40, 15, 1, 1, "overlap of the pinned tabs with the right one active"},
        {70, 15, 0, 1, "the last pinned tab lies over the first unpinned one"},
        {70, 15, 2, 2, "unless that one is active"},
        {150, 15, 0, 2, "first unpinned tab"},
    };
    for (const Case& c : pinned)
        EXPECT_EQ(TabAtXY(p, c.active, c.x, c.y), c.expected) << c.what;
}

TEST(SmartTabsLayout, HitTestInScrollMode) {
    // 1000 pixels, 40 tabs, 2 pinned: pinned area up to 78, left arrow 78..98, scrolled area from 98 to 956,
    // right arrow 956..976; scrolled tab k at 100 k from the area's edge, minus the offset.
    const TLayout l = Make(1000, 40, 2, 0);
    struct Case {
        int x, y, active, expected;
        const char* what;
    } cases[] = {
        {10, 15, 5, 0, "first pinned tab"},
        {70, 15, 5, 1, "beside the first scrolled tab the last pinned one counts"},
        {76, 26, 5, 1, "lower right corner of the last pinned tab"},
        {85, 15, 5, -1, "left scroll arrow"},
        {100, 15, 5, -1, "area's edge, outside the first tab's slope"},
        {110, 15, 5, 2, "first scrolled tab"},
        {205, 15, 5, 2, "the second scrolled tab's left slope lies under the first one"},
        {215, 15, 5, 3, "second scrolled tab"},
        {960, 15, 5, -1, "right scroll arrow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabAtXY(l, c.active, c.x, c.y), c.expected) << c.what;
    // Scrolled by 250: x = 155 is 307 into the scrolled tabs, under the right slope of tab 2 (k = 2).
    const TLayout s = Make(1000, 40, 2, 250);
    EXPECT_EQ(TabAtXY(s, 0, 155, 15), 4);
    EXPECT_EQ(TabAtXY(s, 5, 155, 15), 5) << "the active tab lies on top";
}

TEST(SmartTabsLayout, CloseButtonsAddButtonArrowsAndScrollingIntoView) {
    const TLayout l = Make(1000, 5, 2);
    // Close buttons: none on pinned tabs; the rectangle 27 to 15 pixels left of the right edge, from y = 10.
    EXPECT_FALSE(HasCloseButton(l, 1, 0, true, false));
    EXPECT_TRUE(HasCloseButton(l, 2, 0, true, false));
    EXPECT_EQ(CloseButtonRect(l, 2), QRect(58 + 170 - 27, 10, 12, 12));
    // Auto-hidden close buttons need a tab narrower than 100 with its overlap, which never happens.
    EXPECT_TRUE(HasCloseButton(Make(1000, 40, 0), 3, 0, true, true));

    // The add button right of the last tab (right edge 358 + 170 = 528).
    const QPolygon add = AddButtonOutline(Make(1000, 5, 2, 0, 0, true));
    EXPECT_EQ(add.point(1), QPoint(528, 21)); // (X, T + 19)
    EXPECT_EQ(add.point(4), QPoint(528 + 13, 8));
    // In scroll mode a rectangle (A - 24, H - 20) to (A - 6, H - 4).
    const QPolygon rect = AddButtonOutline(Make(1000, 40, 0, 0, 0, true));
    EXPECT_TRUE(rect.containsPoint(QPoint(985, 16), Qt::OddEvenFill));
    EXPECT_FALSE(rect.containsPoint(QPoint(975, 16), Qt::OddEvenFill));
    EXPECT_FALSE(rect.containsPoint(QPoint(985, 25), Qt::OddEvenFill));
    const TLayout s = Make(1000, 40, 2);
    EXPECT_EQ(ScrollLeftRect(s), QRect(78, 0, 20, 28));
    EXPECT_EQ(ScrollRightRect(s), QRect(956, 0, 20, 28));

    // Scrolling tab k into view: 858 pixels show; tab 10 ends at 1120.
    EXPECT_EQ(ScrollIntoView(s, 10), 1120 - 858);
    EXPECT_EQ(ScrollIntoView(Make(1000, 40, 2, 900), 3), 300);
    EXPECT_EQ(ScrollIntoView(s, 37), 2962);
    EXPECT_EQ(ScrollIntoView(s, 2), 0);
}
