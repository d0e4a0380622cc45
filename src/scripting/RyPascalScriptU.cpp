// The script host: construction, compile with its registrations, host variables, debug mode, the live hosts, the
// global store, script messages and the host window (message 5142).

#include "scripting/RyPascalScriptU.h"

#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/pascal/PsDll.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtti/ObjectHandles.h"
#include "platform/rtti/Rtti.h"
#include "platform/vcl/Messages.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU_Host.h"
#include "scripting/RyPsHelperU.h"
#include "scripting/uPSC_dateutils.h"
#include "scripting/uPSI_JSON.h"
#include "scripting/uPSR_dateutils.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <functional>
#include <memory>

namespace scripting {

using pascal::Value;

namespace {

// A list of plain pointers that owns nothing: the constructor adds a host and the destructor takes
// it out. As a function-local static it is ready on first use, whatever the order in which other
// statics are set up.
std::vector<TRyPascalScript*>& liveHosts() {
    static std::vector<TRyPascalScript*> hosts;
    return hosts;
}

// Returns the pointer itself by reference so that callers can fill it. It is null until a host is
// constructed or GlobalStore is called, hence the null test at both places.
std::unique_ptr<std::vector<std::unique_ptr<TGlobalStore>>>& globalStore() {
    static std::unique_ptr<std::vector<std::unique_ptr<TGlobalStore>>> store;
    return store;
}

// The form UniqueID and receiver names are compared in: ANSI text with a to z in capitals.
QString ansiUpper(const QString& s) {
    // Works on bytes and touches just a to z, so "Form1" becomes "FORM1" while a letter such as ş
    // keeps its case. Both sides of a comparison have to pass through here.
    QByteArray bytes = rtl::UnicodeToAnsi(s);
    for (char& ch : bytes)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return rtl::AnsiToUnicode(bytes);
}

// The type name under which a pointer variable is declared at compile time. OnExecuteHandler casts
// the same code to pascal::BaseType, so the two must agree. An unlisted code gives null, which
// fromLatin1 turns into an empty name.
const char* pointerTypeName(quint8 code) {
    switch (code) {
    case 1:
        return "Boolean";
    case 4:
        return "SmallInt";
    case 6:
        return "Integer";
    case 7:
        return "Single";
    case 8:
        return "Double";
    case 9:
        return "Extended";
    case 10:
        return "String";
    case 13:
        return "Pointer";
    case 16:
        return "Variant";
    case 17:
        return "Int64";
    case 19:
        return "WideString";
    default:
        return nullptr;
    }
}

// Names that ForEachVariable passes over in any letter case, so that they are neither declared nor
// given a value.
bool skippedVariable(const QString& name) {
    const QString n = name.toUpper();
    return n == QLatin1String("DSEDIT") || n == QLatin1String("DSINSERT") || n == QLatin1String("DSBROWSE");
}

QString typeName(const pascal::Type* t) {
    return t ? t->displayName() : QString();
}

// Whether freeing `holder` frees `object`: it is the object's Qt parent or its component owner, at any depth.
bool FreedWith(const QObject* object, const QObject* holder) {
    // Also ends the recursion: the walk reaches null above an object that has no parent or owner.
    if (!object) return false;
    const QObject* parent = object->parent();
    // The cast is needed because ComponentOf takes a non-const pointer; nothing is changed here.
    // An object that is no component is followed through its Qt parents alone.
    const vcl::TComponent* component = vcl::ComponentOf(const_cast<QObject*>(object));
    const QObject* owner = component && component->Owner() ? component->Owner()->AsObject() : nullptr;
    if (parent == holder || owner == holder) return true;
    // Parent and owner can lead along different chains, such as a control placed on a panel but
    // owned by a form, so both are climbed. When they are the same object the second climb is left
    // out, as it would repeat the first.
    return FreedWith(parent, holder) || (owner != parent && FreedWith(owner, holder));
}

// An object as an error names it: its name and script class, or the class alone.
QString Described(const QObject* object) {
    // A button named Button1 reads as "Button1 (TButton)"; without a name it is just "TButton".
    const QString name = object->objectName();
    const QString what = pascal::ScriptClassNameOf(object->metaObject());
    return name.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(name, what);
}

// Builds the exception and leaves the throw to the caller, so the point where control leaves is
// visible there.
rtl::EInvalidPointer Refused(const QObject* object) {
    return rtl::EInvalidPointer(
        QStringLiteral("%1 programa aittir; script onu serbest bırakamaz.").arg(Described(object)));
}

// A part of another object (a grid's footer definitions, its footer) goes only with that object, and stays with it.
void RefusePart(const QObject* object) {
    // Qt looks for the class info in the ancestors too, so a subclass of a marked class is refused
    // as well. The mark's presence decides; its value is not read.
    if (object->metaObject()->indexOfClassInfo("PartOfOwner") >= 0) throw Refused(object);
}

// Raises the error a script gets for freeing `object` when a live host lent it, when it is a part of another object
// or (`held`) when it holds an object a live host lent.
void RefuseFree(const QObject* object, bool held) {
    for (const TRyPascalScript* h : liveHosts())
        if (const QObject* lent = h->LentWith(object)) {
            // A lent object is refused whatever `held` says. The second message names both
            // objects, so the script's user can see which one stands in the way.
            if (lent == object) throw Refused(object);
            // With `held` false, an object that merely holds a lent one passes on to the next host
            // and finally to the part test.
            if (held)
                throw rtl::EInvalidPointer(
                    QStringLiteral("%1, programa ait %2 nesnesini tutar; script onu serbest bırakamaz.")
                        .arg(Described(object), Described(lent)));
        }
    RefusePart(object);
}

// A script's Free: an object a live host lends stays, and so does one that holds it, with an error the script can
// catch; a grid's column leaves its grid's columns as it goes. A form's Release and the last reference are refused
// the same way, and so is DestroyComponents of a lent object or of one that owns a component Free would refuse. A
// part of another object cannot move to another owner or parent.
bool FreeFromScript(QObject* object, pascal::ScriptFreeRoad road) {
    // The result is true just where the column is deleted below. The other roads either throw or
    // return false.
    if (road == pascal::ScriptFreeRoad::Move) {
        RefusePart(object);
        return false;
    }
    if (road == pascal::ScriptFreeRoad::DestroyComponents) {
        // `held` is false because the object itself survives DestroyComponents; what it owns is
        // checked one by one below.
        RefuseFree(object, false);
        // The whole list is checked here before the function returns, so a refusal comes before
        // any component has been freed. `held` is true because these components would go, along
        // with whatever they hold at any depth.
        if (const vcl::TComponent* component = vcl::ComponentOf(object))
            for (int i = component->ComponentCount(); i-- > 0;)
                RefuseFree(component->Components(i)->AsObject(), true);
        return false;
    }
    RefuseFree(object, true);
    // Release and the last reference needed the refusal test alone; the column step belongs to
    // Free.
    if (road != pascal::ScriptFreeRoad::Free) return false;
    if (auto* column = qobject_cast<db::TColumn*>(object)) {
        db::TDBGrid* grid = column->Grid();
        // A negative index means the column is not in the grid's list, so it is treated like any
        // other object.
        const int index = column->Index();
        if (grid && index >= 0) {
            // Deleted through the grid's own list, so the list keeps no entry for it. The pointer
            // must not be used afterwards.
            grid->Columns().Delete(index);
            return true;
        }
    }
    return false;
}

} // namespace

// Gathers the timers of all live hosts, taking those that are direct children of a host. A timer
// parented deeper is not found.
QList<TMyTimer*> TMyTimer::Pending() {
    QList<TMyTimer*> out;
    for (TRyPascalScript* h : liveHosts())
        for (TMyTimer* t : h->findChildren<TMyTimer*>(QString(), Qt::FindDirectChildrenOnly))
            out << t;
    return out;
}

// ---- construction ----

TRyPascalScript::TRyPascalScript(vcl::TComponent* AOwner)
    : vcl::TObjectComponent(AOwner), FPSScript(std::make_unique<pascal::TPSScript>()) {
    RegisterLibraryMembers();
    FPSScript->UsePreProcessor = true;
    // The four hooks below capture `this`, so they are valid only while the host lives. The first
    // two bring in declarations and their bindings; the other two declare the host variables and
    // set their values.
    FPSScript->OnCompImport = [this](pascal::TPSScript& s, pascal::TPSPascalCompiler& x) { CompImport(s, x); };
    FPSScript->OnExecImport = [this](pascal::TPSScript& s, pascal::TPSExec& se) { ExecImport(s, se); };
    FPSScript->OnCompile = [this](pascal::TPSScript& s) { OnCompileHandler(s); };
    FPSScript->OnExecute = [this](pascal::TPSScript& s) { OnExecuteHandler(s); };
    // OnException is looked up when the error happens, so it may be assigned or replaced after
    // construction.
    FPSScript->Exec()->FOnExceptionRy = [this](const QString& text) {
        if (OnException) OnException(text);
    };
    // One store serves all hosts. The destructor does not empty it, so entries outlast the host
    // that added them.
    if (!globalStore()) globalStore() = std::make_unique<std::vector<std::unique_ptr<TGlobalStore>>>();
    liveHosts().push_back(this);
    // Each host sets the same function, so setting it again changes nothing. The function finds
    // its hosts through liveHosts.
    pascal::SetScriptFreeHook(FreeFromScript);
    StartWindowOrder();
    SetMessageHandler(WM_OZELISLEMLER, [this](vcl::TMessage& m) { HandleWindowMessage(m); });
}

TRyPascalScript::~TRyPascalScript() {
    Destroying();
    auto& hosts = liveHosts();
    // Taken out before anything is released, so that SendScriptMessage, the timer list and the
    // free checks no longer find a host that is half gone.
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
    FRyFormVariableList.clear();
    FOperationList.clear();
    FDefVariableList.clear();
    FVariableList.clear();
    // Reset by hand while the other members still exist, because the script's hooks point back at
    // this host. With the host already off the list, objects freed during this step are no longer
    // refused on its behalf.
    FPSScript.reset();
}

// Creates the store if needed, so it can be used before the first host exists.
std::vector<std::unique_ptr<TGlobalStore>>& TRyPascalScript::GlobalStore() {
    if (!globalStore()) globalStore() = std::make_unique<std::vector<std::unique_ptr<TGlobalStore>>>();
    return *globalStore();
}

const std::vector<TRyPascalScript*>& TRyPascalScript::LiveHosts() {
    return liveHosts();
}

// Creates the host list early and makes scripts see vcl::TObjectComponent under the name
// TComponent.
void InitialiseScriptHostUnit() {
    liveHosts();
    StartWindowOrder();
    pascal::RegisterScriptClassName("vcl::TObjectComponent", QStringLiteral("TComponent"));
}

// Always throws, and callers rely on it: PStringToStr dereferences its iterator straight after
// this check.
void TRyPascalScript::RaiseStaleHandle(qint64 handle) {
    throw rtl::Exception(QStringLiteral("Geçersiz ya da serbest bırakılmış tutamaç: %1").arg(handle));
}

int TRyPascalScript::FHWnd() const {
    return rtti::HandleOf(const_cast<TRyPascalScript*>(this));
}

// Keeps the base both as a component and as a QObject. LentWith and the delayed free work with the
// QObject; a null base clears both.
void TRyPascalScript::SetComponent(general::TRyGenelCmp* ARyGenel, vcl::TComponent* ABaseComponent) {
    FRyGenel = ARyGenel;
    FBaseComponent = ABaseComponent;
    FBaseObject = ABaseComponent ? ABaseComponent->AsObject() : nullptr;
}

// Answers in one of three ways: the object itself when it is lent, a lent object that would be
// freed along with it, or null. With a grid lent as a variable, asking about the grid returns the
// grid, and asking about the form that owns it can return the grid too.
const QObject* TRyPascalScript::LentWith(const QObject* AObject) const {
    if (!AObject) return nullptr;
    // The host counts as lent, so a script cannot free the host that runs it. Null entries do no
    // harm: AObject is not null, and FreedWith is false for a null object.
    std::vector<const QObject*> lent{this, FRyGenel.data(), FBaseObject.data()};
    for (const auto* list : {&FVariableList, &FDefVariableList})
        for (const auto& v : *list)
            if (v->VariableType == VtObject) lent.push_back(v->DefValueObject.data());
    // The exact match goes first because RefuseFree compares the result with its own object to
    // choose the message.
    if (std::find(lent.begin(), lent.end(), AObject) != lent.end()) return AObject;
    for (const QObject* o : lent)
        if (FreedWith(o, AObject)) return o;
    return nullptr;
}

// Stored in the form SendScriptMessage compares with, so receivers match in any case of a to z.
void TRyPascalScript::SetUniqueID(const QString& value) {
    FUniqueID = ansiUpper(value);
}

// ---- host variables ----

TVariable* TRyPascalScript::AddVariable(const QString& AName, TVType AType, const QVariant& ADefValue) {
    // Held by unique_ptr so that the returned pointer stays valid as the list grows, until
    // ClearVariable or the host's end. Names are not compared with those already there, so a
    // second call with the same name adds a second entry.
    auto v = std::make_unique<TVariable>();
    v->Name = AName;
    v->VariableType = AType;
    v->DefValue = ADefValue;
    FVariableList.push_back(std::move(v));
    return FVariableList.back().get();
}

// The class name has to be known to the compiler by the time of a compile; otherwise
// OnCompileHandler leaves the variable undeclared.
TVariable* TRyPascalScript::AddVariableObject(const QString& AName, const QString& AObjectClassName,
                                              QObject* ADefValue) {
    TVariable* v = AddVariable(AName, VtObject, QVariant());
    v->ObjectClassName = AObjectClassName;
    v->DefValueObject = ADefValue;
    return v;
}

// Stores the address and not the value, so the memory must still be valid whenever a script runs.
// APointerDataType is one of the codes in pointerTypeName and has to fit what the address points
// at.
TVariable* TRyPascalScript::AddVariablePointer(const QString& AName, void* AData, quint8 APointerDataType) {
    TVariable* v = AddVariable(AName, VtPointer, QVariant());
    v->Data = AData;
    v->PointerDataType = APointerDataType;
    return v;
}

// Pointers handed out by the AddVariable methods are invalid after this.
void TRyPascalScript::ClearVariable() {
    FVariableList.clear();
}

void TRyPascalScript::DefaultVaraibleYukle() {
    FDefVariableList.clear();
}

// Compile and run both walk the variables through here, so the same names are skipped in both, and
// FVariableList comes before FDefVariableList each time.
template <class F> void TRyPascalScript::ForEachVariable(F&& f) {
    for (auto* list : {&FVariableList, &FDefVariableList})
        for (const auto& v : *list)
            if (!skippedVariable(v->Name)) f(*v);
}

// ---- compile ----

void TRyPascalScript::RunPreprocessor() {
    // The steps work on the text one after another: the file-exists step sees the paths the first
    // step has put in. Without an FRyGenel the folder is empty.
    const QString folder = FRyGenel ? FRyGenel->ProgramDizini() : QString();
    FScriptText = ReplaceFilePath(FScriptText, folder);
    // An existing folder counts as missing, because isFile is true for files alone. An empty path
    // is missing too.
    FScriptText = ReplaceFileExists(FScriptText, [](const QString& path) {
        return !path.isEmpty() && QFileInfo(psimports::LocalFileName(path)).isFile();
    });
    // A failure here does not stop the compile. The list is emptied so that no partly filled one
    // remains, and the user is told when there is an FRyGenel to show the message.
    try {
        ReplaceCompFinder(FScriptText, FRyFormVariableList);
    } catch (const std::exception&) {
        FRyFormVariableList.clear();
        if (FRyGenel) FRyGenel->MesajBilgi(FRyGenel->_(QStringLiteral("RyForm variable kullanım hatası.")), 1, nullptr);
    }
}

// Prepares the text, compiles it and then runs it once, so that its routines can be called
// afterwards. Compile in the result becomes true just when both steps succeed.
TCompileResult TRyPascalScript::Compile(const QString& AScript) {
    TCompileResult r;
    // A file of this name in the program folder switches compiling off. The caller then gets the
    // result with no error text. The name is appended directly, so ProgramDizini has to end with a
    // separator.
    if (FRyGenel && QFileInfo(FRyGenel->ProgramDizini() + QStringLiteral("notcompile.txt")).isFile()) return r;
    FDefVariableList.clear();
    FScriptText = AScript;
    RunPreprocessor();
    QStringList lines = FScriptText.split(u'\n');
    // Gives the text an empty main block. A script therefore consists of declarations and routines
    // and does not bring its own closing block.
    lines << QStringLiteral("BEGIN") << QStringLiteral("END.");
    FPSScript->Script = lines;
    // Cleared first, so that after a failed compile SendScriptMessage skips this host and does not
    // call into the previous script.
    ScriptMessage = pascal::TPSProcHandle();

    const bool compiled = FPSScript->Compile(FDebugMode, FDebugMode ? &FAllClassListHash : nullptr);
    if (!compiled) {
        for (int i = 0; i < FPSScript->CompilerMessageCount(); ++i) {
            const auto& m = FPSScript->CompilerMessages(i);
            // Messages that are not errors are left out of the text and do not move the position.
            if (!dynamic_cast<const pascal::TPSPascalCompilerError*>(&m)) continue;
            if (!r.HataMsg.isEmpty()) r.HataMsg += QStringLiteral("\r\n");
            r.HataMsg += m.MessageToString();
            // Overwritten by each error, so the position is that of the last one. With errors in
            // rows 3 and 9, HataMsg has two lines and Row is 9.
            r.Pos = quint32(m.Pos);
            r.Row = quint32(m.Row);
            r.Col = quint32(m.Col);
        }
        return r;
    }
    // A run-time failure fills in the text alone; Pos, Row and Col keep their initial values.
    if (!FPSScript->Execute()) {
        r.HataMsg = FPSScript->ExecErrorToString();
        return r;
    }
    r.Compile = true;
    // Done after a successful run, so a failed debug compile leaves the names as they are.
    if (FDebugMode) RewriteClassListHash();
    // Looked up once here. A script without such a routine leaves the handle empty, and messages
    // pass it by.
    ScriptMessage = FPSScript->GetProcMethod(QStringLiteral("ScriptMessage"));
    return r;
}

void TRyPascalScript::RewriteClassListHash() {
    // Runs from the end because removeAt moves the later entries down; going forward would skip
    // the one after each removal.
    for (qsizetype i = FAllClassListHash.size() - 1; i >= 0; --i) {
        // Names are trimmed and put in capitals before hashing, so spacing and the case of a to z
        // do not matter. A known class is replaced by its hash in decimal digits, and an unknown
        // one is dropped.
        const qint32 hash = NameHash(ansiUpper(FAllClassListHash[i].trimmed()));
        if (FindRyClassByHash(hash))
            FAllClassListHash[i] = QString::number(hash);
        else
            FAllClassListHash.removeAt(i);
    }
}

namespace {

// What hosts declare before their scripts' own imports depends only on the classes they offer: declared once for
// each such choice and shared read-only by every later compile.
std::shared_ptr<const pascal::TPSImportSet>
SharedHostImports(const QString& key, const std::function<void(pascal::TPSPascalCompiler&)>& declare) {
    // Held while a set is built, so two compiles with the same key do not build it twice. The lock
    // is not recursive, so `declare` must not come back into this function.
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const pascal::TPSImportSet>> sets;
    QMutexLocker locked(&lock);
    const auto it = sets.constFind(key);
    if (it != sets.constEnd()) return *it;
    // At 16 sets the cache is emptied as a whole before the next is added. Compiles still using an
    // old set keep it alive through their shared pointer.
    if (sets.size() >= 16) sets.clear();
    auto set = pascal::TPSImportSet::Build(declare, nullptr, pascal::TPSImportSet::System());
    sets.insert(key, set);
    return set;
}

} // namespace

void TRyPascalScript::DeclareImports(pascal::TPSPascalCompiler& x, bool debugMode) {
    // A copy, so the list being worked through stays the same even if the member changes during
    // the declarations.
    const QStringList hashes = FAllClassListHash;
    RegisterDateTimeLibrary_C(x);
    psimports::ImportGraphicsTypes(x);
    if (FRegisterAllClass) CompRegisterClasses(x, hashes, debugMode);
    // Added just where the earlier steps have not declared them, and placed before the imports
    // that follow so these can name them. All three are doubles.
    for (const char* name : {"TDateTime", "TDate", "TTime"})
        if (!x.FindType(QString::fromLatin1(name))) x.AddType(QString::fromLatin1(name), pascal::btDouble);
    psimports::ImportClasses(x);
    psimports::ImportGraphics(x);
    psimports::ImportControls(x);
    psimports::ImportStdCtrls(x);
    psimports::ImportComObj(x);
    psimports::ImportDialogs(x);
    psimports::ImportDB(x);
    psimports::ImportSysUtils(x);
    SIRegister_JSON(x);
    for (const QMetaObject* c : RegisterClassList)
        CompRegisterClass(x, c, false);
    if (FRegisterAllClass) {
        CompRegisterDataTypes(x);
        CompRegisterHostTypes(x);
        CompRegisterHandWrittenMembers(x);
    }
    DeclareHostRoutines(x);
    pascal::RegisterDllImports(x);
}

void TRyPascalScript::CompImport(pascal::TPSScript& sender, pascal::TPSPascalCompiler& x) {
    // A debug compile notes the classes it uses as it declares them, so it declares everything itself.
    bool shared = false;
    if (!FDebugMode) {
        // The key has to hold everything DeclareImports depends on. The two list sizes are in it
        // so that a class or data type registered later leads to a new set and not to a stale one.
        QString key = QStringLiteral("%1|%2|%3|")
                          .arg(int(FRegisterAllClass))
                          .arg(RyClassList().size())
                          .arg(DataTypeList().size());
        // Classes are told apart by the address of their meta-object, written in hexadecimal.
        // Their order counts, so the same classes in another order make another key.
        for (const QMetaObject* c : RegisterClassList)
            key += QString::number(quintptr(c), 16) + u',';
        // The names matter just when all classes are registered, so otherwise they stay out and
        // more hosts can share a set.
        if (FRegisterAllClass) key += u'|' + FAllClassListHash.join(u',');
        shared = x.Use(SharedHostImports(key, [this](pascal::TPSPascalCompiler& c) { DeclareImports(c, false); }));
    }
    // Also the way out when the compiler does not take the shared set: everything is then declared
    // directly.
    if (!shared) DeclareImports(x, FDebugMode);
    // Called on every compile and kept out of the shared set, because its declarations belong to
    // this host and are not part of the key.
    if (OnScriptCompImport) OnScriptCompImport(sender, x);
}

// The run-time half of CompImport: it binds code to what was declared there, so a routine added to
// one has to be added to the other. Nothing is shared here; each executor gets its own bindings.
void TRyPascalScript::ExecImport(pascal::TPSScript& sender, pascal::TPSExec& se) {
    if (FRegisterAllClass) ExecRegisterClasses(se, FAllClassListHash, FDebugMode);
    psimports::BindGraphics(se);
    psimports::BindComObj(se);
    RegisterDateTimeLibrary_R(se);
    psimports::BindDialogs(se);
    psimports::BindSysUtils(se);
    RIRegister_JSON(se);
    for (const QMetaObject* c : RegisterClassList)
        ExecRegisterClass(se, c, false);
    BindHostRoutines(se);
    if (OnScriptExecImport) OnScriptExecImport(sender, se);
}

void TRyPascalScript::OnCompileHandler(pascal::TPSScript& sender) {
    pascal::TPSPascalCompiler& x = *sender.Comp();
    // Declares names and types without values; OnExecuteHandler supplies those before the script
    // runs.
    ForEachVariable([&x](const TVariable& v) {
        switch (v.VariableType) {
        case VtString:
            x.AddRegisteredVariable(v.Name, QStringLiteral("String"));
            break;
        case VtInteger:
            x.AddRegisteredVariable(v.Name, QStringLiteral("Integer"));
            break;
        case VtInt64:
            x.AddRegisteredVariable(v.Name, QStringLiteral("Int64"));
            break;
        case VtExtended:
            x.AddRegisteredVariable(v.Name, QStringLiteral("Extended"));
            break;
        case VtPointer:
            x.AddRegisteredPTRVariable(v.Name, QString::fromLatin1(pointerTypeName(v.PointerDataType)));
            break;
        case VtObject:
            // A variable whose class the compiler does not know is left out, so just a script that
            // uses the name fails, not every script of this host.
            if (x.FindType(v.ObjectClassName)) x.AddRegisteredVariable(v.Name, v.ObjectClassName);
            break;
        }
    });
    if (FDebugMode) FillOperationList(x);
}

void TRyPascalScript::FillOperationList(pascal::TPSPascalCompiler& x) {
    FOperationList.clear();
    // Collected in four groups and joined at the end, so the list reads routines, constants,
    // variables, types, with registration order kept inside each group.
    std::vector<std::unique_ptr<TPSOperation>> routines, consts, vars, types;
    // in the order of registration, the same on every run
    const auto& symbols = x.globalSymbols();
    for (const QString& key : x.registrationOrder()) {
        // A key that is no longer in the symbol table is passed over.
        const auto it = symbols.constFind(key);
        if (it == symbols.constEnd()) continue;
        const pascal::Symbol& s = it.value();
        auto op = std::make_unique<TPSOperation>();
        switch (s.kind) {
        case pascal::Symbol::Native: {
            const auto& sig = *s.native->sig;
            // A signature without a result type is a procedure.
            op->OpType = sig.result ? opFunction : opProcedure;
            op->ResultType = typeName(sig.result);
            op->MethodName = s.native->name;
            QStringList params;
            // Gives text such as "AName: String; AIndex: Integer". An untyped parameter appears by
            // its name alone.
            for (const auto& p : sig.params)
                params << (p.type ? QStringLiteral("%1: %2").arg(p.name, typeName(p.type)) : p.name);
            op->MethodParams = params.join(QStringLiteral("; "));
            routines.push_back(std::move(op));
            break;
        }
        case pascal::Symbol::Const:
            op->OpType = opConst;
            op->ConstName = it.key();
            op->ConstType = typeName(s.type);
            consts.push_back(std::move(op));
            break;
        case pascal::Symbol::Var:
            op->OpType = opVar;
            op->VarName = it.key();
            op->VarType = typeName(s.type);
            vars.push_back(std::move(op));
            break;
        case pascal::Symbol::TypeSym:
            op->OpType = opType;
            // A type without a display name is listed under its symbol key.
            op->FClassName = typeName(s.type).isEmpty() ? it.key() : typeName(s.type);
            types.push_back(std::move(op));
            break;
        default:
            break;
        }
    }
    for (auto* group : {&routines, &consts, &vars, &types})
        for (auto& op : *group)
            FOperationList.push_back(std::move(op));
}

void TRyPascalScript::OnExecuteHandler(pascal::TPSScript& sender) {
    ForEachVariable([&sender](const TVariable& v) {
        pascal::TPSExec& x = *sender.Exec();
        switch (v.VariableType) {
        case VtObject:
            sender.SetVariable(v.Name, pascal::WrapQObject(x, v.DefValueObject.data()));
            break;
        case VtString:
            sender.SetVariable(v.Name, Value::fromStr(v.DefValue.toString()));
            break;
        case VtInteger:
            // Keeps the low 32 bits, so 4294967297 arrives as 1. A host with larger values has to
            // use VtInt64.
            sender.SetVariable(v.Name, Value::fromInt(qint32(v.DefValue.toLongLong())));
            break;
        case VtInt64:
            sender.SetVariable(v.Name, Value::fromInt(v.DefValue.toLongLong()));
            break;
        case VtExtended:
            sender.SetVariable(v.Name, Value::fromFloat(v.DefValue.toDouble()));
            break;
        case VtPointer:
            // Passes the host's address with its type code instead of a value, unlike the cases
            // above.
            sender.SetPointerToData(v.Name, v.Data, pascal::BaseType(v.PointerDataType));
            break;
        }
    });
}

// ---- script messages ----

int TRyPascalScript::SendScriptMessage(const QString& AReceiverClassName, const QString& AMessage, int AParam,
                                       QObject* AObject) {
    // A blank receiver means all other hosts. The trimming serves that test alone: spaces around a
    // real name stay and take part in the comparison.
    const QString receiver = AReceiverClassName.trimmed().isEmpty() ? QString() : ansiUpper(AReceiverClassName);
    // a receiver may free hosts; walk a guarded copy
    std::vector<QPointer<TRyPascalScript>> hosts;
    for (TRyPascalScript* h : liveHosts())
        hosts.emplace_back(h);
    int count = 0;
    for (const auto& h : hosts) {
        // Passes over hosts freed by an earlier receiver, the sender itself, and hosts whose
        // script has no ScriptMessage.
        if (!h || h == this || !h->ScriptMessage) continue;
        if (!receiver.isEmpty() && h->FUniqueID != receiver) continue;
        // The object is wrapped for the receiver's executor, not the sender's, because the
        // receiver's script is the one that uses it.
        pascal::TPSExec& x = *h->FPSScript->Exec();
        h->ScriptMessage({Value::fromStr(FUniqueID), Value::fromStr(AMessage), Value::fromInt(AParam),
                          pascal::WrapQObject(x, AObject)});
        // Counts the calls made, whatever the receivers do with them.
        ++count;
    }
    return count;
}

// ---- global store ----

namespace {

bool isNumber(const QVariant& v) {
    const rtti::TValueKind k = rtti::KindOf(v);
    return k == rtti::TValueKind::Integer || k == rtti::TValueKind::Float;
}

// Variant equality of store keys: a text and a number are the same key when the text reads as that number
// (in the user's format); a text that reads as no number matches no number. Texts compare exactly.
bool sameKey(const QVariant& a, const QVariant& b) {
    // The text "5" matches the number 5, and so does " 5 " after trimming, but these two texts do
    // not match each other. Equality here is therefore not transitive, and which entry is found
    // can depend on the order in the store.
    const bool aText = rtti::KindOf(a) == rtti::TValueKind::String, bText = rtti::KindOf(b) == rtti::TValueKind::String;
    if (aText != bText && (isNumber(a) || isNumber(b))) {
        const QVariant& text = aText ? a : b;
        const QVariant& number = aText ? b : a;
        double value = 0;
        if (!rtl::TryStrToFloat(text.toString().trimmed(), value)) return false;
        return value == number.toDouble();
    }
    if (aText && bText) return a.toString() == b.toString();
    // Compared as 64-bit integers because a double would merge large neighbours: 9007199254740992
    // and 9007199254740993 become the same double.
    if (rtti::KindOf(a) == rtti::TValueKind::Integer && rtti::KindOf(b) == rtti::TValueKind::Integer)
        return a.toLongLong() == b.toLongLong();
    if (isNumber(a) && isNumber(b)) return a.toDouble() == b.toDouble();
    return a == b;
}

// A linear search in which the first match wins; -1 means no entry has the key.
qsizetype storeIndex(const QVariant& key) {
    const auto& store = TRyPascalScript::GlobalStore();
    for (size_t i = 0; i < store.size(); ++i)
        if (sameKey(store[i]->StoreKey, key)) return qsizetype(i);
    return -1;
}

} // namespace

// Adds an entry or overwrites the one with an equal key, and returns its position. The position
// holds until an earlier entry is deleted.
int TRyPascalScript::GlobalStoreAdd(const QVariant& AKey, const QVariant& AValue, QObject* AObject) {
    auto& store = GlobalStore();
    qsizetype i = storeIndex(AKey);
    if (i < 0) {
        store.push_back(std::make_unique<TGlobalStore>());
        i = qsizetype(store.size()) - 1;
    }
    // The key is replaced as well: adding 5 and then "5" leaves one entry, whose key is now the
    // text.
    store[size_t(i)]->StoreKey = AKey;
    store[size_t(i)]->StoreValue = AValue;
    store[size_t(i)]->StoreObject = AObject;
    return int(i);
}

bool TRyPascalScript::GlobalStoreExists(const QVariant& AKey) const {
    return storeIndex(AKey) >= 0;
}

// A missing key gives an invalid QVariant, and so does an entry that stores one. GlobalStoreExists
// tells the two apart.
QVariant TRyPascalScript::GlobalStoreGetValue(const QVariant& AKey) const {
    const qsizetype i = storeIndex(AKey);
    return i < 0 ? QVariant() : GlobalStore()[size_t(i)]->StoreValue;
}

QObject* TRyPascalScript::GlobalStoreGetObject(const QVariant& AKey) const {
    const qsizetype i = storeIndex(AKey);
    return i < 0 ? nullptr : GlobalStore()[size_t(i)]->StoreObject.data();
}

bool TRyPascalScript::GlobalStoreDelete(const QVariant& AKey) {
    const qsizetype i = storeIndex(AKey);
    if (i < 0) return false;
    // Later entries move down by one, so positions returned by GlobalStoreAdd can change.
    GlobalStore().erase(GlobalStore().begin() + i);
    return true;
}

// Removes the entries one at a time from the end, so the last one in the store goes first.
void TRyPascalScript::GlobalStoreClear() {
    auto& store = GlobalStore();
    while (!store.empty())
        store.pop_back();
}

// ---- the host window ----

void TRyPascalScript::FreeMessageBaseComponent() {
    // Posted and not done at once, so a script can ask for it while the base component is still in
    // use. The last argument, 1, selects the action in HandleWindowMessage.
    vcl::PostMessage(this, WM_OZELISLEMLER, WM_OZELISLEMLER, 1);
}

void TRyPascalScript::PostMessageCalcEvent(const QString& AEventName, QObject* ASender) {
    if (AEventName.trimmed().isEmpty()) return;
    // An event that cannot be prepared is dropped without an error, as is one whose routine the
    // script lacks.
    try {
        pascal::TPSProcHandle proc = FPSScript->GetProcMethod(AEventName.trimmed());
        if (!proc) return;
        // A message carries just numbers, so the routine and the sender wait in FCallRecords under
        // this handle. The record goes in before the message is posted.
        const int handle = rtti::NewHandle();
        FCallRecords.insert(handle, TCallRecord{proc, ASender});
        vcl::PostMessage(this, WM_OZELISLEMLER, vcl::WPARAM(handle), 2);
    } catch (...) {
    }
}

void TRyPascalScript::HandleWindowMessage(vcl::TMessage& m) {
    // LParam chooses the action: 3 passes WParam to WMessage, 1 frees the base component, 2 runs
    // an event from PostMessageCalcEvent. Other values do nothing.
    if (m.LParam == 3) {
        if (WMessage) WMessage(int(m.WParam));
    } else if (m.LParam == 1) {
        // freed once control is back in the message loop: the base component may own this host
        QObject* base = FBaseObject.data();
        // Cleared before the free, so a second message of this kind finds null and does nothing.
        FBaseComponent = nullptr;
        FBaseObject = nullptr;
        if (base) base->deleteLater();
    } else if (m.LParam == 2) {
        const auto it = FCallRecords.constFind(int(m.WParam));
        if (it == FCallRecords.constEnd()) return;
        // Copied because the erase ends the stored record. It is erased before the call so that an
        // event runs once, even if its routine posts further events or throws.
        const TCallRecord record = *it;
        FCallRecords.erase(it);
        if (record.proc) record.proc({pascal::WrapQObject(*FPSScript->Exec(), record.sender.data())});
    }
}

// ---- strings in host memory ----

int TRyPascalScript::StrToPString(int AMemAdress, const QString& AValue) {
    int handle = AMemAdress;
    // Any value below 1 asks for a new cell. A value from 1 upwards must name an existing cell,
    // whose text is then replaced under the same handle.
    if (AMemAdress < 1)
        handle = rtti::NewHandle();
    else if (!FStringCells.contains(AMemAdress))
        RaiseStaleHandle(AMemAdress);
    FStringCells.insert(handle, AValue);
    return handle;
}

QString TRyPascalScript::PStringToStr(int AValue) const {
    const auto it = FStringCells.constFind(AValue);
    // The call throws, so the line below is reached with a valid iterator alone.
    if (it == FStringCells.constEnd()) RaiseStaleHandle(AValue);
    return *it;
}

void TRyPascalScript::PDispose(int AValue) {
    // remove reports whether the cell was there, so disposing of the same handle twice raises the
    // second time.
    if (!FStringCells.remove(AValue)) RaiseStaleHandle(AValue);
}

} // namespace scripting
