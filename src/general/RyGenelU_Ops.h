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
// Whether the amount is its general-format text (15 significant digits) read back, give or take the last bits that
// arithmetic leaves behind (0.1 + 0.2, 0.7 + 0.6 + 0.7 and 1.1 * 3 are ordinary amounts).
bool WrittenAsFifteenDigits(long double value);

} // namespace general::ops
