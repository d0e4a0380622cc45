#pragma once
// Helpers shared by the general component's database topics.

#include <QString>

namespace vcl {
class TComponent;
}

namespace db {
class TADConnection;
class TADQuery;
class TADTransaction;
class TIBDatabase;
} // namespace db

namespace general {

class TRyGenelCmp;

// Runs `f` and drops what it raises: clean-up after a first error, which is the one to report.
template <class F> void IgnoreErrors(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

// The connection a statement runs on; none raises a database error.
db::TADConnection* NeedConnection(db::TADConnection* connection);

// The transaction given to the database, or its own one when none was given.
db::TADTransaction* IBDefaultTransaction(db::TIBDatabase* database);

// A unidirectional query of `sql`, open, on a connection of the data-access pack or an InterBase database;
// the caller frees it. Raises for anything else.
db::TADQuery* OpenReadQuery(TRyGenelCmp& g, vcl::TComponent* connection, const QString& sql);

} // namespace general
