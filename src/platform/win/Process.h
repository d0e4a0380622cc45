#pragma once
// Starting programs: with an argument list, never through a shell. A wait keeps the Qt event loop
// running (timers fire, windows repaint), so the caller must guard what the wait may free or re-enter.

#include <QString>
#include <QStringList>
#include <functional>

namespace win {

struct ProcessResult {
    bool Started = false; // the program was found and began to run
    int ExitCode = -1;    // its exit code; -1 while unknown
    bool Crashed = false; // it ended through a signal
    QString ErrorText;    // why the start failed or the program crashed
};

// A program given as a drive path ("C:\...\setup.exe") is mapped through the drive map first; a name
// without a folder is searched in PATH. An empty `workDir` keeps ours.
ProcessResult StartAndWait(const QString& program, const QStringList& args, const QString& workDir = QString());

// Starts without waiting and returns once the start succeeded or failed. The program outlives this
// process; when it ends while our event loop still runs, `onFinished` (if given) gets its result.
// Nothing stays allocated once the program has ended and the application is gone, whether or not an
// event loop ran in between.
ProcessResult StartNoWait(const QString& program, const QStringList& args, const QString& workDir = QString(),
                          std::function<void(const ProcessResult&)> onFinished = {});

// Starts without waiting, like StartNoWait without `onFinished`; `processId` gets the program's id.
ProcessResult StartDetached(const QString& program, const QStringList& args, qint64& processId,
                            const QString& workDir = QString());
// Asks the program with this id (one that we started) to end and waits up to `waitMs` for it to go; true
// when it is gone.
bool EndProgram(qint64 processId, int waitMs);

// Splits the parameters of a Windows command line into arguments by the rules of the Microsoft C
// run-time: blanks and tabs separate outside quotes; 2n backslashes before a quote give n backslashes and
// the quote opens or closes a quoted part, 2n+1 give n and a literal quote; other backslashes stay; inside
// a quoted part "" gives a literal quote; "" alone is an empty argument.
QStringList SplitParameters(const QString& parameters);
// A whole command line: the program name first (up to the next quote when it begins with one, else up
// to the first blank, without backslash rules), then its parameters as above.
QStringList SplitCommandLine(const QString& commandLine);

} // namespace win
