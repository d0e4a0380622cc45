/*
 * Converts between bytes and Unicode text in code page 1254, UTF-8 and both byte orders of UTF-16.
 * One table, built at compile time, gives the character of each 1254 byte and is searched
 * backwards for encoding. Byte-order marks come from a single function, which detection, decoding
 * and encoding share, so they agree on the marks.
 */
#include "platform/rtl/CodePage.h"

#include <array>

namespace rtl {

namespace {

// 0x80..0x9F; an undefined byte maps to the C1 control of the same value.
constexpr std::array<char16_t, 32> kHigh80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178, // 98-9F
};

// Starts as Latin-1, where byte and character are equal, then overwrites 0x80 to 0x9F and the six
// Turkish letters.
constexpr std::array<char16_t, 256> makeTable() {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<char16_t>(i);
    for (int i = 0; i < 32; ++i)
        t[0x80 + i] = kHigh80[i];
    t[0xD0] = 0x011E; // Ğ
    t[0xDD] = 0x0130; // İ
    t[0xDE] = 0x015E; // Ş
    t[0xF0] = 0x011F; // ğ
    t[0xFD] = 0x0131; // ı
    t[0xFE] = 0x015F; // ş
    return t;
}

constexpr std::array<char16_t, 256> kTable = makeTable();

// Byte of a character, or -1.
int byteOf(char16_t c) {
    if (c < 0x80) return c;
    if (c < 0x100) {
        // A Latin-1 character whose place was taken has no byte: 0xD0 now holds 0x011E, so
        // character 0xD0 gives -1.
        if (kTable[c] == c) return c; // A0..FF where cp1254 keeps Latin-1, and the undefined C1 bytes
        return -1;
    }
    // Characters from 0x100 up can only sit in the upper half, so the search starts there: 0x20AC
    // is found at 0x80.
    for (int b = 0x80; b < 0x100; ++b)
        if (kTable[b] == c) return b;
    return -1;
}

} // namespace

char16_t Cp1254Char(quint8 byte) {
    return kTable[byte];
}

QString Cp1254ToUnicode(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(kTable[static_cast<quint8>(bytes[i])]);
    return out;
}

// Writes one byte per UTF-16 unit, so a character outside the basic plane becomes two question
// marks. IsCp1254Text tells beforehand whether anything would be lost.
QByteArray UnicodeToCp1254(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteOf(text[i].unicode());
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

bool IsCp1254Text(const QString& text) {
    for (QChar c : text)
        if (byteOf(c.unicode()) < 0) return false;
    return true;
}

QByteArray EncodingPreamble(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Unicode:
        return QByteArray("\xFF\xFE", 2);
    case TextEncoding::BigEndianUnicode:
        return QByteArray("\xFE\xFF", 2);
    case TextEncoding::Ansi:
        break;
    }
    return {};
}

// Leaves both outputs untouched when no mark is found; DecodeText relies on this to keep its
// defaults.
bool DetectBom(const QByteArray& bytes, TextEncoding* encoding, int* bomLength) {
    for (TextEncoding e : {TextEncoding::UTF8, TextEncoding::Unicode, TextEncoding::BigEndianUnicode}) {
        const QByteArray bom = EncodingPreamble(e);
        if (bytes.startsWith(bom)) {
            if (encoding) *encoding = e;
            if (bomLength) *bomLength = static_cast<int>(bom.size());
            return true;
        }
    }
    return false;
}

namespace {

QString decodeBody(const QByteArray& bytes, qsizetype from, TextEncoding encoding) {
    const char* p = bytes.constData() + from;
    const qsizetype n = bytes.size() - from;
    switch (encoding) {
    case TextEncoding::Ansi:
        // Wraps the bytes without copying them, which is enough because the conversion builds its
        // own string before returning.
        return Cp1254ToUnicode(QByteArray::fromRawData(p, n));
    case TextEncoding::UTF8:
        return QString::fromUtf8(p, n);
    case TextEncoding::Unicode:
    case TextEncoding::BigEndianUnicode: {
        // An odd last byte is dropped.
        QString out(n / 2, Qt::Uninitialized);
        const bool le = encoding == TextEncoding::Unicode;
        for (qsizetype i = 0; i < n / 2; ++i) {
            const auto b0 = static_cast<quint8>(p[2 * i]);
            const auto b1 = static_cast<quint8>(p[2 * i + 1]);
            // Little endian takes the second byte as the high one: 41 00 gives 0x0041.
            out[i] = QChar(static_cast<char16_t>(le ? (b1 << 8 | b0) : (b0 << 8 | b1)));
        }
        return out;
    }
    }
    return {};
}

} // namespace

// A mark in the bytes overrides the default encoding and is not part of the returned text.
QString DecodeText(const QByteArray& bytes, TextEncoding defaultEncoding, TextEncoding* found) {
    TextEncoding e = defaultEncoding;
    int bom = 0;
    DetectBom(bytes, &e, &bom);
    if (found) *found = e;
    return decodeBody(bytes, bom, e);
}

// The given encoding holds whatever the bytes begin with, and only its own mark is skipped: FF FE
// read as Ansi stays in the text as two characters.
QString DecodeTextAs(const QByteArray& bytes, TextEncoding encoding) {
    const QByteArray bom = EncodingPreamble(encoding);
    return decodeBody(bytes, !bom.isEmpty() && bytes.startsWith(bom) ? bom.size() : 0, encoding);
}

QByteArray EncodeText(const QString& text, TextEncoding encoding, bool writeBom) {
    // Ansi has an empty preamble, so writeBom changes nothing for it.
    QByteArray out = writeBom ? EncodingPreamble(encoding) : QByteArray();
    switch (encoding) {
    case TextEncoding::Ansi:
        out += UnicodeToCp1254(text);
        break;
    case TextEncoding::UTF8:
        out += text.toUtf8();
        break;
    case TextEncoding::Unicode:
    case TextEncoding::BigEndianUnicode: {
        const bool le = encoding == TextEncoding::Unicode;
        out.reserve(out.size() + text.size() * 2);
        for (QChar c : text) {
            const char lo = static_cast<char>(c.unicode() & 0xFF);
            const char hi = static_cast<char>(c.unicode() >> 8);
            out.append(le ? lo : hi);
            out.append(le ? hi : lo);
        }
        break;
    }
    }
    return out;
}

} // namespace rtl
