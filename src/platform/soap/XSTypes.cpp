/*
 * Converts XML Schema simple values between their text and their C++ form, and describes them
 * through constant type records. The date and time wrappers share one set of fields. Each part
 * parser takes a start position and returns the one after what it read, so date, time and zone can
 * be chained over one string, and the caller then checks that the end was reached. The lexical
 * functions keep no state and raise ESOAPDomConvertError on text that does not fit.
 */
#include "platform/soap/XSTypes.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace soap {

namespace {

constexpr qint64 kJulianDayOfZero = 2415019; // 1899-12-30

constexpr TTypeInfo Simple(const char* name, TTypeKind kind) {
    return TTypeInfo{name, kind, "", nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0};
}

// The object is handed over as a raw pointer, so whoever calls this through the type record must
// take ownership.
template <class T> TRemotable* CreateObject() {
    return new T;
}

constexpr TTypeInfo Wrapper(const char* name, TTypeKind kind, TRemotable* (*create)()) {
    return TTypeInfo{name,    kind,    "", &TRemotable::StaticType, nullptr, 0, nullptr, 0, nullptr, create,
                     nullptr, nullptr, 0};
}

[[noreturn]] void Malformed(const char* what) {
    throw ESOAPDomConvertError(QStringLiteral("Malformed %1 value").arg(QLatin1String(what)));
}

bool IsXmlSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Reads exactly `count` ASCII digits, so signs, blanks and other scripts' digits are refused. The
// caller keeps `count` at nine or less, because the sum is an int and is not checked for overflow.
int Digits(const QString& text, int pos, int count, const char* what) {
    if (pos + count > text.size()) Malformed(what);
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(pos + i);
        if (c < u'0' || c > u'9') Malformed(what);
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

void Expect(const QString& text, int pos, QChar c, const char* what) {
    if (pos >= text.size() || text.at(pos) != c) Malformed(what);
}

// Pads but never cuts, so a five-digit year stays whole at width 4. Negative values must not come
// here: -5 at width 4 would give "00-5", which is why callers pass the absolute value and write
// the sign themselves.
QString Pad(qint64 value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace

// The builders are constexpr and their arguments constant, so these records are set before any
// dynamic initialisation runs and static objects elsewhere may use them.
const TTypeInfo TypeInfo_string = Simple("string", TTypeKind::String);
const TTypeInfo TypeInfo_Integer = Simple("Integer", TTypeKind::Integer);
const TTypeInfo TypeInfo_Int64 = Simple("Int64", TTypeKind::Int64);
const TTypeInfo TypeInfo_Double = Simple("Double", TTypeKind::Double);
const TTypeInfo TypeInfo_Boolean = Simple("Boolean", TTypeKind::Boolean);
const TTypeInfo TypeInfo_TByteDynArray = Simple("TByteDynArray", TTypeKind::Bytes);

const TTypeInfo TXSDateTime::StaticType = Wrapper("TXSDateTime", TTypeKind::DateTime, CreateObject<TXSDateTime>);
const TTypeInfo TXSDate::StaticType = Wrapper("TXSDate", TTypeKind::Date, CreateObject<TXSDate>);
const TTypeInfo TXSTime::StaticType = Wrapper("TXSTime", TTypeKind::Time, CreateObject<TXSTime>);
const TTypeInfo TXSDecimal::StaticType = Wrapper("TXSDecimal", TTypeKind::Decimal, CreateObject<TXSDecimal>);

const TTypeInfo* TXSDateTime::RemotableType() const {
    return &StaticType;
}
const TTypeInfo* TXSDate::RemotableType() const {
    return &StaticType;
}
const TTypeInfo* TXSTime::RemotableType() const {
    return &StaticType;
}
const TTypeInfo* TXSDecimal::RemotableType() const {
    return &StaticType;
}

// ---- date and time parts ----

int TXSCustomDateTime::Millisecond() const {
    // The fraction is text without the point, so it is filled on the right: "5" means 500 ms and
    // "05" means 50 ms. Further digits are cut, not rounded: "1239" gives 123.
    return m_fraction.left(3).leftJustified(3, u'0').toInt();
}

void TXSCustomDateTime::SetTimeZone(int minutes) {
    if (minutes < -14 * 60 || minutes > 14 * 60) throw ESOAPDomConvertError(QStringLiteral("Time zone out of range"));
    m_hasZone = true;
    m_zoneMinutes = minutes;
}

// Everything is checked before the first assignment, so a refused date leaves the old one in
// place.
void TXSCustomDateTime::SetDateParts(int year, int month, int day) {
    if (!QDate::isValid(year, month, day) || year == 0) throw ESOAPDomConvertError(QStringLiteral("Invalid date"));
    m_year = year;
    m_month = month;
    m_day = day;
}

// Takes hours up to 23 only, while ParseTime can also store 24 for the end of a day.
void TXSCustomDateTime::SetTimeParts(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw ESOAPDomConvertError(QStringLiteral("Invalid time"));
    m_hour = hour;
    m_minute = minute;
    m_second = second;
    // Padding comes before the trailing zeros are dropped, because the leading ones carry the
    // value: 50 becomes "050" and then "05", 500 becomes "5". Zero gives an empty fraction, so
    // TimeText writes no point.
    m_fraction = millisecond ? Pad(millisecond, 3) : QString();
    while (m_fraction.endsWith(u'0'))
        m_fraction.chop(1);
}

QString TXSCustomDateTime::DateText() const {
    return (m_year < 0 ? QStringLiteral("-") : QString()) + Pad(std::abs(m_year), 4) + u'-' + Pad(m_month, 2) + u'-' +
           Pad(m_day, 2);
}

QString TXSCustomDateTime::TimeText() const {
    QString text = Pad(m_hour, 2) + u':' + Pad(m_minute, 2) + u':' + Pad(m_second, 2);
    if (!m_fraction.isEmpty()) text += u'.' + m_fraction;
    return text;
}

// The sign is taken from the whole offset and the parts from its absolute value, so -330 becomes
// "-05:30". An offset of zero is written as "Z", even if it was read as "+00:00".
QString TXSCustomDateTime::ZoneText() const {
    if (!m_hasZone) return QString();
    if (m_zoneMinutes == 0) return QStringLiteral("Z");
    const int a = std::abs(m_zoneMinutes);
    return QString(m_zoneMinutes < 0 ? u'-' : u'+') + Pad(a / 60, 2) + u':' + Pad(a % 60, 2);
}

// Reads an optional minus, the year, month and day, and returns the position after them. For
// "-0044-03-15" the year digits run from 1 to 5, the month starts at 6, the day at 9, and the
// result is 11. Fields are assigned only once the whole date has proved valid.
int TXSCustomDateTime::ParseDate(const QString& text, int pos, const char* what) {
    bool negative = false;
    if (pos < text.size() && text.at(pos) == u'-') {
        negative = true;
        ++pos;
    }
    int end = pos;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    // A year has at least four digits, and a longer one may not start with zero. The limit of nine
    // keeps the number within an int. isDigit() above also accepts non-ASCII digits, which Digits
    // then refuses.
    if (end - pos < 4 || end - pos > 9 || (end - pos > 4 && text.at(pos) == u'0')) Malformed(what);
    const int year = Digits(text, pos, end - pos, what);
    pos = end;
    Expect(text, pos, u'-', what);
    const int month = Digits(text, pos + 1, 2, what);
    Expect(text, pos + 3, u'-', what);
    const int day = Digits(text, pos + 4, 2, what);
    if (!QDate::isValid(negative ? -year : year, month, day) || year == 0) Malformed(what);
    m_year = negative ? -year : year;
    m_month = month;
    m_day = day;
    return pos + 6;
}

int TXSCustomDateTime::ParseTime(const QString& text, int pos, const char* what) {
    const int hour = Digits(text, pos, 2, what);
    Expect(text, pos + 2, u':', what);
    const int minute = Digits(text, pos + 3, 2, what);
    Expect(text, pos + 5, u':', what);
    const int second = Digits(text, pos + 6, 2, what);
    pos += 8;
    QString fraction;
    if (pos < text.size() && text.at(pos) == u'.') {
        int end = pos + 1;
        while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
            ++end;
        if (end == pos + 1) Malformed(what);
        fraction = text.mid(pos + 1, end - pos - 1);
        pos = end;
    }
    // "24:00:00" is accepted as the end of a day, with a fraction only if it is all zeros; an
    // empty fraction passes as 0 == 0. The hour is stored as 24, so the text is written back as it
    // came.
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && fraction.count(u'0') == fraction.size();
    if ((hour > 23 && !endOfDay) || minute > 59 || second > 59) Malformed(what);
    m_hour = hour;
    m_minute = minute;
    m_second = second;
    m_fraction = fraction;
    return pos;
}

// Clears the zone first, because text that ends here has none, which differs from "Z". "+05:30"
// gives 330 minutes. The limit applies to the sum, so "+14:00" passes and "+14:01" does not.
// Characters after the zone are left for the caller to detect through the returned position.
int TXSCustomDateTime::ParseZone(const QString& text, int pos, const char* what) {
    m_hasZone = false;
    m_zoneMinutes = 0;
    if (pos == text.size()) return pos;
    const QChar c = text.at(pos);
    if (c == u'Z') {
        m_hasZone = true;
        return pos + 1;
    }
    if (c != u'+' && c != u'-') Malformed(what);
    const int hours = Digits(text, pos + 1, 2, what);
    Expect(text, pos + 3, u':', what);
    const int minutes = Digits(text, pos + 4, 2, what);
    if (minutes > 59 || hours * 60 + minutes > 14 * 60) Malformed(what);
    m_hasZone = true;
    m_zoneMinutes = (c == u'-' ? -1 : 1) * (hours * 60 + minutes);
    return pos + 6;
}

// ---- TXSDateTime ----

double TXSDateTime::AsDateTime() const {
    const qint64 days = QDate(m_year, m_month, m_day).toJulianDay() - kJulianDayOfZero;
    const double time = (m_hour * 3600000.0 + m_minute * 60000.0 + m_second * 1000.0 + Millisecond()) / 86400000.0;
    return days >= 0 ? days + time : days - time;
}

// In a negative value the fraction still counts forward from midnight: -1.25 is day -1,
// 1899-12-29, at 06:00. This is why the time comes from the absolute difference to the truncated
// day. The time zone is left as it was.
void TXSDateTime::SetAsDateTime(double value) {
    if (!std::isfinite(value)) throw ESOAPDomConvertError(QStringLiteral("Invalid date"));
    double days = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - days) * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(days) + kJulianDayOfZero);
    SetDateParts(date.year(), date.month(), date.day());
    SetTimeParts(static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                 static_cast<int>(ms % 1000));
}

QString TXSDateTime::NativeToXS() const {
    return DateText() + u'T' + TimeText() + ZoneText();
}

// Parses into a temporary and copies the fields only at the end, so malformed text leaves this
// object unchanged. White space is not trimmed, so a blank at either end is malformed.
void TXSDateTime::XSToNative(const QString& text) {
    TXSDateTime parsed;
    int pos = parsed.ParseDate(text, 0, "dateTime");
    Expect(text, pos, u'T', "dateTime");
    pos = parsed.ParseTime(text, pos + 1, "dateTime");
    if (parsed.ParseZone(text, pos, "dateTime") != text.size()) Malformed("dateTime");
    m_year = parsed.m_year, m_month = parsed.m_month, m_day = parsed.m_day;
    m_hour = parsed.m_hour, m_minute = parsed.m_minute, m_second = parsed.m_second, m_fraction = parsed.m_fraction;
    m_hasZone = parsed.m_hasZone, m_zoneMinutes = parsed.m_zoneMinutes;
}

// ---- TXSDate ----

double TXSDate::AsDate() const {
    // Whole days only, with the zone not applied: 1900-01-01 gives 2.
    return double(QDate(m_year, m_month, m_day).toJulianDay() - kJulianDayOfZero);
}

void TXSDate::SetAsDate(double value) {
    if (!std::isfinite(value)) throw ESOAPDomConvertError(QStringLiteral("Invalid date"));
    // Truncating towards zero drops the time of day on both sides of day zero: -1.25 gives day -1,
    // the same date SetAsDateTime finds.
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(std::trunc(value)) + kJulianDayOfZero);
    SetDateParts(date.year(), date.month(), date.day());
}

QString TXSDate::NativeToXS() const {
    return DateText() + ZoneText();
}

// Copies only the date and the zone; the time fields keep their values.
void TXSDate::XSToNative(const QString& text) {
    TXSDate parsed;
    const int pos = parsed.ParseDate(text, 0, "date");
    if (parsed.ParseZone(text, pos, "date") != text.size()) Malformed("date");
    m_year = parsed.m_year, m_month = parsed.m_month, m_day = parsed.m_day;
    m_hasZone = parsed.m_hasZone, m_zoneMinutes = parsed.m_zoneMinutes;
}

// ---- TXSTime ----

double TXSTime::AsTime() const {
    return (m_hour * 3600000.0 + m_minute * 60000.0 + m_second * 1000.0 + Millisecond()) / 86400000.0;
}

void TXSTime::SetAsTime(double value) {
    if (!std::isfinite(value)) throw ESOAPDomConvertError(QStringLiteral("Invalid time"));
    // Only the part after the point counts, without its sign, so 1.25 and -1.25 both give 06:00.
    // The remainder turns a value that rounds up to a full day into midnight, since SetTimeParts
    // would refuse hour 24.
    const qint64 ms = std::llround(std::fabs(value - std::trunc(value)) * 86400000.0) % 86400000;
    SetTimeParts(static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                 static_cast<int>(ms % 1000));
}

QString TXSTime::NativeToXS() const {
    return TimeText() + ZoneText();
}

void TXSTime::XSToNative(const QString& text) {
    TXSTime parsed;
    const int pos = parsed.ParseTime(text, 0, "time");
    if (parsed.ParseZone(text, pos, "time") != text.size()) Malformed("time");
    m_hour = parsed.m_hour, m_minute = parsed.m_minute, m_second = parsed.m_second, m_fraction = parsed.m_fraction;
    m_hasZone = parsed.m_hasZone, m_zoneMinutes = parsed.m_zoneMinutes;
}

// ---- TXSDecimal ----

void TXSDecimal::SetDecimalString(const QString& text) {
    // Checks the text without collapsing it and keeps it as given, so "+01.50" retains its sign
    // and zeros and no precision is lost.
    if (!lexical::IsDecimal(text)) Malformed("decimal");
    m_text = text;
}

// ---- lexical forms ----

namespace lexical {

// A run of white space is only remembered, and written as one blank when another character
// follows. Leading runs are skipped because `out` is still empty, and trailing ones are never
// written: "  a \n b " becomes "a b".
QString Collapse(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (QChar c : text) {
        if (IsXmlSpace(c)) {
            space = !out.isEmpty();
        } else {
            if (space) out += u' ';
            space = false;
            out += c;
        }
    }
    return out;
}

QString FromInteger(qint64 value) {
    return QString::number(value);
}

// The special values need XML Schema's own spellings. Other numbers get the fewest digits that
// still read back as the same double.
QString FromDouble(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString FromBoolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString FromBytes(const QByteArray& value) {
    return QString::fromLatin1(value.toBase64());
}

static bool IsAsciiInteger(const QString& s) {
    int i = (s.startsWith(u'+') || s.startsWith(u'-')) ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i)
        if (s.at(i) < u'0' || s.at(i) > u'9') return false;
    return true;
}

// Overflow is caught in two places: 2147483648 read as an int converts but exceeds `max`, while
// 9223372036854775808 already fails in toLongLong. Both count as malformed, and neither is
// clipped.
static qint64 ParseInteger(const QString& text, qint64 min, qint64 max, const char* what) {
    const QString s = Collapse(text);
    bool ok = IsAsciiInteger(s);
    const qint64 value = ok ? s.toLongLong(&ok, 10) : 0;
    if (!ok || value < min || value > max) Malformed(what);
    return value;
}

int ToInteger(const QString& text) {
    return int(ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "int"));
}

qint64 ToInt64(const QString& text) {
    return ParseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), "long");
}

// Moves `i` past the digits and an optional point. One digit on either side is enough, so "5." and
// ".5" pass and a lone "." does not.
static bool IsDecimalPart(const QString& s, int& i) {
    int digits = 0;
    while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9')
        ++i, ++digits;
    if (i < s.size() && s.at(i) == u'.') {
        ++i;
        while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9')
            ++i, ++digits;
    }
    return digits > 0;
}

bool IsDecimal(const QString& text) {
    int i = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    return IsDecimalPart(text, i) && i == text.size();
}

double ToDouble(const QString& text) {
    const QString s = Collapse(text);
    if (s == u"INF" || s == u"+INF") return HUGE_VAL;
    if (s == u"-INF") return -HUGE_VAL;
    if (s == u"NaN") return std::nan("");
    int i = (s.startsWith(u'+') || s.startsWith(u'-')) ? 1 : 0;
    bool ok = IsDecimalPart(s, i);
    if (ok && i < s.size() && (s.at(i) == u'e' || s.at(i) == u'E')) {
        ++i;
        if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) ++i;
        const int start = i;
        while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9')
            ++i;
        ok = i > start;
    }
    ok = ok && i == s.size();
    const double value = ok ? s.toDouble(&ok) : 0;
    if (!ok && !(s.size() && std::isinf(value))) Malformed("double");
    return value;
}

bool ToBoolean(const QString& text) {
    const QString s = Collapse(text);
    if (s == u"true" || s == u"1") return true;
    if (s == u"false" || s == u"0") return false;
    Malformed("boolean");
}

QByteArray ToBytes(const QString& text) {
    QByteArray compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (IsXmlSpace(c)) continue;
        // Must come before the narrowing to char, which would turn U+0141 into a valid "A".
        if (c.unicode() > 127) Malformed("base64Binary");
        compact.append(char(c.unicode()));
    }
    auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // The length test insists on padding: "QQ==" decodes to the one byte "A", "QQ" is refused.
    // Empty text gives an empty array.
    if (!result || compact.size() % 4 != 0) Malformed("base64Binary");
    return *result;
}

} // namespace lexical

} // namespace soap
