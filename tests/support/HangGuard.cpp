/*
 * A watchdog thread aborts the process unless the destructor wakes it in time; the event loop has
 * no bound of its own.
 */
#include "support/HangGuard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

HangGuard::HangGuard(const char* what, int seconds) {
    m_watchdog = std::thread([this, what, seconds] {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Testing m_done also covers a guard destroyed before the wait began.
        if (m_left.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) return;
        std::fprintf(stderr, "HangGuard: %s did not end within %d s\n", what, seconds);
        std::fflush(stderr);
        std::abort();
    });
}

HangGuard::~HangGuard() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_left.notify_all();
    // The thread uses members that are destroyed next.
    m_watchdog.join();
}

void ProcessEventsUntil(const std::function<bool()>& done) {
    QTimer tick;
    // Without ticks, WaitForMoreEvents could block on after done would answer true.
    tick.start(10);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
