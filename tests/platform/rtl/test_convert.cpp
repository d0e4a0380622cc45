/*
 * Pins down the conversions between values and text: rounding, number and date formatting, Format,
 * and the parsers going the other way. Most tests are tables of input and expected text run under
 * explicitly passed settings, Turkish for the tables and invariant for a few contrasts. Two kinds
 * of state are shared by the whole process, the default format settings and the clock; a test that
 * changes either must put it back. The parsers come in a Try form that reports failure, a raising
 * form, and for some types a Def form that returns a given value.
 */
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

#include <QVariant>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

const TFormatSettings& tr() {
    return TFormatSettings::Turkish();
}
const TFormatSettings& inv() {
    return TFormatSettings::Invariant();
}

// Runs `fn`, expects EConvertError and gives its message.
template <class Fn> QString convertErrorOf(Fn fn) {
    try {
        fn();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    // Returned when nothing was raised, so the comparison with the expected message fails with a
    // readable text. An exception of another type passes through and fails the test.
    return QStringLiteral("<no error>");
}

// Fixes "now" at 15 June 2024, because dates without a year and two-digit years are completed from
// the current year. TearDown runs after a failed test as well, so the fixed clock does not reach
// later tests.
class ConvertClock : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock([] { return EncodeDateTime(2024, 6, 15, 10, 0, 0, 0); });
    }
    void TearDown() override { ResetClock(); }
};

} // namespace

TEST(Convert, DefaultSettingsAreTurkish) {
    EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(DefaultFormatSettings().ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(DefaultFormatSettings().ShortDateFormat, QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(FloatToStr(12.5, inv()), QStringLiteral("12.5"));
    // Calls without a settings argument read this process-wide default, so the change shows in the
    // same call that gave "12,5" above.
    SetDefaultFormatSettings(inv());
    EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12.5"));
    // Must be set back, since tests that rely on the default settings may run after this one in
    // the same process.
    SetDefaultFormatSettings(tr());
    EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12,5"));
}

// A tie goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and the sign makes no
// difference. The last row is a genuine tie too: near 1e15 a double still holds eighths, so the
// added 0.5 is not lost.
TEST(Convert, RoundHalvesToEven) {
    struct Case {
        double x;
        qint64 r;
    } cases[] = {{2.5, 2},
                 {3.5, 4},
                 {0.5, 0},
                 {1.5, 2},
                 {-2.5, -2},
                 {-3.5, -4},
                 {-0.5, 0},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-2.6, -3},
                 {1e15 + 0.5, 1000000000000000}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.x), c.r) << c.x;
    // Trunc and Int cut toward zero, and Frac keeps the sign, so the parts add up again: -2 +
    // -0.75 = -2.75.
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_DOUBLE_EQ(double(Int(-2.75)), -2.0);
    EXPECT_DOUBLE_EQ(double(Frac(-2.75)), -0.75);
    // The result is a 64-bit integer; a value beyond its range raises and does not wrap.
    EXPECT_THROW(Round(1e30), EInvalidOp);
}

// The digit is a power of ten: 3 rounds to thousands, -2 to hundredths. The two functions part
// only on ties, where RoundTo takes the even neighbour and SimpleRoundTo goes away from zero. 2500
// at digit 3 is 2.5 thousands, giving 2000 and 3000; 1500 gives 2000 both ways because the even
// neighbour is also the farther one from zero.
TEST(Convert, RoundToAndSimpleRoundTo) {
    struct Case {
        double x;
        int digit;
        double roundTo, simple;
    } cases[] = {
        {1234567, 3, 1235000, 1235000},
        {1.234, -2, 1.23, 1.23},
        {2.5, 0, 2, 3},
        {3.5, 0, 4, 4},
        {-2.5, 0, -2, -3},
        {0.125, -2, 0.12, 0.13},
        {1.235, -2, 1.24, 1.24},
        {-1.2356, -3, -1.236, -1.236},
        {1500, 3, 2000, 2000},
        {2500, 3, 2000, 3000},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundTo(c.x, c.digit), c.roundTo) << c.x << " " << c.digit;
        EXPECT_DOUBLE_EQ(SimpleRoundTo(c.x, c.digit), c.simple) << c.x << " " << c.digit;
    }
    // Without a digit argument the rounding is to two decimals.
    EXPECT_DOUBLE_EQ(SimpleRoundTo(1.235), 1.24);
    EXPECT_EQ(Power(10, 2), 100.0);
    EXPECT_EQ(Power(2, -2), 0.25);
    EXPECT_DOUBLE_EQ(Power(4, 0.5), 2.0);
    EXPECT_EQ(Power(0, 0), 1.0);
    EXPECT_EQ(double(IntPower(10, 3)), 1000.0);
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0,3. A value with more than
// fifteen integer digits switches to an exponent: 999999999999999 prints in full, 1e15 as 1E15. On
// the small side 0.0001 is still plain and 1e-5 is not. The exponent has no plus sign and no
// padding.
TEST(Convert, FloatToStrUsesFifteenDigitsAndDelphiExponents) {
    struct Case {
        double x;
        const char* tr;
    } cases[] = {
        {0.1 + 0.2, "0,3"},
        {1e-5, "1E-5"},
        {0.0001, "0,0001"},
        {0.00012345, "0,00012345"},
        {1.5e20, "1,5E20"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {123456789012345678.0, "1,23456789012346E17"},
        {-1.5, "-1,5"},
        {0, "0"},
        {100, "100"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {-1e-10, "-1E-10"},
        {45356.5, "45356,5"},
        {1.7976931348623157e308, "1,79769313486232E308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.x, tr()), QString::fromUtf8(c.tr)) << c.x;
}

// Precision counts significant digits. The last number counts decimals for the fixed, number and
// currency formats, but exponent digits for ffExponent: 1234.5678 with 6 and 3 gives 1,23457E+003.
// When the integer part needs more digits than the precision, the exponent form takes over, as for
// 1e20 at 15 digits, or for 1234.5678 at 3 digits in the general format.
TEST(Convert, FloatToStrFFormats) {
    struct Case {
        double x;
        TFloatFormat f;
        int precision, digits;
        const char* tr;
    } cases[] = {
        {1234.5678, ffFixed, 15, 2, "1234,57"},
        {1234.5678, ffNumber, 15, 2, "1.234,57"},
        {1234567.5, ffNumber, 15, 0, "1.234.568"},
        {1234.5678, ffCurrency, 15, 2, "1.234,57 TL"},
        {-1234.5678, ffCurrency, 15, 2, "-1.234,57 TL"},
        {1234.5678, ffExponent, 6, 3, "1,23457E+003"},
        {0.00012, ffExponent, 3, 2, "1,20E-04"},
        {2.5, ffFixed, 15, 0, "3"}, // text rounding takes halves away from zero
        {-2.5, ffFixed, 15, 0, "-3"},
        {0.125, ffFixed, 15, 2, "0,13"},
        {0.5, ffFixed, 15, 0, "1"},
        {999.995, ffFixed, 15, 2, "1000,00"},
        {1e20, ffFixed, 15, 2, "1E20"}, // more integer digits than the precision
        {1234.5678, ffGeneral, 6, 0, "1234,57"},
        {1234.5678, ffGeneral, 3, 0, "1,23E3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.x, c.f, c.precision, c.digits, tr()), QString::fromUtf8(c.tr)) << c.x;
}

// An Extended value keeps up to 18 significant digits where a Double stops at 15.
TEST(Convert, ExtendedToStrFKeepsEighteenDigits) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so that row fails if the value
    // passes through one on the way. 1234567890123456789 has nineteen digits, one too many, and is
    // rounded to eighteen and given an exponent.
    struct Case {
        long double x;
        TFloatFormat f;
        int precision, digits;
        const char* tr;
    } cases[] = {
        {12.3456789012345678L, ffGeneral, 18, 0, "12,3456789012345678"},
        {12.3456789012345678L, ffGeneral, 25, 0, "12,3456789012345678"}, // 18 at most
        {123456789012345678.0L, ffGeneral, 18, 0, "123456789012345678"},
        {1234567890123456789.0L, ffGeneral, 18, 0, "1,23456789012345679E18"},
        {0.1L, ffGeneral, 18, 0, "0,1"},
        {2.125L, ffFixed, 18, 2, "2,13"},
        {9007199254740993.0L, ffFixed, 18, 0, "9007199254740993"},
        {1234.5678L, ffNumber, 18, 2, "1.234,57"},
        {1234.5678L, ffGeneral, 6, 0, "1234,57"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtendedToStrF(c.x, c.f, c.precision, c.digits, tr()), QString::fromUtf8(c.tr)) << double(c.x);
    // The same value as a Double: 15 digits.
    EXPECT_EQ(FloatToStrF(double(12.3456789012345678L), ffGeneral, 18, 0, tr()), "12,3456789012346");
}

// In the pattern 0 pads and # leaves a missing digit out, so 7 under "000" is 007 and 0 under "#"
// is nothing; surplus integer digits are printed regardless. Semicolons split it into positive,
// negative and zero sections. The zero section is chosen after rounding: 0.001 under "0.00;;'yok'"
// gives yok. An empty negative section falls back to the first one with a minus, so -7 gives
// -7,00.
TEST(Convert, FormatFloatPatterns) {
    struct Case {
        const char* format;
        double x;
        const char* tr;
    } cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0", 999.5, "1.000"},
        {",0.00", 1234.5, "1.234,50"},
        {"0.00", 0.125, "0,13"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"#", 0, ""},
        {"#,###", 0, ""},
        {"#,###", 1234567, "1.234.567"},
        {"#,###", 1e15, "1.000.000.000.000.000"},
        {"0.##", 1, "1"},
        {"0.##", 1.5, "1,5"},
        {"#.##", 0.5, ",5"},
        {".#########", 0.45, ",45"},
        {"000", 7, "007"},
        {"00", 1234, "1234"},
        {"##-##", 1234, "12-34"},
        {"0;(0)", -5, "(5)"},
        {"0.00;-0.00", -1, "-1,00"},
        {"0;(0);'sıfır'", 0, "sıfır"},
        {"0.00;;'yok'", 0.001, "yok"},
        {"0.00;;'yok'", -7, "-7,00"},
        {"'Tutar: '#,##0.00 \"TL\"", 1234.5, "Tutar: 1.234,50 TL"},
        {"0.00E+00", 1234, "1,23E+03"},
        {"0.0E-0", 0.00012, "1,2E-4"},
        {"0.0E-0", 12000, "1,2E4"},
        {"", 0.1 + 0.2, "0,3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.x, tr()), QString::fromUtf8(c.tr)) << c.format;
    // In the pattern the comma and the point are fixed symbols for grouping and decimals. The
    // characters printed come from the settings, so the same pattern gives other separators here.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891, inv()), QStringLiteral("1,234,567.89"));
}

// Precision means least digits for integers, with the sign not counted (-12 under %.5d is -00012),
// decimals for floats and most characters for strings. An explicit index moves the position for
// what follows: "%1:s %s %0:s" over a, b, c gives b, then c, then a. A star takes its number from
// the arguments before the value itself, and is plain text outside a specifier. The row with
// 9007199254740993 shows that 64-bit integers do not pass through a double.
TEST(Convert, FormatSpecifiers) {
    struct Case {
        const char* format;
        QList<TVarRec> args;
        const char* tr;
    } cases[] = {
        {"%d", {42}, "42"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.5d", {-12}, "-00012"},
        {"*%.3d", {5}, "*005"},
        {"%d", {qint64(9007199254740993LL)}, "9007199254740993"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%u", {-1}, "4294967295"},
        {"%s-%s", {"a", QStringLiteral("ğ")}, "a-ğ"},
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%1:s %s %0:s", {"a", "b", "c"}, "b c a"},
        {"%*d", {5, 42}, "   42"},
        {"%-*d|", {4, 7}, "7   |"},
        {"%.*f", {3, 1.23456}, "1,235"},
        {"%.2f", {1234.5}, "1234,50"},
        {"%f", {-0.125}, "-0,13"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%.0n", {1234567.5}, "1.234.568"},
        {"%m", {1234.5}, "1.234,50 TL"},
        {"%m", {Currency(-5)}, "-5,00 TL"},
        {"%e", {1000.0}, "1,00000000000000E+003"},
        {"%.3e", {-0.00123}, "-1,23E-003"},
        {"%g", {0.5}, "0,5"},
        {"%g", {1e-5}, "1E-5"},
        {"100%%", {}, "100%"},
        {"%.3s|%5s", {"abcdef", "ab"}, "abc|   ab"},
        {"%s", {QChar(u'Ş')}, "Ş"},
        {"%s|*_*|%d|*_*|%s", {"x", 3, "y"}, "x|*_*|3|*_*|y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args, tr()), QString::fromUtf8(c.tr)) << c.format;
    EXPECT_EQ(Format(QStringLiteral("%.2f"), {1.5}, inv()), QStringLiteral("1.50"));
    // Script values arrive as variants.
    const QList<TVarRec> fromVariants{TVarRec::FromVariant(QVariant(5)), TVarRec::FromVariant(QVariant("a")),
                                      TVarRec::FromVariant(QVariant(1.25)), TVarRec::FromVariant(QVariant(qint64(-3)))};
    // Each variant type must land in the matching argument kind, or the specifier would refuse it.
    // 1.25 at one decimal becomes 1,3, as halves go away from zero in text.
    EXPECT_EQ(Format(QStringLiteral("%d %s %.1f %d"), fromVariants, tr()), QStringLiteral("5 a 1,3 -3"));
    // A boolean is not taken as an integer, even when it arrives in a variant.
    EXPECT_THROW(Format(QStringLiteral("%d"), {TVarRec::FromVariant(QVariant(true))}, tr()), EConvertError);
}

// Argument kinds are not converted to suit the specifier, so %f refuses the integer 1 just as %d
// refuses 1.5. The message quotes the whole format string, and running out of arguments has a
// message of its own. Limits hold for a width taken from the arguments too, as the star row with
// 100000 shows.
TEST(Convert, FormatRejectsMismatchedArguments) {
    struct Case {
        const char* format;
        QList<TVarRec> args;
        const char* message;
    } cases[] = {
        {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {"12"}, "Format '%d' invalid or incompatible with argument"},
        {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
        {"%s", {1}, "Format '%s' invalid or incompatible with argument"},
        {"%s", {true}, "Format '%s' invalid or incompatible with argument"},
        {"%x", {Currency(1)}, "Format '%x' invalid or incompatible with argument"},
        {"%z", {1}, "Format '%z' invalid or incompatible with argument"},
        {"abc %", {1}, "Format 'abc %' invalid or incompatible with argument"},
        {"%d %d", {1}, "No argument for format '%d %d'"},
        {"%2:d", {1, 2}, "No argument for format '%2:d'"},
        // Widths and precisions that would fill memory.
        {"%4444444444444444444444444d",
         {0},
         "Format '%4444444444444444444444444d' invalid or incompatible with argument"},
        {"%.65536d", {1}, "Format '%.65536d' invalid or incompatible with argument"},
        {"%.99999999f", {1.5}, "Format '%.99999999f' invalid or incompatible with argument"},
        {"%*s", {100000, "a"}, "Format '%*s' invalid or incompatible with argument"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertErrorOf([&] { Format(QString::fromUtf8(c.format), c.args, tr()); }),
                  QString::fromUtf8(c.message))
            << c.format;
    // A width of 65535 is still accepted and filled, so the limit may not be lowered beneath it.
    EXPECT_EQ(Format(QStringLiteral("%65535d"), {7}, tr()).size(), 65535);
}

// Leading blanks are skipped but trailing ones are an error. Hexadecimal may start with $, 0x or x
// and covers the full 32-bit pattern, so $FFFFFFFF is -1, while the decimal 2147483648 is out of
// range. The least value is written as -2147483647 - 1 because 2147483648 is not an int literal.
TEST(Convert, StrToIntFollowsVal) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"12", true, 12},
        {" 12", true, 12},
        {"+5", true, 5},
        {"-0", true, 0},
        {"$FF", true, 255},
        {"0x1F", true, 31},
        {"x1f", true, 31},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"12 ", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"1.0", false, 0},
        {"1,0", false, 0},
        {"$", false, 0},
        {"--1", false, 0},
        {"\xd9\xa1\xd9\xa2", false, 0}, // Arabic-Indic digits
    };
    for (const auto& c : cases) {
        // The odd start value shows that a failed conversion leaves the caller's variable
        // untouched.
        int v = -99;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << c.text;
    }
    EXPECT_EQ(convertErrorOf([] { StrToInt(QStringLiteral("abc")); }),
              QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(StrToIntDef(QStringLiteral("x"), 7), 7);
    EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
    // The bit pattern is read at the width of the result: sixteen F digits make -1 here, while the
    // eight that give -1 in StrToInt are the positive 4294967295.
    EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFF")), 4294967295LL);
    // One above the largest 64-bit value counts as a failure, so the default comes back.
    EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775808"), 3), 3);
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
    EXPECT_EQ(IntToStr(qint64(1) << 40), QStringLiteral("1099511627776"));
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
    // The digit count is only a minimum. A negative number shows its full pattern, eight digits
    // for an int and sixteen for a qint64, so the argument's type decides the length.
    EXPECT_EQ(IntToHex(-1, 2), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(IntToHex(qint64(-1), 2), QStringLiteral("FFFFFFFFFFFFFFFF"));
}

// Only the decimal separator of the settings is accepted. The thousand separator is refused, so
// "1.234,5" fails although FormatFloat can print that form. Digits may be missing on one side of
// the comma, as in "-,5" and "5,", but not on both.
TEST(Convert, StrToFloatWithSettings) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1,5", true, 1.5},    {" 1,5 ", true, 1.5},  {"-,5", true, -0.5}, {"5,", true, 5},
        {"1,5E3", true, 1500}, {"1e-2", true, 0.01},  {"+2", true, 2},     {"0,1", true, 0.1},
        {"1.5", false, 0},     {"1.234,5", false, 0}, {",", false, 0},     {"1E", false, 0},
        {"", false, 0},        {"1,5x", false, 0},    {"1 5", false, 0},   {"--1", false, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v, tr()), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // The text refused under Turkish settings is valid once the point is the decimal separator.
    EXPECT_EQ(StrToFloat(QStringLiteral("1.5"), inv()), 1.5);
    EXPECT_EQ(convertErrorOf([] { StrToFloat(QStringLiteral("1.5"), tr()); }),
              QStringLiteral("'1.5' is not a valid floating point value"));
    EXPECT_EQ(StrToFloatDef(QStringLiteral("abc"), 2.5, tr()), 2.5);
    // Fifteen digits read back to the same double for these values.
    for (double x : {0.1, 12.5, 1e-5, 1.5e20, 45356.25, -987.654321})
        EXPECT_EQ(StrToFloat(FloatToStr(x, tr()), tr()), x) << x;
}

// True is -1 by default and a word only when the second argument asks for it. StrToBool reads both
// forms and ignores case, but knows no Turkish words.
TEST(Convert, BoolTexts) {
    EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
    EXPECT_EQ(BoolToStr(false), QStringLiteral("0"));
    EXPECT_EQ(BoolToStr(true, true), QStringLiteral("True"));
    EXPECT_TRUE(StrToBool(QStringLiteral("true")));
    EXPECT_TRUE(StrToBool(QStringLiteral("-1")));
    EXPECT_FALSE(StrToBool(QStringLiteral("0")));
    EXPECT_FALSE(StrToBool(QStringLiteral("FALSE")));
    EXPECT_EQ(convertErrorOf([] { StrToBool(QStringLiteral("evet")); }),
              QStringLiteral("'evet' is not a valid boolean value"));
}

// The letter m is a month unless an hour came before it, which makes it minutes; this holds in
// upper case too. Quoted text does not end that state, so in the Saat row the quoted mm is copied
// and the next one gives 05. An am/pm marker turns h to the twelve-hour clock even though it comes
// later in the pattern. "am/pm" keeps the case it is written in, while "ampm" takes its text from
// the settings. The slash prints the date separator, so d/m/yy gives 5.3.24.
TEST(Convert, FormatDateTimePatterns) {
    const TDateTime v = EncodeDateTime(2024, 3, 5, 13, 5, 9, 7); // a Tuesday
    struct Case {
        const char* format;
        const char* tr;
    } cases[] = {
        {"dd.mm.yyyy hh:nn", "05.03.2024 13:05"},
        {"dd.mm.yyyy hh:mm", "05.03.2024 13:05"}, // m after h is minutes
        {"hh:mm:ss", "13:05:09"},
        {"HH:MM:SS", "13:05:09"},
        {"mm.yyyy", "03.2024"},
        {"hh dd mm", "13 05 03"}, // a day between resets the hour context
        {"d/m/yy", "5.3.24"},
        {"ddd dddd", "Sal Salı"},
        {"mmm mmmm", "Mar Mart"},
        {"ddddd", "05.03.2024"},
        {"dddddd", "5 Mart 2024 Salı"},
        {"dd.mm.yyyy dddd", "05.03.2024 Salı"},
        {"c", "05.03.2024 13:05:09"},
        {"t|tt", "13:05|13:05:09"},
        {"z zzz", "7 007"},
        {"s ss n nn h", "9 09 5 05 13"},
        {"h:nn am/pm", "1:05 pm"},
        {"h:nn AM/PM", "1:05 PM"},
        {"hh a/p", "01 p"},
        {"h ampm", "1 ÖS"},
        {"yymmdd_hhmmss", "240305_130509"},
        {"yyyymmddhhmmsszzz", "20240305130509007"},
        {"hhmmyyyyhhmmsszzz", "13052024130509007"},
        {"dd.mm.yyyy hh:nn : ", "05.03.2024 13:05 : "},
        {"'Saat' hh \"mm\" mm", "Saat 13 mm 05"},
        {"yyyy-mm-dd\"T\"hh:nn", "2024-03-05T13:05"},
        {"", "05.03.2024 13:05:09"},
        {"y", "24"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), v, tr()), QString::fromUtf8(c.tr)) << c.format;

    // A date without a time part: "c" and DateTimeToStr then leave the time out, and hour 0 reads
    // as 12 on the twelve-hour clock.
    const TDateTime midnight = EncodeDate(2024, 3, 5);
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), midnight, tr()), QStringLiteral("05.03.2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), midnight, tr()), QStringLiteral("12 am"));
    // The same value and pattern as in the table, now with month first and slashes from the
    // invariant settings.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), v, inv()), QStringLiteral("03/05/2024 13:05:09"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, mmmm d"), v, inv()), QStringLiteral("Tuesday, March 5"));
    EXPECT_EQ(DateToStr(v, tr()), QStringLiteral("05.03.2024"));
    EXPECT_EQ(TimeToStr(v, tr()), QStringLiteral("13:05:09"));
    EXPECT_EQ(DateTimeToStr(v, tr()), QStringLiteral("05.03.2024 13:05:09"));
    EXPECT_EQ(DateTimeToStr(midnight, tr()), QStringLiteral("05.03.2024"));
    // Days and months of the Turkish names that carry letters outside ASCII.
    EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm dddd"), EncodeDate(2024, 8, 28), tr()),
              QStringLiteral("Ağustos Çarşamba"));
}

// With the clock at 2024 and a window of 50 years, two-digit years start at 1974: 74 gives 1974,
// and 73 falls before the start and becomes 2073. Blanks around the parts and a closing separator
// are accepted, but a foreign separator, a time, or a day the month does not have is refused.
TEST_F(ConvertClock, StrToDateFollowsShortDateOrderAndCenturyWindow) {
    struct Case {
        const char* text;
        int y, m, d; // y 0: not a date
    } cases[] = {
        {"05.03.2024", 2024, 3, 5},    {"5.3.2024", 2024, 3, 5},    {"  5 . 3 . 2024 ", 2024, 3, 5},
        {"05.03.2024.", 2024, 3, 5},   {"05.03", 2024, 3, 5},    // current year
        {"05.03.24", 2024, 3, 5},      {"05.03.74", 1974, 3, 5}, // 2024 - 50 is the first year of the window
        {"05.03.73", 2073, 3, 5},      {"29.02.2024", 2024, 2, 29}, {"05/03/2024", 0, 0, 0},
        {"31.02.2024", 0, 0, 0},       {"2024", 0, 0, 0},           {"", 0, 0, 0},
        {"05.03.2024 10:00", 0, 0, 0}, {"aa.bb.cccc", 0, 0, 0},     {"05.13.2024", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A value no row expects, to show that a refused text does not write to the variable.
        TDateTime v = -5;
        const bool ok = TryStrToDate(QString::fromUtf8(c.text), v, tr());
        EXPECT_EQ(ok, c.y != 0) << c.text;
        if (c.y)
            EXPECT_EQ(v, EncodeDate(c.y, c.m, c.d)) << c.text;
        else
            EXPECT_EQ(v, -5) << c.text;
    }
    EXPECT_EQ(convertErrorOf([] { StrToDate(QStringLiteral("31.02.2024"), tr()); }),
              QStringLiteral("'31.02.2024' is not a valid date"));
    // The default is returned as given, as a plain day number.
    EXPECT_EQ(StrToDateDef(QStringLiteral("x"), 7, tr()), 7);

    // The order of day, month and year is taken from the short date format: the invariant one puts
    // the month first, so 03/05 is 5 March.
    EXPECT_EQ(StrToDate(QStringLiteral("03/05/2024"), inv()), EncodeDate(2024, 3, 5));
    TFormatSettings ymd = tr();
    // The format sets the order and DateSeparator the character between the parts, so both have to
    // change for this form to read.
    ymd.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    ymd.DateSeparator = QLatin1Char('-');
    EXPECT_EQ(StrToDate(QStringLiteral("2024-03-05"), ymd), EncodeDate(2024, 3, 5));
    TFormatSettings noWindow = tr();
    // A window of 0 turns the sliding start off, and the year stays in the current century: 80
    // gives 2080, where a window of 50 would give 1980.
    noWindow.TwoDigitYearCenturyWindow = 0;
    EXPECT_EQ(StrToDate(QStringLiteral("05.03.80"), noWindow), EncodeDate(2080, 3, 5));
}

// Minutes and seconds may be left out, so "9" is nine o'clock, but a colon with nothing after it
// is refused. The marker may be English or Turkish and may stand before the time. With a marker
// the hour must fit the twelve-hour clock: 12:00 AM is midnight and 12:30 ÖS stays 12:30, while
// 13:05 PM and 0:10 AM are refused.
TEST_F(ConvertClock, StrToTimeAndStrToDateTime) {
    struct Case {
        const char* text;
        int h, n, s; // h -1: not a time
    } cases[] = {
        {"13:05", 13, 5, 0},   {"13:05:09", 13, 5, 9}, {"9", 9, 0, 0},          {" 1:05 PM", 13, 5, 0},
        {"1:05 pm", 13, 5, 0}, {"12:00 AM", 0, 0, 0},  {"12:30 ÖS", 12, 30, 0}, {"ÖÖ 11:15", 11, 15, 0},
        {"25:00", -1, 0, 0},   {"13:60", -1, 0, 0},    {"13:", -1, 0, 0},       {"13:05 PM", -1, 0, 0},
        {"0:10 AM", -1, 0, 0}, {"", -1, 0, 0},         {"13.05", -1, 0, 0},
    };
    for (const auto& c : cases) {
        TDateTime v = -5;
        EXPECT_EQ(TryStrToTime(QString::fromUtf8(c.text), v, tr()), c.h >= 0) << c.text;
        if (c.h >= 0) {
            // A time is a fraction of a day and rarely exact in binary, so it is compared with a
            // tolerance.
            EXPECT_DOUBLE_EQ(v, EncodeTime(c.h, c.n, c.s, 0)) << c.text;
        }
    }
    EXPECT_EQ(convertErrorOf([] { StrToTime(QStringLiteral("25:00"), tr()); }),
              QStringLiteral("'25:00' is not a valid time"));

    // Either part may be missing: a date alone means midnight, and a time alone gives just the day
    // fraction, with no current date added.
    EXPECT_EQ(StrToDateTime(QStringLiteral("05.03.2024 13:05:09"), tr()), EncodeDateTime(2024, 3, 5, 13, 5, 9, 0));
    EXPECT_EQ(StrToDateTime(QStringLiteral("05.03.2024"), tr()), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("13:05"), tr()), EncodeTime(13, 5, 0, 0));
    EXPECT_EQ(StrToDateTime(QStringLiteral("03/05/2024 1:05 PM"), inv()), EncodeDateTime(2024, 3, 5, 13, 5, 0, 0));
    // The message quotes the whole text, although only the part after the date is wrong.
    EXPECT_EQ(convertErrorOf([] { StrToDateTime(QStringLiteral("05.03.2024 xx"), tr()); }),
              QStringLiteral("'05.03.2024 xx' is not a valid date and time"));
    // What DateTimeToStr writes reads back.
    const TDateTime v = EncodeDateTime(2023, 12, 31, 23, 59, 58, 0);
    // The equality is exact because v has no milliseconds; the text stops at seconds and would
    // lose them.
    EXPECT_EQ(StrToDateTime(DateTimeToStr(v, tr()), tr()), v);
}
