#pragma once
// This program's own process: its file, its standard output, its end and its restart, and the requests of
// other programs of the same user to switch its debug trace (SIGUSR1: on, SIGUSR2: off).

#include <QString>
#include <functional>

class QObject;

namespace win {

// The running program's file: the application's when there is an application object, else the process's
// executable with links resolved.
QString ExecutablePath();

// True while the standard output is open (a program may be started without one).
bool HasStandardOutput();

// Ends the process at once with `code`: no exit handlers, no destructors, no more events.
[[noreturn]] void EndProcess(int code);
// Starts a new copy of the program without arguments, then ends this one at once with code 0.
[[noreturn]] void RestartProgram();

using TraceSwitchHandler = std::function<void(bool on)>;
// From now on each SIGUSR1 or SIGUSR2 the process receives calls `handler` (true for SIGUSR1) in the
// thread of `context`, while `context` lives; a later call replaces the handler and its context. False
// when the signals cannot be watched.
bool WatchTraceSignals(QObject* context, TraceSwitchHandler handler);

} // namespace win
