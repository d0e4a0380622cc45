/*
 * Rounds amounts, derives tax and withholding from them, measures how far intervals overlap and
 * checks typed numbers and addresses, with functions that keep no state between calls. SayiYuvarla
 * is the core: the tax, withholding, balance and absolute value functions reach it through R,
 * which fixes the half-rounding mode, so a change there moves all their results. Its two cutting
 * modes work on decimal digits where they can and on the scaled value otherwise. Both overlap
 * functions share CommonPart and differ only in how they measure what it finds. Unusable input is
 * answered with a value such as 0, false or a row of question marks.
 */
#include "general/RyGenelU_Numbers.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"

#include <cmath>

namespace general::ops {

namespace {

// Truncation (up = false) or rounding up of a positive remainder (up = true) at `decimals` places, on the
// digits the amount is written with, so that 0.29 stays 0.29 although 0.29 x 100 is 28.99999...
long double CutWritten(long double value, int decimals, bool up) {
    QString intDigits, fracDigits;
    if (!WrittenDigits(value, intDigits, fracDigits)) return value;
    // The digits are joined without the point and the fraction is padded to full length, so the
    // number read from them is the amount times 10^decimals. For 0.29 at one place, kept is "2"
    // and a rest remains: down gives 0.2, up gives 0.3.
    const QString kept = intDigits + fracDigits.left(decimals).leftJustified(decimals, u'0');
    long double n = 0;
    for (QChar c : kept)
        n = n * 10 + c.digitValue();
    bool rest = false;
    for (QChar c : fracDigits.mid(decimals))
        if (c != u'0') rest = true;
    if (up && rest && value > 0) n += 1;
    n /= rtl::IntPower(10, decimals);
    return value < 0 ? -n : n;
}

long double R(long double v, int Ondalik) {
    return SayiYuvarla(v, Ondalik, sydOtomatik);
}

QString DigitsOnly(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9') r += c;
    return r;
}

// The index must lie inside the string; CheckTCNoA makes sure of that by testing for length 11
// before its first call.
int DigitAt(const QString& s, int i) {
    const QChar c = s[i];
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

} // namespace

// Down and up cut amounts of up to 15 significant digits on their written digits; longer amounts on their
// exact value, so that down never exceeds the input and up never falls below it beyond arithmetic noise.
long double SayiYuvarla(long double GelSayi, long double Hassasiyet, int YuvarlamaTuru) {
    if (GelSayi == 0) return 0;
    const auto written = [&] {
        return Hassasiyet == std::trunc(Hassasiyet) && Hassasiyet >= 0 && Hassasiyet <= 18 &&
               WrittenAsFifteenDigits(GelSayi);
    };
    const long double p = std::pow(10.0L, Hassasiyet);
    const long double x = GelSayi * p;
    switch (YuvarlamaTuru) {
    case sydAsagi:
        return written() ? CutWritten(GelSayi, int(Hassasiyet), false) : rtl::Int(x) / p;
    case sydYukari:
        return written() ? CutWritten(GelSayi, int(Hassasiyet), true) : (rtl::Int(x) + (rtl::Frac(x) > 0 ? 1 : 0)) / p;
    case sydOtomatik: {
        const rtl::TFormatSettings& fs = rtl::TFormatSettings::Turkish();
        // The threshold gains a nine with each decimal: 0.49 for one place, 0.499 for two. The
        // bounds keep the length of the run from going negative, as it would for zero places.
        const qint64 nines = rtl::Round(Hassasiyet) - 1;
        const QString text = QStringLiteral("0") + fs.DecimalSeparator + QStringLiteral("49") +
                             QString(int(qBound(qint64(0), nines, qint64(30))), u'9');
        const long double c = rtl::StrToFloat(text, fs);
        const long double f = rtl::Frac(x);
        // Lifts a half that binary storage left slightly short. 1.005 at two places scales to
        // 100.49999..., whose fraction lies above 0.499 and becomes 0.5; doubling and truncating
        // then adds 1, which gives 1.01.
        const long double e = (c < f && f < 0.5000000001L) ? 0.5L : f;
        return (rtl::Int(x) + rtl::Int(e * 2)) / p;
    }
    default:
        return 0;
    }
}

long double KDVTutariHesapla(long double Matrah, long double KDVOrani, int Ondalik) {
    return R(KDVOrani * (Matrah / 100), Ondalik);
}

long double TevkifatHesaplaAlis(long double KDVTutari, int Tev1, int Tev2, int Ondalik) {
    // Guards the division below; a text that StringToTevkifat could not read arrives here as 0 and
    // ends in 0 as well.
    if (Tev2 <= 0) return 0;
    return R(KDVTutari * ((long double)Tev1 / Tev2), Ondalik);
}

long double TevkifatHesaplaSatis(long double KDVTutari, int Tev1, int Tev2, int Ondalik) {
    if (Tev2 <= 0) return 0;
    // The complement of the share in TevkifatHesaplaAlis: for a tax of 100 and 7/10 that one gives
    // 70 and this one 30.
    return R(KDVTutari * (1 - (long double)Tev1 / Tev2), Ondalik);
}

void StringToTevkifat(const QString& Str, int& Tev1, int& Tev2) {
    const int slash = Str.indexOf(u'/');
    if (slash < 0) {
        Tev1 = 0;
        Tev2 = rtl::StrToIntDef(Str, 0);
        return;
    }
    Tev1 = rtl::StrToIntDef(Str.left(slash), 0);
    Tev2 = rtl::StrToIntDef(Str.mid(slash + 1), 0);
}

QString BorcAlacakHesapla(long double Deg1, long double Deg2, int Ondalik, const QString& BorcStr,
                          const QString& AlacakStr, const QString& SifirStr, const TTranslate& tr) {
    // Both sides are rounded before they are compared, so 10.004 against 10.001 at two places
    // counts as balanced. Subtracting first would leave a tiny difference and pick a side.
    const long double d = R(Deg1, Ondalik) - R(Deg2, Ondalik);
    if (d < 0) return AlacakStr.isEmpty() ? Tr(tr, QStringLiteral("Alacak")) : AlacakStr;
    if (d > 0) return BorcStr.isEmpty() ? Tr(tr, QStringLiteral("Borç")) : BorcStr;
    return SifirStr.isEmpty() ? Tr(tr, QStringLiteral("Sıfır")) : SifirStr;
}

long double RyABS(long double Value, int Ondalik) {
    return std::fabs(R(Value, Ondalik));
}

long double RyFrac(long double Value) {
    const rtl::TFormatSettings& fs = rtl::TFormatSettings::Turkish();
    // The nudge points away from zero, so a value stored a hair below its decimal form does not
    // lose its last digit. The sign is dropped further down, because only the text from the
    // separator on is read.
    const long double v = Value >= 0 ? Value + 1e-10L : Value - 1e-10L;
    const QString text = rtl::FloatToStr(double(v), fs);
    const int sep = text.indexOf(fs.DecimalSeparator);
    if (sep < 0) return 0;
    return rtl::StrToFloat(QStringLiteral("0") + text.mid(sep), fs);
}

long double RyMin(long double Value1, long double Value2, bool ZeroCnt) {
    // With ZeroCnt a zero does not win as the smaller value: 0 and 5 give 5, the greater of the
    // two.
    if (ZeroCnt && (Value1 == 0 || Value2 == 0)) return Value1 > Value2 ? Value1 : Value2;
    return Value1 < Value2 ? Value1 : Value2;
}

namespace {

// The two ends of the common part; false when the intervals do not meet.
template <class T> bool CommonPart(T b1, T e1, T b2, T e2, T& from, T& to) {
    // Touching ends count as meeting: 1 to 3 and 3 to 5 give 3 to 3, a length of 0. A reversed
    // second interval such as 8 to 3 within 1 to 10 passes the second test, so callers must expect
    // from to be greater than to.
    if (b2 <= b1 && b1 <= e2 && e2 <= e1) {
        from = b1, to = e2;
    } else if (b1 <= b2 && e2 <= e1 && b2 <= e1 && b1 <= e2) {
        from = b2, to = e2;
    } else if (b1 <= b2 && b2 <= e1 && e1 <= e2) {
        from = b2, to = e1;
    } else if (b1 == b2 && e1 == e2) {
        from = b2, to = e2;
    } else if (b2 <= b1 && e1 <= e2 && b2 <= e1 && b1 <= e2) {
        from = b1, to = e1;
    } else {
        return false;
    }
    return true;
}

} // namespace

long double KesisenSureExt(long double Baslangic1, long double Bitis1, long double Baslangic2, long double Bitis2) {
    long double from = 0, to = 0;
    if (!CommonPart(Baslangic1, Bitis1, Baslangic2, Bitis2, from, to)) return 0;
    return std::fabs(to - from);
}

int KesisenSureInt(double Baslangic1, double Bitis1, double Baslangic2, double Bitis2) {
    double from = 0, to = 0;
    if (!CommonPart(Baslangic1, Bitis1, Baslangic2, Bitis2, from, to)) return 0;
    const long double oneMs = 1.0L / 86400000.0L;
    long double early = from, late = to;
    if (early > late) std::swap(early, late);
    // Dates count in days, hence 86400. The extra millisecond makes up for differences that fall
    // just short: ten minutes held as 599.9999 seconds would otherwise truncate to 599 and report
    // 9.
    const qint64 seconds = qint64(std::trunc((late + oneMs - early) * 86400.0L));
    return int(seconds / 60);
}

QString CepTelHarfDuzelt(const QString& AStr) {
    if (AStr.isEmpty()) return AStr;
    QString r = AStr;
    static const QString blanks = QStringLiteral("\t\"'<>");
    static const QString from = QStringLiteral("ÇÖÜçöüĞğİıŞş");
    static const QString to = QStringLiteral("COUcouGgIiSs");
    for (QChar& c : r) {
        if (blanks.contains(c)) c = u' ';
        const int i = from.indexOf(c);
        // The two strings are paired by position, so a letter added to one needs its partner at
        // the same index in the other.
        if (i >= 0) c = to[i];
    }
    // Ampersands that are already encoded are parked under a marker first; otherwise the next step
    // would turn "&#38;" into "&#38;#38;".
    r.replace(QStringLiteral("&#38;"), QStringLiteral("^AMP"));
    r.replace(QStringLiteral("&"), QStringLiteral("&#38;"));
    r.replace(QStringLiteral("^AMP"), QStringLiteral("&#38;"));
    return r;
}

QString CepTelKontrol(const QString& CepTel, bool TurkceAraYuz) {
    const QString invalid(12, u'?');
    if (rtl::Trim(CepTel).isEmpty()) return invalid;
    QString d = DigitsOnly(CepTel);
    if (!TurkceAraYuz) return d.isEmpty() ? invalid : d;
    if (d.size() > 5 && d.startsWith(u'5')) d.prepend(u'0');
    if (d.size() == 11 && d.startsWith(QLatin1String("05"))) {
        // The later dash goes in first so that the earlier index still holds: 05001234567 becomes
        // 0500-1234567, then 0-500-1234567, and the 9 in front completes 90-500-1234567.
        d.insert(4, u'-');
        d.insert(1, u'-');
        return QStringLiteral("9") + d;
    }
    if (d.size() == 12 && d.startsWith(QLatin1String("905"))) {
        d.insert(5, u'-');
        d.insert(2, u'-');
        return d;
    }
    return invalid;
}

QString CepTelKontrolInt(const QString& aCepTel, const QString& aUlkeKodu) {
    if (rtl::Trim(aCepTel).isEmpty()) return aCepTel;
    QString d = DigitsOnly(aCepTel);
    // Drops one leading zero before the country code goes in front: "0500 123 45 67" with "90"
    // gives 905001234567.
    if (d.startsWith(u'0')) d.remove(0, 1);
    return aUlkeKodu + d;
}

bool CheckTCNoA(const QString& TCNo) {
    qint64 n = 0;
    if (TCNo.size() != 11 || !rtl::TryStrToInt64(TCNo, n)) return false;
    const int o = DigitAt(TCNo, 0) + DigitAt(TCNo, 2) + DigitAt(TCNo, 4) + DigitAt(TCNo, 6) + DigitAt(TCNo, 8);
    const int e = DigitAt(TCNo, 1) + DigitAt(TCNo, 3) + DigitAt(TCNo, 5) + DigitAt(TCNo, 7);
    // In C++ the remainder of a negative number is negative, so 10 is added before the second
    // remainder. For 10000000146, o is 2 and e is 0, so the tenth digit must be 4; the first ten
    // digits then add up to 6, the last digit.
    const int d10 = ((7 * o - e) % 10 + 10) % 10;
    if (DigitAt(TCNo, 9) != d10) return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += DigitAt(TCNo, i);
    return DigitAt(TCNo, 10) == sum % 10;
}

namespace {

bool ValidAddress(const QString& a) {
    if (rtl::Trim(a).isEmpty()) return false;
    const QString lower = a.toLower();
    static const QString banned = QStringLiteral(" äöüßşç[]():ğ");
    for (QChar c : banned)
        if (lower.contains(c)) return false;
    if (a.contains(u'ı')) return false;
    const int at = a.indexOf(u'@');
    if (at <= 0 || at == a.size() - 1) return false;
    const QString domain = a.mid(at + 1);
    if (domain.contains(u'@') || domain.size() < 2) return false;
    const int dot = domain.indexOf(u'.');
    return dot > 0 && dot < domain.size() - 1;
}

} // namespace

bool ValidateEMail(const QString& aMail) {
    if (aMail.isEmpty()) return false;
    // Empty parts are kept by the split, so a trailing ";" makes the whole list invalid, and so
    // does a space after a separator.
    for (const QString& a : aMail.split(u';'))
        if (!ValidAddress(a)) return false;
    return true;
}

bool IsNumeric(const QString& AValue) {
    qint64 v = 0;
    return rtl::TryStrToInt64(AValue, v);
}

} // namespace general::ops
