#pragma once
// Scrolls a list while an item dragged within it is held at its top or bottom edge or beyond: a timer started by
// the drag moves the list one line a tick toward the mouse and stops once the mouse is back inside, the drop is
// made or the mouse button is let go.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QAbstractItemView;
class QScrollBar;

namespace vcl {
class TTimer;
}

namespace controls {

class TListDragScroll : public QObject {
    Q_OBJECT
public:
    // `Timer` (the caller's, which keeps its interval) ticks the scrolling: its OnTimer should call Tick.
    TListDragScroll(QAbstractItemView* List, vcl::TTimer* Timer);

    // Where the dragged mouse is, in the list's viewport, and whether its button is still held. Set by tests;
    // the default reads the cursor and the mouse buttons.
    std::function<bool(QPoint& At)> DragPoint;

    // A drag moved over the list at `At` (viewport): accepted only from the list itself, and then the timer runs.
    bool DragOver(const QObject* Source, const QPoint& At);
    // One tick: one line up while the mouse is above the list or in its top band, one line down while below it or
    // in its bottom band; otherwise the timer stops.
    void Tick();
    void Stop();
    // The band inside the list's top and bottom edges that scrolls like the outside.
    int EdgeBand() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollBar* Bar() const;
    QPointer<QAbstractItemView> FList;
    vcl::TTimer* FTimer;
};

} // namespace controls
