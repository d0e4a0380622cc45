#pragma once
// The InterBase connection: a Firebird connection whose transaction takes parameter lines.

#include "platform/db/ADConnection.h"
#include "platform/db/ADTransaction.h"

namespace db {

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

} // namespace db
