// The SysUtils import (with the System and Math routines the engine does not have itself) and the COM import.
// Number and date texts follow the process-wide format settings (Turkish unless changed).

#include "platform/pascal/PsDll.h"
#include "platform/pascal/PsSystem.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cmath>

namespace psimports {

namespace {

// Extended, TDateTime and other floating results all go back to the script as a double through
// this wrapper.
Value flt(double v) {
    return Value::fromFloat(v);
}
// Narrows the script's integer to int without a range check, so it is meant for counts, digits and
// date parts that fit 32 bits.
int i32(const Value& v) {
    return int(v.i());
}
// A script Char may arrive as a string or as a character code. Of a string only the first UTF-16
// unit counts, and an empty string gives the null character instead of an index out of range.
QChar chr(const Value& v) {
    return v.kind() == Value::Str ? (v.s().isEmpty() ? QChar() : v.s()[0]) : QChar(char16_t(v.i()));
}

// The colon belongs here so that a drive without a slash still splits: "C:a.txt" has the path "C:"
// and the name "a.txt".
const QString kDelimiters = QStringLiteral("\\/:");

// The separator a path already uses: "\" for drive paths and paths written with it, "/" otherwise.
QChar separatorOf(const QString& path) {
    // The two tests are joined before the choice is made, so a drive letter alone is enough:
    // "C:/data" also gets "\". The size test must stay in front of path[1], which would be out of
    // range for shorter texts.
    return path.contains(u'\\') || (path.size() >= 2 && path[1] == u':') ? u'\\' : u'/';
}

// LastDelimiter counts from 1 and returns 0 when it finds nothing, so its result is also the
// number of characters up to and including the delimiter. In "C:\data\a.txt" it is 8, and left(8)
// gives "C:\data\". A bare file name gives an empty path.
QString extractFilePath(const QString& s) {
    return s.left(rtl::LastDelimiter(kDelimiters, s));
}
// The same position read as a 0-based index is the first character after the delimiter: 8 in
// "C:\data\a.txt" gives "a.txt", and 0 keeps a bare name whole. Path and name joined therefore
// always restore the input.
QString extractFileName(const QString& s) {
    return s.mid(rtl::LastDelimiter(kDelimiters, s));
}
// The dot is searched together with the path delimiters, so a dot in a folder name is not taken
// for an extension: in "a.b/c" the last hit is "/", and the result is empty. The returned
// extension keeps its dot, and "x.tar.gz" gives ".gz".
QString extractFileExt(const QString& s) {
    const int i = rtl::LastDelimiter(QStringLiteral(".") + kDelimiters, s);
    return i > 0 && s[i - 1] == u'.' ? s.mid(i - 1) : QString();
}
// `ext` has to bring its own dot, and an empty `ext` removes the old extension. For "a.txt" the
// dot is at position 2, so left(1) keeps "a" before `ext` is added.
QString changeFileExt(const QString& s, const QString& ext) {
    int i = rtl::LastDelimiter(QStringLiteral(".") + kDelimiters, s);
    // Without an old extension the position is set one past the end, so that left(i - 1) keeps the
    // whole text and `ext` is simply appended.
    if (i == 0 || s[i - 1] != u'.') i = int(s.size()) + 1;
    return s.left(i - 1) + ext;
}
// A drive colon does not count as a trailing delimiter, unlike in kDelimiters. So "C:" still gets
// its "\" from includeTrailing.
bool endsWithDelimiter(const QString& s) {
    return !s.isEmpty() && (s.endsWith(u'\\') || s.endsWith(u'/'));
}
// Either slash at the end is accepted as it is, whatever `sep` says: "/home/" stays unchanged even
// when "\" is asked for. An empty text becomes the separator alone.
QString includeTrailing(const QString& s, QChar sep) {
    return endsWithDelimiter(s) ? s : s + sep;
}
// Takes off one delimiter at most and has no exception for roots: "C:\" becomes "C:" and "/"
// becomes empty. extractFileDir makes its own test for that reason.
QString excludeTrailing(const QString& s) {
    return endsWithDelimiter(s) ? s.chopped(1) : s;
}
// Goes on from extractFilePath and drops the final slash: "C:\data\a.txt" gives "C:\data", while a
// bare file name gives an empty text. A path that ends in a drive colon is left alone.
QString extractFileDir(const QString& s) {
    QString dir = extractFilePath(s);
    // the root keeps its separator ("C:\", "/")
    if (dir.size() > 1 && endsWithDelimiter(dir) && !dir.endsWith(QLatin1String(":\\")) && dir != QLatin1String("/"))
        dir.chop(1);
    return dir;
}

// The clock starts at the first call, so the first GetTickCount is about 0 and only differences
// between two calls mean anything. The routine masks the milliseconds to 32 bits, so the count
// starts again from 0 after about 49.7 days.
QElapsedTimer& tickClock() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

// Max and Min take Variants, so that they serve integers and floating numbers alike.
Value maxMin(NativeCall& c, bool max) {
    const Value& a = c[0];
    const Value& b = c[1];
    // Two integers are compared and returned as integers, because a double cannot hold every
    // 64-bit value exactly. One floating operand turns both into doubles, so the larger of 3 and
    // 2.5 comes back as 3.0.
    const bool ints = a.kind() == Value::Int && b.kind() == Value::Int;
    if (ints) return Int(max ? std::max(a.i(), b.i()) : std::min(a.i(), b.i()));
    const double x = Num(a), y = Num(b);
    return flt(max ? std::max(x, y) : std::min(x, y));
}

// One table serves both halves: ImportSysUtils declares the routines from the texts and
// BindSysUtils attaches the functions beside them. c[0], c[1] and so on are the arguments in the
// order of the declaration, so a changed parameter list needs the same change in its function. The
// list is static, so both halves get the same object. Randomize and Beep are accepted but do
// nothing.
const std::vector<RoutineDef>& sysUtils() {
    static const std::vector<RoutineDef> list = {
        // strings
        {"function AnsiCompareStr(const S1, S2: string): Integer;",
         [](NativeCall& c) { return Int(rtl::AnsiCompareStr(c[0].s(), c[1].s())); }},
        {"function AnsiCompareText(const S1, S2: string): Integer;",
         [](NativeCall& c) { return Int(rtl::AnsiCompareText(c[0].s(), c[1].s())); }},
        {"function AnsiSameStr(const S1, S2: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::AnsiSameStr(c[0].s(), c[1].s())); }},
        {"function AnsiSameText(const S1, S2: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::AnsiSameText(c[0].s(), c[1].s())); }},
        {"function SameStr(const S1, S2: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::SameStr(c[0].s(), c[1].s())); }},
        {"function AnsiPos(const Substr, S: string): Integer;",
         [](NativeCall& c) { return Int(rtl::Pos(c[0].s(), c[1].s())); }},
        {"function AnsiQuotedStr(const S: string; Quote: Char): string;",
         [](NativeCall& c) { return Str(rtl::AnsiQuotedStr(c[0].s(), chr(c[1]))); }},
        {"function AnsiDequotedStr(const S: string; AQuote: Char): string;",
         [](NativeCall& c) { return Str(rtl::AnsiDequotedStr(c[0].s(), chr(c[1]))); }},
        {"function MidStr(const AText: string; AStart, ACount: Integer): string;",
         [](NativeCall& c) { return Str(rtl::MidStr(c[0].s(), i32(c[1]), i32(c[2]))); }},
        {"function DupeString(const AText: string; ACount: Integer): string;",
         [](NativeCall& c) { return Str(rtl::DupeString(c[0].s(), i32(c[1]))); }},
        {"function ReverseString(const AText: string): string;",
         [](NativeCall& c) { return Str(rtl::ReverseString(c[0].s())); }},
        {"function LastDelimiter(const Delimiters, S: string): Integer;",
         [](NativeCall& c) { return Int(rtl::LastDelimiter(c[0].s(), c[1].s())); }},
        {"function StartsText(const ASubText, AText: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::StartsText(c[0].s(), c[1].s())); }},
        {"function EndsText(const ASubText, AText: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::EndsText(c[0].s(), c[1].s())); }},
        {"function ContainsText(const AText, ASubText: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::ContainsText(c[0].s(), c[1].s())); }},
        {"function StartsStr(const ASubText, AText: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::StartsStr(c[0].s(), c[1].s())); }},
        {"function EndsStr(const ASubText, AText: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::EndsStr(c[0].s(), c[1].s())); }},
        {"function ContainsStr(const AText, ASubText: string): Boolean;",
         [](NativeCall& c) { return Bool(rtl::ContainsStr(c[0].s(), c[1].s())); }},
        {"function AnsiReplaceStr(const AText, AFromText, AToText: string): string;",
         [](NativeCall& c) { return Str(rtl::ReplaceStr(c[0].s(), c[1].s(), c[2].s())); }},
        {"function AnsiReplaceText(const AText, AFromText, AToText: string): string;",
         [](NativeCall& c) { return Str(rtl::ReplaceText(c[0].s(), c[1].s(), c[2].s())); }},
        {"function UpCase(Ch: Char): Char;", // ASCII letters only, as the framework's UpCase
         [](NativeCall& c) {
             // The result is a character code, not a string: "a" is 97 and gives 65. The plain
             // subtraction ignores the Turkish rules, so "i" becomes "I" without a dot, and
             // letters outside a to z come back unchanged.
             const char16_t ch = chr(c[0]).unicode();
             return Int(ch >= u'a' && ch <= u'z' ? ch - 32 : ch);
         }},
        // numbers
        {"function TryStrToInt(const S: string; var Value: Integer): Boolean;",
         [](NativeCall& c) {
             // The script's variable, argument 1, is written only on success. A value the script
             // put there before the call therefore survives a text that cannot be read. The other
             // Try routines in this table work the same way.
             int v = 0;
             const bool ok = rtl::TryStrToInt(c[0].s(), v);
             if (ok) c.ref(1) = Int(v);
             return Bool(ok);
         }},
        {"function TryStrToInt64(const S: string; var Value: Int64): Boolean;",
         [](NativeCall& c) {
             // A separate 64-bit local is needed, since numbers above 2147483647 would not fit the
             // int of TryStrToInt.
             qint64 v = 0;
             const bool ok = rtl::TryStrToInt64(c[0].s(), v);
             if (ok) c.ref(1) = Int(v);
             return Bool(ok);
         }},
        {"function TryStrToFloat(const S: string; var Value: Extended): Boolean;",
         [](NativeCall& c) {
             // Extended is carried as a double here, so the result has the precision of a double.
             double v = 0;
             const bool ok = rtl::TryStrToFloat(c[0].s(), v);
             if (ok) c.ref(1) = flt(v);
             return Bool(ok);
         }},
        {"function StrToBoolDef(const S: string; Default: Boolean): Boolean;",
         [](NativeCall& c) { return Bool(rtl::StrToBoolDef(c[0].s(), c[1].b())); }},
        {"function FloatToStrF(Value: Extended; Format: TFloatFormat; Precision, Digits: Integer): string;",
         [](NativeCall& c) {
             // The script's enumeration arrives as its ordinal and is cast directly. The names
             // given to AddEnumOnce in ImportSysUtils must therefore stay in the order of
             // rtl::TFloatFormat.
             return Str(rtl::FloatToStrF(Num(c[0]), rtl::TFloatFormat(c[1].i()), i32(c[2]), i32(c[3])));
         }},
        {"function FormatCurr(const Format: string; Value: Currency): string;",
         [](NativeCall& c) { return Str(rtl::FormatCurr(c[0].s(), rtl::Currency::FromRaw(c[1].i()))); }},
        {"function StrToCurr(const S: string): Currency;",
         [](NativeCall& c) { return Value::fromCurr(rtl::StrToCurr(c[0].s()).Raw()); }},
        {"function StrToCurrDef(const S: string; Default: Currency): Currency;",
         [](NativeCall& c) {
             // Currency crosses the border in its raw integer form, in both directions. Going
             // through Num and a double instead could round the amount.
             return Value::fromCurr(rtl::StrToCurrDef(c[0].s(), rtl::Currency::FromRaw(c[1].i())).Raw());
         }},
        {"function Int(X: Extended): Extended;", [](NativeCall& c) { return flt(double(rtl::Int(Num(c[0])))); }},
        {"function Frac(X: Extended): Extended;", [](NativeCall& c) { return flt(double(rtl::Frac(Num(c[0])))); }},
        {"function Power(Base, Exponent: Extended): Extended;",
         [](NativeCall& c) { return flt(rtl::Power(Num(c[0]), Num(c[1]))); }},
        {"function IntPower(Base: Extended; Exponent: Integer): Extended;",
         [](NativeCall& c) { return flt(double(rtl::IntPower(Num(c[0]), i32(c[1])))); }},
        {"function Ceil(X: Extended): Integer;", [](NativeCall& c) { return Int(qint64(std::ceil(Num(c[0])))); }},
        {"function Floor(X: Extended): Integer;", [](NativeCall& c) { return Int(qint64(std::floor(Num(c[0])))); }},
        {"function RoundTo(const AValue: Extended; const ADigit: Integer): Extended;",
         [](NativeCall& c) { return flt(rtl::RoundTo(Num(c[0]), i32(c[1]))); }},
        {"function SimpleRoundTo(const AValue: Extended; const ADigit: Integer): Extended;",
         [](NativeCall& c) { return flt(rtl::SimpleRoundTo(Num(c[0]), i32(c[1]))); }},
        {"function Max(const A, B: Variant): Variant;", [](NativeCall& c) { return maxMin(c, true); }},
        {"function Min(const A, B: Variant): Variant;", [](NativeCall& c) { return maxMin(c, false); }},
        {"function Random(Range: Integer): Integer;",
         [](NativeCall& c) { return Int(c[0].i() > 0 ? QRandomGenerator::global()->bounded(i32(c[0])) : 0); }},
        {"procedure Randomize;", [](NativeCall&) { return None(); }},
        {"function RGB(R, G, B: Byte): Integer;",
         [](NativeCall& c) { return Int((c[0].i() & 0xFF) | ((c[1].i() & 0xFF) << 8) | ((c[2].i() & 0xFF) << 16)); }},
        // dates and times
        {"function DateTimeToStr(const DateTime: TDateTime): string;",
         [](NativeCall& c) { return Str(rtl::DateTimeToStr(Num(c[0]))); }},
        {"function TimeToStr(const DateTime: TDateTime): string;",
         [](NativeCall& c) { return Str(rtl::TimeToStr(Num(c[0]))); }},
        {"function StrToTime(const S: string): TDateTime;",
         [](NativeCall& c) { return flt(rtl::StrToTime(c[0].s())); }},
        {"function StrToDateTime(const S: string): TDateTime;",
         [](NativeCall& c) { return flt(rtl::StrToDateTime(c[0].s())); }},
        {"function StrToDateDef(const S: string; const Default: TDateTime): TDateTime;",
         [](NativeCall& c) { return flt(rtl::StrToDateDef(c[0].s(), Num(c[1]))); }},
        {"function TryStrToDate(const S: string; var Value: TDateTime): Boolean;",
         [](NativeCall& c) {
             // A TDateTime is a double for the script, so the date is read into one and stored
             // with flt, again only on success.
             double v = 0;
             const bool ok = rtl::TryStrToDate(c[0].s(), v);
             if (ok) c.ref(1) = flt(v);
             return Bool(ok);
         }},
        {"function IncMonth(const DateTime: TDateTime; NumberOfMonths: Integer): TDateTime;",
         [](NativeCall& c) { return flt(rtl::IncMonth(Num(c[0]), i32(c[1]))); }},
        {"function IsLeapYear(Year: Word): Boolean;", [](NativeCall& c) { return Bool(rtl::IsLeapYear(i32(c[0]))); }},
        {"function EncodeDateTime(const AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word): TDateTime;",
         [](NativeCall& c) {
             return flt(
                 rtl::EncodeDateTime(i32(c[0]), i32(c[1]), i32(c[2]), i32(c[3]), i32(c[4]), i32(c[5]), i32(c[6])));
         }},
        {"function DateOf(const AValue: TDateTime): TDateTime;",
         [](NativeCall& c) { return flt(rtl::DateOf(Num(c[0]))); }},
        {"function TimeOf(const AValue: TDateTime): TDateTime;",
         [](NativeCall& c) { return flt(rtl::TimeOf(Num(c[0]))); }},
        {"function StartOfTheMonth(const AValue: TDateTime): TDateTime;",
         [](NativeCall& c) { return flt(rtl::StartOfTheMonth(Num(c[0]))); }},
        {"function StartOfTheYear(const AValue: TDateTime): TDateTime;",
         [](NativeCall& c) { return flt(rtl::StartOfTheYear(Num(c[0]))); }},
        {"function EndOfTheYear(const AValue: TDateTime): TDateTime;",
         [](NativeCall& c) { return flt(rtl::EndOfTheYear(Num(c[0]))); }},
        {"function IsSameDay(const AValue, ABasis: TDateTime): Boolean;",
         [](NativeCall& c) { return Bool(rtl::IsSameDay(Num(c[0]), Num(c[1]))); }},
        // files
        {"function FileExists(const FileName: string): Boolean;",
         [](NativeCall& c) { return Bool(QFileInfo(LocalFileName(c[0].s())).isFile()); }},
        {"function DirectoryExists(const Directory: string): Boolean;",
         [](NativeCall& c) { return Bool(QFileInfo(LocalFileName(c[0].s())).isDir()); }},
        {"function ForceDirectories(Dir: string): Boolean;",
         [](NativeCall& c) { return Bool(QDir().mkpath(LocalFileName(c[0].s()))); }},
        {"function CreateDir(const Dir: string): Boolean;",
         [](NativeCall& c) { return Bool(QDir().mkdir(LocalFileName(c[0].s()))); }},
        {"function RemoveDir(const Dir: string): Boolean;",
         [](NativeCall& c) { return Bool(QDir().rmdir(LocalFileName(c[0].s()))); }},
        {"function DeleteFile(const FileName: string): Boolean;",
         [](NativeCall& c) { return Bool(QFile::remove(LocalFileName(c[0].s()))); }},
        {"function RenameFile(const OldName, NewName: string): Boolean;",
         [](NativeCall& c) { return Bool(QFile::rename(LocalFileName(c[0].s()), LocalFileName(c[1].s()))); }},
        {"function ExtractFileName(const FileName: string): string;",
         [](NativeCall& c) { return Str(extractFileName(c[0].s())); }},
        {"function ExtractFilePath(const FileName: string): string;",
         [](NativeCall& c) { return Str(extractFilePath(c[0].s())); }},
        {"function ExtractFileDir(const FileName: string): string;",
         [](NativeCall& c) { return Str(extractFileDir(c[0].s())); }},
        {"function ExtractFileExt(const FileName: string): string;",
         [](NativeCall& c) { return Str(extractFileExt(c[0].s())); }},
        {"function ChangeFileExt(const FileName, Extension: string): string;",
         [](NativeCall& c) { return Str(changeFileExt(c[0].s(), c[1].s())); }},
        {"function IncludeTrailingPathDelimiter(const S: string): string;",
         [](NativeCall& c) { return Str(includeTrailing(c[0].s(), separatorOf(c[0].s()))); }},
        {"function IncludeTrailingBackslash(const S: string): string;",
         [](NativeCall& c) { return Str(includeTrailing(c[0].s(), u'\\')); }},
        {"function ExcludeTrailingPathDelimiter(const S: string): string;",
         [](NativeCall& c) { return Str(excludeTrailing(c[0].s())); }},
        {"function ExcludeTrailingBackslash(const S: string): string;",
         [](NativeCall& c) { return Str(excludeTrailing(c[0].s())); }},
        {"function ExpandFileName(const FileName: string): string;",
         [](NativeCall& c) {
             // A name with a drive letter is returned as it stands, because a system without
             // drives would take it for a relative name and put the current directory in front.
             // Other names are completed against the current directory, whether or not the file
             // exists.
             const QString name = c[0].s();
             return Str(name.size() >= 2 && name[1] == u':' ? name : QFileInfo(name).absoluteFilePath());
         }},
        {"function GetCurrentDir: string;", [](NativeCall&) { return Str(QDir::currentPath()); }},
        // process
        {"procedure Sleep(Milliseconds: Cardinal);",
         [](NativeCall& c) {
             // The limits are applied while the number is still 64 bits wide. Cast first, -1 would
             // become 4294967295 milliseconds, a wait of about 49 days; now it is 0. A longer wait
             // than one minute is cut to 60000.
             QThread::msleep(quint32(std::clamp<qint64>(c[0].i(), 0, 60000)));
             return None();
         }},
        {"function GetTickCount: Cardinal;", [](NativeCall&) { return Int(tickClock().elapsed() & 0xFFFFFFFF); }},
        {"procedure Beep;", [](NativeCall&) { return None(); }},
    };
    return list;
}

// Raises the error under the class name that ImportComObj declares, so the two names have to stay
// the same. It never returns, which is what lets the functions in comObj go without a return
// statement.
[[noreturn]] void noCom(const QString& className) {
    pascal::throwHostException(
        QStringLiteral("EOleSysError"),
        QStringLiteral("COM automation is not available on this system: \"%1\" cannot be created").arg(className));
}

// Declaring these routines lets a script that mentions COM compile; it fails only when one of the
// calls is reached. The written return type Value is required, since a function body without a
// return statement would be taken as void.
const std::vector<RoutineDef>& comObj() {
    static const std::vector<RoutineDef> list = {
        {"function CreateOleObject(const ClassName: string): Variant;",
         [](NativeCall& c) -> Value { noCom(c[0].s()); }},
        {"function GetActiveOleObject(const ClassName: string): Variant;",
         [](NativeCall& c) -> Value { noCom(c[0].s()); }},
        {"function CreateComObject(const ClassID: string): Variant;", [](NativeCall& c) -> Value { noCom(c[0].s()); }},
    };
    return list;
}

} // namespace

// The enumeration comes first because the declaration of FloatToStrF names it as a parameter type.
// Its order sets the ordinals that routine receives: ffGeneral is 0 and ffFixed is 2.
void ImportSysUtils(TPSPascalCompiler& x) {
    AddEnumOnce(x, "TFloatFormat", "(ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency)");
    DeclareRoutines(x, sysUtils());
}

// Uses the same list as ImportSysUtils, so a routine added to the table is both declared and
// bound.
void BindSysUtils(TPSExec& x) {
    BindRoutines(x, sysUtils());
}

// The base class has to be declared before the class derived from it, and Exception must already
// be known to the compiler. The routines share the table that BindComObj binds.
void ImportComObj(TPSPascalCompiler& x) {
    ClassBuilder(x, "EOleError", "Exception");
    ClassBuilder(x, "EOleSysError", "EOleError");
    DeclareRoutines(x, comObj());
}

void BindComObj(TPSExec& x) {
    BindRoutines(x, comObj());
}

// The date types must exist before the groups run, since the SysUtils declarations name TDateTime.
// A type the compiler already knows is kept; a missing one becomes a plain double.
void ImportStandardAnew(TPSPascalCompiler& x) {
    // the date type is the date/time library's; declared here too for hosts that leave that library out
    for (const char* name : {"TDateTime", "TDate", "TTime"})
        if (!x.FindType(QString::fromLatin1(name))) x.AddType(QString::fromLatin1(name), pascal::btDouble);
    ImportClasses(x);
    ImportGraphics(x);
    ImportControls(x);
    ImportStdCtrls(x);
    ImportComObj(x);
    ImportDialogs(x);
    ImportDB(x);
    ImportSysUtils(x);
    pascal::RegisterDllImports(x);
}

// These calls supply the functions behind plain routines. Leave out BindSysUtils, for example, and
// scripts would still compile against its declarations with nothing attached to them by this
// function.
void BindStandardAnew(TPSExec& x) {
    BindGraphics(x);
    BindComObj(x);
    BindDialogs(x);
    BindSysUtils(x);
}

// The set is built by running both halves above once, on top of the engine's system set. The
// static local makes this happen at the first call, even when several threads arrive together, and
// keeps the set alive until the process ends.
const std::shared_ptr<const pascal::TPSImportSet>& StandardImportSet() {
    static const std::shared_ptr<const pascal::TPSImportSet> set =
        pascal::TPSImportSet::Build(ImportStandardAnew, BindStandardAnew, pascal::TPSImportSet::System());
    return set;
}

// Use reports whether the shared set could be taken. If not, the same groups are declared on this
// compiler one by one, which costs more time but leaves the script the same names.
void ImportStandard(TPSPascalCompiler& x) {
    if (!x.Use(StandardImportSet())) ImportStandardAnew(x);
}

// The shared bindings are used even when the compile had to declare everything anew, since both
// ways come from the same group functions and declare the same routines.
void BindStandard(TPSExec& x) {
    x.UseBindings(StandardImportSet());
}

} // namespace psimports
