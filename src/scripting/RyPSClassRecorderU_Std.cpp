// The fixed tables of the class recorder: standard types and constants, and the hand-written members that take
// open arrays.

#include "platform/pascal/PsCompiler.h"
#include "platform/rtti/Rtti.h"
#include "scripting/RyPSClassRecorderU.h"

#include <QMetaMethod>

namespace scripting {

using pascal::Value;

namespace {

struct TTypeDecl {
    const char* name;
    const char* text;
};

struct TIntConst {
    const char* name;
    qint64 value;
};

const TTypeDecl kDialogTypes[] = {
    {"TOpenOption",
     "( ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect, "
     "ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, "
     "ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, "
     "ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden )"},
    {"TOpenOptions", "set of TOpenOption"},
    {"TOpenOptionEx", "( ofExNoPlacesBar )"},
    {"TOpenOptionsEx", "set of TOpenOptionEx"},
    {"TFileEditStyle", "( fsEdit, fsComboBox )"},
    {"TColorDialogOption", "( cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor )"},
    {"TColorDialogOptions", "set of TColorDialogOption"},
    {"TFontDialogOption",
     "( fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, "
     "fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, "
     "fdScalableOnly, fdApplyButton )"},
    {"TFontDialogOptions", "set of TFontDialogOption"},
    {"TFontDialogDevice", "( fdScreen, fdPrinter, fdBoth )"},
    {"TPrintRange", "( prAllPages, prSelection, prPageNums )"},
    {"TPrintDialogOption", "( poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile )"},
    {"TPrintDialogOptions", "set of TPrintDialogOption"},
    {"TPageSetupDialogOption",
     "( psoDefaultMinMargins, psoDisableMargins, psoDisableOrientation, psoDisablePagePainting, psoDisablePaper, "
     "psoDisablePrinter, psoMargins, psoMinMargins, psoShowHelp, psoWarning, psoNoNetworkButton )"},
    {"TPageSetupDialogOptions", "set of TPageSetupDialogOption"},
    {"TPrinterKind", "( pkDotMatrix, pkHPPCL )"},
    {"TPageType", "( ptEnvelope, ptPaper )"},
    {"TPageMeasureUnits", "( pmDefault, pmMillimeters, pmInches )"},
    {"TFindOption",
     "( frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase, frDisableMatchCase, "
     "frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp )"},
    {"TFindOptions", "set of TFindOption"},
    {"TMsgDlgType", "( mtWarning, mtError, mtInformation, mtConfirmation, mtCustom )"},
    {"TMsgDlgBtn", "( mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp )"},
    {"TMsgDlgButtons", "set of TMsgDlgBtn"},
};

const TIntConst kCursors[] = {
    {"crDefault", 0},   {"crNone", -1},       {"crArrow", -2},    {"crCross", -3},    {"crIBeam", -4},
    {"crSize", -22},    {"crSizeNESW", -6},   {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},
    {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},
    {"crVSplit", -15},  {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19},
    {"crHelp", -20},    {"crHandPoint", -21}, {"crSizeAll", -22},
};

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

struct TSetConst {
    const char* name;
    std::initializer_list<int> elements;
};

const TSetConst kButtonSets[] = {
    {"mbYesNoCancel", {mbYes, mbNo, mbCancel}}, {"mbYesAllNoAllCancel", {mbYes, mbNo, mbCancel, mbNoToAll, mbYesToAll}},
    {"mbOKCancel", {mbOK, mbCancel}},           {"mbAbortRetryIgnore", {mbAbort, mbRetry, mbIgnore}},
    {"mbAbortIgnore", {mbAbort, mbIgnore}},
};

struct THandWritten {
    const char* className; // the C++ class, compared exactly
    const char* name;
    const char* declaration;
};

const THandWritten kHandWritten[] = {
    {"core::TRyXML", "NodeExists", "function NodeExists(ANodes : Array Of String) : Boolean;"},
    {"core::TRyXML", "GetValue", "function GetValue(ANodes : Array Of String; ANodeName: String) : string;"},
    {"core::TRyXML", "SetValue",
     "function SetValue(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;"},
    {"core::TRyXML", "AddNode", "function AddNode(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;"},
    {"general::TRyGenelCmp", "AliasReplace",
     "Procedure AliasReplace(Ds: TDataSet; TableName, AliasName: Array Of String);"},
    {"general::TRyGenelCmp", "AliasReplaceStr",
     "Function AliasReplaceStr(SQLStr : String; TableName, AliasName: Array Of String) : String;"},
    {"general::TRyGenelCmp", "GriddeAlanSaklaA",
     "Procedure GriddeAlanSaklaA(Grid: TRyRxDBGrid; Alan : Array Of String; Vsb: Boolean);"},
    {"general::TRyGenelCmp", "GriddeAlanSil", "Procedure GriddeAlanSil(Grid: TRyRxDBGrid; Alan : Array Of String);"},
    {"general::TRyGenelCmp", "DsLocate",
     "Function DsLocate(Ds: TDataSet; FieldName: String; Value: Array Of Variant;  DataSetYenile: Boolean): Boolean;"},
    {"general::TRyGenelCmp", "AssignDsRecord",
     "Procedure AssignDsRecord(SourceDs, DestDs: TDataSet; NotFieldName: array of String);"},
    {"general::TRyGenelCmp", "DuplicateDsRecord",
     "Procedure DuplicateDsRecord(Ds : TDataSet; NotFieldName: array of String);"},
    {"general::TRyGenelCmp", "ActiveAssignDsRecord",
     "Procedure ActiveAssignDsRecord(Connection: TObject;SourceDs:TRyAdQuery;DestSql:String;NotFieldName: Array Of "
     "String);"},
    {"general::TRyGenelCmp", "JvCalcHassAyarla",
     "Procedure JvCalcHassAyarla(JvCalc: Array Of TJvCustomCalcEdit;  DisplayFormat: String; DecimalPlaces: Integer)"},
    {"general::TRyGenelCmp", "FieldHassAyarla",
     "Procedure FieldHassAyarla(Field: Array Of TField;  DisplayFormat, EditFormat: String);"},
    {"general::TRyGenelCmp", "SQLInsertEkle",
     "Procedure SQLInsertEkle(SList: TStringList; Table: String; Field: Array Of String; Value: Array Of String);"},
    {"general::TRyGenelCmp", "TrsCommitA",
     "Procedure TrsCommitA(Connection: TAdCustomConnection;   Query: Array Of TRyAdQuery; SQLList: Array Of "
     "TStringList;  CursorChange : Boolean; Commit : Boolean);"},
    {"general::TRyGenelCmp", "TrsCommitA1",
     "Procedure TrsCommitA1(Connection: TAdCustomConnection; Query: Array Of TRyAdQuery; SQLList: Array Of "
     "TStringList;  CursorChange : Boolean; Commit : Boolean);"},
    {"general::TRyGenelCmp", "TrsCommitB",
     "Procedure TrsCommitB(Connection: TAdCustomConnection; Query: Array Of TRyAdQuery; SQLList: Array Of "
     "TStringList; MhConnection : TADCustomConnection; MhList : TStringList);"},
    {"general::TRyGenelCmp", "TrsRollbackA", "Procedure TrsRollbackA(Query: Array Of TRyAdQuery);"},
    {"general::TRyGenelCmp", "SQLCalistirScr",
     "Function SQLCalistirScr(Connection: TAdCustomConnection;  List: Array Of TStringList; Commit: Boolean; "
     "CommandEndChar : String; CursorChange : Boolean): Boolean;"},
    {"general::TRyGenelCmp", "FormClose_DsKontrolArray",
     "Function FormClose_DsKontrolArray(Ds : Array of TDataSet) : Boolean;"},
    {"general::TRyGenelCmp", "RyIn", "Function RyIn(Value: String; InValue: Array Of String): Boolean;"},
    {"general::TRyGenelCmp", "OzelDiyalog",
     "Function OzelDiyalog(ABaslik, AMesaj : String; ABtnCaption : Array Of String; ADlgType: TMsgDlgType; AButtons: "
     "TMsgDlgButtons; ADefaultButton: TMsgDlgBtn): Integer;"},
    {"core::TRyXMLNode", "FindNodeParent", "function FindNodeParent(ANodeName: Array of String): TRyXMLNode;"},
};

// The class's own invokable method of that name.
QMetaMethod ownMethod(TClass cls, const char* name) {
    for (int i = cls->methodOffset(); i < cls->methodCount(); ++i)
        if (cls->method(i).name() == name) return cls->method(i);
    return QMetaMethod();
}

} // namespace

void CompRegisterConstants(pascal::TPSPascalCompiler& x) {
    x.AddTypeS(
        QStringLiteral("TTypeKind"),
        QStringLiteral("(tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat,tkString, tkSet, tkClass, tkMethod, "
                       "tkWChar, tkLString, tkWString,tkVariant, tkArray, tkRecord, tkInterface, tkInt64, "
                       "tkDynArray, tkUString,tkClassRef, tkPointer, tkProcedure, tkBoolean);"));
    x.AddConstantN(QStringLiteral("sLineBreak"), QStringLiteral("String"), Value::fromStr(QStringLiteral("\r\n")));
    x.AddConstantN(QStringLiteral("MaxInt"), QStringLiteral("Integer"), Value::fromInt(2147483647));
    x.AddType(QStringLiteral("ustring"), pascal::btString);
    x.AddType(QStringLiteral("TCaption"), pascal::btString);
    for (const TIntConst& c : kCursors)
        x.AddConstantN(QString::fromLatin1(c.name), QStringLiteral("SmallInt"), Value::fromInt(c.value));
    x.AddConstantN(QStringLiteral("MaxCustomColors"), QStringLiteral("LongInt"), Value::fromInt(16));
    for (const TTypeDecl& t : kDialogTypes)
        x.AddTypeS(QString::fromLatin1(t.name), QString::fromLatin1(t.text));
    for (const TSetConst& s : kButtonSets) {
        auto* set = new pascal::SetData;
        for (int e : s.elements)
            set->add(e);
        x.AddConstantN(QString::fromLatin1(s.name), QStringLiteral("TMsgDlgButtons"), Value::fromSet(set));
    }
    for (const TIntConst& c : kIntegers)
        x.AddConstantN(QString::fromLatin1(c.name), QStringLiteral("Integer"), Value::fromInt(c.value));
}

void AddHandWrittenMethods(TClass AClass, TOwnedList<TMethods>& Methods) {
    if (!AClass) return;
    for (const THandWritten& row : kHandWritten) {
        if (qstrcmp(AClass->className(), row.className) != 0) continue;
        const QMetaMethod method = ownMethod(AClass, row.name);
        if (!method.isValid()) continue; // the class does not offer it
        auto m = std::make_unique<TMethods>();
        m->Default = true;
        m->MethodKind = mkFunction;
        m->MethodName = QString::fromLatin1(row.name);
        m->MethodFullName = QString::fromLatin1(row.declaration);
        m->CodeAddress = binding::MethodInvoker(method);
        Methods.push_back(std::move(m));
    }
}

} // namespace scripting
