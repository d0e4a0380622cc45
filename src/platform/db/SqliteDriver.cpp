// SQLite through its C API. Dates and times are kept as ISO texts.
#include "platform/db/Driver.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace db {

namespace {

// sqlite3_errmsg describes the latest failed call on the connection, so raise has to run before
// another call on the same handle replaces that text. A null handle leaves just the general text
// for rc.
[[noreturn]] void raise(sqlite3* db, int rc) {
    throw DriverError(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc);
}

// Matches on the upper-cased name before the parenthesis and takes the first number inside as the
// size: "varchar(40)" gives ftString with size 40, "numeric(10,2)" gives ftFloat with size 10. A
// null decl, as for an expression, gives ftUnknown, which execute later replaces.
TFieldType typeOfDecl(const char* decl, int& size) {
    size = 0;
    if (!decl) return TFieldType::ftUnknown;
    const QString d = QString::fromUtf8(decl).trimmed().toUpper();
    static const QRegularExpression sizeRe(QStringLiteral("\\((\\d+)"));
    const auto m = sizeRe.match(d);
    if (m.hasMatch()) size = m.captured(1).toInt();
    const QString base = d.section(QLatin1Char('('), 0, 0).trimmed();
    // Tested before the "CHAR" search below, which would also catch these two names and make them
    // ftString.
    if (base == QLatin1String("NVARCHAR") || base == QLatin1String("NCHAR")) return TFieldType::ftWideString;
    if (base.contains(QLatin1String("CHAR"))) return TFieldType::ftString;
    if (base == QLatin1String("NTEXT")) return TFieldType::ftWideMemo;
    if (base == QLatin1String("TEXT") || base == QLatin1String("CLOB") || base == QLatin1String("MEMO"))
        return TFieldType::ftMemo;
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT")) return TFieldType::ftInteger;
    if (base == QLatin1String("SMALLINT") || base == QLatin1String("TINYINT")) return TFieldType::ftSmallint;
    if (base == QLatin1String("BIGINT")) return TFieldType::ftLargeint;
    if (base == QLatin1String("BOOLEAN") || base == QLatin1String("BOOL") || base == QLatin1String("BIT"))
        return TFieldType::ftBoolean;
    if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base.startsWith(QLatin1String("DOUBLE")) ||
        base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL") || base == QLatin1String("MONEY"))
        return TFieldType::ftFloat;
    if (base == QLatin1String("DATE")) return TFieldType::ftDate;
    if (base == QLatin1String("TIME")) return TFieldType::ftTime;
    if (base == QLatin1String("DATETIME")) return TFieldType::ftDateTime;
    if (base == QLatin1String("TIMESTAMP")) return TFieldType::ftTimeStamp;
    if (base == QLatin1String("BLOB") || base == QLatin1String("IMAGE")) return TFieldType::ftBlob;
    // A declared but unlisted type counts as wide text, not as ftUnknown, so execute does not
    // retype it from the first value.
    return TFieldType::ftWideString;
}

// Gives "2024-03-05" for ftDate, "07:08:09.010" for ftTime and both parts joined by a blank for
// other types. The zero padding makes texts of one form with four-digit years sort in order of
// time.
QString isoOf(double dt, TFieldType t) {
    int y, mo, d, h, mi, s, ms;
    decodeDate(dt, y, mo, d);
    decodeTime(dt, h, mi, s, ms);
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(y, 4, 10, QLatin1Char('0'))
                             .arg(mo, 2, 10, QLatin1Char('0'))
                             .arg(d, 2, 10, QLatin1Char('0'));
    const QString time = QStringLiteral("%1:%2:%3.%4")
                             .arg(h, 2, 10, QLatin1Char('0'))
                             .arg(mi, 2, 10, QLatin1Char('0'))
                             .arg(s, 2, 10, QLatin1Char('0'))
                             .arg(ms, 3, 10, QLatin1Char('0'));
    if (t == TFieldType::ftDate) return date;
    if (t == TFieldType::ftTime) return time;
    return date + QLatin1Char(' ') + time;
}

// Date and time are each optional, and empty text gives 0. Text of another form is read as a plain
// number: "45000.5" gives 45000.5, and what is no number gives 0.
double parseIso(const QString& s) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:(\\d{4})-(\\d{1,2})-(\\d{1,2}))?[ T]?(?:(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?\\s*$"));
    const auto m = re.match(s);
    if (!m.hasMatch()) return s.toDouble();
    double r = 0;
    if (!m.captured(1).isEmpty()) r = encodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!m.captured(4).isEmpty()) {
        // Missing seconds read as 0. The fraction is padded on the right, so ".5" becomes "500"
        // milliseconds and not 5.
        const double t = encodeTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                                    m.captured(7).leftJustified(3, QLatin1Char('0')).toInt());
        // In a negative date number the time part counts away from zero: day -2 at 06:00 is -2.25,
        // not -1.75.
        r = r >= 0 ? r + t : r - t;
    }
    return r;
}

class SqliteConnection;

class SqliteTransaction final : public Transaction {
public:
    // Takes the address of the connection's handle, not the handle, so that the null set by close
    // is seen here. The connection object must therefore outlive the transaction.
    explicit SqliteTransaction(sqlite3** db) : m_db(db) {}
    ~SqliteTransaction() override {
        // Calls SQLite directly and ignores the result, because the member exec throws and a
        // destructor must not.
        if (m_active && *m_db) sqlite3_exec(*m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool active() const override { return m_active; }
    void start() override {
        if (m_active) return;
        exec("BEGIN");
        m_active = true;
    }
    void commit() override {
        if (!m_active) return;
        exec("COMMIT");
        // Cleared after the COMMIT has succeeded. If it throws, for instance because the database
        // is busy, the transaction still counts as active and can be committed again or rolled
        // back.
        m_active = false;
    }
    void rollback() override {
        if (!m_active) return;
        // Cleared before the ROLLBACK, the reverse of commit, so a failure here leaves the object
        // inactive and the destructor sends no second one.
        m_active = false;
        exec("ROLLBACK");
    }
    // Ends the transaction and begins another, so other connections may write in between. If the
    // commit throws, no new one is started.
    void commitRetaining() override {
        if (!m_active) return;
        commit();
        start();
    }
    void rollbackRetaining() override {
        if (!m_active) return;
        rollback();
        start();
    }

private:
    void exec(const char* sql) {
        char* err = nullptr;
        const int rc = sqlite3_exec(*m_db, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            // The text belongs to SQLite, so it is copied before sqlite3_free and before the
            // throw.
            const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
            sqlite3_free(err);
            throw DriverError(msg, rc);
        }
    }
    sqlite3** m_db;
    bool m_active = false;
};

// Calls go in the order prepare, execute, fetch, then the getters for the current row. execute
// already takes the first step, and m_pending holds that row back until the first fetch.
class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, Transaction* tr) : m_db(db), m_tr(tr) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    void prepare(const QString& sql) override {
        sqlite3_finalize(m_stmt);
        // Nulled at once, so the freed statement cannot be finalized again by a later prepare or
        // the destructor.
        m_stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        // Only the first statement of the text is compiled. Text that is empty or just a comment
        // succeeds with a null statement, which execute then refuses.
        const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK) raise(m_db, rc);
        m_cols.clear();
        const int n = sqlite3_column_count(m_stmt);
        for (int i = 0; i < n; ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
            c.type = typeOfDecl(sqlite3_column_decltype(m_stmt, i), c.size);
            // Both names are null for an expression, which leaves relation and field empty. For
            // "SELECT price AS p FROM item" the name is "p", the field "price" and the relation
            // "item".
            if (const char* t = sqlite3_column_table_name(m_stmt, i)) c.relation = QString::fromUtf8(t);
            if (const char* f = sqlite3_column_origin_name(m_stmt, i)) c.field = QString::fromUtf8(f);
            m_cols.push_back(std::move(c));
        }
    }

    int paramCount() const override { return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0; }

    void execute(const std::vector<ParamValue>& params) override {
        if (!m_stmt) throw DriverError(QStringLiteral("Statement is not prepared"));
        // SQLite refuses new bindings while a statement is still running, so the reset comes
        // first.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        const int n = paramCount();
        // Surplus values are ignored; too few stop the call before anything runs.
        if (int(params.size()) < n)
            throw DriverError(QStringLiteral("Statement needs %1 parameters, %2 given").arg(n).arg(params.size()));
        for (int i = 0; i < n; ++i)
            bind(i + 1, params[size_t(i)]);
        m_pending = step();
        // Statements that return columns report -1, including an INSERT with RETURNING.
        m_affected = m_cols.empty() ? sqlite3_changes(m_db) : -1;
        if (m_pending) {
            // Columns without a declared type take it from the first row's value: count(*) becomes
            // ftLargeint. Text and NULL both end in the default branch as ftWideMemo.
            for (size_t i = 0; i < m_cols.size(); ++i) {
                if (m_cols[i].type != TFieldType::ftUnknown) continue;
                switch (sqlite3_column_type(m_stmt, int(i))) {
                case SQLITE_INTEGER:
                    m_cols[i].type = TFieldType::ftLargeint;
                    break;
                case SQLITE_FLOAT:
                    m_cols[i].type = TFieldType::ftFloat;
                    break;
                case SQLITE_BLOB:
                    m_cols[i].type = TFieldType::ftBlob;
                    break;
                default:
                    m_cols[i].type = TFieldType::ftWideMemo;
                    break;
                }
            }
        }
        for (auto& c : m_cols)
            if (c.type == TFieldType::ftUnknown) c.type = TFieldType::ftWideMemo;
        m_hasRow = false;
    }

    const std::vector<ColumnInfo>& columns() const override { return m_cols; }

    bool fetch() override {
        // The row fetched by execute is handed out without a new step, otherwise the first row
        // would be lost.
        if (m_pending) {
            m_pending = false;
            m_hasRow = true;
            return true;
        }
        // After the last row no further step is made, because sqlite3_step on a finished statement
        // would start it again from the first row.
        if (!m_hasRow) return false;
        m_hasRow = step();
        return m_hasRow;
    }

    bool isNull(int col) const override { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    qint64 getInt(int col) const override {
        if (sqlite3_column_type(m_stmt, col) == SQLITE_TEXT) {
            // Boolean words are handled here, as SQLite's own conversion would turn both into 0.
            // Other text that is no whole number gives 0.
            const QString t = getText(col).trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return 1;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return 0;
            return t.toLongLong();
        }
        return sqlite3_column_int64(m_stmt, col);
    }
    double getDouble(int col) const override {
        const TFieldType t = m_cols[size_t(col)].type;
        const bool dated = t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime ||
                           t == TFieldType::ftTimeStamp;
        // SQLite would read just the leading digits of an ISO text, making "2024-03-05" the number
        // 2024. Values stored as numbers go through unchanged.
        if (dated && sqlite3_column_type(m_stmt, col) == SQLITE_TEXT) return parseIso(getText(col));
        return sqlite3_column_double(m_stmt, col);
    }
    QString getText(int col) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        // The byte count is asked after sqlite3_column_text, since that call may convert the value
        // and so change its length. NULL gives an empty text.
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
    }
    // Returns a view into SQLite's buffer without copying. It ends with the next step, reset or
    // finalize, or with a conversion of the same column.
    QByteArrayView getUtf8(int col, QByteArray&) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return QByteArrayView(p, sqlite3_column_bytes(m_stmt, col));
    }
    QByteArray getBytes(int col) const override {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
        // Copies the bytes, so the result outlives the row. NULL and a zero-length blob both come
        // out empty; isNull tells them apart.
        return QByteArray(p, sqlite3_column_bytes(m_stmt, col));
    }
    qint64 rowsAffected() const override { return m_affected; }
    void close() override {
        // The reset ends the read and its locks but keeps the statement prepared, so execute can
        // run it again.
        if (m_stmt) sqlite3_reset(m_stmt);
        m_pending = m_hasRow = false;
    }

private:
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Copied before the reset, which may change the connection's error text. The reset itself
        // frees the failed statement for another execute.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
        throw DriverError(msg, rc);
    }

    void bind(int i, const ParamValue& p) {
        const QVariant& v = p.value;
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(m_stmt, i);
            return;
        }
        const int tid = v.typeId();
        const bool dated = p.type == TFieldType::ftDate || p.type == TFieldType::ftTime ||
                           p.type == TFieldType::ftDateTime || p.type == TFieldType::ftTimeStamp;
        // Either the value's Qt type or the parameter's type makes it a date. The Qt type wins for
        // QDate and QTime: a QDate sent as ftDateTime is written without a time.
        if (tid == QMetaType::QDate || tid == QMetaType::QTime || tid == QMetaType::QDateTime || dated) {
            TFieldType t = p.type;
            if (tid == QMetaType::QDate)
                t = TFieldType::ftDate;
            else if (tid == QMetaType::QTime)
                t = TFieldType::ftTime;
            else if (!dated)
                t = TFieldType::ftDateTime;
            bindText(i, isoOf(toDateTime(v), t));
            return;
        }
        switch (tid) {
        case QMetaType::Bool:
            sqlite3_bind_int(m_stmt, i, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(m_stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as b is gone before the statement
            // steps.
            sqlite3_bind_blob64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            bindText(i, v.toString());
            break;
        }
    }
    void bindText(int i, const QString& s) {
        // constData is not null even for an empty array, so an empty but non-null string is bound
        // as '' and not as NULL.
        const QByteArray b = s.toUtf8();
        sqlite3_bind_text64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    sqlite3* m_db;
    Transaction* m_tr;
    sqlite3_stmt* m_stmt = nullptr;
    std::vector<ColumnInfo> m_cols;
    // True from an execute that found a row until the first fetch or close.
    bool m_pending = false;
    // True while the row given by the last fetch is current.
    bool m_hasRow = false;
    qint64 m_affected = -1;
};

class SqliteConnection final : public Connection {
public:
    ~SqliteConnection() override { close(); }
    QString driverId() const override { return QStringLiteral("SQLite"); }
    void open(const ConnectParams& p) override {
        close();
        const QByteArray path = p.database.toUtf8();
        const int rc = sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            // A failed open can still leave a handle, which holds the message and has to be closed
            // after the message is copied.
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DriverError(msg, rc);
        }
        // A lock held by another connection is waited for up to 2000 ms before the call fails as
        // busy.
        sqlite3_busy_timeout(m_db, 2000);
    }
    void close() override {
        // With statements still open, sqlite3_close_v2 puts off the real closing until the last is
        // finalized, so a statement may be destroyed after its connection is closed.
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    bool isOpen() const override { return m_db != nullptr; }
    std::unique_ptr<Transaction> createTransaction(const TransactionOptions&) override {
        return std::make_unique<SqliteTransaction>(&m_db);
    }
    std::unique_ptr<Statement> createStatement(Transaction* transaction) override {
        if (!m_db) throw DriverError(QStringLiteral("Connection is not open"));
        return std::make_unique<SqliteStatement>(m_db, transaction);
    }
    QStringList primaryKey(Transaction* transaction, const QString& table) override {
        SqliteStatement s(m_db, transaction);
        s.prepare(QStringLiteral("SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"));
        s.execute({ParamValue{table, TFieldType::ftString}});
        QStringList keys;
        while (s.fetch())
            keys << s.getText(0);
        return keys;
    }
    qint64 lastInsertId() const override { return m_db ? sqlite3_last_insert_rowid(m_db) : -1; }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

// The class sits in an unnamed namespace, so other files get it through this function, not yet
// opened.
std::unique_ptr<Connection> createSqliteConnection() {
    return std::make_unique<SqliteConnection>();
}

} // namespace db
