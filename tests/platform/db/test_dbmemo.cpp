// The data-aware memo: typing goes where the caret is and only where the field can hold it, and the exit message
// stores what was typed before OnExit runs.
#include "platform/db/DBMemo.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace db;

namespace {

// A shown form with a memo over the field NOTLAR (a text field, or an integer field) of a one-record data set.
struct MemoForm {
    vcl::TForm form;
    TMemoryData ds{&form};
    TDataSource source{&form};
    TField* notlar;
    TDBMemo* memo = new TDBMemo(&form, &form);
    explicit MemoForm(bool number) {
        notlar = number ? static_cast<TField*>(new TIntegerField(&ds)) : new TStringField(&ds);
        notlar->SetFieldName("NOTLAR");
        notlar->SetSize(40);
        notlar->SetDataSet(&ds);
        ds.Open();
        ds.Append();
        notlar->SetAsString(number ? "7" : "Not");
        ds.Post();
        source.SetDataSet(&ds);
        memo->SetDataSource(&source);
        memo->SetDataField("NOTLAR");
        form.resize(300, 200);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    }
    void Type(const char* keys) {
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
    }
};

} // namespace

TEST(DBMemo, TypingGoesWhereTheCaretIsAndOnlyWhereTheFieldCanHoldIt) {
    {
        SCOPED_TRACE("text field");
        MemoForm f(false);
        f.Type(" ek 1,5");
        EXPECT_EQ(f.memo->toPlainText(), "Not ek 1,5");
        f.ds.Post();
        EXPECT_EQ(f.notlar->AsString(), "Not ek 1,5");
    }
    {
        SCOPED_TRACE("integer field");
        MemoForm f(true);
        f.Type("1,5a");
        EXPECT_EQ(f.memo->toPlainText(), "715");
        f.ds.Post();
        EXPECT_EQ(f.notlar->AsInteger(), 715);
    }
}

TEST(DBMemo, TheExitMessageStoresTheTypedTextBeforeOnExit) {
    MemoForm f(false);
    QString seen;
    int exits = 0;
    f.memo->OnExit = [&](QObject*) {
        ++exits;
        seen = f.notlar->AsString();
    };
    f.Type(" ek");
    EXPECT_EQ(f.notlar->AsString(), "Not");
    f.memo->Perform(vcl::CM_EXIT);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(seen, "Not ek");
    // A value the field refuses: the text is selected, the error told, and OnExit does not run.
    f.notlar->OnValidate = [](TField*) { throw rtl::Exception("Not kapalı"); };
    f.Type("!");
    QStringList errors;
    auto old = vcl::SetExceptionHandler([&](std::exception_ptr e) { errors << vcl::ExceptionMessage(e); });
    f.memo->Perform(vcl::CM_EXIT);
    vcl::SetExceptionHandler(old);
    EXPECT_EQ(errors, QStringList({"Not kapalı"}));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(f.memo->textCursor().selectedText(), "Not ek!");
}
