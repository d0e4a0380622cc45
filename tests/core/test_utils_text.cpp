// TUtils: dates, strings and numbers.

#include "core/HelperRy.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

#include <QCryptographicHash>
#include <QVariant>
#include <gtest/gtest.h>

using namespace core;
using rtl::EncodeDate;
using rtl::EncodeTime;

namespace {

// Puts other default format settings in place for one test.
class FormatSettingsScope {
public:
    // The old settings are copied in the initialiser list, before the body replaces them, so the
    // destructor has the earlier state to put back.
    explicit FormatSettingsScope(const rtl::TFormatSettings& fs) : m_old(rtl::DefaultFormatSettings()) {
        rtl::SetDefaultFormatSettings(fs);
    }
    // Restoring here also covers a test that leaves early through a failed ASSERT or an exception.
    // Otherwise later tests would format and read numbers with the wrong separators.
    ~FormatSettingsScope() { rtl::SetDefaultFormatSettings(m_old); }

private:
    // Held by value, so replacing the global defaults does not change what will be restored.
    rtl::TFormatSettings m_old;
};

} // namespace

// The expected value 0 stands for "no date". The field above 31 is taken as the year, and its
// place decides the order: 2024 first reads as year, month, day, while 2024 last reads as day,
// month, year. Fields after the third are ignored, as 2024.3.05.99 shows.
TEST(UtilsDates, StrToDateLocaleReadsBothOrdersAndRefusesTheRest) {
    const rtl::TDateTime march5 = EncodeDate(2024, 3, 5);
    struct Case {
        const char* text;
        rtl::TDateTime expected;
    } cases[] = {
        {"05.03.2024", march5},
        {"5/3/2024", march5},
        {"2024-03-05", march5},
        {"2024-03-05T10:20", march5},
        {" 5 - 3 - 2024 ", 0}, // the leading blank makes an empty first field
        {"5 3 2024", march5},
        {"05.03.24", 0}, // no field above 31: no year
        {"0.3.2024", 0}, // a field of 0
        {"5.3", 0},      // two fields only
        {"", 0},
        {"abc", 0},
        {"2024.3.05.99", march5},
        {"31.12.1999", EncodeDate(1999, 12, 31)},
        {"99999999999.1.2024", 0}, // a field that does not read counts as 0
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TUtils::StrToDateLocale(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(UtilsDates, StrToDateLocaleRaisesForImpossibleDays) {
    // Three readable fields that form no calendar day raise an error, unlike the unreadable texts
    // above, which give 0. February 2024 has 29 days.
    EXPECT_THROW(TUtils::StrToDateLocale(QStringLiteral("31.02.2024")), rtl::EConvertError);
    EXPECT_THROW(TUtils::StrToDateLocale(QStringLiteral("2024-13-01")), rtl::EConvertError);
}

TEST(UtilsDates, SerialTextsRoundTripWhateverTheDecimalSeparator) {
    const double values[] = {45000.0, 45000.5, 45357.430555555555, -1.25, 0.0001234};
    // Both separators are tried because the serial text must not depend on the user's settings: it
    // uses a point even where the defaults say comma.
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
        rtl::TFormatSettings fs = rtl::TFormatSettings::Turkish();
        fs.DecimalSeparator = sep;
        // The thousand separator takes the other character, so the two settings do not clash.
        fs.ThousandSeparator = sep == u',' ? QLatin1Char('.') : QLatin1Char(',');
        // Built inside the loop, so the previous defaults are back after each pass and also for
        // the fixed expectations below the loop.
        FormatSettingsScope scope(fs);
        for (const double v : values) {
            const QString text = TUtils::DateTimeToStr(v);
            // With 45357.430555555555, five digits stand before the point and ten remain after it.
            // The rounding error is therefore at most 5e-11 of a day, well inside the tolerance of
            // 1e-9, which is about 86 microseconds.
            EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
            // 15 significant digits: the time of day survives to far below a millisecond.
            EXPECT_NEAR(TUtils::StrToDateTime(text), v, 1e-9) << text.toStdString();
        }
    }
    EXPECT_EQ(TUtils::DateTimeToStr(45000.5), QStringLiteral("45000.5"));
    // The time is cut off, not rounded: rounding 45000.99 would give the next day, 45001.
    EXPECT_EQ(TUtils::DateToStr(45000.99), QStringLiteral("45000"));
    // Unreadable and null texts give 0 without raising, so a caller cannot tell them from the
    // serial number 0.
    EXPECT_EQ(TUtils::StrToDateTime(QStringLiteral("yarın")), 0);
    EXPECT_EQ(TUtils::StrToDateTime(QString()), 0);
}

TEST(UtilsDates, MillisecondCounts) {
    // 1.1.0001 is day 1: 30.12.1899 is day 693594.
    EXPECT_EQ(TUtils::DateTimeToMilliseconds(0), 693594LL * 86400000);
    // 45356 is the serial number of 5.3.2024, and the time part comes to 37230400 ms. The LL
    // suffix makes the multiplication 64-bit; in int the product would overflow.
    EXPECT_EQ(TUtils::DateTimeToMilliseconds(EncodeDate(2024, 3, 5) + EncodeTime(10, 20, 30, 400)),
              (693594LL + 45356) * 86400000 + ((10 * 60 + 20) * 60 + 30) * 1000 + 400);
    EXPECT_EQ(TUtils::TimeToMilliSeconds(EncodeTime(23, 59, 59, 999)), 86399999);
    // The whole days are dropped first: 45000.25 counts as a quarter of a day, which is 21600000
    // ms.
    EXPECT_EQ(TUtils::TimeToMilliSeconds(45000 + EncodeTime(6, 0, 0, 0)), 6 * 3600000);
    EXPECT_EQ(TUtils::TimeToMilliSeconds(-1.25), 6 * 3600000); // the fraction taken as positive
}

TEST(UtilsDates, RangesInclusiveAndExclusive) {
    // Equal arguments give identical doubles, so the boundary cases below compare exactly equal
    // and really test the inclusive flag.
    const auto t = [](int h, int m) { return EncodeTime(h, m, 0, 0); };
    // When start lies after end, the range wraps over midnight. From 22:00 to 2:00, 23:30 is
    // inside because it is past the start and 1:00 because it is before the end, while 12:00 is
    // neither. The flag decides for both bounds at once.
    struct TimeCase {
        double time, start, end;
        bool inclusive, expected;
    } times[] = {
        {t(23, 30), t(22, 0), t(2, 0), true, true}, // over midnight
        {t(1, 0), t(22, 0), t(2, 0), true, true},
        {t(12, 0), t(22, 0), t(2, 0), true, false},
        {t(22, 0), t(22, 0), t(2, 0), true, true},
        {t(22, 0), t(22, 0), t(2, 0), false, false},
        {t(2, 0), t(22, 0), t(2, 0), false, false},
        {t(12, 0), t(8, 0), t(17, 0), true, true},
        {t(17, 0), t(8, 0), t(17, 0), true, true},
        {t(17, 0), t(8, 0), t(17, 0), false, false},
        {t(7, 59), t(8, 0), t(17, 0), true, false},
        {45000 + t(12, 0), t(8, 0), 46000 + t(17, 0), true, true}, // the date part plays no role
    };
    for (const TimeCase& c : times)
        EXPECT_EQ(TUtils::TimeInRange(c.time, c.start, c.end, c.inclusive), c.expected)
            << c.time << " " << c.start << " " << c.end << " " << c.inclusive;

    const double d1 = EncodeDate(2024, 3, 1), d5 = EncodeDate(2024, 3, 5);
    // Both sides are cut to whole days: d5 + 0.9 becomes d5 and equals the end, so the inclusive
    // flag alone decides between this line and the next.
    EXPECT_TRUE(TUtils::DateInRange(d5 + 0.9, d1 + 0.5, d5, true)); // whole days only
    EXPECT_FALSE(TUtils::DateInRange(d5 + 0.9, d1, d5, false));
    EXPECT_FALSE(TUtils::DateInRange(d1 - 1, d1, d5, true));
    // Here the date and the time are compared together, so one minute past the end is already
    // outside.
    EXPECT_TRUE(TUtils::DateTimeInRange(d5 + t(10, 0), d5 + t(9, 0), d5 + t(10, 0), true));
    EXPECT_FALSE(TUtils::DateTimeInRange(d5 + t(10, 0), d5 + t(9, 0), d5 + t(10, 0), false));
    EXPECT_FALSE(TUtils::DateTimeInRange(d5 + t(10, 1), d5 + t(9, 0), d5 + t(10, 0), true));
}

// The digits are joined across everything between them, so s9.02.04 gives 90204. The default comes
// back when no digit is found or when the joined digits cannot be read as a 64-bit number.
TEST(UtilsStrings, DigitsAndNumbers) {
    struct Case {
        const char* text;
        int def;
        qint64 expected;
    } cases[] = {
        {"s9.02.04", 0, 90204},
        {"abc", 7, 7},
        {"", -1, -1},
        {"-12", 0, 12}, // the sign is no digit
        {"9223372036854775807", 0, Q_INT64_C(9223372036854775807)},
        {"9223372036854775808", 5, 5},  // beyond 64 bits
        {"12345678901234567890", 3, 3}, // 20 digits
        {"v\u0663\u0664", 4, 4},        // Arabic-Indic digits are digits but do not read
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUtils::StrToNumber(QString::fromUtf8(c.text), c.def), c.expected) << c.text;
    // The two removers complement each other and both count U+0663 as a digit. The escape takes
    // exactly four hex digits, so the 2 after it is a character of its own.
    EXPECT_EQ(TUtils::StrRemoveNonNumber(QString::fromUtf8("a1b\u06632")), QString::fromUtf8("1\u06632"));
    EXPECT_EQ(TUtils::StrRemoveNumber(QString::fromUtf8("a1b\u06632ç")), QStringLiteral("abç"));
}

// The delimiters form a set of single characters, not one string, and the last occurrence of any
// of them counts. Without a delimiter the whole text comes back; with one at the end, an empty
// text.
TEST(UtilsStrings, ExtractLastTakesAnyDelimiterCharacter) {
    struct Case {
        const char *text, *delimiters, *expected;
    } cases[] = {
        {"C:\\A\\B.txt", "\\", "B.txt"}, {"C:\\A\\B.txt", "\\.", "txt"},
        {"plain", "\\", "plain"},        {"ends\\", "\\", ""},
        {"a/b\\c", "/\\", "c"},          {"", ".", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUtils::ExtractLast(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiters)),
                  QString::fromUtf8(c.expected))
            << c.text;
}

// The unit rises once its limit is exceeded, not when it is reached: 1024 stays in bytes and 1025
// becomes 1 KB. KB values are rounded to whole numbers (1536 / 1024 = 1.5 gives 2), larger units
// show two decimals after a comma, and negative counts stay in bytes.
TEST(UtilsStrings, FormatBytesUnitsAndRounding) {
    struct Case {
        qint64 bytes;
        bool spaced;
        const char* expected;
    } cases[] = {
        {0, true, "0 Byte(s)"},
        {1024, true, "1024 Byte(s)"},
        {1025, true, "1 KB"},
        {1536, false, "2KB"},
        {1536, true, "2 KB"},
        {1048576, true, "1024 KB"},
        {1048577, true, "1,00 MB"},
        {1572864 + 1, false, "1,50MB"},
        {Q_INT64_C(1024) * 1024 * 1024, true, "1024,00 MB"},
        {Q_INT64_C(1024) * 1024 * 1024 + 1, true, "1,00 GB"},
        {-5, true, "-5 Byte(s)"},
        {Q_INT64_C(9223372036854775807), true, "8,00 EB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUtils::FormatBytes(c.bytes, c.spaced), QString::fromUtf8(c.expected)) << c.bytes;
}

TEST(UtilsStrings, LineBreaksAndAccelerators) {
    // CR LF counts as one break, and a lone CR or LF as one too. The order LF CR further down is
    // therefore two breaks.
    EXPECT_EQ(TUtils::EncodeLineBreak(QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("^M")),
              QStringLiteral("a^Mb^Mc^Md"));
    // Encoding also removes accelerator marks: a single ampersand goes, a doubled one becomes one.
    EXPECT_EQ(TUtils::EncodeLineBreak(QStringLiteral("&Dosya && Kayıt&"), QStringLiteral("|")),
              QStringLiteral("Dosya & Kayıt"));
    EXPECT_EQ(TUtils::EncodeLineBreak(QStringLiteral("\n\r"), QStringLiteral("#")), QStringLiteral("##"));
    EXPECT_EQ(TUtils::DecodeLineBreak(QStringLiteral("a^Mb^M"), QStringLiteral("^M")), QStringLiteral("a\r\nb\r\n"));
    // The round trip is exact here because the source uses CR LF. A lone LF would come back as CR
    // LF, since decoding writes that pair for each mark.
    EXPECT_EQ(TUtils::DecodeLineBreak(TUtils::EncodeLineBreak(QStringLiteral("x\r\ny"), QStringLiteral("^M")),
                                      QStringLiteral("^M")),
              QStringLiteral("x\r\ny"));
}

TEST(UtilsStrings, HexForms) {
    EXPECT_EQ(TUtils::BytesToHexStr(QByteArray("\x0A\xFF", 2), QStringLiteral("0x"), QStringLiteral(", ")),
              QStringLiteral("0x0A, 0xFF"));
    EXPECT_EQ(TUtils::BytesToHexStr(QByteArray(), QStringLiteral("0x"), QStringLiteral(", ")), QString());
    // Characters are written without padding: A is 41 and ş, U+015F, is 15F. The digits per
    // character vary, so the result cannot in general be split back into characters.
    EXPECT_EQ(TUtils::StringToHex(QStringLiteral("Aş")), QStringLiteral("4115F"));
    EXPECT_EQ(TUtils::HexToString(QStringLiteral("4142")), QStringLiteral("AB"));
    // Digits are taken in pairs from the left, and a single one left over makes a character by
    // itself, here 4.
    EXPECT_EQ(TUtils::HexToString(QStringLiteral("414")), QStringLiteral("A\x04"));
    EXPECT_THROW(TUtils::HexToString(QStringLiteral("4G")), rtl::EConvertError);
    EXPECT_EQ(TUtils::CombineBytes({QByteArray("ab"), QByteArray(), QByteArray("c")}), QByteArray("abc"));
}

TEST(UtilsStrings, SmallOnes) {
    EXPECT_EQ(TUtils::MakeStr(QLatin1Char('-'), 3), QStringLiteral("---"));
    EXPECT_EQ(TUtils::MakeStr(QLatin1Char('-'), 0), QString());
    // A negative count is treated like 0 and does not raise.
    EXPECT_EQ(TUtils::MakeStr(QLatin1Char('-'), -2), QString());
    EXPECT_EQ(TUtils::BoolToStr(true, QStringLiteral("Evet"), QStringLiteral("Hayır")), QStringLiteral("Evet"));
    EXPECT_EQ(TUtils::BoolToStr(false, QStringLiteral("Evet"), QStringLiteral("Hayır")), QStringLiteral("Hayır"));
}

TEST(UtilsStrings, ProgressPercent) {
    // The total comes first and the position second: 50 of 200 is 25 percent. A total of 0 raises,
    // so callers must rule it out.
    EXPECT_EQ(TUtils::ProgresCalc(200, 50), 25);
    EXPECT_EQ(TUtils::ProgresCalc(8, 1), 12); // 12.5 halves to even
    EXPECT_EQ(TUtils::ProgresCalc(8, 3), 38); // 37.5 halves to even
    EXPECT_EQ(TUtils::ProgresCalc(3, 2), 67);
    EXPECT_THROW(TUtils::ProgresCalc(0, 1), rtl::EZeroDivide);
}

TEST(UtilsStrings, Md5OfTheAnsiText) {
    // Digests of the cp1254 bytes, from the published MD5 test suite and "ş" = 0xFE.
    EXPECT_EQ(TUtils::MD5(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(TUtils::MD5(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(TUtils::MD5(123), TUtils::MD5(QStringLiteral("123")));
    // This depends on the default settings still being the Turkish ones, which is why tests that
    // change them must restore them.
    EXPECT_EQ(TUtils::MD5(1.5), TUtils::MD5(QStringLiteral("1,5"))); // numbers in the Turkish default form
    EXPECT_EQ(TUtils::MD5(QStringLiteral("ş")),
              QString::fromLatin1(QCryptographicHash::hash("\xFE", QCryptographicHash::Md5).toHex().toUpper()));
    // The letter must reach the digest as its own byte and not be folded into a plain s.
    EXPECT_NE(TUtils::MD5(QStringLiteral("ş")), TUtils::MD5(QStringLiteral("s")));
}

TEST(UtilsEnvironment, BuildSwitches) {
    // These values describe the test program itself, so a build in which IsDebug gives false fails
    // here.
    EXPECT_FALSE(TUtils::IsConsole());
    EXPECT_FALSE(TUtils::IsService());
    EXPECT_TRUE(TUtils::IsDebug());
}
