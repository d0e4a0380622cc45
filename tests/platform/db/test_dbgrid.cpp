// The framework's data grid over a memory data set: a window of rows that follows the current record, the
// layout message, fixed columns and editing.
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace db;

namespace {

// N records: ID 1..N, AD "Ad <n>", TUTAR n * 1.5.
struct Table {
    TMemoryData ds;
    TDataSource src;
    TIntegerField* id;
    TStringField* ad;
    TFloatField* tutar;
    explicit Table(int n) {
        id = new TIntegerField(&ds);
        id->SetFieldName("ID");
        id->SetDataSet(&ds);
        ad = new TStringField(&ds);
        ad->SetFieldName("AD");
        ad->SetDataSet(&ds);
        tutar = new TFloatField(&ds);
        tutar->SetFieldName("TUTAR");
        tutar->SetDataSet(&ds);
        ds.Open();
        ds.DisableControls();
        for (int i = 1; i <= n; ++i) {
            ds.Append();
            id->SetAsInteger(i);
            ad->SetAsString(QString("Ad %1").arg(i));
            tutar->SetAsFloat(i * 1.5);
            ds.Post();
        }
        ds.First();
        ds.EnableControls();
        src.SetDataSet(&ds);
    }
};

void showGrid(TDBGrid& g, int w = 400, int h = 300) {
    g.resize(w, h);
    g.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QString cell(TDBGrid& g, int row, int col) {
    return g.model()->data(g.model()->index(row, col)).toString();
}

} // namespace

TEST(DBGrid, WindowOfRowsFollowsTheCurrentRecord) {
    Table t(1000);
    TDBGrid g;
    g.SetDataSource(&t.src);
    showGrid(g);
    ASSERT_EQ(g.Columns().Count(), 3);
    const int rows = g.ShownRowCount();
    EXPECT_GT(rows, 3);
    EXPECT_LT(rows, 40); // only what fits
    EXPECT_EQ(g.model()->rowCount(), rows);
    EXPECT_EQ(cell(g, 0, 1), "Ad 1");
    EXPECT_EQ(g.currentIndex().row(), 0);

    t.ds.Last();
    EXPECT_EQ(g.TopRecord(), 1000 - g.VisibleRowCount());
    EXPECT_EQ(cell(g, g.VisibleRowCount() - 1, 0), "1000");
    EXPECT_EQ(g.RecordOfRow(g.currentIndex().row()), 999);
    EXPECT_EQ(g.verticalScrollBar()->value(), g.TopRecord());

    // The scroll bar moves the window, not the current record.
    g.verticalScrollBar()->setValue(10);
    EXPECT_EQ(g.TopRecord(), 10);
    EXPECT_EQ(cell(g, 0, 0), "11");
    EXPECT_EQ(t.ds.RecNo(), 1000);

    // A click on a row moves the data set there.
    const QRect r = g.visualRect(g.model()->index(2, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(t.ds.RecNo(), 13);
    EXPECT_EQ(g.SelectedIndex(), 1);
    EXPECT_EQ(g.SelectedField(), t.ad);

    // Keys navigate the data set.
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(t.ds.RecNo(), 14);
    QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(t.ds.RecNo(), 1);
    EXPECT_EQ(g.TopRecord(), 0);
    QTest::keyClick(&g, Qt::Key_PageDown);
    EXPECT_EQ(t.ds.RecNo(), 1 + g.VisibleRowCount());
}

TEST(DBGrid, EmptyAndClosedDataSets) {
    Table t(0);
    TDBGrid g;
    g.SetDataSource(&t.src);
    showGrid(g);
    EXPECT_EQ(g.model()->rowCount(), 0);
    t.ds.Append();
    EXPECT_EQ(g.model()->rowCount(), 1); // the inserted record shows
    t.ds.Cancel();
    EXPECT_EQ(g.model()->rowCount(), 0);
    t.ds.Close();
    EXPECT_EQ(g.model()->rowCount(), 0);
    EXPECT_EQ(g.Columns().Count(), 3); // default columns stay until the fields change
}

namespace {
// A grid that keeps a strip of `strip` pixels at the bottom through the layout message.
struct StripGrid : TDBGrid {
    int strip = 25;
    int topLeftChanges = 0;
    StripGrid() {
        SetMessageHandler(WM_OZELISLEMLER, [this](vcl::TMessage& m) {
            if (m.WParam == vcl::WPARAM(-1) && m.LParam == -1)
                ++topLeftChanges;
            else
                m.LParam -= strip;
        });
    }
};
} // namespace

TEST(DBGrid, LayoutMessageTakesHeightOffTheRows) {
    Table t(1000);
    TDBGrid plain;
    plain.SetDataSource(&t.src);
    showGrid(plain);
    StripGrid strip;
    strip.SetDataSource(&t.src);
    showGrid(strip);
    EXPECT_EQ(plain.RowsRect().height() - strip.RowsRect().height(), 25);
    EXPECT_EQ(plain.RowsRect().width(), strip.RowsRect().width());
    EXPECT_LE(strip.VisibleRowCount(), plain.VisibleRowCount());
    // The last record still shows entirely above the strip.
    t.ds.Last();
    const QRect last = strip.visualRect(strip.currentIndex());
    EXPECT_LE(last.bottom(), strip.viewport()->height());

    // Scrolling sideways reports the new first cell.
    strip.resize(150, 300);
    QCoreApplication::processEvents();
    ASSERT_GT(strip.horizontalScrollBar()->maximum(), 0);
    const int before = strip.topLeftChanges;
    const int left = strip.LeftCol();
    strip.horizontalScrollBar()->setValue(1);
    EXPECT_EQ(strip.topLeftChanges, before + 1);
    EXPECT_EQ(strip.LeftCol(), left + 1);
}

TEST(DBGrid, FixedColumnsStayWhileOthersScroll) {
    Table t(10);
    TDBGrid g;
    g.SetDataSource(&t.src);
    showGrid(g, 160, 200);
    g.SetFixedCols(1);
    QCoreApplication::processEvents();
    int x0 = 0, x1 = 0;
    ASSERT_TRUE(g.ColumnSpan(0, &x0, nullptr));
    ASSERT_TRUE(g.ColumnSpan(1, &x1, nullptr));
    EXPECT_EQ(x1, x0 + g.Columns()[0]->Width() + 1);
    EXPECT_EQ(g.LeftCol(), 2);
    ASSERT_GT(g.horizontalScrollBar()->maximum(), 0);
    g.horizontalScrollBar()->setValue(1);
    int y0 = 0;
    ASSERT_TRUE(g.ColumnSpan(0, &y0, nullptr));
    EXPECT_EQ(y0, x0);
    EXPECT_FALSE(g.ColumnSpan(1, nullptr, nullptr)); // scrolled out
    EXPECT_EQ(g.LeftCol(), 3);
}

TEST(DBGrid, EditingWritesTheFieldAndPostsOnMove) {
    Table t(5);
    TDBGrid g;
    g.SetDataSource(&t.src);
    showGrid(g);
    const QModelIndex idx = g.model()->index(1, 1);
    EXPECT_TRUE(g.model()->flags(idx) & Qt::ItemIsEditable);
    EXPECT_TRUE(g.model()->setData(idx, "Yeni", Qt::EditRole));
    EXPECT_EQ(t.ds.RecNo(), 2);
    EXPECT_EQ(t.ds.State(), dsEdit);
    t.ds.Next();
    EXPECT_EQ(t.ds.State(), dsBrowse);
    t.ds.RecNo();
    EXPECT_EQ(cell(g, 1, 1), "Yeni");
    g.SetReadOnly(true);
    EXPECT_FALSE(g.model()->flags(idx) & Qt::ItemIsEditable);
}

TEST(DBGrid, ScrollingSidewaysStartsTheViewAtAWholeColumn) {
    // Wide columns, a narrow grid: every scroll position, the last one included, shows its first column whole
    // at the left edge of the scrollable part.
    for (int fixed : {0, 1}) {
        SCOPED_TRACE(fixed);
        Table t(5);
        TDBGrid g;
        g.SetDataSource(&t.src);
        g.Columns()[0]->SetWidth(90);
        g.Columns()[1]->SetWidth(220);
        g.Columns()[2]->SetWidth(80);
        showGrid(g, 300, 200);
        g.SetFixedCols(fixed);
        QCoreApplication::processEvents();
        QScrollBar* sb = g.horizontalScrollBar();
        ASSERT_GT(sb->maximum(), 0);
        for (int v = 0; v <= sb->maximum(); ++v) {
            sb->setValue(v);
            const int first = g.LeftCol() - g.IndicatorOffset();
            EXPECT_EQ(g.horizontalHeader()->sectionViewportPosition(first), 0) << v;
            int x = 0;
            ASSERT_TRUE(g.ColumnSpan(first, &x, nullptr));
            EXPECT_EQ(x, g.RowsRect().left()) << v;
        }
    }
}

TEST(DBGrid, TheTitleRowHasAHeightOfItsOwn) {
    Table t(50);
    TDBGrid g;
    g.SetDataSource(&t.src);
    showGrid(g);
    const int natural = g.horizontalHeader()->height();
    EXPECT_EQ(g.TitleRowHeight() + 1, natural);
    const int rowsTop = g.RowsRect().top();
    // While the rows size themselves the title does too.
    g.SetTitleRowHeight(40);
    EXPECT_EQ(g.horizontalHeader()->height(), natural);
    g.SetAutoSizeRows(false);
    EXPECT_EQ(g.TitleRowHeight(), 40);
    g.SetRowsHeight(17);
    EXPECT_EQ(g.TitleRowHeight(), 40);
    EXPECT_EQ(g.horizontalHeader()->height(), 41);
    EXPECT_EQ(g.RowsRect().top(), rowsTop + 41 - natural);
    EXPECT_EQ(g.verticalHeader()->defaultSectionSize(), 18);
    // Fixed columns sit under a title of the same height; a new font changes neither height.
    g.SetFixedCols(1);
    g.SetTitleRowHeight(17);
    QFont f = g.font();
    f.setPointSize(f.pointSize() + 6);
    g.setFont(f);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.horizontalHeader()->height(), 18);
    EXPECT_EQ(g.RowsHeight(), 17);
    const auto headers = g.findChildren<QHeaderView*>();
    for (QHeaderView* h : headers) {
        if (h != g.horizontalHeader() && h->orientation() == Qt::Horizontal && h->isVisible()) {
            EXPECT_EQ(h->height(), 18);
        }
    }
    // Without a height of its own the title follows the font, the sizing on or off.
    TDBGrid other;
    other.SetDataSource(&t.src);
    other.SetAutoSizeRows(false);
    showGrid(other);
    const int before = other.horizontalHeader()->height();
    other.setFont(f);
    QCoreApplication::processEvents();
    EXPECT_GT(other.horizontalHeader()->height(), before);
    EXPECT_EQ(other.TitleRowHeight() + 1, other.horizontalHeader()->height());
}

TEST(DBGrid, ABrowsedRecordIsEditedOnlyWhereTheDataSourceStartsEditing) {
    Table t(3);
    TDBGrid g;
    g.SetDataSource(&t.src);
    showGrid(g);
    const QModelIndex idx = g.model()->index(0, 1);
    t.src.setProperty("AutoEdit", false);
    EXPECT_FALSE(g.model()->flags(idx) & Qt::ItemIsEditable);
    // A record the program put into edit mode is edited in the grid all the same.
    t.ds.Edit();
    EXPECT_TRUE(g.model()->flags(idx) & Qt::ItemIsEditable);
    EXPECT_TRUE(g.model()->setData(idx, "Yeni", Qt::EditRole));
    EXPECT_EQ(t.ad->AsString(), "Yeni");
    t.ds.Post();
    t.src.setProperty("AutoEdit", true);
    EXPECT_TRUE(g.model()->flags(idx) & Qt::ItemIsEditable);
}

namespace {

// Drags the title of column `from` with the mouse and drops it on column `onto`'s title, past its middle.
void dragTitle(TDBGrid& g, int from, int onto) {
    QHeaderView* h = g.horizontalHeader();
    QWidget* vp = h->viewport();
    const auto middle = [h](int column) {
        return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    };
    const QPoint start = middle(from), end = middle(onto) + QPoint(onto > from ? 4 : -4, 0);
    const auto send = [vp](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, vp->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 8; ++i)
        send(QEvent::MouseMove, start + (end - start) * i / 8, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
}

QStringList columnNames(const TDBGrid& g) {
    QStringList names;
    for (const TColumn* c : g.Columns())
        names << c->FieldName();
    return names;
}

QStringList fieldNames(const TDataSet& ds) {
    QStringList names;
    for (const TField* f : ds.Fields())
        names << f->FieldName();
    return names;
}

} // namespace

// A column is moved by dragging its title while the sizing option is on and title buttons, when on, allow it.
TEST(DBGrid, TitlesMoveTheirColumnsWhereTheOptionsAllowIt) {
    struct Case {
        bool resize, titleButtons, allowMove, movable;
    };
    const Case cases[] = {
        {true, false, false, true},  {true, true, false, false}, {true, true, true, true},
        {false, false, true, false}, {false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resize << c.titleButtons << c.allowMove);
        Table t(3);
        TDBGrid g;
        g.SetDataSource(&t.src);
        g.SetOptions(c.resize ? g.Options() | dgColumnResize : g.Options() & ~dgColumnResize);
        g.SetTitleButtons(c.titleButtons);
        g.SetTitleButtonAllowMove(c.allowMove);
        QList<int> clicked;
        g.OnTitleBtnClick = [&](QObject*, int col, TField*) { clicked << col; };
        showGrid(g, 400, 200);
        EXPECT_EQ(g.ColumnsMovable(), c.movable);
        EXPECT_EQ(g.horizontalHeader()->sectionsMovable(), c.movable);
        dragTitle(g, 0, 2);
        EXPECT_EQ(columnNames(g), c.movable ? QStringList({"AD", "TUTAR", "ID"}) : QStringList({"ID", "AD", "TUTAR"}));
        EXPECT_TRUE(clicked.isEmpty() || !c.movable); // a drag is no click
    }
}

// The moved column keeps its new place: columns that follow the fields move the field, customised columns move
// themselves. The header shows the columns in their order, the selected column stays selected, and nothing moves
// into or out of the fixed columns.
TEST(DBGrid, AMovedColumnKeepsItsPlaceAndTheHeaderFollowsTheColumns) {
    for (const bool customised : {false, true}) {
        SCOPED_TRACE(customised ? "customised" : "following the fields");
        TMemoryData ds;
        for (const char* name : {"ID", "AD", "TUTAR", "NOT"}) {
            auto* f = new TStringField(&ds);
            f->SetFieldName(name);
            f->SetDataSet(&ds);
        }
        ds.Open();
        ds.Append();
        for (TField* f : ds.Fields())
            f->SetAsString(f->FieldName().toLower());
        ds.Post();
        TDataSource src;
        src.SetDataSet(&ds);
        TDBGrid g;
        if (customised)
            for (const char* name : {"ID", "AD", "TUTAR", "NOT"})
                g.Columns().Add()->SetFieldName(name);
        g.SetDataSource(&src);
        showGrid(g, 700, 200);
        g.SetSelectedIndex(2); // TUTAR
        dragTitle(g, 3, 1);
        EXPECT_EQ(columnNames(g), QStringList({"ID", "NOT", "AD", "TUTAR"}));
        EXPECT_EQ(fieldNames(ds),
                  customised ? QStringList({"ID", "AD", "TUTAR", "NOT"}) : QStringList({"ID", "NOT", "AD", "TUTAR"}));
        EXPECT_EQ(g.Columns().State(), customised ? csCustomized : csDefault);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(g.horizontalHeader()->visualIndex(i), i);
            EXPECT_EQ(g.model()->headerData(i, Qt::Horizontal).toString(), columnNames(g)[i]);
        }
        EXPECT_EQ(g.SelectedField()->FieldName(), "TUTAR");
        EXPECT_EQ(g.currentIndex().column(), 3);
        // The data set's next change keeps the order.
        ds.Refresh();
        EXPECT_EQ(columnNames(g), QStringList({"ID", "NOT", "AD", "TUTAR"}));

        g.SetFixedCols(1);
        QCoreApplication::processEvents();
        dragTitle(g, 3, 1); // as far left as the fixed column allows
        EXPECT_EQ(columnNames(g), QStringList({"ID", "TUTAR", "NOT", "AD"}));
        for (QHeaderView* h : g.findChildren<QHeaderView*>()) {
            if (h != g.horizontalHeader()) {
                EXPECT_FALSE(h->sectionsMovable()); // the fixed columns' titles
            }
        }
    }
}

// Columns that follow the fields keep what was set on them (width, visibility, colour) when one of them is
// dragged elsewhere, and when the data set is opened again.
TEST(DBGrid, ColumnsFollowingTheFieldsKeepTheirSettingsWhenOneIsMoved) {
    Table t(3);
    TDBGrid g;
    g.SetDataSource(&t.src);
    showGrid(g, 700, 200);
    ASSERT_EQ(g.Columns().State(), csDefault);
    g.Columns().Items(0)->SetWidth(150);
    g.Columns().Items(1)->SetVisible(false);
    g.Columns().Items(2)->SetColor(vcl::clRed);
    dragTitle(g, 2, 0);
    const auto check = [&] {
        EXPECT_EQ(columnNames(g), QStringList({"TUTAR", "ID", "AD"}));
        EXPECT_EQ(g.Columns().Items(0)->Color(), vcl::clRed);
        EXPECT_EQ(g.Columns().Items(1)->Width(), 150);
        EXPECT_FALSE(g.Columns().Items(2)->Visible());
        EXPECT_TRUE(g.horizontalHeader()->isSectionHidden(2));
    };
    check();
    t.ds.Close();
    t.ds.Open();
    check();
}

// Text typed into a cell is not lost when a column title is dragged while the cell is being edited: the cell's
// field takes it, and the keyboard stays with the grid.
TEST(DBGrid, TextTypedInACellIsKeptWhenAColumnIsMoved) {
    for (const bool customised : {false, true}) {
        SCOPED_TRACE(customised ? "customised" : "following the fields");
        Table t(3);
        TDBGrid g;
        if (customised)
            for (const char* name : {"ID", "AD", "TUTAR"})
                g.Columns().Add()->SetFieldName(name);
        g.SetDataSource(&t.src);
        showGrid(g, 700, 200);
        QApplication::setActiveWindow(&g);
        g.setFocus();
        g.SetSelectedIndex(1);
        QCoreApplication::processEvents();
        // Opened and left untouched, the record is left alone.
        QTest::keyClick(&g, Qt::Key_F2);
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        dragTitle(g, 2, 0);
        EXPECT_EQ(columnNames(g), QStringList({"TUTAR", "ID", "AD"}));
        EXPECT_EQ(t.ds.State(), dsBrowse);
        EXPECT_EQ(QApplication::focusWidget(), &g);
        dragTitle(g, 0, 2);
        QTest::keyClick(&g, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "Yeni ad");
        dragTitle(g, 2, 0);
        EXPECT_EQ(columnNames(g), QStringList({"TUTAR", "ID", "AD"}));
        EXPECT_EQ(t.ds.State(), dsEdit);
        EXPECT_EQ(t.ad->AsString(), "Yeni ad");
        EXPECT_EQ(t.tutar->AsString(), "1,5");
        EXPECT_EQ(QApplication::focusWidget(), &g);
        EXPECT_EQ(g.SelectedField(), t.ad);
        t.ds.Post();
        EXPECT_EQ(t.ad->AsString(), "Yeni ad");
    }
}

// Columns laid out while the grid's window is not being painted (a host that holds its form's redraw during a
// change) paint again, titles included, once the window paints again.
TEST(DBGrid, TitlesPaintAgainAfterColumnsChangedWhileTheWindowWasNotPainted) {
    Table t(3);
    QWidget window;
    auto* g = new TDBGrid(nullptr, &window);
    g->SetDataSource(&t.src);
    window.resize(400, 300);
    window.show();
    QCoreApplication::processEvents();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"columns added", [&] { g->Columns().Add()->SetFieldName("AD"); }},
        {"fixed columns", [&] { g->SetFixedCols(1); }},
        {"sort marker", [&] { g->SetSortedField("AD"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.setUpdatesEnabled(false);
        c.change();
        window.setUpdatesEnabled(true);
        for (QHeaderView* h : g->findChildren<QHeaderView*>())
            EXPECT_TRUE(h->updatesEnabled()) << (h == g->horizontalHeader() ? "titles" : "fixed titles");
    }
}

namespace {

// A grid over `t` with the cell of AD on the current record open and "Yeni ad" typed in it.
QLineEdit* typeIntoName(TDBGrid& g, Table& t, int recNo) {
    g.SetDataSource(&t.src);
    showGrid(g, 500, 300);
    QApplication::setActiveWindow(&g);
    g.setFocus();
    t.ds.SetRecNo(recNo);
    g.SetSelectedIndex(1);
    QCoreApplication::processEvents();
    QTest::keyClick(&g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, "Yeni ad");
    return editor;
}

} // namespace

// Text typed into a cell stays while the grid is laid out or painted again, and while the data set tells of
// changes that leave the cell's record and value as they were; Enter stores it in its record.
TEST(DBGrid, TextTypedInACellOutlivesRefreshesThatLeaveItsRecord) {
    struct Step {
        const char* name;
        std::function<void(TDBGrid&, Table&)> act;
    };
    const Step steps[] = {
        {"window resized",
         [](TDBGrid& g, Table&) {
             for (const QSize size : {QSize(700, 380), QSize(300, 250), QSize(500, 300)}) {
                 g.resize(size);
                 QCoreApplication::processEvents();
             }
         }},
        {"repainted",
         [](TDBGrid& g, Table&) {
             g.Invalidate();
             g.repaint();
             QCoreApplication::processEvents();
         }},
        {"column widened", [](TDBGrid& g, Table&) { g.Columns().Items(2)->SetWidth(140); }},
        {"row height changed",
         [](TDBGrid& g, Table&) {
             g.SetAutoSizeRows(false);
             g.SetRowsHeight(30);
         }},
        {"another record stored",
         [](TDBGrid&, Table& t) {
             const TBookmark here = t.ds.GetBookmark();
             t.ds.DisableControls();
             t.ds.SetRecNo(3);
             t.ds.Edit();
             t.ad->SetAsString("Üç");
             t.ds.Post();
             t.ds.GotoBookmark(here);
             t.ds.EnableControls();
         }},
        {"another field of the record changed",
         [](TDBGrid&, Table& t) {
             t.ds.Edit();
             t.tutar->SetAsFloat(99);
         }},
        {"model rows told changed",
         [](TDBGrid& g, Table&) {
             QAbstractItemModel* m = g.model();
             Q_EMIT m->dataChanged(m->index(0, 0), m->index(m->rowCount() - 1, m->columnCount() - 1));
             Q_EMIT m->layoutChanged();
             QCoreApplication::processEvents();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Table t(20);
        TDBGrid g;
        QLineEdit* editor = typeIntoName(g, t, 2);
        ASSERT_NE(editor, nullptr);
        step.act(g, t);
        ASSERT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->text(), "Yeni ad");
        EXPECT_TRUE(g.EditorMode());
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate stores the text once the key is handled
        EXPECT_EQ(t.ds.RecNo(), 2);
        EXPECT_EQ(t.ad->AsString(), "Yeni ad");
        t.ds.Post();
        t.ds.SetRecNo(3);
        EXPECT_EQ(t.ad->AsString(), std::string_view(step.name) == "another record stored" ? "Üç" : "Ad 3");
        t.ds.SetRecNo(2);
        EXPECT_EQ(t.ad->AsString(), "Yeni ad");
    }
}

// A new value of the cell's own field shows in the open editor; a window made so small that the edited row would
// leave it stores the typed text in its record first.
TEST(DBGrid, AnOpenEditorFollowsItsOwnValueAndKeepsItsTextWhenTheRowsMove) {
    {
        Table t(20);
        TDBGrid g;
        QLineEdit* editor = typeIntoName(g, t, 2);
        ASSERT_NE(editor, nullptr);
        t.ds.Edit();
        t.ad->SetAsString("Başka");
        EXPECT_EQ(editor->text(), "Başka");
    }
    Table t(20);
    TDBGrid g;
    QLineEdit* editor = typeIntoName(g, t, 12);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(g.TopRecord(), 0);
    g.resize(500, 110);
    QCoreApplication::processEvents();
    EXPECT_GT(g.TopRecord(), 0);
    EXPECT_EQ(t.ds.RecNo(), 12);
    EXPECT_EQ(t.ad->AsString(), "Yeni ad");
    t.ds.Post();
    t.ds.SetRecNo(11);
    EXPECT_EQ(t.ad->AsString(), "Ad 11");
}

// Text typed into a cell goes to its own record before the current record moves, whoever moves it: the program
// (also with the controls disabled), the keys or the mouse. The move stands, no other record changes and the
// editor is closed with the view on the new current record.
TEST(DBGrid, TextTypedInACellGoesToItsRecordWhenTheCurrentRecordMoves) {
    struct Move {
        const char* name;
        std::function<void(TDBGrid&, Table&, QLineEdit*)> act;
        int recNo;   // where the data set is left; 0: the last record
        int scrolls; // the scroll events a program sees; -1: not counted
    };
    const Move moves[] = {
        {"Next by code", [](TDBGrid&, Table& t, QLineEdit*) { t.ds.Next(); }, 3, 1},
        {"Last by code", [](TDBGrid&, Table& t, QLineEdit*) { t.ds.Last(); }, 0, 1},
        {"record number set by code", [](TDBGrid&, Table& t, QLineEdit*) { t.ds.SetRecNo(15); }, 15, 1},
        {"Down key", [](TDBGrid&, Table&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Down); }, 3, -1},
        {"Up key", [](TDBGrid&, Table&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_Up); }, 1, -1},
        {"Page Down key",
         [](TDBGrid& g, Table&, QLineEdit* e) {
             ASSERT_LT(2 + g.VisibleRowCount(), 40);
             QTest::keyClick(e, Qt::Key_PageDown);
         },
         -1, -1},
        {"Ctrl+End keys", [](TDBGrid&, Table&, QLineEdit* e) { QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier); },
         0, -1},
        {"click on another row",
         [](TDBGrid& g, Table&, QLineEdit*) {
             QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(4, 1)).center());
         },
         5, -1},
        {"walk with the controls disabled",
         [](TDBGrid&, Table& t, QLineEdit*) {
             t.ds.DisableControls();
             for (t.ds.First(); !t.ds.Eof(); t.ds.Next()) {
             }
             t.ds.EnableControls();
         },
         0, -1},
        {"record before it deleted with the controls disabled",
         [](TDBGrid&, Table& t, QLineEdit*) {
             const TBookmark here = t.ds.GetBookmark();
             t.ds.DisableControls();
             t.ds.First();
             t.ds.Delete();
             t.ds.GotoBookmark(here);
             t.ds.EnableControls();
         },
         1, -1},
        {"the record itself deleted with the controls disabled",
         [](TDBGrid&, Table& t, QLineEdit*) {
             t.ds.DisableControls();
             t.ds.Delete();
             t.ds.EnableControls();
         },
         2, -1},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        Table t(40);
        TDBGrid g;
        QLineEdit* editor = typeIntoName(g, t, 2);
        ASSERT_NE(editor, nullptr);
        int scrolls = 0;
        t.ds.AfterScroll = [&](TDataSet*) { ++scrolls; };
        move.act(g, t, editor);
        QCoreApplication::processEvents();
        const int expected = move.recNo == 0  ? t.ds.RecordCount()
                             : move.recNo < 0 ? 2 + g.VisibleRowCount()
                                              : move.recNo;
        EXPECT_EQ(t.ds.RecNo(), expected);
        if (move.scrolls >= 0) {
            EXPECT_EQ(scrolls, move.scrolls);
        }
        // a record left is stored
        EXPECT_EQ(t.ds.State(), t.id->AsInteger() == 2 ? dsEdit : dsBrowse);
        EXPECT_FALSE(g.EditorMode());
        EXPECT_EQ(g.currentIndex().row(), t.ds.RecNo() - 1 - g.TopRecord());
        t.ds.AfterScroll = nullptr;
        t.ds.Post();
        for (t.ds.First(); !t.ds.Eof(); t.ds.Next())
            EXPECT_EQ(t.ad->AsString(),
                      t.id->AsInteger() == 2 ? QString("Yeni ad") : QString("Ad %1").arg(t.id->AsInteger()))
                << t.id->AsInteger();
    }
}

// The fixed columns' view shares the delegate but never edits: storing a cell's text says nothing about it.
TEST(DBGrid, StoringACellBesideFixedColumnsWarnsOfNothing) {
    Table t(20);
    TDBGrid g;
    g.SetFixedCols(1);
    QLineEdit* editor = typeIntoName(g, t, 2);
    ASSERT_NE(editor, nullptr);
    QStringList warnings;
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (sink) sink->append(m);
    });
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    typeIntoName(g, t, 3);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(5, 1)).center());
    QCoreApplication::processEvents();
    qInstallMessageHandler(old);
    sink = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    t.ds.SetRecNo(2);
    EXPECT_EQ(t.ad->AsString(), "Yeni ad");
    t.ds.SetRecNo(3);
    EXPECT_EQ(t.ad->AsString(), "Yeni ad");
}

// The open editor's text goes into its record when the program stores that record, when the rows are scrolled
// away from it, and when the program leaves a record it inserted; the scroll stands.
TEST(DBGrid, TextTypedInACellIsStoredWithItsRecord) {
    {
        SCOPED_TRACE("record stored by code");
        Table t(20);
        TDBGrid g;
        ASSERT_NE(typeIntoName(g, t, 2), nullptr);
        t.ds.Edit();
        t.tutar->SetAsFloat(99);
        t.ds.Post();
        EXPECT_EQ(t.ds.State(), dsBrowse);
        EXPECT_FALSE(g.EditorMode());
        EXPECT_EQ(t.ad->AsString(), "Yeni ad");
        EXPECT_EQ(t.tutar->AsFloat(), 99);
    }
    {
        SCOPED_TRACE("rows scrolled");
        Table t(60);
        TDBGrid g;
        ASSERT_NE(typeIntoName(g, t, 2), nullptr);
        g.verticalScrollBar()->setValue(10);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.TopRecord(), 10);
        EXPECT_EQ(g.verticalScrollBar()->value(), 10);
        EXPECT_FALSE(g.EditorMode());
        EXPECT_EQ(t.ds.RecNo(), 2);
        EXPECT_EQ(t.ad->AsString(), "Yeni ad");
    }
    {
        SCOPED_TRACE("inserted record left by code");
        Table t(20);
        TDBGrid g;
        g.SetDataSource(&t.src);
        showGrid(g, 500, 300);
        QApplication::setActiveWindow(&g);
        g.setFocus();
        t.ds.SetRecNo(2);
        t.ds.Insert();
        t.id->SetAsInteger(100);
        g.SetSelectedIndex(1);
        QCoreApplication::processEvents();
        QTest::keyClick(&g, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "Yeni");
        t.ds.Last();
        EXPECT_EQ(t.ds.RecNo(), 21);
        ASSERT_TRUE(t.ds.Locate("ID", 100));
        EXPECT_EQ(t.ad->AsString(), "Yeni");
    }
}

// A character typed into a cell goes in only where its field can hold it, as the framework's fields decide: an
// integer takes digits and signs, a float also the decimal separator and an exponent, a text anything. Delete
// (pressed at the start, as X11 sends it: with the DEL character as text) is no character and edits a number.
TEST(DBGrid, ACellRefusesTheCharactersItsFieldCannotHold) {
    struct Case {
        int column;
        const char* typed;
        const char* stored;
        int deletes = 0;
    };
    const Case cases[] = {
        {0, "12,5", "125"},    {0, "-4a.2", "-42"}, {2, "12,5x", "12,5"}, {2, "2,5E1", "25"},
        {1, "12,5x", "12,5x"}, {0, "123", "23", 1}, {2, "1,25", "25", 2},
    };
    QStringList errors;
    auto old = vcl::SetExceptionHandler([&](std::exception_ptr e) { errors << vcl::ExceptionMessage(e); });
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("column %1 <- %2").arg(c.column).arg(c.typed).toStdString());
        Table t(1);
        TDBGrid g;
        g.SetDataSource(&t.src);
        showGrid(g);
        QApplication::setActiveWindow(&g);
        g.setFocus();
        g.SetSelectedIndex(c.column);
        QCoreApplication::processEvents();
        for (const char ch : std::string(c.typed))
            QTest::keyClick(QApplication::focusWidget(), ch);
        if (c.deletes) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        for (int i = 0; i < c.deletes; ++i)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, QString(QChar(0x7f)),
                                Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.Columns()[c.column]->Field()->AsString(), QString(c.stored));
    }
    vcl::SetExceptionHandler(old);
    EXPECT_EQ(errors, QStringList());
}
