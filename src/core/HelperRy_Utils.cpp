// TUtils: dates, strings and numbers, environment questions, JSON and XML walking.

#include "core/CryptoUtils.h"
#include "core/HelperRy.h"
#include "core/RyXML.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"
#include "platform/win/Program.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDomDocument>
#include <QXmlStreamReader>

#include <cmath>

namespace core {

// --- dates and times ----------------------------------------------------------------------------------

QString TUtils::DateToStr(rtl::TDateTime ADate) {
    // Gives the day number, not a calendar date: 45292.75, the evening of 1 January 2024, gives
    // "45292".
    return QString::number(rtl::Trunc(ADate));
}

QString TUtils::DateTimeToStr(rtl::TDateTime ADateTime) {
    rtl::TFormatSettings fs = rtl::DefaultFormatSettings();
    // Changed on a copy, so the program-wide settings stay as they are. The fixed period makes the
    // text independent of the locale, and StrToDateTime reads it back.
    fs.DecimalSeparator = QLatin1Char('.');
    return rtl::FloatToStr(ADateTime, fs);
}

rtl::TDateTime TUtils::StrToDateTime(const QString& AStr) {
    const rtl::TFormatSettings& fs = rtl::DefaultFormatSettings();
    QString text = AStr;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // TryStrToFloat expects the default separator, so the first period is exchanged for it: with a
    // comma locale "45292.5" is read as "45292,5". Text that does not read gives 0.
    if (dot >= 0) text[dot] = fs.DecimalSeparator;
    double value = 0;
    return rtl::TryStrToFloat(text, value, fs) ? value : 0;
}

// Takes three groups of digits with any separators and finds the year by its size. "15.3.2024" and
// "2024-03-15" give the same day, and text after the third group, such as a time, is ignored.
rtl::TDate TUtils::StrToDateLocale(const QString& AStr) {
    // The added period closes the last group, which the loop stores only on meeting a non-digit.
    const QString text = AStr + QLatin1Char('.');
    int fields[3] = {0, 0, 0};
    int count = 0;
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
            continue;
        }
        int value = 0;
        // An empty or overflowing group counts as 0, so "15..2024" has month 0 and is refused
        // below.
        if (!rtl::TryStrToInt(digits, value)) value = 0;
        fields[count++] = value;
        digits.clear();
        if (count == 3) break;
    }
    if (count < 3 || fields[0] <= 0 || fields[1] <= 0 || fields[2] <= 0) return 0;
    // A number above 31 cannot be a day, so it must be the year; the month is the middle field in
    // both orders. "1.2.24" has no such number and gives 0.
    if (fields[2] > 31) return rtl::EncodeDate(fields[2], fields[1], fields[0]);
    if (fields[0] > 31) return rtl::EncodeDate(fields[0], fields[1], fields[2]);
    return 0;
}

qint64 TUtils::DateTimeToMilliseconds(rtl::TDateTime ADateTime) {
    return rtl::TimeStampToMSecs(rtl::DateTimeToTimeStamp(ADateTime));
}

int TUtils::TimeToMilliSeconds(rtl::TTime ATime) {
    // Only the part after the decimal point counts, and without its sign, because TDateTime stores
    // the time of day as a positive fraction even for negative days: -1.25 is 06:00, or 21600000.
    return int(rtl::Round(std::fabs(rtl::Frac(ATime)) * rtl::MSecsPerDay));
}

bool TUtils::DateInRange(rtl::TDate ADate, rtl::TDate AStartDate, rtl::TDate AEndDate, bool AInclusive) {
    // Whole days are compared, so an inclusive range takes in the last day up to midnight whatever
    // time the arguments carry.
    const qint64 d = rtl::Trunc(ADate), s = rtl::Trunc(AStartDate), e = rtl::Trunc(AEndDate);
    return AInclusive ? (s <= d && d <= e) : (s < d && d < e);
}

bool TUtils::DateTimeInRange(rtl::TDateTime ADateTime, rtl::TDateTime AStartDateTime, rtl::TDateTime AEndDateTime,
                             bool aInclusive) {
    // Comparing whole milliseconds keeps tiny floating-point differences from deciding whether a
    // moment equals a bound.
    const qint64 d = DateTimeToMilliseconds(ADateTime), s = DateTimeToMilliseconds(AStartDateTime),
                 e = DateTimeToMilliseconds(AEndDateTime);
    return aInclusive ? (s <= d && d <= e) : (s < d && d < e);
}

bool TUtils::TimeInRange(rtl::TTime ATime, rtl::TTime AStartTime, rtl::TTime AEndTime, bool AInclusive) {
    const int t = TimeToMilliSeconds(ATime), s = TimeToMilliSeconds(AStartTime), e = TimeToMilliSeconds(AEndTime);
    // An end before the start means a range over midnight. For 22:00 to 06:00, 23:00 passes by the
    // first test and 05:00 by the second, while 12:00 fails both.
    if (e < s) return AInclusive ? (t >= s || t <= e) : (t > s || t < e);
    return AInclusive ? (s <= t && t <= e) : (s < t && t < e);
}

// --- strings and numbers ------------------------------------------------------------------------------

QString TUtils::BoolToStr(bool Bool, const QString& TrueStr, const QString& FalseStr) {
    return Bool ? TrueStr : FalseStr;
}

QString TUtils::MakeStr(QChar C, int Count) {
    return Count > 0 ? QString(Count, C) : QString();
}

// ADelimiter is a set of single characters, not one string: with "/\" the text "a/b\c" gives "c".
// Text without any of them comes back whole, and text ending in one gives an empty result.
QString TUtils::ExtractLast(const QString& AStr, const QString& ADelimiter) {
    for (qsizetype i = AStr.size() - 1; i >= 0; --i)
        if (ADelimiter.contains(AStr[i])) return AStr.mid(i + 1);
    return AStr;
}

// Decimal digits of any script, as the system's character classification has them.
static bool IsDecimalDigit(QChar c) {
    return c.category() == QChar::Number_DecimalDigit;
}

QString TUtils::StrRemoveNonNumber(const QString& AStr) {
    QString out;
    for (const QChar c : AStr)
        if (IsDecimalDigit(c)) out += c;
    return out;
}

QString TUtils::StrRemoveNumber(const QString& AStr) {
    QString out;
    for (const QChar c : AStr)
        if (!IsDecimalDigit(c)) out += c;
    return out;
}

// Sign and separators vanish before reading, so "-12,5" gives 125. ADefault answers for text
// without digits and for a number beyond 64 bits.
qint64 TUtils::StrToNumber(const QString& AStr, int ADefault) {
    qint64 value = 0;
    return rtl::TryStrToInt64(StrRemoveNonNumber(AStr), value) ? value : ADefault;
}

QString TUtils::StringToHex(const QString& Value) {
    return TextToHex(Value);
}

QString TUtils::HexToString(const QString& Value) {
    return HexToText(Value);
}

QString TUtils::BytesToHexStr(const QByteArray& AByteArray, const QString& ABefore, const QString& ASep) {
    QStringList parts;
    parts.reserve(AByteArray.size());
    // The cast to quint8 stops sign extension, which would print the byte FF as FFFFFFFF. ABefore
    // precedes each byte while ASep stands between them: bytes 01 and AB with "$" and "," give
    // "$01,$AB".
    for (const char b : AByteArray)
        parts << ABefore + QString::asprintf("%02X", unsigned(quint8(b)));
    return parts.join(ASep);
}

QByteArray TUtils::CombineBytes(std::initializer_list<QByteArray> arrays) {
    QByteArray out;
    for (const QByteArray& a : arrays)
        out += a;
    return out;
}

QString TUtils::EncodeLineBreak(const QString& AStr, const QString& Seperator) {
    QString s = AStr;
    // The pair must go first; otherwise each half would be replaced alone and one break would give
    // two separators.
    s.replace(QLatin1String("\r\n"), Seperator);
    s.replace(QLatin1Char('\r'), Seperator);
    s.replace(QLatin1Char('\n'), Seperator);
    QString out;
    out.reserve(s.size());
    // A single ampersand is dropped and a doubled one becomes one: "a&b&&c" gives "ab&c". This
    // runs after the replacement, so it also changes ampersands in Seperator, and DecodeLineBreak
    // cannot bring dropped ones back.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') {
            out += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == u'&') {
            out += u'&';
            ++i;
        }
    }
    return out;
}

QString TUtils::DecodeLineBreak(const QString& AStr, const QString& Seperator) {
    // Replacing an empty text would insert a break between all characters.
    if (Seperator.isEmpty()) return AStr;
    QString s = AStr;
    return s.replace(Seperator, QLatin1String("\r\n"));
}

QString TUtils::FormatBytes(qint64 aBytes, bool Spaced) {
    static const char* const units[] = {"Byte(s)", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    int i = 0;
    long double scale = 1;
    // The unit changes only above a full 1024, so 1024 stays in bytes and 1025 becomes 1 KB.
    // 1572864 passes two steps and shows as 1.5 MB with two decimals. Negative counts never enter
    // the loop and stay in bytes.
    while (i < 8 && (long double)aBytes > scale * 1024) {
        scale *= 1024;
        ++i;
    }
    const double number = double((long double)aBytes / scale);
    const QString text = rtl::FormatFloat(i < 2 ? QStringLiteral("0") : QStringLiteral("0.00"), number);
    return text + (Spaced ? QStringLiteral(" ") : QString()) + QLatin1String(units[i]);
}

qint64 TUtils::ProgresCalc(long double ASize, long double APosition) {
    // Raised by hand, because a floating-point division by zero would not throw in C++. The
    // percentage is not limited: a position past ASize gives more than 100.
    if (ASize == 0) throw rtl::EZeroDivide(QStringLiteral("Floating point division by zero"));
    return rtl::Round(APosition / ASize * 100);
}

// The value's text as a Variant gives it: numbers in the default format settings, booleans "True"/"False".
static QString VariantText(const QVariant& v) {
    // Null and invalid values become empty text, so MD5 answers the hash of empty input for them.
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return rtl::FloatToStr(v.toDouble());
    case QMetaType::QDateTime:
        return rtl::DateTimeToStr(rtl::FromQDateTime(v.toDateTime()));
    case QMetaType::QDate:
        return rtl::DateToStr(rtl::FromQDate(v.toDate()));
    default:
        return v.toString();
    }
}

QString TUtils::MD5(const QVariant& AValue) {
    // The hash is taken over the ANSI bytes, so letters outside ASCII hash differently than in
    // UTF-8. Changing the encoding, the number or date formats or the upper case would break
    // comparisons with stored hashes.
    return QString::fromLatin1(
        QCryptographicHash::hash(rtl::UnicodeToAnsi(VariantText(AValue)), QCryptographicHash::Md5).toHex().toUpper());
}

// --- environment --------------------------------------------------------------------------------------

bool TUtils::IsConsole() {
    return false;
}

bool TUtils::HasConsoleOutput() {
    return win::HasStandardOutput();
}

bool TUtils::IsService() {
    return IsConsole() && !HasConsoleOutput();
}

bool TUtils::IsDebug() {
    return true;
}

// --- JSON and XML walking -----------------------------------------------------------------------------

void TUtils::SuperObjFor(const JsonValue& AObj, const std::function<void(const TSuperObjectIter&)>& AProc) {
    // Anything but a JSON object gives no calls, so SuperObjArg then returns an empty list. Each
    // call gets copies of name and value; changing them leaves AObj as it was.
    if (AObj.kind != JsonValue::Object || !AProc) return;
    for (const auto& [name, value] : AObj.members)
        AProc(TSuperObjectIter{name, value});
}

std::vector<TSuperObjectIter> TUtils::SuperObjArg(const JsonValue& AObj) {
    std::vector<TSuperObjectIter> out;
    SuperObjFor(AObj, [&out](const TSuperObjectIter& it) { out.push_back(it); });
    return out;
}

// First child of `parent` named exactly `name`.
static QDomNode ChildNamed(const QDomNode& parent, const QString& name) {
    // White-space text nodes are passed over since their node name is "#text".
    for (QDomNode n = parent.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.nodeName() == name) return n;
    return QDomNode();
}

// APath starts with the document element and separates names with backslashes, as in
// "root\items\item". The first match is taken on each level without going back: if the first
// "items" has no "item", a second "items" is not tried.
bool TUtils::XmlFindNode(const QDomDocument& XMLDoc, const QString& APath, QDomNode& ANode) {
    rtl::TStringList parts;
    parts.SetDelimiter(QLatin1Char('\\'));
    // Without this, blanks in the path would split it too.
    parts.SetStrictDelimiter(true);
    parts.SetDelimitedText(APath);
    // Cleared before the search, so a failed one leaves a null node instead of the caller's old
    // value.
    ANode = QDomNode();
    if (parts.Count() == 0) return false;
    QDomNode node = ChildNamed(XMLDoc, parts[0]);
    for (int i = 1; i < parts.Count() && !node.isNull(); ++i)
        node = ChildNamed(node, parts[i]);
    if (node.isNull()) return false;
    ANode = node;
    return true;
}

bool TUtils::XmlForEach(const QDomDocument& XMLDoc, const QString& APath,
                        const std::function<void(const QDomNode&)>& AProc) {
    QDomNode node;
    // The result tells whether the path was found, not whether AProc ran.
    if (!XmlFindNode(XMLDoc, APath, node)) return false;
    if (!AProc) return true;
    // A node without children is handed over alone and its siblings are not visited. Otherwise the
    // walk starts at the found node and goes on through the siblings after it, whatever their
    // names.
    if (!node.hasChildNodes()) {
        AProc(node);
        return true;
    }
    // On a document that keeps white space, one text node stands between neighbouring elements.
    for (; !node.isNull(); node = node.nextSibling().nextSibling())
        AProc(node);
    return true;
}

// Builds the document from the reader, keeping white-space text nodes (QDomDocument drops them).
static void ReadPreservingSpace(QXmlStreamReader& reader, QDomDocument& doc) {
    QDomNode current; // null: the document's top level
    const auto append = [&](const QDomNode& n) {
        return current.isNull() ? doc.appendChild(n) : current.appendChild(n);
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The version is empty when the file has no XML declaration, and then none is added.
            if (!reader.documentVersion().isEmpty()) {
                QString decl = QStringLiteral("version=\"%1\"").arg(reader.documentVersion());
                if (!reader.documentEncoding().isEmpty())
                    decl += QStringLiteral(" encoding=\"%1\"").arg(reader.documentEncoding());
                append(doc.createProcessingInstruction(QStringLiteral("xml"), decl));
            }
            break;
        case QXmlStreamReader::DTD:
            // Refusing every document type declaration also keeps out entity definitions from the
            // file.
            throw EXMLDocError(QStringLiteral("DTD is prohibited"));
        case QXmlStreamReader::StartElement: {
            QDomElement e = doc.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            // The new element becomes the parent of all that follows until its end tag.
            current = append(e);
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current.parentNode();
            // Back to null at the top level, so that white space after the document element is
            // skipped above all by the null test for Characters.
            if (current.isDocument()) current = QDomNode();
            break;
        case QXmlStreamReader::Characters:
            if (current.isNull()) break; // white space around the document element
            if (reader.isCDATA())
                append(doc.createCDATASection(reader.text().toString()));
            else
                append(doc.createTextNode(reader.text().toString()));
            break;
        case QXmlStreamReader::Comment:
            append(doc.createComment(reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            append(doc.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                   reader.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    // The loop ends on an error just as at the end of the file, so this test tells them apart and
    // keeps a half-built document from being used.
    if (reader.hasError())
        throw EXMLDocError(QStringLiteral("%1 (satır %2, sütun %3)")
                               .arg(reader.errorString())
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber()));
}

bool TUtils::XmlForEach(const QString& XmlFile, const QString& APath,
                        const std::function<void(const QDomNode&)>& AProc) {
    const QByteArray bytes = ReadXmlFile(XmlFile);
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false); // names and xmlns attributes as written
    QDomDocument doc;
    // White space is kept because the walk in the other overload steps over two siblings at a time
    // and relies on the text node between elements.
    ReadPreservingSpace(reader, doc);
    return XmlForEach(doc, APath, AProc);
}

} // namespace core
