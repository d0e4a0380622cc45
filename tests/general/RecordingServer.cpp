/*
 * Puts a recording fake in place of the "MSSQL" driver by swapping the connection factory. The
 * connections it hands out create transactions and statements that all point back to the one
 * RecordingServer, so their steps land in a single log in the order they happen. Executing a
 * statement logs it, then looks up its reply by prefix. The RecordingServer must outlive the
 * connections made through it, since they keep a plain pointer to it.
 */
#include "RecordingServer.h"

namespace {

class RecTransaction final : public db::Transaction {
public:
    explicit RecTransaction(RecordingServer* s) : m_s(s) {}
    bool active() const override { return m_active; }
    void start() override {
        // A second start inside an active transaction does nothing and leaves no second "<start>"
        // in the log.
        if (m_active) return;
        m_active = true;
        m_s->log << "<start>";
    }
    void commit() override { end("<commit>", false); }
    void rollback() override { end("<rollback>", false); }
    void commitRetaining() override { end("<commit retaining>", true); }
    void rollbackRetaining() override { end("<rollback retaining>", true); }

private:
    // A retaining step keeps the transaction active, so start, commitRetaining, commit, commit
    // logs "<start>", "<commit retaining>", "<commit>": the last commit finds nothing active and
    // is dropped.
    void end(const char* step, bool keep) {
        if (!m_active) return;
        m_s->log << step;
        m_active = keep;
    }
    RecordingServer* m_s;
    bool m_active = false;
};

class RecStatement final : public db::Statement {
public:
    explicit RecStatement(RecordingServer* s) : m_s(s) {}
    void prepare(const QString& sql) override { m_sql = sql; }
    int paramCount() const override { return int(m_sql.count(QLatin1Char('?'))); }
    void execute(const std::vector<db::ParamValue>& params) override {
        // The statement as the server reads it: the line break that ends the query's text is no part of it.
        QString entry = m_sql;
        while (entry.endsWith(QLatin1Char('\n')) || entry.endsWith(QLatin1Char('\r')))
            entry.chop(1);
        // Values follow the text in brackets: "UPDATE T SET A=?, B=?" with 5 and a null is logged
        // as "UPDATE T SET A=?, B=? [5, NULL]".
        if (!params.empty()) {
            QStringList values;
            for (const db::ParamValue& p : params)
                values << (p.value.isValid() ? p.value.toString() : QStringLiteral("NULL"));
            entry += QStringLiteral(" [") + values.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        // Logged before the reply is looked up, so a statement that fails is in the log too.
        m_s->log << entry;
        m_cols.clear();
        m_row = false;
        // Searched from the back, so a test's later reply overrides an earlier one with the same
        // prefix, the constructor's included. Without a match the statement has no columns and no
        // row.
        for (auto it = m_s->replies.rbegin(); it != m_s->replies.rend(); ++it) {
            if (!m_sql.startsWith(it->start)) continue;
            if (!it->error.isEmpty()) throw db::DriverError(it->error);
            m_value = it->value;
            db::ColumnInfo c;
            c.name = QStringLiteral("C");
            // The column type follows the answer's: a double is offered as a date-time, and an
            // invalid variant falls to the default, a NULL in a text column.
            switch (m_value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
                c.type = db::TFieldType::ftLargeint;
                break;
            case QMetaType::Double:
                c.type = db::TFieldType::ftDateTime;
                break;
            default:
                c.type = db::TFieldType::ftString;
                c.size = 100;
                break;
            }
            m_cols.push_back(c);
            m_row = true;
            break;
        }
    }
    const std::vector<db::ColumnInfo>& columns() const override { return m_cols; }
    // Hands out the single row once: the first fetch after a matched execute is true, the next
    // false.
    bool fetch() override { return std::exchange(m_row, false); }
    bool isNull(int) const override { return !m_value.isValid(); }
    qint64 getInt(int) const override { return m_value.toLongLong(); }
    double getDouble(int) const override { return m_value.toDouble(); }
    QString getText(int) const override { return m_value.toString(); }
    QByteArray getBytes(int) const override { return m_value.toByteArray(); }
    qint64 rowsAffected() const override { return 1; }
    void close() override { m_row = false; }

private:
    RecordingServer* m_s;
    QString m_sql;
    std::vector<db::ColumnInfo> m_cols;
    QVariant m_value;
    bool m_row = false;
};

class RecConnection final : public db::Connection {
public:
    explicit RecConnection(RecordingServer* s) : m_s(s) {}
    QString driverId() const override { return QStringLiteral("MSSQL"); }
    void open(const db::ConnectParams&) override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    std::unique_ptr<db::Transaction> createTransaction(const db::TransactionOptions&) override {
        return std::make_unique<RecTransaction>(m_s);
    }
    std::unique_ptr<db::Statement> createStatement(db::Transaction*) override {
        return std::make_unique<RecStatement>(m_s);
    }

private:
    RecordingServer* m_s;
    bool m_open = false;
};

} // namespace

RecordingServer::RecordingServer() {
    // The earlier factory is kept for the destructor to put back; until then a driver other than
    // "MSSQL" gets no connection.
    m_old = db::setConnectionFactory([this](const QString& id) -> std::unique_ptr<db::Connection> {
        if (id == QLatin1String("MSSQL")) return std::make_unique<RecConnection>(this);
        return nullptr;
    });
    // The family's connection asks the engine version at every connect.
    Answer(QStringLiteral("SELECT CAST(SERVERPROPERTY('PRODUCTVERSION')"), QStringLiteral("15.0.2000.5"));
}

RecordingServer::~RecordingServer() {
    db::setConnectionFactory(std::move(m_old));
}

void RecordingServer::Answer(const QString& start, const QVariant& value) {
    replies.push_back({start, value, QString()});
}

// The message must not be empty: execute throws only for a reply with error text and would take
// this one for a NULL answer.
void RecordingServer::Fail(const QString& start, const QString& message) {
    replies.push_back({start, QVariant(), message});
}

QStringList RecordingServer::Statements() const {
    QStringList out;
    for (const QString& s : log)
        if (!s.startsWith(QLatin1Char('<'))) out << s;
    return out;
}
