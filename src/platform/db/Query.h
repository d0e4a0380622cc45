#pragma once
// Connection, transaction and query components over the drivers. A query reads all its rows at open and
// writes edits back as generated INSERT, UPDATE and DELETE statements keyed by its key fields.

#include "platform/db/DataSet.h"
#include "platform/rtl/StringList.h"

#include <map>
#include <memory>

namespace db {

class TADConnection;
class TADQuery;

enum TADTxIsolation { xiUnspecified, xiDirtyRead, xiReadCommitted, xiRepeatableRead, xiSnapshot, xiSerializible };

struct TADTxOptions {
    TADTxIsolation Isolation = xiReadCommitted;
    bool AutoCommit = true; // a statement outside a started transaction commits at its end
    bool ReadOnly = false;
    bool Wait = true;
};

class TADTransaction : public vcl::TObjectComponent {
    Q_OBJECT
public:
    explicit TADTransaction(vcl::TComponent* AOwner = nullptr);
    ~TADTransaction() override;
    TADConnection* Connection() const { return m_connection; }
    void SetConnection(TADConnection* c);
    TADConnection* DefaultDatabase() const { return m_connection; }
    void SetDefaultDatabase(TADConnection* c) { SetConnection(c); }
    TADTxOptions& Options() { return m_options; }
    // Firebird parameter lines ("read_committed", "rec_version", "nowait"); override Options when given.
    rtl::TStringList& Params() { return m_params; }
    bool Active() const;
    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();
    // The driver's transaction (made on first use; the connection must be connected).
    db::Transaction* Handle();

private:
    friend class TADConnection;
    void Reset();
    TADConnection* m_connection = nullptr;
    TADTxOptions m_options;
    rtl::TStringList m_params;
    std::unique_ptr<db::Transaction> m_handle;
};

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

class TParam {
public:
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    QVariant Value;
    bool IsNull() const { return !Value.isValid() || Value.isNull(); }
    void Clear() { Value = QVariant(); }
    void SetValue(const QVariant& v);
    QString AsString() const { return Value.toString(); }
    void SetAsString(const QString& v);
    void SetAsWideString(const QString& v);
    qint64 AsLargeInt() const { return Value.toLongLong(); }
    int AsInteger() const { return Value.toInt(); }
    void SetAsInteger(int v);
    void SetAsLargeInt(qint64 v);
    double AsFloat() const { return Value.toDouble(); }
    void SetAsFloat(double v);
    void SetAsBoolean(bool v);
    void SetAsDateTime(double v);
    void SetAsDate(double v);
    void SetAsCurrency(rtl::Currency v);
    void SetAsBlob(const QByteArray& v);
    ParamValue ToParamValue() const;

private:
    void Set(TFieldType t, const QVariant& v) {
        DataType = t;
        Value = v;
    }
};

class TParams {
public:
    int Count() const { return int(m_items.size()); }
    TParam& Items(int i) { return m_items[size_t(i)]; }
    const TParam& Items(int i) const { return m_items[size_t(i)]; }
    TParam& operator[](int i) { return m_items[size_t(i)]; }
    TParam* FindParam(const QString& name);
    TParam& ParamByName(const QString& name); // raises EDatabaseError when missing
    void Clear() { m_items.clear(); }
    void Add(const QString& name) { m_items.push_back(TParam{name, TFieldType::ftUnknown, QVariant()}); }
    void AssignValues(const TParams& other); // values of same-named parameters
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

private:
    std::vector<TParam> m_items;
};

enum TADErrorAction { eaFail, eaSkip, eaRetry, eaApplied, eaDefault, eaExitSuccess, eaExitFailure };
enum TADDAptReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };
enum TADFetchMode { fmManual, fmOnDemand, fmAll, fmExactRecsMax };

class TADQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TADQuery(vcl::TComponent* AOwner = nullptr);
    ~TADQuery() override;

    TADConnection* Connection() const { return m_connection; }
    void SetConnection(TADConnection* c);
    TADTransaction* Transaction() const { return m_transaction; }
    void SetTransaction(TADTransaction* t) { m_transaction = t; }
    rtl::TStringList& SQL() { return m_sql; }
    const rtl::TStringList& SQL() const { return m_sql; }
    // Parameters of the statement, in order of first appearance (kept in step with SQL).
    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }
    TParam* FindParam(const QString& name) { return Params().FindParam(name); }
    void ExecSQL();
    qint64 RowsAffected() const { return m_rowsAffected; }
    // The master's data source: parameters without a value take the master's same-named fields, and the
    // query reopens when the master moves.
    TDataSource* DataSource() const { return m_masterSource; }
    void SetDataSource(TDataSource* source);
    // Table that edits are written to; empty: the table of origin of the first field that has one.
    QString UpdateTableName;
    bool UniDirectional = false;
    TADFetchMode FetchMode = fmOnDemand;
    bool MacroExpand = true;
    // Key fields, when the fields carry no pfInKey flag ("A;B"); empty: the table's primary key.
    QString KeyFields;

    TDataSetNotifyEvent BeforeExecute, AfterExecute;
    std::function<void(TADQuery* Sender, rtl::Exception& E, TADErrorAction& Action)> OnExecuteError;
    std::function<void(TDataSet* DataSet, rtl::Exception& E, TUpdateKind Kind, TADErrorAction& Action)> OnUpdateError;
    std::function<void(TDataSet* DataSet, rtl::Exception& E, TUpdateKind Kind, TADDAptReconcileAction& Action)>
        OnReconcileError;

    void Refresh() override;

protected:
    virtual void DoBeforeExecute() { fire(BeforeExecute); }
    virtual void DoAfterExecute() { fire(AfterExecute); }
    void InternalOpen() override;
    void InternalClose() override;
    void ApplyRecord(TUpdateKind kind, int row) override;
    void InternalRefresh() override;
    bool DoUpdateError(rtl::Exception& e, TUpdateKind kind, int row) override;
    // False for the InterBase query: a transaction that a statement starts stays open.
    bool m_autoCommit = true;

private:
    class MasterLink;
    friend class TADConnection;
    void SyncParams();
    std::vector<ParamValue> BoundValues(const QStringList& names);
    void Fetch(db::Transaction* tr);
    TADTransaction* EffectiveTransaction() const;
    void MarkKeyFields(db::Transaction* tr);
    QString TableName() const;
    TADConnection* CheckConnection() const;

    TADConnection* m_connection = nullptr;
    TADTransaction* m_transaction = nullptr;
    rtl::TStringList m_sql;
    QString m_parsedText;
    TParams m_params;
    qint64 m_rowsAffected = -1;
    TDataSource* m_masterSource = nullptr;
    std::unique_ptr<MasterLink> m_masterLink;
};

// The InterBase components: a Firebird connection, a transaction with parameter lines, a query that keeps
// the transaction it starts open.
class TIBDatabase : public TADConnection {
    Q_OBJECT
public:
    explicit TIBDatabase(vcl::TComponent* AOwner = nullptr);
    QString DatabaseName() { return Params().Values(QStringLiteral("Database")); }
    void SetDatabaseName(const QString& name) { Params().SetValues(QStringLiteral("Database"), name); }
    TADTransaction* DefaultTransaction() const { return Transaction(); }
    void SetDefaultTransaction(TADTransaction* t) { SetTransaction(t); }
};

using TIBTransaction = TADTransaction;

class TIBQuery : public TADQuery {
    Q_OBJECT
public:
    explicit TIBQuery(vcl::TComponent* AOwner = nullptr);
    TADConnection* Database() const { return Connection(); }
    void SetDatabase(TADConnection* d) { SetConnection(d); }
};

} // namespace db
