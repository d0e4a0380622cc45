// Painting of the smart tab strip: everything is composed in one off-screen 32-bit image the size of the client
// area and copied to the screen in one step; the background is never erased.

#include "controls/RySmartTabs.h"

#include "controls/RyImageList.h"
#include "platform/vcl/Guard.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace controls {

using namespace smarttabs;

namespace {

// Composes the strip in layers and puts the result on screen. paintEvent calls PaintImage, which
// fills the background, keeps a copy of it, asks for the layout and hands each run of tabs to
// PaintRun. PaintRun calls PaintTab, and through it PaintContents, for single tabs, and
// RestoreOverlap where two tabs share pixels. Without scrolling there is one run; in scroll mode
// the pinned tabs are one and the visible scrolled tabs another, with its own image and
// coordinates. The bottom row and the add button come last because they must lie over the tabs.
constexpr int kTabGradientHeight = 27;
constexpr int kButtonGradientHeight = 23;
const QColor kSilver(192, 192, 192);

struct GradientPair {
    QColor top, bottom;
};

GradientPair TabGradient(TabState state) {
    switch (state) {
    case stHot:
        return {QColor(0, 128, 64), QColor(128, 255, 128)};
    case stSelected:
        return {QColor(233, 237, 248), QColor(167, 182, 226)};
    default:
        return {QColor(255, 255, 255), QColor(240, 240, 240)};
    }
}

// Pressed is tested first, so a button that is both pressed and hot gets the blue pair.
GradientPair ButtonGradient(bool pressed, bool hot) {
    if (pressed) return {QColor(0, 128, 255), QColor(0, 106, 213)};
    if (hot) return {QColor(0, 128, 64), QColor(128, 255, 128)};
    return {QColor(255, 255, 255), QColor(192, 192, 192)};
}

// top must be in the coordinates of the painter that uses the brush. A shape reaching beyond top +
// height continues in the bottom colour, as a Qt gradient pads by default.
QBrush VerticalGradient(const GradientPair& g, int top, int height) {
    QLinearGradient lg(0, top, 0, top + height);
    lg.setColorAt(0, g.top);
    lg.setColorAt(1, g.bottom);
    return QBrush(lg);
}

QPainterPath OutlinePath(const QPolygon& poly) {
    QPainterPath path;
    path.addPolygon(QPolygonF(poly));
    path.closeSubpath();
    return path;
}

// The white plus sign, 9 x 9 with arms 3 thick, its bounding box at (x, y).
void PaintPlus(QPainter& p, int x, int y) {
    QPainterPath plus;
    plus.addPolygon(
        QPolygonF({QPointF(x + 3, y), QPointF(x + 6, y), QPointF(x + 6, y + 3), QPointF(x + 9, y + 3),
                   QPointF(x + 9, y + 6), QPointF(x + 6, y + 6), QPointF(x + 6, y + 9), QPointF(x + 3, y + 9),
                   QPointF(x + 3, y + 6), QPointF(x, y + 6), QPointF(x, y + 3), QPointF(x + 3, y + 3)}));
    plus.closeSubpath();
    QLinearGradient dark(0, y, 0, y + 9);
    dark.setColorAt(0, QColor(0, 0, 0, 96));
    dark.setColorAt(1, QColor(0, 0, 0, 160));
    p.setPen(QPen(QBrush(dark), 0.5));
    p.setBrush(Qt::white);
    p.drawPath(plus);
}

// Moves each channel level/256 of the way to toward: from 100 to 200 at level 128 gives 150, and
// at level 255 gives 199. The level itself becomes the alpha of the result.
QRgb Blend(QRgb background, QColor toward, int level) {
    auto mix = [level](int b, int c) { return b + (c - b) * level / 256; };
    return qRgba(mix(qRed(background), toward.red()), mix(qGreen(background), toward.green()),
                 mix(qBlue(background), toward.blue()), level);
}

} // namespace

// White inside the tab's outline, black outside. The extra column holds the outline's right edge
// at x = W. Without antialiasing the mask has no grey edge, so RestoreOverlap can decide each
// pixel with one threshold.
QImage TRySmartTabs::TabMask(int W, int H) const {
    QImage mask(W + 1, H, QImage::Format_ARGB32);
    mask.fill(Qt::black);
    QPainter p(&mask);
    p.setPen(Qt::white);
    p.setBrush(Qt::white);
    p.drawPolygon(TabOutline(0, W, H));
    return mask;
}

// Puts background pixels back in columns from up to, but not including, to, and only where the tab
// at leftX will cover them. That tab then blends with the background instead of its neighbour,
// while the neighbour's pixels outside the outline stay. Both images must be 32-bit and of the
// same size.
void TRySmartTabs::RestoreOverlap(QImage& img, const QImage& background, const TLayout& l, int leftTab, int leftX,
                                  int leftW, int from, int to) {
    Q_UNUSED(l);
    Q_UNUSED(leftTab);
    const QImage mask = TabMask(leftW, img.height());
    // A tab in the scrolled run may start left of the image or end beyond it, so the columns are
    // limited before they index the scan lines.
    from = std::max(from, 0);
    to = std::min(to, img.width());
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const auto* bg = reinterpret_cast<const QRgb*>(background.constScanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = from; x < to; ++x) {
            const int mx = x - leftX;
            if (mx >= 0 && mx < mask.width() && qRed(m[mx]) > 127) line[x] = bg[x];
        }
    }
}

// Draws image, close button and title in that order, because the first two narrow the rectangle
// left for the title. A pinned tab gets its image only. x is relative to the image being painted,
// which in the scrolled run is not the control.
void TRySmartTabs::PaintContents(QPainter& p, const TLayout& l, int index, int x, int W, TabState state) {
    const int T = TabOffsetTop, H = l.H;
    const bool pinned = index < l.PinnedCount;
    QRect text(QPoint(x + TabOverLap, T), QPoint(x + W - TabOverLap, H - 1));
    const bool wantImage = pinned || (FShowImages && (W > 80 || !FImageHide));
    if (wantImage && OnGetImageIndex && FImages) {
        // Stays -1 unless the handler sets it, and a negative index draws nothing.
        int imageIndex = -1;
        vcl::CallEvent(OnGetImageIndex, static_cast<QObject*>(this), index, imageIndex);
        const int y = T + (H - T) / 2 - 8;
        if (pinned) {
            if (imageIndex >= 0) FImages->Draw(p, x + (W - FImages->Width()) / 2, y, imageIndex);
        } else {
            if (imageIndex >= 0) FImages->Draw(p, text.left() - 3, y, imageIndex);
            // The room is taken even when no image was drawn, so titles start at the same distance
            // from the edge on all unpinned tabs that want an image.
            text.setLeft(text.left() + 16);
        }
    }
    if (!pinned && HasCloseButton(l, index, FActiveTab, FShowClose, FCloseHide) && FShowClose) {
        const int tabsHeight = H - T - 1;
        const int cx = x + W - 24, cy = tabsHeight / 2 + T + 4; // lower left corner of the 6 x 6 square
        // FCloseDown keeps the circle visible while the button is held, even if FHotClose is off.
        const bool hot = FTabX == index && (FHotClose || FCloseDown);
        if (hot) {
            p.setPen(Qt::NoPen);
            p.setBrush(FCloseDown ? QColor(52, 52, 52) : QColor(192, 52, 52));
            p.drawEllipse(QRectF(cx - 3, cy - 9, 12, 12));
        }
        p.setPen(hot ? PenCloseHot : PenClose);
        p.drawLine(QPointF(cx, cy), QPointF(cx + 6, cy - 6));
        p.drawLine(QPointF(cx, cy - 6), QPointF(cx + 6, cy));
        text.setRight(text.right() - 10);
    }
    if (pinned) return;
    const QString name = GetTabName(index);
    const vcl::TColor txt = state == stSelected ? FColorTxtActive : state == stHot ? FColorTxtHot : FColorTxtInActive;
    const vcl::TColor out = state == stSelected ? FColorOutActive : state == stHot ? FColorOutHot : FColorOutInActive;
    // The clip cuts a long title at the text rectangle. It must be undone here because PaintTab
    // passes the same painter to OnCustomDraw.
    p.save();
    p.setClipRect(text);
    p.setFont(font());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The outline is the title drawn four times, one pixel off in each direction, before the real
    // text covers the middle.
    if (FOutline && !FGdiPTExt) {
        p.setPen(vcl::ColorFromTColor(out));
        for (QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, 1), QPoint(0, -1)})
            p.drawText(text.translated(d), flags, name);
    }
    p.setPen(vcl::ColorFromTColor(txt));
    p.drawText(text, flags, name);
    p.restore();
}

// Fills and outlines the shape, then adds the contents, then lets OnCustomDraw paint over both.
// brushFill chooses the state brushes instead of the fixed gradient; PaintImage sets it for pinned
// tabs in scroll mode.
void TRySmartTabs::PaintTab(QPainter& p, QImage& img, const QImage& background, const TLayout& l, int index, int x,
                            TabState state, bool brushFill) {
    Q_UNUSED(img);
    Q_UNUSED(background);
    const int W = TabWidth(l, index);
    const QPainterPath path = OutlinePath(TabOutline(x, W, l.H));
    p.setRenderHint(QPainter::Antialiasing);
    if (brushFill)
        p.setBrush(state == stSelected ? BrushActive : state == stHot ? BrushHot : BrushInActive);
    else
        p.setBrush(VerticalGradient(TabGradient(state), TabOffsetTop, kTabGradientHeight));
    p.setPen(state == stSelected ? PenBrdActive : state == stHot ? PenBrdHot : PenBrdInActive);
    // With antialiasing, a one-pixel line on whole coordinates would spread over two pixel rows;
    // half a pixel of shift puts it on pixel centres.
    p.drawPath(path.translated(0.5, 0.5));
    PaintContents(p, l, index, x, W, state);
    if (OnCustomDraw) {
        // The handler gets image coordinates: for a scrolled tab they start at the left of the
        // scrolled area, although index still counts from the first tab of the strip.
        const QRect r(QPoint(x, TabOffsetTop), QPoint(x + W, l.H - 1));
        vcl::CallEvent(OnCustomDraw, static_cast<QObject*>(this), &p, r, GetTabName(index), state, index);
    }
}

// One run of tabs into `img`: the inactive ones from the last to the first, each restored under its left
// neighbour's slope, then the active one on top. `xOf` gives a tab's left edge in the image.
template <class XOf>
static void PaintRun(TRySmartTabs* self, QImage& img, const QImage& background, const TLayout& l, int first, int last,
                     int active, int hot, bool dragging, int dragX, bool seeThru, bool brushFill, XOf xOf,
                     const std::function<void(QPainter&, int, int, TabState)>& paintTab,
                     const std::function<void(int, int, int, int, int)>& restore) {
    // Going from right to left puts each inactive tab over the left slope of the next one, which
    // is the order that Pick assumes in the hit test.
    for (int i = last; i >= first; --i) {
        if (i == active) continue;
        {
            // The inner block ends this painter before restore writes to the same image through
            // its scan lines.
            QPainter p(&img);
            paintTab(p, i, xOf(i), i == hot ? stHot : stNormal);
        }
        // Nothing is restored beside the active tab here, since it clears both of its own overlaps
        // below. With seeThru set, the neighbour is meant to show through, so nothing is restored
        // at all.
        if (!seeThru && i > first && i - 1 != active) {
            const int x = xOf(i), lx = xOf(i - 1);
            restore(i - 1, lx, smarttabs::TabWidth(l, i - 1), x, x + smarttabs::TabOverLap);
        }
    }
    // Covers both having no active tab and an active tab that belongs to the other run or is
    // scrolled out of sight.
    if (active < first || active > last) return;
    const int x = dragging ? dragX : xOf(active);
    const int W = smarttabs::TabWidth(l, active);
    // A dragged tab floats over whatever lies beneath it, so nothing is cleared for it.
    if (!dragging && !seeThru) {
        restore(active, x, W, x, x + smarttabs::TabOverLap);
        // The + 1 takes in the outline's right edge, which lies at x + W.
        restore(active, x, W, x + W - smarttabs::TabOverLap, x + W + 1);
    }
    QPainter p(&img);
    paintTab(p, active, x, stSelected);
    Q_UNUSED(self);
    Q_UNUSED(brushFill);
}

void TRySmartTabs::PaintScrollArrows(QPainter& p, const TLayout& l) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient dark(0, 0, 0, l.H);
    dark.setColorAt(0, QColor(0, 0, 0, 80));
    dark.setColorAt(1, QColor(0, 0, 0, 150));
    const int bottom = l.H - 7, top = bottom - 13;
    auto arrow = [&](int left, bool pointsLeft, bool enabled) {
        // An eight-point arrow head about 8 pixels wide and 13 high in a 20-pixel zone.
        const double cx = left + 10, mid = (top + bottom) / 2.0;
        // Both arrows share one shape mirrored about cx: with left = 0, cx is 10, so the left
        // arrow has its tip at 6 and its back at 14, and the right arrow the reverse.
        const double tip = pointsLeft ? cx - 4 : cx + 4, back = pointsLeft ? cx + 4 : cx - 4;
        const double inner = pointsLeft ? cx - 1 : cx + 1, notch = pointsLeft ? cx + 1 : cx - 1;
        QPolygonF poly({QPointF(tip, mid), QPointF(back, top), QPointF(back + (pointsLeft ? 1 : -1), top + 2),
                        QPointF(notch, mid - 2), QPointF(notch, mid + 2),
                        QPointF(back + (pointsLeft ? 1 : -1), bottom - 2), QPointF(back, bottom),
                        QPointF(inner - (pointsLeft ? 3 : -3), mid)});
        p.setBrush(enabled ? BrushActive : BrushInActive);
        p.setPen(enabled ? QPen(QBrush(dark), 0.5) : QPen(QColor(0, 0, 0, 50), 0.5));
        p.drawPolygon(poly);
    };
    // An arrow looks enabled only while there is distance left to scroll its way: at offset 0 the
    // left one is dimmed, at ScrollMax the right one.
    arrow(ScrollLeftRect(l).left(), true, ScrollOff > 0);
    arrow(ScrollRightRect(l).left(), false, ScrollOff < l.ScrollMax);
}

void TRySmartTabs::PaintAddButton(QPainter& p, const TLayout& l) {
    p.setRenderHint(QPainter::Antialiasing);
    const GradientPair g = ButtonGradient(FButtonDown, FHotButton);
    if (l.ScrollMode) {
        // A 17-pixel square with cut corners.
        const int x = l.A - 24, y = l.H - 20;
        // Starts at the same corner, A - 24 and H - 20, as the rectangle AddButtonOutline returns
        // in scroll mode, so the two must be moved together.
        QPolygon sq({QPoint(x + 2, y), QPoint(x + 15, y), QPoint(x + 17, y + 2), QPoint(x + 17, y + 15),
                     QPoint(x + 15, y + 17), QPoint(x + 2, y + 17), QPoint(x, y + 15), QPoint(x, y + 2)});
        p.setBrush(VerticalGradient(g, y, 17));
        p.setPen(kSilver);
        p.drawPolygon(sq);
        // An offset of 4 centres the 9-pixel plus in the 17-pixel square.
        PaintPlus(p, x + 4, y + 4);
        return;
    }
    const QPolygon outline = AddButtonOutline(l);
    // Point 1 of the outline is the one whose x is the right edge of the last tab; Y is the top of
    // the button.
    const int X = outline.point(1).x(), Y = TabOffsetTop + 6;
    p.setBrush(VerticalGradient(g, Y, kButtonGradientHeight));
    p.setPen(kSilver);
    p.drawPolygon(outline);
    PaintPlus(p, X + 4, Y + 3);
}

QImage TRySmartTabs::PaintImage() {
    // A QImage with a zero side is null and cannot be painted on, hence the minimum of one pixel.
    QImage img(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32);
    // 1. The background, and a copy of it for the overlaps.
    if (FTransparent && parentWidget()) {
        img.fill(parentWidget()->palette().color(parentWidget()->backgroundRole()));
        QPainter p(&img);
        // Only the parent's window background is rendered. Its children are left out, so this
        // control is not asked to paint itself again from here.
        parentWidget()->render(&p, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    } else {
        QColor bg = vcl::ColorFromTColor(FColorBackground);
        // Zero alpha marks background pixels, but the format is not premultiplied, so their colour
        // survives until paintEvent makes them opaque.
        bg.setAlpha(0);
        img.fill(bg);
    }
    // Must be taken before the first tab is painted: the overlaps and the bottom row read
    // untouched background from it.
    const QImage background = img.copy();
    if (TabCount() == 0) return img;

    // 2. The layout.
    const TLayout l = Layout();
    const int active = FActiveTab;
    // FDragX counts only when both flags are set; otherwise the active tab stays in its computed
    // place.
    const bool dragging = FDragging && FDragKnown;
    // The callables made here and by restoreIn hold references to the images and the layout, so
    // they must not outlive this call. PaintRun is done with them when it returns.
    auto paintTab = [&](QImage& target, bool brushFill) {
        return [this, &target, &background, &l, brushFill](QPainter& p, int i, int x, TabState s) {
            PaintTab(p, target, background, l, i, x, s, brushFill);
        };
    };
    auto restoreIn = [&](QImage& target, const QImage& bg) {
        return [this, &target, &bg, &l](int tab, int lx, int lw, int from, int to) {
            RestoreOverlap(target, bg, l, tab, lx, lw, from, to);
        };
    };

    int activeX = -1, activeW = 0; // the active tab on the control, for the bottom row
    if (!l.ScrollMode) {
        // 3 to 6. Every tab in one run.
        PaintRun(
            this, img, background, l, 0, TabCount() - 1, active, FHotIdx, dragging, FDragX, FSeeThruTabs, false,
            [&](int i) { return TabLeft(l, i); }, paintTab(img, false), restoreIn(img, background));
        if (active >= 0 && active < TabCount()) {
            activeX = dragging ? FDragX : TabLeft(l, active);
            activeW = TabWidth(l, active);
        }
    } else {
        // Pinned tabs at the left, filled with the state brushes.
        if (l.PinnedCount > 0) {
            // The drag position applies only to the run that owns the active tab.
            const bool pinnedDrag = dragging && active < l.PinnedCount;
            PaintRun(
                this, img, background, l, 0, l.PinnedCount - 1, active, FHotIdx, pinnedDrag, FDragX, FSeeThruTabs, true,
                [&](int i) { return TabLeft(l, i); }, paintTab(img, true), restoreIn(img, background));
        }
        // The visible scrolled tabs, composed apart and copied into the scrolled area.
        const QRect area = l.BmTabs;
        // A narrow strip can leave no room between the arrows. Otherwise the separate image cuts
        // partly visible tabs at the area's edges, so they cannot spill over the arrows or the
        // pinned tabs.
        if (area.width() > 0) {
            QImage run = background.copy(area);
            const QImage runBackground = run.copy();
            const int stride = l.TabWidth - TabOverLap;
            // One tab more is taken on the left because its right slope may still reach in. With
            // stride 80 and offset 170 the first is 170 / 80 - 1 = 1; with an area 400 wide the
            // last is 570 / 80 = 7, which starts at 560.
            const int firstVisible = std::max(0, l.ScrollOff / std::max(1, stride) - 1);
            const int lastVisible = std::min(l.ScrollTabs - 1, (l.ScrollOff + area.width()) / std::max(1, stride));
            const bool runDrag = dragging && active >= l.PinnedCount;
            // Everything horizontal is shifted by the area's left edge here, the drag position
            // included, while the tab numbers stay those of the whole strip.
            PaintRun(
                this, run, runBackground, l, l.PinnedCount + firstVisible, l.PinnedCount + lastVisible, active, FHotIdx,
                runDrag, FDragX - area.left(), FSeeThruTabs, false,
                [&](int i) { return (i - l.PinnedCount) * stride - l.ScrollOff; }, paintTab(run, false),
                restoreIn(run, runBackground));
            QPainter p(&img);
            // The run already contains its background, so its pixels replace those below, alpha
            // included; blending would mix half-transparent edges a second time.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(area.topLeft(), run);
        }
        QPainter p(&img);
        PaintScrollArrows(p, l);
        if (active >= 0 && active < TabCount()) {
            activeX = dragging ? FDragX : TabLeft(l, active);
            activeW = TabWidth(l, active);
            if (active >= l.PinnedCount) {
                // The bottom row opens only where the active tab shows.
                const int left = std::max(activeX, area.left()), right = std::min(activeX + activeW, area.right());
                // With an area ending at 455 and the active tab from 400 to 500, the opening is 55
                // wide. A tab scrolled out of sight gives zero, and the grey row stays closed.
                activeX = left;
                activeW = std::max(0, right - left);
            }
        }
    }

    // 6. The bottom row: grey, opened under the active tab into the area below.
    {
        QPainter p(&img);
        p.setPen(vcl::ColorFromTColor(0x808080)); // clGray
        p.drawLine(0, l.H - 1, width(), l.H - 1);
        if (activeX >= 0 && activeW > 0) {
            p.setPen(Color());
            p.drawLine(activeX + 1, l.H - 1, activeX + activeW, l.H - 1);
        }
    }
    const int y = l.H - 1;
    // Direct pixel access starts only after the painter of the block above has ended. The row must
    // exist in the image, so l.H has to lie between 1 and its height.
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    const auto* bgRow = reinterpret_cast<const QRgb*>(background.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
        row[x] |= 0xFF000000u;
    // Blends from the saved background, not from the grey line just drawn, so grey does not tint
    // the opening. It runs after the row was made opaque because Blend stores its own alpha.
    if (activeX >= 0)
        for (int x = activeX + 1; x < activeX + activeW && x < img.width(); ++x)
            if (x >= 0) row[x] = Blend(bgRow[x], vcl::ColorFromTColor(FColorTabActive), FLevelTabActive);

    // 7. The add button.
    if (FShowButton) {
        QPainter p(&img);
        PaintAddButton(p, l);
    }
    return img;
}

void TRySmartTabs::paintEvent(QPaintEvent*) {
    if (InCreate) return;
    QImage img;
    vcl::Guarded([&] { img = PaintImage(); });
    // If PaintImage did not deliver an image, nothing is drawn and FBmp keeps the previous one.
    if (img.isNull()) return;
    // The copy to the screen shows the colours as composed (the alpha is not used).
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    // Stored after the alpha was forced, so FBmp holds the opaque picture, without the line drawn
    // below.
    FBmp = img;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, img);
    // 8. The line under the strip.
    p.setPen(QColor(153, 153, 153));
    // Drawn directly on the control at a fixed y, so it does not follow the height of the strip.
    p.drawLine(0, 27, width(), 27);
}

} // namespace controls
