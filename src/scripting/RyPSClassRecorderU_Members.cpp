// The hand-written members: methods of the family's classes that reflection cannot describe (open arrays, var
// parameters, objects of classes their headers only name, pictures, records, parameters that live in their
// query, script procedures as events), each with its declaration and a call of the C++ method that takes the
// arguments in the declared order.

#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdQuery.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "platform/db/ADStoredProc.h"
#include "platform/db/ADTransaction.h"
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/pascal_imports/GraphicsObjects.h"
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
    // The name alone, as hasOwnMethod looks it up and as CallNamed receives it. It has to match
    // the name inside the declaration, or the duplicate check would search for a different member
    // than the one being registered.
    const char* name;
    // Positions count single parameters from 0, not groups: in "Ds: TDataSet; TableName,
    // AliasName: Array Of String" Ds is 0, TableName 1 and AliasName 2.
    const char* declaration;
    // Copied to ParamsList, which CompRegisterClass walks right before it registers the method, so
    // that the declaration finds these names known to the compiler.
    std::vector<TClass> classes; // classes the declaration names that the recorder declares first
    pascal::NativeFn call;
};

// The script's object as the C++ class a row needs. A null object and one of another class both
// end in the cast giving null, and so in the same error, which names the expected class. The
// dereference below relies on raiseError not returning.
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
    // A value that holds no set data gives a null pointer here and ends as an empty list rather
    // than an error.
    const pascal::SetData* s = set.set();
    // The walk goes by ordinal, so the order in which the script wrote the buttons has no effect:
    // a set of ordinals 3 and 0 yields mrYes, then mrCancel. Ordinals above 10 have no table entry
    // and are left out.
    for (int b = 0; b < int(std::size(kButtonResults)); ++b)
        if (s && s->has(b)) out << kButtonResults[b];
    return out;
}

// The range is tested on the 64-bit value before it is used as an index. 3 gives mrCancel, while
// -1 and 11 fall outside the table's 0 to 10 and give mrNone.
int buttonResult(qint64 button) {
    return button >= 0 && button < qint64(std::size(kButtonResults)) ? kButtonResults[button] : vcl::mrNone;
}

// The classes that several rows name in their declarations, held as meta-object addresses, the
// form in which CompRegisterClass takes a class.
const TClass kDataSet = &db::TDataSet::staticMetaObject;
const TClass kQuery = &data::TRyAdQuery::staticMetaObject;
const TClass kGrid = &data::TRYRXDBGrid::staticMetaObject;
const TClass kField = &db::TField::staticMetaObject;

// The table is built on the first call and the same list is returned from then on. Each row's call
// unpacks the arguments by position, runs the C++ method and wraps its result, with None() for a
// procedure. C++ does not fix the order in which the arguments of one call are evaluated, so a row
// where the order matters has to read them into locals first.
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
             // The declaration writes TRyRxDBGrid and the C++ class is TRYRXDBGrid; Pascal
             // identifiers ignore case, so the spelling makes no difference to a script.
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
             // Source and destination have the same C++ type, so swapping positions 0 and 1 would
             // still compile and would copy the record the wrong way.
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
             // Connection is declared as TObject, so the script compiler accepts an object of any
             // class there; the narrowing to vcl::TComponent takes place here, at run time.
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
             // The elements are taken as plain QObject pointers. The row lists no classes, so it
             // does not itself get TJvCustomCalcEdit declared ahead of the method.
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
             // CursorChange and Commit are both Boolean and stand side by side; exchanging 3 and 4
             // would compile and silently change whether the work is committed.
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
             // Converted before the loops below because a bad element may raise an error. Raised
             // after take(), it would leave raw list pointers that neither the script nor the
             // callee owns.
             const QList<data::TRyAdQuery*> queries = ObjItems<data::TRyAdQuery>(c, 1);
             // the call frees the lists: only lists the script made, handed over
             for (const Value& v : Items(c, 2)) {
                 // The first pass only inspects. A value with no host, a host of another kind or a
                 // list its host does not own stops the call before any take(), so the script
                 // either hands over the whole array or keeps all of it.
                 auto* h = dynamic_cast<psimports::StringsHost*>(pascal::HostOf(v));
                 if (!h || !h->owns())
                     throw rtl::EInvalidOperation(
                         QStringLiteral("TrsCommitA1: yalnızca scriptin oluşturduğu listeler verilebilir."));
             }
             QList<rtl::TStringList*> lists;
             // The static_cast relies on the first pass having checked every element with
             // dynamic_cast. A null from take() is skipped, so the callee gets no null list,
             // though it may get fewer lists than the script's array has elements.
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
             // The C++ method takes the dialog type first, so the arguments are reordered here: 3,
             // then 0, 1, 2, 4, 5. Buttons arrive as TMsgDlgBtn ordinals and leave as modal
             // results, so a default button of ordinal 1 is passed on as mrNo.
             return Int(genel(c).OzelDiyalog(vcl::TMsgDlgType(I(c, 3)), S(c, 0), S(c, 1), StrItems(c, 2),
                                             buttonResults(c[4]), buttonResult(I(c, 5))));
         }},

        // ---- the general component: its other operations that reflection cannot describe ----
        {"general::TRyGenelCmp",
         "StringsVeriAktar",
         "procedure StringsVeriAktar(Connection: TObject; SqlStr: String; Strings: Array Of TStrings; BosSatir: "
         "Boolean);",
         {},
         [](NativeCall& c) {
             // The element type is spelled out because this declaration takes TStrings, the base
             // class, where the other rows declare TStringList and use the helper's default.
             genel(c).StringsVeriAktar(OA<vcl::TObjectComponent>(c, 0), S(c, 1), StringListItems<rtl::TStrings>(c, 2),
                                       B(c, 3));
             return None();
         }},
        {"general::TRyGenelCmp",
         "DataSetAcInt",
         "function DataSetAcInt(Ds: TDataSet; ParamValue: Array Of Variant): Boolean;",
         {kDataSet},
         [](NativeCall& c) { return Bool(genel(c).DataSetAcInt(OA<db::TDataSet>(c, 0), VariantItems(c, 1))); }},
        {"general::TRyGenelCmp",
         "DataSetClone",
         "function DataSetClone(ASourceDS, ATargetDS: TDataSet; AllRecord, AutoPost: Boolean; ANotFields: Array Of "
         "String): TDataSet;",
         {kDataSet},
         [](NativeCall& c) {
             // OptOA can yield null, as the test in the CreateXMLToDataSet row shows, so the C++
             // method has to cope with a missing target data set. The source is read with OA
             // instead.
             return Obj(c, genel(c).DataSetClone(OA<db::TDataSet>(c, 0), OptOA<db::TDataSet>(c, 1), B(c, 2), B(c, 3),
                                                 StrItems(c, 4)));
         }},

        {"general::TRyGenelCmp",
         "SQLCalistirScrIB",
         "Function SQLCalistirScrIB(Trs: TIBTransaction; List: Array Of TStringList; Commit: Boolean; CommandEndChar "
         ": String; CursorChange : Boolean): Boolean;",
         {&db::TADTransaction::staticMetaObject},
         [](NativeCall& c) {
             // What the script calls TIBTransaction is taken as a db::TADTransaction, which is
             // also the class the row has declared first.
             return Bool(genel(c).SQLCalistirScrIB(OA<db::TADTransaction>(c, 0), StringListItems(c, 1), B(c, 2),
                                                   S(c, 3), B(c, 4)));
         }},
        // a parameter lives in its procedure: the script's TParam follows it there by name
        {"general::TRyGenelCmp",
         "ParamByName",
         "function ParamByName(Proc: TADStoredProc; ParamName: String): TParam;",
         {&db::TADStoredProc::staticMetaObject},
         [](NativeCall& c) {
             // Kept in a local because it is used twice: for the lookup and as the owner that
             // WrapParam ties the parameter to. Both have to be the same procedure.
             auto* proc = OA<db::TADStoredProc>(c, 0);
             return psimports::WrapParam(c, proc, &genel(c).ParamByName(proc, S(c, 1)));
         }},
        {"general::TRyGenelCmp",
         "GridXY",
         "function GridXY(Grid: TDBGrid; ScreenPosition: Boolean): TPoint;",
         {&db::TDBGrid::staticMetaObject},
         [](NativeCall& c) {
             // The point goes back as an aggregate with the fields in TPoint's order, X at 0 and Y
             // at 1: a result of (12, 40) becomes the items 12 and 40.
             const QPoint p = genel(c).GridXY(OA<db::TDBGrid>(c, 0), B(c, 1));
             auto* a = new pascal::ArrayData;
             a->items = {Int(p.x()), Int(p.y())};
             return Value::fromAgg(a);
         }},
        // the event takes the script procedure given (nil clears it)
        {"general::TRyGenelCmp",
         "DataSetFirstBitir",
         "procedure DataSetFirstBitir(Ds: TDataSet; OnAfterScroll: TDataSetNotifyEvent; CallAfterScroll: Boolean);",
         {kDataSet},
         [](NativeCall& c) {
             const psimports::ScriptProc proc = psimports::ScriptProc::From(c, c[1]);
             std::function<void(db::TDataSet*)> handler;
             // The handler is filled only for a real procedure. Wrapping an empty one would give a
             // std::function that tests as set, and the callee could no longer tell that the
             // script passed nil.
             if (proc) handler = psimports::ScriptObjectHandler<db::TDataSet>{proc};
             genel(c).DataSetFirstBitir(OA<db::TDataSet>(c, 0), handler, B(c, 2));
             return None();
         }},
        // scripts have the family's XML component for a document: one given takes the file as well
        {"general::TRyGenelCmp",
         "CreateXMLToDataSet",
         "procedure CreateXMLToDataSet(XMLDoc: TObject; XMLName: String; DataSet: TRyMemoryData; ParentNodeName, "
         "NodeName: String; var LastXMLFile: String);",
         {&data::TRyMemoryData::staticMetaObject},
         [](NativeCall& c) {
             // A var parameter goes both ways: the script's current value is the starting value,
             // and whatever the call leaves in it is written back at the end.
             QString last = S(c, 5);
             // The document argument is always passed as null; the script's own XML component is
             // loaded separately below, once the data set's part has succeeded.
             genel(c).CreateXMLToDataSet(nullptr, S(c, 1), OA<data::TRyMemoryData>(c, 2), S(c, 3), S(c, 4), last);
             if (auto* xml = OptOA<core::TRyXML>(c, 0)) {
                 // Without the catch, an unreadable file would leave the lambda before LastXMLFile
                 // is written back, although the data set has already been processed.
                 try {
                     xml->LoadFromFile(psimports::LocalFileName(S(c, 1)));
                 } catch (const std::exception&) {
                     // as the data set's load: a document that does not read is left out
                 }
             }
             // The raw argument is examined because only a reference can be written through; for
             // any other kind the new value is dropped.
             if (c.args[5].kind() == Value::Ref) c.ref(5) = Str(last);
             return None();
         }},
        // pictures: a picture the script has (a JPEG picture, a bitmap, a TPicture) or an image control
        {"general::TRyGenelCmp",
         "ConvertToJPG",
         "procedure ConvertToJPG(ResYolu: String; JPG: TJPEGImage);",
         {},
         [](NativeCall& c) {
             // The shared pointer keeps the picture's data alive for the whole call. An argument
             // without a picture is refused before the file is touched.
             const std::shared_ptr<psimports::TGraphicData> g = psimports::GraphicOf(c[1]);
             if (!g) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TGraphic"));
             QImage loaded;
             genel(c).ConvertToJPG(S(c, 0), loaded);
             // Loading goes to a local image first, so a file that yields no image leaves the
             // script's picture as it was.
             if (!loaded.isNull()) {
                 g->Image = loaded;
                 g->Format = "JPEG";
                 // Called last, so that whatever reacts to the change finds both the new image and
                 // its format in place.
                 g->Changed();
             }
             return None();
         }},
        {"general::TRyGenelCmp",
         "SaveScaledImage",
         "function SaveScaledImage(aMaxWidth, aMaxHeight: Integer; InputFile, OutputFile: String; OutputGraphic: "
         "TObject; ShowException: Boolean): Boolean;",
         {},
         [](NativeCall& c) {
             QImage scaled;
             // Null when the argument is no QObject, which is how a script picture is told from an
             // image control further down.
             QObject* control = O(c, 4);
             const bool ok =
                 genel(c).SaveScaledImage(int(I(c, 0)), int(I(c, 1)), S(c, 2), S(c, 3), control, B(c, 5), &scaled);
             // an image control took it already; a picture of the script takes it here
             if (ok && !control)
                 if (const std::shared_ptr<psimports::TGraphicData> g = psimports::GraphicOf(c[4])) {
                     g->Image = scaled;
                     g->Changed();
                 }
             // An argument that is neither control nor picture is no error: nothing is stored and
             // the method's own result is still returned.
             return Bool(ok);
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
    // Case is ignored as in Pascal, so "dslocate" counts as DsLocate. Only the name is compared,
    // so an overload with other parameters counts as already present.
    for (const pascal::MethodInfo& m : cls->methods)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

// Appends the table's rows for exactly this class, in table order. It does not look at what
// Methods already holds, so a second call for the same list would add every row again.
void AddHandWrittenMethods(TClass AClass, TOwnedList<TMethods>& Methods) {
    if (!AClass) return;
    for (const TMemberRow& row : rows()) {
        if (qstrcmp(AClass->className(), row.className) != 0) continue;
        auto m = std::make_unique<TMethods>();
        m->Default = true;
        // Procedures get mkFunction as well, the declaration being what tells them apart. No
        // ReturnClass is set here, so a class that a result needs has to be in the row's classes,
        // as TRyXMLNode is for FindNodeParent.
        m->MethodKind = mkFunction;
        m->MethodName = QString::fromLatin1(row.name);
        m->MethodFullName = QString::fromLatin1(row.declaration);
        // The captures are copies because the closure is kept in CodeAddress and runs long after
        // this loop. The inner lambda may capture by reference, since it serves only the call in
        // progress.
        m->CodeAddress = [call = row.call, name = m->MethodName, declaration = m->MethodFullName](NativeCall& c) {
            return CallNamed(name, declaration, [&] { return call(c); });
        };
        // A row may list its own class: when CompRegisterClass reaches TRyXMLNode again through
        // FindNodeParent, the class has already been added and the nested call returns at once.
        m->ParamsList = row.classes;
        Methods.push_back(std::move(m));
    }
}

// Completes classes the compiler got from elsewhere, such as an import. CompRegisterClass returns
// early for a class that is already known, so its recorded members would otherwise be missing. It
// has to run after those classes are declared, and it declares no parameter classes itself.
void CompRegisterHandWrittenMembers(pascal::TPSPascalCompiler& Compiler) {
    for (const auto& d : ClassInfoList()) {
        pascal::ClassInfo* cls = Compiler.FindClass(ScriptClassName(d->FClass));
        // A recorded class the compiler does not know is passed over, not declared here.
        if (!cls) continue;
        for (const auto& m : d->Methods)
            if (!hasOwnMethod(cls, m->MethodName)) Compiler.RegisterMethod(cls, m->MethodFullName, m->CodeAddress);
        // Properties and fields need no check at this point, as CompRegisterMembers skips the
        // names the class already has.
        CompRegisterMembers(Compiler, cls, *d);
    }
}

} // namespace scripting
