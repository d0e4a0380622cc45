#pragma once
// The query component over the drivers. A query reads all its rows at open and writes edits back as
// generated INSERT, UPDATE and DELETE statements keyed by its key fields.

#include "platform/db/ADConnection.h"
#include "platform/db/ADTransaction.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/rtl/StringList.h"

#include <memory>

namespace db {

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
    // The statement the driver runs, with "?" markers, and the values of its markers in order. The query's
    // own: its SQL text with the values of the named parameters.
    virtual void BindStatement(QString& sql, std::vector<ParamValue>& values);
    // The parameters follow the SQL text (a query); off, they are the component's own (a stored procedure).
    bool m_paramsFromSql = true;
    TParams& OwnParams() { return m_params; }
    TADConnection* CheckConnection() const;
    TADTransaction* EffectiveTransaction() const;
    std::vector<ParamValue> BoundValues(const QStringList& names);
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
    void Fetch(db::Transaction* tr);
    void MarkKeyFields(db::Transaction* tr);
    QString TableName() const;

    TADConnection* m_connection = nullptr;
    TADTransaction* m_transaction = nullptr;
    rtl::TStringList m_sql;
    QString m_parsedText;
    TParams m_params;
    qint64 m_rowsAffected = -1;
    TDataSource* m_masterSource = nullptr;
    std::unique_ptr<MasterLink> m_masterLink;
};

} // namespace db
