#pragma once
// The InterBase query: a query that keeps the transaction it starts open.

#include "platform/db/ADQuery.h"

namespace db {

class TIBQuery : public TADQuery {
    Q_OBJECT
public:
    explicit TIBQuery(vcl::TComponent* AOwner = nullptr);
    TADConnection* Database() const { return Connection(); }
    void SetDatabase(TADConnection* d) { SetConnection(d); }
};

} // namespace db
