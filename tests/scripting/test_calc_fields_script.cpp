// A script makes the fields of a query with CreateField, one of them calculated, and computes it in its own
// OnCalcFields procedure: every record read gets its value. The query runs on an embedded Firebird database.

#include "LibraryHost.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "platform/db/Fields.h"
#include "support/firebird/FirebirdFixture.h"

#include <gtest/gtest.h>

namespace {

// Adds one table with two rows to the database of the suite, created once for all tests of the
// suite.
class ScriptCalcFields : public fbtest::FirebirdSuite {
public:
    // The base set-up comes first, because database() is used right after it.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({QStringLiteral("CREATE TABLE SEHIR (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))"),
                         QStringLiteral("INSERT INTO SEHIR VALUES (1, 'Ankara')"),
                         QStringLiteral("INSERT INTO SEHIR VALUES (2, 'Bursa')")});
    }
};

} // namespace

TEST_F(ScriptCalcFields, CreateFieldMakesACalculatedFieldThatTheScriptComputes) {
    libtest::LibraryHost h;
    data::TRyAdConnection conn;
    database().open(conn);
    auto* q = new data::TRyAdQuery(&conn);
    q->SetConnection(&conn);
    q->SQL().SetText(QStringLiteral("SELECT ID, AD FROM SEHIR ORDER BY ID"));
    // The script works on this very object under the name Q, so its fields can still be inspected
    // from C++ after the run.
    h.host.AddVariableObject(QStringLiteral("Q"), QStringLiteral("TRyAdQuery"), q);
    // The fields and the handler are set up before Q.Open, so the first record is already
    // calculated when it is printed. ETIKET is not in the SELECT, so its text can come only from
    // Hesapla: ID 1 and AD Ankara give "1 Ankara". A compile or run error would come back as a
    // line starting with "!" and break the comparison.
    EXPECT_EQ(h.run(QStringLiteral("procedure Hesapla(DataSet: TDataSet);\n"
                                   "begin DataSet.FieldByName('ETIKET').AsString := "
                                   "IntToStr(DataSet.FieldByName('ID').AsInteger) + ' ' + "
                                   "DataSet.FieldByName('AD').AsString; end;\n"),
                    QStringLiteral("CreateField(Q, 'TIntegerField', 'ID', 0, False);\n"
                                   "CreateField(Q, 'TStringField', 'AD', 20, False);\n"
                                   "CreateField(Q, 'TStringField', 'ETIKET', 30, True);\n"
                                   "SetEventMethod(Q, 'OnCalcFields', 'Hesapla');\n"
                                   "Q.Open; Print(Q.FieldByName('ETIKET').AsString);\n"
                                   "Q.Next; Print(Q.FieldByName('ETIKET').AsString);")),
              QStringList({"1 Ankara", "2 Bursa"}));
    // The True passed as the last CreateField argument for ETIKET is what this confirms; ID and AD
    // were made with False.
    EXPECT_EQ(q->FieldByName(QStringLiteral("ETIKET"))->FieldKind(), db::fkCalculated);
}
