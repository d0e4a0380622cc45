/*
 * Converts and reshapes values and texts: variants to numbers, parts of names and lists, marked
 * blocks inside a longer text, search scores, and URL, Base64 and JSON forms. The functions keep
 * no changing state between calls and need no order among them. Whole-number conversions meet in
 * VariantToInt64, which throws on unreadable input, while VarToFloat falls back to its default.
 * The block functions split a text into lines, locate the markers through FindBlock and join the
 * lines again. The list search scores each line with StringSearchScoreBase, then filters, sorts
 * and cuts the hits.
 */
#include "general/RyGenelU_Text.h"

#include "core/HelperRy.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"
#include "platform/win/DriveMap.h"
#include "platform/win/Shell.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace general::ops {

QString BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr) {
    return Bool ? TrueStr : FalseStr;
}

bool StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr, bool Default) {
    // Both comparisons are exact, including case. When TrueStr and FalseStr are equal, a match
    // counts as true because it is tested first.
    if (Str == TrueStr) return true;
    if (Str == FalseStr) return false;
    return Default;
}

int BooleanToInt(bool Bool, int TrueValue, int FalseValue) {
    return Bool ? TrueValue : FalseValue;
}

bool IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default) {
    if (Bool == TrueValue) return true;
    if (Bool == FalseValue) return false;
    return Default;
}

namespace {

bool IsNullVariant(const QVariant& v) {
    // In Qt 6 a variant that holds an empty text is not null, which is why VarToInteger tests for
    // blank text separately.
    return !v.isValid() || v.isNull();
}

bool IsTextVariant(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QChar;
}

[[noreturn]] void VariantError(const QVariant& v, const char* target) {
    throw rtl::EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                 .arg(QString::fromLatin1(v.typeName()), QString::fromLatin1(target)));
}

// A variant as a whole number: texts read as integers or, failing that, as floats rounded.
qint64 VariantToInt64(const QVariant& v, const rtl::TFormatSettings& fs, const char* target) {
    // True counts as -1, the value a Windows variant uses for it; VarToFloat keeps the same rule.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    if (IsTextVariant(v)) {
        const QString text = v.toString();
        qint64 i = 0;
        // The whole-number reading goes first, so long integers never pass through a floating
        // value. With a decimal comma in fs, "12,6" fails here, is read as a float below and gives
        // 13.
        if (rtl::TryStrToInt64(text, i)) return i;
        long double f = 0;
        if (rtl::TryStrToFloat(text, f, fs)) return rtl::Round(f);
        VariantError(v, target);
    }
    bool ok = false;
    // For integer types this only checks that the value converts at all. The result comes from
    // toLongLong, because a double would lose the last digit of a number such as 9007199254740993.
    const double d = v.toDouble(&ok);
    if (!ok) VariantError(v, target);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return rtl::Round(d);
    return v.toLongLong();
}

} // namespace

long double VarToFloat(const QVariant& Value, long double Default, const rtl::TFormatSettings& fs) {
    if (IsNullVariant(Value)) return Default;
    if (Value.typeId() == QMetaType::Bool) return Value.toBool() ? -1 : 0;
    if (IsTextVariant(Value)) {
        long double f = 0;
        // Unreadable text yields Default here, whereas VarToInteger and VarToLargeint raise
        // EVariantError for it.
        return rtl::TryStrToFloat(Value.toString(), f, fs) ? f : Default;
    }
    bool ok = false;
    const double d = Value.toDouble(&ok);
    return ok ? d : Default;
}

int VarToInteger(const QVariant& Value, int Default, const rtl::TFormatSettings& fs) {
    // Blank text counts as no value and gives Default. VarToLargeint makes no such test and passes
    // the text on to VariantToInt64.
    if (IsNullVariant(Value) || rtl::Trim(Value.toString()).isEmpty()) return Default;
    const qint64 v = VariantToInt64(Value, fs, "Integer");
    // A number beyond 32 bits, such as 3000000000, raises an error and is not wrapped into a wrong
    // int.
    if (v < INT_MIN || v > INT_MAX) VariantError(Value, "Integer");
    return int(v);
}

qint64 VarToLargeint(const QVariant& Value, qint64 Default, const rtl::TFormatSettings& fs) {
    if (IsNullVariant(Value)) return Default;
    return VariantToInt64(Value, fs, "Int64");
}

QVariant RyIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse) {
    return AValue ? ATrue : AFalse;
}

bool RyIn(const QString& Value, const QStringList& InValue) {
    return InValue.contains(Value);
}

QString LineBreaksToBlanks(QString Text) {
    // The pair must go first; otherwise one CR LF would leave two blanks.
    Text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text;
}

QString RyUpperCase(const QString& Value) {
    return Value.isEmpty() ? Value : rtl::AnsiUpperCase(Value);
}

QString RyLowerCase(const QString& Value) {
    return Value.isEmpty() ? Value : rtl::AnsiLowerCase(Value);
}

bool StringEmpty(const QString& Text) {
    return rtl::Trim(Text).isEmpty();
}

// Each character of Delimiters separates on its own. With ";," the text "a;b,,c" gives "a", "b",
// an empty part and "c"; a delimiter at the end adds a last empty part. An empty S gives no part
// at all.
QStringList SplitString(const QString& S, const QString& Delimiters) {
    QStringList parts;
    if (S.isEmpty()) return parts;
    QString cur;
    for (QChar c : S) {
        if (Delimiters.contains(c)) {
            parts.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.append(cur);
    return parts;
}

QString GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac) {
    // A separator that is empty or longer than one character splits nothing, and the whole text is
    // item 1. ItemIndex counts from 1: item 2 of "a; b ;c" is "b", trimmed.
    const QStringList items = AAyrac.size() == 1 ? AValue.split(AAyrac[0]) : QStringList{AValue};
    if (ItemIndex < 1 || ItemIndex > items.size()) return QString();
    return rtl::Trim(items[ItemIndex - 1]);
}

QString AdSoyadAyir(const QString& Str, int DonusTipi) {
    // The last blank divides the text: "A B C" gives "A B" for type 1 and "C" for any other type.
    // Without a blank both halves are empty.
    const int blank = Str.lastIndexOf(u' ');
    if (blank < 0) return QString();
    return DonusTipi == 1 ? Str.left(blank) : Str.mid(blank + 1);
}

// Path ellipsis: the folders lose characters from their end, "..." stands before the last backslash and
// the part from it on stays whole (even when it alone is too wide); a text without a backslash loses
// characters from its end.
QString GetEllipsisString(const QFont& Font, const QString& Text, int Width) {
    const QFontMetrics metrics(Font);
    // The four blanks are measured with the text and stay in the result, also when nothing has to
    // be shortened.
    const QString text = Text + QStringLiteral("    ");
    if (metrics.horizontalAdvance(text) <= Width - 1) return text;
    const qsizetype slash = text.lastIndexOf(u'\\');
    const QString tail = slash < 0 ? QString() : text.mid(slash);
    const QString head = slash < 0 ? text : text.left(slash);
    // Lengths are tried from the longest down, so the first one that fits keeps the most
    // characters. A cut right after a high surrogate is passed over, as it would split a character
    // in two.
    for (qsizetype n = head.size(); n > 0; --n) {
        if (head[n - 1].isHighSurrogate()) continue;
        const QString shortened = head.left(n) + QStringLiteral("...") + tail;
        if (metrics.horizontalAdvance(shortened) <= Width - 1) return shortened;
    }
    return QStringLiteral("...") + tail;
}

void SetStringArrayYuz(std::array<QString, 100>& Target, const QStringList& Values, bool Clear) {
    if (Clear) Target.fill(QString());
    for (const QString& v : Values) {
        // Each value goes to the first empty slot, so without Clear the gaps between older values
        // are filled first. An empty value leaves its slot free for the next one, and values that
        // find no slot are dropped.
        auto slot = std::find_if(Target.begin(), Target.end(), [](const QString& s) { return s.isEmpty(); });
        if (slot != Target.end()) *slot = v;
    }
}

QString ColorToHTML(quint32 aColor) {
    const auto hex = [](quint32 b) { return QStringLiteral("%1").arg(b & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); };
    // Red sits in the lowest byte, the reverse of the HTML order: 0x00FF8000 becomes "#0080FF".
    // The top byte is ignored.
    return QStringLiteral("#") + hex(aColor) + hex(aColor >> 8) + hex(aColor >> 16);
}

QString GenerateRandomString(double Now, int Random) {
    // The result depends on nothing but the two arguments: the same Now and Random give the same
    // text.
    const QString text = rtl::FormatDateTime(QStringLiteral("hhmmyyyyhhmmsszzz"), Now) + QString::number(Random);
    return core::TUtils::MD5(QVariant(text));
}

QString GenerateRandomString() {
    const QDateTime now = QDateTime::currentDateTime();
    // Days since 30 December 1899 with the time as a fraction, the form FormatDateTime is given
    // above; noon adds 43200000 / 86400000 = 0.5.
    const double days = double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    return GenerateRandomString(days, int(QRandomGenerator::global()->bounded(5000)));
}

void OutputString(const QString& AValue) {
    // Both texts go in through one arg call, so a "%2" inside the program's path is not taken for
    // a placeholder.
    win::OutputDebugString(QStringLiteral("%1 - %2").arg(QCoreApplication::applicationFilePath(), AValue));
}

namespace {

// Lines as the platform string list splits them (CR LF, CR or LF).
QStringList LinesOf(const QString& text) {
    rtl::TStringList list;
    list.SetText(text);
    return list.ToQStringList();
}

// The list text: every line followed by CR LF.
QString ListText(const QStringList& lines) {
    return rtl::TStringList(lines).Text();
}

int FindLine(const QStringList& lines, const QString& marker) {
    for (int i = 0; i < lines.size(); ++i)
        if (rtl::AnsiSameText(lines[i], marker)) return i;
    return -1;
}

// The marker lines of a block, or false when it is not found.
bool FindBlock(const QStringList& lines, const QString& name, int& open, int& close) {
    // Only the first line equal to each marker counts. A closing marker that stands above the
    // opening one makes the block count as not found.
    open = FindLine(lines, QStringLiteral("<[") + name + QStringLiteral("]>"));
    close = FindLine(lines, QStringLiteral("</[") + name + QStringLiteral("]>"));
    return open >= 0 && close >= 0 && open < close;
}

} // namespace

QString ReplaceLineBreaks(const QString& Value, const QString& Separator) {
    QString s = Value;
    s.replace(QStringLiteral("\r\n"), Separator);
    s.replace(QLatin1Char('\r'), Separator);
    s.replace(QLatin1Char('\n'), Separator);
    return s;
}

QString StringGetPart(const QString& Value, const QString& BlockName) {
    const QStringList lines = LinesOf(Value);
    int open = 0, close = 0;
    if (!FindBlock(lines, BlockName, open, close)) return QString();
    // The lines between the markers come back without a final line break. A missing block and an
    // empty one both give an empty text.
    return lines.mid(open + 1, close - open - 1).join(QStringLiteral("\r\n"));
}

QString StringDeletePart(const QString& Value, const QString& BlockName) {
    QStringList lines = LinesOf(Value);
    int open = 0, close = 0;
    // Without the block the text comes back untouched; otherwise the remaining lines are
    // rewritten, each ending in CR LF.
    if (!FindBlock(lines, BlockName, open, close)) return Value;
    lines.erase(lines.begin() + open, lines.begin() + close + 1);
    return ListText(lines);
}

QString StringSetPart(const QString& OldValue, const QString& BlockName, const QString& BlockValue) {
    QStringList lines = LinesOf(OldValue);
    int open = 0, close = 0;
    // An existing block is taken out with both markers and the new one is added at the end, so a
    // changed block moves behind the others. BlockValue must not hold a line equal to its own
    // closing marker, or StringGetPart would stop there.
    if (FindBlock(lines, BlockName, open, close)) lines.erase(lines.begin() + open, lines.begin() + close + 1);
    lines << QStringLiteral("<[") + BlockName + QStringLiteral("]>") << BlockValue
          << QStringLiteral("</[") + BlockName + QStringLiteral("]>");
    return ListText(lines);
}

void StringListExtendedSort(rtl::TStringList& SList, const rtl::TFormatSettings& fs) {
    // Lines are compared as numbers, which puts "9" before "10". Each line has to be a number in
    // the format of fs.
    SList.CustomSort([&fs](rtl::TStringList& list, int a, int b) {
        const double x = rtl::StrToFloat(list.Strings(a), fs), y = rtl::StrToFloat(list.Strings(b), fs);
        return x < y ? -1 : x > y ? 1 : 0;
    });
}

long double StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr) {
    if (aSearchStr.isEmpty()) return 100;
    // Positions count from 1. Searching "AC" in "ABC": A at position 1 earns 1 plus 1 for the
    // start, C at position 3 lies two places after A and earns 1/2; 2.5 * 100 / 2 = 125. A score
    // can therefore exceed 100.
    qsizetype next = 1, last = 0;
    long double sum = 0;
    for (qsizetype k = 0; k < aSearchStr.size(); ++k) {
        const QChar s = aSearchStr[k];
        const qsizetype found = aSourceStr.indexOf(s, next - 1);
        // A character that is not found earns nothing but still counts in the final division; the
        // next one is sought from the same position.
        if (found < 0) continue;
        const qsizetype j = found + 1;
        // The first hit is measured from the place just before it, so it earns the full 1 wherever
        // it stands. Later hits always lie beyond last, which keeps the divisor at 1 or more.
        if (last == 0) last = j - 1;
        sum += s == u' ' ? 1.0L : 1.0L / (j - last);
        // One extra point for a hit at the start of a word, seen from either text, or for the
        // first search character at the very start of the source.
        if ((k > 0 && aSearchStr[k - 1] == u' ') || (j > 1 && aSourceStr[j - 2] == u' ') || (k == 0 && j == 1))
            sum += 1;
        next = j + 1;
        last = j;
    }
    return sum * 100 / aSearchStr.size();
}

void StringSearchScoreList(const rtl::TStringList& aSourceList, rtl::TStringList& aDestList, const QString& aSearchSt,
                           long double aMinScore, int aFirstLine) {
    // The destination is emptied before the source is read, so the two must be different lists.
    aDestList.Clear();
    const QString search = RyUpperCase(aSearchSt);
    struct Hit {
        int line;
        long double score;
    };
    std::vector<Hit> hits;
    long double best = 0;
    for (int i = 0; i < aSourceList.Count(); ++i) {
        const long double score = StringSearchScoreBase(RyUpperCase(aSourceList.Strings(i)), search);
        hits.push_back({i, score});
        best = std::max(best, score);
    }
    if (aMinScore > 0) {
        // aMinScore is a percentage of the best score, but of no less than 100. With 50, a best of
        // 125 sets the limit at 62.5, while a best of 40 sets it at 50 and no line remains.
        const long double limit = aMinScore * std::max<long double>(best, 100) / 100;
        std::erase_if(hits, [limit](const Hit& h) { return h.score < limit; });
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.score != b.score ? a.score > b.score : a.line < b.line;
    });
    // Zero or a negative aFirstLine means no limit.
    if (aFirstLine > 0 && hits.size() > size_t(aFirstLine)) hits.resize(size_t(aFirstLine));
    for (const Hit& h : hits) {
        const QString line = aSourceList.Strings(h.line);
        // The whole line took part in the scoring, but only the part before the first "=" is
        // listed, together with the object of its source line.
        const int eq = line.indexOf(u'=');
        aDestList.AddObject(eq >= 0 ? line.left(eq) : line, aSourceList.Objects(h.line));
    }
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

QString HttpEncode(const QString& Text) {
    static const QByteArray keep = QByteArrayLiteral("!$'()*-.@_");
    QString r;
    for (char ch : rtl::UnicodeToAnsi(Text)) {
        const auto b = quint8(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || keep.contains(ch))
            r += QChar(b);
        else if (b == ' ')
            r += u'+';
        else
            r += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return r;
}

QString HttpDecode(const QString& Text) {
    const QByteArray in = rtl::UnicodeToAnsi(Text);
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A doubled "%" stands for one "%".
            if (i + 1 < in.size() && in[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Digits past the end of the text count as -1, so an escape cut short raises the same
            // error as a wrong digit. The position in the message counts from 1, in ANSI bytes.
            const int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1;
            const int lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                throw rtl::EConvertError(
                    QStringLiteral("Error decoding URL style (%XX) encoded string at position %1").arg(i + 1));
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    // Converted once at the end, since a character of a multi-byte code page can be spread over
    // several escapes.
    return rtl::AnsiToUnicode(out);
}

QString UrlEncode(const QString& Text) {
    QString r;
    // Works on UTF-8 bytes: a blank becomes "%20" and U+00E9 becomes "%C3%A9". Apart from letters,
    // digits and ".", every byte is escaped, "-" and "_" included.
    for (char ch : Text.toUtf8()) {
        const auto b = quint8(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.')
            r += QChar(b);
        else
            r += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return r;
}

QString UrlDecode(const QString& Text) {
    QByteArray out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'%' && i + 2 < Text.size()) {
            // Characters beyond ASCII are turned into 0, which is no hex digit. Cut down to a
            // char, U+0141 would otherwise pass for "A".
            const int hi = HexValue(char(Text[i + 1].unicode() < 128 ? Text[i + 1].unicode() : 0));
            const int lo = HexValue(char(Text[i + 2].unicode() < 128 ? Text[i + 2].unicode() : 0));
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        // A "%" without two hex digits is kept as text, where HttpDecode throws; "+" also stays a
        // plus.
        out += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : QString(c).toUtf8();
    }
    // Stateless makes an unfinished sequence at the end count as an error. Bytes that are not
    // valid UTF-8, such as a lone E9, are then all read again as ANSI.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(out);
    return utf8.hasError() ? rtl::AnsiToUnicode(out) : decoded;
}

QString BytesToString(const QByteArray& AValue, rtl::TextEncoding AByteEncoding) {
    switch (AByteEncoding) {
    case rtl::TextEncoding::Ansi:
        return rtl::AnsiToUnicode(AValue);
    case rtl::TextEncoding::UTF8:
        return QString::fromUtf8(AValue);
    case rtl::TextEncoding::Unicode:
    case rtl::TextEncoding::BigEndianUnicode: {
        QString r;
        const bool big = AByteEncoding == rtl::TextEncoding::BigEndianUnicode;
        // Two bytes make one character: 41 00 is "A" in Unicode, 00 41 in BigEndianUnicode. An odd
        // last byte is dropped, and a byte order mark is not removed.
        for (qsizetype i = 0; i + 1 < AValue.size(); i += 2) {
            const auto lo = quint8(AValue[big ? i + 1 : i]), hi = quint8(AValue[big ? i : i + 1]);
            r += QChar(char16_t(hi << 8 | lo));
        }
        return r;
    }
    }
    return QString();
}

QString StreamToBase64(QIODevice& AStream) {
    // 57 bytes give a line of 76 characters, and a block holds 100 such lines. 57 is a multiple of
    // 3, so padding can appear only in the last line.
    constexpr qint64 kBlock = 5700, kLine = 57;
    QString r;
    for (;;) {
        const QByteArray block = AStream.read(kBlock);
        for (qsizetype at = 0; at < block.size(); at += kLine) {
            const QByteArray part = block.mid(at, kLine);
            r += QString::fromLatin1(part.toBase64());
            // Each full line ends in CR LF, the last one too if it is full; a shorter last line
            // has no break.
            if (part.size() == kLine) r += QStringLiteral("\r\n");
        }
        // A short block is taken as the end, so the device must deliver full blocks until its data
        // runs out.
        if (block.size() < kBlock) break;
    }
    return r;
}

std::unique_ptr<QBuffer> Base64ToDecodeStream(const QByteArray& Base64) {
    auto stream = std::make_unique<QBuffer>();
    // fromBase64 skips characters outside its alphabet, so line breaks in the input do no harm.
    // The data must be set before open, because QBuffer refuses setData while it is open.
    stream->setData(QByteArray::fromBase64(Base64));
    stream->open(QIODevice::ReadWrite);
    stream->seek(0);
    return stream;
}

void Base64ToDecodeFile(const QByteArray& Base64, const QString& AFileName) {
    rtl::SaveBytesToFile(win::LocalPath(AFileName), QByteArray::fromBase64(Base64));
}

QString EnDeCrypt(const QString& Value) {
    QString r = Value;
    // Every bit of each character is inverted, 0x0041 becoming 0xFFBE; a second call restores the
    // text.
    for (QChar& c : r)
        c = QChar(char16_t(~c.unicode()));
    return r;
}

QString MadSifrele(const QString& DataStr, const QString& PasswordStr) {
    return core::TUtils::MadSifrele(DataStr, PasswordStr);
}

QString MadSifreCoz(const QString& DataStr, const QString& PasswordStr) {
    return core::TUtils::MadSifreCoz(DataStr, PasswordStr);
}

QString JsonValue(const QString& AJsonValue, const QString& AName) {
    const QJsonDocument doc = QJsonDocument::fromJson(AJsonValue.toUtf8());
    if (!doc.isObject()) return QString();
    // Only names at the top level are found. A missing name, a null value, a text that is not
    // valid JSON and one whose root is no object all end in an empty result.
    const QJsonValue v = doc.object().value(AName);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return rtl::FloatToStr(v.toDouble(), rtl::TFormatSettings::Invariant());
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

std::unique_ptr<rtl::TStringList> ParseSimpleJson(const QString& JsonStr) {
    QString text = JsonStr;
    // Works on characters without parsing: {"a":"1","b":"2"} becomes the lines a=1 and b=2. It
    // suits flat objects whose values hold no comma, colon, brace or quote, as these are replaced
    // or removed inside values too.
    text.remove(u'{').remove(u'}').remove(u'"');
    text.replace(u':', u'=').replace(u',', QStringLiteral("\r\n"));
    auto list = std::make_unique<rtl::TStringList>();
    list->SetText(text);
    return list;
}

void RyDelay(int MSec) {
    if (MSec < 0) return;
    QEventLoop loop;
    // The extra millisecond makes a delay of 0 still run the loop. Events are handled during the
    // wait, so the caller's own code can be entered again before RyDelay returns.
    QTimer::singleShot(MSec + 1, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace general::ops
