#pragma once
// The driver interface under the data-set model: one connection per attachment, transactions on it,
// prepared statements that bind positional parameters and fetch rows column by column.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// Column and field data types, as the field classes of the framework see them.
enum class TFieldType {
    ftUnknown,
    ftString,
    ftWideString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftAutoInc,
    ftLargeint,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftFMTBcd,
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp,
    ftMemo,
    ftWideMemo,
    ftBlob,
    ftGraphic,
    // Types of the remaining field classes; no driver reports them.
    ftBytes,
    ftVarBytes,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftTimeStampOffset,
    ftSingle,
};

// How a column's values are kept: every field type maps to one of these.
enum class StorageKind { Int, Double, Decimal, Text, Bytes };
StorageKind storageKindOf(TFieldType type);
// Dates, times and time stamps (kept as TDateTime days).
bool isDateTimeType(TFieldType type);

struct ColumnInfo {
    QString name; // column name or alias
    TFieldType type = TFieldType::ftUnknown;
    int size = 0;  // characters for text columns
    int scale = 0; // decimal places of scaled numerics
    int precision = 0;
    bool nullable = true;
    QString relation; // table of origin
    QString field;    // column of origin in that table
};

// A parameter value: null, bool, integer, double, text, bytes, QDate/QTime/QDateTime, or a decimal given as
// text ("12.34"), which every driver passes exactly.
struct ParamValue {
    QVariant value;
    TFieldType type = TFieldType::ftUnknown; // ftDate/ftTime/ftDateTime with a double value: TDateTime days
};

struct TransactionOptions {
    bool readCommitted = true;
    bool recVersion = true;
    bool wait = false;
    int lockTimeout = 0; // seconds, with wait; 0 = wait for ever
    bool readOnly = false;
    // Firebird parameter lines ("read_committed", "rec_version", "nowait"...); override the flags when given.
    static TransactionOptions fromLines(const QStringList& lines);
};

class DriverError : public std::exception {
public:
    explicit DriverError(QString message, int code = 0) : m_message(std::move(message)), m_code(code) {}
    const QString& message() const noexcept { return m_message; }
    int code() const noexcept { return m_code; }
    const char* what() const noexcept override;

private:
    QString m_message;
    int m_code;
    mutable QByteArray m_utf8;
};

class Transaction {
public:
    virtual ~Transaction() = default;
    virtual bool active() const = 0;
    virtual void start() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void commitRetaining() = 0;
    virtual void rollbackRetaining() = 0;
};

// One prepared statement. Rows are read by fetch() and then the typed getters of each column; a getter is
// only called for a column that is not null and with the storage kind of its type.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void prepare(const QString& sql) = 0; // positional "?" parameters
    virtual int paramCount() const = 0;
    virtual void execute(const std::vector<ParamValue>& params) = 0;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    virtual bool fetch() = 0;
    virtual bool isNull(int col) const = 0;
    virtual qint64 getInt(int col) const = 0;    // integers, booleans, scaled numerics (unscaled value)
    virtual double getDouble(int col) const = 0; // floats and date/time as TDateTime days
    virtual QString getText(int col) const = 0;
    // The text of a column as UTF-8 bytes, valid until the next fetch; drivers that hold UTF-8 return their
    // own buffer, others convert into `scratch`.
    virtual QByteArrayView getUtf8(int col, QByteArray& scratch) const;
    virtual QByteArray getBytes(int col) const = 0;
    virtual qint64 rowsAffected() const = 0;
    virtual void close() = 0; // closes the cursor, keeps the preparation
};

struct ConnectParams {
    QString database; // file or server:path (Firebird), file (SQLite), database name (ODBC)
    QString server;   // ODBC host
    int port = 0;
    QString user;
    QString password;
    QString role;
    QString characterSet = QStringLiteral("UTF8");
    int loginTimeout = 15; // seconds
    QString odbcDriver = QStringLiteral("FreeTDS");
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual QString driverId() const = 0; // "IB", "SQLite", "MSSQL"
    virtual void open(const ConnectParams& params) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::unique_ptr<Transaction> createTransaction(const TransactionOptions& options) = 0;
    virtual std::unique_ptr<Statement> createStatement(Transaction* transaction) = 0;
    // Key columns of a table, in key order; empty when unknown.
    virtual QStringList primaryKey(Transaction* transaction, const QString& table);
    // Key generated by the last INSERT, where the server tells it (SQLite); -1 otherwise.
    virtual qint64 lastInsertId() const { return -1; }
};

// "IB", "SQLite" or "MSSQL" (also "ODBC"); raises DriverError for any other identifier. A factory put in
// place with setConnectionFactory is asked first; a null answer falls back to the drivers.
std::unique_ptr<Connection> createConnection(const QString& driverId);

// Seam for tests (a recording stand-in for a server that cannot run here). Answers the former factory;
// an empty function removes it.
using ConnectionFactory = std::function<std::unique_ptr<Connection>(const QString& driverId)>;
ConnectionFactory setConnectionFactory(ConnectionFactory factory);

// Named parameters (":NAME") become positional ones ("?"); literals, quoted identifiers and comments are
// copied untouched. Names are returned in order of appearance (a name used twice appears twice).
struct ParsedSql {
    QString sql;
    QStringList names;
};
ParsedSql parseNamedParams(const QString& sql);

// Day numbers of TDateTime (days since 1899-12-30) and their civil dates.
double encodeDate(int year, int month, int day);
void decodeDate(double dt, int& year, int& month, int& day);
double encodeTime(int hour, int minute, int second, int msec);
void decodeTime(double dt, int& hour, int& minute, int& second, int& msec);
double toDateTime(const QVariant& v); // QDate, QTime, QDateTime or a number

} // namespace db
