/*
 * Executes the statements of a script by walking their tree: exec picks the work by a statement's
 * op, and lists, branches, case arms and handlers come back to it for the statements inside them.
 * Control travels up in two ways. Break, Continue and Exit are returned as a Flow, which ends each
 * list it passes until a loop uses it up or the caller gets it; errors are C++ exceptions.
 * Expressions are evaluated elsewhere, and their results go into the frame at m_fp, the globals or
 * host memory. The stack m_handling holds the exceptions whose handlers are running.
 */
#include "platform/pascal/PsBinder.h"

namespace pascal {

TPSExec::Flow TPSExec::execList(const std::vector<Stmt*>& list) {
    for (Stmt* s : list) {
        Flow f = exec(s);
        if (f != Normal) return f;
    }
    return Normal;
}

void TPSExec::execAssign(Stmt* s) {
    // With s holding 'x', "s := s + 'a' + 'b'" makes it 'xa' and then 'xab'. The address is asked
    // for again after each part, because evaluating a part can run script code. A target that is
    // not yet a string starts as an empty one.
    if (!s->parts.empty()) {
        // "s := s + a + b": append in place instead of copying the string
        for (Expr* part : s->parts) {
            Value v = eval(part);
            Value* dst = addr(s->a, true);
            if (dst->kind() != Value::Str) dst->setStr(QString());
            dst->sMut().append(v.s());
        }
        return;
    }
    // The value is complete before the target's address is taken, so an error in the expression
    // leaves the target as it was, and no address is held across a call.
    Value v = eval(s->b);
    *addr(s->a, true) = std::move(v);
}

TPSExec::Flow TPSExec::exec(Stmt* s) {
    try {
        switch (s->op) {
        case SOp::Empty:
            return Normal;
        case SOp::AssignLocal:
            m_fp[s->slot] = eval(s->b);
            return Normal;
        case SOp::AssignLocalInt:
            m_fp[s->slot].setInt(evalInt(s->b));
            return Normal;
        case SOp::AssignInt: {
            qint64 v = evalInt(s->b);
            addr(s->a, true)->setInt(v);
            return Normal;
        }
        case SOp::Assign:
            execAssign(s);
            return Normal;
        case SOp::AssignHost:
            // The global's slot holds a pointer to host memory. The value goes to where it points,
            // and the slot itself keeps the pointer.
            writeHost(m_globals[size_t(s->a->slot)].ptr(), eval(s->b));
            return Normal;
        case SOp::AssignStrIndex: {
            qint64 ch = evalInt(s->b);
            qint64 i = evalInt(s->c);
            Value* p = addr(s->a, true);
            // Script strings count from 1: index 1 writes element 0, while 0 or length + 1 raises
            // the range error with the index as its parameter.
            if (p->kind() != Value::Str || i < 1 || i > p->s().size()) raiseError(erOutOfRange, QString::number(i));
            p->sMut()[qsizetype(i - 1)] = QChar(char16_t(ch));
            return Normal;
        }
        case SOp::AssignProp:
            callProperty(s->a, s->b);
            return Normal;
        case SOp::ExprStmt:
            // These three are never evaluated as calls; they turn into the Flow that the enclosing
            // statements act on.
            if (s->a->op == EOp::CallIntrinsic) {
                if (s->a->slot == inExit) return Exit;
                if (s->a->slot == inBreak) return Break;
                if (s->a->slot == inContinue) return Continue;
            }
            eval(s->a);
            return Normal;
        case SOp::Compound:
            return execList(s->list);
        case SOp::If:
            if (evalBool(s->a)) return s->s1 ? exec(s->s1) : Normal;
            return s->s2 ? exec(s->s2) : Normal;
        case SOp::While:
            while (evalBool(s->a)) {
                // Normal and Continue are handled alike: both go on to the stop check and the next
                // test of the condition.
                Flow f = exec(s->s1);
                if (f == Break) break;
                if (f == Exit) return Exit;
                checkStop();
            }
            return Normal;
        case SOp::Repeat:
            for (;;) {
                Flow f = execList(s->list);
                if (f == Break) break;
                if (f == Exit) return Exit;
                // A Continue in the body also arrives here, so it still tests the end condition
                // instead of skipping it.
                if (evalBool(s->a)) break;
                checkStop();
            }
            return Normal;
        case SOp::For: {
            const qint64 from = evalInt(s->b);
            const qint64 to = evalInt(s->c);
            const bool isBool = s->a->type->kind == TypeKind::Boolean;
            // Both bounds are evaluated once, before the loop. An empty range such as 5 to 3
            // returns here with the variable untouched.
            if (s->down ? from < to : from > to) return Normal;
            Value* v = addr(s->a, true); // a simple variable: its address does not move
            // The count runs in i, so a body that assigns the loop variable does not change the
            // number of turns. Going down from 3 to 1, the variable is 3, 2, 1.
            for (qint64 i = from;; s->down ? --i : ++i) {
                if (isBool)
                    v->setBool(i != 0);
                else
                    v->setInt(i);
                Flow f = exec(s->s1);
                if (f == Break) break;
                if (f == Exit) return Exit;
                // The end is tested before the step, so i never passes the bound and cannot
                // overflow even when the bound is the largest qint64.
                if (i == to) break;
                checkStop();
            }
            return Normal;
        }
        case SOp::Case:
            return execCase(s);
        case SOp::TryFinally: {
            Flow f;
            try {
                f = execList(s->list);
            } catch (...) {
                // On an exception the Flow of the finally part is dropped and the exception
                // travels on; an error raised in the finally part takes its place.
                execList(s->elseList);
                throw;
            }
            // Without an exception the finally part runs after Break, Continue or Exit too. If it
            // ends normally the earlier Flow stands, so an Exit in the try part still leaves the
            // routine; otherwise its own Flow wins.
            Flow g = execList(s->elseList);
            return g != Normal ? g : f;
        }
        case SOp::TryExcept:
            return execTryExcept(s);
        case SOp::Raise: {
            ScriptError e;
            e.procIndex = m_curProc ? m_curProc->index : -1;
            e.at = s->at;
            if (s->a) {
                e.object = eval(s->a);
                if (!e.object.obj()) raiseError(erNullPointer);
            } else {
                if (m_handling.empty()) raiseError(erCustomError, QStringLiteral("No exception to raise again"));
                // A bare "raise" takes the innermost exception being handled, which execTryExcept
                // pushed before it ran the handler.
                e.object = m_handling.back();
            }
            throw e;
        }
        default:
            return Normal;
        }
    } catch (ScriptError& e) {
        // the innermost statement gives the position of an error
        if (e.at.row == 0) {
            e.at = s->at;
            if (e.procIndex < 0 && m_curProc) e.procIndex = m_curProc->index;
        }
        // The error was caught by reference, so the position just filled in goes along with it,
        // and outer statements find a row and leave it alone.
        throw;
    }
}

// Arms are tried in order and the first matching label wins; with no match the else list runs, and
// an empty one gives Normal. Labels are read as ready constants, so only the selector is
// evaluated, and just once. Text ranges compare whole strings, case-sensitively: 'a'..'f' takes
// 'cat' and 'f' but not 'fa'.
TPSExec::Flow TPSExec::execCase(Stmt* s) {
    if (s->a->type->kind == TypeKind::String) {
        const Value v = eval(s->a);
        for (const CaseArm& arm : s->arms) {
            for (Expr* l : arm.labels) {
                bool hit = l->op == EOp::Range ? (QString::compare(v.s(), l->a->cval.s()) >= 0 &&
                                                  QString::compare(v.s(), l->b->cval.s()) <= 0)
                                               : v.s() == l->cval.s();
                if (hit) return exec(arm.body);
            }
        }
    } else {
        const qint64 v = evalInt(s->a);
        for (const CaseArm& arm : s->arms) {
            for (Expr* l : arm.labels) {
                bool hit = l->op == EOp::Range ? (v >= l->a->cval.i() && v <= l->b->cval.i()) : v == l->cval.i();
                if (hit) return exec(arm.body);
            }
        }
    }
    return execList(s->list);
}

TPSExec::Flow TPSExec::execTryExcept(Stmt* s) {
    ScriptError err;
    try {
        return execList(s->list);
    } catch (const ScriptError& e) {
        // A stop must get past the handlers, or a script could catch it and run on.
        if (e.code == erScriptStopped) throw;
        err = e;
    } catch (const EScriptObject& e) {
        err.object = e.object;
    } catch (const rtl::Exception& e) {
        err = toScriptError(e);
    } catch (const std::bad_alloc& e) {
        err = toScriptError(e);
    }
    Value obj = err.object;
    // Engine and native errors carry no object, so one is made from their text for the handler to
    // use. It stays out of err, which is thrown unchanged when nothing matches.
    if (!obj.obj()) obj = makeException(QStringLiteral("Exception"), TPSErrorToString(err.code, err.param));
    ObjectData* o = obj.obj();
    auto run = [&](int slot, auto&& body) -> Flow {
        if (slot >= 0) m_fp[slot] = obj;
        // The push must be undone on both ways out, or a later "raise;" would find an exception
        // that is no longer being handled.
        m_handling.push_back(obj);
        Flow f;
        try {
            f = body();
        } catch (...) {
            m_handling.pop_back();
            throw;
        }
        m_handling.pop_back();
        return f;
    };
    for (const Handler& h : s->handlers) {
        // A handler without a class name takes everything. One whose name did not resolve to a
        // class (h.cls is null) is passed over.
        if (!h.className.isEmpty() && !(h.cls && o->cls && o->cls->inheritsFrom(h.cls))) continue;
        return run(h.slot, [&] { return exec(h.body); });
    }
    if (s->hasElse) return run(-1, [&] { return execList(s->elseList); });
    throw err;
}

} // namespace pascal
