#pragma once
// Turns a hang into a failure. A HangGuard that still exists after `seconds` prints what it guards and ends
// the test process: a thread that blocks forever cannot be unwound otherwise. The bound sits far above any
// honest run time; it is never a measurement.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class HangGuard {
public:
    explicit HangGuard(const char* what, int seconds = 120);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_left;
    bool m_done = false;
    std::thread m_watchdog;
};

// Handles the calling thread's events until `done` answers true; looks again at least every 10 ms.
void ProcessEventsUntil(const std::function<bool()>& done);
