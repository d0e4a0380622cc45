#pragma once
// Pieces shared by the chart report's tests.

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <QLocale>

// A persistent field of class F named `name` on a closed data set.
template <class F> F* AddField(db::TDataSet& ds, const char* name) {
    auto* f = new F(&ds);
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDataSet(&ds);
    return f;
}

// The default locale for a scope (the program's start-up sets the Turkish one).
struct ScopedLocale {
    QLocale old;
    explicit ScopedLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~ScopedLocale() { QLocale::setDefault(old); }
};
