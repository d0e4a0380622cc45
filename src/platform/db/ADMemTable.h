#pragma once

#include "platform/db/MemData.h"

namespace db {

// The in-memory data set under the name the data-access components give it.
class TADMemTable : public TMemoryData {
    Q_OBJECT
public:
    explicit TADMemTable(vcl::TComponent* AOwner = nullptr) : TMemoryData(AOwner) {}
    void EmptyDataSet() { EmptyTable(); }
};

} // namespace db
