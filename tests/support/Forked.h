#pragma once
// Runs a piece of a test in a child process forked from the test's own, so that a crash or a hang ends only that
// piece: the child inherits everything the parent has set up, runs `body` and hands back the text it answers.
// A child that is still running after `seconds` is killed; the bound sits far above any honest run time.

#include <QDeadlineTimer>
#include <QString>
#include <functional>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

struct ForkedResult {
    bool exited = false; // ended through _exit (0: body returned, 3: it threw)
    int exitCode = -1;
    int signal = 0; // the signal that ended it
    bool hung = false;
    QString output;

    bool ok() const { return exited && exitCode == 0 && !hung; }
    // What went wrong, for a failure message.
    QString failure() const {
        if (hung) return QStringLiteral("hung (killed)");
        if (signal)
            return QStringLiteral("crashed with signal %1 (%2)")
                .arg(signal)
                .arg(QString::fromLatin1(strsignal(signal)));
        if (exitCode == 3) return QStringLiteral("threw a C++ exception out of the script: ") + output;
        if (exitCode != 0) return QStringLiteral("ended with exit code %1").arg(exitCode);
        return {};
    }
};

inline ForkedResult RunForked(const std::function<QString()>& body, int seconds = 60) {
    ForkedResult r;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return r;
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return r;
    }
    if (pid == 0) {
        close(fds[0]);
        int code = 0;
        QByteArray out;
        try {
            out = body().toUtf8();
        } catch (const std::exception& e) {
            out = e.what();
            code = 3;
        } catch (...) {
            code = 3;
        }
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n = write(fds[1], out.constData() + done, size_t(out.size() - done));
            if (n <= 0) break;
            done += n;
        }
        // no destructors, no exit handlers: the parent owns all of that
        _exit(code);
    }
    close(fds[1]);
    QByteArray out;
    const QDeadlineTimer deadline(std::chrono::seconds{seconds});
    for (;;) {
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            r.hung = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status) && !r.hung) {
        r.signal = WTERMSIG(status);
    }
    r.output = QString::fromUtf8(out);
    return r;
}
