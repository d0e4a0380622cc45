/*
 * Checks the conversion, search, encoding and cipher functions for text by giving them fixed
 * inputs and comparing the exact results. Number settings are passed into the calls through Tr(),
 * so the decimal comma does not depend on the machine's locale. Streams are buffers in memory and
 * files go to a temporary folder, with the expected Base64 built by a separate helper. Bad input
 * has two outcomes, a default or empty result or an rtl exception, and the tests pin down which
 * function does which. They share no changing state and can run in any order.
 */
#include "TextLiteral.h"
#include "general/RyGenelU_Text.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace general::ops;

namespace {

const rtl::TFormatSettings& Tr() {
    return rtl::TFormatSettings::Turkish();
}

// Base64 of `n` letters "a": "YWFh" per three bytes, CR LF after every 57 bytes.
QString Base64OfA(int n) {
    QString r;
    // 57 bytes are 19 groups of three and make 76 characters. The break follows each full line,
    // even the last one, so the text for n = 57 ends in CR LF.
    for (int i = 0; i + 57 <= n; i += 57)
        r += QString(QStringLiteral("YWFh")).repeated(19) + QStringLiteral("\r\n");
    // What is left after the full lines has no break behind it. For n = 58 one byte remains and
    // gives "YQ=="; for n = 56 there are 18 groups and two bytes, which end in "YWE=".
    const int rest = n % 57;
    r += QString(QStringLiteral("YWFh")).repeated(rest / 3);
    if (rest % 3 == 1) r += QStringLiteral("YQ==");
    if (rest % 3 == 2) r += QStringLiteral("YWE=");
    return r;
}

} // namespace

TEST(Conversions, BooleansAndIntegers) {
    EXPECT_EQ(BooleanToStr(true, S("E"), S("H")), S("E"));
    EXPECT_EQ(BooleanToStr(false, S("E"), S("H")), S("H"));
    EXPECT_TRUE(StrToBoolean(S("Evet"), S("Evet"), S("Hayır"), false));
    EXPECT_FALSE(StrToBoolean(S("Hayır"), S("Evet"), S("Hayır"), true));
    EXPECT_TRUE(StrToBoolean(S("evet"), S("Evet"), S("Hayır"), true)); // case-sensitive: the default
    EXPECT_FALSE(StrToBoolean(S("evet"), S("Evet"), S("Hayır"), false));
    EXPECT_EQ(BooleanToInt(true, 1, 2), 1);
    EXPECT_EQ(BooleanToInt(false, 1, 2), 2);
    EXPECT_TRUE(IntToBoolean(1, 1, 0, false));
    EXPECT_FALSE(IntToBoolean(0, 1, 0, true));
    // 7 is neither the true value nor the false one, so the default decides.
    EXPECT_TRUE(IntToBoolean(7, 1, 0, true));
}

TEST(Conversions, Variants) {
    EXPECT_DOUBLE_EQ(double(VarToFloat(QVariant(), 9, Tr())), 9);
    EXPECT_DOUBLE_EQ(double(VarToFloat(QVariant(S("1,5")), 9, Tr())), 1.5);
    // Unreadable text gives the default here, while VarToInteger below throws for the same text.
    // An empty variant or blank text gives the default in both kinds of call that test it.
    EXPECT_DOUBLE_EQ(double(VarToFloat(QVariant(S("abc")), 9, Tr())), 9);
    EXPECT_DOUBLE_EQ(double(VarToFloat(QVariant(3), 9, Tr())), 3);
    EXPECT_EQ(VarToInteger(QVariant(), 5, Tr()), 5);
    EXPECT_EQ(VarToInteger(QVariant(S("  ")), 5, Tr()), 5);
    EXPECT_EQ(VarToInteger(QVariant(S("12")), 5, Tr()), 12);
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(VarToInteger(QVariant(2.5), 5, Tr()), 2);
    EXPECT_EQ(VarToInteger(QVariant(3.5), 5, Tr()), 4);
    EXPECT_THROW(VarToInteger(QVariant(S("abc")), 5, Tr()), rtl::EVariantError);
    // A value beyond 32 bits, so a narrowing step on the way would show.
    EXPECT_EQ(VarToLargeint(QVariant(S("9000000000")), 0, Tr()), Q_INT64_C(9000000000));
    EXPECT_EQ(VarToLargeint(QVariant(), 7, Tr()), 7);
    EXPECT_THROW(VarToLargeint(QVariant(S("x")), 0, Tr()), rtl::EVariantError);
    EXPECT_EQ(RyIfThenV(true, 1, S("b")), QVariant(1));
    EXPECT_EQ(RyIfThenV(false, 1, S("b")), QVariant(S("b")));
}

TEST(TextOperations, CaseListsAndItems) {
    // Turkish pairs: dotted i belongs to İ and dotless ı to I, so the usual i/I mapping would fail
    // here.
    EXPECT_EQ(RyUpperCase(S("istanbul ılık")), S("İSTANBUL ILIK"));
    EXPECT_EQ(RyLowerCase(S("IŞIK İZ")), S("ışık iz"));
    EXPECT_TRUE(RyIn(S("b"), {S("a"), S("b")}));
    EXPECT_FALSE(RyIn(S("B"), {S("a"), S("b")}));
    EXPECT_FALSE(RyIn(S("a"), {}));
    EXPECT_TRUE(StringEmpty(S(" \t ")));
    EXPECT_FALSE(StringEmpty(S(" x ")));
    // Empty parts at the ends are kept, but an empty text has no parts at all.
    EXPECT_EQ(SplitString(S(",a,"), S(",")), (QStringList{QString(), S("a"), QString()}));
    // Each character of the second argument separates on its own.
    EXPECT_EQ(SplitString(S("a;b,c"), S(";,")), (QStringList{S("a"), S("b"), S("c")}));
    EXPECT_TRUE(SplitString(QString(), S(",")).isEmpty());
    // Items count from 1 and are trimmed; positions 0 and 4 lie outside and give an empty text.
    EXPECT_EQ(GetValueItems(S("a; b ;c"), 2, S(";")), S("b"));
    EXPECT_EQ(GetValueItems(S("a; b ;c"), 4, S(";")), QString());
    EXPECT_EQ(GetValueItems(S("a; b ;c"), 0, S(";")), QString());
    // A separator of two characters does not split here: item 1 is the whole text, trimmed.
    EXPECT_EQ(GetValueItems(S(" a;;b "), 1, S(";;")), S("a;;b"));
    // The text is divided at the last space: 1 gives what stands before it, 2 the last word. A
    // single word gives an empty text for both.
    EXPECT_EQ(AdSoyadAyir(S("Ali Veli Yılmaz"), 1), S("Ali Veli"));
    EXPECT_EQ(AdSoyadAyir(S("Ali Veli Yılmaz"), 2), S("Yılmaz"));
    EXPECT_EQ(AdSoyadAyir(S("Ali"), 1), QString());
    EXPECT_EQ(AdSoyadAyir(S("Ali"), 2), QString());
    // The lowest byte of the number is red, so the bytes appear reversed in the HTML form:
    // 0x123456 becomes 56, 34, 12.
    EXPECT_EQ(ColorToHTML(0x0000FF), S("#FF0000"));
    EXPECT_EQ(ColorToHTML(0x123456), S("#563412"));
}

TEST(TextOperations, FixedArrayOfHundred) {
    std::array<QString, 100> a;
    a[0] = S("x");
    a[2] = S("y");
    // With false the texts go into free places in order. Places 0 and 2 are taken, so p lands in 1
    // and q in 3. With true the array is emptied first.
    SetStringArrayYuz(a, {S("p"), S("q")}, false);
    EXPECT_EQ(a[1], S("p"));
    EXPECT_EQ(a[3], S("q"));
    SetStringArrayYuz(a, {S("r")}, true);
    EXPECT_EQ(a[0], S("r"));
    EXPECT_TRUE(a[1].isEmpty());
    QStringList many;
    for (int i = 0; i < 105; ++i)
        many << QString::number(i);
    // 105 texts for 100 places: the last one stored is "99", and the remaining five are dropped.
    SetStringArrayYuz(a, many, true);
    EXPECT_EQ(a[99], S("99"));
}

TEST(TextOperations, RandomStringIsMd5OfTimeAndNumber) {
    const double now = rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(14, 7, 9, 123);
    const QByteArray expected =
        QCryptographicHash::hash(QByteArrayLiteral("1407202414070912342"), QCryptographicHash::Md5).toHex().toUpper();
    // Time and number are arguments, not read inside the function, which makes the result
    // repeatable.
    EXPECT_EQ(GenerateRandomString(now, 42), QString::fromLatin1(expected));
}

TEST(TextBlocks, GetDeleteSet) {
    const QString text = S("x\r\n<[A]>\r\n1\r\n2\r\n</[A]>\r\ny");
    EXPECT_EQ(StringGetPart(text, S("A")), S("1\r\n2"));
    // The block name is found without regard to case, and the next line shows that LF alone also
    // ends a line.
    EXPECT_EQ(StringGetPart(text, S("a")), S("1\r\n2"));
    EXPECT_EQ(StringGetPart(S("x\n<[A]>\n1\n</[A]>\n"), S("A")), S("1"));
    EXPECT_EQ(StringDeletePart(text, S("A")), S("x\r\ny\r\n"));
    // Setting removes the old block and appends the new one, so it moves behind "y", which gains a
    // line break.
    EXPECT_EQ(StringSetPart(text, S("A"), S("3")), S("x\r\ny\r\n<[A]>\r\n3\r\n</[A]>\r\n"));
    EXPECT_EQ(StringSetPart(S("x"), S("B"), S("v")), S("x\r\n<[B]>\r\nv\r\n</[B]>\r\n"));
    // only the closing marker, or the closing marker first: no block
    const QString closingOnly = S("x\n</[A]>\n");
    EXPECT_EQ(StringGetPart(closingOnly, S("A")), QString());
    EXPECT_EQ(StringDeletePart(closingOnly, S("A")), closingOnly);
    EXPECT_EQ(StringGetPart(S("</[A]>\r\n1\r\n<[A]>"), S("A")), QString());
}

TEST(TextOperations, NumericSort) {
    rtl::TStringList list;
    // Compared as text, "10" would come before "9"; the comma in "1,5" must be read as the decimal
    // mark.
    for (const char* s : {"10", "9", "1,5", "-2"})
        list.Add(S(s));
    StringListExtendedSort(list, Tr());
    EXPECT_EQ(list.Text(), S("-2\r\n1,5\r\n9\r\n10\r\n"));
    list.Add(S("abc"));
    // One entry that is not a number makes the whole sort throw.
    EXPECT_THROW(StringListExtendedSort(list, Tr()), rtl::EConvertError);
}

TEST(SearchScore, ScoresByOrderDistanceAndWordStarts) {
    // The rows fit points per search letter, summed, times 100 and divided by the search length. A
    // word start gives 2, a letter right after the previous match 1, a later one 1 over the
    // distance. "AKA" in ANKARA is 2 + 1/2 + 1 = 3.5, so 350/3. For "ISTANBUL ANKARA" the A and N
    // are already taken from ISTANBUL, 1 each, and K seven places on adds 1/7.
    const struct {
        const char* source;
        const char* search;
        double score;
    } cases[] = {
        {"ANKARA", "", 100},
        {"ANKARA", "ANK", 400.0 / 3},
        {"ANKARA", "AKA", 350.0 / 3},
        {"ISTANBUL ANKARA", "ANK", (2 + 1.0 / 7) * 100 / 3},
        {"AHMET YILMAZ", "A Y", 500.0 / 3},
        {"ABC", "AX", 100},
        {"XYZ", "A", 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(double(StringSearchScoreBase(S(c.source), S(c.search))), c.score, 1e-9)
            << c.source << "/" << c.search;
}

TEST(SearchScore, ListSortedFilteredAndCut) {
    rtl::TStringList source;
    source.AddObject(S("İSTANBUL=34"), 34);
    // The part after "=" does not reach the result, but the object does: 6 stays with "ankara"
    // when sorting moves it to the front.
    source.AddObject(S("ankara=6"), 6);
    source.AddObject(S("Antalya"), 7);
    source.AddObject(S("izmir"), 35);
    rtl::TStringList dest;
    dest.Add(S("old"));
    // The last two arguments are the lowest score and the greatest count. 0 turns both limits off,
    // so even izmir, which contains neither letter, is listed.
    StringSearchScoreList(source, dest, S("an"), 0, 0);
    EXPECT_EQ(dest.Text(), S("ankara\r\nAntalya\r\nİSTANBUL\r\nizmir\r\n"));
    EXPECT_EQ(dest.Objects(0), QVariant(6));
    EXPECT_EQ(dest.Objects(2), QVariant(34));
    StringSearchScoreList(source, dest, S("an"), 100, 0);
    EXPECT_EQ(dest.Text(), S("ankara\r\nAntalya\r\n"));
    // İSTANBUL matches inside the word and not at its start; its score passes the limit 50 but not
    // 100.
    StringSearchScoreList(source, dest, S("an"), 50, 0);
    EXPECT_EQ(dest.Count(), 3);
    StringSearchScoreList(source, dest, S("an"), 0, 1);
    EXPECT_EQ(dest.Text(), S("ankara\r\n"));
}

// Works on cp1254 bytes, so ç is the single byte e7. A space becomes "+" and the digits are
// written small.
TEST(Encodings, HtmlFormEncoding) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"a b&c=ç", "a+b%26c%3d%e7"},
        {"!$'()*-.@_", "!$'()*-.@_"},
        {"~/ı", "%7e%2f%fd"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HttpEncode(S(c.plain)), S(c.encoded)) << c.plain;
        EXPECT_EQ(HttpDecode(S(c.encoded)), S(c.plain)) << c.encoded;
    }
    // Decoding also accepts capital digits, and a doubled percent sign stands for one.
    EXPECT_EQ(HttpDecode(S("A%3DB")), S("A=B"));
    EXPECT_EQ(HttpDecode(S("100%%")), S("100%"));
    for (const char* bad : {"%G1", "%4", "abc%"})
        EXPECT_THROW(HttpDecode(S(bad)), rtl::EConvertError) << bad;
}

TEST(Encodings, UrlEncoding) {
    // Unlike the form encoding this uses UTF-8, so ç takes two bytes, writes a space as %20 and
    // encodes "-" and "_" as well.
    EXPECT_EQ(UrlEncode(S("a b/ç.~")), S("a%20b%2F%C3%A7.%7E"));
    EXPECT_EQ(UrlEncode(S("AZaz09-_")), S("AZaz09%2D%5F"));
    EXPECT_EQ(UrlDecode(S("a%20b%2F%C3%A7.%7E")), S("a b/ç.~"));
    // bytes that are no UTF-8 are read in cp1254
    EXPECT_EQ(UrlDecode(S("%E7%FD")), S("çı"));
    // A percent sign without digits stays as it is, where HttpDecode throws.
    EXPECT_EQ(UrlDecode(S("100%")), S("100%"));
}

TEST(Encodings, Base64WithLineBreaks) {
    // The sizes lie around the ends of lines and groups: 56 to 58 around the first line, 114 for
    // two full lines, and the large ones for texts of a hundred lines and more.
    for (int n : {0, 1, 2, 3, 56, 57, 58, 114, 5700, 5701, 11400 + 59}) {
        QBuffer buffer;
        buffer.setData(QByteArray(n, 'a'));
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(StreamToBase64(buffer), Base64OfA(n)) << n;
    }
    QBuffer man;
    man.setData(QByteArrayLiteral("xxMan"));
    man.open(QIODevice::ReadOnly);
    // Encoding starts at the stream's current position, so the two leading bytes are left out.
    man.seek(2);
    EXPECT_EQ(StreamToBase64(man), S("TWFu"));
}

TEST(Encodings, Base64DecodesAcrossLineBreaks) {
    QByteArray data;
    // 200 bytes give three full lines and a padded rest, with zero and high values among them.
    for (int i = 0; i < 200; ++i)
        data.append(char(i));
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    const QByteArray text = StreamToBase64(in).toLatin1();
    auto out = Base64ToDecodeStream(text);
    // The stream comes back rewound, ready to be read from its start.
    EXPECT_EQ(out->pos(), 0);
    EXPECT_EQ(out->readAll(), data);

    QTemporaryDir dir;
    const QString file = dir.filePath(S("out.bin"));
    Base64ToDecodeFile(text, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), data);
    // The target folder is not created; a missing one raises an exception.
    EXPECT_THROW(Base64ToDecodeFile(text, dir.filePath(S("missing/dir/out.bin"))), rtl::EFCreateError);
}

TEST(Ciphers, ComplementAndBlowfishRoundTrip) {
    const QString text = S("Şifre: ç1?");
    // The function is its own inverse. It complements the 16 bits of a character, so "A", 0x0041,
    // becomes 0xFFBE.
    EXPECT_EQ(EnDeCrypt(EnDeCrypt(text)), text);
    EXPECT_EQ(EnDeCrypt(S("A")), QString(QChar(char16_t(0xFFBE))));
    const QString sealed = MadSifrele(S("gizli metin"), S("parola"));
    EXPECT_NE(sealed, S("gizli metin"));
    EXPECT_EQ(MadSifreCoz(sealed, S("parola")), S("gizli metin"));
}

TEST(Json, MembersAndFlatLists) {
    const QString json = S(R"({"a":"x","n":1.5,"b":true,"o":{"k":1}})");
    EXPECT_EQ(JsonValue(json, S("a")), S("x"));
    EXPECT_EQ(JsonValue(json, S("n")), S("1.5"));
    EXPECT_EQ(JsonValue(json, S("b")), S("true"));
    // A nested object is returned as JSON text. A missing member and a text that is no JSON both
    // give an empty result.
    EXPECT_EQ(JsonValue(json, S("o")), S(R"({"k":1})"));
    EXPECT_EQ(JsonValue(json, S("z")), QString());
    EXPECT_EQ(JsonValue(S("not json"), S("a")), QString());
    auto list = ParseSimpleJson(S(R"({"uniqueId":"123","status":"ok"})"));
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Values(S("uniqueId")), S("123"));
    // Members become "name=value" lines in the order of the text.
    EXPECT_EQ(list->Strings(1), S("status=ok"));
}

TEST(RyDelay, RunsTheEventLoopWhileWaiting) {
    bool ran = false;
    // A timer of 0 ms fires once the event loop runs. The negative delay must return without
    // running it; a delay of 1 ms must let it fire.
    QTimer::singleShot(0, [&ran] { ran = true; });
    RyDelay(-1);
    EXPECT_FALSE(ran);
    RyDelay(1);
    EXPECT_TRUE(ran);
}

TEST(Encodings, BytesToStringPerEncoding) {
    EXPECT_EQ(BytesToString(QByteArray("\xE7\xFD", 2), rtl::TextEncoding::Ansi), S("çı"));
    EXPECT_EQ(BytesToString(QByteArray("\xC3\xA7", 2), rtl::TextEncoding::UTF8), S("ç"));
    // The lengths are written out because UTF-16 text holds zero bytes.
    EXPECT_EQ(BytesToString(QByteArray("\xE7\x00\x31\x01", 4), rtl::TextEncoding::Unicode), S("çı"));
    EXPECT_EQ(BytesToString(QByteArray("\x00\xE7\x01\x31", 4), rtl::TextEncoding::BigEndianUnicode), S("çı"));
}

// Path ellipsis: "..." replaces the end of the folders, the part from the last backslash on stays whole.
TEST(TextOperations, EllipsisKeepsTheFileName) {
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics m(font);
    // The width is measured from the expected text itself, plus one pixel, so the rows hold for
    // whichever font the machine supplies.
    const auto fitting = [&](const char* s) { return m.horizontalAdvance(S(s)) + 1; };
    const QString path = S("C:\\Program Files\\Korventa\\Mirlet\\Kurulum\\setup.exe");
    // Results for paths carry four spaces at the end, and these count in the width. At width 5
    // nothing fits, yet the file name stays whole. A text without a backslash is cut at its end.
    const struct {
        QString text;
        int width;
        const char* expected;
    } cases[] = {
        {path, fitting("C:\\Program Files\\Korventa\\Mirlet\\Kurulum\\setup.exe    "),
         "C:\\Program Files\\Korventa\\Mirlet\\Kurulum\\setup.exe    "},
        {path, fitting("C:\\Pro...\\setup.exe    "), "C:\\Pro...\\setup.exe    "},
        {path, fitting("C:\\Program Files\\Korventa\\M...\\setup.exe    "),
         "C:\\Program Files\\Korventa\\M...\\setup.exe    "},
        {path, fitting("...\\setup.exe    "), "...\\setup.exe    "},
        {path, 5, "...\\setup.exe    "},
        {S("Mirlet Kurulum Programı"), fitting("Mirlet Ku..."), "Mirlet Ku..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetEllipsisString(font, c.text, c.width), S(c.expected)) << c.width;
}
