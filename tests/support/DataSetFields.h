#pragma once
// Adds a field of class F, owned by the data set, of the given kind (calculated fields among them).

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

namespace testsupport {

template <class F> F* AddField(db::TDataSet& ds, const char* name, db::TFieldKind kind = db::fkData, int size = 0) {
    auto* f = new F(&ds);
    f->SetFieldName(name);
    if (size) f->SetSize(size);
    f->SetFieldKind(kind);
    f->SetDataSet(&ds);
    return f;
}

} // namespace testsupport
