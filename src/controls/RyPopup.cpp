/*
 * Shows an existing control in a borderless floating window and puts it back in its old place
 * afterwards. Two ShowPopup overloads work out a screen point; the third saves the control's
 * place, moves it into a new TPopupForm and shows that. The window closes on Escape, or when
 * CloseTest agrees after it loses activation. FormClose then tells the host, and FormPopupClose
 * restores the control and releases the window. Window and host refer to each other and either may
 * go first, so FormPopupClose clears its pointers and finds nothing to restore on a second call.
 */
#include "controls/RyPopup.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/WindowStack.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QVariantAnimation>

namespace controls {

namespace {

// Steps of the showing whose errors are swallowed: the popup may then be partly set up.
template <class Fn> void Swallow(Fn&& fn) {
    try {
        fn();
    } catch (...) {
    }
}

bool HasBorder(QWidget* form) {
    if (auto* f = dynamic_cast<vcl::TForm*>(form)) return f->BorderStyle() != vcl::bsNone;
    return !(form->windowFlags() & Qt::FramelessWindowHint);
}

constexpr int kAnimationMs = 130;

} // namespace

TPopupScreen TPopupScreen::Current() {
    TPopupScreen s;
    // Area is the primary screen without taskbars and the like, while Monitors holds full screens.
    // Without a primary screen Area stays as it was constructed.
    if (QScreen* primary = QGuiApplication::primaryScreen()) s.Area = primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        s.Monitors << screen->geometry();
    return s;
}

QRect TPopupScreen::MonitorAt(QPoint p) const {
    for (const QRect& m : Monitors)
        if (m.contains(p)) return m;
    return {};
}

namespace popupplace {

QPoint ControlPosition(QPoint origin, QSize popup, QSize positionControl, vcl::TAlign align, const TPopupScreen& screen,
                       vcl::TAlign& used) {
    QPoint P = origin;
    // Top plus height is one past the last row, unlike QRect::bottom(); right is formed the same
    // way.
    const int top = screen.Area.top(), bottom = screen.Area.top() + screen.Area.height();
    const int left = screen.Area.left(), right = screen.Area.left() + screen.Area.width();
    // The order lets a popup that fits neither side end up below. In an area from 0 to 1000 with a
    // control 30 high at y 900, a popup of 200 flips to the top and lands at 700. At y 150 a popup
    // of 900 flips up, then back down, and lands at 180.
    if (align == vcl::alBottom && P.y() + popup.height() + positionControl.height() >= bottom) align = vcl::alTop;
    if (align == vcl::alTop && P.y() - popup.height() <= top) align = vcl::alBottom;
    if (align == vcl::alRight && P.x() + popup.width() + positionControl.width() >= right) align = vcl::alLeft;
    if (align == vcl::alLeft && P.x() - popup.width() <= left) align = vcl::alRight;
    used = align;
    switch (align) {
    case vcl::alTop:
        P.ry() -= popup.height();
        break;
    case vcl::alBottom:
        P.ry() += positionControl.height();
        break;
    case vcl::alLeft:
        P.rx() -= popup.width();
        break;
    case vcl::alRight:
        P.rx() += positionControl.width();
        break;
    default:
        break;
    }
    return P;
}

QPoint OverflowCorrection(QPoint P, QSize popup, const TPopupScreen& screen) {
    const QRect& area = screen.Area;
    // A point left of the area is kept when another monitor covers it, so a popup at x -300 stays
    // on a screen placed to the left.
    if (P.x() < area.left() && screen.MonitorAt(QPoint(P.x(), 0)).isEmpty()) P.setX(area.left());
    const QRect monitor = screen.MonitorAt(QPoint(P.x(), 0));
    // The limit shifts with the monitor the popup is on. With an area 1920 wide from 0 and a
    // second monitor of that width at 1920 it is 3840, so a popup 400 wide at 3600 moves to 3440.
    const int limit = area.left() + area.width() + (monitor.isEmpty() ? 0 : monitor.left());
    if (P.x() + popup.width() > limit) P.setX(limit - popup.width());
    if (P.y() < area.top() && screen.MonitorAt(QPoint(0, P.y())).isEmpty()) P.setY(area.top());
    const int bottom = area.top() + area.height();
    // The bottom is corrected last and therefore wins: a popup taller than the area keeps its
    // lower edge in view.
    if (P.y() + popup.height() > bottom) P.setY(bottom - popup.height());
    return P;
}

QPoint GridCellPosition(QPoint gridOrigin, QRect cell, int extra, QSize popup, const TPopupScreen& screen) {
    const int x = gridOrigin.x() + cell.left();
    const int bottom = screen.Area.top() + screen.Area.height();
    // With the grid at 500, the cell at 100, extra 20 and a bottom of 1000, a popup 300 high ends
    // at 920 and opens at 620. One 400 high would reach 1020, so it opens above the cell at 200.
    if (gridOrigin.y() + cell.top() + extra + popup.height() < bottom) return {x, gridOrigin.y() + cell.top() + extra};
    return {x, gridOrigin.y() + cell.top() - popup.height()};
}

} // namespace popupplace

// ---- TPopupForm ----

TPopupForm::TPopupForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner), TimerClose(new vcl::TTimer(this)) {
    resize(429, 291);
    SetColor(Qt::white);
    SetFormStyle(vcl::fsStayOnTop);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    AFormClose = new QAction(this);
    AFormClose->setObjectName(QStringLiteral("AFormClose"));
    AFormClose->setShortcut(QKeySequence(Qt::Key_Escape));
    AFormClose->setShortcutContext(Qt::WindowShortcut);
    addAction(AFormClose);
    connect(AFormClose, &QAction::triggered, this, [this] { vcl::Guarded([this] { AFormCloseExecute(); }); });
    TimerClose->SetName(QStringLiteral("TimerClose"));
    // The timer works as a one-shot: changeEvent starts it and its handler switches it off, which
    // puts the test off until the activation change has been dealt with.
    TimerClose->SetEnabled(false);
    TimerClose->SetInterval(1);
    TimerClose->OnTimer = [this](QObject* s) { TimerCloseTimer(s); };
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
    OnDeactivate = [this](QObject* s) { FormDeactivate(s); };
    FinishCreate();
}

TPopupForm::~TPopupForm() {
    // Freed while still holding the control (its owner goes first): the control goes back all the same.
    if (RyPopup && RyPopup->FPopupWindow == this) RyPopup->FormPopupClose();
    Destroying();
}

void TPopupForm::FormCreate(QObject*) {
    Deactivate = false;
    CloseCall = false;
}

void TPopupForm::FormShow(QObject*) {
    CloseCall = false;
    CancelState = false;
    if (!RyPopup) return;
    // The animation starts before OnPopupShow is raised, so a handler runs with the reveal already
    // under way.
    if (RyPopup->Animate()) Animate(RyPopup->PopupAlign);
    AFormClose->setEnabled(RyPopup->EscPopupClose());
    vcl::CallEvent(RyPopup->OnPopupShow, static_cast<QObject*>(this));
}

void TPopupForm::Animate(vcl::TAlign direction) {
    // Reveals the window from the edge it opens from; placements at a point or a cell open downwards.
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(kAnimationMs);
        connect(m_animation, &QVariantAnimation::finished, this, [this] { clearMask(); });
    }
    m_animation->stop();
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // The lambda below captures the direction, so the one from an earlier showing must go or both
    // would set masks.
    disconnect(m_animation, &QVariantAnimation::valueChanged, this, nullptr);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, direction](const QVariant& v) {
        const double f = v.toDouble();
        // At least one pixel is kept, because an empty region would count as no mask and show the
        // whole window.
        const int w = std::max(1, int(width() * f)), h = std::max(1, int(height() * f));
        switch (direction) {
        case vcl::alTop:
            // A popup above its control grows from its lower edge: at half time a window 300 high
            // shows rows 150 to 299.
            setMask(QRegion(0, height() - h, width(), h));
            break;
        case vcl::alLeft:
            setMask(QRegion(width() - w, 0, w, height()));
            break;
        case vcl::alRight:
            setMask(QRegion(0, 0, w, height()));
            break;
        default:
            setMask(QRegion(0, 0, width(), h));
            break;
        }
    });
    m_animation->start();
}

void TPopupForm::AFormCloseExecute() {
    // Set before Close, so that an OnPopupClose handler can tell Escape from other closings;
    // FormClose clears it once the host has been told.
    CancelState = true;
    Close();
}

void TPopupForm::FormClose(QObject* Sender, vcl::TCloseAction& Action) {
    // Closing can set off further close and deactivate events; the flag makes the first one count
    // and also tells FormPopupClose not to hide the window itself.
    if (CloseCall) return;
    CloseCall = true;
    if (RyPopup) {
        // The handler may free the host, so the pointer is tested again before use. Action is
        // passed on by reference and the handler may change it.
        QPointer<TRyPopup> host = RyPopup;
        vcl::CallEvent(host->OnPopupClose, Sender, Action);
        if (host) {
            host->Kapatiliyor = true;
            host->FormPopupClose();
        }
    }
    CancelState = false;
}

bool TPopupForm::CloseTest() const {
    if (!RyPopup) return true;
    QWidget* activeControl = vcl::ScreenActiveControl();
    QWidget* activeForm = vcl::ScreenActiveForm();
    // A borderless form becoming active, such as a second popup, does not count by itself. With
    // neither an active control nor an active form, the popup stays open.
    const bool elsewhere = (activeControl && activeControl->window() != this) ||
                           (activeForm && activeForm != this && HasBorder(activeForm)) || activeForm == this;
    if (!elsewhere || RyPopup->NotClosePopup) return false;
    const QPoint cursor = vcl::CursorPos();
    for (const QPointer<QWidget>& c : RyPopup->FNotCloseControls) {
        // A listed control holds the popup open only while its own window is the active form and
        // the mouse is over it. A button that opened the popup can thus be clicked without the
        // popup closing first.
        if (!c || c->window() != activeForm) continue;
        // Edges included.
        const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size() + QSize(1, 1));
        if (r.contains(cursor)) return false;
    }
    return true;
}

void TPopupForm::FormDeactivate(QObject*) {
    if (CloseTest()) {
        // Tells a timer tick still to come that this path has already closed the window.
        Deactivate = true;
        Close();
    }
}

void TPopupForm::TimerCloseTimer(QObject*) {
    TimerClose->SetEnabled(false);
    if (!Deactivate && CloseTest()) Close();
}

void TPopupForm::changeEvent(QEvent* event) {
    vcl::TForm::changeEvent(event);
    // This gives a second test one tick later, when the newly active window is known. A window
    // being hidden is left out, as it needs no closing.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) TimerClose->SetEnabled(true);
}

// ---- TRyPopup ----

TRyPopup::TRyPopup(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TRyPopup::~TRyPopup() {
    // Going, the host tells its owner nothing: the owner may be going too.
    OnPopupClose = nullptr;
    OnPopupShow = nullptr;
    OnPopupActive = nullptr;
    if (FPopupWindow) FormPopupClose();
    Destroying();
}

TPopupScreen TRyPopup::Screen() const {
    // A screen that was set is used as it stands; otherwise the monitors are read anew at each
    // call, so a changed layout is picked up.
    return m_screenSet ? m_screen : TPopupScreen::Current();
}

void TRyPopup::NotCloseControls(const QList<QWidget*>& controls) {
    // An empty list leaves the earlier controls in place. FormPopupClose empties the list, so it
    // serves one showing; controls named while an older popup is open are lost when ShowPopup
    // closes that one.
    if (controls.isEmpty()) return;
    FNotCloseControls.clear();
    for (QWidget* c : controls)
        FNotCloseControls << QPointer<QWidget>(c);
}

QList<QWidget*> TRyPopup::NotCloseControlList() const {
    QList<QWidget*> list;
    for (const QPointer<QWidget>& c : FNotCloseControls)
        if (c) list << c.data();
    return list;
}

void TRyPopup::ShowPopup(vcl::TControl* APopupControl, QPoint APoint) {
    Swallow([&] {
        // The older popup must give its control back before the Old fields are overwritten, above
        // all when the same control is shown again. The second call covers a Close that did not
        // get as far as FormPopupClose.
        if (FPopupWindow) {
            FPopupWindow->Close();
            if (FPopupWindow) FormPopupClose();
        }
        if (!APopupControl) return;
        vcl::ApplicationActive(); // starts following the active window
        QWidget* widget = APopupControl->Widget();
        // The control's place is saved before SetParent and SetAlign below change it;
        // FormPopupClose reads these fields.
        OldAling = APopupControl->Align();
        OldVisible = APopupControl->Visible();
        OldLeft = APopupControl->Left();
        OldTop = APopupControl->Top();
        OldWidth = APopupControl->Width();
        OldHeight = APopupControl->Height();
        OldParent = APopupControl->Parent();
        FPopupControl = widget;
        FPopupControlCtl = APopupControl;

        auto* form = new TPopupForm(this);
        form->RyPopup = this;
        form->SetBorderStyle(vcl::bsNone);
        form->SetFormStyle(vcl::fsStayOnTop);
        // A tool window that takes the focus, not a Qt popup (which would grab the mouse).
        form->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Without SetFocus the window appears but leaves the keyboard focus where it was.
        form->setAttribute(Qt::WA_ShowWithoutActivating, !SetFocus);
        form->hide();
        vcl::TieToModalWindow(form);
        FPopupWindow = form;
        form->setGeometry(APoint.x(), APoint.y(), OldWidth, OldHeight);

        APopupControl->SetParent(form);
        APopupControl->SetAlign(vcl::alClient);
        if (OnPopupCreate) {
            // The handler is called through a copy, so it may replace or clear OnPopupCreate while
            // it runs.
            const vcl::TNotifyEvent handler = OnPopupCreate;
            handler(form);
        }
        Kapatiliyor = false;
        APopupControl->SetVisible(true);
        form->Show();
        // Showing runs handlers that can close the popup at once; comparing the pointer makes sure
        // this window is still the current one before it is touched.
        if (SetFocus && FPopupWindow == form) {
            form->activateWindow();
            // The focus goes to the first visible, enabled widget in the window that Tab can
            // reach, or to the window itself when there is none.
            QWidget* target = form;
            for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
                if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == form) {
                    target = w;
                    break;
                }
            target->setFocus(Qt::PopupFocusReason);
        }
        if (OnPopupActive && FPopupWindow == form) {
            // While the handler runs, CloseTest answers no, so a window it opens does not close
            // the popup. The old value comes back on both ways out, and the rethrown error ends in
            // Swallow.
            const bool old = NotClosePopup;
            NotClosePopup = true;
            try {
                const vcl::TNotifyEvent handler = OnPopupActive;
                handler(form);
            } catch (...) {
                NotClosePopup = old;
                throw;
            }
            NotClosePopup = old;
        }
    });
}

void TRyPopup::ShowPopup(vcl::TControl* APopupControl, QWidget* APositionControl, vcl::TAlign AAlign) {
    FPositionControl = APositionControl;
    // The side is chosen first and the result then pushed back onto the screen, so the correction
    // works on the flipped position.
    QPoint P = ControlPositionAyarla(APopupControl, APositionControl, AAlign);
    PopupAlign = AAlign;
    P = PositionTasmaAyarla(P, APopupControl);
    ShowPopup(APopupControl, P);
}

void TRyPopup::ShowPopup(vcl::TControl* APopupControl, QTableView* ADbGrid, bool AHucreKonum) {
    if (!APopupControl || !ADbGrid) return;
    QWidget* client = ADbGrid->viewport();
    const QPoint G = client->mapToGlobal(QPoint(0, 0));
    QRect C = ADbGrid->visualRect(ADbGrid->currentIndex());
    // Without a current cell the popup is placed from the grid's top-left corner.
    if (!C.isValid()) C = QRect(0, 0, 0, 0);
    // The popup opens below the row when AHucreKonum is set; with 0 it starts at the cell's top
    // edge and covers it.
    const int extra =
        AHucreKonum ? (ADbGrid->model() && ADbGrid->model()->rowCount() > 0 ? ADbGrid->rowHeight(0) : C.height()) : 0;
    // The returned point is not used; the call is made for ControlPositionAlign, which it sets.
    ControlPositionAyarla(APopupControl, client, vcl::alBottom);
    const QSize popup(APopupControl->Width(), APopupControl->Height());
    ShowPopup(APopupControl, popupplace::GridCellPosition(G, C, extra, popup, Screen()));
}

QPoint TRyPopup::ControlPositionAyarla(vcl::TControl* APopupControl, QWidget* APositionControl, vcl::TAlign AAlign) {
    if (!APopupControl || !APositionControl) return {};
    vcl::TAlign used = AAlign;
    const QPoint P = popupplace::ControlPosition(APositionControl->mapToGlobal(QPoint(0, 0)),
                                                 QSize(APopupControl->Width(), APopupControl->Height()),
                                                 APositionControl->size(), AAlign, Screen(), used);
    // This is the side really used, which differs from AAlign after a flip.
    ControlPositionAlign = used;
    return P;
}

QPoint TRyPopup::PositionTasmaAyarla(QPoint P, vcl::TControl* APopupControl) {
    if (!APopupControl) return P;
    return popupplace::OverflowCorrection(P, QSize(APopupControl->Width(), APopupControl->Height()), Screen());
}

void TRyPopup::FormPopupClose() {
    NotClosePopup = false;
    if (FPopupControl && FPopupControlCtl) {
        vcl::TControl* c = FPopupControlCtl;
        // The client alignment is undone first, since under it the form decides the bounds. The
        // control must have left the form before Release, or it would be destroyed as the form's
        // child.
        c->SetAlign(OldAling);
        c->SetLeft(OldLeft);
        c->SetTop(OldTop);
        c->SetWidth(OldWidth);
        c->SetHeight(OldHeight);
        c->SetVisible(OldVisible);
        c->SetParent(OldParent);
    }
    FPopupControl = nullptr;
    FPopupControlCtl = nullptr;
    if (TPopupForm* form = FPopupWindow) {
        // Cleared before hiding, because hiding can lead back here through a deactivate event;
        // that inner call then finds no window and no control.
        FPopupWindow = nullptr;
        if (form->isVisible() && !form->CloseCall) form->hide();
        form->Release();
    }
    FNotCloseControls.clear();
}

} // namespace controls
