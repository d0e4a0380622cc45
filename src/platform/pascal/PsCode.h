#pragma once
// The compiled form of bound routines. Every statement and expression becomes a small object whose
// virtual operations run it; the kind of object is chosen from the operand types and shapes when the
// program is loaded, so a run walks no syntax tree and builds no Value where an integer, a truth value
// or a floating number will do.

#include "platform/pascal/PsExec.h"

namespace pascal {

enum class Flow : quint8 { Normal, Break, Continue, Exit };

// An expression.
struct XNode : CodeObj {
    virtual Value eval(TPSExec& x) = 0;
    virtual qint64 evalInt(TPSExec& x) { return eval(x).i(); }
    virtual bool evalBool(TPSExec& x) { return eval(x).b(); }
    virtual long double evalExt(TPSExec& x) { return eval(x).ext(); }
    // The storage an addressable expression names (variables, record fields, array elements).
    virtual Value* addr(TPSExec& x, bool forWrite);
};

// A statement.
struct SNode : CodeObj {
    SrcPos at;
    virtual Flow exec(TPSExec& x) = 0;
    [[gnu::always_inline]] Flow run(TPSExec& x) {
        try {
            return exec(x);
        } catch (ScriptError& e) {
            x.notePosition(e, at);
            throw;
        }
    }
};

// Empties what an out parameter of the type holds on entry (strings, dynamic arrays, Variants and
// such parts of records and static arrays); other types keep their value.
void clearManaged(Value* v, const Type* t);

// How one argument reaches the callee's frame or a native routine.
struct ArgX {
    // ByLocalStep: an integer local plus or minus a constant ("n - 1"), worked out in place
    enum Mode : quint8 { ByValue, ByInt, ByRef, ByOut, ByLocalStep } mode = ByValue;
    XNode* node = nullptr;
    const Type* type = nullptr; // out parameters: what is emptied on entry
    int slot = 0;
    qint64 step = 0;
    bool minus = false;
    bool wrap32 = false; // the result is an Integer: kept to 32 bits
};
void clearManaged(Value* v, const Type* t);
inline qint64 localStep(TPSExec& x, const ArgX& a) {
    const quint64 l = quint64(x.m_fp[a.slot].i());
    const qint64 v = qint64(a.minus ? l - quint64(a.step) : l + quint64(a.step));
    return a.wrap32 ? qint64(qint32(v)) : v;
}
[[gnu::always_inline]] inline void fillArgs(TPSExec& x, const std::vector<ArgX>& args, Value* out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const ArgX& a = args[i];
        switch (a.mode) {
        case ArgX::ByLocalStep:
            out[i].setInt(localStep(x, a));
            break;
        case ArgX::ByInt:
            out[i].setInt(a.node->evalInt(x));
            break;
        case ArgX::ByValue:
            out[i] = a.node->eval(x);
            break;
        case ArgX::ByRef:
            out[i] = Value::fromRef(a.node->addr(x, true));
            break;
        case ArgX::ByOut: {
            Value* target = a.node->addr(x, true);
            clearManaged(target, a.type);
            out[i] = Value::fromRef(target);
            break;
        }
        }
    }
}
// Reads a property, or writes it when a value is given.
// `rec` names the member and the class it was reached through, for the run's current-member record.
Value callProperty(TPSExec& x, const PropInfo* prop, const TPSExternalProcRec* rec, const Type* type, XNode* object,
                   const std::vector<XNode*>& indexes, XNode* value);

// The frame of one call of a script routine: entered with the checks of every call (depth, stop,
// stack), left by clearing the values and restoring the caller's state, also while unwinding.
struct CallFrame {
    CallFrame(TPSExec& exec, Routine* r)
        : x(exec), savedFp(exec.m_fp), savedProc(exec.m_curProc), chunk(exec.m_chunk), top(exec.m_top),
          size(r->frameSize), trivial(r->trivialFrame) {
        if (!r->code) x.raiseError(erCouldNotCallProc, r->name);
        fp = x.pushFrame(size);
        ++x.m_depth;
        if (x.m_depth > x.MaxCallDepth || x.StopRequested() || x.stackExhausted()) refuse();
    }
    ~CallFrame() {
        if (!trivial)
            for (int i = 0; i < size; ++i)
                fp[i].reset();
        x.m_chunk = chunk;
        x.m_top = top;
        x.m_fp = savedFp;
        x.m_curProc = savedProc;
        --x.m_depth;
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    // Starts the body once the arguments are in place.
    [[gnu::always_inline]] void enter(Routine* r) {
        if (trivial)
            for (const auto& [slot, type] : r->inits)
                fp[slot].assignPlain(type->defaultValue);
        else
            for (const auto& [slot, type] : r->inits)
                fp[slot] = type->defaultValue;
        x.m_fp = fp;
        x.m_curProc = r;
        r->code->run(x);
    }

    // Leaves the frame just pushed and raises the error that refused it.
    [[noreturn]] void refuse();

    TPSExec& x;
    Value* savedFp;
    Routine* savedProc;
    size_t chunk;
    int top;
    int size;
    bool trivial;
    Value* fp = nullptr;
};

// Turns bound routines and expressions into their compiled form, kept in the arena.
class CodeCompiler {
public:
    // `exec` binds the native routines the code calls; none when only constants are worked out.
    explicit CodeCompiler(CodeArena& arena, const TPSExec* exec = nullptr) : m_arena(arena), m_exec(exec) {
        m_accExpr.op = EOp::Acc;
    }
    // Compiles the body of r into r->code.
    void routine(Routine* r);
    XNode* expr(Expr* e);

private:
    SNode* stmt(Stmt* s);
    SNode* stmtList(const std::vector<Stmt*>& list, const SrcPos& at);
    SNode* assign(Stmt* s);
    SNode* forLoop(Stmt* s);
    SNode* caseStmt(Stmt* s);
    SNode* tryExcept(Stmt* s);
    XNode* storage(Expr* e);
    XNode* intOp(Expr* e);
    XNode* intCmp(Expr* e);
    XNode* intrinsic(Expr* e);
    XNode* call(Expr* e);
    XNode* node(Expr* e);
    XNode* chain(Expr* e);
    // Statements made in place for their common shapes; nullptr when the shape does not fit.
    SNode* assignLocalInt(int slot, Expr* value);
    SNode* assignElemInt(Expr* target, Expr* value);
    SNode* ifCompare(Expr* cond, SNode* then, SNode* otherwise);
    std::vector<ArgX> args(const ProcSig& sig, const std::vector<Expr*>& args);
    template <typename T, typename... A> T* make(A&&... a) { return m_arena.make<T>(std::forward<A>(a)...); }

    CodeArena& m_arena;
    const TPSExec* m_exec;
    bool m_untypedSlots = false; // the routine holds exception variables
    // while a long chain is compiled: the left operand its steps read, and where it is read from
    Expr m_accExpr;
    XNode* m_acc = nullptr;
};

} // namespace pascal
