#include "platform/rtl/Convert.h"

#include "platform/rtl/SysUtils.h"

#include <QVariant>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace rtl {

namespace {

using i128 = __int128;

// Significant digits of the text conversions.
constexpr int kFloatPrecision = 15;
constexpr int kCurrPrecision = 19;
constexpr int kExpInfinity = 0x7FFF;
constexpr int kExpNaN = 0x8000;

const char* const kInvalidInteger = "'%1' is not a valid integer value";
const char* const kInvalidFloat = "'%1' is not a valid floating point value";

[[noreturn]] void convertError(const char* pattern, const QString& text) {
    throw EConvertError(QString::fromLatin1(pattern).arg(text));
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ---------------------------------------------------------------- integers (Delphi's Val)

bool valInteger(const QString& s, qint64& out, bool is32) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    bool neg = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) neg = s[i++] == QLatin1Char('-');
    bool hex = false;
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
            if (v > (limit >> 4)) return false;
            v = (v << 4) | quint64(d);
        }
        if (i == start) return false;
        qint64 r = is32 ? qint64(qint32(quint32(v))) : qint64(v);
        out = neg ? qint64(0 - quint64(r)) : r;
        if (is32) out = qint32(quint32(quint64(out)));
        return true;
    }
    const quint64 limit =
        (is32 ? quint64(std::numeric_limits<qint32>::max()) : quint64(std::numeric_limits<qint64>::max())) +
        (neg ? 1 : 0);
    for (; i < n; ++i) {
        if (!isDigit(s[i])) return false;
        const quint64 d = s[i].unicode() - '0';
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    if (i == start) return false;
    out = neg ? qint64(0 - v) : qint64(v);
    return true;
}

QString hexText(quint64 v, int digits) {
    QString s = QString::number(v, 16).toUpper();
    if (s.size() < digits) s.prepend(QString(digits - s.size(), QLatin1Char('0')));
    return s;
}

// ---------------------------------------------------------------- decimal digits

const locale_t& cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

// Keeps `count` leading digits of `all` (the exact digits of 0.all x 10^exponent), rounding half away
// from zero, and strips trailing zeros.
TFloatRec roundDigits(const QByteArray& all, int exponent, bool negative, int count) {
    TFloatRec r;
    r.Negative = negative;
    r.Exponent = exponent;
    if (count < 0 || all.isEmpty()) return TFloatRec{};
    QByteArray kept = all.left(count);
    if (kept.size() < count) kept.append(QByteArray(count - kept.size(), '0'));
    if (count < all.size() && all[count] >= '5') {
        int i = count - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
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
    if (kept.isEmpty()) return TFloatRec{};
    r.Digits = kept;
    return r;
}

TFloatRec currencyToDecimal(qint64 raw, int precision, int decimals) {
    const bool neg = raw < 0;
    const quint64 mag = neg ? 0 - quint64(raw) : quint64(raw);
    if (mag == 0) return TFloatRec{};
    const QByteArray all = QByteArray::number(mag);
    const int exponent = int(all.size()) - 4;
    return roundDigits(all, exponent, neg, qMin(precision, exponent + decimals));
}

// A number to be written: a float, or a Currency taken digit for digit.
struct Number {
    bool isCurrency = false;
    long double f = 0;
    qint64 raw = 0;

    bool isNaN() const { return !isCurrency && std::isnan(f); }
    bool negative() const { return isCurrency ? raw < 0 : std::signbit(f); }
    int maxPrecision() const { return isCurrency ? kCurrPrecision : kFloatPrecision; }
    TFloatRec decimal(int precision, int decimals) const {
        return isCurrency ? currencyToDecimal(raw, precision, decimals) : FloatToDecimal(f, precision, decimals);
    }
};

// ---------------------------------------------------------------- FloatToText

QString exponentText(int exp, int minDigits, bool plusSign) {
    QString s = exp < 0 ? QStringLiteral("-") : (plusSign ? QStringLiteral("+") : QString());
    QString d = QString::number(std::abs(exp));
    if (d.size() < minDigits) d.prepend(QString(minDigits - d.size(), QLatin1Char('0')));
    return s + d;
}

// Integer digits of a rounded record ("" when below 1).
QString integerDigits(const TFloatRec& r) {
    if (r.Exponent <= 0) return QString();
    QString s = QString::fromLatin1(r.Digits.left(r.Exponent));
    if (s.size() < r.Exponent) s.append(QString(r.Exponent - s.size(), QLatin1Char('0')));
    return s;
}

// Decimal digits after the point, exactly `places` of them.
QString fractionDigits(const TFloatRec& r, int places) {
    QString s;
    for (int k = 0; k < places; ++k) {
        const int idx = r.Exponent + k; // index into Digits
        s.append(idx >= 0 && idx < r.Digits.size() ? QLatin1Char(r.Digits[idx]) : QLatin1Char('0'));
    }
    return s;
}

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

QString specialText(const Number& v) {
    if (v.isNaN()) return QStringLiteral("NAN");
    return v.f < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString generalText(const Number& v, int precision, int expDigits, const TFormatSettings& fs) {
    const TFloatRec r = v.decimal(precision, 9999);
    if (r.Digits.isEmpty()) return QStringLiteral("0");
    QString s = r.Negative ? QStringLiteral("-") : QString();
    if (r.Exponent > precision || r.Exponent < -3) {
        s += QLatin1Char(r.Digits[0]);
        if (r.Digits.size() > 1) s += fs.DecimalSeparator + QString::fromLatin1(r.Digits.mid(1));
        return s + QLatin1Char('E') + exponentText(r.Exponent - 1, expDigits, false);
    }
    const QString ip = integerDigits(r);
    s += ip.isEmpty() ? QStringLiteral("0") : ip;
    const int places = int(r.Digits.size()) - r.Exponent;
    if (places > 0) s += fs.DecimalSeparator + fractionDigits(r, places);
    return s;
}

QString floatToText(const Number& v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    if (!v.isCurrency && !std::isfinite(v.f)) return specialText(v);
    precision = qBound(1, precision, v.maxPrecision());
    switch (format) {
    case ffGeneral:
        return generalText(v, precision, qBound(0, digits, 4), fs);
    case ffExponent: {
        const TFloatRec r = v.decimal(precision, 9999);
        QString m = QString::fromLatin1(r.Digits);
        if (m.isEmpty()) m = QStringLiteral("0");
        m = m.leftJustified(precision, QLatin1Char('0'));
        QString s = r.Negative ? QStringLiteral("-") : QString();
        s += m[0];
        if (precision > 1) s += fs.DecimalSeparator + m.mid(1);
        const int exp = r.Digits.isEmpty() ? 0 : r.Exponent - 1;
        return s + QLatin1Char('E') + exponentText(exp, qBound(0, digits, 4), true);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        digits = qBound(0, digits, 18);
        const TFloatRec r = v.decimal(precision, digits);
        if (r.Exponent > precision) return generalText(v, precision, 0, fs);
        QString ip = integerDigits(r);
        if (ip.isEmpty()) ip = QStringLiteral("0");
        if (format != ffFixed) ip = groupThousands(ip, fs.ThousandSeparator);
        QString amount = ip;
        if (digits > 0) amount += fs.DecimalSeparator + fractionDigits(r, digits);
        if (format == ffCurrency) return applyCurrencyFormat(amount, r.Negative, fs);
        return r.Negative ? QLatin1Char('-') + amount : amount;
    }
    }
    return QString();
}

// ---------------------------------------------------------------- FormatFloat

QStringList splitSections(const QString& format) {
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

struct SectionInfo {
    int intCount = 0;      // placeholders before the decimal point
    int firstIntZero = -1; // index of the first "0" among them
    int decCount = 0;      // placeholders after the point
    int lastDecZero = -1;  // index of the last "0" among them
    bool thousands = false;
    bool scientific = false;
};

bool isExponentAt(const QString& s, qsizetype i) {
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size() &&
           (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

SectionInfo analyse(const QString& s) {
    SectionInfo info;
    bool afterPoint = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = s.indexOf(c, i + 1);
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
        exponent = r.Digits.isEmpty() ? 0 : r.Exponent - intCount;
        TFloatRec shifted = r;
        shifted.Exponent = r.Digits.isEmpty() ? 0 : intCount;
        ip = integerDigits(shifted);
        fp = fractionDigits(shifted, info.decCount);
    } else {
        ip = integerDigits(r);
        fp = fractionDigits(r, info.decCount);
    }
    const int minInt = info.firstIntZero < 0 ? 0 : info.intCount - info.firstIntZero;
    if (ip.size() < minInt) ip.prepend(QString(minInt - ip.size(), QLatin1Char('0')));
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
                if (k == 0 && L > info.intCount) {
                    for (int j = 0; j <= L - info.intCount; ++j)
                        emitIntDigit(j);
                } else {
                    const int j = k - (info.intCount - L);
                    if (j >= 0) emitIntDigit(j);
                }
            } else {
                const int m = decSeen++;
                if (m < fp.size()) {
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
    int index = (neg && sections.size() > 1 && !sections[1].isEmpty()) ? 1 : 0;
    SectionInfo info = analyse(sections[index]);
    auto round = [&](const SectionInfo& si) {
        if (si.scientific) return v.decimal(qBound(1, si.intCount + si.decCount, v.maxPrecision()), 9999);
        return v.decimal(v.maxPrecision(), si.decCount);
    };
    TFloatRec r = round(info);
    if (!info.scientific && r.Exponent > 18) return floatToText(v, ffGeneral, v.maxPrecision(), 0, fs);
    if (r.Digits.isEmpty() && sections.size() > 2 && !sections[2].isEmpty()) {
        index = 2;
        info = analyse(sections[2]);
        r = TFloatRec{};
    }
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
    if (i < n && s[i] == decimalSep) {
        ++i;
        while (i < n && isDigit(s[i])) {
            out.digits.append(char(s[i++].unicode()));
            any = true;
        }
    }
    if (!any) return false;
    if (i < n && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e'))) {
        ++i;
        bool eneg = false;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) eneg = s[i++] == QLatin1Char('-');
        const qsizetype start = i;
        int e = 0;
        while (i < n && isDigit(s[i])) {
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

bool textToCurrency(const QString& s, QChar decimalSep, Currency& value) {
    ScannedNumber sn;
    if (!scanFloatText(s, decimalSep, sn)) return false;
    // value * 10000 = digits x 10^(exponent + 4 - fraction digits)
    QByteArray digits = sn.digits;
    while (digits.size() > 1 && digits.startsWith('0') && sn.pointPos > 0) {
        digits.remove(0, 1);
        --sn.pointPos;
    }
    int shift = sn.exponent + 4 - (int(digits.size()) - sn.pointPos);
    i128 v = 0;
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
                if (first > '5' || (first == '5' && (restNonZero || (v & 1) != 0))) ++v;
            }
        }
    }
    if (sn.negative) v = -v;
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min()) return false;
    value = Currency::FromRaw(qint64(v));
    return true;
}

// ---------------------------------------------------------------- Format

class Formatter {
public:
    Formatter(const QString& format, const TVarRec* args, qsizetype count, const TFormatSettings& fs)
        : m_fmt(format), m_args(args), m_count(count), m_fs(fs) {}

    QString run() {
        QString out;
        const qsizetype n = m_fmt.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_fmt[i];
            if (c != QLatin1Char('%')) {
                out += c;
                ++i;
                continue;
            }
            ++i;
            if (i < n && m_fmt[i] == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            int number = -1;
            bool haveNumber = readNumber(i, number);
            if (haveNumber && i < n && m_fmt[i] == QLatin1Char(':')) {
                m_next = number;
                ++i;
                haveNumber = false;
            }
            bool left = false;
            if (!haveNumber && i < n && m_fmt[i] == QLatin1Char('-')) {
                left = true;
                ++i;
            }
            int width = -1;
            if (haveNumber)
                width = number;
            else
                readNumber(i, width);
            int prec = -1;
            if (i < n && m_fmt[i] == QLatin1Char('.')) {
                ++i;
                if (!readNumber(i, prec)) prec = -1;
            }
            if (i >= n) invalid();
            const QChar type = m_fmt[i++].toUpper();
            QString text = convert(type, prec);
            if (width > text.size()) {
                const QString pad(width - text.size(), QLatin1Char(' '));
                text = left ? text + pad : pad + text;
            }
            out += text;
        }
        return out;
    }

private:
    [[noreturn]] void invalid() const { convertError("Format '%1' invalid or incompatible with argument", m_fmt); }

    const TVarRec& nextArg() {
        if (m_next < 0 || m_next >= m_count) convertError("No argument for format '%1'", m_fmt);
        return m_args[m_next++];
    }

    // Digits or "*" (taken from the arguments).
    bool readNumber(qsizetype& i, int& value) {
        const qsizetype n = m_fmt.size();
        if (i < n && m_fmt[i] == QLatin1Char('*')) {
            ++i;
            const TVarRec& a = nextArg();
            if (a.kind() != TVarRec::vtInteger && a.kind() != TVarRec::vtInt64) invalid();
            value = int(a.intValue());
            return true;
        }
        if (i >= n || !isDigit(m_fmt[i])) return false;
        qint64 v = 0;
        while (i < n && isDigit(m_fmt[i])) {
            v = qMin<qint64>(v * 10 + (m_fmt[i].unicode() - '0'), std::numeric_limits<int>::max());
            ++i;
        }
        value = int(v);
        return true;
    }

    QString convert(QChar type, int prec) {
        const TVarRec& a = nextArg();
        const bool isInt = a.kind() == TVarRec::vtInteger || a.kind() == TVarRec::vtInt64;
        switch (type.unicode()) {
        case 'D':
        case 'U': {
            if (!isInt) invalid();
            QString digits;
            bool neg = false;
            if (type == QLatin1Char('U')) {
                const quint64 u =
                    a.kind() == TVarRec::vtInteger ? quint64(quint32(qint32(a.intValue()))) : quint64(a.intValue());
                digits = QString::number(u);
            } else {
                neg = a.intValue() < 0;
                digits = QString::number(neg ? 0 - quint64(a.intValue()) : quint64(a.intValue()));
            }
            if (prec > digits.size()) digits.prepend(QString(prec - digits.size(), QLatin1Char('0')));
            return neg ? QLatin1Char('-') + digits : digits;
        }
        case 'X': {
            if (!isInt) invalid();
            const quint64 u =
                a.kind() == TVarRec::vtInteger ? quint64(quint32(qint32(a.intValue()))) : quint64(a.intValue());
            return hexText(u, prec);
        }
        case 'P': {
            if (a.kind() != TVarRec::vtPointer) invalid();
            return hexText(quint64(a.intValue()), int(sizeof(void*) * 2));
        }
        case 'S': {
            if (a.kind() != TVarRec::vtString && a.kind() != TVarRec::vtChar) invalid();
            return prec >= 0 ? a.stringValue().left(prec) : a.stringValue();
        }
        case 'E':
        case 'F':
        case 'G':
        case 'N':
        case 'M': {
            Number v;
            if (a.kind() == TVarRec::vtExtended) {
                v.f = a.floatValue();
            } else if (a.kind() == TVarRec::vtCurrency) {
                v.isCurrency = true;
                v.raw = a.intValue();
            } else {
                invalid();
            }
            switch (type.unicode()) {
            case 'E':
                return floatToText(v, ffExponent, prec < 0 ? kFloatPrecision : prec, 3, m_fs);
            case 'G':
                return floatToText(v, ffGeneral, prec < 0 ? kFloatPrecision : prec, 0, m_fs);
            case 'F':
                return floatToText(v, ffFixed, v.maxPrecision(), prec < 0 ? 2 : prec, m_fs);
            case 'N':
                return floatToText(v, ffNumber, v.maxPrecision(), prec < 0 ? 2 : prec, m_fs);
            default:
                return floatToText(v, ffCurrency, v.maxPrecision(), prec < 0 ? m_fs.CurrencyDecimals : prec, m_fs);
            }
        }
        default:
            invalid();
        }
    }

    const QString& m_fmt;
    const TVarRec* m_args;
    qsizetype m_count;
    const TFormatSettings& m_fs;
    int m_next = 0;
};

// ---------------------------------------------------------------- dates

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

bool matchesAt(const QString& s, qsizetype i, const char* what) {
    const QString w = QString::fromLatin1(what);
    return s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

class DateFormatter {
public:
    DateFormatter(TDateTime value, const TFormatSettings& fs) : m_value(value), m_fs(fs) {
        DecodeDateFully(value, m_year, m_month, m_day, m_dow);
        DecodeTime(value, m_hour, m_min, m_sec, m_msec);
    }

    void append(const QString& f, int level) {
        if (f.isEmpty() || level >= 2) return;
        QChar lastToken = QLatin1Char(' ');
        const qsizetype n = f.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar starter = f[i];
            QChar token = starter.toUpper();
            const bool letter = token >= QLatin1Char('A') && token <= QLatin1Char('Z');
            if (letter) {
                if (token == QLatin1Char('M') && lastToken == QLatin1Char('H')) token = QLatin1Char('N');
                lastToken = token;
            }
            qsizetype count = 1;
            while (i + count < n && f[i + count].toUpper() == starter.toUpper())
                ++count;
            switch (token.unicode()) {
            case 'Y':
                m_out += count <= 2 ? padded(m_year % 100, 2) : padded(m_year, 4);
                i += count;
                break;
            case 'E':
                m_out += count <= 1 ? QString::number(m_year) : padded(m_year, 2);
                i += count;
                break;
            case 'G':
                i += count; // no era names on the Gregorian calendar
                break;
            case 'M':
                if (count <= 2)
                    m_out += padded(m_month, int(count));
                else if (count == 3)
                    m_out += monthName(m_fs.ShortMonthNames);
                else
                    m_out += monthName(m_fs.LongMonthNames);
                i += count;
                break;
            case 'D':
                if (count <= 2)
                    m_out += padded(m_day, int(count));
                else if (count == 3)
                    m_out += dayName(m_fs.ShortDayNames);
                else if (count == 4)
                    m_out += dayName(m_fs.LongDayNames);
                else if (count == 5)
                    append(m_fs.ShortDateFormat, level + 1);
                else
                    append(m_fs.LongDateFormat, level + 1);
                i += count;
                break;
            case 'H': {
                int h = m_hour;
                if (twelveHourAhead(f, i + count)) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                m_out += padded(h, count >= 2 ? 2 : 1);
                i += count;
                break;
            }
            case 'N':
                m_out += padded(m_min, count >= 2 ? 2 : 1);
                i += count;
                break;
            case 'S':
                m_out += padded(m_sec, count >= 2 ? 2 : 1);
                i += count;
                break;
            case 'Z':
                m_out += padded(m_msec, count >= 2 ? 3 : 1);
                i += count;
                break;
            case 'T':
                append(count == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat, level + 1);
                i += count;
                break;
            case 'C':
                append(m_fs.ShortDateFormat, level + 1);
                if (m_hour != 0 || m_min != 0 || m_sec != 0) {
                    m_out += QLatin1Char(' ');
                    append(m_fs.LongTimeFormat, level + 1);
                }
                i += count;
                break;
            case 'A':
                i = ampm(f, i);
                break;
            case '/':
                m_out += m_fs.DateSeparator;
                ++i;
                break;
            case ':':
                m_out += m_fs.TimeSeparator;
                ++i;
                break;
            case '"':
            case '\'': {
                qsizetype end = f.indexOf(starter, i + 1);
                if (end < 0) end = n;
                m_out += f.mid(i + 1, end - i - 1);
                i = end + 1;
                break;
            }
            default:
                m_out += starter;
                ++i;
                break;
            }
        }
    }

    const QString& result() const { return m_out; }

private:
    QString monthName(const std::array<QString, 12>& names) const {
        return m_month >= 1 && m_month <= 12 ? names[m_month - 1] : QString();
    }
    QString dayName(const std::array<QString, 7>& names) const {
        return m_dow >= 1 && m_dow <= 7 ? names[m_dow - 1] : QString();
    }

    // Whether an am/pm marker follows in the pattern (outside quotes).
    static bool twelveHourAhead(const QString& f, qsizetype i) {
        QChar quote;
        for (; i < f.size(); ++i) {
            const QChar c = f[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (matchesAt(f, i, "am/pm") || matchesAt(f, i, "a/p") || matchesAt(f, i, "ampm")) {
                return true;
            }
        }
        return false;
    }

    qsizetype ampm(const QString& f, qsizetype i) {
        const bool pm = m_hour >= 12;
        if (matchesAt(f, i, "am/pm")) {
            m_out += pm ? f.mid(i + 3, 2) : f.mid(i, 2);
            return i + 5;
        }
        if (matchesAt(f, i, "a/p")) {
            m_out += pm ? f[i + 2] : f[i];
            return i + 3;
        }
        if (matchesAt(f, i, "ampm")) {
            m_out += pm ? m_fs.TimePMString : m_fs.TimeAMString;
            return i + 4;
        }
        m_out += f[i];
        return i + 1;
    }

    TDateTime m_value;
    const TFormatSettings& m_fs;
    int m_year = 0, m_month = 0, m_day = 0, m_dow = 0;
    int m_hour = 0, m_min = 0, m_sec = 0, m_msec = 0;
    QString m_out;
};

// Scanning of date and time texts.
class Scanner {
public:
    Scanner(const QString& s, const TFormatSettings& fs) : m_s(s), m_fs(fs) {}

    bool atEnd() const { return m_pos >= m_s.size(); }

    void blanks() {
        while (m_pos < m_s.size() && m_s[m_pos] == QLatin1Char(' '))
            ++m_pos;
    }

    bool number(int& value, int& length) {
        blanks();
        qsizetype i = m_pos;
        int v = 0;
        while (i < m_s.size() && isDigit(m_s[i]) && v < 1000) {
            v = v * 10 + (m_s[i].unicode() - '0');
            ++i;
        }
        if (i == m_pos) return false;
        length = int(i - m_pos);
        m_pos = i;
        value = v;
        return true;
    }

    bool character(QChar c) {
        blanks();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool symbol(const QString& text) {
        if (text.isEmpty()) return false;
        blanks();
        if (m_s.mid(m_pos, text.size()).compare(text, Qt::CaseInsensitive) == 0) {
            m_pos += text.size();
            return true;
        }
        return false;
    }

    bool date(TDateTime& value) {
        enum { MDY, DMY, YMD } order = MDY;
        for (QChar c : m_fs.ShortDateFormat) {
            const QChar u = c.toUpper();
            if (u == QLatin1Char('E') || u == QLatin1Char('Y'))
                order = YMD;
            else if (u == QLatin1Char('M'))
                order = MDY;
            else if (u == QLatin1Char('D'))
                order = DMY;
            else
                continue;
            break;
        }
        int n1, n2, n3, l1, l2, l3;
        if (!(number(n1, l1) && character(m_fs.DateSeparator) && number(n2, l2))) return false;
        int y, m, d;
        const int currentYear = YearOf(Now());
        if (character(m_fs.DateSeparator)) {
            if (!number(n3, l3)) return false;
            int yearLength;
            switch (order) {
            case MDY:
                y = n3, m = n1, d = n2, yearLength = l3;
                break;
            case DMY:
                y = n3, m = n2, d = n1, yearLength = l3;
                break;
            default:
                y = n1, m = n2, d = n3, yearLength = l1;
                break;
            }
            if (yearLength <= 2) {
                const int window = m_fs.TwoDigitYearCenturyWindow;
                const int base = currentYear - window;
                y += base / 100 * 100;
                if (window > 0 && y < base) y += 100;
            }
        } else {
            y = currentYear;
            if (order == DMY)
                d = n1, m = n2;
            else
                m = n1, d = n2;
        }
        character(m_fs.DateSeparator);
        blanks();
        return TryEncodeDate(y, m, d, value);
    }

    bool time(TDateTime& value) {
        int base = -1;
        if (symbol(m_fs.TimeAMString) || symbol(QStringLiteral("AM")))
            base = 0;
        else if (symbol(m_fs.TimePMString) || symbol(QStringLiteral("PM")))
            base = 12;
        if (base >= 0) blanks();
        int hour, min = 0, sec = 0, msec = 0, len;
        if (!number(hour, len)) return false;
        if (character(m_fs.TimeSeparator)) {
            if (!number(min, len)) return false;
            if (character(m_fs.TimeSeparator)) {
                if (!number(sec, len)) return false;
                if (character(m_fs.DecimalSeparator) && !number(msec, len)) return false;
            }
        }
        if (base < 0) {
            if (symbol(m_fs.TimeAMString) || symbol(QStringLiteral("AM")))
                base = 0;
            else if (symbol(m_fs.TimePMString) || symbol(QStringLiteral("PM")))
                base = 12;
        }
        if (base >= 0) {
            if (hour == 0 || hour > 12) return false;
            if (hour == 12) hour = 0;
            hour += base;
        }
        blanks();
        return TryEncodeTime(hour, min, sec, msec, value);
    }

private:
    const QString& m_s;
    const TFormatSettings& m_fs;
    qsizetype m_pos = 0;
};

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

} // namespace

// ---------------------------------------------------------------- integers

QString IntToStr(int value) {
    return QString::number(value);
}
QString IntToStr(qint64 value) {
    return QString::number(value);
}
QString IntToHex(int value, int digits) {
    return hexText(quint32(value), digits);
}
QString IntToHex(qint64 value, int digits) {
    return hexText(quint64(value), digits);
}

bool TryStrToInt(const QString& text, int& value) {
    qint64 v;
    if (!valInteger(text, v, true)) return false;
    value = int(v);
    return true;
}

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
    if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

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
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') all.append(*p);
    const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    const int exponent = exp10 + 1;
    precision = qBound(1, precision, 18);
    return roundDigits(all, exponent, value < 0, qMin(precision, exponent + qMin(decimals, 9999)));
}

QString FloatToStr(double value, const TFormatSettings& fs) {
    return floatToText(Number{false, value, 0}, ffGeneral, kFloatPrecision, 0, fs);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    return floatToText(Number{false, value, 0}, format, precision, digits, fs);
}

QString FormatFloat(const QString& format, double value, const TFormatSettings& fs) {
    return formatNumber(format, Number{false, value, 0}, fs);
}

QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs) {
    return formatNumber(format, Number{true, 0, value.Raw()}, fs);
}

bool TryStrToFloat(const QString& text, long double& value, const TFormatSettings& fs) {
    return textToExtended(text, fs.DecimalSeparator, value);
}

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
    return textToCurrency(text, fs.DecimalSeparator, value);
}

Currency StrToCurr(const QString& text, const TFormatSettings& fs) {
    return orRaise<Currency>(kInvalidFloat, text, [&](Currency& v) { return TryStrToCurr(text, v, fs); });
}

Currency StrToCurrDef(const QString& text, Currency defaultValue, const TFormatSettings& fs) {
    return orDefault(defaultValue, [&](Currency& v) { return TryStrToCurr(text, v, fs); });
}

// ---------------------------------------------------------------- Format

TVarRec TVarRec::FromVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return TVarRec(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return TVarRec(v.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return TVarRec(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return TVarRec(v.toDouble());
    case QMetaType::QChar:
        return TVarRec(v.toChar());
    default:
        return TVarRec(v.toString());
    }
}

QString Format(const QString& format, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
    return Formatter(format, args.begin(), qsizetype(args.size()), fs).run();
}

QString Format(const QString& format, const QList<TVarRec>& args, const TFormatSettings& fs) {
    return Formatter(format, args.constData(), args.size(), fs).run();
}

// ---------------------------------------------------------------- dates

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs) {
    DateFormatter f(value, fs);
    f.append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return f.result();
}

QString DateToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime(QStringLiteral("ddddd"), value, fs);
}

QString TimeToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime(QStringLiteral("tt"), value, fs);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime(QStringLiteral("c"), value, fs);
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    TDateTime d;
    if (!sc.date(d) || !sc.atEnd()) return false;
    value = d;
    return true;
}

TDateTime StrToDate(const QString& text, const TFormatSettings& fs) {
    return orRaise<TDateTime>("'%1' is not a valid date", text,
                              [&](TDateTime& v) { return TryStrToDate(text, v, fs); });
}

TDateTime StrToDateDef(const QString& text, TDateTime defaultValue, const TFormatSettings& fs) {
    return orDefault(defaultValue, [&](TDateTime& v) { return TryStrToDate(text, v, fs); });
}

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    TDateTime t;
    if (!sc.time(t) || !sc.atEnd()) return false;
    value = t;
    return true;
}

TDateTime StrToTime(const QString& text, const TFormatSettings& fs) {
    return orRaise<TDateTime>("'%1' is not a valid time", text,
                              [&](TDateTime& v) { return TryStrToTime(text, v, fs); });
}

TDateTime StrToTimeDef(const QString& text, TDateTime defaultValue, const TFormatSettings& fs) {
    return orDefault(defaultValue, [&](TDateTime& v) { return TryStrToTime(text, v, fs); });
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    TDateTime d, t = 0;
    if (sc.date(d) && (sc.atEnd() || (sc.time(t) && sc.atEnd()))) {
        value = d >= 0 ? d + t : d - t;
        return true;
    }
    return TryStrToTime(text, value, fs);
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs) {
    return orRaise<TDateTime>("'%1' is not a valid date and time", text,
                              [&](TDateTime& v) { return TryStrToDateTime(text, v, fs); });
}

TDateTime StrToDateTimeDef(const QString& text, TDateTime defaultValue, const TFormatSettings& fs) {
    return orDefault(defaultValue, [&](TDateTime& v) { return TryStrToDateTime(text, v, fs); });
}

// ---------------------------------------------------------------- System and Math

qint64 Round(long double value) {
    const long double r = std::nearbyintl(value);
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
    unsigned e = exponent < 0 ? 0u - unsigned(exponent) : unsigned(exponent);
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
