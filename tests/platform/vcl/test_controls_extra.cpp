// Splitter, check list box, actions, the key-press character, the edit's key-press event and the calculator
// edit's reading of typed numbers.
#include "VclTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace vcl;

namespace {

// A form 400 wide: a panel aligned left (200 wide), a splitter after it and a panel filling the rest.
struct SplitForm {
    TForm form;
    TPanel* left;
    TSplitter* splitter;
    TPanel* rest;
    SplitForm() {
        form.resize(400, 300);
        left = new TPanel(&form, &form);
        left->SetWidth(200);
        left->SetAlign(alLeft);
        splitter = new TSplitter(&form, &form);
        rest = new TPanel(&form, &form);
        rest->SetAlign(alClient);
    }
    // Drags the splitter by `dx` pixels.
    void Drag(int dx) {
        const QPoint from(1, 50), to(1 + dx, 50);
        QMouseEvent press(QEvent::MouseButtonPress, from, splitter->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &press);
        QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, splitter->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &release);
    }
};

} // namespace

TEST(Splitter, DraggingSizesTheControlBesideItWithinTheMinimum) {
    SplitForm f;
    EXPECT_EQ(f.splitter->FindControl(), f.left);
    EXPECT_EQ(f.splitter->Left(), 200);
    int moved = 0;
    f.splitter->OnMoved = [&](QObject*) { ++moved; };
    f.Drag(40);
    EXPECT_EQ(f.left->Width(), 240);
    EXPECT_EQ(f.splitter->Left(), 240);
    EXPECT_EQ(f.rest->Left(), 243);
    EXPECT_EQ(moved, 1);
    f.Drag(-1000);
    EXPECT_EQ(f.left->Width(), 30);
    // The rest of the form keeps MinSize: 400 - 3 (bar) - 30.
    f.Drag(1000);
    EXPECT_EQ(f.left->Width(), 367);
}

TEST(Splitter, FindsNothingWhenAlignedToNothingOrAlone) {
    SplitForm f;
    f.splitter->SetAlign(alNone);
    EXPECT_EQ(f.splitter->FindControl(), nullptr);
    f.Drag(40);
    EXPECT_EQ(f.left->Width(), 200);
    f.splitter->SetAlign(alLeft);
    f.left->SetVisible(false);
    EXPECT_EQ(f.splitter->FindControl(), nullptr);
}

TEST(CheckListBox, EveryItemHasATickBoxAndOnlyUserTicksAreReported) {
    TForm form;
    auto* list = new TCheckListBox(&form, &form);
    list->SetItems({"Bir", "İki"});
    list->addItem("Üç");
    int clicks = 0;
    list->OnClickCheck = [&](QObject*) { ++clicks; };
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_TRUE(list->item(i)->flags() & Qt::ItemIsUserCheckable) << i;
        EXPECT_FALSE(list->Checked(i)) << i;
    }
    list->SetChecked(2, true);
    EXPECT_TRUE(list->Checked(2));
    EXPECT_EQ(clicks, 0);
    list->item(0)->setCheckState(Qt::Checked); // as the view does for a click
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->State(0), cbChecked);
    EXPECT_THROW(list->Checked(3), rtl::EListError);
    EXPECT_THROW(list->SetChecked(-1, true), rtl::EListError);
}

TEST(Action, ExecutesOnlyWhenEnabledAndTellsItsChanges) {
    TForm form;
    TAction action(&form);
    int runs = 0, changes = 0;
    QObject::connect(&action, &TAction::Changed, [&] { ++changes; });
    EXPECT_FALSE(action.Execute()); // no handler
    action.OnExecute = [&](QObject* sender) {
        EXPECT_EQ(sender, &action);
        ++runs;
    };
    EXPECT_TRUE(action.Execute());
    action.SetEnabled(false);
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(runs, 1);
    action.SetCaption("Kaydet");
    action.SetCaption("Kaydet");
    action.SetHint("Kaydeder");
    EXPECT_EQ(changes, 3); // enabled, caption, hint; the same caption again is no change
}

TEST(Action, TheShortCutWorksInTheOwnersWindow) {
    TForm form;
    auto* edit = new TEdit(&form, &form);
    TAction action(&form);
    action.SetShortCut(QKeySequence("Ctrl+L"));
    int runs = 0;
    action.OnExecute = [&](QObject*) { ++runs; };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
}

TEST(KeyPressChar, CharactersAsTheKeyPressEventSeesThem) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        char16_t expected;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", u'a'},        {Qt::Key_I, Qt::ShiftModifier, "İ", u'İ'},
        {Qt::Key_V, Qt::ControlModifier, "", 22},      {Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier, "", 24},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},  {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13}, {Qt::Key_Escape, Qt::NoModifier, "", 27},
        {Qt::Key_Left, Qt::NoModifier, "", 0},         {Qt::Key_F5, Qt::ControlModifier, "", 0},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0}, // X11 gives Delete the DEL character
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(KeyPressChar(&event).unicode(), c.expected) << c.key;
    }
}

TEST(EditKeyPress, TheHandlersCharacterIsTypedInPlaceOfTheKeys) {
    struct Case {
        const char* typed;
        std::function<void(QChar&)> handler;
        QString expected;
    };
    const Case cases[] = {
        {"ab", nullptr, "ab"},
        {"ab", [](QChar& k) { k = k.toUpper(); }, "AB"},
        {"axb", [](QChar& k) { k = k == u'x' ? QChar() : k; }, "ab"},
        {"abc", [](QChar& k) { k = k == u'c' ? QChar(8) : k; }, "a"}, // Backspace wipes the b
        {"ab", [](QChar& k) { k = k == u'b' ? QChar(1) : k; }, "a"},  // a control character types nothing
        {"ab",
         [](QChar& k) {
             if (k == u'b') throw rtl::EAbort();
         },
         "a"}, // a failing handler drops it
    };
    for (const Case& c : cases) {
        TForm form;
        auto* edit = new TEdit(&form, &form);
        if (c.handler)
            edit->OnKeyPress = [&c, edit](QObject* sender, QChar& key) {
                EXPECT_EQ(sender, static_cast<QObject*>(edit));
                c.handler(key);
            };
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), c.expected) << c.typed;
    }
}

// A typed number reads with the user's separators. A thousands separator counts only where it groups the whole
// part by threes; anywhere else the text is no number (0, as any other text that does not read), never a number
// with the separator dropped ("12.5" read as 125).
TEST(CalcEdit, ThousandsSeparatorsReadOnlyWhereTheyGroupDigits) {
    struct Case {
        const char* typed;
        double value;
    };
    const Case turkish[] = {
        {"12,5", 12.5},  {"12.5", 0},         {"1.234,5", 1234.5}, {"-1.234.567,25", -1234567.25},
        {"1.234", 1234}, {"123.456", 123456}, {"1.23", 0},         {"1234.5", 0},
        {"1.2345", 0},   {".123", 0},         {"1..234", 0},       {"1.234.", 0},
        {"12,5.0", 0},   {"1,234.5", 0},      {"1234.567,5", 0},   {"abc", 0},
    };
    const Case english[] = {{"12.5", 12.5}, {"12,5", 0}, {"1,234.5", 1234.5}, {"1.234,5", 0}};
    const rtl::TFormatSettings saved = rtl::DefaultFormatSettings();
    for (const auto& [settings, cases] :
         {std::pair{&rtl::TFormatSettings::Turkish(), std::vector<Case>(std::begin(turkish), std::end(turkish))},
          std::pair{&rtl::TFormatSettings::Invariant(), std::vector<Case>(std::begin(english), std::end(english))}}) {
        rtl::SetDefaultFormatSettings(*settings);
        for (const Case& c : cases) {
            TJvCalcEdit edit;
            edit.SetValue(7);
            edit.clear();
            QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
            EXPECT_EQ(edit.Value(), c.value)
                << c.typed << " with " << QString(settings->DecimalSeparator).toStdString();
        }
    }
    rtl::SetDefaultFormatSettings(saved);

    // The text the edit shows for a value reads back as that value.
    TJvCalcEdit shown;
    shown.SetValue(-1234567.25);
    const QString text = shown.text();
    EXPECT_EQ(text, QStringLiteral("-1.234.567,25"));
    shown.clear();
    QTest::keyClicks(&shown, text);
    EXPECT_EQ(shown.Value(), -1234567.25);
}

// An edit that formats while editing (as every calculator edit of the program's forms does) groups the digits
// of the whole part again after each change: a digit typed into or taken out of "1.234" makes the number the
// digits make, never 0; a thousands separator typed where it groups nothing goes. OnChange sees the new value.
TEST(CalcEdit, DigitsTypedIntoAGroupedNumberMakeTheirNumber) {
    struct Case {
        const char* name;
        double start;
        int decimals;
        std::function<void(TJvCalcEdit*)> type;
        const char* editing; // the text while editing
        double value;
        const char* left; // the text once the edit is left
    };
    auto keys = [](std::initializer_list<Qt::Key> list) {
        // the keys copied: the list's own array ends with the case's initialiser
        return [pressed = std::vector<Qt::Key>(list)](TJvCalcEdit* e) {
            for (Qt::Key k : pressed)
                QTest::keyClick(e, k);
        };
    };
    auto retype = [](const char* text) {
        return [text](TJvCalcEdit* e) {
            e->selectAll();
            QTest::keyClicks(e, text);
        };
    };
    const Case cases[] = {
        {"digit added at the end", 1234, 0, keys({Qt::Key_End, Qt::Key_5}), "12.345", 12345, "12.345"},
        {"digits taken off the end", 1234, 0, keys({Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace}), "12", 12,
         "12"},
        {"digits typed after the first group", 1234, 0,
         [](TJvCalcEdit* e) {
             e->setCursorPosition(2); // after "1."
             QTest::keyClicks(e, "09");
         },
         "109.234", 109234, "109.234"},
        {"a number typed whole", 0, 2, retype("1234567,5"), "1.234.567,5", 1234567.5, "1.234.567,50"},
        {"a separator typed by habit", 0, 0, retype("1.234.567"), "1.234.567", 1234567, "1.234.567"},
        {"a separator that groups nothing", 0, 2, retype("12.5"), "125", 125, "125,00"},
        {"a negative number", 0, 2, retype("-98765,25"), "-98.765,25", -98765.25, "-98.765,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form;
        auto* other = new TEdit(&form, &form);
        auto* calc = new TJvCalcEdit(&form, &form);
        calc->SetBounds(0, 30, 150, 24);
        calc->SetDecimalPlaces(c.decimals);
        calc->SetDecimalPlacesAlwaysShown(true);
        calc->SetFormatOnEditing(true);
        calc->SetValue(c.start);
        double seen = -1;
        calc->OnChange = [&](QObject*) { seen = calc->Value(); };
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        calc->setFocus();
        c.type(calc);
        EXPECT_EQ(calc->text(), QString::fromUtf8(c.editing));
        EXPECT_EQ(calc->Value(), c.value);
        EXPECT_EQ(seen, c.value);
        other->setFocus();
        EXPECT_EQ(calc->text(), QString::fromUtf8(c.left));
        EXPECT_EQ(calc->Value(), c.value);
    }
}
