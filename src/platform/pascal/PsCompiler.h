#pragma once
// The compiler (binding pass) of the script engine.

#include "platform/pascal/PsEngine.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace pascal {

class Binder;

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

class TPSPascalCompiler;

// The builtin types and root classes, as every compiler names them.
struct BuiltinTypes {
    Type *tInteger = nullptr, *tInt64 = nullptr, *tCardinal = nullptr, *tByte = nullptr, *tWord = nullptr,
         *tShortInt = nullptr, *tSmallInt = nullptr, *tUInt64 = nullptr;
    Type *tSingle = nullptr, *tDouble = nullptr, *tExtended = nullptr, *tCurrency = nullptr, *tBoolean = nullptr,
         *tChar = nullptr, *tString = nullptr, *tVariant = nullptr, *tNil = nullptr;
    Type *tPointer = nullptr, *tObject = nullptr;
    Type* tConstArray = nullptr; // array of const
    ClassInfo* cObject = nullptr;
    ClassInfo* cException = nullptr;
};

// Registrations made once and shared read-only by every compiler that takes them: the builtin types and system
// classes (Core), the system routines (System), or what a group of imports declares (Build). A compiler over a set
// sees its names below its own; a class of the set that the compiler changes is first copied into the compiler,
// where it stays the same class (ClassInfo::origin). A set built with a run-time half also keeps the bindings of the
// routines it declared, for the run-times that take them (TPSExec::UseBindings).
class TPSImportSet {
public:
    // Runs `declare` on a fresh compiler over `base` and keeps what it registered; `bind`, when given, runs on a
    // run-time of its own to give the bindings of the declared routines. `declare` must register through the
    // compiler only and always the same way.
    static std::shared_ptr<const TPSImportSet> Build(const std::function<void(TPSPascalCompiler&)>& declare,
                                                     const std::function<void(TPSExec&)>& bind,
                                                     std::shared_ptr<const TPSImportSet> base);
    // The builtin types, TObject and Exception with its descendants: what every compiler starts over.
    static const std::shared_ptr<const TPSImportSet>& Core();
    // Core and the System/SysUtils routines every script component declares.
    static const std::shared_ptr<const TPSImportSet>& System();

    const std::shared_ptr<const TPSImportSet>& Base() const { return m_base; }
    // The binding of a declared routine, by upper-case name; nullptr when the set has none.
    const NativeFn* Binding(const QString& upperName) const;

private:
    friend class TPSPascalCompiler;
    friend struct CompiledProgram;
    static std::shared_ptr<const TPSImportSet> Freeze(TPSPascalCompiler& c, const std::function<void(TPSExec&)>& bind);
    std::shared_ptr<const TPSImportSet> m_base;
    std::shared_ptr<CompiledProgram> m_prog; // its types, classes and routine declarations
    QHash<QString, Symbol> m_symbols;        // its own names (upper case)
    QStringList m_order;                     // its own names in the order they were first declared
    QSet<QString> m_touched;                 // every name it declared or looked up (upper case)
    QHash<QString, NativeFn> m_bindings;     // upper-case routine names
    std::vector<std::unique_ptr<TPSPascalCompilerMessage>> m_messages;
    QString m_lastRegError;
    QStringList m_usedTypes; // type names its declarations use, for debug compiles
    BuiltinTypes m_builtins;
    std::function<bool(TPSPascalCompiler&, const Header&)> m_onExternalProc; // the handler it set, if any
};

class TPSPascalCompiler : public BuiltinTypes {
public:
    // Over the core registrations.
    TPSPascalCompiler();
    explicit TPSPascalCompiler(std::shared_ptr<const TPSImportSet> base);
    ~TPSPascalCompiler();

    // Takes the set's registrations as if its declarations were made now. False, with nothing changed, when the
    // set was built over other registrations than this compiler's, or when a name this compiler declared itself is
    // one the set declared or looked up (its declarations could then differ): the caller declares anew.
    bool Use(const std::shared_ptr<const TPSImportSet>& set);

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
    // A global name (upper case): this compiler's own declaration, else the shared registrations'.
    const Symbol* FindSymbol(const QString& upper) const;
    // Members of a class as this compile sees them (a class of shared registrations may have an own copy here).
    const MethodInfo* FindMethod(const ClassInfo* cls, const QString& name) const;
    const PropInfo* FindProp(const ClassInfo* cls, const QString& name) const;
    const PropInfo* DefaultProp(const ClassInfo* cls) const;
    bool Inherits(const ClassInfo* cls, const ClassInfo* ancestor) const;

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
    QHash<QString, Symbol> globalSymbols() const;
    // The registered names (upper case) in the order they were first declared, shared registrations first.
    QStringList registrationOrder() const;

    Type* newType(TypeKind kind, const QString& name = QString());
    void finishType(Type* t);
    void noteUsedType(Type* t);
    void noteUsedTypes(const ProcSig& sig);

private:
    friend class Binder;
    friend class TPSImportSet;
    struct NoBase {};
    explicit TPSPascalCompiler(NoBase);
    void setupBuiltins();
    void declare(const QString& name, const Symbol& sym);
    bool addGlobalVar(const QString& name, Type* t, int kind);
    bool isOwn(const void* home) const { return home == m_prog.get(); }
    // The class this compile sees under the class's name: its own copy, or the class itself.
    const ClassInfo* live(const ClassInfo* cls) const;
    // The class made changeable: copied into this compile first when it belongs to shared registrations.
    ClassInfo* own(ClassInfo* cls);
    void noteTouched(const QString& upper) const {
        if (m_recording) m_touched.insert(upper);
    }

    void freezeInto(TPSImportSet& set);

    std::shared_ptr<CompiledProgram> m_prog;
    std::shared_ptr<const TPSImportSet> m_base;
    QHash<QString, Symbol> m_globals; // own upper-case names
    QStringList m_order;              // own names in the order they were first declared
    bool m_hasCopies = false;         // own copies of shared classes exist
    bool m_recording = false;         // building a set: every name looked up or declared is noted
    mutable QSet<QString> m_touched;
    QStringList m_recordedUsedTypes;
    std::vector<std::unique_ptr<TPSPascalCompilerMessage>> m_messages;
    QString m_lastRegError;
    QStringList m_files;
    std::unique_ptr<class Binder> m_binder;
};

} // namespace pascal
