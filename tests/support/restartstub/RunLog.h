#pragma once
// The run log of the restart stubs: the file named by RESTARTSTUB_LOG, one line per event. The stubs append
// to it; the tests read its lines.

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace runlog {

inline QByteArray& FileName() {
    static QByteArray name;
    return name;
}

inline bool Append(const QByteArray& line) {
    std::FILE* f = std::fopen(FileName().constData(), "a");
    if (!f) return false;
    std::fputs(QByteArray(line + '\n').constData(), f);
    return std::fclose(f) == 0;
}

// Starts a stub's run: appends "run <number of arguments>", and "exit handler" when the process ends
// normally. `first` tells whether the log was empty. False when there is no log to write.
inline bool Start(int argc, bool& first) {
    FileName() = qgetenv("RESTARTSTUB_LOG");
    if (FileName().isEmpty()) return false;
    first = QFile(QString::fromLocal8Bit(FileName())).size() == 0;
    if (!Append("run " + QByteArray::number(argc - 1))) return false;
    std::atexit([] { Append("exit handler"); });
    return true;
}

// The lines of the log at `path`.
inline QByteArrayList Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArrayList();
    QByteArrayList out = f.readAll().split('\n');
    out.removeAll(QByteArray());
    return out;
}

} // namespace runlog
