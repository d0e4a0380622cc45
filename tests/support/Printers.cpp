/*
 * Writes Qt values to a std::ostream as readable text. Strings go through one escaping routine as
 * UTF-8, byte arrays through the same one as raw bytes, and a list prints each item as a string.
 */
#include "support/Printers.h"

#include <QDebug>
#include <ostream>

namespace {

// With `utf8` false the byte 0xC3 comes out as \xc3; with it true it passes unchanged, so letters
// stay readable.
void PrintEscaped(const QByteArray& bytes, bool utf8, std::ostream* os) {
    static const char hex[] = "0123456789abcdef";
    *os << '"';
    for (const char c : bytes) {
        // Unsigned, so that a high byte does not compare below 0x20 as a negative char and its
        // shift gives a hex index of 0 to 15.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            *os << "\\n";
        else if (c == '\r')
            *os << "\\r";
        else if (c == '\t')
            *os << "\\t";
        else if (c == '"' || c == '\\')
            *os << '\\' << c;
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && !utf8))
            *os << "\\x" << hex[u >> 4] << hex[u & 0xF];
        else
            *os << c;
    }
    *os << '"';
}

} // namespace

// Argument-dependent lookup finds PrintTo only in the namespace of the Qt types, which a Qt build
// may set.
QT_BEGIN_NAMESPACE

void PrintTo(const QString& s, std::ostream* os) {
    PrintEscaped(s.toUtf8(), true, os);
}

void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(list[i], os);
    }
    *os << ']';
}

void PrintTo(const QVariant& v, std::ostream* os) {
    QString text;
    // The temporary QDebug ends with this statement and flushes, so `text` is complete on the next
    // line.
    QDebug(&text).nospace() << v;
    *os << text.toStdString();
}

void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << 'b';
    PrintEscaped(bytes, false, os);
}

QT_END_NAMESPACE
