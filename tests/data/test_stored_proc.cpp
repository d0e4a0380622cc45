// The stored-procedure component: for real on embedded Firebird, and on SQL Server as the statements a
// stand-in of the server receives.
#include "data/RyAdConnection.h"
#include "platform/db/ADStoredProc.h"
#include "platform/rtl/Exceptions.h"
#include "support/firebird/FirebirdFixture.h"

#include "SqlServerStandIn.h"

#include <gtest/gtest.h>

using namespace data;
using db::TADStoredProc;

namespace {

class StoredProcFirebird : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        // This static method hides the one of the base class, so the base must be called by hand,
        // and first, because database() is used right after it.
        fbtest::FirebirdSuite::SetUpTestSuite();
        // The three amounts are chosen around the limits the tests pass to HAREKETLER: 10 keeps
        // rows 1 and 2, 100 keeps none and 0 keeps all.
        database().exec({
            "CREATE TABLE HAREKET (ID INTEGER NOT NULL PRIMARY KEY, TUTAR NUMERIC(15,2))",
            "INSERT INTO HAREKET VALUES (1, 10.50)",
            "INSERT INTO HAREKET VALUES (2, 20.25)",
            "INSERT INTO HAREKET VALUES (3, 5.00)",
            "CREATE EXCEPTION E_YETERSIZ 'Bakiye yetersiz'",
            // Executable: inputs and outputs of several types.
            "CREATE PROCEDURE TOPLA (A INTEGER, B NUMERIC(15,2), AD VARCHAR(20)) RETURNS (TOPLAM NUMERIC(15,2), "
            "METIN VARCHAR(40), GUN DATE) AS BEGIN TOPLAM = A + B; METIN = 'Sayın ' || AD; GUN = DATE '2024-02-29'; "
            "END",
            // Selectable: rows over a limit.
            "CREATE PROCEDURE HAREKETLER (ENAZ NUMERIC(15,2)) RETURNS (ID INTEGER, TUTAR NUMERIC(15,2)) AS BEGIN "
            "FOR SELECT ID, TUTAR FROM HAREKET WHERE TUTAR >= :ENAZ ORDER BY ID INTO :ID, :TUTAR DO SUSPEND; END",
            // Writes, and raises above a limit.
            "CREATE PROCEDURE EKLE (ID INTEGER, TUTAR NUMERIC(15,2)) AS BEGIN IF (TUTAR > 1000) THEN EXCEPTION "
            "E_YETERSIZ; INSERT INTO HAREKET VALUES (:ID, :TUTAR); END",
        });
    }
    void SetUp() override {
        con.SetDriverName("IB");
        con.Params().SetValues("Database", database().path());
        con.Params().SetValues("User_Name", "SYSDBA");
        con.Params().SetValues("CharacterSet", "UTF8");
        // Nothing connects here; the connection opens when a test first prepares the procedure or
        // asks for a parameter.
        proc.SetConnection(&con);
    }
    TRyAdConnection con;
    // Declared after con, so it is destroyed before the connection it points to.
    TADStoredProc proc;
};

TEST_F(StoredProcFirebird, InputAndOutputParametersComeFromTheServer) {
    // Firebird stores an unquoted name in capitals, so this lower-case name finds TOPLA only if
    // case is folded or ignored.
    proc.SetStoredProcName("topla");
    proc.Prepare(); // connects
    ASSERT_TRUE(con.Connected());
    QStringList names;
    QList<db::TParamType> kinds;
    for (const db::TParam& p : proc.Params()) {
        names << p.Name;
        kinds << p.ParamType;
    }
    // Inputs come first and outputs after them, each group in the order the procedure declares it.
    EXPECT_EQ(names, (QStringList{"A", "B", "AD", "TOPLAM", "METIN", "GUN"}));
    EXPECT_EQ(kinds,
              (QList<db::TParamType>{db::ptInput, db::ptInput, db::ptInput, db::ptOutput, db::ptOutput, db::ptOutput}));
    // TOPLA has no SUSPEND, so it returns one set of outputs through ExecProc and no rows.
    EXPECT_FALSE(proc.Selectable());
    proc.ParamByName("A").SetAsInteger(7);
    proc.ParamByName("B").SetAsFloat(2.25);
    proc.ParamByName("AD").SetAsString("Çağla");
    proc.ExecProc();
    // 7 + 2.25 gives 9.25. A parameter's text uses a point, unlike the field texts of a data set,
    // which use the Turkish comma.
    EXPECT_EQ(proc.ParamByName("TOPLAM").AsString(), "9.25");
    EXPECT_DOUBLE_EQ(proc.ParamByName("TOPLAM").AsFloat(), 9.25);
    EXPECT_EQ(proc.ParamByName("METIN").AsString(), "Sayın Çağla");
    // A date is held as a whole day number, so it must equal the encoded day exactly, with no time
    // fraction.
    EXPECT_EQ(proc.ParamByName("GUN").AsFloat(), db::encodeDate(2024, 2, 29));
    EXPECT_EQ(proc.ParamByName("GUN").DataType, db::TFieldType::ftDate);
}

TEST_F(StoredProcFirebird, ASelectableProcedureOpensAsADataSet) {
    proc.SetStoredProcName("HAREKETLER");
    proc.ParamByName("ENAZ").SetAsFloat(10); // the parameters are read on first use
    EXPECT_TRUE(proc.Selectable());
    proc.Open();
    QStringList rows;
    for (; !proc.Eof(); proc.Next())
        rows << proc.FieldByName("ID")->AsString() + "=" + proc.FieldByName("TUTAR")->AsString();
    // Row 3 with 5.00 is under the limit of 10. Field text drops trailing zeros, so 10.50 reads as
    // 10,5.
    EXPECT_EQ(rows, (QStringList{"1=10,5", "2=20,25"}));
    // The rows belong to the old limit; closing and opening again runs the procedure with the new
    // value.
    proc.Close();
    proc.ParamByName("ENAZ").SetAsFloat(100);
    proc.Open();
    EXPECT_TRUE(proc.IsEmpty());
}

TEST_F(StoredProcFirebird, UnknownNamesAndServerExceptionsRaise) {
    proc.SetStoredProcName("EKLE");
    EXPECT_THROW(proc.ParamByName("YOK"), rtl::EDatabaseError);
    proc.ParamByName("ID").SetAsInteger(10);
    // 5000 is over the limit of 1000 in EKLE, so the exception comes before its INSERT.
    proc.ParamByName("TUTAR").SetAsFloat(5000);
    try {
        proc.ExecProc();
        // Without this, a call that wrongly succeeds would skip the catch block and the test would
        // pass.
        ADD_FAILURE() << "no error";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("Bakiye yetersiz")) << e.Message().toStdString();
    }
    // Only the amount changes. ID still holds 10, and that key is free because the refused call
    // stored nothing.
    proc.ParamByName("TUTAR").SetAsFloat(50);
    proc.ExecProc(); // committed on its own: no transaction was open
    TADStoredProc rows;
    rows.SetConnection(&con);
    rows.SetStoredProcName("HAREKETLER");
    rows.ParamByName("ENAZ").SetAsFloat(0);
    rows.Open();
    // Three rows from the suite setup and the one with key 10; a fourth test that adds rows to
    // HAREKET would change this count.
    EXPECT_EQ(rows.RecordCount(), 4);

    // A procedure that does not exist, and names that are no identifier, raise before anything runs.
    for (const char* name : {"YOK_BOYLE", "X; DROP TABLE HAREKET", "A.B", ""}) {
        SCOPED_TRACE(name);
        TADStoredProc none;
        none.SetConnection(&con);
        none.SetStoredProcName(name);
        EXPECT_THROW(none.Prepare(), rtl::EDatabaseError);
    }
}

} // namespace

TEST(StoredProcSqlServer, ParametersAndCallAsTheServerReceivesThem) {
    SqlServerStandIn server;
    using T = db::TFieldType;
    const auto Col = &SqlServerStandIn::Col;
    // Column layout of the catalog reply that describes the parameters; the rows below must keep
    // this order.
    const std::vector<db::ColumnInfo> meta = {Col("type", T::ftString),        Col("name", T::ftString),
                                              Col("is_output", T::ftInteger),  Col("type_name", T::ftString),
                                              Col("max_length", T::ftInteger), Col("precision", T::ftInteger),
                                              Col("scale", T::ftInteger)};
    // One row for each parameter. A max_length of -1 means MAX, so @SONUC is declared
    // NVARCHAR(MAX), while precision 15 and scale 2 make @TUTAR a DECIMAL(15,2).
    server.Answer("SELECT O.type", {meta,
                                    {{"P ", "@KOD", 0, "int", 4, 10, 0},
                                     {"P ", "@AD", 0, "nvarchar", 80, 0, 0},
                                     {"P ", "@TUTAR", 1, "decimal", 9, 15, 2},
                                     {"P ", "@SONUC", 1, "nvarchar", -1, 0, 0}}});
    // The batch ends in a SELECT whose columns bear the parameter names; this row is what fills
    // the return value and the outputs.
    server.Answer("SET NOCOUNT ON;",
                  {{Col("@RETURN_VALUE", T::ftInteger), Col("@TUTAR", T::ftBCD), Col("@SONUC", T::ftWideString)},
                   {{0, "12.50", "tamam"}}});
    TRyAdConnection con;
    con.SetDriverName("MSSQL");
    TADStoredProc proc;
    proc.SetConnection(&con);
    proc.SetStoredProcName("dbo.CARI_KAYDET");
    proc.ParamByName("@KOD").SetAsInteger(4);
    proc.ParamByName("@AD").SetAsString("O'Brien");
    proc.ParamByName("@TUTAR").SetAsFloat(2.5);
    EXPECT_THROW(proc.ParamByName("KOD"), rtl::EDatabaseError); // SQL Server names carry "@"
    // Drops the catalog query, so that the log holds the call alone.
    server.log.clear();
    proc.ExecProc();
    ASSERT_EQ(server.log.size(), 1);
    // Variables are numbered by parameter position: @P0 is the return value, @P3 and @P4 are the
    // third and fourth parameters. Outputs are declared with their current value, so their markers
    // come first in the text and the bound values run 2.5, NULL, 4, O'Brien. The apostrophe needs
    // no doubling because the text is bound and not written into the statement.
    EXPECT_EQ(server.log[0],
              "SET NOCOUNT ON;\r\n"
              "DECLARE @P0 INT;\r\n"
              "DECLARE @P3 DECIMAL(15,2) = ?;\r\n"
              "DECLARE @P4 NVARCHAR(MAX) = ?;\r\n"
              "EXEC @P0 = [dbo].[CARI_KAYDET] @KOD = ?, @AD = ?, @TUTAR = @P3 OUTPUT, @SONUC = @P4 "
              "OUTPUT;\r\n"
              "SELECT @P0 AS [@RETURN_VALUE], @P3 AS [@TUTAR], @P4 AS [@SONUC]; [2.5, NULL, 4, O'Brien]");
    EXPECT_EQ(proc.ParamByName("@RETURN_VALUE").AsInteger(), 0);
    EXPECT_EQ(proc.ParamByName("@TUTAR").AsString(), "12.50");
    EXPECT_EQ(proc.ParamByName("@SONUC").AsString(), "tamam");

    // Opened, the procedure's first result is the data set; its outputs are only passed in.
    server.Answer("SET NOCOUNT ON;", {{Col("AD", T::ftString)}, {{"a"}, {"b"}}});
    server.log.clear();
    proc.Open();
    EXPECT_EQ(proc.RecordCount(), 2);
    // @TUTAR and @SONUC go in with what the ExecProc before left in them, 12.50 and tamam. There
    // is no DECLARE and no closing SELECT here, so the procedure's own rows are the first result.
    EXPECT_EQ(server.log, QStringList{"SET NOCOUNT ON;\r\nEXEC [dbo].[CARI_KAYDET] @KOD = ?, @AD = ?, @TUTAR = ?, "
                                      "@SONUC = ?; [4, O'Brien, 12.50, tamam]"});
}

TEST(StoredProcSqlServer, AnUnknownProcedureRaises) {
    SqlServerStandIn server;
    TRyAdConnection con;
    con.SetDriverName("MSSQL");
    TADStoredProc proc;
    proc.SetConnection(&con);
    proc.SetStoredProcName("YOK");
    // No answer is prepared for the catalog query, so there is nothing to build a parameter list
    // from and Prepare must raise.
    EXPECT_THROW(proc.Prepare(), rtl::EDatabaseError);
    ASSERT_FALSE(server.log.isEmpty());
    EXPECT_TRUE(server.log.last().startsWith("SELECT O.type")) << server.log.last().toStdString();
    // The name travels as a bound value, shown in brackets by the log, and is not part of the
    // statement text.
    EXPECT_TRUE(server.log.last().endsWith("OBJECT_ID(?) ORDER BY P.parameter_id [YOK]"));
}
