/*
 * Checks that what an event handler throws stops at the handler's edge: an abort ends silently,
 * any other error goes to the exception handler, which by default shows a message box. The later
 * cases cover how forms close and return modal results, and which control changes fire events.
 * Tests about errors set up a recorder first, then drive a control by a Qt event, a signal or a
 * plain call, and read the recorder afterwards.
 */
#include "VclTestSupport.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vcl;

namespace {

// A shown form with one button. The form is declared first because the button's initializer takes
// its address as owner and parent; after counts the runs that got past a throw.
struct ClickForm {
    TForm form{nullptr};
    TButton* button = new TButton(&form, &form);
    int after = 0;
    ClickForm() {
        form.SetBounds(0, 0, 200, 100);
        button->SetBounds(10, 10, 80, 25);
        form.show();
    }
};

} // namespace

TEST(Guard, AbortInAClickEndsTheActionSilently) {
    RecordedBoxes boxes;
    ClickForm f;
    f.button->OnClick = [&](QObject*) {
        // Abort leaves the handler by throwing, so the increment below it must be skipped and
        // after stays 0.
        rtl::Abort();
        ++f.after;
    };
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.after, 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(Guard, OtherErrorsReachTheHandlerOnce) {
    RecordedErrors errors;
    ClickForm f;
    f.button->OnClick = [](QObject*) { throw std::runtime_error("disk dolu"); };
    QTest::mouseClick(f.button, Qt::LeftButton);
    // Compared as a whole list after a single click, so an error reported twice would show up as a
    // second entry.
    EXPECT_EQ(errors.messages, QStringList({"disk dolu"}));

    f.button->OnClick = [](QObject*) { throw rtl::EConvertError("'x' geçerli bir tamsayı değil"); };
    f.button->Click();
    // An int carries no message of its own, yet the handler must still be given some text for it:
    // the third entry, index 2, may not be empty.
    f.button->OnClick = [](QObject*) { throw 42; };
    f.button->Click();
    EXPECT_EQ(errors.messages.size(), 3);
    EXPECT_EQ(errors.messages[1], QString("'x' geçerli bir tamsayı değil"));
    EXPECT_EQ(errors.classNames[1], QString("EConvertError"));
    EXPECT_FALSE(errors.messages[2].isEmpty());
}

TEST(Guard, DefaultHandlerShowsTheMessageThroughTheMessageBox) {
    RecordedBoxes boxes;
    // Guarded answers false when its callable threw and true when it ran to the end. The empty
    // callable adds no box, so the count below is one.
    EXPECT_FALSE(Guarded([] { throw rtl::Exception("Bağlantı koptu"); }));
    EXPECT_TRUE(Guarded([] {}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QString("Bağlantı koptu"));
    // The mask leaves just the icon bits, so the check holds whichever buttons the box has.
    EXPECT_EQ(boxes.boxes[0].flags & MB_ICONMASK, MB_ICONERROR);

    // A handler that fails itself lets nothing out either.
    auto old = SetExceptionHandler([](std::exception_ptr) { throw std::logic_error("again"); });
    EXPECT_FALSE(Guarded([] { throw std::runtime_error("first"); }));
    // The handler outlives this test, so the former one goes back for the tests that follow.
    SetExceptionHandler(old);
}

TEST(Guard, HandlersRaisingInsideQtDispatchAreCaught) {
    RecordedErrors errors;
    TForm form(nullptr);
    auto* edit = new TEdit(&form, &form);
    edit->OnChange = [](QObject*) { throw std::runtime_error("change"); };
    edit->setText("a"); // through the Qt signal
    auto* check = new TCheckBox(&form, &form);
    check->OnClick = [](QObject*) { throw std::runtime_error("click"); };
    check->SetChecked(true);
    auto* timer = new TTimer(&form);
    // Switched off so that it cannot tick by itself; the one tick comes from the inner timer's
    // signal below.
    timer->SetEnabled(false);
    timer->OnTimer = [](QObject*) { throw std::runtime_error("timer"); };
    QTimer* inner = timer->findChild<QTimer*>();
    ASSERT_NE(inner, nullptr);
    // A direct call runs the handler before it returns, so "timer" is already the third message
    // and no interval has to pass.
    ASSERT_TRUE(QMetaObject::invokeMethod(inner, "timeout", Qt::DirectConnection));
    EXPECT_EQ(errors.messages, QStringList({"change", "click", "timer"}));
}

TEST(Guard, AbortInOnCloseKeepsTheFormOpen) {
    RecordedBoxes boxes;
    TForm form(nullptr);
    form.show();
    int asked = 0;
    form.OnClose = [&](QObject*, TCloseAction&) {
        ++asked;
        // The action is not touched before the abort, and the close counts as refused: the form
        // stays up and no box appears.
        rtl::Abort();
    };
    form.Close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form.isVisible());
    form.OnClose = [](QObject*, TCloseAction& action) { action = caHide; };
    // OnClose would now hide the form, so its staying visible shows that the query's refusal wins.
    // With the query cleared, the same OnClose hides it.
    form.OnCloseQuery = [](QObject*, bool& can) { can = false; };
    form.Close();
    EXPECT_TRUE(form.isVisible());
    form.OnCloseQuery = nullptr;
    form.Close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(Forms, ModalResultOfAButtonEndsShowModalAfterItsClick) {
    TForm form(nullptr);
    auto* ok = new TButton(&form, &form);
    ok->SetModalResult(mrOk);
    bool clickedWhileOpen = false;
    ok->OnClick = [&](QObject*) { clickedWhileOpen = form.isVisible(); };
    // Queued before ShowModal blocks and run by its loop; without it nothing would end the call.
    QTimer::singleShot(0, ok, [ok] { ok->click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(clickedWhileOpen);
    EXPECT_FALSE(form.isVisible());

    // Closed without a result: cancel. Esc presses the Cancel button.
    auto* cancel = new TButton(&form, &form);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    // The key goes to the form, not to the button, so the form has to find its Cancel button
    // itself.
    QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    QTimer::singleShot(0, &form, [&form] { form.Close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Controls, UserAndCodeChangesFireAsInDelphi) {
    TForm form(nullptr);
    auto* combo = new TComboBox(&form, &form);
    int changes = 0, selects = 0;
    combo->OnChange = [&](QObject*) { ++changes; };
    combo->SetItems({"Sunucu", "İstemci"});
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), QString("İstemci"));
    EXPECT_EQ(changes, 0); // code changes are silent
    // Stands in for a user's pick. With no OnSelect set, the pick arrives at OnChange.
    emit combo->activated(0);
    EXPECT_EQ(changes, 1);
    combo->OnSelect = [&](QObject*) { ++selects; };
    // Once OnSelect is set it takes the pick instead of OnChange: selects becomes 1 while changes
    // stays 1.
    emit combo->activated(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selects, 1);
    combo->SetStyle(csDropDownList);
    // In this style the text chooses the item: "Sunucu" is item 0, and "yok" matches none, which
    // gives -1.
    combo->SetText("Sunucu");
    EXPECT_EQ(combo->ItemIndex(), 0);
    combo->SetText("yok");
    EXPECT_EQ(combo->ItemIndex(), -1);

    auto* group = new TRadioGroup(&form, &form);
    int clicks = 0;
    group->OnClick = [&](QObject*) { ++clicks; };
    group->SetItems({"A", "B", "C"});
    group->SetItemIndex(2);
    EXPECT_TRUE(group->Buttons(2)->isChecked());
    group->Buttons(0)->click();
    EXPECT_EQ(group->ItemIndex(), 0);
    group->SetItemIndex(-1);
    EXPECT_FALSE(group->Buttons(0)->isChecked());
    // Unlike the combo, the group also fires for changes in code: setting 2, clicking button 0 and
    // setting -1 count one each.
    EXPECT_EQ(clicks, 3);
}

TEST(Controls, TextForms) {
    struct Case {
        const char* caption;
        const char* shown;
    };
    // A lone & is dropped wherever it stands, even at the end, while && leaves one &.
    for (const Case& c : {Case{"&Tamam", "Tamam"}, Case{"Kaydet && Çık", "Kaydet & Çık"}, Case{"A&B&C", "ABC"},
                          Case{"Son&", "Son"}, Case{"", ""}})
        EXPECT_EQ(StripAccelerator(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown)) << c.caption;

    TMemo memo(nullptr);
    struct MemoCase {
        const char* text;
        QStringList lines;
    };
    // CR LF, a lone CR and a lone LF each end a line. A final break opens no further line, an
    // empty line in the middle is kept, and empty text has no lines at all.
    for (const MemoCase& c : {MemoCase{"", {}}, MemoCase{"a", {"a"}}, MemoCase{"a\r\nb\r\n", {"a", "b"}},
                              MemoCase{"a\rb\nc", {"a", "b", "c"}}, MemoCase{"a\r\n\r\nb", {"a", "", "b"}}}) {
        memo.SetText(c.text);
        EXPECT_EQ(memo.Lines(), c.lines) << c.text;
    }
}

TEST(Controls, PageChangeCanBeRefusedAndSheetsAreTold) {
    std::vector<QString> log;
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* pages = new TPageControl(&form, &form);
    pages->SetAlign(alClient);
    auto* genel = new TTabSheet(&form, pages);
    genel->SetCaption("Genel");
    auto* ayar = new TTabSheet(&form, pages);
    ayar->SetCaption("Ayarlar");
    EXPECT_EQ(pages->tabText(1), QString("Ayarlar"));
    EXPECT_EQ(ayar->PageIndex(), 1);
    form.show();
    // No page has the index -2, so finding it unchanged means that OnChanging did not run.
    int seenDuringChanging = -2;
    bool allow = false;
    pages->OnChanging = [&](QObject*, bool& a) {
        // While OnChanging runs the page being left is still the active one, here 0.
        seenDuringChanging = pages->ActivePageIndex();
        a = allow;
    };
    pages->OnChange = [&](QObject*) { log.push_back("change"); };
    ayar->OnShow = [&](QObject*) { log.push_back("show"); };
    pages->setCurrentIndex(1); // as a click on the tab does
    EXPECT_EQ(seenDuringChanging, 0);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_TRUE(log.empty());
    allow = true;
    pages->setCurrentIndex(1);
    EXPECT_EQ(pages->ActivePage(), ayar);
    // The sheet hears of its showing before the page control reports the change; the refused
    // attempt above left no entry.
    EXPECT_EQ(log, std::vector<QString>({"show", "change"}));
    // In code: no OnChanging or OnChange.
    seenDuringChanging = -2;
    pages->SetActivePageIndex(0);
    EXPECT_EQ(seenDuringChanging, -2);
    EXPECT_EQ(log.size(), 2u);
}
