/*
 * Implements Delphi's Format: a single pass copies plain text and replaces each "%" specifier with
 * an argument converted to text. A Formatter lives for one call; run parses the specifier,
 * readNumber reads its numbers, and convert picks the text form by type letter. They share the
 * position of the next argument, which "*" and the converted value both advance. Bad specifiers
 * and missing or unsuitable arguments end in convertError.
 */
#include "platform/rtl/Convert.h"
#include "platform/rtl/Convert_Internal.h"

#include "platform/rtl/Exceptions.h"

#include <QVariant>

namespace rtl {

using namespace detail;

namespace {

// ---------------------------------------------------------------- Format

class Formatter {
public:
    // Keeps references and a bare pointer, so format, arguments and settings must outlive the
    // object; both Format functions run it within the same expression.
    Formatter(const QString& format, const TVarRec* args, qsizetype count, const TFormatSettings& fs)
        : m_fmt(format), m_args(args), m_count(count), m_fs(fs) {}

    QString run() {
        QString out;
        const qsizetype n = m_fmt.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_fmt[i];
            if (c != QLatin1Char('%')) {
                out += c;
                ++i;
                continue;
            }
            ++i;
            if (i < n && m_fmt[i] == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            // The parts come in the order index with ":", "-", width, "." with precision, type
            // letter. A leading number is an index only if ":" follows, otherwise it is the width.
            int number = -1;
            bool haveNumber = readNumber(i, number);
            if (haveNumber && i < n && m_fmt[i] == QLatin1Char(':')) {
                // Moves the shared position, so later specifiers go on from there: "%1:s %s" takes
                // arguments 1 and 2, counted from 0.
                m_next = number;
                ++i;
                haveNumber = false;
            }
            bool left = false;
            if (!haveNumber && i < n && m_fmt[i] == QLatin1Char('-')) {
                left = true;
                ++i;
            }
            int width = -1;
            if (haveNumber)
                width = number;
            else
                readNumber(i, width);
            int prec = -1;
            if (i < n && m_fmt[i] == QLatin1Char('.')) {
                ++i;
                // A point without digits counts as no precision, and the type's default applies.
                if (!readNumber(i, prec)) prec = -1;
            }
            if (i >= n) invalid();
            // Type letters work in either case.
            const QChar type = m_fmt[i++].toUpper();
            QString text = convert(type, prec);
            // The width only pads and never cuts; a negative width from "*" has no effect.
            if (width > text.size()) {
                const QString pad(width - text.size(), QLatin1Char(' '));
                text = left ? text + pad : pad + text;
            }
            out += text;
        }
        return out;
    }

private:
    [[noreturn]] void invalid() const { convertError("Format '%1' invalid or incompatible with argument", m_fmt); }

    const TVarRec& nextArg() {
        // The lower bound matters because an index given as "*" can be negative.
        if (m_next < 0 || m_next >= m_count) convertError("No argument for format '%1'", m_fmt);
        return m_args[m_next++];
    }

    // Digits or "*" (taken from the arguments).
    bool readNumber(qsizetype& i, int& value) {
        const qsizetype n = m_fmt.size();
        if (i < n && m_fmt[i] == QLatin1Char('*')) {
            ++i;
            // The number is taken before the value it applies to: "%*d" with 5 and 42 gives 42
            // padded to five characters.
            const TVarRec& a = nextArg();
            if (a.kind() != TVarRec::vtInteger && a.kind() != TVarRec::vtInt64) invalid();
            if (a.intValue() > kMaxField) invalid();
            value = int(a.intValue());
            return true;
        }
        if (i >= n || !isDigit(m_fmt[i])) return false;
        qint64 v = 0;
        while (i < n && isDigit(m_fmt[i])) {
            // Capped at each digit, so a long run of digits can't overflow before the limit is
            // checked.
            v = qMin<qint64>(v * 10 + (m_fmt[i].unicode() - '0'), std::numeric_limits<int>::max());
            ++i;
        }
        if (v > kMaxField) invalid();
        value = int(v);
        return true;
    }

    // Widths and precisions above this would only fill memory.
    static constexpr qint64 kMaxField = 65535;

    QString convert(QChar type, int prec) {
        const TVarRec& a = nextArg();
        const bool isInt = a.kind() == TVarRec::vtInteger || a.kind() == TVarRec::vtInt64;
        switch (type.unicode()) {
        case 'D':
        case 'U': {
            if (!isInt) invalid();
            QString digits;
            bool neg = false;
            if (type == QLatin1Char('U')) {
                // A 32-bit argument is cut to 32 bits before widening, so -1 prints as 4294967295
                // and not as the 64-bit 18446744073709551615.
                const quint64 u =
                    a.kind() == TVarRec::vtInteger ? quint64(quint32(qint32(a.intValue()))) : quint64(a.intValue());
                digits = QString::number(u);
            } else {
                neg = a.intValue() < 0;
                // Negated as unsigned, because the lowest 64-bit integer has no positive
                // counterpart.
                digits = QString::number(neg ? 0 - quint64(a.intValue()) : quint64(a.intValue()));
            }
            // Precision is the least number of digits, and the minus is added after the zeros: -5
            // with "%.3d" gives "-005".
            if (prec > digits.size()) digits.prepend(QString(prec - digits.size(), QLatin1Char('0')));
            return neg ? QLatin1Char('-') + digits : digits;
        }
        case 'X': {
            if (!isInt) invalid();
            const quint64 u =
                a.kind() == TVarRec::vtInteger ? quint64(quint32(qint32(a.intValue()))) : quint64(a.intValue());
            return hexText(u, prec);
        }
        case 'P': {
            if (a.kind() != TVarRec::vtPointer) invalid();
            // Asks for two digits per byte of a pointer, 16 on a 64-bit platform; a precision in
            // the format is ignored.
            return hexText(quint64(a.intValue()), int(sizeof(void*) * 2));
        }
        case 'S': {
            if (a.kind() != TVarRec::vtString && a.kind() != TVarRec::vtChar) invalid();
            // For strings the precision is a maximum length.
            return prec >= 0 ? a.stringValue().left(prec) : a.stringValue();
        }
        case 'E':
        case 'F':
        case 'G':
        case 'N':
        case 'M': {
            Number v;
            if (a.kind() == TVarRec::vtExtended) {
                v.f = a.floatValue();
            } else if (a.kind() == TVarRec::vtCurrency) {
                v.isCurrency = true;
                // Currency is passed on as its raw integer and doesn't go through a double here.
                v.raw = a.intValue();
            } else {
                // Integers are refused, not converted: "%f" needs a floating-point or currency
                // argument.
                invalid();
            }
            switch (type.unicode()) {
            case 'E':
                // For E and G the precision goes in as the number of significant digits; for F, N
                // and M it is the number of decimals, with 2 or the settings' CurrencyDecimals as
                // default.
                return floatToText(v, ffExponent, prec < 0 ? kFloatPrecision : prec, 3, m_fs);
            case 'G':
                return floatToText(v, ffGeneral, prec < 0 ? kFloatPrecision : prec, 0, m_fs);
            case 'F':
                return floatToText(v, ffFixed, v.maxPrecision(), prec < 0 ? 2 : prec, m_fs);
            case 'N':
                return floatToText(v, ffNumber, v.maxPrecision(), prec < 0 ? 2 : prec, m_fs);
            default:
                return floatToText(v, ffCurrency, v.maxPrecision(), prec < 0 ? m_fs.CurrencyDecimals : prec, m_fs);
            }
        }
        default:
            invalid();
        }
    }

    const QString& m_fmt;
    const TVarRec* m_args;
    qsizetype m_count;
    const TFormatSettings& m_fs;
    int m_next = 0;
};

} // namespace

// ---------------------------------------------------------------- Format

TVarRec TVarRec::FromVariant(const QVariant& v) {
    // The kind chosen here decides which type letters accept the value. Unsigned int goes to 64
    // bits because its upper half doesn't fit an int.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return TVarRec(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return TVarRec(v.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return TVarRec(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return TVarRec(v.toDouble());
    case QMetaType::QChar:
        return TVarRec(v.toChar());
    default:
        // Any other type is passed as its text, so it suits "%s" and fails with the number
        // letters; an invalid variant gives an empty string.
        return TVarRec(v.toString());
    }
}

QString Format(const QString& format, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
    // The list's array lives until the caller's full expression ends, so the pointer is valid for
    // the whole run.
    return Formatter(format, args.begin(), qsizetype(args.size()), fs).run();
}

QString Format(const QString& format, const QList<TVarRec>& args, const TFormatSettings& fs) {
    return Formatter(format, args.constData(), args.size(), fs).run();
}

} // namespace rtl
