#pragma once
// A stand-in for a SQL Server connection, for the statements the general component sends there: while it
// lives, connections with the driver "MSSQL" reach it instead of ODBC. Every statement and transaction step
// is written to its log; a statement whose text starts with an answered prefix returns one row of one
// column, one that starts with a failing prefix raises the server's error.

#include "platform/db/Driver.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class RecordingServer {
public:
    RecordingServer();
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    // The answer to statements that start with `start` (the latest given wins).
    void Answer(const QString& start, const QVariant& value);
    void Fail(const QString& start, const QString& message);
    // Statements only (no transaction steps), as the server received them, in order.
    QStringList Statements() const;
    // Statements and transaction steps ("<start>", "<commit>", "<commit retaining>", "<rollback>",
    // "<rollback retaining>").
    QStringList log;
    void Clear() { log.clear(); }

    struct Reply {
        QString start;
        QVariant value;
        QString error;
    };
    std::vector<Reply> replies;

private:
    db::ConnectionFactory m_old;
};
