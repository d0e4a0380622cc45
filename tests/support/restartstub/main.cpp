// restartstub: the test tool of the program restart. Each run appends "run <number of arguments>" to the
// file named by RESTARTSTUB_LOG; the first run (empty file) then restarts the program, a later one ends
// normally, and the exit handlers of a normal end append "exit handler".

#include "platform/win/Program.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray g_log;

bool Append(const QByteArray& line) {
    std::FILE* f = std::fopen(g_log.constData(), "a");
    if (!f) return false;
    std::fputs(QByteArray(line + '\n').constData(), f);
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    g_log = qgetenv("RESTARTSTUB_LOG");
    if (g_log.isEmpty()) return 2;
    const bool first = QFile(QString::fromLocal8Bit(g_log)).size() == 0;
    if (!Append("run " + QByteArray::number(argc - 1))) return 2;
    std::atexit([] { Append("exit handler"); });
    if (first) win::RestartProgram();
    return 0;
}
