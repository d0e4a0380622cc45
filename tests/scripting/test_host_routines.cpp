// Every host routine through a script. The cases are keyed by routine name; a routine of the declaration list
// without a case fails the suite, so none is forgotten. Forwarded routines are checked against the general
// component's own answer; the SQL routines run on an embedded Firebird database.

#include "HostEnv.h"
#include "controls/RyFiltreEdit.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/barcode/StBarCode.h"
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/report/QRImage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"
#include "scripting/F_LogScrU.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU.h"
#include "scripting/RyPascalScriptU_Host.h"
#include "support/BoxRecorder.h"
#include "support/ScopedSeam.h"
#include "support/SmsSenderLock.h"
#include "support/TempProgramFolder.h"
#include "support/firebird/FirebirdFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

using namespace data;

using namespace scripting;
using namespace hostenv;

namespace {

// Runs one Pascal script per host routine and compares what the script prints with an expected
// text. A table gives each routine its declarations, statements and expected lines, with optional
// functions that prepare the environment, compute the expected text natively or inspect the
// result. The parameterized test takes a row by index, builds a fresh Env, runs the setup,
// compiles the declarations and the body as procedure Run, executes it, compares the output and
// then runs the check. The STOK table is shared by the suite and refilled before each test. A
// separate test holds the table against the list of declared routines.
struct Case {
    const char* routine;
    // Pasted unchanged in front of the procedure, so it may hold whole procedures, a var section
    // or a directive such as the CompFinder one. An empty string leaves Run to work with the names
    // the host itself offers.
    const char* decls;  // declarations before procedure Run
    // Wrapped between begin and end, and spread over several lines by some rows. A routine that
    // should raise is called inside try and except, because an exception that leaves Run fails the
    // test before any output is compared.
    const char* body;   // statements of procedure Run; Print writes a line
    // An empty string differs from nullptr: it demands that nothing was printed by the time Run
    // returned. Lines printed later, while `check` runs, do not count.
    const char* expect; // lines joined by "|"; nullptr: `native` gives them
    // Called only when `expect` is nullptr, after the script has run and on the same Env. A row
    // with nullptr must set it, since calling an empty std::function throws.
    std::function<QString(Env&)> native = {};
    // Runs after the output was compared, even when that comparison failed, and looks at what the
    // script cannot print: files, recorded boxes, widgets and posted events. An ASSERT in it
    // leaves only the lambda.
    std::function<void(Env&)> check = {};
    std::function<void(Env&)> setup = {}; // before the script is compiled
};

// Calls a folder getter through a pointer to member, so that the rows for the folders differ only
// in the getter they name. The script's answer is thus compared with that of the same Env's
// general component.
QString G(Env& e, QString (general::TRyGenelCmp::*fn)() const) {
    return (e.genel.*fn)();
}

// Shared by the rows that need an event handler or a variable; what a row does not use has no
// effect on it. Tikla and Diger print different texts, so the output tells which handler ran. E
// and O are plain TObject, hence the casts such as TField(E) in the scripts, and H and H2 hold the
// integer handles.
const char* const kHandlers =
    "procedure Tikla(Sender: TObject); begin Print('script click ' + Sender.ClassName); end;\n"
    "procedure Diger(Sender: TObject); begin Print('other'); end;\n"
    "function Topla(A, B: Variant): Variant; begin Result := A + B; end;\n"
    "function Dogru: Boolean; begin Result := True; end;\n"
    "procedure Zaman; begin Print('zaman'); end;\n"
    "var L: TStringList; Q: TDataSet; E: TObject; H, H2: Integer; O: TObject;\n";

// Form1 as an MDI main form with the child form Cocuk, and the form Gomulu put into a panel of Form1; a button on
// each of the two (script variables CocukBtn and GomuluBtn).
void AddChildForms(Env& e) {
    auto* client = new QMdiArea(&e.form);
    auto* child = new vcl::TForm(&e.form);
    // The names matter, because the script prints the Name of each form it gets back.
    child->SetName(QStringLiteral("Cocuk"));
    auto* childButton = new vcl::TButton(child, child);
    // Puts the form into the MDI area. The expected line "Cocuk Cocuk" shows that the search stops
    // at an MDI child even when the topmost form is asked for, although the area itself lies in
    // Form1.
    vcl::ShowMDIChild(client, child);
    // Must come before the next form is made: that form takes Panel1 as its parent widget, and
    // without the panel the lookup would give a null parent and the form would not be embedded at
    // all.
    AddPanel(e);
    auto* inPanel = new vcl::TForm(&e.form, dynamic_cast<QWidget*>(e.form.FindComponent(QStringLiteral("Panel1"))));
    // For the button in this form the two searches must differ: the nearest form is Gomulu and the
    // topmost one is Form1, which gives the expected line "Gomulu Form1".
    inPanel->SetName(QStringLiteral("Gomulu"));
    auto* panelButton = new vcl::TButton(inPanel, inPanel);
    // The script refers to both buttons by these variable names, so they have to be added before
    // it is compiled; that is why this function is used as a setup and not called later.
    e.host.AddVariableObject(QStringLiteral("CocukBtn"), QStringLiteral("TButton"), childButton);
    e.host.AddVariableObject(QStringLiteral("GomuluBtn"), QStringLiteral("TButton"), panelButton);
}

// The vector is built on the first call and the same one is returned afterwards. An index
// therefore means the same row in the generator, in the test name and in the test body. Fields
// left out at the end of a row stay empty functions, and a row that has a check but no native
// function writes {} in its place.
const std::vector<Case>& Cases() {
    // Some expected values worked out: Int cuts towards zero, so -2.7 gives -2, while Floor(-2.1)
    // gives -3. RandomRange leaves out its upper bound, so (3, 4) can only give 3. FloatToStr
    // writes a decimal comma, but SQLSayiCevir a point. For TextToShortCut, Ctrl+S is 16384 + 83 =
    // 16467, Shift+F5 is 8192 + 116 = 8308 and Ctrl+Alt+Del is 16384 + 32768 + 46 = 49198.
    // GlobalStoreAdd prints 0, 1, 0: adding 'a' again keeps its index and replaces its value with
    // 3.
    static const std::vector<Case> cases = {
        // numbers, choices, dates and times
        {"Min", "", "Print(FloatToStr(Min(2, 3.5)) + ' ' + FloatToStr(Min(-1, -1)));", "2 -1"},
        {"Max", "", "Print(FloatToStr(Max(2, 3.5)));", "3,5"},
        {"Ceil", "", "Print(IntToStr(Ceil(2.1)) + ' ' + IntToStr(Ceil(-2.1)));", "3 -2"},
        {"Floor", "", "Print(IntToStr(Floor(2.9)) + ' ' + IntToStr(Floor(-2.1)));", "2 -3"},
        {"Frac", "", "Print(FloatToStr(Frac(2.25)));", "0,25"},
        {"Exp", "", "Print(FloatToStr(Exp(0)));", "1"},
        {"Int", "", "Print(FloatToStr(Int(-2.7)));", "-2"},
        {"Power", "", "Print(FloatToStr(Power(2, 10)));", "1024"},
        {"Sqrt", "", "Print(FloatToStr(Sqrt(16)));", "4"},
        {"IfThen", "", "Print(IntToStr(IfThen(True, 1, 2)) + IntToStr(IfThen(False, 1, 2)));", "12"},
        {"IfThenStr", "", "Print(IfThenStr(False, 'a', 'b'));", "b"},
        {"SayiYuvarla", "", "Print(FloatToStr(SayiYuvarla(12.34, 0.5, 2)));", nullptr,
         [](Env& e) { return rtl::FloatToStr(e.genel.SayiYuvarla(12.34, 0.5, general::TRyGenelCmp::sydYukari)); }},
        {"RyFrac", "", "Print(FloatToStr(RyFrac(3.75)));", nullptr,
         [](Env& e) { return rtl::FloatToStr(e.genel.RyFrac(3.75)); }},
        {"IsNumeric", "", "Print(BoolToStr(IsNumeric('12'), True) + BoolToStr(IsNumeric('12a'), True));", "TrueFalse"},
        {"KesisenSureInt", "", "Print(IntToStr(KesisenSureInt(1, 5, 3, 10)));", nullptr,
         [](Env& e) { return QString::number(e.genel.KesisenSureInt(1, 5, 3, 10)); }},
        {"KesisenSureExt", "", "Print(FloatToStr(KesisenSureExt(1.5, 5, 3, 10.5)));", nullptr,
         [](Env& e) { return rtl::FloatToStr(e.genel.KesisenSureExt(1.5, 5, 3, 10.5)); }},
        {"RyIfThenV", "", "Print(VarToStr(RyIfThenV(True, 'evet', 1)) + VarToStr(RyIfThenV(False, 'evet', 1)));",
         "evet1"},
        {"Random", "", "Print(IntToStr(Random(1)));", "0"},
        {"RandomRange", "", "Print(IntToStr(RandomRange(5, 5)) + IntToStr(RandomRange(3, 4)));", "53"},
        {"Randomize", "", "Randomize; Print('ok');", "ok"},
        {"RyIn", "", "Print(BoolToStr(RyIn('b', ['a', 'b']), True) + BoolToStr(RyIn('B', ['a', 'b']), True));",
         "TrueFalse"},
        {"YearOf", "", "Print(IntToStr(YearOf(EncodeDate(2024, 5, 17))));", "2024"},
        {"MonthOf", "", "Print(IntToStr(MonthOf(EncodeDate(2024, 5, 17))));", "5"},
        {"WeekOf", "", "Print(IntToStr(WeekOf(EncodeDate(2024, 5, 17))));", "20"},
        {"DayOf", "", "Print(IntToStr(DayOf(EncodeDate(2024, 5, 17))));", "17"},
        {"HourOf", "", "Print(IntToStr(HourOf(EncodeTime(14, 30, 15, 250))));", "14"},
        {"MinuteOf", "", "Print(IntToStr(MinuteOf(EncodeTime(14, 30, 15, 250))));", "30"},
        {"SecondOf", "", "Print(IntToStr(SecondOf(EncodeTime(14, 30, 15, 250))));", "15"},
        {"MilliSecondOf", "", "Print(IntToStr(MilliSecondOf(EncodeTime(14, 30, 15, 250))));", "250"},
        {"GetTickCount", "var T: Cardinal;", "T := GetTickCount; Print(BoolToStr(GetTickCount >= T, True));", "True"},

        // texts and conversions
        {"GetMachine", "", "Print(GetMachine);", nullptr, [](Env& e) { return e.genel.GetMachine(); }},
        {"NumaraUret", "", "Print(NumaraUret(42, 5));", "00042"},
        {"AnalizGunBul", "",
         "Print(BoolToStr(AnalizGunBul(3, EncodeDate(2024, 5, 17) + 0.75, 0) = AnalizGunBul(3, EncodeDate(2024, 5, "
         "17), "
         "0), True) + ' ' + AnalizGunBul(3, EncodeDate(2024, 5, 17), 0));",
         nullptr,
         [](Env& e) {
             // The native call is given a named variable as its third argument, starting from the
             // same 0 that the script passes.
             double y = 0;
             // 45429 is the day number of 17 May 2024, counted from 30 December 1899. The leading
             // "True" belongs to the script's first comparison: adding 0.75, which is 18:00, to
             // the date must not change the answer. The outer QString turns the sum into a real
             // string before its temporaries are gone, should the + operator yield a Qt string
             // builder expression.
             return QString(QStringLiteral("True ") + e.genel.AnalizGunBul(3, 45429, y));
         }},
        {"FUPEng", "", "Print(FUPEng('çağış'));", "CAGIS"},
        {"SayiyiYaziyaCevir", "", "Print(SayiyiYaziyaCevir(12.5, 2, 'TL', 'Kr'));", nullptr,
         [](Env& e) { return e.genel.SayiyiYaziyaCevir(12.5, 2, QStringLiteral("TL"), QStringLiteral("Kr")); }},
        {"SayiyiYaziyaCevirEng", "", "Print(SayiyiYaziyaCevirEng(12.5, 2, 'USD', 'Cent'));", nullptr,
         [](Env& e) { return e.genel.SayiyiYaziyaCevirEng(12.5, 2, QStringLiteral("USD"), QStringLiteral("Cent")); }},
        {"SureyiYaziyaCevir", "", "Print(SureyiYaziyaCevir(3661));", nullptr,
         [](Env& e) { return e.genel.SureyiYaziyaCevir(3661); }},
        {"AnalizGunBulDB", "", "Print(AnalizGunBulDB('020240517'));", nullptr,
         [](Env& e) { return e.genel.AnalizGunBulDB(QStringLiteral("020240517")); }},
        {"RyUpperCase", "", "Print(RyUpperCase('istanbul'));", "İSTANBUL"},
        {"MadSifrele", "", "Print(BoolToStr(MadSifrele('gizli', 'k') <> 'gizli', True));", "True"},
        {"MadSifreCoz", "", "Print(MadSifreCoz(MadSifrele('gizli metin', 'anahtar'), 'anahtar'));", "gizli metin"},
        {"_", "", "Print(_('Kaydet'));", "Kaydet"},
        {"AdSoyadAyir", "", "Print(AdSoyadAyir('Ali Veli Can', 1) + '/' + AdSoyadAyir('Ali Veli Can', 2));", nullptr,
         [](Env& e) {
             // Positions 1 and 2 of the same three-word name are joined by a slash, as in the
             // script, so one comparison covers both parts.
             return QString(e.genel.AdSoyadAyir(QStringLiteral("Ali Veli Can"), 1) + u'/' +
                            e.genel.AdSoyadAyir(QStringLiteral("Ali Veli Can"), 2));
         }},
        {"CheckTCNoA", "", "Print(BoolToStr(CheckTCNoA('10000000146'), True) + BoolToStr(CheckTCNoA('123'), True));",
         "TrueFalse"},
        {"CepTelKontrol", "", "Print(CepTelKontrol('0532 123 45 67'));", nullptr,
         [](Env& e) { return e.genel.CepTelKontrol(QStringLiteral("0532 123 45 67")); }},
        {"CepTelHarfDuzelt", "", "Print(CepTelHarfDuzelt('Çağrı Öğün'));", nullptr,
         [](Env& e) { return e.genel.CepTelHarfDuzelt(QStringLiteral("Çağrı Öğün")); }},
        {"GetValueItems", "", "Print(GetValueItems('a; b ;c', 2, ';'));", nullptr,
         [](Env& e) { return e.genel.GetValueItems(QStringLiteral("a; b ;c"), 2, QStringLiteral(";")); }},
        {"Base64Encode", "", "Print(Base64Encode('Şule'));", "xZ51bGU="},
        {"Base64Decode", "", "Print(Base64Decode('xZ51' + #13#10 + 'bGU='));", "Şule"},
        {"StringToLineText", "",
         "Print(IntToStr(Length(StringToLineText([]))) + ' ' + StringToLineText(['a']) + ' ' + "
         "IntToStr(Length(StringToLineText(['a', 'b']))));",
         "0 a 4"},
        {"OrdToChar", "", "Print(OrdToChar(65) + OrdToChar(351));", "Aş"},

        // folders of the general component
        {"ProgramDizini", "", "Print(ProgramDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::ProgramDizini); }},
        {"DataDizini", "", "Print(DataDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::DataDizini); }},
        {"WindowsTempDizini", "", "Print(WindowsTempDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::WindowsTempDizini); }},
        {"TempDizini", "", "Print(TempDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::TempDizini); }},
        {"TempFileDizini", "", "Print(TempFileDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::TempFileDizini); }},
        {"IniDizini", "", "Print(IniDizini);", nullptr, [](Env& e) { return G(e, &general::TRyGenelCmp::IniDizini); }},
        {"UtilsDizini", "", "Print(UtilsDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::UtilsDizini); }},
        {"FormAyarDizini", "", "Print(FormAyarDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::FormAyarDizini); }},
        {"KisayolDizini", "", "Print(KisayolDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::KisayolDizini); }},
        {"RaporDizini", "", "Print(RaporDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::RaporDizini); }},
        {"GridDizini", "", "Print(GridDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::GridDizini); }},
        {"RaporIniDizini", "", "Print(RaporIniDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::RaporIniDizini); }},
        {"DefDizaynDizini", "", "Print(DefDizaynDizini);", nullptr,
         [](Env& e) { return G(e, &general::TRyGenelCmp::DefDizaynDizini); }},

        // files and folders
        {"StringSaveToFile", kHandlers,
         "StringSaveToFile('bir' + #13#10 + 'iki', Tmp + 's.txt'); L := TStringList.Create; "
         "L.LoadFromFile(Tmp + 's.txt'); Print(L.CommaText); L.Free;",
         "bir,iki"},
        {"StringSaveToFileUTF8",
         "",
         "StringSaveToFileUTF8('a' + #13#10 + 'ş', Tmp + 'u.txt');",
         "",
         {},
         [](Env& e) {
             // The same temporary folder that the script reaches through Tmp. The file is read as
             // bytes and without text mode, so that line ends and the byte order mark are compared
             // as they were written.
             QFile f(e.tmp(QStringLiteral("u.txt")));
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             // The literal is split after the byte order mark because a hex escape takes every hex
             // digit that follows, and the letter a is one. The two bytes C5 9F are the letter ş
             // in UTF-8. The final line break was not in the script's text: the routine ends the
             // last line as well.
             EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                               "a\r\n\xC5\x9F\r\n"));
         }},
        {"CopyDirectory", "",
         "ForceDirectories(Tmp + 'a/b'); StringSaveToFileUTF8('x', Tmp + 'a/b/x.txt');\n"
         "Print(BoolToStr(CopyDirectory(Tmp + 'a', Tmp + 'c'), True) + BoolToStr(FileExists(Tmp + 'c/b/x.txt'), True) "
         "+ BoolToStr(FileExists(Tmp + 'a/b/x.txt'), True));",
         "TrueTrueTrue"},
        {"MoveDirectory", "",
         "ForceDirectories(Tmp + 'a/b');\n"
         "Print(BoolToStr(MoveDirectory(Tmp + 'a', Tmp + 'm'), True) + BoolToStr(DirectoryExists(Tmp + 'a'), True) + "
         "BoolToStr(DirectoryExists(Tmp + 'm/b'), True));",
         "TrueFalseTrue"},
        {"DeleteDirectory", "",
         "ForceDirectories(Tmp + 'd/e');\n"
         "Print(BoolToStr(DeleteDirectory(Tmp + 'd', False), True) + BoolToStr(DirectoryExists(Tmp + 'd'), True) + "
         "BoolToStr(DeleteDirectory(Tmp + 'd', False), True));",
         "TrueFalseFalse"},
        {"PathExtractPathDepth", "", "Print(PathExtractPathDepth('C:\\a\\b\\c', 2));", "C:\\a"},
        {"PathGetDepth", "", "Print(IntToStr(PathGetDepth('C:\\a\\b')));", "3"},
        {"FileCopy", "",
         "StringSaveToFileUTF8('1', Tmp + 'k.txt'); StringSaveToFileUTF8('2', Tmp + 'h.txt');\n"
         "Print(BoolToStr(FileCopy(Tmp + 'k.txt', Tmp + 'h.txt', False), True) + BoolToStr(FileCopy(Tmp + 'k.txt', Tmp "
         "+ 'h.txt', True), True) + BoolToStr(FileCopy(Tmp + 'k.txt', Tmp + 'n.txt', False), True));",
         "FalseTrueTrue"},

        // shell: programs start with an argument list, never through a shell line
        {"WebTo",
         "",
         "WebTo('https://example.com/a');",
         "",
         {},
         [](Env& e) { EXPECT_EQ(e.opened, QStringList{QStringLiteral("https://example.com/a")}); }},
        {"MailTo",
         "",
         "MailTo('ali@example.com');",
         "",
         {},
         [](Env& e) { EXPECT_EQ(e.opened, QStringList{QStringLiteral("mailto:ali@example.com")}); }},
        {"ShellExec", "", "Print(BoolToStr(ShellExec('/bin/true', 'a b'), True));", "True"},
        {"ShellExec2", "", "Print(BoolToStr(ShellExec2('/bin/true', 'x y', 1), True));", "True"},
        {"ShellExecAndWait",
         "",
         "Print(BoolToStr(ShellExecAndWait('/bin/sh', '-c \"echo ok > ' + Tmp + 'sh.txt\"'), True) + "
         "BoolToStr(ShellExecAndWait('/yok/program', ''), True));",
         "TrueFalse",
         {},
         [](Env& e) { EXPECT_TRUE(QFile::exists(e.tmp(QStringLiteral("sh.txt")))); }},
        {"ShellExecAndWait2", "", "Print(BoolToStr(ShellExecAndWait2('/bin/true', '; rm -rf /', 0), True));", "True"},
        {"OtomatikSMSGonder",
         "",
         "Print('[' + OtomatikSMSGonder(Tmp + 'SmsApp/', '0532 123 45 67', 'Sipariş hazır') + ']');\n"
         "Print(OtomatikSMSGonder(Tmp + 'SmsApp/', '0532 123 45 67', 'HATA'));\n"
         "Print(OtomatikSMSGonder(Tmp + 'SmsApp/', '12', 'metin'));",
         "[]|Kontör yetersiz|Cep telefonu numarası girilmemiş veya hatalı - 12",
         {},
         [](Env& e) {
             // By now the script has made three calls: one that succeeds with an empty answer, one
             // that returns an error text and one refused for its short number. None of them may
             // leave a sender process running.
             EXPECT_EQ(e.genel.CalisanProgramSay(QStringLiteral("smsserver.exe")), 0);
             // The second call returned an error text, yet no error file may remain in the folder
             // afterwards.
             EXPECT_FALSE(QFile::exists(e.tmp(QStringLiteral("SmsApp/SMS/smserror.txt"))));
         },
         InstallSmsSender},

        // messages, dialogs and the script log
        {"Abort", "", "try Abort; Print('not here'); except Print('caught'); end;", "caught"},
        {"MesajBilgi",
         "",
         "MesajBilgi('bilgi', nil);",
         "",
         {},
         [](Env& e) {
             // The count is asserted and not just expected, because reading the first element of
             // an empty list would be undefined.
             ASSERT_EQ(e.boxes.boxes.size(), 1u);
             EXPECT_EQ(e.boxes.boxes[0].text, QStringLiteral("bilgi"));
         }},
        {"MesajBilgiExit",
         "",
         "MesajBilgiExit(False, 'yok', nil); Print('go on');\n"
         "try MesajBilgiExit(True, 'dur', nil); Print('not here'); except Print('stopped'); end;",
         "go on|stopped",
         {},
         [](Env& e) {
             // One box for two calls: with False the routine must show nothing and let the script
             // go on, with True it shows its text and then raises. The script catches that
             // exception, so Run still ends normally.
             ASSERT_EQ(e.boxes.boxes.size(), 1u);
             EXPECT_EQ(e.boxes.boxes[0].text, QStringLiteral("dur"));
         }},
        {"MesajYESNO",
         "",
         "Print(IntToStr(MesajYESNO('Sil?', 0, 0)));",
         "1",
         {},
         [](Env& e) {
             ASSERT_EQ(e.boxes.boxes.size(), 1u);
             // The mask keeps bits 4 to 11 and drops the low four, where the Windows flags hold
             // the set of buttons. What remains must be 256 + 32: the second button as default and
             // the question icon. The script passed zeros, so the routine itself has to add these.
             EXPECT_EQ(e.boxes.boxes[0].flags & 0xFF0u, 256u | 32u);
         }},
        {"MessageBox",
         "",
         "Print(IntToStr(MessageBox('metin', 'başlık', 4)));",
         "1",
         {},
         [](Env& e) {
             ASSERT_EQ(e.boxes.boxes.size(), 1u);
             EXPECT_EQ(e.boxes.boxes[0].caption, QStringLiteral("başlık"));
             // Compared without a mask, unlike for MesajYESNO: the 4 given by the script must
             // arrive with nothing added to it.
             EXPECT_EQ(e.boxes.boxes[0].flags, 4u);
         }},
        {"AddLogScr",
         "",
         "AddLogScr('Bilgi', 'satır');",
         "",
         {},
         [](Env&) {
             // The log is reached through a static accessor and not through Env, so it does not go
             // away with the Env of this test.
             TF_LogScrF* log = TF_LogScrF::Instance();
             ASSERT_TRUE(log);
             // Moves to the newest entry before the fields are read, as they give the values of
             // the current record only.
             log->Log_M->Last();
             EXPECT_EQ(log->Log_MLOG_TYPE->AsString(), QStringLiteral("Bilgi"));
             EXPECT_EQ(log->Log_MLOG_MSG->AsString(), QStringLiteral("satır"));
             // Deleted by hand so that the entry does not live on into later tests of the same
             // process. When the assertion above fails there is no log to delete, so leaving early
             // loses nothing.
             delete log;
         }},

        // SQL, data sets, fields and transactions
        {"QueryCreate", kHandlers,
         "Q := QueryCreate(Conn, 'SELECT ADI FROM STOK WHERE BLKODU = 1'); Print(Q.FieldByName('ADI').AsString); "
         "Q.Free;",
         "Vida"},
        {"SQLCalistir1", "", "Print(VarToStr(SQLCalistir1(Conn, 'SELECT COUNT(*) FROM STOK', 0)));", "3"},
        {"StringsVeriAktar", kHandlers,
         "L := TStringList.Create; StringsVeriAktar(Conn, 'SELECT ADI FROM STOK ORDER BY BLKODU', L, False); "
         "Print(L.CommaText); L.Free;",
         "Vida,Somun,Pul"},
        {"GetServerDate", "", "Print(BoolToStr(GetServerDate(Conn) > EncodeDate(2020, 1, 1), True));", "True"},
        {"SQLCalistirScr", kHandlers,
         "L := TStringList.Create; L.Add('UPDATE STOK SET FIYAT = 9 WHERE BLKODU = 1');\n"
         "Print(BoolToStr(SQLCalistirScr(Conn, L, True, ';', False), True)); L.Free;\n"
         "Print(VarToStr(SQLCalistir1(Conn, 'SELECT FIYAT FROM STOK WHERE BLKODU = 1', 0)));",
         "True|9"},
        {"TrsCommitA", kHandlers,
         "L := TStringList.Create; L.Add('UPDATE STOK SET ADI = ''Civata'' WHERE BLKODU = 2');\n"
         "TrsCommitA(Conn, nil, L, False, True); L.Free;\n"
         "Print(VarToStr(SQLCalistir1(Conn, 'SELECT ADI FROM STOK WHERE BLKODU = 2', '')));",
         "Civata"},
        {"ExecProc", kHandlers,
         "Q := QueryCreate(Conn, ''); TADQuery(Q).SQL.Text := 'DELETE FROM STOK WHERE BLKODU = 3'; ExecProc(Q); "
         "Q.Free;\n"
         "Print(VarToStr(SQLCalistir1(Conn, 'SELECT COUNT(*) FROM STOK', 0)));",
         "2"},
        {"SQLSayiCevir", "", "Print(SQLSayiCevir(12.5));", "12.5"},
        {"NewKodu", "var A, B: Int64;",
         "A := NewKodu(Conn, 'GEN_TEST', 1); B := NewKodu(Conn, 'GEN_TEST', 1); Print(IntToStr(B - A));", "1"},
        {"CreateField", kHandlers,
         "Q := QueryCreate(Conn, ''); E := CreateField(Q, 'TIntegerField', 'HESAP', 20, True);\n"
         "Print(TField(E).FieldName + ' ' + IntToStr(TField(E).Size) + ' ' + BoolToStr(TField(E).DataSet = Q, True));\n"
         "E := CreateField(Q, 'TStringField', 'AD', 20, False); Print(IntToStr(TField(E).Size)); Q.Free;",
         "HESAP 0 True|20"},
        {"TrsCommitB", kHandlers,
         "L := TStringList.Create; L.Add('UPDATE STOK SET ADI = ''B'' WHERE BLKODU = 1');\n"
         "TrsCommitB(Conn, [], [L], nil, nil); L.Free;\n"
         "Print(VarToStr(SQLCalistir1(Conn, 'SELECT ADI FROM STOK WHERE BLKODU = 1', '')));",
         "B"},
        {"TrsCommitScr", kHandlers,
         "Q := QueryCreate(Conn, 'SELECT BLKODU, ADI FROM STOK WHERE BLKODU = 1'); TrsCommitScr([Q]); "
         "Print(Q.FieldByName('ADI').AsString); Q.Free;",
         "Vida"},
        {"TrsRollbackA", kHandlers,
         "Q := QueryCreate(Conn, 'SELECT BLKODU, ADI FROM STOK WHERE BLKODU = 1'); TrsRollbackA([Q]); "
         "Print(Q.FieldByName('ADI').AsString); Q.Free;",
         "Vida"},
        {"NewKoduField", kHandlers,
         "Q := QueryCreate(Conn, 'SELECT BLKODU FROM STOK WHERE 1 = 0'); Q.Insert;\n"
         "NewKoduField(TAdCustomConnection(Conn), Q.FieldByName('BLKODU'), 'GEN_TEST');\n"
         "Print(BoolToStr(Q.FieldByName('BLKODU').AsInteger > 0, True)); Q.Cancel; Q.Free;",
         "True"},
        {"DataSetAcInt", kHandlers,
         "Q := QueryCreate(Conn, ''); TADQuery(Q).SQL.Text := 'SELECT ADI FROM STOK WHERE BLKODU = :ID';\n"
         "Print(BoolToStr(DataSetAcInt(Q, [2]), True) + ' ' + Q.FieldByName('ADI').AsString + ' ' + "
         "BoolToStr(DataSetAcInt(Q, [99]), True)); Q.Free;",
         "True Somun False"},
        {"FieldHassAyarla", kHandlers,
         "Q := QueryCreate(Conn, 'SELECT FIYAT FROM STOK'); FieldHassAyarla([Q.FieldByName('FIYAT')], '0.000', "
         "'0.0');\n"
         "Print(VarToStr(GetPropValue(Q.FieldByName('FIYAT'), 'DisplayFormat', False))); Q.Free;",
         "0.000"},
        {"FieldHassAyarla1", kHandlers,
         "Q := QueryCreate(Conn, 'SELECT FIYAT FROM STOK'); FieldHassAyarla1(Q, ['FIYAT', 'YOK'], '#,0.00', '0.00');\n"
         "Print(VarToStr(GetPropValue(Q.FieldByName('FIYAT'), 'EditFormat', False))); Q.Free;",
         "0.00"},
        {"ExecSQL", "",
         "ExecSQL(Conn, 'UPDATE STOK SET ADI = ''X'' WHERE BLKODU = 2');\n"
         "Print(VarToStr(SQLCalistir1(Conn, 'SELECT ADI FROM STOK WHERE BLKODU = 2', '')));\n"
         "try ExecSQL(Conn, 'UPDATE YOK SET A = 1'); except Print('failed'); end;",
         "X|failed"},
        {"DataSetClone", kHandlers,
         "Q := QueryCreate(Conn, 'SELECT BLKODU, ADI FROM STOK ORDER BY BLKODU');\n"
         "E := DataSetClone(Q, nil, True, True, ['ADI']); Print(IntToStr(TDataSet(E).RecordCount) + ' ' + "
         "BoolToStr(TDataSet(E).FindField('ADI') = nil, True)); E.Free; Q.Free;",
         "3 True"},

        // forms, grids, controls and rights
        {"GetParentForm",
         "",
         "Print(GetParentForm(Btn, False).Name + ' ' + GetParentForm(Btn, True).Name);\n"
         "Print(GetParentForm(CocukBtn, False).Name + ' ' + GetParentForm(CocukBtn, True).Name);\n"
         "Print(GetParentForm(GomuluBtn, False).Name + ' ' + GetParentForm(GomuluBtn, True).Name);",
         "Form1 Form1|Cocuk Cocuk|Gomulu Form1",
         {},
         {},
         AddChildForms},
        {"SetFocus",
         "",
         "SetFocus(Edit2); SetFocus(nil);",
         "",
         {},
         [](Env& e) {
             auto* pages = dynamic_cast<vcl::TPageControl*>(e.form.FindComponent(QStringLiteral("Pages")));
             ASSERT_TRUE(pages);
             // The index counts from 0, so 1 is the second page. Focusing an edit on a page that
             // is not showing has to bring that page to the front first.
             EXPECT_EQ(pages->ActivePageIndex(), 1);
             // The script ends with SetFocus(nil), which must neither raise nor take the focus
             // away from Edit2. The form's own focusWidget is asked because it remembers the child
             // that was given focus even when the window is not active.
             EXPECT_EQ(e.form.focusWidget(), dynamic_cast<QWidget*>(e.form.FindComponent(QStringLiteral("Edit2"))));
         },
         AddPages},
        {"PanelFormGoster",
         "",
         "Print(IntToStr(PanelFormGoster(Pnl, 'Seçenekler', True, True)));",
         "in a form of its own|1",
         {},
         [](Env& e) {
             auto* panel = dynamic_cast<vcl::TPanel*>(e.form.FindComponent(QStringLiteral("Panel1")));
             ASSERT_TRUE(panel);
             // The panel was moved into another form while that one was shown, and has to be back
             // in Form1, hidden and with its old place and size. Otherwise a second call would
             // start from a different state.
             EXPECT_EQ(panel->parentWidget(), &e.form);
             EXPECT_FALSE(panel->Visible());
             EXPECT_EQ(panel->geometry(), QRect(4, 5, 200, 100));
         },
         [](Env& e) {
             // The panel has to exist before the hook below runs, and before compilation, since
             // the script names it as Pnl.
             AddPanel(e);
             // The hook receives the form being shown modally. It captures the Env by reference,
             // which holds because the hook is stored in that same Env.
             e.modal = [&e](vcl::TForm* f) {
                 auto* panel = dynamic_cast<vcl::TPanel*>(e.form.FindComponent(QStringLiteral("Panel1")));
                 // The line is written only if the panel's window is the modal form and that form
                 // is not Form1. It is written while PanelFormGoster is still running, so it
                 // stands before the returned 1 in the expected output.
                 if (panel && panel->window() == f && f != &e.form) e.out << QStringLiteral("in a form of its own");
                 // Presses the button in place of a user; the result the script prints is 1. The
                 // button is looked up in Form1 and not in the modal form, because it stays a
                 // component of Form1 while it is shown elsewhere.
                 dynamic_cast<vcl::TButton*>(e.form.FindComponent(QStringLiteral("Tamam")))->Click();
             };
         }},
        {"YetkilimiFunc",
         "",
         "Print(BoolToStr(YetkilimiFunc, True)); SetPropValue(Genel, 'YetkiliDuzeyi', True); "
         "Print(BoolToStr(YetkilimiFunc, True));",
         "False|True",
         {},
         {},
         [](Env& e) { e.host.AddVariableObject(QStringLiteral("Genel"), QStringLiteral("TObject"), &e.genel); }},
        {"FFormTemizle",
         "",
         "FFormTemizle(Form, 'G'); Print('[' + FFormSQLKodAktar(nil, Form, 'G') + ']');",
         "[]",
         {},
         [](Env& e) {
             // Only the filter edit of group G may be emptied. The one for H must keep its x,
             // which proves that the group argument is respected. The script's own line "[]" shows
             // that the emptied group adds no condition to the SQL.
             EXPECT_EQ(FilterEdit(e, "FiltreG")->text(), "");
             EXPECT_EQ(FilterEdit(e, "FiltreH")->text(), "x");
         },
         AddFilterEdits},
        {"FFormSQLKodAktar",
         "var Q: TDataSet;",
         "Print(FFormSQLKodAktar(nil, Form, 'G'));\n"
         "Q := QueryCreate(Conn, ''); TADQuery(Q).SQL.Text := 'SELECT BLKODU FROM STOK WHERE 1=1';\n"
         "Print('[' + FFormSQLKodAktar(Q, Form, 'G') + ']'); Q.Open;\n"
         "Print(IntToStr(Q.RecordCount) + ' ' + Q.FieldByName('BLKODU').AsString); Q.Free;",
         " AND BLKODU=2|[]|1 2",
         {},
         {},
         AddFilterEdits},
        {"FFormFiltreBasla",
         "",
         "FFormFiltreBasla(Form, 'Aranıyor'); FFormFiltreBasla(Form, 'Sıralanıyor');",
         "",
         {},
         [](Env& e) {
             // The second FFormFiltreBasla finds the form already disabled. It must leave it so
             // and only change the text, hence the label is compared with the second call's text.
             EXPECT_FALSE(e.form.Enabled());
             ASSERT_TRUE(BusyPanel(e));
             EXPECT_EQ(BusyPanel(e)->Label1->Caption(), QStringLiteral("Sıralanıyor"));
         }},
        {"FFormFiltreBitir",
         "",
         "FFormFiltreBasla(Form, ''); FFormFiltreBitir(Form); FFormFiltreBitir(Form);",
         "",
         {},
         [](Env& e) {
             // FFormFiltreBitir is called twice, and the second call finds nothing left to end. It
             // must pass without an exception and leave the form enabled and the panel gone.
             EXPECT_TRUE(e.form.Enabled());
             EXPECT_FALSE(BusyPanel(e));
         }},
        {"YetkiKontrol", "", "Print(BoolToStr(YetkiKontrol('SIL', True), True));", "True"},
        {"GriddeAlanBulCol",
         "var C: TColumn;",
         "C := GriddeAlanBulCol(RxGrid, 'ADI'); Print(C.FieldName + ' ' + IntToStr(C.Width));\n"
         "Print(BoolToStr(GriddeAlanBulCol(RxGrid, 'adi') = nil, True));\n"
         "try GriddeAlanBulCol(TDBGrid(Grid), 'ADI'); Print('not here'); except Print('not a family grid'); end;",
         "ADI 120|True|not a family grid",
         {},
         {},
         AddFamilyGrid},
        {"GetActiveMonitorNumber", "", "Print(BoolToStr(GetActiveMonitorNumber >= 0, True));", "True"},
        {"GridColumnsCreate",
         "",
         "GridColumnAdd(Grid, 'ESKI', 'Eski', 10); GridColumnsCreate(Grid, ['KODU', 'ADI'], ['Kod', 'Ad', 'Fazla'], "
         "[40, 120]);\n"
         "try GridColumnsCreate(Grid, ['A', 'B'], ['a'], [1, 2]); except Print('short'); end;",
         "short",
         {},
         [](Env& e) {
             // Two columns show several things at once: the earlier ESKI column was removed, the
             // surplus third title made no column, and the later call, which has two fields but
             // one title, raised without touching the columns already there.
             ASSERT_EQ(e.grid->Columns().Count(), 2);
             // Index 1 takes the second element of each array, so ADI, Ad and 120 have to meet in
             // one column. A shift between the arrays would show here.
             EXPECT_EQ(e.grid->Columns()[1]->FieldName(), QStringLiteral("ADI"));
             EXPECT_EQ(e.grid->Columns()[1]->Title().Caption(), QStringLiteral("Ad"));
             EXPECT_EQ(e.grid->Columns()[1]->Width(), 120);
         }},
        {"ComponentToGlobalVariable", "var\n{$CompFinder form1, button1, TButton}\n",
         "Print(BoolToStr(ComponentToGlobalVariable(Form, '') = Form, True) + ' ' + button1.Caption);", "True Düğme"},
        {"TextToShortCut", "",
         "Print(IntToStr(TextToShortCut('Ctrl+S')) + ' ' + IntToStr(TextToShortCut('Shift+F5')) + ' ' + "
         "IntToStr(TextToShortCut('Ctrl+Alt+Del')));",
         "16467 8308 49198"},
        {"GridColumnAdd",
         "var C: TColumn;",
         "C := GridColumnAdd(Grid, 'TUTAR', 'Tutar', 80); Print(C.FieldName + ' ' + IntToStr(C.Width));",
         "TUTAR 80",
         {},
         [](Env& e) {
             // The script has already compared the column it got back; this makes sure that the
             // column really belongs to the grid, and that it was added only once.
             ASSERT_EQ(e.grid->Columns().Count(), 1);
             EXPECT_EQ(e.grid->Columns()[0]->Title().Caption(), QStringLiteral("Tutar"));
         }},
        {"GetFindForm", "",
         "Print(BoolToStr(GetFindForm('tform', -1) <> nil, True) + BoolToStr(GetFindForm('TForm', 3) = nil, True) + "
         "BoolToStr(GetFindForm('TYok', -1) = nil, True));",
         "TrueTrueTrue"},
        {"BarcodePaintQrImage",
         "",
         "BarcodePaintQrImage(Barkod, Resim); Print('boyandı');\n"
         "try BarcodePaintQrImage(Btn, Form); except Print('yanlış nesneler'); end;",
         "boyandı|yanlış nesneler",
         {},
         [](Env& e) {
             // The objects are found by their component names Resim1 and Barkod1; Resim and Barkod
             // are only the names of the script variables.
             auto* image = dynamic_cast<report::TQRImage*>(e.form.FindComponent(QStringLiteral("Resim1")));
             auto* code = dynamic_cast<barcode::TStBarCode*>(e.form.FindComponent(QStringLiteral("Barkod1")));
             ASSERT_TRUE(image && code);
             // Images of different pixel formats do not compare equal, so the picture is converted
             // to RGB32 first. The reference is drawn at the client size of the image, the size
             // the routine has to use as well.
             EXPECT_EQ(image->Picture().toImage().convertToFormat(QImage::Format_RGB32),
                       code->ToImage(QSize(image->ClientWidth(), image->ClientHeight())));
         },
         [](Env& e) {
             auto* code = new barcode::TStBarCode(&e.form, &e.form);
             code->SetName(QStringLiteral("Barkod1"));
             code->SetBarCodeType(barcode::TStBarCode::bcEAN_13);
             // The last of the 13 digits is the EAN check digit. The first twelve, weighted 1 and
             // 3 in turn, add up to 111, and 9 brings that to 120, the next multiple of ten.
             code->SetCode(QStringLiteral("8690123456789"));
             auto* image = new report::TQRImage(&e.form, &e.form);
             image->SetName(QStringLiteral("Resim1"));
             // The size has to be set before the script runs, because the bar code is drawn to fit
             // the image.
             image->resize(190, 90);
             // Both are registered under a general control type and not their own. The routine
             // therefore has to find out the real class at run time, which is why the script's
             // call with a button and a form compiles and fails only when it is executed.
             e.host.AddVariableObject(QStringLiteral("Barkod"), QStringLiteral("TControl"), code);
             e.host.AddVariableObject(QStringLiteral("Resim"), QStringLiteral("TWinControl"), image);
         }},
        {"FindClassToCompList", "var C: TList;",
         "C := FindClassToCompList(Form, 'TButton'); Print(IntToStr(C.Count) + ' ' + "
         "TComponent(CollItem(C, 0)).Name); C.Free;\n"
         "try FindClassToCompList(Form, 'TYokSinif'); except Print('no class'); end;",
         "1 Button1|no class"},

        // objects, properties, events and timers
        {"SetPropValue", "", "SetPropValue(Btn, 'Caption', 'Tamam'); Print(Btn.Caption);", "Tamam"},
        {"GetPropValue", "", "Print(VarToStr(GetPropValue(Btn, 'Caption', True)));", "Düğme"},
        {"SetEventMethod", kHandlers,
         "SetEventMethod(Btn, 'OnClick', 'Yok'); Btn.Click; SetEventMethod(Btn, 'OnClick', 'Tikla'); Btn.Click;",
         "native click|script click TButton"},
        {"ToolButtonAdd", kHandlers,
         "O := ToolButtonAdd(Bar, 'Tikla', 'Yeni'); Print(VarToStr(GetPropValue(O, 'Caption', True)));\n"
         "ExecNotifyEvent(O, 'OnClick');\n"
         "Print(BoolToStr(ToolButtonAdd(Form, 'Tikla', 'x') = nil, True));",
         "Yeni|script click TComponent|True"},
        {"ExecNotifyEvent", kHandlers,
         "Print(BoolToStr(ExecNotifyEvent(Btn, 'OnClick'), True) + BoolToStr(ExecNotifyEvent(Btn, 'Yok'), True));",
         "native click|TrueFalse"},
        {"ExecEvent", kHandlers,
         "Print(VarToStr(ExecEvent(nil, 'Topla', [2, 3])));\n"
         "E := GetEvent(Btn, 'OnClick'); ExecEvent(E, '', [Btn]); E.Free;",
         "5|native click"},
        {"ExecEvent1", kHandlers, "Print(VarToStr(ExecEvent1(nil, 'Dogru', [], tkBoolean)));", "True"},
        {"GetEvent", kHandlers,
         "E := GetEvent(Btn, 'OnClick'); Print(TRyCalcHelperEvent(E).MName); E.Free;\n"
         "Print(BoolToStr(GetEvent(Form, 'OnShow') = nil, True));",
         "OnClick|True"},
        {"_Pobject", kHandlers, "H := _Pobject(Btn); Print(TButton(_PobjectToObj(H)).Caption); _PobjectFree(H);",
         "Düğme"},
        {"_PobjectToObj", kHandlers,
         "Print(BoolToStr(_PobjectToObj(0) = nil, True)); H := _Pobject(Btn); _PobjectFree(H);\n"
         "try _PobjectToObj(H); Print('not here'); except Print('stale'); end;",
         "True|stale"},
        {"_PobjectFree", kHandlers,
         "H := _Pobject(Btn); _PobjectFree(H); try _PobjectFree(H); except Print('stale'); end;", "stale"},
        {"_Integer", kHandlers, "H := _Integer(Btn); Print(TButton(_IntegerToObject(H)).Caption);", "Düğme"},
        {"_IntegerToObject", kHandlers,
         "Print(BoolToStr(_IntegerToObject(0) = nil, True)); try _IntegerToObject(123456789); except "
         "Print('stale'); end;",
         "True|stale"},
        {"Clipboard", "", "Clipboard.AsText := 'pano'; Print(Clipboard.AsText);", "pano"},
        {"CollItem", "var C: TList;",
         "C := FindClassToCompList(Form, 'TWinControl'); Print(TComponent(CollItem(C, 1)).Name);\n"
         "try CollItem(C, 9); except Print('index'); end; C.Free;",
         "Edit1|index"},
        {"Helper", "", "Print(Helper(Btn).ClassName);", "TButton"},
        {"FreeAndNil", kHandlers,
         "L := TStringList.Create; FreeAndNil(L); try L.Add('x'); Print('not here'); except Print('freed'); end;",
         "freed"},
        {"VarArrayOf", "var V: Variant;", "V := VarArrayOf([1, 'a']); Print(Items(V));", "1;a"},
        {"ExecTimerEvent",
         kHandlers,
         "ExecTimerEvent(10, 'Zaman'); ExecTimerEvent(0, 'Zaman');",
         "",
         {},
         [](Env& e) {
             // Both timers are still waiting: the event loop has not run since the script started
             // them, so even the one with interval 0 has not fired, and the script's output was
             // empty.
             const QList<TMyTimer*> pending = TMyTimer::Pending();
             ASSERT_EQ(pending.size(), 2);
             EXPECT_TRUE(pending[0]->Enabled());
             EXPECT_EQ(pending[1]->Interval(), 0);
             // Fires the first timer by hand instead of waiting for its 10 milliseconds, which
             // keeps the test independent of the clock. The timer passes itself as the sender.
             pending[0]->OnTimer(pending[0]);
             // Exactly one line, as only the first timer was fired. It appears here and not in the
             // row's expected text, which was compared before this check.
             EXPECT_EQ(e.out, QStringList{QStringLiteral("zaman")});
             // Delivers only the pending deferred deletions. A full processEvents could let the
             // second timer fire too and spoil the count below.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             // A timer serves for one call: the one that fired has been deleted, and the one with
             // interval 0 still waits.
             EXPECT_EQ(TMyTimer::Pending().size(), 1);
         }},
        {"RestoreEvent", kHandlers,
         "E := GetEvent(Btn, 'OnClick'); SetEventMethod(Btn, 'OnClick', 'Diger'); Btn.Click; RestoreEvent(E); "
         "Btn.Click; E.Free;",
         "other|native click"},
        {"Point", "var P: TPoint;", "P := Point(3, 4); Print(IntToStr(P.X * 10 + P.Y));", "34"},

        // strings in host memory
        {"PCharToStr", kHandlers, "H := StrToPString(0, 'ab' + #0 + 'cd'); Print(PCharToStr(H)); PDispose(H);", "ab"},
        {"PStringToStr", kHandlers,
         "H := StrToPString(0, 'bir'); Print(PStringToStr(H)); PDispose(H);\n"
         "try PStringToStr(H); except Print('stale'); end;",
         "bir|stale"},
        {"PStringToStrAndDispose", kHandlers,
         "H := StrToPString(0, 'iki'); Print(PStringToStrAndDispose(H)); try PDispose(H); except Print('stale'); "
         "end;",
         "iki|stale"},
        {"PDispose", kHandlers, "H := StrToPString(0, ''); PDispose(H); try PDispose(H); except Print('stale'); end;",
         "stale"},
        {"StrToPString", kHandlers,
         "H := StrToPString(0, 'a'); H2 := StrToPString(H, 'b'); Print(BoolToStr(H = H2, True) + PStringToStr(H)); "
         "PDispose(H);\n"
         "try StrToPString(777, 'x'); except Print('stale'); end;",
         "Trueb|stale"},

        // messages between scripts and windows, global store
        {"SendScriptMessage", "", "Print(IntToStr(SendScriptMessage('', 'merhaba', 1, nil)));", "0"},
        {"SendMessage",
         "",
         "Print(IntToStr(SendMessage(Handle, 5142, 7, 3))); Print(IntToStr(SendMessage(55, 5142, 9, 3)));",
         "0|0",
         {},
         [](Env& e) { EXPECT_EQ(e.wmessages, QList<int>{7}); }},
        {"PostMessage",
         "",
         "Print(IntToStr(PostMessage(Handle, 5142, 8, 3))); Print(IntToStr(PostMessage(55, 5142, 9, 3)));",
         "1|0",
         {},
         [](Env& e) {
             // A posted message must not arrive while the script runs; this is what sets
             // PostMessage apart from SendMessage, whose message is already recorded when the
             // script ends.
             EXPECT_TRUE(e.wmessages.isEmpty());
             QCoreApplication::processEvents();
             // Only 8 arrives. The post to window 55 returned 0, and its 9 must not turn up at any
             // window.
             EXPECT_EQ(e.wmessages, QList<int>{8});
         }},
        {"GlobalStoreExists", "",
         "GlobalStoreAdd('k1', 1, nil); Print(BoolToStr(GlobalStoreExists('k1'), True) + "
         "BoolToStr(GlobalStoreExists('k2'), True)); GlobalStoreClear;",
         "TrueFalse"},
        {"GlobalStoreGetValue", "",
         "GlobalStoreAdd(5, 'beş', nil); Print(VarToStr(GlobalStoreGetValue(5)) + '/' + "
         "VarToStr(GlobalStoreGetValue(6)) + '/' + BoolToStr(VarIsEmpty(GlobalStoreGetValue(6)), True)); "
         "GlobalStoreClear;",
         "beş//True"},
        {"GlobalStoreGetObject", "",
         "GlobalStoreAdd('b', 0, Btn); Print(TButton(GlobalStoreGetObject('b')).Caption + ' ' + "
         "BoolToStr(GlobalStoreGetObject('x') = nil, True)); GlobalStoreClear;",
         "Düğme True"},
        {"GlobalStoreDelete", "",
         "GlobalStoreAdd('d', 1, nil); Print(BoolToStr(GlobalStoreDelete('d'), True) + "
         "BoolToStr(GlobalStoreDelete('d'), True));",
         "TrueFalse"},
        {"GlobalStoreAdd", "",
         "Print(IntToStr(GlobalStoreAdd('a', 1, nil)) + IntToStr(GlobalStoreAdd('b', 2, nil)) + "
         "IntToStr(GlobalStoreAdd('a', 3, Btn)) + VarToStr(GlobalStoreGetValue('a')) + "
         "TComponent(GlobalStoreGetObject('a')).Name); GlobalStoreClear;",
         "0103Button1"},
        {"GlobalStoreClear", "",
         "GlobalStoreAdd('c', Btn, Btn); GlobalStoreClear; "
         "Print(BoolToStr(GlobalStoreExists('c'), True) + Btn.Name);",
         "FalseButton1"},
        {"FreeMessageBaseComponent",
         "",
         "FreeMessageBaseComponent; FreeMessageBaseComponent; Print('posted');",
         "posted",
         {},
         [](Env& e) {
             // The component must outlive the script, since it may still be in use while the
             // script runs; the routine only posts the request.
             EXPECT_TRUE(e.base);
             QCoreApplication::processEvents();
             // processEvents delivers the posted requests but leaves deferred deletions alone when
             // no event loop is running, so they are sent explicitly. The two requests of the
             // script must end in a single deletion.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_FALSE(e.base);
         }},
        {"PostMessageCalcEvent",
         kHandlers,
         "PostMessageCalcEvent('Tikla', Btn); PostMessageCalcEvent('Yok', Btn); Print('posted');",
         "posted",
         {},
         [](Env& e) {
             QCoreApplication::processEvents();
             // The handler's line comes after "posted", which proves that the call waited until
             // the script had ended. The name Yok belongs to no procedure and adds no line. The
             // extra parentheses keep the commas of the list from splitting the macro's arguments.
             EXPECT_EQ(e.out, (QStringList{QStringLiteral("posted"), QStringLiteral("script click TButton")}));
         }},
        {"FindWindowMessage", "", "Print(BoolToStr(FindWindowMessage('Böyle Bir Pencere Yok', 5142), True));", "False"},
        {"Handle", "", "Print(BoolToStr(Handle <> 0, True));", "True"},
    };
    return cases;
}

// The parameter is an index into the table and not the row itself, so the generator needs nothing
// but the number of rows.
class HostRoutine : public fbtest::FirebirdSuite, public ::testing::WithParamInterface<size_t> {
protected:
    // Hides the static function of the base class, so it has to call that one itself, and first:
    // the database used below is made ready there.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        // Created once for the whole suite; the rows are filled in before each test. BLKODU is the
        // primary key, so the scripts can address a row by its number.
        database().exec({"CREATE TABLE STOK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), FIYAT "
                         "NUMERIC(15,2))"});
        // Has to be done before the first script is compiled, and once is enough for all of them.
        RegisterRyClasses({&TRyAdQuery::staticMetaObject, &general::TRyGenelCmp::staticMetaObject}, true);
    }
    void SetUp() override {
        // Several rows update or delete records, so each test starts again from the same three:
        // Vida 2, Somun 3 and Pul 5. The delete comes first, as the inserts would otherwise clash
        // with the primary key. The generator GEN_TEST is not reset here, which is why the NewKodu
        // row compares the difference of two numbers and not the numbers themselves.
        database().exec({"DELETE FROM STOK", "INSERT INTO STOK VALUES (1, 'Vida', 2)",
                         "INSERT INTO STOK VALUES (2, 'Somun', 3)", "INSERT INTO STOK VALUES (3, 'Pul', 5)"});
    }
};

} // namespace

// Needs neither a database nor a script, so it is a plain test outside the fixture. It uses EXPECT
// throughout, so one run reports every missing or doubled name and does not stop at the first.
TEST(HostRoutineCases, EveryDeclaredRoutineHasACase) {
    QSet<QString> cases;
    for (const Case& c : Cases()) {
        // Has to be asked before the insert, since afterwards each name would be found. A doubled
        // routine would also give two tests the same name, which GoogleTest does not accept.
        EXPECT_FALSE(cases.contains(QString::fromLatin1(c.routine))) << "two cases for " << c.routine;
        cases.insert(QString::fromLatin1(c.routine));
    }
    QSet<QString> names;
    for (const THostRoutine& r : HostRoutineDeclarations()) {
        names.insert(QString::fromLatin1(r.name));
        // The sets compare letter by letter with regard to case, so a row must spell the routine
        // exactly as its declaration does, although Pascal itself would not care.
        EXPECT_TRUE(cases.contains(QString::fromLatin1(r.name))) << "no case for " << r.name;
    }
    // A routine is either declared or listed as left out. One that stands in both lists would be
    // counted twice in the sum below.
    for (const auto& r : HostRoutinesLeftOut())
        EXPECT_FALSE(names.contains(QString::fromLatin1(r.first))) << r.first;
    // Ties the two lists to a fixed total. A routine dropped from the declarations has to be
    // entered among those left out, or the sum falls short; a newly added one means raising the
    // number here.
    EXPECT_EQ(HostRoutineDeclarations().size() + HostRoutinesLeftOut().size(), 161u);
    // The set keeps a name once however often it is declared, so equal sizes mean that no routine
    // is declared twice.
    EXPECT_EQ(size_t(names.size()), HostRoutineDeclarations().size());
}

TEST_P(HostRoutine, DoesWhatItsDeclarationSays) {
    const Case& c = Cases()[GetParam()];
    // A new environment for each row, so output, recorded boxes, hooks and the form of one script
    // cannot reach the next.
    Env e;
    // Runs before compilation because the script may name variables that the setup adds, and the
    // compiler has to know them.
    if (c.setup) c.setup(e);
    // Decoded as UTF-8 because the scripts contain Turkish letters. The line breaks around the
    // parts let a row end its declarations or its body without one.
    const TCompileResult r = e.host.Compile(QString::fromUtf8(c.decls) + QStringLiteral("\nprocedure Run;\nbegin\n") +
                                            QString::fromUtf8(c.body) + QStringLiteral("\nend;\n"));
    // Stops here on a compile error and shows the compiler's message, as there would be no Run to
    // execute.
    ASSERT_TRUE(r.Compile) << c.routine << ": " << r.HataMsg.toStdString();
    // Starts as false, so the test goes on only if the call itself reports success.
    bool ok = false;
    e.host.PSScript().ExecuteFunction({}, QStringLiteral("Run"), &ok);
    // The failure text also lists the lines printed so far, which shows how far the script got
    // before the error.
    ASSERT_TRUE(ok) << c.routine << ": " << e.host.PSScript().ExecErrorToString().toStdString() << " after "
                    << e.out.join(u'|').toStdString();
    // The native answer is computed only now, after the script, so it sees the same state that the
    // script left behind.
    const QString expected = c.expect ? QString::fromUtf8(c.expect) : c.native(e);
    // The comparison would be skipped only for a row that has a check and no expected text. Each
    // row with a check gives a text, if only an empty one, so unexpected output is noticed there
    // too.
    if (!c.check || c.expect) {
        EXPECT_EQ(e.out.join(u'|').toStdString(), expected.toStdString()) << c.routine;
    }
    // Last on purpose: some checks run the event loop or fire a timer, which adds lines to the
    // output and would disturb the comparison above.
    if (c.check) c.check(e);
}

// One test per row. The upper end of the range is excluded, so the indices run from 0 to the
// number of rows less one.
INSTANTIATE_TEST_SUITE_P(All, HostRoutine, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // The routine gives the test its name, with a U in front if it begins
                             // with an underscore: _Integer becomes U_Integer, and the routine
                             // called _ becomes U_. The conversion to std::string is needed so
                             // that the + joins texts, as two plain character pointers cannot be
                             // added.
                             return std::string(Cases()[info.param].routine[0] == '_' ? "U" : "") +
                                    Cases()[info.param].routine;
                         });
