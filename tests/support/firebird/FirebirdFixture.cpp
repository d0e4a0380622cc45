/*
 * Creates a throwaway database through Firebird's embedded engine and hands out connections to it,
 * as a driver connection or by opening a component. The constructor settles the lock folder before
 * it touches the engine, then runs its set-up statements through exec(), the same path that tests
 * use for their own SQL. Suites share one database through a static pointer, filled by whichever
 * of SetUpTestSuite() and database() runs first.
 */
#include "support/firebird/FirebirdFixture.h"

#include "platform/db/ADConnection.h"
#include "platform/db/Firebird.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace fbtest {

void prepareEmbeddedEngine() {
    // The engine keeps its lock files in FIREBIRD_LOCK (default /tmp/firebird, which may belong to another
    // user); a folder of our own keeps the tests independent of that. The engine reads it once per process.
    static const bool done = [] {
        // A folder already set in the environment is kept.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            const QString dir =
                QDir::tempPath() +
                QStringLiteral("/mirlet-fblock-%1").arg(qEnvironmentVariable("USER", QStringLiteral("u")));
            QDir().mkpath(dir);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
        }
        return true;
    }();
    (void)done;
}

FirebirdDatabase::FirebirdDatabase() {
    prepareEmbeddedEngine();
    // The random part of the name keeps test processes that run at the same time apart.
    m_dir = QDir::tempPath() + QStringLiteral("/mirlet-fb-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(m_dir);
    m_path = m_dir + QStringLiteral("/test.fdb");
    db::fbCreateDatabase(m_path, QStringLiteral("SYSDBA"), QString(), QStringLiteral("UTF8"));
    // The procedure builds its query as text because the generator's name is a parameter. An
    // INCREMENT of 0 reads the counter without moving it, and SUSPEND returns the value as a row.
    exec({QStringLiteral("CREATE SEQUENCE GEN_TEST"),
          QStringLiteral("CREATE PROCEDURE SP_GEN_ID (GEN_NAME VARCHAR(63), INCREMENT BIGINT = 0) "
                         "RETURNS (GEN_VALUE BIGINT) AS BEGIN "
                         "EXECUTE STATEMENT 'SELECT GEN_ID(' || GEN_NAME || ', ' || INCREMENT || ') FROM RDB$DATABASE' "
                         "INTO :GEN_VALUE; SUSPEND; END")});
}

FirebirdDatabase::~FirebirdDatabase() {
    QDir(m_dir).removeRecursively();
}

db::ConnectParams FirebirdDatabase::params() const {
    db::ConnectParams p;
    p.database = m_path;
    p.user = QStringLiteral("SYSDBA");
    p.characterSet = QStringLiteral("UTF8");
    return p;
}

std::unique_ptr<db::Connection> FirebirdDatabase::connect() const {
    auto c = db::createConnection(QStringLiteral("IB"));
    c->open(params());
    return c;
}

void FirebirdDatabase::open(db::TADConnection& connection) const {
    connection.SetDriverName(QStringLiteral("IB"));
    connection.Params().SetValues(QStringLiteral("Database"), m_path);
    connection.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    connection.Params().SetValues(QStringLiteral("CharacterSet"), QStringLiteral("UTF8"));
    connection.Open();
}

void FirebirdDatabase::exec(const QStringList& statements) const {
    auto c = connect();
    for (const QString& sql : statements) {
        // A table must be committed before later statements can fill it, hence a transaction per
        // statement.
        auto tr = c->createTransaction(db::TransactionOptions{});
        tr->start();
        auto s = c->createStatement(tr.get());
        s->prepare(sql);
        s->execute({});
        // The statement was created on this transaction, so it is released before the commit.
        s.reset();
        tr->commit();
    }
}

FirebirdDatabase* FirebirdSuite::s_db = nullptr;

void FirebirdSuite::SetUpTestSuite() {
    if (!s_db) s_db = new FirebirdDatabase();
}

void FirebirdSuite::TearDownTestSuite() {
    delete s_db;
    // The pointer is shared by the suites derived from this class; clearing it lets the next one
    // create a fresh database.
    s_db = nullptr;
}

FirebirdDatabase& FirebirdSuite::database() {
    if (!s_db) s_db = new FirebirdDatabase();
    return *s_db;
}

} // namespace fbtest
