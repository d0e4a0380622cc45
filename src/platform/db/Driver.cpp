/*
 * Holds what the database drivers share: the mapping of field types to storage, transaction
 * options read from text lines, the choice of a driver by its ID, the rewriting of named SQL
 * parameters, and dates held as day counts. The parameter rewriting first classifies the statement
 * by its leading words, then copies it while stepping over literals and comments. The date
 * functions agree on one number format, with whole days before the point and the time of day after
 * it.
 */
#include "platform/db/Driver.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <utility>

namespace db {

namespace {
constexpr qint64 kJulianOfDay0 = 2415019; // 1899-12-30
constexpr double kMsPerDay = 86400000.0;
} // namespace

// The kind decides which array holds a column's cells. Dates and times share Double with the
// floating-point types because they are kept as day counts; a type not listed is kept as text.
StorageKind storageKindOf(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean:
    case TFieldType::ftLongWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
        return StorageKind::Int;
    case TFieldType::ftFloat:
    case TFieldType::ftExtended:
    case TFieldType::ftSingle:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
    case TFieldType::ftTimeStampOffset:
        return StorageKind::Double;
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return StorageKind::Decimal;
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftADT:
    case TFieldType::ftArray:
    case TFieldType::ftReference:
    case TFieldType::ftDataSet:
    case TFieldType::ftInterface:
    case TFieldType::ftIDispatch:
        return StorageKind::Bytes;
    default:
        return StorageKind::Text;
    }
}

bool isDateTimeType(TFieldType type) {
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime ||
           type == TFieldType::ftTimeStamp || type == TFieldType::ftTimeStampOffset;
}

// Starts with wait on and both read_committed and rec_version off, while readOnly and lockTimeout
// keep the type's own defaults. Lines apply in order, so a later one wins, and unknown lines are
// ignored. The line lock_timeout=10 gives 10; without an equals sign the number is 0.
TransactionOptions TransactionOptions::fromLines(const QStringList& lines) {
    TransactionOptions o;
    o.readCommitted = false;
    o.recVersion = false;
    o.wait = true;
    for (const QString& raw : lines) {
        const QString l = raw.trimmed().toLower();
        if (l == QLatin1String("read_committed"))
            o.readCommitted = true;
        else if (l == QLatin1String("rec_version"))
            o.recVersion = true;
        else if (l == QLatin1String("no_rec_version"))
            o.recVersion = false;
        else if (l == QLatin1String("nowait"))
            o.wait = false;
        else if (l == QLatin1String("wait"))
            o.wait = true;
        else if (l == QLatin1String("read"))
            o.readOnly = true;
        else if (l == QLatin1String("write"))
            o.readOnly = false;
        else if (l.startsWith(QLatin1String("lock_timeout")))
            o.lockTimeout = l.section(QLatin1Char('='), 1).toInt();
    }
    return o;
}

const char* DriverError::what() const noexcept {
    // The converted text is kept in the exception, because the returned pointer must stay valid
    // after this call ends.
    if (m_utf8.isEmpty()) m_utf8 = m_message.toUtf8();
    return m_utf8.constData();
}

// Fallback that goes through getText. The view points into scratch, so it holds only until scratch
// is changed or destroyed.
QByteArrayView Statement::getUtf8(int col, QByteArray& scratch) const {
    scratch = getText(col).toUtf8();
    return scratch;
}

QStringList Connection::primaryKey(Transaction*, const QString&) {
    return {};
}

std::unique_ptr<Connection> createFirebirdConnection();
std::unique_ptr<Connection> createSqliteConnection();
std::unique_ptr<Connection> createOdbcConnection();

namespace {
ConnectionFactory& factorySlot() {
    // Created at first use, so a factory can be installed even while other static objects are
    // being set up.
    static ConnectionFactory factory;
    return factory;
}
} // namespace

// Hands back the former factory, so a caller can restore it later.
ConnectionFactory setConnectionFactory(ConnectionFactory factory) {
    return std::exchange(factorySlot(), std::move(factory));
}

// An installed factory is asked first, and a null result from it falls through to the built-in
// drivers. IDs are case-sensitive, and MSSQL and ODBC share one driver.
std::unique_ptr<Connection> createConnection(const QString& driverId) {
    if (const ConnectionFactory& f = factorySlot())
        if (auto c = f(driverId)) return c;
    if (driverId == QLatin1String("IB")) return createFirebirdConnection();
    if (driverId == QLatin1String("SQLite")) return createSqliteConnection();
    if (driverId == QLatin1String("MSSQL") || driverId == QLatin1String("ODBC")) return createOdbcConnection();
    throw DriverError(QStringLiteral("Unknown driver ID: [%1]").arg(driverId));
}

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Where a comment or literal that starts at `i` ends (one past it); `i` itself when none starts there.
int skipQuotedOrComment(const QString& sql, int i) {
    const int n = sql.size();
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { // literal or quoted identifier; doubled quotes stay
        int j = i + 1;
        while (j < n) {
            // In 'it''s' the doubled quote is stepped over, and the end is one past the last
            // quote. Without a closing quote the rest of the text counts as the literal.
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        return std::min(j + 1, n);
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
        const int j = sql.indexOf(QLatin1Char('\n'), i);
        // The line break stays outside the comment and is copied as ordinary text.
        return j < 0 ? n : j;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
        const int j = sql.indexOf(QLatin1String("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    return i;
}

// The first words of a statement, upper-cased, past blanks and comments.
QStringList leadingWords(const QString& sql, int count) {
    QStringList words;
    const int n = sql.size();
    int i = 0;
    while (i < n && words.size() < count) {
        const int skipped = skipQuotedOrComment(sql, i);
        if (skipped != i) {
            // A literal or quoted name is not a keyword, so the leading words end here.
            if (sql[i] == QLatin1Char('\'') || sql[i] == QLatin1Char('"')) break;
            i = skipped;
        } else if (sql[i].isSpace()) {
            ++i;
        } else if (isNameChar(sql[i])) {
            int j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            words << sql.mid(i, j - i).toUpper();
            i = j;
        } else {
            break;
        }
    }
    return words;
}

// Where host parameters may stand in a statement: PSQL bodies use ":NAME" for their own variables.
enum class ParamZone {
    All,         // the whole statement
    BlockHeader, // EXECUTE BLOCK: only its input list, up to the AS that starts the body
    None,        // the definition of a procedure, trigger, function or package: no parameters at all
};

// Five words are enough to see past CREATE OR ALTER: with PROCEDURE as the fourth word, dropping
// the first three leaves it in front and gives None. CREATE TABLE gives All.
ParamZone paramZoneOf(const QString& sql) {
    QStringList w = leadingWords(sql, 5);
    if (w.size() >= 2 && w[0] == QLatin1String("EXECUTE") && w[1] == QLatin1String("BLOCK"))
        return ParamZone::BlockHeader;
    if (w.isEmpty() ||
        !(w[0] == QLatin1String("CREATE") || w[0] == QLatin1String("ALTER") || w[0] == QLatin1String("RECREATE")))
        return ParamZone::All;
    w.removeFirst();
    if (w.size() >= 2 && w[0] == QLatin1String("OR") && w[1] == QLatin1String("ALTER")) w = w.mid(2);
    static const QStringList modules = {QStringLiteral("PROCEDURE"), QStringLiteral("TRIGGER"),
                                        QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE")};
    return !w.isEmpty() && modules.contains(w[0]) ? ParamZone::None : ParamZone::All;
}

} // namespace

// Writes a question mark for each host parameter and lists the names in the same order: A = :ID
// AND B = ':x' becomes A = ? AND B = ':x' with the single name ID. A name used twice is listed
// twice, because each mark needs its own entry.
ParsedSql parseNamedParams(const QString& sql) {
    ParsedSql r;
    r.sql.reserve(sql.size());
    const int n = sql.size();
    ParamZone zone = paramZoneOf(sql);
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (const int j = skipQuotedOrComment(sql, i); j != i) {
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && zone != ParamZone::None && i + 1 < n && isNameChar(sql[i + 1]) &&
                   (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            // A colon that follows another colon does not get here, so X::INT is copied as it
            // stands.
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            r.names << sql.mid(i + 1, j - i - 1);
            r.sql += QLatin1Char('?');
            i = j;
        } else if (zone == ParamZone::BlockHeader && isNameChar(c) && (i == 0 || !isNameChar(sql[i - 1]))) {
            // Taking whole words keeps the AS inside a longer name from matching. The depth does
            // the same for an AS in parentheses, as in CAST(X AS INT), which must not end the
            // header.
            int j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // The body starts at the AS outside the input and output lists.
            if (depth == 0 && word.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) zone = ParamZone::None;
            r.sql += word;
            i = j;
        } else {
            if (c == QLatin1Char('(')) ++depth;
            if (c == QLatin1Char(')')) --depth;
            r.sql += c;
            ++i;
        }
    }
    return r;
}

// Counts days from 1899-12-30, so 1900-01-01 is 2 and earlier dates are negative.
double encodeDate(int year, int month, int day) {
    const QDate d(year, month, day);
    return double(d.toJulianDay() - kJulianOfDay0);
}

// Cuts toward zero because a negative value has its time subtracted from the day: -1.25 is
// 1899-12-29 at 06:00, and rounding down would give the day before.
void decodeDate(double dt, int& year, int& month, int& day) {
    QDate::fromJulianDay(qint64(std::trunc(dt)) + kJulianOfDay0).getDate(&year, &month, &day);
}

double encodeTime(int hour, int minute, int second, int msec) {
    return ((hour * 3600.0 + minute * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
}

void decodeTime(double dt, int& hour, int& minute, int& second, int& msec) {
    // The sign is dropped, so 0.25 and -1.25 both give 21600000 ms, which is 06:00.
    double frac = std::fabs(dt - std::trunc(dt));
    qint64 ms = qint64(std::llround(frac * kMsPerDay));
    // A fraction just below 1 can round up to a full day and would read as hour 24, so it is held
    // at 23:59:59.999.
    if (ms >= qint64(kMsPerDay)) ms = qint64(kMsPerDay) - 1;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

double toDateTime(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return double(d.toJulianDay() - kJulianOfDay0);
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return encodeTime(t.hour(), t.minute(), t.second(), t.msec());
    }
    case QMetaType::QDateTime: {
        const QDateTime x = v.toDateTime();
        const double d = double(x.date().toJulianDay() - kJulianOfDay0);
        const QTime t = x.time();
        const double f = encodeTime(t.hour(), t.minute(), t.second(), t.msec());
        // The time moves the value away from zero on both sides of day 0, as decodeDate and
        // decodeTime expect: day -1 at 06:00 is -1 - 0.25 = -1.25.
        return d >= 0 ? d + f : d - f;
    }
    default:
        // Other values are taken to be day counts already.
        return v.toDouble();
    }
}

} // namespace db
