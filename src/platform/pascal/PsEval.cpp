/*
 * Evaluates the bound expression trees of a running script. eval gives the value of a node;
 * evalInt and evalBool do the same for integers and conditions without building a Value at each
 * step, and the three call one another down the tree. addr returns the storage behind a variable,
 * field or element, for reading in place or for writing. Locals are read from m_fp and globals
 * from m_globals, while calls, properties and intrinsics have their own methods, reached from
 * eval. The node's operator decides how operands are read, so the tree must already be
 * type-correct. Errors leave by throwing, either with a script exception object or with an engine
 * code.
 */
#include "platform/pascal/PsBinder.h"
#include "platform/pascal/PsVariant.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"

#include <cmath>
#include <limits>

namespace pascal {

namespace {

// Cuts v to its low bits and extends it again by sign: 130 in 8 signed bits gives -126, 300 in 8
// unsigned bits gives 44. Widths other than 8, 16 and 32, zero included, leave v as it is.
inline qint64 wrapInt(qint64 v, int bits, bool sign) {
    switch (bits) {
    case 8:
        return sign ? qint64(qint8(v)) : qint64(quint8(v));
    case 16:
        return sign ? qint64(qint16(v)) : qint64(quint16(v));
    case 32:
        return sign ? qint64(qint32(v)) : qint64(quint32(v));
    default:
        return v;
    }
}

// Signed overflow is undefined in C++, so these three compute on unsigned values, where the
// highest value plus one wraps to the lowest.
inline qint64 addW(qint64 a, qint64 b) {
    return qint64(quint64(a) + quint64(b));
}
inline qint64 subW(qint64 a, qint64 b) {
    return qint64(quint64(a) - quint64(b));
}
inline qint64 mulW(qint64 a, qint64 b) {
    return qint64(quint64(a) * quint64(b));
}

// c is the sign of a three-way comparison. Operators not listed are taken as "greater or equal".
inline bool cmpResult(Tok op, int c) {
    switch (op) {
    case Tok::Eq:
        return c == 0;
    case Tok::Ne:
        return c != 0;
    case Tok::Lt:
        return c < 0;
    case Tok::Le:
        return c <= 0;
    case Tok::Gt:
        return c > 0;
    default:
        return c >= 0;
    }
}

// An Extended rounded to the precision of the floating type that stores it.
inline long double narrowTo(long double v, const Type* t) {
    if (t->floatSize == 4) return float(v);
    if (t->floatSize == 8) return double(v);
    return v;
}

template <typename T> inline int cmp3(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The address that stands for a reference when two are compared. Nil gives nullptr, so two nils
// compare as the same.
const void* identity(const Value& v) {
    switch (v.kind()) {
    case Value::Obj:
        return v.obj();
    case Value::Proc:
        return v.proc();
    case Value::Agg:
        return v.agg();
    default:
        return nullptr;
    }
}

} // namespace

// Throws an error that carries an exception object of the named class, unlike raiseError, which is
// given an engine code.
[[noreturn]] static void raiseExc(TPSExec& x, const char* cls, const QString& msg) {
    ScriptError e;
    e.object = x.makeException(QString::fromLatin1(cls), msg);
    throw e;
}

// ---- fast paths for integers and conditions

qint64 TPSExec::evalInt(Expr* e) {
    // Operators without a case here go to eval. Since eval sends IAdd, ISub and IMul back to this
    // method, their cases must stay, or the two would call each other without end.
    switch (e->op) {
    case EOp::Const:
        return e->cval.i();
    case EOp::Local:
        return m_fp[e->slot].i();
    case EOp::LocalRef:
        return m_fp[e->slot].ref()->i();
    case EOp::Global:
        return m_globals[size_t(e->slot)].i();
    case EOp::IAdd:
        // The sum is formed in 64 bits and then cut to the node's width: with wrap 32, 2147483647
        // + 1 becomes -2147483648.
        return wrapInt(addW(evalInt(e->a), evalInt(e->b)), e->wrap, true);
    case EOp::ISub:
        return wrapInt(subW(evalInt(e->a), evalInt(e->b)), e->wrap, true);
    case EOp::IMul:
        return wrapInt(mulW(evalInt(e->a), evalInt(e->b)), e->wrap, true);
    case EOp::IndexStatic:
    case EOp::IndexDyn:
    case EOp::RecField:
        // An element of a variable is read where it stands, without copying the array or record
        // around it. A base such as a call result has no storage to point at and goes through
        // eval.
        if (isAddressableExpr(e->a)) return addr(e, false)->i();
        return eval(e).i();
    case EOp::CallScript:
        return callScript(e->routine, e).i();
    default:
        return eval(e).i();
    }
}

bool TPSExec::evalBool(Expr* e) {
    switch (e->op) {
    case EOp::Const:
        return e->cval.b();
    case EOp::ICmp: {
        qint64 a = evalInt(e->a), b = evalInt(e->b);
        return cmpResult(e->tok, cmp3(a, b));
    }
    case EOp::BAnd:
        // The right operand is not evaluated once the left one decides, so a script can guard an
        // index or a nil object with the left side of "and".
        return evalBool(e->a) && evalBool(e->b);
    case EOp::BOr:
        return evalBool(e->a) || evalBool(e->b);
    case EOp::BNot:
        return !evalBool(e->a);
    default:
        return eval(e).b();
    }
}

// ---- addresses

Value* TPSExec::addr(Expr* e, bool forWrite) {
    // The pointer leads into live storage and holds only until that storage is resized or
    // replaced. Call it with forWrite set when the target will be changed: records and static
    // arrays on the path are then fetched through aggUnique instead of agg. Only the operators
    // accepted by isAddressableExpr have a case.
    switch (e->op) {
    case EOp::Local:
        return &m_fp[e->slot];
    case EOp::LocalRef:
        return m_fp[e->slot].ref();
    case EOp::Global:
        return &m_globals[size_t(e->slot)];
    case EOp::RecField: {
        Value* b = addr(e->a, forWrite);
        if (b->kind() != Value::Agg) raiseError(erNullPointer);
        ArrayData* d = forWrite ? b->aggUnique() : b->agg();
        return &d->items[size_t(e->slot)];
    }
    case EOp::IndexStatic: {
        Value* b = addr(e->a, forWrite);
        qint64 i = evalInt(e->b);
        // The bounds are those of the declared type, kept in the node. For array[5..9], index 7
        // passes and selects item 2.
        if (i < e->lo || i > e->hi) raiseError(erOutOfRange, QString::number(i));
        if (b->kind() != Value::Agg) raiseError(erNullPointer);
        ArrayData* d = forWrite ? b->aggUnique() : b->agg();
        return &d->items[size_t(i - e->lo)];
    }
    case EOp::IndexDyn: {
        Value* b = addr(e->a, false);
        qint64 i = evalInt(e->b);
        if (b->kind() != Value::Agg || i < 0 || i >= qint64(b->agg()->items.size()))
            raiseError(erOutOfRange, QString::number(i));
        // A dynamic array is written in place, so other values that share it see the new element.
        // Its base is therefore addressed for reading even when the element is to be written.
        ArrayData* d = (forWrite && !b->agg()->dynamic) ? b->aggUnique() : b->agg();
        return &d->items[size_t(i)];
    }
    default:
        raiseError(erInvalidOpcode);
    }
}

// ---- evaluation

Value TPSExec::eval(Expr* e) {
    switch (e->op) {
    case EOp::Const:
        return e->cval;
    case EOp::Local:
        return m_fp[e->slot];
    case EOp::LocalRef:
        return *m_fp[e->slot].ref();
    case EOp::Global:
        return m_globals[size_t(e->slot)];
    case EOp::HostVar:
        // The global slot holds a pointer to the host's variable, which is read anew at each
        // evaluation, so changes made by the host are seen.
        return readHost(m_globals[size_t(e->slot)].ptr());
    case EOp::RecField:
        if (isAddressableExpr(e->a)) return *addr(e, false);
        {
            // The base is a temporary; b keeps its items alive until the wanted one has been
            // copied out.
            Value b = eval(e->a);
            if (b.kind() != Value::Agg) raiseError(erNullPointer);
            return b.agg()->items[size_t(e->slot)];
        }
    case EOp::IndexStatic:
    case EOp::IndexDyn:
        if (isAddressableExpr(e->a)) return *addr(e, false);
        {
            Value b = eval(e->a);
            // The lower bound is taken off first, so one zero-based check against the real item
            // count serves static and dynamic arrays alike.
            qint64 i = evalInt(e->b) - (e->op == EOp::IndexStatic ? e->lo : 0);
            if (b.kind() != Value::Agg || i < 0 || i >= qint64(b.agg()->items.size()))
                raiseError(erOutOfRange, QString::number(i));
            return b.agg()->items[size_t(i)];
        }
    // Strings count from 1, and the character is returned as its integer code. A string held in
    // storage is read in place, which spares a copy of the value for each character a loop looks
    // at.
    case EOp::IndexStr: {
        qint64 i = evalInt(e->b);
        if (isAddressableExpr(e->a)) {
            const Value* s = addr(e->a, false);
            if (i < 1 || i > s->s().size()) raiseError(erOutOfRange, QString::number(i));
            return Value::fromInt(s->s()[qsizetype(i - 1)].unicode());
        }
        Value s = eval(e->a);
        if (i < 1 || i > s.s().size()) raiseError(erOutOfRange, QString::number(i));
        return Value::fromInt(s.s()[qsizetype(i - 1)].unicode());
    }
    case EOp::IAdd:
    case EOp::ISub:
    case EOp::IMul:
        return Value::fromInt(evalInt(e));
    case EOp::IDiv:
    case EOp::IMod: {
        qint64 a = evalInt(e->a), b = evalInt(e->b);
        if (b == 0) raiseExc(*this, "EDivByZero", QStringLiteral("Division by zero"));
        // Dividing the lowest value by -1 overflows, which is undefined in C++ and stops the
        // process on common processors. That case raises EIntOverflow for both div and mod; for
        // other values the answers are -a and 0, with no division made.
        if (b == -1) {
            // the lowest value of the type has no positive counterpart
            if (a == (e->type->intBits >= 64 ? std::numeric_limits<qint64>::min() : qint64(INT32_MIN)))
                raiseExc(*this, "EIntOverflow", QStringLiteral("Integer overflow"));
            return Value::fromInt(e->op == EOp::IDiv ? -a : 0);
        }
        return Value::fromInt(e->op == EOp::IDiv ? a / b : a % b);
    }
    case EOp::IShl: {
        // Shift counts of 64 and more are undefined in C++, so the count is masked: a shift by 65
        // acts as one by 1. The result is then cut to the node's width, so with wrap 32, 1 shl 31
        // gives -2147483648 and 1 shl 32 gives 0.
        qint64 a = evalInt(e->a), b = evalInt(e->b) & 63;
        return Value::fromInt(wrapInt(qint64(quint64(a) << b), e->wrap, true));
    }
    case EOp::IShr: {
        qint64 a = evalInt(e->a), b = evalInt(e->b) & 63;
        // A 32-bit operand is cut to its 32 bits first, so zeros move in from the top: -1 shr 28
        // gives 15. Shifting the sign-extended 64-bit form would bring ones down into the result.
        quint64 ua = e->type && e->type->intBits == 32 ? quint64(quint32(a)) : quint64(a);
        return Value::fromInt(qint64(ua >> b));
    }
    case EOp::IAnd:
        return Value::fromInt(evalInt(e->a) & evalInt(e->b));
    case EOp::IOr:
        return Value::fromInt(evalInt(e->a) | evalInt(e->b));
    case EOp::IXor:
        return Value::fromInt(evalInt(e->a) ^ evalInt(e->b));
    case EOp::INeg:
        return Value::fromInt(wrapInt(subW(0, evalInt(e->a)), e->wrap, true));
    case EOp::INot:
        // The complement has all high bits set, so signedness matters here: for a Byte holding 5,
        // ~5 is -6 and wraps to 250.
        return Value::fromInt(wrapInt(~evalInt(e->a), e->wrap, e->wrapSigned));
    case EOp::ICmp:
    case EOp::BAnd:
    case EOp::BOr:
    case EOp::BNot:
        return Value::fromBool(evalBool(e));
    case EOp::BXor:
        return Value::fromBool(evalBool(e->a) != evalBool(e->b));
    case EOp::FAdd:
        // Float operators compute in long double and do not round to the type of the operands;
        // FloatNarrow and the conversions to float do that.
        return Value::fromExt(eval(e->a).ext() + eval(e->b).ext());
    case EOp::FSub:
        return Value::fromExt(eval(e->a).ext() - eval(e->b).ext());
    case EOp::FMul:
        return Value::fromExt(eval(e->a).ext() * eval(e->b).ext());
    case EOp::FDiv: {
        long double a = eval(e->a).ext(), b = eval(e->b).ext();
        // Zero or NaN over zero counts as an invalid operation, other dividends as a division by
        // zero.
        if (b == 0) {
            if (a == 0 || std::isnan(a))
                raiseExc(*this, "EInvalidOp", QStringLiteral("Invalid floating point operation"));
            raiseExc(*this, "EZeroDivide", QStringLiteral("Floating point division by zero"));
        }
        return Value::fromExt(a / b);
    }
    case EOp::FNeg:
        return Value::fromExt(-eval(e->a).ext());
    case EOp::FCmp: {
        long double a = eval(e->a).ext(), b = eval(e->b).ext();
        return Value::fromBool(cmpResult(e->tok, cmp3(a, b)));
    }
    case EOp::CAdd:
        // Currency is held as the amount times 10000, so sums are exact integer sums: 1.5 + 0.25
        // is 15000 + 2500 = 17500, or 1.75.
        return Value::fromCurr(addW(eval(e->a).i(), eval(e->b).i()));
    case EOp::CSub:
        return Value::fromCurr(subW(eval(e->a).i(), eval(e->b).i()));
    case EOp::CMul: {
        // The product of two scaled amounts carries the factor twice, so one is divided out: 1.5 *
        // 2 is 15000 * 20000 / 10000 = 30000, or 3. It is formed in long double because the raw
        // product could pass the range of 64 bits.
        long double r = (long double)eval(e->a).i() * (long double)eval(e->b).i() / 10000.0L;
        return Value::fromCurr(rtl::Round(r));
    }
    case EOp::CDiv: {
        qint64 a = eval(e->a).i(), b = eval(e->b).i();
        if (b == 0) raiseExc(*this, "EZeroDivide", QStringLiteral("Floating point division by zero"));
        // Scaling up before dividing keeps four decimals: 1 / 3 is 10000 * 10000 / 30000, rounded
        // to 3333, or 0.3333.
        return Value::fromCurr(rtl::Round((long double)a * 10000.0L / (long double)b));
    }
    case EOp::SConcat: {
        Value a = eval(e->a);
        Value b = eval(e->b);
        // The left operand is a temporary of this case, so its string can be moved out and
        // extended rather than copied into a new one.
        QString r = std::move(a.sMut());
        r.append(b.s());
        return Value::fromStr(std::move(r));
    }
    case EOp::SCmp: {
        Value a = eval(e->a), b = eval(e->b);
        return Value::fromBool(cmpResult(e->tok, QString::compare(a.s(), b.s(), Qt::CaseSensitive)));
    }
    case EOp::VBin:
        return evalBinaryVariant(e->tok, eval(e->a), eval(e->b));
    case EOp::VNeg:
        return variantNeg(*this, eval(e->a));
    case EOp::VNot:
        return variantNot(*this, eval(e->a));
    case EOp::SetOp: {
        // A set is 256 bits in four words, and x and y point into a and b, which must live to the
        // end of the case. "<=" asks whether the left set has no bit outside the right one: for
        // [1,2] <= [1,2,3], 6 and not 14 is 0, so it holds. "<>" is computed as equality and
        // inverted at the end.
        Value a = eval(e->a), b = eval(e->b);
        const SetData* x = a.set();
        const SetData* y = b.set();
        if (e->tok == Tok::Eq || e->tok == Tok::Ne || e->tok == Tok::Le || e->tok == Tok::Ge) {
            bool r = true;
            for (int k = 0; k < 4; ++k) {
                if (e->tok == Tok::Eq || e->tok == Tok::Ne) r = r && x->bits[k] == y->bits[k];
                if (e->tok == Tok::Le) r = r && (x->bits[k] & ~y->bits[k]) == 0;
                if (e->tok == Tok::Ge) r = r && (y->bits[k] & ~x->bits[k]) == 0;
            }
            return Value::fromBool(e->tok == Tok::Ne ? !r : r);
        }
        auto* s = new SetData;
        for (int k = 0; k < 4; ++k) {
            s->bits[k] = e->tok == Tok::Plus    ? (x->bits[k] | y->bits[k])
                         : e->tok == Tok::Minus ? (x->bits[k] & ~y->bits[k])
                                                : (x->bits[k] & y->bits[k]);
        }
        return Value::fromSet(s);
    }
    case EOp::SetIn: {
        qint64 v = evalInt(e->a);
        Value s = eval(e->b);
        // A value outside 0..255 is simply not a member; the test must come first because `has`
        // would index past the four words.
        return Value::fromBool(v >= 0 && v < 256 && s.set()->has(int(v)));
    }
    case EOp::SetBuild: {
        auto* s = new SetData;
        // The value owns the new set from here on, so it is released if evaluating an element
        // throws. ArrBuild does the same for its array.
        Value keep = Value::fromSet(s);
        for (Expr* x : e->args) {
            if (x->op == EOp::Range) {
                qint64 lo = evalInt(x->a), hi = evalInt(x->b);
                // A range is clipped to 0..255 without an error, so [250..300] adds 250 to 255,
                // and a reversed range adds nothing. A single element outside those limits raises
                // instead.
                for (qint64 k = std::max<qint64>(lo, 0); k <= hi && k < 256; ++k)
                    s->add(int(k));
            } else {
                qint64 k = evalInt(x);
                if (k < 0 || k > 255) raiseError(erOutOfRange, QString::number(k));
                s->add(int(k));
            }
        }
        return keep;
    }
    case EOp::ArrBuild: {
        auto* a = new ArrayData;
        a->dynamic = true;
        Value keep = Value::fromAgg(a);
        a->items.reserve(e->args.size());
        for (Expr* x : e->args)
            a->items.push_back(eval(x));
        return keep;
    }
    case EOp::ObjCmp: {
        Value a = eval(e->a), b = eval(e->b);
        bool same = identity(a) == identity(b);
        return Value::fromBool(e->tok == Tok::Ne ? !same : same);
    }
    case EOp::IsClass: {
        Value a = eval(e->a);
        ObjectData* o = a.obj();
        // Nil is an instance of no class and gives False.
        return Value::fromBool(o && o->cls && o->cls->inheritsFrom(e->cls));
    }
    case EOp::AsClass: {
        Value a = eval(e->a);
        ObjectData* o = a.obj();
        // Nil passes unchanged. A wrong class raises EInvalidCast here, whereas CastObj reports
        // the engine code erCannotCast and also refuses values that are not objects.
        if (o && !(o->cls && o->cls->inheritsFrom(e->cls)) && !e->cls->acceptsAnyCast)
            raiseExc(*this, "EInvalidCast", QStringLiteral("Invalid class typecast"));
        return a;
    }
    case EOp::CastObj: {
        Value a = eval(e->a);
        if (a.kind() == Value::Empty) return a;
        ObjectData* o = a.obj();
        if (!o) raiseError(erCannotCast);
        if (e->cls->acceptsAnyCast || (o->cls && o->cls->inheritsFrom(e->cls))) return a;
        raiseError(erCannotCast);
    }
    case EOp::IntToFloat:
        return Value::fromExt(narrowTo((long double)evalInt(e->a), e->type));
    case EOp::IntToCurr:
        return Value::fromCurr(mulW(evalInt(e->a), 10000));
    case EOp::FloatToCurr: {
        // Extended keeps every digit of a Currency up to its limit 922337203685477.5807
        const long double scaled = eval(e->a).ext() * 10000.0L;
        // Written as a negated "less than" so that NaN, for which each comparison is false, is
        // refused along with amounts too large for 64 bits.
        if (!(std::fabs(scaled) < 9223372036854775808.0L))
            raiseExc(*this, "EInvalidOp", QStringLiteral("Invalid floating point operation"));
        return Value::fromCurr(rtl::Round(scaled));
    }
    case EOp::CurrToFloat:
        return Value::fromExt(narrowTo((long double)eval(e->a).i() / 10000.0L, e->type));
    case EOp::FloatNarrow:
        return Value::fromExt(narrowTo(eval(e->a).ext(), e->type));
    case EOp::CharToStr:
        return Value::fromStr(QString(QChar(char16_t(evalInt(e->a)))));
    case EOp::ToVariant:
        // The static type goes along because the value alone does not tell a character from a
        // number: both are held as integers.
        return toVariant(eval(e->a), e->srcType);
    case EOp::FromVariant:
        return variantTo(*this, eval(e->a), e->type);
    case EOp::IntWrap: {
        qint64 v = evalInt(e->a);
        // For a Boolean each nonzero number means True; it is not cut to a width, which could turn
        // 256 into False.
        if (e->type->kind == TypeKind::Boolean) return Value::fromBool(v != 0);
        return Value::fromInt(e->wrap ? wrapInt(v, e->wrap, e->wrapSigned) : v);
    }
    case EOp::CallScript:
        return callScript(e->routine, e);
    case EOp::CallNative:
        return evalCallNative(e);
    case EOp::CallProcVar: {
        Value f = eval(e->a);
        Routine* r = f.proc();
        // A procedure variable that was never assigned holds no routine.
        if (!r) raiseError(erNullPointer);
        return callScript(r, e);
    }
    case EOp::CallIntrinsic:
        return evalIntrinsic(e);
    case EOp::CallMethod:
        return evalCallMethod(e);
    case EOp::PropGet:
        return callProperty(e, nullptr);
    case EOp::ClassRef:
        return Value();
    default:
        raiseError(erInvalidOpcode);
    }
}

Value TPSExec::evalBinaryVariant(Tok op, const Value& l, const Value& r) {
    return variantBinary(*this, op, l, r);
}

// Up to eight arguments live on the stack, which spares a heap allocation for common calls.
// NativeCall merely points at them, so they must stay in place until callNative returns.
Value TPSExec::evalCallNative(Expr* e) {
    NativeProc* np = e->native;
    const size_t n = e->args.size();
    Value small[8];
    std::vector<Value> big;
    Value* args = small;
    if (n > 8) {
        big.resize(n);
        args = big.data();
    }
    fillArgs(*np->sig, e->args, args);
    NativeCall call;
    call.exec = this;
    call.args = args;
    call.count = int(n);
    Value r = callNative(np, call);
    return r;
}

Value TPSExec::evalCallMethod(Expr* e) {
    const MethodInfo* m = e->method;
    const size_t n = e->args.size();
    std::vector<Value> args(n);
    NativeCall call;
    call.exec = this;
    // Called on a class name, as for a constructor, the method gets the class and no self.
    // Otherwise call.cls is the class of the actual object, which may descend from the declared
    // one.
    if (e->a && e->a->op == EOp::ClassRef) {
        call.cls = e->a->cls;
    } else {
        call.self = eval(e->a);
        ObjectData* o = call.self.obj();
        if (!o) {
            // Free on nil does nothing, and its arguments are not evaluated; other methods on nil
            // raise an error that names the method.
            if (m->name.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0) return Value();
            raiseError(erNullPointer, m->name);
        }
        call.cls = o->cls;
    }
    fillArgs(*m->sig, e->args, args.data());
    call.args = args.data();
    call.count = int(n);
    if (!m->fn) raiseError(erCouldNotCallProc, m->name);
    return conform(callNativeFn(m->fn, call, &m->rec), e->type);
}

// Reads the property when `value` is null and writes it otherwise. Index arguments come first and
// the new value last: Items[2] := X passes 2, then X. A property without the accessor needed
// raises erCouldNotCallProc.
Value TPSExec::callProperty(Expr* prop, Expr* value) {
    NativeCall call;
    call.exec = this;
    call.self = eval(prop->a);
    if (!call.self.obj()) raiseError(erNullPointer, prop->prop->name);
    call.cls = call.self.obj()->cls;
    std::vector<Value> args;
    for (Expr* x : prop->args)
        args.push_back(eval(x));
    if (value) args.push_back(eval(value));
    call.args = args.data();
    call.count = int(args.size());
    const NativeFn& fn = value ? prop->prop->set : prop->prop->get;
    if (!fn) raiseError(erCouldNotCallProc, prop->prop->name);
    Value r = callNativeFn(fn, call, &prop->prop->rec);
    return value ? Value() : conform(std::move(r), prop->type);
}

namespace {
// Lengths beyond these are refused before any allocation is tried (4 GB of items, 2 GB of text).
constexpr qint64 kMaxArrayItems = (qint64(1) << 32) / qint64(sizeof(Value));
constexpr qint64 kMaxStringLength = qint64(1) << 30;

[[noreturn]] void outOfMemory(TPSExec& x) {
    raiseExc(x, "EOutOfMemory", QStringLiteral("Out of memory"));
}

// Sets the length of one array and, for further dimensions, of each row in it: with lengths 2 and
// 3, two rows of three items. Items below the new length are kept and new ones start as the
// element type's default. dims must hold ndims entries, at least one.
void setLengthOf(Value* target, Type* t, const qint64* dims, int ndims) {
    qint64 n = dims[0];
    if (n < 0) n = 0;
    // An array of no items is represented by an empty value, which Length reads as 0 and Assigned
    // as False.
    if (n == 0) {
        target->reset();
        return;
    }
    if (target->kind() != Value::Agg) {
        auto* a = new ArrayData;
        a->dynamic = true;
        *target = Value::fromAgg(a);
    } else if (target->agg()->refs > 1) {
        // The array is shared, so it is copied before resizing; the other holders keep their
        // length and items.
        auto* a = new ArrayData;
        a->dynamic = true;
        a->items = target->agg()->items;
        *target = Value::fromAgg(a);
    }
    ArrayData* a = target->agg();
    a->items.resize(size_t(n), t->elem->defaultValue);
    if (ndims > 1 && t->elem->kind == TypeKind::DynArray)
        for (Value& v : a->items)
            setLengthOf(&v, t->elem, dims + 1, ndims - 1);
}
} // namespace

Value TPSExec::evalIntrinsic(Expr* e) {
    // In these nodes `slot` is the number of the intrinsic, not a storage index. Each case
    // evaluates its own arguments, since some need the address of a variable instead of its value.
    switch (e->slot) {
    case inLength: {
        Value v = eval(e->args[0]);
        if (v.kind() == Value::Str) return Value::fromInt(v.s().size());
        if (v.kind() == Value::Agg) return Value::fromInt(qint64(v.agg()->items.size()));
        return Value::fromInt(0);
    }
    case inHigh: {
        Value v = eval(e->args[0]);
        // Strings count from 1, so their highest index is the length; arrays are taken from 0,
        // which makes an empty one give -1.
        if (v.kind() == Value::Str) return Value::fromInt(v.s().size());
        if (v.kind() == Value::Agg) return Value::fromInt(qint64(v.agg()->items.size()) - 1);
        return Value::fromInt(-1);
    }
    case inSetLength: {
        Value* p = addr(e->args[0], true);
        Type* t = e->args[0]->type;
        if (t->kind == TypeKind::String) {
            qint64 n = std::max<qint64>(0, evalInt(e->args[1]));
            if (n > kMaxStringLength) outOfMemory(*this);
            QString s = p->kind() == Value::Str ? p->s() : QString();
            s.resize(qsizetype(n), QChar(0));
            p->setStr(std::move(s));
            return Value();
        }
        qint64 dims[8];
        int nd = 0;
        qint64 total = 1;
        for (size_t i = 1; i < e->args.size() && nd < 8; ++i) {
            dims[nd] = evalInt(e->args[i]);
            if (dims[nd] > 0) {
                // The total over all dimensions is checked before anything is allocated. Each
                // length is tested alone first, so the product of two accepted numbers cannot
                // overflow. Lengths of zero or less stay out of the product.
                if (dims[nd] > kMaxArrayItems || (total *= dims[nd]) > kMaxArrayItems) outOfMemory(*this);
            }
            ++nd;
        }
        setLengthOf(p, t, dims, nd);
        return Value();
    }
    case inInc:
    case inDec: {
        Value* p = addr(e->args[0], true);
        qint64 d = e->args.size() > 1 ? evalInt(e->args[1]) : 1;
        Type* t = e->args[0]->type;
        qint64 v = e->slot == inInc ? addW(p->i(), d) : subW(p->i(), d);
        // A Boolean keeps the lowest bit, so Inc on True gives 2 and then False. Integers wrap to
        // their own type: Inc on a Byte of 255 gives 0.
        if (t->kind == TypeKind::Boolean)
            p->setBool(v & 1);
        else
            p->setInt(t->kind == TypeKind::Integer ? wrapInt(v, t->intBits, t->intSigned) : v);
        return Value();
    }
    case inOrd:
        return Value::fromInt(evalInt(e->args[0]));
    case inChr:
        // Characters are 16-bit units, so higher bits are dropped: Chr(65601) is the same as
        // Chr(65).
        return Value::fromInt(evalInt(e->args[0]) & 0xFFFF);
    case inSucc:
    case inPred: {
        qint64 v = evalInt(e->args[0]) + (e->slot == inSucc ? 1 : -1);
        if (e->type->kind == TypeKind::Boolean) return Value::fromBool(v != 0);
        return Value::fromInt(v);
    }
    case inCopy: {
        Value v = eval(e->args[0]);
        qint64 idx = evalInt(e->args[1]);
        qint64 cnt = e->args.size() > 2 ? evalInt(e->args[2]) : 0x7FFFFFFF;
        if (e->args[0]->type->kind == TypeKind::String)
            return Value::fromStr(rtl::Copy(v.s(), int(std::clamp<qint64>(idx, INT32_MIN, INT32_MAX)),
                                            int(std::clamp<qint64>(cnt, INT32_MIN, INT32_MAX))));
        auto* a = new ArrayData;
        a->dynamic = true;
        Value r = Value::fromAgg(a);
        if (v.kind() == Value::Agg) {
            const auto& src = v.agg()->items;
            if (idx < 0) idx = 0;
            // Arrays are copied from a zero-based index: (10, 20, 30) with index 1 and count 2
            // gives (20, 30). Comparing k - idx with the count avoids forming idx + cnt, which
            // could overflow.
            for (qint64 k = idx; k < qint64(src.size()) && k - idx < cnt; ++k)
                a->items.push_back(src[size_t(k)]);
        }
        if (a->items.empty()) return Value();
        return r;
    }
    case inDelete: {
        Value* p = addr(e->args[0], true);
        qint64 idx = evalInt(e->args[1]), cnt = evalInt(e->args[2]);
        QString& s = p->sMut();
        // A start outside the string or a count below 1 changes nothing; a count running past the
        // end removes the rest.
        if (idx >= 1 && idx <= s.size() && cnt > 0)
            s.remove(qsizetype(idx - 1), qsizetype(std::min<qint64>(cnt, s.size())));
        return Value();
    }
    case inInsert: {
        Value src = eval(e->args[0]);
        Value* p = addr(e->args[1], true);
        qint64 idx = evalInt(e->args[2]);
        QString& s = p->sMut();
        // The position is clamped to the string: below 1 inserts at the front, beyond the end
        // appends.
        if (idx < 1) idx = 1;
        if (idx > s.size() + 1) idx = s.size() + 1;
        s.insert(qsizetype(idx - 1), src.s());
        return Value();
    }
    case inAssigned:
        return Value::fromBool(eval(e->args[0]).kind() != Value::Empty);
    case inInclude:
    case inExclude: {
        Value* p = addr(e->args[0], true);
        qint64 k = evalInt(e->args[1]);
        // The set may be shared with other values, so a copy is changed and put in its place. The
        // copy takes over the reference count of the original, which is why it is set back to 1.
        auto* s = new SetData(*p->set());
        s->refs = 1;
        if (k >= 0 && k < 256) {
            if (e->slot == inInclude)
                s->add(int(k));
            else
                s->bits[k >> 6] &= ~(quint64(1) << (k & 63));
        }
        *p = Value::fromSet(s);
        return Value();
    }
    case inAbs: {
        Value v = eval(e->args[0]);
        if (v.kind() == Value::Float) return Value::fromExt(std::fabs(v.ext()));
        if (v.kind() == Value::Curr) return Value::fromCurr(v.i() < 0 ? -v.i() : v.i());
        // The lowest value has no positive counterpart and wraps back to itself: with wrap 32,
        // Abs(-2147483648) stays -2147483648.
        return Value::fromInt(wrapInt(v.i() < 0 ? subW(0, v.i()) : v.i(), e->wrap, true));
    }
    case inSqr: {
        Value v = eval(e->args[0]);
        if (v.kind() == Value::Float) return Value::fromExt(v.ext() * v.ext());
        // Squaring doubles the Currency factor, so one is divided out: 1.5 is 15000, whose square
        // over 10000 is 22500, or 2.25.
        if (v.kind() == Value::Curr) return Value::fromCurr(rtl::Round((long double)v.i() * v.i() / 10000.0L));
        return Value::fromInt(wrapInt(mulW(v.i(), v.i()), e->wrap, true));
    }
    case inOdd:
        return Value::fromBool(evalInt(e->args[0]) & 1);
    case inTrunc:
        return Value::fromInt(rtl::Trunc(eval(e->args[0]).ext()));
    case inRound:
        return Value::fromInt(rtl::Round(eval(e->args[0]).ext()));
    case inExit:
    case inBreak:
    case inContinue:
        return Value(); // flow is handled by the statement
    default:
        raiseError(erInvalidOpcode);
    }
}

} // namespace pascal
