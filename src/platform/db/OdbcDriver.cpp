// Microsoft SQL Server through unixODBC and the FreeTDS driver (UTF-8 client character set).
#include "platform/db/Driver.h"

#include <cmath>
#include <sql.h>
#include <sqlext.h>

namespace db {

namespace {

// Collects the handle's diagnostic records, numbered from 1, as lines such as "[08001] message".
// The fixed text stands in when the handle has none to give.
QString diagnostics(SQLSMALLINT type, SQLHANDLE h) {
    QStringList lines;
    SQLCHAR state[8];
    SQLCHAR text[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    for (SQLSMALLINT i = 1; SQLGetDiagRec(type, h, i, state, &native, text, sizeof text, &len) == SQL_SUCCESS; ++i)
        lines << QStringLiteral("[%1] %2").arg(QString::fromLatin1(reinterpret_cast<char*>(state)),
                                               QString::fromUtf8(reinterpret_cast<char*>(text)));
    return lines.isEmpty() ? QStringLiteral("ODBC call failed") : lines.join(QLatin1Char('\n'));
}

// Success with information passes; SQL_NO_DATA does not, so callers that expect it test for it
// first. The handle must be the one that holds the diagnostics, which for a failed allocation is
// the parent. The exception's code is the ODBC return code, not the server's error number.
inline void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h) {
    if (!SQL_SUCCEEDED(rc)) throw DriverError(diagnostics(type, h), int(rc));
}

// Quotes a connection string value so that a semicolon in it does not end it. A closing brace is
// doubled: a}b;c becomes {a}}b;c}.
QString braced(const QString& v) {
    return QLatin1Char('{') + QString(v).replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
}

// The type chosen here also decides how readRow() fetches the column. Unlisted SQL types become
// wide strings and are therefore read as text.
TFieldType typeOfSql(SQLSMALLINT t) {
    switch (t) {
    case SQL_CHAR:
    case SQL_VARCHAR:
        return TFieldType::ftString;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return TFieldType::ftWideString;
    case SQL_LONGVARCHAR:
        return TFieldType::ftMemo;
    case SQL_WLONGVARCHAR:
        return TFieldType::ftWideMemo;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        return TFieldType::ftSmallint;
    case SQL_INTEGER:
        return TFieldType::ftInteger;
    case SQL_BIGINT:
        return TFieldType::ftLargeint;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return TFieldType::ftFloat;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return TFieldType::ftBCD;
    case SQL_BIT:
        return TFieldType::ftBoolean;
    case SQL_TYPE_DATE:
        return TFieldType::ftDate;
    case SQL_TYPE_TIME:
        return TFieldType::ftTime;
    case SQL_TYPE_TIMESTAMP:
        return TFieldType::ftDateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftWideString;
    }
}

// ODBC ties a transaction to the connection, so starting one means turning autocommit off. The
// object holds a pointer to the connection's handle variable rather than a copy: close() nulls
// that variable, and the destructor then sees that there is nothing left to roll back. The
// connection object itself must outlive this one.
class OdbcTransaction final : public Transaction {
public:
    explicit OdbcTransaction(SQLHDBC* dbc) : m_dbc(dbc) {}
    ~OdbcTransaction() override {
        if (m_active && *m_dbc) {
            // Results are ignored here, because a destructor must not throw.
            SQLEndTran(SQL_HANDLE_DBC, *m_dbc, SQL_ROLLBACK);
            SQLSetConnectAttr(*m_dbc, SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_ON), 0);
        }
    }
    bool active() const override { return m_active; }
    void start() override {
        if (m_active) return;
        check(SQLSetConnectAttr(*m_dbc, SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_OFF), 0), SQL_HANDLE_DBC,
              *m_dbc);
        m_active = true;
    }
    void commit() override { end(SQL_COMMIT, false); }
    void rollback() override { end(SQL_ROLLBACK, false); }
    void commitRetaining() override { end(SQL_COMMIT, true); }
    void rollbackRetaining() override { end(SQL_ROLLBACK, true); }

private:
    // With keep set, autocommit stays off and the transaction stays active, so the next statement
    // runs in a new unit of work. If SQLEndTran fails, check() throws before m_active changes, and
    // the transaction still counts as active.
    void end(SQLSMALLINT how, bool keep) {
        if (!m_active) return;
        check(SQLEndTran(SQL_HANDLE_DBC, *m_dbc, how), SQL_HANDLE_DBC, *m_dbc);
        if (!keep) {
            m_active = false;
            SQLSetConnectAttr(*m_dbc, SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_ON), 0);
        }
    }
    SQLHDBC* m_dbc;
    bool m_active = false;
};

// One statement handle, used in the order prepare(), execute(), then fetch() until it returns
// false. fetch() copies the whole row into m_row, and the getters read only that copy, by column
// index from 0. They do not check the index, so a row must have been fetched first.
class OdbcStatement final : public Statement {
public:
    explicit OdbcStatement(SQLHDBC dbc) : m_dbc(dbc) {}
    ~OdbcStatement() override {
        if (m_stmt) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }

    void prepare(const QString& sql) override {
        if (m_stmt) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        // Cleared before the allocation, so that a failure there cannot lead the destructor to
        // free the old handle again.
        m_stmt = nullptr;
        check(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt), SQL_HANDLE_DBC, m_dbc);
        QByteArray text = sql.toUtf8();
        check(SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size())), SQL_HANDLE_STMT,
              m_stmt);
        SQLSMALLINT n = 0;
        SQLNumParams(m_stmt, &n);
        m_paramCount = n;
        // Makes columns() usable before the statement is executed.
        describe();
    }

    int paramCount() const override { return m_paramCount; }

    void execute(const std::vector<ParamValue>& params) override {
        if (!m_stmt) throw DriverError(QStringLiteral("Statement is not prepared"));
        // A cursor left open by an earlier run would make SQLExecute fail.
        close();
        // Surplus values are accepted and ignored; only missing ones are an error.
        if (int(params.size()) < m_paramCount)
            throw DriverError(
                QStringLiteral("Statement needs %1 parameters, %2 given").arg(m_paramCount).arg(params.size()));
        // ODBC keeps the addresses given at binding and reads them in SQLExecute. Both vectors
        // therefore get their full size before the first bind() and must not be resized until the
        // call is over.
        m_buf.assign(size_t(m_paramCount), QByteArray());
        m_ind.assign(size_t(m_paramCount), 0);
        for (int i = 0; i < m_paramCount; ++i)
            bind(i, params[size_t(i)]);
        const SQLRETURN rc = SQLExecute(m_stmt);
        // SQL_NO_DATA is the answer to an UPDATE or DELETE that matched no row, not a failure.
        if (rc != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, m_stmt);
        firstResultWithColumns();
        m_open = !m_cols.empty();
    }

    const std::vector<ColumnInfo>& columns() const override { return m_cols; }

    bool fetch() override {
        if (!m_open) return false;
        const SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA) {
            // Closing at the end of the rows clears m_open, so further calls simply return false.
            close();
            return false;
        }
        check(rc, SQL_HANDLE_STMT, m_stmt);
        readRow();
        return true;
    }

    // readRow() leaves an invalid QVariant for NULL. The getters turn that into 0 or an empty
    // value, so only this method tells NULL from a real zero or empty text.
    bool isNull(int col) const override { return !m_row[size_t(col)].isValid(); }
    qint64 getInt(int col) const override { return m_row[size_t(col)].toLongLong(); }
    double getDouble(int col) const override { return m_row[size_t(col)].toDouble(); }
    QString getText(int col) const override { return m_row[size_t(col)].toString(); }
    QByteArray getBytes(int col) const override { return m_row[size_t(col)].toByteArray(); }
    qint64 rowsAffected() const override { return m_affected; }
    // SQL_CLOSE drops the cursor and its pending rows but keeps the prepared statement, so
    // execute() can run again without prepare().
    void close() override {
        if (m_stmt) SQLFreeStmt(m_stmt, SQL_CLOSE);
        m_open = false;
    }

private:
    // A batch answers with one result per statement. The row counts of those without columns are passed over (the
    // last one is kept as the rows affected) up to the first result with columns, whose rows are then read.
    void firstResultWithColumns() {
        m_affected = -1;
        bool moved = false;
        for (;;) {
            SQLLEN count = -1;
            // A negative count means the driver knows none, and the former one stays. For an
            // UPDATE of 3 rows followed by a SELECT that reports -1, m_affected ends as 3.
            if (SQL_SUCCEEDED(SQLRowCount(m_stmt, &count)) && count >= 0) m_affected = count;
            SQLSMALLINT n = 0;
            SQLNumResultCols(m_stmt, &n);
            if (n > 0) {
                // The description made by prepare() is reused for the first result when the column
                // count agrees; a later result in the batch has columns of its own.
                if (moved || size_t(n) != m_cols.size()) describe();
                return;
            }
            const SQLRETURN rc = SQLMoreResults(m_stmt);
            if (rc == SQL_NO_DATA) break;
            check(rc, SQL_HANDLE_STMT, m_stmt);
            moved = true;
        }
        // No result had columns, so the list is emptied, and execute() takes that as having
        // nothing to fetch.
        m_cols.clear();
    }

    void describe() {
        m_cols.clear();
        SQLSMALLINT n = 0;
        SQLNumResultCols(m_stmt, &n);
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLCHAR name[256];
            SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            check(SQLDescribeCol(m_stmt, i, name, sizeof name, &nameLen, &type, &size, &digits, &nullable),
                  SQL_HANDLE_STMT, m_stmt);
            ColumnInfo c;
            c.name = QString::fromUtf8(reinterpret_cast<char*>(name));
            c.type = typeOfSql(type);
            c.size = int(size);
            c.scale = digits;
            c.precision = int(size);
            // Unknown nullability counts as nullable.
            c.nullable = nullable != SQL_NO_NULLS;
            // Exact numerics without decimals become integers. Nine digits always fit 32 bits,
            // while ten may not: DECIMAL(9,0) gives ftInteger, DECIMAL(10,0) ftLargeint.
            if (c.type == TFieldType::ftBCD && c.scale == 0)
                c.type = size > 9 ? TFieldType::ftLargeint : TFieldType::ftInteger;
            SQLCHAR attr[256];
            SQLSMALLINT attrLen = 0;
            // The base table and column names are optional; a driver that cannot supply them does
            // not make the description fail.
            if (SQL_SUCCEEDED(
                    SQLColAttribute(m_stmt, i, SQL_DESC_BASE_TABLE_NAME, attr, sizeof attr, &attrLen, nullptr)))
                c.relation = QString::fromUtf8(reinterpret_cast<char*>(attr));
            if (SQL_SUCCEEDED(
                    SQLColAttribute(m_stmt, i, SQL_DESC_BASE_COLUMN_NAME, attr, sizeof attr, &attrLen, nullptr)))
                c.field = QString::fromUtf8(reinterpret_cast<char*>(attr));
            m_cols.push_back(std::move(c));
        }
    }

    // Reads a value of any length by repeating SQLGetData, which continues where the previous call
    // stopped. NULL is reported through isNull, so that an empty value stays distinct from it.
    QByteArray readLong(SQLUSMALLINT col, SQLSMALLINT ctype, bool& isNull) {
        QByteArray out;
        char chunk[8192];
        isNull = false;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(m_stmt, col, ctype, chunk, sizeof chunk, &ind);
            if (rc == SQL_NO_DATA) break;
            check(rc, SQL_HANDLE_STMT, m_stmt);
            if (ind == SQL_NULL_DATA) {
                isNull = true;
                return {};
            }
            // Character chunks end with a zero byte that is not data, which leaves 8191 of the
            // 8192 bytes; binary chunks use them all.
            const qsizetype room = ctype == SQL_C_CHAR ? qsizetype(sizeof chunk) - 1 : qsizetype(sizeof chunk);
            // The indicator holds what remained before this call, or SQL_NO_TOTAL, and so may
            // exceed the chunk. A text of 20000 bytes reports 20000, 11809 and 3618, and adds
            // 8191, 8191 and 3618.
            const qsizetype got = (ind == SQL_NO_TOTAL || ind > room) ? room : qsizetype(ind);
            out.append(chunk, got);
            if (rc == SQL_SUCCESS) break;
        }
        return out;
    }

    // Starts with every value invalid, meaning NULL, and fills in the others. Columns are read
    // once each in ascending order, as drivers may refuse SQLGetData in another order.
    void readRow() {
        m_row.assign(m_cols.size(), QVariant());
        for (size_t i = 0; i < m_cols.size(); ++i) {
            const auto col = SQLUSMALLINT(i + 1);
            SQLLEN ind = 0;
            switch (m_cols[i].type) {
            case TFieldType::ftSmallint:
            case TFieldType::ftInteger:
            case TFieldType::ftLargeint:
            case TFieldType::ftBoolean: {
                SQLBIGINT v = 0;
                check(SQLGetData(m_stmt, col, SQL_C_SBIGINT, &v, 0, &ind), SQL_HANDLE_STMT, m_stmt);
                if (ind != SQL_NULL_DATA) m_row[i] = qint64(v);
                break;
            }
            case TFieldType::ftFloat: {
                double v = 0;
                check(SQLGetData(m_stmt, col, SQL_C_DOUBLE, &v, 0, &ind), SQL_HANDLE_STMT, m_stmt);
                if (ind != SQL_NULL_DATA) m_row[i] = v;
                break;
            }
            case TFieldType::ftDate:
            case TFieldType::ftTime:
            case TFieldType::ftDateTime: {
                SQL_TIMESTAMP_STRUCT ts{};
                check(SQLGetData(m_stmt, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind), SQL_HANDLE_STMT, m_stmt);
                if (ind == SQL_NULL_DATA) break;
                double d = m_cols[i].type == TFieldType::ftTime ? 0 : encodeDate(ts.year, ts.month, ts.day);
                // The fraction is in nanoseconds and the encoder gets milliseconds: 123000000
                // becomes 123.
                const double t = m_cols[i].type == TFieldType::ftDate
                                     ? 0
                                     : encodeTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000));
                // The time of day extends the magnitude of a negative day number: day -2 at 06:00
                // is -2.25, not -1.75.
                m_row[i] = d >= 0 ? d + t : d - t;
                break;
            }
            case TFieldType::ftBCD: {
                bool null = false;
                const QByteArray text = readLong(col, SQL_C_CHAR, null);
                if (null) break;
                // Held as an integer scaled by the column's decimals, so no binary rounding
                // enters; readers must apply the scale.
                m_row[i] = scaled(QString::fromLatin1(text), m_cols[i].scale);
                break;
            }
            case TFieldType::ftBlob: {
                bool null = false;
                const QByteArray b = readLong(col, SQL_C_BINARY, null);
                if (!null) m_row[i] = b;
                break;
            }
            default: {
                bool null = false;
                const QByteArray b = readLong(col, SQL_C_CHAR, null);
                if (!null) m_row[i] = QString::fromUtf8(b);
                break;
            }
            }
        }
    }

    // Shifts the decimal point by working on the digits: "-12.5" at scale 2 gives "12" and "50",
    // hence -1250. Missing decimals are padded with zeros and surplus ones cut, not rounded, so
    // "1.239" gives 123. The sign is taken off first and put back at the end.
    static qint64 scaled(const QString& text, int scale) {
        const QString t = text.trimmed();
        const bool neg = t.startsWith(QLatin1Char('-'));
        QString whole = t.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-'));
        QString frac = t.section(QLatin1Char('.'), 1, 1).leftJustified(scale, QLatin1Char('0')).left(scale);
        const qint64 v = QString(whole + frac).toLongLong();
        return neg ? -v : v;
    }

    // Picks the C and SQL types from the variant's own type, except that a date or time parameter
    // type takes precedence over it. NULL is tested first, because a null variant can still carry
    // a type. The value's bytes go into m_buf, since locals would be gone by the time SQLExecute
    // reads them.
    void bind(int i, const ParamValue& p) {
        const auto n = SQLUSMALLINT(i + 1);
        const QVariant& v = p.value;
        QByteArray& buf = m_buf[size_t(i)];
        SQLLEN& ind = m_ind[size_t(i)];
        SQLSMALLINT ctype = SQL_C_CHAR, stype = SQL_VARCHAR;
        SQLULEN colSize = 0;
        SQLSMALLINT digits = 0;
        const int tid = v.typeId();
        const bool dated = p.type == TFieldType::ftDate || p.type == TFieldType::ftTime ||
                           p.type == TFieldType::ftDateTime || p.type == TFieldType::ftTimeStamp;
        if (v.isNull() || !v.isValid()) {
            buf.resize(1);
            ind = SQL_NULL_DATA;
            colSize = 1;
        } else if (tid == QMetaType::QDate || tid == QMetaType::QTime || tid == QMetaType::QDateTime || dated) {
            const double dt = toDateTime(v);
            SQL_TIMESTAMP_STRUCT ts{};
            int y, mo, d, h, mi, s, ms;
            decodeDate(dt, y, mo, d);
            decodeTime(dt, h, mi, s, ms);
            // A pure time still travels as a full timestamp, so it gets the fixed day 1900-01-01.
            if (tid == QMetaType::QTime || p.type == TFieldType::ftTime) y = 1900, mo = 1, d = 1;
            ts.year = SQLSMALLINT(y), ts.month = SQLUSMALLINT(mo), ts.day = SQLUSMALLINT(d);
            ts.hour = SQLUSMALLINT(h), ts.minute = SQLUSMALLINT(mi), ts.second = SQLUSMALLINT(s);
            ts.fraction = SQLUINTEGER(ms) * 1000000u;
            buf = QByteArray(reinterpret_cast<const char*>(&ts), sizeof ts);
            // 23 is the length of "yyyy-mm-dd hh:mm:ss.fff", with 3 decimals for the milliseconds.
            ctype = SQL_C_TYPE_TIMESTAMP, stype = SQL_TYPE_TIMESTAMP, colSize = 23, digits = 3;
            ind = sizeof ts;
        } else if (tid == QMetaType::Bool) {
            const unsigned char b = v.toBool() ? 1 : 0;
            buf = QByteArray(reinterpret_cast<const char*>(&b), 1);
            ctype = SQL_C_BIT, stype = SQL_BIT, ind = 1;
        } else if (tid == QMetaType::Int || tid == QMetaType::LongLong || tid == QMetaType::UInt ||
                   tid == QMetaType::ULongLong || tid == QMetaType::Short || tid == QMetaType::Long) {
            const SQLBIGINT x = v.toLongLong();
            buf = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
            ctype = SQL_C_SBIGINT, stype = SQL_BIGINT, ind = sizeof x;
        } else if (tid == QMetaType::Double || tid == QMetaType::Float) {
            const double x = v.toDouble();
            buf = QByteArray(reinterpret_cast<const char*>(&x), sizeof x);
            ctype = SQL_C_DOUBLE, stype = SQL_DOUBLE, ind = sizeof x;
        } else if (tid == QMetaType::QByteArray) {
            buf = v.toByteArray();
            ctype = SQL_C_BINARY, stype = SQL_VARBINARY, ind = buf.size();
            // The declared size is at least 1 even for an empty value, as a variable-length type
            // of size 0 is not valid.
            colSize = SQLULEN(std::max<qsizetype>(buf.size(), 1));
        } else {
            buf = v.toString().toUtf8();
            ind = buf.size();
            colSize = SQLULEN(std::max<qsizetype>(buf.size(), 1));
            // VARCHAR ends at 8000 bytes on SQL Server; the size compared is that of the UTF-8
            // bytes, not of the characters.
            if (colSize > 8000) stype = SQL_LONGVARCHAR;
        }
        // Gives the driver a real buffer to point at. The indicator is already set and stays 0, so
        // an empty string is still sent as empty.
        if (buf.isEmpty()) buf.resize(1);
        check(SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, ctype, stype, colSize, digits, buf.data(), buf.size(), &ind),
              SQL_HANDLE_STMT, m_stmt);
    }

    SQLHDBC m_dbc;
    SQLHSTMT m_stmt = nullptr;
    int m_paramCount = 0;
    std::vector<ColumnInfo> m_cols;
    std::vector<QVariant> m_row;
    std::vector<QByteArray> m_buf;
    std::vector<SQLLEN> m_ind;
    // -1 means that no row count was reported.
    qint64 m_affected = -1;
    bool m_open = false;
};

// Owns the environment and connection handles. Transactions point at m_dbc and notice when it is
// cleared, but statements copy its value, so they must be destroyed before the connection is
// closed.
class OdbcConnection final : public Connection {
public:
    ~OdbcConnection() override { close(); }
    QString driverId() const override { return QStringLiteral("MSSQL"); }

    void open(const ConnectParams& p) override {
        close();
        try {
            check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env), SQL_HANDLE_ENV, m_env);
            // Must come before the connection handle is allocated. It also makes the driver
            // manager report dates with the ODBC 3 codes that typeOfSql() tests for.
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0);
            check(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc), SQL_HANDLE_ENV, m_env);
            // The login timeout only has an effect when set before connecting.
            SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, SQLPOINTER(SQLULEN(p.loginTimeout)), 0);
            SQLSetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_TIMEOUT, SQLPOINTER(SQLULEN(p.loginTimeout)), 0);
            QString cs = QStringLiteral("DRIVER=%1;SERVER=%2;").arg(braced(p.odbcDriver), braced(p.server));
            if (p.port > 0) cs += QStringLiteral("PORT=%1;").arg(p.port);
            if (!p.database.isEmpty()) cs += QStringLiteral("DATABASE=%1;").arg(braced(p.database));
            // The password is sent only along with a user name.
            if (!p.user.isEmpty()) cs += QStringLiteral("UID=%1;PWD=%2;").arg(braced(p.user), braced(p.password));
            cs += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;LoginTimeout=%1;").arg(p.loginTimeout);
            QByteArray text = cs.toUtf8();
            SQLCHAR out[1024];
            SQLSMALLINT outLen = 0;
            check(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQLSMALLINT(text.size()),
                                   out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT),
                  SQL_HANDLE_DBC, m_dbc);
            m_connected = true;
        } catch (...) {
            // Frees whatever was allocated before the failure; m_connected is still false, so no
            // disconnect is tried.
            close();
            throw;
        }
    }

    // Goes from the inside out, as ODBC requires: disconnect, free the connection, then its
    // environment. Clearing the members makes a second call harmless.
    void close() override {
        if (m_dbc) {
            if (m_connected) SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        }
        if (m_env) SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_dbc = nullptr;
        m_env = nullptr;
        m_connected = false;
    }

    bool isOpen() const override { return m_connected; }

    std::unique_ptr<Transaction> createTransaction(const TransactionOptions&) override {
        return std::make_unique<OdbcTransaction>(&m_dbc);
    }
    // The transaction argument is not used: autocommit is a setting of the connection, so its
    // statements all share the same transaction.
    std::unique_ptr<Statement> createStatement(Transaction*) override {
        if (!m_connected) throw DriverError(QStringLiteral("Connection is not open"));
        return std::make_unique<OdbcStatement>(m_dbc);
    }
    // Lists the key columns in key order, which matters for composite keys; without a primary key
    // the list is empty. The table name is bound as a parameter, so it needs no quoting.
    QStringList primaryKey(Transaction* tr, const QString& table) override {
        OdbcStatement s(m_dbc);
        s.prepare(QStringLiteral("SELECT K.COLUMN_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS C JOIN "
                                 "INFORMATION_SCHEMA.KEY_COLUMN_USAGE K ON K.CONSTRAINT_NAME = C.CONSTRAINT_NAME "
                                 "WHERE C.CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.TABLE_NAME = ? ORDER BY "
                                 "K.ORDINAL_POSITION"));
        s.execute({ParamValue{table, TFieldType::ftString}});
        QStringList keys;
        while (s.fetch())
            keys << s.getText(0);
        return keys;
    }

private:
    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
    bool m_connected = false;
};

} // namespace

// The only way to this driver from outside. The connection comes back closed, and open() must
// succeed before createStatement() is called.
std::unique_ptr<Connection> createOdbcConnection() {
    return std::make_unique<OdbcConnection>();
}

} // namespace db
