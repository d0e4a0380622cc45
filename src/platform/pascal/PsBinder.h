/*
 * Declares the pass and the numbers it uses for built-in routines. Callers enter through
 * bindProgram for a script or bindExpressionRoutine for a single expression, and both add the
 * finished routines to the compiler's current program. The private methods share m_local, the
 * scope of the routine being bound, so those that declare locals or bind statements rely on one of
 * the entry points having set it.
 */
#pragma once
// The binding pass: resolves names to slots and types, checks the script and rewrites the tree
// into the bound operations the interpreter runs.

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"

namespace pascal {

// Numbering starts at 1 and rises by one, so inserting a name in the middle shifts all that
// follow. The enum is unscoped and converts to the plain int that bindIntrinsic takes.
enum Intrinsic : int {
    inLength = 1,
    inSetLength,
    inHigh,
    inLow,
    inInc,
    inDec,
    inOrd,
    inChr,
    inSucc,
    inPred,
    inCopy,
    inDelete,
    inInsert,
    inAssigned,
    inExit,
    inBreak,
    inContinue,
    inInclude,
    inExclude,
    inAbs,
    inOdd,
    inSqr,
    inTrunc,
    inRound,
    inSizeOf,
};

class Binder {
public:
    explicit Binder(TPSPascalCompiler& c);
    ~Binder();

    // Types
    Type* resolveType(TypeSpec* ts, const QString& name = QString());
    std::shared_ptr<ProcSig> resolveSig(const Header& h);

    // Whole program
    void bindProgram(ProgramAst& prog);
    // A lone expression as the main block "Result := expr" of a routine with that result type.
    Routine* bindExpressionRoutine(Expr* e, Type* resultType);

    // Constant expressions (const sections, array bounds, case labels).
    Value constValue(Expr* e, Type** typeOut = nullptr);

private:
    // One instance lives on the stack for as long as a routine, the main block or a lone
    // expression is being bound.
    struct LocalScope {
        QHash<QString, Symbol> syms;
        Routine* routine = nullptr;
        // Stays null for the main block and for lone expressions, which have no name to assign a
        // result to.
        Header* header = nullptr;
        // Next free frame slot; its final value becomes the routine's frameSize.
        int nextSlot = 0;
        // Number of loops around the statement being bound, 0 outside any loop.
        int loops = 0;
    };

    [[noreturn]] void error(const SrcPos& at, const QString& text);
    void report(const BindError& e);
    bool lookup(const QString& name, Symbol& out) const;
    void declareLocal(const QString& name, const Symbol& s, const SrcPos& at);
    void declareGlobal(const QString& name, const Symbol& s, const SrcPos& at);
    void declareIn(bool global, const QString& name, const Symbol& s, const SrcPos& at);
    void bindDecl(Decl* d, bool global);
    void bindRoutineDecl(Decl* d);
    int newLocal(Type* t);

    // statements
    Stmt* bindStmt(Stmt* s);
    // Like bindStmt, but reports a BindError and returns a fresh statement, so callers can rely on
    // getting control back to undo their own changes.
    Stmt* bindGuarded(Stmt* s);
    void bindIfChain(Stmt* s);
    void bindStmtList(std::vector<Stmt*>& list);
    void bindAssign(Stmt* s);
    void bindFor(Stmt* s);
    void bindCase(Stmt* s);
    void checkCaseLabels(Stmt* s);
    void bindTry(Stmt* s);

    // expressions
    Expr* bind(Expr* e, Type* expected = nullptr);
    Expr* bindIdent(Expr* e, Type* expected, bool asCallee);
    Expr* bindCall(Expr* e, Type* expected);
    Expr* bindField(Expr* e, bool asCallee);
    Expr* bindIndex(Expr* e);
    Expr* bindNamedIndex(Expr* e);
    Expr* bindBinary(Expr* e);
    Expr* bindBinaryOn(Expr* e, Expr* l);
    Expr* bindUnary(Expr* e);
    Expr* bindSetCons(Expr* e, Type* elemType);
    Expr* bindArrayCons(Expr* e, Type* elemType, bool ofConst);
    Expr* bindIntrinsic(Expr* e, int id, std::vector<Expr*>& args);
    Expr* bindCast(Expr* e, Type* to, Expr* arg);
    Expr* bindMethodCall(Expr* e, Expr* objExpr, ClassInfo* cls, const QString& name, std::vector<Expr*>* args,
                         bool onClass);
    void bindArgs(Expr* call, const ProcSig& sig, std::vector<Expr*>& args);
    Expr* bindLValue(Expr* e, bool writes = true);
    bool isConstParam(const Expr* e) const;
    bool isAddressable(const Expr* e) const;
    Expr* coerce(Expr* e, Type* to, const SrcPos& at);
    bool assignable(Type* from, Type* to) const;
    Expr* fold(Expr* e);
    Expr* makeConst(const Value& v, Type* t, const SrcPos& at);
    Expr* wrapConv(EOp op, Expr* e, Type* to);
    Type* intResult(Type* a, Type* b) const;
    Type* derived(QHash<Type*, Type*>& cache, TypeKind kind, Type* elem);
    Type* setOf(Type* elem);
    Type* dynArrayOf(Type* elem);
    Type* ordinalBase(Type* t) const;

    TPSPascalCompiler& c;
    CompiledProgram& p;
    // Not owned. It must be cleared before the LocalScope it points to goes out of scope, also
    // when an exception passes through.
    LocalScope* m_local = nullptr;
    std::unique_ptr<TPSExec> m_folder;
    // Both caches are keyed by the address of the element type, so equal-looking but distinct
    // element types have separate entries.
    QHash<Type*, Type*> m_setTypes;
    QHash<Type*, Type*> m_dynTypes;
    QSet<QString> m_scriptNames; // upper-case names the script itself declared globally
};

} // namespace pascal
