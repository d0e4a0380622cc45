/*
 * Gives Qt widgets the bounds, alignment, visibility and events of Delphi controls. One shared
 * ControlFilter receives the widgets' events and hands them to their TControl. Layout meets in
 * AlignControls: a control that gets new bounds there lays out its own children in turn, so
 * changes run down the tree, while setters for bounds, alignment and visibility go up one level
 * through RealignParent. Because a scroll box keeps its children in an inner widget, hostOf leads
 * from such a container back to its control.
 */
#include "platform/vcl/Control.h"

#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Messages.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <atomic>

namespace vcl {

namespace {

// The constructor takes the incremented value, so the first control gets 1 and no two share an
// index.
std::atomic<quint64> creationCounter{0};

// The control whose client part is `container` (the container itself, or a scroll box around it).
TControl* hostOf(QWidget* container) {
    QWidget* w = container;
    // Looks at the container and up to three ancestors. In a scroll area the content widget is
    // depth 0, its viewport 1 and the area itself 2.
    for (int depth = 0; w && depth < 4; ++depth, w = w->parentWidget()) {
        TControl* c = ControlOf(w);
        // The nearest control decides. If its client part is another widget, the container is a
        // plain one that merely lies inside the control.
        if (c) return c->ClientContainer() == container ? c : nullptr;
    }
    return nullptr;
}

// The inner widget of a scroll area control, whose extent follows every child.
bool ScrollBoxContent(QWidget* container) {
    TControl* host = container ? hostOf(container) : nullptr;
    return host && host->Widget() != container && qobject_cast<QAbstractScrollArea*>(host->Widget());
}

void realignContainer(QWidget* container) {
    if (!container) return;
    // A host is realigned through its virtual AlignChildren, so that a container's own way of
    // placing children applies; a plain widget has no such method.
    if (TControl* host = hostOf(container)) {
        if (!host->IsDestroying()) host->AlignChildren();
    } else
        AlignControls(container, container->contentsRect());
}

// Input and scrolling widgets paint their background with Base, others with Window. Color and
// SetColor both ask here, so a colour set is the one read back.
QPalette::ColorRole colorRole(const QWidget* w) {
    return (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
            qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
               ? QPalette::Base
               : QPalette::Window;
}

} // namespace

// Resize, focus and double clicks of the widgets, handed to their controls; resizes of plain containers
// realign their aligned children.
class ControlFilter : public QObject {
public:
    // One filter serves all widgets. Installing the same object again on a widget does not make Qt
    // call it twice, so WatchContainer may be repeated.
    static ControlFilter* instance() {
        static ControlFilter filter;
        return &filter;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        TControl* c = ControlOf(watched);
        // No event handler runs for a control on its way out, whose owned components may be gone
        // already.
        if (c && c->IsDestroying()) return false;
        switch (event->type()) {
        case QEvent::ChildRemoved:
            // The child is half destroyed here; only its absence matters.
            if (auto* w = qobject_cast<QWidget*>(watched)) realignContainer(w);
            break;
        case QEvent::Resize:
            if (c)
                c->WidgetResized();
            else if (auto* w = qobject_cast<QWidget*>(watched))
                AlignControls(w, w->contentsRect());
            break;
        case QEvent::FocusIn:
            if (c) CallEvent(c->OnEnter, watched);
            break;
        case QEvent::FocusOut:
            if (c) c->FocusLeft();
            break;
        case QEvent::MouseButtonDblClick:
            if (c) CallEvent(c->OnDblClick, watched);
            break;
        default:
            break;
        }
        // The event is only observed: the widget still handles it itself afterwards.
        return false;
    }
};

void WatchContainer(QWidget* container) {
    if (container) container->installEventFilter(ControlFilter::instance());
}

TControl* ControlOf(QObject* object) {
    return dynamic_cast<TControl*>(object);
}

QWidget* ParentForm(QWidget* widget) {
    // The walk starts with the widget itself, so a form answers itself. A form embedded as an
    // ordinary child is no window and is passed over.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w->isWindow() || MDIChildWindow(w)) return w;
    return nullptr;
}

QChar KeyPressChar(const QKeyEvent* event) {
    const int key = event->key();
    // The keypad flag would spoil the exact comparison with Ctrl below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Shift is ignored, Alt is not: Ctrl+C and Ctrl+Shift+C both give 3 (C is two after A, plus
    // 1), while Ctrl+Alt+C ends at the modifier test further down and gives a null character.
    if ((mods & ~Qt::ShiftModifier) == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(char16_t(key - Qt::Key_A + 1));
    // Comes before the modifier test, so Ctrl+Backspace still gives 8.
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Tab:
        return QChar(9);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    if (mods & (Qt::ControlModifier | Qt::MetaModifier)) return QChar();
    // Delete (its key carries DEL on X11) and the other control characters are keys, not characters.
    const QString text = event->text();
    return text.isEmpty() || text[0].category() == QChar::Other_Control ? QChar() : text[0];
}

int AlignControls(QWidget* container, const QRect& client) {
    std::vector<TControl*> aligned;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        TControl* c = ControlOf(w);
        // Asks for the Visible flag, not for what is on screen, so a form can be laid out before
        // it is shown.
        if (c && c->Align() != alNone && c->Align() != alCustom && c->Visible()) aligned.push_back(c);
    }
    // Qt reorders children() when a widget is raised or lowered; the creation index keeps the
    // layout independent of that.
    std::stable_sort(aligned.begin(), aligned.end(),
                     [](TControl* a, TControl* b) { return a->CreationIndex() < b->CreationIndex(); });
    // right and bottom are the edges just past the area. QRect::right() and bottom() would be one
    // less, hence the sums.
    int left = client.left(), top = client.top();
    int right = client.left() + client.width(), bottom = client.top() + client.height();
    auto place = [](TControl* c, int l, int t, int w, int h) {
        const QRect g(l, t, std::max(0, w), std::max(0, h));
        QWidget* widget = c->Widget();
        // Unchanged bounds end the descent here, which keeps repeated layouts cheap.
        if (widget->geometry() == g) return;
        widget->setGeometry(g);
        // Called directly because Qt holds back the resize event of a hidden widget until it is
        // shown.
        c->AlignChildren();
    };
    // Each pass takes strips off the free rectangle. In a client area of 400 x 300, an alTop
    // control 30 high leaves top = 30, an alBottom one 20 high sits at y = 280, an alLeft one 100
    // wide gets 100 x 250, and alClient receives the rest: x = 100, y = 30, 300 x 250.
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : aligned) {
            if (c->Align() != kind) continue;
            // Read before placing: alTop and alBottom keep their height, alLeft and alRight their
            // width, and that size is what the free area loses.
            const int w = c->Widget()->width(), h = c->Widget()->height();
            switch (kind) {
            case alTop:
                place(c, left, top, right - left, h);
                top += h;
                break;
            case alBottom:
                place(c, left, bottom - h, right - left, h);
                bottom -= h;
                break;
            case alLeft:
                place(c, left, top, w, bottom - top);
                left += w;
                break;
            case alRight:
                place(c, right - w, top, w, bottom - top);
                right -= w;
                break;
            // alClient takes nothing off the free area, so several such controls lie on top of
            // each other.
            default:
                place(c, left, top, right - left, bottom - top);
                break;
            }
        }
    }
    // Measured after placing, over unaligned controls and plain widgets too. A child at y = 10
    // with height 20 has bottom() 29 and gives 30; without visible children the answer is 0.
    int extent = 0;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        TControl* c = ControlOf(w);
        if (c ? c->Visible() : !w->isHidden()) extent = std::max(extent, w->geometry().bottom() + 1);
    }
    return extent;
}

TControl::TControl(QWidget* self, TComponent* AOwner, QWidget* parent)
    : TComponent(self, AOwner), m_widget(self), m_creationIndex(++creationCounter) {
    self->installEventFilter(ControlFilter::instance());
    // The lambda calls the virtual DoExit, so an override in a derived control handles the
    // message.
    SetMessageHandler(CM_EXIT, [this](TMessage&) { DoExit(); });
    // During construction this call reaches TControl::SetParent, not an override, and the parent's
    // InsertControl receives a control whose derived constructor has not run yet.
    if (parent) SetParent(parent);
}

QWidget* TControl::Parent() const {
    QWidget* p = m_widget->parentWidget();
    if (!p) return nullptr;
    // A child of a scroll box has the inner widget as its Qt parent; the host's own widget is
    // answered instead.
    if (TControl* host = hostOf(p)) return host->Widget();
    return p;
}

void TControl::SetParent(QWidget* parent) {
    QWidget* oldContainer = m_widget->parentWidget();
    QWidget* container = parent;
    if (TControl* host = ControlOf(parent)) {
        container = host->ClientContainer();
    } else if (parent) {
        // A plain widget has no control to realign its children, so the filter is put on it.
        WatchContainer(parent);
    }
    // Containers are compared, not parents: naming the scroll box again for a control already in
    // its inner widget does nothing.
    if (container == oldContainer) return;
    TControl* host = ControlOf(parent);
    // The host may place the control itself; Qt's setParent runs only when it declines or there is
    // no host.
    if (!host || !host->InsertControl(this)) m_widget->setParent(container);
    // Qt hides a widget whose parent changes, so the Visible flag has to be applied again.
    ApplyVisible();
    // The old container closes the gap, then the new one makes room.
    if (oldContainer && m_align != alNone) realignContainer(oldContainer);
    if (container && m_align != alNone) realignContainer(container);
}

int TControl::Left() const {
    return m_widget->x();
}
int TControl::Top() const {
    return m_widget->y();
}
int TControl::Width() const {
    return m_widget->width();
}
int TControl::Height() const {
    return m_widget->height();
}
void TControl::SetLeft(int v) {
    SetBounds(v, Top(), Width(), Height());
}
void TControl::SetTop(int v) {
    SetBounds(Left(), v, Width(), Height());
}
void TControl::SetWidth(int v) {
    SetBounds(Left(), Top(), v, Height());
}
void TControl::SetHeight(int v) {
    SetBounds(Left(), Top(), Width(), v);
}
QRect TControl::BoundsRect() const {
    return m_widget->geometry();
}

// On an aligned control the parent's layout has the last word: an alTop control in a container 400
// wide that is set to width 100 ends at 400 again, while a new height stays.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    const QRect g(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight));
    if (m_widget->isWindow()) {
        // A window's Left and Top are its frame's place (x(), y()), its size the client's: setGeometry would take
        // the frame's place as the client's and move the window by the frame's width each time.
        if (m_widget->pos() != g.topLeft()) m_widget->move(g.topLeft());
        if (m_widget->size() != g.size()) {
            m_widget->resize(g.size());
            AlignChildren();
        }
        return;
    }
    const bool changed = m_widget->geometry() != g;
    if (changed) {
        m_widget->setGeometry(g);
        AlignChildren();
    }
    // Aligned siblings move, and a scroll box recomputes its extent. The bounds of a control that is not aligned
    // place no sibling: only a scroll box's extent follows them (else a form of many labels that change their
    // captions would be laid out once per label).
    if (m_align != alNone || (changed && ScrollBoxContent(m_widget->parentWidget()))) RealignParent();
}

int TControl::ClientWidth() const {
    return ClientContainer()->contentsRect().width();
}
int TControl::ClientHeight() const {
    return ClientContainer()->contentsRect().height();
}
void TControl::SetClientWidth(int v) {
    // Width less ClientWidth is what the borders take: with 204 and 200, a client width of 300
    // asks for a width of 304. SetClientHeight does the same.
    SetWidth(Width() - ClientWidth() + v);
}
void TControl::SetClientHeight(int v) {
    SetHeight(Height() - ClientHeight() + v);
}

void TControl::SetAlign(TAlign value) {
    if (value == m_align) return;
    const bool was = m_align != alNone;
    // Stored before realigning, because AlignControls reads it. Siblings also move when alignment
    // is given up, to fill the freed strip.
    m_align = value;
    if (was || value != alNone) RealignParent();
}

void TControl::RealignParent() {
    // A window may have a parent widget, yet its place is not part of that parent's layout.
    if (!m_widget->isWindow()) realignContainer(m_widget->parentWidget());
}

void TControl::ApplyVisible() {
    // Showing a widget without a parent would open it as a window of its own, so then the flag is
    // only remembered, and hiding alone is carried out.
    if (m_widget->parentWidget())
        m_widget->setVisible(m_visible);
    else if (!m_visible)
        m_widget->hide();
}

void TControl::SetVisible(bool value) {
    m_visible = value;
    ApplyVisible();
    // AlignControls skips controls whose flag is off, so a hidden one gives its strip to the
    // others and takes it back when shown.
    if (m_align != alNone) RealignParent();
}

bool TControl::Showing() const {
    return m_widget->isVisible();
}

bool TControl::Enabled() const {
    // This attribute records the control's own setting; isEnabled() would also be false when just
    // an ancestor is disabled.
    return !m_widget->testAttribute(Qt::WA_ForceDisabled);
}
void TControl::SetEnabled(bool value) {
    m_widget->setEnabled(value);
}

QString TControl::Hint() const {
    return m_hint;
}
void TControl::SetHint(const QString& value) {
    m_hint = value;
    m_widget->setToolTip(value);
}
void TControl::SetShowHint(bool value) {
    m_showHint = value;
}

QColor TControl::Color() const {
    return m_widget->palette().color(colorRole(m_widget));
}
void TControl::SetColor(const QColor& value) {
    QPalette p = m_widget->palette();
    p.setColor(colorRole(m_widget), value);
    m_widget->setPalette(p);
    // Without this a plain child widget lets its parent's background show through and the colour
    // would not be seen.
    m_widget->setAutoFillBackground(true);
}

QFont TControl::Font() const {
    return m_widget->font();
}
void TControl::SetFont(const QFont& value) {
    m_widget->setFont(value);
}

void TControl::AlignChildren() {
    QWidget* c = ClientContainer();
    AlignControls(c, c->contentsRect());
}

void TControl::WidgetResized() {
    // Children are placed first, so an OnResize handler finds them at their new bounds.
    AlignChildren();
    CallEvent(OnResize, AsObject());
}

void TControl::Click() {
    CallEvent(OnClick, AsObject());
}

void TControl::DoExit() {
    CallEvent(OnExit, AsObject());
}

void TControl::FocusLeft() {
    // Loss of focus comes here straight from the event filter, not by way of CM_EXIT, so an
    // override of DoExit alone does not see it.
    CallEvent(OnExit, AsObject());
}

// Reflection: the events every control has, and fonts seen as objects.
namespace {
// Initialised for its side effect when the program loads; RegisterFontView runs only if
// registering the events returned true.
const bool kControlRtti =
    rtti::RegisterMembers<TControl>(
        {}, {rtti::Event("OnClick", &TControl::OnClick), rtti::Event("OnDblClick", &TControl::OnDblClick),
             rtti::Event("OnResize", &TControl::OnResize), rtti::Event("OnEnter", &TControl::OnEnter),
             rtti::Event("OnExit", &TControl::OnExit)}) &&
    RegisterFontView();
} // namespace

} // namespace vcl
