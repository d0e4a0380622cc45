// One script that uses the libraries the way a host registers them (date/time library, standard imports, JSON,
// reflection helper) against real objects, under the Turkish locale.

#include "platform/pascal/PsScript.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/rtl/DateTime.h"
#include "scripting/RyPsHelperU.h"
#include "scripting/uPSC_dateutils.h"
#include "scripting/uPSI_JSON.h"
#include "scripting/uPSR_dateutils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks the combined output of all registered libraries as text, so a change in number format,
// month names, sorting or JSON lookup shows up as a differing line.
TEST(AllLibraries, AScriptUsesThemTogether) {
    // Now and Date in the script depend on this fixed time. 29 February 2024 is a Thursday, and
    // since 1 January 2024 was a Monday, day 60 of the year falls in week 9.
    rtl::SetClock([] { return rtl::EncodeDateTime(2024, 2, 29, 16, 45, 0, 0); });
    QTemporaryDir temp;
    QStringList out;
    pascal::TPSScript ps;
    ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](pascal::NativeCall& c) {
        out << c[0].s();
        return pascal::Value();
    });
    ps.AddFunction(QStringLiteral("function TempDir: string;"),
                   [&temp](pascal::NativeCall&) { return pascal::Value::fromStr(temp.path() + u'/'); });
    // Names must be declared here before the script can compile; OnExecImport then binds the
    // routines behind them for the run.
    ps.OnCompImport = [](pascal::TPSScript&, pascal::TPSPascalCompiler& x) {
        scripting::RegisterDateTimeLibrary_C(x);
        psimports::ImportStandard(x);
        scripting::SIRegister_JSON(x);
        scripting::RegisterHelperClasses(x);
    };
    ps.OnExecImport = [](pascal::TPSScript&, pascal::TPSExec& x) {
        psimports::BindStandard(x);
        scripting::RegisterDateTimeLibrary_R(x);
        scripting::RIRegister_JSON(x);
    };
    // For the first row, '%-6s %2d x %8.2f' pads "Çay" to six characters, 3 to two and 12,50 to
    // eight. The keys are asked for in lower case although the JSON text writes "Siparis" and
    // "Urun".
    ps.Script = QStringLiteral(R"(
var J: TJSON; L: TStringList; M: TMemoryStream; F: TForm; B: TButton; i: Integer; s: string;
begin
  J := TJSON.Create;
  J.Code := '{"Siparis":{"No":"A-17","Satirlar":[{"Urun":"Çay","Adet":3,"Fiyat":12.5},{"Urun":"Şeker","Adet":1,"Fiyat":30}]}}';
  L := TStringList.Create;
  // a key on an array makes it an object keyed by index ("0", "1")
  for i := 0 to J['siparis']['satirlar'].Count - 1 do
    L.Add(Format('%-6s %2d x %8.2f', [J['siparis']['satirlar'][IntToStr(i)]['urun'].getStr(''),
      J['siparis']['satirlar'][IntToStr(i)]['adet'].getInt(0), J['siparis']['satirlar'][IntToStr(i)]['fiyat'].getNum(0)]));
  L.Sort;
  L.Add(FormatDateTime('dd mmmm yyyy dddd hh:nn', Now));
  M := TMemoryStream.Create;
  L.SaveToStream(M);
  M.SaveToFile(TempDir + 'siparis.txt');
  L.Clear;
  L.LoadFromFile(TempDir + 'siparis.txt');
  for i := 0 to L.Count - 1 do
    Print(L[i]);
  F := TForm.Create(nil);
  B := TButton.Create(F);
  B.Parent := F;
  B.Caption := J['siparis']['no'].getStr('?');
  THelper(F).CallcPascal('Caption := ''Sipariş''');
  Print(F.Caption + ' ' + VarToStr(THelper(B).CallcPascal('Caption')) + ' ' + IntToStr(WeekOf(Date)));
  J['siparis']['onay'].setStr(DateToStr(Date));
  Print(J['siparis']['onay'].Code);
end.
)")
                    .split(u'\n');
    const bool compiled = ps.Compile();
    QStringList errors;
    // Gathered before the assertion, so a failed compile prints the compiler's own messages.
    for (int i = 0; i < ps.CompilerMessageCount(); ++i)
        errors << ps.CompilerMessages(i).MessageToString();
    ASSERT_TRUE(compiled) << errors.join(u'\n').toStdString();
    ASSERT_TRUE(ps.Execute()) << ps.ExecErrorToString().toStdString();
    rtl::ResetClock();
    // The date line stays last because the script adds it after L.Sort. The decimal comma and the
    // Turkish month and day names come from the locale. The text also passes through a stream and
    // a file, so the Turkish letters must survive saving and loading.
    EXPECT_EQ(out, (QStringList{QStringLiteral("Çay     3 x    12,50"), QStringLiteral("Şeker   1 x    30,00"),
                                QStringLiteral("29 Şubat 2024 Perşembe 16:45"), QStringLiteral("Sipariş A-17 9"),
                                QStringLiteral("\"onay\":\"29.02.2024\"")}));
}
