// The smart tab strip: defaults, the tab list, the mouse, the balloon hint and the forms it follows.

#include "controls/RySmartTabs.h"

#include "controls/RYFormHeader.h"
#include "controls/RyImageList.h"
#include "controls/RyPopup.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <optional>

namespace controls {

using namespace smarttabs;

namespace {

// Compared with a strict "greater than": a mouse resting for exactly 450 ms does not bring up the
// hint yet.
constexpr int kHintWaitMs = 450;
// Pixels the mouse may move between two ticks of the hint timer and still count as resting.
constexpr int kHintMove = 2;
constexpr int kDragStart = 10;

// The clock starts at the first call, which returns about 0, so only differences between two
// results mean anything. A change of the system time does not disturb them.
qint64 MonotonicMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

constexpr int crHandPoint = -21;

// The shape of a framework cursor number; none for the default (the parent's) and for numbers of no shape.
std::optional<Qt::CursorShape> CursorShapeOf(int cursor) {
    // Numbers missing from the table, such as 0 and -5, end in nullopt, and SetCursor then drops
    // the strip's own cursor.
    static const std::pair<int, Qt::CursorShape> shapes[] = {
        {-1, Qt::BlankCursor},      {-2, Qt::ArrowCursor},
        {-3, Qt::CrossCursor},      {-4, Qt::IBeamCursor},
        {-6, Qt::SizeBDiagCursor},  {-7, Qt::SizeVerCursor},
        {-8, Qt::SizeFDiagCursor},  {-9, Qt::SizeHorCursor},
        {-10, Qt::UpArrowCursor},   {-11, Qt::WaitCursor},
        {-12, Qt::DragMoveCursor},  {-13, Qt::ForbiddenCursor},
        {-14, Qt::SplitHCursor},    {-15, Qt::SplitVCursor},
        {-16, Qt::DragCopyCursor},  {-17, Qt::WaitCursor},
        {-18, Qt::ForbiddenCursor}, {-19, Qt::BusyCursor},
        {-20, Qt::WhatsThisCursor}, {crHandPoint, Qt::PointingHandCursor},
        {-22, Qt::SizeAllCursor},   {vcl::crFamilyWait, Qt::WaitCursor},
    };
    for (const auto& [number, shape] : shapes)
        if (number == cursor) return shape;
    return std::nullopt;
}

// The anchors an alignment sets.
vcl::TAnchors AnchorsOfAlign(vcl::TAlign align) {
    using namespace vcl;
    // The default covers alNone and alCustom: left and top anchors, with which Anchor changes
    // neither position nor size.
    switch (align) {
    case alTop:
        return {akLeft, akTop, akRight};
    case alBottom:
        return {akLeft, akRight, akBottom};
    case alLeft:
        return {akLeft, akTop, akBottom};
    case alRight:
        return {akRight, akTop, akBottom};
    case alClient:
        return {akLeft, akTop, akRight, akBottom};
    default:
        return {akLeft, akTop};
    }
}

// One side of an anchored control when its parent's extent went from `was` to `is`: both edges kept stretch it, the
// far edge alone moves it, neither keeps its centre where it was in proportion.
void Anchor(int& pos, int& length, int was, int is, bool nearEdge, bool farEdge) {
    // With a parent growing from 400 to 500, both edges turn length 100 into 200 and the far edge
    // alone moves position 50 to 150. With neither, position 100 and length 50 have their centre
    // at 125, which goes to 156, so the position becomes 131. The near edge alone changes nothing.
    // The product is taken in 64 bits, and `was > 0` keeps the division from a zero extent.
    if (nearEdge && farEdge)
        length += is - was;
    else if (farEdge)
        pos += is - was;
    else if (!nearEdge && was > 0)
        pos = int(qint64(pos + length / 2) * is / was) - length / 2;
}

// The framework's shift state of a key or mouse event.
vcl::TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {}) {
    vcl::TShiftState s;
    if (modifiers & Qt::ShiftModifier) s |= vcl::ssShift;
    if (modifiers & Qt::AltModifier) s |= vcl::ssAlt;
    if (modifiers & Qt::ControlModifier) s |= vcl::ssCtrl;
    if (buttons & Qt::LeftButton) s |= vcl::ssLeft;
    if (buttons & Qt::RightButton) s |= vcl::ssRight;
    if (buttons & Qt::MiddleButton) s |= vcl::ssMiddle;
    return s;
}

// Other buttons, such as the back button, give nullopt: OnMouseDown and OnMouseUp are not raised
// for them, but MouseDown and MouseUp still run.
std::optional<vcl::TMouseButton> MouseButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return vcl::mbLeft;
    case Qt::RightButton:
        return vcl::mbRight;
    case Qt::MiddleButton:
        return vcl::mbMiddle;
    default:
        return std::nullopt;
    }
}

// The virtual-key code of a key press (0 for a key that has none here): the modifier keys and the keys of the
// numeric pad by their own codes, every other key as its short cut codes it.
quint16 VirtualKeyOf(const QKeyEvent& event) {
    // Searched before the keypad test, so these keys keep their codes with the keypad modifier
    // too. AltGr shares the code of Alt, and Backtab that of Tab, with Shift reported in the shift
    // state.
    static const std::pair<int, quint16> keys[] = {
        {Qt::Key_Shift, 0x10}, {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12},        {Qt::Key_AltGr, 0x12},
        {Qt::Key_Meta, 0x5B},  {Qt::Key_Menu, 0x5D},    {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},
        {Qt::Key_Print, 0x2C}, {Qt::Key_NumLock, 0x90}, {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Backtab, 0x09},
    };
    // Period and comma share one code, since the decimal key of the pad yields either, depending
    // on the keyboard layout.
    static const std::pair<int, quint16> pad[] = {
        {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
        {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
    };
    const int key = event.key();
    for (const auto& [k, code] : keys)
        if (k == key) return code;
    if (event.modifiers() & Qt::KeypadModifier) {
        // Digits follow one another from 0x60, so a 5 on the pad becomes 0x65, while the 5 of the
        // main block goes on to the short cut code.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return quint16(0x60 + key - Qt::Key_0);
        for (const auto& [k, code] : pad)
            if (k == key) return code;
    }
    // The key is passed without modifiers and the mask keeps the low byte, so no modifier bit can
    // get into the key code.
    return quint16(vcl::ShortCutCode(QKeySequence(QKeyCombination(Qt::Key(key)))) & 0xFF);
}

} // namespace

// The widget starts without a parent and TControl receives it: the explicit one, or else the owner
// if that is a widget. InCreate holds back OnTabChange until the last line of the body.
TRySmartTabs::TRySmartTabs(vcl::TComponent* AOwner, QWidget* parent)
    : QWidget(nullptr), vcl::TControl(this, AOwner, parent ? parent : dynamic_cast<QWidget*>(AOwner)),
      FColorBackground(0xFFFFFF), FColorBrdActive(0x000000), FColorBrdHot(38144), FColorBrdInActive(7895160),
      FColorTabActive(0xFFFFFF), FColorTabHot(0xFFFFFF), FColorTabInActive(0xFFFFFF), FColorTxtActive(0x000000),
      FColorTxtHot(2823424), FColorTxtInActive(4802889), FColorOutActive(0x808080), FColorOutHot(0x808080),
      FColorOutInActive(0x808080), FDefPopup(new vcl::TPopupMenu(this)), ScrollTimer(new vcl::TTimer(this)),
      FCloseBtnColor(6974058), FHintTimer(new vcl::TTimer(this)), BlHint(new vcl::TBalloonHint(this)),
      FAramaBtnEdit(new TMyComboEdit(this, this)) {
    // The hint logic reads the time through this member, so another time source can be put in its
    // place.
    Clock = MonotonicMs;
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // the background is never erased
    setFocusPolicy(Qt::ClickFocus);
    SetCursor(crHandPoint);
    setFixedHeight(StripHeight);
    resize(150, StripHeight);
    SetShowHint(true);
    // At 25 ms a held scroll arrow makes up to 40 steps a second. The timer starts disabled; a
    // press on an arrow or a drag over one turns it on.
    ScrollTimer->SetInterval(25);
    ScrollTimer->SetEnabled(false);
    ScrollTimer->OnTimer = [this](QObject*) { ScrollStepTimer(); };
    // The hint works by polling, because a mouse that rests sends no events to count the wait by.
    FHintTimer->SetInterval(20);
    FHintTimer->OnTimer = [this](QObject*) { HintTimerTimer(); };
    BlHint->SetHideAfter(800);
    BlHint->SetDelay(0);
    // The brushes and pens hold copies of the colours and levels, so they have to be built once
    // before the first painting.
    RebuildBrushes();

    // The search box: right inside the strip, idle and narrow.
    FAramaBtnEdit->SetName(QStringLiteral("RySmartTabsAramaBtnEdit"));
    QFont bold = FAramaBtnEdit->font();
    bold.setBold(true);
    FAramaBtnEdit->setFont(bold);
    SetSearchFontColor(10921638);
    FAramaBtnEdit->setFocusPolicy(Qt::ClickFocus);
    FAramaBtnEdit->SetWidth(0);
    FAramaBtnEdit->SetVisible(false);
    SetAlign(vcl::alTop);
    // 9217: the search box's caret goes back to where it was.
    SetMessageHandler(WM_SMARTTABS_CARET,
                      [this](vcl::TMessage& m) { FAramaBtnEdit->setCursorPosition(int(m.WParam)); });
    // event() of this class cannot see a parent set while the base classes are being constructed,
    // so the watch is started by hand.
    WatchParent();
    InCreate = false;
}

TRySmartTabs::~TRySmartTabs() {
    // The filters go first, so that no event of the parent or the application reaches a strip that
    // is half taken down.
    if (FWatchedParent) FWatchedParent->removeEventFilter(this);
    FHintTimer->SetEnabled(false);
    if (FOldKeyPreview) qApp->removeEventFilter(this);
    // The search box loses its focus while the owned components go; the popup may be gone by then.
    if (FAramaBtnEdit) FAramaBtnEdit->removeEventFilter(this);
    Destroying();
}

QString TRySmartTabs::About() const {
    return QStringLiteral("RySmartTabs s1.00 - Mirlet");
}

// ---- Properties ----

vcl::TAnchors TRySmartTabs::Anchors() const {
    // Anchors follow the alignment until they are set by hand. As soon as the alignment differs
    // from the one they were made for, they are derived afresh and the ones set by hand are lost.
    if (Align() != FAnchorsAlign) {
        FAnchors = AnchorsOfAlign(Align());
        FAnchorsAlign = Align();
    }
    return FAnchors;
}

void TRySmartTabs::SetAnchors(vcl::TAnchors value) {
    // Called for its side effect: it brings FAnchorsAlign up to date. Otherwise the next Anchors()
    // could see a changed alignment and overwrite the value stored here.
    Anchors();
    FAnchors = value;
    KeepAnchorBase();
}

void TRySmartTabs::SetCursor(int value) {
    // The number is kept even when it has no shape and the parent's cursor is shown.
    FCursor = value;
    if (const std::optional<Qt::CursorShape> shape = CursorShapeOf(value))
        setCursor(*shape);
    else
        unsetCursor();
}

void TRySmartTabs::WatchParent() {
    // An unchanged parent returns early, so neither a second filter is installed nor the anchor
    // base reset.
    if (FWatchedParent == parentWidget()) return;
    if (FWatchedParent) FWatchedParent->removeEventFilter(this);
    FWatchedParent = parentWidget();
    if (FWatchedParent) FWatchedParent->installEventFilter(this);
    KeepAnchorBase();
}

// The base is the strip's rectangle together with the parent's size at that moment. While
// ApplyAnchors moves the strip it must stay as it is, or the rounding of each parent resize would
// add to that of the one before.
void TRySmartTabs::KeepAnchorBase() {
    if (FAnchoring) return;
    FAnchorRect = geometry();
    FAnchorParentSize = parentWidget() ? parentWidget()->size() : QSize();
}

void TRySmartTabs::ApplyAnchors() {
    QWidget* parent = parentWidget();
    // An aligned strip is placed by its alignment, not by anchors. The size is invalid when the
    // base was taken without a parent, and then there is nothing to measure from.
    if (!parent || (Align() != vcl::alNone && Align() != vcl::alCustom) || !FAnchorParentSize.isValid()) return;
    const vcl::TAnchors a = Anchors();
    // Calculated from the base and not from the present geometry, so a parent that returns to its
    // old size gives the strip its old place back exactly.
    int x = FAnchorRect.x(), y = FAnchorRect.y(), w = FAnchorRect.width(), h = FAnchorRect.height();
    Anchor(x, w, FAnchorParentSize.width(), parent->width(), a & vcl::akLeft, a & vcl::akRight);
    Anchor(y, h, FAnchorParentSize.height(), parent->height(), a & vcl::akTop, a & vcl::akBottom);
    // setGeometry triggers moveEvent and resizeEvent, which both call KeepAnchorBase; the flag
    // turns those calls away and is restored even if an exception leaves the method.
    const QScopedValueRollback<bool> anchoring(FAnchoring, true);
    setGeometry(x, y, w, h);
}

bool TRySmartTabs::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) WatchParent();
    return QWidget::event(event);
}

void TRySmartTabs::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A move that does not come from ApplyAnchors becomes the new base for the anchors.
    KeepAnchorBase();
}

void TRySmartTabs::SetAndRepaint(bool& field, bool value) {
    if (field == value) return;
    field = value;
    Repaint();
}

// The field is one of the colour members. The rebuild must follow the assignment, because the
// brushes and pens keep their own copies.
void TRySmartTabs::SetTColor(vcl::TColor& field, vcl::TColor value) {
    field = value;
    RebuildBrushes();
    Repaint();
}

void TRySmartTabs::SetLevelTabActive(int v) {
    // The level is used as the alpha of the tab's fill, so it is held to what QColor accepts: 300
    // becomes 255 and -5 becomes 0.
    FLevelTabActive = std::clamp(v, 0, 255);
    RebuildBrushes();
    Repaint();
}

void TRySmartTabs::SetLevelTabHot(int v) {
    FLevelTabHot = std::clamp(v, 0, 255);
    RebuildBrushes();
    Repaint();
}

void TRySmartTabs::SetLevelTabInActive(int v) {
    FLevelTabInActive = std::clamp(v, 0, 255);
    RebuildBrushes();
    Repaint();
}

// The levels act on the three fills; the pens take their colours without them. Call this after any
// change of a colour or level used here.
void TRySmartTabs::RebuildBrushes() {
    auto withAlpha = [](vcl::TColor c, int alpha) {
        QColor q = vcl::ColorFromTColor(c);
        q.setAlpha(alpha);
        return q;
    };
    BrushInActive = withAlpha(FColorTabInActive, FLevelTabInActive);
    BrushHot = withAlpha(FColorTabHot, FLevelTabHot);
    BrushActive = withAlpha(FColorTabActive, FLevelTabActive);
    PenBrdInActive = QPen(vcl::ColorFromTColor(FColorBrdInActive), 1);
    PenBrdHot = QPen(vcl::ColorFromTColor(FColorBrdHot), 1);
    PenBrdActive = QPen(vcl::ColorFromTColor(FColorBrdActive), 1);
    PenClose = QPen(vcl::ColorFromTColor(FCloseBtnColor), 1.6);
    PenCloseHot = QPen(Qt::white, 1.6);
}

void TRySmartTabs::SetImages(TImageList* value) {
    FImages = value;
    Repaint();
}

QObject* TRySmartTabs::ImagesObject() const {
    return FImages.data();
}

void TRySmartTabs::SetPinnedStr(const QString& v) {
    // A pin is nothing but this prefix in a tab's text, so a new prefix changes which tabs count
    // as pinned. The next Layout() recounts them.
    FPinnedStr = v;
    Repaint();
}

vcl::TPopupMenu* TRySmartTabs::PopupMenu() const {
    return vcl::PopupMenuOf(this);
}

void TRySmartTabs::SetPopupMenu(vcl::TPopupMenu* value) {
    vcl::SetPopupMenu(this, value);
}

void TRySmartTabs::SetTabOffset(int v) {
    FTabOffset = v;
    Repaint();
}

void TRySmartTabs::SetScrollOffset(int value) {
    const TLayout l = Layout();
    // The inner max keeps the upper bound from falling below 0, for which std::clamp has no
    // defined result.
    ScrollOff = std::clamp(value, 0, std::max(0, l.ScrollMax));
    Repaint();
}

// ---- Tab list ----

QStringList TRySmartTabs::Tabs() const {
    // These are the raw lines with the pin prefix; GetTabName gives the text without it.
    QStringList list;
    for (const TabLine& t : FTabs)
        list << t.Text;
    return list;
}

QObject* TRySmartTabs::TabObject(int index) const {
    // An index out of range gives null, so callers may pass the -1 of a missed hit test unchecked.
    return index >= 0 && index < TabCount() ? FTabs[size_t(index)].Object.data() : nullptr;
}

// Counts the unbroken run of pinned tabs at the start: with pinned, pinned, plain, pinned the
// result is 2. The layout and the moving of tabs rely on the pinned ones standing in front.
void TRySmartTabs::RecountPinned() {
    int n = 0;
    while (n < TabCount() && TabPinned(n))
        ++n;
    FPinnedTabs = n;
}

TLayout TRySmartTabs::Layout() const {
    // Recounting here lets every layout match the present texts, although the method itself is
    // const.
    const_cast<TRySmartTabs*>(this)->RecountPinned();
    // The result is a snapshot. After a change of the tabs, the size or ScrollOff it has to be
    // taken again or, as ScrollStepTimer does, corrected by hand.
    TLayoutInput in;
    in.Width = width();
    in.Height = height();
    in.SearchWidth = SearchBoxWidth();
    in.ShowButton = FShowButton;
    in.TabOffset = FTabOffset;
    in.TabCount = TabCount();
    in.PinnedCount = FPinnedTabs;
    in.ScrollOff = ScrollOff;
    return ComputeLayout(in);
}

void TRySmartTabs::Changed() {
    // Handlers are not called while the strip is being built or taken down.
    if (!InCreate && !IsDestroying()) vcl::CallEvent(OnTabChange, static_cast<QObject*>(this));
}

void TRySmartTabs::ScrollActiveIntoView(bool resetWhenLast) {
    TLayout l = Layout();
    // Pinned tabs do not scroll, so there is nothing to do for them. Below, the pinned count is
    // taken off the index: with 2 pinned tabs, tab 5 is number 3 among the scrolling ones.
    if (!l.ScrollMode || FActiveTab < l.PinnedCount || FActiveTab >= TabCount()) return;
    if (resetWhenLast && FActiveTab == TabCount() - 1) {
        // Offset and snapshot are both reset, because ScrollIntoView works from the snapshot.
        ScrollOff = 0;
        l.ScrollOff = 0;
    }
    ScrollOff = ScrollIntoView(l, FActiveTab - l.PinnedCount);
}

int TRySmartTabs::AddObject(const QString& ATab, QObject* AObject) {
    // The third value records that the tab came with an object, which FindTabIndex needs in order
    // to tell it from a plain text tab.
    FTabs.push_back({ATab, AObject, AObject != nullptr});
    FActiveTab = TabCount() - 1;
    const TLayout l = Layout();
    if (l.ScrollMode && FActiveTab >= l.PinnedCount) {
        ScrollOff = 0;
        ScrollActiveIntoView(false);
    }
    Repaint();
    Changed();
    return TabCount() - 1;
}

void TRySmartTabs::InsertObj(int AIndex, const QString& ATab, QObject* AObject) {
    // The index has to name an existing tab; adding behind the last one is the work of AddObject.
    if (AIndex < 0 || AIndex >= TabCount()) return;
    RecountPinned();
    // Taken before the insertion, since the new line can itself lengthen or split the pinned run.
    const int pinnedBefore = FPinnedTabs;
    FTabs.insert(FTabs.begin() + AIndex, {ATab, AObject, AObject != nullptr});
    int index = AIndex;
    const bool pinned = TabPinned(index);
    // Keeps the pinned tabs together in front. With 3 pinned tabs, a pinned line inserted at 5
    // moves to 3 as the fourth of them, and a plain line inserted at 1 moves to 3, right behind
    // them.
    if (pinned && index > pinnedBefore) {
        MoveLine(index, pinnedBefore);
        index = pinnedBefore;
    } else if (!pinned && index < pinnedBefore) {
        MoveLine(index, pinnedBefore);
        index = pinnedBefore;
    }
    RecountPinned();
    FActiveTab = index;
    ScrollActiveIntoView(true);
    Repaint();
    Changed();
}

void TRySmartTabs::DeleteTab(int AIndex) {
    if (AIndex < 0 || AIndex >= TabCount()) return;
    FTabs.erase(FTabs.begin() + AIndex);
    // Keeps the active index inside the shortened list; for an empty list it rests at 0, where
    // TabObject gives null.
    if (FActiveTab > TabCount() - 1) FActiveTab = std::max(0, TabCount() - 1);
    if (FHotIdx >= TabCount()) FHotIdx = -1;
    // A close press still pending refers to the old numbering; without this the release could
    // close a neighbouring tab.
    FTabX = -1;
    Changed();
    if (TabCount() == 0) FPinnedTabs = 0;
    ScrollActiveIntoView(true);
    Repaint();
}

// Returns false when no tab carries the object, so a second call for the same form does no harm.
bool TRySmartTabs::DeleteTab(QObject* AObject) {
    const int index = FindTabIndex(AObject);
    if (index < 0) return false;
    DeleteTab(index);
    return true;
}

int TRySmartTabs::FindTabIndex(QObject* AObject) const {
    // Without the HasObject test a null argument would match the first tab that was added without
    // an object.
    for (int i = 0; i < TabCount(); ++i)
        if (FTabs[size_t(i)].HasObject && FTabs[size_t(i)].Object == AObject) return i;
    return -1;
}

bool TRySmartTabs::ReplaceTitle(const QString& ATitle, QObject* AObject) {
    const int index = FindTabIndex(AObject);
    if (index < 0) return false;
    FTabs[size_t(index)].Text = ATitle; // the whole line: a pin goes
    RecountPinned();
    Repaint();
    return true;
}

bool TRySmartTabs::ActiveTabObj(QObject* AObject) {
    const int index = FindTabIndex(AObject);
    if (index < 0) return false;
    // SetActiveTab raises OnTabChange even when this tab is active already.
    SetActiveTab(index);
    return true;
}

QString TRySmartTabs::GetTabName(int AIndex) const {
    if (AIndex < 0 || AIndex >= TabCount()) return QString();
    const QString& line = FTabs[size_t(AIndex)].Text;
    return TabPinned(AIndex) ? line.mid(FPinnedStr.size()) : line;
}

void TRySmartTabs::SetTabName(int AIndex, const QString& AName) {
    if (AIndex < 0 || AIndex >= TabCount()) return;
    // A pinned tab stays pinned: the prefix is put back before the new name, unlike in
    // ReplaceTitle.
    FTabs[size_t(AIndex)].Text = TabPinned(AIndex) ? FPinnedStr + AName : AName;
    Repaint();
}

bool TRySmartTabs::TabPinned(int AIndex) const {
    // Every text starts with an empty string, so an empty prefix would make all tabs pinned
    // without this test.
    if (AIndex < 0 || AIndex >= TabCount() || FPinnedStr.isEmpty()) return false;
    return FTabs[size_t(AIndex)].Text.startsWith(FPinnedStr);
}

// `to` counts in the list after the line was taken out: with A, B, C, D a move from 0 to 2 gives
// B, C, A, D. Both indices must be valid, and the caller has to correct FActiveTab.
void TRySmartTabs::MoveLine(int from, int to) {
    if (from == to) return;
    // A copy, because the erase ends the life of the original element.
    TabLine line = FTabs[size_t(from)];
    FTabs.erase(FTabs.begin() + from);
    FTabs.insert(FTabs.begin() + to, line);
}

void TRySmartTabs::PinTab(int AIndex) {
    if (AIndex < 0 || AIndex >= TabCount() || TabPinned(AIndex)) return;
    RecountPinned();
    // The pinned count is also the index of the first tab behind the pinned ones, so the tab
    // becomes the last pinned one.
    const int place = FPinnedTabs;
    MoveLine(AIndex, place);
    FTabs[size_t(place)].Text = FPinnedStr + FTabs[size_t(place)].Text;
    // The active tab stays the same tab under a new index. With 1 pinned tab, pinning tab 4 moves
    // it to 1, and an active tab 2 becomes 3.
    if (FActiveTab == AIndex)
        FActiveTab = place;
    else if (FActiveTab >= place && FActiveTab < AIndex)
        ++FActiveTab;
    RecountPinned();
    Repaint();
}

void TRySmartTabs::UnPinTab(int AIndex) {
    if (!TabPinned(AIndex)) return;
    RecountPinned();
    // The last pinned place becomes the first plain one once the prefix is gone. With 3 pinned
    // tabs, unpinning tab 0 moves it to 2, and an active tab 2 becomes 1. The count must be taken
    // before the prefix is cut off.
    const int place = std::max(0, FPinnedTabs - 1);
    FTabs[size_t(AIndex)].Text = FTabs[size_t(AIndex)].Text.mid(FPinnedStr.size());
    MoveLine(AIndex, place);
    if (FActiveTab == AIndex)
        FActiveTab = place;
    else if (FActiveTab > AIndex && FActiveTab <= place)
        --FActiveTab;
    RecountPinned();
    Repaint();
}

void TRySmartTabs::SetActiveTab(int value) {
    // An index out of range falls back to 0 without scrolling, painting or raising OnTabChange.
    if (value < 0 || value >= TabCount()) {
        FActiveTab = 0;
        return;
    }
    FActiveTab = value;
    ScrollActiveIntoView(true);
    Repaint();
    Changed();
}

void TRySmartTabs::SetTabs(const QStringList& value) {
    // Goes through the string list version; the lines carry no objects, so links of the earlier
    // tabs to their forms are dropped.
    rtl::TStringList lines;
    lines.AddStrings(value);
    SetTabs(lines);
}

// The counterpart of SetTabs: an object travels as a QVariant, and a tab without one gets an empty
// QVariant, which SetTabs reads back as null.
rtl::TStringList TRySmartTabs::TabStrings() const {
    rtl::TStringList lines;
    for (const TabLine& t : FTabs)
        lines.AddObject(t.Text, t.Object ? QVariant::fromValue(t.Object.data()) : QVariant());
    return lines;
}

void TRySmartTabs::SetTabs(const rtl::TStrings& value) {
    FTabs.clear();
    for (int i = 0; i < value.Count(); ++i) {
        QObject* object = value.Objects(i).value<QObject*>();
        FTabs.push_back({value[i], object, object != nullptr});
    }
    RecountPinned();
    // The active index is kept where the new list is long enough; otherwise the last tab becomes
    // active, or 0 for an empty list.
    FActiveTab = std::clamp(FActiveTab, 0, std::max(0, TabCount() - 1));
    Repaint();
    Changed();
}

int TRySmartTabs::GetTabAtXY(int x, int y) const {
    return TabAtXY(Layout(), FActiveTab, x, y);
}

void TRySmartTabs::BringForward(int index) {
    // Objects that are not forms, and indices without a tab, are passed over.
    if (auto* form = dynamic_cast<vcl::TForm*>(TabObject(index))) vcl::PostMDIBringForward(form);
}

void TRySmartTabs::AddForm(vcl::TForm* AForm) {
    // The follower's constructor adds the tab, so a form that already has one must not get a
    // second follower.
    if (AForm && FindTabIndex(AForm) < 0) new TFormEventControl(AForm, this);
}

// ---- Keys ----

bool TRySmartTabs::KeyEvent(const vcl::TKeyEvent& handler, QKeyEvent* event) {
    // Keys that the search box leaves are not the strip's.
    if (!handler || !hasFocus()) return false;
    const quint16 code = VirtualKeyOf(*event);
    // The handler gets a copy it may change; setting it to 0 takes the key. A key that had no code
    // to begin with does not count as taken.
    quint16 key = code;
    vcl::CallEvent(handler, static_cast<QObject*>(this), key, ShiftStateOf(event->modifiers()));
    return code != 0 && key == 0;
}

void TRySmartTabs::keyPressEvent(QKeyEvent* event) {
    // The handler may delete the strip. The guard tells so afterwards, and then no member and no
    // base method may be used.
    const QPointer<QObject> self(this);
    const bool taken = KeyEvent(OnKeyDown, event);
    if (!self || taken)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TRySmartTabs::keyReleaseEvent(QKeyEvent* event) {
    const QPointer<QObject> self(this);
    // A held key makes Qt send repeated releases; those are not reported as the key going up.
    const bool taken = !event->isAutoRepeat() && KeyEvent(OnKeyUp, event);
    if (!self || taken)
        event->accept();
    else
        QWidget::keyReleaseEvent(event);
}

// ---- Mouse ----

void TRySmartTabs::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPointer<QObject> self(this);
    if (const std::optional<vcl::TMouseButton> button = MouseButtonOf(event->button())) {
        vcl::TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
        // QWidget passes a double click on to mousePressEvent by default, so it arrives here and
        // is marked by its event type.
        if (event->type() == QEvent::MouseButtonDblClick) shift |= vcl::ssDouble;
        vcl::CallEvent(OnMouseDown, static_cast<QObject*>(this), *button, shift, p.x(), p.y());
    }
    // Skipped when the handler above deleted the strip.
    if (self) vcl::Guarded([&] { MouseDown(event->button(), p); });
}

void TRySmartTabs::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPointer<QObject> self(this);
    vcl::CallEvent(OnMouseMove, static_cast<QObject*>(this), ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
                   p.y());
    if (self) vcl::Guarded([&] { MouseMove(event->buttons(), p); });
}

void TRySmartTabs::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPointer<QObject> self(this);
    if (const std::optional<vcl::TMouseButton> button = MouseButtonOf(event->button()))
        vcl::CallEvent(OnMouseUp, static_cast<QObject*>(this), *button,
                       ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
    if (self) vcl::Guarded([&] { MouseUp(event->button(), p); });
}

// Clears what an earlier press left behind, then tests the targets in order: menu, add button,
// scroll arrows, middle click, close button, tab. The first hit returns, so an arrow wins over a
// tab at the same point.
void TRySmartTabs::MouseDown(Qt::MouseButton button, QPoint p) {
    setFocus(Qt::MouseFocusReason);
    FDragPoint = QPoint(-1, -1);
    FCloseDown = false;
    FTabX = -1;
    FDragging = false;
    FDragKnown = false;
    // BuildTabMenu reads this point to find the tab under the mouse.
    CMP = p;
    const TLayout l = Layout();
    const int tab = TabAtXY(l, FActiveTab, p.x(), p.y());
    if (button == Qt::RightButton) {
        // The built-in tab list appears only when no popup menu has been assigned to the strip.
        if (!PopupMenu()) BuildTabMenu(mapToGlobal(p));
        return;
    }
    if (FShowButton && AddButtonOutline(l).containsPoint(p, Qt::OddEvenFill)) {
        // This only notes the press; OnAddClick is raised in MouseUp if the mouse is still on the
        // button then.
        FButtonDown = true;
        Repaint();
        return;
    }
    if (l.ScrollMode && (ScrollLeftRect(l).contains(p) || ScrollRightRect(l).contains(p))) {
        ScrollLeft = ScrollLeftRect(l).contains(p);
        ScrollTimer->SetEnabled(true);
        // The first step comes at once and not after the first interval; MouseUp stops the timer.
        ScrollStepTimer();
        return;
    }
    if (button == Qt::MiddleButton) {
        if (tab >= 0) {
            FTabX = tab;
            FCloseDown = true;
            Repaint();
        }
        return;
    }
    if (button != Qt::LeftButton) return;
    // While the strip scrolls, only the active tab can be closed by its button; a press there on
    // another tab selects that tab.
    const bool closeCounts = tab >= 0 && (!l.ScrollMode || tab == FActiveTab);
    if (FShowClose && closeCounts && HasCloseButton(l, tab, FActiveTab, FShowClose, FCloseHide) &&
        CloseButtonRect(l, tab).contains(p)) {
        FTabX = tab;
        FCloseDown = true;
        Repaint();
        return;
    }
    if (tab < 0) return;
    // Must be read before the assignment. A click on the active tab still raises OnTabChange and
    // brings its form forward, but does not scroll.
    const bool change = tab != FActiveTab;
    FActiveTab = tab;
    BringForward(tab);
    if (change) ScrollActiveIntoView(false);
    Changed();
    Repaint();
    // Set last, so only a press that reached a tab can turn into a drag.
    FDragPoint = p;
    FDragTab = tab;
}

void TRySmartTabs::MouseMove(Qt::MouseButtons buttons, QPoint p) {
    CMP = p;
    const TLayout l = Layout();
    const int hot = TabAtXY(l, FActiveTab, p.x(), p.y());
    bool repaint = false;
    // Changes are collected in `repaint`, so a move within the same spot costs no painting.
    if (hot != FHotIdx) {
        FHotIdx = hot;
        repaint = true;
    }
    const bool hotClose = hot >= 0 && FShowClose && HasCloseButton(l, hot, FActiveTab, FShowClose, FCloseHide) &&
                          CloseButtonRect(l, hot).contains(p) && (!l.ScrollMode || hot == FActiveTab);
    // During a close press FTabX belongs to that press; hovering must not change it, because
    // MouseUp closes the tab it names.
    if (!FCloseDown) {
        const int tabX = hotClose ? hot : -1;
        if (tabX != FTabX || hotClose != FHotClose) repaint = true;
        FTabX = tabX;
    }
    if (hotClose != FHotClose) repaint = true;
    FHotClose = hotClose;
    const bool hotButton = FShowButton && AddButtonOutline(l).containsPoint(p, Qt::OddEvenFill);
    if (hotButton != FHotButton) {
        FHotButton = hotButton;
        repaint = true;
    }
    // Decided once for each press: after either outcome this condition stays false until the next
    // press.
    if ((buttons & Qt::LeftButton) && FCanDrag && FDragPoint != QPoint(-1, -1) && !FDragging) {
        const QPoint d = p - FDragPoint;
        if (std::abs(d.x()) < kDragStart && std::abs(d.y()) < kDragStart) {
            FDragging = true;
            // The distance from the tab's left edge to the grip. Pressed at 130 on a tab starting
            // at 100 it is 30, so a mouse at 180 puts the tab at 150.
            FDragOff = FDragPoint.x() - TabLeft(l, FActiveTab);
        } else {
            FDragPoint = QPoint(-1, -1); // a first move of 10 pixels or more starts nothing
        }
    }
    if (FDragging && (buttons & Qt::LeftButton)) {
        // The dragged tab stays within its own group: pinned tabs as far as the last pinned place,
        // scrolling tabs between the arrows, others as far as the last tab.
        const bool pinned = FActiveTab < l.PinnedCount;
        int minX = FTabOffset, maxX;
        if (pinned) {
            maxX = TabLeft(l, l.PinnedCount - 1);
        } else if (l.ScrollMode) {
            minX = l.BmPWidth + 20;
            maxX = l.A - 44 - l.TabWidth;
        } else {
            maxX = TabLeft(l, TabCount() - 1);
        }
        FDragX = std::clamp(p.x() - FDragOff, minX, std::max(minX, maxX));
        FDragKnown = true;
        // Holding the dragged tab over an arrow keeps the strip scrolling; leaving the arrow stops
        // it.
        if (l.ScrollMode && (ScrollLeftRect(l).contains(p) || ScrollRightRect(l).contains(p))) {
            ScrollLeft = ScrollLeftRect(l).contains(p);
            ScrollTimer->SetEnabled(true);
        } else {
            ScrollTimer->SetEnabled(false);
        }
        // Half the height replaces the mouse's own y, so the drag goes on when the mouse slips
        // above or below the strip.
        DragTo(TabAtXY(l, FActiveTab, p.x(), height() / 2));
        repaint = true;
    }
    if (repaint) Repaint();
}

void TRySmartTabs::DragTo(int target) {
    if (target < 0 || target == FActiveTab) return;
    RecountPinned();
    // Pinned and plain tabs do not change places by dragging: with 2 pinned tabs, moving tab 3 to
    // 1 is refused, while 3 to 2 is done.
    const bool samePinned = (target < FPinnedTabs) == (FActiveTab < FPinnedTabs);
    if (!samePinned) return;
    MoveLine(FActiveTab, target);
    FActiveTab = target;
}

void TRySmartTabs::MouseUp(Qt::MouseButton button, QPoint p) {
    // Ends the scrolling of a held arrow or of a drag, whatever the press began with.
    ScrollTimer->SetEnabled(false);
    const TLayout l = Layout();
    if (FDragging) {
        FDragging = false;
        FDragKnown = false;
        ScrollActiveIntoView(false);
    }
    FDragPoint = QPoint(-1, -1);
    if (FButtonDown) {
        FButtonDown = false;
        if (FShowButton && AddButtonOutline(l).containsPoint(p, Qt::OddEvenFill))
            vcl::CallEvent(OnAddClick, static_cast<QObject*>(this));
    }
    // Copied first, because the press state is cleared before any close handler runs.
    const int closeTab = FTabX;
    const bool closeDown = FCloseDown;
    FCloseDown = false;
    bool closeIt = false;
    // The range is tested again, since tabs can have gone between press and release.
    if (closeDown && closeTab >= 0 && closeTab < TabCount() && FShowClose) {
        // A middle click closes the pressed tab wherever the button is let go; a left click only
        // if it ends on the same close button.
        if (button == Qt::MiddleButton)
            closeIt = true;
        else
            closeIt = CloseButtonRect(l, closeTab).contains(p) && TabAtXY(l, FActiveTab, p.x(), p.y()) == closeTab;
    }
    FTabX = -1;
    // For a tab whose object is not a widget no close message is posted, so its removal is left to
    // the OnCloseTab handler.
    if (closeIt) {
        bool close = false;
        vcl::CallEvent(OnCloseTab, static_cast<QObject*>(this), closeTab, close);
        // The tab goes when its form closes.
        if (auto* w = qobject_cast<QWidget*>(TabObject(closeTab))) vcl::PostCloseMessage(w);
    }
    Repaint();
}

void TRySmartTabs::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    vcl::CallEvent(OnMouseEnter, static_cast<QObject*>(this));
}

void TRySmartTabs::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    FHotIdx = -1;
    FHotButton = false;
    // A close press survives the mouse leaving the strip; MouseUp then judges it by the place of
    // the release.
    if (!FCloseDown) {
        FHotClose = false;
        FTabX = -1;
    }
    Repaint();
    vcl::CallEvent(OnMouseLeave, static_cast<QObject*>(this));
}

void TRySmartTabs::wheelEvent(QWheelEvent* event) {
    const TLayout l = Layout();
    // Without scrolling the event goes to the base class, so the parent can use the wheel.
    if (!isVisible() || !l.ScrollMode) {
        QWidget::wheelEvent(event);
        return;
    }
    // The vertical wheel comes first and the horizontal one stands in when it is 0. Just the sign
    // counts: each event makes one step, however large its delta.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    ScrollLeft = delta < 0;
    ScrollStepTimer();
    event->accept();
}

void TRySmartTabs::ScrollStepTimer() {
    TLayout l = Layout();
    if (!l.ScrollMode) {
        ScrollTimer->SetEnabled(false);
        return;
    }
    ScrollOff = std::clamp(ScrollOff + (ScrollLeft ? -ScrollStep : ScrollStep), 0, std::max(0, l.ScrollMax));
    // The snapshot still holds the old offset; without this the hit test below would find the tab
    // that stood there before the step.
    l.ScrollOff = ScrollOff;
    // While a tab is dragged, it trades places with the tab that has just come in beside the
    // arrow, so it travels along with the scrolling.
    if (FDragging) DragTo(TabAtXY(l, FActiveTab, ScrollLeft ? l.BmPWidth + 21 : l.A - 45, height() / 2));
    Repaint();
}

void TRySmartTabs::BuildTabMenu(QPoint globalPos) {
    // The menu is rebuilt at each call, so it shows the present tabs, names and active tab.
    FDefPopup->Items()->Clear();
    PopUpTab = GetTabAtXY(CMP.x(), CMP.y());
    if (PopUpTab >= 0) {
        auto* line = new vcl::TMenuItem;
        line->SetCaption(QStringLiteral("-"));
        FDefPopup->Items()->Add(line);
    }
    for (int i = 0; i < TabCount(); ++i) {
        auto* item = new vcl::TMenuItem;
        // A single ampersand in a caption marks the access key; doubled, it is shown as written.
        item->SetCaption(GetTabName(i).replace(QLatin1Char('&'), QLatin1String("&&")));
        item->SetRadioItem(true);
        item->SetChecked(i == FActiveTab);
        // The tag carries the tab's index to the click handler.
        item->SetTag(i);
        item->OnClick = [this](QObject* s) {
            const int index = int(static_cast<vcl::TMenuItem*>(s)->Tag());
            // Tabs can close while the menu is open, so the index is tested again.
            if (index < 0 || index >= TabCount()) return;
            SetActiveTab(index);
            Click();
            BringForward(index);
            Repaint();
        };
        FDefPopup->Items()->Add(item);
    }
    FDefPopup->Popup(globalPos.x(), globalPos.y());
}

void TRySmartTabs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    KeepAnchorBase();
    PlaceSearchBox();
    const TLayout l = Layout();
    // Acts only when the strip has just begun to scroll. Doing so at every resize would undo the
    // place the user scrolled to.
    if (l.ScrollMode && !FWasScrollMode && FActiveTab > l.PinnedCount) ScrollActiveIntoView(false);
    FWasScrollMode = l.ScrollMode;
    Repaint();
}

// ---- Balloon hint ----

void TRySmartTabs::HintTimerTimer() {
    // Nothing happens while another application is in front, so no new hint opens there.
    if (!ShowHint() || !vcl::ApplicationActive()) return;
    if (FDragging) {
        BlHint->HideHint();
        return;
    }
    const QPoint mouse = mapFromGlobal(vcl::CursorPos());
    int index = rect().contains(mouse) ? GetTabAtXY(mouse.x(), mouse.y()) : -1;
    // True until the hint of this tab is on the screen. Before that, sideways movement also breaks
    // the rest; afterwards the mouse may move along the tab and the hint stays.
    const bool pending = ShowHintIndex != index || !BlHint->ShowingHint();
    if (OldPoint != QPoint(-1, -1)) {
        // A move of more than 2 pixels since the last tick counts as being on no tab, which
        // restarts the wait below. Vertical movement does so even when the hint is already shown.
        if (std::abs(mouse.y() - OldPoint.y()) > kHintMove) index = -1;
        if (pending && std::abs(mouse.x() - OldPoint.x()) > kHintMove) index = -1;
    }
    OldPoint = mouse;
    const qint64 now = Clock ? Clock() : MonotonicMs();
    if (index != LastHintIndex) {
        // Arriving on another tab (or none) hides the hint and restarts the wait.
        BlHint->HideHint();
        ShowHintIndex = -1;
        LastHintIndex = index;
        OldHintTime = now;
        return;
    }
    if (index < 0 || (ShowHintIndex == index && BlHint->ShowingHint())) return;
    if (now - OldHintTime > kHintWaitMs) {
        BlHint->SetTitle(QString());
        BlHint->SetDescription(GetTabName(index));
        QSize cursorSize = cursor().pixmap().size();
        // A cursor made from a standard shape has no pixmap, so a usual size is assumed and the
        // hint opens 20 pixels below the mouse position.
        if (cursorSize.isEmpty()) cursorSize = QSize(16, 20);
        BlHint->ShowHint(vcl::CursorPos() + QPoint(0, cursorSize.height()));
        ShowHintIndex = index;
        OldHintIndex = index;
    }
}

// ---- The forms followed ----

TRySmartTabs::TFormEventControl::TFormEventControl(vcl::TForm* AOwner, TRySmartTabs* AStrip)
    : TFormEventControlBase(AOwner, true), FRySmartTabs(AStrip) {
    // A form may have no header; its tab then takes new titles only through Shown().
    if (Header()) Header()->OnTitleChange = [this](QObject*) { Shown(); };
    // AddObject returns the index of the new last tab, which SetActiveTab then scrolls into view.
    AStrip->SetActiveTab(AStrip->AddObject(Title(), AOwner));
}

// After a normal close the tab is gone already and DeleteTab finds nothing. A strip that is itself
// being destroyed is left alone.
TRySmartTabs::TFormEventControl::~TFormEventControl() {
    // A form freed without closing leaves no tab behind.
    if (FRySmartTabs && !FRySmartTabs->IsDestroying() && Form()) FRySmartTabs->DeleteTab(Form());
}

void TRySmartTabs::TFormEventControl::Activated() {
    // When the user changes forms without the strip, the matching tab becomes the active one.
    if (FRySmartTabs) vcl::Guarded([this] { FRySmartTabs->ActiveTabObj(Form()); });
}

void TRySmartTabs::TFormEventControl::Shown() {
    // Serves both the showing of the form and a change of its header title. The whole line is
    // replaced, so a pinned tab loses its pin.
    if (FRySmartTabs) FRySmartTabs->ReplaceTitle(Title(), Form());
}

void TRySmartTabs::TFormEventControl::Closing(vcl::TCloseAction Action) {
    // Only a form that is freed loses its tab; with any other close action the form lives on and
    // stays reachable through the strip.
    if (FRySmartTabs && Action == vcl::caFree) FRySmartTabs->DeleteTab(Form());
}

} // namespace controls
