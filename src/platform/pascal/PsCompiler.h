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
    // The registered names (upper case) in the order they were first declared.
    const QStringList& registrationOrder() const { return m_order; }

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
    QStringList m_order;
    std::vector<std::unique_ptr<TPSPascalCompilerMessage>> m_messages;
    QString m_lastRegError;
    QStringList m_files;
    std::unique_ptr<class Binder> m_binder;
};

} // namespace pascal
