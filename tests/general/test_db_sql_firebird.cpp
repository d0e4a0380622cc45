// Query creation, direct SQL, scripts and the rewriting of grid statements, on an embedded Firebird database.

#include "GeneralDbSupport.h"

#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "platform/db/IBDataSet.h"
#include "platform/db/IBSQL.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Screen.h"
#include "support/firebird/FirebirdFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace data;

using general::TRyGenelCmp;

namespace {

// Runs the general component against an embedded Firebird database and checks what it returns,
// what it leaves in the transaction and what it commits. Work goes through con, while Read asks
// the separate connection other, so a row that con sees and Read does not is still uncommitted.
// The tables are made once for the suite, and SetUp puts the same three STOK rows back before a
// test, whose prices and user numbers the expected totals rest on. ScriptLists builds the long
// script shared by two script tests. The tests of grid statements as plain text need no database
// and stand outside the fixture.
class DirectSql : public fbtest::FirebirdSuite {
protected:
    // googletest calls this once before the first test of the suite. The base call comes first
    // because database() is used right after it. Tables and procedures made here stay for all the
    // tests, so only rows are reset in SetUp.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({
            "CREATE TABLE STOK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40) NOT NULL, ACIKLAMA VARCHAR(40), "
            "FIYAT NUMERIC(15,2), USERID INTEGER)",
            "CREATE TABLE SATIR (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))",
            // A procedure returning rows and one that only works.
            "CREATE PROCEDURE STOK_LISTE (ENAZ NUMERIC(15,2)) RETURNS (BLKODU INTEGER, ADI VARCHAR(40)) AS BEGIN "
            "FOR SELECT BLKODU, ADI FROM STOK WHERE FIYAT >= :ENAZ ORDER BY BLKODU INTO :BLKODU, :ADI DO SUSPEND; END",
            "CREATE PROCEDURE STOK_ZAM (ORAN NUMERIC(15,2)) AS BEGIN UPDATE STOK SET FIYAT = FIYAT * :ORAN; END",
        });
    }
    void SetUp() override {
        g.DatabaseType = general::dbtFirebird;
        // The drop fails when no earlier test made the procedure. It therefore runs in a call of
        // its own with its error swallowed, so that the deletes and inserts below still take
        // place.
        try {
            database().exec({"DROP PROCEDURE SCR_ARTI"}); // made by a script of an earlier test
        } catch (const std::exception&) {
        }
        // The values are chosen for the tests below: the prices 2, 3 and 5 add up to 10, user 7
        // has two rows and user 8 one, and row 2 has a null ACIKLAMA for the case where a null
        // gives the default.
        database().exec({"DELETE FROM STOK", "DELETE FROM SATIR", "INSERT INTO STOK VALUES (1, 'Vida', 'Çelik', 2, 7)",
                         "INSERT INTO STOK VALUES (2, 'Somun', NULL, 3, 7)",
                         "INSERT INTO STOK VALUES (3, 'Pul', 'DESC', 5, 8)"});
        ConfigureFirebird(con, database().path());
        ConfigureFirebird(other, database().path());
        con.Open();
    }
    // The screen cursor is global, so a test that stops halfway must not hand a changed cursor to
    // the next one.
    void TearDown() override { vcl::SetScreenCursor(vcl::crDefault); }
    // Reads through the second connection, which does not see uncommitted work of con. A changed
    // value here therefore proves a commit.
    QVariant Read(const QString& sql) { return other.ExecSQLScalar(sql); }

    TRyGenelCmp g;
    TRyAdConnection con;
    db::TADConnection other;
};

} // namespace

TEST_F(DirectSql, QueryCreateOpensUnlessBlankAndFollowsTheOwnerRule) {
    // A text of blanks and line breaks counts as empty: the query is made but not opened. The
    // third argument, true here, gives a forward-only query that fetches all rows; with false, as
    // below, rows are fetched on demand.
    std::unique_ptr<TRyAdQuery> blank(g.QueryCreate(&con, "  \r\n ", true, nullptr));
    EXPECT_FALSE(blank->Active());
    EXPECT_EQ(blank->Owner(), nullptr);
    EXPECT_TRUE(blank->UniDirectional);
    EXPECT_EQ(blank->FetchMode, db::fmAll);

    std::unique_ptr<TRyAdQuery> own(g.QueryCreate(&con, "SELECT * FROM STOK", false, &g));
    EXPECT_EQ(own->Owner(), nullptr); // the component itself means none
    EXPECT_EQ(own->RecordCount(), 3);
    EXPECT_EQ(own->FetchMode, db::fmOnDemand);

    vcl::TObjectComponent form;
    // Held by a plain pointer because the form frees it; a unique_ptr would delete it a second
    // time.
    TRyAdQuery* owned = g.QueryCreate(&con, "SELECT * FROM STOK", false, &form);
    EXPECT_EQ(owned->Owner(), &form); // freed with the form

    std::unique_ptr<TRyAdQuery> threaded(g.QueryCreateT(&con, "SELECT COUNT(*) FROM STOK", true));
    EXPECT_EQ(threaded->Owner(), nullptr);
    EXPECT_EQ(threaded->Fields()[0]->AsInteger(), 3);

    EXPECT_THROW(g.QueryCreate(&con, "SELECT * FROM YOK", true, nullptr), rtl::Exception);

    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    // Ordered by name the rows are Pul, Somun, Vida. Reading Pul after RecordCount shows that the
    // query still stands on its first row.
    std::unique_ptr<TRyIBQuery> ibq(g.QueryCreateIB(&ib, "SELECT ADI FROM STOK ORDER BY 1", false));
    EXPECT_EQ(ibq->RecordCount(), 3);
    EXPECT_EQ(ibq->FieldByName("ADI")->AsString(), "Pul");
}

TEST_F(DirectSql, SQLCalistir1ExecutesOrOpensByTheTextAndCommits) {
    const struct {
        const char* sql;
        bool exec;
        QVariant expect; // first column, or the default -1
    } cases[] = {
        {"insert into SATIR VALUES (1, 'a')", false, -1},
        {"  update SATIR SET AD = 'b' WHERE ID = 1", false, -1}, // blanks defeat the test; no "select": executed
        {"DELETE FROM SATIR WHERE ID = 99", false, -1},
        {"EXECUTE PROCEDURE STOK_ZAM(1)", false, -1},
        {"SELECT ADI FROM STOK_LISTE(3)", false, "Somun"},                        // a selectable procedure is opened
        {"WITH X AS (SELECT MAX(BLKODU) M FROM STOK) SELECT M FROM X", false, 3}, // so is a statement with "select"
        {"SELECT ACIKLAMA FROM STOK WHERE BLKODU = 2", false, -1},                // null: the default
        {"SELECT ADI FROM STOK WHERE BLKODU = 42", false, -1},                    // no row: the default
        {"insert into SATIR SELECT 2, ADI FROM STOK WHERE BLKODU = 1", false, -1},
        {"SELECT COUNT(*) FROM SATIR", true, -1}, // forced execution reads nothing
    };
    // The cases run in order and build on each other. The update needs the row of the first
    // insert, and STOK_ZAM(1) multiplies the prices by 1, so STOK_LISTE(3) still finds the prices
    // 3 and 5 and gives Somun first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QVariant v = g.SQLCalistir1(&con, c.sql, -1, true, c.exec);
        // Compared as text because the expected values mix numbers and strings; an integer 3 then
        // matches whatever numeric type the query returns.
        EXPECT_EQ(v.toString(), c.expect.toString());
    }
    // Every statement was committed (retaining the transaction).
    EXPECT_EQ(Read("SELECT AD FROM SATIR WHERE ID = 1").toString(), "b");
    // This row comes from the insert that holds a SELECT, so a statement beginning with insert is
    // executed although the word select is in it.
    EXPECT_EQ(Read("SELECT AD FROM SATIR WHERE ID = 2").toString(), "Vida");
    EXPECT_TRUE(con.InTransaction());
}

TEST_F(DirectSql, SQLCalistir1ErrorsAreRaisedOrDroppedAsAsked) {
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"SELEC * FROM STOK", "Token unknown"},
        {"INSERT INTO STOK (BLKODU, ADI) VALUES (1, 'again')", "PRIMARY or UNIQUE KEY"},
        {"INSERT INTO STOK (BLKODU) VALUES (9)", "ADI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // With the fourth argument false the error is dropped and the default, 77, comes back. The
        // same statement then runs with true, where the error must reach the caller.
        EXPECT_EQ(g.SQLCalistir1(&con, c.sql, 77, false, false).toInt(), 77);
        try {
            g.SQLCalistir1(&con, c.sql, 77, true, false);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message();
        }
    }
    // Key 9 was not added and row 1 keeps its name, so none of the six failing calls left anything
    // behind.
    EXPECT_EQ(Read("SELECT COUNT(*) FROM STOK").toInt(), 3);
    EXPECT_EQ(Read("SELECT ADI FROM STOK WHERE BLKODU = 1").toString(), "Vida");

    // A lost connection is raised either way: nothing could be saved.
    const QVariant id = con.ExecSQLScalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    // In Firebird, deleting an attachment's row from MON$ATTACHMENTS ends that attachment. The
    // number had to be read through con itself, since CURRENT_CONNECTION names the connection that
    // asks.
    other.ExecSQL("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + id.toString());
    EXPECT_THROW(g.SQLCalistir1(&con, "INSERT INTO SATIR VALUES (5, 'x')", 0, true, false), rtl::Exception);
    EXPECT_THROW(g.SQLCalistir1(&con, "INSERT INTO SATIR VALUES (5, 'x')", 0, false, false), rtl::Exception);
    EXPECT_EQ(Read("SELECT COUNT(*) FROM SATIR").toInt(), 0);
}

TEST_F(DirectSql, SQLCalistir2AndTheInterBaseTwinsReopenAndRead) {
    TRyAdQuery q;
    q.SetConnection(&con);
    // The result tells whether there are rows: prices above 2 give two of them, prices above 100
    // none. A statement the server refuses raises an error instead of giving false.
    EXPECT_TRUE(g.SQLCalistir2(&q, "SELECT * FROM STOK WHERE FIYAT > 2"));
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_FALSE(g.SQLCalistir2(&q, "SELECT * FROM STOK WHERE FIYAT > 100"));
    EXPECT_THROW(g.SQLCalistir2(&q, "SELECT * FROM YOK"), rtl::Exception);

    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    db::TADTransaction* tr = g.CreateTransactionIB(&ib);
    // The database has no owner here that could free the transaction, so the test holds it. Being
    // declared after ib and before sql, it is destroyed after sql and before ib.
    std::unique_ptr<db::TADTransaction> own(tr);
    db::TIBSQL sql;
    sql.SetDatabase(&ib);
    sql.SetTransaction(tr);
    // Errors are dropped; Commit commits (retaining).
    EXPECT_EQ(g.SQLCalistirIB1(&sql, "SELECT ADI FROM STOK WHERE BLKODU = 2", "-", false, false).toString(), "Somun");
    EXPECT_TRUE(sql.Active()); // the result stays open without SonucuKapat
    EXPECT_EQ(g.SQLCalistirIB1(&sql, "SELEC 1", "-", true, false).toString(), "-");
    // The fourth argument closes the result and the fifth commits. This insert stays uncommitted,
    // so Read still counts 0; the next call commits the shared transaction and with it both rows,
    // 7 and 8, which gives 2.
    EXPECT_EQ(g.SQLCalistirIB1(&sql, "INSERT INTO SATIR VALUES (7, 'ib')", "-", true, false).toString(), "-");
    EXPECT_EQ(Read("SELECT COUNT(*) FROM SATIR").toInt(), 0);
    EXPECT_EQ(g.SQLCalistirIB1(&sql, "INSERT INTO SATIR VALUES (8, 'ib')", "-", true, true).toString(), "-");
    EXPECT_EQ(Read("SELECT COUNT(*) FROM SATIR").toInt(), 2);
    EXPECT_FALSE(sql.Active());
    EXPECT_EQ(g.SQLCalistirIB3(tr, "SELECT MAX(ID) FROM SATIR", 0, false).toInt(), 8);

    TRyIBQuery ibq;
    ibq.SetDatabase(&ib);
    ibq.SetTransaction(tr);
    EXPECT_TRUE(g.SQLCalistirIB2(&ibq, "SELECT * FROM STOK"));
    EXPECT_EQ(ibq.RecNo(), 1);
    db::TIBDataSet ibds;
    ibds.SetDatabase(&ib);
    ibds.SetTransaction(tr);
    EXPECT_FALSE(g.SQLCalistirIB4(&ibds, "SELECT * FROM STOK WHERE BLKODU < 0"));
    // The statement went in as a line of a string list, whose text ends each line with a line
    // break.
    EXPECT_EQ(ibds.SelectSQL().Text(), "SELECT * FROM STOK WHERE BLKODU < 0\r\n");
}

namespace {

// The statements of a script of 55: INSERTs into SATIR (ID = the statement's number) with a stored procedure as
// statement 12, written over three lines in its own terminator, and `bad` (when set) as statement 30.
std::vector<rtl::TStringList*> ScriptLists(rtl::TStringList& a, rtl::TStringList& b, const QString& bad) {
    // Statements 1 to 20 go into the first list and 21 to 55 into the second, so the procedure
    // stands in one and the failing statement in the other, and a run has to cross from list to
    // list.
    for (int n = 1; n <= 55; ++n) {
        rtl::TStringList& list = n <= 20 ? a : b;
        // These lines bring their own terminator: the procedure and the line after it end in ^,
        // while the first still gets the script's semicolon and becomes "SET TERM ^ ;". The
        // semicolons inside the procedure must not split it. Statement 12 thus takes three lines,
        // which moves all later statements down by two.
        if (n == 12) {
            list.Add("SET TERM ^ ");
            list.Add("CREATE PROCEDURE SCR_ARTI (N INTEGER) RETURNS (R INTEGER) AS BEGIN R = :N + 1; /* ; */ "
                     "IF (R > 100) THEN R = 100; SUSPEND; END^");
            list.Add("SET TERM ; ^");
        } else if (n == 30 && !bad.isEmpty()) {
            list.Add(bad);
        } else {
            // a literal and a comment that hold the terminator
            list.Add(QString("INSERT INTO SATIR /* satır; %1 */ VALUES (%1, 'n;%1')").arg(n));
        }
        if (n == 40) list.Add("-- a note of its own, whose terminator the comment takes");
    }
    // The pointers lead to the caller's own lists, which must outlive the run and are seen emptied
    // after it.
    return {&a, &b};
}

} // namespace

TEST_F(DirectSql, AScriptOfFiftyFiveStatementsWithAProcedureRunsAndCommits) {
    TempProgramFolder home;
    QDir().mkpath(home.home());
    rtl::TStringList a, b;
    const auto lists = ScriptLists(a, b, QString());
    EXPECT_TRUE(g.SQLCalistirScr(&con, {lists[0], lists[1]}, true, ";", true));
    EXPECT_EQ(vcl::ScreenCursor(), vcl::crDefault);
    // A successful run takes the lines out of the lists, so the same lists can be filled again
    // without running old statements twice.
    EXPECT_EQ(a.Count() + b.Count(), 0);
    EXPECT_EQ(g.FUpdateError, "");
    // 55 statements less the procedure leave 54 inserted rows. The note after statement 40 adds a
    // line but no row.
    EXPECT_EQ(Read("SELECT COUNT(*) FROM SATIR").toInt(), 54);
    EXPECT_EQ(Read("SELECT AD FROM SATIR WHERE ID = 55").toString(), "n;55");
    // 41 + 1 = 42 stays under the limit of 100 in the body. The procedure working at all shows
    // that its inner semicolons were not taken for ends of statements.
    EXPECT_EQ(Read("SELECT R FROM SCR_ARTI(41)").toInt(), 42);
    // No switch file, no copy of the script.
    EXPECT_FALSE(QFile::exists(home.home() + "sqlquery2.txt"));
}

TEST_F(DirectSql, AnErrorInStatementThirtyStopsThereWithItsText) {
    TempProgramFolder home;
    QDir().mkpath(home.home());
    // The file is empty: its presence alone turns the copying of the script on.
    rtl::SaveBytesToFile(home.home() + "sqldebug.txt", QByteArray());
    rtl::TStringList a, b;
    const auto lists = ScriptLists(a, b, "INSERT INTO SATIRLAR VALUES (30, 'yok')");
    try {
        g.SQLCalistirScr(&con, {lists[0], lists[1]}, true, ";", true);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains("SATIRLAR")) << e.Message();
        EXPECT_TRUE(e.Message().endsWith("\r\nLine 32: INSERT INTO SATIRLAR VALUES (30, 'yok')")) << e.Message();
        EXPECT_EQ(e.Message(), g.FUpdateError);
    }
    EXPECT_EQ(vcl::ScreenCursor(), vcl::crDefault);
    // Statements 1 to 29 ran in the open transaction, none after 30; nothing is committed.
    EXPECT_EQ(con.ExecSQLScalar("SELECT COUNT(*) FROM SATIR").toInt(), 28);
    // Keys run from 1 to 29 without 12, which is the procedure; that is why the highest key is 29
    // but the count is 28.
    EXPECT_EQ(con.ExecSQLScalar("SELECT MAX(ID) FROM SATIR").toInt(), 29);
    EXPECT_EQ(Read("SELECT COUNT(*) FROM SATIR").toInt(), 0);
    g.TrsRollBack(&con);
    EXPECT_EQ(con.ExecSQLScalar("SELECT COUNT(*) FROM SATIR").toInt(), 0);
    // The switch file asked for a copy of the script: the last one, in the ANSI code page.
    const QString copy = rtl::LoadTextFromFile(home.home() + "sqlquery2.txt");
    EXPECT_TRUE(copy.startsWith("INSERT INTO SATIR /* satır; 1 */ VALUES (1, 'n;1');\r\n")) << copy;
    EXPECT_TRUE(copy.contains("SET TERM ^ ;\r\nCREATE PROCEDURE SCR_ARTI"));
    // 55 statements, two more lines for the procedure and one for the note make 58. The copy
    // therefore holds the whole script, also the part after the failing statement.
    EXPECT_EQ(copy.count("\r\n"), 58);
}

TEST_F(DirectSql, ScriptsNeedAConnectionAndLists) {
    rtl::TStringList a;
    a.Add("INSERT INTO SATIR VALUES (1, 'a')");
    db::TADConnection closed;
    ConfigureFirebird(closed, database().path());
    // A connection that is not open gives false; it is neither opened nor answered with an error.
    // The list keeps its line, as the count of 1 below shows, so the caller can still run it.
    EXPECT_FALSE(g.SQLCalistirScr(&closed, {&a}, true, ";", false));
    EXPECT_FALSE(g.SQLCalistirScr(&con, {}, true, ";", false));
    EXPECT_EQ(a.Count(), 1);
    // Without Commit the work waits in the transaction.
    EXPECT_TRUE(g.SQLCalistirScr(&con, {&a}, false, ";", false));
    EXPECT_EQ(Read("SELECT COUNT(*) FROM SATIR").toInt(), 0);
    g.TrsCommit(&con);
    EXPECT_EQ(Read("SELECT COUNT(*) FROM SATIR").toInt(), 1);
}

TEST_F(DirectSql, TheInterBaseScriptRollsBackOnErrorWhenItCommits) {
    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    ib.Open();
    std::unique_ptr<db::TADTransaction> tr(g.CreateTransactionIB(&ib));
    rtl::TStringList a;
    a.Add("INSERT INTO SATIR VALUES (1, 'a')");
    // The same key twice: the first insert succeeds and the second fails, so there is work in the
    // transaction to roll back.
    a.Add("INSERT INTO SATIR VALUES (1, 'a')");
    try {
        g.SQLCalistirScrIB(tr.get(), {&a}, true, ";", false);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains("PRIMARY or UNIQUE KEY")) << e.Message();
    }
    // Asked in the same transaction, so 0 means the first insert was undone and not merely left
    // uncommitted. The default of -1 keeps a failed query from passing for 0.
    EXPECT_EQ(g.SQLCalistirIB3(tr.get(), "SELECT COUNT(*) FROM SATIR", -1, false).toInt(), 0);
    a.Add("INSERT INTO SATIR VALUES (1, 'a')");
    a.Add("INSERT INTO SATIR VALUES (2, 'b')");
    // The failed run must have emptied the list too: had its two lines stayed, key 1 would be
    // inserted more than once and this call would raise again.
    EXPECT_TRUE(g.SQLCalistirScrIB(tr.get(), {&a}, true, ";", false));
    EXPECT_EQ(Read("SELECT COUNT(*) FROM SATIR").toInt(), 2);
}

TEST_F(DirectSql, ExecProcLeavesTheWorkInTheFirebirdTransaction) {
    TRyAdQuery proc;
    proc.SetConnection(&con);
    proc.SQL().SetText("EXECUTE PROCEDURE STOK_ZAM(:ORAN)");
    proc.ParamByName("ORAN").SetAsFloat(2);
    g.ExecProc(&proc);
    EXPECT_TRUE(con.InTransaction());
    // The price was doubled in the open transaction, so the other connection still reads 2; it
    // reads 4 only after TrsCommit.
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 2.0);
    g.TrsCommit(&con);
    EXPECT_EQ(Read("SELECT FIYAT FROM STOK WHERE BLKODU = 1").toDouble(), 4.0);
}

TEST_F(DirectSql, EmptyTempTableDeletesTheUsersRowsOnly) {
    // User number 0 deletes nothing. With 7 the two rows of that user go and the row of user 8
    // stays, and since Read sees this, the delete was committed.
    g.EmptyTempTable(&con, "STOK", 0);
    EXPECT_EQ(Read("SELECT COUNT(*) FROM STOK").toInt(), 3);
    g.EmptyTempTable(&con, "STOK", 7);
    EXPECT_EQ(Read("SELECT COUNT(*) FROM STOK").toInt(), 1);
    g.EmptyTempTable(&con, "PTMP_YOK", 7); // silent
}

TEST_F(DirectSql, SumOverTheRowsOfAGridStatementKeepsItsConditionAndParameters) {
    TRyAdQuery filter, sum;
    filter.SetConnection(&con);
    sum.SetConnection(&con);
    // DESC stands on a line of its own, so removing the ordering has to take more than the ORDER
    // BY line.
    filter.SQL().SetText("SELECT BLKODU, ADI, FIYAT FROM STOK\r\nWHERE FIYAT >= :ENAZ\r\nORDER BY ADI\r\nDESC");
    filter.ParamByName("ENAZ").SetAsFloat(3);
    // The head replaces the select list, while the condition and the value of ENAZ are carried
    // over to sum. From 3 upwards the prices are 3 and 5, which gives 8 over two rows.
    g.SQLSUM(&sum, &filter, "SELECT SUM(FIYAT), COUNT(*) FROM STOK", "");
    EXPECT_EQ(sum.Fields()[0]->AsFloat(), 8.0);
    EXPECT_EQ(sum.Fields()[1]->AsInteger(), 2);
    // A limited statement is wrapped: the head replaces the wrapper's first line.
    filter.SQL().SetText("SELECT FIRST 2 BLKODU, FIYAT FROM STOK\r\nORDER BY BLKODU");
    // The head ends in FROM because the wrapped statement follows it in brackets. The first two
    // rows give 2 + 3 = 5; a lost limit would give 10.
    g.SQLSUM(&sum, &filter, "SELECT SUM(FIYAT) FROM ", "");
    EXPECT_EQ(sum.Fields()[0]->AsFloat(), 5.0);
    filter.SQL().SetText("SELECT BLKODU, FIYAT FROM STOK");
    // The last argument adds a condition to a statement that has none: rows 2 and 3 give 3 + 5 =
    // 8.
    g.SQLSUM(&sum, &filter, "SELECT SUM(FIYAT) FROM STOK", "WHERE BLKODU > 1");
    EXPECT_EQ(sum.Fields()[0]->AsFloat(), 8.0);
}

TEST_F(DirectSql, StringsVeriAktarFillsTheListsColumnByColumn) {
    rtl::TStringList a, b, c;
    c.Add("old");
    // With true each list starts with an empty entry. The third list has no column to match, so it
    // loses its old line and holds just that entry.
    g.StringsVeriAktar(&con, "SELECT BLKODU, ADI FROM STOK ORDER BY BLKODU", {&a, &b, &c}, true);
    EXPECT_EQ(a.ToQStringList(), QStringList({"", "1", "2", "3"}));
    EXPECT_EQ(b.ToQStringList(), QStringList({"", "Vida", "Somun", "Pul"}));
    EXPECT_EQ(c.ToQStringList(), QStringList({""}));
    // With false there is no empty entry, and the lines of the earlier call are replaced, not
    // added to.
    g.StringsVeriAktar(&con, "SELECT ADI FROM STOK WHERE BLKODU = 2", {&a}, false);
    EXPECT_EQ(a.ToQStringList(), QStringList({"Somun"}));
}

TEST(GridStatements, PreparedForAggregatesPerServer) {
    TRyGenelCmp g;
    const struct {
        general::TDatabaseType server;
        QStringList in, out;
    } cases[] = {
        {general::dbtFirebird, {"SELECT A, B FROM T", "WHERE X=1", "ORDER BY A"}, {"SELECT A, B FROM T", "WHERE X=1"}},
        {general::dbtFirebird,
         {"SELECT FIRST 10 A FROM T", "ORDER BY A"},
         {"SELECT * FROM ", "( ", "SELECT FIRST 10 A FROM T", "ORDER BY A", ") MTH"}},
        {general::dbtFirebird, // SKIP limits the rows too
         {"SELECT SKIP 5 A FROM T", "ORDER BY A"},
         {"SELECT * FROM ", "( ", "SELECT SKIP 5 A FROM T", "ORDER BY A", ") MTH"}},
        {general::dbtFirebird,
         {"SELECT A, SUM(B) FROM T", "GROUP BY A", "ORDER BY A", "DESC"},
         {"SELECT A, SUM(B) FROM T"}},
        // A condition on a column named DESCRIPTION is no ordering line.
        {general::dbtFirebird,
         {"SELECT A FROM T", "WHERE DESCRIPTION='x'", "ORDER BY A DESC"},
         {"SELECT A FROM T", "WHERE DESCRIPTION='x'"}},
        {general::dbtSQLServer,
         {"SELECT TOP 10 A FROM T", "ORDER BY A"},
         {"SELECT * FROM ", "( ", "SELECT TOP 10 A FROM T", ") MTH"}},
        {general::dbtSQLServer, {"SELECT FIRST 10 A FROM T", "ORDER BY A"}, {"SELECT FIRST 10 A FROM T"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.join(" / ").toStdString());
        // The server decides what counts as a row limit: FIRST is wrapped for Firebird, but for
        // SQL Server it is treated as an ordinary statement and just loses its ordering.
        g.DatabaseType = c.server;
        rtl::TStringList lines;
        lines.AddStrings(c.in);
        // The list is changed in place and its text is returned as well, so both are checked; the
        // text has a line break after the last line too.
        EXPECT_EQ(g.QueryMathAyarlaBase(&lines), c.out.join("\r\n") + "\r\n");
        EXPECT_EQ(lines.ToQStringList(), c.out);
    }
    // The server plays no part here: the last case left SQL Server set, yet FIRST, SKIP and ROWS
    // are recognised along with TOP.
    EXPECT_TRUE(g.IsSQLFirst("SELECT FIRST 5 A FROM T"));
    EXPECT_TRUE(g.IsSQLFirst("SELECT TOP 5 A FROM T"));
    EXPECT_TRUE(g.IsSQLFirst("SELECT SKIP 5 A FROM T"));
    EXPECT_TRUE(g.IsSQLFirst("SELECT A FROM T ROWS 5"));
    // The keyword must be a whole word, so FIRSTNAME is a column and no limit; the lower-case form
    // below is not matched either.
    EXPECT_FALSE(g.IsSQLFirst("SELECT FIRSTNAME FROM T"));
    EXPECT_FALSE(g.IsSQLFirst("SELECT first 5 A FROM T"));
}

TEST_F(DirectSql, SelectListFromTheFieldsOrigins) {
    TRyAdQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("SELECT S.BLKODU, S.ADI AS UNVAN, S.FIYAT * 2 AS CIFT FROM STOK S");
    q.Open();
    // The alias S is resolved to the table STOK, and a renamed column keeps its name after AS.
    // CIFT is computed and has no column of origin, so it is left out.
    EXPECT_EQ(g.GetQuerySelectSQL(&q), "STOK.BLKODU,STOK.ADI AS UNVAN");
    TRyAdQuery none;
    EXPECT_EQ(g.GetQuerySelectSQL(&none), "");
}
