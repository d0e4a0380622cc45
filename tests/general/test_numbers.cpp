/*
 * Tests the free functions of general::ops: rounding, tax shares, overlaps of time spans, and
 * checks on phone numbers, identity numbers, mail addresses and integers. No component or fixture
 * is needed; tables of inputs and expected results are passed straight to the functions.
 * SayiYuvarla matters most, as the amounts checked in the tax, balance and RyABS tests show the
 * same automatic rounding. The amounts returned are converted to double before they are compared.
 */
#include "TextLiteral.h"
#include "general/RyGenelU_Numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>

using namespace general::ops;

namespace {

struct RoundCase {
    double value;
    int decimals;
    int kind;
    double expected;
};

// Prints twenty digits on failure, because the stored double often lies beside the written number:
// 1.005 is held slightly below it.
void ExpectRounded(std::initializer_list<RoundCase> cases) {
    for (const RoundCase& c : cases)
        EXPECT_DOUBLE_EQ(double(SayiYuvarla(c.value, c.decimals, c.kind)), c.expected)
            << std::setprecision(20) << c.value << " at " << c.decimals << " kind " << c.kind;
}
} // namespace

TEST(SayiYuvarla, EveryModeOnValuesFromFloatColumns) {
    // The automatic mode treats a scaled fraction above 0.499 as a half for positive values:
    // 1.004995 becomes 100.4995 and rounds to 1.01, while 1.0049 becomes 100.49 and stays 1.0.
    // Down and up both cut a negative value towards zero, so -1.239 gives -1.23 twice. Kind 3 is
    // no known mode and gives 0.
    ExpectRounded({
        {2.675, 2, sydOtomatik, 2.68},    {2.674, 2, sydOtomatik, 2.67},
        {0, 2, sydOtomatik, 0},           {1.005, 2, sydOtomatik, 1.01},
        {-1.005, 2, sydOtomatik, -1.0}, // negatives round half away from zero without the tolerance
        {0.29, 2, sydOtomatik, 0.29},     {2.5, 0, sydOtomatik, 3},
        {-1.5, 0, sydOtomatik, -2},       {-1.4, 0, sydOtomatik, -1},
        {1.004995, 2, sydOtomatik, 1.01}, // above the threshold 0.499 counts as a half
        {1.0049, 2, sydOtomatik, 1.0},    {1.2349, 3, sydOtomatik, 1.235},
        {1.23449, 3, sydOtomatik, 1.234}, {-1.239, 2, sydAsagi, -1.23},
        {0.29, 2, sydAsagi, 0.29},        {1.005, 2, sydAsagi, 1.0},
        {-1.005, 2, sydAsagi, -1.0},      {1.999, 0, sydAsagi, 1},
        {1.001, 2, sydYukari, 1.01},      {1.1, 2, sydYukari, 1.1},
        {0.29, 2, sydYukari, 0.29},       {1.005, 2, sydYukari, 1.01},
        {-1.005, 2, sydYukari, -1.0},     {-1.239, 2, sydYukari, -1.23},
        {12.5, 0, sydYukari, 13},         {1.5, 2, 3, 0},
    });
}

// Down and up cut amounts of up to 15 significant digits on the digits they are written with (0.29 stays
// 0.29); longer amounts on their exact value, so that down never exceeds the input nor up falls below it.
TEST(SayiYuvarla, DownAndUpNeverCrossAnInputOfMoreThanFifteenDigits) {
    // The sum 0.1 + 0.2 is stored slightly above 0.3; taken exactly, rounding up would give 0.31.
    ExpectRounded({
        {1234567890.123456, 5, sydAsagi, 1234567890.12345},
        {1234567890.123451, 5, sydYukari, 1234567890.12346},
        {-1234567890.123456, 5, sydAsagi, -1234567890.12345},
        {-1234567890.123456, 5, sydYukari, -1234567890.12345},
        {12345678901234.96, 0, sydAsagi, 12345678901234},
        {12345678901234.56, 1, sydAsagi, 12345678901234.5},
        {99999999999999.99, 1, sydYukari, 100000000000000.0},
        {123456789012345678.0, 0, sydAsagi, 123456789012345678.0},
        // fifteen digits or fewer: the written digits
        {123456789012.345, 3, sydAsagi, 123456789012.345},
        {123456789012.345, 2, sydYukari, 123456789012.35},
        {0.3, 2, sydYukari, 0.3},
        {4.35, 2, sydAsagi, 4.35},
        // the noise of arithmetic is not a sixteenth digit
        {0.1 + 0.2, 2, sydYukari, 0.3},
        {1.1 * 3, 1, sydYukari, 3.3},
        {7.0000000000000009, 0, sydYukari, 7},
        {0.7 + 0.1, 1, sydAsagi, 0.8},
    });

    const double longer[] = {1234567890.123456,  1234567890.123451, 98765432.1234567891,
                             4503599627370495.5, 2.999999999999996, 12345678901234.96};
    for (double v : longer)
        for (int decimals : {0, 2, 5, 8})
            for (double x : {v, -v}) {
                // A value within two units in the last place of its 15-digit text is that text.
                const double noise = 2 * (std::nextafter(std::fabs(x), HUGE_VAL) - std::fabs(x));
                const double down = double(SayiYuvarla(x, decimals, sydAsagi));
                const double up = double(SayiYuvarla(x, decimals, sydYukari));
                // Down may not grow in size beyond the noise. For 2.999999999999996 the allowance
                // is about 9e-16 while 3 lies 4e-15 away, so a result of 3 would fail.
                EXPECT_LE(std::fabs(down), std::fabs(x) + noise) << std::setprecision(20) << x << " at " << decimals;
                if (x > 0) {
                    EXPECT_GE(up, x - noise) << std::setprecision(20) << x << " at " << decimals;
                } else {
                    EXPECT_LE(std::fabs(up), std::fabs(x) + noise) << std::setprecision(20) << x << " at " << decimals;
                }
            }
}

TEST(TaxOperations, VatAndWithholdingRoundAutomatically) {
    EXPECT_DOUBLE_EQ(double(KDVTutariHesapla(100, 18, 2)), 18);
    EXPECT_DOUBLE_EQ(double(KDVTutariHesapla(123.45, 8, 2)), 9.88);
    EXPECT_DOUBLE_EQ(double(KDVTutariHesapla(10.05, 10, 2)), 1.01);
    EXPECT_DOUBLE_EQ(double(KDVTutariHesapla(99.99, 18, 0)), 18);
    // alis is the tax times tev1 / tev2 and satis is the rest: 18 * 7 / 10 = 12.6 leaves 5.4. A
    // tev2 of zero or below gives 0 for both.
    const struct {
        double tax;
        int tev1, tev2;
        double alis, satis;
    } cases[] = {
        {18, 7, 10, 12.6, 5.4}, {18, 9, 10, 16.2, 1.8}, {100, 5, 10, 50, 50},
        {18, 7, 0, 0, 0},       {18, 7, -10, 0, 0},     {33.33, 2, 3, 22.22, 11.11},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(double(TevkifatHesaplaAlis(c.tax, c.tev1, c.tev2, 2)), c.alis) << c.tev1 << "/" << c.tev2;
        EXPECT_DOUBLE_EQ(double(TevkifatHesaplaSatis(c.tax, c.tev1, c.tev2, 2)), c.satis) << c.tev1 << "/" << c.tev2;
    }
}

TEST(TaxOperations, WithholdingRateText) {
    // Text without a slash counts as the second number. A part that is no whole number gives 0, as
    // 10/2 does in the last row.
    const struct {
        const char* text;
        int tev1, tev2;
    } cases[] = {{"7/10", 7, 10}, {"10", 0, 10}, {"a/10", 0, 10}, {"7/", 7, 0}, {"", 0, 0}, {"5/10/2", 5, 0}};
    for (const auto& c : cases) {
        int t1 = -1, t2 = -1;
        StringToTevkifat(S(c.text), t1, t2);
        EXPECT_EQ(t1, c.tev1) << c.text;
        EXPECT_EQ(t2, c.tev2) << c.text;
    }
}

TEST(BorcAlacakHesapla, ComparesRoundedValues) {
    // At two decimals 10.001 equals 10, so the balance is zero; at three it is the larger side.
    // Empty labels select the built-in Turkish words.
    EXPECT_EQ(BorcAlacakHesapla(10, 10.001, 2, QString(), QString(), QString()), S("Sıfır"));
    EXPECT_EQ(BorcAlacakHesapla(10, 10.001, 2, S("B"), S("A"), S("0")), S("0"));
    EXPECT_EQ(BorcAlacakHesapla(10, 5, 2, QString(), QString(), QString()), S("Borç"));
    EXPECT_EQ(BorcAlacakHesapla(5, 10, 2, S("B"), S("A"), S("0")), S("A"));
    EXPECT_EQ(BorcAlacakHesapla(10, 10.001, 3, S("B"), S("A"), S("0")), S("A"));
    const TTranslate en = [](const QString& s) { return s == S("Alacak") ? S("Credit") : s; };
    EXPECT_EQ(BorcAlacakHesapla(1, 2, 2, QString(), QString(), QString(), en), S("Credit"));
}

TEST(SmallNumberOperations, AbsFracMin) {
    EXPECT_DOUBLE_EQ(double(RyABS(-1.005, 2)), 1.0);
    // The sign is dropped after rounding: -2.675 rounds to -2.67 without the tolerance, whereas
    // 2.675 reaches 2.68.
    EXPECT_DOUBLE_EQ(double(RyABS(-2.675, 2)), 2.67);
    EXPECT_DOUBLE_EQ(double(RyABS(2.675, 2)), 2.68);
    // A tiny 1e-10 is added to these fractions, but 0 stays 0 and 123456.75 gives a plain 0.75.
    EXPECT_DOUBLE_EQ(double(RyFrac(1.5)), 0.5000000001);
    EXPECT_DOUBLE_EQ(double(RyFrac(-1.5)), 0.5000000001);
    EXPECT_DOUBLE_EQ(double(RyFrac(3)), 1e-10);
    EXPECT_DOUBLE_EQ(double(RyFrac(123456.75)), 0.75);
    EXPECT_DOUBLE_EQ(double(RyFrac(0)), 0);
    // With the flag set and a zero on one side, the larger value is expected: 5 for 0 and 5, but 0
    // for -2 and 0.
    const struct {
        double a, b;
        bool zero;
        double expected;
    } mins[] = {{3, 5, false, 3}, {0, 5, true, 5}, {0, 5, false, 0},
                {-2, 0, true, 0}, {5, 0, true, 5}, {4, 4, false, 4}};
    for (const auto& m : mins)
        EXPECT_DOUBLE_EQ(double(RyMin(m.a, m.b, m.zero)), m.expected) << m.a << "," << m.b;
}

TEST(KesisenSure, OverlapOfTwoIntervals) {
    // The overlap is the smaller end minus the larger start, never below 0: for 1-5 and 3-8 it is
    // 5 - 3 = 2. Spans that only touch give 0.
    const struct {
        double b1, e1, b2, e2, expected;
    } cases[] = {
        {1, 5, 3, 8, 2}, {3, 8, 1, 5, 2}, {1, 10, 3, 5, 2}, {3, 5, 1, 10, 2},
        {1, 3, 3, 5, 0}, {1, 2, 3, 4, 0}, {1, 4, 1, 4, 3},  {5, 8, 1, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(double(KesisenSureExt(c.b1, c.e1, c.b2, c.e2)), c.expected) << c.b1 << "-" << c.e1;
}

TEST(KesisenSure, WholeMinutesOfDates) {
    const double day = 45000;
    const auto at = [day](double hours) { return day + hours / 24; };
    EXPECT_EQ(KesisenSureInt(at(8), at(12), at(9), at(10.5)), 90);
    EXPECT_EQ(KesisenSureInt(at(8), at(10), at(10), at(12)), 0);
    EXPECT_EQ(KesisenSureInt(at(8), at(10), at(9.25), at(11)), 45);
    EXPECT_EQ(KesisenSureInt(at(9.1), at(9.3), at(8), at(12)), 12);
    EXPECT_EQ(KesisenSureInt(at(8), at(9), at(10), at(11)), 0);
}

TEST(MobileNumbers, SmsSafeText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Çağrı Şöİı ÜĞÖç", "Cagri SoIi UGOc"},
        {"a\tb\"c'd<e>f", "a b c d e f"},
        {"A & B &#38; C", "A &#38; B &#38; C"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CepTelHarfDuzelt(S(c.in)), S(c.out)) << c.in;
}

TEST(MobileNumbers, TurkishMobileForm) {
    const QString bad(12, u'?');
    // In the Turkish form, country code, leading zero and punctuation are removed and ten digits
    // starting with 5 must remain; 0212 fails on its 2.
    const struct {
        const char* in;
        bool turkish;
        QString out;
    } cases[] = {
        {"532 123 45 67", true, S("90-532-1234567")},
        {"+90 (532) 123 45 67", true, S("90-532-1234567")},
        {"0532 123 45 67", true, S("90-532-1234567")},
        {"0212 123 45 67", true, bad},
        {"5321234", true, bad},
        {"  ", true, bad},
        {"12345", true, bad},
        {"+90 (532) 123", false, S("90532123")},
        {"abc", false, bad},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CepTelKontrol(S(c.in), c.turkish), c.out) << c.in;
    EXPECT_EQ(CepTelKontrolInt(S("0532 123 45 67"), S("+90")), S("+905321234567"));
    EXPECT_EQ(CepTelKontrolInt(S("00532"), S("90")), S("900532"));
    EXPECT_EQ(CepTelKontrolInt(S("  "), S("90")), S("  "));
}

TEST(CheckTCNoA, ChecksumDigits) {
    // For 10000000146 the odd places of the first nine add up to 2 and the even ones to 0; 2 x 7 -
    // 0 = 14 gives the tenth digit 4, and the first ten digits add up to 6, the last digit.
    const struct {
        const char* no;
        bool valid;
    } cases[] = {
        {"10000000146", true},  {"23456789138", true},
        {"19090909018", true}, // 7 x 1 - 36 is negative: the tenth digit is 1
        {"19090909098", false}, {"10000000147", false},
        {"12345678901", false}, {"1000000014", false},
        {"1000000014a", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckTCNoA(S(c.no)), c.valid) << c.no;
}

TEST(ValidateEMail, AddressLists) {
    // Addresses are separated by a semicolon alone, and a blank after it or an empty last entry
    // fails the whole text. The dotless ı is refused although its capital is a plain I.
    const struct {
        const char* mail;
        bool valid;
    } cases[] = {
        {"a@b.com", true},
        {"A@B.COM", true},
        {"a@b.c", true},
        {"a@b.com;c@d.org", true},
        {"a@b.com; c@d.org", false},
        {"a@bcom", false},
        {"", false},
        {"@b.com", false},
        {"a@", false},
        {"a@b@c.com", false},
        {"a@.com", false},
        {"a@b.", false},
        {"ayşe@b.com", false},
        {"a@b.com;", false},
        {"ali(x)@b.com", false},
        {"ılık@b.com", false},
        {"a@b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateEMail(S(c.mail)), c.valid) << c.mail;
}

TEST(IsNumeric, SixtyFourBitIntegers) {
    // A blank may lead but not follow, and $ marks hexadecimal. The last number is 2 to the power
    // of 63, one more than a signed 64-bit integer holds.
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {{"123", true},  {"-5", true}, {" 12", true}, {"12 ", false},
                 {"1.5", false}, {"", false},  {"$FF", true}, {"9223372036854775808", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNumeric(S(c.text)), c.numeric) << c.text;
}
