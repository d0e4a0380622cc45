// The data-aware time edit: it keeps the field's date, clears a blank time and stores "now" on "t".
#include "ControlsTestSupport.h"
#include "controls/RyDBTimeEdit.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QTest>
#include <gtest/gtest.h>

using controls::TRyDBTimeEdit;

namespace {

// A data set with one date-and-time field SAAT holding 15.03.2024 08:00, and an edit bound to it.
struct Bound {
    vcl::TForm form;
    db::TMemoryData ds{&form};
    db::TDateTimeField* saat = new db::TDateTimeField(&ds);
    db::TDataSource source{&form};
    TRyDBTimeEdit* edit = new TRyDBTimeEdit(&form, &form);
    Bound() {
        saat->SetFieldName("SAAT");
        saat->SetDataSet(&ds);
        ds.Open();
        ds.Append();
        saat->SetAsDateTime(rtl::EncodeDateTime(2024, 3, 15, 8, 0, 0, 0));
        ds.Post();
        source.SetDataSet(&ds);
        edit->SetDataField("SAAT");
        edit->SetDataSource(&source);
        form.show();
    }
    void Leave() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
};

} // namespace

TEST(DBTimeEdit, EditingTheTimeKeepsTheFieldsDate) {
    Bound b;
    EXPECT_EQ(b.edit->Text(), "08:00");
    EXPECT_TRUE(b.edit->isReadOnly());
    // A digit starts editing and goes in.
    b.edit->setCursorPosition(0);
    QTest::keyClicks(b.edit, "1745");
    EXPECT_EQ(b.ds.State(), db::dsEdit);
    EXPECT_FALSE(b.edit->isReadOnly());
    EXPECT_EQ(b.edit->Text(), "17:45");
    b.Leave();
    b.ds.Post();
    EXPECT_DOUBLE_EQ(b.saat->AsDateTime(), rtl::EncodeDateTime(2024, 3, 15, 17, 45, 0, 0));
    EXPECT_TRUE(b.edit->isReadOnly());

    // Blanked: the field becomes null, and a null field shows a blank edit.
    b.ds.Edit();
    b.edit->SetText("  :  ");
    b.ds.Post();
    EXPECT_TRUE(b.saat->IsNull());
    EXPECT_EQ(b.edit->Text(), "  :  ");
    EXPECT_EQ(b.edit->Time(), 1);
}

TEST(DBTimeEdit, TStoresNowAndDeleteStartsEditing) {
    Bound b;
    const double now = rtl::EncodeDateTime(2025, 1, 2, 13, 14, 0, 0);
    rtl::SetClock([now] { return now; });
    QTest::keyClick(b.edit, Qt::Key_T);
    rtl::ResetClock();
    EXPECT_EQ(b.ds.State(), db::dsEdit);
    EXPECT_DOUBLE_EQ(b.saat->AsDateTime(), now);
    EXPECT_EQ(b.edit->Text(), "13:14");
    b.ds.Cancel();
    EXPECT_EQ(b.edit->Text(), "08:00");

    QTest::keyClick(b.edit, Qt::Key_Delete);
    EXPECT_EQ(b.ds.State(), db::dsEdit);
    b.ds.Cancel();
    b.edit->SetReadOnly(true); // the link's flag: no key starts editing
    QTest::keyClick(b.edit, Qt::Key_Delete);
    QTest::keyClick(b.edit, Qt::Key_5);
    EXPECT_EQ(b.ds.State(), db::dsBrowse);
    EXPECT_EQ(b.edit->Text(), "08:00");
}

TEST(DBTimeEdit, AFailedUpdateKeepsTheTextSelectedAndTheExitEventUnfired) {
    Bound b;
    b.saat->OnValidate = [](db::TField*) { throw rtl::Exception("Saat kapalı"); };
    int exits = 0;
    b.edit->OnExit = [&](QObject*) { ++exits; };
    b.ds.Edit();
    b.edit->SetText("09:30");
    QStringList errors;
    auto old = vcl::SetExceptionHandler([&](std::exception_ptr e) { errors << vcl::ExceptionMessage(e); });
    b.Leave();
    vcl::SetExceptionHandler(old);
    EXPECT_EQ(errors, QStringList({"Saat kapalı"}));
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(b.edit->selectedText(), "09:30");
    // The form's exit message meets the same error.
    EXPECT_THROW(b.edit->DoExit(), rtl::Exception);
    b.saat->OnValidate = nullptr;
    b.Leave();
    EXPECT_EQ(exits, 1);
}

TEST(DBTimeEdit, AnswersItsLinkAndForgetsAFreedSource) {
    Bound b;
    EXPECT_EQ(b.edit->Perform(vcl::CM_GETDATALINK), reinterpret_cast<vcl::LRESULT>(&b.edit->DataLink()));
    auto* other = new db::TDataSource(&b.form);
    other->SetDataSet(&b.ds);
    b.edit->SetDataSource(other);
    delete other;
    EXPECT_EQ(b.edit->DataSource(), nullptr);
    QTest::keyClick(b.edit, Qt::Key_T); // no source: swallowed, nothing happens
    EXPECT_EQ(b.ds.State(), db::dsBrowse);
}

namespace {

// Clicks into the edit where the caret goes to `pos`, as a user does; false when no point of the edit puts it there.
bool ClickToPosition(QLineEdit* edit, int pos) {
    for (int x = 0; x < edit->width(); ++x) {
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, edit->height() / 2));
        if (edit->cursorPosition() == pos && !edit->hasSelectedText()) return true;
    }
    return false;
}

} // namespace

// The key that starts editing goes where the caret is, as in the time edit without a field.
TEST(DBTimeEdit, TypingGoesWhereTheCaretIs) {
    Bound b;
    b.edit->resize(120, 24);
    b.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b.form));
    b.edit->setFocus();
    ASSERT_TRUE(ClickToPosition(b.edit, 3)); // before the minutes
    TypeKeys("45");
    EXPECT_EQ(b.edit->Text(), "08:45");
    EXPECT_EQ(b.edit->cursorPosition(), 5);
    b.ds.Post();
    EXPECT_DOUBLE_EQ(b.saat->AsDateTime(), rtl::EncodeDateTime(2024, 3, 15, 8, 45, 0, 0));
    // Delete and Backspace remove the digit beside the caret; Delete also where the window system gives its key the
    // DEL character as text (X11).
    for (const QString& text : {QString(), QString(QChar(0x7f))}) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(ClickToPosition(b.edit, 4));
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, text, Qt::NoModifier);
        EXPECT_EQ(b.edit->Text(), "08:4 ");
        EXPECT_EQ(b.ds.State(), db::dsEdit);
        b.ds.Cancel();
    }
    ASSERT_TRUE(ClickToPosition(b.edit, 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(b.edit->Text(), "0 :45");
}
