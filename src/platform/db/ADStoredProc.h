#pragma once
// The stored-procedure component: a procedure of the connected server (Firebird or SQL Server) whose
// parameters are read from the server's metadata. ExecProc runs it and hands back its output parameters;
// Open reads the rows of a selectable procedure (Firebird) or of the procedure's first result (SQL Server).

#include "platform/db/ADQuery.h"

namespace db {

class TADStoredProc : public TADQuery {
    Q_OBJECT
    Q_PROPERTY(QString StoredProcName READ StoredProcName WRITE SetStoredProcName)
public:
    explicit TADStoredProc(vcl::TComponent* AOwner = nullptr);

    QString StoredProcName() const { return m_name; }
    // A new name closes the component and forgets the parameters.
    void SetStoredProcName(const QString& name);

    // Reads the procedure's parameters from the server (connecting first); values already given to
    // parameters of the same name are kept. Raises for a name that is no identifier or no procedure.
    void Prepare();
    void Unprepare();
    bool Prepared() const { return m_prepared; }
    // Firebird: the procedure returns rows (SUSPEND); SQL Server procedures are all taken as selectable.
    bool Selectable() const { return m_selectable; }

    // The parameters, read from the server on first use. On SQL Server the names carry "@", and the
    // procedure's return value is the first parameter, "@RETURN_VALUE".
    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }
    TParam* FindParam(const QString& name) { return Params().FindParam(name); }

    // Runs the procedure; output parameters (and the return value) take the values it gives back.
    void ExecProc();
    void ExecSQL() { ExecProc(); }

protected:
    void InternalOpen() override;
    void BindStatement(QString& sql, std::vector<ParamValue>& values) override;

private:
    bool IsMSSQL();
    // The statement that runs the procedure: its outputs as one row (`exec`), or its rows.
    void BuildStatement(bool exec, QString& sql, std::vector<ParamValue>& values);
    void ReadFirebirdMetadata(db::Transaction* tr, std::vector<TParam>& params);
    void ReadSqlServerMetadata(db::Transaction* tr, std::vector<TParam>& params);
    std::vector<TParam*> OutputParams();

    QString m_name;
    bool m_prepared = false;
    bool m_selectable = false;
    // SQL Server: the server type of each parameter, as a declaration takes it ("NVARCHAR(40)").
    QStringList m_serverTypes;
};

} // namespace db
