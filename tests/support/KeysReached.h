#pragma once
// Records the keys whose presses reach a widget (its own, and those its children leave to it) while it lives.

#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>

class KeysReached : public QObject {
public:
    explicit KeysReached(QObject* watched) : m_watched(watched) { watched->installEventFilter(this); }
    ~KeysReached() override {
        if (m_watched) m_watched->removeEventFilter(this);
    }
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
        return false;
    }

private:
    QPointer<QObject> m_watched;
};
