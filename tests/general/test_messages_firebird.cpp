// The advice text for a unique-key violation, looked up on a real embedded Firebird database.

#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/rtl/Exceptions.h"
#include "support/firebird/FirebirdFixture.h"

#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {

class UniqueViolation : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({
            // A named constraint whose name holds an apostrophe.
            "CREATE TABLE GRUPLAR (ID INTEGER NOT NULL PRIMARY KEY, GRUP_ADI VARCHAR(40), "
            "CONSTRAINT \"UQ_GRUP'ADI\" UNIQUE (GRUP_ADI))",
            // An unnamed constraint: the server names it INTEG_n and its index RDB$n.
            "CREATE TABLE KULLANICILAR (ID INTEGER NOT NULL, USERNAME VARCHAR(40), UNIQUE (USERNAME))",
            // A two-field key whose index has a name of its own; the first field is not the first by name.
            "CREATE TABLE STOKLAR (DEPO_NO INTEGER NOT NULL, A_KOD VARCHAR(10) NOT NULL, "
            "CONSTRAINT PK_STOKLAR PRIMARY KEY (DEPO_NO, A_KOD) USING INDEX IX_STOKLAR_DEPO)",
            "INSERT INTO GRUPLAR VALUES (1, 'Toptan')",
            "INSERT INTO KULLANICILAR VALUES (1, 'ayse')",
            "INSERT INTO STOKLAR VALUES (1, 'K1')",
        });
    }
    void SetUp() override { database().open(con); }
    void TearDown() override { con.Close(); }

    // The server's message for a statement that must fail.
    QString Violation(const QString& sql) {
        try {
            db::TADQuery q;
            q.SetConnection(&con);
            q.SQL().SetText(sql);
            q.ExecSQL();
        } catch (const rtl::Exception& e) {
            return e.Message();
        }
        ADD_FAILURE() << "no error: " << sql;
        return QString();
    }

    db::TADConnection con;
};

QString Advice(const QString& table, const QString& field) {
    return "Problem  :\r\n   Bu veri değeri daha önce kaydedilmiş.\r\nVeri Tablosu\t: " + table +
           "\r\nVeri Alanı\t\t: " + field + "\r\n\r\nÇözüm  :\r\n   Veri değerini değiştirerek yeniden kaydediniz...";
}

TEST_F(UniqueViolation, NamesTheTableAndTheFirstFieldOfTheIndex) {
    TRyGenelCmp g;
    g.DatabaseType = general::dbtFirebird;
    const struct {
        const char* sql;
        const char* table;
        const char* field; // as shown
    } cases[] = {
        {"INSERT INTO GRUPLAR VALUES (2, 'Toptan')", "GRUPLAR", "GRUP ADI"},
        {"INSERT INTO KULLANICILAR VALUES (2, 'ayse')", "KULLANICILAR", "KULLANICI ADI"},
        {"INSERT INTO STOKLAR VALUES (1, 'K1')", "STOKLAR", "DEPO_NO"},
        {"INSERT INTO GRUPLAR VALUES (1, 'Perakende')", "GRUPLAR", "ID"},
    };
    // The system tables' names are fixed-width text; the driver hands them over without the padding.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString message = Violation(c.sql);
        ASSERT_TRUE(message.toUpper().contains("PRIMARY OR UNIQUE KEY")) << message;
        EXPECT_EQ(g.UNIQUEMesajBul(&con, message), Advice(c.table, c.field)) << message;
        // The general advice reaches the same text.
        EXPECT_EQ(g.HataMesajBul(&con, nullptr, message), Advice(c.table, c.field));
    }
}

TEST_F(UniqueViolation, ANameTheServerDoesNotKnowLeavesTableAndFieldEmpty) {
    TRyGenelCmp g;
    g.DatabaseType = general::dbtFirebird;
    const char* messages[] = {
        "violation of PRIMARY or UNIQUE KEY constraint \"UQ_YOK\" on table \"GRUPLAR\"",
        // Text that would widen the lookup were it part of the statement.
        "violation of PRIMARY or UNIQUE KEY constraint \"X' OR 'A'='A\" on table \"GRUPLAR\"",
    };
    for (const char* m : messages)
        EXPECT_EQ(g.UNIQUEMesajBul(&con, m), Advice("", "")) << m;
}

} // namespace
