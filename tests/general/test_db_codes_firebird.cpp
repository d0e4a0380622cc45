// Keys, counters and record counts on an embedded Firebird database: every count checked against the rows
// the statement really returns.

#include "GeneralDbSupport.h"

#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "platform/db/IBDataSet.h"
#include "platform/db/IBSQL.h"
#include "platform/db/MemData.h"
#include "support/firebird/FirebirdFixture.h"

#include <gtest/gtest.h>

using namespace data;

using general::TRyGenelCmp;

namespace {

// Checks how TRyGenelCmp draws keys, reads and sets generators, and counts the rows of a
// statement, over a TRyAdConnection and over the InterBase components. The tables are filled once
// for the suite, while GEN_TEST goes back to 0 before each test, so expected keys start from
// there. For the count tests, RealCount opens a statement of kCounts itself, and its number of
// rows is what the counting methods must return. The tests leave the filled rows alone, so the
// counts written into them hold in whatever order they run.
class Codes : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        QStringList ddl = {
            // The family's counter procedure: a generator read (increment 0) or stepped.
            "CREATE OR ALTER PROCEDURE SP_GEN_ID (GEN_NAME VARCHAR(63), INCREMENT BIGINT = 0) "
            "RETURNS (GEN_VALUE BIGINT) AS BEGIN "
            "EXECUTE STATEMENT 'SELECT GEN_ID(' || GEN_NAME || ', ' || INCREMENT || ') FROM RDB$DATABASE' "
            "INTO :GEN_VALUE; SUSPEND; END",
            "CREATE SEQUENCE GEN_BUYUK",
            "CREATE TABLE STOK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(20), GRUP INTEGER, "
            "DESCRIPTION VARCHAR(20))",
            "CREATE TABLE STOK2 (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(20))",
            // Columns whose names begin like a row limit.
            "CREATE TABLE HESAP (BLKODU INTEGER NOT NULL PRIMARY KEY, TOPLAM NUMERIC(15,2), TOP_TUTAR NUMERIC(15,2), "
            "FIRSTNAME VARCHAR(20), SKIPPED SMALLINT)",
        };
        // Replaces every %1 with the key, so i = 3 gives (3, 3.5, 30, 'Ad 3', 1). Odd keys have
        // SKIPPED = 1, which makes 6 of the 12 rows.
        for (int i = 1; i <= 12; ++i)
            ddl << QString("INSERT INTO HESAP VALUES (%1, %1.5, %2, 'Ad %1', %3)").arg(i).arg(i * 10).arg(i % 2);
        // GRUP runs from 1 to 5 with 10 rows in each group; keys 5, 10, ... 50 are in group 1.
        // DESCRIPTION is 'x' for the 7 multiples of 7. The literal counts 50, 10 and 20 in the
        // tests follow from this.
        for (int i = 1; i <= 50; ++i)
            ddl << QString("INSERT INTO STOK VALUES (%1, 'Stok %1', %2, '%3')")
                       .arg(i)
                       .arg(i % 5 + 1)
                       .arg(i % 7 == 0 ? "x" : "y");
        // Gives 13 rows, keys 1, 5, ... 49. The multiples of 3 (9, 21, 33, 45) get another name,
        // such as 'Stok 1009', so 9 rows equal their STOK row in both key and name.
        for (int i = 1; i <= 50; i += 4) // some rows shared with STOK (same key and name), some not
            ddl << QString("INSERT INTO STOK2 VALUES (%1, 'Stok %2')").arg(i).arg(i % 3 ? i : i + 1000);
        database().exec(ddl);
    }
    void SetUp() override {
        g.DatabaseType = general::dbtFirebird;
        // The database is shared by the suite and generators keep their value between tests, so
        // without this reset the expected keys would depend on which test ran before.
        database().exec({"SET GENERATOR GEN_TEST TO 0"});
        ConfigureFirebird(con, database().path());
        con.Open();
    }
    // Rows the statement returns.
    int RealCount(const QStringList& lines, const QVariantList& params = {}) {
        db::TADQuery q;
        q.SetConnection(&con);
        q.SQL().SetText(lines.join("\r\n"));
        // Values are bound by position, so they must stand in the order in which the statement
        // names its parameters.
        for (int i = 0; i < params.size(); ++i)
            q.Params()[i].SetValue(params[i]);
        q.Open();
        return q.RecordCount();
    }

    TRyGenelCmp g;
    TRyAdConnection con;
};

struct CountCase {
    const char* name;
    QStringList lines;
    // Carries the alias where the statement has one, because the key ("A.BLKODU") is qualified
    // with it.
    const char* table; // of the first line, for the condition-style count
    const char* key;   // the counted column, as the grid's statement names it
    QVariantList params = {};
};

// Each entry has a shape that a rewrite of the select list or of ORDER BY could miscount. FIRST 10
// SKIP 44 leaves 6 of 50 rows. UNION merges the equal rows 1 and 41, so 10 + 13 gives 21, while
// UNION ALL keeps 23. The counted column must not be NULL in a returned row, since COUNT(column)
// passes over NULLs.
const CountCase kCounts[] = {
    {"condition and order",
     {"SELECT A.BLKODU, A.ADI FROM STOK A", "WHERE A.GRUP = 2", "ORDER BY A.ADI"},
     "STOK A",
     "A.BLKODU"},
    {"FIRST", {"SELECT FIRST 7 A.BLKODU, A.ADI FROM STOK A", "ORDER BY A.BLKODU"}, "STOK A", "A.BLKODU"},
    {"FIRST above the rows", {"SELECT FIRST 100 A.BLKODU FROM STOK A", "WHERE A.GRUP > 1"}, "STOK A", "A.BLKODU"},
    {"SKIP", {"SELECT SKIP 45 A.BLKODU FROM STOK A", "ORDER BY A.BLKODU"}, "STOK A", "A.BLKODU"},
    {"FIRST and SKIP",
     {"SELECT FIRST 10 SKIP 44 A.BLKODU FROM STOK A", "ORDER BY A.BLKODU DESC"},
     "STOK A",
     "A.BLKODU"},
    {"ROWS", {"SELECT A.BLKODU FROM STOK A", "ORDER BY A.BLKODU", "ROWS 3 TO 8"}, "STOK A", "A.BLKODU"},
    {"UNION",
     {"SELECT A.BLKODU, A.ADI FROM STOK A WHERE A.GRUP = 2", "UNION", "SELECT B.BLKODU, B.ADI FROM STOK2 B",
      "ORDER BY 1"},
     "STOK A",
     "A.BLKODU"},
    {"UNION ALL",
     {"SELECT A.BLKODU FROM STOK A WHERE A.GRUP = 2", "UNION ALL", "SELECT B.BLKODU FROM STOK2 B"},
     "STOK A",
     "A.BLKODU"},
    {"sub-selects",
     {"SELECT A.BLKODU, (SELECT COUNT(*) FROM STOK2 B WHERE B.BLKODU = A.BLKODU) AS VAR FROM STOK A",
      "WHERE A.BLKODU IN (SELECT BLKODU FROM STOK2 WHERE ADI LIKE 'Stok 1%')", "ORDER BY A.BLKODU"},
     "STOK A",
     "A.BLKODU"},
    {"derived table", {"SELECT X.BLKODU FROM (", "SELECT BLKODU FROM STOK WHERE GRUP < 3", ") X"}, "STOK", "X.BLKODU"},
    {"DISTINCT", {"SELECT DISTINCT A.GRUP FROM STOK A", "ORDER BY A.GRUP"}, "STOK A", "A.GRUP"},
    {"GROUP BY",
     {"SELECT A.GRUP AS BLKODU, COUNT(*) FROM STOK A", "WHERE A.BLKODU > 20", "GROUP BY A.GRUP"},
     "STOK A",
     "A.GRUP"},
    {"a condition on DESCRIPTION",
     {"SELECT A.BLKODU FROM STOK A", "WHERE A.DESCRIPTION = 'x'", "ORDER BY A.BLKODU DESC"},
     "STOK A",
     "A.BLKODU"},
    {"a parameter", {"SELECT A.BLKODU FROM STOK A", "WHERE A.GRUP = :GRUP"}, "STOK A", "A.BLKODU", {4}},
    {"select list over two lines", {"SELECT A.BLKODU,", "A.ADI FROM STOK A", "WHERE A.GRUP = 3"}, "STOK A", "A.BLKODU"},
    {"a first column TOPLAM",
     {"SELECT TOPLAM AS T, A.BLKODU FROM HESAP A", "WHERE A.BLKODU > 2"},
     "HESAP A",
     "A.BLKODU"},
    {"a first column TOP_TUTAR", {"SELECT TOP_TUTAR, BLKODU FROM HESAP", "ORDER BY TOP_TUTAR"}, "HESAP", "BLKODU"},
    {"a first column FIRSTNAME", {"SELECT FIRSTNAME, BLKODU FROM HESAP", "WHERE SKIPPED = 1"}, "HESAP", "BLKODU"},
    {"a first column SKIPPED", {"SELECT SKIPPED, TOPLAM FROM HESAP"}, "HESAP", "TOPLAM"},
    {"FIRST before a column TOPLAM",
     {"SELECT FIRST 5 TOPLAM, BLKODU FROM HESAP", "ORDER BY BLKODU"},
     "HESAP",
     "BLKODU"},
};

} // namespace

TEST_F(Codes, KeysComeFromTheGeneratorAndFailuresGiveMinusOne) {
    // The third argument is the step, and the result is the value after stepping: 0 + 1, then 1 +
    // 1, and later 2 + 10 = 12.
    EXPECT_EQ(g.NewKodu(&con, "GEN_TEST", 1), 1);
    EXPECT_EQ(g.NewKodu(&con, "GEN_TEST", 1), 2);
    EXPECT_EQ(g.NewKodu(&con, "GEN_TEST", 0), 2); // the current value, not advanced
    EXPECT_EQ(g.NewKodu(&con, "GEN_TEST", 10), 12);
    // An unknown generator is reported through the result, not by an exception. This variant takes
    // the step before the name.
    EXPECT_EQ(g.NewKoduFB(&con, 1, "GEN_YOK"), -1);
    // The name carries a second statement; the count of 50 at the end shows that its DELETE did
    // not run.
    EXPECT_EQ(g.NewKodu(&con, "GEN_TEST; DELETE FROM STOK", 1), -1);
    // Beyond 32 bits is no key of the family.
    con.ExecSQL("SET GENERATOR GEN_BUYUK TO 3000000000");
    // 3000000001 does not fit a signed 32-bit integer, whose largest value is 2147483647, so the
    // result is -1 and not a wrapped number.
    EXPECT_EQ(g.NewKodu(&con, "GEN_BUYUK", 1), -1);
    EXPECT_EQ(con.ExecSQLScalar("SELECT COUNT(*) FROM STOK").toInt(), 50);
}

TEST_F(Codes, KeyFieldsAreFilledOnlyWhenEmpty) {
    db::TMemoryData ds;
    auto* key = new db::TIntegerField(&ds);
    key->SetFieldName("BLKODU");
    key->SetDataSet(&ds);
    ds.Open();
    // Puts the data set into insert state, in which its fields accept values.
    ds.Append();
    g.NewKoduField(&con, key, "GEN_TEST");
    EXPECT_EQ(key->AsInteger(), 1);
    g.NewKoduField(&con, key, "GEN_TEST"); // holds a value: no key drawn
    EXPECT_EQ(key->AsInteger(), 1);
    // Step 0 reads without advancing: still 1, so the call on the filled field left the generator
    // alone.
    EXPECT_EQ(g.NewKodu(&con, "GEN_TEST", 0), 1);
    key->Clear();
    // A failed draw is written into the field too, so a caller has to look for -1 before posting
    // the record.
    g.NewKoduField(&con, key, "GEN_YOK");
    EXPECT_EQ(key->AsInteger(), -1);

    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    ib.Open();
    // The caller owns the returned transaction. Being declared after ib, it is destroyed before
    // the database it belongs to.
    std::unique_ptr<db::TADTransaction> tr(g.CreateTransactionIB(&ib));
    key->Clear();
    g.NewKoduFieldIB(tr.get(), key, "GEN_TEST");
    // 2 and not 3: the failed draw from GEN_YOK did not move GEN_TEST.
    EXPECT_EQ(key->AsInteger(), 2);
    EXPECT_FALSE(tr->Active()); // started for the key and committed again
    tr->StartTransaction();
    // Continues from the 2 drawn above, 2 + 5 = 7.
    EXPECT_EQ(g.NewKoduFBIB(&ib, tr.get(), 5, "GEN_TEST"), 7);
    EXPECT_TRUE(tr->Active()); // was running: left running
    EXPECT_EQ(g.NewKoduFBIB(&ib, tr.get(), 5, "GEN_YOK"), -1);
}

TEST_F(Codes, CountersRoundTrip) {
    EXPECT_EQ(g.GeneratorGetValue(&con, "GEN_TEST"), 0);
    g.GeneratorSetValue(&con, "GEN_TEST", "500");
    EXPECT_EQ(g.GeneratorGetValue(&con, "GEN_TEST"), 500);
    EXPECT_EQ(g.NewKodu(&con, "GEN_TEST", 1), 501);
    // The value is passed as text; a leading blank and a minus sign are accepted.
    g.GeneratorSetValue(&con, "GEN_TEST", " -4");
    EXPECT_EQ(g.GeneratorGetValue(&con, "GEN_TEST"), -4);
    g.GeneratorSetValue(&con, "GEN_TEST", "501");
    // Text that is not a whole number is turned down before the generator is touched, which the
    // unchanged 501 on the next line shows.
    EXPECT_THROW(g.GeneratorSetValue(&con, "GEN_TEST", "5 OR 1=1"), rtl::EConvertError);
    EXPECT_EQ(g.GeneratorGetValue(&con, "GEN_TEST"), 501);
    // Unlike the key methods, which answer -1, reading a missing generator throws.
    EXPECT_THROW(g.GeneratorGetValue(&con, "GEN_YOK"), rtl::Exception);
    EXPECT_EQ(g.GeneratorSetValueStr(&con, "STOK", "BLKODU", "GEN_TEST"), ""); // Firebird
    // Pads with zeros on the left up to the given width. A longer number is kept whole, and width
    // 0 adds nothing.
    EXPECT_EQ(g.NumaraUret(42, 5), "00042");
    EXPECT_EQ(g.NumaraUret(1234567, 3), "1234567");
    EXPECT_EQ(g.NumaraUret(7, 0), "7");
}

TEST_F(Codes, ConditionCountsPutWhereBeforeTheirCondition) {
    // The last argument is what the caller gets back when the count fails; -5 can't be mistaken
    // for a real count or for the -1 of other methods.
    EXPECT_EQ(g.KayitSayisiAl2(&con, "STOK", "*", "", -5), 50);
    EXPECT_EQ(g.KayitSayisiAl2(&con, "STOK", "BLKODU", "GRUP = 1", -5), 10);
    // A condition that already begins with WHERE, in lower case and after blanks, does not get a
    // second one.
    EXPECT_EQ(g.KayitSayisiAl2(&con, "STOK", "BLKODU", "  where GRUP = 1", -5), 10);
    EXPECT_EQ(g.KayitSayisiAl2(&con, "STOK", "BLKODU", "AND GRUP = 1", -5), -5); // WHERE AND: fails
    EXPECT_EQ(g.KayitSayisiAl2(&con, "YOK", "*", "", -5), -5);

    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    db::TIBSQL sql;
    sql.SetDatabase(&ib);
    // Groups 4 and 5 have 10 rows each. The test does not open ib itself, so the count has to work
    // from a database that is only configured.
    EXPECT_EQ(g.KayitSayisiAlIB2(&sql, "STOK", "*", "GRUP > 3", -5), 20);
    // The statement is closed again after counting, so the caller can reuse the object.
    EXPECT_FALSE(sql.Active());
    EXPECT_EQ(g.KayitSayisiAlIB2(&sql, "STOK", "*", "GRUP >", -5), -5);
}

TEST_F(Codes, QueryCountsKeepTheRowLimitAndMatchTheRowsOnTheServer) {
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(c.name);
        const int real = RealCount(c.lines, c.params);
        TRyAdQuery grid;
        grid.SetConnection(&con);
        grid.SQL().SetText(c.lines.join("\r\n"));
        for (int i = 0; i < c.params.size(); ++i)
            grid.Params()[i].SetValue(c.params[i]);
        EXPECT_EQ(g.KayitSayisiAl1(&grid, c.table, c.key), real);
        // The text of a string list ends with a line break after its last line, hence the added
        // "\r\n".
        EXPECT_EQ(grid.SQL().Text(), c.lines.join("\r\n") + "\r\n"); // the grid's own query is not touched

        // Runs the rewritten text on its own as well, so a wrong rewrite shows up apart from the
        // method that uses it. The parameters are set again because this is a separate query.
        const QString countSql = g.KayitSayisiAlBase(c.lines.join("\r\n"), c.key);
        db::TADQuery count;
        count.SetConnection(&con);
        count.SQL().SetText(countSql);
        for (int i = 0; i < c.params.size(); ++i)
            count.Params()[i].SetValue(c.params[i]);
        count.Open();
        EXPECT_EQ(count.Fields()[0]->AsInteger(), real) << countSql.toStdString();
    }
    // Two of the rewrites, as text.
    EXPECT_EQ(g.KayitSayisiAlBase("SELECT A.BLKODU, A.ADI FROM STOK A\r\nWHERE A.X=1\r\nORDER BY A.ADI", "A.BLKODU"),
              "SELECT COUNT(CNT.BLKODU) FROM (\r\nSELECT A.BLKODU FROM STOK A\r\nWHERE A.X=1\r\n) CNT\r\n");
    // With a row limit, FIRST, SKIP and the ORDER BY line stay inside the derived table.
    EXPECT_EQ(g.KayitSayisiAlBase("SELECT FIRST 10 SKIP 2 A.BLKODU, A.ADI FROM STOK A\r\nORDER BY A.ADI", "A.BLKODU"),
              "SELECT COUNT(CNT.BLKODU) FROM (\r\nSELECT FIRST 10 SKIP 2 A.BLKODU FROM STOK A\r\nORDER BY "
              "A.ADI\r\n) CNT\r\n");
    EXPECT_EQ(g.KayitSayisiAlBase("", "A.BLKODU"), "");
    // TOPLAM begins like TOP but is a column, so it leaves with the rest of the select list and is
    // not kept as a limit.
    EXPECT_EQ(g.KayitSayisiAlBase("SELECT TOPLAM AS T, A.BLKODU FROM STOK A", "A.BLKODU"),
              "SELECT COUNT(CNT.BLKODU) FROM (\r\nSELECT A.BLKODU FROM STOK A\r\n) CNT\r\n");
}

TEST_F(Codes, FailingCountsGiveMinusOne) {
    TRyAdQuery grid;
    grid.SetConnection(&con);
    grid.SQL().SetText("SELECT A.BLKODU FROM YOK A");
    EXPECT_EQ(g.KayitSayisiAl1(&grid, "YOK A", "A.BLKODU"), -1);
    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    TRyIBQuery ibq;
    ibq.SetDatabase(&ib);
    ibq.SQL().SetText("SELECT BLKODU FROM YOK");
    EXPECT_EQ(g.KayitSayisiAlIB1(&ibq, "YOK", "BLKODU"), -1);
    EXPECT_EQ(g.KayitSayisiAlIB3(&ibq, "BLKODU"), -1);
    // With no statement text there is nothing to count, which is a failure (-1) and not 0 rows.
    ibq.SQL().Clear();
    EXPECT_EQ(g.KayitSayisiAlIB3(&ibq, "BLKODU"), -1);
    // A data set that is not one of the InterBase classes also gives -1.
    db::TMemoryData other;
    EXPECT_EQ(g.KayitSayisiAlIB1(&other, "T", "*"), -1);
}

TEST_F(Codes, InterBaseCountsOfQueriesAndDataSets) {
    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(c.name);
        // The expected number comes over con and the counts over ib, two connections to the same
        // database file.
        const int real = RealCount(c.lines, c.params);
        TRyIBQuery ibq;
        ibq.SetDatabase(&ib);
        ibq.SQL().SetText(c.lines.join("\r\n"));
        for (int i = 0; i < c.params.size(); ++i)
            ibq.Params()[i].SetValue(c.params[i]);
        EXPECT_EQ(g.KayitSayisiAlIB1(&ibq, c.table, c.key), real);
        EXPECT_EQ(g.KayitSayisiAlIB3(&ibq, c.key), real);
    }
    db::TIBDataSet ds;
    ds.SetDatabase(&ib);
    // A TIBDataSet keeps its statement in SelectSQL and not in SQL, so both methods must read the
    // text from there.
    ds.SelectSQL().SetText("SELECT FIRST 3 A.BLKODU FROM STOK A\r\nORDER BY A.BLKODU");
    EXPECT_EQ(g.KayitSayisiAlIB1(&ds, "STOK A", "A.BLKODU"), 3);
    EXPECT_EQ(g.KayitSayisiAlIB3(&ds, "A.BLKODU"), 3);
}
