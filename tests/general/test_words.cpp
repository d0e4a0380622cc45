/*
 * Compares amounts written out in Turkish, Azerbaijani and English, and durations written as days,
 * hours and minutes, with the exact expected text, blanks and full stops included. Amounts go in
 * as long double straight to the functions of general::ops, and as double through TRyGenelCmp and
 * the report function QREvYaziIle, which must lead to the same words. Sub-units are cut, never
 * rounded up, in the tables here. The languages differ at the top: Turkish and Azerbaijani raise
 * EConvertError from 10^15, while English goes on to eighteen digits and then returns an error
 * text.
 */
#include "TextLiteral.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_ReportFuncs.h"
#include "general/RyGenelU_Words.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

using namespace general::ops;

namespace {

struct WordCase {
    // Literals with the L suffix keep the precision of long double; those without it bring in the
    // rounding error of a double first, as an amount from a floating-point column does.
    long double amount;
    // Number of decimal digits that make up the sub-unit: with 2, 0.05 is five; with 4, 0.1234 is
    // one thousand two hundred and thirty four.
    int paraOran;
    const char* expected;
};

} // namespace

// Each group of three digits is written without blanks and starts with a capital. 2001005 splits
// into 2, 001 and 005: "İkimilyon", then "Bin" without a "Bir" before it, then "Beş". A part that
// is zero is left out with its unit, so 0 gives an empty text, and the sign is dropped. Every unit
// is followed by a blank, which callers get as well.
TEST(SayiyiYaziyaCevir, TurkishWordsGroupsAndCapitals) {
    const WordCase cases[] = {
        {0, 2, ""},
        {2, 2, "İki . TL "},
        {11, 2, "Onbir . TL "},
        {100, 2, "Yüz . TL "},
        {123, 2, "Yüzyirmiüç . TL "},
        {234, 2, "İkiyüzotuzdört . TL "},
        {1000, 2, "Bin . TL "},
        {1234, 2, "Binİkiyüzotuzdört . TL "},
        {2001005, 2, "İkimilyonBinBeş . TL "},
        {100000, 2, "Yüzbin . TL "},
        {123.45L, 2, "Yüzyirmiüç . TL Kırkbeş . Kr "},
        {0.5L, 2, "Elli . Kr "},
        {0.05L, 2, "Beş . Kr "},
        {-123.45L, 2, "Yüzyirmiüç . TL Kırkbeş . Kr "},
        // sub-units are truncated
        {0.999L, 2, "Doksandokuz . Kr "},
        {0.055L, 2, "Beş . Kr "},
        // from floating-point columns: the digits as written decide
        {0.29, 2, "Yirmidokuz . Kr "},
        {1.01, 2, "Bir . TL Bir . Kr "},
        {5.0000001, 2, "Beş . TL "},
        {0.1234L, 4, "Binİkiyüzotuzdört . Kr "},
        {999999999999999.0L, 2,
         "DokuzyüzdoksandokuztrilyonDokuzyüzdoksandokuzmilyarDokuzyüzdoksandokuzmilyonDokuzyüzdoksandokuzbinDokuzyüzdok"
         "sandokuz . TL "},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(SayiyiYaziyaCevir(c.amount, c.paraOran, S("TL"), S("Kr")), S(c.expected)) << double(c.amount);
}

// Beyond 15 significant digits the whole part is still written digit for digit; the fraction keeps what 15
// digits leave it and is cut, not rounded, where rounding would carry into the whole part.
TEST(SayiyiYaziyaCevir, TheWholePartIsExactBeyondFifteenDigits) {
    // Fourteen whole digits leave one digit for the fraction, so .95 is cut to .9 and written as
    // ninety. Thirteen leave two, so .999 gives ninety nine and .25 stays whole. Fifteen leave
    // none, and the .9 of the last case disappears.
    const WordCase cases[] = {
        {99999999999999.95L, 2,
         "DoksandokuztrilyonDokuzyüzdoksandokuzmilyarDokuzyüzdoksandokuzmilyonDokuzyüzdoksandokuzbinDokuzyüzdoksandokuz"
         " . TL Doksan . Kr "},
        // a bit from 10^14 in double precision: written, and rounded, as 10^14
        {99999999999999.99L, 2, "Yüztrilyon . TL "},
        {1234567890123.999L, 2,
         "BirtrilyonİkiyüzotuzdörtmilyarBeşyüzaltmışyedimilyonSekizyüzdoksanbinYüzyirmiüç . TL Doksandokuz . Kr "},
        {1234567890123.25L, 2,
         "BirtrilyonİkiyüzotuzdörtmilyarBeşyüzaltmışyedimilyonSekizyüzdoksanbinYüzyirmiüç . TL Yirmibeş . Kr "},
        {999999999999999.9L, 2,
         "DokuzyüzdoksandokuztrilyonDokuzyüzdoksandokuzmilyarDokuzyüzdoksandokuzmilyonDokuzyüzdoksandokuzbinDokuzyüzdok"
         "sandokuz . TL "},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(SayiyiYaziyaCevir(c.amount, c.paraOran, S("TL"), S("Kr")), S(c.expected)) << double(c.amount);
    // The Azerbaijani text follows the same digit rule. Only the end is compared, where a lost
    // digit of the whole part or a rounded fraction would show.
    EXPECT_TRUE(SayiyiYaziyaCevirAzr(1234567890123.999L, 2, S("AZN"), S("qepik"))
                    .endsWith(S("doxsan min yüz iyirmi üç AZN doxsan doqquz qepik")))
        << SayiyiYaziyaCevirAzr(1234567890123.999L, 2, S("AZN"), S("qepik")).toStdString();
    // A carry out of .95 would turn this beginning into one hundred trillion.
    EXPECT_TRUE(
        SayiyiYaziyaCevirAzr(99999999999999.95L, 2, S("AZN"), S("qepik")).startsWith(S("doxsan doqquz trilyon")));
}

// Amounts as callers hand them over, a double, through the general component and the report function: the words
// follow the digits the amount is written with (fifteen significant digits), a sum a hair below its written value
// included; the sub-unit is still cut, not rounded.
TEST(SayiyiYaziyaCevir, DoublesAreWrittenByTheirFifteenDigitsInEveryLanguage) {
    // Being volatile, the values are read and added at run time, so the compiler cannot fold the
    // sums into constants and the rounding errors under test remain.
    volatile double seven = 0.7, six = 0.6, one = 0.1, two = 0.2, oneOne = 1.1;
    // With fifteen significant digits this reads 2.00000000000000. Cutting the binary value
    // instead would give one and ninety nine sub-units.
    const double sumToTwo = seven + six + seven; // 1.9999999999999998
    // Each amount carries both languages, so a difference in how they take their digits shows in
    // one row. The sign is one intended difference: Turkish drops it, English writes "minus".
    const struct {
        double amount;
        const char* tr;
        const char* en;
    } cases[] = {
        {12345678.12, "OnikimilyonÜçyüzkırkbeşbinAltıyüzyetmişsekiz . TL Oniki . Kr ",
         "twelve million, three hundred and forty five thousand, six hundred and seventy eight dollars and twelve "
         "cents."},
        {98765432.07, "DoksansekizmilyonYediyüzaltmışbeşbinDörtyüzotuziki . TL Yedi . Kr ",
         "ninety eight million, seven hundred and sixty five thousand, four hundred and thirty two dollars and seven "
         "cents."},
        {123456789012.34, "YüzyirmiüçmilyarDörtyüzellialtımilyonYediyüzseksendokuzbinOniki . TL Otuzdört . Kr ",
         "one hundred and twenty three billion, four hundred and fifty six million, seven hundred and eighty nine "
         "thousand, twelve dollars and thirty four cents."},
        {sumToTwo, "İki . TL ", "two dollars."},
        {-sumToTwo, "İki . TL ", "minus two dollars."},
        {one + two, "Otuz . Kr ", "thirty cents."},
        {oneOne * 3, "Üç . TL Otuz . Kr ", "three dollars and thirty cents."},
        {0.999, "Doksandokuz . Kr ", "ninety nine cents."},
        {0.055, "Beş . Kr ", "five cents."},
        {0.29, "Yirmidokuz . Kr ", "twenty nine cents."},
        {1.01, "Bir . TL Bir . Kr ", "one dollar and one cent."},
        {1000, "Bin . TL ", "one thousand dollars."},
        {0, "", "."},
        {999999999999999.0,
         "DokuzyüzdoksandokuztrilyonDokuzyüzdoksandokuzmilyarDokuzyüzdoksandokuzmilyonDokuzyüzdoksandokuzbinDokuzyüzdok"
         "sandokuz . TL ",
         "nine hundred and ninety nine trillion, nine hundred and ninety nine billion, nine hundred and ninety nine "
         "million, nine hundred and ninety nine thousand, nine hundred and ninety nine dollars."},
    };
    general::TRyGenelCmp g;
    // A named variable is needed because the report function takes the translation by address.
    const TTranslate none = [](const QString& s) { return s; };
    using report::TQREvResult;
    for (const auto& c : cases) {
        // Seventeen digits tell a sum from its neat value in the trace: 1.9999999999999998 instead
        // of 2.
        SCOPED_TRACE(QString::number(c.amount, 'g', 17).toStdString());
        EXPECT_EQ(g.SayiyiYaziyaCevir(c.amount, 2, S("TL"), S("Kr")), S(c.tr));
        EXPECT_EQ(g.SayiyiYaziyaCevirEng(c.amount, 2, S("dollar"), S("cent")), S(c.en));
        // With the amount alone the report function falls back to Turkish, TL, Kr and two sub-unit
        // digits, so its text must equal the component's.
        EXPECT_EQ(QREvYaziIle({TQREvResult::Double(c.amount)}, &none).StrResult, S(c.tr));
        // The further arguments are the unit, the sub-unit and the language code, in that order.
        EXPECT_EQ(QREvYaziIle({TQREvResult::Double(c.amount), TQREvResult::String(S("dollar")),
                               TQREvResult::String(S("cent")), TQREvResult::String(S("EN"))},
                              &none)
                      .StrResult,
                  S(c.en));
    }
    EXPECT_EQ(g.SayiyiYaziyaCevirAzr(sumToTwo, 2, S("AZN"), S("qepik")), S("iki AZN"));
    // Takes what follows the unit, so only the sub-unit part is compared; the blank in front
    // belongs to it.
    EXPECT_EQ(g.SayiyiYaziyaCevirAzr(12345678.12, 2, S("AZN"), S("qepik")).section(S("AZN"), 1), S(" on iki qepik"));
    // The limit holds for a double through the component too, and the exception passes through to
    // the caller.
    EXPECT_THROW(g.SayiyiYaziyaCevir(1e15, 2, S("TL"), S("Kr")), rtl::EConvertError);
}

// Words are translated one at a time in lower case, and the capital is set afterwards. 123 is
// looked up as "yüz", "yirmi" and "üç"; "hundred" then becomes "Hundred". Were the capital set
// first, "Yüz" would not match and the translation would be missed.
TEST(SayiyiYaziyaCevir, TurkishPassesEveryWordThroughTranslation) {
    const TTranslate upper = [](const QString& s) { return s == S("yüz") ? S("hundred") : s; };
    EXPECT_EQ(SayiyiYaziyaCevir(123, 2, S("TL"), S("Kr"), upper), S("Hundredyirmiüç . TL "));
}

// 999999999999999, the largest whole amount in the table above, fills five groups of three digits.
// One more raises an exception instead of returning incomplete words.
TEST(SayiyiYaziyaCevir, TurkishRaisesFromTenToTheFifteenth) {
    EXPECT_THROW(SayiyiYaziyaCevir(1e15L, 2, S("TL"), S("Kr")), rtl::EConvertError);
    EXPECT_THROW(SayiyiYaziyaCevirAzr(1e15L, 2, S("AZN"), S("qepik")), rtl::EConvertError);
}

// Unlike the Turkish text, words are lower case and parted by blanks, with no full stop before the
// unit and no blank at the end. One thousand is again written without "bir", and the sign is
// dropped. The two blanks in the text for 100000 are part of what is compared.
TEST(SayiyiYaziyaCevirAzr, AzerbaijaniWordsAndBlanks) {
    const WordCase cases[] = {
        {0, 2, ""},
        {123.45L, 2, "yüz iyirmi üç AZN qırx beş qepik"},
        {1000, 2, "min AZN"},
        {100000, 2, "yüz  min AZN"},
        {2000, 2, "iki min AZN"},
        {88, 2, "səksən səkkiz AZN"},
        {50.5L, 2, "əlli AZN əlli qepik"},
        {-7, 2, "yeddi AZN"},
        {0.29, 2, "iyirmi doqquz qepik"},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(SayiyiYaziyaCevirAzr(c.amount, c.paraOran, S("AZN"), S("qepik")), S(c.expected)) << double(c.amount);
    // the caller's words get "ə" as well
    EXPECT_EQ(SayiyiYaziyaCevirAzr(1, 2, S("man|t"), S("q|pik")), S("bir manət"));
}

// Groups are joined by a comma and a blank, and "and" follows a hundred within its own group, so
// 789012 ends in "thousand, twelve". Zero leaves only the full stop. With no settings passed, no
// comma is left behind when the lower groups are empty, as in "one thousand dollars."
TEST(SayiyiYaziyaCevirEng, EnglishUnderTurkishSeparators) {
    const WordCase cases[] = {
        {0, 2, "."},
        {1234567.89L, 2,
         "one million, two hundred and thirty four thousand, five hundred and sixty seven dollars and eighty nine "
         "cents."},
        {123.45L, 2, "one hundred and twenty three dollars and forty five cents."},
        {-0.5L, 2, "minus fifty cents."},
        {1000, 2, "one thousand dollars."},
        {1000000, 2, "one million dollars."},
        {105, 2, "one hundred and five dollars."},
        {12, 2, "twelve dollars."},
        {1, 2, "one dollar."},
        {0.999L, 2, "ninety nine cents."},
        // the plural follows the cents actually written
        {1.01, 2, "one dollar and one cent."},
        {2.02, 2, "two dollars and two cents."},
        {0.29, 2, "twenty nine cents."},
        {123456789012.34L, 2,
         "one hundred and twenty three billion, four hundred and fifty six million, seven hundred and eighty nine "
         "thousand, twelve dollars and thirty four cents."},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(SayiyiYaziyaCevirEng(c.amount, c.paraOran, S("dollar"), S("cent")), S(c.expected))
            << double(c.amount);
}

TEST(SayiyiYaziyaCevirEng, PluralOnlyForDollarInAnyCase) {
    // The unit is recognised whatever its case but written as given, with a small "s" added.
    EXPECT_EQ(SayiyiYaziyaCevirEng(2.5L, 2, S("DOLLAR"), S("cent")), S("two DOLLARs and fifty cents."));
    // The plural of the sub-unit depends on the unit: beside "euro" even fifty stays "cent".
    EXPECT_EQ(SayiyiYaziyaCevirEng(2.5L, 2, S("euro"), S("cent")), S("two euro and fifty cent."));
}

TEST(SayiyiYaziyaCevirEng, DecimalPointKeepsTheScaleComma) {
    // With a point as decimal separator the comma after the scale word stays, even though no group
    // follows. Under the default used in the other tests, 1000 has none.
    EXPECT_EQ(SayiyiYaziyaCevirEng(1000, 2, S("dollar"), S("cent"), rtl::TFormatSettings::Invariant()),
              S("one thousand, dollars."));
}

TEST(SayiyiYaziyaCevirEng, LargeAmountsKeepEveryDigitOfTheWholePart) {
    // The last amount lies beyond 2^53 and needs a long double wider than double; as a double it
    // would become 123456789012345680 and end in "eighty". Groups of zeros are skipped, so
    // 1000000000000001 goes from quadrillion straight to "one", with a plural because the whole
    // amount is not 1. The half after fifteen whole digits is kept here, while Turkish drops the
    // .9 in that place.
    const WordCase cases[] = {
        {1234567890123456.0L, 2,
         "one quadrillion, two hundred and thirty four trillion, five hundred and sixty seven billion, eight hundred "
         "and ninety million, one hundred and twenty three thousand, four hundred and fifty six dollars."},
        {1000000000000001.0L, 2, "one quadrillion, one dollars."},
        {999999999999999.5L, 2,
         "nine hundred and ninety nine trillion, nine hundred and ninety nine billion, nine hundred and ninety nine "
         "million, nine hundred and ninety nine thousand, nine hundred and ninety nine dollars and fifty cents."},
        {123456789012345678.0L, 2,
         "one hundred and twenty three quadrillion, four hundred and fifty six trillion, seven hundred and eighty nine "
         "billion, twelve million, three hundred and forty five thousand, six hundred and seventy eight dollars."},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(SayiyiYaziyaCevirEng(c.amount, c.paraOran, S("dollar"), S("cent")), S(c.expected))
            << double(c.amount);
}

// 10^18 has nineteen digits, one more than the longest amount written above. Infinity takes the
// same way out, and no exception is raised, so callers of the English function have to look at the
// text.
TEST(SayiyiYaziyaCevirEng, AmountsBeyondThePatternGiveError) {
    EXPECT_EQ(SayiyiYaziyaCevirEng(1e18L, 2, S("dollar"), S("cent")), S("ERROR:"));
    EXPECT_EQ(SayiyiYaziyaCevirEng(1e19L, 2, S("dollar"), S("cent")), S("ERROR:"));
    EXPECT_EQ(SayiyiYaziyaCevirEng(std::numeric_limits<long double>::infinity(), 2, S("dollar"), S("cent")),
              S("ERROR:"));
}

// 90061 seconds are 86400 + 3600 + 61, so one of each, and the last second is cut. Days and hours
// are left out when zero, but the minutes are written even as 0. A negative duration gives the
// same text as zero.
TEST(SureyiYaziyaCevir, DaysHoursMinutes) {
    const struct {
        int seconds;
        const char* expected;
    } cases[] = {
        {90061, "1 Gün 1 Saat 1 Dk."}, {3600, "1 Saat 0 Dk."},  {59, "0 Dk."},          {0, "0 Dk."}, {-90061, "0 Dk."},
        {86400, "1 Gün 0 Dk."},        {172859, "2 Gün 0 Dk."}, {7260, "2 Saat 1 Dk."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SureyiYaziyaCevir(c.seconds), S(c.expected)) << c.seconds;
    // Only the word for day is replaced; "Dk." comes back unchanged, so 86460 seconds give a text
    // mixed from both languages.
    const TTranslate en = [](const QString& s) { return s == S("Gün") ? S("Day") : s; };
    EXPECT_EQ(SureyiYaziyaCevir(86460, en), S("1 Day 1 Dk."));
}
