/*
 * Writes amounts of money in words in Turkish, Azerbaijani and English, and a number of seconds as
 * days, hours and minutes. An amount is first turned into two strings of decimal digits, whole
 * part and fraction, so that the words follow the written number and not its binary remainder. The
 * whole part is then read in groups of three digits from the lowest up, the words of a group going
 * in front of those already built. Turkish and Azerbaijani share the digit step and read the
 * sub-unit as a second whole number; English has its own limits and returns an error text where
 * the other two raise.
 */
#include "general/RyGenelU_Words.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"

#include <cmath>

namespace general::ops {

namespace {

const char* const kTrOnes[10] = {"", "bir", "iki", "üç", "dört", "beş", "altı", "yedi", "sekiz", "dokuz"};
const char* const kTrTens[10] = {"", "on", "yirmi", "otuz", "kırk", "elli", "altmış", "yetmiş", "seksen", "doksan"};
const char* const kTrGroups[6] = {"", "bin", "milyon", "milyar", "trilyon", "katrilyon"};

// "|" stands for "ə" until the end of the conversion.
const char* const kAzOnes[10] = {"", " bir", " iki", " üç", " dörd", " beş", " altı", " yeddi", " s|kkiz", " doqquz"};
const char* const kAzTens[10] = {"",      " on",     " iyirmi", " otuz",   " qırx",
                                 " |lli", " altmış", " yetmiş", " s|ks|n", " doxsan"};
const char* const kAzGroups[6] = {"", " min", " milyon", " milyard", " trilyon", " katrilyon"};

// Indexed by the values 0 to 19, since English reads the teens as one word. Each word brings its
// own trailing blank, so the pieces are joined without separators.
const char* const kEnUnits[20] = {"zero ",    "one ",     "two ",       "three ",    "four ",
                                  "five ",    "six ",     "seven ",     "eight ",    "nine ",
                                  "ten ",     "eleven ",  "twelve ",    "thirteen ", "fourteen ",
                                  "fifteen ", "sixteen ", "seventeen ", "eighteen ", "nineteen "};
const char* const kEnTens[10] = {"",       "",       "twenty ",  "thirty ", "forty ",
                                 "fifty ", "sixty ", "seventy ", "eighty ", "ninety "};
// Entry 0 is used inside a group by EnGroupWords; from 1 on the index is the number of the group,
// lowest group 0.
const char* const kEnScale[6] = {"hundred ", "thousand, ", "million, ", "billion, ", "trillion, ", "quadrillion, "};

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// A digit of the reversed number text; anything else raises the platform's conversion error.
int DigitOf(QChar c) {
    return rtl::StrToInt(QString(c));
}

// Words of one group of up to three digits, units first.
QString TrGroupWords(const QString& g, const TTranslate& tr) {
    // The group holds at least one digit, because TrNumberWords stops when no text is left. 123
    // arrives as "321" and grows from the right: "üç", "yirmiüç", "yüzyirmiüç".
    QString r = Tr(tr, U(kTrOnes[DigitOf(g[0])]));
    if (g.size() > 1) r = Tr(tr, U(kTrTens[DigitOf(g[1])])) + r;
    if (g.size() > 2 && g[2] != u'0') {
        const int d = DigitOf(g[2]);
        // One hundred is "yüz" alone, without "bir" before it; two hundred is "ikiyüz".
        r = (d == 1 ? Tr(tr, U("yüz")) : Tr(tr, U(kTrOnes[d])) + Tr(tr, U("yüz"))) + r;
    }
    return r;
}

QString AzGroupWords(const QString& g) {
    // Words bring a leading blank and "yüz" one on either side; SayiyiYaziyaCevirAzr reduces the
    // doubled blanks at the end.
    QString r = U(kAzOnes[DigitOf(g[0])]);
    if (g.size() > 1) r = U(kAzTens[DigitOf(g[1])]) + r;
    if (g.size() > 2 && g[2] != u'0') {
        const int d = DigitOf(g[2]);
        r = (d == 1 ? U(" yüz ") : U(kAzOnes[d]) + U(" yüz ")) + r;
    }
    return r;
}

QString UpperFirst(const QString& s, bool ascii) {
    if (s.isEmpty()) return s;
    const QString first = ascii ? rtl::UpperCase(s.left(1)) : rtl::AnsiUpperCase(s.left(1));
    return first + s.mid(1);
}

// The whole-number routine shared by the whole part and the sub-unit part.
QString TrNumberWords(const QString& digits, const TTranslate& tr) {
    QString text = rtl::ReverseString(digits);
    QString result;
    for (int i = 0; !text.isEmpty(); ++i) {
        QString group = TrGroupWords(text.left(3), tr);
        text.remove(0, 3);
        // A group of zeros has no words and must get no scale name either: 1000000 is not to
        // mention "bin".
        if (i > 0 && !group.isEmpty()) {
            if (group == U("bir") && i == 1)
                group = Tr(tr, U("bin"));
            else if (i < 6)
                group += Tr(tr, U(kTrGroups[i]));
        }
        // Done on every pass, so each group starts with a capital: untranslated, 1005 gives "Beş"
        // and then "BinBeş".
        result = UpperFirst(group + result, false);
    }
    return result;
}

QString AzNumberWords(const QString& digits) {
    QString text = rtl::ReverseString(digits);
    QString result;
    for (int i = 0; !text.isEmpty(); ++i) {
        QString group = AzGroupWords(text.left(3));
        text.remove(0, 3);
        if (i > 0 && !group.isEmpty()) {
            // The group still has its leading blank here, hence the trim. One thousand is "min"
            // alone, without "bir".
            if (group.trimmed() == U("bir") && i == 1)
                group = U(" min ");
            else if (i < 6)
                group = group + u' ' + U(kAzGroups[i]);
        }
        result = UpperFirst(group + result, true);
    }
    return result;
}

// The digits of an amount of fifteen significant digits below 10^15 as its general float text writes them; false
// for any other amount.
bool FifteenDigitAmount(long double value, QString& whole, QString& frac) {
    return WrittenAsFifteenDigits(value) && WrittenDigits(value, whole, frac) && whole.size() <= 15;
}

// The digits an amount is written with: an amount of fifteen significant digits as written; a longer one with its
// whole part exact (from 10^15 on in the general float text, whose exponent form the digit reading rejects) and
// the fraction to the decimals that 15 significant digits leave it, rounded, or cut where rounding would reach
// the whole part.
void AmountDigits(long double value, QString& whole, QString& frac) {
    // A false answer can leave digits behind in both strings, so they are set afresh below.
    if (FifteenDigitAmount(value, whole, frac)) return;
    frac.clear();
    whole = QStringLiteral("0");
    if (std::isnan(value)) return;
    const long double integral = std::trunc(value);
    if (integral >= 1e15L) {
        whole = rtl::FloatToStr(double(integral), rtl::TFormatSettings::Invariant());
        return;
    }
    // The cast cannot overflow, as the integral part is below 10^15 here.
    if (integral >= 1) whole = QString::number(qint64(integral));
    // A whole part of 4 digits leaves 11 decimals. Below 1 the decimals are practically unlimited
    // and the 15 significant digits alone set the precision.
    const int decimals = integral >= 1 ? 15 - int(whole.size()) : 9999;
    if (decimals <= 0) return;
    const long double f = value - integral;
    rtl::TFloatRec rec = rtl::FloatToDecimal(f, 15, decimals);
    bool cut = false;
    // A positive exponent means the fraction was rounded up to 1. For 12345678901234.96 one
    // decimal is left and .96 would become 1.0; read again with 18 digits and cut, it gives "9"
    // and the whole part stays as it is.
    if (rec.Exponent > 0) {
        rec = rtl::FloatToDecimal(f, 18, 9999);
        cut = true;
    }
    // Even 18 digits round to 1, so the fraction is written as nines, the largest value below the
    // next whole number.
    if (rec.Exponent > 0) {
        frac = QString(decimals, u'9');
        return;
    }
    // The digits stand for 0.digits x 10^Exponent, so 0.05 comes as "5" with exponent -1 and needs
    // one zero in front.
    frac = QString(-rec.Exponent, u'0') + QString::fromLatin1(rec.Digits);
    if (cut) frac.truncate(decimals);
}

// The first ParaOran digits of the written fraction, padded with zeros (the sub-unit, truncated).
QString SubUnitDigits(const QString& fracDigits, int ParaOran) {
    if (ParaOran <= 0) return QString();
    // With two sub-unit digits, "5" becomes "50" and "129" becomes "12". An empty fraction becomes
    // "00", which has no words of its own.
    return fracDigits.left(ParaOran).leftJustified(ParaOran, u'0');
}

QString EnGroupWords(const QString& group) {
    // Padding lets a short top group be read like a full one: "7" becomes "007". A group of zeros
    // gives an empty text, which the caller tests for.
    const QString g = group.rightJustified(3, u'0');
    const int h = g[0].digitValue(), t = g[1].digitValue(), u = g[2].digitValue();
    if (h < 0 || t < 0 || u < 0)
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(group));
    const int lastTwo = t * 10 + u;
    QString r;
    if (h > 0) {
        r += U(kEnUnits[h]) + U(kEnScale[0]);
        if (lastTwo > 0) r += QStringLiteral("and ");
    }
    // 10 to 19 are looked up as one number, so 13 is "thirteen " and not a ten followed by a unit.
    if (t == 1) return r + U(kEnUnits[lastTwo]);
    if (t > 0) r += U(kEnTens[t]);
    if (u > 0) r += U(kEnUnits[u]);
    return r;
}

// 0.<digits> x 10^ParaOran > 1, decided on the decimal digits.
bool SubUnitAboveOne(const QString& fracDigits, int ParaOran) {
    if (ParaOran <= 0) return false;
    const QString d = fracDigits.leftJustified(ParaOran, u'0');
    // With two sub-unit digits, "01" is exactly one and stays singular, while "015" is one and a
    // half and counts as above one.
    const qint64 whole = d.left(ParaOran).toLongLong();
    if (whole != 1) return whole > 1;
    for (QChar c : d.mid(ParaOran))
        if (c != u'0') return true;
    return false;
}

} // namespace

// True when the general float text, read back, lands within two steps of the double. 0.1 + 0.2 is
// written as 0.3 and passes; an amount that needs more digits fails. NaN and infinity fail as
// well.
bool WrittenAsFifteenDigits(long double value) {
    const double d = double(value);
    double back = 0;
    if (!rtl::TryStrToFloat(rtl::FloatToStr(d), back)) return false;
    const double ulp = std::nextafter(std::fabs(d), HUGE_VAL) - std::fabs(d);
    return std::fabs(back - d) <= 2 * ulp;
}

// Splits the digits at the decimal point without padding the fraction. Zero succeeds with both
// strings empty; NaN and infinity return false.
bool WrittenDigits(long double value, QString& intDigits, QString& fracDigits, int maxDecimals) {
    intDigits.clear();
    fracDigits.clear();
    if (!std::isfinite(value)) return false;
    const rtl::TFloatRec rec = rtl::FloatToDecimal(value, 15, maxDecimals);
    const QString digits = QString::fromLatin1(rec.Digits);
    if (digits.isEmpty()) return true;
    if (rec.Exponent > 0) {
        // Trailing zeros are missing from the digits: 100 comes as "1" with exponent 3 and is
        // filled up to "100".
        intDigits = digits.left(rec.Exponent).leftJustified(rec.Exponent, u'0');
        fracDigits = digits.mid(rec.Exponent);
    } else {
        fracDigits = QString(-rec.Exponent, u'0') + digits;
    }
    return true;
}

// The sign is dropped, so -5 reads like 5. Untranslated, 12.5 with two sub-unit digits, "TL" and
// "Kr" gives "Oniki . TL Elli . Kr ", the trailing blank included. A part without words loses its
// currency word too.
QString SayiyiYaziyaCevir(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge,
                          const TTranslate& tr) {
    QString whole, fracDigits;
    AmountDigits(std::fabs(Sayi), whole, fracDigits);
    QString result = TrNumberWords(whole, tr);
    if (!result.isEmpty()) result += QStringLiteral(" . ") + ParaSimge + u' ';
    const QString sub = TrNumberWords(SubUnitDigits(fracDigits, ParaOran), tr);
    if (!sub.isEmpty()) result += sub + QStringLiteral(" . ") + KurusSimge + u' ';
    return result;
}

QString SayiyiYaziyaCevirAzr(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge) {
    QString whole, fracDigits;
    AmountDigits(std::fabs(Sayi), whole, fracDigits);
    QString result = AzNumberWords(whole);
    if (!result.isEmpty()) result += u' ' + ParaSimge + u' ';
    const QString sub = AzNumberWords(SubUnitDigits(fracDigits, ParaOran));
    if (!sub.isEmpty()) result += sub + u' ' + KurusSimge + u' ';
    // Runs after the currency words are added, so a "|" in those is replaced as well.
    result.replace(u'|', QChar(0x0259));
    result.replace(QStringLiteral("  "), QStringLiteral(" "));
    return result.trimmed();
}

// -1234.5 with "Dollar", "Cent" and two sub-unit digits gives "minus one thousand, two hundred and
// thirty four Dollars and fifty Cents." ParaOran only decides the plural of the sub-unit; its
// words come from the first two decimals.
QString SayiyiYaziyaCevirEng(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge,
                             const rtl::TFormatSettings& fs) {
    const bool negative = Sayi < 0;
    const long double value = std::fabs(Sayi);
    const QString error = QStringLiteral("ERROR:");
    if (!std::isfinite(value)) return error;
    // The fraction pattern writes nine decimals at most.
    constexpr int kFractionDecimals = 9;
    QString intDigits, fracDigits;
    if (FifteenDigitAmount(value, intDigits, fracDigits)) {
        fracDigits.truncate(kFractionDecimals);
        // The cut can leave nothing but zeros, as for 0.0000000001; the fraction must then be
        // empty, or a sub-unit would be written.
        while (fracDigits.endsWith(u'0'))
            fracDigits.chop(1);
    } else {
        // The number pattern holds 18 digits of the exact integral part; beyond them it writes an exponent.
        const long double integral = std::trunc(value);
        // The limit keeps the cast to qint64 in range and the groups at six, as many as kEnScale
        // has entries.
        if (integral >= 1e18L) return error;
        intDigits = integral >= 1 ? QString::number(qint64(integral)) : QString();
        // Of a longer amount, the fraction alone.
        QString fracIntDigits;
        if (!WrittenDigits(value - integral, fracIntDigits, fracDigits, kFractionDecimals)) return error;
    }
    const qint64 whole = intDigits.toLongLong();

    QString result;
    try {
        if (!intDigits.isEmpty() && intDigits.size() <= 3) {
            result = EnGroupWords(intDigits);
        } else if (!intDigits.isEmpty()) {
            // Groups of the number pattern, lowest first.
            QStringList groups;
            // Groups are cut by counting three digits from the end, so only the top one can be
            // shorter.
            for (int end = int(intDigits.size()); end > 0; end -= 3) {
                const int start = qMax(0, end - 3);
                groups.append(intDigits.mid(start, end - start));
            }
            for (int i = 0; i < groups.size(); ++i) {
                const QString w = EnGroupWords(groups[i]);
                if (i == 0)
                    result = w;
                else if (!w.isEmpty())
                    result = w + U(kEnScale[i]) + result;
            }
        }
    } catch (const std::exception&) {
        return error;
    }
    const int lastSep = result.lastIndexOf(fs.DecimalSeparator);
    // Only a separator just before the final blank goes: "one thousand, " loses its comma, "one
    // thousand, five " keeps it.
    if (lastSep >= 0 && lastSep == result.size() - 2) result.remove(lastSep, 1);
    if (!result.isEmpty()) {
        result += ParaSimge;
        if (ParaSimge.toLower() == QLatin1String("dollar") && whole > 1) result += u's';
    }
    if (!fracDigits.isEmpty()) {
        if (!result.isEmpty()) result += QStringLiteral(" and ");
        QString f = fracDigits;
        // One decimal means tenths: "5" is fifty sub-units, not five.
        if (f.size() == 1) f += u'0';
        result += EnGroupWords(f.left(2)) + KurusSimge;
        if (ParaSimge.toLower() == QLatin1String("dollar") && SubUnitAboveOne(fracDigits, ParaOran)) result += u's';
    }
    result += u'.';
    if (negative) result = QStringLiteral("minus ") + result;
    return result;
}

QString SayiyiYaziyaCevirEng(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge) {
    return SayiyiYaziyaCevirEng(Sayi, ParaOran, ParaSimge, KurusSimge, rtl::TFormatSettings::Turkish());
}

// Left-over seconds are dropped. Zero days or hours are left out but minutes are always written:
// 3600 gives "1 Saat 0 Dk.", and 59 or a negative number gives "0 Dk."
QString SureyiYaziyaCevir(int aSaniye, const TTranslate& tr) {
    QString r;
    const int days = aSaniye / 86400;
    if (days > 0) r += QString::number(days) + u' ' + Tr(tr, U("Gün")) + u' ';
    const int hours = (aSaniye % 86400) / 3600;
    if (hours > 0) r += QString::number(hours) + u' ' + Tr(tr, U("Saat")) + u' ';
    const int minutes = ((aSaniye % 86400) % 3600) / 60;
    r += (minutes > 0 ? QString::number(minutes) : QStringLiteral("0")) + u' ' + Tr(tr, U("Dk."));
    return r;
}

} // namespace general::ops
