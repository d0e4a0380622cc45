/*
 * Building the object swaps the program's connection factory for one that hands out Con objects,
 * and each Con creates statements that point back to the same server object. Executing a statement
 * writes to the shared log, then looks its text up in the shared replies and copies the matching
 * table into the statement, from which fetch and the getters read. Replies therefore have to be
 * registered before the statement runs. Connections and statements keep a plain pointer to the
 * server, so it has to outlive them.
 */
#pragma once
// A stand-in for a SQL Server connection: while it lives, connections with the driver "MSSQL" reach it instead
// of ODBC. It logs every statement with its values and answers a statement by its first characters with fixed
// rows, or with the server's error.

#include "platform/db/Driver.h"

#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

class SqlServerStandIn {
public:
    struct Table {
        std::vector<db::ColumnInfo> columns;
        std::vector<QVariantList> rows;
    };
    SqlServerStandIn() {
        // The earlier factory is kept for the destructor but not asked meanwhile: any other driver
        // gets a null connection. The lambda holds this, which is why copying is deleted.
        m_old = db::setConnectionFactory([this](const QString& id) -> std::unique_ptr<db::Connection> {
            if (id == QLatin1String("MSSQL")) return std::make_unique<Con>(this);
            return nullptr;
        });
    }
    ~SqlServerStandIn() { db::setConnectionFactory(std::move(m_old)); }
    SqlServerStandIn(const SqlServerStandIn&) = delete;
    SqlServerStandIn& operator=(const SqlServerStandIn&) = delete;

    // One reply is kept for each start, so a later Answer or Fail with the same start replaces the
    // earlier one.
    void Answer(const QString& start, Table t) { m_replies[start] = Reply{std::move(t), QString()}; }
    // The message must not be empty: execute tells a failure from an answer by its text.
    void Fail(const QString& start, const QString& message) { m_replies[start] = Reply{Table{}, message}; }
    static db::ColumnInfo Col(const char* name, db::TFieldType type) {
        db::ColumnInfo c;
        c.name = QString::fromUtf8(name);
        c.type = type;
        return c;
    }
    // Each statement as the server received it, its values after it in brackets.
    QStringList log;

private:
    struct Reply {
        Table table;
        QString error;
    };
    // Only a flag. The retaining forms leave it as it is, so active() stays true after them.
    struct Tr final : db::Transaction {
        bool on = false;
        bool active() const override { return on; }
        void start() override { on = true; }
        void commit() override { on = false; }
        void rollback() override { on = false; }
        void commitRetaining() override {}
        void rollbackRetaining() override {}
    };
    struct St final : db::Statement {
        SqlServerStandIn* s;
        QString sql;
        Table t;
        int row = -1;
        explicit St(SqlServerStandIn* server) : s(server) {}
        void prepare(const QString& text) override { sql = text; }
        int paramCount() const override { return int(sql.count(QLatin1Char('?'))); }
        // Logging comes first, so a failing statement is in the log too. The map runs in ascending
        // order, where a shorter start precedes a longer one: with "SELECT" and "SELECT A" both
        // registered, "SELECT A FROM T" ends with the table of the second, unless the first is an
        // error, which throws at once. Without a match the result has no rows.
        void execute(const std::vector<db::ParamValue>& params) override {
            QStringList values;
            for (const db::ParamValue& p : params)
                values << (p.value.isValid() ? p.value.toString() : QStringLiteral("NULL"));
            s->log << sql + QStringLiteral(" [") + values.join(QStringLiteral(", ")) + QLatin1Char(']');
            t = {};
            row = -1;
            for (const auto& [start, reply] : s->m_replies)
                if (sql.startsWith(start)) {
                    if (!reply.error.isEmpty()) throw db::DriverError(reply.error);
                    t = reply.table;
                }
        }
        const std::vector<db::ColumnInfo>& columns() const override { return t.columns; }
        // row starts at -1, so with two rows the calls give true, true, false. The getters may be
        // used only after a true.
        bool fetch() override { return ++row < int(t.rows.size()); }
        QVariant at(int c) const { return t.rows[size_t(row)][c]; }
        // An invalid QVariant in a reply's row stands for NULL.
        bool isNull(int c) const override { return !at(c).isValid(); }
        qint64 getInt(int c) const override { return at(c).toLongLong(); }
        double getDouble(int c) const override { return at(c).toDouble(); }
        QString getText(int c) const override { return at(c).toString(); }
        QByteArray getBytes(int c) const override { return at(c).toByteArray(); }
        qint64 rowsAffected() const override { return 0; }
        void close() override {}
    };
    struct Con final : db::Connection {
        SqlServerStandIn* s;
        bool isOpen_ = false;
        explicit Con(SqlServerStandIn* server) : s(server) {}
        QString driverId() const override { return QStringLiteral("MSSQL"); }
        void open(const db::ConnectParams&) override { isOpen_ = true; }
        void close() override { isOpen_ = false; }
        bool isOpen() const override { return isOpen_; }
        std::unique_ptr<db::Transaction> createTransaction(const db::TransactionOptions&) override {
            return std::make_unique<Tr>();
        }
        std::unique_ptr<db::Statement> createStatement(db::Transaction*) override { return std::make_unique<St>(s); }
    };
    std::map<QString, Reply> m_replies;
    db::ConnectionFactory m_old;
};
