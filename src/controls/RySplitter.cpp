/*
 * Paints a two-colour bar with a grip and adds a toggle to the base splitter's dragging. Loaded
 * does the wiring: it finds the neighbouring control, records its size as the one to restore, and
 * routes the double click and an enabled action's OnExecute to Toggle. The double click also sets
 * FDBState, which MouseDown uses up so that its press starts no drag. paintEvent stores the grip's
 * extent, and mouseMoveEvent picks the cursor from it. The bound action is held by plain pointer,
 * so Notification and the destructor must undo that tie.
 */
#include "controls/RySplitter.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Guard.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

namespace {

const QColor cl3DDkShadow(105, 105, 105);

void SetSize(QWidget* w, int width, int height) {
    if (vcl::TControl* c = vcl::ControlOf(w))
        c->SetBounds(c->Left(), c->Top(), width, height);
    else
        w->resize(width, height);
}

// The handler the splitter puts into its action: known again by its type and its splitter.
struct ToggleHandler {
    TRySplitter* splitter;
    void operator()(QObject*) const { splitter->Toggle(); }
};

} // namespace

TRySplitter::TRySplitter(vcl::TComponent* AOwner, QWidget* parent)
    : vcl::TSplitter(AOwner, parent), FColorA(Qt::white), FColorB(QColor(0xC0, 0xC0, 0xC0)) {
    SetShowHint(false);
    SetMinSize(1);
    SetWidth(7);
}

TRySplitter::~TRySplitter() {
    // Without this the action would keep a ToggleHandler that points to a destroyed splitter.
    ReleaseAction();
    Destroying();
}

void TRySplitter::ReleaseAction() {
    if (!FAction) return;
    // Only its own handler: one put there since stays.
    const auto* handler = FAction->OnExecute.target<ToggleHandler>();
    // target gives null for an empty or foreign handler; the splitter test spares the toggle of
    // another TRySplitter that shares the action.
    if (handler && handler->splitter == this) FAction->OnExecute = nullptr;
}

void TRySplitter::SetAction(vcl::TAction* value) {
    if (value == FAction) return;
    // The old action has to be released before FAction changes, as ReleaseAction works on that
    // field.
    ReleaseAction();
    if (FAction) RemoveFreeNotification(FAction);
    FAction = value;
    if (FAction) FreeNotification(FAction);
}

QObject* TRySplitter::ActionObject() const {
    return FAction;
}

void TRySplitter::SetRy_ColorA(const QColor& value) {
    if (value == FColorA) return;
    FColorA = value;
    update();
}

void TRySplitter::SetRy_ColorB(const QColor& value) {
    if (value == FColorB) return;
    FColorB = value;
    update();
}

void TRySplitter::Loaded() {
    vcl::TSplitter::Loaded();
    if (FAction && FAction->Enabled()) {
        if (!FAction->ShortCut().isEmpty()) {
            // A hint "Panel" with the short cut Ctrl+H becomes "Panel (Ctrl+H)"; without a hint
            // only "(Ctrl+H)" is left.
            const QString hint = FAction->Hint();
            SetHint((hint.trimmed().isEmpty() ? QString() : hint + QLatin1Char(' ')) +
                    QStringLiteral("(%1)").arg(FAction->ShortCut().toString(QKeySequence::PortableText)));
        }
        FAction->OnExecute = ToggleHandler{this};
    }
    FControl = FAutoResize ? FindControlAt(true) : nullptr;
    if (!FControl) return;
    // These sizes stay the restore target; later drags do not change them.
    FControlWidth = FControl->width();
    FControlHeight = FControl->height();
    FOldOnDblClick = OnDblClick;
    OnDblClick = [this](QObject*) {
        // The press that belongs to the double click must not start a drag.
        FDBState = true;
        Toggle();
    };
}

void TRySplitter::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TSplitter::Notification(AComponent, Operation);
    if (Operation != vcl::opRemove) return;
    if (AComponent == FAction) {
        // Freed (still whole while it tells) or only moved to another owner: either way it lets go of the toggle,
        // and neither keeps the other among those it tells.
        ReleaseAction();
        RemoveFreeNotification(FAction);
        FAction = nullptr;
    }
    if (FControl && vcl::ControlOf(FControl) == AComponent) FControl = nullptr;
}

void TRySplitter::Toggle() {
    vcl::CallEvent(FOldOnDblClick, static_cast<QObject*>(this));
    if (!FControl) return;
    if (Horizontal()) {
        // Height toggles on an exact match: only a control at FHideMinSize is restored, any other
        // height collapses.
        const int height = FControl->height() == FHideMinSize ? FControlHeight : FHideMinSize;
        SetSize(FControl, FControl->width(), height);
        SetTop(Align() == vcl::alTop ? FControl->y() + FControl->height() : FControl->y());
    } else {
        const int width = FControl->width();
        // Width goes by range instead. Loaded at 200, the control returns to 200 from 80 or from
        // 300 and collapses from 150.
        const bool restore = width < FControlWidth / 2.0 || width >= FControlWidth * 1.5;
        SetSize(FControl, restore ? FControlWidth : FHideMinSize, FControl->height());
        SetLeft(Align() == vcl::alRight ? FControl->x() : FControl->x() + FControl->width());
    }
}

void TRySplitter::MouseDown(QMouseEvent* event) {
    const bool consumed = FDBState;
    FDBState = false;
    if (!consumed) vcl::TSplitter::MouseDown(event);
}

void TRySplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!FAutoResize) {
        vcl::TSplitter::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (Horizontal())
        setCursor(p.x() >= FX1 && p.x() <= FX2 ? Qt::SizeVerCursor : Qt::PointingHandCursor);
    else
        setCursor(p.y() >= FY1 && p.y() <= FY2 ? Qt::SizeHorCursor : Qt::PointingHandCursor);
    vcl::TSplitter::mouseMoveEvent(event);
    if (cursor().shape() == Qt::ArrowCursor) setCursor(Qt::PointingHandCursor);
}

void TRySplitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool across = Horizontal();
    // One colour band per pixel of the bar's thickness.
    const int thickness = across ? height() : width();
    for (int i = 0; i < thickness; ++i) {
        // Runs from 0 at the first band to 1 at the last; thickness 1 would divide by zero. In a
        // bar 7 thick going from 255 to 192, band 3 has t = 0.5 and the value 224.
        const double t = thickness > 1 ? double(i) / (thickness - 1) : 0;
        const QColor band(FColorA.red() + int((FColorB.red() - FColorA.red()) * t),
                          FColorA.green() + int((FColorB.green() - FColorA.green()) * t),
                          FColorA.blue() + int((FColorB.blue() - FColorA.blue()) * t));
        if (across)
            p.fillRect(0, i, width(), 1, band);
        else
            p.fillRect(i, 0, 1, height(), band);
    }
    if (!isEnabled()) return;
    // Ten dots 4 apart span 38 pixels, so starting 20 before the middle roughly centres them: a
    // bar 200 long has them from 80 to 118.
    const int along = (across ? width() : height()) / 2 - 20;
    const int cross = (thickness - 2) / 2;
    for (int i = 0; i < 10; ++i) {
        const int a = along + i * 4;
        const int x = across ? a : cross, y = across ? cross : a;
        p.fillRect(x, y, 2, 2, cl3DDkShadow);
        p.fillRect(x + 1, y + 1, 2, 2, Qt::white);
        p.fillRect(x, y, 1, 1, FColorA);
    }
    if (across) {
        FX1 = along;
        FX2 = along + 9 * 4 + 2;
    } else {
        FY1 = along;
        FY2 = along + 9 * 4 + 2;
    }
}

} // namespace controls
