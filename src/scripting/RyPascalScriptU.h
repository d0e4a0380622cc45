#pragma once
// TRyPascalScript: the host of user scripts. It prepares a script with its own directives, compiles it with the
// family's imports and the host routines, runs its empty main block, feeds host variables in, keeps the
// process-wide list of live hosts (script messages between hosts) and the global store, and handles message
// 5142 for deferred work. Scripts never see addresses: objects, string cells and posted calls are named by
// handles of tables that know when an entry is gone.

#include "general/RyGenelU.h"
#include "platform/pascal/PsScript.h"
#include "platform/pascal/PsTypes.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ExtCtrls.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QPoint;

namespace db {
class TADConnection;
class TColumn;
class TDataSet;
class TField;
} // namespace db

namespace scripting {

class TRyPascalScript;

constexpr unsigned WM_OZELISLEMLER = 5142;

struct TCompileResult {
    bool Compile = false; // compiled and the main block ran
    QString HataMsg;      // error texts, CR LF between them
    quint32 Pos = 0, Row = 0, Col = 0;
};

enum TVType { VtObject, VtString, VtInteger, VtInt64, VtExtended, VtPointer };

class TVariable {
public:
    QString Name;
    TVType VariableType = VtString;
    QVariant DefValue;
    QPointer<QObject> DefValueObject;
    QString ObjectClassName;
    void* Data = nullptr;       // host memory of VtPointer
    quint8 PointerDataType = 0; // the engine's base-type code of VtPointer
};

enum TPSOpT { opConst, opVar, opProcedure, opFunction, opType };

class TPSOperation {
public:
    TPSOpT OpType = opConst;
    QString ConstName, ConstType, FClassName, VarName, VarType, MethodName, MethodParams, ResultType;
};

// One "{$CompFinder form, component, class[, variable]}" directive.
class TRyFormVariable {
public:
    QString FullText;
    QString FormName;
    QString CompName;
    QString VarName;
    QString CompClassName;
    int ID = 0;
};

// One entry of the process-wide store that scripts share.
class TGlobalStore {
public:
    QVariant StoreKey;
    QVariant StoreValue;
    QPointer<QObject> StoreObject; // not owned
};

// The timer of a delayed script call.
class TMyTimer : public vcl::TTimer {
    Q_OBJECT
public:
    using vcl::TTimer::TTimer;
    QString EventName;
    // Timers made and not fired yet (for tests and diagnostics).
    static QList<TMyTimer*> Pending();
};

// ---- the preprocessor (pure text work; the host runs it inside Compile) ----

// "{$FilePath}" (any case) becomes `programFolder`.
QString ReplaceFilePath(const QString& script, const QString& programFolder);
// "{$fileexists(path)}" becomes true or false; `exists` answers for a path.
QString ReplaceFileExists(const QString& script, const std::function<bool(const QString&)>& exists);
// Collects the "{$CompFinder" directives into `vars`, replaces each by its declaration and appends the generated
// procedure. Throws rtl::Exception for a directive with fewer than three items; `script` keeps the changes made
// before it.
void ReplaceCompFinder(QString& script, std::vector<std::unique_ptr<TRyFormVariable>>& vars);

// ---- the host routines' declarations ----

struct THostRoutine {
    const char* name;
    const char* declaration;
    bool openArray;
};
// Every declaration the host gives the compiler, in registration order.
const std::vector<THostRoutine>& HostRoutineDeclarations();
// Routines of the declaration list that this build leaves out, with the reason.
const std::vector<std::pair<const char*, const char*>>& HostRoutinesLeftOut();

using TScriptCompImport = std::function<void(pascal::TPSScript& Sender, pascal::TPSPascalCompiler& x)>;
using TScriptExecImport = std::function<void(pascal::TPSScript& Sender, pascal::TPSExec& se)>;
using TPSOnExceptionRy = std::function<void(const QString& AExceptText)>;
using TWMessageEvent = std::function<void(int AValue)>;

class TRyPascalScript : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool RegisterAllClass MEMBER FRegisterAllClass)
    Q_PROPERTY(bool DebugMode MEMBER FDebugMode)
    Q_PROPERTY(QString UniqueID READ UniqueID WRITE SetUniqueID)
public:
    explicit TRyPascalScript(vcl::TComponent* AOwner = nullptr);
    ~TRyPascalScript() override;

    void SetComponent(general::TRyGenelCmp* ARyGenel, vcl::TComponent* ABaseComponent);
    TCompileResult Compile(const QString& AScript);

    TVariable* AddVariable(const QString& AName, TVType AType, const QVariant& ADefValue);
    TVariable* AddVariableObject(const QString& AName, const QString& AObjectClassName, QObject* ADefValue);
    TVariable* AddVariablePointer(const QString& AName, void* AData, quint8 APointerDataType);
    void ClearVariable();
    void DefaultVaraibleYukle();

    QString UniqueID() const { return FUniqueID; }
    // Stored as ANSI text with a to z in capitals.
    void SetUniqueID(const QString& value);
    QStringList& AllClassListHash() { return FAllClassListHash; }
    void SetAllClassListHash(const QStringList& value) { FAllClassListHash = value; }
    pascal::TPSScript& PSScript() { return *FPSScript; }
    general::TRyGenelCmp* RyGenel() const { return FRyGenel; }
    vcl::TComponent* BaseComponent() const { return FBaseComponent; }
    // The host window's number (a handle of rtti::HandleOf).
    int FHWnd() const;
    // What the host lends its scripts that freeing the object would free: the object itself when the host lends it
    // (the host itself, its general and base components, the objects of its variables), else a lent object that it
    // holds as its parent or owner at any depth; nullptr when none. A script cannot free such an object.
    const QObject* LentWith(const QObject* AObject) const;

    TScriptCompImport OnScriptCompImport;
    TScriptExecImport OnScriptExecImport;
    TPSOnExceptionRy OnException;
    TWMessageEvent WMessage;
    // The script's ScriptMessage(ASenderClassName, AMessage: string; AParam: Int64; AObject: TObject).
    pascal::TPSProcHandle ScriptMessage;

    bool FRegisterAllClass = false;
    bool FDebugMode = false;
    std::vector<std::unique_ptr<TVariable>> FDefVariableList;
    std::vector<std::unique_ptr<TVariable>> FVariableList;
    std::vector<std::unique_ptr<TPSOperation>> FOperationList;
    std::vector<std::unique_ptr<TRyFormVariable>> FRyFormVariableList;
    std::vector<const QMetaObject*> RegisterClassList;

    // ---- host routines a host program may call directly ----
    QObject* ComponentToGlobalVariable(QObject* AComponent, const QString& ACompName);
    int SendScriptMessage(const QString& AReceiverClassName, const QString& AMessage, int AParam, QObject* AObject);
    int GlobalStoreAdd(const QVariant& AKey, const QVariant& AValue, QObject* AObject);
    bool GlobalStoreExists(const QVariant& AKey) const;
    QVariant GlobalStoreGetValue(const QVariant& AKey) const;
    QObject* GlobalStoreGetObject(const QVariant& AKey) const;
    bool GlobalStoreDelete(const QVariant& AKey);
    void GlobalStoreClear();
    void FreeMessageBaseComponent();
    void PostMessageCalcEvent(const QString& AEventName, QObject* ASender);
    void SetEventMethod(QObject* AObject, const QString& AEventName, const QString& AMethod);
    bool ExecNotifyEvent(QObject* AObject, const QString& AMethodName);
    QObject* ToolButtonAdd(QObject* AToolBar, const QString& AOnClickMethodName, const QString& ACaption);
    void ExecTimerEvent(int AInterval, const QString& AEventName);
    void AddLogScr(const QString& ALogType, const QString& ALogMsg);
    // Strings in host memory: cells named by handles.
    int StrToPString(int AMemAdress, const QString& AValue);
    QString PStringToStr(int AValue) const;
    QString PStringToStrAndDispose(int AValue);
    // The text of a cell up to its first NUL character.
    QString PCharToStr(int AValue) const;
    void PDispose(int AValue);

    // Numbers and texts.
    double RyMin(double A, double B) const;
    double RyMax(double A, double B) const;
    QString Base64Encode(const QString& Input) const;
    // CR and LF in the input are skipped.
    QString Base64Decode(const QString& Input) const;
    QString StringToLineText(const QStringList& AValue) const;
    QChar OrdToChar(int AKeyVal) const;
    // Files, shell and screen. A show command has no meaning for the desktop here and is not used.
    void StringSaveToFileUTF8(const QString& Str, const QString& FileName) const;
    bool ShellExec2(const QString& filename, const QString& params, int ShowCommand) const;
    // A program is started with the parameters; a document (a .pdf, a .txt) is opened with the desktop's default
    // program of its type. Waits until that program ends (the event loop runs meanwhile); true when it started.
    bool ShellExecAndWait(const QString& FileName, const QString& Params) const;
    bool ShellExecAndWait2(const QString& filename, const QString& params, int ShowCommand) const;
    int GetActiveMonitorNumber() const;
    // Data sets and fields.
    db::TField* CreateField(db::TDataSet* ADataSet, const QString& AFielTypeName, const QString& AFieldName, int ASize,
                            bool ACalcField) const;
    void FieldHassAyarla1(db::TDataSet* ADataSet, const QStringList& AFields, const QString& DisplayFormat,
                          const QString& EditFormat) const;
    void ExecSQL(db::TADConnection* Connection, const QString& ASqlStr) const;
    void TrsCommitScr(const QList<db::TDataSet*>& Query) const;
    // Forms, grids and controls.
    db::TColumn* GridColumnAdd(QObject* AGrid, const QString& AFieldName, const QString& ACaption, int AWidth) const;
    void GridColumnsCreate(QObject* AGrid, const QStringList& AFieldName, const QStringList& ACaption,
                           const QList<int>& AWidth) const;
    // The first open form of the class in screen order (the front one first), with the state code when it is
    // 0 or more; nullptr when none.
    QObject* GetFindForm(const QString& aClassName, int aFormDurumKodu) const;
    // The owned components of the class or a descendant, in their order, as the compiled script knows the
    // classes; a class it does not know raises.
    QList<QObject*> FindClassToCompList(QObject* AComponent, const QString& AClassName) const;
    void BarcodePaintQrImage(QObject* ABarcodeObj, QObject* AQrImageObj) const;
    bool YetkiKontrol(const QString& YetkiAdi, bool YetkiliyiDahilEt) const;
    // Objects carried in integers (handles, never addresses).
    int _Pobject(QObject* AObject) const;
    QObject* _PobjectToObj(int AValue) const;
    void _PobjectFree(int AValue) const;
    int _Integer(QObject* AObject) const;
    QObject* _IntegerToObject(int AValue) const;
    // Item of a list or collection; an index out of range raises EListError.
    QObject* CollItem(QObject* ACollList, int AIndex) const;
    QObject* Helper(QObject* AObject) const { return AObject; }
    void FFreeAndNil(QObject*& Obj) const;
    QPoint Point(int AX, int AY) const;

    // The store's entries (process-wide).
    static std::vector<std::unique_ptr<TGlobalStore>>& GlobalStore();
    // Hosts alive now, in the order of creation.
    static const std::vector<TRyPascalScript*>& LiveHosts();

    // A handle the host does not know, or one already freed.
    [[noreturn]] static void RaiseStaleHandle(qint64 handle);

private:
    general::TRyGenelCmp& Genel() const;
    void CompImport(pascal::TPSScript& sender, pascal::TPSPascalCompiler& x);
    // Everything the host declares before the script's own imports.
    void DeclareImports(pascal::TPSPascalCompiler& x, bool debugMode);
    void ExecImport(pascal::TPSScript& sender, pascal::TPSExec& se);
    void OnCompileHandler(pascal::TPSScript& sender);
    void OnExecuteHandler(pascal::TPSScript& sender);
    void FillOperationList(pascal::TPSPascalCompiler& x);
    void RewriteClassListHash();
    void RunPreprocessor();
    void HandleWindowMessage(vcl::TMessage& m);
    void DeclareHostRoutines(pascal::TPSPascalCompiler& x);
    void BindHostRoutines(pascal::TPSExec& x);
    template <class F> void ForEachVariable(F&& f);

    std::unique_ptr<pascal::TPSScript> FPSScript;
    QPointer<general::TRyGenelCmp> FRyGenel;
    vcl::TComponent* FBaseComponent = nullptr;
    QPointer<QObject> FBaseObject;
    QStringList FAllClassListHash;
    QString FUniqueID;
    QString FScriptText;

    struct TCallRecord {
        pascal::TPSProcHandle proc;
        QPointer<QObject> sender;
    };
    QHash<int, TCallRecord> FCallRecords;
    QHash<int, QString> FStringCells;
};

// The unit's initialisation, before any host exists: the list of live hosts, and the name scripts know
// objects of the framework's non-visual component base by ("TComponent").
void InitialiseScriptHostUnit();

} // namespace scripting
