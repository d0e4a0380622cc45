#pragma once
// Debug trace to the debugger output, switched on and off at run time by messages 7573 and 7574
// (from another program: SIGUSR1 and SIGUSR2 sent by the same user).

#include <QString>

namespace core {

constexpr unsigned WM_DEBUGTRACE_ON = 7573;
constexpr unsigned WM_DEBUGTRACE_OFF = 7574;

// Writes "Source:Text" (or Text when Source is blank) when the trace is on; texts longer than 500
// characters go out as numbered chunks in the frame "marker|*_*|n|*_*|id|*_*|chunk".
void DebugTrace(const QString& Text, const QString& Source = QString());

bool DebugTraceEnabled();
void SetDebugTraceEnabled(bool on);

// Watches the application's event stream for 7573/7574 (any receiver) and turns SIGUSR1/SIGUSR2
// into those messages on the main thread; once per application (the program's start-up calls it). Needs a
// QCoreApplication.
void InstallDebugTraceSwitch();

} // namespace core
