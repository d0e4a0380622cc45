#pragma once
// In-memory data sets: fields defined in code (persistent fields or FieldDefs), rows that live while open.

#include "platform/db/DataSet.h"

namespace db {

class TMemoryData : public TDataSet {
    Q_OBJECT
public:
    explicit TMemoryData(vcl::TComponent* AOwner = nullptr);
    // Deletes every row (the data set stays open).
    void EmptyTable();
    // Copies the fields (as persistent ones) and, when `withData`, every record of `source`.
    void CopyStructure(TDataSet* source);
    void LoadFromDataSet(TDataSet* source);
};

} // namespace db
