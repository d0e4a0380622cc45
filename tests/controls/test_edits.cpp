// The button edit, the time edit and the check-list drop-down edit routines.
#include "ControlsTestSupport.h"
#include "controls/RyEdit.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using controls::TRyBtnEdit;
using controls::TRyTimeEdit;

namespace {

// Goes through the system clipboard and a Ctrl+V key event, so the edit's own paste handling runs.
// What the clipboard held before is overwritten, and the caret or selection must be set before the
// call.
void PasteInto(TRyBtnEdit& edit, const QString& clip) {
    QGuiApplication::clipboard()->setText(clip);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
}

// The event is sent straight to the widget, so no window has to be shown and no real focus moves.
// sendEvent returns after the handlers have run, which lets the tests read the repaired text at
// once.
void Leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
}

} // namespace

TEST(BtnEdit, PastedLineBreaksAreLeftOutAndTheCaretFollowsTheClipboard) {
    struct Case {
        QString text;
        int selStart, selLength;
        QString clip;
        QString result;
        int caret;
    };
    // The expected caret is the start of the selection plus the full clipboard length, line breaks
    // included, cut at the length of the new text. "1\n2" at 2 gives 2 + 3 = 5, while four
    // line-break characters at 0 would give 4 and are cut to 3.
    const Case cases[] = {
        {"", 0, 0, "a\r\nb", "ab", 2},     // caret 0 + 4, no further than the end
        {"xyz", 2, 0, "12", "xy12z", 4},   // the last character stays after the pasted text
        {"xyz", 2, 0, "1\n2", "xy12z", 5}, // the line break counts for the caret
        {"abcdef", 1, 2, "Q", "aQdef", 2}, // over the selection
        {"abc", 0, 0, "\r\n\r\n", "abc", 3},
    };
    for (const Case& c : cases) {
        TRyBtnEdit edit;
        edit.SetText(c.text);
        // With a selection, its start is also where the pasted text goes in; without one, placing
        // the caret is enough.
        if (c.selLength)
            edit.setSelection(c.selStart, c.selLength);
        else
            edit.setCursorPosition(c.selStart);
        PasteInto(edit, c.clip);
        EXPECT_EQ(edit.Text(), c.result) << c.clip.toStdString();
        EXPECT_EQ(edit.cursorPosition(), c.caret) << c.clip.toStdString();
    }
    // Read-only: the plain edit's paste, which changes nothing.
    TRyBtnEdit ro;
    ro.SetText("abc");
    ro.SetReadOnly(true);
    PasteInto(ro, "x\ny");
    EXPECT_EQ(ro.Text(), "abc");
}

TEST(BtnEdit, NoLineBreakEverStaysAndEnterReachesNeitherEditNorDefaultButton) {
    vcl::TForm form;
    auto* edit = new TRyBtnEdit(&form, &form);
    auto* ok = new vcl::TButton(&form, &form);
    // A default button normally fires on Enter pressed elsewhere in its form, so okClicks staying
    // at 0 shows that the edit keeps the key to itself.
    ok->SetDefault(true);
    int okClicks = 0, buttonClicks = 0;
    ok->OnClick = [&](QObject*) { ++okClicks; };
    edit->OnButtonClick = [&](QObject*) { ++buttonClicks; };
    // Both CR LF and a bare LF are dropped when the text is set from code, and no blank takes
    // their place, so the three words run together.
    edit->SetText("bir\r\niki\nüç");
    EXPECT_EQ(edit->Text(), "birikiüç");
    form.show();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(edit->Text(), "birikiüç");
    // Ordinary typing still works after Enter, and the letter lands at the end, so Enter changed
    // neither the text nor the caret.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->Text(), "birikiüça");

    EXPECT_GT(edit->ButtonWidth(), 0);
    edit->Button()->click();
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(edit->Button()->cursor().shape(), Qt::PointingHandCursor);
    // A hidden button takes no room: the width reported falls from a positive number to 0.
    edit->SetShowButton(false);
    EXPECT_EQ(edit->ButtonWidth(), 0);
    // Writing the property has no effect; it reads back its fixed text.
    edit->setProperty("About", "x");
    EXPECT_EQ(edit->property("About").toString(), "s1.04");
}

TEST(TimeEdit, EditMaskFollowsSeparatorMaskCharacterAndFormat) {
    TRyTimeEdit edit;
    EXPECT_EQ(edit.EditMask(), "!99:99;1;_");
    // text() is what the edit displays, with the mask character in the blank places. Text() is the
    // value, where blank places are spaces, as in "  :  ".
    EXPECT_EQ(edit.text(), "__:__");
    edit.SetText("12:30");
    edit.SetTimeSeperator('.');
    EXPECT_EQ(edit.EditMask(), "!99.99;1;_");
    // Digits already entered survive a change of separator; just the character between the parts
    // is replaced.
    EXPECT_EQ(edit.Text(), "12.30");
    edit.SetTimeFormat(controls::AtfSSDDSS);
    EXPECT_EQ(edit.EditMask(), "!99.99.99;1;_");
    EXPECT_EQ(edit.Text(), "12.30.00"); // repaired after the change
    edit.SetMaskChar('#');
    EXPECT_EQ(edit.EditMask(), "!99.99.99;1;#");
}

TEST(TimeEdit, LeavingRepairsTheText) {
    struct Case {
        controls::TRyTimeFormat format;
        QString typed;
        QString repaired;
    };
    // A blank place beside a digit becomes 0: " 5:3 " turns into "05:30". A part that is then out
    // of range becomes 00 by itself, so "24:10" keeps its minutes. Letters count as blanks, which
    // is why "ab:c9" has no hour and is emptied altogether.
    const Case cases[] = {
        {controls::AtfSSDD, "7 :  ", "00:00"}, // "70" is above "23"
        {controls::AtfSSDD, "  :30", "  :  "}, // a blank hour blanks it all
        {controls::AtfSSDD, "24:10", "00:10"},         {controls::AtfSSDD, "12:75", "12:00"},
        {controls::AtfSSDD, " 5:3 ", "05:30"},         {controls::AtfSSDD, "1 :  ", "10:00"},
        {controls::AtfSSDD, "23:59", "23:59"},         {controls::AtfSSDD, "ab:c9", "  :  "},
        {controls::AtfSSDDSS, "12:30: 7", "12:30:07"}, {controls::AtfSSDDSS, "12:30:  ", "12:30:00"},
        {controls::AtfSSDDSS, "08:1 :61", "08:10:00"},
    };
    for (const Case& c : cases) {
        TRyTimeEdit edit;
        edit.SetTimeFormat(c.format);
        edit.SetText(c.typed);
        QString seenOnExit;
        // The handler reads the text while the edit is being left, which pins the order: the
        // repair comes first, then OnExit.
        edit.OnExit = [&](QObject*) { seenOnExit = edit.Text(); };
        Leave(&edit);
        EXPECT_EQ(edit.Text(), c.repaired) << c.typed.toStdString();
        EXPECT_EQ(seenOnExit, c.repaired) << c.typed.toStdString();
    }
    // The form's exit message does the same.
    TRyTimeEdit edit;
    edit.SetText("24:10");
    edit.Perform(vcl::CM_EXIT);
    EXPECT_EQ(edit.Text(), "00:10");
}

TEST(TimeEdit, TimeValueWithOneAsEmpty) {
    TRyTimeEdit edit;
    // The value 1 stands for no time. A time of day is a fraction from 0 up to but not including
    // 1, so 1 cannot clash with a real time and 0 remains free for midnight.
    EXPECT_EQ(edit.Time(), 1);
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(edit.GetDate(), 0);
    edit.SetTime(rtl::EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(edit.Text(), "09:05");
    EXPECT_DOUBLE_EQ(edit.Time(), rtl::EncodeTime(9, 5, 0, 0));
    EXPECT_FALSE(edit.IsEmpty());
    edit.SetTime(1);
    EXPECT_EQ(edit.Text(), "  :  ");
    edit.SetTimeFormat(controls::AtfSSDDSS);
    edit.SetTime(45000 + rtl::EncodeTime(17, 4, 59, 0)); // the date part is not shown
    EXPECT_EQ(edit.Text(), "17:04:59");
    // Not repaired yet: reading raises the encoding error.
    edit.SetText("25:00:00");
    EXPECT_THROW(edit.Time(), rtl::EConvertError);
}

TEST(TimeEdit, TypingFillsThePlacesAndOnlyTimeKeysPass) {
    vcl::TForm form;
    auto* edit = new TRyTimeEdit(&form, &form);
    form.show();
    edit->setCursorPosition(0);
    // The letters and the minus are dropped and the four digits fill the places in turn; after
    // "12" the caret passes the separator by itself.
    QTest::keyClicks(edit, "1a2-3x0");
    EXPECT_EQ(edit->Text(), "12:30");
    EXPECT_EQ(edit->text(), "12:30");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "12:3_");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace); // over the separator
    EXPECT_EQ(edit->text(), "1_:__");
    // The separator key moves on to the next part.
    edit->setCursorPosition(0);
    // The dot works as a separator key although the mask shows a colon. It leaves the second hour
    // place blank, and the repair on leaving turns "0_" into "00".
    QTest::keyClicks(edit, "0.45");
    EXPECT_EQ(edit->text(), "0_:45");
    Leave(edit);
    EXPECT_EQ(edit->Text(), "00:45");
    // Delete blanks in place; a full edit takes no more digits.
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "00:_5");
    // Position 5 lies behind the last place, so the 9 is dropped; the blank at position 3 is not
    // looked for.
    edit->setCursorPosition(5);
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_EQ(edit->text(), "00:_5");
    // A read-only edit takes nothing.
    edit->SetReadOnly(true);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "11");
    EXPECT_EQ(edit->text(), "00:_5");
}

namespace {

// A check-list drop-down edit as the routines see it.
struct FakeCheckEdit : controls::IRyCheckListEdit {
    // Must stay the first member: the list and the timer are built with its address, and members
    // are initialised in the order they are declared.
    vcl::TForm form;
    vcl::TCheckListBox* list = new vcl::TCheckListBox(&form, &form);
    vcl::TTimer timer{&form};
    QStringList values;
    bool unquoted = false, dropped = false, changed = false;
    QString text, valuesText;
    // Records the refresh and the change bracket in call order. The setters keep just their last
    // value, so their order cannot be checked here.
    QStringList calls;
    vcl::TNotifyEvent onChange;
    int clientWidth = 400, buttonWidth = 20;
    QObject* AsSender() override { return &form; }
    vcl::TCheckListBox* CheckList() override { return list; }
    QStringList Values() const override { return values; }
    bool UnquotedValues() const override { return unquoted; }
    void RefreshList() override { calls << "refresh"; }
    void BeginChange() override { calls << "begin"; }
    void EndChange() override { calls << "end"; }
    void SetText(const QString& v) override { text = v; }
    QString ValuesText() const override { return valuesText; }
    void SetValuesText(const QString& v) override { valuesText = v; }
    void SetChanged(bool v) override { changed = v; }
    vcl::TTimer* ScrollTimer() override { return &timer; }
    int ClientWidth() const override { return clientWidth; }
    int ButtonWidth() const override { return buttonWidth; }
    bool DroppedDown() const override { return dropped; }
    const vcl::TNotifyEvent& OnChange() const override { return onChange; }
};

} // namespace

TEST(CheckListEditRoutines, CheckedCaptionsAndQuotedValuesSeparatedByCommas) {
    FakeCheckEdit e;
    e.list->SetItems({"Nakit", "O'Brien", "Kart"});
    e.values = {"1", "O'B", "3"};
    e.list->SetChecked(0, true);
    e.list->SetChecked(1, true);
    int changes = 0;
    e.onChange = [&](QObject*) { ++changes; };

    controls::RebuildCheckedTexts(e, nullptr);
    EXPECT_EQ(e.text, "Nakit,O'Brien");
    // An apostrophe inside a value is doubled within its quotes, so O'B becomes 'O''B'.
    EXPECT_EQ(controls::GetCheckedValuesText(e), "'1','O''B'");
    EXPECT_TRUE(e.changed);
    EXPECT_TRUE(e.calls.isEmpty()); // not from the list: no change bracket
    EXPECT_EQ(changes, 0);          // not dropped down
    EXPECT_FALSE(e.timer.Enabled());

    e.unquoted = true;
    e.dropped = true;
    // All three items are checked but just index 0 has a value, so the values text is "1" while
    // the caption text names all three.
    e.values = {"1"}; // a value list shorter than the items
    e.list->SetChecked(2, true);
    e.clientWidth = 60; // the captions no longer fit: the scroll timer runs
    // Passing the list itself marks the change as coming from the list, which adds the begin and
    // end calls. OnChange fires once, now that the edit is dropped down.
    controls::RebuildCheckedTexts(e, e.list);
    EXPECT_EQ(e.text, "Nakit,O'Brien,Kart");
    EXPECT_EQ(e.valuesText, "1");
    EXPECT_EQ(e.calls, QStringList({"begin", "end"}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(e.timer.Enabled());

    e.calls.clear();
    // The log holds one refresh and no begin or end, so unchecking does not go through the change
    // bracket. Both texts are emptied and the scroll timer stops.
    controls::UncheckAllItems(e);
    EXPECT_EQ(e.list->Checked(0) || e.list->Checked(1) || e.list->Checked(2), false);
    EXPECT_EQ(e.calls, QStringList({"refresh"}));
    EXPECT_EQ(e.text, "");
    EXPECT_EQ(e.valuesText, "");
    EXPECT_FALSE(e.timer.Enabled());
}
