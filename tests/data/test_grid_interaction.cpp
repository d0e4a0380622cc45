// The grid towards the user: the condition over the marked rows run on embedded Firebird, sorting through the
// host's sort controls, the grid's keys, fitting column widths and the custom Enter order.

#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "platform/db/DBGridTypes.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "support/firebird/FirebirdFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

using namespace data;

using namespace db;

namespace {

// The suite fills table G once for its tests, while each test gets its own connection, query and
// grid. A test marks rows, lets the grid turn the marks into an SQL condition, and runs that
// condition through Ids to see which rows it really selects.
class MarkedRowsFirebird : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        // The IDs run from 1 to 3000 without a gap, and TUTAR is ID / 4, so IDs 7, 9 and 10 hold
        // 1.75, 2.25 and 2.5. Row 7 gets a text with an apostrophe, which breaks a literal that
        // does not double it.
        database().exec({"CREATE TABLE G (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(30), TUTAR NUMERIC(15,2))",
                         "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 3000) DO BEGIN "
                         "INSERT INTO G VALUES (:I, 'ad ' || :I, :I / 4.00); I = I + 1; END END",
                         "UPDATE G SET AD = 'it''s #001 x' WHERE ID = 7"});
    }
    void SetUp() override {
        con.SetDriverName("IB");
        con.Params().SetValues("Database", database().path());
        con.Params().SetValues("User_Name", "SYSDBA");
        con.Params().SetValues("CharacterSet", "UTF8");
        con.Open();
        q.SetConnection(&con);
        q.SQL().SetText("SELECT ID, AD, TUTAR FROM G ORDER BY ID");
        q.Open();
        src.SetDataSet(&q);
        // Added to the options already set, so that several rows can stay marked at once.
        grid.SetOptions(grid.Options() | dgMultiSelect);
        grid.SetDataSource(&src);
    }
    // The condition is glued on after WHERE 1=1, so it has to start with " AND"; an empty one
    // returns the whole table. A query of its own leaves the position of q and the marks of the
    // grid alone.
    QList<int> Ids(const QString& condition) {
        TRyAdQuery r;
        r.SetConnection(&con);
        r.SQL().SetText("SELECT ID FROM G WHERE 1=1" + condition + " ORDER BY ID");
        r.Open();
        QList<int> ids;
        for (; !r.Eof(); r.Next())
            ids << r.FieldByName("ID")->AsInteger();
        return ids;
    }
    // Marks the rows of these IDs, in this order.
    void Mark(const QList<int>& ids) {
        for (int id : ids) {
            // An ID serves as record number here because q is ordered by ID and the IDs are
            // gapless from 1.
            q.SetRecNo(id);
            grid.SelectedRows().SetCurrentRowSelected(true);
        }
    }
    // Members are destroyed in reverse order: the grid goes first, then the source, the query and
    // last the connection they work over.
    TRyAdConnection con;
    TRyAdQuery q;
    TDataSource src;
    TRYRXDBGrid grid;
};

TEST_F(MarkedRowsFirebird, AThousandMarkedRowsSelectExactlyThoseRows) {
    QList<int> marked;
    // Every third ID from 2 on: 2, 5, 8 up to 2 + 3 * 999 = 2999, still inside the 3000 rows. The
    // list ascends, so it compares directly with the ordered result of Ids.
    for (int id = 2; marked.size() < 1000; id += 3)
        marked << id;
    Mark(marked);
    grid.SetF_FieldOrigin("G.ID");
    grid.SetF_FilterGroup("Liste");
    grid.SetSelectedFilterCode();
    const QString code = grid.GetSelectedFilterCode("Liste");
    // The list opens with -1, an ID no row has, so it adds nothing to the result.
    ASSERT_TRUE(code.startsWith(" AND G.ID IN (-1,2,5,")) << code.left(40).toStdString();
    EXPECT_EQ(Ids(code), marked);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), marked.last()); // left on the last marked row
    EXPECT_EQ(grid.GetSelectedFilterCode("liste"), "");         // the group is compared exactly
}

TEST_F(MarkedRowsFirebird, TextAndDecimalValuesAreLiteralsOfTheirType) {
    Mark({7, 9, 10});
    grid.SetF_FieldOrigin("G.AD");
    grid.SetSelectedFilterCode();
    EXPECT_EQ(Ids(grid.GetSelectedFilterCode("")), QList<int>({7, 9, 10}));
    grid.SetF_FieldOrigin("G.TUTAR");
    grid.SetSelectedFilterCode();
    // The decimals are written unquoted, with a point and without trailing zeros: 10 / 4 is stored
    // as 2.50 and appears as 2.5.
    EXPECT_EQ(grid.GetSelectedFilterCode(""), " AND G.TUTAR IN (-1,1.75,2.25,2.5)");
    EXPECT_EQ(Ids(grid.GetSelectedFilterCode("")), QList<int>({7, 9, 10}));
    // No field with that origin, or nothing marked: no condition.
    grid.SetF_FieldOrigin("G.YOK");
    // The three rows are still marked, so the unknown origin alone has to replace the TUTAR
    // condition built before with an empty one.
    grid.SetSelectedFilterCode();
    EXPECT_EQ(grid.GetSelectedFilterCode(""), "");
    grid.SelectedRows().Clear();
    grid.SetF_FieldOrigin("G.ID");
    grid.SetSelectedFilterCode();
    EXPECT_EQ(grid.GetSelectedFilterCode(""), "");
}

// KODU, AD (origin "T.AD") over a memory data set.
struct Table {
    TMemoryData ds;
    TDataSource src;
    TIntegerField* kodu;
    TStringField* ad;
    // Both fields are attached before the data set opens. Row i holds KODU i and AD "a" followed
    // by i, and the table is left on its first row, where AD is "a1".
    explicit Table(int rows) {
        kodu = new TIntegerField(&ds);
        kodu->SetFieldName("KODU");
        kodu->SetDataSet(&ds);
        kodu->SetOrigin("T.KODU");
        ad = new TStringField(&ds);
        ad->SetFieldName("AD");
        // Wide enough for the 120-character text of the width test.
        ad->SetSize(200);
        ad->SetDataSet(&ds);
        ad->SetOrigin("T.AD");
        ds.Open();
        for (int i = 1; i <= rows; ++i) {
            ds.Append();
            kodu->SetAsInteger(i);
            ad->SetAsString(QString("a%1").arg(i));
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
    }
};

TEST(GridInteraction, TitleClickSortsThroughTheHostsControls) {
    Table t(3);
    TRYRXDBGrid grid;
    vcl::TComboBox combo;
    combo.SetItems({"Kodu", "Adı"});
    // Runs parallel to the combo's items: index 1 is "Adı" and stands for origin T.AD, which leads
    // to field AD.
    combo.setProperty("FieldList", QStringList{"T.KODU", "T.AD"});
    vcl::TCheckBox desc;
    vcl::TAction filter;
    int runs = 0;
    filter.OnExecute = [&](QObject*) { ++runs; };
    grid.Ry_Sorter()->SetSortCombo(&combo);
    grid.Ry_Sorter()->SetDescCheck(&desc);
    grid.Ry_Sorter()->SetFilterAction(&filter);
    combo.SetItemIndex(1);
    desc.setChecked(true);
    grid.SetDataSource(&t.src); // the marker follows the sort controls when the data opens
    EXPECT_EQ(grid.SortedField(), "AD");
    EXPECT_EQ(grid.SortMarker(), smDown);

    auto click = [&](const char* name) {
        struct Access : TRYRXDBGrid {
            using TRYRXDBGrid::TitleClick;
        };
        static_cast<Access&>(grid).TitleClick(0, t.ds.FindField(name));
    };
    // A field other than the sorted one starts ascending, so the check set above is cleared, the
    // combo moves to entry 0 and the filter action runs once.
    click("KODU");
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_FALSE(desc.isChecked());
    EXPECT_EQ(grid.SortMarker(), smUp);
    EXPECT_EQ(runs, 1);
    // A second click on the sorted field keeps it and only turns the direction round.
    click("KODU");
    EXPECT_TRUE(desc.isChecked());
    EXPECT_EQ(runs, 2);
    combo.setProperty("FieldList", QStringList{"T.KODU"});
    click("AD"); // not offered by the combo: nothing at all
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(grid.SortedField(), "KODU");
}

TEST(GridInteraction, KeysCopyAndSizeColumns) {
    Table t(3);
    TRYRXDBGrid grid;
    grid.SetDataSource(&t.src);
    grid.SetSelectedIndex(1);
    // A known text on the clipboard shows whether a key press copied anything; it is put back
    // later because the successful copy replaces it.
    QApplication::clipboard()->setText("önce");
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "önce");
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "a1");
    t.ds.Edit();
    t.ad->SetAsString("   ");
    t.ds.Post();
    QApplication::clipboard()->setText("önce");
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "önce"); // blanks copy nothing

    const int width = grid.Columns()[1]->Width();
    QTest::keyClick(&grid, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(grid.Columns()[1]->Width(), width); // not read-only: nothing
    grid.SetReadOnly(true);
    QTest::keyClick(&grid, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(grid.Columns()[1]->Width(), 50);
}

// The window starts 50 records before the current one and ends 49 after it, moved up when it would
// start before record 1. Wide texts at 10 and 320 show by the fitted width which records were
// read.
TEST(GridInteraction, WidthFitReadsTheHundredRecordsAroundTheCurrentOne) {
    Table t(400);
    const QString wide(120, QChar('W'));
    for (int recNo : {10, 320}) {
        t.ds.SetRecNo(recNo);
        t.ds.Edit();
        t.ad->SetAsString(wide);
        t.ds.Post();
    }
    TRYRXDBGrid grid;
    grid.SetDataSource(&t.src);
    grid.SetReadOnly(true);
    grid.SetSelectedIndex(1);
    // The expected width is the text's advance in the column's own font plus 3 pixels.
    const int wideWidth = QFontMetrics(grid.Columns()[1]->Font().Font).horizontalAdvance(wide) + 3;

    t.ds.SetRecNo(300); // reads records 250 to 349
    QTest::keyClick(&grid, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(grid.Columns()[1]->Width(), wideWidth);
    // Reading the other records must not move the user off the current one.
    EXPECT_EQ(t.ds.RecNo(), 300);
    t.ds.SetRecNo(200); // 150 to 249: neither wide text
    grid.AutoFitColumns();
    // The column was wide from the previous fit, so this also shows that fitting can shrink it.
    EXPECT_LT(grid.Columns()[1]->Width(), wideWidth);
    t.ds.SetRecNo(30); // 1 to 100
    grid.AutoFitColumns();
    EXPECT_EQ(grid.Columns()[1]->Width(), wideWidth);
}

TEST(GridInteraction, EnterOrderMovesToTheNextListedField) {
    Table t(2);
    TRYRXDBGrid grid;
    grid.SetDataSource(&t.src);
    // The list runs against the column order, so going from AD at index 1 to KODU at index 0 can
    // only come from the list.
    grid.Ry_CustTabOrderList().SetText("AD\r\nKODU\r\n");
    grid.SetSelectedIndex(1);
    grid.MoveToNextTabField();
    EXPECT_EQ(grid.SelectedIndex(), 0);
    grid.MoveToNextTabField(); // the last listed field: the ordinary next cell
    EXPECT_EQ(grid.SelectedIndex(), 1);
}

} // namespace

// Leaving the family grid runs no OnExit, by the focus as by the exit message; a plain edit beside it runs its own.
TEST(GridInteraction, LeavingTheGridRunsNoOnExit) {
    // Declared before the form, so the form and the grid on it are gone before the data set is
    // destroyed.
    Table t(3);
    vcl::TForm form;
    auto* grid = new TRYRXDBGrid(&form, &form);
    grid->SetDataSource(&t.src);
    auto* edit = new vcl::TEdit(&form, &form);
    edit->move(0, 200);
    QStringList exits;
    grid->OnExit = [&](QObject*) { exits << "grid"; };
    edit->OnExit = [&](QObject*) { exits << "edit"; };
    form.resize(400, 300);
    form.show();
    form.activateWindow();
    // Focus only moves between the controls once the window is active, and the exits depend on
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // Taking the focus back makes the edit lose it, which records the single "edit"; the message
    // then tries the grid's other way out.
    grid->setFocus();
    vcl::SendMessage(grid, vcl::CM_EXIT);
    EXPECT_EQ(exits, QStringList{"edit"});
}
