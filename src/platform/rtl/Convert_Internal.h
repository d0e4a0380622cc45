#pragma once

#include "platform/rtl/Convert.h"

#include <QString>
#include <cmath>

namespace rtl::detail {

// Significant digits of the text conversions.
constexpr int kFloatPrecision = 15;
constexpr int kExtendedPrecision = 18;
constexpr int kCurrPrecision = 19;

[[noreturn]] void convertError(const char* pattern, const QString& text);
bool isDigit(QChar c);
QString hexText(quint64 v, int digits);
TFloatRec currencyToDecimal(qint64 raw, int precision, int decimals);

// A number to be written: a float, or a Currency taken digit for digit.
struct Number {
    bool isCurrency = false;
    long double f = 0;
    qint64 raw = 0;
    // An Extended value written with all its digits (18 at most), where a Double gives 15.
    bool extended = false;

    bool isNaN() const { return !isCurrency && std::isnan(f); }
    bool negative() const { return isCurrency ? raw < 0 : std::signbit(f); }
    int maxPrecision() const { return isCurrency ? kCurrPrecision : extended ? kExtendedPrecision : kFloatPrecision; }
    TFloatRec decimal(int precision, int decimals) const {
        return isCurrency ? currencyToDecimal(raw, precision, decimals) : FloatToDecimal(f, precision, decimals);
    }
};

QString floatToText(const Number& v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);

// The raising and defaulting twins of a Try routine.
template <class T, class Try> T orRaise(const char* message, const QString& text, Try tryFn) {
    T v{};
    if (!tryFn(v)) convertError(message, text);
    return v;
}

template <class T, class Try> T orDefault(T defaultValue, Try tryFn) {
    T v{};
    return tryFn(v) ? v : defaultValue;
}

} // namespace rtl::detail
