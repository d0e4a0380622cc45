#pragma once
// TRyPopup: shows an existing control in a borderless, stay-on-top window placed at a point of the screen,
// beside another control or at the current cell of a grid, and gives the control back to its old parent,
// place and visibility when the window closes. The window closes by itself when the user works elsewhere.

#include "platform/vcl/Forms.h"
#include "platform/vcl/Types.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QAction;
class QTableView;
class QVariantAnimation;

namespace vcl {
class TTimer;
}

namespace controls {

class TRyPopup;

// The screen the placement works against: the work area of the primary screen and the full rectangles of every
// monitor.
struct TPopupScreen {
    QRect Area;
    QList<QRect> Monitors;
    // The primary screen's work area and the monitors of the running system.
    static TPopupScreen Current();
    // The monitor that holds a point, or an empty rectangle.
    QRect MonitorAt(QPoint p) const;
};

// The placement arithmetic, apart from any window.
namespace popupplace {
// The point beside a control whose client origin is at `origin` on the screen; `used` is the direction after
// flipping at the screen's edges.
QPoint ControlPosition(QPoint origin, QSize popup, QSize positionControl, vcl::TAlign align, const TPopupScreen& screen,
                       vcl::TAlign& used);
// Keeps a popup at P on the screen (left and top only where no monitor lies, right and bottom always).
QPoint OverflowCorrection(QPoint P, QSize popup, const TPopupScreen& screen);
// The point at a grid cell: below the cell's top edge (one row lower with `extra`), or above the cell when the
// popup would leave the screen at the bottom.
QPoint GridCellPosition(QPoint gridOrigin, QRect cell, int extra, QSize popup, const TPopupScreen& screen);
} // namespace popupplace

// The window of a shown popup.
class TPopupForm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TPopupForm(vcl::TComponent* AOwner = nullptr);
    ~TPopupForm() override;

    bool Deactivate = false;
    bool CloseCall = false;
    QPointer<TRyPopup> RyPopup;
    // True only while an Esc close is in progress.
    bool CancelState = false;

    QAction* AFormClose;
    vcl::TTimer* TimerClose;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    void FormDeactivate(QObject* Sender);
    void AFormCloseExecute();
    void TimerCloseTimer(QObject* Sender);
    // True when the popup should close because the user works elsewhere.
    bool CloseTest() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Animate(vcl::TAlign direction);
    QVariantAnimation* m_animation = nullptr;
};

class TRyPopup : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool EscPopupClose READ EscPopupClose WRITE SetEscPopupClose)
    Q_PROPERTY(bool Animate READ Animate WRITE SetAnimate)
public:
    explicit TRyPopup(vcl::TComponent* AOwner = nullptr);
    ~TRyPopup() override;

    bool EscPopupClose() const { return FEsc; }
    void SetEscPopupClose(bool value) { FEsc = value; }
    bool Animate() const { return FAnimate; }
    void SetAnimate(bool value) { FAnimate = value; }
    Q_INVOKABLE vcl::TControl* PopupControl() const { return FPopupControl ? FPopupControlCtl : nullptr; }
    Q_INVOKABLE TPopupForm* PopupForm() const { return FPopupWindow; }

    // Replaces the controls over which the mouse keeps the popup open; an empty list leaves it unchanged.
    void NotCloseControls(const QList<QWidget*>& controls);
    QList<QWidget*> NotCloseControlList() const;

    void ShowPopup(vcl::TControl* APopupControl, QPoint APoint);
    void ShowPopup(vcl::TControl* APopupControl, QWidget* APositionControl, vcl::TAlign AAlign);
    // At the current cell of a grid; one row lower with AHucreKonum.
    void ShowPopup(vcl::TControl* APopupControl, QTableView* ADbGrid, bool AHucreKonum);
    QPoint ControlPositionAyarla(vcl::TControl* APopupControl, QWidget* APositionControl, vcl::TAlign AAlign);
    QPoint PositionTasmaAyarla(QPoint P, vcl::TControl* APopupControl);
    // Gives the control back and lets the window go.
    Q_INVOKABLE void FormPopupClose();

    // The screen of the placement (the running system's unless a test sets one).
    TPopupScreen Screen() const;
    void SetScreen(const TPopupScreen& screen) {
        m_screen = screen;
        m_screenSet = true;
    }

    vcl::TCloseEvent OnPopupClose;
    vcl::TNotifyEvent OnPopupShow;
    vcl::TNotifyEvent OnPopupActive;
    vcl::TNotifyEvent OnPopupCreate;

    // The hosted control's state before it was shown.
    QPointer<QWidget> OldParent;
    vcl::TAlign OldAling = vcl::alNone;
    bool OldVisible = false;
    int OldLeft = 0, OldTop = 0, OldWidth = 0, OldHeight = 0;
    // While set the popup does not close itself.
    bool NotClosePopup = false;
    vcl::TAlign PopupAlign = vcl::alNone;
    vcl::TAlign ControlPositionAlign = vcl::alNone;
    bool Kapatiliyor = false;
    // Give the popup the focus when shown.
    bool SetFocus = true;

private:
    friend class TPopupForm;
    TPopupForm* FPopupWindow = nullptr;
    bool FEsc = true;
    bool FAnimate = false;
    QList<QPointer<QWidget>> FNotCloseControls;
    QPointer<QWidget> FPopupControl;
    vcl::TControl* FPopupControlCtl = nullptr;
    QPointer<QWidget> FPositionControl;
    TPopupScreen m_screen;
    bool m_screenSet = false;
};

} // namespace controls
