// The family's grid shows its columns' pick lists on embedded Firebird: a list filled by PickListVeriAktar opens with
// GridPickListAutoPopup (F2, then Alt+Down), a custom field's choices (SECENEKLER) with the keys themselves, and the
// line picked goes to the field and, posted, to the table.

#include "ControlsTestSupport.h"

#include "controls/RyDGEditors.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "support/DataSetFields.h"
#include "support/firebird/FirebirdFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <gtest/gtest.h>

using namespace data;
using namespace db;

namespace {

// A key as the keyboard sends it: to the list while one is open, else to the focused widget.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    QCoreApplication::processEvents();
}

QStringList ShownLines(QComboBox* box) {
    QStringList lines;
    for (int i = 0; i < box->view()->model()->rowCount(); ++i)
        lines << box->view()->model()->index(i, 0).data().toString();
    return lines;
}

class GridPickListFirebird : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({
            "CREATE TABLE BIRIM (KOD VARCHAR(10) NOT NULL PRIMARY KEY)",
            "INSERT INTO BIRIM VALUES ('KG')",
            "INSERT INTO BIRIM VALUES ('ADET')",
            "INSERT INTO BIRIM VALUES ('LT')",
            "CREATE TABLE OZELALANGRUP (BLKODU INTEGER NOT NULL PRIMARY KEY, MODUL VARCHAR(20))",
            "CREATE TABLE OZELALANTANIM (BLKODU INTEGER NOT NULL PRIMARY KEY, BLGRUPKODU INTEGER, UZUNLUK INTEGER, "
            "VERITIPI INTEGER, BASLIK VARCHAR(30), SECENEKLER VARCHAR(100))",
            "INSERT INTO OZELALANGRUP VALUES (1, 'STOK')",
            "INSERT INTO OZELALANTANIM VALUES (23, 1, 0, 5, 'Teslim Saati', "
            "'09:00' || ASCII_CHAR(13) || ASCII_CHAR(10) || '12:00')",
            "INSERT INTO OZELALANTANIM VALUES (24, 1, 12, 7, 'Bölge', 'Marmara' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
            "'Ege' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'İç Anadolu')",
            "CREATE TABLE STOK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(30), BIRIM VARCHAR(10), "
            "OZELALANTANIM_23 TIMESTAMP, OZELALANTANIM_24 VARCHAR(12))",
        });
    }
    void SetUp() override {
        controls::RegisterGridParts();
        database().exec({"DELETE FROM STOK", "INSERT INTO STOK VALUES (1, 'Vida', 'KG', NULL, 'Ege')",
                         "INSERT INTO STOK VALUES (2, 'Boya', 'LT', NULL, NULL)"});
        database().open(con);
        stok.SetConnection(&con);
        stok.SQL().SetText("SELECT * FROM STOK ORDER BY BLKODU");
        testsupport::AddField<TIntegerField>(stok, "BLKODU")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        testsupport::AddField<TStringField>(stok, "ADI", fkData, 30);
        testsupport::AddField<TStringField>(stok, "BIRIM", fkData, 10);
        src.SetDataSet(&stok);
        grid = new TRYRXDBGrid(&form, &form);
        grid->SetRyGenel1(&g);
        for (const char* name : {"BLKODU", "ADI", "BIRIM"})
            grid->Columns().Add()->SetFieldName(name);
        g.PickListVeriAktar(&con, "SELECT KOD FROM BIRIM ORDER BY KOD", grid->Columns()[2]);
        g.OzelAlanTanimCreate(&con, &stok, "STOK", grid);
        grid->SetDataSource(&src);
        stok.Open();
        form.resize(700, 300);
        grid->resize(680, 280);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
    }
    // Selects the column of a field and lets the grid paint, which places the in-place editors.
    void Select(const QString& field) {
        grid->SetSelectedIndex(g.GriddeAlanBulIndex(grid, field, true));
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QString Stored(const QString& column) {
        return con.ExecSQLScalar("SELECT " + column + " FROM STOK WHERE BLKODU = 1").toString();
    }

    TempHome home; // the grid's layout files
    general::TRyGenelCmp g;
    TRyAdConnection con;
    TRyAdQuery stok;
    TDataSource src;
    vcl::TForm form;
    TRYRXDBGrid* grid = nullptr;
};

} // namespace

TEST_F(GridPickListFirebird, GridPickListAutoPopupShowsTheListOfPickListVeriAktar) {
    Select("BIRIM");
    g.GridPickListAutoPopup(&form);
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr);
    auto* box = qobject_cast<QComboBox*>(list->parentWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(ShownLines(box), QStringList({"ADET", "KG", "LT"}));
    EXPECT_EQ(box->view()->currentIndex().data().toString(), "KG");
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(stok.FieldByName("BIRIM")->AsString(), "LT");
    EXPECT_EQ(stok.State(), dsEdit);
    Press(Qt::Key_Return);
    stok.Post();
    EXPECT_EQ(Stored("BIRIM"), "LT");
}

// A custom field's choices are its column's lines; the custom time field (kind 5) keeps its lines and its 99 rows,
// and is typed in the grid's time editor, which takes its cell before any list.
TEST_F(GridPickListFirebird, ACustomFieldShowsItsChoices) {
    Select("OZELALANTANIM_24");
    Press(Qt::Key_F2);
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(ShownLines(box), QStringList({"Marmara", "Ege", "İç Anadolu"}));
    EXPECT_EQ(box->view()->currentIndex().data().toString(), "Ege");
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(stok.FieldByName("OZELALANTANIM_24")->AsString(), "İç Anadolu");
    Press(Qt::Key_Return);
    stok.Post();
    EXPECT_EQ(Stored("OZELALANTANIM_24"), "İç Anadolu");

    const TColumn* saat = g.GriddeAlanBulCol(grid, "OZELALANTANIM_23");
    ASSERT_NE(saat, nullptr);
    EXPECT_EQ(saat->PickList, QStringList({"09:00", "12:00"}));
    EXPECT_EQ(saat->DropDownRows(), 99);
    Select("OZELALANTANIM_23");
    Press(Qt::Key_F2);
    QWidget* time = static_cast<controls::TRyGridEditors*>(grid->Editors())->TimeEdit();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == time || time->isAncestorOf(focused)) << focused->metaObject()->className();
}
