// SQL literals and condition builders: the text for each server, and the Firebird forms run on a real
// embedded database to show the server reads them back as the values they stand for.

#include "GeneralDbSupport.h"

#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "support/Forked.h"
#include "support/firebird/FirebirdFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace data;

using general::TRyGenelCmp;

namespace {

// One-digit day, month, minute and second show that the literals have no leading zeros. The 999
// milliseconds show that the fraction is cut off: the second stays 9 and is not rounded to 10.
const double kWhen = rtl::EncodeDateTime(2024, 1, 5, 13, 5, 9, 999);

// One component per case, switched between servers: it is the default component while the case runs and
// leaves none behind.
class SqlLiterals : public ::testing::Test {
protected:
    // Each call returns the same object with its server and date setting overwritten, so
    // references kept from earlier calls change server too. Leaving out dbDateType puts it back to
    // 0.
    TRyGenelCmp& Cmp(general::TDatabaseType server, int dbDateType = 0) {
        g.DatabaseType = server;
        g.DBDateType = dbDateType;
        return g;
    }

private:
    TRyGenelCmp g;
};

} // namespace

TEST_F(SqlLiterals, DatesTimesAndNumbersPerServer) {
    // With a point as the user's separator, an expected "12.5" would not show that SQL numbers
    // ignore the user's settings, so the test stops here.
    ASSERT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, u','); // the Turkish setting
    const auto fb = general::dbtFirebird, ms = general::dbtSQLServer;
    // Firebird times are written with points and SQL Server times with colons. A date at or below
    // zero gives the null text, unquoted even in the quoting form. For a time, 0 is midnight,
    // while 1.0 gives empty text. SQLSayiCevirIns treats the number 0 as null, and quotes other
    // numbers.
    const struct {
        general::TDatabaseType server;
        std::function<QString(TRyGenelCmp&)> make;
        QString expect;
    } cases[] = {
        {fb, [](auto& g) { return g.SQLTarihCevir(kWhen, "NULL", general::adtTimeStamp); }, "5.Jan.2024 13.5.9"},
        {ms, [](auto& g) { return g.SQLTarihCevir(kWhen, "NULL", general::adtTimeStamp); }, "5.Jan.2024 13:5:9"},
        {fb, [](auto& g) { return g.SQLTarihCevir(kWhen, "NULL", general::adtDateOrTime); }, "5.Jan.2024"},
        {ms, [](auto& g) { return g.SQLTarihCevir(kWhen, "NULL", general::adtDateOrTime); }, "5.Jan.2024"},
        {fb, [](auto& g) { return g.SQLTarihCevir(kWhen, "NULL", general::adtDefault); }, "5.Jan.2024 13.5.9"},
        {fb, [](auto& g) { return g.SQLTarihCevir(rtl::EncodeDate(1999, 12, 31), "", general::adtDateOrTime); },
         "31.Dec.1999"},
        {fb, [](auto& g) { return g.SQLTarihCevir(0, "NULL", general::adtTimeStamp); }, "NULL"},
        {ms, [](auto& g) { return g.SQLTarihCevir(-3, "", general::adtTimeStamp); }, ""},
        {fb, [](auto& g) { return g.SQLTarihCevirQ(kWhen, general::adtTimeStamp); }, "'5.Jan.2024 13.5.9'"},
        {ms, [](auto& g) { return g.SQLTarihCevirQ(kWhen, general::adtDateOrTime); }, "'5.Jan.2024'"},
        {ms, [](auto& g) { return g.SQLTarihCevirQ(0, general::adtDateOrTime); }, "NULL"},
        {fb, [](auto& g) { return g.SQLSaatCevir1(0); }, "0.0.0"},
        {ms, [](auto& g) { return g.SQLSaatCevir1(0); }, "0:0:0"},
        {fb, [](auto& g) { return g.SQLSaatCevir1(1.0); }, ""},
        {ms, [](auto& g) { return g.SQLSaatCevir1(kWhen); }, "13:5:9"},
        {fb, [](auto& g) { return g.SQLSaatCevirIns2(rtl::EncodeTime(8, 30, 0, 0)); }, "'8.30.0'"},
        {fb, [](auto& g) { return g.SQLSaatCevirIns2(1.0); }, ""},
        {fb, [](auto& g) { return g.SQLSayiCevir(12.5); }, "12.5"},
        {ms, [](auto& g) { return g.SQLSayiCevir(-1234567.891); }, "-1234567.891"},
        {fb, [](auto& g) { return g.SQLSayiCevir(0); }, "0"},
        {fb, [](auto& g) { return g.SQLSayiCevir(1e20); }, "1E20"},
        {fb, [](auto& g) { return g.SQLSayiCevir(0.00001); }, "1E-5"},
        {fb, [](auto& g) { return g.SQLSayiCevir(1.5e-7); }, "1.5E-7"},
        {fb, [](auto& g) { return g.SQLSayiCevirIns(0, "NULL"); }, "NULL"},
        {ms, [](auto& g) { return g.SQLSayiCevirIns(1.5, "NULL"); }, "'1.5'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect.toStdString());
        // The server is set just before the literal is made, because all cases share one
        // component.
        EXPECT_EQ(c.make(Cmp(c.server)), c.expect);
    }
    // With the date-only setting the default form loses the time.
    EXPECT_EQ(Cmp(fb, 1).SQLTarihCevir(kWhen, "NULL", general::adtDefault), "5.Jan.2024");
    // A form asked for by name wins over the date-only setting; that setting decides for
    // adtDefault alone.
    EXPECT_EQ(Cmp(fb, 1).SQLTarihCevir(kWhen, "NULL", general::adtTimeStamp), "5.Jan.2024 13.5.9");
}

// A date outside the years 1 to 9999, NaN or infinity is no date: a clear error, never a literal read outside the
// month table. Each case runs in a child of its own, so that a read outside the table fails only its case.
TEST_F(SqlLiterals, DatesOutsideTheYearsOneToNineThousandNineHundredNinetyNineAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    // The last moment that is still accepted. Adding one more millisecond reaches day 2958466, the
    // first one refused.
    const double lastMillisecond = rtl::EncodeDateTime(9999, 12, 31, 23, 59, 59, 999);
    // Dates count in days from 30.12.1899, so 1 is 31.12.1899 and 31.12.9999 is 2958465. The test
    // for values at or below zero comes before the range check, which is why minus infinity gives
    // the null text and plus infinity an error.
    const struct {
        double date;
        const char* answer;
    } cases[] = {
        {3e9, "error: '3000000000' is not a valid date and time"},
        {1e10, "error: '10000000000' is not a valid date and time"},
        {1e300, "error: '1E300' is not a valid date and time"},
        {std::nan(""), "error: 'NAN' is not a valid date and time"},
        {inf, "error: 'INF' is not a valid date and time"},
        {rtl::EncodeDate(9999, 12, 31) + 1, "error: '2958466' is not a valid date and time"},
        // rounds to the millisecond past the last day
        {rtl::EncodeDate(9999, 12, 31) + 1 - 0.4 / rtl::MSecsPerDay, "error: '2958466' is not a valid date and time"},
        {lastMillisecond, "31.Dec.9999 23.59.59"},
        {1, "31.Dec.1899 0.0.0"},
        {-inf, "NULL"}, // at or below zero: the null value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        for (const bool quoted : {false, true}) {
            // Cmp is called inside the child, so the server setting made there does not reach the
            // parent's component. The answer comes back as text.
            const ForkedResult r = RunForked([&]() -> QString {
                try {
                    TRyGenelCmp& g = Cmp(general::dbtFirebird);
                    return quoted ? g.SQLTarihCevirQ(c.date, general::adtTimeStamp)
                                  : g.SQLTarihCevir(c.date, "NULL", general::adtTimeStamp);
                } catch (const rtl::EConvertError& e) {
                    // An exception cannot cross from the child to the parent, so it is turned into
                    // text here. The prefix tells it apart from a literal.
                    return QStringLiteral("error: ") + e.Message();
                }
            });
            ASSERT_TRUE(r.ok()) << r.failure();
            const QString answer = c.answer;
            // Quotes are expected around a real literal alone; an error text and the word NULL
            // stay as they are in both forms.
            EXPECT_EQ(r.output,
                      quoted && !answer.startsWith("error") && answer != "NULL" ? "'" + answer + "'" : answer);
        }
    }
}

// The time literals and the period labels take a date and time as the date literal does: a value outside the years
// 1 to 9999, NaN or infinity raises the same error (the period's last day is left as it was); the time of a date in
// those years is written as before.
TEST_F(SqlLiterals, TimesAndPeriodsOfNoDateAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double lastDay = rtl::EncodeDate(9999, 12, 31);
    // In a negative date the fraction still counts forward from midnight. Day -693593 is 1.1.0001,
    // so -693593.5 is noon on that day and accepted, while -693594.5 is noon on the day before and
    // refused. The message shows the number with the user's decimal comma. Unlike the date
    // literal, the time literal refuses minus infinity as well.
    const struct {
        double value;
        const char* error; // "" for a value that is a date and time
    } cases[] = {
        {3e9, "'3000000000' is not a valid date and time"},
        {1e300, "'1E300' is not a valid date and time"},
        {std::nan(""), "'NAN' is not a valid date and time"},
        {inf, "'INF' is not a valid date and time"},
        {lastDay + 1, "'2958466' is not a valid date and time"},
        {-inf, "'-INF' is not a valid date and time"},
        {-693594.5, "'-693594,5' is not a valid date and time"}, // before 1.1.0001
        {lastDay + 0.5, ""},
        {-693593.5, ""}, // 1.1.0001 12:00
    };
    for (const bool server : {false, true}) {
        TRyGenelCmp& g = Cmp(server ? general::dbtSQLServer : general::dbtFirebird);
        const QString noon = server ? QStringLiteral("12:0:0") : QStringLiteral("12.0.0");
        for (const auto& c : cases) {
            SCOPED_TRACE(QString::number(c.value, 'g', 17).toStdString() + (server ? " SQL Server" : " Firebird"));
            const QString error = QString::fromLatin1(c.error);
            // Gives either the text made or the message of the conversion error, so both outcomes
            // can be compared in one expectation.
            const auto answer = [](const std::function<QString()>& make) {
                try {
                    return make();
                } catch (const rtl::EConvertError& e) {
                    return e.Message();
                }
            };
            EXPECT_EQ(answer([&] { return g.SQLSaatCevir1(c.value); }), error.isEmpty() ? noon : error);
            EXPECT_EQ(answer([&] { return g.SQLSaatCevirIns2(c.value); }),
                      error.isEmpty() ? rtl::QuotedStr(noon) : error);
            if (!(c.value > 0)) continue; // at or below zero: no period, below
            for (int analiz = 0; analiz <= 5; ++analiz) {
                SCOPED_TRACE(analiz);
                // The 7 is a marker: a refused date must leave the caller's variable as it was.
                double last = 7;
                const QString label = answer([&] { return g.AnalizGunBul(analiz, c.value, last); });
                if (error.isEmpty()) {
                    // The value is noon on 31.12.9999. Kind 0 writes the whole day, while the
                    // labels of kinds 1 to 5 begin with the year.
                    EXPECT_TRUE(label.startsWith(analiz == 0 ? QStringLiteral("31.12.9999") : QStringLiteral("9999")))
                        << label.toStdString();
                } else {
                    EXPECT_EQ(label, error);
                    EXPECT_EQ(last, 7);
                }
            }
        }
    }
    double last = 7;
    // For a period, a value at or below zero means no date: the label is empty, no error is raised
    // and the last day stays untouched. The time literals above raise an error for the same value.
    EXPECT_EQ(Cmp(general::dbtFirebird).AnalizGunBul(2, -inf, last), "");
    EXPECT_EQ(last, 7);
}

TEST_F(SqlLiterals, TextsInListsAndConditionTails) {
    TRyGenelCmp& g = Cmp(general::dbtFirebird);
    // With the flag true, a blank text or the word "null" gives the default, and other text is
    // quoted with its inner quotes doubled. With the flag false the text comes back without
    // quoting.
    EXPECT_EQ(g.SQLGetStr("null", true, "DEF"), "DEF");
    EXPECT_EQ(g.SQLGetStr("  ", true, "DEF"), "DEF");
    EXPECT_EQ(g.SQLGetStr("O'Brien", true, "DEF"), "'O''Brien'");
    EXPECT_EQ(g.SQLGetStr("O'Brien", false, "DEF"), "O'Brien");
    // An empty or blank text still gives one empty literal, so the brackets of IN are not left
    // empty. A separator at the end adds no value, one in the middle does, and blanks around a
    // value are kept. The last text is split at its semicolons into four values, and the quote in
    // ') is doubled to give ''')'.
    const struct {
        const char* value;
        QString list;
    } lists[] = {
        {"", "''"},
        {"   ", "''"},
        {"a;b", "'a','b'"},
        {"a;b;", "'a','b'"},
        {"a;;b", "'a','','b'"},
        {" x ;y", "' x ','y'"},
        {"it's;'); DROP TABLE T;--", "'it''s',''')',' DROP TABLE T','--'"},
    };
    for (const auto& c : lists)
        EXPECT_EQ(g.SQLInOlustur(c.value, u';'), c.list) << c.value;
    // The first LIKE form adds "%" after the value and the second adds it on both sides. A "%"
    // already in the value is kept, so O'B% ends in two of them. The two NULL tests ignore the
    // value.
    const struct {
        general::TSQLFilterTypeA type;
        const char* tail;
    } tails[] = {
        {general::sftEsitA, "='O''B%'"},         {general::sftKucukA, "<'O''B%'"},
        {general::sftBuyukA, ">'O''B%'"},        {general::sftEsitDegilA, "<>'O''B%'"},
        {general::sftKucukEsitA, "<='O''B%'"},   {general::sftBuyukEsitA, ">='O''B%'"},
        {general::sftLike1A, " LIKE 'O''B%%'"},  {general::sftNotLike1A, " NOT LIKE 'O''B%%'"},
        {general::sftLike2A, " LIKE '%O''B%%'"}, {general::sftNotLike2A, " NOT LIKE '%O''B%%'"},
        {general::sftIsNullA, " IS NULL"},       {general::sftIsNotNullA, " IS NOT NULL"},
    };
    for (const auto& t : tails)
        EXPECT_EQ(g.SQLFiltreKodOlustur("O'B%", t.type), t.tail) << t.tail;
    EXPECT_EQ(g.SQLFiltreKodOlustur("AB", general::sftLike2A), " LIKE '%AB%'");

    rtl::TStringList script;
    // The values are put into the statement as they are, which is why the number is passed bare
    // and the text goes through SQLGetStr first.
    g.SQLInsertEkle(&script, "STOK", {"BLKODU", "ADI"}, {"1", g.SQLGetStr("Çivi'li", true, "NULL")});
    EXPECT_EQ(script.Text(), "INSERT INTO STOK(BLKODU,ADI) VALUES(1,'Çivi''li');\r\n");
    // The last argument tells whether the first is a text to be quoted or an expression such as a
    // column name, which is left as it is.
    EXPECT_EQ(g.SQLSubStr("A.KOD", 2, 3, false), "SUBSTRING(A.KOD FROM 2 FOR 3)");
    EXPECT_EQ(Cmp(general::dbtSQLServer).SQLSubStr("x'y", 1, 2, true), "SUBSTRING('x''y',1,2)");
}

TEST_F(SqlLiterals, NumbersAndDatesReadBack) {
    TRyGenelCmp& g = Cmp(general::dbtSQLServer);
    // The second argument is what comes back when the text is no number. It is -1 here because
    // none of the readable texts has that value.
    EXPECT_EQ(g.SQLdenSayiCevir("12.5", -1), 12.5);
    EXPECT_EQ(g.SQLdenSayiCevir("1E-5", -1), 0.00001);
    EXPECT_EQ(g.SQLdenSayiCevir("12,5", -1), 12.5); // the user's own form passes too
    EXPECT_EQ(g.SQLdenSayiCevir("1.234.567", -1), -1);
    EXPECT_EQ(g.SQLdenSayiCevir("abc", -1), -1);
    EXPECT_EQ(g.SQLDateStrToDate("5.Jan.2024"), rtl::EncodeDate(2024, 1, 5));
    // Writing a date drops its milliseconds, so the value read back is 13:05:09.000 and not the
    // original 13:05:09.999.
    EXPECT_EQ(g.SQLDateStrToDate(g.SQLTarihCevir(kWhen, "", general::adtTimeStamp)),
              rtl::EncodeDateTime(2024, 1, 5, 13, 5, 9, 0));
    EXPECT_EQ(g.SQLDateStrToDate("31.DEC.1999"), rtl::EncodeDate(1999, 12, 31));
    EXPECT_THROW(g.SQLDateStrToDate("5.Foo.2024"), rtl::EConvertError);
    // Writing and reading back must give exactly the same number, also for 1e20, which is written
    // with an exponent. The default 0 is not among the values, so a refused text would show up.
    for (double v : {12.5, -0.001, 1e20, 123456789.125})
        EXPECT_EQ(g.SQLdenSayiCevir(g.SQLSayiCevir(v), 0), v) << v;
}

TEST_F(SqlLiterals, ConditionLinesGoBeforeTheGrouping) {
    TRyGenelCmp& g = Cmp(general::dbtFirebird);
    // The new line goes before the first GROUP BY or ORDER BY line, and at the end when neither is
    // found. Two blanks inside "GROUP  BY" do not matter, but the match is made on upper case:
    // after "group by" the condition is placed last.
    const struct {
        QStringList in, out;
    } cases[] = {
        {{"SELECT A, SUM(B) FROM T", "WHERE 1=1", "GROUP  BY A", "ORDER BY A"},
         {"SELECT A, SUM(B) FROM T", "WHERE 1=1", "AND X=1", "GROUP  BY A", "ORDER BY A"}},
        {{"SELECT A FROM T", "WHERE 1=1", "ORDER BY A"}, {"SELECT A FROM T", "WHERE 1=1", "AND X=1", "ORDER BY A"}},
        {{"SELECT A FROM T", "WHERE 1=1", "group by A"}, {"SELECT A FROM T", "WHERE 1=1", "group by A", "AND X=1"}},
        {{"SELECT A FROM T"}, {"SELECT A FROM T", "AND X=1"}},
    };
    for (const auto& c : cases) {
        rtl::TStringList lines;
        lines.AddStrings(c.in);
        g.SqlSartEkle(&lines, "AND X=1");
        EXPECT_EQ(lines.ToQStringList(), c.out);
    }
}

TEST_F(SqlLiterals, DistinctValuesOfAColumnAsAnInList) {
    TRyGenelCmp& g = Cmp(general::dbtFirebird);
    db::TMemoryData ds;
    auto* f = new db::TStringField(&ds);
    f->SetFieldName("KOD");
    f->SetDataSet(&ds);
    ds.Open();
    // Without rows the list holds -1, so that an IN condition built from it still has a value.
    EXPECT_EQ(g.RySQLListFunc(&ds, "KOD", true), "'-1'");
    EXPECT_EQ(g.RySQLListFunc(&ds, "KOD", false), "-1");
    // Empty values are skipped and repeated ones are compared without case, with the first
    // spelling kept. The six rows therefore give three values in the order met: a'b, X and Y.
    for (const char* v : {"a'b", "", "X", "x", "Y", "a'b"}) {
        ds.Append();
        f->SetAsString(v);
        ds.Post();
    }
    // The method walks through the whole data set. It must come back to the row it started from,
    // here the fourth, and enable the bound controls again.
    ds.SetRecNo(4);
    EXPECT_EQ(g.RySQLListFunc(&ds, "KOD", true), "'a''b','X','Y'");
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_FALSE(ds.ControlsDisabled());
    // The list stops at 1300 values. Three are there already, so 1297 of the new numbers fit, 0 to
    // 1296.
    for (int i = 0; i < 2000; ++i) {
        ds.Append();
        f->SetAsString(QString::number(i));
        ds.Post();
    }
    const QStringList values = g.RySQLListFunc(&ds, "KOD", false).split(',');
    EXPECT_EQ(values.size(), 1300);
    EXPECT_EQ(values.last(), "1296"); // the first 1300 met
}

TEST_F(SqlLiterals, ScriptsAndAliasesRewrittenForTheServer) {
    TRyGenelCmp& ms = Cmp(general::dbtSQLServer);
    const QString ddl = "CREATE TABLE T (A VARCHAR(50) COLLATE PXW_TURK_CI_AI, B BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
                        "C TIMESTAMP, D NVARCHAR(5))";
    // For SQL Server the collation is removed, the text blob becomes [text] or [ntext] and
    // TIMESTAMP becomes datetime. The Unicode setting chooses [ntext] and turns VARCHAR into
    // NVARCHAR.
    ms.SetDBIsUnicode(false);
    EXPECT_EQ(ms.UpdateSQLReplaceStr(ddl), "CREATE TABLE T (A VARCHAR(50) , B [text], C datetime, D NVARCHAR(5))");
    ms.SetDBIsUnicode(true);
    EXPECT_EQ(ms.UpdateSQLReplaceStr(ddl), "CREATE TABLE T (A NVARCHAR(50) , B [ntext], C datetime, D NNVARCHAR(5))");
    ms.SetDBIsUnicode(false);
    TRyGenelCmp& fb = Cmp(general::dbtFirebird);
    // On Firebird an empty DBCollate leaves the script as it is; otherwise its value takes the
    // place of the collation named in the script.
    fb.DBCollate = "";
    EXPECT_EQ(fb.UpdateSQLReplaceStr(ddl), ddl);
    fb.DBCollate = "UNICODE_CI";
    EXPECT_TRUE(fb.UpdateSQLReplaceStr(ddl).contains("COLLATE UNICODE_CI,"));
    fb.DBCollate.clear();

    // STOK is also the beginning of STOKHAR, so a replacement that ignored the point after the
    // name would damage STOKHAR.B. Names without a point, as in the FROM list, stay. The PTMP_
    // prefix becomes ##, the mark of a global temporary table, on SQL Server alone.
    const QString sql = "SELECT STOK.A, STOKHAR.B FROM STOK, STOKHAR, PTMP_X";
    EXPECT_EQ(fb.AliasReplaceStr(sql, {"STOK", "STOKHAR"}, {"S", "H"}), "SELECT S.A, H.B FROM STOK, STOKHAR, PTMP_X");
    // ms and fb are the same component, last set to Firebird. Without this call the next line
    // would still work for Firebird and keep PTMP_X.
    Cmp(general::dbtSQLServer);
    EXPECT_EQ(ms.AliasReplaceStr(sql, {"STOK"}, {"S"}), "SELECT S.A, STOKHAR.B FROM STOK, STOKHAR, ##X");
    TRyAdQuery q;
    q.SQL().SetText(sql);
    // The form that takes a query rewrites its SQL in place and records the pairs as table=alias
    // in AliasList. The line break at the end of the expected text comes from the SQL being held
    // as a list of lines.
    ms.AliasReplace(&q, {"STOK", "STOKHAR"}, {"S", "H"});
    EXPECT_EQ(q.SQL().Text(), "SELECT S.A, H.B FROM STOK, STOKHAR, ##X\r\n");
    EXPECT_EQ(q.AliasList->ToQStringList(), QStringList({"STOK=S", "STOKHAR=H"}));
    TRyIBQuery ib;
    ib.SQL().SetText(sql);
    ms.AliasReplace(&ib, {"STOK"}, {"S"});
    EXPECT_EQ(ib.SQL().Text(), "SELECT S.A, STOKHAR.B FROM STOK, STOKHAR, ##X\r\n");
}

TEST_F(SqlLiterals, AnalysisPeriodLabels) {
    TRyGenelCmp& g = Cmp(general::dbtFirebird);
    // Kinds 0 to 5 are day, week, month, quarter, half-year and year, and the method also returns
    // the last day of the period. A week's label carries the year and month the week is counted
    // in: 31.12.2024 falls in week 1 of 2025, and 1.1.2021 in week 53 of 2020. The last day of a
    // week is a Saturday, so Sunday 7.1.2024 ends on the 13th.
    const struct {
        int kind;
        double date;
        QString label;
        double last;
    } cases[] = {
        {0, rtl::EncodeDate(2024, 1, 5), "05.01.2024", rtl::EncodeDate(2024, 1, 5)},
        {1, rtl::EncodeDate(2024, 1, 5), "2024-01-1.Hafta", rtl::EncodeDate(2024, 1, 6)},
        {1, rtl::EncodeDate(2024, 1, 7), "2024-01-1.Hafta", rtl::EncodeDate(2024, 1, 13)}, // a Sunday
        {1, rtl::EncodeDate(2024, 12, 31), "2025-01-1.Hafta", rtl::EncodeDate(2025, 1, 4)},
        {1, rtl::EncodeDate(2021, 1, 1), "2020-12-53.Hafta", rtl::EncodeDate(2021, 1, 2)},
        {2, rtl::EncodeDate(2024, 2, 10), "2024-02", rtl::EncodeDate(2024, 2, 29)},
        {3, rtl::EncodeDate(2023, 8, 15), "2023 - 3.Dönem", rtl::EncodeDate(2023, 9, 30)},
        {3, rtl::EncodeDate(2023, 12, 1), "2023 - 4.Dönem", rtl::EncodeDate(2023, 12, 31)},
        {4, rtl::EncodeDate(2023, 6, 30), "2023 - 1.Dönem", rtl::EncodeDate(2023, 6, 30)},
        {4, rtl::EncodeDate(2023, 7, 1), "2023 - 2.Dönem", rtl::EncodeDate(2023, 12, 31)},
        {5, rtl::EncodeDate(2023, 7, 1), "2023", rtl::EncodeDate(2023, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        double last = -1;
        EXPECT_EQ(g.AnalizGunBul(c.kind, c.date, last), c.label);
        EXPECT_EQ(last, c.last);
    }
    // An unknown kind and the date 0 both give an empty label and leave the last day alone.
    double untouched = 9;
    EXPECT_EQ(g.AnalizGunBul(6, rtl::EncodeDate(2023, 7, 1), untouched), "");
    EXPECT_EQ(g.AnalizGunBul(2, 0, untouched), "");
    EXPECT_EQ(untouched, 9);

    // The first character is the kind and the rest is the period. "120240302" is kind 1, year
    // 2024, week 03, month 02, so the week stands before the month. A day key without a day,
    // "0202401", means the first of the month. An unknown kind, a fifth quarter and an empty key
    // give empty text.
    const struct {
        const char* key;
        QString text;
    } keys[] = {
        {"0202401050", "05.01.2024 Cuma"},
        {"0202401", "01.01.2024 Pazartesi"},
        {"120240302", "2024-Şubat-03.Hafta"},
        {"2202411", "2024-Kasım"},
        {"320233", "2023 - 3.Dönem"},
        {"320235", ""},
        {"420232", "2023 - 2.Dönem"},
        {"5999", "999"},
        {"52023", "2023"},
        {"72023", ""},
        {"", ""},
    };
    for (const auto& k : keys)
        EXPECT_EQ(g.AnalizGunBulDB(k.key), k.text) << k.key;
    // Letters in place of the year raise an error, and so does month 13, unlike a quarter out of
    // range, which gives empty text.
    EXPECT_THROW(g.AnalizGunBulDB("5ABCD"), rtl::EConvertError);
    EXPECT_THROW(g.AnalizGunBulDB("2202413"), rtl::EConvertError);
    EXPECT_THROW(g.AnalizGunBulDB("3ABCD1"), rtl::EConvertError);
}

namespace {

// The table is filled once for the suite, while each test has its own connection and component.
// The tests just read, so the row counts hold in whatever order they run.
class FirebirdLiterals : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE AD (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40))",
                         "INSERT INTO AD VALUES (1, 'O''Brien')", "INSERT INTO AD VALUES (2, 'Ömer')",
                         "INSERT INTO AD VALUES (3, '100%')", "INSERT INTO AD VALUES (4, 'ÖmerO''B')",
                         "INSERT INTO AD VALUES (5, NULL)"});
    }
    void SetUp() override {
        ConfigureFirebird(con, database().path());
        g.DatabaseType = general::dbtFirebird;
    }
    // RDB$DATABASE is a Firebird system table with exactly one row, so selecting from it evaluates
    // the expression once.
    QVariant One(const QString& expression) { return con.ExecSQLScalar("SELECT " + expression + " FROM RDB$DATABASE"); }
    int Count(const QString& condition) {
        return con.ExecSQLScalar("SELECT COUNT(*) FROM AD WHERE " + condition).toInt();
    }
    TRyGenelCmp g;
    db::TADConnection con;
};

} // namespace

TEST_F(FirebirdLiterals, TheServerReadsTheLiteralsAsTheValuesTheyStandFor) {
    // The moments cover dropped milliseconds, the last second of a year, a leap day at midnight
    // and one-digit parts.
    const double times[] = {kWhen, rtl::EncodeDateTime(1999, 12, 31, 23, 59, 59, 0),
                            rtl::EncodeDateTime(2024, 2, 29, 0, 0, 0, 0), rtl::EncodeDateTime(2000, 7, 1, 9, 3, 0, 0)};
    for (double t : times) {
        const QString literal = g.SQLTarihCevirQ(t, general::adtTimeStamp);
        SCOPED_TRACE(literal.toStdString());
        // The expected value is rebuilt from whole seconds because the literal carries no
        // milliseconds.
        EXPECT_EQ(One("CAST(" + literal + " AS TIMESTAMP)").toDouble(),
                  rtl::DateOf(t) + rtl::EncodeTime(rtl::HourOf(t), rtl::MinuteOf(t), rtl::SecondOf(t), 0));
        EXPECT_EQ(One("CAST(" + g.SQLTarihCevirQ(t, general::adtDateOrTime) + " AS DATE)").toDouble(), rtl::DateOf(t));
        EXPECT_EQ(One("CAST(" + g.SQLSaatCevirIns2(rtl::TimeOf(t)) + " AS TIME)").toDouble(),
                  rtl::EncodeTime(rtl::HourOf(t), rtl::MinuteOf(t), rtl::SecondOf(t), 0));
    }
    EXPECT_FALSE(One(g.SQLTarihCevirQ(0, general::adtTimeStamp)).isValid()); // NULL
    // 0.0 takes the null branch of SQLSayiCevirIns, where the given "0" stands in and still reads
    // as zero. The other values reach the server as quoted text, which the cast turns back into a
    // number.
    for (double v : {12.5, -1234567.891, 0.0, 1e20, 0.00001, 1.5e-7}) {
        SCOPED_TRACE(v);
        EXPECT_DOUBLE_EQ(One("CAST(" + g.SQLSayiCevir(v) + " AS DOUBLE PRECISION)").toDouble(), v);
        EXPECT_DOUBLE_EQ(One("CAST(" + g.SQLSayiCevirIns(v, "0") + " AS DOUBLE PRECISION)").toDouble(), v);
    }
    // The empty text takes the default, the literal '', and so reads back as empty and not as
    // NULL. The text of two quotes is written as six: two doubled, and one on either side.
    for (const char* text : {"O'Brien", "''", "x'); DELETE FROM AD; --", "Ğüşİ'ç", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(One("CAST(" + g.SQLGetStr(text, true, "''") + " AS VARCHAR(40))").toString(), text);
    }
    EXPECT_EQ(Count("1=1"), 5); // nothing was deleted
}

TEST_F(FirebirdLiterals, InListsAndConditionTailsSelectTheRightRows) {
    EXPECT_EQ(Count("AD IN (" + g.SQLInOlustur("O'Brien;Ömer;yok;", u';') + ")"), 2);
    // The empty list becomes IN (''), which matches no row; the NULL row is not equal to an empty
    // text.
    EXPECT_EQ(Count("AD IN (" + g.SQLInOlustur("", u';') + ")"), 0);
    // The counts come from the five rows of the suite. LIKE 'Ömer%' finds Ömer and ÖmerO'B; its
    // negation finds O'Brien and 100%, and the NULL row is in neither. Below P are O'Brien and
    // 100%, because Ö sorts after P here.
    const struct {
        general::TSQLFilterTypeA type;
        const char* value;
        int rows;
    } cases[] = {
        {general::sftEsitA, "O'Brien", 1},      {general::sftEsitDegilA, "O'Brien", 3}, // NULL is neither
        {general::sftLike1A, "Ömer", 2},        {general::sftNotLike1A, "Ömer", 2},
        {general::sftLike2A, "O'B", 2},         {general::sftLike2A, "0%", 1}, // "%" keeps its meaning
        {general::sftNotLike2A, "r", 1},        {general::sftKucukA, "P", 2},
        {general::sftBuyukEsitA, "Ömer", 2},    {general::sftIsNullA, "ignored'", 1},
        {general::sftIsNotNullA, "ignored", 4},
    };
    for (const auto& c : cases) {
        const QString tail = g.SQLFiltreKodOlustur(c.value, c.type);
        // The tail follows the column name directly, so those that start with a word bring their
        // own leading blank.
        EXPECT_EQ(Count("AD" + tail), c.rows) << tail.toStdString();
    }
}
