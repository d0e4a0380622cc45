/*
 * Turns parsed expression trees into typed, bound ones, mostly by rewriting each node in place.
 * Binding goes by the node's operation: operands are bound first, names are looked up as symbols,
 * and the operand types then choose the bound operation. Wherever a value meets a wanted type,
 * coerce inserts a conversion node or refuses, and fold replaces operations on constants by their
 * result. These steps may hand back a different node than they were given, so callers must store
 * the returned pointer. Reporting an error does not return, and the code after such a check relies
 * on that.
 */
#include "platform/pascal/PsBinder.h"

#include <cmath>

namespace pascal {

namespace {
// A one-character literal binds as Char, so Char has to count as a string here, or 'a' + 'bc'
// would be refused. As in the helpers below, a null type, which means an expression without a
// value, gives false.
bool isStringLike(const Type* t) {
    return t && (t->kind == TypeKind::String || t->kind == TypeKind::Char);
}
bool isVariant(const Type* t) {
    return t && t->kind == TypeKind::Variant;
}
bool isInt(const Type* t) {
    return t && t->kind == TypeKind::Integer;
}
bool isFloat(const Type* t) {
    return t && t->kind == TypeKind::Float;
}
bool isCurr(const Type* t) {
    return t && t->kind == TypeKind::Currency;
}
bool isNumeric(const Type* t) {
    return t && t->isNumeric();
}
// The kinds that nil can be assigned to or compared with as a reference. Dynamic arrays accept nil
// too but are not in this group; assignable, the comparisons and Assigned each name them
// separately.
bool isObjLike(const Type* t) {
    return t && (t->kind == TypeKind::Class || t->kind == TypeKind::Nil || t->kind == TypeKind::Pointer ||
                 t->kind == TypeKind::Proc);
}
} // namespace

Expr* Binder::makeConst(const Value& v, Type* t, const SrcPos& at) {
    Expr* e = p.arena.make<Expr>();
    e->op = EOp::Const;
    e->cval = v;
    e->type = t;
    e->at = at;
    return e;
}

// Puts a conversion above `e`. The operand's type is kept in srcType, since the new node's own
// type names only the target. The node goes through fold, so the constant 3 converted to Extended
// comes back as a Const of type Extended and no conversion is left for run time.
Expr* Binder::wrapConv(EOp op, Expr* e, Type* to) {
    Expr* w = p.arena.make<Expr>();
    w->op = op;
    w->a = e;
    w->at = e->at;
    w->type = to;
    w->srcType = e->type;
    // The width and sign come from the target: wrapping to Byte stores 8 and unsigned. For targets
    // other than integers the wrap stays 0.
    if (op == EOp::IntWrap && to->kind == TypeKind::Integer) {
        w->wrap = to->intBits;
        w->wrapSigned = to->intSigned;
    }
    return fold(w);
}

// For places where only a constant will do. The extra fold catches operations that bind returns
// unfolded, such as a comparison of nil with nil. The type handed out is the expression's own;
// nothing is converted to a wanted type here.
Value Binder::constValue(Expr* e, Type** typeOut) {
    Expr* b = fold(bind(e));
    if (b->op != EOp::Const) error(e->at, QStringLiteral("Constant expression expected"));
    if (typeOut) *typeOut = b->type;
    return b->cval;
}

// Evaluates an operation whose operands are all constants.
Expr* Binder::fold(Expr* e) {
    // These nodes depend on run-time state, have effects or build objects, so they must stay.
    // Several have no operands at all: a Global would pass the operand checks below and be
    // evaluated while compiling.
    switch (e->op) {
    case EOp::Const:
    case EOp::Local:
    case EOp::Global:
    case EOp::LocalRef:
    case EOp::HostVar:
    case EOp::CallScript:
    case EOp::CallNative:
    case EOp::CallProcVar:
    case EOp::CallMethod:
    case EOp::PropGet:
    case EOp::ClassRef:
    case EOp::ArrBuild:
    case EOp::CastObj:
    case EOp::AsClass:
    case EOp::IsClass:
        return e;
    case EOp::CallIntrinsic:
        // Of the intrinsics only these depend on nothing but their arguments' values and may be
        // computed now. The others stay calls even when their arguments are constants, Sqr, Trunc
        // and Round included.
        if (e->slot != inOrd && e->slot != inChr && e->slot != inLength && e->slot != inAbs && e->slot != inOdd &&
            e->slot != inSucc && e->slot != inPred)
            return e;
        break;
    default:
        break;
    }
    if (e->a && e->a->op != EOp::Const) return e;
    if (e->b && e->b->op != EOp::Const) return e;
    for (Expr* x : e->args) {
        // A set constructor keeps its ranges as Range nodes, which are never Const themselves, so
        // their two ends are checked instead.
        if (x->op == EOp::Range) {
            if (x->a->op != EOp::Const || x->b->op != EOp::Const) return e;
        } else if (x->op != EOp::Const) {
            return e;
        }
    }
    // The evaluated node is overwritten rather than replaced, so a parent that already points to
    // it sees the constant. Its type stays as the caller set it, which means the type must be
    // assigned before fold is called.
    try {
        Value v = m_folder->eval(e);
        e->op = EOp::Const;
        e->cval = v;
        e->a = e->b = nullptr;
        e->args.clear();
        return e;
    } catch (const ScriptError& err) {
        // An error raised while evaluating is reported as a compile error at the expression's
        // position. The text is the first field of the raised object when it has one, otherwise
        // the message for the error code.
        QString msg = err.object.obj() && !err.object.obj()->fields.empty() ? err.object.obj()->fields[0].s()
                                                                            : TPSErrorToString(err.code, err.param);
        error(e->at, msg);
    }
}

// The type in which two integers are combined. A 32-bit unsigned operand counts as wide because
// its values above 2147483647 do not fit Integer: Word with Byte gives Integer, an unsigned 32-bit
// value with Byte gives Int64.
Type* Binder::intResult(Type* a, Type* b) const {
    auto wide = [](const Type* t) { return t->intBits >= 64 || (t->intBits == 32 && !t->intSigned); };
    return wide(a) || wide(b) ? c.tInt64 : c.tInteger;
}

// ---- compatibility and conversions

bool Binder::assignable(Type* from, Type* to) const {
    // Tells whether a value can be taken over without a conversion node; coerce asks it for the
    // kinds it has no conversion for. Types are compared by identity first, and a missing type on
    // either side is refused.
    if (from == to) return true;
    if (!from || !to) return false;
    if (from->kind == TypeKind::Nil) return isObjLike(to) || to->kind == TypeKind::DynArray;
    switch (to->kind) {
    case TypeKind::Integer:
        return from->kind == TypeKind::Integer;
    case TypeKind::Enum:
        // Being enums is not enough: both must lead to the same base type, so values of two
        // unrelated enums do not mix.
        return from->kind == TypeKind::Enum && ordinalBase(from) == ordinalBase(to);
    case TypeKind::Boolean:
        return from->kind == TypeKind::Boolean;
    case TypeKind::Char:
        return from->kind == TypeKind::Char;
    case TypeKind::Set:
        // Sets match when their elements share a base type or are both integers, whatever the
        // integer widths. A set type without an element type matches any set.
        return from->kind == TypeKind::Set &&
               (!from->elem || !to->elem || ordinalBase(from->elem) == ordinalBase(to->elem) ||
                (from->elem->kind == TypeKind::Integer && to->elem->kind == TypeKind::Integer));
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
        if (to->arrayOfConst) return from->isArray() && from->elem && from->elem->kind == TypeKind::Variant;
        // Elements must be assignable in both directions, because the array is shared and not
        // converted item by item. An array of a derived class is therefore refused where an array
        // of its base class is wanted: only one direction holds. A static array can go to an open
        // array but not to a dynamic one.
        return from->isArray() && from->elem && to->elem && assignable(from->elem, to->elem) &&
               assignable(to->elem, from->elem) &&
               (to->kind == TypeKind::OpenArray || from->kind != TypeKind::StaticArray);
    case TypeKind::StaticArray:
        // The bounds and the very same element type have to agree, since no element is converted
        // or moved to another index.
        return from->kind == TypeKind::StaticArray && from->lo == to->lo && from->hi == to->hi &&
               from->elem == to->elem;
    // Two records match only when they are the same type, which the identity test at the top has
    // already accepted.
    case TypeKind::Record:
        return false;
    case TypeKind::Class:
        if (from->kind == TypeKind::Class) return c.Inherits(from->cls, to->cls);
        return from->kind == TypeKind::Pointer;
    case TypeKind::Pointer:
        return isObjLike(from);
    case TypeKind::Proc:
        if (from->kind != TypeKind::Proc || !from->sig || !to->sig) return false;
        if (from->sig->params.size() != to->sig->params.size()) return false;
        if ((from->sig->result == nullptr) != (to->sig->result == nullptr)) return false;
        return true;
    default:
        return false;
    }
}

// Makes `e` usable where `to` is wanted: it returns the node itself, a conversion above it or a
// retyped constant, and raises a type mismatch otherwise. A null `to` stands for an untyped place
// and accepts the node as it is.
Expr* Binder::coerce(Expr* e, Type* to, const SrcPos& at) {
    Type* from = e->type;
    if (!to || from == to) return e;
    if (!from) error(at, QStringLiteral("Expression has no value"));
    auto mismatch = [&]() -> Expr* {
        error(at,
              QStringLiteral("Type mismatch: %1 expected but %2 found").arg(to->displayName(), from->displayName()));
    };
    if (e->op == EOp::SetCons) {
        if (to->kind == TypeKind::Set) return bindSetCons(e, to->elem);
        if (to->kind == TypeKind::OpenArray || to->kind == TypeKind::DynArray)
            return bindArrayCons(e, to->elem, to->arrayOfConst);
    }
    // Variants take every kind except the four named here, which are refused now instead of when
    // the script runs.
    if (to->kind == TypeKind::Variant) {
        if (from->kind == TypeKind::Variant) return e;
        if (from->kind == TypeKind::Record || from->kind == TypeKind::StaticArray || from->kind == TypeKind::Set ||
            from->kind == TypeKind::Proc)
            return mismatch();
        return wrapConv(EOp::ToVariant, e, to);
    }
    if (from->kind == TypeKind::Variant) {
        // The type of a variant does not tell what it holds, so these conversions are accepted
        // here and the held value is converted when the node is evaluated.
        switch (to->kind) {
        case TypeKind::Integer:
        case TypeKind::Float:
        case TypeKind::Currency:
        case TypeKind::Boolean:
        case TypeKind::Char:
        case TypeKind::String:
        case TypeKind::Enum:
        case TypeKind::Class:
            return wrapConv(EOp::FromVariant, e, to);
        default:
            return mismatch();
        }
    }
    // Constants are checked against the target's range instead of being wrapped. For a Byte target
    // the constant 300 lies above 255 and is an error, while an Integer variable holding 300 gets
    // an IntWrap node below.
    if (e->op == EOp::Const && to->isOrdinal() && from->isOrdinal() && e->cval.kind() == Value::Int &&
        (e->cval.i() < to->ordLow() || e->cval.i() > to->ordHigh()))
        error(at, QStringLiteral("Constant expression violates subrange bounds"));
    switch (to->kind) {
    case TypeKind::Integer:
        if (from->kind != TypeKind::Integer) return mismatch();
        // Wrapping is needed only when the source range reaches outside the target's. Byte to
        // Integer passes unchanged; Integer to Byte, or signed to unsigned of the same width, gets
        // the node.
        if (from->ordLow() < to->ordLow() || from->ordHigh() > to->ordHigh()) return wrapConv(EOp::IntWrap, e, to);
        // A constant that fits takes on the target type in a new node, so later decisions made by
        // type see the target's width and not the literal's.
        if (e->op == EOp::Const) return makeConst(e->cval, to, e->at);
        return e;
    case TypeKind::Float:
        if (from->kind == TypeKind::Integer) return wrapConv(EOp::IntToFloat, e, to);
        if (from->kind == TypeKind::Currency) return wrapConv(EOp::CurrToFloat, e, to);
        // Only a loss of size needs a node: Extended to Double is narrowed, while a Single used as
        // Double is passed on and keeps its own type.
        if (from->kind == TypeKind::Float)
            return from->floatSize > to->floatSize ? wrapConv(EOp::FloatNarrow, e, to) : e;
        return mismatch();
    case TypeKind::Currency:
        if (from->kind == TypeKind::Integer) return wrapConv(EOp::IntToCurr, e, to);
        if (from->kind == TypeKind::Float) return wrapConv(EOp::FloatToCurr, e, to);
        return mismatch();
    case TypeKind::String:
        if (from->kind == TypeKind::String) return e;
        if (from->kind == TypeKind::Char) return wrapConv(EOp::CharToStr, e, to);
        return mismatch();
    case TypeKind::Char:
        // A constant of type String that holds exactly one character may serve as a Char; its
        // value becomes the UTF-16 code of that character. A String that is not constant is
        // refused, since its length is not known.
        if (from->kind == TypeKind::String && e->op == EOp::Const && e->cval.s().size() == 1)
            return makeConst(Value::fromInt(e->cval.s()[0].unicode()), to, e->at);
        if (from->kind == TypeKind::Char) return e;
        return mismatch();
    default:
        break;
    }
    // The remaining kinds have no conversions, so the node is either taken as it stands or
    // refused.
    if (!assignable(from, to)) return mismatch();
    if (from->kind == TypeKind::Enum && to->isSubrange) return e;
    return e;
}

// ---- expressions

Expr* Binder::bind(Expr* e, Type* expected) {
    // `expected` is only a hint for constructs whose meaning depends on their place, such as
    // "[...]" or a routine's name; it converts nothing, so callers that need the type follow with
    // coerce. Nodes that are already bound reach the default and come back unchanged. bindCall and
    // bindNamedIndex depend on that, as they bind a base that is then bound again.
    switch (e->op) {
    case EOp::IntLit:
        e->op = EOp::Const;
        // A literal gets the smaller type that holds it: 2147483647 is an Integer, 2147483648 an
        // Int64.
        e->type = (e->cval.i() >= INT32_MIN && e->cval.i() <= INT32_MAX) ? c.tInteger : c.tInt64;
        return e;
    case EOp::FloatLit:
        e->op = EOp::Const;
        e->type = c.tExtended;
        return e;
    case EOp::StrLit:
        e->op = EOp::Const;
        // A single character becomes a Char holding its code, so 'A' is 65; coerce turns it into a
        // String where one is wanted. Empty and longer literals are Strings at once.
        if (e->name.size() == 1) {
            e->type = c.tChar;
            e->cval = Value::fromInt(e->name[0].unicode());
        } else {
            e->type = c.tString;
            e->cval = Value::fromStr(e->name);
        }
        return e;
    case EOp::NilLit:
        e->op = EOp::Const;
        e->type = c.tNil;
        e->cval = Value();
        return e;
    case EOp::Ident:
        return bindIdent(e, expected, false);
    case EOp::Call:
        return bindCall(e, expected);
    case EOp::Field:
        return bindField(e, false);
    case EOp::Index:
        // Has to come before the plain binding of the base: binding "c.Items" alone would read the
        // property without indexes and fail on their number.
        if (Expr* named = bindNamedIndex(e)) return named;
        e->a = bind(e->a);
        return bindIndex(e);
    case EOp::Binary:
        return bindBinary(e);
    case EOp::Unary:
        return bindUnary(e);
    case EOp::SetCons:
        // The same brackets write a set or an array, and only the place tells which. Without a
        // hint they are a set, whose element type then comes from its first element.
        if (expected && expected->kind == TypeKind::Set) return bindSetCons(e, expected->elem);
        if (expected && (expected->kind == TypeKind::OpenArray || expected->kind == TypeKind::DynArray))
            return bindArrayCons(e, expected->elem, expected->arrayOfConst);
        return bindSetCons(e, nullptr);
    case EOp::AddrOf: {
        Symbol s;
        if (e->a->op != EOp::Ident || !lookup(e->a->name, s) || s.kind != Symbol::RoutineSym)
            error(e->at, QStringLiteral("Routine expected after '@'"));
        Type* t = expected && expected->kind == TypeKind::Proc ? expected : nullptr;
        // Where no procedural type is expected, the constant gets a new one that shares the
        // routine's signature, so it still has a type to be checked by.
        if (!t) {
            t = c.newType(TypeKind::Proc);
            t->sig = s.routine->sig;
            c.finishType(t);
        }
        return makeConst(Value::fromProc(s.routine), t, e->at);
    }
    case EOp::Range:
        // Ranges inside a set constructor are taken apart by bindSetCons and do not arrive here;
        // one that does stands where a single value belongs.
        error(e->at, QStringLiteral("Unexpected '..'"));
    default:
        return e;
    }
}

Expr* Binder::bindIdent(Expr* e, Type* expected, bool asCallee) {
    Symbol s;
    if (!lookup(e->name, s)) error(e->at, QStringLiteral("Unknown identifier '%1'").arg(e->name));
    switch (s.kind) {
    case Symbol::Const:
        e->op = EOp::Const;
        e->cval = s.cval;
        e->type = s.type;
        return e;
    case Symbol::TypeSym:
        // A class name is a value of its own, to the left of a constructor or class method for
        // instance. The other type names mean something only in casts and in intrinsics that take
        // a type.
        if (s.type->kind == TypeKind::Class) {
            e->op = EOp::ClassRef;
            e->cls = s.type->cls;
            e->type = s.type;
            return e;
        }
        error(e->at, QStringLiteral("Type name '%1' is not a value").arg(e->name));
    case Symbol::Var:
        e->op = s.byRef ? EOp::HostVar : EOp::Global;
        e->slot = s.slot;
        e->type = s.type;
        return e;
    case Symbol::Local:
    case Symbol::Result:
        // A by-reference symbol's slot leads to storage elsewhere, so it gets a different
        // operation from a slot that holds the value itself. A symbol without a type is treated as
        // a Variant.
        e->op = s.byRef ? EOp::LocalRef : EOp::Local;
        e->slot = s.slot;
        e->type = s.type ? s.type : c.tVariant;
        return e;
    case Symbol::RoutineSym:
        // A routine's bare name is the routine itself where a procedural value is expected, and a
        // call without parentheses elsewhere. With F a function, passing F to a procedural
        // parameter passes the routine, while "x := F" calls it.
        if (expected && expected->kind == TypeKind::Proc && !asCallee)
            return makeConst(Value::fromProc(s.routine), expected, e->at);
        {
            // The identifier node becomes the callee of a new Call and must stay an Ident, because
            // bindCall looks its name up again. hasParens remains false on the new node.
            Expr* call = p.arena.make<Expr>();
            call->op = EOp::Call;
            call->at = e->at;
            call->a = e;
            return bindCall(call, expected);
        }
    case Symbol::Native:
    case Symbol::Intrinsic: {
        // Unlike a script routine, a native one or an intrinsic gives no procedural value: its
        // name is bound as a call even where a procedural type is expected.
        Expr* call = p.arena.make<Expr>();
        call->op = EOp::Call;
        call->at = e->at;
        call->a = e;
        return bindCall(call, expected);
    }
    }
    error(e->at, QStringLiteral("Unknown identifier '%1'").arg(e->name));
}

void Binder::bindArgs(Expr* call, const ProcSig& sig, std::vector<Expr*>& args) {
    // Missing arguments are filled from the left while the next parameter has a default. With
    // three parameters, the last two having defaults, one argument gets two constants appended; if
    // the second had none, the loop would stop there and the count check would fail.
    while (args.size() < sig.params.size() && sig.params[args.size()].hasDefault)
        args.push_back(makeConst(sig.params[args.size()].defaultValue, sig.params[args.size()].type, call->at));
    if (args.size() != sig.params.size())
        error(call->at, args.size() < sig.params.size() ? QStringLiteral("Not enough actual parameters")
                                                        : QStringLiteral("Too many actual parameters"));
    std::vector<Expr*> out;
    for (size_t i = 0; i < args.size(); ++i) {
        const ParamInfo& pi = sig.params[i];
        // Such a parameter gets the variable itself and not a value, so the argument must name
        // storage. Passing it to a const parameter is no write, which lets a routine hand its own
        // const parameter on to another.
        if (pi.byRef() || (!pi.type && pi.mode != ParamInfo::Value)) {
            Expr* a = bindLValue(args[i], pi.mode != ParamInfo::Const);
            // Shared storage cannot be converted on the way, so its layout has to match. A Byte
            // variable is refused for a var Integer parameter (8 bits against 32), though the same
            // Byte would be fine by value.
            if (pi.type && a->type != pi.type) {
                bool ok = a->type && a->type->kind == pi.type->kind &&
                          (pi.type->kind != TypeKind::Integer ||
                           (a->type->intBits == pi.type->intBits && a->type->intSigned == pi.type->intSigned)) &&
                          (pi.type->kind != TypeKind::Record || a->type == pi.type) &&
                          (pi.type->kind != TypeKind::Enum || ordinalBase(a->type) == ordinalBase(pi.type));
                if (pi.type->kind == TypeKind::OpenArray && a->type && a->type->isArray()) ok = true;
                if (pi.type->kind == TypeKind::DynArray && a->type && a->type->kind == TypeKind::DynArray &&
                    a->type->elem == pi.type->elem)
                    ok = true;
                if (!ok)
                    error(args[i]->at, QStringLiteral("Types of actual and formal var parameters must be identical"));
            }
            out.push_back(a);
        } else {
            // The parameter's type is given to bind as well as to coerce: the hint makes "[1, 2]"
            // an array for an array parameter, and coerce then does the conversions.
            out.push_back(coerce(bind(args[i], pi.type), pi.type, args[i]->at));
        }
    }
    args = out;
}

bool Binder::isAddressable(const Expr* e) const {
    return isAddressableExpr(e);
}

// Binds an expression that must name storage. `writes` tells whether that storage may be changed,
// in which case constant parameters and their parts are refused as well.
Expr* Binder::bindLValue(Expr* e, bool writes) {
    Expr* b = bind(e);
    if (!isAddressable(b)) error(e->at, QStringLiteral("Variable required"));
    if (writes && isConstParam(b)) error(e->at, QStringLiteral("Constant object cannot be passed as var parameter"));
    return b;
}

// Whether the storage names a constant parameter or a part of one held by value.
bool Binder::isConstParam(const Expr* e) const {
    // Record fields and the elements of static and open arrays belong to the parameter, so the
    // walk goes on to its owner. Elements of a dynamic array and members of an object are reached
    // through a reference; there the walk stops and the write is allowed.
    while (e->op == EOp::RecField || e->op == EOp::IndexStatic ||
           (e->op == EOp::IndexDyn && e->a->type && e->a->type->kind == TypeKind::OpenArray))
        e = e->a;
    if ((e->op != EOp::Local && e->op != EOp::LocalRef) || !m_local || !m_local->routine) return false;
    const auto& params = m_local->routine->sig->params;
    // Parameters take the first slots in the order of their declaration, so a slot is also an
    // index into them. With two parameters, slots 0 and 1 are checked and slot 2 belongs to
    // another local.
    return e->slot < int(params.size()) && params[size_t(e->slot)].mode == ParamInfo::Const;
}

Expr* Binder::bindCall(Expr* e, Type* expected) {
    Expr* callee = e->a;
    // A working copy: binding replaces the arguments and adds defaults, and the node gets the
    // finished list only once its operation is decided.
    std::vector<Expr*> args = e->args;
    if (callee->op == EOp::Ident) {
        Symbol s;
        if (!lookup(callee->name, s)) error(callee->at, QStringLiteral("Unknown identifier '%1'").arg(callee->name));
        switch (s.kind) {
        case Symbol::TypeSym:
            // A type name in front of parentheses is a cast and takes exactly one operand.
            if (args.size() != 1) error(e->at, QStringLiteral("Invalid type cast"));
            return bindCast(e, s.type, args[0]);
        case Symbol::RoutineSym:
            bindArgs(e, *s.routine->sig, args);
            e->op = EOp::CallScript;
            e->routine = s.routine;
            e->args = args;
            e->type = s.routine->sig->result;
            return e;
        case Symbol::Native:
            bindArgs(e, *s.native->sig, args);
            e->op = EOp::CallNative;
            e->native = s.native;
            e->args = args;
            e->type = s.native->sig->result;
            return e;
        case Symbol::Intrinsic:
            return bindIntrinsic(e, s.intrinsic, args);
        // A name of any other kind, such as a variable, is no routine itself but may hold one, so
        // it is bound as a value below.
        default:
            break;
        }
        (void)expected;
    } else if (callee->op == EOp::Field) {
        // The base is bound before the member because its type decides the meaning. For a class
        // the arguments must go along with the member's name: bindField passes none and would call
        // the method without them.
        Expr* base = bind(callee->a);
        if (base->op == EOp::ClassRef) return bindMethodCall(e, base, base->cls, callee->name, &args, true);
        if (base->type && base->type->kind == TypeKind::Class)
            return bindMethodCall(e, base, base->type->cls, callee->name, &args, false);
        // What remains may be a record field that holds a routine. The bound base is stored, and
        // bindField's second binding leaves it as it is.
        callee->a = base;
    }
    Expr* f = callee->op == EOp::Field ? bindField(callee, true) : bind(callee);
    if (f->type && f->type->kind == TypeKind::Proc && f->op != EOp::CallScript && f->op != EOp::CallNative) {
        // The callee's value names the routine only at run time, so the arguments are checked
        // against the signature of its type.
        bindArgs(e, *f->type->sig, args);
        e->op = EOp::CallProcVar;
        e->a = f;
        e->args = args;
        e->type = f->type->sig->result;
        return e;
    }
    // The callee has turned out to be a complete call or property read. Without parentheses of its
    // own the outer node adds nothing and is dropped; with them it would call the result, which is
    // refused.
    if (!e->hasParens && (f->op == EOp::CallScript || f->op == EOp::CallNative || f->op == EOp::CallMethod ||
                          f->op == EOp::CallIntrinsic || f->op == EOp::PropGet))
        return f;
    error(e->at, QStringLiteral("Routine expected"));
}

Expr* Binder::bindMethodCall(Expr* e, Expr* objExpr, ClassInfo* cls, const QString& name, std::vector<Expr*>* args,
                             bool onClass) {
    // A null `args` means that the member was written without arguments. It is treated as an empty
    // list, so default values are still filled in.
    std::vector<Expr*> none;
    std::vector<Expr*>& a = args ? *args : none;
    // Methods are searched before properties, so a method hides a property of the same name;
    // bindNamedIndex keeps to the same order.
    if (const MethodInfo* m = c.FindMethod(cls, name)) {
        if (onClass && !m->isConstructor && !m->isClassMethod)
            error(e->at, QStringLiteral("'%1' is not a class method").arg(name));
        bindArgs(e, *m->sig, a);
        e->op = EOp::CallMethod;
        e->a = objExpr;
        e->method = m;
        e->cls = cls;
        e->args = a;
        // A constructor yields the class it was called on, not the one that declares it: a class
        // that inherits its constructor still gets an expression of its own type.
        e->type = m->isConstructor ? cls->type : m->sig->result;
        return e;
    }
    if (const PropInfo* pr = c.FindProp(cls, name)) {
        if (onClass) error(e->at, QStringLiteral("Object expected"));
        // The number of indexes must match exactly, so an indexed property cannot be read without
        // them, nor a plain one with them.
        if (a.size() != pr->indexTypes.size()) error(e->at, QStringLiteral("Wrong number of property indexes"));
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = coerce(bind(a[i], pr->indexTypes[i]), pr->indexTypes[i], a[i]->at);
        e->op = EOp::PropGet;
        e->a = objExpr;
        e->prop = pr;
        e->cls = cls;
        e->args = a;
        e->type = pr->type;
        return e;
    }
    error(e->at, QStringLiteral("Unknown member '%1' of %2").arg(name, cls->name));
}

Expr* Binder::bindField(Expr* e, bool asCallee) {
    Expr* base = bind(e->a);
    e->a = base;
    Type* t = base->type;
    if (base->op == EOp::ClassRef) {
        // The member is bound into a new node with no arguments, and that node is what the caller
        // gets; `e` itself stays a Field.
        Expr* call = p.arena.make<Expr>();
        call->at = e->at;
        return bindMethodCall(call, base, base->cls, e->name, nullptr, true);
    }
    if (t && t->kind == TypeKind::Record) {
        for (size_t i = 0; i < t->fields.size(); ++i) {
            // Field names ignore case, as in Pascal. The position in the type's field list becomes
            // the slot, so at run time the field is found by number and not by name.
            if (t->fields[i].name.compare(e->name, Qt::CaseInsensitive) == 0) {
                e->op = EOp::RecField;
                e->slot = int(i);
                e->type = t->fields[i].type;
                return e;
            }
        }
        error(e->at, QStringLiteral("Unknown field '%1'").arg(e->name));
    }
    if (t && t->kind == TypeKind::Class) {
        Expr* call = p.arena.make<Expr>();
        call->at = e->at;
        (void)asCallee;
        return bindMethodCall(call, base, t->cls, e->name, nullptr, false);
    }
    error(e->at, QStringLiteral("Record or object expected"));
}

// "c.Items[2]", "j.Has['x']": an indexed property named before its indexes; nullptr when the
// expression is something else.
Expr* Binder::bindNamedIndex(Expr* e) {
    Expr* f = e->a;
    if (f->op != EOp::Field) return nullptr;
    // The base stays bound even when nullptr is returned, so it is not resolved a second time when
    // bind goes on with the node.
    f->a = bind(f->a);
    Expr* base = f->a;
    if (base->op == EOp::ClassRef || !base->type || base->type->kind != TypeKind::Class) return nullptr;
    ClassInfo* cls = base->type->cls;
    const PropInfo* pr = c.FindProp(cls, f->name);
    // A property without indexes is read first and its value indexed afterwards, which is the
    // ordinary path. A method of the same name wins, as it does in bindMethodCall.
    if (!pr || pr->indexTypes.empty() || c.FindMethod(cls, f->name)) return nullptr;
    const size_t n = pr->indexTypes.size();
    if (e->args.size() < n) error(e->at, QStringLiteral("Wrong number of property indexes"));
    std::vector<Expr*> idx(e->args.begin(), e->args.begin() + std::ptrdiff_t(n));
    Expr* call = p.arena.make<Expr>();
    call->at = f->at;
    Expr* prop = bindMethodCall(call, base, cls, f->name, &idx, false);
    if (e->args.size() == n) return prop;
    // further indexes apply to the property's value
    e->a = prop;
    // With one property index, "c.Items[2, 3]" reads Items[2] and leaves 3 to index the value that
    // comes back, just as "c.Items[2][3]" does.
    e->args.erase(e->args.begin(), e->args.begin() + std::ptrdiff_t(n));
    return bindIndex(e);
}

Expr* Binder::bindIndex(Expr* e) {
    Expr* base = e->a;
    std::vector<Expr*> idx = e->args;
    Type* t = base->type;
    if (t && t->kind == TypeKind::Class) {
        // An object in front of brackets means its default property, which takes all the indexes
        // in one read.
        const PropInfo* dp = c.DefaultProp(t->cls);
        if (!dp) error(e->at, QStringLiteral("Class has no default property"));
        Expr* call = p.arena.make<Expr>();
        call->at = e->at;
        return bindMethodCall(call, base, t->cls, dp->name, &idx, false);
    }
    // Each index gets a node of its own on top of the one before, so "a[i, j]" gives the same tree
    // as "a[i][j]". The type moves on to the element type at every step: in an array of strings
    // the second index picks a character.
    for (size_t k = 0; k < idx.size(); ++k) {
        Expr* ix = p.arena.make<Expr>();
        ix->at = e->at;
        ix->a = base;
        if (!t) error(e->at, QStringLiteral("Array type required"));
        if (t->kind == TypeKind::String) {
            ix->op = EOp::IndexStr;
            ix->b = coerce(bind(idx[k], c.tInteger), c.tInteger, idx[k]->at);
            ix->type = c.tChar;
        } else if (t->kind == TypeKind::StaticArray) {
            ix->op = EOp::IndexStatic;
            // The index keeps its own ordinal type and is not converted, so an array can be
            // indexed by an enum or a Char. The bounds go into the node because the first element
            // need not have index 0.
            Expr* i = bind(idx[k]);
            if (!i->type || !i->type->isOrdinal()) error(idx[k]->at, QStringLiteral("Ordinal index expected"));
            if (isVariant(i->type)) i = coerce(i, c.tInteger, i->at);
            ix->b = i;
            ix->lo = t->lo;
            ix->hi = t->hi;
            ix->type = t->elem;
        } else if (t->kind == TypeKind::DynArray || t->kind == TypeKind::OpenArray) {
            ix->op = EOp::IndexDyn;
            ix->b = coerce(bind(idx[k], c.tInteger), c.tInteger, idx[k]->at);
            ix->type = t->elem;
        } else {
            error(e->at, QStringLiteral("Array type required"));
        }
        base = ix;
        t = ix->type;
    }
    return base;
}

Expr* Binder::bindCast(Expr* e, Type* to, Expr* arg) {
    Expr* a = bind(arg);
    Type* from = a->type;
    if (!from) error(e->at, QStringLiteral("Invalid type cast"));
    if (isVariant(from)) return coerce(a, to, e->at);
    if (to->kind == TypeKind::Variant) return coerce(a, to, e->at);
    // A cast between ordinals wraps where coerce would check: Byte(300) keeps the low 8 bits and
    // gives 44, while assigning 300 to a Byte is an error. Calling coerce here would lose that
    // difference. Enum and Boolean targets leave the width at 0.
    if (to->isOrdinal() && from->isOrdinal()) {
        Expr* w = p.arena.make<Expr>();
        w->op = EOp::IntWrap;
        w->a = a;
        w->at = e->at;
        w->type = to;
        w->srcType = from;
        if (to->kind == TypeKind::Integer) {
            w->wrap = to->intBits;
            w->wrapSigned = to->intSigned;
        } else if (to->kind == TypeKind::Char) {
            // A Char is held as a UTF-16 code unit, hence 16 bits without a sign.
            w->wrap = 16;
            w->wrapSigned = false;
        }
        return fold(w);
    }
    // The object is taken as the named class by an operation separate from the one for "as"; fold
    // leaves it in place even when the operand is nil.
    if (to->kind == TypeKind::Class && (from->kind == TypeKind::Class || from->kind == TypeKind::Nil ||
                                        from->kind == TypeKind::Pointer || from->kind == TypeKind::Integer)) {
        Expr* w = p.arena.make<Expr>();
        w->op = EOp::CastObj;
        w->a = a;
        w->at = e->at;
        w->type = to;
        w->cls = to->cls;
        return w;
    }
    if (to->kind == TypeKind::Integer && isObjLike(from)) error(e->at, QStringLiteral("Invalid type cast"));
    // The other casts are ordinary conversions, such as Char to String or Integer to a float, and
    // fail with the same mismatch message.
    return coerce(a, to, e->at);
}

Expr* Binder::bindSetCons(Expr* e, Type* elemType) {
    std::vector<Expr*> els;
    bool allConst = true;
    for (Expr* x : e->args) {
        if (x->op == EOp::Range) {
            Expr* lo = bind(x->a, elemType);
            // Without a wanted type the first element decides, and the later ones must convert to
            // its type. In ['a', 'b'..'d'] the first element makes it a set of Char.
            if (!elemType) elemType = lo->type;
            x->a = coerce(lo, elemType, x->a->at);
            x->b = coerce(bind(x->b, elemType), elemType, x->b->at);
            allConst = allConst && x->a->op == EOp::Const && x->b->op == EOp::Const;
        } else {
            Expr* v = bind(x, elemType);
            if (!elemType) elemType = v->type;
            // `x` is the loop's own copy of the pointer, so the converted element gets into the
            // set only through `els`. A Range node is kept instead, with its two ends converted in
            // place.
            x = coerce(v, elemType, x->at);
            allConst = allConst && x->op == EOp::Const;
        }
        if (!elemType || !elemType->isOrdinal()) error(x->at, QStringLiteral("Ordinal set element expected"));
        els.push_back(x);
    }
    e->op = EOp::SetBuild;
    e->args = els;
    // An empty constructor with no wanted type has nothing to take its element type from and
    // becomes a set of Byte.
    e->type = setOf(elemType ? elemType : c.tByte);
    return allConst ? fold(e) : e;
}

Expr* Binder::bindArrayCons(Expr* e, Type* elemType, bool ofConst) {
    std::vector<Expr*> els;
    // In an "array of const" the elements may differ in type, so each becomes a Variant. Otherwise
    // they all convert to the one element type.
    Type* et = ofConst ? c.tVariant : elemType;
    for (Expr* x : e->args) {
        if (x->op == EOp::Range) error(x->at, QStringLiteral("Unexpected '..'"));
        els.push_back(coerce(bind(x, et), et, x->at));
    }
    // An array constructor is not folded even when its elements are constants; it is built when it
    // is evaluated.
    e->op = EOp::ArrBuild;
    e->args = els;
    e->type = dynArrayOf(et);
    return e;
}

// A chain of operators ("a + b + c ...") is a left-deep spine of binary nodes: bound from its bottom up in a loop.
Expr* Binder::bindBinary(Expr* e) {
    // For "a + b + c" the spine holds the outer plus and then the inner one, and the walk ends at
    // `a`. Going backwards binds a + b first and then adds c. The loop keeps a chain of thousands
    // of operators from needing as many nested calls.
    std::vector<Expr*> spine;
    Expr* x = e;
    for (; x->op == EOp::Binary; x = x->a)
        spine.push_back(x);
    Expr* l = bind(x);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it)
        l = bindBinaryOn(*it, l);
    return l;
}

// One binary node whose left operand `l` is bound already.
Expr* Binder::bindBinaryOn(Expr* e, Expr* l) {
    // The bound left side comes as `l` because e->a may still point to the node as parsed; each
    // path must store the operand again.
    const Tok op = e->tok;
    if (op == Tok::KwIs || op == Tok::KwAs) {
        Symbol s;
        // The right side of "is" and "as" names a class, so it is looked up rather than bound. The
        // class goes into cls and the right operand is cleared, which leaves the object as the
        // only operand.
        if (e->b->op != EOp::Ident || !lookup(e->b->name, s) || s.kind != Symbol::TypeSym ||
            s.type->kind != TypeKind::Class)
            error(e->b->at, QStringLiteral("Class type expected"));
        if (!l->type || (l->type->kind != TypeKind::Class && l->type->kind != TypeKind::Nil))
            error(e->at, QStringLiteral("Object expected"));
        e->op = op == Tok::KwIs ? EOp::IsClass : EOp::AsClass;
        e->a = l;
        e->b = nullptr;
        e->cls = s.type->cls;
        e->type = op == Tok::KwIs ? c.tBoolean : s.type;
        return e;
    }
    if (op == Tok::KwIn) {
        Expr* r = e->b;
        // The left operand's type is handed to the constructor so that its elements match what is
        // tested. A Variant on the left is tested as an Integer.
        if (r->op == EOp::SetCons)
            r = bindSetCons(r, l->type && l->type->isOrdinal() ? l->type : nullptr);
        else
            r = bind(r);
        if (!r->type || r->type->kind != TypeKind::Set) error(e->at, QStringLiteral("Set expected"));
        if (isVariant(l->type)) l = coerce(l, c.tInteger, l->at);
        if (!l->type || !l->type->isOrdinal()) error(e->at, QStringLiteral("Ordinal expected"));
        e->op = EOp::SetIn;
        e->a = l;
        e->b = r;
        e->type = c.tBoolean;
        return fold(e);
    }
    // A set on the left tells what a constructor on the right holds, so in "s + [x]" the element x
    // is converted to the element type of s.
    Expr* r = bind(e->b, l->type && l->type->kind == TypeKind::Set ? l->type : nullptr);
    if (l->op == EOp::SetBuild || (l->type && l->type->kind == TypeKind::Set)) {
        if (r->op == EOp::SetBuild && r->type != l->type && l->type->elem) r = coerce(r, l->type, r->at);
    }
    Type* lt = l->type;
    Type* rt = r->type;
    if (!lt || !rt) error(e->at, QStringLiteral("Expression has no value"));
    const bool cmp = op == Tok::Eq || op == Tok::Ne || op == Tok::Lt || op == Tok::Le || op == Tok::Gt || op == Tok::Ge;
    // Brings both operands to one type and completes the node. The operand and result types differ
    // for comparisons, which work in the common type but give a Boolean.
    auto finish = [&](EOp bop, Type* operandType, Type* resultType) {
        e->op = bop;
        e->a = coerce(l, operandType, l->at);
        e->b = coerce(r, operandType, r->at);
        e->type = resultType;
        if (bop == EOp::IAdd || bop == EOp::ISub || bop == EOp::IMul || bop == EOp::IShl || bop == EOp::INeg) {
            // Integer results are kept to 32 bits with a sign, so 2147483647 + 1 becomes
            // -2147483648. Int64 results have no wrap set.
            if (resultType == c.tInteger) {
                e->wrap = 32;
                e->wrapSigned = true;
            }
        }
        return fold(e);
    };
    auto bad = [&]() -> Expr* {
        error(e->at, QStringLiteral("Operator not applicable to %1 and %2").arg(lt->displayName(), rt->displayName()));
    };
    // Has to come before the checks by kind: what a variant holds is unknown here, so whether the
    // operator suits it is left to run time. Comparisons still give a Boolean, so they can serve
    // as conditions.
    if (isVariant(lt) || isVariant(rt)) {
        if ((lt->kind == TypeKind::Set) || (rt->kind == TypeKind::Set)) return bad();
        e->op = EOp::VBin;
        e->a = coerce(l, c.tVariant, l->at);
        e->b = coerce(r, c.tVariant, r->at);
        e->type = cmp ? c.tBoolean : c.tVariant;
        return e;
    }
    if (lt->kind == TypeKind::Set || rt->kind == TypeKind::Set) {
        if (lt->kind != TypeKind::Set || rt->kind != TypeKind::Set) return bad();
        // Sets can be tested for being contained in one another with <= and >=, but the strict
        // forms are not defined for them.
        if (!(op == Tok::Plus || op == Tok::Minus || op == Tok::Star || op == Tok::Eq || op == Tok::Ne ||
              op == Tok::Le || op == Tok::Ge))
            return bad();
        if (!assignable(rt, lt)) return bad();
        e->op = EOp::SetOp;
        e->a = l;
        e->b = r;
        e->type = cmp ? c.tBoolean : lt;
        return fold(e);
    }
    switch (op) {
    case Tok::Plus:
        // Two Chars are joined as Strings too, so 'a' + 'b' is the String 'ab' and not a sum of
        // codes. Other operands go on to the arithmetic below.
        if (isStringLike(lt) && isStringLike(rt)) return finish(EOp::SConcat, c.tString, c.tString);
        [[fallthrough]];
    case Tok::Minus:
    case Tok::Star:
        if (!isNumeric(lt) || !isNumeric(rt)) return bad();
        // The float test comes before the Currency test, so a mix of both is computed as Extended.
        // Currency with an integer stays Currency, and only two integers use integer arithmetic.
        if (isFloat(lt) || isFloat(rt))
            return finish(op == Tok::Plus    ? EOp::FAdd
                          : op == Tok::Minus ? EOp::FSub
                                             : EOp::FMul,
                          c.tExtended, c.tExtended);
        if (isCurr(lt) || isCurr(rt))
            return finish(op == Tok::Plus    ? EOp::CAdd
                          : op == Tok::Minus ? EOp::CSub
                                             : EOp::CMul,
                          c.tCurrency, c.tCurrency);
        {
            Type* it = intResult(lt, rt);
            return finish(op == Tok::Plus ? EOp::IAdd : op == Tok::Minus ? EOp::ISub : EOp::IMul, it, it);
        }
    case Tok::Slash:
        if (!isNumeric(lt) || !isNumeric(rt)) return bad();
        // An amount divided by an integer is still an amount. Any other division gives Extended,
        // so Currency by Currency is a plain ratio and 10 / 4 is 2.5 even though both are
        // integers.
        if (isCurr(lt) && (isCurr(rt) || isInt(rt)) && !isCurr(rt)) return finish(EOp::CDiv, c.tCurrency, c.tCurrency);
        return finish(EOp::FDiv, c.tExtended, c.tExtended);
    case Tok::KwDiv:
    case Tok::KwMod:
    case Tok::KwShl:
    case Tok::KwShr: {
        if (!isInt(lt) || !isInt(rt)) return bad();
        Type* it = intResult(lt, rt);
        EOp o = op == Tok::KwDiv ? EOp::IDiv : op == Tok::KwMod ? EOp::IMod : op == Tok::KwShl ? EOp::IShl : EOp::IShr;
        // The type of a shift follows the left operand alone; a 64-bit count does not widen the
        // value that is shifted.
        if (o == EOp::IShl || o == EOp::IShr) it = lt->intBits >= 64 ? c.tInt64 : c.tInteger;
        return finish(o, it, it);
    }
    case Tok::KwAnd:
    case Tok::KwOr:
    case Tok::KwXor:
        // The operand types choose between the logical and the bitwise meaning: two Booleans give
        // a Boolean, two integers an integer, and a mix is refused.
        if (lt->kind == TypeKind::Boolean && rt->kind == TypeKind::Boolean)
            return finish(op == Tok::KwAnd  ? EOp::BAnd
                          : op == Tok::KwOr ? EOp::BOr
                                            : EOp::BXor,
                          c.tBoolean, c.tBoolean);
        if (isInt(lt) && isInt(rt)) {
            Type* it = intResult(lt, rt);
            return finish(op == Tok::KwAnd ? EOp::IAnd : op == Tok::KwOr ? EOp::IOr : EOp::IXor, it, it);
        }
        return bad();
    default:
        break;
    }
    if (cmp) {
        e->tok = op;
        if (isNumeric(lt) && isNumeric(rt)) {
            // Floats win over Currency here as well. Integers are compared as Int64, where every
            // 32-bit value fits with or without its sign: 4294967295 is greater than -1, which 32
            // bits could not show.
            if (isFloat(lt) || isFloat(rt)) return finish(EOp::FCmp, c.tExtended, c.tBoolean);
            if (isCurr(lt) || isCurr(rt)) return finish(EOp::ICmp, c.tCurrency, c.tBoolean);
            return finish(EOp::ICmp, c.tInt64, c.tBoolean);
        }
        if (isStringLike(lt) && isStringLike(rt)) {
            // Two Chars are compared by their codes; as soon as one side is a String, the Char is
            // converted and both are compared as strings.
            if (lt->kind == TypeKind::Char && rt->kind == TypeKind::Char) return finish(EOp::ICmp, c.tChar, c.tBoolean);
            return finish(EOp::SCmp, c.tString, c.tBoolean);
        }
        // What is left here are ordinals of the same kind, such as two Booleans or two enums. They
        // need no conversion, but two enums must share their base type.
        if (lt->isOrdinal() && rt->isOrdinal() && lt->kind == rt->kind) {
            if (lt->kind == TypeKind::Enum && ordinalBase(lt) != ordinalBase(rt)) return bad();
            e->op = EOp::ICmp;
            e->a = l;
            e->b = r;
            e->type = c.tBoolean;
            return fold(e);
        }
        // References can only be equal or different, so the ordering operators end in the error
        // below.
        if (isObjLike(lt) && isObjLike(rt) && (op == Tok::Eq || op == Tok::Ne)) {
            e->op = EOp::ObjCmp;
            e->a = l;
            e->b = r;
            e->type = c.tBoolean;
            return e;
        }
        if ((lt->kind == TypeKind::DynArray && rt->kind == TypeKind::Nil) ||
            (rt->kind == TypeKind::DynArray && lt->kind == TypeKind::Nil)) {
            e->op = EOp::ObjCmp;
            e->a = l;
            e->b = r;
            e->type = c.tBoolean;
            return e;
        }
    }
    return bad();
}

Expr* Binder::bindUnary(Expr* e) {
    Expr* a = bind(e->a);
    Type* t = a->type;
    if (!t) error(e->at, QStringLiteral("Expression has no value"));
    e->a = a;
    if (e->tok == Tok::Minus) {
        if (isVariant(t)) {
            e->op = EOp::VNeg;
            e->type = t;
            return e;
        }
        if (isInt(t)) {
            e->op = EOp::INeg;
            // Widens by the same rule as intResult: a negated 32-bit unsigned value can lie below
            // the range of Integer, so it is converted to Int64 before the sign changes.
            e->type = t->intBits >= 64 || (t->intBits == 32 && !t->intSigned) ? c.tInt64 : c.tInteger;
            if (e->type == c.tInteger) e->wrap = 32;
            if (t != e->type) e->a = coerce(a, e->type, a->at);
            return fold(e);
        }
        if (isFloat(t)) {
            e->op = EOp::FNeg;
            e->type = t;
            return fold(e);
        }
        if (isCurr(t)) {
            // Currency is negated by subtracting it from zero, so it needs no operation of its
            // own.
            e->op = EOp::CSub;
            e->b = a;
            e->a = makeConst(Value::fromCurr(0), c.tCurrency, e->at);
            e->type = t;
            return fold(e);
        }
        error(e->at, QStringLiteral("Operator not applicable to %1").arg(t->displayName()));
    }
    // not
    if (isVariant(t)) {
        e->op = EOp::VNot;
        e->type = t;
        return e;
    }
    if (t->kind == TypeKind::Boolean) {
        e->op = EOp::BNot;
        e->type = c.tBoolean;
        return fold(e);
    }
    if (isInt(t)) {
        e->op = EOp::INot;
        // The result keeps the operand's type and width: for a Byte holding 5, "not" gives 250 and
        // not -6.
        e->type = t;
        e->wrap = t->intBits;
        e->wrapSigned = t->intSigned;
        return fold(e);
    }
    error(e->at, QStringLiteral("Operator not applicable to %1").arg(t->displayName()));
}

Expr* Binder::bindIntrinsic(Expr* e, int id, std::vector<Expr*>& args) {
    // The arguments arrive unbound, and each case binds them in the way it needs: as a value, as a
    // variable or as a type name. Intrinsics that act as statements leave the type null, so using
    // one as a value ends in an error.
    e->op = EOp::CallIntrinsic;
    e->slot = id;
    auto need = [&](size_t lo, size_t hi) {
        if (args.size() < lo) error(e->at, QStringLiteral("Not enough actual parameters"));
        if (args.size() > hi) error(e->at, QStringLiteral("Too many actual parameters"));
    };
    // Finds an argument that names a type, as in High(Byte); binding it as an expression would
    // fail for types other than classes. Gives nullptr when the argument is an ordinary
    // expression.
    auto typeArg = [&](Expr* x) -> Type* {
        Symbol s;
        if (x->op == EOp::Ident && lookup(x->name, s) && s.kind == Symbol::TypeSym) return s.type;
        return nullptr;
    };
    switch (id) {
    case inLength: {
        need(1, 1);
        Expr* a = bind(args[0]);
        if (isVariant(a->type)) a = coerce(a, c.tString, a->at);
        if (!a->type || !(isStringLike(a->type) || a->type->isArray()))
            error(e->at, QStringLiteral("String or array expected"));
        // The length follows from the type, so no read of the array is left: bounds 3 and 7 give 7
        // - 3 + 1 = 5.
        if (a->type->kind == TypeKind::StaticArray)
            return makeConst(Value::fromInt(a->type->hi - a->type->lo + 1), c.tInteger, e->at);
        if (a->type->kind == TypeKind::Char) a = coerce(a, c.tString, a->at);
        e->args = {a};
        e->type = c.tInteger;
        return fold(e);
    }
    case inSetLength: {
        if (args.size() < 2) error(e->at, QStringLiteral("Not enough actual parameters"));
        Expr* a = bindLValue(args[0]);
        if (!a->type || !(a->type->kind == TypeKind::String || a->type->kind == TypeKind::DynArray))
            error(e->at, QStringLiteral("String or dynamic array expected"));
        std::vector<Expr*> out = {a};
        // A dynamic array accepts several lengths, one after the other; a String takes just one,
        // which is checked after the arguments are bound.
        for (size_t i = 1; i < args.size(); ++i)
            out.push_back(coerce(bind(args[i], c.tInteger), c.tInteger, args[i]->at));
        if (a->type->kind == TypeKind::String && out.size() != 2)
            error(e->at, QStringLiteral("Too many actual parameters"));
        e->args = out;
        e->type = nullptr;
        return e;
    }
    case inHigh:
    case inLow: {
        need(1, 1);
        Type* t = typeArg(args[0]);
        Expr* a = nullptr;
        if (!t) {
            a = bind(args[0]);
            t = a->type;
        }
        if (!t) error(e->at, QStringLiteral("Invalid argument"));
        if (t->kind == TypeKind::StaticArray)
            return makeConst(Value::fromInt(id == inHigh ? t->hi : t->lo), c.tInteger, e->at);
        if (t->isOrdinal()) {
            Value v = Value::fromInt(id == inHigh ? t->ordHigh() : t->ordLow());
            // The limits come as integers, but a Boolean constant needs a Boolean value, so 0 and
            // 1 are turned into False and True.
            if (t->kind == TypeKind::Boolean) v = Value::fromBool(v.i() != 0);
            return makeConst(v, t, e->at);
        }
        // The type name of a string or dynamic array is not enough: its upper end belongs to a
        // particular value.
        if (!a) error(e->at, QStringLiteral("Invalid argument"));
        // Strings count from 1, dynamic and open arrays from 0. The lower end is thus a constant,
        // while the upper one stays a call because the length can change.
        if (t->kind == TypeKind::String && id == inLow) return makeConst(Value::fromInt(1), c.tInteger, e->at);
        if (!(t->kind == TypeKind::String || t->kind == TypeKind::DynArray || t->kind == TypeKind::OpenArray))
            error(e->at, QStringLiteral("Invalid argument"));
        if (id == inLow) return makeConst(Value::fromInt(0), c.tInteger, e->at);
        e->args = {a};
        e->type = c.tInteger;
        return e;
    }
    case inInc:
    case inDec: {
        need(1, 2);
        Expr* a = bindLValue(args[0]);
        if (!a->type || !a->type->isOrdinal()) error(e->at, QStringLiteral("Ordinal variable expected"));
        std::vector<Expr*> out = {a};
        // The step is converted to Int64 whatever the variable's type. When it is left out the
        // node has one argument, and that is how the two forms differ.
        if (args.size() == 2) out.push_back(coerce(bind(args[1], c.tInt64), c.tInt64, args[1]->at));
        e->args = out;
        e->type = nullptr;
        return e;
    }
    case inOrd: {
        need(1, 1);
        Expr* a = bind(args[0]);
        if (!a->type || !a->type->isOrdinal()) error(e->at, QStringLiteral("Ordinal expected"));
        e->args = {a};
        // The value keeps 64 bits only if the operand has them; enums, Chars and Booleans give an
        // Integer.
        e->type = a->type->kind == TypeKind::Integer && a->type->intBits >= 64 ? c.tInt64 : c.tInteger;
        return fold(e);
    }
    case inChr: {
        need(1, 1);
        e->args = {coerce(bind(args[0], c.tInteger), c.tInteger, args[0]->at)};
        e->type = c.tChar;
        return fold(e);
    }
    case inSucc:
    case inPred: {
        need(1, 1);
        Expr* a = bind(args[0]);
        if (!a->type || !a->type->isOrdinal()) error(e->at, QStringLiteral("Ordinal expected"));
        e->args = {a};
        // The neighbour of a value has the value's own type, so Succ of an enum can be assigned
        // back to that enum.
        e->type = a->type;
        return fold(e);
    }
    case inCopy: {
        need(2, 3);
        Expr* a = bind(args[0]);
        if (isVariant(a->type) || (a->type && a->type->kind == TypeKind::Char)) a = coerce(a, c.tString, a->at);
        if (!a->type || !(a->type->kind == TypeKind::String || a->type->kind == TypeKind::DynArray ||
                          a->type->kind == TypeKind::OpenArray))
            error(e->at, QStringLiteral("String or array expected"));
        std::vector<Expr*> out = {a};
        for (size_t i = 1; i < args.size(); ++i)
            out.push_back(coerce(bind(args[i], c.tInteger), c.tInteger, args[i]->at));
        e->args = out;
        // A piece of an open array is a new dynamic array with the same element type; a piece of a
        // String is a String.
        e->type = a->type->kind == TypeKind::String ? c.tString : dynArrayOf(a->type->elem);
        return e;
    }
    case inDelete: {
        need(3, 3);
        Expr* a = bindLValue(args[0]);
        if (!a->type || a->type->kind != TypeKind::String) error(e->at, QStringLiteral("String variable expected"));
        e->args = {a, coerce(bind(args[1], c.tInteger), c.tInteger, args[1]->at),
                   coerce(bind(args[2], c.tInteger), c.tInteger, args[2]->at)};
        e->type = nullptr;
        return e;
    }
    case inInsert: {
        need(3, 3);
        Expr* src = coerce(bind(args[0], c.tString), c.tString, args[0]->at);
        Expr* a = bindLValue(args[1]);
        if (!a->type || a->type->kind != TypeKind::String) error(e->at, QStringLiteral("String variable expected"));
        // The variable to change is the second argument, unlike in Delete, and the order of the
        // source text is kept in the node.
        e->args = {src, a, coerce(bind(args[2], c.tInteger), c.tInteger, args[2]->at)};
        e->type = nullptr;
        return e;
    }
    case inAssigned: {
        need(1, 1);
        Expr* a = bind(args[0]);
        // Accepts exactly the kinds that can hold nil, dynamic arrays included.
        if (!a->type || !(isObjLike(a->type) || a->type->kind == TypeKind::DynArray))
            error(e->at, QStringLiteral("Object, pointer or routine expected"));
        e->args = {a};
        e->type = c.tBoolean;
        return e;
    }
    case inExit:
        need(0, 0);
        e->type = nullptr;
        return e;
    case inBreak:
    case inContinue:
        need(0, 0);
        // The loop count is that of the body being bound, so outside of any body, or with no loop
        // open around the call, Break and Continue have nothing to act on.
        if (!m_local || m_local->loops == 0)
            error(e->at, QStringLiteral("'%1' outside of a loop").arg(id == inBreak ? "Break" : "Continue"));
        e->type = nullptr;
        return e;
    case inInclude:
    case inExclude: {
        need(2, 2);
        Expr* a = bindLValue(args[0]);
        if (!a->type || a->type->kind != TypeKind::Set) error(e->at, QStringLiteral("Set variable expected"));
        // The element is converted to the set's element type, so a constant outside its range is
        // refused here.
        e->args = {a, coerce(bind(args[1], a->type->elem), a->type->elem, args[1]->at)};
        e->type = nullptr;
        return e;
    }
    case inAbs:
    case inSqr: {
        need(1, 1);
        Expr* a = bind(args[0]);
        if (!a->type || !(isNumeric(a->type) || isVariant(a->type))) error(e->at, QStringLiteral("Number expected"));
        if (isVariant(a->type)) a = coerce(a, c.tExtended, a->at);
        // Integers are widened to Int64 for the computation. The result is narrowed again only if
        // the argument node carries a type below 64 bits: Sqr(100000) is 10000000000 and, wrapped
        // to 32 bits, gives 1410065408.
        if (isInt(a->type) && a->type != c.tInt64) a = coerce(a, c.tInt64, a->at);
        e->args = {a};
        e->type = isInt(a->type) ? (args[0]->type && args[0]->type->intBits < 64 ? c.tInteger : c.tInt64) : a->type;
        if (e->type == c.tInteger) e->wrap = 32;
        return fold(e);
    }
    case inOdd: {
        need(1, 1);
        e->args = {coerce(bind(args[0], c.tInt64), c.tInt64, args[0]->at)};
        e->type = c.tBoolean;
        return fold(e);
    }
    case inTrunc:
    case inRound: {
        need(1, 1);
        Expr* a = bind(args[0]);
        if (isInt(a->type))
            a = coerce(a, c.tExtended, a->at);
        else if (!isFloat(a->type))
            a = coerce(a, c.tExtended, a->at);
        e->args = {a};
        // The result is Int64 because a float's whole part may exceed 32 bits; operands that are
        // not floats are first converted to Extended.
        e->type = c.tInt64;
        return fold(e);
    }
    case inSizeOf: {
        need(1, 1);
        Type* t = typeArg(args[0]);
        // An expression is bound only to learn its type. The node that comes back is a constant,
        // so the expression itself is not evaluated when the script runs.
        if (!t) t = bind(args[0])->type;
        qint64 n = 4;
        if (t) {
            switch (t->kind) {
            case TypeKind::Integer:
                n = t->intBits / 8;
                break;
            case TypeKind::Float:
                n = t->floatSize;
                break;
            case TypeKind::Currency:
                n = 8;
                break;
            case TypeKind::Boolean:
                n = 1;
                break;
            case TypeKind::Char:
                // The size of a Char follows its range: one byte if the highest code is at most
                // 255, otherwise two.
                n = t->ordHigh() <= 255 ? 1 : 2;
                break;
            case TypeKind::Variant:
                n = 16;
                break;
            default:
                n = sizeof(void*);
                break;
            }
        }
        return makeConst(Value::fromInt(n), c.tInteger, e->at);
    }
    default:
        break;
    }
    error(e->at, QStringLiteral("Invalid call"));
}

} // namespace pascal
