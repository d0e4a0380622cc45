#pragma once
// Delphi's Currency: a 64-bit integer holding the amount times 10000 (four fixed decimals).
// Every result that needs rounding to four decimals (conversion from a double, *, /) rounds to the
// nearest value with halves to even, as the x87 unit does in Delphi's default rounding mode.
// Results outside the range raise EOverflow; conversion of NaN, infinities or values out of range
// raises EInvalidOp; division by zero raises EZeroDivide.

#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <compare>

namespace rtl {

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int value) : m_raw(qint64(value) * Scale) {}
    static Currency FromInt64(qint64 value);
    explicit Currency(double value);
    explicit Currency(long double value);
    static Currency FromDouble(double value) { return Currency(value); }
    static constexpr Currency FromRaw(qint64 raw) {
        Currency c;
        c.m_raw = raw;
        return c;
    }

    constexpr qint64 Raw() const { return m_raw; }
    double ToDouble() const;
    long double ToExtended() const;
    explicit operator double() const { return ToDouble(); }

    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    Currency& operator*=(Currency other);
    Currency& operator/=(Currency other);

    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, Currency b) { return a *= b; }
    friend Currency operator/(Currency a, Currency b) { return a /= b; }

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) { return a.m_raw <=> b.m_raw; }

private:
    qint64 m_raw = 0;
};

constexpr Currency MinCurrency = Currency::FromRaw(-9223372036854775807LL - 1);
constexpr Currency MaxCurrency = Currency::FromRaw(9223372036854775807LL);

} // namespace rtl
