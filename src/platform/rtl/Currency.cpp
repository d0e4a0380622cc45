/*
 * Does Currency arithmetic on the raw scaled amount, with 128-bit intermediates so that nothing
 * wraps before checked() tests the 64-bit range. Products and quotients are brought back to scale
 * by divideEven. Conversions from floating point take fromExtended instead, which raises
 * EInvalidOp rather than EOverflow.
 */
#include "platform/rtl/Currency.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

using i128 = __int128;

[[noreturn]] void overflow() {
    throw EOverflow(QStringLiteral("Floating point overflow"));
}

qint64 checked(i128 v) {
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min()) overflow();
    return qint64(v);
}

// n / d rounded to the nearest integer, halves to even.
i128 divideEven(i128 n, i128 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    i128 q = n / d;
    i128 r = n % d;
    // Turns truncating division into floor division: -5 / 2 gives q -2, r -1, then q -3, r 1; the
    // tie with an odd q goes up to -2.
    if (r < 0) {
        r += d;
        q -= 1;
    }
    const i128 twice = r * 2;
    if (twice > d || (twice == d && (q & 1) != 0)) ++q;
    return q;
}

qint64 fromExtended(long double value) {
    const long double scaled = std::nearbyintl(value * Currency::Scale);
    // 2^63 is the first value out of range; the comparison is exact in extended precision.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0L || scaled < -9223372036854775808.0L)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return qint64(scaled);
}

} // namespace

Currency Currency::FromInt64(qint64 value) {
    return FromRaw(checked(i128(value) * Scale));
}

Currency::Currency(double value) : m_raw(fromExtended(value)) {}
Currency::Currency(long double value) : m_raw(fromExtended(value)) {}

double Currency::ToDouble() const {
    return double(ToExtended());
}
long double Currency::ToExtended() const {
    return (long double)m_raw / Scale;
}

Currency Currency::operator-() const {
    return FromRaw(checked(-i128(m_raw)));
}

Currency& Currency::operator+=(Currency other) {
    m_raw = checked(i128(m_raw) + other.m_raw);
    return *this;
}

Currency& Currency::operator-=(Currency other) {
    m_raw = checked(i128(m_raw) - other.m_raw);
    return *this;
}

Currency& Currency::operator*=(Currency other) {
    // The product carries the scale twice: 1.5 * 2 is 15000 * 20000 / 10000 = 30000.
    m_raw = checked(divideEven(i128(m_raw) * other.m_raw, Scale));
    return *this;
}

Currency& Currency::operator/=(Currency other) {
    if (other.m_raw == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    // Scaling the dividend first keeps the decimals: 1 / 3 is 10000 * 10000 / 30000 = 3333.
    m_raw = checked(divideEven(i128(m_raw) * Scale, other.m_raw));
    return *this;
}

} // namespace rtl
