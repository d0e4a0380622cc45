/*
 * Turns parsed Pascal declarations and statements into bound ones: names become types and slots,
 * values are coerced to the type that receives them, and assignments get a specialised operation.
 * bindProgram drives the pass, binding the declarations in source order, then looking for forward
 * declarations without a body, then binding the main block as a last routine. While a routine is
 * being bound, m_local points to a LocalScope on the C++ stack; null means global level. A failed
 * check throws BindError, and the nearest loop over declarations or statements reports it and goes
 * on, so one pass can report several errors.
 */
#include "platform/pascal/PsBinder.h"

#include <algorithm>

namespace pascal {

// The compiler must already hold a program, because p is bound to *m_prog here and cannot be
// pointed elsewhere later. Compiler and program must both outlive the binder.
Binder::Binder(TPSPascalCompiler& compiler) : c(compiler), p(*compiler.m_prog), m_folder(std::make_unique<TPSExec>()) {}

Binder::~Binder() = default;

// Leaves by exception, so code after a failed check can rely on the checked condition. Statements
// are rewritten in place and may be half bound at that moment, which is why the catch sites
// replace a failed statement instead of keeping it.
void Binder::error(const SrcPos& at, const QString& text) {
    throw BindError{at, text};
}

void Binder::report(const BindError& e) {
    c.AddError(e.at, e.text);
}

// Locals are searched before the compiler's table, so a local hides a global or registered name.
// Keys are upper case, which makes Count and COUNT the same identifier. When nothing is found, out
// keeps its former content.
bool Binder::lookup(const QString& name, Symbol& out) const {
    const QString up = name.toUpper();
    if (m_local) {
        auto it = m_local->syms.constFind(up);
        if (it != m_local->syms.constEnd()) {
            out = *it;
            return true;
        }
    }
    const Symbol* found = c.FindSymbol(up);
    if (!found) return false;
    out = *found;
    return true;
}

// Needs m_local to be set. Only the current routine's names are checked, so a local may reuse the
// name of a global.
void Binder::declareLocal(const QString& name, const Symbol& s, const SrcPos& at) {
    const QString up = name.toUpper();
    if (m_local->syms.contains(up)) error(at, QStringLiteral("Duplicate identifier '%1'").arg(name));
    m_local->syms.insert(up, s);
}

void Binder::declareGlobal(const QString& name, const Symbol& s, const SrcPos& at) {
    // registered names may be redeclared by the script; script names may not be declared twice
    const QString up = name.toUpper();
    // The check uses m_scriptNames and not lookup, because lookup also finds registered names and
    // would reject a legal redeclaration of one.
    if (m_scriptNames.contains(up)) error(at, QStringLiteral("Duplicate identifier '%1'").arg(name));
    m_scriptNames.insert(up);
    c.declare(name, s);
}

void Binder::declareIn(bool global, const QString& name, const Symbol& s, const SrcPos& at) {
    if (global)
        declareGlobal(name, s, at);
    else
        declareLocal(name, s, at);
}

// Slots are handed out in rising order and not reused, so nextSlot after binding is the frame
// size. With a type, the slot is also entered in the routine's inits; a null type reserves the
// slot without such an entry.
int Binder::newLocal(Type* t) {
    int slot = m_local->nextSlot++;
    if (t) m_local->routine->inits.push_back({slot, t});
    return slot;
}

// Makes one type per element type and hands out the same pointer afterwards, so two calls of setOf
// with the same element give identical Type pointers. The types are unnamed and separate from
// those resolveType builds for declared sets and arrays.
Type* Binder::derived(QHash<Type*, Type*>& cache, TypeKind kind, Type* elem) {
    auto it = cache.constFind(elem);
    if (it != cache.constEnd()) return *it;
    Type* t = c.newType(kind);
    t->elem = elem;
    c.finishType(t);
    cache.insert(elem, t);
    return t;
}

Type* Binder::setOf(Type* elem) {
    return derived(m_setTypes, TypeKind::Set, elem);
}

Type* Binder::dynArrayOf(Type* elem) {
    return derived(m_dynTypes, TypeKind::DynArray, elem);
}

// Walks from a subrange through its hosts to the type that is not a subrange itself; any other
// type, and null, comes back unchanged.
Type* Binder::ordinalBase(Type* t) const {
    while (t && t->isSubrange && t->host)
        t = t->host;
    return t;
}

// ---- types

Type* Binder::resolveType(TypeSpec* ts, const QString& name) {
    // Named, ShortString and Pointer specs return an existing type and ignore name. The other
    // supported forms build a new Type on each call, so two declarations that look alike give two
    // distinct types. finishType is called once the element, bounds, fields or names have been
    // filled in.
    switch (ts->kind) {
    case TypeSpec::Named: {
        Symbol s;
        if (!lookup(ts->name, s) || s.kind != Symbol::TypeSym)
            error(ts->at, QStringLiteral("Unknown type '%1'").arg(ts->name));
        return s.type;
    }
    case TypeSpec::ShortString:
        return c.tString;
    case TypeSpec::Pointer:
        return c.tPointer;
    case TypeSpec::Enum: {
        Type* t = c.newType(TypeKind::Enum, name);
        t->enumNames = ts->names;
        c.finishType(t);
        // Each name becomes a constant holding its position: (Red, Green, Blue) gives Red = 0 and
        // Blue = 2. The constants go into the scope around the type, not into the type, so scripts
        // can use them unqualified.
        for (int i = 0; i < ts->names.size(); ++i) {
            Symbol s;
            s.kind = Symbol::Const;
            s.type = t;
            s.cval = Value::fromInt(i);
            if (m_local)
                declareLocal(ts->names[i], s, ts->at);
            else
                c.declare(ts->names[i], s);
        }
        return t;
    }
    case TypeSpec::Set: {
        Type* e = resolveType(ts->elem);
        // Both ends of the element range are tested: 0..255 passes, while 0..256 and -1..5 are
        // rejected.
        if (!e->isOrdinal() || e->ordLow() < 0 || e->ordHigh() > 255)
            error(ts->at, QStringLiteral("Sets hold ordinals from 0 to 255 only"));
        Type* t = c.newType(TypeKind::Set, name);
        t->elem = e;
        c.finishType(t);
        return t;
    }
    case TypeSpec::Record: {
        Type* t = c.newType(TypeKind::Record, name);
        for (const TypeSpec::Field& f : ts->fields) {
            Type* ft = resolveType(f.type);
            for (const QString& n : f.names) {
                // The search covers fields from earlier groups as well as names in the same group,
                // so "X: Integer; x: String" is rejected just like "X, x: Integer".
                for (const FieldInfo& old : t->fields)
                    if (old.name.compare(n, Qt::CaseInsensitive) == 0)
                        error(f.at, QStringLiteral("Duplicate identifier '%1'").arg(n));
                t->fields.push_back({n, ft});
            }
        }
        c.finishType(t);
        return t;
    }
    case TypeSpec::Array: {
        if (ts->arrayOfConst) error(ts->at, QStringLiteral("'array of const' is allowed for parameters only"));
        Type* e = resolveType(ts->elem);
        // No dimensions means a dynamic array. Parameters written this way do not arrive here,
        // since resolveSig turns them into open arrays first.
        if (ts->dims.empty()) {
            Type* t = c.newType(TypeKind::DynArray, name);
            t->elem = e;
            c.finishType(t);
            return t;
        }
        // the last dimension is the innermost array
        for (int i = int(ts->dims.size()) - 1; i >= 0; --i) {
            // For array[1..2, 0..3] of Char the first round builds the 0..3 array of Char, and the
            // second builds the 1..2 array whose elements are that array. A dimension is either a
            // literal range or an ordinal type, whose full range is then used.
            TypeSpec* d = ts->dims[size_t(i)];
            qint64 lo, hi;
            if (d->kind == TypeSpec::Subrange) {
                lo = constValue(d->lo).i();
                hi = constValue(d->hi).i();
            } else {
                Type* it = resolveType(d);
                if (!it->isOrdinal()) error(d->at, QStringLiteral("Ordinal type required"));
                lo = it->ordLow();
                hi = it->ordHigh();
            }
            // A dimension needs at least one element and may have at most 16777216: 0..16777215
            // has a difference of 16777215 and passes, 0..16777216 does not. The limit applies to
            // each dimension separately, not to their product.
            if (hi < lo || hi - lo >= 16 * 1024 * 1024) error(d->at, QStringLiteral("Invalid array bounds"));
            // Only the outermost array, built last at i == 0, carries the declared name; the inner
            // ones stay unnamed.
            Type* t = c.newType(TypeKind::StaticArray, i == 0 ? name : QString());
            t->elem = e;
            t->lo = lo;
            t->hi = hi;
            c.finishType(t);
            e = t;
        }
        return e;
    }
    case TypeSpec::Proc: {
        Type* t = c.newType(TypeKind::Proc, name);
        t->sig = resolveSig(*ts->header);
        t->sig->ofObject = ts->ofObject;
        c.finishType(t);
        return t;
    }
    case TypeSpec::Subrange: {
        Type* lt = nullptr;
        Value lo = constValue(ts->lo, &lt);
        Value hi = constValue(ts->hi);
        if (!lt || !lt->isOrdinal()) error(ts->at, QStringLiteral("Ordinal type required"));
        // The lower bound's type decides what the subrange is made of. Taking its base keeps host
        // off other subranges, and the kind, enum names and integer format are copied from there,
        // so that 0..9 keeps the integer properties of its host.
        Type* host = ordinalBase(lt);
        Type* t = c.newType(host->kind, name);
        t->isSubrange = true;
        t->host = host;
        t->lo = lo.i();
        t->hi = hi.i();
        t->enumNames = host->enumNames;
        t->intBits = host->intBits;
        t->intSigned = host->intSigned;
        // Equal bounds are fine, so 5..5 is a subrange with one value.
        if (t->hi < t->lo) error(ts->at, QStringLiteral("Invalid subrange"));
        c.finishType(t);
        return t;
    }
    case TypeSpec::Class:
        error(ts->at, QStringLiteral("Class declarations in scripts are not supported"));
    }
    error(ts->at, QStringLiteral("Invalid type"));
}

std::shared_ptr<ProcSig> Binder::resolveSig(const Header& h) {
    auto sig = std::make_shared<ProcSig>();
    for (const ParamDecl& pd : h.params) {
        Type* t = nullptr;
        if (pd.type) {
            // An "array of T" written directly in a parameter list means an open array, while
            // resolveType would make a dynamic array of it. It therefore has to be caught before
            // the general call below. A named dynamic array type has kind Named and takes the
            // general path.
            if (pd.type->kind == TypeSpec::Array && pd.type->dims.empty()) {
                if (pd.type->arrayOfConst) {
                    t = c.tConstArray;
                } else {
                    Type* e = resolveType(pd.type->elem);
                    t = c.newType(TypeKind::OpenArray);
                    t->elem = e;
                    c.finishType(t);
                }
            } else {
                t = resolveType(pd.type);
            }
        } else if (!(pd.mode == ParamInfo::Var || pd.mode == ParamInfo::Out || pd.mode == ParamInfo::Const)) {
            // Only var, out and const parameters may go without a type. For them t stays null, and
            // bindRoutineDecl later marks such a parameter as byRef.
            error(pd.at, QStringLiteral("Parameter type expected"));
        }
        for (const QString& n : pd.names) {
            ParamInfo pi;
            pi.name = n;
            pi.type = t;
            pi.mode = pd.mode;
            // A default applies to every name in its group: "A, B: Integer = 1" gives both
            // parameters the value 1.
            if (pd.defaultValue) {
                Type* dt = nullptr;
                Value dv = constValue(pd.defaultValue, &dt);
                Expr* k = coerce(makeConst(dv, dt, pd.at), t, pd.at);
                // coerce may answer with a conversion node instead of a constant. Such a node has
                // no finished value to copy from cval, so it is refused.
                if (k->op != EOp::Const) error(pd.at, QStringLiteral("Constant expression expected"));
                pi.hasDefault = true;
                pi.defaultValue = k->cval;
            }
            sig->params.push_back(pi);
        }
    }
    if (h.result) sig->result = resolveType(h.result);
    return sig;
}

// ---- declarations

void Binder::bindProgram(ProgramAst& prog) {
    for (Decl* d : prog.decls) {
        // The guard is per declaration: a bad one is reported and those after it are still bound.
        try {
            bindDecl(d, true);
        } catch (const BindError& e) {
            report(e);
        }
        // bindRoutineDecl points m_local at a variable on its own stack and clears it only on
        // success. After a throw that variable is gone, so the pointer must be reset here before
        // the next declaration looks up a name.
        m_local = nullptr;
    }
    // Runs after all declarations, since a body may come at any later point, and before the main
    // block joins the list.
    for (const auto& r : p.routines)
        if (!r->defined) c.AddError(r->at, QStringLiteral("Unsatisfied forward declaration '%1'").arg(r->name));
    auto main = std::make_unique<Routine>();
    main->name = QStringLiteral("!MAIN");
    main->sig = std::make_shared<ProcSig>();
    // The index equals the position that push_back gives the routine at the end of this method, so
    // nothing may be appended to p.routines by then.
    main->index = int(p.routines.size());
    LocalScope ls;
    ls.routine = main.get();
    m_local = &ls;
    if (prog.main) {
        main->body = bindStmt(prog.main);
        main->at = prog.mainAt;
    } else {
        main->body = p.arena.make<Stmt>();
        main->body->op = SOp::Compound;
    }
    main->frameSize = ls.nextSlot;
    main->defined = true;
    m_local = nullptr;
    // The raw pointer stays valid after the move below, which hands over ownership but does not
    // relocate the Routine.
    p.main = main.get();
    p.routines.push_back(std::move(main));
}

// Builds the bound form of "Result := e" directly, with the result in the first slot of the frame.
// Errors are not reported here but passed on to the caller, and the routine joins p.routines only
// after binding has succeeded.
Routine* Binder::bindExpressionRoutine(Expr* e, Type* resultType) {
    auto r = std::make_unique<Routine>();
    r->name = QStringLiteral("!EXPR");
    r->sig = std::make_shared<ProcSig>();
    r->sig->result = resultType;
    LocalScope ls;
    ls.routine = r.get();
    m_local = &ls;
    r->resultSlot = newLocal(resultType);
    Stmt* s = p.arena.make<Stmt>();
    s->op = SOp::AssignLocal;
    s->at = e->at;
    s->slot = r->resultSlot;
    try {
        // On any exception m_local has to be cleared before ls is destroyed, or it would be left
        // pointing at a dead scope.
        s->b = coerce(bind(e, resultType), resultType, e->at);
    } catch (...) {
        m_local = nullptr;
        throw;
    }
    r->body = s;
    r->frameSize = ls.nextSlot;
    r->defined = true;
    m_local = nullptr;
    Routine* raw = r.get();
    p.routines.push_back(std::move(r));
    return raw;
}

void Binder::bindDecl(Decl* d, bool global) {
    switch (d->kind) {
    case Decl::Const: {
        Type* t = nullptr;
        Value v;
        // A parenthesised list is the value of a typed array constant. It needs its own path
        // because its elements are evaluated one by one against the element type.
        if (d->value->op == EOp::SetCons && d->value->hasParens) {
            t = resolveType(d->type);
            if (t->kind != TypeKind::StaticArray) error(d->at, QStringLiteral("Static array type expected"));
            // The list must fill the array exactly: bounds 1..3 ask for 3 - 1 + 1 = 3 elements.
            if (qint64(d->value->args.size()) != t->hi - t->lo + 1)
                error(d->value->at, QStringLiteral("Number of elements differs from declaration"));
            auto* a = new ArrayData;
            v = Value::fromAgg(a);
            for (Expr* x : d->value->args) {
                Type* xt = nullptr;
                Value xv = constValue(x, &xt);
                Expr* k = coerce(makeConst(xv, xt, x->at), t->elem, x->at);
                if (k->op != EOp::Const) error(x->at, QStringLiteral("Constant expression expected"));
                a->items.push_back(k->cval);
            }
            Symbol s;
            s.kind = Symbol::Const;
            s.type = t;
            s.cval = v;
            declareIn(global, d->name, s, d->at);
            return;
        }
        v = constValue(d->value, &t);
        if (d->type) {
            Type* want = resolveType(d->type);
            // With a declared type the constant takes on that type, and the conversion must be
            // completed here, since uses of the constant read a stored value. Without one it keeps
            // the type of its expression.
            Expr* k = coerce(makeConst(v, t, d->at), want, d->at);
            if (k->op != EOp::Const) error(d->at, QStringLiteral("Constant expression expected"));
            v = k->cval;
            t = want;
        }
        Symbol s;
        s.kind = Symbol::Const;
        s.type = t;
        s.cval = v;
        declareIn(global, d->name, s, d->at);
        return;
    }
    case Decl::Type: {
        Type* t = resolveType(d->type, d->name);
        // No copy is made for an alias. The type itself takes the name, and only if it has none
        // yet and isOwn accepts its home, so a second alias of the same type leaves the first name
        // in place.
        if (d->type->kind == TypeSpec::Named || t->name.isEmpty()) {
            // an alias: a named copy keeps the name visible to the host
            if (t->name.isEmpty() && c.isOwn(t->home)) t->name = d->name;
        }
        Symbol s;
        s.kind = Symbol::TypeSym;
        s.type = t;
        declareIn(global, d->name, s, d->at);
        return;
    }
    case Decl::Var: {
        // The type is resolved once for the whole list, so in "a, b: array[0..3] of Integer" both
        // variables share one Type. They also share the init expression, if there is one.
        Type* t = resolveType(d->type);
        c.noteUsedType(t);
        Expr* init = nullptr;
        if (d->value) {
            if (!global) error(d->at, QStringLiteral("Local variables cannot be initialized"));
            Type* vt = nullptr;
            Value v = constValue(d->value, &vt);
            init = coerce(makeConst(v, vt, d->at), t, d->at);
        }
        for (const QString& n : d->names) {
            Symbol s;
            s.type = t;
            if (global) {
                s.kind = Symbol::Var;
                // A global's slot is its index in p.globals, so it has to be read before the
                // push_back.
                s.slot = int(p.globals.size());
                p.globals.push_back({n, t, CompiledProgram::Global::Script, init});
                p.globalsByName.insert(n.toUpper(), s.slot);
                declareGlobal(n, s, d->at);
            } else {
                s.kind = Symbol::Local;
                s.slot = newLocal(t);
                declareLocal(n, s, d->at);
            }
        }
        return;
    }
    case Decl::Routine:
        bindRoutineDecl(d);
        return;
    }
}

void Binder::bindRoutineDecl(Decl* d) {
    Header* h = d->header;
    if (!h->ofClass.isEmpty()) error(h->at, QStringLiteral("Methods of script classes are not supported"));
    auto sig = resolveSig(*h);
    for (const ParamInfo& pi : sig->params)
        if (pi.type && pi.type->kind == TypeKind::Class) c.noteUsedType(pi.type);
    if (sig->result && sig->result->kind == TypeKind::Class) c.noteUsedType(sig->result);

    const QString up = h->name.toUpper();
    // An external routine is left to the OnExternalProc callback; with no callback, or when it
    // returns false, the declaration is an error.
    if (h->directives.contains(QStringLiteral("EXTERNAL"))) {
        // the handler declares it as a native routine
        if (m_scriptNames.contains(up)) error(h->at, QStringLiteral("Duplicate identifier '%1'").arg(h->name));
        if (!c.OnExternalProc || !c.OnExternalProc(c, *h))
            error(h->at, QStringLiteral("External routines are not supported"));
        // This path does not pass through declareGlobal, so the name is recorded by hand; a later
        // script declaration of the same name is then refused as a duplicate.
        m_scriptNames.insert(up);
        return;
    }
    Routine* r = nullptr;
    Symbol prev;
    // A body completes an earlier declaration only if that routine is still undefined and its name
    // was declared by the script itself. Otherwise a new routine is created and declared.
    if (lookup(h->name, prev) && prev.kind == Symbol::RoutineSym && !prev.routine->defined &&
        m_scriptNames.contains(up)) {
        r = prev.routine; // the body of a forward declaration
        if (r->sig->params.size() != sig->params.size())
            error(h->at, QStringLiteral("Declaration of '%1' differs from previous declaration").arg(h->name));
    } else {
        auto nr = std::make_unique<Routine>();
        nr->name = h->name;
        nr->at = h->at;
        nr->sig = sig;
        nr->index = int(p.routines.size());
        r = nr.get();
        p.routines.push_back(std::move(nr));
        p.routinesByName.insert(up, r);
        Symbol s;
        s.kind = Symbol::RoutineSym;
        s.routine = r;
        s.type = sig->result;
        declareGlobal(h->name, s, h->at);
    }
    if (h->directives.contains(QStringLiteral("FORWARD"))) return;
    if (!d->body) error(h->at, QStringLiteral("'begin' expected"));
    // Set before the body is bound, so an error inside the body does not also bring up the message
    // about an unsatisfied forward declaration.
    r->defined = true;
    // The signature of the body replaces that of the forward declaration, and the parameter names
    // declared below come from it.
    r->sig = sig;
    LocalScope ls;
    ls.routine = r;
    ls.header = h;
    m_local = &ls;
    r->inits.clear();
    // Parameters take the first slots, then comes the result, then the locals: in function F(a, b:
    // Integer): Integer, a is 0, b is 1, the result is 2 and the first local is 3. Parameters
    // bypass newLocal and so get no entry in inits.
    int slot = 0;
    for (const ParamInfo& pi : sig->params) {
        Symbol s;
        s.kind = Symbol::Local;
        s.type = pi.type;
        s.slot = slot++;
        s.byRef = pi.byRef() || (!pi.type);
        declareLocal(pi.name, s, h->at);
    }
    ls.nextSlot = slot;
    if (sig->result) {
        r->resultSlot = newLocal(sig->result);
        Symbol s;
        s.kind = Symbol::Local;
        s.type = sig->result;
        s.slot = r->resultSlot;
        // The key is written in upper case because lookup searches that way. As the name is then
        // taken, a local variable called Result fails as a duplicate.
        ls.syms.insert(QStringLiteral("RESULT"), s);
    }
    for (Decl* ld : d->locals) {
        try {
            bindDecl(ld, false);
        } catch (const BindError& e) {
            report(e);
        }
    }
    r->body = bindStmt(d->body);
    // Read only after the body is bound, because exception handlers inside it can still reserve
    // slots.
    r->frameSize = ls.nextSlot;
    m_local = nullptr;
}

// ---- statements

void Binder::bindStmtList(std::vector<Stmt*>& list) {
    // The reference lets a failed statement be replaced in the list itself, which keeps the
    // positions of its neighbours.
    for (Stmt*& s : list) {
        try {
            s = bindStmt(s);
        } catch (const BindError& e) {
            report(e);
            s = p.arena.make<Stmt>();
        }
    }
}

Stmt* Binder::bindStmt(Stmt* s) {
    switch (s->op) {
    case SOp::Empty:
        return s;
    case SOp::Compound:
        bindStmtList(s->list);
        return s;
    case SOp::Assign:
        bindAssign(s);
        return s;
    case SOp::ExprStmt: {
        Expr* e = s->a;
        // A bare "Foo;" or "Obj.Foo;" is a call without arguments. Wrapping it in a Call node lets
        // bind treat the name as something to be called and not as a value.
        if (e->op == EOp::Ident || e->op == EOp::Field) {
            Expr* call = p.arena.make<Expr>();
            call->op = EOp::Call;
            call->at = e->at;
            call->a = e;
            e = call;
        }
        if (e->op != EOp::Call) error(s->at, QStringLiteral("Statement expected"));
        s->a = bind(e);
        // What was written as a call may bind to something else, and only these five operations
        // may stand as a statement.
        switch (s->a->op) {
        case EOp::CallScript:
        case EOp::CallNative:
        case EOp::CallProcVar:
        case EOp::CallIntrinsic:
        case EOp::CallMethod:
            break;
        default:
            error(s->at, QStringLiteral("Statement expected"));
        }
        return s;
    }
    case SOp::If:
        bindIfChain(s);
        return s;
    case SOp::While:
        s->a = coerce(bind(s->a, c.tBoolean), c.tBoolean, s->a->at);
        // The counter covers the body but not the condition. bindGuarded catches BindError, so the
        // decrement is reached even when the body is faulty; calling bindStmt here would leave the
        // count too high.
        ++m_local->loops;
        s->s1 = bindGuarded(s->s1);
        --m_local->loops;
        return s;
    case SOp::Repeat:
        ++m_local->loops;
        bindStmtList(s->list);
        --m_local->loops;
        s->a = coerce(bind(s->a, c.tBoolean), c.tBoolean, s->a->at);
        return s;
    case SOp::For:
        bindFor(s);
        return s;
    case SOp::Case:
        bindCase(s);
        return s;
    case SOp::TryExcept:
    case SOp::TryFinally:
        bindTry(s);
        return s;
    case SOp::Raise:
        if (s->a) {
            s->a = bind(s->a);
            if (!s->a->type || s->a->type->kind != TypeKind::Class)
                error(s->a->at, QStringLiteral("Exception object expected"));
        }
        return s;
    default:
        return s;
    }
}

// An else-if chain in a loop: each link's error is reported and the link dropped, as for any other statement.
void Binder::bindIfChain(Stmt* s) {
    // An error in this first condition is not caught here and costs the whole statement. In a
    // later link it removes that link together with the rest of the chain, which hangs from its
    // s2, while the branches before it stay. Looping instead of recursing keeps the stack flat for
    // long chains.
    s->a = coerce(bind(s->a, c.tBoolean), c.tBoolean, s->a->at);
    for (Stmt* link = s;;) {
        if (link->s1) link->s1 = bindGuarded(link->s1);
        Stmt* next = link->s2;
        if (!next) return;
        if (next->op != SOp::If) {
            link->s2 = bindGuarded(next);
            return;
        }
        try {
            next->a = coerce(bind(next->a, c.tBoolean), c.tBoolean, next->a->at);
        } catch (const BindError& e) {
            report(e);
            link->s2 = p.arena.make<Stmt>();
            return;
        }
        link = next;
    }
}

Stmt* Binder::bindGuarded(Stmt* s) {
    try {
        return bindStmt(s);
    } catch (const BindError& e) {
        report(e);
        return p.arena.make<Stmt>();
    }
}

void Binder::bindAssign(Stmt* s) {
    Expr* target = s->a;
    // the function's own name on the left side names its result
    if (target->op == EOp::Ident && m_local && m_local->routine && m_local->routine->resultSlot >= 0 &&
        m_local->header && target->name.compare(m_local->header->name, Qt::CaseInsensitive) == 0) {
        Symbol r;
        lookup(QStringLiteral("Result"), r);
        target->op = EOp::Local;
        target->slot = r.slot;
        target->type = r.type;
    } else if (Expr* prop = target->op == EOp::Index ? bindNamedIndex(target) : nullptr) {
        target = prop;
    } else if (target->op == EOp::Index && target->args.size() == 1) {
        // The base is bound first because its type decides the form. A character of a string gets
        // its own operation, with the string variable in a, the index in c and the character in b;
        // other bases go on to bindIndex already bound.
        Expr* base = bind(target->a);
        if (base->type && base->type->kind == TypeKind::String) {
            if (!isAddressable(base)) error(target->at, QStringLiteral("Variable required"));
            if (isConstParam(base)) error(target->at, QStringLiteral("Left side cannot be assigned to"));
            s->op = SOp::AssignStrIndex;
            s->a = base;
            s->c = coerce(bind(target->args[0], c.tInteger), c.tInteger, target->args[0]->at);
            s->b = coerce(bind(s->b, c.tChar), c.tChar, s->b->at);
            return;
        }
        target->a = base;
        target = bindIndex(target);
    } else {
        target = bind(target);
    }
    // A property on the left comes out of bind as a read. The node is kept to identify the
    // property, and AssignProp makes the statement a write, which needs a setter.
    if (target->op == EOp::PropGet) {
        if (!target->prop->set) error(target->at, QStringLiteral("Property '%1' is read only").arg(target->prop->name));
        s->op = SOp::AssignProp;
        s->a = target;
        s->b = coerce(bind(s->b, target->type), target->type, s->b->at);
        return;
    }
    // A host variable is not addressable, yet it may be assigned, because it has its own store
    // operation, chosen at the end.
    if ((!isAddressable(target) && target->op != EOp::HostVar) || isConstParam(target))
        error(target->at, QStringLiteral("Left side cannot be assigned to"));
    s->a = target;
    s->b = coerce(bind(s->b, target->type), target->type, s->b->at);
    if (s->b->op == EOp::SConcat &&
        (target->op == EOp::Local || target->op == EOp::Global || target->op == EOp::LocalRef)) {
        // Recognises appending to the same variable. In s := s + a + b the tree is ((s + a) + b),
        // so the walk down the left side collects b, then a, and ends at s. Reversed, parts holds
        // a, b, and the operation stays Assign. If the leftmost operand is another variable, the
        // normal choice below applies.
        std::vector<Expr*> parts;
        Expr* x = s->b;
        while (x->op == EOp::SConcat) {
            parts.push_back(x->b);
            x = x->a;
        }
        if (x->op == target->op && x->slot == target->slot) {
            s->parts.assign(parts.rbegin(), parts.rend());
            return;
        }
    }
    auto intLike = [](const Type* t) {
        return t && (t->kind == TypeKind::Integer || t->kind == TypeKind::Char || t->kind == TypeKind::Enum);
    };
    // The integer forms need both sides to be Integer, Char or Enum. A local then gets
    // AssignLocalInt and other targets AssignInt, except a host variable, which keeps AssignHost
    // for all types. Targets that match no case keep the plain Assign.
    const bool ints = intLike(target->type) && intLike(s->b->type);
    if (target->op == EOp::Local) {
        s->op = ints ? SOp::AssignLocalInt : SOp::AssignLocal;
        s->slot = target->slot;
    } else if (ints && target->op != EOp::HostVar) {
        s->op = SOp::AssignInt;
    } else if (target->op == EOp::HostVar) {
        s->op = SOp::AssignHost;
    }
}

void Binder::bindFor(Stmt* s) {
    Expr* v = bind(s->a);
    if (!v->type || !v->type->isOrdinal()) error(s->a->at, QStringLiteral("Ordinal variable expected"));
    // The loop variable must be a whole variable with a slot of its own; a record field or array
    // element is refused even if its type is ordinal.
    if ((v->op != EOp::Local && v->op != EOp::Global && v->op != EOp::LocalRef) || isConstParam(v))
        error(s->a->at, QStringLiteral("Simple variable expected"));
    s->a = v;
    s->b = coerce(bind(s->b, v->type), v->type, s->b->at);
    s->c = coerce(bind(s->c, v->type), v->type, s->c->at);
    ++m_local->loops;
    s->s1 = bindGuarded(s->s1);
    --m_local->loops;
}

void Binder::bindCase(Stmt* s) {
    Expr* sel = bind(s->a);
    // A variant has no fixed type to compare labels with, so it is compared as a string and its
    // labels are coerced to strings too.
    if (sel->type && sel->type->kind == TypeKind::Variant) sel = coerce(sel, c.tString, sel->at);
    if (!sel->type || !(sel->type->isOrdinal() || sel->type->kind == TypeKind::String))
        error(sel->at, QStringLiteral("Ordinal or string expression expected"));
    s->a = sel;
    Type* lt = sel->type;
    for (CaseArm& arm : s->arms) {
        for (Expr*& l : arm.labels) {
            if (l->op == EOp::Range) {
                Type* at = nullptr;
                Type* bt = nullptr;
                Value av = constValue(l->a, &at);
                Value bv = constValue(l->b, &bt);
                l->a = coerce(makeConst(av, at, l->a->at), lt, l->a->at);
                l->b = coerce(makeConst(bv, bt, l->b->at), lt, l->b->at);
            } else {
                Type* t = nullptr;
                Value v = constValue(l, &t);
                l = coerce(makeConst(v, t, l->at), lt, l->at);
            }
            // checkCaseLabels reads cval straight from the labels, so a label that still needs a
            // conversion at run time cannot be accepted.
            if ((l->op == EOp::Range ? l->a->op : l->op) != EOp::Const)
                error(l->at, QStringLiteral("Constant expression expected"));
        }
        arm.body = bindGuarded(arm.body);
    }
    checkCaseLabels(s);
    bindStmtList(s->list);
}

// Two labels of one case statement may not share a value.
void Binder::checkCaseLabels(Stmt* s) {
    struct Label {
        Value lo, hi;
        size_t order;
        SrcPos at;
    };
    std::vector<Label> labels;
    for (const CaseArm& arm : s->arms)
        for (Expr* l : arm.labels) {
            if (l->op == EOp::Range)
                labels.push_back({l->a->cval, l->b->cval, labels.size(), l->a->at});
            else
                labels.push_back({l->cval, l->cval, labels.size(), l->at});
        }
    const bool strings = s->a->type->kind == TypeKind::String;
    auto less = [strings](const Value& a, const Value& b) {
        return strings ? QString::compare(a.s(), b.s()) < 0 : a.i() < b.i();
    };
    // After sorting by lower end, one pass finds overlaps. Labels 7, 1..5, 3 become 1..5, 3, 7;
    // the 3 does not lie beyond 5, so it is a duplicate. Strings are compared with case, so 'a'
    // and 'A' may stand together.
    std::sort(labels.begin(), labels.end(), [&](const Label& a, const Label& b) { return less(a.lo, b.lo); });
    const Label* reach = nullptr; // the label reaching furthest so far
    for (const Label& l : labels) {
        // order keeps the place in the source, so the error points at whichever label was written
        // later: for 3 followed by 1..5 that is the range, though it sorts first.
        if (reach && !less(reach->hi, l.lo))
            error(l.order > reach->order ? l.at : reach->at, QStringLiteral("Duplicate case label"));
        if (!reach || less(reach->hi, l.hi)) reach = &l;
    }
}

void Binder::bindTry(Stmt* s) {
    bindStmtList(s->list);
    // elseList holds the finally block for this form and the else part of the except block for the
    // other.
    if (s->op == SOp::TryFinally) {
        bindStmtList(s->elseList);
        return;
    }
    for (Handler& h : s->handlers) {
        if (!h.className.isEmpty()) {
            Symbol cs;
            if (!lookup(h.className, cs) || cs.kind != Symbol::TypeSym || cs.type->kind != TypeKind::Class) {
                report({h.at, QStringLiteral("Unknown exception class '%1'").arg(h.className)});
                // The body of a handler with an unknown class is dropped unbound, because its
                // variable would have no type. The remaining handlers are still bound.
                h.body = p.arena.make<Stmt>();
                continue;
            }
            h.cls = cs.type->cls;
        }
        if (!h.varName.isEmpty()) {
            h.slot = newLocal(nullptr);
            const QString up = h.varName.toUpper();
            // The handler's variable exists only inside its body. It is put in directly, since
            // declareLocal would refuse a name already in use, and the former symbol is restored
            // afterwards. Two handlers can therefore both use E, and a local E is visible again
            // after them. bindGuarded makes sure the restore is reached after a BindError.
            Symbol saved;
            bool had = m_local->syms.contains(up);
            if (had) saved = m_local->syms.value(up);
            Symbol vs;
            vs.kind = Symbol::Local;
            vs.type = h.cls->type;
            vs.slot = h.slot;
            m_local->syms.insert(up, vs);
            h.body = bindGuarded(h.body);
            if (had)
                m_local->syms.insert(up, saved);
            else
                m_local->syms.remove(up);
        } else {
            h.body = bindGuarded(h.body);
        }
    }
    bindStmtList(s->elseList);
}

} // namespace pascal
