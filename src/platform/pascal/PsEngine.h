#pragma once
// Compiler (binding pass) and run-time of the script engine.

#include "platform/pascal/PsAst.h"
#include "platform/rtl/Exceptions.h"

#include <QHash>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace pascal {

// Run-time error codes. 5, 6 and 10 are fixed: the host drops them silently.
enum TPSError : int {
    erNoError = 0,
    erCannotImport = 1,
    erInvalidType = 2,
    erInternalError = 3,
    erInvalidOpcode = 5,
    erInvalidOpcodeParameter = 6,
    erOutOfRange = 10,
    erStackOverflow = 11,
    erTypeMismatch = 12,
    erDivideByZero = 15,
    erMathError = 16,
    erCouldNotCallProc = 17,
    erException = 20,
    erNullPointer = 21,
    erNullVariant = 22,
    erCustomError = 24,
    erCannotCast = 25,
    erScriptStopped = 26, // the host asked the run to stop; no handler of the script can catch it
};

QString TPSErrorToString(int code, const QString& param);

// Whether the bound expression names storage (a variable, a field or an element of one).
inline bool isAddressableExpr(const Expr* e) {
    switch (e->op) {
    case EOp::Local:
    case EOp::Global:
    case EOp::LocalRef:
        return true;
    case EOp::RecField:
    case EOp::IndexStatic:
    case EOp::IndexDyn:
        return isAddressableExpr(e->a);
    default:
        return false;
    }
}

// What unwinds the interpreter: an exception object, or an engine error without one.
struct ScriptError {
    Value object; // Obj of an exception class; empty for engine errors
    int code = erException;
    QString param;
    int procIndex = -1;
    SrcPos at;
};

// One compiled script: every type, routine and node it needs at run time.
struct CompiledProgram {
    AstArena arena;
    CodeArena code;
    std::deque<std::unique_ptr<Type>> types;
    std::deque<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<std::unique_ptr<NativeProc>> natives;
    std::vector<std::unique_ptr<ProgramAst>> programs;
    Routine* main = nullptr;
    struct Global {
        QString name;
        Type* type = nullptr;
        enum Kind { Script, Registered, Pointer } kind = Script;
        Expr* init = nullptr;
    };
    std::vector<Global> globals;
    QHash<QString, Routine*> routinesByName; // upper-case names
    QHash<QString, int> globalsByName;
    QHash<QString, ClassInfo*> classesByName;
};

class TPSPascalCompilerMessage {
public:
    virtual ~TPSPascalCompilerMessage() = default;
    int Row = 0;
    int Col = 0;
    int Pos = 0;
    QString ModuleName; // an included file, empty for the main text
    QString Text;
    virtual QString Kind() const { return QStringLiteral("Hint"); }
    QString MessageToString() const;
};

class TPSPascalCompilerError : public TPSPascalCompilerMessage {
public:
    QString Kind() const override { return QStringLiteral("Error"); }
};

struct Symbol {
    enum Kind { Const, TypeSym, Var, Local, RoutineSym, Native, Intrinsic, Result } kind = Const;
    Type* type = nullptr;
    int slot = 0;
    bool byRef = false;
    Value cval;
    Routine* routine = nullptr;
    NativeProc* native = nullptr;
    int intrinsic = 0;
};

struct BindError {
    SrcPos at;
    QString text;
};

class TPSPascalCompiler {
public:
    TPSPascalCompiler();
    ~TPSPascalCompiler();

    // Kept for the length of one compile.
    bool DebugMode = false;
    QStringList* UsedClassListHash = nullptr;
    // Reads files named by the include directive.
    IncludeReader OnReadFile;
    QSet<QString> Defines;
    // Declarations marked "external": return true when handled, after declaring the routine with
    // DeclareNative (or throw a BindError for a declaration that cannot be served).
    std::function<bool(TPSPascalCompiler&, const Header&)> OnExternalProc;
    // The signature of a parsed header; throws a BindError when a type is unknown.
    std::shared_ptr<ProcSig> ResolveSig(const Header& h);
    NativeProc* DeclareNative(const QString& name, std::shared_ptr<ProcSig> sig, NativeFn fn);

    // Registration, before the script text is compiled.
    Type* FindType(const QString& name) const;
    Type* AddTypeS(const QString& name, const QString& declText);
    Type* AddType(const QString& name, BaseType base);
    NativeProc* AddFunction(const QString& header);
    bool AddConstantN(const QString& name, const QString& typeName, const Value& value);
    bool AddVariable(const QString& name, const QString& typeName);
    bool AddRegisteredVariable(const QString& name, const QString& typeName);
    bool AddRegisteredPTRVariable(const QString& name, const QString& typeName);
    // A known class is answered as it is; its parent becomes `parent` when that descends from its present one.
    ClassInfo* AddClass(const QString& name, ClassInfo* parent);
    // Members of a registered class, by declaration text ("function Count: Integer", "constructor Create").
    bool RegisterMethod(ClassInfo* cls, const QString& decl, NativeFn fn);
    // A property: the first word of typeText is its type, each further word the type of an index.
    bool RegisterProperty(ClassInfo* cls, const QString& name, const QString& typeText, NativeFn get, NativeFn set,
                          bool isDefault = false);
    ClassInfo* FindClass(const QString& name) const;
    Type* FindBaseType(BaseType base) const;

    // Compiles the script text; false when there were errors (see messages).
    bool Compile(const QString& text);
    // Compiles a lone expression in the registered context into the main block "Result := expr".
    bool CompileExpression(const QString& text, Type* resultType);

    int MsgCount() const { return int(m_messages.size()); }
    const TPSPascalCompilerMessage& Msg(int i) const { return *m_messages[size_t(i)]; }
    void AddError(const SrcPos& at, const QString& text);

    std::shared_ptr<CompiledProgram> program() const { return m_prog; }
    QString lastRegistrationError() const { return m_lastRegError; }

    // Names reachable in the global scope (registered and declared), for catalogues.
    const QHash<QString, Symbol>& globalSymbols() const { return m_globals; }

    // Builtin types.
    Type *tInteger, *tInt64, *tCardinal, *tByte, *tWord, *tShortInt, *tSmallInt, *tUInt64;
    Type *tSingle, *tDouble, *tExtended, *tCurrency, *tBoolean, *tChar, *tString, *tVariant, *tNil;
    Type *tPointer, *tObject;
    Type* tConstArray; // array of const
    ClassInfo* cObject = nullptr;
    ClassInfo* cException = nullptr;

    Type* newType(TypeKind kind, const QString& name = QString());
    void finishType(Type* t);
    void noteUsedType(Type* t);
    void noteUsedTypes(const ProcSig& sig);

private:
    friend class Binder;
    void setupBuiltins();
    void declare(const QString& name, const Symbol& sym);
    bool addGlobalVar(const QString& name, Type* t, int kind);

    std::shared_ptr<CompiledProgram> m_prog;
    QHash<QString, Symbol> m_globals; // upper-case names
    std::vector<std::unique_ptr<TPSPascalCompilerMessage>> m_messages;
    QString m_lastRegError;
    QStringList m_files;
    std::unique_ptr<class Binder> m_binder;
};

class TPSExec;
using TPSOnExceptionRy = std::function<void(const QString& AExceptText)>;

// The run-time of one compiled script.
class TPSExec {
public:
    TPSExec();
    ~TPSExec();

    // Binds a declared native routine by name (case-insensitive); the later binding wins.
    void RegisterDelphiFunction(const QString& name, NativeFn fn);
    // Takes the program; binds natives; sizes globals. False when a used native is unbound.
    bool LoadProgram(std::shared_ptr<CompiledProgram> prog);
    void Clear();

    // Runs the main block. False on error (see ExceptionCode / ExecErrorToString).
    bool RunMain();
    // Calls a script routine; errors are left in the error state. Returns the function result.
    Value RunProc(Routine* r, std::vector<Value> args, bool* ok = nullptr);
    Value RunProcByName(const QString& name, std::vector<Value> args, bool* ok = nullptr);
    // The return rule for script procedures that native code calls (event handlers, messages, timers).
    Value CallFromNative(Routine* r, std::vector<Value> args);

    Routine* FindProc(const QString& name) const;
    Value* GetVar(const QString& name);
    Type* GetVarType(const QString& name) const;
    // Points a registered pointer variable at host memory.
    bool SetPointerToData(const QString& name, void* data, BaseType base);

    int ExceptionCode() const { return m_errCode; }
    QString ExceptionParam() const { return m_errParam; }
    const Value& ExceptionObject() const { return m_errObject; }
    int ExceptionProcNo() const { return m_errProc; }
    SrcPos ExceptionPos() const { return m_errAt; }
    QString ExecErrorToString() const;
    void ClearError();

    TPSOnExceptionRy FOnExceptionRy;
    int MaxCallDepth = 2000;

    // Expires with this run-time. Native code that keeps a way back into the script (an event handler bound to
    // a script procedure) holds it and calls nothing once it has expired.
    std::weak_ptr<TPSExec* const> Alive() const { return m_alive; }

    // Asks the running script to stop: it ends at its next loop turn or call, running its finally
    // parts but none of its exception handlers. Any thread may ask; the next run starts afresh.
    void Stop() { m_stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }

    CompiledProgram* program() const { return m_prog.get(); }

    // Builds an exception object of the named class (created under Exception when unknown).
    Value makeException(const QString& className, const QString& message);
    ClassInfo* classByName(const QString& name) const;
    [[noreturn]] void raiseError(int code, const QString& param = QString());
    // Runs a native routine under the re-raise rule.
    Value callNative(NativeProc* np, NativeCall& call);
    Value callNativeFn(const NativeFn& fn, NativeCall& call, const TPSExternalProcRec* rec);
    // A value from native code made to fit the type (numbers and texts convert as Variants do).
    Value conform(Value v, const Type* t);

    // Evaluates a bound expression on its own (constant folding).
    Value eval(Expr* e);
    // Calls a script routine with arguments from native code.
    Value invoke(Routine* r, Value* args, int count);

    // ---- state and helpers of the compiled code (PsCode*.cpp)

    Value readHost(const HostPointer& p) const;
    void writeHost(const HostPointer& p, const Value& v);
    ScriptError toScriptError(const std::exception& e);
    // An error raised inside a statement takes its position unless an inner one gave one.
    void notePosition(ScriptError& e, const SrcPos& at) const {
        if (e.at.row == 0) {
            e.at = at;
            if (e.procIndex < 0 && m_curProc) e.procIndex = m_curProc->index;
        }
    }
    // Raises the stop error when a stop was asked for (loop back-edges and calls).
    void checkStop() {
        if (m_stop.load(std::memory_order_relaxed)) raiseError(erScriptStopped);
    }
    // Raises a stack overflow before the native stack runs out (a frame kept elsewhere, as a
    // sanitizer may keep them, is not checked).
    bool stackExhausted() const {
        const char probe = 0;
        const auto p = reinterpret_cast<std::uintptr_t>(&probe);
        return p < m_stackLimit && p >= m_stackLow;
    }
    void checkStack() {
        if (stackExhausted()) raiseError(erStackOverflow);
    }
    Value* pushFrame(int size) {
        if (!m_chunks.empty() && m_top + size <= m_chunks[m_chunk].size) {
            Value* fp = m_chunks[m_chunk].data.get() + m_top;
            m_top += size;
            return fp;
        }
        return pushFrameInNewChunk(size);
    }
    Value* pushFrameInNewChunk(int size);

    std::vector<Value> m_globals;
    // value stack in chunks that never move, so frame pointers stay valid; a chunk is twice the
    // size of the one before it, up to a limit
    struct Chunk {
        std::unique_ptr<Value[]> data;
        int size;
    };
    std::vector<Chunk> m_chunks;
    size_t m_chunk = 0;
    int m_top = 0;
    Value* m_fp = nullptr;
    int m_depth = 0;
    std::vector<Value> m_handling; // exceptions being handled (for "raise;")
    Routine* m_curProc = nullptr;

private:
    bool runGuarded(const std::function<void()>& body);
    // Starts an outermost run: clears a stale stop request and notes the stack the run may use.
    void beginRun();

    std::shared_ptr<CompiledProgram> m_prog;
    QHash<QString, NativeFn> m_bindings; // upper-case names
    std::shared_ptr<TPSExec* const> m_alive = std::make_shared<TPSExec* const>(this);
    std::atomic<bool> m_stop{false};
    std::uintptr_t m_stackLow = 0, m_stackLimit = 0;

    int m_errCode = erNoError;
    QString m_errParam;
    Value m_errObject;
    int m_errProc = -1;
    SrcPos m_errAt;
};

// Exception of the engine itself for an error without an exception object.
class EPSException : public rtl::Exception {
public:
    EPSException(const QString& message, int procNo, const SrcPos& at)
        : rtl::Exception(message), ProcNo(procNo), Row(at.row), Col(at.col), Pos(at.pos) {}
    const char* ClassName() const noexcept override { return "EPSException"; }
    int ProcNo;
    int Row, Col, Pos;
};

// A raised script object whose class does not descend from Exception, leaving the engine unchanged.
struct EScriptObject {
    Value object;
};

// Process-wide switch: True re-raises exceptions of native calls with the script prefix;
// False swallows one of them. Reset to True after every native call.
extern bool ReRaiseException;
// The record of the class member being called at the moment (nullptr when none).
extern TPSExternalProcRec* CurrentExternalProc;
// Prefix put before the message of exceptions that leave native calls and script procedures.
extern const QString ScriptErrorPrefix;

} // namespace pascal
