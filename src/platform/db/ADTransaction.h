#pragma once
// A transaction component over a connection's driver transaction.

#include "platform/db/Driver.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Component.h"

#include <memory>

namespace db {

class TADConnection;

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

} // namespace db
