// Entering values in the grid: arithmetic in float cells keeps NULL and 0 apart and always hands the value to
// the host's own handler, a key typed in the grid's own editor on a listed timestamp field opens the
// date-and-time panel, and the footer boxes show their kind's picture.

#include "GridMenuTestSupport.h"

#include "controls/RyDGEditors.h"
#include "controls/RyImageList.h"
#include "data/RySummaryFooter.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/DateTime.h"
#include "support/BoxRecorder.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

using namespace controls;
using namespace data;
using namespace db;

namespace {

struct EntryGrid : MenuGridBase {
    TFloatField* tutar;
    TSQLTimeStampField* zaman;
    QStringList handed; // what the host's own handler of TUTAR received
    EntryGrid() {
        tutar = AddField<TFloatField>("TUTAR");
        zaman = AddField<TSQLTimeStampField>("ZAMAN");
        tutar->OnSetText = [this](TField*, const QString& text) { handed << text; };
        ds.Open();
        ds.Append();
        zaman->SetAsDateTime(rtl::EncodeDateTime(2024, 3, 1, 8, 30, 0, 0));
        ds.Post();
        ShowGrid([this] { grid->TStampControlsList().Add("ZAMAN"); });
        grid->setFocus();
    }
    // Types `text` into the float cell through the grid's own editor and commits it.
    void enter(const QString& text) {
        grid->SetSelectedIndex(0);
        QApplication::processEvents();
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr);
        cell->setText(text);
        QTest::keyClick(cell, Qt::Key_Return);
        QApplication::processEvents();
    }
};

// One record holding 4 in `f`, the grid's first column, shown with that column's cell focused.
void FocusFirstCell(MenuGridBase& b, TField* f) {
    b.ds.Open();
    b.ds.Append();
    f->SetAsInteger(4);
    b.ds.Post();
    b.ShowGrid();
    b.grid->setFocus();
    b.grid->SetSelectedIndex(0);
    QApplication::processEvents();
}

TEST(GridCellEntry, FloatCellsKeepNullAndZeroApart) {
    const double null = std::nan("");
    struct Case {
        double before;
        const char* text;
        double after;
        bool refused;
    };
    const Case cases[] = {
        {null, "0", 0, false},  {null, "2*3", 6, false},     {1.5, "0", 0, false}, {1.5, "1,5", 1.5, false},
        {1.5, "", null, false}, {null, "12,5*", null, true}, {4, "4/0", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 <- \"%2\"").arg(c.before).arg(c.text).toStdString());
        EntryGrid e;
        e.ds.Edit();
        if (std::isnan(c.before))
            e.tutar->Clear();
        else
            e.tutar->SetAsFloat(c.before);
        e.ds.Post();
        e.handed.clear();
        e.messages.clear();
        e.enter(QString::fromUtf8(c.text));
        if (std::isnan(c.after)) {
            EXPECT_TRUE(e.tutar->IsNull()) << e.tutar->AsFloat();
        } else {
            EXPECT_FALSE(e.tutar->IsNull());
            EXPECT_DOUBLE_EQ(e.tutar->AsFloat(), c.after);
        }
        // The host's handler always runs, with the field's text.
        EXPECT_EQ(e.handed, QStringList{e.tutar->AsString()});
        EXPECT_EQ(e.messages.size(), c.refused ? 1 : 0);
    }
}

// Arithmetic is taken in extended cells as in float cells; other number fields keep their own text handling.
TEST(GridCellEntry, ArithmeticIsTakenInFloatAndExtendedCellsOnly) {
    struct Case {
        const char* kind;
        std::function<TField*(MenuGridBase&)> add;
        bool arithmetic;
    };
    const Case cases[] = {
        {"float", [](MenuGridBase& b) { return b.AddField<TFloatField>("DEGER"); }, true},
        {"extended", [](MenuGridBase& b) { return b.AddField<TExtendedField>("DEGER"); }, true},
        {"integer", [](MenuGridBase& b) { return b.AddField<TIntegerField>("DEGER"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BoxRecorder errors; // a refused text is told in a box
        MenuGridBase b;
        TField* f = c.add(b);
        FocusFirstCell(b, f);
        QTest::keyClick(b.grid.get(), Qt::Key_F2);
        auto* editors = static_cast<TRyGridEditors*>(b.grid->Editors());
        EXPECT_EQ(editors->OldFloatField(), c.arithmetic ? f : nullptr);
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr);
        cell->setText(c.arithmetic ? "12,5*2" : "7");
        QTest::keyClick(cell, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(f->AsFloat(), c.arithmetic ? 25 : 7);
        EXPECT_TRUE(b.messages.isEmpty());
        EXPECT_TRUE(errors.boxes.empty());
    }
}

// Keys typed into the family grid's cells go in where the field can hold them: an integer or BCD cell refuses other
// characters, a float cell takes an expression while its field is hooked, and refuses those characters again once
// its column is left.
TEST(GridCellEntry, TypedKeysGoInWhereTheFieldCanHoldThem) {
    struct Case {
        const char* kind;
        std::function<TField*(MenuGridBase&)> add;
        const char* typed;
        double stored;
    };
    const Case cases[] = {
        {"integer", [](MenuGridBase& b) { return b.AddField<TIntegerField>("DEGER"); }, "12,5", 125},
        {"BCD", [](MenuGridBase& b) { return b.AddField<TBCDField>("DEGER"); }, "1a2,5x", 12.5},
        {"float", [](MenuGridBase& b) { return b.AddField<TFloatField>("DEGER"); }, "2*3+1,5", 7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BoxRecorder errors;
        MenuGridBase b;
        TField* f = c.add(b);
        b.AddField<TIntegerField>("DIGER");
        FocusFirstCell(b, f);
        for (const char ch : std::string(c.typed))
            QTest::keyClick(QApplication::focusWidget(), ch);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(f->AsFloat(), c.stored);
        EXPECT_TRUE(b.messages.isEmpty()) << b.messages.join('|').toStdString();
        EXPECT_TRUE(errors.boxes.empty());
        b.grid->SetSelectedIndex(1);
        QApplication::processEvents();
        EXPECT_FALSE(f->IsValidChar(QLatin1Char('*')));
        EXPECT_TRUE(f->IsValidChar(QLatin1Char('7')));
    }
}

TEST(GridCellEntry, AKeyInTheGridsOwnEditorOnAListedTimestampOpensThePanel) {
    EntryGrid e;
    e.grid->SetSelectedIndex(1);
    QApplication::processEvents();
    int shown = 0;
    {
        ScopedModal modal([&](vcl::TForm* form) {
            ++shown;
            EXPECT_NE(Child<QWidget>(form, "sDBDateEdit1"), nullptr);
            form->SetModalResult(vcl::mrCancel);
        });
        QTest::keyClick(e.grid.get(), Qt::Key_5);
        QApplication::processEvents();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(e.zaman->AsDateTime(), rtl::EncodeDateTime(2024, 3, 1, 8, 30, 0, 0)); // the key typed nothing
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no cell editor is left open";
    // A field not in the list takes the key in the cell editor as before.
    e.grid->TStampControlsList().Clear();
    {
        ScopedModal modal([&](vcl::TForm*) { ++shown; });
        QTest::keyClick(e.grid.get(), Qt::Key_5);
        QApplication::processEvents();
    }
    EXPECT_EQ(shown, 1);
}

TEST(GridCellEntry, FooterButtonsShowTheirKindsPicture) {
    EntryGrid e;
    e.grid->SetRy_SummaryFooter(true);
    QApplication::processEvents();
    TRyFooterCalcEdit* box = e.grid->GetCalcEdit("TUTAR");
    ASSERT_NE(box, nullptr);
    TImageList* images = e.form().ImageList16;
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->Count(), 6);
    const TMathType kinds[] = {mtnone, mttoplami, mtortlamasi, mtsayisi, mtmax, mtmin};
    QList<QImage> pictures;
    for (TMathType kind : kinds) {
        SCOPED_TRACE(int(kind));
        box->SetMathType(kind);
        const QImage expected = images->Image(box->ImageIndex()).toImage();
        const QImage shown = box->Button()->icon().pixmap(expected.size()).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
        EXPECT_TRUE(box->Button()->text().isEmpty());
        pictures << expected;
    }
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << " " << j; // each kind its own picture
}

} // namespace
