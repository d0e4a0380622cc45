// The native drivers: Firebird (embedded), SQLite on real files, ODBC against a closed port and through a
// stand-in ODBC driver that answers from a reply file.
#include "platform/db/Driver.h"
#include "support/fakeodbc/FakeOdbc.h"
#include "support/firebird/FirebirdFixture.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Only the file path is set and the other parameters keep their defaults. The file need not exist:
// SQLite creates it on open, and a second open with the same path reaches the same data.
ConnectParams sqliteParams(const QString& file) {
    ConnectParams p;
    p.database = file;
    return p;
}

// One scanner case: the SQL as written, the text expected once host parameters have become
// question marks, and the names in the order of those marks. A name used twice is listed twice, so
// names and marks pair up one to one.
struct ScanCase {
    const char* sql;
    const char* positional;
    QStringList names;
};

} // namespace

// A colon counts as a parameter only in plain SQL text, so the cases mix real parameters with
// colons in literals, quoted names, comments and procedure bodies. In the UPDATE case :V stands on
// both sides of :ID and the names come out as V, ID, V: binding goes by position, and the value of
// V has to be given for both marks.
TEST(NamedParams, ScannerSkipsLiteralsCommentsAndPsqlBodies) {
    const ScanCase cases[] = {
        {"SELECT * FROM T WHERE A=:A AND B = :B_2", "SELECT * FROM T WHERE A=? AND B = ?", {"A", "B_2"}},
        {"SELECT ':X' FROM T WHERE A=:A", "SELECT ':X' FROM T WHERE A=?", {"A"}},
        {"SELECT 'it''s :X' FROM T WHERE A=:A", "SELECT 'it''s :X' FROM T WHERE A=?", {"A"}},
        {"SELECT \"C:X\" FROM T WHERE A=:A", "SELECT \"C:X\" FROM T WHERE A=?", {"A"}},
        {"SELECT 1 -- :X\nFROM T WHERE A=:A", "SELECT 1 -- :X\nFROM T WHERE A=?", {"A"}},
        {"SELECT /* :X */ 1 FROM T WHERE A=:A", "SELECT /* :X */ 1 FROM T WHERE A=?", {"A"}},
        {"UPDATE T SET A=:V WHERE ID=:ID AND B=:V", "UPDATE T SET A=? WHERE ID=? AND B=?", {"V", "ID", "V"}},
        {"SELECT '10:30' FROM T", "SELECT '10:30' FROM T", {}},
        {"SELECT 'unterminated :X", "SELECT 'unterminated :X", {}},
        // The input list of a block takes host parameters; its body's variables stay.
        {"EXECUTE BLOCK (X INTEGER = :X) RETURNS (Y INTEGER) AS BEGIN Y = :X + 1; SUSPEND; END",
         "EXECUTE BLOCK (X INTEGER = ?) RETURNS (Y INTEGER) AS BEGIN Y = :X + 1; SUSPEND; END",
         {"X"}},
        {"execute block as declare i integer = 0; begin while (:i < 3) do i = :i + 1; end",
         "execute block as declare i integer = 0; begin while (:i < 3) do i = :i + 1; end",
         {}},
        {"-- note :A\n  EXECUTE  BLOCK (V VARCHAR(10) CHARACTER SET UTF8 = :V) AS DECLARE T VARCHAR(10); BEGIN T = :V; "
         "END",
         "-- note :A\n  EXECUTE  BLOCK (V VARCHAR(10) CHARACTER SET UTF8 = ?) AS DECLARE T VARCHAR(10); BEGIN T = :V; "
         "END",
         {"V"}},
        // Definitions of modules take no parameters at all.
        {"CREATE OR ALTER PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = :A; END",
         "CREATE OR ALTER PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = :A; END",
         {}},
        {"RECREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.ID = :X; END",
         "RECREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.ID = :X; END",
         {}},
        // Plain statements are as before, a column called AS-something too.
        {"SELECT ASAD AS A FROM T WHERE ID = :ID", "SELECT ASAD AS A FROM T WHERE ID = ?", {"ID"}},
        {"CREATE TABLE T AS SELECT 1", "CREATE TABLE T AS SELECT 1", {}},
        {"INSERT INTO T (A) VALUES (:A)", "INSERT INTO T (A) VALUES (?)", {"A"}},
    };
    for (const auto& c : cases) {
        const ParsedSql p = parseNamedParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.positional)) << c.sql;
        // The order matters as much as the contents, because values are bound to the marks by
        // index.
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

// Day 0 is 1899-12-30, so 1900-01-01, two days later, is 2.0. The time of day is the fraction of
// the same number.
TEST(DateEncoding, TDateTimeDayNumbers) {
    EXPECT_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(encodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(encodeDate(2024, 2, 29), 45351.0);
    int y, m, d, h, mi, s, ms;
    // The whole part 45351 gives the date and the fraction gives the time: 0.75 of 24 hours is
    // 18:00.
    decodeDate(45351.75, y, m, d);
    decodeTime(45351.75, h, mi, s, ms);
    EXPECT_EQ(QString("%1-%2-%3 %4:%5:%6.%7").arg(y).arg(m).arg(d).arg(h).arg(mi).arg(s).arg(ms),
              QString("2024-2-29 18:0:0.0"));
    // Before 1899-12-30 the time fraction counts forward from the (negative) day.
    decodeTime(-1.25, h, mi, s, ms);
    // The size of the fraction counts: 0.25 of a day is 6 hours. Rounding -1.25 down to day -2
    // would leave 0.75 and give 18 instead.
    EXPECT_EQ(h, 6);
}

// Sessions opened in one test attach to the same database, which is what lets a second session see
// the first one's commits or run into its locks.
class FirebirdDriver : public fbtest::FirebirdSuite {
protected:
    // The order of the members matters: they are destroyed in reverse, so the transaction goes
    // before the connection it belongs to.
    struct Session {
        std::unique_ptr<Connection> con;
        std::unique_ptr<Transaction> tr;
    };
    // The transaction is already started when the session is handed out. A test that commits has
    // to call start() again before its next statement.
    static Session open(TransactionOptions o = {}) {
        Session s;
        s.con = database().connect();
        s.tr = s.con->createTransaction(o);
        s.tr->start();
        return s;
    }
    // For statements whose rows nobody reads: the statement is local and is gone when the call
    // returns. A test that needs rows or the affected count keeps a statement of its own.
    static void run(Session& s, const QString& sql, const std::vector<ParamValue>& params = {}) {
        auto st = s.con->createStatement(s.tr.get());
        st->prepare(sql);
        st->execute(params);
    }
};

TEST_F(FirebirdDriver, TypesRoundTrip) {
    Session s = open();
    run(s, "CREATE TABLE TYPES (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20), C CHAR(5), N NUMERIC(15,2), "
           "SI SMALLINT, BI BIGINT, F DOUBLE PRECISION, D DATE, T TIME, TS TIMESTAMP, B BOOLEAN, "
           "M BLOB SUB_TYPE TEXT, BL BLOB SUB_TYPE BINARY)");
    // Firebird lets a new table be used only after the transaction that created it has committed.
    // The commit ends that transaction, hence the new start.
    s.tr->commit();
    s.tr->start();
    // One megabyte is more than a single blob segment can hold (under 64 KB), so the value has to
    // be written and read back in several pieces.
    QByteArray blob(1024 * 1024, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 7919) & 0xFF);
    // Each of these six letters takes two bytes in UTF-8, so a mix-up of characters and bytes
    // shows: the memo below is 6000 characters but 12000 bytes.
    const QString turkish = QString::fromUtf8("İŞĞÜıç");
    // The values follow the column order of CREATE TABLE. The NUMERIC goes in as text, which keeps
    // its decimal digits exact. Dates and times are plain doubles, so they carry a field type;
    // without one they would look like the 0.1 meant for the DOUBLE column.
    run(s, "INSERT INTO TYPES VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {{1},
         {turkish},
         {QString("ab")},
         {QString("1234567890123.45")},
         {-12},
         {Q_INT64_C(9000000000000)},
         {0.1},
         {encodeDate(2024, 2, 29), TFieldType::ftDate},
         {encodeTime(13, 45, 30, 250), TFieldType::ftTime},
         {encodeDate(1999, 12, 31) + encodeTime(23, 59, 59, 0), TFieldType::ftDateTime},
         {true},
         {turkish.repeated(1000)},
         {blob}});
    // The second row leaves every column but the key null.
    run(s, "INSERT INTO TYPES (ID) VALUES (2)");
    s.tr->commit();
    s.tr->start();

    auto st = s.con->createStatement(s.tr.get());
    // ID comes last here, unlike in the table, so indexes 0 to 11 are just the columns that are
    // null in the second row.
    st->prepare("SELECT S, C, N, SI, BI, F, D, T, TS, B, M, BL, ID FROM TYPES ORDER BY ID");
    st->execute({});
    const auto& cols = st->columns();
    ASSERT_EQ(cols.size(), 13u);
    EXPECT_EQ(cols[0].type, TFieldType::ftWideString);
    EXPECT_EQ(cols[0].size, 20);
    EXPECT_EQ(cols[2].type, TFieldType::ftBCD);
    // The scale is reported as a positive count of decimals, although Firebird itself describes it
    // as -2.
    EXPECT_EQ(cols[2].scale, 2);
    EXPECT_EQ(cols[3].type, TFieldType::ftSmallint);
    EXPECT_EQ(cols[4].type, TFieldType::ftLargeint);
    EXPECT_EQ(cols[6].type, TFieldType::ftDate);
    EXPECT_EQ(cols[7].type, TFieldType::ftTime);
    // The column reports ftTimeStamp even though its value was bound as ftDateTime.
    EXPECT_EQ(cols[8].type, TFieldType::ftTimeStamp);
    EXPECT_EQ(cols[9].type, TFieldType::ftBoolean);
    EXPECT_EQ(cols[10].type, TFieldType::ftWideMemo);
    EXPECT_EQ(cols[11].type, TFieldType::ftBlob);
    EXPECT_EQ(cols[12].type, TFieldType::ftInteger);
    EXPECT_EQ(cols[0].relation, "TYPES");
    EXPECT_EQ(cols[0].field, "S");

    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->getText(0), turkish);
    EXPECT_EQ(st->getText(1), "ab"); // CHAR padding is trimmed
    QByteArray scratch;              // the data set stores texts from these bytes
    for (int c : {0, 1, 2, 10})
        EXPECT_EQ(QString::fromUtf8(st->getUtf8(c, scratch)), st->getText(c)) << c;
    // For a NUMERIC, getInt gives the unscaled integer: 1234567890123.45 with scale 2 is
    // 123456789012345. A caller that wants the value itself has to apply the column's scale.
    EXPECT_EQ(st->getInt(2), Q_INT64_C(123456789012345));
    EXPECT_EQ(st->getText(2), "1234567890123.45");
    EXPECT_EQ(st->getInt(3), -12);
    EXPECT_EQ(st->getInt(4), Q_INT64_C(9000000000000));
    EXPECT_EQ(st->getDouble(5), 0.1);
    EXPECT_EQ(st->getDouble(6), encodeDate(2024, 2, 29));
    // Firebird keeps times as whole ten-thousandths of a second, so 250 ms survives, but turning
    // them back into a fraction of a day may differ in the last bits. Hence the tolerant
    // comparison here, and the exact one for the plain date.
    EXPECT_DOUBLE_EQ(st->getDouble(7), encodeTime(13, 45, 30, 250));
    EXPECT_DOUBLE_EQ(st->getDouble(8), encodeDate(1999, 12, 31) + encodeTime(23, 59, 59, 0));
    EXPECT_EQ(st->getInt(9), 1);
    EXPECT_EQ(st->getText(10), turkish.repeated(1000));
    EXPECT_EQ(st->getBytes(11), blob);
    ASSERT_TRUE(st->fetch());
    for (int c = 0; c < 12; ++c)
        EXPECT_TRUE(st->isNull(c)) << c;
    EXPECT_FALSE(st->isNull(12));
    EXPECT_FALSE(st->fetch());
}

// A retaining commit makes the work permanent but keeps the transaction and its open cursors
// alive, so a data set can go on fetching after a save.
TEST_F(FirebirdDriver, CommitRetainingKeepsCursorOpen) {
    Session s = open();
    run(s, "CREATE TABLE CR (ID INTEGER)");
    s.tr->commit();
    s.tr->start();
    for (int i = 1; i <= 5; ++i)
        run(s, "INSERT INTO CR VALUES (?)", {{i}});
    s.tr->commitRetaining();
    auto st = s.con->createStatement(s.tr.get());
    st->prepare("SELECT ID FROM CR ORDER BY ID");
    st->execute({});
    // One row is fetched before the commit, so the cursor is in the middle of its rows when the
    // commit comes.
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->getInt(0), 1);
    run(s, "INSERT INTO CR VALUES (6)");
    s.tr->commitRetaining();
    // Starts at 1 for the row fetched above. Four more follow, which makes 5: row 6, inserted
    // after the cursor was opened, does not turn up in it.
    int seen = 1;
    while (st->fetch())
        ++seen;
    EXPECT_EQ(seen, 5);
    // The retained commit really committed: a second connection reads the row.
    Session other = open();
    auto q = other.con->createStatement(other.tr.get());
    q->prepare("SELECT COUNT(*) FROM CR");
    q->execute({});
    ASSERT_TRUE(q->fetch());
    EXPECT_EQ(q->getInt(0), 6);
}

TEST_F(FirebirdDriver, NowaitUpdateOfLockedRowFailsWithFullMessage) {
    Session a = open();
    run(a, "CREATE TABLE LK (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)");
    a.tr->commit();
    a.tr->start();
    run(a, "INSERT INTO LK VALUES (1, 0)");
    a.tr->commit();
    a.tr->start();
    // Left uncommitted, so session a holds the row while b tries to change it.
    run(a, "UPDATE LK SET V = 1 WHERE ID = 1");

    // With nowait the conflict is reported at once. A waiting transaction would hang the test,
    // since a can only commit on this same thread.
    Session b = open(TransactionOptions::fromLines({"read_committed", "rec_version", "nowait"}));
    try {
        run(b, "UPDATE LK SET V = 2 WHERE ID = 1");
        FAIL() << "update of a locked row succeeded";
    } catch (const DriverError& e) {
        const QStringList lines = e.message().split('\n');
        // Firebird describes one failure in several messages, and all of them must arrive, one per
        // line: the first alone would say "deadlock" but not that another transaction is the
        // cause.
        EXPECT_GE(lines.size(), 2) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("deadlock")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("concurrent transaction")) << e.message().toStdString();
    }
}

TEST_F(FirebirdDriver, GeneratorInsertYieldsNewKeys) {
    Session s = open();
    run(s, "CREATE TABLE GK (ID BIGINT NOT NULL PRIMARY KEY, A VARCHAR(10))");
    s.tr->commit();
    s.tr->start();
    run(s, "INSERT INTO GK (ID, A) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('GEN_TEST', 1)), 'x')");
    run(s, "INSERT INTO GK (ID, A) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('GEN_TEST', 1)), 'y')");
    auto st = s.con->createStatement(s.tr.get());
    st->prepare("SELECT ID FROM GK ORDER BY ID");
    st->execute({});
    ASSERT_TRUE(st->fetch());
    // Only the distance between the keys is checked. A generator stands outside transactions and
    // keeps its value, so the first number depends on what drew from it before.
    const qint64 first = st->getInt(0);
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->getInt(0), first + 1);
    EXPECT_GT(first, 0);
}

TEST_F(FirebirdDriver, EngineVersionAndErrors) {
    Session s = open();
    auto st = s.con->createStatement(s.tr.get());
    st->prepare("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE");
    st->execute({});
    ASSERT_TRUE(st->fetch());
    EXPECT_TRUE(st->getText(0).startsWith("3.0")) << st->getText(0).toStdString();

    auto bad = s.con->createStatement(s.tr.get());
    try {
        // The unknown column is already refused by prepare, as Firebird resolves names there;
        // nothing is executed.
        bad->prepare("SELECT NOPE FROM RDB$DATABASE");
        FAIL();
    } catch (const DriverError& e) {
        EXPECT_TRUE(e.message().contains("NOPE")) << e.message().toStdString();
        // The code is Firebird's SQLCODE, where -206 means an unknown column.
        EXPECT_EQ(e.code(), -206);
    }
}

TEST_F(FirebirdDriver, PrimaryKeyAndRowsAffected) {
    Session s = open();
    run(s, "CREATE TABLE PK2 (A INTEGER NOT NULL, B INTEGER NOT NULL, C INTEGER, PRIMARY KEY (B, A))");
    s.tr->commit();
    // The key columns come in the order of the key, B before A, not in that of the table. The
    // transaction was committed just above and is started only afterwards, so the lookup has to
    // work without an active one.
    EXPECT_EQ(s.con->primaryKey(s.tr.get(), "PK2"), QStringList({"B", "A"}));
    s.tr->start();
    for (int i = 0; i < 3; ++i)
        run(s, "INSERT INTO PK2 VALUES (?, ?, 0)", {{i}, {i}});
    auto st = s.con->createStatement(s.tr.get());
    st->prepare("UPDATE PK2 SET C = 1 WHERE A < ?");
    // A holds 0, 1 and 2, so A < 2 changes two of the three rows.
    st->execute({{2}});
    EXPECT_EQ(st->rowsAffected(), 2);
}

TEST_F(FirebirdDriver, FailedAttachLeavesConnectionClosed) {
    auto c = createConnection("IB");
    ConnectParams p = database().params();
    // Unlike SQLite, Firebird does not create a missing database on attach, so the open has to
    // fail.
    p.database = database().path() + ".missing";
    EXPECT_THROW(c->open(p), DriverError);
    EXPECT_FALSE(c->isOpen());
}

TEST(SqliteDriver, FileRoundTripAndKeys) {
    QTemporaryDir dir;
    const QString file = dir.filePath("t.rydb");
    {
        // The block ends the first connection before the file is opened again, so the checks below
        // read what reached the disk.
        auto c = createConnection("SQLite");
        c->open(sqliteParams(file));
        auto tr = c->createTransaction({});
        tr->start();
        auto st = c->createStatement(tr.get());
        st->prepare("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, AD VARCHAR(20), D DATE, "
                    "TS DATETIME, B BOOLEAN, F FLOAT)");
        st->execute({});
        auto ins = c->createStatement(tr.get());
        ins->prepare("INSERT INTO T (AD, D, TS, B, F) VALUES (?, ?, ?, ?, ?)");
        ins->execute({{QString::fromUtf8("Çağrı")},
                      {QDate(2024, 1, 31)},
                      {encodeDate(2024, 1, 31) + encodeTime(8, 30, 0, 5), TFieldType::ftDateTime},
                      {true},
                      {2.5}});
        // The first key of a new table is 1, and it can be read before the commit.
        EXPECT_EQ(c->lastInsertId(), 1);
        tr->commit();
        EXPECT_EQ(c->primaryKey(tr.get(), "T"), QStringList({"ID"}));
    }
    auto c = createConnection("SQLite");
    c->open(sqliteParams(file));
    // This transaction is not started: the query runs without one.
    auto tr = c->createTransaction({});
    auto st = c->createStatement(tr.get());
    st->prepare("SELECT ID, AD, D, TS, B, F FROM T");
    st->execute({});
    // SQLite does not enforce column types, so these are derived from the declared ones:
    // VARCHAR(20) gives a string of size 20 and BOOLEAN a boolean, though its value is read as the
    // integer 1. They are known before the first fetch.
    const auto& cols = st->columns();
    EXPECT_EQ(cols[0].type, TFieldType::ftInteger);
    EXPECT_EQ(cols[1].type, TFieldType::ftString);
    EXPECT_EQ(cols[1].size, 20);
    EXPECT_EQ(cols[2].type, TFieldType::ftDate);
    EXPECT_EQ(cols[3].type, TFieldType::ftDateTime);
    EXPECT_EQ(cols[4].type, TFieldType::ftBoolean);
    EXPECT_EQ(cols[1].relation, "T");
    ASSERT_TRUE(st->fetch());
    EXPECT_EQ(st->getText(1), QString::fromUtf8("Çağrı"));
    QByteArray scratch;
    EXPECT_EQ(st->getUtf8(1, scratch), QByteArrayView("Çağrı"));
    EXPECT_EQ(st->getDouble(2), encodeDate(2024, 1, 31));
    EXPECT_DOUBLE_EQ(st->getDouble(3), encodeDate(2024, 1, 31) + encodeTime(8, 30, 0, 5));
    EXPECT_EQ(st->getInt(4), 1);
    EXPECT_FALSE(st->fetch());
}

TEST(SqliteDriver, ErrorsCarryTheEngineMessage) {
    QTemporaryDir dir;
    auto c = createConnection("SQLite");
    c->open(sqliteParams(dir.filePath("e.rydb")));
    // A statement may be created without a transaction.
    auto st = c->createStatement(nullptr);
    try {
        // SQLite accepts AUTOINCREMENT only on an INTEGER primary key. Both calls stand inside the
        // try, so it does not matter which of them reports the error.
        st->prepare("CREATE TABLE E (A VARCHAR(5)  NOT NULL PRIMARY KEY AUTOINCREMENT)");
        st->execute({});
        FAIL();
    } catch (const DriverError& e) {
        EXPECT_TRUE(e.message().contains("AUTOINCREMENT")) << e.message().toStdString();
    }
}

TEST(OdbcDriver, ConnectToClosedPortFailsAndStaysClosed) {
    // A port that nothing listens on: bind one, note it, close it.
    QTcpServer probe;
    // Port 0 lets the system choose a free port.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    auto c = createConnection("MSSQL");
    ConnectParams p;
    p.server = "127.0.0.1";
    p.port = port;
    p.database = "MIRLET";
    p.user = "sa";
    p.password = "x";
    // Bounds the wait in case the connection is not refused at once.
    p.loginTimeout = 3;
    try {
        c->open(p);
        FAIL() << "connected to a closed port";
    } catch (const DriverError& e) {
        // The message comes from the driver manager or FreeTDS, so the driver did load.
        EXPECT_FALSE(e.message().contains("Can't open lib")) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(c->isOpen());
    // An unknown driver name fails on creation, before there is a connection to open.
    EXPECT_THROW(createConnection("Oracle"), DriverError);
}

TEST(OdbcDriver, BatchResultsArePassedUpToTheFirstOneWithColumns) {
    // Each "when" names a statement, and the lines below it are the results the driver gives for
    // it, in order. SAYILAR gives two counts before its rows, as a batch does whose inserts come
    // before a SELECT.
    FakeOdbcReplies replies(
        "when SAYILAR\ncount 1\ncount 1\ncolumns GEN_VALUE:int AD:text\nrow 41|Vida\nrow null|Somun\n"
        "when GUNCELLE\ncount 3\n"
        "when YALNIZ\ncount 2\ncount 5\n"
        "when BOZUK\ncount 1\nerror Divide by zero error encountered.\n"
        "when HEMEN\nerror Invalid object name 'YOK'.\n");
    auto c = createConnection("MSSQL");
    ConnectParams p;
    p.odbcDriver = FakeOdbcReplies::DriverPath();
    p.database = replies.file;
    c->open(p);
    ASSERT_TRUE(c->isOpen());
    // What one statement should leave behind. When error is set, only the message is compared and
    // the other expectations are not looked at.
    struct Case {
        const char* sql;
        std::vector<const char*> columns;
        QStringList rows; // "value|value", null as "-"
        qint64 affected;
        const char* error;
    };
    // Counts ahead of a result with columns are passed over. Without such a result the last count
    // stands: YALNIZ reports 2, then 5, and gives 5. BOZUK fails only after a successful count, so
    // its error shows up only if the later results are asked for too.
    const Case cases[] = {
        {"SAYILAR", {"GEN_VALUE", "AD"}, {"41|Vida", "-|Somun"}, 1, nullptr},
        {"GUNCELLE", {}, {}, 3, nullptr},
        {"YALNIZ", {}, {}, 5, nullptr},
        {"BOZUK", {}, {}, 0, "Divide by zero"},
        {"HEMEN", {}, {}, 0, "Invalid object name"},
    };
    auto st = c->createStatement(nullptr);
    for (const Case& k : cases) {
        st->prepare(k.sql);
        for (int run = 0; run < 2; ++run) { // a prepared statement runs again alike
            if (k.error) {
                try {
                    st->execute({});
                    ADD_FAILURE() << k.sql << ": no error";
                } catch (const DriverError& e) {
                    EXPECT_TRUE(e.message().contains(k.error)) << e.message().toStdString();
                }
                continue;
            }
            st->execute({});
            QStringList names;
            for (const ColumnInfo& col : st->columns())
                names << col.name;
            QStringList want;
            for (const char* n : k.columns)
                want << n;
            EXPECT_EQ(names, want) << k.sql;
            // Without columns the first fetch has to return false, which leaves the list empty.
            QStringList rows;
            while (st->fetch())
                rows << (st->isNull(0) ? QString("-") : QString::number(st->getInt(0))) + "|" + st->getText(1);
            EXPECT_EQ(rows, k.rows) << k.sql;
            EXPECT_EQ(st->rowsAffected(), k.affected) << k.sql;
        }
    }
    st.reset(); // statements go before their connection
    c->close();
    // Five statements run twice make ten log lines, the failing ones included: each execution
    // reached the driver once.
    EXPECT_EQ(replies.Log().count('\n'), 10);
}
