// The summary footer over an embedded Firebird query: a remembered kind shows its value again after the
// query is closed and opened, refreshed or changed.
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RySummaryFooter.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/vcl/Forms.h"
#include "support/firebird/FirebirdFixture.h"

#include "GridGenelStandIn.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data;

namespace {

// The general component's folders, with a kind remembered for a footer box of grid "G" on a TForm.
struct FooterGenel : GridGenelStandIn {
    void remember(const QString& field, int kind) {
        QDir().mkpath(dir.path() + "/Ini/Grid_SummaryFooter");
        QFile f(ini("Grid_SummaryFooter/TForm_G_" + field + ".ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("[]\r\nMathType=%1\r\n").arg(kind).toUtf8());
    }
};

class FooterReopen : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE F (ID INTEGER NOT NULL PRIMARY KEY, TUTAR DOUBLE PRECISION)",
                         "INSERT INTO F VALUES (1, 10)", "INSERT INTO F VALUES (2, 20)",
                         "INSERT INTO F VALUES (3, 30)"});
    }
    void SetUp() override {
        genel.remember("TUTAR", int(mtortlamasi));
        database().open(con);
        q.SetConnection(&con);
        q.SQL().SetText("SELECT ID, TUTAR FROM F ORDER BY ID");
        q.Open();
        src.SetDataSet(&q);
        grid = new TRYRXDBGrid(&form, &form);
        grid->SetName("G");
        grid->SetDataSource(&src);
        form.resize(400, 300);
        grid->resize(380, 260);
        form.FinishCreate();
        form.show();
        grid->SetRy_SummaryFooter(true);
        QApplication::processEvents();
    }
    // The value the TUTAR box shows, after the events of the change are through.
    QString shown() {
        QApplication::processEvents();
        TRyFooterCalcEdit* box = grid->GetCalcEdit("TUTAR");
        if (!box) return "<no box>";
        EXPECT_EQ(box->MathType(), mtortlamasi);
        return box->text();
    }
    FooterGenel genel;
    TRyAdConnection con;
    TRyAdQuery q;
    db::TDataSource src;
    vcl::TForm form;
    TRYRXDBGrid* grid = nullptr;
};

TEST_F(FooterReopen, TheRememberedKindIsComputedAgainAfterEveryChangeOfTheRows) {
    EXPECT_EQ(shown(), "20");
    q.Close();
    q.Open();
    EXPECT_EQ(shown(), "20");
    database().exec({"INSERT INTO F VALUES (4, 40)"});
    q.Refresh();
    EXPECT_EQ(shown(), "25");
    q.Close();
    q.SQL().SetText("SELECT ID, TUTAR FROM F WHERE ID > 2 ORDER BY ID");
    q.Open();
    EXPECT_EQ(shown(), "35");
    database().exec({"DELETE FROM F WHERE ID = 4"});
}

} // namespace
