// The family's connection and query classes on an embedded Firebird database, and against a SQL Server
// address where nothing listens.
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "support/firebird/FirebirdFixture.h"

#include <QTcpServer>
#include <atomic>
#include <gtest/gtest.h>

using namespace data;

namespace {

// Checks that statement text and parameter values take separate paths through the query classes:
// the text is rewritten for the driver when a query opens or executes, while the values are bound
// as given. Each Firebird test starts with a closed connection that has its parameters filled in;
// the test opens it itself or a query does so on first use. The refresh and index tests follow
// what a query does after it is open. The last two tests leave Firebird aside, one for a refused
// SQL Server connection and one for the connection probe, whose static callback has to be put back
// afterwards.
void configure(db::TADConnection& c, const fbtest::FirebirdDatabase& db) {
    c.SetDriverName("IB");
    c.Params().SetValues("Database", db.path());
    c.Params().SetValues("User_Name", "SYSDBA");
    c.Params().SetValues("CharacterSet", "UTF8");
}

// The tables are made once for the suite, but gtest builds a new fixture object, and with it a new
// connection, for each test. CARI holds keys 5 and 1000, one on each side of 255, because the
// refresh test depends on that boundary.
class FamilyQuery : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        // This function hides the base one of the same name, so the base set-up runs only because
        // it is called here, ahead of the first use of database().
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE STOK (BLKODU BIGINT NOT NULL PRIMARY KEY, AD VARCHAR(40), "
                         "FIYAT NUMERIC(15,2), TARIH DATE, SAAT TIME, ANI TIMESTAMP, NOTU BLOB SUB_TYPE TEXT)",
                         "CREATE TABLE CARI (BLKODU INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40))",
                         "INSERT INTO CARI VALUES (5, 'Beş')", "INSERT INTO CARI VALUES (1000, 'Bin')"});
    }
    void SetUp() override { configure(con, database()); }
    // As a fixture member it outlives the queries, which are locals of the test bodies and are
    // given its address.
    TRyAdConnection con;
};

} // namespace

TEST_F(FamilyQuery, EngineVersionIsReadOnConnectAndDroppedOnDisconnect) {
    EXPECT_EQ(con.DBEngineVersion(), ""); // not connected: nothing is asked
    con.Open();
    EXPECT_TRUE(con.DBEngineVersion().startsWith("3.0")) << con.DBEngineVersion().toStdString();
    con.Close();
    EXPECT_EQ(con.DBEngineVersion(), "");
}

TEST_F(FamilyQuery, ParameterValuesAreStoredAsGivenWhateverTheyHold) {
    // Statement text is house dialect (generator, marker); the values are data and reach the table unchanged.
    const QStringList values = {"Tom || Jerry", "O'Brien", "İŞĞÜıç", "A#002B#002", "GEN_ID(X, 1) STARTING WITH"};
    for (const QString& v : values) {
        TRyAdQuery q;
        q.SetConnection(&con);
        q.SQL().SetText("INSERT INTO STOK (BLKODU, AD, FIYAT, TARIH, SAAT, ANI, NOTU) VALUES "
                        "(GEN_ID(GEN_TEST, 1), :AD, :FIYAT, #001:TARIH#001, :SAAT, :ANI, :NOTU)");
        q.ParamByName("AD").SetAsString(v);
        // The raw value counts ten-thousandths, so its last two zeros are the decimals a
        // NUMERIC(15,2) column does not keep and nothing is rounded. The 16 digits are one more
        // than declared; Firebird stores such a column in 64 bits and accepts them.
        q.ParamByName("FIYAT").SetAsCurrency(rtl::Currency::FromRaw(123456789012345600)); // 12345678901234.56
        q.ParamByName("TARIH").SetAsDateTime(rtl::EncodeDateTime(2024, 2, 29, 18, 30, 0, 0));
        q.ParamByName("SAAT").SetAsDateTime(rtl::EncodeTime(13, 45, 30, 0));
        q.ParamByName("ANI").SetAsDateTime(rtl::EncodeDateTime(1999, 12, 31, 23, 59, 59, 0));
        q.ParamByName("NOTU").SetAsString(v.repeated(3));
        q.ExecSQL();
        EXPECT_EQ(q.RowsAffected(), 1);
    }
    TRyAdQuery r;
    r.SetConnection(&con);
    r.SQL().SetText("SELECT * FROM STOK ORDER BY BLKODU");
    r.Open();
    // The loop below reads one row per value, so the test stops here if STOK holds anything but
    // the rows inserted above.
    ASSERT_EQ(r.RecordCount(), values.size());
    // Rows are sorted by key and the generator rises, so they come back in the order of insertion;
    // that is what lets each row be compared with the value at the same place in the list.
    qint64 lastKey = 0;
    for (const QString& v : values) {
        EXPECT_EQ(r.FieldByName("AD")->AsString(), v);
        EXPECT_EQ(r.FieldByName("NOTU")->AsString(), v.repeated(3));
        EXPECT_GT(r.FieldByName("BLKODU")->AsLargeInt(), lastKey); // a new key from the generator each time
        lastKey = r.FieldByName("BLKODU")->AsLargeInt();
        EXPECT_EQ(r.FieldByName("FIYAT")->AsCurrency().Raw(), Q_INT64_C(123456789012345600));
        EXPECT_EQ(r.FieldByName("FIYAT")->AsString(), "12345678901234,56");
        EXPECT_EQ(r.FieldByName("TARIH")->AsDateTime(), rtl::EncodeDate(2024, 2, 29)); // #001 cut the time
        EXPECT_EQ(r.FieldByName("SAAT")->AsString(), "13:45:30");
        EXPECT_EQ(r.FieldByName("ANI")->AsDateTime(), rtl::EncodeDateTime(1999, 12, 31, 23, 59, 59, 0));
        r.Next();
    }
    EXPECT_EQ(r.GetPrimaryKey(), "BLKODU");
}

TEST_F(FamilyQuery, FirebirdOnlyTextIsKeptAndNullsComeBack) {
    TRyAdQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("SELECT FIRST 1 CAST(NULL AS VARCHAR(5)) AS N #003, 'fb' AS X#003 FROM RDB$DATABASE");
    q.Open();
    // Once the query is open, SQL holds the rewritten text. Each #003 is gone but the space before
    // the first one stays, hence "N ,". The line list ends its text with a line break.
    EXPECT_EQ(q.SQL().Text(), "SELECT FIRST 1 CAST(NULL AS VARCHAR(5)) AS N , 'fb' AS X FROM RDB$DATABASE\r\n");
    EXPECT_TRUE(q.FieldByName("N")->IsNull());
    EXPECT_EQ(q.FieldByName("X")->AsString(), "fb");
}

// The message is stored through the OnExecuteError handler that a new query already carries.
// Replacing that handler leaves GetLastError empty, and keeping it records the server's text; in
// both cases the exception still reaches the caller.
TEST_F(FamilyQuery, ErrorsAreKeptAsTheLastError) {
    TRyAdQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("UPDATE NO_SUCH_TABLE SET A = 1");
    int oldHandler = 0;
    q.OnExecuteError = nullptr; // a caller's handler replaces the query's own
    q.OnExecuteError = [&](db::TADQuery*, rtl::Exception&, db::TADErrorAction&) { ++oldHandler; };
    EXPECT_THROW(q.ExecSQL(), rtl::EDatabaseError);
    EXPECT_EQ(oldHandler, 1);
    EXPECT_EQ(q.GetLastError(), "");

    TRyAdQuery own;
    own.SetConnection(&con);
    own.SQL().SetText("UPDATE NO_SUCH_TABLE SET A = 1");
    EXPECT_THROW(own.ExecSQL(), rtl::EDatabaseError);
    EXPECT_TRUE(own.GetLastError().contains("NO_SUCH_TABLE")) << own.GetLastError().toStdString();
}

TEST_F(FamilyQuery, RefreshRebindsAKeyParameterAbove255) {
    TRyAdQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("SELECT BLKODU, AD FROM CARI WHERE BLKODU=:BLKODU");
    q.ParamByName("BLKODU").SetAsInteger(5);
    q.Open();
    ASSERT_EQ(q.FieldByName("AD")->AsString(), "Beş");
    // The current record's key is the parameter's value: nothing to reopen.
    int opens = 0;
    // Hooked after the first Open, so the counter holds only what Refresh causes.
    q.AfterOpen = [&](db::TDataSet*) { ++opens; };
    q.Refresh();
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(q.ParamByName("BLKODU").AsLargeInt(), 5);

    TRyAdQuery all;
    all.SetConnection(&con);
    // With 5 and 500 both records match: 5 by the first condition, 1000 by the second. Once BLKODU
    // is rebound to 1000, both conditions pick record 1000 and record 5 drops out, so two rows
    // become one.
    all.SQL().SetText("SELECT * FROM CARI WHERE BLKODU=:BLKODU OR BLKODU > :ALT");
    all.ParamByName("BLKODU").SetAsInteger(5);
    all.ParamByName("ALT").SetAsInteger(500);
    all.Open();
    ASSERT_EQ(all.RecordCount(), 2);
    ASSERT_TRUE(all.Locate("BLKODU", 1000));
    int allOpens = 0;
    all.AfterOpen = [&](db::TDataSet*) { ++allOpens; };
    // Key 1000 above 255 over a parameter value at most 255: the query is opened again with the key first.
    all.Refresh();
    EXPECT_EQ(allOpens, 1);
    EXPECT_EQ(all.ParamByName("BLKODU").AsLargeInt(), 1000);
    EXPECT_EQ(all.RecordCount(), 1);
    EXPECT_EQ(all.FieldByName("AD")->AsString(), "Bin");
}

// An index made with Ry_CreateNewIndex orders the rows at once, also when it is given again under the current
// index's name (in any letter case): the new definition takes the old one's place, and the grid hears of the new
// order. An index of another name that is not selected leaves the order as it is.
TEST_F(FamilyQuery, ANewIndexDefinitionOrdersTheRowsAtOnce) {
    TRyAdQuery q;
    q.SetConnection(&con);
    // Each column sorts the three rows differently: AD gives Ali, Banu, Cem; YAS gives Banu, Cem,
    // Ali; SIRA_NO gives Cem, Ali, Banu. The order seen therefore tells which index is in force.
    q.SQL().SetText("SELECT 1 AS SIRA_NO, 'Cem' AS AD, 20 AS YAS FROM RDB$DATABASE UNION ALL "
                    "SELECT 2, 'Ali', 30 FROM RDB$DATABASE UNION ALL SELECT 3, 'Banu', 10 FROM RDB$DATABASE");
    q.Open();
    int changes = 0;
    db::TDataSource src;
    src.SetDataSet(&q);
    // A null field means that the record or the whole data set changed, not a single field; only
    // those notices are counted.
    src.OnDataChange = [&](db::TDataSource*, db::TField* f) { changes += f == nullptr; };
    auto order = [&q] {
        QStringList names;
        // Walks all rows, which moves the current record. The names are trimmed because Firebird
        // pads the shorter text literals of a UNION to the longest, so "Cem" can come back with a
        // trailing space.
        for (q.First(); !q.Eof(); q.Next())
            names << q.FieldByName("AD")->AsString().trimmed();
        return names;
    };
    struct Step {
        const char *name, *fields;
        bool selected, descending;
        QStringList order;
        const char* current;
    };
    // The steps build on one another on the same query. In the fourth, SAYAC is not asked to be
    // selected, yet it names the current index "sayac", so its new definition applies: SIRA_NO
    // descending, 3, 2, 1. The fifth has a name of its own and is not selected, so that order
    // stays, though YAS descending would give Ali, Cem, Banu.
    const Step steps[] = {
        {"SAYAC", "AD", true, false, {"Ali", "Banu", "Cem"}, "SAYAC"},
        {"SAYAC", "AD", true, true, {"Cem", "Banu", "Ali"}, "SAYAC"},
        {"sayac", "YAS", true, false, {"Banu", "Cem", "Ali"}, "sayac"},
        {"SAYAC", "SIRA_NO", false, true, {"Banu", "Ali", "Cem"}, "sayac"},
        {"IX_YAS", "YAS", false, true, {"Banu", "Ali", "Cem"}, "sayac"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QString("%1 on %2").arg(s.name, s.fields).toStdString());
        changes = 0;
        q.Ry_CreateNewIndex(s.name, s.fields, s.selected, s.descending);
        EXPECT_EQ(q.IndexName(), s.current);
        // Checked before order() runs, since walking the rows raises data changes of its own.
        EXPECT_EQ(changes > 0, QString(s.name).compare(s.current, Qt::CaseInsensitive) == 0);
        EXPECT_EQ(order(), s.order);
    }
    // The four definitions under SAYAC, in either letter case, share one entry; IX_YAS is the
    // second.
    EXPECT_EQ(q.Indexes().size(), 2u);
}

TEST_F(FamilyQuery, FailedConnectLeavesTheConnectionClosed) {
    TRyAdConnection bad;
    configure(bad, database());
    // Only the path differs from the working parameters, so the failure comes from the missing
    // database.
    bad.Params().SetValues("Database", database().path() + ".missing");
    EXPECT_THROW(bad.Open(), rtl::EDatabaseError);
    EXPECT_FALSE(bad.Connected());
    EXPECT_EQ(bad.DBEngineVersion(), "");
}

TEST_F(FamilyQuery, InterBaseQueryStripsMarkersFromTextOnly) {
    TRyIBQuery q;
    q.SetDatabase(&con);
    // In this class the stretch between two #001 markers is dropped together with them, so ",
    // BLKODU" disappears from the column list.
    q.SQL().SetText("SELECT AD#001, BLKODU#001 FROM CARI WHERE AD = :AD");
    // If the value lost its #002 part it would become "Beş" and find record 5; an empty result
    // proves that it was left alone.
    q.ParamByName("AD").SetAsString("Beş#002x#002");
    q.Open();
    EXPECT_EQ(q.SQL().Text(), "SELECT AD FROM CARI WHERE AD = :AD\r\n");
    EXPECT_TRUE(q.IsEmpty()); // the value was searched as written
    q.Close();
    q.ParamByName("AD").SetAsString("Beş");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(FamilyQuery, InterBaseOwnTransactionIsReadCommittedNowait) {
    // The switch is static and so shared by all TRyIBQuery objects. It is set before the query is
    // made and put back once the inner block has destroyed it.
    TRyIBQuery::IBOwnTransaction = true;
    {
        TRyIBQuery q;
        q.SetDatabase(&con);
        q.SQL().SetText("SELECT AD FROM CARI");
        q.Open();
        ASSERT_NE(q.OwnTransaction(), nullptr);
        EXPECT_EQ(q.Transaction(), q.OwnTransaction());
        EXPECT_EQ(q.OwnTransaction()->Params().Text(), "read_committed\r\nrec_version\r\nnowait\r\n");
        EXPECT_TRUE(q.OwnTransaction()->Active()); // the InterBase query keeps what it started
        q.Close();
        // Called after Close, because the open query reads inside this transaction. Both pointers
        // are null afterwards.
        q.FreeTransaction();
        EXPECT_EQ(q.OwnTransaction(), nullptr);
        EXPECT_EQ(q.Transaction(), nullptr);
    }
    TRyIBQuery::IBOwnTransaction = false;
}

TEST(SqlServerQuery, ClosedPortFailsAndTheStatementIsRewrittenBeforeConnecting) {
    QTcpServer probe; // a port that nothing listens on
    // Port 0 lets the system pick a free port. Closing the listener leaves a number at which a
    // connection is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    TRyAdConnection con;
    con.SetDriverName("MSSQL");
    con.Params().SetValues("Server", "127.0.0.1");
    con.Params().SetValues("Port", QString::number(port));
    con.Params().SetValues("Database", "MIRLET");
    con.Params().SetValues("User_Name", "sa");
    con.Params().SetValues("Password", "x");
    con.Params().SetValues("LoginTimeout", "3"); // bounds the attempt

    TRyAdQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("SELECT FIRST 10 A||B FROM T WHERE N STARTING WITH 'AB#004 #004' AND C = :N AND D = "
                    "#001T.TARIH#001");
    q.ParamByName("N").SetAsString("Tom || Jerry");
    EXPECT_THROW(q.Open(), rtl::EDatabaseError);
    // Open has failed, yet the text is already in the server's dialect, so rewriting comes before
    // connecting. STARTING WITH becomes LIKE and the #004 pair becomes its %. The #001 pair
    // becomes a count of whole days from day 0 added back to day 0, which cuts the time.
    EXPECT_EQ(
        q.SQL().Text(),
        "SELECT TOP 10 A+B FROM T WHERE N LIKE 'AB%' AND C = :N AND D = DATEADD(DAY,DATEDIFF(DAY,0,T.TARIH),0)\r\n");
    EXPECT_EQ(q.ParamByName("N").AsString(), "Tom || Jerry");
    EXPECT_FALSE(con.Connected());
    EXPECT_EQ(con.DBEngineVersion(), "");

    // An insert needs the engine version, so the rewriting itself tries to connect and fails.
    TRyAdQuery ins;
    ins.SetConnection(&con);
    ins.SQL().SetText("INSERT INTO T (ID) VALUES (GEN_ID(GEN_T, 1))");
    EXPECT_THROW(ins.ExecSQL(), rtl::EDatabaseError);
    EXPECT_FALSE(con.Connected());
}

TEST(ConnectionSupervision, ProbeRunsOnlyWhenSwitchedOnForARemoteServer) {
    struct Case {
        const char* server;
        bool local;
    };
    for (const Case c :
         {Case{"", true}, Case{" LocalHost ", true}, Case{"192.168.1.5", true}, Case{"127.0.0.1", true},
          Case{"10.0.0.2", true}, Case{"172.16.0.1", true}, Case{"54.1.2.3", true}, Case{"176.2.3.4", true},
          Case{"sunucu", false}, Case{"db.example.com", false}, Case{"193.1.1.1", false}})
        EXPECT_EQ(TRyAdConnection::IsLocalServer(c.server), c.local) << c.server;

    // The probe copies the parameters and opens its own connection; SQLite ignores Server, so a remote name
    // touches no network. A folder is no database: the probe fails and reports the lost connection.
    static std::atomic<int> lost;
    lost = 0;
    const auto saved = TRyAdConnection::OnConnectionLost;
    TRyAdConnection::OnConnectionLost = [] { ++lost; };
    TRyAdConnection con;
    EXPECT_FALSE(con.ConnSupply);
    // The timer runs from the start even though supervision is off; the handler itself looks at
    // ConnSupply. The test calls the handler directly instead of waiting a minute.
    EXPECT_EQ(con.ConTestTimer()->Interval(), 60000);
    EXPECT_TRUE(con.ConTestTimer()->Enabled());
    con.SetDriverName("SQLite");
    con.Params().SetValues("Database", ":memory:");
    con.Params().SetValues("Server", "db.example.com");
    con.Open();
    con.ConTestTimerTimer(); // switched off: nothing
    con.WaitForProbe();
    EXPECT_EQ(lost, 0);
    con.ConnSupply = true;
    con.Params().SetValues("Database", "/");
    con.ConTestTimerTimer();
    con.WaitForProbe();
    EXPECT_EQ(lost, 1);
    // Database still names the folder, so a probe would fail again and count a second loss. The
    // count staying at 1 shows that a local server is not probed.
    con.Params().SetValues("Server", "192.168.0.10");
    con.ConTestTimerTimer();
    con.WaitForProbe();
    EXPECT_EQ(lost, 1);
    TRyAdConnection::OnConnectionLost = saved;
}
