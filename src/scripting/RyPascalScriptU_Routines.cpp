// The host routines: the declaration each script receives and what it runs. Most forward to the general
// component; the rest are the host's own (objects, strings in host memory, shell, data sets, forms).

#include "data/RYRXDBGrid.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "platform/barcode/StBarCode.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/report/QRImage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ObjectHandles.h"
#include "platform/rtti/Rtti.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/win/FileOps.h"
#include "platform/win/Process.h"
#include "platform/win/ShellAssoc.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU.h"
#include "scripting/RyPascalScriptU_Args.h"
#include "scripting/RyPascalScriptU_Host.h"
#include "scripting/RyPsHelperU.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPainter>
#include <QPoint>
#include <QRandomGenerator>
#include <QScreen>
#include <cmath>

using namespace data;

namespace scripting {

using namespace args;
using pascal::NativeCall;
using pascal::Value;

namespace {

using HostFn = std::function<Value(TRyPascalScript&, NativeCall&)>;

// One host routine in all its roles: declaration is the text the compiler reads, name is the key
// under which the executor finds fn. The name inside the declaration has to be the same as name,
// or a script would compile against a routine the executor cannot find.
struct TRoutineDef {
    const char* name;
    const char* declaration;
    bool openArray;
    HostFn fn;
};

// Gives the general component or raises, so a routine that forwards through it ends with a
// readable message instead of running on a null pointer when the host was set up without one.
general::TRyGenelCmp& G(TRyPascalScript& h) {
    if (!h.RyGenel()) throw rtl::Exception(QStringLiteral("Script sunucusuna genel bileşen verilmedi."));
    return *h.RyGenel();
}

// Reads an open array argument as ints. Each item is narrowed from the engine's wider integer, so
// only values in the 32-bit range keep their value.
QList<int> IntItems(NativeCall& c, int i) {
    QList<int> out;
    for (const Value& v : Items(c, i))
        out << int(v.i());
    return out;
}

// A handle the host table does not know raises; 0 is nil.
QObject* ObjectOfHandleChecked(qint64 handle) {
    if (handle == 0) return nullptr;
    QObject* o = rtti::ObjectOfHandle(handle);
    if (!o) TRyPascalScript::RaiseStaleHandle(handle);
    return o;
}

// The nearest form that holds a control, or with topForm its parent form (vcl::ParentForm: the form that holds the
// panel a form was put into; an MDI child form itself); nil when that is no form, as in the framework.
QWidget* ParentForm(QObject* control, bool topForm) {
    auto* w = qobject_cast<QWidget*>(control);
    // The cast turns a parent that is no TForm into nil, which the script then receives as a nil
    // form.
    if (topForm) return qobject_cast<vcl::TForm*>(vcl::ParentForm(w));
    // The walk starts at the control itself, so a form passed in is its own answer. A nil control,
    // or an object that is no widget, skips the loop and gives nil.
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<vcl::TForm*>(w)) return f;
    return nullptr;
}

// Casts to a grid for the column methods. The cast of nil is nil, so a missing grid and an object
// of another class end in the same exception.
db::TDBGrid* GridOf(QObject* o) {
    auto* grid = dynamic_cast<db::TDBGrid*>(o);
    if (!grid) throw rtl::EInvalidOperation(QStringLiteral("Verilen nesne bir veri ızgarası (TDBGrid) değil."));
    return grid;
}

// The grid argument of a script; nil or another object stops the script as a nil grid would.
QObject* GridArg(NativeCall& c, int i) {
    // Raised as the engine's own null pointer error at this point, ahead of the EInvalidOperation
    // that GridOf would give for the same argument.
    if (!OA<db::TDBGrid>(c, i)) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TDBGrid"));
    return O(c, i);
}

// Shared by GridColumnAdd and GridColumnsCreate, so a single column and a whole set are built
// alike. The column belongs to the grid's collection from the first line on; the setters then fill
// it in place.
db::TColumn* AddGridColumn(db::TDBGrid* grid, const QString& field, const QString& caption, int width) {
    db::TColumn* column = grid->Columns().Add();
    column->SetFieldName(field);
    column->Title().SetCaption(caption);
    column->SetWidth(width);
    return column;
}

// A program, as the shell tells one from a document: an executable file (or .exe, .bat, .cmd), or a name that is
// no file at all (searched in PATH).
bool IsProgram(const QString& path) {
    const QFileInfo fi(path);
    // A name without a file counts as a program, so "notepad" can be looked up in PATH. A link
    // whose target is gone also reports that it does not exist, but it is a link, and is therefore
    // not taken for a program.
    if (!fi.exists()) return !fi.isSymLink();
    const QString suffix = fi.suffix().toLower();
    // The isFile test keeps folders out, which on Unix carry the executable bit too. The suffixes
    // cover Windows programs on a system where that bit is not set for them.
    return fi.isFile() && (fi.isExecutable() || suffix == QLatin1String("exe") || suffix == QLatin1String("bat") ||
                           suffix == QLatin1String("cmd"));
}

// The single table behind DeclareHostRoutines, BindHostRoutines and HostRoutineDeclarations, built
// on the first call and shared by all script objects afterwards. A new routine needs one entry
// here. The index passed to S, I, X, B, O and the other readers is the parameter's place in the
// declaration, counted from 0, so a change in the parameter order must be made in both the text
// and the lambda.
const std::vector<TRoutineDef>& Defs() {
    static const std::vector<TRoutineDef> defs = {
        // numbers, choices, dates and times
        {"Min", "function Min(const A, B:Extended):Extended;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Flt(h.RyMin(X(c, 0), X(c, 1))); }},
        {"Max", "function Max(const A, B:Extended):Extended;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Flt(h.RyMax(X(c, 0), X(c, 1))); }},
        {"Ceil", "function Ceil(const X:Extended):Integer;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(qint64(std::ceil(X(c, 0)))); }},
        {"Floor", "function Floor(const X:Extended):Integer;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(qint64(std::floor(X(c, 0)))); }},
        {"Frac", "function Frac(const X:Extended):Extended;", false,
         [](TRyPascalScript&, NativeCall& c) { return Flt(X(c, 0) - std::trunc(X(c, 0))); }},
        {"Exp", "function Exp(const X:Extended):Extended;", false,
         [](TRyPascalScript&, NativeCall& c) { return Flt(std::exp(X(c, 0))); }},
        {"Int", "function Int(const X:Extended):Extended;", false,
         [](TRyPascalScript&, NativeCall& c) { return Flt(std::trunc(X(c, 0))); }},
        {"Power", "function Power(const Base, Exponent:Extended):Extended; overload;", false,
         [](TRyPascalScript&, NativeCall& c) { return Flt(std::pow(X(c, 0), X(c, 1))); }},
        {"Sqrt", "function Sqrt(const X:Extended):Extended;", false,
         [](TRyPascalScript&, NativeCall& c) { return Flt(std::sqrt(X(c, 0))); }},
        {"IfThen", "function IfThen(AValue:Boolean; const ATrue:Integer; const AFalse:Integer):Integer;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(B(c, 0) ? I(c, 1) : I(c, 2)); }},
        {"IfThenStr", "function IfThenStr(AValue: Boolean; const ATrue: string;  AFalse: string): string;", false,
         [](TRyPascalScript&, NativeCall& c) { return Str(B(c, 0) ? S(c, 1) : S(c, 2)); }},
        {"SayiYuvarla", "function SayiYuvarla(GelSayi, Hassasiyet:Extended; YuvarlamaTuru:Integer):Extended;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // The script's integer becomes the enumeration by a plain cast with no range check,
             // so scripts have to pass the ordinal of an existing rounding kind.
             return Flt(G(h).SayiYuvarla(X(c, 0), X(c, 1), general::TRyGenelCmp::TSayiYuvarlaDrmA(I(c, 2))));
         }},
        {"RyFrac", "Function RyFrac(Value:Extended):Extended;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Flt(G(h).RyFrac(X(c, 0))); }},
        {"IsNumeric", "Function IsNumeric(aValue:String):Boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(G(h).IsNumeric(S(c, 0))); }},
        {"KesisenSureInt", "Function KesisenSureInt(Baslangic1, Bitis1, Baslangic2, Bitis2:TDateTime):Integer;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Int(G(h).KesisenSureInt(X(c, 0), X(c, 1), X(c, 2), X(c, 3)));
         }},
        {"KesisenSureExt", "Function KesisenSureExt(Baslangic1, Bitis1, Baslangic2, Bitis2:Extended):Extended;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Flt(G(h).KesisenSureExt(X(c, 0), X(c, 1), X(c, 2), X(c, 3)));
         }},
        {"RyIfThenV", "Function RyIfThenV(AValue:Boolean; Const ATrue,AFalse:Variant):Variant;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // Both alternatives are converted before the choice is made, so unlike an if
             // statement in the script neither is left unevaluated. The general component works
             // with QVariant, hence the conversion in both directions.
             return FromQV(c, G(h).RyIfThenV(B(c, 0), pascal::ToQVariant(c[1]), pascal::ToQVariant(c[2])));
         }},
        {"Random", "function Random(const ARange:Integer):Integer;", false,
         [](TRyPascalScript&, NativeCall& c) {
             // The upper bound is excluded: Random(6) gives 0 to 5. Zero and negative ranges
             // answer 0 without reaching bounded, which needs a positive limit.
             return Int(I(c, 0) > 0 ? QRandomGenerator::global()->bounded(qint64(I(c, 0))) : 0);
         }},
        {"RandomRange", "function RandomRange(const AFrom,ATo:Integer):Integer;", false,
         [](TRyPascalScript&, NativeCall& c) {
             // The two bounds may come in either order. RandomRange(10, 5) sets lo to 5 and hi to
             // 10 and so gives 5 to 9.
             const qint64 lo = std::min(I(c, 0), I(c, 1)), hi = std::max(I(c, 0), I(c, 1));
             // Equal bounds leave no number to draw from, because the generator excludes the upper
             // one; the bound itself is the answer then.
             return Int(lo == hi ? lo : QRandomGenerator::global()->bounded(lo, hi));
         }},
        {"Randomize", "procedure Randomize;", false, [](TRyPascalScript&, NativeCall&) { return None(); }},
        {"RyIn", "function RyIn(Value: String; InValue: Array Of String): Boolean;", true,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(G(h).RyIn(S(c, 0), StrItems(c, 1))); }},
        {"YearOf", "function YearOf(const AValue: TDateTime): Word;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(rtl::YearOf(X(c, 0))); }},
        {"MonthOf", "function MonthOf(const AValue: TDateTime): Word;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(rtl::MonthOf(X(c, 0))); }},
        {"WeekOf", "function WeekOf(const AValue: TDateTime): Word;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(rtl::WeekOf(X(c, 0))); }},
        {"DayOf", "function DayOf(const AValue: TDateTime): Word;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(rtl::DayOf(X(c, 0))); }},
        {"HourOf", "function HourOf(const AValue: TDateTime): Word;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(rtl::HourOf(X(c, 0))); }},
        {"MinuteOf", "function MinuteOf(const AValue: TDateTime): Word;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(rtl::MinuteOf(X(c, 0))); }},
        {"SecondOf", "function SecondOf(const AValue: TDateTime): Word;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(rtl::SecondOf(X(c, 0))); }},
        {"MilliSecondOf", "function MilliSecondOf(const AValue: TDateTime): Word;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(rtl::MilliSecondOf(X(c, 0))); }},
        {"GetTickCount", "function GetTickCount: Cardinal;", false,
         [](TRyPascalScript&, NativeCall&) { return Int(general::SystemTickCount()); }},

        // texts and conversions
        {"GetMachine", "Function GetMachine:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).GetMachine()); }},
        {"NumaraUret", "Function NumaraUret(Numara:Extended;BasSay:Integer):String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).NumaraUret(X(c, 0), int(I(c, 1)))); }},
        {"AnalizGunBul", "function AnalizGunBul(Analiz:Integer; Tarih, YilSira:TDateTime):String;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // Both dates lose their time of day before the call, so two moments of the same day
             // give the same text.
             double yilSira = double(rtl::DateOf(X(c, 2)));
             return Str(G(h).AnalizGunBul(int(I(c, 0)), double(rtl::DateOf(X(c, 1))), yilSira));
         }},
        {"FUPEng", "Function FUPEng(AStr:String):String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).FUPEng(S(c, 0))); }},
        {"SayiyiYaziyaCevir",
         "Function SayiyiYaziyaCevir(Sayi:Extended; ParaOran:Integer; ParaSimge, KurusSimge:String):String;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Str(G(h).SayiyiYaziyaCevir(X(c, 0), int(I(c, 1)), S(c, 2), S(c, 3)));
         }},
        {"SayiyiYaziyaCevirEng",
         "Function SayiyiYaziyaCevirEng(Sayi:Extended; ParaOran:Integer;ParaSimge,KurusSimge:String):String;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Str(G(h).SayiyiYaziyaCevirEng(X(c, 0), int(I(c, 1)), S(c, 2), S(c, 3)));
         }},
        {"SureyiYaziyaCevir", "Function SureyiYaziyaCevir(aSaniye:Integer):String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).SureyiYaziyaCevir(int(I(c, 0)))); }},
        {"AnalizGunBulDB", "Function AnalizGunBulDB(Value:String):String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).AnalizGunBulDB(S(c, 0))); }},
        {"RyUpperCase", "Function RyUpperCase(Value:String):String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).RyUpperCase(S(c, 0))); }},
        {"MadSifrele", "Function MadSifrele(DataStr:AnsiString;PasswordStr:AnsiString):AnsiString;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).MadSifrele(S(c, 0), S(c, 1))); }},
        {"MadSifreCoz", "Function MadSifreCoz(DataStr:AnsiString;PasswordStr:AnsiString):AnsiString;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).MadSifreCoz(S(c, 0), S(c, 1))); }},
        {"_", "Function _(Value:String):String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h)._(S(c, 0))); }},
        {"AdSoyadAyir", "Function AdSoyadAyir(Str:String; DonusTipi:SmallInt):String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).AdSoyadAyir(S(c, 0), int(I(c, 1)))); }},
        {"CheckTCNoA", "Function CheckTCNoA(TCNo:String):Boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(G(h).CheckTCNoA(S(c, 0))); }},
        {"CepTelKontrol", "Function CepTelKontrol(CepTel: String): String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).CepTelKontrol(S(c, 0))); }},
        {"CepTelHarfDuzelt", "Function CepTelHarfDuzelt(AStr: String): String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).CepTelHarfDuzelt(S(c, 0))); }},
        {"GetValueItems", "function GetValueItems(AValue: String; ItemIndex: Integer; AAyrac: String): String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).GetValueItems(S(c, 0), int(I(c, 1)), S(c, 2))); }},
        {"Base64Decode", "function Base64Decode(const Input : AnsiString) : AnsiString;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(h.Base64Decode(S(c, 0))); }},
        {"Base64Encode", "function Base64Encode(const Input : AnsiString) : AnsiString;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(h.Base64Encode(S(c, 0))); }},
        {"StringToLineText", "function StringToLineText(AValue: Array of String): String;", true,
         [](TRyPascalScript& h, NativeCall& c) { return Str(h.StringToLineText(StrItems(c, 0))); }},
        {"OrdToChar", "function OrdToChar(AKeyVal: Integer): Char;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Int(h.OrdToChar(int(I(c, 0))).unicode()); }},

        // folders of the general component
        {"ProgramDizini", "Function ProgramDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).ProgramDizini()); }},
        {"DataDizini", "Function DataDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).DataDizini()); }},
        {"WindowsTempDizini", "Function WindowsTempDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).WindowsTempDizini()); }},
        {"TempDizini", "Function TempDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).TempDizini()); }},
        {"TempFileDizini", "Function TempFileDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).TempFileDizini()); }},
        {"IniDizini", "Function IniDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).IniDizini()); }},
        {"UtilsDizini", "Function UtilsDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).UtilsDizini()); }},
        {"FormAyarDizini", "Function FormAyarDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).FormAyarDizini()); }},
        {"KisayolDizini", "Function KisayolDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).KisayolDizini()); }},
        {"RaporDizini", "Function RaporDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).RaporDizini()); }},
        {"GridDizini", "Function GridDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).GridDizini()); }},
        {"RaporIniDizini", "Function RaporIniDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).RaporIniDizini()); }},
        {"DefDizaynDizini", "Function DefDizaynDizini:String;", false,
         [](TRyPascalScript& h, NativeCall&) { return Str(G(h).DefDizaynDizini()); }},

        // files and folders
        {"StringSaveToFile", "Procedure StringSaveToFile(Str, FileName:String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).StringSaveToFile(S(c, 0), S(c, 1));
             return None();
         }},
        {"StringSaveToFileUTF8", "Procedure StringSaveToFileUTF8(Str, FileName:String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             h.StringSaveToFileUTF8(S(c, 0), S(c, 1));
             return None();
         }},
        {"CopyDirectory", "function CopyDirectory(ExistingDirectoryName, NewDirectoryName: string): Boolean;", false,
         [](TRyPascalScript&, NativeCall& c) { return Bool(CopyDirectoryTree(S(c, 0), S(c, 1))); }},
        {"MoveDirectory", "function MoveDirectory(ExistingDirectoryName, NewDirectoryName: string): Boolean;", false,
         [](TRyPascalScript&, NativeCall& c) { return Bool(MoveDirectoryTree(S(c, 0), S(c, 1))); }},
        {"DeleteDirectory", "function DeleteDirectory(const DirectoryName: string; MoveToRecycleBin: Boolean): Boolean;",
         false, [](TRyPascalScript&, NativeCall& c) { return Bool(win::DeleteFolderTree(S(c, 0), {}, B(c, 1))); }},
        {"PathExtractPathDepth", "function PathExtractPathDepth(const Path: string; Depth: Integer): string;", false,
         [](TRyPascalScript&, NativeCall& c) { return Str(PathExtractPathDepth(S(c, 0), int(I(c, 1)))); }},
        {"PathGetDepth", "function PathGetDepth(const Path: string): Integer;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(PathGetDepth(S(c, 0))); }},
        {"FileCopy",
         "function FileCopy(const ExistingFileName, NewFileName: string; ReplaceExisting: Boolean): Boolean;", false,
         [](TRyPascalScript&, NativeCall& c) {
             // Both names are translated by LocalFileName before the disk is touched, so the
             // existence test, the removal and the copy all speak of the same file.
             const QString from = psimports::LocalFileName(S(c, 0)), to = psimports::LocalFileName(S(c, 1));
             // QFile::copy refuses to write over an existing file, so the old target has to go
             // first. Without ReplaceExisting the answer is False and the target stays untouched.
             // A target that cannot be removed makes the copy fail, and the script gets False as
             // well.
             if (QFile::exists(to)) {
                 if (!B(c, 2)) return Bool(false);
                 QFile::remove(to);
             }
             return Bool(QFile::copy(from, to));
         }},

        // shell, web and SMS
        {"WebTo", "Procedure WebTo(Adress:String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).WebTo(S(c, 0));
             return None();
         }},
        {"MailTo", "Procedure MailTo(Adress:String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).MailTo(S(c, 0));
             return None();
         }},
        {"ShellExec", "Function ShellExec(FileName,Params:String):Boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(G(h).ShellExec(S(c, 0), S(c, 1))); }},
        {"ShellExec2", "function ShellExec2(filename, params: string;ShowCommand: Integer): boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(h.ShellExec2(S(c, 0), S(c, 1), int(I(c, 2)))); }},
        {"ShellExecAndWait", "Function ShellExecAndWait(FileName,Params:String):Boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(h.ShellExecAndWait(S(c, 0), S(c, 1))); }},
        {"ShellExecAndWait2", "function ShellExecAndWait2(filename, params: string;ShowCommand: Integer): boolean;",
         false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Bool(h.ShellExecAndWait2(S(c, 0), S(c, 1), int(I(c, 2))));
         }},
        {"OtomatikSMSGonder", "Function OtomatikSMSGonder(SMSAppFolder, Alici, Mesaj : String) : String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).OtomatikSMSGonder(S(c, 0), S(c, 1), S(c, 2))); }},

        // messages, dialogs and the script log
        {"Abort", "procedure Abort;", false, [](TRyPascalScript&, NativeCall&) -> Value { rtl::Abort(); }},
        {"MesajBilgi", "Procedure MesajBilgi(Mesaj : String; Control: TControl);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // The script's declaration has no parameter for the message type, so the one
             // currently set in the general component is used. MesajBilgiExit does the same.
             G(h).MesajBilgi(S(c, 0), G(h).MesajTipi, O(c, 1));
             return None();
         }},
        {"MesajBilgiExit", "Procedure MesajBilgiExit(Sart : Boolean; Mesaj : String; Control: TControl);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).MesajBilgiExit(B(c, 0), S(c, 1), G(h).MesajTipi, O(c, 2));
             return None();
         }},
        {"MesajYESNO", "Function MesajYESNO(Mesaj:String; Pos:Integer; Iconx:Integer): Integer;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // Zero or a negative number asks for the default: MesajYESNO('Sil?', 0, 0) passes 256
             // and 32. Positive numbers go through unchanged.
             return Int(G(h).MesajYESNO(S(c, 0), I(c, 1) <= 0 ? 256 : int(I(c, 1)), I(c, 2) <= 0 ? 32 : int(I(c, 2))));
         }},
        {"MessageBox", "Function MessageBox(const Text, Caption: String; Flags: Longint): Integer;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(vcl::MessageBox(S(c, 0), S(c, 1), unsigned(I(c, 2)))); }},
        {"AddLogScr", "procedure AddLogScr(Const ALogType, ALogMsg: String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             h.AddLogScr(S(c, 0), S(c, 1));
             return None();
         }},

        // SQL, data sets, fields and transactions
        {"QueryCreate", "function QueryCreate(Connection:TObject; Sql:String):TDataSet;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Obj(c, G(h).QueryCreate(Conn(c, 0), S(c, 1), false, nullptr));
         }},
        {"SQLCalistir1", "Function SQLCalistir1(Connection:TObject; SQLStr:String; DefaultValue:Variant):Variant;",
         false,
         [](TRyPascalScript& h, NativeCall& c) {
             return FromQV(c, G(h).SQLCalistir1(Conn(c, 0), S(c, 1), pascal::ToQVariant(c[2]), true, false));
         }},
        {"StringsVeriAktar",
         "procedure StringsVeriAktar(Connection:TObject; SqlStr:String; Strings:TStrings; BosSatir:Boolean);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // The general routine takes a list of targets while a script can name only one; the
             // braces make a list with a single entry.
             G(h).StringsVeriAktar(OA<vcl::TObjectComponent>(c, 0), S(c, 1), {NeedStrings(c, 2)},
                                   B(c, 3));
             return None();
         }},
        {"GetServerDate", "Function GetServerDate(Connection:TObject):TDateTime;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Flt(G(h).GetServerDate(AnyOA<vcl::TObjectComponent>(c, 0))); }},
        {"SQLCalistirScr",
         "function SQLCalistirScr(Connection:TObject; List:TStringList; Commit:Boolean; CommandEndChar:String; "
         "CursorChange:Boolean):Boolean;",
         false,
         [](TRyPascalScript& h, NativeCall& c) {
             QList<rtl::TStringList*> lists;
             // A nil list adds no entry, so the general routine gets an empty collection and not
             // one that holds a null pointer.
             if (rtl::TStringList* l = StringListArg(c, 1)) lists << l;
             return Bool(G(h).SQLCalistirScr(OptConn(c, 0), lists, B(c, 2), S(c, 3), B(c, 4)));
         }},
        {"TrsCommitA",
         "procedure TrsCommitA(Connection:TObject; Query:TDataSet; SQLList:TStringList; CursorChange, "
         "Commit:Boolean);",
         false,
         [](TRyPascalScript& h, NativeCall& c) {
             QList<rtl::TStringList*> lists;
             // As in SQLCalistirScr, nil means no list at all, so the commit can be made with a
             // query alone.
             if (rtl::TStringList* l = StringListArg(c, 2)) lists << l;
             G(h).TrsCommitA(Conn(c, 0), {OptOA<TRyAdQuery>(c, 1)}, lists, B(c, 3), B(c, 4));
             return None();
         }},
        {"ExecProc", "procedure ExecProc(Query:TDataSet);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).ExecProc(OA<TRyAdQuery>(c, 0));
             return None();
         }},
        {"SQLSayiCevir", "Function SQLSayiCevir(Value:Extended):String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(G(h).SQLSayiCevir(X(c, 0))); }},
        {"NewKodu", "function NewKodu(Connection: TObject;  GeneratorName: String; Step: Integer): LargeInt;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Int(G(h).NewKodu(AnyOA<db::TADConnection>(c, 0), S(c, 1), int(I(c, 2)))); }},
        {"CreateField",
         "function CreateField(ADataSet: TDataSet; AFielTypeName, AFieldName: String; ASize: Integer; ACalcField: "
         "Boolean): TField;",
         false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Obj(c, h.CreateField(OA<db::TDataSet>(c, 0), S(c, 1), S(c, 2), int(I(c, 3)), B(c, 4)));
         }},
        {"TrsCommitB",
         "Procedure TrsCommitB(Connection:TObject;  Query: Array Of TDataSet; SQLList: Array Of TStringList; "
         "MhConnection : TObject; MhList : TStringList);",
         true,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).TrsCommitB(Conn(c, 0), ObjItems<TRyAdQuery>(c, 1), StringListItems(c, 2), OptConn(c, 3),
                             StringListArg(c, 4));
             return None();
         }},
        {"TrsCommitScr", "procedure TrsCommitScr(Query: array of TDataSet);", true,
         [](TRyPascalScript& h, NativeCall& c) {
             // A QList of queries does not convert to a QList of data sets, even though the
             // pointers do, so the list is rebuilt. TrsCommitScr casts each entry back to
             // TRyAdQuery.
             const QList<TRyAdQuery*> queries = ObjItems<TRyAdQuery>(c, 0);
             h.TrsCommitScr(QList<db::TDataSet*>(queries.begin(), queries.end()));
             return None();
         }},
        {"TrsRollbackA", "Procedure TrsRollbackA(Query: Array Of TDataSet);", true,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).TrsRollbackA(ObjItems<TRyAdQuery>(c, 0));
             return None();
         }},
        {"NewKoduField",
         "procedure NewKoduField(Connection: TAdCustomConnection; Field: TField; GeneratorName: String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).NewKoduField(AnyOA<db::TADConnection>(c, 0), OA<db::TField>(c, 1), S(c, 2));
             return None();
         }},
        {"DataSetAcInt", "function DataSetAcInt(Ds: TDataSet; ParamValue: Array Of Variant): Boolean;", true,
         [](TRyPascalScript& h, NativeCall& c) {
             return Bool(G(h).DataSetAcInt(OA<db::TDataSet>(c, 0), VariantItems(c, 1)));
         }},
        {"FieldHassAyarla",
         "procedure FieldHassAyarla(Field: array of TField;DisplayFormat, EditFormat: String);", true,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).FieldHassAyarla(ObjItems<db::TField>(c, 0), S(c, 1), S(c, 2));
             return None();
         }},
        {"FieldHassAyarla1",
         "procedure FieldHassAyarla1(ADataSet: TDataSet; AFields: array of String; DisplayFormat, EditFormat: "
         "String);",
         true,
         [](TRyPascalScript& h, NativeCall& c) {
             h.FieldHassAyarla1(OA<db::TDataSet>(c, 0), StrItems(c, 1), S(c, 2), S(c, 3));
             return None();
         }},
        {"ExecSQL", "procedure ExecSQL(Connection:TObject; ASqlStr:String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // Goes to the script object's own method, which runs the statement and commits it;
             // the script needs no TrsCommit call afterwards.
             h.ExecSQL(Conn(c, 0), S(c, 1));
             return None();
         }},
        {"DataSetClone",
         "function DataSetClone(ASourceDS, ATargetDS: TDataSet; AllRecord, AutoPost: Boolean; ANotFields: Array of "
         "String): TDataSet;",
         true,
         [](TRyPascalScript& h, NativeCall& c) {
             return Obj(c, G(h).DataSetClone(OA<db::TDataSet>(c, 0), OptOA<db::TDataSet>(c, 1), B(c, 2), B(c, 3),
                                             StrItems(c, 4)));
         }},

        // forms, grids, controls and rights
        {"GetParentForm", "function GetParentForm(Control: TControl; TopForm: Boolean): TCustomForm;", false,
         [](TRyPascalScript&, NativeCall& c) { return Obj(c, ParentForm(O(c, 0), B(c, 1))); }},
        {"SetFocus", "Procedure SetFocus(Comp:TControl);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).SetFocus(OptOA<vcl::TControl>(c, 0));
             return None();
         }},
        {"PanelFormGoster",
         "function PanelFormGoster(Panel:TObject; Title:String; OldWH,FormHeaderVisible:Boolean):Integer;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Int(G(h).PanelFormGoster(OA<vcl::TPanel>(c, 0), S(c, 1), B(c, 2), B(c, 3), true));
         }},
        {"YetkilimiFunc", "Function YetkilimiFunc:Boolean;", false,
         [](TRyPascalScript& h, NativeCall&) { return Bool(G(h).YetkilimiFunc()); }},
        {"FFormTemizle", "Procedure FFormTemizle(Form: TControl; FiltreGrubu: String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).FFormTemizle(OA<vcl::TComponent>(c, 0), S(c, 1));
             return None();
         }},
        {"FFormSQLKodAktar", "Function FFormSQLKodAktar(Ds: TDataSet; Form: TForm;  FiltreGrubu: String): String;",
         false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Str(G(h).FFormSQLKodAktar(OptOA<db::TDataSet>(c, 0), OA<vcl::TForm>(c, 1), S(c, 2)));
         }},
        {"FFormFiltreBasla", "Procedure FFormFiltreBasla(Form: TForm; Mesaj: String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).FFormFiltreBasla(OptOA<vcl::TForm>(c, 0), nullptr, S(c, 1));
             return None();
         }},
        {"FFormFiltreBitir", "Procedure FFormFiltreBitir(Form: TForm);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             G(h).FFormFiltreBitir(OptOA<vcl::TForm>(c, 0), nullptr);
             return None();
         }},
        {"YetkiKontrol", "function YetkiKontrol(YetkiAdi: String; YetkiliyiDahilEt : Boolean): Boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(h.YetkiKontrol(S(c, 0), B(c, 1))); }},
        {"GriddeAlanBulCol", "Function GriddeAlanBulCol(Grid: TDBGrid; FieldName: String): TColumn;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Obj(c, G(h).GriddeAlanBulCol(OA<TRYRXDBGrid>(c, 0), S(c, 1)));
         }},
        {"GetActiveMonitorNumber", "function GetActiveMonitorNumber:Integer;", false,
         [](TRyPascalScript& h, NativeCall&) { return Int(h.GetActiveMonitorNumber()); }},
        {"GridColumnsCreate",
         "procedure GridColumnsCreate(AGrid: TObject; AFieldName: Array of String; ACaption: Array of String; "
         "AWidth: Array of Integer);",
         true,
         [](TRyPascalScript& h, NativeCall& c) {
             h.GridColumnsCreate(GridArg(c, 0), StrItems(c, 1), StrItems(c, 2), IntItems(c, 3));
             return None();
         }},
        {"ComponentToGlobalVariable",
         "function ComponentToGlobalVariable(AComponent: TComponent; ACompName: String): TComponent;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Obj(c, h.ComponentToGlobalVariable(O(c, 0), S(c, 1))); }},
        {"TextToShortCut", "function TextToShortCut(Text: string): Integer;", false,
         [](TRyPascalScript&, NativeCall& c) { return Int(vcl::ShortCutCode(vcl::TextToShortCut(S(c, 0)))); }},
        {"GridColumnAdd",
         "function GridColumnAdd(AGrid: TObject; AFieldName: String;  ACaption: String; AWidth: Integer): TColumn;",
         false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Obj(c, h.GridColumnAdd(GridArg(c, 0), S(c, 1), S(c, 2), int(I(c, 3))));
         }},
        {"GetFindForm", "function GetFindForm(aClassName: String; aFormDurumKodu: Integer): TForm;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Obj(c, h.GetFindForm(S(c, 0), int(I(c, 1)))); }},
        {"FindClassToCompList", "function FindClassToCompList(AComponent: TComponent; AClassName: String): TList;",
         false, [](TRyPascalScript& h, NativeCall& c) { return ComponentsOfClass(h, c, O(c, 0), S(c, 1)); }},
        {"BarcodePaintQrImage", "procedure BarcodePaintQrImage(ABarcodeObj:TControl;AQrImageObj:TWinControl);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             h.BarcodePaintQrImage(O(c, 0), O(c, 1));
             return None();
         }},

        // objects, properties, events and timers
        {"SetPropValue", "procedure SetPropValue(Instance:TObject; const PropName:string; const Value:Variant);",
         false,
         [](TRyPascalScript&, NativeCall& c) {
             QObject* o = O(c, 0);
             // A nil object and an unknown name both leave an invalid property, so the one test
             // below answers for both with the same message.
             const QMetaProperty p = o ? rtti::FindProperty(o->metaObject(), S(c, 1)) : QMetaProperty();
             if (!p.isValid()) throw rtl::Exception(QStringLiteral("Property %1 does not exist").arg(S(c, 1)));
             QVariant value = pascal::ToQVariant(c[2]);
             // a short cut from the framework's code
             if (p.metaType() == QMetaType::fromType<QKeySequence>())
                 value = QVariant::fromValue(vcl::ShortCutFromCode(value.toInt()));
             // Reached only with a valid property, and after a short cut code has been turned into
             // a QKeySequence; the plain integer would otherwise be offered to a property of
             // another type.
             rtti::SetProperty(o, p, value);
             return None();
         }},
        {"GetPropValue", "function GetPropValue(Instance:TObject; const PropName:string; PreferStrings:Boolean):Variant;",
         false,
         [](TRyPascalScript&, NativeCall& c) {
             QObject* o = O(c, 0);
             // The same lookup as in SetPropValue, so a name accepted by one routine is accepted
             // by the other.
             const QMetaProperty p = o ? rtti::FindProperty(o->metaObject(), S(c, 1)) : QMetaProperty();
             if (!p.isValid()) throw rtl::Exception(QStringLiteral("Property %1 does not exist").arg(S(c, 1)));
             const QVariant v = rtti::GetProperty(o, p);
             // as text: a set's names in their order, separated by commas (no brackets)
             if (B(c, 2) && p.isFlagType())
                 return Str(QString::fromLatin1(p.enumerator().valueToKeys(v.toInt())).replace(u'|', u','));
             // Must stay after the flag test: Qt reports a flag property as an enumeration too,
             // and valueToKey finds a name for a single value only, not for a combination of them.
             if (B(c, 2) && p.isEnumType()) return Str(QString::fromLatin1(p.enumerator().valueToKey(v.toInt())));
             // Gives the integer code that SetPropValue accepts, so a short cut can be read from
             // one object and written to another. PreferStrings does not change this.
             if (v.metaType() == QMetaType::fromType<QKeySequence>()) return Int(vcl::ShortCutCode(v.value<QKeySequence>()));
             return FromQV(c, v);
         }},
        {"SetEventMethod", "procedure SetEventMethod(AObject:TObject; AEventName, AMethod:String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             h.SetEventMethod(O(c, 0), S(c, 1), S(c, 2));
             return None();
         }},
        {"ToolButtonAdd", "function ToolButtonAdd(AToolBar: TObject; AOnClickMethodName: string; ACaption: String): TObject;",
         false, [](TRyPascalScript& h, NativeCall& c) { return Obj(c, h.ToolButtonAdd(O(c, 0), S(c, 1), S(c, 2))); }},
        {"ExecNotifyEvent", "function ExecNotifyEvent(AObject: TObject; AMethodName: string): Boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(h.ExecNotifyEvent(O(c, 0), S(c, 1))); }},
        {"ExecEvent", "function ExecEvent(AObject: TObject; AMethodName: string; AParams: Array of Variant): Variant;",
         true, [](TRyPascalScript& h, NativeCall& c) { return ExecEventCall(h, c, c[0], S(c, 1), Items(c, 2), tkVariant); }},
        {"ExecEvent1",
         "function ExecEvent1(AObject: TObject; AMethodName: string;  AParams: array of Variant; AReturnTypeKind: "
         "TTypeKind): Variant;",
         true,
         [](TRyPascalScript& h, NativeCall& c) {
             // ExecEvent uses the same call with tkVariant fixed; here the script names the kind
             // of result it expects. c[0] is passed as the engine's value and not as a QObject.
             return ExecEventCall(h, c, c[0], S(c, 1), Items(c, 2), int(I(c, 3)));
         }},
        {"GetEvent", "function GetEvent(AObject: TObject; AMethodName: string): TObject;", true,
         [](TRyPascalScript& h, NativeCall& c) { return GetEventObject(h, c, O(c, 0), S(c, 1)); }},
        {"_Pobject", "function _Pobject(AObject: TObject): Integer;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Int(h._Pobject(O(c, 0))); }},
        {"_PobjectToObj", "function _PobjectToObj(AValue: Integer): TObject;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Obj(c, h._PobjectToObj(int(I(c, 0)))); }},
        {"_PobjectFree", "procedure _PobjectFree(AValue: Integer);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             h._PobjectFree(int(I(c, 0)));
             return None();
         }},
        {"_Integer", "function _Integer(AObject: TObject): Integer;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Int(h._Integer(O(c, 0))); }},
        {"_IntegerToObject", "function _IntegerToObject(AValue: Integer): TObject;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Obj(c, h._IntegerToObject(int(I(c, 0)))); }},
        {"Clipboard", "function Clipboard: TClipboard;", false,
         [](TRyPascalScript&, NativeCall& c) { return Obj(c, TClipboard::Instance()); }},
        {"CollItem", "function CollItem(ACollList: TObject; AIndex: Integer): TObject;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // Lists that live in the engine as a vector of values are served here, since they are
             // no QObject with a collection behind them. Other objects go on to the CollItem
             // method.
             if (auto* items = psimports::NativeOf<std::vector<Value>>(c[0])) {
                 // Valid positions run from 0 to size - 1: a list of three accepts 0, 1 and 2, an
                 // empty one accepts nothing. The negative test comes first, because the later
                 // cast to size_t would make a huge position of -1.
                 if (I(c, 1) < 0 || I(c, 1) >= qint64(items->size()))
                     throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(I(c, 1)));
                 // The stored value goes back as it is, without being unwrapped and wrapped again.
                 return (*items)[size_t(I(c, 1))];
             }
             // Stops the script with the engine's null pointer error before the method below can
             // raise its own exception for nil.
             if (!O(c, 0)) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("CollItem"));
             return Obj(c, h.CollItem(O(c, 0), int(I(c, 1))));
         }},
        {"Helper", "function Helper(AObject: TObject): THelper;", false,
         [](TRyPascalScript&, NativeCall& c) { return c[0]; }},
        {"FreeAndNil", "procedure FreeAndNil(Obj: TObject);", false,
         [](TRyPascalScript&, NativeCall& c) {
             // Releases through the engine's host object, not with a plain delete. A value that
             // holds no host object, such as nil, is ignored, so the call can be repeated on a
             // variable that is already empty.
             if (pascal::HostObject* ho = pascal::HostOf(c[0])) ho->release();
             return None();
         }},
        {"VarArrayOf", "function VarArrayOf(const Values: array of Variant): Variant;", true,
         [](TRyPascalScript&, NativeCall& c) {
             auto* a = new pascal::ArrayData;
             // Marks the result as a dynamic array, whose length comes from the items and not from
             // a declared type. Point leaves this flag alone, because its result is a record with
             // a fixed number of fields.
             a->dynamic = true;
             a->items = Items(c, 0);
             return Value::fromAgg(a);
         }},
        {"ExecTimerEvent", "procedure ExecTimerEvent(AInterval: Integer; AEventName: String);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             h.ExecTimerEvent(int(I(c, 0)), S(c, 1));
             return None();
         }},
        {"RestoreEvent", "procedure RestoreEvent(ARyCalcHelperEvent: TObject);", false,
         [](TRyPascalScript&, NativeCall& c) {
             RestoreEventObject(c, c[0]);
             return None();
         }},
        {"Point", "function Point(AX, AY: Integer): TPoint;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             const QPoint p = h.Point(int(I(c, 0)), int(I(c, 1)));
             auto* a = new pascal::ArrayData;
             // A record reaches the script as its fields in the order of their declaration:
             // Point(3, 4) gives item 0 the value 3 for X and item 1 the value 4 for Y. Swapped
             // items would swap the coordinates without an error.
             a->items = {Int(p.x()), Int(p.y())};
             return Value::fromAgg(a);
         }},

        // strings in host memory
        {"PCharToStr", "function PCharToStr(AValue: Integer): String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(h.PCharToStr(int(I(c, 0)))); }},
        {"PStringToStr", "function PStringToStr(AValue: Integer): String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(h.PStringToStr(int(I(c, 0)))); }},
        {"PStringToStrAndDispose", "function PStringToStrAndDispose(AValue: Integer): String;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Str(h.PStringToStrAndDispose(int(I(c, 0)))); }},
        {"PDispose", "procedure PDispose(AValue: Integer);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             h.PDispose(int(I(c, 0)));
             return None();
         }},
        {"StrToPString", "function StrToPString(AMemAdress: Integer; AValue: String): Integer;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Int(h.StrToPString(int(I(c, 0)), S(c, 1))); }},

        // messages between scripts and windows, global store
        {"SendScriptMessage",
         "function SendScriptMessage(AReceiverClassName: String; AMessage: String; AParam:Integer; AObject: "
         "TObject): Integer;",
         false,
         [](TRyPascalScript& h, NativeCall& c) {
             return Int(h.SendScriptMessage(S(c, 0), S(c, 1), int(I(c, 2)), O(c, 3)));
         }},
        // a handle that names no window answers 0, as the system's calls do
        {"SendMessage", "function SendMessage(hWnd: HWND; Msg: Cardinal;  wParam, lParam: Integer): Integer;", false,
         [](TRyPascalScript&, NativeCall& c) {
             QObject* target = rtti::ObjectOfHandle(I(c, 0));
             // The declaration promises a 32-bit Integer, so a wider message result is cut to its
             // low 32 bits with the sign taken from bit 31.
             return Int(qint32(vcl::SendMessage(target, unsigned(I(c, 1)), vcl::WPARAM(I(c, 2)), I(c, 3))));
         }},
        {"PostMessage", "function PostMessage(hWnd: HWND; Msg: Cardinal;  wParam, lParam: Integer): Integer;", false,
         [](TRyPascalScript&, NativeCall& c) {
             QObject* target = rtti::ObjectOfHandle(I(c, 0));
             // The script's declaration returns an Integer, so the yes or no of posting becomes 1
             // or 0. It tells whether the message was queued, not what its handler did.
             return Int(vcl::PostMessage(target, unsigned(I(c, 1)), vcl::WPARAM(I(c, 2)), I(c, 3)) ? 1 : 0);
         }},
        {"GlobalStoreExists", "function GlobalStoreExists(AKey: Variant): Boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(h.GlobalStoreExists(pascal::ToQVariant(c[0]))); }},
        {"GlobalStoreGetValue", "function GlobalStoreGetValue(AKey: Variant): Variant;", false,
         [](TRyPascalScript& h, NativeCall& c) { return FromQV(c, h.GlobalStoreGetValue(pascal::ToQVariant(c[0]))); }},
        {"GlobalStoreGetObject", "function GlobalStoreGetObject(AKey: Variant): TObject;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Obj(c, h.GlobalStoreGetObject(pascal::ToQVariant(c[0]))); }},
        {"GlobalStoreDelete", "function GlobalStoreDelete(AKey: Variant): Boolean;", false,
         [](TRyPascalScript& h, NativeCall& c) { return Bool(h.GlobalStoreDelete(pascal::ToQVariant(c[0]))); }},
        {"GlobalStoreAdd", "function GlobalStoreAdd(AKey: Variant; AValue: Variant; AObject: TObject): Integer;", false,
         [](TRyPascalScript& h, NativeCall& c) {
             // The object is kept apart from key and value: it travels as a QObject, while the
             // other two are converted to QVariant. GlobalStoreGetObject and GlobalStoreGetValue
             // ask for them separately by the same key.
             return Int(h.GlobalStoreAdd(pascal::ToQVariant(c[0]), pascal::ToQVariant(c[1]), O(c, 2)));
         }},
        {"GlobalStoreClear", "procedure GlobalStoreClear;", false,
         [](TRyPascalScript& h, NativeCall&) {
             h.GlobalStoreClear();
             return None();
         }},
        {"FreeMessageBaseComponent", "procedure FreeMessageBaseComponent;", false,
         [](TRyPascalScript& h, NativeCall&) {
             h.FreeMessageBaseComponent();
             return None();
         }},
        {"PostMessageCalcEvent", "procedure PostMessageCalcEvent(AEventName: String; ASender: TObject);", false,
         [](TRyPascalScript& h, NativeCall& c) {
             h.PostMessageCalcEvent(S(c, 0), O(c, 1));
             return None();
         }},
        {"FindWindowMessage", "function FindWindowMessage(AWindowTitle: String; AMsg: Cardinal): Boolean;", false,
         [](TRyPascalScript&, NativeCall& c) { return Bool(PostWindowMessage(S(c, 0), unsigned(I(c, 1)))); }},
        {"Handle", "function Handle: Integer;", false,
         [](TRyPascalScript& h, NativeCall&) { return Int(h.FHWnd()); }},
    };
    return defs;
}

} // namespace

// ---- the host routines with their own behaviour, as methods ----

general::TRyGenelCmp& TRyPascalScript::Genel() const {
    // The const methods of this class use this entry point. G wants a non-const reference because
    // the routines in the table do, but all it does with it is ask for the general component, so
    // the cast changes nothing in the script object.
    return G(const_cast<TRyPascalScript&>(*this));
}

// The text has to be read before the memory is given back. After the call AValue no longer names a
// string, so a script must not pass it to PStringToStr or PDispose again.
QString TRyPascalScript::PStringToStrAndDispose(int AValue) {
    const QString s = PStringToStr(AValue);
    PDispose(AValue);
    return s;
}

// Reads the same host string as PStringToStr but ends at the first zero character, as a C string
// does: the five characters a, b, #0, c, d give "ab". Without a zero the whole text is returned.
QString TRyPascalScript::PCharToStr(int AValue) const {
    const QString s = PStringToStr(AValue);
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

// Equal values answer B. A comparison with NaN is false, so B also wins then: RyMin(NaN, 1) is 1,
// but RyMin(1, NaN) is NaN.
double TRyPascalScript::RyMin(double A, double B) const {
    return A < B ? A : B;
}

// Falls back to B for equal values and NaN in the same way as RyMin.
double TRyPascalScript::RyMax(double A, double B) const {
    return A > B ? A : B;
}

// The text is turned into UTF-8 bytes first, so letters outside Latin-1 survive: "ş" is the two
// bytes C5 9F and becomes "xZ8=". Base64Decode relies on the same encoding.
QString TRyPascalScript::Base64Encode(const QString& Input) const {
    return QString::fromLatin1(Input.toUtf8().toBase64());
}

// The reverse of Base64Encode. Line breaks go first, so text wrapped over several lines decodes as
// one run. The bytes are then read as UTF-8, so this suits encoded text; arbitrary binary data
// does not come back byte for byte.
QString TRyPascalScript::Base64Decode(const QString& Input) const {
    QByteArray in = Input.toLatin1();
    in.replace('\r', QByteArray()).replace('\n', QByteArray());
    return QString::fromUtf8(QByteArray::fromBase64(in));
}

// Line breaks stand between the items only: three items give two breaks, one item gives none and
// an empty array gives an empty string.
QString TRyPascalScript::StringToLineText(const QStringList& AValue) const {
    return AValue.join(QStringLiteral("\r\n"));
}

// Keeps the low 16 bits, one UTF-16 unit: 65 gives "A", and so does 65601, which is 65536 + 65. A
// character above U+FFFF therefore cannot be made with one call. The table passes the unit on to
// the script as a number.
QChar TRyPascalScript::OrdToChar(int AKeyVal) const {
    return QChar(char16_t(AKeyVal & 0xFFFF));
}

// The text passes through a string list, so what reaches the file is the list's lines in UTF-8 and
// not the raw string. The encoding is named explicitly, so the result does not depend on the
// list's default.
void TRyPascalScript::StringSaveToFileUTF8(const QString& Str, const QString& FileName) const {
    rtl::TStringList lines;
    lines.SetText(Str);
    lines.SaveToFile(psimports::LocalFileName(FileName), rtl::TextEncoding::UTF8);
}

// The last parameter has no name and no effect: scripts may pass a ShowCommand, but the program is
// started the same way for each value.
bool TRyPascalScript::ShellExec2(const QString& filename, const QString& params, int) const {
    return win::ShellExecute(filename, params);
}

// The 0 only fills the parameter that ShellExecAndWait2 ignores, so both routines behave alike.
bool TRyPascalScript::ShellExecAndWait(const QString& FileName, const QString& Params) const {
    return ShellExecAndWait2(FileName, Params, 0);
}

// Starts a program directly or opens a document through the shell, and blocks until it ends in
// both cases. Parameters are used for programs only; a document is opened without them.
bool TRyPascalScript::ShellExecAndWait2(const QString& filename, const QString& params, int) const {
    const QString file = psimports::LocalFileName(filename);
    // Needed before the program test: an empty name is no existing file, so IsProgram would take
    // it for a command to be searched in PATH.
    if (file.isEmpty()) return false;
    // The answer says whether the program started. Its exit code is not looked at, so True does
    // not mean that it succeeded.
    if (IsProgram(file)) return win::StartAndWait(file, win::SplitParameters(params)).Started;
    // a document: its type's default program, waited for
    return win::ShellExecuteAndWait(file);
}

// Numbers the monitors from 0 in Qt's order and picks the one under the mouse pointer, not the one
// with the active window. With the pointer on the second of two screens the answer is 1.
int TRyPascalScript::GetActiveMonitorNumber() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* at = QGuiApplication::screenAt(QCursor::pos());
    // With the pointer on no screen the primary one counts. A screen that is not in the list has
    // index -1, which is raised to 0, so the result can be used as an index when there is at least
    // one screen.
    return int(std::max<qsizetype>(0, screens.indexOf(at ? at : QGuiApplication::primaryScreen())));
}

// Builds a field from the name of its class, as a script cannot pass the class itself. The field
// is created first, then given name, size and kind, and joins the data set at the end.
db::TField* TRyPascalScript::CreateField(db::TDataSet* ADataSet, const QString& AFielTypeName,
                                         const QString& AFieldName, int ASize, bool ACalcField) const {
    const db::TFieldClass cls = general::TRyGenelCmp::StrToFieldClass(AFielTypeName);
    // A nil data set raises with the same message as an unknown class name, so the message alone
    // does not tell which of the two was wrong.
    if (!ADataSet || !cls) throw rtl::Exception(QStringLiteral("Alan sınıfı bulunamadı: %1").arg(AFielTypeName));
    // The new field is created with the data set's owner as its own owner, not with the data set
    // itself. This must come after the check above, because the data set is used here without
    // another test.
    db::TField* f = db::TField::Create(cls, ADataSet->Owner());
    f->SetFieldName(AFieldName);
    // Numeric classes take no size from the script: whatever ASize holds, it is dropped for a
    // class that descends from TNumericField.
    if (!db::FieldClassInherits(cls, db::FieldClassOf<db::TNumericField>())) f->SetSize(ASize);
    if (ACalcField) f->SetFieldKind(db::fkCalculated);
    // Comes last, so the data set receives a field whose name, size and kind are already settled.
    f->SetDataSet(ADataSet);
    return f;
}

// Sets the two formats on several fields by name. A nil data set, an unknown name or a field
// without display format is passed over silently, so a misspelt name shows up only as an
// unformatted column.
void TRyPascalScript::FieldHassAyarla1(db::TDataSet* ADataSet, const QStringList& AFields, const QString& DisplayFormat,
                                       const QString& EditFormat) const {
    if (!ADataSet) return;
    for (const QString& name : AFields) {
        db::TField* f = ADataSet->FindField(name);
        // setProperty does not refuse an undeclared name: it adds a dynamic property that nothing
        // displays. The test keeps such values off fields like text fields. DisplayFormat stands
        // for both properties; EditFormat is not tested on its own.
        if (!f || !rtti::FindProperty(f->metaObject(), QStringLiteral("DisplayFormat")).isValid()) continue;
        f->setProperty("DisplayFormat", DisplayFormat);
        f->setProperty("EditFormat", EditFormat);
    }
}

// Runs one statement and commits it at once, so a script cannot roll it back afterwards. If the
// statement raises, the commit is never reached.
void TRyPascalScript::ExecSQL(db::TADConnection* Connection, const QString& ASqlStr) const {
    // The query is owned here and goes away at the end of the call, also when ExecSQL raises. It
    // starts with an empty text and gets the statement in the next line.
    std::unique_ptr<TRyAdQuery> q(Genel().QueryCreate(Connection, QString(), false, nullptr));
    q->SQL().SetText(ASqlStr);
    q->ExecSQL();
    Genel().TrsCommit(Connection);
}

// Saves the edits of several queries in one transaction. The script gives no connection, so it is
// taken from the queries; all of them are then committed through that one.
void TRyPascalScript::TrsCommitScr(const QList<db::TDataSet*>& Query) const {
    QList<TRyAdQuery*> queries;
    db::TADConnection* conn = nullptr;
    for (db::TDataSet* ds : Query) {
        auto* q = dynamic_cast<TRyAdQuery*>(ds);
        // only the family's queries keep edits to save
        if (ds && !q)
            throw rtti::EInvalidCast(
                QStringLiteral("TrsCommitScr: %1 bir TRyAdQuery değil.").arg(rtti::ClassName(ds->metaObject())));
        // Nil entries stay in the list, so the positions match the script's array when it is
        // handed on.
        queries << q;
        // The first query with a connection decides. For nil, a query without a connection, one on
        // A and one on B, the commit runs on A; the connection of the last one is not compared.
        if (q && !conn) conn = q->Connection();
    }
    // Also raised for an empty array and for one that holds only nil, because no entry could
    // supply a connection.
    if (!conn)
        throw rtl::EDatabaseError(QStringLiteral("TrsCommitScr: verilen veri setlerinin hiçbiri bir veritabanı "
                                                 "bağlantısına bağlı değil."));
    Genel().TrsCommitB(conn, queries, {}, nullptr, nullptr);
}

// Adds behind the columns already there, while GridColumnsCreate removes them first.
db::TColumn* TRyPascalScript::GridColumnAdd(QObject* AGrid, const QString& AFieldName, const QString& ACaption,
                                            int AWidth) const {
    return AddGridColumn(GridOf(AGrid), AFieldName, ACaption, AWidth);
}

// Replaces all columns of the grid. The arrays run in parallel: caption and width with the same
// index as the field name belong to it. An empty array of names leaves the grid without columns.
void TRyPascalScript::GridColumnsCreate(QObject* AGrid, const QStringList& AFieldName, const QStringList& ACaption,
                                        const QList<int>& AWidth) const {
    db::TDBGrid* grid = GridOf(AGrid);
    // Checked before the columns are cleared, so arrays that do not fit leave the grid as it was.
    // Only too few entries are refused: two fields with three captions are accepted and the third
    // caption is ignored.
    if (ACaption.size() < AFieldName.size() || AWidth.size() < AFieldName.size())
        throw rtl::Exception(QStringLiteral("GridColumnsCreate: başlık ve genişlik sayısı alan sayısından az."));
    grid->Columns().Clear();
    for (qsizetype i = 0; i < AFieldName.size(); ++i)
        AddGridColumn(grid, AFieldName[i], ACaption[i], AWidth[i]);
}

QObject* TRyPascalScript::GetFindForm(const QString& aClassName, int aFormDurumKodu) const {
    return FindOpenForm(aClassName, aFormDurumKodu);
}

// Draws a barcode onto a report image. Both arguments arrive as plain objects, so a wrong class
// can only be noticed here, at run time.
void TRyPascalScript::BarcodePaintQrImage(QObject* ABarcodeObj, QObject* AQrImageObj) const {
    auto* code = dynamic_cast<barcode::TStBarCode*>(ABarcodeObj);
    auto* image = dynamic_cast<report::TQRImage*>(AQrImageObj);
    if (!code || !image)
        throw rtl::Exception(QStringLiteral("BarcodePaintQrImage: bir barkod ve bir rapor resmi verilmelidir."));
    // The image supplies the painter and the rectangle, and the barcode fills that rectangle; its
    // own size on the form does not enter here.
    image->PaintCanvas([code](QPainter& p, const QRect& r) { code->PaintTo(p, r); });
}

bool TRyPascalScript::YetkiKontrol(const QString&, bool) const {
    return true;
}

// Wraps the object in a registered TToIntClass and returns the wrapper's number, not a handle of
// the object. The number is understood by _PobjectToObj and stays registered until the script
// calls _PobjectFree; _IntegerToObject belongs to the other pair.
int TRyPascalScript::_Pobject(QObject* AObject) const {
    auto w = std::make_unique<TToIntClass>();
    w->DataType = rchDTObject;
    w->ObjectData = AObject;
    return TToIntClass::Register(std::move(w));
}

// Looks a number from _Pobject up again without using it up, so it can be read as often as needed.
// 0 stands for nil; a number that was never given out or was already freed raises.
QObject* TRyPascalScript::_PobjectToObj(int AValue) const {
    if (AValue == 0) return nullptr;
    TToIntClass* w = TToIntClass::Find(AValue);
    // RaiseStaleHandle has to leave by an exception, because the next line uses w without a
    // further test.
    if (!w) RaiseStaleHandle(AValue);
    return w->ObjectData.data();
}

// Takes the wrapper out of the register and drops it; the object it pointed to is not deleted
// here. Freeing the same number twice raises, while 0 is ignored.
void TRyPascalScript::_PobjectFree(int AValue) const {
    if (AValue != 0 && !TToIntClass::Take(AValue)) RaiseStaleHandle(AValue);
}

// Gives the object's handle from the host table, with no wrapper to free later, unlike _Pobject.
// _IntegerToObject is the way back.
int TRyPascalScript::_Integer(QObject* AObject) const {
    return rtti::HandleOf(AObject);
}

// Accepts the numbers of _Integer. 0 gives nil, and a handle the table does not know raises
// instead of giving nil, so a script can tell a lost object from an empty one.
QObject* TRyPascalScript::_IntegerToObject(int AValue) const {
    return ObjectOfHandleChecked(AValue);
}

// Refuses nil here and leaves the choice of the collection and the index test to THelper::Items.
QObject* TRyPascalScript::CollItem(QObject* ACollList, int AIndex) const {
    if (!ACollList) throw rtl::EInvalidPointer(QStringLiteral("Invalid pointer operation"));
    return THelper::Items(ACollList, AIndex);
}

// The caller's pointer is cleared before the object is deleted, so code that runs during the
// destructor already sees nil and not an object half taken down. Deleting nil does nothing, so a
// second call is harmless.
void TRyPascalScript::FFreeAndNil(QObject*& Obj) const {
    QObject* o = Obj;
    Obj = nullptr;
    delete o;
}

QPoint TRyPascalScript::Point(int AX, int AY) const {
    return QPoint(AX, AY);
}

// The list is empty, so a caller that walks it has nothing to skip. The static keeps the returned
// reference valid after the call.
const std::vector<std::pair<const char*, const char*>>& HostRoutinesLeftOut() {
    static const std::vector<std::pair<const char*, const char*>> out = {};
    return out;
}

// The table without its functions, for callers that need only names and texts. It is copied from
// Defs on the first call and then kept, so the reference stays valid and the order is the order of
// the table.
const std::vector<THostRoutine>& HostRoutineDeclarations() {
    static const std::vector<THostRoutine> list = [] {
        std::vector<THostRoutine> out;
        for (const TRoutineDef& d : Defs())
            out.push_back({d.name, d.declaration, d.openArray});
        return out;
    }();
    return list;
}

// Tells the compiler the signatures; it binds no code. BindHostRoutines walks the same table for
// the executor, so both have to run for a script to compile and then to call a routine.
void TRyPascalScript::DeclareHostRoutines(pascal::TPSPascalCompiler& x) {
    for (const TRoutineDef& d : Defs())
        x.AddFunction(QString::fromUtf8(d.declaration));
}

// Gives the executor the code behind the declarations. The registered functions hold a pointer to
// this object, so it has to live as long as the executor may call them.
void TRyPascalScript::BindHostRoutines(pascal::TPSExec& x) {
    for (const TRoutineDef& d : Defs()) {
        // Function, name and declaration are copied, because the registered lambda is called long
        // after this loop has ended.
        const HostFn fn = d.fn;
        const QString name = QString::fromLatin1(d.name), declaration = QString::fromUtf8(d.declaration);
        x.RegisterDelphiFunction(name, [this, fn, name, declaration](NativeCall& c) {
            // Each call runs inside CallNamed, which gets the routine's name and declaration along
            // with the work. The inner lambda may capture by reference, since c and fn live until
            // this call returns.
            return CallNamed(name, declaration, [&] { return fn(*this, c); });
        });
    }
}

} // namespace scripting
