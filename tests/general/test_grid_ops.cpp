// The general component's grid and combo box operations: columns by field name, spreadsheet letters, grid
// heights, the search field of a title click, and combo boxes and pick lists filled from Firebird queries.

#include "GeneralDbSupport.h"

#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/StdCtrls.h"
#include "support/firebird/FirebirdFixture.h"

#include <QAbstractItemView>
#include <gtest/gtest.h>

using namespace data;

using general::TRyGenelCmp;

namespace {

// KODU, AD (origin "S.ADI"), AD_C, with `rows` rows.
struct Table {
    db::TMemoryData ds;
    db::TDataSource src;
    db::TIntegerField* kodu;
    db::TStringField* ad;
    db::TStringField* adc;
    explicit Table(int rows) {
        auto add = [this](auto* f, const char* name) {
            f->SetFieldName(name);
            f->SetDataSet(&ds);
            return f;
        };
        kodu = add(new db::TIntegerField(&ds), "KODU");
        ad = add(new db::TStringField(&ds), "AD");
        adc = add(new db::TStringField(&ds), "AD_C");
        ad->SetOrigin("\"S\".\"ADI\"");
        ds.Open();
        for (int i = 1; i <= rows; ++i) {
            ds.Append();
            kodu->SetAsInteger(i);
            ad->SetAsString(QString("Ad %1").arg(i));
            adc->SetAsString(QString("B %1").arg(i));
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
    }
};

TEST(GridOps, SpreadsheetLetters) {
    TRyGenelCmp g;
    const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {28, "AB"},   {52, "AZ"},
                                                 {53, "BA"}, {256, "IV"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
    for (const auto& [n, letters] : cases)
        EXPECT_EQ(g.GridCollNameBul(n), letters) << n;
}

TEST(GridOps, ColumnsAreFoundHiddenAndRemovedByFieldName) {
    TRyGenelCmp g;
    Table t(3);
    TRYRXDBGrid grid;
    grid.SetDataSource(&t.src);
    grid.Columns().Clear();
    for (const char* name : {"AD", "KODU", "AD", "AD_C"})
        grid.Columns().Add()->SetFieldName(name);
    grid.Columns()[0]->SetVisible(false);

    EXPECT_EQ(g.GriddeAlanBulCol(&grid, "AD"), grid.Columns()[0]);
    EXPECT_EQ(g.GriddeAlanBulCol(&grid, "ad"), nullptr); // exact, case-sensitive
    EXPECT_EQ(g.GriddeAlanBulIndex(&grid, "AD", false), 0);
    EXPECT_EQ(g.GriddeAlanBulIndex(&grid, "AD", true), 2);
    EXPECT_EQ(g.GriddeAlanBulIndex(&grid, "YOK", false), -1);

    g.GriddeAlanSakla(&grid, "KODU", false);
    EXPECT_FALSE(grid.Columns()[1]->Visible());
    g.GriddeAlanSakla(&grid, "YOK", true); // nothing happens
    g.GriddeAlanSaklaA(&grid, {"AD", "KODU"}, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(grid.Columns()[i]->Visible()) << i;

    g.GriddeAlanSil(&grid, {"AD", "YOK"});
    ASSERT_EQ(grid.Columns().Count(), 2);
    EXPECT_EQ(grid.Columns()[0]->FieldName(), "KODU");
    EXPECT_EQ(grid.Columns()[1]->FieldName(), "AD_C");
}

TEST(GridOps, GridHeightFollowsTheRowsWithItsCap) {
    TRyGenelCmp g;
    QWidget parent;
    parent.resize(300, 50);
    TRYRXDBGrid grid(nullptr, &parent);
    grid.SetTop(10);
    grid.SetAutoSizeRows(false);
    grid.SetRowsHeight(20);
    Table empty(0);
    grid.SetDataSource(&empty.src);
    g.GridParentYukseklikAyarla(&grid, false, 5, 0); // an empty data set sizes for two rows, no cap
    EXPECT_EQ(grid.Height(), 21 * 2 + 5 + 15);
    Table rows(9);
    grid.SetDataSource(&rows.src);
    g.GridParentYukseklikAyarla(&grid, false, 0, 100);
    EXPECT_EQ(grid.Height(), 100);
    g.GridParentYukseklikAyarla(&grid, true, 0, 0);
    EXPECT_EQ(parent.height(), 21 * 10 + 10 + 15);
}

TEST(GridOps, TitleClickChoosesTheSearchFieldAndRunsTheSearchOnce) {
    TRyGenelCmp g;
    Table t(2);
    vcl::TComboBox combo;
    combo.SetItems({"Kodu", "Adı", "Diğer"});
    combo.setProperty("FieldList", QStringList{"", "S.ADI", "X.Y"});
    combo.SetItemIndex(2);
    vcl::TAction search;
    int runs = 0;
    search.OnExecute = [&](QObject* sender) {
        EXPECT_EQ(sender, &combo);
        ++runs;
    };
    g.GridTitleClick(&t.ds, &combo, t.ad, &search);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(runs, 1);
    g.GridTitleClick(&t.ds, &combo, t.ad, &search); // no change: no search
    EXPECT_EQ(runs, 1);
    // A field without origin named like another plus "_C" takes that field's origin.
    combo.SetItemIndex(2);
    g.GridTitleClick(&t.ds, &combo, t.adc, &search);
    EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST(GridOps, CombosFromADataSetAndTheUserPickers) {
    TRyGenelCmp g;
    Table t(3);
    t.ds.Next(); // from the current record on
    vcl::TComboBox a, b;
    rtl::TStringList values;
    g.ComboVeriAktarBase(&t.ds, {&a, &b}, true, &values);
    EXPECT_EQ(a.Items(), QStringList({" ", "2", "3"}));
    EXPECT_EQ(b.Items(), a.Items());
    EXPECT_EQ(values.ToQStringList(), QStringList({" ", "Ad 2", "Ad 2", "Ad 3", "Ad 3"}));
    EXPECT_FALSE(t.ds.Active());

    // User pickers: a skinned combo box starts with a blank, a plain one does not; the own user goes second.
    rtl::TStringList users;
    users.SetText("ali\r\nveli\r\n");
    g.Server_UserList = &users;
    g.DBUserName = "SYSDBA";
    vcl::TsComboBox pick;
    vcl::TComboBox plain;
    g.PersonelComboYukle({&pick, nullptr, &plain});
    EXPECT_EQ(pick.Items(), QStringList({" ", "SYSDBA", "ali", "veli"}));
    EXPECT_EQ(plain.Items(), QStringList({"ali", "SYSDBA", "veli"}));
    g.Server_UserList = nullptr;
    g.PersonelComboYukle({&pick, &plain});
    EXPECT_EQ(pick.Items(), QStringList({" ", "SYSDBA"}));
    EXPECT_EQ(plain.Items(), QStringList({"SYSDBA"}));
    g.DBUserName = " ";
    users.SetText("ali\r\n");
    g.Server_UserList = &users;
    g.PersonelComboYukle({&pick, &plain});
    EXPECT_EQ(pick.Items(), QStringList({" ", "ali"}));
    EXPECT_EQ(plain.Items(), QStringList({"ali"}));

    vcl::TComboBox none;
    g.ComboBoxAutoDropDownWidht(&none);
    EXPECT_EQ(none.view()->minimumWidth(), 0);
    none.SetItems({"kısa", "çok daha uzun bir seçenek"});
    g.ComboBoxAutoDropDownWidht(&none);
    EXPECT_GT(none.view()->minimumWidth(), 40);
}

class GridOpsFirebird : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE BIRIM (KOD VARCHAR(5), ADI VARCHAR(20))",
                         "INSERT INTO BIRIM VALUES ('AD', 'Adet')", "INSERT INTO BIRIM VALUES ('KG', 'Kilogram')"});
    }
    void SetUp() override {
        ConfigureFirebird(con, database().path());
        con.Open();
    }
    TRyGenelCmp g;
    TRyAdConnection con;
};

// Calculator edits take the decimal places and the display format; other edits are left alone.
TEST(GridOps, CalculatorEditsTakeTheirPrecision) {
    TRyGenelCmp g;
    vcl::TJvCalcEdit a, b;
    vcl::TEdit other;
    other.setText("12,345");
    g.JvCalcHassAyarla({&a, nullptr, &other, &b}, ",0.000", 3);
    for (vcl::TJvCalcEdit* e : {&a, &b}) {
        EXPECT_EQ(e->DecimalPlaces(), 3);
        EXPECT_EQ(e->DisplayFormat(), ",0.000");
    }
    a.SetValue(1234.5678);
    EXPECT_EQ(a.Value(), 1234.568);
    EXPECT_EQ(a.text(), "1.234,568");
    EXPECT_EQ(other.text(), "12,345");
    g.JvCalcHassAyarla({&a}, "#,##0", 0);
    EXPECT_EQ(a.Value(), 1235);
    EXPECT_EQ(a.text(), "1.235");
}

TEST_F(GridOpsFirebird, ValueCombosAndPickListsAreFilledFromQueries) {
    vcl::TComboBox a, b;
    g.ComboVeriAktarC(&con, "SELECT ADI, KOD FROM BIRIM ORDER BY KOD", {&a, &b}, true);
    for (vcl::TComboBox* c : {&a, &b}) {
        EXPECT_EQ(c->Items(), QStringList({"", "Adet", "Kilogram"}));
        EXPECT_EQ(c->property("Values").toStringList(), QStringList({"", "AD", "KG"}));
    }
    // One column: the values repeat the items; refilling replaces both lists.
    g.ComboVeriAktarB(&con, "SELECT KOD FROM BIRIM ORDER BY KOD DESC", {&a});
    EXPECT_EQ(a.Items(), QStringList({"KG", "AD"}));
    EXPECT_EQ(a.property("Values").toStringList(), QStringList({"KG", "AD"}));

    vcl::TComboBox plain;
    rtl::TStringList values;
    g.ComboVeriAktar(&con, "SELECT ADI, KOD FROM BIRIM ORDER BY KOD", {&plain}, false, &values);
    EXPECT_EQ(plain.Items(), QStringList({"Adet", "Kilogram"}));
    EXPECT_EQ(values.ToQStringList(), QStringList({"AD", "KG"}));

    TRYRXDBGrid grid;
    db::TColumn* col = grid.Columns().Add();
    col->PickList = QStringList{"eski"};
    g.PickListVeriAktar(&con, "SELECT KOD FROM BIRIM ORDER BY KOD", col);
    EXPECT_EQ(col->PickList, QStringList({"AD", "KG"}));
}

} // namespace
