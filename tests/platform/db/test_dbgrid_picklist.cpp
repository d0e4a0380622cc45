// The framework's data grid edits a column that has a pick list with a drop-down of the list's lines: F2 opens the
// cell, Alt+Down the list, the arrow keys and Enter (or a click) pick a line, which goes to the field at once.
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "support/DataSetFields.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace db;

namespace {

const QStringList kCities{"Ankara", "İzmir", "Bursa"};

// A key as the keyboard sends it: to the list while one is open, else to the focused widget.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    QCoreApplication::processEvents();
}

// Three records (ID 1..3, SEHIR "Çorum", SAAT 08:00) in a grid on the screen, with the keyboard.
struct CityGrid {
    TMemoryData ds;
    TDataSource src;
    TIntegerField* id;
    TStringField* sehir;
    TTimeField* saat;
    TDBGrid grid;
    CityGrid()
        : id(testsupport::AddField<TIntegerField>(ds, "ID")), sehir(testsupport::AddField<TStringField>(ds, "SEHIR")),
          saat(testsupport::AddField<TTimeField>(ds, "SAAT")) {
        ds.Open();
        for (int i = 1; i <= 3; ++i) {
            ds.Append();
            id->SetAsInteger(i);
            sehir->SetAsString("Çorum");
            saat->SetAsString("08:00");
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
        for (const char* name : {"ID", "SEHIR", "SAAT"})
            grid.Columns().Add()->SetFieldName(name);
        grid.Columns()[1]->PickList = kCities;
        grid.SetDataSource(&src);
        grid.resize(500, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }
    // F2 on a cell of the current record: its editor, which has the keyboard.
    QWidget* open(int column) {
        grid.SetSelectedIndex(column);
        QCoreApplication::processEvents();
        press(Qt::Key_F2);
        return QApplication::focusWidget();
    }
};

// The lines the open list shows.
QStringList shownLines(QComboBox* box) {
    QStringList lines;
    for (int i = 0; i < box->view()->model()->rowCount(); ++i)
        lines << box->view()->model()->index(i, 0).data().toString();
    return lines;
}

QString highlighted(QComboBox* box) {
    return box->view()->currentIndex().data().toString();
}

} // namespace

TEST(DBGridPickList, AltDownShowsTheLinesAndThePickedLineGoesToTheField) {
    CityGrid t;
    auto* box = qobject_cast<QComboBox*>(t.open(1));
    ASSERT_NE(box, nullptr) << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(box->currentText(), "Çorum");
    EXPECT_FALSE(box->view()->isVisible());

    press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(shownLines(box), kCities);
    EXPECT_EQ(highlighted(box), ""); // the cell's text is none of the lines
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(highlighted(box), "İzmir");
    EXPECT_EQ(t.sehir->AsString(), "Çorum"); // walking the list stores nothing
    press(Qt::Key_Return);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(t.sehir->AsString(), "İzmir"); // the pick is stored at once
    EXPECT_EQ(t.ds.State(), dsEdit);
    EXPECT_EQ(box->currentText(), "İzmir");
    EXPECT_EQ(QApplication::focusWidget(), box); // the cell stays open

    // Open again: the cell's line is highlighted; Escape closes the list and keeps the field.
    press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(highlighted(box), "İzmir");
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(t.sehir->AsString(), "İzmir");
    EXPECT_EQ(box->currentText(), "İzmir");

    // Enter closes the cell; the next record posts it.
    press(Qt::Key_Return);
    EXPECT_FALSE(t.grid.EditorMode());
    press(Qt::Key_Down);
    EXPECT_EQ(t.ds.RecNo(), 2);
    EXPECT_EQ(t.ds.State(), dsBrowse);
    t.ds.First();
    EXPECT_EQ(t.sehir->AsString(), "İzmir");
}

// A click on a line picks it too; text typed in the cell is kept as typed, and the arrow keys without Alt move
// through the records as in every cell.
TEST(DBGridPickList, AClickPicksTypedTextStaysAndArrowsMoveTheRecord) {
    CityGrid t;
    auto* box = qobject_cast<QComboBox*>(t.open(1));
    ASSERT_NE(box, nullptr);
    press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(box->view()->isVisible());
    QAbstractItemView* list = box->view();
    const QRect bursa = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bursa.center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(t.sehir->AsString(), "Bursa");
    press(Qt::Key_Down); // to the next record, which posts the first
    EXPECT_EQ(t.ds.RecNo(), 2);
    EXPECT_EQ(t.ds.State(), dsBrowse);
    EXPECT_EQ(t.sehir->AsString(), "Çorum");

    // A character starts the cell with it (no line is completed from it); Enter stores what was typed.
    t.grid.setFocus();
    for (const char c : std::string("Bu"))
        QTest::keyClick(QApplication::focusWidget(), c);
    box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "Bu");
    QTest::keyClicks(box, "rsa ili");
    press(Qt::Key_Return);
    EXPECT_EQ(t.sehir->AsString(), "Bursa ili");
    box = qobject_cast<QComboBox*>(t.open(1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3); // the list does not grow with the text
    press(Qt::Key_Escape);

    t.open(1);
    press(Qt::Key_Up);
    EXPECT_EQ(t.ds.RecNo(), 1);
    t.ds.SetRecNo(2);
    EXPECT_EQ(t.sehir->AsString(), "Bursa ili"); // left as typed, not stepped through the lines
}

// Only a column that shows its button by itself, holds lines and may be written gets the drop-down; the list
// shows DropDownRows lines at a time (a custom time field marks its column with 99).
TEST(DBGridPickList, TheDropDownFollowsTheColumn) {
    struct Case {
        const char* name;
        std::function<void(TColumn*)> set;
        bool dropDown;
    };
    const Case cases[] = {
        {"lines", [](TColumn*) {}, true},
        {"no lines", [](TColumn* c) { c->PickList.clear(); }, false},
        {"button none", [](TColumn* c) { c->SetButtonStyle(cbsNone); }, false},
        {"button ellipsis", [](TColumn* c) { c->SetButtonStyle(cbsEllipsis); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CityGrid t;
        c.set(t.grid.Columns()[1]);
        QWidget* editor = t.open(1);
        EXPECT_EQ(qobject_cast<QComboBox*>(editor) != nullptr, c.dropDown);
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor) != nullptr, !c.dropDown);
    }
    {
        SCOPED_TRACE("read-only column");
        CityGrid t;
        t.grid.Columns()[1]->SetReadOnly(true);
        EXPECT_EQ(t.open(1), &t.grid);
        press(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    {
        SCOPED_TRACE("rows");
        CityGrid t;
        TColumn* c = t.grid.Columns()[1];
        c->PickList.clear();
        for (int i = 1; i <= 10; ++i)
            c->PickList << QString("Şehir %1").arg(i);
        c->SetDropDownRows(4);
        auto* box = qobject_cast<QComboBox*>(t.open(1));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maxVisibleItems(), 4);
        press(Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible());
        int whole = 0;
        for (int i = 0; i < 10; ++i)
            whole += list->viewport()->rect().contains(list->visualRect(list->model()->index(i, 0)));
        EXPECT_EQ(whole, 4);
        press(Qt::Key_Escape);
    }
    {
        SCOPED_TRACE("time field marked 99");
        CityGrid t;
        TColumn* c = t.grid.Columns()[2];
        for (int m = 0; m < 120; ++m)
            c->PickList << QString("%1:%2:00").arg(8 + m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0'));
        c->SetDropDownRows(99);
        auto* box = qobject_cast<QComboBox*>(t.open(2));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maxVisibleItems(), 99);
        press(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(box->view()->isVisible());
        EXPECT_EQ(shownLines(box).size(), 120);
        EXPECT_EQ(highlighted(box), "08:00:00");
        for (int i = 0; i < 90; ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_EQ(t.saat->AsString(), "09:30:00");
    }
}

// With the list open, Alt+Down or Alt+Up closes it and takes the highlighted line, as Enter does; with no line
// highlighted they only close it. Closed, either opens it.
TEST(DBGridPickList, AltArrowsCloseTheOpenListWithTheHighlightedLine) {
    struct Case {
        const char* name;
        Qt::Key close;
        int steps; // Down presses in the open list
        const char* stored;
    };
    const Case cases[] = {
        {"Alt+Down on a line", Qt::Key_Down, 2, "İzmir"},
        {"Alt+Up on a line", Qt::Key_Up, 3, "Bursa"},
        {"Alt+Down on no line", Qt::Key_Down, 0, "Çorum"},
        {"Alt+Up on no line", Qt::Key_Up, 0, "Çorum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CityGrid t;
        auto* box = qobject_cast<QComboBox*>(t.open(1));
        ASSERT_NE(box, nullptr);
        press(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(box->view()->isVisible());
        for (int i = 0; i < c.steps; ++i)
            press(Qt::Key_Down);
        press(c.close, Qt::AltModifier);
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(t.sehir->AsString(), c.stored);
        EXPECT_EQ(box->currentText(), c.stored);
        EXPECT_EQ(QApplication::focusWidget(), box); // the cell stays open
        // The same key opens it again on the line now in the cell.
        press(c.close, Qt::AltModifier);
        ASSERT_TRUE(box->view()->isVisible());
        EXPECT_EQ(highlighted(box), c.steps ? c.stored : "");
        press(Qt::Key_Escape);
    }
}
