// Statements with PSQL bodies and the server's messages on embedded Firebird: ":NAME" inside a body is the
// body's own variable, not a parameter of the host (through every road that runs statements); messages come in
// the attachment's character set.
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "platform/db/IBDatabase.h"
#include "platform/db/IBSQL.h"
#include "platform/rtl/Exceptions.h"
#include "support/firebird/FirebirdFixture.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

class FirebirdStatements : public fbtest::FirebirdSuite {
protected:
    // This hides the base class's static function of the same name, so the base must be called
    // explicitly, and first: it has to run before database() is used for the table and the
    // exception.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE SAYAC (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(30))",
                         "CREATE EXCEPTION E_TR 'Kayıt bulunamadı: çığöşü ĞİŞ'"});
    }
    // Takes the common base class, so the same settings open both a TIBDatabase and a
    // TRyAdConnection.
    void Connect(db::TADConnection& c, const QString& charset) {
        c.SetDriverName("IB");
        c.Params().SetValues("Database", database().path());
        c.Params().SetValues("User_Name", "SYSDBA");
        c.Params().SetValues("CharacterSet", charset);
        c.Open();
    }
};

TEST_F(FirebirdStatements, ABlockWithVariablesRunsThroughEveryRoad) {
    // Only the ":N" in the block's header is a host parameter. ":I" and the ":N" inside the body
    // are the block's variables and must reach the server unchanged.
    const QString block = "EXECUTE BLOCK (N INTEGER = :N) AS DECLARE I INTEGER = 1; BEGIN WHILE (:I <= :N) DO BEGIN "
                          "INSERT INTO SAYAC VALUES (:I, 'kayıt ' || :I); I = :I + 1; END END";
    db::TIBDatabase ib;
    Connect(ib, "UTF8");
    db::TIBSQL sql;
    sql.SetDatabase(&ib);
    sql.SQL().SetText(block);
    sql.ParamByName("N").SetAsInteger(3);
    sql.ExecQuery();
    // The query below runs on a second connection, which sees the rows only once they are
    // committed.
    ib.Commit();

    TRyAdConnection con;
    Connect(con, "UTF8");
    TRyAdQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("EXECUTE BLOCK RETURNS (S INTEGER) AS DECLARE I INTEGER; BEGIN S = 0; "
                    "FOR SELECT ID FROM SAYAC INTO :I DO S = :S + :I; SUSPEND; END");
    q.Open();
    // The first block inserted IDs 1, 2 and 3, so the sum is 6.
    EXPECT_EQ(q.FieldByName("S")->AsInteger(), 6);
    EXPECT_EQ(q.Params().Count(), 0);
}

TEST_F(FirebirdStatements, ServerMessagesAreReadInTheAttachmentsCharacterSet) {
    // Letters such as "ş" and "İ" take one byte in WIN1254 and ISO8859_9 but two in UTF8, so
    // decoding with the wrong set would garble the text.
    for (const char* charset : {"WIN1254", "UTF8", "ISO8859_9"}) {
        SCOPED_TRACE(charset);
        TRyAdConnection con;
        Connect(con, charset);
        TRyAdQuery q;
        q.SetConnection(&con);
        q.SQL().SetText("EXECUTE BLOCK AS BEGIN EXCEPTION E_TR; END");
        try {
            q.ExecSQL();
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains("Kayıt bulunamadı: çığöşü ĞİŞ")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("E_TR")) << e.Message().toStdString();
        }
    }
}

} // namespace
