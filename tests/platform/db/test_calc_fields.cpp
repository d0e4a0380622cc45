// Calculated fields: OnCalcFields computes them in the state dsCalcFields for each record as it is read, after a
// post, on refresh and while a record is edited; their values are kept per record, read by the grid model, the
// filter and the index, and never written to the server.
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "support/DataSetFields.h"
#include "support/firebird/FirebirdFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace db;

namespace {

using testsupport::AddField;

// The calculated fields of a stock record: ETIKET ("KOD - AD" with the current suffix) and CIFT (twice KOD).
struct Calc {
    TField* kod;
    TField* ad;
    TStringField* etiket;
    TIntegerField* cift;
    QString suffix;
    int calls = 0;
    QList<TDataSetState> states;
    void Attach(TDataSet& ds, TField* k, TField* a) {
        kod = k;
        ad = a;
        etiket = AddField<TStringField>(ds, "ETIKET", fkCalculated, 40);
        cift = AddField<TIntegerField>(ds, "CIFT", fkCalculated);
        ds.OnCalcFields = [this](TDataSet* d) {
            ++calls;
            states << d->State();
            etiket->SetAsString(QStringLiteral("%1 - %2%3").arg(kod->AsString(), ad->AsString(), suffix));
            if (!kod->IsNull()) cift->SetAsInteger(kod->AsInteger() * 2);
        };
    }
};

struct Stock {
    TMemoryData ds;
    TIntegerField* kod = AddField<TIntegerField>(ds, "KOD");
    TStringField* ad = AddField<TStringField>(ds, "AD", fkData, 20);
    Calc calc;
    explicit Stock(std::initializer_list<std::pair<int, const char*>> rows) {
        calc.Attach(ds, kod, ad);
        ds.Open();
        for (const auto& [k, a] : rows) {
            ds.Append();
            kod->SetAsInteger(k);
            ad->SetAsString(QString::fromUtf8(a));
            ds.Post();
        }
        ds.First();
    }
    // ETIKET of every record in view order.
    QStringList Labels() {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << calc.etiket->AsString();
        ds.First();
        return r;
    }
};

} // namespace

TEST(CalcFields, MemoryDataSetComputesAfterPostKeepsPerRecordAndRefreshes) {
    Stock s({{1, "Vida"}, {2, "Somun"}, {3, "Pul"}});
    EXPECT_EQ(s.Labels(), QStringList({"1 - Vida", "2 - Somun", "3 - Pul"}));
    for (TDataSetState st : s.calc.states)
        EXPECT_EQ(st, dsCalcFields);
    EXPECT_EQ(s.ds.State(), dsBrowse);
    EXPECT_EQ(s.ad->FieldNo(), 2); // data fields are numbered, calculated ones are not
    EXPECT_EQ(s.calc.etiket->FieldNo(), 0);
    s.ds.Last();
    EXPECT_EQ(s.calc.cift->AsInteger(), 6);
    s.ds.Prior();
    EXPECT_EQ(s.calc.etiket->AsString(), "2 - Somun");

    // Refresh runs the handler for every record.
    s.calc.suffix = " (yeni)";
    const int before = s.calc.calls;
    s.ds.Refresh();
    EXPECT_EQ(s.calc.calls - before, 3);
    EXPECT_EQ(s.Labels(), QStringList({"1 - Vida (yeni)", "2 - Somun (yeni)", "3 - Pul (yeni)"}));

    // Values are the record's own: a record emptied of its inputs has its calculated values cleared.
    s.ds.Last();
    s.ds.Edit();
    s.kod->Clear();
    s.ds.Post();
    EXPECT_TRUE(s.calc.cift->IsNull());
    EXPECT_EQ(s.calc.etiket->AsString(), " - Pul (yeni)");
    s.ds.First();
    EXPECT_EQ(s.calc.cift->AsInteger(), 2);
}

TEST(CalcFields, EditBufferIsRecomputedAndOnlyCalculatedFieldsTakeValues) {
    Stock s({{1, "Vida"}, {2, "Somun"}});
    TDataSource src;
    src.SetDataSet(&s.ds);
    TDataSetTableModel model(&src);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "2 - Somun");
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), "4");

    // A change of a data field recomputes the record being edited; the grid hears of it.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    s.ds.Edit();
    s.ad->SetAsString("Cıvata");
    EXPECT_EQ(s.calc.etiket->AsString(), "1 - Cıvata");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "1 - Cıvata");
    EXPECT_GE(changes.count(), 1);
    s.ds.Cancel();
    EXPECT_EQ(s.calc.etiket->AsString(), "1 - Vida");
    s.ds.Append();
    s.kod->SetAsInteger(7);
    EXPECT_EQ(s.calc.cift->AsInteger(), 14);
    s.ds.Cancel();

    // Outside the handler a calculated field cannot be written in browse state; inside it, data fields cannot.
    EXPECT_THROW(s.calc.etiket->SetAsString("x"), rtl::EDatabaseError);
    s.ds.OnCalcFields = [&](TDataSet*) { s.ad->SetAsString("bozuk"); };
    EXPECT_THROW(s.ds.Refresh(), rtl::EDatabaseError);
    EXPECT_EQ(s.ds.State(), dsBrowse);
    EXPECT_EQ(s.ad->AsString(), "Vida");
}

TEST(CalcFields, FilterAndIndexReadTheCalculatedValues) {
    Stock s({{3, "Pul"}, {1, "Vida"}, {2, "Somun"}});
    s.ds.SetFilter("CIFT > 2");
    s.ds.SetFiltered(true);
    EXPECT_EQ(s.Labels(), QStringList({"3 - Pul", "2 - Somun"}));
    s.ds.SetFiltered(false);
    s.ds.SetIndexFieldNames("ETIKET");
    EXPECT_EQ(s.Labels(), QStringList({"1 - Vida", "2 - Somun", "3 - Pul"}));
    // A posted record takes its place by its new calculated value.
    s.ds.First();
    s.ds.Edit();
    s.kod->SetAsInteger(9);
    s.ds.Post();
    EXPECT_EQ(s.Labels(), QStringList({"2 - Somun", "3 - Pul", "9 - Vida"}));
}

class FirebirdCalc : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE STOK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40))",
                         "INSERT INTO STOK VALUES (1, 'Vida')", "INSERT INTO STOK VALUES (2, 'Somun')",
                         "INSERT INTO STOK VALUES (3, 'Pul')"});
    }
};

TEST_F(FirebirdCalc, QueryComputesAsReadAfterPostAndOnRefreshAndNeverWritesThem) {
    TADConnection con;
    database().open(con);
    TADQuery q;
    q.SetConnection(&con);
    q.SQL().SetText("SELECT BLKODU, ADI FROM STOK ORDER BY BLKODU");
    auto* kod = AddField<TIntegerField>(q, "BLKODU");
    auto* adi = AddField<TStringField>(q, "ADI", fkData, 40);
    Calc calc;
    calc.Attach(q, kod, adi);

    q.Open();
    EXPECT_EQ(calc.calls, 3); // once per record read
    EXPECT_EQ(calc.etiket->AsString(), "1 - Vida");
    q.Next();
    EXPECT_EQ(calc.etiket->AsString(), "2 - Somun");
    EXPECT_EQ(calc.cift->AsInteger(), 4);

    // The update carries the data fields only (a calculated column would be unknown to the server).
    q.Edit();
    adi->SetAsString("Somun M8");
    q.Post();
    EXPECT_EQ(calc.etiket->AsString(), "2 - Somun M8");
    q.Append();
    kod->SetAsInteger(4);
    adi->SetAsString("Rondela");
    q.Post();
    EXPECT_EQ(calc.cift->AsInteger(), 8);

    // Another connection changes a record: the refresh reads it again and computes its fields.
    database().exec({"UPDATE STOK SET ADI = 'Pul 10' WHERE BLKODU = 3"});
    calc.suffix = "*";
    q.Refresh();
    QStringList labels;
    for (q.First(); !q.Eof(); q.Next())
        labels << calc.etiket->AsString();
    EXPECT_EQ(labels, QStringList({"1 - Vida*", "2 - Somun M8*", "3 - Pul 10*", "4 - Rondela*"}));
    q.Close();

    TADQuery check;
    check.SetConnection(&con);
    check.SQL().SetText("SELECT ADI FROM STOK WHERE BLKODU IN (2, 4) ORDER BY BLKODU");
    check.Open();
    EXPECT_EQ(check.Fields()[0]->AsString(), "Somun M8");
    check.Next();
    EXPECT_EQ(check.Fields()[0]->AsString(), "Rondela");
}
