// The grid's in-place editors driven with key events: the date editor over the focused cell commits with
// Enter and cancels with Escape, the check box and the drop-down list store their values, and float cells take
// arithmetic evaluated under the Turkish number format, refusing what does not evaluate.

#include "ControlsTestSupport.h"

#include "controls/DBGCustomize.h"
#include "controls/RyDGEditors.h"
#include "data/RySummaryFooter.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "support/Forked.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace data;

using namespace db;
using namespace controls;

namespace {

struct EditorGrid {
    TempHome home; // the grid's layout files
    general::TRyGenelCmp g;
    TMemoryData ds;
    TDataSource src;
    TDateField* tarih;
    TIntegerField* aktif;
    TStringField* durum;
    TFloatField* tutar;
    std::unique_ptr<TRYRXDBGrid> grid;
    QStringList messages;
    // The grid on its own window, or on `parent` (a panel of a shown form).
    explicit EditorGrid(QWidget* parent = nullptr) {
        RegisterGridParts();
        g.SetOnMessageHook([this](bool& accept, general::TMesajHookType, const QString& text, int&) {
            messages << text;
            accept = true;
        });
        auto add = [this](auto* f, const char* name) {
            f->SetFieldName(name);
            f->SetDataSet(&ds);
            return f;
        };
        tarih = add(new TDateField(&ds), "TARIH");
        aktif = add(new TIntegerField(&ds), "AKTIF");
        durum = add(new TStringField(&ds), "DURUM");
        tutar = add(new TFloatField(&ds), "TUTAR");
        ds.Open();
        for (int i = 0; i < 3; ++i) {
            ds.Append();
            tarih->SetAsDateTime(rtl::EncodeDate(2023, 12, 1 + i));
            aktif->SetAsInteger(0);
            durum->SetAsString("A");
            tutar->SetAsFloat(1.5);
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
        grid = std::make_unique<TRYRXDBGrid>(nullptr, parent);
        grid->SetRyGenel1(&g);
        grid->BoolControlsList().Add("AKTIF");
        grid->Ry_ComboList().Add("DURUM=Açık|A|Kapalı|K");
        grid->SetDataSource(&src);
        grid->resize(600, 200);
        grid->show();
        grid->window()->show();
        grid->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(grid->window()));
        grid->setFocus();
    }
    TRyGridEditors& editors() { return *static_cast<TRyGridEditors*>(grid->Editors()); }
    // Selects a column and lets the grid paint, which places the editor.
    void select(int column) {
        grid->SetSelectedIndex(column);
        grid->viewport()->repaint();
        QApplication::processEvents();
    }
    void keys(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    // The grid's own cell editor commits on a queued call.
    void key(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
};

TEST(GridEditors, DateEditorOverTheFocusedCellCommitsAndCancels) {
    EditorGrid e;
    e.select(0);
    auto* date = e.editors().DateEdit();
    ASSERT_TRUE(date->isVisible());
    EXPECT_EQ(date->DataField(), "TARIH");
    EXPECT_EQ(date->parentWidget(), e.grid->viewport());

    // Typing on the grid starts the edit in the editor with that character.
    QTest::keyClick(e.grid.get(), Qt::Key_0);
    EXPECT_EQ(QApplication::focusWidget(), date);
    e.keys("5012024"); // the sections move on as they fill
    e.key(Qt::Key_Return);
    EXPECT_EQ(e.tarih->AsDateTime(), rtl::EncodeDate(2024, 1, 5));
    EXPECT_EQ(e.grid->SelectedIndex(), 1); // Enter moves on like Tab
    EXPECT_TRUE(e.grid->hasFocus()) << QApplication::focusWidget()->metaObject()->className();

    e.ds.Post();
    e.select(0);
    QTest::keyClick(e.grid.get(), Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), date);
    e.keys("07072020");
    e.key(Qt::Key_Escape);
    EXPECT_EQ(e.tarih->AsDateTime(), rtl::EncodeDate(2024, 1, 5));
    EXPECT_EQ(e.ds.State(), dsBrowse);

    // Leaving the column hides the editors.
    e.select(2);
    EXPECT_FALSE(date->isVisible());
}

TEST(GridEditors, CheckBoxAndDropDownStoreTheirValues) {
    EditorGrid e;
    e.select(1);
    auto* check = e.editors().CheckBox();
    ASSERT_TRUE(check->isVisible());
    QTest::keyClick(e.grid.get(), Qt::Key_Space);
    EXPECT_EQ(e.aktif->AsString(), "1"); // an integer flag stores 1 and 0
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_EQ(e.aktif->AsString(), "0");
    e.ds.Post();

    e.select(2);
    auto* combo = e.editors().ComboBox();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->Items(), QStringList({"Açık", "Kapalı"}));
    EXPECT_EQ(combo->Values(), QStringList({"A", "K"}));
    EXPECT_EQ(combo->ItemIndex(), 0);

    e.grid->SetReadOnly(true); // a read-only grid shows no editor
    e.select(0);
    EXPECT_FALSE(e.editors().DateEdit()->isVisible());
}

TEST(GridEditors, FloatCellsTakeArithmeticAndRefuseWhatDoesNotEvaluate) {
    EditorGrid e;
    e.select(3);
    QTest::keyClick(e.grid.get(), Qt::Key_F2);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    cell->clear();
    e.keys("12,5*2");
    e.key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(e.tutar->AsFloat(), 25);
    EXPECT_EQ(e.editors().OldFloatField(), e.tutar);
    e.ds.Post();

    QTest::keyClick(e.grid.get(), Qt::Key_F2);
    cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    cell->clear();
    e.keys("12,5*");
    e.key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(e.tutar->AsFloat(), 25); // the record is left as it was
    EXPECT_EQ(e.messages, QStringList{"Hatalı işlem girişi."});

    // Leaving the column gives the field its own handler back.
    e.select(0);
    EXPECT_EQ(e.editors().OldFloatField(), nullptr);
    EXPECT_FALSE(bool(e.tutar->OnSetText));
}

// A form whose panel holds an edit, for a grid to be put beside it.
struct PanelForm {
    vcl::TForm form;
    vcl::TPanel* panel = new vcl::TPanel(&form, &form);
    vcl::TEdit* edit = new vcl::TEdit(&form, panel);
    PanelForm() {
        panel->setGeometry(0, 0, 640, 300);
        edit->setGeometry(10, 240, 120, 24);
        form.resize(640, 300);
    }
};

// The float field hooked for arithmetic is let go when the focus leaves the grid for another control of its form,
// an edit on the grid's own panel too, whether the grid itself or its open cell had the focus (the sum typed there is
// stored first). That edit's text then goes to the field as the field reads it, without the grid's arithmetic.
TEST(GridEditors, TheFloatFieldIsLetGoWhenTheGridLosesTheFocus) {
    for (const bool cellOpen : {false, true}) {
        SCOPED_TRACE(cellOpen ? "from the open cell" : "from the grid");
        PanelForm f;
        EditorGrid e(f.panel);
        e.select(3);
        QTest::keyClick(e.grid.get(), Qt::Key_F2);
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr);
        cell->clear();
        e.keys("2*3");
        if (!cellOpen) {
            e.key(Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), e.grid.get());
        }
        ASSERT_EQ(e.editors().OldFloatField(), e.tutar);

        QTest::mouseClick(f.edit, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), f.edit);
        EXPECT_DOUBLE_EQ(e.tutar->AsFloat(), 6);
        EXPECT_EQ(e.editors().OldFloatField(), nullptr);
        EXPECT_FALSE(bool(e.tutar->OnSetText));
        EXPECT_FALSE(e.tutar->ValidChars().isEmpty());
        EXPECT_THROW(e.tutar->SetText("2*3"), std::exception);
        e.tutar->SetText("12,5");
        EXPECT_DOUBLE_EQ(e.tutar->AsFloat(), 12.5);
        EXPECT_EQ(e.messages, QStringList());
        e.ds.Cancel();
        e.grid.reset();
    }
}

// Clicks the float cell (column 3) of the current record of `grid`, as the user comes back to it; F2 then opens it
// with its text selected and the sum typed replaces it; Enter ends the entry unless `leaveOpen`.
void TypeSumInFloatCell(TRYRXDBGrid* grid, const char* sum, bool leaveOpen = false) {
    const QRect cell = grid->visualRect(grid->model()->index(grid->currentIndex().row(), 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const char* c = sum; *c; ++c)
        QTest::keyClick(QApplication::focusWidget(), *c);
    if (!leaveOpen) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

double TypeSumInFloatCell(EditorGrid& e, const char* sum) {
    TypeSumInFloatCell(e.grid.get(), sum);
    return e.tutar->AsFloat();
}

// The focus going to the grid's own parts (its footer, an open list, the find form) keeps the float field's
// arithmetic, and coming back to the grid after another control had the focus gives it again.
TEST(GridEditors, TheFloatFieldTakesArithmeticAgainWhenTheGridIsEnteredAgain) {
    PanelForm f;
    EditorGrid e(f.panel);
    e.grid->SetRy_SummaryFooter(true);
    QApplication::processEvents();
    e.select(3);
    EXPECT_DOUBLE_EQ(TypeSumInFloatCell(e, "2*3"), 6);
    ASSERT_EQ(e.editors().OldFloatField(), e.tutar);

    TRyFooterCalcEdit* footer = e.grid->GetCalcEdit("TUTAR");
    ASSERT_NE(footer, nullptr);
    QTest::mouseClick(footer, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), footer);
    EXPECT_EQ(e.editors().OldFloatField(), e.tutar);
    EXPECT_DOUBLE_EQ(TypeSumInFloatCell(e, "3*4"), 12);

    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(f.edit, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), f.edit);
        ASSERT_EQ(e.editors().OldFloatField(), nullptr);
        EXPECT_DOUBLE_EQ(TypeSumInFloatCell(e, round ? "10/4" : "5*5"), round ? 2.5 : 25);
        EXPECT_EQ(e.editors().OldFloatField(), e.tutar);
    }

    TRYDG_FindDialogF* find = TRYDG_FindDialogF::Instance();
    e.grid->setFocus();
    QTest::keyClick(e.grid.get(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(find->isVisible());
    find->close();
    QApplication::processEvents();
    e.grid->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(e.grid->window()));
    EXPECT_DOUBLE_EQ(TypeSumInFloatCell(e, "1+1"), 2);
    EXPECT_EQ(e.messages, QStringList());
    e.ds.Cancel();
    e.grid.reset();
}

// Two windows show grids of one data set. The first grid takes the float field for its arithmetic and the user, its
// cell still open, goes on in the other window, whose grid takes the field in front of it; then one window is closed
// with its grid, the other grid left. Whichever grid goes first, the field ends with its own handler and characters: a
// sum set as its text is refused, a number stored, and the grid left takes arithmetic again. Run apart, so that a crash
// fails only its case.
TEST(GridEditors, TwoGridsOfOneFloatFieldLetItGoInEitherOrder) {
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "the first grid freed first" : "the second grid freed first");
        // The image threads end first: the child, which has none of them, paints with its own.
        QThreadPool::globalInstance()->waitForDone();
        const ForkedResult r = RunForked([firstGoesFirst]() -> QString {
            auto one = std::make_unique<PanelForm>();
            PanelForm two;
            EditorGrid e(one->panel);
            QStringList wrong;
            e.select(3);
            TypeSumInFloatCell(e.grid.get(), "2*3", true); // the cell left open
            auto second = std::make_unique<TRYRXDBGrid>(&two.form, two.panel);
            second->SetRyGenel1(&e.g);
            second->SetDataSource(&e.src);
            second->resize(600, 200);
            second->SetSelectedIndex(3);
            two.form.show();
            two.form.activateWindow();
            if (!QTest::qWaitForWindowActive(&two.form)) return QStringLiteral("no active second window");
            TypeSumInFloatCell(second.get(), "3*4");
            if (e.tutar->AsFloat() != 12)
                wrong << QStringLiteral("no arithmetic in the second grid: %1").arg(e.tutar->AsFloat());

            // One grid goes with its window; the other one's window gets the focus back and its edit is clicked.
            PanelForm& left = firstGoesFirst ? two : *one;
            TRYRXDBGrid* kept = firstGoesFirst ? second.get() : e.grid.get();
            if (firstGoesFirst) {
                e.grid.reset();
                one.reset();
            } else {
                second.reset();
            }
            left.form.activateWindow();
            if (!QTest::qWaitForWindowActive(&left.form)) return QStringLiteral("no active window left");
            QTest::mouseClick(kept, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(left.edit, Qt::LeftButton);
            QApplication::processEvents();
            if (QApplication::focusWidget() != left.edit) wrong << QStringLiteral("the edit has no focus");
            e.ds.Edit();
            try {
                e.tutar->SetText("2*3");
                wrong << QStringLiteral("a sum was taken as the field's text: %1").arg(e.tutar->AsFloat());
            } catch (const std::exception&) {
            }
            e.tutar->SetText("12,5");
            if (e.tutar->AsFloat() != 12.5) wrong << QStringLiteral("a number was not stored");
            if (e.tutar->ValidChars().isEmpty()) wrong << QStringLiteral("the field takes any character");
            TypeSumInFloatCell(kept, "1+1");
            if (e.tutar->AsFloat() != 2) wrong << QStringLiteral("no arithmetic in the grid left");
            e.ds.Cancel();
            return wrong.join(QStringLiteral("; "));
        });
        EXPECT_TRUE(r.ok()) << r.failure().toStdString();
        EXPECT_EQ(r.output, QString());
    }
}

} // namespace
