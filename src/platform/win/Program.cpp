/*
 * Finds, ends and restarts the running process, and turns SIGUSR1 and SIGUSR2 into calls of a
 * handler. The signal handler only writes a byte to a pipe; a socket notifier reads it in the
 * event loop, where ordinary code may run. The pipe is opened once and shared by later watchers.
 */
#include "platform/win/Program.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace win {

namespace {

// Written by the signal handler, read in the thread of the watching context.
int g_tracePipe[2] = {-1, -1};

void OnTraceSignal(int sig) {
    const char c = sig == SIGUSR1 ? '1' : '0';
    // write may be called in a signal handler. When the pipe is full the byte is dropped, as
    // blocking here could hang the process.
    [[maybe_unused]] const ssize_t n = ::write(g_tracePipe[1], &c, 1);
}

bool OpenTracePipe() {
    if (g_tracePipe[0] >= 0) return true;
    if (::pipe(g_tracePipe) != 0) return false;
    ::fcntl(g_tracePipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_tracePipe[1], F_SETFL, O_NONBLOCK);
    // Installed after the pipe exists, so the handler always has a descriptor to write to.
    struct sigaction sa = {};
    sa.sa_handler = OnTraceSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR1, &sa, nullptr);
    sigaction(SIGUSR2, &sa, nullptr);
    return true;
}

} // namespace

QString ExecutablePath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool HasStandardOutput() {
    return ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

void EndProcess(int code) {
    std::_Exit(code);
}

void RestartProgram() {
    QProcess::startDetached(ExecutablePath(), {});
    EndProcess(0);
}

bool WatchTraceSignals(QObject* context, TraceSwitchHandler handler) {
    static QPointer<QSocketNotifier> notifier;
    if (!context || !OpenTracePipe()) return false;
    // The old notifier goes first, as both would watch the same descriptor.
    delete notifier;
    // Signals that came while no one watched are not for the new handler.
    char c;
    while (::read(g_tracePipe[0], &c, 1) == 1) {
    }
    notifier = new QSocketNotifier(g_tracePipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler = std::move(handler)] {
        char c;
        while (::read(g_tracePipe[0], &c, 1) == 1)
            if (handler) handler(c == '1');
    });
    return true;
}

} // namespace win
