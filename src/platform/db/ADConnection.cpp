/*
 * Puts a connection and its transactions on top of a driver interface and turns driver errors into
 * EDatabaseError. The connection owns the driver and keeps lists of the queries and transactions
 * attached to it; each transaction makes its driver handle on first use and drops it on Reset.
 * Teardown has a fixed order: queries are closed, then transactions reset, then the driver freed,
 * since the former work through the latter. Statements run through RunInTransaction, which decides
 * whether to commit by itself.
 */
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"

#include <algorithm>

namespace db {

namespace {

// [[noreturn]] lets a catch branch end with this call where a value would be expected, as in the
// lambda of SetConnected.
[[noreturn]] void rethrowAsDatabaseError(const DriverError& e) {
    throw rtl::EDatabaseError(e.message());
}

} // namespace

// ---- transaction ----

TADTransaction::TADTransaction(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

// Detaching rolls back open work and takes this object off the connection's list, so no dangling
// pointer stays there.
TADTransaction::~TADTransaction() {
    SetConnection(nullptr);
    Destroying();
}

// Keeps both sides of the link in step. The handle is reset first, while the old connection is
// still attached, because it came from that connection's driver.
void TADTransaction::SetConnection(TADConnection* c) {
    if (c == m_connection) return;
    if (m_connection) {
        Reset();
        auto& v = m_connection->m_transactions;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        if (m_connection->m_transaction == this) m_connection->m_transaction = nullptr;
    }
    m_connection = c;
    if (c) c->m_transactions.push_back(this);
}

// Drops the handle whatever happens. A failed rollback is swallowed, since this runs during
// disconnects and from destructors; the next Handle call makes a new one.
void TADTransaction::Reset() {
    if (m_handle) {
        try {
            if (m_handle->active()) m_handle->rollback();
        } catch (const DriverError&) {
        }
    }
    m_handle.reset();
}

// The handle is made on first use and stays owned by this object; the returned pointer is good
// until Reset. Options are read just at that moment, so a later change has no effect before the
// next Reset.
db::Transaction* TADTransaction::Handle() {
    if (!m_connection || !m_connection->Connected()) DatabaseError(QStringLiteral("Connection is not active"), this);
    if (!m_handle) {
        TransactionOptions o;
        // Lines in m_params replace m_options altogether; the two are not merged.
        if (m_params.Count() > 0) {
            QStringList lines;
            for (int i = 0; i < m_params.Count(); ++i)
                lines << m_params.Strings(i);
            o = TransactionOptions::fromLines(lines);
        } else {
            // Dirty read and an unspecified isolation are treated as read committed; another level
            // leaves the flag false.
            o.readCommitted = m_options.Isolation == xiReadCommitted || m_options.Isolation == xiDirtyRead ||
                              m_options.Isolation == xiUnspecified;
            o.recVersion = true;
            o.wait = m_options.Wait;
            o.readOnly = m_options.ReadOnly;
        }
        m_handle = m_connection->Driver()->createTransaction(o);
    }
    return m_handle.get();
}

bool TADTransaction::Active() const {
    return m_handle && m_handle->active();
}

// Handle is called inside the try, so a driver error while creating the transaction is translated
// as well.
template <class F> static void txCall(TADTransaction* t, F f) {
    try {
        f(t->Handle());
    } catch (const DriverError& e) {
        rethrowAsDatabaseError(e);
    }
}

void TADTransaction::StartTransaction() {
    txCall(this, [](db::Transaction* h) { h->start(); });
}
void TADTransaction::Commit() {
    // Without an active transaction this does nothing, and so do the other three endings below;
    // none of them raises an error for it.
    if (Active()) txCall(this, [](db::Transaction* h) { h->commit(); });
}
void TADTransaction::CommitRetaining() {
    if (Active()) txCall(this, [](db::Transaction* h) { h->commitRetaining(); });
}
void TADTransaction::Rollback() {
    if (Active()) txCall(this, [](db::Transaction* h) { h->rollback(); });
}
void TADTransaction::RollbackRetaining() {
    if (Active()) txCall(this, [](db::Transaction* h) { h->rollbackRetaining(); });
}

// ---- connection ----

TADConnection::TADConnection(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TADConnection::~TADConnection() {
    // Freed while connected: disconnect as Close does. The events are left out when the owner is being freed
    // too, since their handlers usually belong to it; a handler's error cannot leave a destructor.
    if (Connected()) {
        try {
            Disconnect(!IsDestroying());
        } catch (...) {
        }
    }
    // The back pointers are cleared directly and not through SetConnection, which would erase from
    // the list being walked. A transaction destroyed later finds a null connection and returns at
    // once.
    for (TADQuery* q : m_queries) {
        q->Close();
        q->m_connection = nullptr;
    }
    m_queries.clear();
    for (TADTransaction* t : m_transactions) {
        t->Reset();
        t->m_connection = nullptr;
    }
    m_transactions.clear();
    m_ownTransaction = nullptr;
    m_driver.reset();
    Destroying();
}

QString TADConnection::DriverName() const {
    if (!m_driverName.isEmpty()) return m_driverName;
    return m_params.Values(QStringLiteral("DriverID"));
}

// Empty optional values leave the defaults of ConnectParams standing, and a missing port becomes
// 0. Of the second spellings, user_name and sql_role_name merely fill a gap, while lc_ctype wins
// over CharacterSet.
ConnectParams TADConnection::MakeParams() const {
    ConnectParams p;
    auto v = [this](const char* n) { return m_params.Values(QLatin1String(n)); };
    p.database = v("Database");
    p.server = v("Server");
    p.port = v("Port").toInt();
    p.user = v("User_Name");
    p.password = v("Password");
    p.role = v("RoleName");
    if (!v("CharacterSet").isEmpty()) p.characterSet = v("CharacterSet");
    if (!v("LoginTimeout").isEmpty()) p.loginTimeout = v("LoginTimeout").toInt();
    if (!v("ODBCDriver").isEmpty()) p.odbcDriver = v("ODBCDriver");
    // InterBase component spelling.
    if (p.user.isEmpty()) p.user = v("user_name");
    if (p.role.isEmpty()) p.role = v("sql_role_name");
    if (!v("lc_ctype").isEmpty()) p.characterSet = v("lc_ctype");
    return p;
}

void TADConnection::SetConnected(bool value) {
    if (value == Connected()) return;
    if (value) {
        // Runs before the parameters and driver name are read, so a handler can still change them.
        if (BeforeConnect) BeforeConnect(this);
        auto driver = [&] {
            try {
                return createConnection(DriverName());
            } catch (const DriverError& e) {
                rethrowAsDatabaseError(e);
            }
        }();
        try {
            driver->open(MakeParams());
        } catch (const DriverError& e) {
            rethrowAsDatabaseError(e);
        }
        // The driver is taken over only once open has succeeded; a failed attempt leaves m_driver
        // as it was, and AfterConnect is not called.
        m_driver = std::move(driver);
        m_keys.clear();
        if (AfterConnect) AfterConnect(this);
    } else {
        Disconnect(true);
    }
}

void TADConnection::Disconnect(bool events) {
    if (events && BeforeDisconnect) BeforeDisconnect(this);
    // Walks a copy, so a query that leaves the list while closing cannot upset the loop.
    const std::vector<TADQuery*> queries = m_queries;
    for (TADQuery* q : queries)
        q->Close();
    for (TADTransaction* t : m_transactions)
        t->Reset();
    m_driver.reset();
    // The cached primary keys belong to the database just left; the next connection may lead to
    // another one.
    m_keys.clear();
    if (events && AfterDisconnect) AfterDisconnect(this);
}

Connection* TADConnection::Driver() {
    if (!Connected()) DatabaseError(QStringLiteral("Connection is not active"), this);
    return m_driver.get();
}

// An assigned transaction comes first. Otherwise one is made on first need with this connection as
// its owner, and takes a copy of m_txOptions as they are then.
TADTransaction* TADConnection::DefaultTransaction() {
    if (m_transaction) return m_transaction;
    if (!m_ownTransaction) {
        m_ownTransaction = new TADTransaction(this);
        m_ownTransaction->SetConnection(this);
        m_ownTransaction->Options() = m_txOptions;
    }
    return m_ownTransaction;
}

// Like the calls below, this may create the default transaction as a side effect.
bool TADConnection::InTransaction() {
    return DefaultTransaction()->Active();
}
void TADConnection::StartTransaction() {
    DefaultTransaction()->StartTransaction();
}
void TADConnection::Commit() {
    DefaultTransaction()->Commit();
}
void TADConnection::CommitRetaining() {
    DefaultTransaction()->CommitRetaining();
}
void TADConnection::Rollback() {
    DefaultTransaction()->Rollback();
}
void TADConnection::RollbackRetaining() {
    DefaultTransaction()->RollbackRetaining();
}

void TADConnection::RunInTransaction(TADTransaction* tr, const std::function<void(db::Transaction*)>& work) {
    db::Transaction* h = tr->Handle();
    // Must be read before start: it notes whether this call opens the transaction. If the caller
    // had one active, it is neither committed nor rolled back here, even on an error. With
    // AutoCommit off, the transaction started here stays open for the caller to end.
    const bool own = !h->active() && tr->Options().AutoCommit;
    try {
        if (!h->active()) h->start();
        work(h);
        if (own) h->commit();
    } catch (const DriverError& e) {
        if (own && h->active()) {
            try {
                // A failure here is swallowed so that the first error, the one that explains the
                // trouble, reaches the caller.
                h->rollback();
            } catch (const DriverError&) {
            }
        }
        rethrowAsDatabaseError(e);
    } catch (...) {
        if (own && h->active()) {
            try {
                h->rollback();
            } catch (const DriverError&) {
            }
        }
        // Errors of other kinds, such as an EDatabaseError raised inside `work`, go on unchanged
        // after the same rollback.
        throw;
    }
}

qint64 TADConnection::ExecSQL(const QString& sql, const QVariantList& params) {
    if (!Connected()) Open();
    const ParsedSql p = parseNamedParams(sql);
    // Values are passed on by position, in the order given; names in the SQL are not matched
    // against them.
    std::vector<ParamValue> values;
    for (const QVariant& v : params)
        values.push_back(ParamValue{v, TFieldType::ftUnknown});
    qint64 rows = -1;
    RunInTransaction(DefaultTransaction(), [&](db::Transaction* tr) {
        auto st = Driver()->createStatement(tr);
        st->prepare(p.sql);
        st->execute(values);
        rows = st->rowsAffected();
    });
    return rows;
}

QVariant TADConnection::ExecSQLScalar(const QString& sql, const QVariantList& params) {
    TADQuery q(nullptr);
    q.SetConnection(this);
    q.SQL().SetText(sql);
    // Surplus values are ignored, and parameters without a value stay unset. A result without rows
    // or fields gives an invalid QVariant, which the caller cannot mistake for an empty string.
    for (int i = 0; i < params.size() && i < q.Params().Count(); ++i)
        q.Params()[i].SetValue(params[i]);
    q.Open();
    if (q.IsEmpty() || q.FieldCount() == 0) return QVariant();
    return q.Fields()[0]->Value();
}

QStringList TADConnection::PrimaryKeyOf(db::Transaction* tr, const QString& table) {
    const auto it = m_keys.find(table);
    if (it != m_keys.end()) return it->second;
    QStringList keys;
    try {
        keys = Driver()->primaryKey(tr, table);
    } catch (const DriverError&) {
    }
    // An empty list is stored after a driver error too, so the table is not asked about again
    // until a connect or disconnect clears m_keys.
    m_keys[table] = keys;
    return keys;
}

} // namespace db
