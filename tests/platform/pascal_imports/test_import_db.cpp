// Data sets from scripts: a query on an embedded Firebird database made, opened, walked and written by a script.

#include "ImportHost.h"
#include "support/firebird/FirebirdFixture.h"

#include <gtest/gtest.h>

// Fills one table of an embedded Firebird database and lets a single script connect to it, walk a
// parameterized query, insert a row and read it back. The table is made once for the suite, after
// the base class has done its own setup. The script reports through Print, and the test compares
// those lines in order.
class ScriptDataSets : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        // Row 2 has null balance and date, and key 3 is left free for the script's insert.
        database().exec({"CREATE TABLE CARI (BLKODU INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40), "
                         "BAKIYE NUMERIC(15,2), TARIH DATE)",
                         "INSERT INTO CARI VALUES (1, 'Ali', 10.25, '2024-01-31')",
                         "INSERT INTO CARI VALUES (2, 'Veli', NULL, NULL)",
                         "INSERT INTO CARI VALUES (5, 'Ömer', 4.75, '2024-02-29')"});
    }
};

TEST_F(ScriptDataSets, AScriptWalksAQueryAndWritesThroughParameters) {
    ImportHost h;
    // The path is known only at run time, so the script asks for it through a function.
    h.ps.AddFunction(QStringLiteral("function DbPath: string;"),
                     [](pascal::NativeCall&) { return pascal::Value::fromStr(database().path()); });
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var C: TADConnection; Q: TADQuery; S: TDataSource; n: Integer; toplam: Currency;
procedure Scrolled(DataSet: TDataSet);
begin
  n := n + 1;
end;
begin
  C := TADConnection.Create(nil);
  C.DriverName := 'IB';
  C.Params.Add('Database=' + DbPath);
  C.Params.Add('User_Name=SYSDBA');
  C.Params.Add('CharacterSet=UTF8');
  Q := TADQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := 'SELECT BLKODU, AD, BAKIYE, TARIH FROM CARI WHERE BLKODU <= :MAXKOD ORDER BY BLKODU';
  Q.ParamByName('MAXKOD').AsInteger := 10;
  Q.AfterScroll := Scrolled;
  Q.Open;
  Print(IntToStr(Q.RecordCount) + ' ' + IntToStr(Q.FieldCount) + ' ' + IntToStr(Ord(Q.State)));
  toplam := 0;
  while not Q.Eof do
  begin
    Print(Q.FieldByName('BLKODU').AsString + ' ' + Q.FieldByName('AD').AsString + ' ' +
      Q.FieldByName('BAKIYE').AsString + ' ' + Q.FieldByName('TARIH').AsString);
    if not Q.FieldByName('BAKIYE').IsNull then toplam := toplam + Q.FieldByName('BAKIYE').AsCurrency;
    Q.Next;
  end;
  Print(CurrToStr(toplam));
  if (Q.FieldByName('BAKIYE') is TBCDField) and (Q.FieldByName('BLKODU') is TIntegerField) then Print('field classes');
  if Q.Locate('AD', 'veli', [loCaseInsensitive]) then Print('at ' + Q.FieldByName('BLKODU').AsString);
  Print(VarToStr(Q.Lookup('BLKODU', 5, 'AD')) + ' ' + VarToStr(Q['AD']));
  if n > 0 then Print('scrolled');
  Q.Close;
  Q.SQL.Text := 'INSERT INTO CARI (BLKODU, AD) VALUES (:K, :A)';
  Q.ParamByName('K').AsInteger := 3;
  Q.ParamByName('A').AsString := 'Ayşe';
  Q.ExecSQL;
  Print(IntToStr(Q.RowsAffected));
  Q.SQL.Text := 'SELECT AD FROM CARI WHERE BLKODU = 3';
  Q.Open;
  Print(Q.Fields[0].AsString + ' ' + IntToStr(Q.Fields.Count));
  Print(VarToStr(Q.FieldValues['ad']) + ' ' + Q.Fields.Fields[0].FieldName);
  Q.Close;
  Q.SQL.Text := 'SELECT AD FROM CARI WHERE BLKODU = :K';
  Q.Params.Items[0].AsInteger := 5;
  Q.Open;
  Print(Q.Params.Items[0].Name + ' ' + VarToStr(Q['AD']));
  S := TDataSource.Create(nil);
  S.DataSet := Q;
  Print(IntToStr(Ord(S.State)));
end.
)"))) << h.out.join(u'\n').toStdString();
    // "3 4 1" is three rows, four fields and the ordinal of the browsing state. Nulls read as
    // empty strings, hence the two spaces after "2 Veli". The sum is 10.25 + 4.75 = 15. Lookup
    // finds Ömer without moving the cursor, so Q['AD'] still gives Veli, where Locate stopped.
    EXPECT_EQ(h.out,
              (QStringList{"3 4 1", "1 Ali 10,25 31.01.2024", "2 Veli  ", "5 Ömer 4,75 29.02.2024", "15",
                           "field classes", "at 2", "Ömer Veli", "scrolled", "1", "Ayşe 1", "Ayşe AD", "K Ömer", "1"}));
    // h is still in scope, so the database has to accept this connection beside what the script
    // opened.
    auto con = database().connect();
    ASSERT_TRUE(con);
}
