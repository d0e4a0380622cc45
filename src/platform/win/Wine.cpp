/*
 * Chooses between running a program directly and running it through Wine, and finds the Wine parts
 * this needs. StartProgramAndWait and StartProgramNoWait both go through CommandFor, which asks
 * WineRunner for the loader and looks at the program's first two bytes. WineRunner builds on
 * WineProgram and on a probe whose answer is kept for the life of the process. Only the waiting
 * variant goes on to wait for the Wine server, and only after a program that did start through
 * Wine.
 */
#include "platform/win/Wine.h"

#include "platform/rtl/Environment.h"
#include "platform/win/DriveMap.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace win {

namespace {

struct Command {
    QString Program;
    QStringList Args;
    bool ThroughWine = false;
};

// The program's path becomes Wine's first argument, already mapped to a local path; the other
// arguments go through unmapped. A program started directly keeps its path as given.
Command CommandFor(const QString& program, const QStringList& args) {
    const QString wine = WineRunner();
    if (wine.isEmpty() || !IsWindowsProgram(LocalPath(program))) return {program, args, false};
    return {wine, QStringList{LocalPath(program)} + args, true};
}

// Debian's "wine" starts Wine's 32-bit loader whenever Wine's 32-bit part is installed. On a machine whose
// kernel runs no 32-bit programs that loader cannot start, so nothing would run; the 64-bit loader beside it
// still runs 64-bit Windows programs.
const char kLoader32[] = "/usr/lib/wine/wine";
const char kLoader64[] = "/usr/lib/wine/wine64";

bool Loader32Starts() {
    // Static, so the probe runs once and later callers get the stored answer. Only the start
    // counts: the exit code is not looked at, and a loader that hangs after starting still gives
    // true.
    static const bool starts = [] {
        if (!QFileInfo(QString::fromLatin1(kLoader32)).isExecutable()) return false;
        QProcess probe;
        probe.setStandardInputFile(QProcess::nullDevice());
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QString::fromLatin1(kLoader32), {QStringLiteral("--version")});
        const bool started = probe.waitForStarted(10000);
        if (started && !probe.waitForFinished(10000)) probe.kill();
        probe.waitForFinished(1000);
        return started;
    }();
    return starts;
}

} // namespace

bool Wine32BitRuns() {
    return Loader32Starts();
}

QString WineProgram() {
    QString program;
    // An unset variable means the default name, while one set to nothing or to blanks ends in an
    // empty result below.
    if (!rtl::FindEnvironmentVariable(QString::fromLatin1(WineProgramVariable), program))
        program = QStringLiteral("wine");
    program = program.trimmed();
    if (program.isEmpty()) return QString();
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QString WineRunner() {
    const QString wine = WineProgram();
    if (wine.isEmpty() || QFileInfo(wine).fileName() != QLatin1String("wine")) return wine;
    // The test for the file comes first, so a machine without this path does not start the probe.
    if (QFileInfo(QString::fromLatin1(kLoader32)).exists() && !Loader32Starts() &&
        QFileInfo(QString::fromLatin1(kLoader64)).isExecutable())
        return QString::fromLatin1(kLoader64);
    return wine;
}

QString WinePrefix() {
    QString prefix = rtl::GetEnvironmentVariable(WinePrefixVariable);
    if (prefix.isEmpty()) prefix = QDir::homePath() + QStringLiteral("/.wine");
    return QDir::cleanPath(QFileInfo(prefix).absoluteFilePath());
}

QString WineServerProgram() {
    const QString wine = WineProgram();
    if (!wine.isEmpty()) {
        const QFileInfo beside(QFileInfo(wine).absolutePath() + QStringLiteral("/wineserver"));
        if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("wineserver"));
}

bool IsWindowsProgram(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "MZ";
}

bool WaitForWineServer(int timeoutMs) {
    const QString server = WineServerProgram();
    if (server.isEmpty()) return false;
    // "wineserver -w" only waits for the running server; ending it does not touch the server.
    QProcess waiter;
    waiter.setProgram(server);
    waiter.setArguments({QStringLiteral("-w")});
    waiter.setStandardInputFile(QProcess::nullDevice());
    waiter.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&waiter, &QProcess::finished, &loop, &QEventLoop::quit);
    // A failed start emits no finished signal, so it has to end the loop here; an error while the
    // process still runs does not.
    QObject::connect(&waiter, &QProcess::errorOccurred, &loop, [&] {
        if (waiter.state() == QProcess::NotRunning) loop.quit();
    });
    waiter.start();
    timer.start(timeoutMs);
    // After a start that failed at once, quit has already been called, which has no effect on a
    // loop not yet running; entering it then would wait out the whole timeout.
    if (waiter.state() != QProcess::NotRunning) loop.exec();
    if (waiter.state() == QProcess::NotRunning)
        return waiter.exitStatus() == QProcess::NormalExit && waiter.error() != QProcess::FailedToStart;
    waiter.kill();
    waiter.waitForFinished(1000);
    return false;
}

ProcessResult StartProgramAndWait(const QString& program, const QStringList& args, const QString& workDir) {
    const Command c = CommandFor(program, args);
    const ProcessResult r = StartAndWait(c.Program, c.Args, workDir);
    // The result of this wait is dropped: r describes the program itself, even when the server
    // outlasts the limit.
    if (c.ThroughWine && r.Started) WaitForWineServer(WineRegistrySettleMs);
    return r;
}

ProcessResult StartProgramNoWait(const QString& program, const QStringList& args, const QString& workDir) {
    const Command c = CommandFor(program, args);
    return StartNoWait(c.Program, c.Args, workDir);
}

} // namespace win
