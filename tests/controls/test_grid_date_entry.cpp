// Dates typed in the grid's date editor and in the date-and-time panel: a date that does not exist is refused with
// a Turkish message and nothing is stored; the panel's time is typed and repaired when left, and Tab goes from the
// date to the time. The date editor and the check box store nothing where the record cannot be put into edit mode,
// the check box belongs to the grid's owner, and the drop-down list opens as wide as its items.

#include "GridMenuTestSupport.h"

#include "platform/db/Column.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Guard.h"

#include <QAbstractItemView>
#include <QLineEdit>

using namespace controls;
using namespace data;
using namespace db;

namespace {

// TARIH (date), ZAMAN (timestamp), AKTIF (flag in BoolControlsList), DURUM (value list); three records.
struct DateEntryGrid : MenuGridBase {
    TDateField* tarih;
    TSQLTimeStampField* zaman;
    TIntegerField* aktif;
    TStringField* durum;
    QStringList errors; // exceptions that reached the application's handler
    vcl::TExceptionHandler oldHandler;
    explicit DateEntryGrid(bool stampPanel = false) {
        oldHandler = vcl::SetExceptionHandler([this](std::exception_ptr e) { errors << vcl::ExceptionMessage(e); });
        tarih = AddField<TDateField>("TARIH");
        zaman = AddField<TSQLTimeStampField>("ZAMAN");
        aktif = AddField<TIntegerField>("AKTIF");
        durum = AddField<TStringField>("DURUM");
        ds.Open();
        for (int i = 0; i < 3; ++i) {
            ds.Append();
            tarih->SetAsDateTime(rtl::EncodeDate(2023, 12, 1 + i));
            zaman->SetAsDateTime(rtl::EncodeDateTime(2024, 3, 1 + i, 8, 30, 0, 0));
            aktif->SetAsInteger(0);
            durum->SetAsString("A");
            ds.Post();
        }
        ds.First();
        ShowGrid([this, stampPanel] {
            grid->BoolControlsList().Add("AKTIF");
            grid->Ry_ComboList().Add("DURUM=Açık hesap, vadesi gelmemiş|A|Kapalı hesap, tahsil edildi|K");
            if (stampPanel) grid->TStampControlsList().Add("ZAMAN");
        });
        grid->setFocus();
    }
    ~DateEntryGrid() { vcl::SetExceptionHandler(oldHandler); }
    TRyGridEditors& editors() { return *static_cast<TRyGridEditors*>(grid->Editors()); }
    void select(int column) {
        grid->SetSelectedIndex(column);
        grid->viewport()->repaint();
        QApplication::processEvents();
    }
    // Types a date into the date editor of the selected cell, starting on the grid as a user does.
    void typeDate(const QString& digits) {
        QTest::keyClick(grid.get(), digits[0].toLatin1());
        for (QChar c : digits.mid(1))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void key(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
};

QString Refusal(const QString& text) {
    return QStringLiteral("\"%1\" geçerli bir tarih değil.").arg(text);
}

} // namespace

TEST(GridDateEntry, TheDateEditorRefusesADateThatDoesNotExist) {
    DateEntryGrid e;
    e.select(0);
    QWidget* editor = e.editors().DateEdit();
    const double kept = rtl::EncodeDate(2023, 12, 1);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Impossible days and months, a 29 February of a common year and a date typed only in part.
    const Case refused[] = {{"31022026", "31.02.2026"},
                            {"29022025", "29.02.2025"},
                            {"31042024", "31.04.2024"},
                            {"15132024", "15.13.2024"},
                            {"0101", "01.01.____"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        e.messages.clear();
        e.typeDate(c.typed);
        ASSERT_EQ(QApplication::focusWidget(), editor);
        e.key(Qt::Key_Return);
        EXPECT_EQ(e.messages, QStringList{Refusal(c.shown)});
        EXPECT_EQ(e.tarih->AsDateTime(), kept); // nothing stored, no other date made of it
        EXPECT_EQ(e.ds.State(), dsBrowse);
        EXPECT_EQ(e.grid->SelectedIndex(), 0); // the editor stays for the date to be mended
        EXPECT_EQ(QApplication::focusWidget(), editor);
        e.key(Qt::Key_Escape);
    }
    EXPECT_TRUE(e.errors.isEmpty()) << e.errors.join('\n').toStdString();

    // A leap day is a date; Enter stores it and moves on.
    e.messages.clear();
    e.typeDate("29022024");
    e.key(Qt::Key_Return);
    EXPECT_TRUE(e.messages.isEmpty());
    EXPECT_EQ(e.tarih->AsDateTime(), rtl::EncodeDate(2024, 2, 29));
    EXPECT_EQ(e.grid->SelectedIndex(), 1);
    e.ds.Post();

    // Leaving the editor with an impossible date: the message, nothing stored, the field's date shown again.
    e.select(0);
    e.typeDate("30022026");
    e.grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(e.messages, QStringList{Refusal("30.02.2026")});
    EXPECT_EQ(e.tarih->AsDateTime(), rtl::EncodeDate(2024, 2, 29));
    EXPECT_EQ(editor->property("text").toString(), "29.02.2024");
    EXPECT_EQ(e.ds.State(), dsBrowse);
}

TEST(GridDateEntry, TheDateEditorKeepsTheTimeOfATimestamp) {
    DateEntryGrid e;
    e.select(1);
    e.typeDate("02032024");
    e.key(Qt::Key_Return);
    EXPECT_EQ(e.zaman->AsDateTime(), rtl::EncodeDateTime(2024, 3, 2, 8, 30, 0, 0));
}

TEST(GridDateEntry, ThePanelRefusesAnImpossibleDateAndTakesATypedTime) {
    DateEntryGrid e(true);
    e.select(1);
    struct Case {
        const char* time;
        QTime stored;
    };
    // The time is repaired when it is left: an hour above 23 and minutes above 59 become 00.
    const Case cases[] = {{"241000", QTime(0, 10)}, {"127500", QTime(12, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        e.messages.clear();
        int shown = 0;
        {
            ScopedModal modal([&](vcl::TForm* form) {
                ++shown;
                auto* date = Child<QWidget>(form, "sDBDateEdit1");
                auto* time = Child<QWidget>(form, "RyDBTimeEdit1");
                auto* ok = Child<vcl::TButton>(form, "sButton1");
                ASSERT_TRUE(date && time && ok);
                date->setFocus();
                QTest::keyClick(date, Qt::Key_Home);
                QTest::keyClicks(date, "31022026");
                QTest::keyClick(date, Qt::Key_Tab);
                EXPECT_EQ(form->focusWidget(), time); // Tab goes from the date to the time
                QTest::keyClick(time, Qt::Key_Home);
                QTest::keyClicks(time, c.time);
                ok->Click();
                EXPECT_EQ(e.messages, QStringList{Refusal("31.02.2026")});
                EXPECT_EQ(form->ModalResult(), vcl::mrNone); // the panel stays open
                date->setFocus();
                QTest::keyClick(date, Qt::Key_Home);
                QTest::keyClicks(date, "28022026");
                ok->Click();
                EXPECT_EQ(form->ModalResult(), vcl::mrOk);
            });
            QTest::keyClick(e.grid.get(), Qt::Key_F2);
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(rtl::ToQDateTime(e.zaman->AsDateTime()), QDateTime(QDate(2026, 2, 28), c.stored));
        e.ds.Post();
    }
}

TEST(GridDateEntry, EditorsStoreNothingWhereTheRecordCannotBeEdited) {
    struct Case {
        const char* name;
        std::function<void(DateEntryGrid&)> setUp;
    };
    const Case cases[] = {
        {"data source without auto edit", [](DateEntryGrid& e) { e.src.setProperty("AutoEdit", false); }},
        {"read-only data set", [](DateEntryGrid& e) { e.ds.SetReadOnly(true); }},
        {"read-only fields",
         [](DateEntryGrid& e) {
             e.tarih->SetReadOnly(true);
             e.aktif->SetReadOnly(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateEntryGrid e;
        c.setUp(e);
        e.select(0);
        e.typeDate("05012024");
        e.key(Qt::Key_Return);
        EXPECT_EQ(e.tarih->AsDateTime(), rtl::EncodeDate(2023, 12, 1));
        e.select(2);
        ASSERT_TRUE(e.editors().CheckBox()->isVisible());
        QTest::keyClick(e.grid.get(), Qt::Key_Space);
        EXPECT_EQ(e.aktif->AsInteger(), 0);
        EXPECT_FALSE(e.editors().CheckBox()->isChecked());
        EXPECT_EQ(e.ds.State(), dsBrowse);
        EXPECT_TRUE(e.errors.isEmpty()) << e.errors.join('\n').toStdString();
    }
    // The date-and-time panel only shows the timestamp there.
    {
        DateEntryGrid p(true);
        p.src.setProperty("AutoEdit", false);
        p.select(1);
        ScopedModal modal([](vcl::TForm* form) {
            auto* date = Child<QLineEdit>(form, "sDBDateEdit1");
            ASSERT_NE(date, nullptr);
            EXPECT_TRUE(date->isReadOnly());
            QTest::keyClick(date, Qt::Key_Home);
            QTest::keyClicks(date, "01012000");
            Child<vcl::TButton>(form, "sButton1")->Click();
        });
        QTest::keyClick(p.grid.get(), Qt::Key_F2);
        EXPECT_EQ(modal.shown, 1);
        EXPECT_EQ(p.zaman->AsDateTime(), rtl::EncodeDateTime(2024, 3, 1, 8, 30, 0, 0));
        EXPECT_EQ(p.ds.State(), dsBrowse);
    }
    // A record the program put into edit mode takes both, also without auto edit.
    DateEntryGrid e;
    e.src.setProperty("AutoEdit", false);
    e.ds.Edit();
    e.select(0);
    e.typeDate("05012024");
    e.key(Qt::Key_Return);
    EXPECT_EQ(e.tarih->AsDateTime(), rtl::EncodeDate(2024, 1, 5));
    e.select(2);
    QTest::keyClick(e.grid.get(), Qt::Key_Space);
    EXPECT_EQ(e.aktif->AsInteger(), 1);
}

TEST(GridDateEntry, TheCheckBoxBelongsToTheGridsOwnerAndTheListOpensAsWideAsItsItems) {
    DateEntryGrid e;
    auto* check = e.editors().CheckBox();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(static_cast<const void*>(e.grid->DGCheckBox()), static_cast<const void*>(check));
    EXPECT_EQ(check->Owner(), static_cast<vcl::TComponent*>(&e.host));

    e.select(3);
    auto* combo = e.editors().ComboBox();
    ASSERT_TRUE(combo->isVisible());
    ASSERT_TRUE(bool(combo->OnDropDown));
    combo->showPopup();
    const QFontMetrics metrics(combo->view()->font());
    EXPECT_GE(combo->view()->minimumWidth(), metrics.horizontalAdvance("Kapalı hesap, tahsil edildi"));
    combo->hidePopup();

    // The owner may free the check box before the grid: the grid answers null and goes on without it.
    delete check;
    EXPECT_EQ(e.grid->DGCheckBox(), nullptr);
    e.select(2);
    e.ds.Close();
    e.ds.Open();
    e.select(0);
}
