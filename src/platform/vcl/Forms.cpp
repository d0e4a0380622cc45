/*
 * Carries a form through creation, first placement, modal runs and closing, and lays out the
 * content of scroll boxes. A modal run spins a local event loop: setting a result queues a close,
 * closeEvent asks the handlers, and hiding the form quits the loop and lets ShowModal return.
 * FinishCreate is a separate step after construction that fires OnCreate once. Border style, form
 * style and icons all meet in one rebuild of the window flags, while the fixed-size lock is
 * applied on show, released on hide and lifted briefly whenever the program resizes the form.
 */
#include "platform/vcl/Forms.h"

#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowEffects.h"
#include "platform/vcl/WindowStack.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <utility>

namespace vcl {

namespace {

// The first visible, enabled button of the form with the given role (Cancel for Esc, Default for Enter).
TButton* findRoleButton(QWidget* form, bool cancel) {
    // The search covers all depths, so the window() test is needed to skip buttons that sit in
    // another window owned by this form.
    const auto buttons = form->findChildren<TButton*>();
    for (TButton* b : buttons)
        if ((cancel ? b->Cancel() : b->Default()) && b->isVisible() && b->isEnabled() && b->window() == form) return b;
    return nullptr;
}

TShowModalFunc& ShowModalSeam() {
    static TShowModalFunc fn;
    return fn;
}

} // namespace

TShowModalFunc SetShowModalFunc(TShowModalFunc fn) {
    return std::exchange(ShowModalSeam(), std::move(fn));
}

TForm::TForm(TComponent* AOwner, QWidget* parent) : QWidget(nullptr), TControl(this, AOwner, parent) {
    // A form shows only when asked, also when it is put inside another control.
    SetVisibleFlag(false);
    // The flag alone does not stop Qt from showing a child along with its parent; the explicit
    // hide does.
    if (parentWidget()) QWidget::hide();
    KeepWindowsInsideScreen();
    WatchWindows();
}

TForm::~TForm() {
    // Wakes a ShowModal still waiting on this form; it sees its guarded pointer cleared and
    // returns mrCancel without touching members.
    if (m_modalLoop) m_modalLoop->quit();
    Destroying();
}

void TForm::FinishCreate() {
    if (m_created) return;
    // Set before the handlers run, so a nested call from one of them returns at once and OnCreate
    // is not fired twice.
    m_created = true;
    LoadedAll();
    CallEvent(OnCreate, this);
}

void TForm::SetVisible(bool value) {
    SetVisibleFlag(value);
    setVisible(value);
}

void TForm::setVisible(bool visible) {
    // Must come before the base call, while the window is still on screen. Child widgets and
    // windows already hidden skip the animation.
    if (!visible && isWindow() && isVisible()) AnimateHide(this);
    QWidget::setVisible(visible);
}

int TForm::ShowModal() {
    // Handlers run while the form is shown may delete it. Each later step checks this pointer
    // before using members.
    QPointer<TForm> self(this);
    m_modalResult = mrNone;
    // The function is copied, so replacing the seam during the call does not destroy the one
    // running. If a handler refuses the close afterwards, closeEvent resets the result, and the
    // form is still hidden and mrCancel returned.
    if (const TShowModalFunc seam = ShowModalSeam()) {
        setWindowModality(Qt::ApplicationModal);
        show();
        seam(this);
        if (!self) return mrCancel;
        // A result ends the form the way the loop would: through Close and its handlers.
        if (m_modalResult != mrNone && isVisible()) Close();
        setWindowModality(Qt::NonModal);
        if (isVisible()) hide();
        return m_modalResult == mrNone ? mrCancel : m_modalResult;
    }
    QEventLoop loop;
    m_modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    // OnShow may already have hidden or deleted the form. Entering the loop then would wait for a
    // quit that has already been given.
    if (self && isVisible() && m_modalLoop) loop.exec(QEventLoop::DialogExec);
    if (!self) return mrCancel;
    // The loop lives on this stack frame, so the pointer must be cleared before returning; a
    // non-null value is also how the other methods know that a modal run is active.
    m_modalLoop = nullptr;
    setWindowModality(Qt::NonModal);
    if (isVisible()) hide();
    return m_modalResult == mrNone ? mrCancel : m_modalResult;
}

bool TForm::CloseQuery() {
    bool canClose = true;
    // A failed event call counts as a refusal, whatever the handler left in canClose.
    return CallEvent(OnCloseQuery, this, canClose) && canClose;
}

void TForm::Close() {
    QWidget::close();
}

void TForm::SetModalResult(TModalResult value) {
    m_modalResult = value;
    // Queued so that the handler setting the result, often a button click, finishes before the
    // form closes. Setting mrNone closes nothing.
    if (m_modalLoop && value != mrNone) QMetaObject::invokeMethod(this, &TForm::CheckModalClose, Qt::QueuedConnection);
}

void TForm::CheckModalClose() {
    // Checked again because the result may have been reset, or the loop may have ended, between
    // queuing and this call.
    if (m_modalLoop && m_modalResult != mrNone) Close();
}

void TForm::closeEvent(QCloseEvent* event) {
    // An MDI child is not hidden by default but minimised in its client.
    QMdiSubWindow* child = MDIChildWindow(this);
    TCloseAction action = child ? caMinimize : caHide;
    // OnClose is asked only after the query agrees. Resetting the result on refusal keeps a modal
    // form running and lets a later result start a new close.
    if (!CloseQuery() || !CallEvent(OnClose, this, action) || action == caNone) {
        event->ignore();
        m_modalResult = mrNone;
        return;
    }
    if (action == caMinimize) {
        event->ignore();
        if (child)
            child->showMinimized();
        else
            showMinimized();
        return;
    }
    event->accept();
    // Closing by the title bar leaves no result, so a modal run reports mrCancel; a result set
    // earlier by a button is kept.
    if (m_modalLoop && m_modalResult == mrNone) m_modalResult = mrCancel;
    // Deletion waits for the event loop, because Qt and the callers of Close are still using the
    // form at this point.
    if (action == caFree) deleteLater();
    // The main form gone, the program ends (also while other windows of it show).
    if (this == ApplicationMainForm()) QCoreApplication::exit(0);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and must not count as the program showing the form.
    if (event->spontaneous()) return;
    UpdateFixedSize();
    // Placement happens on the first show as a window only, so a form the user has moved keeps its
    // position when shown again.
    if (!m_placed && isWindow()) {
        m_placed = true;
        QRect area;
        QWidget* ownerWindow = nullptr;
        // Over the owner's form, or the application's main form when the owner is none (and always for
        // poMainFormCenter).
        if (m_position == poOwnerFormCenter)
            if (auto* w = qobject_cast<QWidget*>(Owner() ? Owner()->AsObject() : nullptr)) ownerWindow = w->window();
        if ((m_position == poMainFormCenter || m_position == poOwnerFormCenter) && !ownerWindow)
            if (TForm* main = ApplicationMainForm()) ownerWindow = main->window();
        // A hidden owner window cannot serve as the reference, so the screen is used instead. For
        // poDesigned the area stays invalid and the form is not moved.
        if (ownerWindow && ownerWindow != this && ownerWindow->isVisible())
            area = ownerWindow->frameGeometry();
        else if (m_position != poDesigned && QGuiApplication::primaryScreen())
            area = QGuiApplication::primaryScreen()->availableGeometry();
        // On a free area of 1920 by 1040 at the origin, a 400 by 300 form moves to (759, 369),
        // since the centre of that rectangle is (959, 519).
        if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    }
    CallEvent(OnShow, this);
    if (isWindow()) {
        // Inside the screen's free area, also when the program placed or sized it beyond.
        if (m_fixedSize) {
            // The limits pinned by UpdateFixedSize would stop the next call from shrinking the
            // form; they are set again afterwards at the resulting size.
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        KeepInsideAvailableArea(this);
        if (m_fixedSize) setFixedSize(size());
        AnimateShow(this);
    }
}

void TForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    UpdateFixedSize();
    CallEvent(OnHide, this);
    // This ends a modal run however the form came to be hidden, by an accepted close or by a
    // direct hide().
    if (m_modalLoop) m_modalLoop->quit();
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) CallEvent(isActiveWindow() ? OnActivate : OnDeactivate, this);
}

void TForm::keyPressEvent(QKeyEvent* event) {
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    // Keypad Enter arrives with KeypadModifier set, so that one modifier is tolerated; with Ctrl,
    // Shift or Alt the key goes to the base class.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & ~Qt::KeypadModifier);
    if (escape || enter) {
        if (TButton* b = findRoleButton(this, escape)) {
            b->Click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    m_borderStyle = value;
    UpdateWindowFlags();
}

void TForm::SetFormStyle(TFormStyle value) {
    m_formStyle = value;
    UpdateWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons value) {
    m_borderIcons = value;
    UpdateWindowFlags();
}

void TForm::UpdateWindowFlags() {
    // Window flags given to an embedded form would detach it from its parent into a window of its
    // own.
    if (!isWindow()) return;
    Qt::WindowFlags flags;
    // Without biSystemMenu the minimise and maximise buttons are dropped too, even when their own
    // icons are set.
    const bool systemMenu = m_borderIcons.testFlag(biSystemMenu);
    Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (systemMenu) buttons |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags minMax =
        (systemMenu && m_borderIcons.testFlag(biMinimize) ? Qt::WindowMinimizeButtonHint : Qt::WindowFlags()) |
        (systemMenu && m_borderIcons.testFlag(biMaximize) ? Qt::WindowMaximizeButtonHint : Qt::WindowFlags());
    switch (m_borderStyle) {
    case bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case bsDialog:
        flags = Qt::Dialog | buttons;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool | buttons;
        break;
    case bsSingle:
        flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint | buttons | minMax;
        break;
    default:
        flags = Qt::Window | buttons | minMax;
        break;
    }
    if (m_formStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides the widget, so the earlier state is remembered and the form shown
    // again. That passes through showEvent, which fires OnShow and pins a fixed size anew.
    const bool shown = isVisible();
    setWindowFlags(flags);
    UpdateFixedSize();
    if (shown) show();
}

void TForm::UpdateFixedSize() {
    // Held only while the window shows, so that code sizing a hidden form is never held back.
    const bool fixed = isWindow() && isVisible() &&
                       (m_borderStyle == bsSingle || m_borderStyle == bsDialog || m_borderStyle == bsToolWindow);
    if (fixed) {
        m_fixedSize = true;
        setFixedSize(size());
    } else if (m_fixedSize) {
        // Limits are released only if this method pinned them, so minimum and maximum sizes set
        // elsewhere on a resizable form survive.
        m_fixedSize = false;
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (m_fixedSize) {
        // The user cannot resize it; the program can.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Pins the size actually reached, which becomes the new fixed size.
    if (m_fixedSize) setFixedSize(size());
}

int TForm::OuterHeight() const {
    if (!isWindow() || m_borderStyle == bsNone) return height();
    const QMargins frame = WindowFrameMargins(this);
    return height() + frame.top() + frame.bottom();
}

void TForm::SetOuterHeight(int value) {
    // Adds the difference to the inner height: with an inner height of 300 and 38 pixels of frame,
    // asking for 400 gives 300 + 400 - 338 = 362.
    SetHeight(height() + value - OuterHeight());
}

TFrame::TFrame(TComponent* AOwner, QWidget* parent) : QWidget(nullptr), TControl(this, AOwner, parent) {}

TFrame::~TFrame() {
    Destroying();
}

TScrollBox::TScrollBox(TComponent* AOwner, QWidget* parent)
    : QScrollArea(nullptr), TControl(this, AOwner, parent), m_content(new QWidget) {
    setWidgetResizable(false);
    // The scroll area takes ownership of the content widget, so the destructor does not delete it.
    setWidget(m_content);
    // Rows leaving the box shrink it.
    WatchContainer(m_content);
}

TScrollBox::~TScrollBox() {
    Destroying();
}

void TScrollBox::AlignChildren() {
    if (!m_content) return;
    // This is the viewport size without scroll bars, so the layout does not depend on whether a
    // bar happens to show now.
    const QSize viewport = maximumViewportSize();
    int width = viewport.width();
    int extent = AlignControls(m_content, QRect(0, 0, width, viewport.height()));
    // Rows too tall for the box bring a scroll bar, so they are aligned again in the narrower
    // width. With a 300 by 200 viewport, a 17 pixel bar and rows 260 high, the content becomes 283
    // by 260.
    if (extent > viewport.height() && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        extent = AlignControls(m_content, QRect(0, 0, width, viewport.height()));
    }
    // The content fills at least the viewport's height, and a box narrower than its scroll bar
    // gives width 0 instead of a negative one.
    m_content->resize(std::max(0, width), std::max(viewport.height(), extent));
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    AlignChildren();
}

int TScrollBox::VertScrollPosition() const {
    return verticalScrollBar()->value();
}
void TScrollBox::SetVertScrollPosition(int value) {
    verticalScrollBar()->setValue(value);
}

// Reflection: the events of forms.
namespace {
// The constant exists for its initialiser, which registers the form's events by name while the
// program's statics are set up.
const bool kFormsRtti = rtti::RegisterMembers<TForm>(
    {}, {rtti::Event("OnCreate", &TForm::OnCreate), rtti::Event("OnShow", &TForm::OnShow),
         rtti::Event("OnHide", &TForm::OnHide), rtti::Event("OnActivate", &TForm::OnActivate),
         rtti::Event("OnDeactivate", &TForm::OnDeactivate), rtti::Event("OnClose", &TForm::OnClose),
         rtti::Event("OnCloseQuery", &TForm::OnCloseQuery)});
} // namespace

} // namespace vcl
