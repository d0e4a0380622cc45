// What the general component sends to SQL Server, as text: no server runs here, so the connection reaches a
// recording stand-in that answers the few values the operations read back.

#include "GeneralDbSupport.h"
#include "GeneralTestSupport.h"
#include "RecordingServer.h"

#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace data;

using general::TRyGenelCmp;

namespace {

class SqlServerText : public ::testing::Test {
protected:
    void SetUp() override {
        g.DatabaseType = general::dbtSQLServer;
        con.SetDriverName("MSSQL");
        con.Params().SetValues("Database", "MIRLET");
    }
    // The answer must be in place before Open, because connecting already asks for the version.
    // Clear comes last so that the statements sent while connecting do not show up in what a test
    // compares.
    void Connect(const QString& version) {
        server.Answer("SELECT CAST(SERVERPROPERTY('PRODUCTVERSION')", version);
        con.Open();
        server.Clear();
    }

    RecordingServer server;
    TRyGenelCmp g;
    TRyAdConnection con;
};

} // namespace

TEST_F(SqlServerText, ConnectReadsUncommittedAndTheServerClockCommitsPlainly) {
    // Opened directly and not through Connect, which would clear the very statements checked here.
    con.Open();
    EXPECT_EQ(server.Statements(), QStringList({"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED",
                                                "SELECT CAST(SERVERPROPERTY('PRODUCTVERSION') AS VARCHAR(100))"}));
    server.Clear();
    const double now = rtl::EncodeDateTime(2024, 3, 1, 10, 20, 30, 0);
    server.Answer("SELECT CURRENT_TIMESTAMP", now);
    EXPECT_DOUBLE_EQ(g.GetServerDate(&con), now);
    // No FROM clause on SQL Server, and the transaction ends (no retaining commit there).
    EXPECT_EQ(server.log, QStringList({"<start>", "SELECT CURRENT_TIMESTAMP", "<commit>"}));
    // A failing server gives 0 as the date; no error reaches the caller.
    server.Fail("SELECT CURRENT_TIMESTAMP", "Login timeout expired");
    EXPECT_EQ(g.GetServerDate(&con), 0);
}

TEST_F(SqlServerText, EngineVersionsAndTableSuffix) {
    const struct {
        const char* version;
        int major;
        general::TMSSQLDBEnginge engine;
    } cases[] = {
        {"15.0.2000.5", 15, general::msDBEngVrs2017Over},
        {"8.00.2039", 8, general::msDBEngVrsOther},
        {"11.0.7001.0", 11, general::msDBEngVrs2012},
        {"10.50.6000.34", 10, general::msDBEngVrs2008},
        {"14.0.1000.169", 14, general::msDBEngVrs2017},
        {"21.0.1", 21, general::msDBEngVrsOther},
        {"", 0, general::msDBEngVrsOther},
        {"16", 0, general::msDBEngVrsOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Closed and opened again for each case, so that the version is read anew.
        con.Close();
        Connect(c.version);
        EXPECT_EQ(g.GetDBEngineVersion(&con), c.version);
        // The major number is the part before the first dot, so 10.50 gives 10, while an empty
        // text or one without a dot, such as 16, gives 0. A number the table does not know, such
        // as 21, falls to the other kind and not to the newest.
        EXPECT_EQ(g.GetMSSQLEngineVersionInt(&con), c.major);
        EXPECT_EQ(g.GetMSSQLEngineVersion(&con), c.engine);
    }
    EXPECT_EQ(g.GetTableSuffix(42), "_42");
    g.DatabaseType = general::dbtFirebird;
    EXPECT_EQ(g.GetTableSuffix(42), "");
}

TEST_F(SqlServerText, KeysAndCountersUseSequencesFrom2012AndTheCounterTableBefore) {
    // 2012 and later: server sequences.
    Connect("11.0.2100.60");
    server.Answer("DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID", 77);
    // The quote in the name is doubled in the statement, so GEN_STOK'X stays one literal.
    EXPECT_EQ(g.NewKodu(&con, "GEN_STOK'X", 1), 77);
    EXPECT_EQ(server.Statements(), QStringList({"DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME='GEN_STOK''X',"
                                                "@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT SELECT @GEN_VALUE2"}));
    server.Clear();
    server.Answer("SELECT CAST(CURRENT_VALUE AS BIGINT) FROM sys.sequences", 12);
    // Two statements are sent: the procedure with an increment of 0, then the query on
    // sys.sequences. The 12 comes from the second.
    EXPECT_EQ(g.GeneratorGetValue(&con, "GEN_STOK"), 12);
    EXPECT_EQ(server.Statements(),
              QStringList({"DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID 'GEN_STOK', 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT",
                           "SELECT CAST(CURRENT_VALUE AS BIGINT) FROM sys.sequences WHERE NAME='GEN_STOK'"}));
    server.Clear();
    g.GeneratorSetValue(&con, "GEN_STOK", "500");
    // In SQL Server a restarted sequence hands out the start value itself first. Taking one value
    // right away uses up the 500, so the next key is 501.
    EXPECT_EQ(server.Statements().last(), "ALTER SEQUENCE GEN_STOK RESTART WITH 500; SELECT NEXT VALUE FOR GEN_STOK");
    // With sequences there is no counter row to update, so the text is empty; for the older server
    // below, the same call returns an UPDATE statement.
    EXPECT_EQ(g.GeneratorSetValueStr(&con, "STOK", "BLKODU", "GEN_STOK"), "");
    // The new value is read as a whole number before anything is sent.
    server.Clear();
    EXPECT_THROW(g.GeneratorSetValue(&con, "GEN_STOK", "5; DROP TABLE STOK"), rtl::EConvertError);
    EXPECT_TRUE(server.log.isEmpty());

    // 2008: the counter table.
    con.Close();
    Connect("10.50.6000.34");
    server.Answer("SELECT GEN_VALUE FROM GEN_IDT", 9);
    EXPECT_EQ(g.GeneratorGetValue(&con, "GEN_STOK"), 9);
    EXPECT_EQ(server.Statements().last(), "SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME='GEN_STOK'");
    // Negative whole numbers are accepted and written without quotes.
    g.GeneratorSetValue(&con, "GEN_STOK", "-3");
    EXPECT_EQ(server.Statements().last(), "UPDATE GEN_IDT SET GEN_VALUE=-3 WHERE GEN_NAME='GEN_STOK'");
    EXPECT_EQ(g.GeneratorSetValueStr(&con, "STOK", "BLKODU", "GEN_STOK"),
              "UPDATE GEN_IDT SET GEN_VALUE=(SELECT MAX(COALESCE(BLKODU,0)) FROM STOK) WHERE GEN_NAME='GEN_STOK'");

    // A failing counter procedure gives no key.
    server.Fail("DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID", "Could not find stored procedure 'SP_GEN_ID'.");
    // The server's error is turned into -1, so a caller has to test for it before using the key.
    EXPECT_EQ(g.NewKodu(&con, "GEN_STOK", 1), -1);
}

TEST_F(SqlServerText, CountsKeepTopAndTheirCondition) {
    Connect("15.0.2000.5");
    // The beginning is short enough to match the count statements of both calls below.
    server.Answer("SELECT COUNT(", 3);
    TRyAdQuery grid;
    grid.SetConnection(&con);
    grid.SQL().SetText("SELECT TOP 100 A.BLKODU, A.ADI FROM STOK A\r\nWHERE A.AKTIF=1\r\nORDER BY A.ADI");
    EXPECT_EQ(g.KayitSayisiAl1(&grid, "STOK A", "A.BLKODU"), 3);
    // The limited statement is wrapped; its last ORDER BY line goes (not allowed in a derived table there).
    EXPECT_EQ(server.Statements(),
              QStringList({"SELECT COUNT(*) FROM \r\n( \r\nSELECT TOP 100 A.BLKODU, A.ADI FROM STOK A\r\nWHERE "
                           "A.AKTIF=1\r\n) MTH"}));
    server.Clear();
    EXPECT_EQ(g.KayitSayisiAl2(&con, "STOK", "*", " AKTIF=1", -5), 3);
    // WHERE and a blank are put before the condition as it was passed. Its own leading blank
    // stays, hence the two blanks.
    EXPECT_EQ(server.Statements(), QStringList({"SELECT COUNT(*) FROM STOK WHERE  AKTIF=1"}));

    // The key-column form: ORDER BY stays with TOP, goes without.
    EXPECT_EQ(g.KayitSayisiAlBase("SELECT TOP 5 A.BLKODU, A.ADI FROM STOK A\r\nORDER BY A.ADI", "A.BLKODU"),
              "SELECT COUNT(CNT.BLKODU) FROM (\r\nSELECT TOP 5 A.BLKODU FROM STOK A\r\nORDER BY A.ADI\r\n) CNT\r\n");
    // The select list shrinks to the key column, which is enough for counting. Without TOP the
    // ordering has no effect on the count, and SQL Server refuses it in a derived table.
    EXPECT_EQ(g.KayitSayisiAlBase("SELECT A.BLKODU, A.ADI FROM STOK A\r\nORDER BY A.ADI", "A.BLKODU"),
              "SELECT COUNT(CNT.BLKODU) FROM (\r\nSELECT A.BLKODU FROM STOK A\r\n) CNT\r\n");
    // A first column whose name begins with TOP is no row limit; TOP (n) is one.
    EXPECT_EQ(g.KayitSayisiAlBase("SELECT TOPLAM AS T, A.BLKODU FROM STOK A", "A.BLKODU"),
              "SELECT COUNT(CNT.BLKODU) FROM (\r\nSELECT A.BLKODU FROM STOK A\r\n) CNT\r\n");
    EXPECT_EQ(g.KayitSayisiAlBase("SELECT TOP(5) TOP_TUTAR, A.BLKODU FROM STOK A", "A.BLKODU"),
              "SELECT COUNT(CNT.BLKODU) FROM (\r\nSELECT TOP(5) A.BLKODU FROM STOK A\r\n) CNT\r\n");
}

TEST_F(SqlServerText, ScriptsStartWithNoCountAndCommitPlainly) {
    TempProgramFolder home;
    QDir().mkpath(home.home());
    rtl::SaveBytesToFile(home.home() + "sqldebug.txt", QByteArray());
    Connect("15.0.2000.5");
    rtl::TStringList a, b;
    a.SetText("INSERT INTO T VALUES (1)\r\nINSERT INTO T VALUES ('Ş')");
    b.SetText("DELETE FROM U");
    // Both lists run in one transaction, in the order given: a single start, the statements of a
    // and then of b, and one commit.
    EXPECT_TRUE(g.SQLCalistirScr(&con, {&a, &b}, true, ";", false));
    // The rewriting declares the generator variables at the head of the script, so they open its first command.
    const QString declare = "DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT";
    EXPECT_EQ(server.log, QStringList({"<start>", "SET NOCOUNT ON", declare + "\r\nINSERT INTO T VALUES (1)",
                                       "INSERT INTO T VALUES ('Ş')", "DELETE FROM U", "<commit>"}));
    EXPECT_EQ(a.Count() + b.Count(), 0);
    const QString logged = rtl::LoadTextFromFile(home.home() + "sqlquery2.txt");
    // The copy matches what was sent, with each command closed by the terminator, SET NOCOUNT ON
    // included. The letter Ş shows that the text survives writing and reading.
    EXPECT_EQ(logged, "SET NOCOUNT ON;\r\n" + declare +
                          "\r\nINSERT INTO T VALUES (1);\r\nINSERT INTO T VALUES ('Ş');\r\n"
                          "DELETE FROM U;\r\n");
    // The copy holds the data of the statements, so neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(home.home() + "sqlquery2.txt") & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(SqlServerText, TransactionsEndPlainlyAndProceduresCommit) {
    Connect("15.0.2000.5");
    con.StartTransaction();
    g.TrsCommit(&con);
    con.StartTransaction();
    g.TrsRollBack(&con);
    g.TrsCommit(&con); // not active: nothing
    // The rollback is a retaining one and keeps a transaction running, so the commit after it
    // still has something to end and appears in the log.
    EXPECT_EQ(server.log, QStringList({"<start>", "<commit>", "<start>", "<rollback retaining>", "<commit>"}));
    server.Clear();
    TRyAdQuery proc;
    proc.SetConnection(&con);
    proc.SQL().SetText("EXEC FISNO_URET :KOD");
    proc.ParamByName("KOD").SetAsInteger(4);
    g.ExecProc(&proc);
    // The value travels as a parameter and not in the text. On SQL Server ExecProc starts and
    // commits its own transaction, unlike on Firebird, where the work waits for TrsCommit.
    EXPECT_EQ(server.log, QStringList({"<start>", "EXEC FISNO_URET ? [4]", "<commit>"}));
    server.Clear();
    g.EmptyTempTable(&con, "PTMP_RAPOR", 42);
    g.EmptyTempTable(&con, "PTMP_RAPOR", 0);
    // Here the user's table is dropped as a whole: PTMP_RAPOR with user 42 becomes the global
    // temporary table ##RAPOR_42. User 0 sends nothing, so one statement is recorded for two
    // calls.
    EXPECT_EQ(server.Statements(), QStringList({"DROP TABLE ##RAPOR_42"}));
}
