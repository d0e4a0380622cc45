#pragma once
// The stand-in ODBC driver as tests use it: a reply file written in a folder of the test (FakeOdbcDriver.cpp
// tells its format) and the statements the driver ran. A test target that uses it depends on the target
// fakeodbc and defines FAKEODBC_PATH as the driver library's path.

#include <QFile>
#include <QTemporaryDir>

struct FakeOdbcReplies {
    QTemporaryDir dir;
    QString file = dir.filePath("replies.txt");
    explicit FakeOdbcReplies(const char* replies) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write(replies);
    }
    // The statements run so far, one a line.
    QByteArray Log() const {
        QFile f(file + ".log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString DriverPath() { return QStringLiteral(FAKEODBC_PATH); }
};
