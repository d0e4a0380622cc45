// Expressions of the compiled form.

#include "platform/pascal/PsBinder.h"
#include "platform/pascal/PsCode.h"
#include "platform/pascal/PsVariant.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"

#include <cmath>
#include <limits>

namespace pascal {

namespace {

// Keeps the low bits of v and reads them back as a signed or unsigned number of that width, so 200
// at 8 bits is -56 signed and 200 unsigned. A width of 64, or any other width not listed, returns
// v unchanged.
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

// The sum is taken on unsigned numbers because overflow of signed integers is undefined in C++,
// while unsigned arithmetic wraps. subW and mulW do the same for their operations. The result
// still spans 64 bits, and callers that need a narrower type pass it on to wrapInt.
inline qint64 addW(qint64 a, qint64 b) {
    return qint64(quint64(a) + quint64(b));
}
inline qint64 subW(qint64 a, qint64 b) {
    return qint64(quint64(a) - quint64(b));
}
inline qint64 mulW(qint64 a, qint64 b) {
    return qint64(quint64(a) * quint64(b));
}

// Turns a three-way result into the answer for a comparison token. Ge has no case of its own:
// every token other than the five listed is treated as Ge.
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

// Gives -1, 0 or 1 using only the less-than operator, in the form cmpResult expects: 2 against 5
// is -1, which answers true for Lt, Le and Ne.
template <typename T> inline int cmp3(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An Extended rounded to the precision of the floating type that stores it.
inline long double narrowTo(long double v, const Type* t) {
    // The trip through float drops the digits a 4-byte variable could not hold, so a computed
    // value matches the one read back after being stored. Sizes other than 4 and 8 keep the full
    // long double.
    if (t->floatSize == 4) return float(v);
    if (t->floatSize == 8) return double(v);
    return v;
}

// The pointer that decides whether two references are the same. Kinds other than object, routine
// and aggregate give nullptr, so an empty value equals a reference whose pointer is null.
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

[[noreturn]] void raiseExc(TPSExec& x, const char* cls, const QString& msg) {
    ScriptError e;
    e.object = x.makeException(QString::fromLatin1(cls), msg);
    throw e;
}

// Lengths beyond these are refused before any allocation is tried (4 GB of items, 2 GB of text).
constexpr qint64 kMaxArrayItems = (qint64(1) << 32) / qint64(sizeof(Value));
constexpr qint64 kMaxStringLength = qint64(1) << 30;

[[noreturn]] void outOfMemory(TPSExec& x) {
    raiseExc(x, "EOutOfMemory", QStringLiteral("Out of memory"));
}

// ---- constants and storage

struct ConstX final : XNode {
    explicit ConstX(Value value) : v(std::move(value)) {}
    // Hands out a copy, so the constant is still whole for the next run of the same node. The
    // typed reads below take the number straight from v and skip that copy.
    Value eval(TPSExec&) override { return v; }
    qint64 evalInt(TPSExec&) override { return v.i(); }
    bool evalBool(TPSExec&) override { return v.b(); }
    long double evalExt(TPSExec&) override { return v.ext(); }
    Value v;
};

// Storage nodes name a Value; reading goes through the same non-virtual `at`.
template <class D> struct StoreOf : XNode {
    // D supplies `at`, which is reached by a static cast, so a read costs one virtual call for the
    // node and none for finding the storage. The read operations pass false for forWrite, so that
    // reading never separates a shared record or array; only a caller of addr can ask for that.
    Value* addr(TPSExec& x, bool forWrite) final { return self().at(x, forWrite); }
    Value eval(TPSExec& x) final { return *self().at(x, false); }
    qint64 evalInt(TPSExec& x) final { return self().at(x, false)->i(); }
    bool evalBool(TPSExec& x) final { return self().at(x, false)->b(); }
    long double evalExt(TPSExec& x) final { return self().at(x, false)->ext(); }
    D& self() { return static_cast<D&>(*this); }
};

// The address is worked out from m_fp on each use and not kept, because one node serves every
// active call of its routine, and each recursion level has its own frame.
struct LocalX final : StoreOf<LocalX> {
    explicit LocalX(int s) : slot(s) {}
    Value* at(TPSExec& x, bool) { return &x.m_fp[slot]; }
    int slot;
};

// The slot holds a reference, as fillArgs stores for ByRef and ByOut arguments, so reads and
// writes go to the variable the caller passed and not to the slot itself.
struct LocalRefX final : StoreOf<LocalRefX> {
    explicit LocalRefX(int s) : slot(s) {}
    Value* at(TPSExec& x, bool) { return x.m_fp[slot].ref(); }
    int slot;
};

struct GlobalX final : StoreOf<GlobalX> {
    explicit GlobalX(int s) : slot(size_t(s)) {}
    Value* at(TPSExec& x, bool) { return &x.m_globals[slot]; }
    size_t slot;
};

struct RecFieldX final : StoreOf<RecFieldX> {
    RecFieldX(XNode* b, int f) : base(b), field(size_t(f)) {}
    Value* at(TPSExec& x, bool forWrite) {
        // forWrite is handed down to the base, so in a write to r.a.b each enclosing record is
        // made unique from the outside in before the inner one is touched. Other holders of the
        // same data keep their old contents.
        Value* b = base->addr(x, forWrite);
        if (b->kind() != Value::Agg) x.raiseError(erNullPointer);
        ArrayData* d = forWrite ? b->aggUnique() : b->agg();
        return &d->items[field];
    }
    XNode* base;
    size_t field;
};

struct IndexStaticX final : StoreOf<IndexStaticX> {
    IndexStaticX(XNode* b, XNode* i, qint64 l, qint64 h) : base(b), index(i), lo(l), hi(h) {}
    Value* at(TPSExec& x, bool forWrite) {
        Value* b = base->addr(x, forWrite);
        const qint64 i = index->evalInt(x);
        // Both bounds belong to the declared type and are inclusive. With bounds 5 and 9, index 7
        // reaches items[2], while index 10 raises erOutOfRange. The test must come before the
        // subtraction below, whose result is used as an unsigned position.
        if (i < lo || i > hi) x.raiseError(erOutOfRange, QString::number(i));
        if (b->kind() != Value::Agg) x.raiseError(erNullPointer);
        ArrayData* d = forWrite ? b->aggUnique() : b->agg();
        return &d->items[size_t(i - lo)];
    }
    XNode *base, *index;
    qint64 lo, hi;
};

// Operands of the shaped nodes: any expression, a local variable or a constant.
struct AnyI {
    // Each operand kind offers the same `get`, so the node templates can be built for any pair of
    // them. This one costs a virtual call; the local, constant and element kinds are read inline.
    XNode* n;
    qint64 get(TPSExec& x) const { return n->evalInt(x); }
};
struct LocalI {
    int slot;
    qint64 get(TPSExec& x) const { return x.m_fp[slot].i(); }
};
struct ConstI {
    qint64 v;
    qint64 get(TPSExec&) const { return v; }
};
// An element of a dynamic or open array held in a local variable, at an index held in a local variable.
struct ElemI {
    // Both members are frame slots, not nodes. The checks are the same as in IndexDynX, so an
    // array read through this short form fails with the same error as one read through the general
    // form.
    int base, index;
    qint64 get(TPSExec& x) const {
        const Value& b = x.m_fp[base];
        const qint64 i = x.m_fp[index].i();
        if (b.kind() != Value::Agg || i < 0 || i >= qint64(b.agg()->items.size()))
            x.raiseError(erOutOfRange, QString::number(i));
        return b.agg()->items[size_t(i)].i();
    }
};
struct AnyBase {
    XNode* n;
    Value* get(TPSExec& x) const { return n->addr(x, false); }
};
struct LocalBase {
    int slot;
    Value* get(TPSExec& x) const { return &x.m_fp[slot]; }
};

// An element of a dynamic or open array; elements of a shared array are written in place.
template <class B, class I> struct IndexDynX final : StoreOf<IndexDynX<B, I>> {
    IndexDynX(B b, I i) : base(b), index(i) {}
    Value* at(TPSExec& x, bool forWrite) {
        Value* b = base.get(x);
        const qint64 i = index.get(x);
        // A value that holds no aggregate counts as an array without elements, so every index into
        // it is out of range. The kind is tested first because agg() is read in the last part of
        // the condition.
        if (b->kind() != Value::Agg || i < 0 || i >= qint64(b->agg()->items.size()))
            x.raiseError(erOutOfRange, QString::number(i));
        // Arrays marked dynamic are shared by reference: after b := a, a write to b[0] is seen
        // through a as well. An aggregate without the mark behaves as a value and is separated
        // from its other holders before the write.
        ArrayData* d = (forWrite && !b->agg()->dynamic) ? b->aggUnique() : b->agg();
        return &d->items[size_t(i)];
    }
    B base;
    I index;
};

// A field or an element of a value that is not stored anywhere (a function result).
struct PartOfValueX final : XNode {
    PartOfValueX(XNode* b, XNode* i, qint64 l, int f) : base(b), index(i), lo(l), field(f) {}
    Value eval(TPSExec& x) override {
        // The result is held in a local value while the part is read, so the aggregate stays alive
        // until the element has been copied into the return value. A null index means that a
        // record field is wanted and lo is not used.
        Value b = base->eval(x);
        if (!index) {
            if (b.kind() != Value::Agg) x.raiseError(erNullPointer);
            return b.agg()->items[size_t(field)];
        }
        const qint64 i = index->evalInt(x);
        // The range is tested on the distance from lo against the real number of items. With lo 10
        // and three items, indexes 10 to 12 are accepted and 12 reads items[2]. Dynamic arrays
        // come here with lo 0.
        if (b.kind() != Value::Agg || i - lo < 0 || i - lo >= qint64(b.agg()->items.size()))
            x.raiseError(erOutOfRange, QString::number(i));
        return b.agg()->items[size_t(i - lo)];
    }
    XNode *base, *index;
    qint64 lo;
    int field;
};

struct IndexStrX final : XNode {
    IndexStrX(XNode* b, XNode* i, bool stored) : base(b), index(i), addressable(stored) {}
    Value eval(TPSExec& x) override { return Value::fromInt(evalInt(x)); }
    // The index is evaluated before the string. A stored string is then read through its address,
    // which spares making a value of the whole text for one character; a computed string has no
    // address and must be evaluated.
    qint64 evalInt(TPSExec& x) override {
        const qint64 i = index->evalInt(x);
        if (addressable) return charAt(x, *base->addr(x, false), i);
        return charAt(x, base->eval(x), i);
    }
    // String positions count from 1, so position 2 of 'abc' reads offset 1 and gives 98. The
    // result is one UTF-16 code unit, and an empty string refuses every position.
    static qint64 charAt(TPSExec& x, const Value& s, qint64 i) {
        if (i < 1 || i > s.s().size()) x.raiseError(erOutOfRange, QString::number(i));
        return s.s()[qsizetype(i - 1)].unicode();
    }
    XNode *base, *index;
    bool addressable;
};

struct HostVarX final : XNode {
    explicit HostVarX(int s) : slot(size_t(s)) {}
    // The global slot holds a pointer to a variable of the host, which is converted anew on each
    // read, so a change made by the host between two reads is seen. The node has no addr of its
    // own and falls back to the one that raises an error.
    Value eval(TPSExec& x) override { return x.readHost(x.m_globals[slot].ptr()); }
    size_t slot;
};

// ---- integers, truth values and floating numbers

enum class IOp : quint8 { Add, Sub, Mul, And, Or, Xor, Shl, Shr };

// An integer operation with its wrap to the result's size.
template <IOp K> inline qint64 intOp(qint64 a, qint64 b, quint8 wrap, bool shr32) {
    // K is fixed at compile time, so each instance holds one operation. Shift counts use their low
    // six bits, which keeps the C++ shift defined: a count of 64 shifts by 0. With shr32 a right
    // shift first takes the low 32 bits as unsigned, so -1 shr 28 gives 15 and not a number with
    // 36 bits.
    qint64 v;
    if constexpr (K == IOp::Add)
        v = addW(a, b);
    else if constexpr (K == IOp::Sub)
        v = subW(a, b);
    else if constexpr (K == IOp::Mul)
        v = mulW(a, b);
    else if constexpr (K == IOp::And)
        v = a & b;
    else if constexpr (K == IOp::Or)
        v = a | b;
    else if constexpr (K == IOp::Xor)
        v = a ^ b;
    else if constexpr (K == IOp::Shl)
        v = qint64(quint64(a) << (b & 63));
    else
        v = qint64((shr32 ? quint64(quint32(a)) : quint64(a)) >> (b & 63));
    // A wrap of 0 leaves the 64-bit result as it is. Otherwise the result is read back as signed:
    // at 32 bits, 2147483647 + 1 becomes -2147483648.
    return wrap ? wrapInt(v, wrap, true) : v;
}

template <IOp K, class L, class R> struct IntBinX final : XNode {
    IntBinX(L a, R b, quint8 w, bool s32) : l(a), r(b), wrap(w), shr32(s32) {}
    qint64 evalInt(TPSExec& x) override {
        // Two declarators in one statement run from left to right, whereas the order of arguments
        // in a function call is not fixed in C++. The order matters when one operand calls a
        // routine that changes what the other reads.
        const qint64 a = l.get(x), b = r.get(x);
        return intOp<K>(a, b, wrap, shr32);
    }
    Value eval(TPSExec& x) override { return Value::fromInt(evalInt(x)); }
    L l;
    R r;
    quint8 wrap;
    bool shr32;
};

// "v := a op b" for an integer local v: the operation made in place.
template <IOp K, class L, class R> struct AssignLocalBinS final : SNode {
    AssignLocalBinS(int s, L a, R b, quint8 w, bool s32) : slot(s), l(a), r(b), wrap(w), shr32(s32) {}
    Flow exec(TPSExec& x) override {
        const qint64 a = l.get(x), b = r.get(x);
        // The slot is written only after both operands have been read, so "n := n - 1" uses the
        // old n. If an operand raises, the variable keeps its value.
        x.m_fp[slot].setInt(intOp<K>(a, b, wrap, shr32));
        return Flow::Normal;
    }
    int slot;
    L l;
    R r;
    quint8 wrap;
    bool shr32;
};

template <Tok C> inline bool intCmp(qint64 a, qint64 b) {
    if constexpr (C == Tok::Eq)
        return a == b;
    else if constexpr (C == Tok::Ne)
        return a != b;
    else if constexpr (C == Tok::Lt)
        return a < b;
    else if constexpr (C == Tok::Le)
        return a <= b;
    else if constexpr (C == Tok::Gt)
        return a > b;
    else
        return a >= b;
}

template <Tok C, class L, class R> struct IntCmpX final : XNode {
    IntCmpX(L a, R b) : l(a), r(b) {}
    // The comparison itself gives a plain bool; evalInt turns it into 0 or 1 and eval wraps it in
    // a Value, so a condition that asks for evalBool builds no Value.
    bool evalBool(TPSExec& x) override {
        const qint64 a = l.get(x), b = r.get(x);
        return intCmp<C>(a, b);
    }
    qint64 evalInt(TPSExec& x) override { return evalBool(x); }
    Value eval(TPSExec& x) override { return Value::fromBool(evalBool(x)); }
    L l;
    R r;
};

// "if a < b then ... else ..." over two integers: the comparison made in place.
template <Tok C, class L, class R> struct IfCmpS final : SNode {
    IfCmpS(L a, R b, SNode* t, SNode* o) : l(a), r(b), then(t), otherwise(o) {}
    Flow exec(TPSExec& x) override {
        const qint64 a = l.get(x), b = r.get(x);
        // two calls, each with its own target, for the branch predictor
        if (intCmp<C>(a, b)) return then ? then->run(x) : Flow::Normal;
        return otherwise ? otherwise->run(x) : Flow::Normal;
    }
    L l;
    R r;
    SNode* then;
    SNode* otherwise;
};

// Builds a shaped node for the operands a and b.
// "a[i]" with the array and the index in local variables, read where an integer is expected.
bool isLocalElem(const Expr* e) {
    // Only kinds stored as plain integers qualify, because ElemI reads the element with i() and
    // AssignElemS writes it with setInt. Elements of other types, Boolean included, must take the
    // general path.
    return e->op == EOp::IndexDyn && e->a->op == EOp::Local && e->b->op == EOp::Local && e->type &&
           (e->type->kind == TypeKind::Integer || e->type->kind == TypeKind::Char || e->type->kind == TypeKind::Enum);
}

// Picks operand kinds for a two-operand node, trying the most specific pairs first; the last line
// accepts any pair. The make function must give the same return type for every pair, since all
// returns here share one deduced type. That is why the callers' lambdas spell out SNode* or
// XNode*.
template <typename Make> auto shaped(CodeCompiler& cc, Expr* a, Expr* b, Make make) {
    if (a->op == EOp::Local && b->op == EOp::Const) return make(LocalI{a->slot}, ConstI{b->cval.i()});
    if (a->op == EOp::Local && b->op == EOp::Local) return make(LocalI{a->slot}, LocalI{b->slot});
    if (a->op == EOp::Local && isLocalElem(b)) return make(LocalI{a->slot}, ElemI{b->a->slot, b->b->slot});
    if (isLocalElem(a) && b->op == EOp::Const) return make(ElemI{a->a->slot, a->b->slot}, ConstI{b->cval.i()});
    if (b->op == EOp::Const) return make(AnyI{cc.expr(a)}, ConstI{b->cval.i()});
    return make(AnyI{cc.expr(a)}, AnyI{cc.expr(b)});
}

struct IntDivX final : XNode {
    IntDivX(XNode* l, XNode* r, bool isMod, bool wide) : a(l), b(r), mod(isMod), lowest(wide ? INT64_MIN : INT32_MIN) {}
    qint64 evalInt(TPSExec& x) override {
        const qint64 l = a->evalInt(x), r = b->evalInt(x);
        // Tested before any division, because dividing an integer by zero is undefined in C++. The
        // script gets an exception object in place of a crash.
        if (r == 0) raiseExc(x, "EDivByZero", QStringLiteral("Division by zero"));
        // Divisor -1 is the one case where the quotient can overflow, and C++ leaves both / and %
        // undefined there, so both div and mod raise for the lowest value. Otherwise -7 div -1 is
        // 7 and -7 mod -1 is 0. Other divisors truncate toward zero: -7 div 2 is -3 and -7 mod 2
        // is -1.
        if (r == -1) {
            // the lowest value of the type has no positive counterpart
            if (l == lowest) raiseExc(x, "EIntOverflow", QStringLiteral("Integer overflow"));
            return mod ? 0 : -l;
        }
        return mod ? l % r : l / r;
    }
    Value eval(TPSExec& x) override { return Value::fromInt(evalInt(x)); }
    XNode *a, *b;
    bool mod;
    qint64 lowest;
};

struct IntUnaryX final : XNode {
    IntUnaryX(XNode* operand, bool isNot, quint8 w, bool s) : a(operand), bitNot(isNot), wrap(w), sign(s) {}
    qint64 evalInt(TPSExec& x) override {
        const qint64 v = a->evalInt(x);
        // "not" keeps the signedness of its type: not 5 in an unsigned 8-bit type is 250, in a
        // signed one -6. Negation always wraps as signed, and the lowest 32-bit value negates to
        // itself because its positive counterpart does not fit.
        return bitNot ? wrapInt(~v, wrap, sign) : wrapInt(subW(0, v), wrap, true);
    }
    Value eval(TPSExec& x) override { return Value::fromInt(evalInt(x)); }
    XNode* a;
    bool bitNot;
    quint8 wrap;
    bool sign;
};

struct BoolOpX final : XNode {
    BoolOpX(EOp o, XNode* l, XNode* r) : op(o), a(l), b(r) {}
    bool evalBool(TPSExec& x) override {
        // BAnd and BOr stop at the left operand when it settles the answer, so calls in the right
        // operand may not run; BXor needs both. The default is the negation, whose node is made
        // with a null b, so b must not be read there.
        switch (op) {
        case EOp::BAnd:
            return a->evalBool(x) && b->evalBool(x);
        case EOp::BOr:
            return a->evalBool(x) || b->evalBool(x);
        case EOp::BXor:
            return a->evalBool(x) != b->evalBool(x);
        default:
            return !a->evalBool(x);
        }
    }
    qint64 evalInt(TPSExec& x) override { return evalBool(x); }
    Value eval(TPSExec& x) override { return Value::fromBool(evalBool(x)); }
    EOp op;
    XNode *a, *b;
};

struct FloatOpX final : XNode {
    FloatOpX(EOp o, Tok t, XNode* l, XNode* r) : op(o), tok(t), a(l), b(r) {}
    long double evalExt(TPSExec& x) override {
        // Negation is answered before the operands are fetched because its node is built with a
        // null right operand.
        if (op == EOp::FNeg) return -a->evalExt(x);
        const long double l = a->evalExt(x), r = b->evalExt(x);
        switch (op) {
        case EOp::FAdd:
            return l + r;
        case EOp::FSub:
            return l - r;
        case EOp::FMul:
            return l * r;
        default:
            // Checked by hand, since the division itself would yield an infinity or a NaN without
            // raising anything. 1 / 0 raises EZeroDivide, while 0 / 0 and NaN / 0 raise
            // EInvalidOp.
            if (r == 0) {
                if (l == 0 || std::isnan(l))
                    raiseExc(x, "EInvalidOp", QStringLiteral("Invalid floating point operation"));
                raiseExc(x, "EZeroDivide", QStringLiteral("Floating point division by zero"));
            }
            return l / r;
        }
    }
    bool evalBool(TPSExec& x) override {
        const long double l = a->evalExt(x), r = b->evalExt(x);
        return cmpResult(tok, cmp3(l, r));
    }
    Value eval(TPSExec& x) override {
        if (op == EOp::FCmp) return Value::fromBool(evalBool(x));
        return Value::fromExt(evalExt(x));
    }
    EOp op;
    Tok tok;
    XNode *a, *b;
};

// The operations that are rarely on a hot path: currency, strings, Variants, sets, objects and
// conversions.
struct OpX final : XNode {
    // The node keeps the expression for its operation, token, types and class, but the operands
    // must be taken from a and b and not from expr->a. While a long chain is compiled, expr->a
    // points at a placeholder for a moment, and a then holds the node that stands for the chain's
    // value.
    OpX(Expr* expr, XNode* l, XNode* r) : e(expr), a(l), b(r) {}
    Value eval(TPSExec& x) override;
    long double evalExt(TPSExec& x) override;
    Expr* e;
    XNode *a, *b;
    std::vector<XNode*> items; // set and array constructors; Range items keep both bounds
    std::vector<XNode*> highs;
};

// For these two conversions the work is done here and eval wraps the result; for all other
// operations eval does the work and this function unwraps it. An operation that each function left
// to the other would call back and forth without end.
long double OpX::evalExt(TPSExec& x) {
    switch (e->op) {
    case EOp::IntToFloat:
        return narrowTo((long double)a->evalInt(x), e->type);
    case EOp::FloatNarrow:
        return narrowTo(a->evalExt(x), e->type);
    default:
        return eval(x).ext();
    }
}

Value OpX::eval(TPSExec& x) {
    switch (e->op) {
    case EOp::CAdd:
        // Currency is a 64-bit integer counting ten-thousandths, so sums need no scaling: 1.5 +
        // 2.25 is 15000 + 22500 = 37500, which stands for 3.75.
        return Value::fromCurr(addW(a->evalInt(x), b->evalInt(x)));
    case EOp::CSub:
        return Value::fromCurr(subW(a->evalInt(x), b->evalInt(x)));
    case EOp::CMul: {
        // The product of two scaled numbers carries the factor 10000 twice, so one is divided out:
        // 1.5 * 2 is 15000 * 20000 / 10000 = 30000, which stands for 3. The product is formed in
        // long double because it may not fit in 64 bits.
        const long double r = (long double)a->evalInt(x) * (long double)b->evalInt(x) / 10000.0L;
        return Value::fromCurr(rtl::Round(r));
    }
    case EOp::CDiv: {
        const qint64 l = a->evalInt(x), r = b->evalInt(x);
        if (r == 0) raiseExc(x, "EZeroDivide", QStringLiteral("Floating point division by zero"));
        // The dividend is scaled up once more before the division, as the factors of the operands
        // cancel out: 1 / 4 is 10000 * 10000 / 40000 = 2500, which stands for 0.25.
        return Value::fromCurr(rtl::Round((long double)l * 10000.0L / (long double)r));
    }
    case EOp::SConcat: {
        Value l = a->eval(x);
        Value r = b->eval(x);
        // The left text is moved out of its value and extended, not joined into a third string. In
        // a long chain the left value is handed over by AccX, so each step can go on with the text
        // built so far.
        QString s = std::move(l.sMut());
        s.append(r.s());
        return Value::fromStr(std::move(s));
    }
    case EOp::SCmp: {
        Value l = a->eval(x), r = b->eval(x);
        // The comparison goes by UTF-16 code units and not by locale, so 'B' sorts before 'a'.
        return Value::fromBool(cmpResult(e->tok, QString::compare(l.s(), r.s(), Qt::CaseSensitive)));
    }
    case EOp::VBin:
        return variantBinary(x, e->tok, a->eval(x), b->eval(x));
    case EOp::VNeg:
        return variantNeg(x, a->eval(x));
    case EOp::VNot:
        return variantNot(x, a->eval(x));
    case EOp::SetOp: {
        Value l = a->eval(x), r = b->eval(x);
        const SetData* p = l.set();
        const SetData* q = r.set();
        const Tok op = e->tok;
        if (op == Tok::Eq || op == Tok::Ne || op == Tok::Le || op == Tok::Ge) {
            bool same = true;
            // The 256 possible members lie in four 64-bit words, compared word by word. "p <= q"
            // holds when p has no bit that q lacks: for [1, 2] and [1, 2, 3] the first words are 6
            // and 14, and 6 & ~14 is 0. The other way round, 14 & ~6 leaves 8, so the answer is
            // false.
            for (int k = 0; k < 4; ++k) {
                if (op == Tok::Eq || op == Tok::Ne) same = same && p->bits[k] == q->bits[k];
                if (op == Tok::Le) same = same && (p->bits[k] & ~q->bits[k]) == 0;
                if (op == Tok::Ge) same = same && (q->bits[k] & ~p->bits[k]) == 0;
            }
            return Value::fromBool(op == Tok::Ne ? !same : same);
        }
        auto* s = new SetData;
        for (int k = 0; k < 4; ++k)
            s->bits[k] = op == Tok::Plus    ? (p->bits[k] | q->bits[k])
                         : op == Tok::Minus ? (p->bits[k] & ~q->bits[k])
                                            : (p->bits[k] & q->bits[k]);
        return Value::fromSet(s);
    }
    case EOp::SetIn: {
        const qint64 v = a->evalInt(x);
        Value s = b->eval(x);
        // A number outside 0 to 255 cannot be a member, so the answer is false and no error is
        // raised. The range test also keeps such a number from reaching has().
        return Value::fromBool(v >= 0 && v < 256 && s.set()->has(int(v)));
    }
    case EOp::SetBuild: {
        auto* s = new SetData;
        // The value takes the new set before the members are evaluated, so the set is released if
        // one of them raises.
        Value keep = Value::fromSet(s);
        for (size_t i = 0; i < items.size(); ++i) {
            if (highs[i]) {
                const qint64 lo = items[i]->evalInt(x), hi = highs[i]->evalInt(x);
                // A range is clipped to 0 to 255 without an error, so 250..300 adds 250 to 255,
                // and a range whose low bound is above its high bound adds nothing. A single
                // member outside the limits raises erOutOfRange instead.
                for (qint64 k = std::max<qint64>(lo, 0); k <= hi && k < 256; ++k)
                    s->add(int(k));
            } else {
                const qint64 k = items[i]->evalInt(x);
                if (k < 0 || k > 255) x.raiseError(erOutOfRange, QString::number(k));
                s->add(int(k));
            }
        }
        return keep;
    }
    case EOp::ArrBuild: {
        auto* arr = new ArrayData;
        arr->dynamic = true;
        Value keep = Value::fromAgg(arr);
        arr->items.reserve(items.size());
        for (XNode* item : items)
            arr->items.push_back(item->eval(x));
        return keep;
    }
    case EOp::ObjCmp: {
        Value l = a->eval(x), r = b->eval(x);
        const bool same = identity(l) == identity(r);
        return Value::fromBool(e->tok == Tok::Ne ? !same : same);
    }
    case EOp::IsClass: {
        Value v = a->eval(x);
        ObjectData* o = v.obj();
        // A value without an object, or an object without a class, answers false and raises
        // nothing.
        return Value::fromBool(o && o->cls && o->cls->inheritsFrom(e->cls));
    }
    case EOp::AsClass: {
        Value v = a->eval(x);
        ObjectData* o = v.obj();
        // Nil passes through unchanged. An object must inherit from the wanted class unless that
        // class accepts any cast, and a mismatch raises an exception object that CastObj does not
        // use: that one raises erCannotCast.
        if (o && !(o->cls && o->cls->inheritsFrom(e->cls)) && !e->cls->acceptsAnyCast)
            raiseExc(x, "EInvalidCast", QStringLiteral("Invalid class typecast"));
        return v;
    }
    case EOp::CastObj: {
        Value v = a->eval(x);
        // An empty value may be cast to any class. It is let through first because the next test
        // refuses every other value that holds no object.
        if (v.kind() == Value::Empty) return v;
        ObjectData* o = v.obj();
        if (!o) x.raiseError(erCannotCast);
        if (e->cls->acceptsAnyCast || (o->cls && o->cls->inheritsFrom(e->cls))) return v;
        x.raiseError(erCannotCast);
    }
    case EOp::IntToFloat:
    case EOp::FloatNarrow:
        return Value::fromExt(evalExt(x));
    case EOp::IntToCurr:
        return Value::fromCurr(mulW(a->evalInt(x), 10000));
    case EOp::FloatToCurr: {
        // Extended keeps every digit of a Currency up to its limit 922337203685477.5807
        const long double scaled = a->evalExt(x) * 10000.0L;
        // Written as a negated "less than" so that NaN, for which every ordered comparison is
        // false, is refused together with numbers too large. 9223372036854775808 is 2 to the power
        // 63, the first value beyond what a signed 64-bit integer holds.
        if (!(std::fabs(scaled) < 9223372036854775808.0L))
            raiseExc(x, "EInvalidOp", QStringLiteral("Invalid floating point operation"));
        return Value::fromCurr(rtl::Round(scaled));
    }
    case EOp::CurrToFloat:
        return Value::fromExt(narrowTo((long double)a->evalInt(x) / 10000.0L, e->type));
    case EOp::CharToStr:
        return Value::fromStr(QString(QChar(char16_t(a->evalInt(x)))));
    case EOp::ToVariant:
        return toVariant(a->eval(x), e->srcType);
    case EOp::FromVariant:
        return variantTo(x, a->eval(x), e->type);
    case EOp::IntWrap: {
        const qint64 v = a->evalInt(x);
        // The Boolean test looks at the whole number before any wrap, so 256 becomes True although
        // its low eight bits are zero. For integer targets a wrap of 0 means no change, and 300 in
        // an unsigned 8-bit type becomes 44.
        if (e->type->kind == TypeKind::Boolean) return Value::fromBool(v != 0);
        return Value::fromInt(e->wrap ? wrapInt(v, e->wrap, e->wrapSigned) : v);
    }
    default:
        x.raiseError(erInvalidOpcode);
    }
}

// ---- calls

struct CallScriptX final : XNode {
    CallScriptX(Routine* routine, XNode* procValue, std::vector<ArgX> a)
        : r(routine), proc(procValue), args(std::move(a)) {}
    template <typename Take> auto call(TPSExec& x, Take take) {
        Routine* target = r;
        if (proc) {
            Value f = proc->eval(x);
            target = f.proc();
            if (!target) x.raiseError(erNullPointer);
        }
        // The callee's frame is pushed first and the arguments are written straight into its
        // leading slots. x.m_fp still points at the caller's frame until enter switches it, so
        // argument expressions read the caller's locals. If an argument raises, the destructor of
        // the frame takes it down.
        CallFrame f(x, target);
        fillArgs(x, args, f.fp);
        f.enter(target);
        // The result is taken while the frame still exists, because its destructor may reset the
        // slots and hands them back. A routine without a result slot passes nullptr, for which the
        // readers below give an empty value, 0 or False.
        return take(target->resultSlot >= 0 ? &f.fp[target->resultSlot] : nullptr);
    }
    Value eval(TPSExec& x) override {
        return call(x, [](Value* v) { return v ? std::move(*v) : Value(); });
    }
    qint64 evalInt(TPSExec& x) override {
        return call(x, [](Value* v) { return v ? v->i() : 0; });
    }
    bool evalBool(TPSExec& x) override {
        return call(x, [](Value* v) { return v && v->b(); });
    }
    long double evalExt(TPSExec& x) override {
        return call(x, [](Value* v) { return v ? v->ext() : 0.0L; });
    }
    Routine* r;
    XNode* proc; // a routine value called through a variable
    std::vector<ArgX> args;
};

// Arguments of a native call: a few on the stack, more on the heap.
struct NativeArgs {
    NativeArgs(TPSExec& x, const std::vector<ArgX>& args) {
        if (args.size() > 8) {
            // The vector gets its full size before buf is taken from it and is not resized
            // afterwards; growing it later would leave buf pointing at freed memory. Up to eight
            // arguments need no heap array.
            big.resize(args.size());
            buf = big.data();
        }
        fillArgs(x, args, buf);
    }
    Value small[8];
    std::vector<Value> big;
    Value* buf = small;
};

struct CallNativeX final : XNode {
    CallNativeX(NativeProc* p, NativeFn f, std::vector<ArgX> a) : np(p), fn(std::move(f)), args(std::move(a)) {}
    Value eval(TPSExec& x) override {
        NativeArgs a(x, args);
        NativeCall call;
        call.exec = &x;
        call.args = a.buf;
        call.count = int(args.size());
        // The arguments have already been evaluated here, so their side effects have happened even
        // when the routine turns out to have no binding. A result is brought to the declared type
        // by conform.
        if (!fn) x.raiseError(erCouldNotCallProc, np->name);
        return x.conform(x.callNativeFn(fn, call, nullptr), np->sig->result);
    }
    NativeProc* np;
    NativeFn fn; // its binding in this run-time
    std::vector<ArgX> args;
};

struct CallMethodX final : XNode {
    CallMethodX(Expr* expr, XNode* object, std::vector<ArgX> a)
        : e(expr), self(object), args(std::move(a)), rec{expr->method->name, expr->cls} {}
    Value eval(TPSExec& x) override {
        const MethodInfo* m = e->method;
        NativeCall call;
        call.exec = &x;
        if (!self) {
            call.cls = e->a->cls;
        } else {
            // The object is evaluated before the arguments and stays in call.self, which keeps
            // this value in place for the whole native call.
            call.self = self->eval(x);
            ObjectData* o = call.self.obj();
            if (o) {
                call.cls = o->cls;
            } else if (m->callsOnNil) {
                call.cls = e->a->type ? e->a->type->cls : nullptr;
            } else {
                // Free on nil does nothing, in any letter case, and returns before the arguments
                // are evaluated. Every other method without the callsOnNil mark raises an error
                // naming the method.
                if (m->name.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0) return Value();
                x.raiseError(erNullPointer, m->name);
            }
        }
        NativeArgs a(x, args);
        call.args = a.buf;
        call.count = int(args.size());
        if (!m->fn) x.raiseError(erCouldNotCallProc, m->name);
        return x.conform(x.callNativeFn(m->fn, call, &rec), e->type);
    }
    Expr* e;
    XNode* self; // nullptr: called on the class
    std::vector<ArgX> args;
    TPSExternalProcRec rec; // the member and the class it was reached through
};

} // namespace

// Reads a property, or writes it when a value is given.
Value callProperty(TPSExec& x, const PropInfo* prop, const TPSExternalProcRec* rec, const Type* type, XNode* object,
                   const std::vector<XNode*>& indexes, XNode* value) {
    NativeCall call;
    call.exec = &x;
    call.self = object->eval(x);
    // With an object, its own class is used and not the declared one. On nil, a property marked
    // callsOnNil goes on with call.cls as NativeCall initialises it, and others raise an error.
    if (ObjectData* o = call.self.obj())
        call.cls = o->cls;
    else if (!prop->callsOnNil)
        x.raiseError(erNullPointer, prop->name);
    Value small[4];
    std::vector<Value> big;
    // A written value travels as the last argument, after the indexes: for P[i, j] := v the setter
    // gets i, j, v and a count of 3. More than four arguments move to the heap.
    const size_t n = indexes.size() + (value ? 1 : 0);
    Value* args = small;
    if (n > 4) {
        big.resize(n);
        args = big.data();
    }
    for (size_t i = 0; i < indexes.size(); ++i)
        args[i] = indexes[i]->eval(x);
    if (value) args[indexes.size()] = value->eval(x);
    call.args = args;
    call.count = int(n);
    const NativeFn& fn = value ? prop->set : prop->get;
    if (!fn) x.raiseError(erCouldNotCallProc, prop->name);
    Value r = x.callNativeFn(fn, call, rec);
    // A write has no result, so whatever the setter returned is dropped. A read is brought to the
    // property's type.
    return value ? Value() : x.conform(std::move(r), type);
}

namespace {

struct PropGetX final : XNode {
    PropGetX(Expr* expr, XNode* object, std::vector<XNode*> idx)
        : e(expr), self(object), indexes(std::move(idx)), rec{expr->prop->name, expr->cls} {}
    Value eval(TPSExec& x) override { return callProperty(x, e->prop, &rec, e->type, self, indexes, nullptr); }
    Expr* e;
    XNode* self;
    std::vector<XNode*> indexes;
    TPSExternalProcRec rec;
};

// ---- intrinsics

void setLengthOf(Value* target, const Type* t, const qint64* dims, int ndims) {
    qint64 n = dims[0];
    if (n < 0) n = 0;
    // Length zero is stored as an empty value and not as an array without items, so the length
    // intrinsic gives 0 for it and Assigned gives False. Negative lengths have been turned into
    // zero just above.
    if (n == 0) {
        target->reset();
        return;
    }
    if (target->kind() != Value::Agg) {
        auto* a = new ArrayData;
        a->dynamic = true;
        *target = Value::fromAgg(a);
    } else if (target->agg()->refs > 1) {
        // Setting the length gives this variable an array of its own when others hold the same
        // one, even for an unchanged length. This differs from element writes, which go into the
        // shared array.
        auto* a = new ArrayData;
        a->dynamic = true;
        a->items = target->agg()->items;
        *target = Value::fromAgg(a);
    }
    ArrayData* a = target->agg();
    // Existing elements up to the new length stay and added ones get the default of the element
    // type. With further dimensions each row is then sized in turn, old rows included: lengths 3
    // and 4 give three rows of four elements.
    a->items.resize(size_t(n), t->elem->defaultValue);
    if (ndims > 1 && t->elem->kind == TypeKind::DynArray)
        for (Value& v : a->items)
            setLengthOf(&v, t->elem, dims + 1, ndims - 1);
}

// Inc and Dec of an integer local: the common loop counter.
struct IncLocalX final : XNode {
    IncLocalX(int s, XNode* d, qint64 sign, quint8 w, bool sg) : slot(s), delta(d), dir(sign), wrap(w), isSigned(sg) {}
    Value eval(TPSExec& x) override {
        // The step is evaluated before the variable is read, so a step that calls a routine
        // changing the variable is taken into account. No delta means 1, and dir is 1 or -1, so
        // Dec by 3 adds -3.
        const qint64 d = delta ? delta->evalInt(x) : 1;
        Value& v = x.m_fp[slot];
        // The sum is kept to the variable's own type: adding 1 to 255 in an unsigned 8-bit
        // variable gives 0.
        v.setInt(wrapInt(addW(v.i(), mulW(d, dir)), wrap, isSigned));
        return Value();
    }
    int slot;
    XNode* delta;
    qint64 dir;
    quint8 wrap;
    bool isSigned;
};

// ---- long operator chains

// Whether e is a step of an operator chain: its left operand, evaluated once and first, is the chain's value so far.
bool isChainLink(const Expr* e) {
    if (!e->a) return false;
    // An operation may be listed only if its node reads the left operand once, since AccX::eval
    // gives the value away. Conversions count as steps because their only operand is the left one;
    // without them, a sum that changes from integer to floating on the way would be cut into
    // shorter chains.
    switch (e->op) {
    case EOp::IAdd:
    case EOp::ISub:
    case EOp::IMul:
    case EOp::IDiv:
    case EOp::IMod:
    case EOp::IShl:
    case EOp::IShr:
    case EOp::IAnd:
    case EOp::IOr:
    case EOp::IXor:
    case EOp::ICmp:
    case EOp::FAdd:
    case EOp::FSub:
    case EOp::FMul:
    case EOp::FDiv:
    case EOp::FCmp:
    case EOp::CAdd:
    case EOp::CSub:
    case EOp::CMul:
    case EOp::CDiv:
    case EOp::SConcat:
    case EOp::SCmp:
    case EOp::BAnd:
    case EOp::BOr:
    case EOp::BXor:
    case EOp::VBin:
    case EOp::SetOp:
    case EOp::ObjCmp:
    case EOp::IntToFloat:
    case EOp::IntToCurr:
    case EOp::FloatToCurr:
    case EOp::CurrToFloat:
    case EOp::CharToStr:
    case EOp::ToVariant:
    case EOp::FromVariant:
    case EOp::IntWrap:
    case EOp::FloatNarrow:
        return true;
    default:
        return false;
    }
}

// Chains at least this long are run as a loop over their steps instead of as nested nodes.
constexpr int kLongChain = 32;

// The chain's value so far, read by its next step as its left operand.
struct AccX final : XNode {
    // Moves the value out, so a step can take a long string without a copy, but may call this only
    // once. The typed reads leave the value in place.
    Value eval(TPSExec&) override { return std::move(*cur); }
    qint64 evalInt(TPSExec&) override { return cur->i(); }
    bool evalBool(TPSExec&) override { return cur->b(); }
    long double evalExt(TPSExec&) override { return cur->ext(); }
    Value* cur = nullptr;
};

// A long chain ("a + b + c ..."): its first operand, then each step in a loop. A step may run the same chain again
// (a recursive call among its operands): each run keeps its own value, and puts back the one it found on leaving.
struct ChainX final : XNode {
    ChainX(XNode* first, AccX* value) : base(first), acc(value) {}
    Value eval(TPSExec& x) override {
        Value v = base->eval(x);
        // A destructor puts the outer pointer back, so it also happens when a step raises.
        // Otherwise cur would go on pointing at the local v of a run that has ended.
        struct Restore {
            AccX* acc;
            Value* outer;
            ~Restore() { acc->cur = outer; }
        } restore{acc, acc->cur};
        for (XNode* s : steps) {
            acc->cur = &v;
            // The result goes to a separate variable because v is still the step's left operand
            // while the step runs. In a chain starting 1 + 2 + 3, v goes through 1, 3 and 6. The
            // loop keeps the native stack flat however many steps there are.
            Value next = s->eval(x);
            v = std::move(next);
        }
        return v;
    }
    qint64 evalInt(TPSExec& x) override { return eval(x).i(); }
    bool evalBool(TPSExec& x) override { return eval(x).b(); }
    long double evalExt(TPSExec& x) override { return eval(x).ext(); }
    XNode* base;
    AccX* acc;
    std::vector<XNode*> steps;
};

struct IntrinsicX final : XNode {
    IntrinsicX(Expr* expr, std::vector<XNode*> a) : e(expr), args(std::move(a)) {}
    Value eval(TPSExec& x) override;
    Expr* e;
    std::vector<XNode*> args;
};

Value IntrinsicX::eval(TPSExec& x) {
    switch (e->slot) {
    case inLength: {
        Value v = args[0]->eval(x);
        if (v.kind() == Value::Str) return Value::fromInt(v.s().size());
        if (v.kind() == Value::Agg) return Value::fromInt(qint64(v.agg()->items.size()));
        return Value::fromInt(0);
    }
    // For a string this is its length, since positions count from 1; for an array it is the last
    // zero-based index. An empty value gives -1, so a loop from 0 to High does not run.
    case inHigh: {
        Value v = args[0]->eval(x);
        if (v.kind() == Value::Str) return Value::fromInt(v.s().size());
        if (v.kind() == Value::Agg) return Value::fromInt(qint64(v.agg()->items.size()) - 1);
        return Value::fromInt(-1);
    }
    case inSetLength: {
        Value* p = args[0]->addr(x, true);
        const Type* t = e->args[0]->type;
        if (t->kind == TypeKind::String) {
            const qint64 n = std::max<qint64>(0, args[1]->evalInt(x));
            if (n > kMaxStringLength) outOfMemory(x);
            // Works on a string value of its own and stores it back at the end. Text up to the new
            // length is kept and added characters are code 0; a negative length was already raised
            // to zero.
            QString s = p->kind() == Value::Str ? p->s() : QString();
            s.resize(qsizetype(n), QChar(0));
            p->setStr(std::move(s));
            return Value();
        }
        qint64 dims[8];
        int nd = 0;
        qint64 total = 1;
        for (size_t i = 1; i < args.size() && nd < 8; ++i) {
            dims[nd] = args[i]->evalInt(x);
            // Each length is tested alone before it is multiplied in, which keeps the product
            // within 64 bits. The running product catches cases where each length is acceptable
            // but the whole is not, such as 100000 by 100000. Zero and negative lengths are left
            // out of the product.
            if (dims[nd] > 0 && (dims[nd] > kMaxArrayItems || (total *= dims[nd]) > kMaxArrayItems)) outOfMemory(x);
            ++nd;
        }
        setLengthOf(p, t, dims, nd);
        return Value();
    }
    case inInc:
    case inDec: {
        // The address is found once and used for both the read and the write, so a call inside an
        // index expression runs a single time.
        Value* p = args[0]->addr(x, true);
        const qint64 d = args.size() > 1 ? args[1]->evalInt(x) : 1;
        const Type* t = e->args[0]->type;
        const qint64 v = e->slot == inInc ? addW(p->i(), d) : subW(p->i(), d);
        // A Boolean keeps the lowest bit of the sum, so Inc of True gives 2 and ends as False.
        if (t->kind == TypeKind::Boolean)
            p->setBool(v & 1);
        else
            p->setInt(t->kind == TypeKind::Integer ? wrapInt(v, t->intBits, t->intSigned) : v);
        return Value();
    }
    case inOrd:
        return Value::fromInt(args[0]->evalInt(x));
    case inChr:
        // Keeps one UTF-16 code unit: 65601 becomes 65.
        return Value::fromInt(args[0]->evalInt(x) & 0xFFFF);
    case inSucc:
    case inPred: {
        const qint64 v = args[0]->evalInt(x) + (e->slot == inSucc ? 1 : -1);
        if (e->type->kind == TypeKind::Boolean) return Value::fromBool(v != 0);
        return Value::fromInt(v);
    }
    case inCopy: {
        Value v = args[0]->eval(x);
        qint64 idx = args[1]->evalInt(x);
        // Without a count, the copy runs to the end of any string or array of up to this many
        // items. For strings, both numbers are clamped to the int range, as rtl::Copy is given
        // ints; a plain conversion could turn a huge count into a negative one.
        const qint64 cnt = args.size() > 2 ? args[2]->evalInt(x) : 0x7FFFFFFF;
        if (e->args[0]->type->kind == TypeKind::String)
            return Value::fromStr(rtl::Copy(v.s(), int(std::clamp<qint64>(idx, INT32_MIN, INT32_MAX)),
                                            int(std::clamp<qint64>(cnt, INT32_MIN, INT32_MAX))));
        auto* a = new ArrayData;
        a->dynamic = true;
        Value r = Value::fromAgg(a);
        if (v.kind() == Value::Agg) {
            const auto& src = v.agg()->items;
            if (idx < 0) idx = 0;
            // Array positions count from 0, and a negative start was moved to 0. The count is
            // compared with k - idx because idx + cnt could overflow for large values. From four
            // items, start 1 and count 2 take the second and third.
            for (qint64 k = idx; k < qint64(src.size()) && k - idx < cnt; ++k)
                a->items.push_back(src[size_t(k)]);
        }
        // An empty copy is returned as an empty value, the same form setLengthOf gives an array of
        // length zero; r releases the unused array.
        if (a->items.empty()) return Value();
        return r;
    }
    case inDelete: {
        Value* p = args[0]->addr(x, true);
        const qint64 idx = args[1]->evalInt(x), cnt = args[2]->evalInt(x);
        QString& s = p->sMut();
        // A start outside the string or a count below 1 changes nothing. Positions count from 1:
        // deleting 3 characters from position 2 of 'hello' leaves 'ho'. The count is cut to the
        // string's size before it is narrowed to qsizetype.
        if (idx >= 1 && idx <= s.size() && cnt > 0)
            s.remove(qsizetype(idx - 1), qsizetype(std::min<qint64>(cnt, s.size())));
        return Value();
    }
    case inInsert: {
        Value src = args[0]->eval(x);
        Value* p = args[1]->addr(x, true);
        qint64 idx = args[2]->evalInt(x);
        QString& s = p->sMut();
        // The position is forced into 1 to size + 1, so text is put in front or at the end when
        // the position lies outside: inserting 'x' into 'ab' at 9 gives 'abx'.
        if (idx < 1) idx = 1;
        if (idx > s.size() + 1) idx = s.size() + 1;
        s.insert(qsizetype(idx - 1), src.s());
        return Value();
    }
    case inAssigned:
        return Value::fromBool(args[0]->eval(x).kind() != Value::Empty);
    case inInclude:
    case inExclude: {
        Value* p = args[0]->addr(x, true);
        const qint64 k = args[1]->evalInt(x);
        // The change is made on a copy, so other values sharing the old set do not see it. The
        // copy constructor also copies the reference count, which is why it is set back to 1 for
        // the single new owner.
        auto* s = new SetData(*p->set());
        s->refs = 1;
        // Members outside 0 to 255 are ignored. For removal, the upper bits of k pick the word and
        // the low six the bit: 70 is bit 6 of word 1.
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
        Value v = args[0]->eval(x);
        if (v.kind() == Value::Float) return Value::fromExt(std::fabs(v.ext()));
        if (v.kind() == Value::Curr) return Value::fromCurr(v.i() < 0 ? -v.i() : v.i());
        // The negation goes through subW and the wrap, so the lowest value of the type comes back
        // unchanged instead of overflowing in C++.
        return Value::fromInt(wrapInt(v.i() < 0 ? subW(0, v.i()) : v.i(), e->wrap, true));
    }
    case inSqr: {
        Value v = args[0]->eval(x);
        if (v.kind() == Value::Float) return Value::fromExt(v.ext() * v.ext());
        // As in a currency product, one factor of 10000 is divided out: 1.5 is 15000, its square
        // over 10000 is 22500, which stands for 2.25.
        if (v.kind() == Value::Curr) return Value::fromCurr(rtl::Round((long double)v.i() * v.i() / 10000.0L));
        return Value::fromInt(wrapInt(mulW(v.i(), v.i()), e->wrap, true));
    }
    case inOdd:
        return Value::fromBool(args[0]->evalInt(x) & 1);
    case inTrunc:
        return Value::fromInt(rtl::Trunc(args[0]->evalExt(x)));
    case inRound:
        return Value::fromInt(rtl::Round(args[0]->evalExt(x)));
    case inExit:
    case inBreak:
    case inContinue:
        return Value(); // flow is handled by the statement
    default:
        x.raiseError(erInvalidOpcode);
    }
}

} // namespace

// The answer for every node that names no storage, such as a constant or a call result. Reaching
// it means that an address was asked of an expression that has none.
Value* XNode::addr(TPSExec& x, bool) {
    x.raiseError(erInvalidOpcode);
}

// Runs inside the constructor, and C++ calls no destructor for an object whose constructor throws,
// so the pushed frame and the depth are undone here. m_fp and m_curProc need nothing, as only
// enter changes them. The depth is saved first because the decrement would hide that the limit was
// passed. The last raise covers the case where neither check raises.
void CallFrame::refuse() {
    const int depth = x.m_depth;
    x.m_chunk = chunk;
    x.m_top = top;
    --x.m_depth;
    if (depth > x.MaxCallDepth) x.raiseError(erStackOverflow);
    x.checkStop();
    x.checkStack();
    x.raiseError(erStackOverflow);
}

namespace {

// Calls `f` with the comparison of a token as a compile-time constant.
template <typename F> auto byComparison(Tok t, F f) {
    switch (t) {
    case Tok::Eq:
        return f(std::integral_constant<Tok, Tok::Eq>{});
    case Tok::Ne:
        return f(std::integral_constant<Tok, Tok::Ne>{});
    case Tok::Lt:
        return f(std::integral_constant<Tok, Tok::Lt>{});
    case Tok::Le:
        return f(std::integral_constant<Tok, Tok::Le>{});
    case Tok::Gt:
        return f(std::integral_constant<Tok, Tok::Gt>{});
    default:
        return f(std::integral_constant<Tok, Tok::Ge>{});
    }
}

// Calls `f` with the integer operation of a bound operation as a compile-time constant.
template <typename F> auto byIntOp(EOp op, F f) {
    // The default stands for the right shift, so callers must pass only the eight integer
    // operations; division and remainder have their own node.
    switch (op) {
    case EOp::IAdd:
        return f(std::integral_constant<IOp, IOp::Add>{});
    case EOp::ISub:
        return f(std::integral_constant<IOp, IOp::Sub>{});
    case EOp::IMul:
        return f(std::integral_constant<IOp, IOp::Mul>{});
    case EOp::IAnd:
        return f(std::integral_constant<IOp, IOp::And>{});
    case EOp::IOr:
        return f(std::integral_constant<IOp, IOp::Or>{});
    case EOp::IXor:
        return f(std::integral_constant<IOp, IOp::Xor>{});
    case EOp::IShl:
        return f(std::integral_constant<IOp, IOp::Shl>{});
    default:
        return f(std::integral_constant<IOp, IOp::Shr>{});
    }
}

} // namespace

// ---- the compiler's expression part

std::vector<ArgX> CodeCompiler::args(const ProcSig& sig, const std::vector<Expr*>& args) {
    std::vector<ArgX> out;
    out.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // Parameters are matched to arguments by position, so there must be a parameter for each
        // argument.
        const ParamInfo& pi = sig.params[i];
        Expr* e = args[i];
        ArgX a;
        a.type = pi.type;
        // A parameter without a type cannot be passed as a converted value, so it goes by
        // reference unless its mode is Value. Out parameters are kept apart because fillArgs
        // empties their target first.
        if (pi.byRef() || (!pi.type && pi.mode != ParamInfo::Value))
            a.mode = pi.mode == ParamInfo::Out ? ArgX::ByOut : ArgX::ByRef;
        else if (pi.type && (pi.type->kind == TypeKind::Integer || pi.type->kind == TypeKind::Char ||
                             pi.type->kind == TypeKind::Enum))
            a.mode = ArgX::ByInt;
        // Recognises "n - 1" and the like for integer parameters. Only wraps of 0 and 32 qualify
        // because localStep knows no others. For n - 1 the slot of n, step 1 and minus are stored
        // and no node is made, so node stays null in this mode.
        if (a.mode == ArgX::ByInt && (e->op == EOp::IAdd || e->op == EOp::ISub) && e->a->op == EOp::Local &&
            e->b->op == EOp::Const && (e->wrap == 0 || e->wrap == 32)) {
            a.mode = ArgX::ByLocalStep;
            a.slot = e->a->slot;
            a.step = e->b->cval.i();
            a.minus = e->op == EOp::ISub;
            a.wrap32 = e->wrap == 32;
        } else {
            a.node = expr(e);
        }
        out.push_back(a);
    }
    return out;
}

// "v := w" for integer locals.
struct AssignLocalLocalS final : SNode {
    AssignLocalLocalS(int to, int from) : slot(to), source(from) {}
    Flow exec(TPSExec& x) override {
        x.m_fp[slot].setInt(x.m_fp[source].i());
        return Flow::Normal;
    }
    int slot, source;
};

// The choice is made in two layers: byIntOp fixes the operation and shaped fixes the operand
// kinds, and each pair has its own template instance. Operations other than the three listed
// return before anything is compiled, so the caller can build the general form.
SNode* CodeCompiler::assignLocalInt(int slot, Expr* value) {
    if (value->op == EOp::Local) return make<AssignLocalLocalS>(slot, value->slot);
    if (value->op != EOp::IAdd && value->op != EOp::ISub && value->op != EOp::IMul) return nullptr;
    const quint8 wrap = value->wrap;
    const bool shr32 = value->type && value->type->intBits == 32;
    return byIntOp(value->op, [&](auto k) {
        return shaped(*this, value->a, value->b, [&](auto l, auto r) -> SNode* {
            return make<AssignLocalBinS<decltype(k)::value, decltype(l), decltype(r)>>(slot, l, r, wrap, shr32);
        });
    });
}

// "a[i] := v" for an integer element of a local array at a local index.
struct AssignElemS final : SNode {
    AssignElemS(int b, int i, XNode* v) : base(b), index(i), value(v) {}
    Flow exec(TPSExec& x) override {
        // The value is computed before the array and the index are looked at. A call inside it may
        // resize the array or change the index, and a pointer or bounds check taken earlier would
        // then be out of date.
        const qint64 v = value->evalInt(x);
        Value* b = &x.m_fp[base];
        const qint64 i = x.m_fp[index].i();
        if (b->kind() != Value::Agg || i < 0 || i >= qint64(b->agg()->items.size()))
            x.raiseError(erOutOfRange, QString::number(i));
        ArrayData* d = b->agg()->dynamic ? b->agg() : b->aggUnique();
        d->items[size_t(i)].setInt(v);
        return Flow::Normal;
    }
    int base, index;
    XNode* value;
};

SNode* CodeCompiler::assignElemInt(Expr* target, Expr* value) {
    if (!isLocalElem(target)) return nullptr;
    return make<AssignElemS>(target->a->slot, target->b->slot, expr(value));
}

SNode* CodeCompiler::ifCompare(Expr* cond, SNode* then, SNode* otherwise) {
    if (cond->op != EOp::ICmp) return nullptr;
    return byComparison(cond->tok, [&](auto c) {
        return shaped(*this, cond->a, cond->b, [&](auto l, auto r) -> SNode* {
            return make<IfCmpS<decltype(c)::value, decltype(l), decltype(r)>>(l, r, then, otherwise);
        });
    });
}

XNode* CodeCompiler::storage(Expr* e) {
    // Decides between reading in place and evaluating the whole base. A field of a variable goes
    // through its address, while a field of a function result has no storage and is taken from the
    // returned value by PartOfValueX.
    const bool stored = isAddressableExpr(e->a);
    switch (e->op) {
    case EOp::RecField:
        if (stored) return make<RecFieldX>(expr(e->a), e->slot);
        return make<PartOfValueX>(expr(e->a), nullptr, 0, e->slot);
    case EOp::IndexStatic:
        if (stored) return make<IndexStaticX>(expr(e->a), expr(e->b), e->lo, e->hi);
        return make<PartOfValueX>(expr(e->a), expr(e->b), e->lo, 0);
    default: // IndexDyn
        if (!stored) return make<PartOfValueX>(expr(e->a), expr(e->b), 0, 0);
        if (e->a->op == EOp::Local) {
            if (e->b->op == EOp::Local)
                return make<IndexDynX<LocalBase, LocalI>>(LocalBase{e->a->slot}, LocalI{e->b->slot});
            return make<IndexDynX<LocalBase, AnyI>>(LocalBase{e->a->slot}, AnyI{expr(e->b)});
        }
        return make<IndexDynX<AnyBase, AnyI>>(AnyBase{expr(e->a)}, AnyI{expr(e->b)});
    }
}

XNode* CodeCompiler::intOp(Expr* e) {
    const quint8 wrap = e->wrap;
    const bool shr32 = e->type && e->type->intBits == 32;
    return byIntOp(e->op, [&](auto k) {
        return shaped(*this, e->a, e->b, [&](auto l, auto r) -> XNode* {
            return make<IntBinX<decltype(k)::value, decltype(l), decltype(r)>>(l, r, wrap, shr32);
        });
    });
}

XNode* CodeCompiler::intCmp(Expr* e) {
    return byComparison(e->tok, [&](auto c) {
        return shaped(*this, e->a, e->b, [&](auto l, auto r) -> XNode* {
            return make<IntCmpX<decltype(c)::value, decltype(l), decltype(r)>>(l, r);
        });
    });
}

XNode* CodeCompiler::intrinsic(Expr* e) {
    // Only an integer held directly in a local slot takes the short form; a field, an array
    // element, a reference or a Boolean goes to IntrinsicX, which works through an address.
    if ((e->slot == inInc || e->slot == inDec) && e->args[0]->op == EOp::Local &&
        e->args[0]->type->kind == TypeKind::Integer) {
        const Type* t = e->args[0]->type;
        return make<IncLocalX>(e->args[0]->slot, e->args.size() > 1 ? expr(e->args[1]) : nullptr,
                               e->slot == inInc ? 1 : -1, t->intBits, t->intSigned);
    }
    std::vector<XNode*> a;
    a.reserve(e->args.size());
    for (Expr* arg : e->args)
        a.push_back(expr(arg));
    return make<IntrinsicX>(e, std::move(a));
}

XNode* CodeCompiler::call(Expr* e) {
    switch (e->op) {
    case EOp::CallScript:
        // The node keeps the routine and not its code, which CallFrame looks up at each call. A
        // routine can therefore call itself, or one compiled later, while r->code is still unset.
        return make<CallScriptX>(e->routine, nullptr, args(*e->routine->sig, e->args));
    case EOp::CallProcVar:
        return make<CallScriptX>(nullptr, expr(e->a), args(*e->a->type->sig, e->args));
    case EOp::CallNative: {
        NativeFn fn = e->native->fn;
        // The routine's own function comes first, then the binding of the given run-time. With
        // neither, compilation still succeeds and the error is raised only when the call runs.
        if (!fn && m_exec) fn = m_exec->BindingOf(e->native->name);
        return make<CallNativeX>(e->native, std::move(fn), args(*e->native->sig, e->args));
    }
    case EOp::CallMethod:
        // A class reference as receiver yields a null object node, which CallMethodX takes as a
        // call on the class itself.
        return make<CallMethodX>(e, e->a && e->a->op == EOp::ClassRef ? nullptr : expr(e->a),
                                 args(*e->method->sig, e->args));
    default: { // PropGet
        std::vector<XNode*> idx;
        for (Expr* i : e->args)
            idx.push_back(expr(i));
        return make<PropGetX>(e, expr(e->a), std::move(idx));
    }
    }
}

XNode* CodeCompiler::expr(Expr* e) {
    if (isChainLink(e)) {
        int n = 1;
        // Counting stops at the limit, so the scan costs at most 32 steps per expression, however
        // long the chain. Shorter chains become nested nodes, which keeps the recursion along left
        // operands bounded.
        for (const Expr* x = e->a; n < kLongChain && isChainLink(x); x = x->a)
            ++n;
        if (n >= kLongChain) return chain(e);
    }
    return node(e);
}

// A long chain is compiled in a loop too: each step with the chain's value so far as its left operand.
XNode* CodeCompiler::chain(Expr* e) {
    std::vector<Expr*> links;
    Expr* first = e;
    for (; isChainLink(first); first = first->a)
        links.push_back(first);
    // The first operand is compiled before m_acc changes, so it still sees the value of an
    // enclosing chain if it belongs to one. It is no chain step itself, so expr sends it to node.
    auto* c = make<ChainX>(expr(first), make<AccX>());
    // Saved because the right operand of a step can hold a long chain of its own, which sets m_acc
    // for its steps and must leave the outer one as it was.
    XNode* outer = m_acc;
    m_acc = c->acc;
    // Links were collected from the outermost inwards, so they are walked backwards to get the
    // order of evaluation: for a + b + c, first the step adding b, then the one adding c.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        Expr* link = *it;
        Expr* left = link->a;
        // The left operand is replaced by the placeholder only while this step is compiled, and is
        // put back on errors too, so the bound tree is left unchanged. With the placeholder there,
        // node does not descend into the rest of the chain.
        link->a = &m_accExpr;
        try {
            c->steps.push_back(node(link));
        } catch (...) {
            link->a = left;
            m_acc = outer;
            throw;
        }
        link->a = left;
    }
    m_acc = outer;
    return c;
}

XNode* CodeCompiler::node(Expr* e) {
    switch (e->op) {
    case EOp::Acc:
        // All steps of a chain share this one node, which finds the current value through its
        // pointer at run time.
        return m_acc;
    case EOp::Const:
        return make<ConstX>(e->cval);
    case EOp::ClassRef:
        // Evaluated by itself, a class reference is an empty value; a call on the class takes the
        // class from the expression instead.
        return make<ConstX>(Value());
    case EOp::Local:
        return make<LocalX>(e->slot);
    case EOp::LocalRef:
        return make<LocalRefX>(e->slot);
    case EOp::Global:
        return make<GlobalX>(e->slot);
    case EOp::HostVar:
        return make<HostVarX>(e->slot);
    case EOp::RecField:
    case EOp::IndexStatic:
    case EOp::IndexDyn:
        return storage(e);
    case EOp::IndexStr:
        return make<IndexStrX>(expr(e->a), expr(e->b), isAddressableExpr(e->a));
    case EOp::IAdd:
    case EOp::ISub:
    case EOp::IMul:
    case EOp::IAnd:
    case EOp::IOr:
    case EOp::IXor:
    case EOp::IShl:
    case EOp::IShr:
        return intOp(e);
    case EOp::IDiv:
    case EOp::IMod:
        return make<IntDivX>(expr(e->a), expr(e->b), e->op == EOp::IMod, e->type->intBits >= 64);
    case EOp::INeg:
    case EOp::INot:
        return make<IntUnaryX>(expr(e->a), e->op == EOp::INot, e->wrap, e->wrapSigned);
    case EOp::ICmp:
        return intCmp(e);
    case EOp::BAnd:
    case EOp::BOr:
    case EOp::BXor:
        return make<BoolOpX>(e->op, expr(e->a), expr(e->b));
    case EOp::BNot:
        return make<BoolOpX>(e->op, expr(e->a), nullptr);
    case EOp::FAdd:
    case EOp::FSub:
    case EOp::FMul:
    case EOp::FDiv:
    case EOp::FCmp:
        return make<FloatOpX>(e->op, e->tok, expr(e->a), expr(e->b));
    case EOp::FNeg:
        return make<FloatOpX>(e->op, e->tok, expr(e->a), nullptr);
    case EOp::CallScript:
    case EOp::CallProcVar:
    case EOp::CallNative:
    case EOp::CallMethod:
    case EOp::PropGet:
        return call(e);
    case EOp::CallIntrinsic:
        return intrinsic(e);
    case EOp::SetBuild:
    case EOp::ArrBuild: {
        auto* n = make<OpX>(e, nullptr, nullptr);
        // Both lists grow together, so highs[i] always belongs to items[i]; a null high marks a
        // single member and not a range.
        for (Expr* item : e->args) {
            const bool range = item->op == EOp::Range;
            n->items.push_back(expr(range ? item->a : item));
            n->highs.push_back(range ? expr(item->b) : nullptr);
        }
        return n;
    }
    default:
        // Every other operation becomes an OpX with whichever operands it has. One that OpX does
        // not know is not refused here and raises erInvalidOpcode when it runs.
        return make<OpX>(e, e->a ? expr(e->a) : nullptr, e->b ? expr(e->b) : nullptr);
    }
}

Value TPSExec::eval(Expr* e) {
    // The nodes live in an arena that goes away on return, while the result is returned by value.
    // The compiler gets no run-time to ask for bindings, so a native routine can be called here
    // only if it carries its own function.
    CodeArena arena;
    return CodeCompiler(arena).expr(e)->eval(*this);
}

} // namespace pascal
