/*
 * Checks the rtl string routines against tables of inputs and expected results. Two kinds of case
 * folding run through the tables: UpperCase, LowerCase and CompareText touch ASCII letters only,
 * while the Ansi routines and the case-blind searching and replacing go by Turkish rules, where i
 * pairs with İ and ı with I. The loops put the current row in a SCOPED_TRACE, so a failure names
 * its input. The narrow literals become QString through its UTF-8 constructor, so the source has
 * to stay UTF-8.
 */
#include "platform/rtl/StrCase.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {
int sgn(int v) {
    // Comparisons are checked by sign alone, so a routine may return any positive or negative
    // number.
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}
} // namespace

TEST(StrCase, CaseMapping) {
    struct Case {
        // With ASCII mapping "ışık" becomes "ışıK", as k is its only ASCII letter, and "IŞIK"
        // becomes "iŞik". The Ansi columns give "IŞIK" and "ışık" for the same two inputs.
        QString in, upper, lower, ansiUpper, ansiLower;
    } cases[] = {
        {"istanbul", "ISTANBUL", "istanbul", "İSTANBUL", "istanbul"},
        {"İSTANBUL", "İSTANBUL", "İstanbul", "İSTANBUL", "istanbul"},
        {"ışık", "ışıK", "ışık", "IŞIK", "ışık"},
        {"IŞIK", "IŞIK", "iŞik", "IŞIK", "ışık"},
        {"çöğüş", "çöğüş", "çöğüş", "ÇÖĞÜŞ", "çöğüş"},
        {"Straße éà", "STRAßE éà", "straße éà", "STRAßE ÉÀ", "straße éà"},
        {"a1-_[", "A1-_[", "a1-_[", "A1-_[", "a1-_["},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(UpperCase(c.in), c.upper);
        EXPECT_EQ(LowerCase(c.in), c.lower);
        // ß has to stay one character here: "Straße" gives "STRAßE", not a longer string with SS.
        EXPECT_EQ(AnsiUpperCase(c.in), c.ansiUpper);
        EXPECT_EQ(AnsiLowerCase(c.in), c.ansiLower);
    }
}

TEST(StrCase, OrdinalAndAsciiComparison) {
    struct Case {
        QString a, b;
        // Expected signs of CompareStr and CompareText. CompareStr puts "abc" after "ABC" because
        // 'a' is 97 and 'A' is 65; a string that is a prefix of the other comes first.
        int str, text;
    } cases[] = {
        {"abc", "abc", 0, 0},  {"abc", "ABC", 1, 0},
        {"ab", "abc", -1, -1}, {"a", "_", 1, -1}, // CompareText folds to upper case: 'A' < '_' < 'a'
        {"i", "I", 1, 0},      {"ş", "Ş", 1, 1},  // only ASCII letters fold
        {"ç", "d", 1, 1},                         // code order, not the alphabet
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.a + " / " + c.b).toStdString());
        EXPECT_EQ(sgn(CompareStr(c.a, c.b)), c.str);
        EXPECT_EQ(sgn(CompareText(c.a, c.b)), c.text);
        EXPECT_EQ(SameText(c.a, c.b), c.text == 0);
    }
}

TEST(StrCase, TurkishLocaleComparison) {
    struct Case {
        QString a, b;
        // Expected signs with case counted and with case ignored. ğ is a letter of its own, so
        // "ağa" follows "aga"; â is only an accented a, so "kâr" follows "kar" but still precedes
        // "kas", where r against s decides.
        int ansiStr, ansiText;
    } cases[] = {
        {"çam", "dam", -1, -1}, // ç between c and d
        {"cam", "çam", -1, -1},
        {"ağa", "aha", -1, -1}, // ğ between g and h
        {"ağa", "aga", 1, 1},
        {"ılık", "ilik", -1, -1},   // ı before i
        {"ördek", "pamuk", -1, -1}, // ö between o and p
        {"şeker", "tuz", -1, -1},   // ş between s and t
        {"şeker", "sucuk", 1, 1},
        {"üzüm", "vişne", -1, -1}, // ü between u and v
        {"a", "A", -1, 0},         // lower case first, equal ignoring case
        {"A", "b", -1, -1},        // letters before case
        {"ŞEKER", "şeker", 1, 0},
        {"İSTANBUL", "istanbul", 1, 0},
        {"ISTANBUL", "istanbul", -1, -1}, // I is the capital of ı
        {"IŞIK", "ışık", 1, 0},
        {"kâr", "kar", 1, 1}, // an accent weighs less than a letter
        {"kâr", "kas", -1, -1},
        {"9", "a", -1, -1}, // digits before letters
        {"-", "0", -1, -1}, // punctuation before digits
        {"ab", "abc", -1, -1},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.a + " / " + c.b).toStdString());
        EXPECT_EQ(sgn(AnsiCompareStr(c.a, c.b)), c.ansiStr);
        // Swapping the arguments must flip the sign, or a sort built on this comparison would have
        // no consistent order.
        EXPECT_EQ(sgn(AnsiCompareStr(c.b, c.a)), -c.ansiStr);
        EXPECT_EQ(sgn(AnsiCompareText(c.a, c.b)), c.ansiText);
        EXPECT_EQ(AnsiSameText(c.a, c.b), c.ansiText == 0);
        EXPECT_EQ(AnsiSameStr(c.a, c.b), c.ansiStr == 0);
    }
}

TEST(StrCase, TrimAndQuotes) {
    EXPECT_EQ(Trim(QStringLiteral(" \t a b \r\n")), QStringLiteral("a b"));
    // Control characters go as well as blanks. The escape \x01 ends before the x, which is no hex
    // digit, so the input has three characters.
    EXPECT_EQ(Trim(QStringLiteral("\x01x\x1f")), QStringLiteral("x"));
    EXPECT_EQ(Trim(QStringLiteral("\u00A0x")), QStringLiteral("\u00A0x")); // no-break space is above ' '
    EXPECT_EQ(TrimLeft(QStringLiteral("  a  ")), QStringLiteral("a  "));
    EXPECT_EQ(TrimRight(QStringLiteral("  a  ")), QStringLiteral("  a"));
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());

    EXPECT_EQ(QuotedStr(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
    EXPECT_EQ(AnsiQuotedStr(QStringLiteral("a\"b"), u'"'), QStringLiteral("\"a\"\"b\""));

    // Only text that opens with the quote and also closes it is unwrapped; otherwise it comes back
    // unchanged. What follows the closing quote is dropped, so "ab"cd gives ab.
    struct Case {
        QString in, out;
    } dequoted[] = {
        {"\"ab\"", "ab"}, {"\"a\"\"b\"", "a\"b"}, {"ab", "ab"},       {"\"ab", "\"ab"},
        {"ab\"", "ab\""}, {"\"\"", ""},           {"\"ab\"cd", "ab"}, {"", ""},
    };
    for (const Case& c : dequoted) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(AnsiDequotedStr(c.in, u'"'), c.out);
    }

    // Here pos counts from 0 and must stand on the opening quote. The quoted part fills 2 to 7, so
    // pos ends at 8, on the comma.
    int pos = 2;
    EXPECT_EQ(AnsiExtractQuotedStr(QStringLiteral("x,'a''b',y"), pos, u'\''), QStringLiteral("a'b"));
    EXPECT_EQ(pos, 8);
    pos = 0;
    // Without a closing quote the rest is taken and pos ends at the length, unlike
    // AnsiDequotedStr, which returns such text untouched.
    EXPECT_EQ(AnsiExtractQuotedStr(QStringLiteral("'open"), pos, u'\''), QStringLiteral("open"));
    EXPECT_EQ(pos, 5);
}

TEST(StrCase, StringReplace) {
    struct Case {
        QString s, from, to;
        // Flags of 0 replace the first match only and respect case. Inserted text is not searched
        // again: "aa" with a to aa gives "aaaa" and stops.
        TReplaceFlags flags;
        QString out;
    } cases[] = {
        {"aXbXc", "X", "-", 0, "a-bXc"},
        {"aXbXc", "X", "-", rfReplaceAll, "a-b-c"},
        {"aXbxc", "x", "-", rfReplaceAll, "aXb-c"},
        {"aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase, "a-b-c"},
        {"aa", "a", "aa", rfReplaceAll, "aaaa"},
        {"abc", "", "x", rfReplaceAll, "abc"},
        // Ignoring case goes through the Turkish upper case: i matches İ, and I does not match i.
        {"İstanbul is", "i", "_", rfReplaceAll | rfIgnoreCase, "_stanbul _s"},
        {"İstanbul is", "I", "_", rfReplaceAll | rfIgnoreCase, "İstanbul is"},
        {"ŞİŞE şişe", "şişe", "x", rfReplaceAll | rfIgnoreCase, "x x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.s + " " + c.from).toStdString());
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.out);
    }
    EXPECT_EQ(ReplaceStr(QStringLiteral("a.b.c"), QStringLiteral("."), QStringLiteral(",")), QStringLiteral("a,b,c"));
    EXPECT_EQ(ReplaceText(QStringLiteral("Ab ab"), QStringLiteral("AB"), QStringLiteral("x")), QStringLiteral("x x"));
}

TEST(StrCase, PositionsAndCopy) {
    struct PosCase {
        QString sub, s;
        // Positions count from 1 and 0 means not found, also for an empty sub or an offset outside
        // the string. The result counts from the start of s, not from the offset: "b" in "abcb"
        // from 3 is 4.
        int offset, pos;
    } positions[] = {
        {"b", "abcb", 1, 2}, {"b", "abcb", 3, 4}, {"", "abc", 1, 0},  {"x", "abc", 1, 0},
        {"a", "abc", 0, 0},  {"c", "abc", 4, 0},  {"c", "abc", 3, 3},
    };
    for (const PosCase& c : positions) {
        SCOPED_TRACE(QString(c.sub + " in " + c.s).toStdString());
        EXPECT_EQ(PosEx(c.sub, c.s, c.offset), c.pos);
    }

    struct CopyCase {
        // An index below 1 acts as 1 without shortening the count, so 0 and -5 with count 2 both
        // give "ab". A count past the end is cut off, and a count of zero or less gives an empty
        // string.
        int index, count;
        QString out;
    } copies[] = {
        {2, 3, "bcd"}, {0, 2, "ab"}, {-5, 2, "ab"}, {5, 10, "ef"}, {7, 1, ""}, {2, -1, ""}, {2, 0, ""}, {6, 1, "f"},
    };
    for (const CopyCase& c : copies) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Copy(QStringLiteral("abcdef"), c.index, c.count), c.out);
    }
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 3), QStringLiteral("cdef"));
    EXPECT_EQ(RightStr(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(RightStr(QStringLiteral("abc"), 2), QStringLiteral("bc"));
    EXPECT_EQ(LeftStr(QStringLiteral("abc"), -1), QString());
    // Each character of the first argument is a delimiter by itself. In C:\a\b.txt the last one is
    // the dot, the seventh character counted from 1.
    EXPECT_EQ(LastDelimiter(QStringLiteral("\\."), QStringLiteral("C:\\a\\b.txt")), 7);
    EXPECT_EQ(LastDelimiter(QStringLiteral("/"), QStringLiteral("abc")), 0);
}

TEST(StrCase, StartsEndsContains) {
    // The part comes first in the Starts and Ends routines but second in the Contains ones.
    EXPECT_TRUE(StartsText(QStringLiteral("is"), QStringLiteral("İstanbul")));
    EXPECT_FALSE(StartsText(QStringLiteral("IS"), QStringLiteral("istanbul")));
    EXPECT_TRUE(EndsText(QStringLiteral("BUL"), QStringLiteral("İstanbul")));
    EXPECT_TRUE(ContainsText(QStringLiteral("İstanbul"), QStringLiteral("İST")));
    // An empty string is not contained in a text, yet below it counts as a prefix.
    EXPECT_FALSE(ContainsText(QStringLiteral("abc"), QString()));
    EXPECT_FALSE(ContainsStr(QStringLiteral("abc"), QStringLiteral("B")));
    EXPECT_TRUE(StartsStr(QString(), QStringLiteral("abc")));
    EXPECT_EQ(StringOfChar(u'-', 3), QStringLiteral("---"));
    EXPECT_EQ(DupeString(QStringLiteral("ab"), 2), QStringLiteral("abab"));
    EXPECT_EQ(ReverseString(QStringLiteral("abç")), QStringLiteral("çba"));
}
