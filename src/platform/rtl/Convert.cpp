/*
 * Converts integers, booleans, floating point numbers and currency amounts to text and back by
 * Delphi's rules. On the way out a value is reduced to a TFloatRec, read as 0.Digits x 10^Exponent
 * with trailing zeros stripped and no digits at all for zero; floatToText lays it out in a
 * standard format and formatNumber by a picture string. On the way in, valInteger parses integers,
 * while scanFloatText splits a decimal text that textToExtended or textToCurrency then evaluates.
 * The Try functions do the parsing, and the raising and defaulting variants wrap them through
 * orRaise and orDefault.
 */
#include "platform/rtl/Convert.h"
#include "platform/rtl/Convert_Internal.h"

#include "platform/rtl/Exceptions.h"

#include <QVariant>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace rtl {

using namespace detail;

[[noreturn]] void detail::convertError(const char* pattern, const QString& text) {
    throw EConvertError(QString::fromLatin1(pattern).arg(text));
}

// Accepts ASCII digits only. QChar::isDigit would also pass digits of other scripts, and the
// callers that subtract '0' or narrow to char would then compute garbage.
bool detail::isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// `digits` is a minimum width: 255 with 4 gives "00FF", while a longer number is never cut.
QString detail::hexText(quint64 v, int digits) {
    QString s = QString::number(v, 16).toUpper();
    if (s.size() < digits) s.prepend(QString(digits - s.size(), QLatin1Char('0')));
    return s;
}

namespace {

using i128 = __int128;

// Markers that FloatToDecimal puts in Exponent for values that are not finite. Digits stays empty
// in those records, so code that looks only at Digits would take them for zero.
constexpr int kExpInfinity = 0x7FFF;
constexpr int kExpNaN = 0x8000;

const char* const kInvalidInteger = "'%1' is not a valid integer value";
const char* const kInvalidFloat = "'%1' is not a valid floating point value";

// ---------------------------------------------------------------- integers (Delphi's Val)

bool valInteger(const QString& s, qint64& out, bool is32) {
    // Leading blanks are skipped but trailing ones are not, so " 12" parses and "12 " fails. `out`
    // is written only on success.
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    bool neg = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) neg = s[i++] == QLatin1Char('-');
    bool hex = false;
    // A "$", "x" or "0x" prefix selects hexadecimal, and it comes after the sign, as in "-$10".
    if (i < n && s[i] == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i < n && (s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    const qsizetype start = i;
    quint64 v = 0;
    if (hex) {
        const quint64 limit = is32 ? 0xFFFFFFFFull : std::numeric_limits<quint64>::max();
        for (; i < n; ++i) {
            const char16_t c = s[i].unicode();
            const int d = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
            if (d < 0) return false;
            // Tested before the shift so that no bits are lost. For 32 bits the bound is
            // 0x0FFFFFFF, so a ninth significant digit fails while extra leading zeros do no harm.
            if (v > (limit >> 4)) return false;
            v = (v << 4) | quint64(d);
        }
        if (i == start) return false;
        // Hex digits give a bit pattern, not a magnitude: for 32 bits "$FFFFFFFF" is -1, and
        // "-$FFFFFFFF" is therefore 1.
        qint64 r = is32 ? qint64(qint32(quint32(v))) : qint64(v);
        // Negation goes through unsigned arithmetic because the lowest value has no positive
        // counterpart. The 32-bit case is then narrowed again: "-$80000000" becomes +2147483648
        // here and wraps back to -2147483648.
        out = neg ? qint64(0 - quint64(r)) : r;
        if (is32) out = qint32(quint32(quint64(out)));
        return true;
    }
    // The magnitude is collected unsigned, and a negative number may reach one further than a
    // positive one: 2147483648 against 2147483647 for 32 bits.
    const quint64 limit =
        (is32 ? quint64(std::numeric_limits<qint32>::max()) : quint64(std::numeric_limits<qint64>::max())) +
        (neg ? 1 : 0);
    for (; i < n; ++i) {
        if (!isDigit(s[i])) return false;
        const quint64 d = s[i].unicode() - '0';
        // Equivalent to v * 10 + d > limit but cannot overflow. With limit 2147483647 and v =
        // 214748364, d = 7 gives the bound 214748364 and passes, while d = 8 gives 214748363 and
        // fails.
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    // Rejects an empty text, a lone sign and blanks only.
    if (i == start) return false;
    out = neg ? qint64(0 - v) : qint64(v);
    return true;
}

// ---------------------------------------------------------------- decimal digits

const locale_t& cLocale() {
    // Created once and kept for the life of the process. It makes strtold_l expect "." whatever
    // locale the program has set.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

// Keeps `count` leading digits of `all` (the exact digits of 0.all x 10^exponent), rounding half away
// from zero, and strips trailing zeros.
TFloatRec roundDigits(const QByteArray& all, int exponent, bool negative, int count) {
    TFloatRec r;
    r.Negative = negative;
    r.Exponent = exponent;
    // A negative count means that even the first digit lies more than one place below the last one
    // kept, so the value rounds to zero. 0.001 with one decimal has exponent -2 and count -1.
    if (count < 0 || all.isEmpty()) return TFloatRec{};
    QByteArray kept = all.left(count);
    if (kept.size() < count) kept.append(QByteArray(count - kept.size(), '0'));
    // The first dropped digit alone decides, and a 9 passes the carry to the left.
    if (count < all.size() && all[count] >= '5') {
        int i = count - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        // The carry ran past the first digit, so the number gains a place: 9.99 at two digits goes
        // from "99" to "00" to "10" and Exponent rises from 1 to 2. With count 0 nothing was kept
        // and the carry is the whole result: 0.05 at one decimal becomes "1" with Exponent 0,
        // which is 0.1.
        if (i < 0) {
            kept.prepend('1');
            kept.chop(1);
            ++r.Exponent;
            if (count == 0) kept = "1";
        } else {
            kept[i] = char(kept[i] + 1);
        }
    }
    while (!kept.isEmpty() && kept.endsWith('0'))
        kept.chop(1);
    // Nothing survived the rounding. A fresh record is returned so that the sign and exponent of
    // the input do not cling to a zero.
    if (kept.isEmpty()) return TFloatRec{};
    r.Digits = kept;
    return r;
}

} // namespace

// `raw` is the amount times 10000, hence the 4 taken from the digit count: 12345 has exponent 1
// and means 1.2345. With two decimals, 1 + 2 = 3 digits are kept, giving 1.23.
TFloatRec detail::currencyToDecimal(qint64 raw, int precision, int decimals) {
    const bool neg = raw < 0;
    // Negating as unsigned also covers the lowest qint64, whose magnitude does not fit the signed
    // type.
    const quint64 mag = neg ? 0 - quint64(raw) : quint64(raw);
    if (mag == 0) return TFloatRec{};
    const QByteArray all = QByteArray::number(mag);
    const int exponent = int(all.size()) - 4;
    return roundDigits(all, exponent, neg, qMin(precision, exponent + decimals));
}

namespace {

// ---------------------------------------------------------------- FloatToText

QString exponentText(int exp, int minDigits, bool plusSign) {
    // The minus sign is always written, the plus sign only on request; `minDigits` pads the number
    // and never shortens it.
    QString s = exp < 0 ? QStringLiteral("-") : (plusSign ? QStringLiteral("+") : QString());
    QString d = QString::number(std::abs(exp));
    if (d.size() < minDigits) d.prepend(QString(minDigits - d.size(), QLatin1Char('0')));
    return s + d;
}

// Integer digits of a rounded record ("" when below 1).
QString integerDigits(const TFloatRec& r) {
    if (r.Exponent <= 0) return QString();
    QString s = QString::fromLatin1(r.Digits.left(r.Exponent));
    // Restores the zeros that roundDigits stripped: "12" with Exponent 4 is 1200.
    if (s.size() < r.Exponent) s.append(QString(r.Exponent - s.size(), QLatin1Char('0')));
    return s;
}

// Decimal digits after the point, exactly `places` of them.
QString fractionDigits(const TFloatRec& r, int places) {
    QString s;
    for (int k = 0; k < places; ++k) {
        // The index is negative for zeros between the point and the first digit and runs past the
        // end for stripped ones. "5" with Exponent -1 and three places gives "050", that is 0.050.
        const int idx = r.Exponent + k; // index into Digits
        s.append(idx >= 0 && idx < r.Digits.size() ? QLatin1Char(r.Digits[idx]) : QLatin1Char('0'));
    }
    return s;
}

// Expects bare digits without a sign, since grouping counts from the right end. A null separator
// turns grouping off.
QString groupThousands(const QString& digits, QChar sep) {
    if (sep.isNull()) return digits;
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out.append(digits[i]);
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out.append(sep);
    }
    return out;
}

// `amount` comes without a sign; the chosen pattern supplies the minus or the parentheses. In a
// pattern "$" stands for the currency string and "1" for the amount, and an index out of range is
// clamped to the table.
QString applyCurrencyFormat(const QString& amount, bool negative, const TFormatSettings& fs) {
    static const char* const pos[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const neg[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                      "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const char* pattern = negative ? neg[qBound(0, fs.NegCurrFormat, 15)] : pos[qBound(0, fs.CurrencyFormat, 3)];
    QString out;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$')
            out += fs.CurrencyString;
        else if (*p == '1')
            out += amount;
        else
            out += QLatin1Char(*p);
    }
    return out;
}

// For values that are not finite only. NaN is tested first because it compares false with 0 and
// would otherwise come out as INF.
QString specialText(const Number& v) {
    if (v.isNaN()) return QStringLiteral("NAN");
    return v.f < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString generalText(const Number& v, int precision, int expDigits, const TFormatSettings& fs) {
    // 9999 decimals is beyond any digit that matters, so only `precision` limits the rounding.
    const TFloatRec r = v.decimal(precision, 9999);
    if (r.Digits.isEmpty()) return QStringLiteral("0");
    QString s = r.Negative ? QStringLiteral("-") : QString();
    // Exponent counts the integer digits. 0.0001 has Exponent -3 and stays in plain notation,
    // 0.00001 has -4 and becomes "1E-5"; large values switch once they need more integer digits
    // than `precision`.
    if (r.Exponent > precision || r.Exponent < -3) {
        s += QLatin1Char(r.Digits[0]);
        if (r.Digits.size() > 1) s += fs.DecimalSeparator + QString::fromLatin1(r.Digits.mid(1));
        return s + QLatin1Char('E') + exponentText(r.Exponent - 1, expDigits, false);
    }
    const QString ip = integerDigits(r);
    s += ip.isEmpty() ? QStringLiteral("0") : ip;
    // Digits left over after the integer part; zero or negative for whole numbers, which then get
    // no separator.
    const int places = int(r.Digits.size()) - r.Exponent;
    if (places > 0) s += fs.DecimalSeparator + fractionDigits(r, places);
    return s;
}

} // namespace

QString detail::floatToText(const Number& v, TFloatFormat format, int precision, int digits,
                            const TFormatSettings& fs) {
    if (!v.isCurrency && !std::isfinite(v.f)) return specialText(v);
    precision = qBound(1, precision, v.maxPrecision());
    switch (format) {
    case ffGeneral:
        return generalText(v, precision, qBound(0, digits, 4), fs);
    case ffExponent: {
        const TFloatRec r = v.decimal(precision, 9999);
        QString m = QString::fromLatin1(r.Digits);
        if (m.isEmpty()) m = QStringLiteral("0");
        // The stripped zeros are put back so that the mantissa always shows `precision` digits.
        m = m.leftJustified(precision, QLatin1Char('0'));
        QString s = r.Negative ? QStringLiteral("-") : QString();
        s += m[0];
        if (precision > 1) s += fs.DecimalSeparator + m.mid(1);
        // Zero has no digits and its Exponent would give -1, so it is shown with exponent 0.
        const int exp = r.Digits.isEmpty() ? 0 : r.Exponent - 1;
        return s + QLatin1Char('E') + exponentText(exp, qBound(0, digits, 4), true);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        digits = qBound(0, digits, 18);
        const TFloatRec r = v.decimal(precision, digits);
        // More integer digits than `precision` would have to be filled with invented zeros. 12345
        // at precision 3 is therefore written as "1.23E4" rather than 12300.
        if (r.Exponent > precision) return generalText(v, precision, 0, fs);
        QString ip = integerDigits(r);
        if (ip.isEmpty()) ip = QStringLiteral("0");
        if (format != ffFixed) ip = groupThousands(ip, fs.ThousandSeparator);
        QString amount = ip;
        if (digits > 0) amount += fs.DecimalSeparator + fractionDigits(r, digits);
        // The negative currency pattern already marks the sign, so no minus is added here.
        if (format == ffCurrency) return applyCurrencyFormat(amount, r.Negative, fs);
        return r.Negative ? QLatin1Char('-') + amount : amount;
    }
    }
    return QString();
}

namespace {

// ---------------------------------------------------------------- FormatFloat

QStringList splitSections(const QString& format) {
    // A ";" inside quotes does not split. The quotes stay in the sections because analyse and
    // formatSection interpret them again. The result has at least one section, possibly empty.
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

// Layout of one section, worked out by analyse before rounding because decCount decides how many
// decimals to keep. "#,##0.00" gives intCount 4, firstIntZero 3, decCount 2, lastDecZero 1 and
// thousands set.
struct SectionInfo {
    int intCount = 0;      // placeholders before the decimal point
    int firstIntZero = -1; // index of the first "0" among them
    int decCount = 0;      // placeholders after the point
    int lastDecZero = -1;  // index of the last "0" among them
    bool thousands = false;
    bool scientific = false;
};

// An "E" counts as an exponent only with a sign right after it; otherwise it is literal text.
bool isExponentAt(const QString& s, qsizetype i) {
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size() &&
           (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

// Must skip quotes and recognise placeholders exactly as formatSection does, or the digits would
// land on the wrong placeholders.
SectionInfo analyse(const QString& s) {
    SectionInfo info;
    bool afterPoint = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = s.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            i = end < 0 ? s.size() : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                if (c == QLatin1Char('0')) info.lastDecZero = info.decCount;
                ++info.decCount;
            } else {
                if (c == QLatin1Char('0') && info.firstIntZero < 0) info.firstIntZero = info.intCount;
                ++info.intCount;
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint) info.thousands = true;
        } else if (isExponentAt(s, i)) {
            info.scientific = true;
            // Zeros after the exponent sign set the exponent's width and must not be counted as
            // decimals.
            break;
        }
    }
    return info;
}

QString formatSection(const QString& s, const SectionInfo& info, const TFloatRec& r, bool minus,
                      const TFormatSettings& fs) {
    QString ip, fp;
    int exponent = 0;
    if (info.scientific) {
        const int intCount = qMax(1, info.intCount);
        // The mantissa gets as many integer digits as there are placeholders before the point, and
        // the exponent makes up the difference. 1234.5 with "0.00E+00" is rounded to "123" with
        // Exponent 4; one integer digit leaves exponent 3, giving "1.23E+03".
        exponent = r.Digits.isEmpty() ? 0 : r.Exponent - intCount;
        TFloatRec shifted = r;
        shifted.Exponent = r.Digits.isEmpty() ? 0 : intCount;
        ip = integerDigits(shifted);
        fp = fractionDigits(shifted, info.decCount);
    } else {
        ip = integerDigits(r);
        fp = fractionDigits(r, info.decCount);
    }
    // Every position from the first "0" on must be filled: "0###" shows 5 as "0005", while "#"
    // alone shows nothing for an integer part of zero.
    const int minInt = info.firstIntZero < 0 ? 0 : info.intCount - info.firstIntZero;
    if (ip.size() < minInt) ip.prepend(QString(minInt - ip.size(), QLatin1Char('0')));
    // Decimals up to the last "0" stay; zeros beyond it are dropped. 1.5 with "0.0##" goes from
    // "500" to "5".
    const int minDec = info.lastDecZero + 1;
    while (fp.size() > minDec && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);

    QString out = minus ? QStringLiteral("-") : QString();
    const int L = int(ip.size());
    const bool group = info.thousands && !info.scientific;
    auto emitIntDigit = [&](int j) {
        out += ip[j];
        const int left = L - 1 - j;
        if (group && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
    };
    int intSeen = 0, decSeen = 0;
    bool afterPoint = false, pointWritten = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype end = s.indexOf(c, i + 1);
            if (end < 0) end = s.size();
            out += s.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                const int k = intSeen++;
                // The first placeholder also takes the digits that have no placeholder of their
                // own. With "#0" and 12345 it writes "1234", and the second one writes "5".
                if (k == 0 && L > info.intCount) {
                    for (int j = 0; j <= L - info.intCount; ++j)
                        emitIntDigit(j);
                } else {
                    // With fewer digits than placeholders the index starts negative, so the
                    // leading ones write nothing and the digits line up on the right.
                    const int j = k - (info.intCount - L);
                    if (j >= 0) emitIntDigit(j);
                }
            } else {
                const int m = decSeen++;
                if (m < fp.size()) {
                    // The separator waits for the first decimal that is really written, so "0.##"
                    // shows 5 as "5" and not "5.".
                    if (!pointWritten) {
                        out += fs.DecimalSeparator;
                        pointWritten = true;
                    }
                    out += fp[m];
                }
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // thousands flag, handled with the digits
        } else if (info.scientific && isExponentAt(s, i)) {
            const bool plus = s[i + 1] == QLatin1Char('+');
            qsizetype j = i + 2;
            int zeros = 0;
            // The number of zeros is the minimum width of the exponent.
            while (j < s.size() && s[j] == QLatin1Char('0')) {
                ++zeros;
                ++j;
            }
            out += c;
            out += exponentText(exponent, zeros, plus);
            // The rest of the section after the exponent is copied as text.
            out += s.mid(j).remove(QLatin1Char('"')).remove(QLatin1Char('\''));
            break;
        } else {
            out += c;
        }
    }
    return out;
}

QString formatNumber(const QString& format, const Number& v, const TFormatSettings& fs) {
    if (format.isEmpty()) return floatToText(v, ffGeneral, v.maxPrecision(), 0, fs);
    if (!v.isCurrency && !std::isfinite(v.f)) return specialText(v);
    const QStringList sections = splitSections(format);
    const bool neg = v.negative();
    // The negative section is chosen by the sign before rounding; a missing or empty one falls
    // back to the first.
    int index = (neg && sections.size() > 1 && !sections[1].isEmpty()) ? 1 : 0;
    SectionInfo info = analyse(sections[index]);
    // A scientific section is rounded to its total number of placeholders, any other to its number
    // of decimals.
    auto round = [&](const SectionInfo& si) {
        if (si.scientific) return v.decimal(qBound(1, si.intCount + si.decCount, v.maxPrecision()), 9999);
        return v.decimal(v.maxPrecision(), si.decCount);
    };
    TFloatRec r = round(info);
    // Beyond 18 integer digits the picture is given up for the general format.
    if (!info.scientific && r.Exponent > 18) return floatToText(v, ffGeneral, v.maxPrecision(), 0, fs);
    // Tested after rounding, so a value that only rounds to zero also gets the third section:
    // 0.001 with "0.00;-0.00;zero" prints "zero".
    if (r.Digits.isEmpty() && sections.size() > 2 && !sections[2].isEmpty()) {
        index = 2;
        info = analyse(sections[2]);
        r = TFloatRec{};
    }
    // Only the first section gets an automatic minus, and not when the value rounded to zero. The
    // negative section has to show the sign in its own text.
    const bool minus = index == 0 && !r.Digits.isEmpty() && r.Negative;
    return formatSection(sections[index], info, r, minus, fs);
}

// ---------------------------------------------------------------- text to number

// Splits a Delphi float text: blanks, sign, digits, decimal separator, digits, exponent, blanks.
struct ScannedNumber {
    bool negative = false;
    QByteArray digits; // integer and fraction digits, leading zeros kept
    int pointPos = 0;  // digits before the point
    int exponent = 0;
};

// `out` must be freshly constructed: digits are appended and the sign is set only if one is
// present.
bool scanFloatText(const QString& s, QChar decimalSep, ScannedNumber& out) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) out.negative = s[i++] == QLatin1Char('-');
    bool any = false;
    while (i < n && isDigit(s[i])) {
        out.digits.append(char(s[i++].unicode()));
        any = true;
    }
    out.pointPos = int(out.digits.size());
    // Only the given separator is accepted, and thousand separators make the text invalid.
    if (i < n && s[i] == decimalSep) {
        ++i;
        while (i < n && isDigit(s[i])) {
            out.digits.append(char(s[i++].unicode()));
            any = true;
        }
    }
    // One digit on either side is enough, so "5." and ".5" pass and "." fails.
    if (!any) return false;
    if (i < n && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e'))) {
        ++i;
        bool eneg = false;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) eneg = s[i++] == QLatin1Char('-');
        const qsizetype start = i;
        int e = 0;
        while (i < n && isDigit(s[i])) {
            // Further digits are read but no longer added once e reaches 100000, which keeps it at
            // 999999 or less and prevents overflow.
            if (e < 100000) e = e * 10 + (s[i].unicode() - '0');
            ++i;
        }
        if (i == start) return false;
        out.exponent = eneg ? -e : e;
    }
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    return i == n;
}

// Rebuilds the number in C notation for strtold_l, whatever the separator was: "1,5" with a comma
// becomes "1.5e0" and ".5" becomes "0.5e0".
bool textToExtended(const QString& s, QChar decimalSep, long double& value) {
    ScannedNumber sn;
    if (!scanFloatText(s, decimalSep, sn)) return false;
    QByteArray c = sn.negative ? "-" : "";
    c += sn.digits.left(sn.pointPos);
    if (sn.pointPos == 0) c += '0';
    c += '.';
    c += sn.digits.mid(sn.pointPos);
    c += 'e';
    c += QByteArray::number(sn.exponent);
    char* end = nullptr;
    value = strtold_l(c.constData(), &end, cLocale());
    return end && *end == '\0';
}

// Works on the decimal digits in integer arithmetic, without binary floating point, so the amount
// and its rounding are exact. `value` is set only on success.
bool textToCurrency(const QString& s, QChar decimalSep, Currency& value) {
    ScannedNumber sn;
    if (!scanFloatText(s, decimalSep, sn)) return false;
    // value * 10000 = digits x 10^(exponent + 4 - fraction digits)
    QByteArray digits = sn.digits;
    // Removing a leading zero lowers the digit count and pointPos together, so the number of
    // fraction digits used below does not change.
    while (digits.size() > 1 && digits.startsWith('0') && sn.pointPos > 0) {
        digits.remove(0, 1);
        --sn.pointPos;
    }
    // Negative when there are more than four decimals. "1.23456" gives 0 + 4 - 5 = -1: the last
    // digit is cut, 12345 remains and the 6 rounds it up to 12346, or 1.2346.
    int shift = sn.exponent + 4 - (int(digits.size()) - sn.pointPos);
    i128 v = 0;
    // Far above the qint64 range, yet low enough that one more multiplication by ten cannot
    // overflow 128 bits. The exact range is checked at the end.
    const i128 limit = i128(1) << 80;
    if (shift >= 0) {
        for (char d : digits) {
            v = v * 10 + (d - '0');
            if (v > limit) return false;
        }
        for (; shift > 0; --shift) {
            v *= 10;
            if (v > limit) return false;
        }
    } else {
        const int keep = int(digits.size()) + shift; // digits left of the cut
        // The cut lies before the first digit, so the amount is below half a unit and becomes
        // zero.
        if (keep < -1) {
            v = 0;
        } else {
            for (int k = 0; k < keep; ++k) {
                v = v * 10 + (digits[k] - '0');
                if (v > limit) return false;
            }
            // Halves to even on the exact decimal text.
            if (keep >= 0 && keep < digits.size()) {
                const char first = digits[keep];
                bool restNonZero = false;
                for (qsizetype k = keep + 1; k < digits.size(); ++k)
                    restNonZero = restNonZero || digits[k] != '0';
                // An exact half goes to the even neighbour: 0.00025 becomes 0.0002 and 0.00035
                // becomes 0.0004. This differs from roundDigits, which rounds halves away from
                // zero on output.
                if (first > '5' || (first == '5' && (restNonZero || (v & 1) != 0))) ++v;
            }
        }
    }
    if (sn.negative) v = -v;
    // Checked after the sign is applied because the lowest qint64 is one further from zero than
    // the highest.
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min()) return false;
    value = Currency::FromRaw(qint64(v));
    return true;
}

} // namespace

// ---------------------------------------------------------------- integers

QString IntToStr(int value) {
    return QString::number(value);
}
QString IntToStr(qint64 value) {
    return QString::number(value);
}
QString IntToHex(int value, int digits) {
    // The unsigned cast keeps a negative int at eight digits; widened with its sign, -1 would
    // print sixteen F's.
    return hexText(quint32(value), digits);
}
QString IntToHex(qint64 value, int digits) {
    return hexText(quint64(value), digits);
}

// The parser has already enforced the 32-bit range, so the narrowing loses nothing. On failure
// `value` is left as it was.
bool TryStrToInt(const QString& text, int& value) {
    qint64 v;
    if (!valInteger(text, v, true)) return false;
    value = int(v);
    return true;
}

// The parsing rules live in TryStrToInt alone, so a change there reaches this function and
// StrToIntDef too.
int StrToInt(const QString& text) {
    return orRaise<int>(kInvalidInteger, text, [&](int& v) { return TryStrToInt(text, v); });
}

int StrToIntDef(const QString& text, int defaultValue) {
    return orDefault(defaultValue, [&](int& v) { return TryStrToInt(text, v); });
}

bool TryStrToInt64(const QString& text, qint64& value) {
    return valInteger(text, value, false);
}

qint64 StrToInt64(const QString& text) {
    return orRaise<qint64>(kInvalidInteger, text, [&](qint64& v) { return TryStrToInt64(text, v); });
}

qint64 StrToInt64Def(const QString& text, qint64 defaultValue) {
    return orDefault(defaultValue, [&](qint64& v) { return TryStrToInt64(text, v); });
}

// ---------------------------------------------------------------- booleans

QString BoolToStr(bool value, bool useBoolStrs) {
    // TryStrToBool reads both forms back: the words by name, "-1" and "0" as numbers.
    if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// The words match in any case but without surrounding blanks. Any other text must be a valid
// number, and every value except zero is true, so "2" and "-1" both are.
bool TryStrToBool(const QString& text, bool& value) {
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    long double f;
    if (!TryStrToFloat(text, f)) return false;
    value = f != 0;
    return true;
}

bool StrToBool(const QString& text) {
    return orRaise<bool>("'%1' is not a valid boolean value", text, [&](bool& v) { return TryStrToBool(text, v); });
}

bool StrToBoolDef(const QString& text, bool defaultValue) {
    return orDefault(defaultValue, [&](bool& v) { return TryStrToBool(text, v); });
}

// ---------------------------------------------------------------- floats

TFloatRec FloatToDecimal(long double value, int precision, int decimals) {
    TFloatRec r;
    if (std::isnan(value)) {
        r.Exponent = kExpNaN;
        return r;
    }
    if (std::isinf(value)) {
        r.Exponent = kExpInfinity;
        r.Negative = value < 0;
        return r;
    }
    if (value == 0) return r;
    char buf[96];
    // 40 significant digits of the exact binary value decide every rounding we need.
    std::snprintf(buf, sizeof buf, "%.39Le", std::fabs(value));
    QByteArray all;
    const char* p = buf;
    // Only digits are collected, so the decimal point of the current locale does not matter.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') all.append(*p);
    const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    // printf writes d.ddd while TFloatRec means 0.dddd, hence one more: 1234.5 prints with e+03
    // and gets exponent 4.
    const int exponent = exp10 + 1;
    precision = qBound(1, precision, 18);
    // The stricter limit wins: 1234.5 with precision 15 and two decimals keeps min(15, 4 + 2) = 6
    // digits. Capping `decimals` keeps the sum from overflowing.
    return roundDigits(all, exponent, value < 0, qMin(precision, exponent + qMin(decimals, 9999)));
}

QString FloatToStr(double value, const TFormatSettings& fs) {
    return floatToText(Number{false, value, 0}, ffGeneral, kFloatPrecision, 0, fs);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    return floatToText(Number{false, value, 0}, format, precision, digits, fs);
}

QString ExtendedToStrF(long double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    return floatToText(Number{false, value, 0, true}, format, precision, digits, fs);
}

QString FormatFloat(const QString& format, double value, const TFormatSettings& fs) {
    return formatNumber(format, Number{false, value, 0}, fs);
}

QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs) {
    // The scaled integer is handed on as it is, with no detour through floating point.
    return formatNumber(format, Number{true, 0, value.Raw()}, fs);
}

bool TryStrToFloat(const QString& text, long double& value, const TFormatSettings& fs) {
    return textToExtended(text, fs.DecimalSeparator, value);
}

// Parses as long double and narrows at the end; `value` is untouched when the text is invalid.
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs) {
    long double v;
    if (!textToExtended(text, fs.DecimalSeparator, v)) return false;
    value = double(v);
    return true;
}

double StrToFloat(const QString& text, const TFormatSettings& fs) {
    return orRaise<double>(kInvalidFloat, text, [&](double& v) { return TryStrToFloat(text, v, fs); });
}

double StrToFloatDef(const QString& text, double defaultValue, const TFormatSettings& fs) {
    return orDefault(defaultValue, [&](double& v) { return TryStrToFloat(text, v, fs); });
}

// ---------------------------------------------------------------- currency

QString CurrToStr(Currency value, const TFormatSettings& fs) {
    return floatToText(Number{true, 0, value.Raw()}, ffGeneral, kCurrPrecision, 0, fs);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
    return floatToText(Number{true, 0, value.Raw()}, format, kCurrPrecision, digits, fs);
}

bool TryStrToCurr(const QString& text, Currency& value, const TFormatSettings& fs) {
    // Goes straight to the exact decimal parser instead of converting a parsed float, which could
    // already be off in the last decimal.
    return textToCurrency(text, fs.DecimalSeparator, value);
}

Currency StrToCurr(const QString& text, const TFormatSettings& fs) {
    // Currency errors use the floating point message, not one of their own.
    return orRaise<Currency>(kInvalidFloat, text, [&](Currency& v) { return TryStrToCurr(text, v, fs); });
}

Currency StrToCurrDef(const QString& text, Currency defaultValue, const TFormatSettings& fs) {
    return orDefault(defaultValue, [&](Currency& v) { return TryStrToCurr(text, v, fs); });
}

} // namespace rtl
