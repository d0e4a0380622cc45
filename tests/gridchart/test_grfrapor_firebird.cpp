// A 100,000-row table on an embedded Firebird database grouped by month, hour and weekday: by the server's
// statement and in memory, both equal to a computation of the test's own.

#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGridGrfRapor.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"

#include "support/TempProgramFolder.h"
#include "support/firebird/FirebirdFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace gridchart;

namespace {

constexpr int kRows = 100000;

// Row i of SATIS, as the EXECUTE BLOCK below makes it: a day of 2023-2024, a second of the day, an amount and
// a quantity that is null for every tenth row.
struct Satir {
    double tarih;
    qint64 tutar;
    std::optional<qint64> miktar;
};
Satir SatirOf(int i) {
    const int day = int((qint64(i) * 7919) % 731);
    const int second = int((qint64(i) * 7793) % 86400);
    const double t = rtl::EncodeDate(2023, 1, 1) + day + second / 86400.0;
    return {t, (qint64(i) * 37) % 1000, i % 10 == 0 ? std::nullopt : std::optional<qint64>(i % 7)};
}

// Group label (the table's own numbering) -> sum of TUTAR, count of MIKTAR: the server's COUNT counts the values
// there, the grouping in memory every row.
using Beklenen = std::map<QString, std::pair<qint64, qint64>>;

Beklenen Hesapla(int kind, bool satirlar) {
    Beklenen out;
    for (int i = 1; i <= kRows; ++i) {
        const Satir s = SatirOf(i);
        int y, m, d, h, n, sec, ms;
        rtl::DecodeDate(s.tarih, y, m, d);
        rtl::DecodeTime(s.tarih + 1e-9, h, n, sec, ms);
        QString key;
        if (kind == 2) key = QStringLiteral("2%1%2").arg(y).arg(m, 2, 10, QLatin1Char('0'));
        if (kind == 6) key = QString::number(h);
        if (kind == 7) key = QString::number(QDate(y, m, d).dayOfWeek()); // 1 Monday .. 7 Sunday
        auto& e = out[key];
        e.first += s.tutar;
        if (s.miktar || satirlar) ++e.second;
    }
    return out;
}

struct Tablo {
    QStringList rows; // key|label|sum, in table order
    Beklenen values;
};

Tablo Oku(db::TDataSet* t) {
    Tablo out;
    for (t->First(); !t->Eof(); t->Next()) {
        db::TField* k = t->Fields()[0];
        out.rows << QStringLiteral("%1|%2|%3").arg(k->AsString(), k->DisplayText(), t->Fields()[1]->AsString());
        out.values[k->AsString()] = {t->Fields()[1]->AsLargeInt(), t->Fields()[2]->AsLargeInt()};
    }
    return out;
}

class GrfFirebird : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({
            "CREATE TABLE SATIS (ID INTEGER NOT NULL PRIMARY KEY, TARIH TIMESTAMP, TUTAR INTEGER, MIKTAR INTEGER)",
            // The house period function for the monthly kind: "2" + year + month.
            "CREATE FUNCTION ANALIZGUNBUL (P INTEGER, D TIMESTAMP) RETURNS VARCHAR(12) AS BEGIN "
            "IF (P = 2) THEN RETURN '2' || EXTRACT(YEAR FROM D) || LPAD(EXTRACT(MONTH FROM D), 2, '0'); "
            "RETURN NULL; END",
            // All rows in one transaction.
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 100000) DO BEGIN "
            "INSERT INTO SATIS VALUES (:I, DATEADD(MOD(:I * 7793, 86400) SECOND TO DATEADD(MOD(:I * 7919, 731) DAY TO "
            "TIMESTAMP '2023-01-01 00:00:00')), MOD(:I * 37, 1000), IIF(MOD(:I, 10) = 0, NULL, MOD(:I, 7))); "
            "I = I + 1; END END",
        });
    }
    void SetUp() override {
        g.DatabaseType = general::dbtFirebird;
        database().open(con);
        q.SetConnection(&con);
        q.SQL().SetText("SELECT ID, TARIH, TUTAR, MIKTAR\r\nFROM SATIS\r\nORDER BY ID");
        q.Open();
        // The same rows in a memory table: grouped in memory.
        mem.CopyStructure(&q);
        mem.LoadFromDataSet(&q);
    }
    // Runs a definition over a data set and reads the table.
    Tablo Calistir(db::TDataSet* ds, int kind, bool* server) {
        const QString file = dir.filePath("Form1_Grid1.ini");
        GrfTanimKaydet(file, QString(), QStringLiteral("R"),
                       TGrfTanim{QStringLiteral("TARIH"), kind, {{"TUTAR", 1, 255}, {"MIKTAR", 2, 65280}}});
        TRyGridGrfRapor r;
        r.SetComponent(&g, ds, nullptr, file);
        r.IniFileYukle(QStringLiteral("R"));
        r.GrfShowing = false;
        data::TRyMemoryData* t = r.SonucOlustur();
        EXPECT_NE(t, nullptr);
        *server = r.SunucuSonucu();
        if (*server) last = r.SonSQL();
        return t ? Oku(t) : Tablo();
    }

    TempProgramFolder home;
    QTemporaryDir dir;
    general::TRyGenelCmp g;
    data::TRyAdConnection con;
    data::TRyAdQuery q;
    data::TRyMemoryData mem;
    QString last;
};

} // namespace

TEST_F(GrfFirebird, MonthHourAndWeekdayByTheServerAndInMemoryGiveTheSameGroups) {
    ASSERT_EQ(q.RecordCount(), kRows);
    for (int kind : {2, 6, 7}) {
        bool byServer = false, byMemory = true;
        const Tablo server = Calistir(&q, kind, &byServer);
        const Tablo memory = Calistir(&mem, kind, &byMemory);
        EXPECT_TRUE(byServer) << kind;
        EXPECT_FALSE(byMemory) << kind;
        EXPECT_EQ(server.rows, memory.rows) << kind;
        EXPECT_EQ(server.values, Hesapla(kind, false)) << kind;
        EXPECT_EQ(memory.values, Hesapla(kind, true)) << kind;
        if (kind == 2) {
            EXPECT_EQ(server.rows.size(), 24);
            EXPECT_EQ(last, QStringLiteral("SELECT ANALIZGUNBUL(2,TARIH) AS TARIH, SUM(TUTAR) TUTAR,COUNT(MIKTAR) "
                                           "MIKTAR FROM SATIS GROUP BY ANALIZGUNBUL(2,TARIH)"));
            EXPECT_EQ(server.rows.first(),
                      QStringLiteral("2202301|2023-Ocak|%1").arg(Hesapla(2, false)["2202301"].first));
        }
        if (kind == 6) {
            EXPECT_TRUE(server.rows.first().startsWith(QStringLiteral("0|00:00 - 00:59|")));
        }
        if (kind == 7) {
            ASSERT_EQ(server.rows.size(), 7);
            EXPECT_TRUE(server.rows.first().startsWith(QStringLiteral("1|Pazartesi|")));
            EXPECT_TRUE(server.rows.last().startsWith(QStringLiteral("7|Pazar|")));
        }
    }
}

TEST_F(GrfFirebird, AFailingStatementFallsBackToMemoryWithTheSameGroups) {
    // One line: the ordering stays in the FROM part and the server refuses the grouped statement.
    data::TRyAdQuery one;
    one.SetConnection(&con);
    one.SQL().SetText("SELECT ID, TARIH, TUTAR, MIKTAR FROM SATIS WHERE ID <= 5000 ORDER BY ID");
    one.Open();
    data::TRyAdQuery lines;
    lines.SetConnection(&con);
    lines.SQL().SetText("SELECT ID, TARIH, TUTAR, MIKTAR\r\nFROM SATIS\r\nWHERE ID <= 5000\r\nORDER BY ID");
    lines.Open();
    bool a = true, b = false;
    const Tablo fallback = Calistir(&one, 6, &a);
    const Tablo server = Calistir(&lines, 6, &b);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(fallback.rows, server.rows);
    EXPECT_EQ(fallback.rows.size(), 24);
}
