/*
 * Turns drag events on a list's viewport into steady scrolling. The event filter hands drag moves
 * to DragOver, which starts the timer; each Tick then asks DragPoint for the mouse position and
 * either scrolls one step or calls Stop. The timer is needed because a mouse held still or outside
 * the viewport gives no dependable stream of move events.
 */
#include "controls/RyListDragScroll.h"

#include "platform/vcl/ExtCtrls.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QDragMoveEvent>
#include <QGuiApplication>
#include <QListView>
#include <QScrollBar>

namespace controls {

TListDragScroll::TListDragScroll(QAbstractItemView* List, vcl::TTimer* Timer)
    : QObject(List), FList(List), FTimer(Timer) {
    // This scrolling replaces the view's own.
    List->setAutoScroll(false);
    List->viewport()->installEventFilter(this);
    // An item dropped in the list ends the drag.
    connect(List->model(), &QAbstractItemModel::rowsMoved, this, &TListDragScroll::Stop);
    DragPoint = [this](QPoint& At) {
        if (!FList) return false;
        At = FList->viewport()->mapFromGlobal(QCursor::pos());
        return bool(QGuiApplication::mouseButtons() & Qt::LeftButton);
    };
}

int TListDragScroll::EdgeBand() const {
    // A margin of 16 gives a band of 8 pixels; a margin of 6 gives the minimum of 4.
    return FList ? std::max(4, FList->autoScrollMargin() / 2) : 0;
}

QScrollBar* TListDragScroll::Bar() const {
    // A list that wraps its items top to bottom lays its lines out side by side.
    const auto* list = qobject_cast<const QListView*>(FList.data());
    if (list && list->flow() == QListView::TopToBottom && list->isWrapping()) return FList->horizontalScrollBar();
    return FList->verticalScrollBar();
}

bool TListDragScroll::DragOver(const QObject* Source, const QPoint&) {
    if (!FList || Source != FList) return false;
    if (!FTimer->Enabled()) FTimer->SetEnabled(true);
    return true;
}

void TListDragScroll::Stop() {
    FTimer->SetEnabled(false);
}

void TListDragScroll::Tick() {
    QPoint at;
    if (!FList || !DragPoint || !DragPoint(at)) {
        Stop();
        return;
    }
    const int band = EdgeBand();
    // With a viewport 200 high and a band of 8, y below 8 scrolls back, y from 192 on scrolls
    // forward, and 8 to 191 stops the timer until the next drag move starts it again.
    if (at.y() < band)
        Bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() >= FList->viewport()->height() - band)
        Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else
        Stop();
}

bool TListDragScroll::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        const auto* drag = static_cast<QDragMoveEvent*>(event);
        DragOver(drag->source(), drag->position().toPoint());
        break;
    }
    case QEvent::Drop:
        Stop();
        break;
    default:
        break;
    }
    // The event is passed on unconsumed, so the view still handles the drag and the drop itself.
    return QObject::eventFilter(watched, event);
}

} // namespace controls
