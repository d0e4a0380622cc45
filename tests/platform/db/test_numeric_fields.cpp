// Numeric field classes over numeric columns of other kinds: a field keeps its own scale whatever the column
// stores, reading and writing, on SQLite files and on an embedded Firebird database.
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "support/firebird/FirebirdFixture.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace db;

namespace {

struct Column {
    const char* name;
    const char* type;
    double stored;  // the value the column holds before the test writes
    double written; // the value the test writes through the field, exact in the column
};

// A field class of the table: its name and how to make a field of it.
struct FieldClass {
    const char* name;
    TField* (*make)(TDataSet* ds);
};

template <class F> TField* make(TDataSet* ds) {
    return new F(ds);
}

const FieldClass kClasses[] = {
    {"TCurrencyField", &make<TCurrencyField>}, {"TBCDField", &make<TBCDField>},
    {"TFMTBCDField", &make<TFMTBCDField>},     {"TFloatField", &make<TFloatField>},
    {"TLargeintField", &make<TLargeintField>}, {"TIntegerField", &make<TIntegerField>},
};

bool isInteger(const FieldClass& c) {
    return c.name == std::string_view("TLargeintField") || c.name == std::string_view("TIntegerField");
}

// Checks the field's value against a column value: currency and BCD fields to four decimals, float fields as
// they are, integer fields rounded.
void expectValue(TField* f, const FieldClass& c, double v) {
    if (c.make == &make<TFloatField>) {
        EXPECT_DOUBLE_EQ(f->AsFloat(), v);
    } else if (isInteger(c)) {
        EXPECT_EQ(f->AsLargeInt(), std::llround(v));
    } else {
        EXPECT_EQ(f->AsCurrency().Raw(), std::llround(v * 10000)) << f->AsString().toStdString();
        EXPECT_DOUBLE_EQ(f->AsFloat(), v);
    }
}

// For each column and field class: a persistent field of the class over the column reads the stored value;
// a value written through it is found again after reopening.
void checkTable(TADConnection& con, const std::vector<Column>& columns) {
    QStringList defs;
    for (const Column& col : columns)
        defs << QStringLiteral("%1 %2").arg(col.name, col.type);
    con.ExecSQL(QStringLiteral("CREATE TABLE NUMS (ID INTEGER NOT NULL PRIMARY KEY, %1)").arg(defs.join(", ")));
    for (const FieldClass& c : kClasses) {
        for (const Column& col : columns) {
            SCOPED_TRACE(std::string(c.name) + " over " + col.type);
            con.ExecSQL("DELETE FROM NUMS");
            con.ExecSQL(QStringLiteral("INSERT INTO NUMS (ID, %1) VALUES (1, %2)")
                            .arg(col.name, QString::number(col.stored, 'f', 4)));
            TADQuery q;
            q.SetConnection(&con);
            q.SQL().SetText(QStringLiteral("SELECT ID, %1 FROM NUMS").arg(col.name));
            auto* id = new TIntegerField(&q);
            id->SetFieldName("ID");
            id->SetDataSet(&q);
            TField* f = c.make(&q);
            f->SetFieldName(col.name);
            f->SetDataSet(&q);
            q.Open();
            expectValue(f, c, col.stored);
            q.Edit();
            if (isInteger(c))
                f->SetAsLargeInt(std::llround(col.written));
            else if (c.make == &make<TFloatField>)
                f->SetAsFloat(col.written);
            else
                f->SetAsCurrency(rtl::Currency::FromRaw(std::llround(col.written * 10000)));
            q.Post();
            q.Close();
            q.Open();
            expectValue(f, c, isInteger(c) ? std::llround(col.written) : col.written);
        }
    }
}

} // namespace

TEST(NumericFields, KeepTheirScaleOverSqliteColumns) {
    QTemporaryDir dir;
    TADConnection con;
    con.SetDriverName("SQLite");
    con.Params().SetValues("Database", dir.filePath("n.rydb"));
    checkTable(con, {
                        {"D", "DOUBLE", -12345.6789, 7.25},
                        {"F", "FLOAT", 2.5, 7.25},
                        {"R", "REAL", 0.0003, 7.25},
                        {"N", "NUMERIC(15,4)", -12345.6789, 7.25},
                        {"I", "INTEGER", -12345, 7},
                    });
}

class NumericFieldsFirebird : public fbtest::FirebirdSuite {};

TEST_F(NumericFieldsFirebird, KeepTheirScaleOverFirebirdColumns) {
    TADConnection con;
    con.SetDriverName("IB");
    con.Params().SetValues("Database", database().path());
    con.Params().SetValues("User_Name", "SYSDBA");
    con.Params().SetValues("CharacterSet", "UTF8");
    checkTable(con, {
                        {"D", "DOUBLE PRECISION", 12.5, 7.25},
                        {"F", "FLOAT", -2.5, 7.25},
                        {"N2", "NUMERIC(15,2)", -12345.68, 7.25},
                        {"N4", "NUMERIC(18,4)", -12345.6789, 7.25},
                        {"I", "INTEGER", -12345, 7},
                        {"B", "BIGINT", 9000000000, 7},
                    });
}
