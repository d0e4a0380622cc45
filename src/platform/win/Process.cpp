/*
 * Starts programs through QProcess and takes Windows command lines apart. Each start goes through
 * Prepare, and its outcome becomes a ProcessResult, by Finished or FailedStart where a QProcess
 * has something to report. StartAndWait runs a nested event loop until the end. StartNoWait with a
 * callback keeps its QProcess in the Watched list until the program ends, or until DeleteEnded
 * clears up when the application goes. Both public splitters hand the arguments to SplitArgs.
 */
#include "platform/win/Process.h"

#include "platform/win/DriveMap.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <signal.h>

namespace win {

namespace {

// Declared ahead because Watched registers it and it calls Watched itself.
void DeleteEnded();

// Input comes from the null device, so a program that reads gets end of file instead of waiting on
// our input. Forwarded channels let it write straight to our output, so no pipe has to be drained
// here.
void Prepare(QProcess& p, const QString& program, const QStringList& args, const QString& workDir) {
    p.setProgram(LocalPath(program));
    p.setArguments(args);
    if (!workDir.isEmpty()) p.setWorkingDirectory(LocalPath(workDir));
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
}

// An exit code means nothing after a crash, so -1 stands in for it.
ProcessResult Finished(const QProcess& p) {
    ProcessResult r;
    r.Started = true;
    r.Crashed = p.exitStatus() == QProcess::CrashExit;
    r.ExitCode = r.Crashed ? -1 : p.exitCode();
    if (r.Crashed) r.ErrorText = p.errorString();
    return r;
}

// Started stays false and ExitCode -1 by their defaults. Call it before the QProcess is deleted,
// since the text comes from there.
ProcessResult FailedStart(const QProcess& p) {
    ProcessResult r;
    r.ErrorText = p.errorString();
    return r;
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Reads the arguments of `s` from `pos` on.
QStringList SplitArgs(const QString& s, qsizetype pos) {
    QStringList args;
    const qsizetype n = s.size();
    while (true) {
        while (pos < n && IsBlank(s[pos]))
            ++pos;
        if (pos >= n) break;
        QString arg;
        // Quotes may open and close in the middle of an argument: a" "b gives the one argument a
        // b.
        bool quoted = false;
        while (pos < n && (quoted || !IsBlank(s[pos]))) {
            if (s[pos] == u'\\') {
                qsizetype count = 0;
                while (pos < n && s[pos] == u'\\')
                    ++count, ++pos;
                // Three backslashes and a quote give one backslash and a literal quote. With two,
                // the quote is left in place and the next round lets it open or close a quoted
                // part.
                if (pos < n && s[pos] == u'"') {
                    arg += QString(count / 2, u'\\');
                    if (count % 2) {
                        arg += u'"';
                        ++pos;
                    }
                } else {
                    arg += QString(count, u'\\');
                }
            } else if (s[pos] == u'"') {
                // "a""b" gives a"b, and the quoted part stays open after the doubled quote.
                if (quoted && pos + 1 < n && s[pos + 1] == u'"') {
                    arg += u'"';
                    pos += 2;
                } else {
                    quoted = !quoted;
                    ++pos;
                }
            } else {
                arg += s[pos++];
            }
        }
        // Appended even when empty, which is how "" becomes an argument. An unclosed quote takes
        // the rest of the text.
        args << arg;
    }
    return args;
}

// Watched programs not deleted yet. When the application goes, those that ended are deleted (no event
// loop may have run since their end or since their delete was posted); those still running stay, as
// deleting them would kill them.
QList<QProcess*>& Watched() {
    // Registered once, at the first use. The list is never destroyed, so a late destroyed handler
    // can still reach it.
    static auto* const list = [] {
        qAddPostRoutine(DeleteEnded);
        return new QList<QProcess*>;
    }();
    return *list;
}

// Dropping the connections also drops the destroyed handler, which would otherwise change the list
// while this loop walks it. That is why the entry is erased here by hand.
void DeleteEnded() {
    QList<QProcess*>& list = Watched();
    for (auto it = list.begin(); it != list.end();) {
        QProcess* p = *it;
        QObject::disconnect(p, nullptr, nullptr, nullptr); // no callback while the application goes
        p->waitForFinished(0);                             // takes up an end the event loop did not see
        if (p->state() == QProcess::NotRunning) {
            delete p;
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

ProcessResult StartAndWait(const QString& program, const QStringList& args, const QString& workDir) {
    QProcess p;
    Prepare(p, program, args, workDir);
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        // An error that leaves the program running must not end the wait; then the finished signal
        // does.
        if (e == QProcess::FailedToStart) failed = true;
        if (p.state() == QProcess::NotRunning) loop.quit();
    });
    p.start();
    // A start that failed at once has already called quit, which does nothing before exec.
    // Entering the loop then would wait forever.
    if (!failed && p.state() != QProcess::NotRunning) loop.exec();
    if (failed) return FailedStart(p);
    return Finished(p);
}

ProcessResult StartNoWait(const QString& program, const QStringList& args, const QString& workDir,
                          std::function<void(const ProcessResult&)> onFinished) {
    if (!onFinished) {
        // Nothing stays behind: the program is no child of ours and outlives us.
        QProcess starter;
        Prepare(starter, program, args, workDir);
        if (!starter.startDetached()) return FailedStart(starter);
        ProcessResult r;
        r.Started = true;
        return r;
    }
    // Watched: never parented nor deleted while the program runs, so that ending this program does not
    // kill it.
    auto* p = new QProcess;
    Prepare(*p, program, args, workDir);
    p->start();
    // Blocks without a time limit until the start has succeeded or failed. Only a started program
    // enters the list.
    if (!p->waitForStarted(-1)) {
        const ProcessResult r = FailedStart(*p);
        delete p;
        return r;
    }
    Watched().append(p);
    // Keeps the list free of dangling pointers, whoever deletes the process.
    QObject::connect(p, &QObject::destroyed, [p] { Watched().removeOne(p); });
    QObject::connect(p, &QProcess::finished, p, [p, onFinished = std::move(onFinished)] {
        onFinished(Finished(*p));
        // Deleted later because this runs inside a signal of p itself.
        p->deleteLater();
    });
    ProcessResult r;
    r.Started = true;
    return r;
}

ProcessResult StartDetached(const QString& program, const QStringList& args, qint64& processId,
                            const QString& workDir) {
    processId = 0;
    QProcess starter;
    Prepare(starter, program, args, workDir);
    if (!starter.startDetached(&processId)) return FailedStart(starter);
    ProcessResult r;
    r.Started = true;
    return r;
}

bool EndProgram(qint64 processId, int waitMs) {
    // To kill, 0 means our own process group and a negative number other groups, so neither may
    // get through.
    if (processId <= 0) return false;
    // A program that has ended but is not reaped yet has no executable any more.
    const auto gone = [processId] {
        return QFileInfo(QStringLiteral("/proc/%1/exe").arg(processId)).symLinkTarget().isEmpty();
    };
    // No such process means it is gone already, which counts as success.
    if (::kill(pid_t(processId), SIGTERM) != 0 && errno == ESRCH) return true;
    const QDeadlineTimer deadline(waitMs);
    // Looks before it checks the time, so a wait of 0 still gets one answer. The sleep blocks this
    // thread and no events run.
    while (!gone()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

QStringList SplitParameters(const QString& parameters) {
    return SplitArgs(parameters, 0);
}

QStringList SplitCommandLine(const QString& commandLine) {
    const QString& s = commandLine;
    qsizetype pos = 0;
    while (pos < s.size() && IsBlank(s[pos]))
        ++pos;
    if (pos >= s.size()) return QStringList();
    QString program;
    if (s[pos] == u'"') {
        const qsizetype close = s.indexOf(u'"', pos + 1);
        // Without a closing quote the program name is the rest of the line.
        program = s.mid(pos + 1, close < 0 ? -1 : close - pos - 1);
        pos = close < 0 ? s.size() : close + 1;
    }
    // Text right after the closing quote still belongs to the name: "C:\a b"c /x gives C:\a bc and
    // then /x.
    while (pos < s.size() && !IsBlank(s[pos]))
        program += s[pos++];
    return QStringList{program} + SplitArgs(s, pos);
}

} // namespace win
