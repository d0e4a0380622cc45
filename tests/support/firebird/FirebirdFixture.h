#pragma once
// A fresh embedded Firebird database in a temporary folder: no server process, no password. It holds the
// stand-ins of the family's server objects that tests need: the generator GEN_TEST and the selectable
// procedure SP_GEN_ID(GEN_NAME, INCREMENT = 0) returning GEN_VALUE (a counter is read with the name alone).

#include "platform/db/Driver.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace db {
class TADConnection;
}

namespace fbtest {

class FirebirdDatabase {
public:
    FirebirdDatabase();
    ~FirebirdDatabase();
    FirebirdDatabase(const FirebirdDatabase&) = delete;
    FirebirdDatabase& operator=(const FirebirdDatabase&) = delete;

    const QString& path() const { return m_path; }
    db::ConnectParams params() const;
    std::unique_ptr<db::Connection> connect() const;
    // Points a connection component at the database (driver "IB", SYSDBA, UTF8) and opens it.
    void open(db::TADConnection& connection) const;
    // Runs statements, each in its own committed transaction.
    void exec(const QStringList& statements) const;

private:
    QString m_dir;
    QString m_path;
};

// Points the embedded engine's lock files to a folder of this user (once per process).
void prepareEmbeddedEngine();

// Base of test suites that share one database: made before the suite's first test, removed after its last.
class FirebirdSuite : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static FirebirdDatabase& database();

private:
    static FirebirdDatabase* s_db;
};

} // namespace fbtest
