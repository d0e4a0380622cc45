#pragma once
// The few statement runners that the maintenance, attachment and record-file operations need, over the
// data classes.

#include <QString>
#include <QVariant>

namespace db {
class TADConnection;
class TADTransaction;
} // namespace db

namespace general::dbseam {

// True when the connection speaks to Microsoft SQL Server (its driver identifier is "MSSQL").
bool IsSqlServer(db::TADConnection* connection);

// Runs one statement or batch exactly as written, in `transaction` or else the connection's own (committed
// when the call started it): no parameter markers are looked for, so a PSQL block keeps its ":VARIABLE"s.
// Raises rtl::EDatabaseError.
void ExecDirect(db::TADConnection* connection, const QString& sql, db::TADTransaction* transaction = nullptr);

// Opens the statement through the family's query (its dialect rewritten for the server) and answers the
// first column of the first row; invalid when there is no row. Raises rtl::EDatabaseError.
QVariant OpenScalar(db::TADConnection* connection, const QString& sql);

} // namespace general::dbseam
