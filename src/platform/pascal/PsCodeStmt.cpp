// Statements of the compiled form.

#include "platform/pascal/PsBinder.h"
#include "platform/pascal/PsCode.h"

namespace pascal {

namespace {

struct EmptyS final : SNode {
    // Gives stmtList and stmt a real node for "nothing to do", so their callers can run the result
    // without a null test.
    Flow exec(TPSExec&) override { return Flow::Normal; }
};

// Runs its statements in order and stops at the first that returns anything but Normal. That value
// goes up unchanged, so a Break inside nested blocks reaches the enclosing loop and the statements
// after it are skipped.
struct BlockS final : SNode {
    Flow exec(TPSExec& x) override {
        for (SNode* s : list) {
            const Flow f = s->run(x);
            if (f != Flow::Normal) return f;
        }
        return Flow::Normal;
    }
    std::vector<SNode*> list;
};

// Exit, Break and Continue.
struct FlowS final : SNode {
    explicit FlowS(Flow f) : flow(f) {}
    Flow exec(TPSExec&) override { return flow; }
    Flow flow;
};

// Evaluates for the side effects only; the resulting value is dropped.
struct ExprS final : SNode {
    explicit ExprS(XNode* n) : e(n) {}
    Flow exec(TPSExec& x) override {
        e->eval(x);
        return Flow::Normal;
    }
    XNode* e;
};

struct AssignS final : SNode {
    AssignS(XNode* t, XNode* v) : target(t), value(v) {}
    Flow exec(TPSExec& x) override {
        // The value is computed before the target's address is taken, so nothing the value
        // expression runs can leave that pointer stale.
        Value v = value->eval(x);
        *target->addr(x, true) = std::move(v);
        return Flow::Normal;
    }
    XNode *target, *value;
};

struct AssignLocalS final : SNode {
    AssignLocalS(int s, XNode* v) : slot(s), value(v) {}
    Flow exec(TPSExec& x) override {
        // For an assignment the right side is evaluated first, so m_fp is read only after the
        // value expression has finished.
        x.m_fp[slot] = value->eval(x);
        return Flow::Normal;
    }
    int slot;
    XNode* value;
};

struct AssignLocalIntS final : SNode {
    AssignLocalIntS(int s, XNode* v) : slot(s), value(v) {}
    Flow exec(TPSExec& x) override {
        x.m_fp[slot].setInt(value->evalInt(x));
        return Flow::Normal;
    }
    int slot;
    XNode* value;
};

struct AssignIntS final : SNode {
    AssignIntS(XNode* t, XNode* v) : target(t), value(v) {}
    Flow exec(TPSExec& x) override {
        // Same order as in AssignS: the integer first, the address second.
        const qint64 v = value->evalInt(x);
        target->addr(x, true)->setInt(v);
        return Flow::Normal;
    }
    XNode *target, *value;
};

// "s := s + a + b": appends in place instead of copying the string.
struct AppendS final : SNode {
    Flow exec(TPSExec& x) override {
        // The target's address is fetched anew for each part, after that part has been evaluated,
        // because evaluating a part may run other code. With s = 'ab' and parts 'c' and 'd', s
        // becomes 'abc' and then 'abcd'.
        for (XNode* part : parts) {
            Value v = part->eval(x);
            Value* dst = target->addr(x, true);
            // A target that doesn't hold a string yet starts as the empty string, since sMut needs
            // a string to append to.
            if (dst->kind() != Value::Str) dst->setStr(QString());
            dst->sMut().append(v.s());
        }
        return Flow::Normal;
    }
    XNode* target = nullptr;
    std::vector<XNode*> parts;
};

struct AssignHostS final : SNode {
    AssignHostS(int s, XNode* v) : slot(size_t(s)), value(v) {}
    Flow exec(TPSExec& x) override {
        // The Value in the global's slot is not replaced: it carries a pointer, which goes to
        // writeHost together with the new value.
        x.writeHost(x.m_globals[slot].ptr(), value->eval(x));
        return Flow::Normal;
    }
    size_t slot;
    XNode* value;
};

struct AssignStrIndexS final : SNode {
    AssignStrIndexS(XNode* t, XNode* i, XNode* c) : target(t), index(i), ch(c) {}
    Flow exec(TPSExec& x) override {
        const qint64 c = ch->evalInt(x);
        const qint64 i = index->evalInt(x);
        Value* p = target->addr(x, true);
        // Script indexes start at 1, so for a string of length 3 the valid ones are 1 to 3, and an
        // empty string has none. The test must come before the write, which relies on raiseError
        // not returning.
        if (p->kind() != Value::Str || i < 1 || i > p->s().size()) x.raiseError(erOutOfRange, QString::number(i));
        // Index 1 writes element 0. The cast keeps the low 16 bits of the character code, so 65537
        // would store 1.
        p->sMut()[qsizetype(i - 1)] = QChar(char16_t(c));
        return Flow::Normal;
    }
    XNode *target, *index, *ch;
};

struct AssignPropS final : SNode {
    Flow exec(TPSExec& x) override {
        callProperty(x, prop, &rec, type, object, indexes, value);
        return Flow::Normal;
    }
    const PropInfo* prop = nullptr;
    TPSExternalProcRec rec;
    const Type* type = nullptr;
    XNode* object = nullptr;
    std::vector<XNode*> indexes;
    XNode* value = nullptr;
};

struct IfS final : SNode {
    Flow exec(TPSExec& x) override {
        // A missing branch is null and counts as Normal; otherwise the branch's own flow is passed
        // up, so an Exit or Break inside it isn't lost.
        if (cond->evalBool(x)) return then ? then->run(x) : Flow::Normal;
        return otherwise ? otherwise->run(x) : Flow::Normal;
    }
    XNode* cond = nullptr;
    SNode* then = nullptr;
    SNode* otherwise = nullptr;
};

// An else-if chain: its links are tested in a loop; an error in a link's condition takes that link's position.
struct IfChainS final : SNode {
    struct Link {
        XNode* cond;
        SNode* then;
        SrcPos at;
    };
    Flow exec(TPSExec& x) override {
        for (const Link& l : links) {
            bool taken;
            // Only the condition is inside the try. The chosen branch runs after it, so errors
            // raised there are not given the link's position.
            try {
                taken = l.cond->evalBool(x);
            } catch (ScriptError& e) {
                x.notePosition(e, l.at);
                throw;
            }
            if (taken) return l.then ? l.then->run(x) : Flow::Normal;
        }
        return otherwise ? otherwise->run(x) : Flow::Normal;
    }
    std::vector<Link> links;
    SNode* otherwise = nullptr;
};

// "while cond do body" tests before each turn; "repeat body until cond" after it.
struct LoopS final : SNode {
    // Break ends the loop and is turned into Normal, while Exit is passed up to leave the routine.
    // Continue needs no case of its own: it falls through to the "until" test or to the next
    // "while" test, just as Normal does.
    Flow exec(TPSExec& x) override {
        for (;;) {
            if (testFirst && !cond->evalBool(x)) break;
            const Flow f = body->run(x);
            if (f == Flow::Break) break;
            if (f == Flow::Exit) return f;
            if (!testFirst && cond->evalBool(x)) break;
            // Reached once per completed turn that goes on, so even a loop with an empty body
            // gives a stop request a chance to act.
            x.checkStop();
        }
        return Flow::Normal;
    }
    XNode* cond = nullptr;
    SNode* body = nullptr;
    bool testFirst = true;
};

struct ForS final : SNode {
    Flow exec(TPSExec& x) override {
        // Both bounds are evaluated once, before the first turn, so changes the body makes to them
        // don't alter the number of turns.
        const qint64 from = first->evalInt(x);
        const qint64 to = last->evalInt(x);
        // An empty range, such as 5 to 4 or 4 downto 5, returns before the variable is written,
        // which leaves its old value.
        if (down ? from < to : from > to) return Flow::Normal;
        Value* v = var->addr(x, true); // a simple variable: its address does not move
        // The count is kept in i, apart from the script's variable. If the body changes the
        // variable, the next turn overwrites it.
        for (qint64 i = from;; down ? --i : ++i) {
            if (isBool)
                v->setBool(i != 0);
            else
                v->setInt(i);
            const Flow f = body->run(x);
            if (f == Flow::Break) break;
            if (f == Flow::Exit) return f;
            // The end is tested before stepping, so i never passes the bound and can't overflow
            // when the bound is the largest or smallest qint64. For 1 to 3 the variable takes 1, 2
            // and 3 and is left at 3 unless the body changes it.
            if (i == to) break;
            x.checkStop();
        }
        return Flow::Normal;
    }
    XNode *var = nullptr, *first = nullptr, *last = nullptr;
    SNode* body = nullptr;
    bool down = false;
    bool isBool = false;
};

// A case statement over ordinals (T = qint64) or strings (T = QString); a single label is the
// range from itself to itself.
template <typename T> struct CaseS final : SNode {
    struct Arm {
        T lo, hi;
        SNode* body;
    };
    Flow exec(TPSExec& x) override {
        T v;
        if constexpr (std::is_same_v<T, QString>)
            v = selector->eval(x).s();
        else
            v = selector->evalInt(x);
        // Arms are tried in order and the first match wins, so overlapping labels are settled by
        // their place in the source. Only "<" is used, which suits both types: for 3..5 and v = 4,
        // neither 4 < 3 nor 5 < 4 holds, so the arm is taken.
        for (const Arm& a : arms)
            if (!(v < a.lo) && !(a.hi < v)) return a.body->run(x);
        // No null test is needed: caseStmt builds this with stmtList, which yields an EmptyS for
        // an empty else part.
        return otherwise->run(x);
    }
    XNode* selector = nullptr;
    std::vector<Arm> arms;
    SNode* otherwise = nullptr;
};

struct TryFinallyS final : SNode {
    Flow exec(TPSExec& x) override {
        Flow f;
        try {
            // Exit, Break and Continue are return values, not exceptions, so they come back here
            // and the finally part still runs after them.
            f = body->run(x);
        } catch (...) {
            finally->run(x);
            // The original exception goes on once the finally part is done; if that part throws,
            // its own exception goes out instead.
            throw;
        }
        const Flow g = finally->run(x);
        // A jump made by the finally part overrides the body's. When it ends normally, the body's
        // flow is kept: an Exit in the body still leaves the routine.
        return g != Flow::Normal ? g : f;
    }
    SNode* body = nullptr;
    SNode* finally = nullptr;
};

struct TryExceptS final : SNode {
    struct On {
        ClassInfo* cls; // nullptr with a class name: the class is unknown and never matches
        bool any;
        int slot;
        SNode* body;
    };
    Flow exec(TPSExec& x) override;
    SNode* body = nullptr;
    std::vector<On> handlers;
    SNode* otherwise = nullptr; // the else part, when written
};

Flow TryExceptS::exec(TPSExec& x) {
    // The catch blocks only bring the error into this one form. Handlers run after they have
    // ended, so an error raised in a handler leaves this statement and is not caught by it again.
    ScriptError err;
    try {
        return body->run(x);
    } catch (const ScriptError& e) {
        // A stop must get through the script's own handlers, or a script could swallow it and run
        // on.
        if (e.code == erScriptStopped) throw;
        err = e;
    } catch (const EScriptObject& e) {
        err.object = e.object;
    } catch (const rtl::Exception& e) {
        err = x.toScriptError(e);
    } catch (const std::bad_alloc& e) {
        err = x.toScriptError(e);
    }
    Value obj = err.object;
    // Runtime errors carry no script object, so one of class Exception is made with the error's
    // text. Handlers can then match it by class and read it like an object the script raised
    // itself.
    if (!obj.obj()) obj = x.makeException(QStringLiteral("Exception"), TPSErrorToString(err.code, err.param));
    ObjectData* o = obj.obj();
    // Runs one handler with the object on m_handling, where a bare "raise" looks for it. The entry
    // is removed on both the normal and the throwing path, so the stack's top is again the
    // exception of the enclosing handler. A slot below 0 means the handler names no variable.
    auto handle = [&](int slot, SNode* s) -> Flow {
        if (slot >= 0) x.m_fp[slot] = obj;
        x.m_handling.push_back(obj);
        Flow f;
        try {
            f = s->run(x);
        } catch (...) {
            x.m_handling.pop_back();
            throw;
        }
        x.m_handling.pop_back();
        return f;
    };
    for (const On& h : handlers) {
        // The first handler that fits wins, in source order, so one for a base class hides later
        // ones for its descendants.
        if (!h.any && !(h.cls && o->cls && o->cls->inheritsFrom(h.cls))) continue;
        return handle(h.slot, h.body);
    }
    if (otherwise) return handle(-1, otherwise);
    // With no match and no else part the error goes on as a ScriptError, whichever of the caught
    // types it arrived as.
    throw err;
}

struct RaiseS final : SNode {
    Flow exec(TPSExec& x) override {
        ScriptError e;
        // Outside a routine there is no current procedure, and -1 stands for that.
        e.procIndex = x.m_curProc ? x.m_curProc->index : -1;
        e.at = at;
        if (object) {
            e.object = object->eval(x);
            if (!e.object.obj()) x.raiseError(erNullPointer);
        } else {
            // Without an object the innermost exception being handled is raised again. The stack
            // belongs to the executor, so this also works in a routine called from a handler. The
            // new error takes the position of this statement.
            if (x.m_handling.empty()) x.raiseError(erCustomError, QStringLiteral("No exception to raise again"));
            e.object = x.m_handling.back();
        }
        throw e;
    }
    XNode* object = nullptr;
};

// Types whose values hold nothing counted, so a frame of them needs no clearing.
bool plainType(const Type* t) {
    // An unknown type counts as not plain, which costs a clearing at most.
    if (!t) return false;
    switch (t->kind) {
    case TypeKind::Integer:
    case TypeKind::Float:
    case TypeKind::Currency:
    case TypeKind::Boolean:
    case TypeKind::Char:
    case TypeKind::Enum:
        return true;
    default:
        return false;
    }
}

} // namespace

void CodeCompiler::routine(Routine* r) {
    // A routine that already has code is left alone, so repeated calls are harmless; one without a
    // body gets none.
    if (r->code || !r->body) return;
    // Must be reset before the body is compiled and read after it, since tryExcept sets it along
    // the way.
    m_untypedSlots = false;
    r->code = stmt(r->body);
    bool plain = !m_untypedSlots;
    // By-reference parameters pass whatever their type is. A routine with an Integer and a "var"
    // string can thus have a trivial frame, while a string passed by value rules it out.
    for (const ParamInfo& pi : r->sig->params)
        plain = plain && (pi.byRef() || plainType(pi.type));
    for (const auto& [slot, type] : r->inits)
        plain = plain && plainType(type);
    r->trivialFrame = plain;
}

SNode* CodeCompiler::stmtList(const std::vector<Stmt*>& list, const SrcPos& at) {
    // A single statement needs no block around it and keeps its own position instead of the
    // list's.
    if (list.size() == 1) return stmt(list[0]);
    if (list.empty()) {
        SNode* e = make<EmptyS>();
        e->at = at;
        return e;
    }
    auto* b = make<BlockS>();
    b->at = at;
    for (Stmt* s : list)
        b->list.push_back(stmt(s));
    return b;
}

SNode* CodeCompiler::assign(Stmt* s) {
    switch (s->op) {
    case SOp::AssignLocal:
        return make<AssignLocalS>(s->slot, expr(s->b));
    case SOp::AssignLocalInt:
        // assignLocalInt may offer a more special node; null means it has none for this expression
        // and the general one is built. AssignInt below does the same with assignElemInt.
        if (SNode* n = assignLocalInt(s->slot, s->b)) return n;
        return make<AssignLocalIntS>(s->slot, expr(s->b));
    case SOp::AssignInt:
        if (SNode* n = assignElemInt(s->a, s->b)) return n;
        return make<AssignIntS>(expr(s->a), expr(s->b));
    case SOp::AssignHost:
        return make<AssignHostS>(s->a->slot, expr(s->b));
    case SOp::AssignStrIndex:
        // The index is in c and the character in b, so the operands are not passed in alphabetical
        // order.
        return make<AssignStrIndexS>(expr(s->a), expr(s->c), expr(s->b));
    case SOp::AssignProp: {
        auto* n = make<AssignPropS>();
        n->prop = s->a->prop;
        n->rec = {s->a->prop->name, s->a->cls};
        n->type = s->a->type;
        n->object = expr(s->a->a);
        for (Expr* i : s->a->args)
            n->indexes.push_back(expr(i));
        n->value = expr(s->b);
        return n;
    }
    default: // Assign
        if (!s->parts.empty()) {
            auto* n = make<AppendS>();
            n->target = expr(s->a);
            for (Expr* p : s->parts)
                n->parts.push_back(expr(p));
            return n;
        }
        return make<AssignS>(expr(s->a), expr(s->b));
    }
}

SNode* CodeCompiler::forLoop(Stmt* s) {
    auto* n = make<ForS>();
    n->var = expr(s->a);
    n->first = expr(s->b);
    n->last = expr(s->c);
    n->body = stmt(s->s1);
    n->down = s->down;
    n->isBool = s->a->type->kind == TypeKind::Boolean;
    return n;
}

SNode* CodeCompiler::caseStmt(Stmt* s) {
    SNode* otherwise = stmtList(s->list, s->at);
    auto build = [&](auto* n, auto value) -> SNode* {
        n->selector = expr(s->a);
        n->otherwise = otherwise;
        for (const CaseArm& arm : s->arms) {
            // The body is compiled once per arm and shared by its labels: "1, 3..5: S" gives the
            // two entries 1 to 1 and 3 to 5, both pointing at the same node.
            SNode* body = stmt(arm.body);
            for (Expr* l : arm.labels) {
                if (l->op == EOp::Range)
                    n->arms.push_back({value(l->a->cval), value(l->b->cval), body});
                else
                    n->arms.push_back({value(l->cval), value(l->cval), body});
            }
        }
        return n;
    };
    if (s->a->type->kind == TypeKind::String)
        return build(make<CaseS<QString>>(), [](const Value& v) { return v.s(); });
    return build(make<CaseS<qint64>>(), [](const Value& v) { return v.i(); });
}

SNode* CodeCompiler::tryExcept(Stmt* s) {
    auto* n = make<TryExceptS>();
    n->body = stmtList(s->list, s->at);
    for (const Handler& h : s->handlers) {
        // A handler variable receives an object at run time, so the frame can't be treated as
        // trivial, whatever the declared variables are.
        if (h.slot >= 0) m_untypedSlots = true;
        n->handlers.push_back({h.cls, h.className.isEmpty(), h.slot, stmt(h.body)});
    }
    // A written but empty else part becomes an EmptyS and swallows the exception; with no else
    // part the pointer stays null and the exception goes on.
    if (s->hasElse) n->otherwise = stmtList(s->elseList, s->at);
    return n;
}

SNode* CodeCompiler::stmt(Stmt* s) {
    SNode* n = nullptr;
    switch (s->op) {
    case SOp::Empty:
        n = make<EmptyS>();
        break;
    case SOp::Compound:
        // Returns early because stmtList has already set the position; falling through would
        // overwrite the inner statement's with that of the compound.
        return stmtList(s->list, s->at);
    case SOp::Assign:
    case SOp::AssignLocal:
    case SOp::AssignLocalInt:
    case SOp::AssignInt:
    case SOp::AssignHost:
    case SOp::AssignStrIndex:
    case SOp::AssignProp:
        n = assign(s);
        break;
    case SOp::ExprStmt:
        // These three arrive as intrinsic calls but become plain flow values, so no expression is
        // evaluated for them.
        if (s->a->op == EOp::CallIntrinsic && s->a->slot == inExit)
            n = make<FlowS>(Flow::Exit);
        else if (s->a->op == EOp::CallIntrinsic && s->a->slot == inBreak)
            n = make<FlowS>(Flow::Break);
        else if (s->a->op == EOp::CallIntrinsic && s->a->slot == inContinue)
            n = make<FlowS>(Flow::Continue);
        else
            n = make<ExprS>(expr(s->a));
        break;
    case SOp::If: {
        if (s->s2 && s->s2->op == SOp::If) {
            auto* chain = make<IfChainS>();
            Stmt* link = s;
            // Follows the else branches while they are themselves "if" statements, so a long chain
            // adds no recursion per link. "if a … else if b … else c" gives two links, with c as
            // the final else.
            for (; link && link->op == SOp::If; link = link->s2)
                chain->links.push_back({expr(link->a), link->s1 ? stmt(link->s1) : nullptr, link->at});
            chain->otherwise = link ? stmt(link) : nullptr;
            n = chain;
            break;
        }
        SNode* then = s->s1 ? stmt(s->s1) : nullptr;
        SNode* otherwise = s->s2 ? stmt(s->s2) : nullptr;
        // The branches are compiled first because ifCompare takes them as finished nodes; when it
        // returns null, the general IfS is built from the same two.
        if (SNode* c = ifCompare(s->a, then, otherwise)) {
            n = c;
            break;
        }
        auto* i = make<IfS>();
        i->cond = expr(s->a);
        i->then = then;
        i->otherwise = otherwise;
        n = i;
        break;
    }
    case SOp::While:
    case SOp::Repeat: {
        auto* l = make<LoopS>();
        l->testFirst = s->op == SOp::While;
        l->body = l->testFirst ? stmt(s->s1) : stmtList(s->list, s->at);
        l->cond = expr(s->a);
        n = l;
        break;
    }
    case SOp::For:
        n = forLoop(s);
        break;
    case SOp::Case:
        n = caseStmt(s);
        break;
    case SOp::TryFinally: {
        auto* t = make<TryFinallyS>();
        t->body = stmtList(s->list, s->at);
        // The finally part is held in elseList, the field that tryExcept reads for its else part.
        t->finally = stmtList(s->elseList, s->at);
        n = t;
        break;
    }
    case SOp::TryExcept:
        n = tryExcept(s);
        break;
    case SOp::Raise: {
        auto* r = make<RaiseS>();
        // A null object marks the bare "raise", which RaiseS resolves when it runs.
        r->object = s->a ? expr(s->a) : nullptr;
        n = r;
        break;
    }
    default:
        n = make<EmptyS>();
        break;
    }
    // Sets the position for the nodes built above, so the helpers called from the switch don't
    // need to do it.
    n->at = s->at;
    return n;
}

} // namespace pascal
