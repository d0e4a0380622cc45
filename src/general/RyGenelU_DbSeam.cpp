/*
 * Sends SQL over an existing connection by two routes. ExecDirect opens the connection if needed
 * and prepares the text on a driver statement inside RunInTransaction, while OpenScalar goes
 * through a TRyAdQuery and keeps one value.
 */
#include "general/RyGenelU_DbSeam.h"

#include "data/RyAdQuery.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADTransaction.h"

using namespace data;

namespace general::dbseam {

bool IsSqlServer(db::TADConnection* connection) {
    return connection && connection->DriverName() == QLatin1String("MSSQL");
}

void ExecDirect(db::TADConnection* connection, const QString& sql, db::TADTransaction* transaction) {
    if (!connection->Connected()) connection->Open();
    // The statement is created from the transaction handed to the callback, so it belongs to the
    // one chosen here, the caller's or the connection's default.
    connection->RunInTransaction(transaction ? transaction : connection->DefaultTransaction(),
                                 [&](db::Transaction* tr) {
                                     auto statement = connection->Driver()->createStatement(tr);
                                     statement->prepare(sql);
                                     statement->execute({});
                                     statement->close();
                                 });
}

QVariant OpenScalar(db::TADConnection* connection, const QString& sql) {
    TRyAdQuery query(nullptr);
    query.SetConnection(connection);
    query.SQL().SetText(sql);
    query.Open();
    // Read before Close. An invalid result becomes 0 through toInt(), as MakeFileImageIcon uses
    // it.
    const QVariant value = query.IsEmpty() || query.FieldCount() == 0 ? QVariant() : query.Fields()[0]->Value();
    query.Close();
    return value;
}

} // namespace general::dbseam
