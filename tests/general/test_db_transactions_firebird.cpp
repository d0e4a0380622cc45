// Connections, transactions and the server clock of the general component on embedded Firebird databases.

#include "GeneralDbSupport.h"

#include "core/UThreadStringList.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "platform/db/Firebird.h"
#include "platform/db/IBDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Screen.h"
#include "support/firebird/FirebirdFixture.h"

#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <thread>

using namespace data;

using general::TRyGenelCmp;

namespace {

// Checks how the general component connects, saves, rolls back and keeps the server's time, on
// real embedded Firebird files. Edits are made through con, and other reads the same file as an
// outsider, so its counts show only committed work. EditStok prepares unsaved changes, Cut ends a
// connection from outside, and SecondDatabase supplies another file for saves that span two
// databases. Several tests let a save fail, check that nothing was written and that the edits are
// still waiting, and then save again. The clock test replaces the tick counter, so that time moves
// only when the test says so.
class Transactions : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        // The named check on FIYAT lets a test bring about an error at the moment the edits are
        // applied: a negative price can be posted in the cached query and is refused only by the
        // server.
        database().exec({"CREATE TABLE STOK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40) NOT NULL, "
                         "FIYAT NUMERIC(15,2), CONSTRAINT STOK_FIYAT CHECK (FIYAT >= 0))",
                         "CREATE TABLE MUHASEBE (BLKODU INTEGER NOT NULL PRIMARY KEY, ACIKLAMA VARCHAR(40) NOT NULL)"});
    }
    void SetUp() override {
        g.DatabaseType = general::dbtFirebird;
        ConfigureFirebird(con, database().path());
        ConfigureFirebird(other, database().path());
        database().exec({"DELETE FROM MUHASEBE", "DELETE FROM STOK", "INSERT INTO STOK VALUES (1, 'Vida', 2)",
                         "INSERT INTO STOK VALUES (2, 'Somun', 3)"});
        con.Open();
        other.Open();
    }
    void TearDown() override { vcl::SetScreenCursor(vcl::crDefault); }

    // What another connection sees.
    QVariant Read(const QString& sql) { return other.ExecSQLScalar(sql); }
    // The table name is joined into the text as it is, so it must be a plain name.
    int Rows(const QString& table) { return Read("SELECT COUNT(*) FROM " + table).toInt(); }

    // A cached-edit query over STOK with one changed price and one new row.
    void EditStok(TRyAdQuery& q, double price, int newKey) {
        q.SetConnection(&con);
        // With cached updates, Post keeps a change in the query and writes nothing to the
        // database. That leaves two pending changes for the save under test.
        q.SetCachedUpdates(true);
        q.SQL().SetText("SELECT BLKODU, ADI, FIYAT FROM STOK ORDER BY BLKODU");
        q.Open();
        // The query is ordered by key and stands on its first row, so the changed price belongs to
        // key 1.
        q.Edit();
        q.FieldByName("FIYAT")->SetAsFloat(price);
        q.Post();
        // The new row gets no price. A null passes the check constraint, because in SQL a check
        // refuses only what is false.
        q.Append();
        q.FieldByName("BLKODU")->SetAsInteger(newKey);
        q.FieldByName("ADI")->SetAsString("Pul");
        q.Post();
    }

    // Ends `victim`'s attachment from another one, as a server restart or a network cut would.
    void Cut(db::TADConnection& victim) {
        // The victim has to be asked for its own number, since CURRENT_CONNECTION means the
        // connection running the query. A separate connection then deletes its row in
        // MON$ATTACHMENTS, which makes Firebird end it.
        const QVariant id = victim.ExecSQLScalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        db::TADConnection killer;
        ConfigureFirebird(killer, database().path());
        killer.ExecSQL("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + id.toString());
    }

    TRyGenelCmp g;
    TRyAdConnection con;
    db::TADConnection other;
};

// A second database file, removed with the test.
struct SecondDatabase {
    // A fresh identifier per object keeps runs at the same time out of each other's files. path is
    // built from dir, so dir must stay declared first.
    QString dir = QDir::tempPath() + "/mirlet-fb2-" + QUuid::createUuid().toString(QUuid::Id128);
    QString path = dir + "/second.fdb";
    // `ddl`: statements run after the table is made.
    explicit SecondDatabase(const QStringList& ddl = {}) {
        QDir().mkpath(dir);
        db::fbCreateDatabase(path, "SYSDBA", QString());
        db::TADConnection c;
        ConfigureFirebird(c, path);
        c.ExecSQL("CREATE TABLE MUHASEBE (BLKODU INTEGER NOT NULL PRIMARY KEY, ACIKLAMA VARCHAR(40) NOT NULL)");
        // The extra statements come after the table, because the trigger that one test passes in
        // refers to it.
        for (const QString& statement : ddl)
            c.ExecSQL(statement);
    }
    // Removes the file with its folder. The tests declare this object before their connections to
    // it; locals are destroyed in reverse order, so those are closed by then.
    ~SecondDatabase() { QDir(dir).removeRecursively(); }
    // The rows of its table, as another connection sees them.
    int Rows() {
        // A new connection per call sees only what is committed, whatever the connection under
        // test still holds open.
        db::TADConnection reader;
        ConfigureFirebird(reader, path);
        return reader.ExecSQLScalar("SELECT COUNT(*) FROM MUHASEBE").toInt();
    }
};

} // namespace

TEST_F(Transactions, ConnectDatabaseTakesTheMainSettingsAndTellsAFailure) {
    SecondDatabase second;
    TRyAdConnection dest;
    // User and driver are taken from con and only the path differs. The call also leaves the
    // default transaction of dest running.
    g.ConnectDatabase(&con, &dest, second.path, true);
    EXPECT_TRUE(dest.Connected());
    EXPECT_EQ(dest.Params().Values("User_Name"), "SYSDBA");
    EXPECT_EQ(dest.DriverName(), "IB");
    EXPECT_TRUE(dest.DefaultTransaction()->Active());
    EXPECT_EQ(dest.ExecSQLScalar("SELECT COUNT(*) FROM MUHASEBE").toInt(), 0);

    const QString missing = second.dir + "/yok.fdb";
    try {
        g.ConnectDatabase(&con, &dest, missing, true);
        ADD_FAILURE() << "connected to a missing file";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Veritabanı : " + missing + " Bağlantısı Başarısız!\r\n")) << e.Message();
        // A message longer than the fixed beginning means that the reason for the failure follows
        // it.
        EXPECT_GT(e.Message().size(), QString("Veritabanı : " + missing + " Bağlantısı Başarısız!\r\n").size());
    }
    EXPECT_FALSE(dest.Connected());
    // Disconnecting goes through the same road.
    g.ConnectDatabase(&con, &dest, second.path, true);
    // With false the connection is closed; the path is passed all the same.
    g.ConnectDatabase(&con, &dest, second.path, false);
    EXPECT_FALSE(dest.Connected());
}

TEST_F(Transactions, ConnectDatabaseTConnectsAWorkersConnectionFromLockedLists) {
    core::TThreadStringList params, settings;
    params.SetText(con.Params().Text());
    settings.Add("DriverName=IB");
    db::TADConnection worker;
    // The lambda holds references to locals of the test, so the thread is joined before any of
    // them is used again or goes away.
    std::thread t([&] { g.ConnectDatabaseT(&params, &settings, &worker, database().path(), true); });
    t.join();
    EXPECT_TRUE(worker.Connected());
    EXPECT_EQ(worker.ExecSQLScalar("SELECT COUNT(*) FROM STOK").toInt(), 2);
    // A failure passes unchanged: the server's own message.
    db::TADConnection lost;
    try {
        g.ConnectDatabaseT(&params, &settings, &lost, "/nonexistent/x.fdb", true);
        ADD_FAILURE();
    } catch (const rtl::Exception& e) {
        EXPECT_FALSE(e.Message().startsWith("Veritabanı")) << e.Message();
    }
}

TEST_F(Transactions, CommitKeepsTheFirebirdTransactionAndDoesNothingWhenNoneRuns) {
    g.TrsCommit(&con);
    EXPECT_FALSE(con.InTransaction()); // nothing was started
    con.StartTransaction();
    con.ExecSQL("UPDATE STOK SET FIYAT = 9 WHERE BLKODU = 1");
    // The update is not committed yet, so the other connection still reads the old price of 2.
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 2.0);
    g.TrsCommit(&con);
    EXPECT_TRUE(con.InTransaction()); // commit retaining
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 9.0);
    con.ExecSQL("UPDATE STOK SET FIYAT = 10 WHERE BLKODU = 1");
    g.TrsRollBack(&con);
    EXPECT_TRUE(con.InTransaction());
    // The rollback goes back to the last commit, so the price is 9 and not the original 2.
    EXPECT_EQ(con.ExecSQLScalar("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 9.0);
}

TEST_F(Transactions, CommitASavesEditsAndListsInOneTransaction) {
    TRyAdQuery q;
    EditStok(q, 7, 3);
    rtl::TStringList list;
    list.Add("INSERT INTO MUHASEBE VALUES (1, 'Stok fişi')");
    // Row 3 exists only as a pending edit of q, so this statement finds it only if the edits are
    // applied before the lists run. 'Pul ' joined to the name Pul gives "Pul Pul".
    list.Add("UPDATE STOK SET ADI = 'Pul ' || ADI WHERE BLKODU = 3");
    vcl::SetScreenCursor(vcl::crDefault);
    g.TrsCommitA(&con, {&q}, {&list}, true, true);
    EXPECT_EQ(vcl::ScreenCursor(), vcl::crDefault);
    EXPECT_EQ(list.Count(), 0); // the script took the lines
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 7.0);
    EXPECT_EQ(Read("SELECT ADI FROM STOK WHERE BLKODU = 3").toString(), "Pul Pul");
    EXPECT_EQ(Rows("MUHASEBE"), 1);

    // Nothing to save still runs and commits the transaction it starts.
    con.ExecSQL("UPDATE STOK SET FIYAT = 1 WHERE BLKODU = 2"); // its own committed statement
    con.StartTransaction();
    con.ExecSQL("DELETE FROM MUHASEBE");
    g.TrsCommitA(&con, {}, {}, false, true);
    EXPECT_EQ(Rows("MUHASEBE"), 0);
}

TEST_F(Transactions, CommitAFailuresRollBackEverythingAndKeepTheEditsForAnotherTry) {
    const struct {
        const char* name;
        double price;          // a negative price breaks the check constraint when the edits are applied
        const char* statement; // the list's second statement
        const char* message;   // part of the error raised
    } cases[] = {
        {"constraint violation", -1, "INSERT INTO MUHASEBE VALUES (2, 'b')", "STOK_FIYAT"},
        {"bad SQL", 5, "INSERT INTO MUHASEBEX VALUES (2, 'b')", "MUHASEBEX"},
        {"duplicate key", 5, "INSERT INTO MUHASEBE VALUES (1, 'again')", "PRIMARY or UNIQUE KEY"},
    };
    // The cases fail at different points: while the edits are applied, at a statement for an
    // unknown table, and at a duplicate key. In the last two the edits and the first insert were
    // already in the transaction and have to be undone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRyAdQuery q;
        EditStok(q, c.price, 3);
        rtl::TStringList list;
        list.Add("INSERT INTO MUHASEBE VALUES (1, 'a')");
        list.Add(c.statement);
        try {
            g.TrsCommitA(&con, {&q}, {&list}, true, true);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message();
        }
        EXPECT_EQ(vcl::ScreenCursor(), vcl::crDefault);
        EXPECT_EQ(Rows("MUHASEBE"), 0);
        EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 2.0);
        EXPECT_EQ(Rows("STOK"), 2);
        // The query is back in edit state with its changes pending, so the user's work is not lost
        // with the failed save.
        EXPECT_EQ(q.State(), db::dsEdit);
        EXPECT_TRUE(q.UpdatesPending());

        // Mended, the same edits save once.
        q.Cancel();
        // An assertion, because the edit below would change the wrong row if key 1 were not found.
        ASSERT_TRUE(q.Locate("BLKODU", 1));
        q.Edit();
        q.FieldByName("FIYAT")->SetAsFloat(4);
        q.Post();
        list.Clear();
        list.Add("INSERT INTO MUHASEBE VALUES (1, 'a')");
        g.TrsCommitA(&con, {&q}, {&list}, false, true);
        EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 4.0);
        EXPECT_EQ(Rows("STOK"), 3);
        EXPECT_EQ(Rows("MUHASEBE"), 1);
        // SetUp runs once for the whole test and not for each case, so the rows are put back by
        // hand for the next one.
        other.ExecSQL("DELETE FROM MUHASEBE");
        other.ExecSQL("DELETE FROM STOK WHERE BLKODU = 3");
        other.ExecSQL("UPDATE STOK SET FIYAT = 2 WHERE BLKODU = 1");
    }
}

TEST_F(Transactions, CommitAOnALostConnectionTellsItAndSavesNothing) {
    TRyAdQuery q;
    EditStok(q, 8, 3);
    rtl::TStringList list;
    list.Add("INSERT INTO MUHASEBE VALUES (1, 'a')");
    // The transaction is already running when the connection is cut, so the save meets a
    // connection that looks open but no longer works.
    con.StartTransaction();
    Cut(con);
    EXPECT_THROW(g.TrsCommitA(&con, {&q}, {&list}, true, true), rtl::Exception);
    EXPECT_EQ(vcl::ScreenCursor(), vcl::crDefault);
    EXPECT_EQ(Rows("MUHASEBE"), 0);
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 2.0);
    EXPECT_EQ(Rows("STOK"), 2);
    // The edits live in the query and not in the connection, so they outlast its loss.
    EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(Transactions, CommitA1FreesTheListsAlsoWhenTheSaveFails) {
    // Counts destroyed lists through a pointer, because the lists themselves are gone when the
    // count is read.
    struct Counted : rtl::TStringList {
        int* freed;
        explicit Counted(int* f) : freed(f) {}
        ~Counted() override { ++*freed; }
    };
    int freed = 0;
    auto* good = new Counted(&freed);
    good->Add("INSERT INTO MUHASEBE VALUES (1, 'a')");
    g.TrsCommitA1(&con, {}, {good}, false, true);
    EXPECT_EQ(freed, 1);
    auto* bad = new Counted(&freed);
    // This list comes after the failing one and its statements are never reached, but it must be
    // freed as well: 1 from the first call and 2 from this one make 3.
    auto* also = new Counted(&freed);
    bad->Add("INSERT INTO YOK VALUES (1)");
    EXPECT_THROW(g.TrsCommitA1(&con, {}, {bad, also}, false, true), rtl::Exception);
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(Rows("MUHASEBE"), 1);
}

TEST_F(Transactions, CommitBCommitsBothDatabasesOrNeither) {
    SecondDatabase second;
    db::TADConnection mh;
    ConfigureFirebird(mh, second.path);
    mh.Open();
    auto mhRows = [&] { return second.Rows(); };

    // The second database fails: neither file holds the change, the query waits in edit state.
    TRyAdQuery q;
    EditStok(q, 6, 3);
    rtl::TStringList list, mhList;
    list.Add("INSERT INTO MUHASEBE VALUES (1, 'ana')");
    mhList.Add("INSERT INTO MUHASEBE VALUES (1, 'mh')");
    // The repeated key makes the second database fail after the first has already taken the edits
    // and its own list, so both have to be rolled back.
    mhList.Add("INSERT INTO MUHASEBE VALUES (1, 'twice')");
    try {
        g.TrsCommitB(&con, {&q}, {&list}, &mh, &mhList);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains("PRIMARY or UNIQUE KEY")) << e.Message();
    }
    EXPECT_EQ(vcl::ScreenCursor(), vcl::crDefault);
    EXPECT_EQ(Rows("MUHASEBE"), 0);
    EXPECT_EQ(Rows("STOK"), 2);
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 2.0);
    EXPECT_EQ(mhRows(), 0);
    EXPECT_FALSE(con.InTransaction()); // ended by a full rollback
    EXPECT_EQ(q.State(), db::dsEdit);
    EXPECT_TRUE(q.UpdatesPending());

    // Another try with the second list mended: both files hold the change, once.
    list.Add("INSERT INTO MUHASEBE VALUES (1, 'ana')");
    mhList.Add("INSERT INTO MUHASEBE VALUES (1, 'mh')");
    g.TrsCommitB(&con, {&q}, {&list}, &mh, &mhList);
    EXPECT_EQ(Rows("MUHASEBE"), 1);
    EXPECT_EQ(Rows("STOK"), 3);
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 6.0);
    EXPECT_EQ(mhRows(), 1);

    // A second connection that is not connected runs nothing.
    mh.Close();
    mhList.Add("INSERT INTO MUHASEBE VALUES (2, 'not run')");
    list.Add("INSERT INTO MUHASEBE VALUES (2, 'ana')");
    g.TrsCommitB(&con, {}, {&list}, &mh, &mhList);
    EXPECT_EQ(Rows("MUHASEBE"), 2);
    EXPECT_EQ(mhRows(), 1);
    // The line stays in the list, so the caller can tell that it was not run and may save it
    // later.
    EXPECT_EQ(mhList.Count(), 1);
}

// The first database commits, the second's commit fails: what the first one holds is never written into it a
// second time by the next save.
TEST_F(Transactions, CommitBAfterAPartialCommitAppliesNothingTwice) {
    // The second database refuses the commit of a transaction that wrote a row marked "kapalı".
    SecondDatabase second({"CREATE EXCEPTION E_KAPALI 'Dönem kapalı'",
                           "CREATE TRIGGER KAPALI ACTIVE ON TRANSACTION COMMIT AS BEGIN IF (EXISTS(SELECT 1 FROM "
                           "MUHASEBE WHERE ACIKLAMA = 'kapalı')) THEN EXCEPTION E_KAPALI; END"});
    db::TADConnection mh;
    ConfigureFirebird(mh, second.path);
    mh.Open();

    TRyAdQuery q;
    EditStok(q, 6, 3);
    rtl::TStringList list, mhList;
    list.Add("INSERT INTO MUHASEBE VALUES (1, 'ana')");
    // The insert itself succeeds. The trigger raises its error only at the commit, when the first
    // database has already been committed.
    mhList.Add("INSERT INTO MUHASEBE VALUES (1, 'kapalı')");
    try {
        g.TrsCommitB(&con, {&q}, {&list}, &mh, &mhList);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Dönem kapalı"))) << e.Message();
    }
    EXPECT_EQ(vcl::ScreenCursor(), vcl::crDefault);
    // The first database holds the save, the second nothing.
    EXPECT_EQ(Rows("STOK"), 3);
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 6.0);
    EXPECT_EQ(Rows("MUHASEBE"), 1);
    EXPECT_EQ(second.Rows(), 0);
    // The edits count as saved although the call raised an error. If they were still pending, the
    // next save would insert key 3 again and fail.
    EXPECT_FALSE(q.UpdatesPending());

    // The next save writes only what is new: the second database's list.
    mhList.Add("INSERT INTO MUHASEBE VALUES (1, 'mh')");
    g.TrsCommitB(&con, {&q}, {&list}, &mh, &mhList);
    EXPECT_EQ(Rows("STOK"), 3);
    EXPECT_EQ(Rows("MUHASEBE"), 1);
    EXPECT_EQ(second.Rows(), 1);
    EXPECT_FALSE(q.UpdatesPending());

    // Edits made after the partial save are saved once, as always.
    q.Locate("BLKODU", 2);
    q.Edit();
    q.FieldByName("FIYAT")->SetAsFloat(7);
    q.Post();
    // The first database is saved even with no list of its own and an empty second list. Row 2 is
    // changed in place, so STOK still has three rows.
    g.TrsCommitB(&con, {&q}, {}, &mh, &mhList);
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 2").toDouble(), 7.0);
    EXPECT_EQ(Rows("STOK"), 3);
}

TEST_F(Transactions, RollbackACancelsTheEditsOfOpenQueries) {
    TRyAdQuery q, closed;
    EditStok(q, 6, 3);
    // A query that was never opened and a null pointer are passed over, so a caller can hand in
    // its queries without sorting them first.
    g.TrsRollbackA({&q, &closed, nullptr});
    EXPECT_FALSE(q.UpdatesPending());
    // The appended row is gone with the rollback, which leaves the two rows of the database, and
    // the changed price is 2 again.
    EXPECT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName("FIYAT")->AsFloat(), 2.0);
}

TEST_F(Transactions, EngineVersionOfEachKindOfConnection) {
    EXPECT_TRUE(g.GetDBEngineVersion(&con).startsWith("3.0")) << g.GetDBEngineVersion(&con);
    // The number is just the part of the version before the first dot, for Firebird too. The
    // engine kind made from it means nothing for this server and falls to the other kind.
    EXPECT_EQ(g.GetMSSQLEngineVersionInt(&con), 3);
    EXPECT_EQ(g.GetMSSQLEngineVersion(&con), general::msDBEngVrsOther);
    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    ib.Open();
    EXPECT_EQ(g.GetDBEngineVersion(&ib), g.GetDBEngineVersion(&con));
    EXPECT_EQ(g.GetDBEngineVersion(&other), ""); // not the family's connection
    EXPECT_EQ(g.GetDBEngineVersion(nullptr), "");
}

TEST_F(Transactions, CreateTransactionIBIsReadCommittedNoWaitAndOwnedByTheDatabasesOwner) {
    vcl::TObjectComponent form;
    // Created with new because the form owns it and frees it. The transaction gets the same owner,
    // the form and not the database.
    auto* ib = new db::TIBDatabase(&form);
    ConfigureFirebird(*ib, database().path());
    ib->Open();
    db::TADTransaction* tr = g.CreateTransactionIB(ib);
    EXPECT_EQ(tr->Owner(), &form);
    EXPECT_EQ(tr->DefaultDatabase(), ib);
    EXPECT_EQ(tr->Params().Text(), "read_committed\r\nrec_version\r\nnowait\r\n");
    // No wait: a row another transaction holds fails at once.
    other.StartTransaction();
    other.ExecSQL("UPDATE STOK SET FIYAT = 5 WHERE BLKODU = 1");
    // The row is locked by other, and the error is turned into the default of -7. With a waiting
    // transaction this call would never return, since the rollback that frees the row comes later
    // in the same thread.
    EXPECT_EQ(g.SQLCalistirIB3(tr, "UPDATE STOK SET FIYAT = 6 WHERE BLKODU = 1", -7, true), -7);
    other.Rollback();
    EXPECT_EQ(g.SQLCalistirIB3(tr, "SELECT FIYAT FROM STOK WHERE BLKODU = 1", -7, true).toDouble(), 2.0);
    g.TrsCommitIB(tr);
    // Both the commit and the rollback are retaining ones, so the transaction is still active
    // after each.
    EXPECT_TRUE(tr->Active());
    g.TrsRollbackIB(tr);
    EXPECT_TRUE(tr->Active());
}

TEST_F(Transactions, ServerClockRunsOnTheInjectedTicksAndRereadsWhenTheyWrap) {
    quint32 tick = 1000;
    // The lambda reads the local variable by reference, so changing tick moves the component's
    // time without waiting.
    g.TickCount = [&] { return tick; };
    // Without a main connection the clock stays.
    g.ServerDate = 5;
    g.ServerTarihCreate();
    EXPECT_EQ(g.ServerDate, 5);
    tick += 1000;
    g.ServerTimerTimer();
    EXPECT_EQ(g.ServerDate, 5);
    // An assertion, because the next lines use the pointer.
    ASSERT_NE(g.ServerTimer, nullptr);
    EXPECT_EQ(g.ServerTimer->Interval(), 1000);
    EXPECT_TRUE(g.ServerTimer->Enabled());

    g.Master_DB = &con;
    g.ServerTarihCreate();
    const double server = g.ServerDate;
    EXPECT_GT(server, rtl::EncodeDate(2020, 1, 1)); // read from the server at once
    EXPECT_EQ(g.BaslangicSure, tick);

    const double d = rtl::EncodeDateTime(2000, 2, 29, 23, 59, 59, 0);
    g.ServerTarihSet(d);
    EXPECT_EQ(g.BaslangicSure, tick - 1);
    EXPECT_TRUE(g.ServerTimer->Enabled());
    tick += 999;
    g.ServerTimerTimer();
    // The start was set to tick - 1, so 999 ticks later 1000 ms have passed. The added second
    // carries the time over midnight, from 29 February to 1 March 2000.
    EXPECT_DOUBLE_EQ(g.ServerDate, d + 1000.0 / rtl::MSecsPerDay);
    tick += 1500;
    g.ServerTimerTimer();
    // 1000 + 1500 ms make 2500 since the date was set.
    EXPECT_DOUBLE_EQ(g.ServerDate, d + 2500.0 / rtl::MSecsPerDay);

    // A tick count that did not move, or wrapped around: the server is asked again.
    g.ServerTimerTimer();
    EXPECT_GT(std::abs(g.ServerDate - d), 1.0);
    g.ServerTarihSet(d);
    // Lower than the starting tick, as after a wrap, so the elapsed time cannot be worked out. The
    // server's present date lies years from d, which is how a fresh reading is told from a counted
    // one.
    tick = 10;
    g.ServerTimerTimer();
    EXPECT_GT(std::abs(g.ServerDate - d), 1.0);
    EXPECT_EQ(g.BaslangicSure, 10u);
}

TEST_F(Transactions, ServerDateIsZeroWhenTheServerCannotAnswer) {
    EXPECT_GT(g.GetServerDate(&con), 0);
    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    // This database was never opened by the test; the call still gets a date from it.
    EXPECT_GT(g.GetServerDate(&ib), 0);
    Cut(con);
    EXPECT_EQ(g.GetServerDate(&con), 0);
    db::TADConnection missing;
    ConfigureFirebird(missing, "/nonexistent/x.fdb");
    EXPECT_EQ(g.GetServerDate(&missing), 0);
    EXPECT_EQ(g.GetServerDate(nullptr), 0);
}

TEST(ServerTime, DatePartsAndTheLastTimeOfADay) {
    TRyGenelCmp g;
    const double t = rtl::EncodeDateTime(2024, 1, 5, 13, 5, 9, 0);
    EXPECT_EQ(g.GetDate(t), rtl::EncodeDate(2024, 1, 5));
    // Taking the day off a date leaves a fraction with small rounding errors, hence the tolerance.
    EXPECT_NEAR(g.GetTime(t), rtl::EncodeTime(13, 5, 9, 0), 1e-9);
    // The part after the point is cut off towards zero: -1.25 gives -1, where rounding down would
    // give -2.
    EXPECT_EQ(g.GetDate(-1.25), -1);
    // The last argument is 59 milliseconds and not 999, so times in the rest of that final second
    // lie after this value.
    EXPECT_DOUBLE_EQ(g.GetLastTime(), rtl::EncodeTime(23, 59, 59, 59));
    int h, n, s, ms;
    rtl::DecodeTime(g.GetLastTime(), h, n, s, ms);
    EXPECT_EQ(ms, 59);
}
