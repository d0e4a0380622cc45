/*
 * Checks the conversion between Unicode text and cp1254 bytes, and the reading and writing of text
 * with byte order marks on top of it. Single characters are tested in both directions first, then
 * whole texts through the decode and encode functions, and last the file functions that raise on
 * failure. Expected bytes are spelled out as numbers so that the result does not hang on the
 * encoding of a string literal.
 */
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {
// Taking ints allows values from 0x80 up without a narrowing error in the braces, and appending
// one by one keeps zero bytes, which the UTF-16 cases need.
QByteArray bytes(std::initializer_list<int> list) {
    QByteArray out;
    for (int b : list)
        out.append(static_cast<char>(b));
    return out;
}
} // namespace

TEST(CodePage, TurkishLettersBothWays) {
    // Six of these letters, Ğ İ Ş ğ ı ş, sit where Latin-1 has Ð Ý Þ ð ý þ; the others keep their
    // Latin-1 values, such as Ü at 0xDC.
    const QString turkish = QStringLiteral("ĞÜŞİÖÇğüşıöç");
    const QByteArray cp = bytes({0xD0, 0xDC, 0xDE, 0xDD, 0xD6, 0xC7, 0xF0, 0xFC, 0xFE, 0xFD, 0xF6, 0xE7});
    EXPECT_EQ(UnicodeToAnsi(turkish), cp);
    EXPECT_EQ(AnsiToUnicode(cp), turkish);
}

TEST(CodePage, SingleBytes) {
    struct Case {
        int byte;
        char16_t ch;
    } cases[] = {
        {0x41, u'A'},
        {0x80, u'€'},
        {0x82, u'‚'},
        {0x83, u'ƒ'},
        {0x84, u'„'},
        {0x85, u'…'},
        {0x88, u'ˆ'},
        {0x8A, u'Š'},
        {0x8C, u'Œ'},
        {0x91, u'‘'},
        {0x93, u'“'},
        {0x96, u'–'},
        {0x97, u'—'},
        {0x98, u'˜'},
        {0x99, u'™'},
        {0x9A, u'š'},
        {0x9C, u'œ'},
        {0x9F, u'Ÿ'},
        {0xA0, 0x00A0},
        {0xA3, u'£'},
        {0xC2, u'Â'},
        {0xDF, u'ß'},
        {0xE2, u'â'},
        {0xFF, u'ÿ'},
        // bytes without a character: the C1 control of the same value
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8E, 0x008E},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
        {0x9E, 0x009E},
    };
    // Each row is checked both ways, so even a byte without a character, such as 0x81, survives
    // decoding and encoding unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(Cp1254Char(static_cast<quint8>(c.byte)), c.ch);
        EXPECT_EQ(UnicodeToAnsi(QString(QChar(c.ch))), bytes({c.byte}));
    }
}

// A character with no cp1254 byte must not slip through as its Latin-1 value: Ð as 0xD0 would read
// back as Ğ. The expected bytes of "€5" are two adjacent literals because in a single one the hex
// escape would take the 5 as another digit.
TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    struct Case {
        QString text;
        QByteArray expected;
    } cases[] = {
        // Latin-1 letters that cp1254 replaced by Turkish ones, and letters of other scripts
        {QStringLiteral("Ð"), "?"},   // U+00D0: its byte is Ğ here
        {QStringLiteral("Ýý"), "??"}, // U+00DD, U+00FD
        {QStringLiteral("Þþ"), "??"}, // U+00DE, U+00FE
        {QStringLiteral("Žž"), "??"}, // in cp1252 but not in cp1254
        {QStringLiteral("aжb"), "a?b"},
        {QStringLiteral("€5"), "\x80"
                               "5"},
        {QString::fromUcs4(U"x\U0001F600"), "x??"}, // one "?" per UTF-16 code unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UnicodeToCp1254(c.text), c.expected);
    }
    EXPECT_TRUE(IsCp1254Text(QStringLiteral("Şirket € 5")));
    EXPECT_FALSE(IsCp1254Text(QStringLiteral("Ž")));
}

// A mark in the data wins over the fallback, is left out of the text, and decides the encoding
// reported. EF BB BF C4 B1 61 with an ANSI fallback gives "ıa" and UTF8, while C4 B1 alone follows
// the fallback and gives "Ä±". Data that is only a mark gives an empty text but still reports the
// mark's encoding.
TEST(CodePage, DecodeDetectsByteOrderMarks) {
    struct Case {
        const char* name;
        QByteArray data;
        TextEncoding fallback;
        QString text;
        TextEncoding found;
    } cases[] = {
        {"utf8 bom", bytes({0xEF, 0xBB, 0xBF, 0xC4, 0xB1, 'a'}), TextEncoding::Ansi, QStringLiteral("ıa"),
         TextEncoding::UTF8},
        {"utf16le bom", bytes({0xFF, 0xFE, 0x31, 0x01, 'a', 0}), TextEncoding::Ansi, QStringLiteral("ıa"),
         TextEncoding::Unicode},
        {"utf16be bom", bytes({0xFE, 0xFF, 0x01, 0x31, 0, 'a'}), TextEncoding::Ansi, QStringLiteral("ıa"),
         TextEncoding::BigEndianUnicode},
        {"no bom: ansi", bytes({0xFD, 'a'}), TextEncoding::Ansi, QStringLiteral("ıa"), TextEncoding::Ansi},
        {"no bom: utf8 default", bytes({0xC4, 0xB1, 'a'}), TextEncoding::UTF8, QStringLiteral("ıa"),
         TextEncoding::UTF8},
        // a UTF-8 text without a mark read as ANSI gives its bytes as cp1254 characters
        {"utf8 read as ansi", bytes({0xC4, 0xB1}), TextEncoding::Ansi, QStringLiteral("Ä±"), TextEncoding::Ansi},
        {"bom only", bytes({0xEF, 0xBB, 0xBF}), TextEncoding::Ansi, QString(), TextEncoding::UTF8},
        {"empty", QByteArray(), TextEncoding::Ansi, QString(), TextEncoding::Ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEncoding found = TextEncoding::Ansi;
        EXPECT_EQ(DecodeText(c.data, c.fallback, &found), c.text);
        EXPECT_EQ(found, c.found);
    }
}

// Here the caller's encoding is final and no detection takes place, so a foreign mark is ordinary
// data.
TEST(CodePage, DecodeAsKnownEncodingSkipsOnlyItsOwnMark) {
    EXPECT_EQ(DecodeTextAs(bytes({0xEF, 0xBB, 0xBF, 'a'}), TextEncoding::UTF8), QStringLiteral("a"));
    // A UTF-8 mark read as ANSI stays three characters.
    EXPECT_EQ(DecodeTextAs(bytes({0xEF, 0xBB, 0xBF, 'a'}), TextEncoding::Ansi), QStringLiteral("ï»¿a"));
}

// ş is U+015F: C5 9F in UTF-8, the single byte FE in cp1254, and 5F 01 or 01 5F in UTF-16 by byte
// order. The Unicode encodings write a mark unless the last argument is false, as shown for UTF-8;
// ANSI has none.
TEST(CodePage, EncodeWritesMarks) {
    EXPECT_EQ(EncodeText(QStringLiteral("ş"), TextEncoding::UTF8), bytes({0xEF, 0xBB, 0xBF, 0xC5, 0x9F}));
    EXPECT_EQ(EncodeText(QStringLiteral("ş"), TextEncoding::UTF8, false), bytes({0xC5, 0x9F}));
    EXPECT_EQ(EncodeText(QStringLiteral("ş"), TextEncoding::Ansi), bytes({0xFE}));
    EXPECT_EQ(EncodeText(QStringLiteral("ş"), TextEncoding::Unicode), bytes({0xFF, 0xFE, 0x5F, 0x01}));
    EXPECT_EQ(EncodeText(QStringLiteral("ş"), TextEncoding::BigEndianUnicode), bytes({0xFE, 0xFF, 0x01, 0x5F}));
}

TEST(TextFile, MissingFileAndUnwritableFolderRaise) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_THROW(LoadBytesFromFile(dir.filePath(QStringLiteral("yok.txt"))), EFOpenError);
    // The folder "yok" does not exist and saving does not create it, hence the error.
    EXPECT_THROW(SaveBytesToFile(dir.filePath(QStringLiteral("yok/a.txt")), "x"), EFCreateError);
    const QString f = dir.filePath(QStringLiteral("a.txt"));
    SaveTextToFile(f, QStringLiteral("Ağ"), TextEncoding::Ansi);
    // Reading raw bytes back shows that the ANSI file holds just the two letters, without a mark.
    EXPECT_EQ(LoadBytesFromFile(f), bytes({'A', 0xF0}));
}
