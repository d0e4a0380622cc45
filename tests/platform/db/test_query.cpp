// Connection and query components on an embedded Firebird database and on SQLite files.
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "support/firebird/FirebirdFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Only fills in the parameters and leaves the connection closed, so a test can still change one of
// them before the first Open or query connects.
void configure(TADConnection& c, const fbtest::FirebirdDatabase& db) {
    c.SetDriverName("IB");
    c.Params().SetValues("Database", db.path());
    c.Params().SetValues("User_Name", "SYSDBA");
    c.Params().SetValues("CharacterSet", "UTF8");
}

} // namespace

class FirebirdQuery : public fbtest::FirebirdSuite {
protected:
    // Hides the base function of the same name, so it has to call it first: database() is used
    // right after. The rows are inserted once for the suite and the tests share them. The test
    // that edits CARI does not put its rows back, so the test that counts on the original ones
    // comes before it.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE CARI (BLKODU INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40), "
                         "BAKIYE NUMERIC(15,2), TARIH DATE)",
                         "INSERT INTO CARI VALUES (1, 'Ali', 10.25, '2024-01-31')",
                         "INSERT INTO CARI VALUES (2, 'Veli', NULL, NULL)",
                         "CREATE TABLE HAREKET (BLKODU INTEGER NOT NULL PRIMARY KEY, BLCARIKODU INTEGER, TUTAR "
                         "NUMERIC(15,2))",
                         "INSERT INTO HAREKET VALUES (1, 1, 5)", "INSERT INTO HAREKET VALUES (2, 1, 6)",
                         "INSERT INTO HAREKET VALUES (3, 2, 7)"});
    }
};

// Reads through an alias, a parameter and a NULL, to show that each field still knows its table
// column, its key role and its exact value.
TEST_F(FirebirdQuery, OpensWithOriginsKeysAndExactNumerics) {
    TADConnection con;
    configure(con, database());
    TADQuery q;
    q.SetConnection(&con);
    q.SQL().SetText(
        "SELECT C.BLKODU, C.AD AS UNVAN, C.BAKIYE, C.TARIH FROM CARI C WHERE C.BLKODU <= :MAXKOD ORDER BY 1");
    q.ParamByName("MAXKOD").SetAsInteger(2);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("UNVAN")->Origin(), "CARI.AD");
    EXPECT_TRUE(q.FieldByName("BLKODU")->ProviderFlags() & pfInKey);
    EXPECT_FALSE(q.FieldByName("UNVAN")->ProviderFlags() & pfInKey);
    EXPECT_TRUE(qobject_cast<TBCDField*>(q.FieldByName("BAKIYE")));
    EXPECT_TRUE(qobject_cast<TDateField*>(q.FieldByName("TARIH")));
    // Raw() counts ten-thousandths, so 10.25 is 102500. Comparing integers keeps floating-point
    // rounding out of the check.
    EXPECT_EQ(q.FieldByName("BAKIYE")->AsCurrency().Raw(), 102500);
    EXPECT_EQ(q.FieldByName("TARIH")->AsString(), "31.01.2024");
    q.Next();
    EXPECT_TRUE(q.FieldByName("BAKIYE")->IsNull());
    EXPECT_FALSE(con.InTransaction()); // auto-commit after reading
}

// Posts an update, an insert and a delete without cached updates, so each must be committed by the
// time the other connection reads.
TEST_F(FirebirdQuery, EditsArePostedBackAndSeenByASecondConnection) {
    TADConnection con, other;
    configure(con, database());
    configure(other, database());
    TADQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("SELECT BLKODU, AD, BAKIYE FROM CARI ORDER BY BLKODU");
    q.Open();
    // Stored text that looks like SQL stays data.
    q.Edit();
    q.FieldByName("AD")->SetAsString("O'Brien || Tom");
    // The comma is the decimal separator here. The value has 15 digits, the full precision of
    // NUMERIC(15,2), so a lost digit would show.
    q.FieldByName("BAKIYE")->SetAsString("1234567890123,45");
    q.Post();
    q.Append();
    q.FieldByName("BLKODU")->SetAsInteger(10);
    q.FieldByName("AD")->SetAsString("Yeni");
    q.Post();
    q.Locate("BLKODU", 2);
    q.Delete();

    // Reads through the second connection, which cannot see uncommitted work of the first.
    auto read = [&](const QString& sql) { return other.ExecSQLScalar(sql); };
    EXPECT_EQ(read("SELECT AD FROM CARI WHERE BLKODU = 1").toString(), "O'Brien || Tom");
    // The server turns the number into text itself, so the comparison does not pass through a
    // double.
    EXPECT_EQ(read("SELECT CAST(BAKIYE AS VARCHAR(30)) FROM CARI WHERE BLKODU = 1").toString(), "1234567890123.45");
    EXPECT_EQ(read("SELECT AD FROM CARI WHERE BLKODU = 10").toString(), "Yeni");
    // An invalid QVariant means that no row came back.
    EXPECT_FALSE(read("SELECT AD FROM CARI WHERE BLKODU = 2").isValid());

    // A row changed under us: the update touches no row and the edit stays pending.
    other.ExecSQL("DELETE FROM CARI WHERE BLKODU = 10");
    // The query still holds row 10 in memory although the table has lost it, so Locate finds it
    // and the failure comes only at Post.
    q.Locate("BLKODU", 10);
    q.Edit();
    q.FieldByName("AD")->SetAsString("Kayıp");
    EXPECT_THROW(q.Post(), rtl::EDatabaseError);
    EXPECT_EQ(q.State(), dsEdit);
    // Cancel drops the pending text and brings back the value held before Edit.
    q.Cancel();
    EXPECT_EQ(q.FieldByName("AD")->AsString(), "Yeni");
}

// With cached updates Post changes only the held rows. ApplyUpdates sends them inside the caller's
// transaction, so one Rollback undoes the rows that succeeded too.
TEST_F(FirebirdQuery, CachedUpdatesApplyInOneTransaction) {
    TADConnection con;
    configure(con, database());
    TADQuery q;
    q.SetConnection(&con);
    q.SetCachedUpdates(true);
    q.SQL().SetText("SELECT BLKODU, BLCARIKODU, TUTAR FROM HAREKET ORDER BY BLKODU");
    q.Open();
    q.Edit();
    q.FieldByName("TUTAR")->SetAsFloat(50);
    q.Post();
    q.Append();
    q.FieldByName("BLKODU")->SetAsInteger(1); // duplicate key: fails when applied
    q.Post();
    EXPECT_EQ(con.ExecSQLScalar("SELECT TUTAR FROM HAREKET WHERE BLKODU = 1").toDouble(), 5.0);
    con.StartTransaction();
    // Returns the number of failed rows: the update of row 1 goes through, the duplicate key
    // fails, which gives 1.
    EXPECT_EQ(q.ApplyUpdates(-1), 1);
    con.Rollback();
    EXPECT_EQ(con.ExecSQLScalar("SELECT TUTAR FROM HAREKET WHERE BLKODU = 1").toDouble(), 5.0);
    q.CancelUpdates();
    // The appended row is gone again, leaving the three rows first read.
    EXPECT_EQ(q.RecordCount(), 3);
}

// INTEGER columns are held in 32 bits; a value that needs more, written into the held rows, widens the column
// and every row keeps its value, the ones edited before and after it too.
TEST_F(FirebirdQuery, AHeldIntegerColumnWidensForALargerValue) {
    TADConnection con;
    configure(con, database());
    TADQuery q;
    q.SetConnection(&con);
    q.SetCachedUpdates(true);
    q.SQL().SetText("SELECT BLKODU, BLCARIKODU FROM HAREKET ORDER BY BLKODU");
    q.Open();
    // Fetched once and used to the end, so the same field object must keep working after the
    // column has widened.
    TField* kod = q.FieldByName("BLCARIKODU");
    q.Edit();
    // The three edits cover the order of events: -7 fits in 32 bits and is stored before the
    // widening, 5000000000 is above 2147483647 and forces it, and -5000000000 is stored after it.
    kod->SetAsLargeInt(-7);
    q.Post();
    q.Next();
    q.Edit();
    kod->SetAsLargeInt(5000000000LL);
    q.Post();
    q.Last();
    q.Edit();
    kod->SetAsLargeInt(-5000000000LL);
    q.Post();
    std::vector<qint64> values;
    for (q.First(); !q.Eof(); q.Next())
        values.push_back(kod->AsLargeInt());
    EXPECT_EQ(values, (std::vector<qint64>{-7, 5000000000LL, -5000000000LL}));
    q.CancelUpdates();
}

TEST_F(FirebirdQuery, AppliedEditsStayPendingUntilCommittedSoARolledBackSaveCanBeRepeated) {
    TADConnection con;
    configure(con, database());
    TADQuery q;
    q.SetConnection(&con);
    q.SetCachedUpdates(true);
    q.SQL().SetText("SELECT BLKODU, BLCARIKODU, TUTAR FROM HAREKET ORDER BY BLKODU");
    q.Open();
    q.Append();
    q.FieldByName("BLKODU")->SetAsInteger(40);
    q.FieldByName("TUTAR")->SetAsFloat(4);
    q.Post();
    q.First();
    q.Edit();
    q.FieldByName("TUTAR")->SetAsFloat(55);
    q.Post();
    // Reads over the same connection, which would also see its own uncommitted work, so it is
    // called only after Rollback or Commit.
    auto tutar = [&](int key) {
        return con.ExecSQLScalar(QString("SELECT TUTAR FROM HAREKET WHERE BLKODU = %1").arg(key));
    };

    // The caller's transaction fails after the apply: nothing reached the table and both edits still wait.
    con.StartTransaction();
    EXPECT_EQ(q.ApplyUpdates(-1), 0);
    con.Rollback();
    EXPECT_FALSE(tutar(40).isValid());
    EXPECT_EQ(tutar(1).toDouble(), 5.0);
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(q.ChangeCount(), 2);

    // The second save writes them once.
    con.StartTransaction();
    EXPECT_EQ(q.ApplyUpdates(-1), 0);
    con.Commit();
    // Comes after Commit because it forgets the pending edits. Called earlier, it would leave
    // nothing to repeat if the commit failed.
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(tutar(40).toDouble(), 4.0);
    EXPECT_EQ(tutar(1).toDouble(), 55.0);
    // Puts the shared rows back as the other tests expect them: keys 1 to 3, with TUTAR 5 in row
    // 1.
    con.ExecSQL("DELETE FROM HAREKET WHERE BLKODU = 40");
    con.ExecSQL("UPDATE HAREKET SET TUTAR = 5 WHERE BLKODU = 1");
}

TEST_F(FirebirdQuery, MasterDetailThroughParameters) {
    TADConnection con;
    configure(con, database());
    TADQuery master, detail;
    master.SetConnection(&con);
    // RDB$DATABASE has one row, so the union gives the keys 1 and 2 without depending on CARI,
    // whose rows another test changes.
    master.SQL().SetText("SELECT 1 AS BLKODU FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE");
    TDataSource src;
    src.SetDataSet(&master);
    detail.SetConnection(&con);
    // The parameter has the name of the master's field and takes its value from there. Key 1 has
    // two rows in HAREKET and key 2 has one, so the counts differ as the master moves.
    detail.SQL().SetText("SELECT TUTAR FROM HAREKET WHERE BLCARIKODU = :BLKODU ORDER BY BLKODU");
    detail.SetDataSource(&src);
    master.Open();
    detail.Open();
    const int first = detail.RecordCount();
    master.Next();
    EXPECT_NE(detail.RecordCount(), first);
    master.First();
    EXPECT_EQ(detail.RecordCount(), first);
}

TEST_F(FirebirdQuery, FailedConnectLeavesTheConnectionClosed) {
    TADConnection con;
    configure(con, database());
    // Replaces the path set by configure with one where no database exists.
    con.Params().SetValues("Database", database().path() + ".yok");
    try {
        con.Open();
        // Reached only if Open does not throw; FAIL also leaves the test.
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(con.Connected());
    TADQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("SELECT 1 FROM RDB$DATABASE");
    // Opening the query tries to connect again, fails the same way and must leave the query
    // inactive.
    EXPECT_THROW(q.Open(), rtl::EDatabaseError);
    EXPECT_FALSE(q.Active());
}

TEST(SqliteQuery, AutoIncrementKeyComesBackAfterInsert) {
    QTemporaryDir dir;
    TADConnection con;
    con.SetDriverName("SQLite");
    con.Params().SetValues("Database", dir.filePath("t.rydb"));
    con.ExecSQL("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, AD VARCHAR(20))");
    TADQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("SELECT * FROM T");
    q.Open();
    for (const char* n : {"a", "b"}) {
        q.Append();
        q.FieldByName("AD")->SetAsString(n);
        // ID is NOT NULL but is left unset, so Post has to accept the row and then fetch the key
        // that the database assigned.
        q.Post();
    }
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
    q.First();
    q.Edit();
    q.FieldByName("AD")->SetAsString("a2");
    q.Post();
    // The update can find its row only if the held row received key 1 after its insert.
    EXPECT_EQ(con.ExecSQLScalar("SELECT AD FROM T WHERE ID = 1").toString(), "a2");
}

// The query outlives the connection, so the deletion must close it and clear its pointer.
TEST(SqliteQuery, FreeingAConnectedConnectionDisconnectsIt) {
    QTemporaryDir dir;
    QStringList events;
    auto watch = [&](TADConnection& c) {
        c.SetDriverName("SQLite");
        c.Params().SetValues("Database", dir.filePath("t.rydb"));
        c.BeforeDisconnect = [&](TADConnection*) { events << "before"; };
        // Records whether the connection still counts as connected at the moment the handler runs.
        c.AfterDisconnect = [&](TADConnection* x) { events << (x->Connected() ? "after, still connected" : "after"); };
        c.Open();
    };
    auto* con = new TADConnection;
    watch(*con);
    TADQuery q;
    q.SetConnection(con);
    q.SQL().SetText("SELECT 1 AS X");
    q.Open();
    q.AfterClose = [&](TDataSet*) { events << "query closed"; };
    delete con;
    // The query closes between the two events, while the connection is going down but before it
    // reports that it is disconnected.
    EXPECT_EQ(events, QStringList({"before", "query closed", "after"}));
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.Connection(), nullptr);

    // Freed with its owner: the handlers belong to the owner and are not called.
    events.clear();
    auto* owner = new vcl::TObjectComponent;
    watch(*new TADConnection(owner));
    delete owner;
    EXPECT_TRUE(events.isEmpty());
}
