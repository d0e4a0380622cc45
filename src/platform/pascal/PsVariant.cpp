#include "platform/pascal/PsVariant.h"

#include "platform/pascal/PsExec.h"
#include "platform/rtl/Convert.h"

#include <cmath>
#include <limits>

namespace pascal {

namespace {

// Never returns, which is why the switch cases that end in castError or raiseClass need no break
// or return after them.
[[noreturn]] void raiseClass(TPSExec& x, const QString& cls, const QString& message) {
    ScriptError e;
    e.object = x.makeException(cls, message);
    throw e;
}

[[noreturn]] void castError(TPSExec& x, const Value& v, const QString& to) {
    raiseClass(x, QStringLiteral("EVariantError"),
               QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(variantTypeName(v), to));
}

// Empty counts as 0 and True as -1, the usual Variant convention. Currency is unscaled, so a raw
// 12345 gives 1.2345. Null, objects and other kinds raise the cast error; target is used only for
// its message.
double toDouble(TPSExec& x, const Value& v, const QString& target) {
    switch (v.kind()) {
    case Value::Empty:
        return 0;
    case Value::Int:
        return double(v.i());
    case Value::Float:
        return v.f();
    case Value::Bool:
        return v.b() ? -1 : 0;
    case Value::Curr:
        return double(v.i()) / 10000.0;
    case Value::Str: {
        double d = 0;
        if (rtl::TryStrToFloat(v.s(), d)) return d;
        castError(x, v, target);
    }
    default:
        castError(x, v, target);
    }
}

qint64 toInt(TPSExec& x, const Value& v, const QString& target) {
    switch (v.kind()) {
    case Value::Empty:
        return 0;
    case Value::Int:
        return v.i();
    case Value::Bool:
        return v.b() ? -1 : 0;
    case Value::Float:
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too. The limit lies just under 2^63, about 9.223e18, so the rounded value fits a qint64.
        if (!(std::fabs(v.f()) < 9.2e18)) castError(x, v, target);
        return rtl::Round(v.f());
    case Value::Curr:
        return rtl::Round((long double)v.i() / 10000.0L);
    case Value::Str: {
        qint64 i = 0;
        // Whole numbers are tried first because a double keeps integers exact only up to 2^53.
        // Text that is not an integer but reads as a float is rounded instead.
        if (rtl::TryStrToInt64(v.s(), i)) return i;
        double d = 0;
        if (rtl::TryStrToFloat(v.s(), d) && std::fabs(d) < 9.2e18) return rtl::Round(d);
        castError(x, v, target);
    }
    default:
        castError(x, v, target);
    }
}

bool isNumber(const Value& v) {
    return v.kind() == Value::Int || v.kind() == Value::Float || v.kind() == Value::Curr || v.kind() == Value::Bool;
}

} // namespace

QString variantTypeName(const Value& v) {
    switch (v.kind()) {
    case Value::Empty:
        return QStringLiteral("Empty");
    case Value::Null:
        return QStringLiteral("Null");
    case Value::Int:
        return QStringLiteral("Int64");
    case Value::Float:
        return QStringLiteral("Double");
    case Value::Bool:
        return QStringLiteral("Boolean");
    case Value::Curr:
        return QStringLiteral("Currency");
    case Value::Str:
        return QStringLiteral("UnicodeString");
    case Value::Obj:
        return QStringLiteral("Object");
    default:
        return QStringLiteral("Unknown");
    }
}

// Empty, Null and objects all give an empty string. variantTo therefore refuses Null and objects
// before it comes here, while Empty passes as empty text.
QString variantToStr(const Value& v) {
    switch (v.kind()) {
    case Value::Int:
        return rtl::IntToStr(v.i());
    case Value::Float:
        return rtl::FloatToStr(v.f());
    case Value::Bool:
        return v.b() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Curr:
        return rtl::CurrToStr(rtl::Currency::FromRaw(v.i()));
    case Value::Str:
        return v.s();
    default:
        return QString();
    }
}

// The static type is needed because a character is stored as a plain integer: 65 typed as Char
// becomes the string "A", but typed as Integer it stays 65. An enum value keeps only its ordinal.
// With no type given, the value passes unchanged.
Value toVariant(const Value& v, const Type* from) {
    if (!from) return v;
    switch (from->kind) {
    case TypeKind::Char:
        return Value::fromStr(QString(QChar(char16_t(v.i()))));
    case TypeKind::Enum:
    case TypeKind::Integer:
        return Value::fromInt(v.i());
    case TypeKind::Boolean:
        return Value::fromBool(v.b());
    case TypeKind::Float:
        return Value::fromFloat(v.f()); // a Variant holds a Double
    default:
        return v;
    }
}

Value variantTo(TPSExec& x, const Value& v, const Type* to) {
    if (v.kind() == Value::Null && to->kind != TypeKind::Variant) castError(x, v, to->displayName());
    switch (to->kind) {
    case TypeKind::Integer:
    case TypeKind::Enum:
        return Value::fromInt(toInt(x, v, to->displayName()));
    case TypeKind::Float:
        return Value::fromFloat(toDouble(x, v, to->displayName()));
    case TypeKind::Currency:
        // Returned as it is, since a trip through double would lose digits in large amounts. Other
        // kinds are scaled, so 1.25 is stored as 12500.
        if (v.kind() == Value::Curr) return v;
        return Value::fromCurr(rtl::Round((long double)toDouble(x, v, to->displayName()) * 10000.0L));
    case TypeKind::Boolean:
        switch (v.kind()) {
        case Value::Empty:
            return Value::fromBool(false);
        case Value::Bool:
            return v;
        case Value::Int:
        case Value::Curr:
            // The scaled Currency amount can be tested directly, as it is zero exactly when the
            // amount is.
            return Value::fromBool(v.i() != 0);
        case Value::Float:
            return Value::fromBool(v.f() != 0);
        case Value::Str: {
            bool b = false;
            if (rtl::TryStrToBool(v.s(), b)) return Value::fromBool(b);
            castError(x, v, to->displayName());
        }
        default:
            castError(x, v, to->displayName());
        }
    case TypeKind::String:
        if (v.kind() == Value::Obj) castError(x, v, to->displayName());
        return Value::fromStr(variantToStr(v));
    case TypeKind::Char: {
        QString s = variantToStr(v);
        // The length counts UTF-16 units, so a character made of a surrogate pair is refused, as
        // is Empty. The integer 7 becomes "7" and passes as code 55.
        if (s.size() != 1) castError(x, v, to->displayName());
        return Value::fromInt(s[0].unicode());
    }
    case TypeKind::Class:
        // Empty is accepted because it stands for nil: Value::fromObj gives Empty for a null
        // object.
        if (v.kind() == Value::Obj || v.kind() == Value::Empty) return v;
        castError(x, v, to->displayName());
    default:
        return v;
    }
}

// The order of the tests decides the meaning: Null first, then text, logical and bitwise
// operators, integer division and shifts, whole-number arithmetic, and doubles last. So '5' + '3'
// joins to "53", while '5' + 3 reaches the doubles and gives 8.
Value variantBinary(TPSExec& x, Tok op, const Value& l, const Value& r) {
    const bool cmp = op == Tok::Eq || op == Tok::Ne || op == Tok::Lt || op == Tok::Le || op == Tok::Gt || op == Tok::Ge;
    // Null spreads through arithmetic and logic. In comparisons it equals only another Null, and
    // every ordering test with it is False, even Null <= Null.
    if (l.kind() == Value::Null || r.kind() == Value::Null) {
        if (!cmp) return Value::null();
        bool both = l.kind() == Value::Null && r.kind() == Value::Null;
        if (op == Tok::Eq) return Value::fromBool(both);
        if (op == Tok::Ne) return Value::fromBool(!both);
        return Value::fromBool(false);
    }
    // Turns a three-way order (negative, zero, positive) into the answer for op. Anything not
    // listed is treated as >=, so this must be reached with a comparison operator only.
    auto result = [&](int c) {
        switch (op) {
        case Tok::Eq:
            return Value::fromBool(c == 0);
        case Tok::Ne:
            return Value::fromBool(c != 0);
        case Tok::Lt:
            return Value::fromBool(c < 0);
        case Tok::Le:
            return Value::fromBool(c <= 0);
        case Tok::Gt:
            return Value::fromBool(c > 0);
        default:
            return Value::fromBool(c >= 0);
        }
    };
    const bool ls = l.kind() == Value::Str || l.kind() == Value::Empty;
    const bool rs = r.kind() == Value::Str || r.kind() == Value::Empty;
    // Empty acts as empty text only beside a real string; two Empty values go on to the integer
    // branch as zeros. Operators other than + and the comparisons fall through, so '6' * '7' is
    // computed as numbers.
    if (ls && rs && (l.kind() == Value::Str || r.kind() == Value::Str)) {
        const QString a = variantToStr(l), b = variantToStr(r);
        if (op == Tok::Plus) return Value::fromStr(a + b);
        if (cmp) return result(QString::compare(a, b, Qt::CaseSensitive));
    }
    // Two booleans stay logical. Any other mix works on bits, where True is -1 with all bits set,
    // so True and 6 gives 6.
    if (op == Tok::KwAnd || op == Tok::KwOr || op == Tok::KwXor) {
        if (l.kind() == Value::Bool && r.kind() == Value::Bool) {
            bool a = l.b(), b = r.b();
            return Value::fromBool(op == Tok::KwAnd ? (a && b) : op == Tok::KwOr ? (a || b) : (a != b));
        }
        qint64 a = toInt(x, l, QStringLiteral("Int64")), b = toInt(x, r, QStringLiteral("Int64"));
        return Value::fromInt(op == Tok::KwAnd ? (a & b) : op == Tok::KwOr ? (a | b) : (a ^ b));
    }
    if (op == Tok::KwDiv || op == Tok::KwMod || op == Tok::KwShl || op == Tok::KwShr) {
        qint64 a = toInt(x, l, QStringLiteral("Int64")), b = toInt(x, r, QStringLiteral("Int64"));
        if ((op == Tok::KwDiv || op == Tok::KwMod) && b == 0)
            raiseClass(x, QStringLiteral("EDivByZero"), QStringLiteral("Division by zero"));
        // The lowest qint64 divided by -1 would be 2^63, which does not fit, and the division
        // itself would be undefined. With that case out of the way, -a below cannot overflow.
        if (b == -1 && a == std::numeric_limits<qint64>::min() && (op == Tok::KwDiv || op == Tok::KwMod))
            raiseClass(x, QStringLiteral("EIntOverflow"), QStringLiteral("Integer overflow"));
        if (op == Tok::KwDiv) return Value::fromInt(b == -1 ? -a : a / b);
        if (op == Tok::KwMod) return Value::fromInt(b == -1 ? 0 : a % b);
        // The count is masked to 0..63 because a longer shift is undefined in C++; a count of 65
        // shifts by 1. Both shifts work on unsigned bits, so shr fills with zeros and -1 shr 60
        // gives 15.
        if (op == Tok::KwShl) return Value::fromInt(qint64(quint64(a) << (b & 63)));
        return Value::fromInt(qint64(quint64(a) >> (b & 63)));
    }
    // The slash always divides as floating point, so 7 / 2 gives 3.5. Currency operands are
    // computed as doubles as well, and their arithmetic result is a Float.
    const bool floaty = l.kind() == Value::Float || r.kind() == Value::Float || l.kind() == Value::Curr ||
                        r.kind() == Value::Curr || l.kind() == Value::Str || r.kind() == Value::Str || op == Tok::Slash;
    if (!floaty && (isNumber(l) || l.kind() == Value::Empty) && (isNumber(r) || r.kind() == Value::Empty)) {
        qint64 a = toInt(x, l, QStringLiteral("Int64")), b = toInt(x, r, QStringLiteral("Int64"));
        switch (op) {
        case Tok::Plus:
            // Unsigned arithmetic makes overflow wrap around, where signed overflow would be
            // undefined: the highest qint64 plus 1 gives the lowest. Since True is -1, True + 1
            // gives 0.
            return Value::fromInt(qint64(quint64(a) + quint64(b)));
        case Tok::Minus:
            return Value::fromInt(qint64(quint64(a) - quint64(b)));
        case Tok::Star:
            return Value::fromInt(qint64(quint64(a) * quint64(b)));
        default:
            return result(a < b ? -1 : a > b ? 1 : 0);
        }
    }
    double a = toDouble(x, l, QStringLiteral("Double")), b = toDouble(x, r, QStringLiteral("Double"));
    switch (op) {
    case Tok::Plus:
        return Value::fromFloat(a + b);
    case Tok::Minus:
        return Value::fromFloat(a - b);
    case Tok::Star:
        return Value::fromFloat(a * b);
    case Tok::Slash:
        // Zero over zero raises a different exception class from any other number over zero, so
        // scripts can tell the two apart.
        if (b == 0)
            raiseClass(x, a == 0 ? QStringLiteral("EInvalidOp") : QStringLiteral("EZeroDivide"),
                       a == 0 ? QStringLiteral("Invalid floating point operation")
                              : QStringLiteral("Floating point division by zero"));
        return Value::fromFloat(a / b);
    default:
        return result(a < b ? -1 : a > b ? 1 : 0);
    }
}

Value variantNeg(TPSExec& x, const Value& v) {
    switch (v.kind()) {
    case Value::Null:
        return v;
    case Value::Int:
        // Subtracting as unsigned keeps the lowest qint64 defined; it wraps back to itself.
        return Value::fromInt(qint64(0 - quint64(v.i())));
    case Value::Curr:
        return Value::fromCurr(-v.i());
    default:
        // Text, booleans and Empty become Float even when whole: '5' gives -5 and True gives 1.
        return Value::fromFloat(-toDouble(x, v, QStringLiteral("Double")));
    }
}

Value variantNot(TPSExec& x, const Value& v) {
    switch (v.kind()) {
    case Value::Null:
        return v;
    case Value::Bool:
        return Value::fromBool(!v.b());
    default:
        // Outside booleans, not flips every bit, so not 5 gives -6, and the text '5' gives the
        // same.
        return Value::fromInt(~toInt(x, v, QStringLiteral("Int64")));
    }
}

} // namespace pascal
