#pragma once
// The Windows-1254 (Turkish) code page, which stands for the system ANSI code page, and the
// detection of text-file encodings by byte-order mark.

#include <QByteArray>
#include <QString>

namespace rtl {

// Text encodings of files, named after Delphi's TEncoding instances.
enum class TextEncoding {
    Ansi,             // the system ANSI code page: cp1254, no byte-order mark
    UTF8,             // UTF-8; EF BB BF when written with a byte-order mark
    Unicode,          // UTF-16 little endian; FF FE
    BigEndianUnicode, // UTF-16 big endian; FE FF
};

// Windows-1254 both ways. Bytes 0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D and 0x9E have no character of their
// own; Windows decodes them to the C1 controls of the same value and encodes those back to the byte.
// A character without a byte in the code page becomes "?" (one per UTF-16 code unit).
QString Cp1254ToUnicode(const QByteArray& bytes);
QByteArray UnicodeToCp1254(const QString& text);
// The character of one byte.
char16_t Cp1254Char(quint8 byte);
// True when every character of `text` has a byte of its own in cp1254.
bool IsCp1254Text(const QString& text);

// The "system ANSI code page" conversions (cp1254).
inline QString AnsiToUnicode(const QByteArray& bytes) {
    return Cp1254ToUnicode(bytes);
}
inline QByteArray UnicodeToAnsi(const QString& text) {
    return UnicodeToCp1254(text);
}

// Byte-order mark ("preamble") of an encoding; empty for Ansi.
QByteArray EncodingPreamble(TextEncoding encoding);

// The encoding whose byte-order mark begins `bytes` (UTF-8, UTF-16 LE or BE), or false.
bool DetectBom(const QByteArray& bytes, TextEncoding* encoding, int* bomLength);

// Decodes the bytes of a text file: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark decides the encoding
// and is skipped; without one `defaultEncoding` is used. `found` receives the encoding used.
QString DecodeText(const QByteArray& bytes, TextEncoding defaultEncoding = TextEncoding::Ansi,
                   TextEncoding* found = nullptr);
// Decodes with a known encoding; only that encoding's own byte-order mark is skipped when present.
QString DecodeTextAs(const QByteArray& bytes, TextEncoding encoding);
// Encodes text, preceded by the encoding's byte-order mark when `writeBom` (never for Ansi).
QByteArray EncodeText(const QString& text, TextEncoding encoding, bool writeBom = true);

} // namespace rtl
