#pragma once
// The InterBase components' editable data set: a query whose statement is its select text.

#include "platform/db/IBQuery.h"

namespace db {

class TIBDataSet : public TIBQuery {
    Q_OBJECT
public:
    explicit TIBDataSet(vcl::TComponent* AOwner = nullptr) : TIBQuery(AOwner) {}
    rtl::TStringList& SelectSQL() { return SQL(); }
};

} // namespace db
