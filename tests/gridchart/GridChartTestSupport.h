#pragma once
// Pieces shared by the chart report's tests.

#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <QLocale>
#include <QString>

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

// A grid's query over the table SATIS (FIYAT, ISKONTO, SUBE, TUTAR, ADET: Ankara 100 and 3, Ankara 50 and 1,
// Bursa 55 and 4) of a SQLite file, opened on `sql`; Reopen closes it and opens it on another statement, which
// makes its fields anew.
struct SatisSorgusu {
    data::TRyAdConnection con;
    data::TRyAdQuery q;
    SatisSorgusu(const QString& file, const QString& sql) {
        con.SetDriverName(QStringLiteral("SQLite"));
        con.Params().SetValues(QStringLiteral("Database"), file);
        con.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS SATIS"));
        con.ExecSQL(QStringLiteral(
            "CREATE TABLE SATIS (FIYAT INTEGER, ISKONTO INTEGER, SUBE VARCHAR(20), TUTAR INTEGER, ADET INTEGER)"));
        con.ExecSQL(QStringLiteral("INSERT INTO SATIS VALUES (7, 1000, 'Ankara', 100, 3), (9, 2000, 'Ankara', 50, 1), "
                                   "(11, 4000, 'Bursa', 55, 4)"));
        q.SetConnection(&con);
        Reopen(sql);
    }
    void Reopen(const QString& sql) {
        q.Close();
        q.SQL().SetText(sql);
        q.Open();
    }
};
