/*
 * Checks how XML Schema text turns into native values and back, and which spellings are refused
 * with ESOAPDomConvertError. The lexical:: functions are called directly on strings, while
 * TXSDecimal, TXSDateTime, TXSDate and TXSTime are fed text and asked for it again. Tables of
 * accepted and rejected spellings drive most tests, with SCOPED_TRACE naming the row that fails.
 * Conversions to and from day numbers are checked separately, in both directions.
 */
#include "platform/soap/XSTypes.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace soap;

namespace {

// value is read only when ok is true; rejected rows carry 0 as filler.
struct NumberCase {
    const char* text;
    bool ok;
    qint64 value;
};

TEST(SoapLexical, IntegersParseStrictly) {
    // Blanks are dropped at the ends but not between digits, so " 12\n" is 12 and "1 2" throws.
    // ToInteger stops at 32 bits: 2147483647 passes, one more throws.
    const NumberCase cases[] = {
        {"0", true, 0},
        {"-17", true, -17},
        {"+42", true, 42},
        {" 12\n", true, 12},
        {"2147483647", true, INT_MAX},
        {"2147483648", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"٣", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok)
            EXPECT_EQ(lexical::ToInteger(QString::fromUtf8(c.text)), c.value);
        else
            EXPECT_THROW(lexical::ToInteger(QString::fromUtf8(c.text)), ESOAPDomConvertError);
    }
    // The 64-bit limits are one apart in magnitude, so the same digits are accepted with a minus
    // sign and rejected without it.
    EXPECT_EQ(lexical::ToInt64(QStringLiteral("-9223372036854775808")), LLONG_MIN);
    EXPECT_THROW(lexical::ToInt64(QStringLiteral("9223372036854775808")), ESOAPDomConvertError);
}

TEST(SoapLexical, DoublesAndBooleans) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Infinity is accepted only in capitals, and hexadecimal floats that strtod would take are
    // refused. The finite values are exact in binary, so plain equality is enough.
    const Case cases[] = {
        {"1.5", true, 1.5},      {"-0.25", true, -0.25},    {"1e3", true, 1000}, {".5", true, 0.5}, {"5.", true, 5},
        {"INF", true, HUGE_VAL}, {"-INF", true, -HUGE_VAL}, {"1,5", false, 0},   {"inf", false, 0}, {"1e", false, 0},
        {"", false, 0},          {"0x1p3", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok)
            EXPECT_EQ(lexical::ToDouble(QString::fromUtf8(c.text)), c.value);
        else
            EXPECT_THROW(lexical::ToDouble(QString::fromUtf8(c.text)), ESOAPDomConvertError);
    }
    // NaN is unequal even to itself, hence isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(lexical::ToDouble(QStringLiteral("NaN"))));
    EXPECT_TRUE(lexical::ToBoolean(QStringLiteral("1")));
    EXPECT_FALSE(lexical::ToBoolean(QStringLiteral(" false ")));
    EXPECT_THROW(lexical::ToBoolean(QStringLiteral("True")), ESOAPDomConvertError);
    EXPECT_THROW(lexical::ToBoolean(QStringLiteral("yes")), ESOAPDomConvertError);
}

TEST(SoapLexical, NumbersIgnoreTheLocale) {
    const QLocale saved;
    // Turkish uses a decimal comma and groups thousands with dots, so locale-aware formatting
    // would turn 1234.5 into "1.234,5". The default locale is process-wide and is put back below;
    // the checks in between are EXPECT, so a failed one still reaches that line.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(lexical::FromDouble(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(lexical::FromDouble(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(lexical::FromInteger(-1234567), QStringLiteral("-1234567"));
    EXPECT_EQ(lexical::ToDouble(QStringLiteral("1234.5")), 1234.5);
    QLocale::setDefault(saved);
    EXPECT_EQ(lexical::FromDouble(-HUGE_VAL), QStringLiteral("-INF"));
}

TEST(SoapLexical, Base64IsDecodedStrictly) {
    // "AAEC" holds 00 01 02 and "/w==" holds ff. The length is given because the data starts with
    // a zero byte, which would end a C string.
    EXPECT_EQ(lexical::ToBytes(QStringLiteral("AAEC/w==")), QByteArray("\x00\x01\x02\xff", 4));
    EXPECT_EQ(lexical::ToBytes(QStringLiteral("AAEC\r\n /w==")), QByteArray("\x00\x01\x02\xff", 4));
    EXPECT_EQ(lexical::ToBytes(QString()), QByteArray());
    // In turn: an incomplete group of four, data after padding, a foreign character, one padding
    // sign short, the URL-safe alphabet, and a non-ASCII letter.
    for (const char* bad : {"AAE", "AA=C", "AA!C", "AAEC/w=", "AAEC-_==", "ÄAEC"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(lexical::ToBytes(QString::fromUtf8(bad)), ESOAPDomConvertError);
    }
    EXPECT_EQ(lexical::FromBytes(QByteArray("\x00\xff", 2)), QStringLiteral("AP8="));
}

TEST(SoapLexical, DecimalsKeepTheirText) {
    TXSDecimal d;
    EXPECT_EQ(d.DecimalString(), QStringLiteral("0"));
    // The first number has 29 digits, more than a double can hold, so it survives only if the text
    // itself is kept.
    for (const char* good : {"12345678901234567890.123456789", "-0.50", "+7", ".5", "5."}) {
        d.SetDecimalString(QString::fromLatin1(good));
        EXPECT_EQ(d.NativeToXS(), QString::fromLatin1(good));
    }
    for (const char* bad : {"1,5", "1e3", "", "-", ".", "1.2.3", "NaN"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(d.SetDecimalString(QString::fromLatin1(bad)), ESOAPDomConvertError);
    }
    // A refused text leaves the last accepted one, "5.", in place.
    EXPECT_EQ(d.NativeToXS(), QStringLiteral("5."));
}

TEST(SoapLexical, DateTimesRoundTripTheirText) {
    // The fraction keeps its written length: .5 must not come back as .500. Negative and
    // five-digit years are valid too.
    const char* dateTimes[] = {"2024-02-29T23:59:59",         "2024-01-05T08:30:00.125+03:00", "0001-01-01T00:00:00Z",
                               "2023-12-31T10:00:00.5-05:30", "-0044-03-15T12:00:00",          "12024-01-01T00:00:00"};
    for (const char* text : dateTimes) {
        SCOPED_TRACE(text);
        TXSDateTime t;
        t.XSToNative(QString::fromLatin1(text));
        EXPECT_EQ(t.NativeToXS(), QString::fromLatin1(text));
    }
    const char* malformed[] = {"2023-02-29T00:00:00",      "2024-1-05T08:30:00",        "2024-01-05 08:30:00",
                               "2024-01-05T25:00:00",      "2024-01-05T08:30:00+15:00", "2024-01-05T08:30",
                               "2024-01-05T08:30:00Zjunk", "0000-01-01T00:00:00",       "2024-01-05T08:60:00",
                               "2024-01-05T08:30:00."};
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        TXSDateTime t;
        EXPECT_THROW(t.XSToNative(QString::fromLatin1(text)), ESOAPDomConvertError);
    }
    TXSDate d;
    d.XSToNative(QStringLiteral("2024-03-01+03:00"));
    EXPECT_EQ(d.NativeToXS(), QStringLiteral("2024-03-01+03:00"));
    EXPECT_THROW(d.XSToNative(QStringLiteral("2024-03-01T00:00:00")), ESOAPDomConvertError);
    TXSTime tm;
    tm.XSToNative(QStringLiteral("13:45:07.001Z"));
    EXPECT_EQ(tm.NativeToXS(), QStringLiteral("13:45:07.001Z"));
    // The fraction is scaled to milliseconds, so ".001" is 1.
    EXPECT_EQ(tm.Millisecond(), 1);
}

TEST(SoapLexical, DateTimeAndDayNumbers) {
    struct Case {
        double value;
        const char* text;
    };
    // Day 0 is 1899-12-30 and the fraction is the time of day, counted forward even for negative
    // values: -1.25 is day -1, 1899-12-29, plus a quarter day, 06:00.
    const Case cases[] = {{0, "1899-12-30T00:00:00"},
                          {45000.5, "2023-03-15T12:00:00"},
                          {2.75, "1900-01-01T18:00:00"},
                          {-1.25, "1899-12-29T06:00:00"},
                          {45292.0 + 1.0 / 86400000, "2024-01-01T00:00:00.001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TXSDateTime t;
        t.SetAsDateTime(c.value);
        EXPECT_EQ(t.NativeToXS(), QString::fromLatin1(c.text));
        TXSDateTime back;
        back.XSToNative(QString::fromLatin1(c.text));
        // 1e-9 day is about 0.09 ms, tight enough to notice a lost millisecond.
        EXPECT_NEAR(back.AsDateTime(), c.value, 1e-9);
    }
}

} // namespace
