/*
 * Exercises fixed-point money held as a 64-bit count of ten-thousandths, so raw 15000 is 1.5. The
 * checks go from exact sums through multiplication and division to the range limits and finally to
 * text in Turkish format, with a decimal comma and dots between thousands. Expected results are
 * mostly compared as raw integers, which keeps binary floating-point error out of the comparison.
 * Arithmetic ties go to the even neighbour, while the tied values formatted as text go away from
 * zero.
 */
#include "platform/rtl/Convert.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

const TFormatSettings& turkish() {
    return TFormatSettings::Turkish();
}

Currency raw(qint64 r) {
    return Currency::FromRaw(r);
}

} // namespace

TEST(Currency, AddsExactlyWhereDoublesDrift) {
    Currency sum;
    double dsum = 0;
    for (int i = 0; i < 10; ++i) {
        sum += Currency(0.1);
        dsum += 0.1;
    }
    EXPECT_EQ(sum, Currency(1));
    EXPECT_NE(dsum, 1.0);
    EXPECT_EQ(Currency(0.1).Raw(), 1000);
    EXPECT_EQ(Currency(-12.3456).Raw(), -123456);
    EXPECT_EQ(Currency(2) - Currency(0.5), Currency(1.5));
    EXPECT_EQ(-Currency(3), Currency(-3));
    EXPECT_LT(Currency(-1), Currency(0.0001));
    EXPECT_EQ(Currency(1.5).ToDouble(), 1.5);
}

TEST(Currency, MultiplyAndDivideRoundToFourDecimalsHalvesToEven) {
    struct Case {
        // In raw units the product is a * b / 10000 and the quotient a * 10000 / b, each rounded
        // once at the end. For 123456 and 25000 that gives exactly 308640, and 49382.4, which
        // becomes 49382.
        qint64 a, b, product, quotient; // raw values (x 10000)
    } cases[] = {
        {1, 5000, 0, 2},             // 0.0001 * 0.5 = 0.00005 -> 0; 0.0001 / 0.5 = 0.0002
        {3, 5000, 2, 6},             // 0.00015 -> 0.0002
        {10000, 30000, 30000, 3333}, // 1 * 3; 1 / 3 = 0.3333
        {20000, 30000, 60000, 6667}, // 2 / 3 = 0.6667
        {-10000, 30000, -30000, -3333},
        {-1, 5000, 0, -2}, // -0.00005 -> 0
        {-3, 5000, -2, -6},
        {123456, 25000, 308640, 49382}, // 12.3456 * 2.5 = 30.864; 12.3456 / 2.5 = 4.93824
    };
    for (const auto& c : cases) {
        EXPECT_EQ((raw(c.a) * raw(c.b)).Raw(), c.product) << c.a << " * " << c.b;
        EXPECT_EQ((raw(c.a) / raw(c.b)).Raw(), c.quotient) << c.a << " / " << c.b;
    }
    // 0.0001 / 2 = 0.00005 -> 0 and 0.0003 / 2 = 0.00015 -> 0.0002 (halves to even).
    EXPECT_EQ((raw(1) / Currency(2)).Raw(), 0);
    EXPECT_EQ((raw(3) / Currency(2)).Raw(), 2);
    // Raw 5 halved is 2.5 and must give 2; rounding halves up would give 3, which the case above
    // cannot reveal because 1.5 becomes 2 either way.
    EXPECT_EQ((raw(5) / Currency(2)).Raw(), 2);
}

TEST(Currency, ErrorsAtTheEdges) {
    EXPECT_THROW(MaxCurrency + raw(1), EOverflow);
    EXPECT_THROW(MinCurrency - raw(1), EOverflow);
    // The 64-bit range has one more negative value than positive, so the minimum has no
    // counterpart to negate to.
    EXPECT_THROW(-MinCurrency, EOverflow);
    EXPECT_THROW(Currency(1e300), EInvalidOp);
    EXPECT_THROW(Currency(std::nan("")), EInvalidOp);
    EXPECT_THROW(Currency(1) / Currency(0), EZeroDivide);
    EXPECT_THROW(MaxCurrency * Currency(2), EOverflow);
    // FromInt64 takes whole units and scales them by 10000, so it overflows here, whereas FromRaw
    // accepts the same number unscaled.
    EXPECT_THROW(Currency::FromInt64(std::numeric_limits<qint64>::max()), EOverflow);
}

TEST(Currency, TextConversion) {
    struct Case {
        qint64 raw;
        const char* text;
    } cases[] = {
        {15000, "1,5"},
        {12345678, "1234,5678"},
        {-1, "-0,0001"},
        {0, "0"},
        {10000000, "1000"},
        {std::numeric_limits<qint64>::max(), "922337203685477,5807"},
        {std::numeric_limits<qint64>::min(), "-922337203685477,5808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrToStr(raw(c.raw), turkish()), QString::fromUtf8(c.text)) << c.raw;
        // Parsing must restore the same raw value, including both 19-digit extremes, which a
        // detour through double could not hold exactly.
        EXPECT_EQ(StrToCurr(QString::fromUtf8(c.text), turkish()).Raw(), c.raw) << c.text;
    }
    EXPECT_EQ(CurrToStrF(Currency(1234.5), ffCurrency, 2, turkish()), QStringLiteral("1.234,50 TL"));
    EXPECT_EQ(CurrToStrF(Currency(-1234.5), ffCurrency, 2, turkish()), QStringLiteral("-1.234,50 TL"));
    EXPECT_EQ(CurrToStrF(Currency(1234.5), ffNumber, 2, turkish()), QStringLiteral("1.234,50"));
    // The tie 1234.5 becomes 1235 here, although halves to even would give 1234.
    EXPECT_EQ(CurrToStrF(Currency(1234.5), ffFixed, 0, turkish()), QStringLiteral("1235"));
    EXPECT_EQ(CurrToStrF(raw(std::numeric_limits<qint64>::max()), ffFixed, 4, turkish()),
              QStringLiteral("922337203685477,5807"));
    EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.00"), Currency(-1234.565), turkish()), QStringLiteral("-1.234,57"));
    EXPECT_EQ(Format(QStringLiteral("%.2f"), {Currency(12.345)}, turkish()), QStringLiteral("12,35"));

    EXPECT_EQ(StrToCurr(QStringLiteral(" 12,34567 "), turkish()).Raw(), 123457);
    EXPECT_EQ(StrToCurr(QStringLiteral("1,5E2"), turkish()).Raw(), 1500000);
    EXPECT_EQ(StrToCurr(QStringLiteral("0,00004"), turkish()).Raw(), 0);
    EXPECT_EQ(StrToCurr(QStringLiteral("0,00006"), turkish()).Raw(), 1);
    // The dot is not the decimal separator in these settings, so the text is rejected and the
    // default 7 comes back.
    EXPECT_EQ(StrToCurrDef(QStringLiteral("1.5"), Currency(7), turkish()), Currency(7));
    Currency c = Currency(9);
    // The largest value is 922337203685477.5807, so this whole number is just out of range; the
    // failed attempt must leave c at 9.
    EXPECT_FALSE(TryStrToCurr(QStringLiteral("922337203685478"), c, turkish()));
    EXPECT_EQ(c, Currency(9));
    try {
        StrToCurr(QStringLiteral("12a"), turkish());
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'12a' is not a valid floating point value"));
    }
}
