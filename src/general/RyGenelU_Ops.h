#pragma once
// Shared pieces of the component's pure operations (amounts in words, numbers, text): the translation
// they call and the decimal digits of an amount as it is written.

#include <QString>
#include <functional>

namespace general::ops {

// The translation operation `_`; an empty function leaves texts as they are.
using TTranslate = std::function<QString(const QString&)>;
inline QString Tr(const TTranslate& tr, const QString& text) {
    return tr ? tr(text) : text;
}

// The digits of |value| as the general float format writes it (15 significant digits, at most maxDecimals
// after the point), in fixed form: the integral digits without leading zeros ("" for 0) and the fractional
// digits without trailing zeros. False for NaN and infinities.
bool WrittenDigits(long double value, QString& intDigits, QString& fracDigits, int maxDecimals = 9999);

} // namespace general::ops
