// The hand-written members: methods of the family's classes that reflection cannot describe (open arrays, var
// parameters, objects of classes their headers only name), each with its declaration and a call of the C++
// method that takes the arguments in the declared order.

#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Types.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU_Args.h"

namespace scripting {

using namespace args;

namespace {

struct TMemberRow {
    const char* className; // the C++ class, compared exactly
    const char* name;
    const char* declaration;
    std::vector<TClass> classes; // classes the declaration names that the recorder declares first
    pascal::NativeFn call;
};

template <class C> C& self(NativeCall& c) {
    auto* o = dynamic_cast<C*>(pascal::QObjectOf(c.self));
    if (!o) c.exec->raiseError(pascal::erNullPointer, rtti::ClassName(&C::staticMetaObject));
    return *o;
}

general::TRyGenelCmp& genel(NativeCall& c) {
    return self<general::TRyGenelCmp>(c);
}

// The modal results of the message dialog's buttons, by their ordinal in TMsgDlgBtn (help has none).
constexpr int kButtonResults[] = {vcl::mrYes,      vcl::mrNo,         vcl::mrOk,     vcl::mrCancel,
                                  vcl::mrAbort,    vcl::mrRetry,      vcl::mrIgnore, 8 /*mrAll*/,
                                  9 /*mrNoToAll*/, 10 /*mrYesToAll*/, vcl::mrNone};

// The results of the buttons of a TMsgDlgButtons set, in the order of their ordinals.
QList<int> buttonResults(const Value& set) {
    QList<int> out;
    const pascal::SetData* s = set.set();
    for (int b = 0; b < int(std::size(kButtonResults)); ++b)
        if (s && s->has(b)) out << kButtonResults[b];
    return out;
}

int buttonResult(qint64 button) {
    return button >= 0 && button < qint64(std::size(kButtonResults)) ? kButtonResults[button] : vcl::mrNone;
}

const TClass kDataSet = &db::TDataSet::staticMetaObject;
const TClass kQuery = &data::TRyAdQuery::staticMetaObject;
const TClass kGrid = &data::TRYRXDBGrid::staticMetaObject;
const TClass kField = &db::TField::staticMetaObject;

const std::vector<TMemberRow>& rows() {
    static const std::vector<TMemberRow> list = {
        // ---- the XML component ----
        {"core::TRyXML",
         "NodeExists",
         "function NodeExists(ANodes : Array Of String) : Boolean;",
         {},
         [](NativeCall& c) { return Bool(self<core::TRyXML>(c).NodeExists(StrItems(c, 0))); }},
        {"core::TRyXML",
         "GetValue",
         "function GetValue(ANodes : Array Of String; ANodeName: String) : string;",
         {},
         [](NativeCall& c) { return Str(self<core::TRyXML>(c).GetValue(StrItems(c, 0), S(c, 1))); }},
        {"core::TRyXML",
         "SetValue",
         "function SetValue(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;",
         {},
         [](NativeCall& c) { return Bool(self<core::TRyXML>(c).SetValue(StrItems(c, 0), S(c, 1), S(c, 2))); }},
        {"core::TRyXML",
         "AddNode",
         "function AddNode(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;",
         {},
         [](NativeCall& c) { return Bool(self<core::TRyXML>(c).AddNode(StrItems(c, 0), S(c, 1), S(c, 2))); }},

        // ---- the general component ----
        {"general::TRyGenelCmp",
         "AliasReplace",
         "Procedure AliasReplace(Ds: TDataSet; TableName, AliasName: Array Of String);",
         {kDataSet},
         [](NativeCall& c) {
             genel(c).AliasReplace(OA<db::TDataSet>(c, 0), StrItems(c, 1), StrItems(c, 2));
             return None();
         }},
        {"general::TRyGenelCmp",
         "AliasReplaceStr",
         "Function AliasReplaceStr(SQLStr : String; TableName, AliasName: Array Of String) : String;",
         {},
         [](NativeCall& c) { return Str(genel(c).AliasReplaceStr(S(c, 0), StrItems(c, 1), StrItems(c, 2))); }},
        {"general::TRyGenelCmp",
         "GriddeAlanSaklaA",
         "Procedure GriddeAlanSaklaA(Grid: TRyRxDBGrid; Alan : Array Of String; Vsb: Boolean);",
         {kGrid},
         [](NativeCall& c) {
             genel(c).GriddeAlanSaklaA(OA<data::TRYRXDBGrid>(c, 0), StrItems(c, 1), B(c, 2));
             return None();
         }},
        {"general::TRyGenelCmp",
         "GriddeAlanSil",
         "Procedure GriddeAlanSil(Grid: TRyRxDBGrid; Alan : Array Of String);",
         {kGrid},
         [](NativeCall& c) {
             genel(c).GriddeAlanSil(OA<data::TRYRXDBGrid>(c, 0), StrItems(c, 1));
             return None();
         }},
        {"general::TRyGenelCmp",
         "DsLocate",
         "Function DsLocate(Ds: TDataSet; FieldName: String; Value: Array Of Variant;  DataSetYenile: Boolean): "
         "Boolean;",
         {kDataSet},
         [](NativeCall& c) {
             return Bool(genel(c).DsLocate(OA<db::TDataSet>(c, 0), S(c, 1), VariantItems(c, 2), B(c, 3)));
         }},
        {"general::TRyGenelCmp",
         "AssignDsRecord",
         "Procedure AssignDsRecord(SourceDs, DestDs: TDataSet; NotFieldName: array of String);",
         {kDataSet},
         [](NativeCall& c) {
             genel(c).AssignDsRecord(OA<db::TDataSet>(c, 0), OA<db::TDataSet>(c, 1), StrItems(c, 2));
             return None();
         }},
        {"general::TRyGenelCmp",
         "DuplicateDsRecord",
         "Procedure DuplicateDsRecord(Ds : TDataSet; NotFieldName: array of String);",
         {kDataSet},
         [](NativeCall& c) {
             genel(c).DuplicateDsRecord(OA<db::TDataSet>(c, 0), StrItems(c, 1));
             return None();
         }},
        {"general::TRyGenelCmp",
         "ActiveAssignDsRecord",
         "Procedure ActiveAssignDsRecord(Connection: TObject;SourceDs:TRyAdQuery;DestSql:String;NotFieldName: Array Of "
         "String);",
         {kQuery},
         [](NativeCall& c) {
             genel(c).ActiveAssignDsRecord(OA<vcl::TComponent>(c, 0), OA<data::TRyAdQuery>(c, 1), S(c, 2),
                                           StrItems(c, 3));
             return None();
         }},
        {"general::TRyGenelCmp",
         "JvCalcHassAyarla",
         "Procedure JvCalcHassAyarla(JvCalc: Array Of TJvCustomCalcEdit;  DisplayFormat: String; DecimalPlaces: "
         "Integer)",
         {},
         [](NativeCall& c) {
             genel(c).JvCalcHassAyarla(ObjItems<QObject>(c, 0), S(c, 1), int(I(c, 2)));
             return None();
         }},
        {"general::TRyGenelCmp",
         "FieldHassAyarla",
         "Procedure FieldHassAyarla(Field: Array Of TField;  DisplayFormat, EditFormat: String);",
         {kField},
         [](NativeCall& c) {
             genel(c).FieldHassAyarla(ObjItems<db::TField>(c, 0), S(c, 1), S(c, 2));
             return None();
         }},
        {"general::TRyGenelCmp",
         "SQLInsertEkle",
         "Procedure SQLInsertEkle(SList: TStringList; Table: String; Field: Array Of String; Value: Array Of String);",
         {},
         [](NativeCall& c) {
             genel(c).SQLInsertEkle(NeedStringList(c, 0), S(c, 1), StrItems(c, 2), StrItems(c, 3));
             return None();
         }},
        {"general::TRyGenelCmp",
         "TrsCommitA",
         "Procedure TrsCommitA(Connection: TAdCustomConnection;   Query: Array Of TRyAdQuery; SQLList: Array Of "
         "TStringList;  CursorChange : Boolean; Commit : Boolean);",
         {kQuery},
         [](NativeCall& c) {
             genel(c).TrsCommitA(Conn(c, 0), ObjItems<data::TRyAdQuery>(c, 1), StringListItems(c, 2), B(c, 3), B(c, 4));
             return None();
         }},
        {"general::TRyGenelCmp",
         "TrsCommitA1",
         "Procedure TrsCommitA1(Connection: TAdCustomConnection; Query: Array Of TRyAdQuery; SQLList: Array Of "
         "TStringList;  CursorChange : Boolean; Commit : Boolean);",
         {kQuery},
         [](NativeCall& c) {
             // the arguments are checked before the lists leave the script
             db::TADConnection* connection = Conn(c, 0);
             const QList<data::TRyAdQuery*> queries = ObjItems<data::TRyAdQuery>(c, 1);
             // the call frees the lists: only lists the script made, handed over
             for (const Value& v : Items(c, 2)) {
                 auto* h = dynamic_cast<psimports::StringsHost*>(pascal::HostOf(v));
                 if (!h || !h->owns())
                     throw rtl::EInvalidOperation(
                         QStringLiteral("TrsCommitA1: yalnızca scriptin oluşturduğu listeler verilebilir."));
             }
             QList<rtl::TStringList*> lists;
             for (const Value& v : Items(c, 2))
                 if (rtl::TStringList* l = static_cast<psimports::StringsHost*>(pascal::HostOf(v))->take()) lists << l;
             genel(c).TrsCommitA1(connection, queries, lists, B(c, 3), B(c, 4));
             return None();
         }},
        {"general::TRyGenelCmp",
         "TrsCommitB",
         "Procedure TrsCommitB(Connection: TAdCustomConnection; Query: Array Of TRyAdQuery; SQLList: Array Of "
         "TStringList; MhConnection : TADCustomConnection; MhList : TStringList);",
         {kQuery},
         [](NativeCall& c) {
             genel(c).TrsCommitB(Conn(c, 0), ObjItems<data::TRyAdQuery>(c, 1), StringListItems(c, 2), OptConn(c, 3),
                                 StringListArg(c, 4));
             return None();
         }},
        {"general::TRyGenelCmp",
         "TrsRollbackA",
         "Procedure TrsRollbackA(Query: Array Of TRyAdQuery);",
         {kQuery},
         [](NativeCall& c) {
             genel(c).TrsRollbackA(ObjItems<data::TRyAdQuery>(c, 0));
             return None();
         }},
        {"general::TRyGenelCmp",
         "SQLCalistirScr",
         "Function SQLCalistirScr(Connection: TAdCustomConnection;  List: Array Of TStringList; Commit: Boolean; "
         "CommandEndChar : String; CursorChange : Boolean): Boolean;",
         {},
         [](NativeCall& c) {
             return Bool(genel(c).SQLCalistirScr(OptConn(c, 0), StringListItems(c, 1), B(c, 2), S(c, 3), B(c, 4)));
         }},
        {"general::TRyGenelCmp",
         "FormClose_DsKontrolArray",
         "Function FormClose_DsKontrolArray(Ds : Array of TDataSet) : Boolean;",
         {kDataSet},
         [](NativeCall& c) { return Bool(genel(c).FormClose_DsKontrolArray(ObjItems<db::TDataSet>(c, 0))); }},
        {"general::TRyGenelCmp",
         "RyIn",
         "Function RyIn(Value: String; InValue: Array Of String): Boolean;",
         {},
         [](NativeCall& c) { return Bool(genel(c).RyIn(S(c, 0), StrItems(c, 1))); }},
        {"general::TRyGenelCmp",
         "OzelDiyalog",
         "Function OzelDiyalog(ABaslik, AMesaj : String; ABtnCaption : Array Of String; ADlgType: TMsgDlgType; "
         "AButtons: TMsgDlgButtons; ADefaultButton: TMsgDlgBtn): Integer;",
         {},
         [](NativeCall& c) {
             return Int(genel(c).OzelDiyalog(vcl::TMsgDlgType(I(c, 3)), S(c, 0), S(c, 1), StrItems(c, 2),
                                             buttonResults(c[4]), buttonResult(I(c, 5))));
         }},

        // ---- the general component: its other operations that reflection cannot describe ----
        {"general::TRyGenelCmp",
         "StringsVeriAktar",
         "procedure StringsVeriAktar(Connection: TAdCustomConnection; SQL: String; BosSatir: Boolean; Lists: Array Of "
         "TStrings);",
         {},
         [](NativeCall& c) {
             genel(c).StringsVeriAktar(Conn(c, 0), S(c, 1), StringListItems<rtl::TStrings>(c, 3), B(c, 2));
             return None();
         }},
        {"general::TRyGenelCmp",
         "DataSetAcInt",
         "function DataSetAcInt(Ds: TDataSet; Values: Array Of Variant): Boolean;",
         {kDataSet},
         [](NativeCall& c) { return Bool(genel(c).DataSetAcInt(OA<db::TDataSet>(c, 0), VariantItems(c, 1))); }},
        {"general::TRyGenelCmp",
         "DataSetClone",
         "function DataSetClone(ASourceDS, ATargetDS: TDataSet; ANotFields: Array Of String; AllRecord, AutoPost: "
         "Boolean): TDataSet;",
         {kDataSet},
         [](NativeCall& c) {
             return Obj(c, genel(c).DataSetClone(OA<db::TDataSet>(c, 0), OptOA<db::TDataSet>(c, 1), B(c, 3), B(c, 4),
                                                 StrItems(c, 2)));
         }},

        // ---- the XML node ----
        {"core::TRyXMLNode",
         "FindNodeParent",
         "function FindNodeParent(ANodeName: Array of String): TRyXMLNode;",
         {&core::TRyXMLNode::staticMetaObject},
         [](NativeCall& c) { return Obj(c, self<core::TRyXMLNode>(c).FindNodeParent(StrItems(c, 0))); }},
    };
    return list;
}

// The class's own member of that name, as the compiler has it.
bool hasOwnMethod(const pascal::ClassInfo* cls, const QString& name) {
    for (const pascal::MethodInfo& m : cls->methods)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

void AddHandWrittenMethods(TClass AClass, TOwnedList<TMethods>& Methods) {
    if (!AClass) return;
    for (const TMemberRow& row : rows()) {
        if (qstrcmp(AClass->className(), row.className) != 0) continue;
        auto m = std::make_unique<TMethods>();
        m->Default = true;
        m->MethodKind = mkFunction;
        m->MethodName = QString::fromLatin1(row.name);
        m->MethodFullName = QString::fromLatin1(row.declaration);
        m->CodeAddress = [call = row.call, name = m->MethodName, declaration = m->MethodFullName](NativeCall& c) {
            return CallNamed(name, declaration, [&] { return call(c); });
        };
        m->ParamsList = row.classes;
        Methods.push_back(std::move(m));
    }
}

void CompRegisterHandWrittenMembers(pascal::TPSPascalCompiler& Compiler) {
    for (const auto& d : ClassInfoList()) {
        pascal::ClassInfo* cls = Compiler.FindClass(ScriptClassName(d->FClass));
        if (!cls) continue;
        for (const auto& m : d->Methods)
            if (!hasOwnMethod(cls, m->MethodName)) Compiler.RegisterMethod(cls, m->MethodFullName, m->CodeAddress);
    }
}

} // namespace scripting
