#pragma once
// Pieces shared by the chart report's tests.

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

// A persistent field of class F named `name` on a closed data set.
template <class F> F* AddField(db::TDataSet& ds, const char* name) {
    auto* f = new F(&ds);
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDataSet(&ds);
    return f;
}
