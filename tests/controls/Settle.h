#pragma once
// Lets the event loop run: posted events and deferred deletions, `rounds` times.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

inline void Settle(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}
