/*
 * Rounds, truncates and raises to powers in long double. Conversions to a 64-bit integer test the
 * range before the cast. RoundTo goes through Round, so its scaled value must fit 64 bits too,
 * while SimpleRoundTo truncates in floating point without that limit. Powers of ten come from
 * IntPower.
 */
#include "platform/rtl/Convert.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace rtl {

// ---------------------------------------------------------------- System and Math

qint64 Round(long double value) {
    // nearbyintl follows the current rounding mode, by default halves to even.
    const long double r = std::nearbyintl(value);
    // qint64 holds -2^63 but not 2^63, hence the uneven bounds; the cast is undefined outside
    // them.
    if (!std::isfinite(r) || r >= 9223372036854775808.0L || r < -9223372036854775808.0L)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return qint64(r);
}

qint64 Trunc(long double value) {
    const long double r = std::truncl(value);
    if (!std::isfinite(r) || r >= 9223372036854775808.0L || r < -9223372036854775808.0L)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return qint64(r);
}

long double Int(long double value) {
    return std::truncl(value);
}
long double Frac(long double value) {
    return value - std::truncl(value);
}

long double IntPower(long double base, int exponent) {
    long double result = 1;
    long double b = base;
    // Negating as unsigned also works for the lowest int, whose magnitude does not fit an int.
    unsigned e = exponent < 0 ? 0u - unsigned(exponent) : unsigned(exponent);
    // Square and multiply: exponent 5 (binary 101) multiplies base^1 by base^4.
    while (e) {
        if (e & 1u) result *= b;
        b *= b;
        e >>= 1;
    }
    return exponent < 0 ? 1 / result : result;
}

double Power(double base, double exponent) {
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= std::numeric_limits<int>::max())
        return double(IntPower(base, int(exponent)));
    return double(std::exp((long double)exponent * std::log((long double)base)));
}

double RoundTo(double value, int digit) {
    if (digit < 0) {
        // Scaling by an exact power of ten keeps decimal halves exact where the binary value allows.
        const long double factor = IntPower(10, -digit);
        return double((long double)Round((long double)value * factor) / factor);
    }
    const long double factor = IntPower(10, digit);
    return double((long double)Round((long double)value / factor) * factor);
}

double SimpleRoundTo(double value, int digit) {
    const long double factor = IntPower(10, digit);
    const long double scaled = (long double)value / factor;
    return double(std::truncl(value < 0 ? scaled - 0.5L : scaled + 0.5L) * factor);
}

} // namespace rtl
