// The standard types and constants of the class recorder.

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal_imports/StandardImports.h"
#include "scripting/RyPSClassRecorderU.h"

namespace scripting {

using pascal::Value;

namespace {

// A name and its value, kept as plain Latin-1 text and turned into a QString when the constant is
// registered.
struct TIntConst {
    const char* name;
    qint64 value;
};

// The values run from 0 down to -22 with no -5. crSize and crSizeAll are both -22, so a script
// cannot tell them apart by value.
const TIntConst kCursors[] = {
    {"crDefault", 0},   {"crNone", -1},       {"crArrow", -2},    {"crCross", -3},    {"crIBeam", -4},
    {"crSize", -22},    {"crSizeNESW", -6},   {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},
    {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},
    {"crVSplit", -15},  {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19},
    {"crHelp", -20},    {"crHandPoint", -21}, {"crSizeAll", -22},
};

// Several names share a value, such as MB_ICONHAND, MB_ICONERROR and MB_ICONSTOP at 16. The MB_
// values fall in separate bit ranges so that a script can add one of each kind: MB_YESNO +
// MB_ICONQUESTION + MB_DEFBUTTON2 is 4 + 32 + 256 = 292.
const TIntConst kIntegers[] = {
    {"IDOK", 1},
    {"ID_OK", 1},
    {"IDCANCEL", 2},
    {"ID_CANCEL", 2},
    {"IDABORT", 3},
    {"ID_ABORT", 3},
    {"IDRETRY", 4},
    {"ID_RETRY", 4},
    {"IDIGNORE", 5},
    {"ID_IGNORE", 5},
    {"IDYES", 6},
    {"ID_YES", 6},
    {"IDNO", 7},
    {"ID_NO", 7},
    {"IDCLOSE", 8},
    {"ID_CLOSE", 8},
    {"IDHELP", 9},
    {"ID_HELP", 9},
    {"IDTRYAGAIN", 10},
    {"IDCONTINUE", 11},
    {"MB_ICONHAND", 16},
    {"MB_ICONQUESTION", 32},
    {"MB_ICONEXCLAMATION", 48},
    {"MB_ICONASTERISK", 64},
    {"MB_USERICON", 128},
    {"MB_ICONWARNING", 48},
    {"MB_ICONERROR", 16},
    {"MB_ICONINFORMATION", 64},
    {"MB_ICONSTOP", 16},
    {"MB_OK", 0},
    {"MB_OKCANCEL", 1},
    {"MB_ABORTRETRYIGNORE", 2},
    {"MB_YESNOCANCEL", 3},
    {"MB_YESNO", 4},
    {"MB_RETRYCANCEL", 5},
    {"MB_DEFBUTTON1", 0},
    {"MB_DEFBUTTON2", 256},
    {"MB_DEFBUTTON3", 512},
    {"MB_DEFBUTTON4", 768},
};

// Ordinals of TMsgDlgBtn.
enum { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll };

// The initializer_list does not own its numbers. They last as long as the table because the
// entries are brace-initialised in place; a list assigned from a temporary would be left dangling.
struct TSetConst {
    const char* name;
    std::initializer_list<int> elements;
};

// The elements are positions in the enum above, so mbYesNoCancel holds 0, 1 and 3, and
// mbYesAllNoAllCancel holds 0, 1, 3, 8 and 9. Inserting a name into the enum shifts the elements
// of these sets.
const TSetConst kButtonSets[] = {
    {"mbYesNoCancel", {mbYes, mbNo, mbCancel}}, {"mbYesAllNoAllCancel", {mbYes, mbNo, mbCancel, mbNoToAll, mbYesToAll}},
    {"mbOKCancel", {mbOK, mbCancel}},           {"mbAbortRetryIgnore", {mbAbort, mbRetry, mbIgnore}},
    {"mbAbortIgnore", {mbAbort, mbIgnore}},
};

} // namespace

// Order matters here: a type has to be declared before a constant that names it.
void CompRegisterConstants(pascal::TPSPascalCompiler& x) {
    // A name's position is its ordinal, so tkUnknown is 0, tkInteger 1 and tkClass 7. A name added
    // anywhere but at the end renumbers those after it.
    x.AddTypeS(
        QStringLiteral("TTypeKind"),
        QStringLiteral("(tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat,tkString, tkSet, tkClass, tkMethod, "
                       "tkWChar, tkLString, tkWString,tkVariant, tkArray, tkRecord, tkInterface, tkInt64, "
                       "tkDynArray, tkUString,tkClassRef, tkPointer, tkProcedure, tkBoolean);"));
    // Carriage return plus line feed on every platform, so scripts build the same text everywhere.
    x.AddConstantN(QStringLiteral("sLineBreak"), QStringLiteral("String"), Value::fromStr(QStringLiteral("\r\n")));
    // The largest signed 32-bit value, 2^31 - 1.
    x.AddConstantN(QStringLiteral("MaxInt"), QStringLiteral("Integer"), Value::fromInt(2147483647));
    x.AddType(QStringLiteral("ustring"), pascal::btString);
    x.AddType(QStringLiteral("TCaption"), pascal::btString);
    // the framework's shortcut code of menu items and actions
    if (!x.FindType(QStringLiteral("TShortCut"))) x.AddTypeS(QStringLiteral("TShortCut"), QStringLiteral("Word"));
    // Declared as SmallInt, a signed 16-bit type, which holds the whole table from -22 to 0.
    for (const TIntConst& c : kCursors)
        x.AddConstantN(QString::fromLatin1(c.name), QStringLiteral("SmallInt"), Value::fromInt(c.value));
    x.AddConstantN(QStringLiteral("MaxCustomColors"), QStringLiteral("LongInt"), Value::fromInt(16));
    // The dialog types go in before the button sets below, which are constants of type
    // TMsgDlgButtons.
    for (const auto& [name, text] : psimports::DialogTypeDeclarations())
        x.AddTypeS(QString::fromLatin1(name), QString::fromLatin1(text));
    for (const TSetConst& s : kButtonSets) {
        // A new set for each constant, so no two constants share their elements.
        auto* set = new pascal::SetData;
        for (int e : s.elements)
            set->add(e);
        x.AddConstantN(QString::fromLatin1(s.name), QStringLiteral("TMsgDlgButtons"), Value::fromSet(set));
    }
    for (const TIntConst& c : kIntegers)
        x.AddConstantN(QString::fromLatin1(c.name), QStringLiteral("Integer"), Value::fromInt(c.value));
}

} // namespace scripting
