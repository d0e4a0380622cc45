// Calculated fields of the family's memory data set and InterBase query in the data grid and its exports: the
// grid shows the values OnCalcFields gave each record, also after an edit, and the exports write them.
#include "data/RYRXDBGrid.h"
#include "data/RyGridExport.h"
#include "data/RyIBQuery.h"
#include "data/RyMemoryData.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/vcl/Forms.h"
#include "support/DataSetFields.h"
#include "support/ScopedSeam.h"
#include "support/firebird/FirebirdFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data;

namespace {

using testsupport::AddField;

// ETIKET: "KOD / AD" computed for each record; the grid shows KOD and ETIKET.
struct Shown {
    // Both tests declare this after the data set, so it is destroyed first and the data set
    // outlives the source and grid that use it.
    vcl::TForm form;
    db::TDataSource src;
    TRYRXDBGrid* grid;
    QTemporaryDir dir;
    // Takes the place of the opener while the object lives and reports success, so an export opens
    // nothing on the machine running the test.
    ScopedSeam<TGridExportOpener> noOpen{SetGridExportOpener, [](const QString&, TGridExportOpen) { return true; }};
    // Has to run before the data set is opened, as both tests do, so that ETIKET and its handler
    // are there when the first record is read.
    Shown(db::TDataSet& ds, db::TField* kod, db::TField* ad) {
        // 60 characters are enough for the longest case: 11 for an integer with its sign, 3 for "
        // / " and 40 for AD.
        auto* etiket = AddField<db::TStringField>(ds, "ETIKET", db::fkCalculated, 60);
        // The field pointers are captured by value, because the constructor's parameters and
        // locals are gone when the handler runs.
        ds.OnCalcFields = [=](db::TDataSet*) { etiket->SetAsString(kod->AsString() + " / " + ad->AsString()); };
        grid = new TRYRXDBGrid(&form, &form);
        // KOD becomes column 0 and ETIKET column 1, the one the tests read. AD has no column, so a
        // change to it shows only through ETIKET.
        for (const char* name : {"KOD", "ETIKET"})
            grid->Columns().Add()->SetFieldName(name);
        src.SetDataSet(&ds);
        grid->SetDataSource(&src);
        form.FinishCreate();
    }
    QStringList GridColumn(int col) {
        QStringList r;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            r << grid->model()->data(grid->model()->index(row, col)).toString();
        return r;
    }
    // A file that can't be opened gives an empty text, which then fails the contains checks of the
    // caller.
    QString Xml() {
        QFile f(GridExportXML(grid, dir.path() + "/Temp"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST(CalcFieldsGrid, MemoryDataSetShowsAndExportsItsCalculatedValues) {
    TRyMemoryData ds;
    auto* kod = AddField<db::TIntegerField>(ds, "KOD");
    auto* ad = AddField<db::TStringField>(ds, "AD", db::fkData, 20);
    Shown s(ds, kod, ad);
    ds.Open();
    for (const auto& [k, a] : {std::pair{1, "Vida"}, {2, "Şerit"}}) {
        ds.Append();
        kod->SetAsInteger(k);
        ad->SetAsString(QString::fromUtf8(a));
        ds.Post();
    }
    EXPECT_EQ(s.GridColumn(1), QStringList({"1 / Vida", "2 / Şerit"}));
    // Appending left the cursor on the second record; the edit is meant for the first.
    ds.First();
    ds.Edit();
    ad->SetAsString("Cıvata");
    EXPECT_EQ(s.GridColumn(1), QStringList({"1 / Cıvata", "2 / Şerit"})); // the row being edited
    ds.Post();
    const QString xml = s.Xml();
    EXPECT_TRUE(xml.contains("<ETIKET><![CDATA[1 / Cıvata]]></ETIKET>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<ETIKET><![CDATA[2 / Şerit]]></ETIKET>")) << xml.toStdString();
    EXPECT_TRUE(GridExportMailHTML(s.grid).contains("2 / Şerit"));
}

class CalcFieldsFirebird : public fbtest::FirebirdSuite {
protected:
    // This hides the base's function of the same name, and GoogleTest calls only this one, so the
    // base has to be called here, before database() is used.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE STOK (KOD INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(40))",
                         "INSERT INTO STOK VALUES (1, 'Vida')", "INSERT INTO STOK VALUES (2, 'Somun')"});
    }
};

TEST_F(CalcFieldsFirebird, InterBaseQueryShowsAndExportsItsCalculatedValues) {
    // Declared before the query, so the connection is still there when the query is destroyed.
    db::TADConnection con;
    database().open(con);
    TRyIBQuery q;
    q.SetDatabase(&con);
    q.SQL().SetText("SELECT KOD, AD FROM STOK ORDER BY KOD");
    auto* kod = AddField<db::TIntegerField>(q, "KOD");
    auto* ad = AddField<db::TStringField>(q, "AD", db::fkData, 40);
    Shown s(q, kod, ad);
    q.Open();
    EXPECT_EQ(s.GridColumn(1), QStringList({"1 / Vida", "2 / Somun"}));
    q.Last();
    q.Edit();
    ad->SetAsString("Somun M8");
    q.Post();
    // STOK has no ETIKET column, so after the refresh "2 / Somun M8" can only come from the
    // handler run on the AD that was read back.
    q.Refresh();
    EXPECT_EQ(s.GridColumn(1), QStringList({"1 / Vida", "2 / Somun M8"}));
    const QString xml = s.Xml();
    EXPECT_TRUE(xml.contains("<ETIKET><![CDATA[2 / Somun M8]]></ETIKET>")) << xml.toStdString();
}
