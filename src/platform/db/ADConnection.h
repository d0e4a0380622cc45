#pragma once
// A connection component over the drivers, with its default transaction.

#include "platform/db/ADTransaction.h"
#include "platform/db/Driver.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {

class TADQuery;

class TADConnection : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
public:
    explicit TADConnection(vcl::TComponent* AOwner = nullptr);
    ~TADConnection() override;

    // Driver identifier: "IB", "MSSQL", "SQLite" (also read from the parameter DriverID when empty).
    QString DriverName() const;
    void SetDriverName(const QString& name) { m_driverName = name; }
    // Name=value lines: Database, User_Name, Password, Server, Port, CharacterSet, RoleName, LoginTimeout.
    rtl::TStringList& Params() { return m_params; }
    const rtl::TStringList& Params() const { return m_params; }
    bool Connected() const { return m_driver && m_driver->isOpen(); }
    // A failed connect leaves the connection closed and raises EDatabaseError with the server's message.
    virtual void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    bool LoginPrompt = false;

    TADTxOptions& TxOptions() { return m_txOptions; }
    // The transaction component that queries on this connection use by default; nullptr: an own one.
    TADTransaction* Transaction() const { return m_transaction; }
    void SetTransaction(TADTransaction* t) { m_transaction = t; }
    TADTransaction* DefaultTransaction();
    bool InTransaction();
    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();

    // Runs one statement (":NAME" parameters by position of first appearance); rows affected.
    qint64 ExecSQL(const QString& sql, const QVariantList& params = {});
    // First column of the first row; invalid when none.
    QVariant ExecSQLScalar(const QString& sql, const QVariantList& params = {});

    Connection* Driver();
    // Key columns of a table (asked once per connection).
    QStringList PrimaryKeyOf(db::Transaction* tr, const QString& table);

    std::function<void(TADConnection*Sender)> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // Runs `work` in `tr`; when it was not active and auto-commit is on, starts it and commits afterwards
    // (rolls back on error).
    void RunInTransaction(TADTransaction* tr, const std::function<void(db::Transaction*)>& work);

protected:
    ConnectParams MakeParams() const;

private:
    // Closes the queries, ends the transactions and detaches; `events`: fires Before/AfterDisconnect.
    void Disconnect(bool events);
    friend class TADQuery;
    friend class TADTransaction;
    QString m_driverName;
    rtl::TStringList m_params;
    std::unique_ptr<Connection> m_driver;
    TADTxOptions m_txOptions;
    TADTransaction* m_transaction = nullptr;
    TADTransaction* m_ownTransaction = nullptr;
    std::vector<TADTransaction*> m_transactions;
    std::vector<TADQuery*> m_queries;
    std::map<QString, QStringList> m_keys;
};

} // namespace db
