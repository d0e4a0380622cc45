// Layout and hit test of the smart tab strip: pure functions of the tab counts, the width and the scroll
// offset.

#include "controls/RySmartTabs.h"

#include <algorithm>

namespace controls::smarttabs {

namespace {
// Turns the strip's size, tab counts and scroll offset into a TLayout and answers geometric
// questions from it. ComputeLayout comes first: it picks one width for the unpinned tabs and
// decides whether they scroll, and the other functions read its result without changing it.
// TabLeft and TabWidth place a tab, TabOutline gives its slanted shape, and TabAtXY combines them
// through Pick to find the tab under a point. Neighbouring tabs share TabOverLap pixels, so the
// step from tab to tab is the width less that overlap.
constexpr int PinnedStride = PinnedWidth - TabOverLap;

// Pascal's div: truncation towards zero, as C++ does.
int Div(int a, int b) {
    return b == 0 ? 0 : a / b;
}
} // namespace

TLayout ComputeLayout(const TLayoutInput& in) {
    TLayout l;
    l.H = in.Height;
    l.TabOffset = in.TabOffset;
    l.TabCount = in.TabCount;
    // TabCount must not be negative, since std::clamp needs ordered bounds.
    l.PinnedCount = std::clamp(in.PinnedCount, 0, in.TabCount);
    l.A = in.Width - in.SearchWidth;
    int R = l.A - (TabOverLap + 50);
    if (in.ShowButton) R -= 24;
    const int n = l.TabCount - l.PinnedCount;
    l.Unpinned = n;
    l.P = l.PinnedCount * PinnedStride;
    // w is the step between tabs, not the full width: with R - P = 600 and n = 7 it is 85, and 5
    // pixels stay unused.
    int w = n == 0 ? 0 : Div(R - l.P, n);
    w = std::max(w, MinTabWidth);
    // If the tabs do not fit even with TabOverLap taken off each step, w jumps to the maximum.
    // That raises the demand in the scroll test below; scroll mode then resets the width to the
    // minimum.
    if (R - l.P < n * (w - TabOverLap)) w = MaxTabWidth;
    w = std::min(w, MaxTabWidth);
    l.TabWidth = w + TabOverLap;
    l.BmPWidth = l.PinnedCount > 0 ? l.P + TabOverLap : 0;
    // 64 is 20 for each scroll arrow plus 24 for the add button. With A = 500 and no pinned tabs,
    // 436 pixels remain, which are columns 20 to 455 of BmTabs.
    l.BmTwidth = l.A - l.BmPWidth - 64;
    l.ScrollOff = in.ScrollOff;
    if (n > 0 && l.A - 24 < l.P + n * w + TabOverLap) {
        l.ScrollMode = true;
        l.TabWidth = MinTabWidth + TabOverLap;
        l.BmTwidth = l.A - (l.BmPWidth + 64);
        l.ScrollTabs = n;
        l.ScrollMax = TabOverLap + n * (l.TabWidth - TabOverLap) - l.BmTwidth;
        l.ScrollOff = std::clamp(l.ScrollOff, 0, std::max(0, l.ScrollMax));
        l.ScrollView = QPoint(l.ScrollOff, l.ScrollOff + l.BmTwidth);
    } else {
        l.ScrollOff = 0;
    }
    l.BmTabs = QRect(QPoint(l.BmPWidth + 20, 0), QPoint(l.A - 44 - 1, l.H - 1));
    return l;
}

int TabWidth(const TLayout& l, int index) {
    return index < l.PinnedCount ? PinnedWidth : l.TabWidth;
}

int TabLeft(const TLayout& l, int index) {
    if (index < l.PinnedCount) return l.TabOffset + index * PinnedStride;
    const int j = index - l.PinnedCount;
    // Scrolled tabs start after the 20-pixel left arrow and do not use TabOffset.
    if (l.ScrollMode) return l.BmPWidth + 20 + j * (l.TabWidth - TabOverLap) - l.ScrollOff;
    return l.TabOffset + l.P + j * (l.TabWidth - TabOverLap);
}

// The right edge lies at x + W itself, so the shape touches W + 1 columns. Below W = 30 the top
// corners would cross.
QPolygon TabOutline(int x, int W, int H) {
    const int T = TabOffsetTop;
    return QPolygon({QPoint(x, H - 1), QPoint(x + 3, H - 5), QPoint(x + 11, T + 3), QPoint(x + 13, T + 1),
                     QPoint(x + 15, T), QPoint(x + W - 15, T), QPoint(x + W - 13, T + 1), QPoint(x + W - 11, T + 3),
                     QPoint(x + W - 3, H - 5), QPoint(x + W, H - 1)});
}

namespace {

// The common rule over one run of tabs: `left(i)` and `width(i)` give a tab's outline in the coordinates of x.
template <class LeftFn, class WidthFn>
int Pick(int c, int first, int last, int activeTab, int x, int y, int H, bool leftWithoutTest, LeftFn left,
         WidthFn width) {
    auto valid = [&](int i) { return i >= first && i <= last; };
    auto inside = [&](int i) {
        return valid(i) && TabOutline(left(i), width(i), H).containsPoint(QPoint(x, y), Qt::OddEvenFill);
    };
    // The candidate may lie one past the last tab; its left neighbour can still hold the point.
    bool leftCounts = false, rightCounts = false;
    // Tab c - 1 is painted over the left slope of c, so it wins in the shared pixels unless c is
    // the active tab, which is painted on top.
    if (c > first && valid(c - 1)) leftCounts = leftWithoutTest || (inside(c - 1) && !(c == activeTab && inside(c)));
    if (c < last) rightCounts = inside(c + 1);
    if (leftCounts && !rightCounts)
        --c;
    else if (rightCounts && !leftCounts)
        ++c;
    // This last test also rejects a candidate outside the run and a left neighbour that was
    // accepted untested.
    return inside(c) ? c : -1;
}

} // namespace

int TabAtXY(const TLayout& l, int activeTab, int x, int y) {
    if (l.TabCount == 0) return -1;
    const int pinned = l.PinnedCount;
    const int stride = l.TabWidth - TabOverLap;
    if (!l.ScrollMode || x <= l.BmPWidth) {
        const int r = x - l.TabOffset;
        if (r > l.P + l.Unpinned * stride + TabOverLap) return -1;
        const int c = (r > 0 && r < l.P + TabOverLap) ? Div(r, PinnedStride) : Div(r - l.P, stride) + pinned;
        // In scroll mode the last pinned tab counts beside the first scrolled one without a test.
        const bool leftWithoutTest = l.ScrollMode && c == pinned;
        return Pick(
            c, 0, l.TabCount - 1, activeTab, x, y, l.H, leftWithoutTest, [&](int i) { return TabLeft(l, i); },
            [&](int i) { return TabWidth(l, i); });
    }
    if (x < l.BmPWidth + 20 || x > l.A - 44) return -1;
    // The scrolled area: tab k at k * stride, in coordinates that start at the area's left edge.
    const int xs = x + l.ScrollOff - l.BmPWidth - 20;
    const int k = Div(xs, stride);
    if (k < 0) return -1;
    // Negative when a pinned tab is active; k is not, so no scrolled tab then gets the active
    // tab's priority.
    const int activeK = activeTab - pinned;
    const int hit = Pick(
        k, 0, l.ScrollTabs - 1, activeK, xs, y, l.H, false, [&](int i) { return i * stride; },
        [&](int) { return l.TabWidth; });
    return hit < 0 ? -1 : hit + pinned;
}

// True does not mean that the button shows: with showClose false an unpinned tab still yields
// true, so PaintContents tests FShowClose as well.
bool HasCloseButton(const TLayout& l, int index, int activeTab, bool showClose, bool autoHideClose) {
    if (index < 0 || index >= l.TabCount || index < l.PinnedCount) return false;
    return !(showClose && autoHideClose && index != activeTab && l.TabWidth < MinCloseWidth);
}

QRect CloseButtonRect(const TLayout& l, int index) {
    const int right = TabLeft(l, index) + TabWidth(l, index);
    const int tabsHeight = l.H - TabOffsetTop - 1;
    return QRect(right - 27, TabOffsetTop + tabsHeight / 2 - 4, 12, 12);
}

QPolygon AddButtonOutline(const TLayout& l) {
    if (l.ScrollMode)
        return QPolygon({QPoint(l.A - 24, l.H - 20), QPoint(l.A - 6, l.H - 20), QPoint(l.A - 6, l.H - 4),
                         QPoint(l.A - 24, l.H - 4)});
    const int X = l.TabCount > 0 ? TabLeft(l, l.TabCount - 1) + TabWidth(l, l.TabCount - 1) : l.TabOffset;
    const int T = TabOffsetTop;
    // PaintAddButton reads X back from the second point, so the order of the points matters.
    return QPolygon({QPoint(X + 3, T + 21), QPoint(X, T + 19), QPoint(X - 4, T + 8), QPoint(X - 3, T + 6),
                     QPoint(X + 13, T + 6), QPoint(X + 16, T + 8), QPoint(X + 20, T + 19), QPoint(X + 20, T + 21)});
}

QRect ScrollLeftRect(const TLayout& l) {
    return QRect(QPoint(l.BmPWidth, 0), QPoint(l.BmPWidth + 20 - 1, l.H - 1));
}

QRect ScrollRightRect(const TLayout& l) {
    return QRect(QPoint(l.A - 44, 0), QPoint(l.A - 24 - 1, l.H - 1));
}

// k counts from the first unpinned tab. The offset moves just far enough: with x = 500, TabWidth =
// 100, BmTwidth = 400 and offset 0 it becomes 200, then is limited to ScrollMax.
int ScrollIntoView(const TLayout& l, int k) {
    const int x = k * (l.TabWidth - TabOverLap);
    int off = l.ScrollOff;
    if (x < off)
        off = x;
    else if (off + l.BmTwidth < x + l.TabWidth)
        off += x + l.TabWidth - (off + l.BmTwidth);
    return std::clamp(off, 0, std::max(0, l.ScrollMax));
}

} // namespace controls::smarttabs
