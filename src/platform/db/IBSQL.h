#pragma once
// The InterBase components' one-statement object: runs any statement on its database and transaction; a
// statement with a result leaves its first row current, read through its fields.

#include "platform/db/IBQuery.h"

namespace db {

class TIBSQL : public TIBQuery {
    Q_OBJECT
public:
    explicit TIBSQL(vcl::TComponent* AOwner = nullptr) : TIBQuery(AOwner) {}
    // Runs the statement (closing a former result first).
    void ExecQuery() {
        Close();
        Open();
    }
};

} // namespace db
