// The exit message that code sends before a save (the general component's ControlExitMessage): the focused control
// handles it as when it is left, so its OnExit runs and a data-aware control stores what was typed into it.
#include "ControlsTestSupport.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyDBTimeEdit.h"
#include "general/RyGenelU.h"
#include "platform/db/DBMemo.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "support/BoxRecorder.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A shown form over a one-record data set (NOTLAR "Not", SAAT 15.03.2024 08:00, ODEME "Kart").
struct ExitForm {
    TempHome home;
    general::TRyGenelCmp g;
    vcl::TForm form;
    db::TMemoryData ds{&form};
    db::TDataSource source{&form};
    db::TStringField* notlar = Add<db::TStringField>("NOTLAR");
    db::TDateTimeField* saat = Add<db::TDateTimeField>("SAAT");
    db::TStringField* odeme = Add<db::TStringField>("ODEME");
    ExitForm() {
        notlar->SetSize(40);
        ds.Open();
        ds.Append();
        notlar->SetAsString("Not");
        saat->SetAsDateTime(rtl::EncodeDateTime(2024, 3, 15, 8, 0, 0, 0));
        odeme->SetAsString("Kart");
        ds.Post();
        source.SetDataSet(&ds);
    }
    template <class F> F* Add(const char* name) {
        auto* f = new F(&ds);
        f->SetFieldName(name);
        f->SetDataSet(&ds);
        return f;
    }
    // A data-aware control of class C over the field, shown focused.
    template <class C> C* Bound(const char* field) {
        auto* control = new C(&form, &form);
        control->SetDataSource(&source);
        control->SetDataField(field);
        Focus(control);
        return control;
    }
    // Shows the form with `control` focused.
    void Focus(QWidget* control) {
        form.resize(300, 200);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
};

} // namespace

TEST(ControlExitMessage, TheFocusedControlRunsItsExitHandling) {
    struct Case {
        const char* name;
        // Makes the control on the form, focuses it and types into it; answers it.
        std::function<vcl::TControl*(ExitForm&)> type;
        // What the record holds once the message was handled.
        std::function<void(ExitForm&)> check;
    };
    const Case cases[] = {
        {"plain edit",
         [](ExitForm& f) {
             auto* edit = new vcl::TEdit(&f.form, &f.form);
             f.Focus(edit);
             TypeKeys("abc");
             return edit;
         },
         [](ExitForm& f) { EXPECT_EQ(f.ds.State(), db::dsBrowse); }},
        {"data-aware memo",
         [](ExitForm& f) {
             auto* memo = f.Bound<db::TDBMemo>("NOTLAR");
             QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
             TypeKeys(" ek");
             EXPECT_EQ(f.notlar->AsString(), "Not");
             return memo;
         },
         [](ExitForm& f) { EXPECT_EQ(f.notlar->AsString(), "Not ek"); }},
        {"data-aware time edit",
         [](ExitForm& f) {
             auto* edit = f.Bound<controls::TRyDBTimeEdit>("SAAT");
             QTest::keyClick(edit, Qt::Key_Home);
             TypeKeys("0930");
             EXPECT_DOUBLE_EQ(f.saat->AsDateTime(), rtl::EncodeDateTime(2024, 3, 15, 8, 0, 0, 0));
             return edit;
         },
         [](ExitForm& f) { EXPECT_DOUBLE_EQ(f.saat->AsDateTime(), rtl::EncodeDateTime(2024, 3, 15, 9, 30, 0, 0)); }},
        {"data-aware combo box",
         [](ExitForm& f) {
             auto* combo = f.Bound<controls::TRyDBComboBox>("ODEME");
             combo->SetItems({"Nakit", "Kart"});
             QTest::keyClick(combo, Qt::Key_End);
             TypeKeys("lar");
             return combo;
         },
         [](ExitForm& f) { EXPECT_EQ(f.odeme->AsString(), "Kartlar"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes;
        ExitForm f;
        vcl::TControl* control = c.type(f);
        int exits = 0;
        control->OnExit = [&](QObject*) { ++exits; };
        f.g.ControlExitMessage();
        EXPECT_EQ(exits, 1);
        c.check(f);
        EXPECT_EQ(QApplication::focusWidget(), control->Widget()) << "the focus stays";
        EXPECT_TRUE(boxes.boxes.empty());
    }
}
