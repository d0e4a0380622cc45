// TextToShortCut from a script: the framework's shortcut code (the key's virtual-key code with 0x2000 for Shift,
// 0x4000 for Ctrl and 0x8000 for Alt) of every text a menu shortcut can have, punctuation keys included.

#include "LibraryHost.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QKeySequence>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The codes of the texts, one line each, as a script gets them.
QStringList CodesOf(const QStringList& texts) {
    libtest::LibraryHost h;
    QString body;
    for (const QString& t : texts)
        body += QStringLiteral("Print(IntToStr(TextToShortCut('%1')));\n").arg(QString(t).replace(u'\'', "''"));
    return h.run({}, body);
}

TEST(TextToShortCut, FrameworkCodeOfMenuShortcutTexts) {
    const std::pair<const char*, int> cases[] = {
        {"Ctrl+S", 0x4053},
        {"ctrl+s", 0x4053},
        {"Shift+F5", 0x2074},
        {"Ctrl+Alt+Del", 0xC02E},
        {"Alt+Ctrl+Del", 0xC02E},
        {"Shift+Ctrl+Alt+A", 0xE041},
        {"F1", 0x70},
        {"F24", 0x87},
        {"Ctrl+0", 0x4030},
        {"9", 0x39},
        {"BkSp", 0x08},
        {"Tab", 0x09},
        {"Enter", 0x0D},
        {"Esc", 0x1B},
        {"Space", 0x20},
        {"PgUp", 0x21},
        {"PgDn", 0x22},
        {"End", 0x23},
        {"Home", 0x24},
        {"Left", 0x25},
        {"Up", 0x26},
        {"Right", 0x27},
        {"Down", 0x28},
        {"Ins", 0x2D},
        {"Del", 0x2E},
        // punctuation keys: their own codes; the four below are the same key on every layout
        {"Ctrl+,", 0x40BC},
        {"Ctrl+-", 0x40BD},
        {"Ctrl+.", 0x40BE},
        {"Ctrl++", 0x40BB},
        // the others as the US layout places them
        {"Ctrl+;", 0x40BA},
        {"Ctrl+=", 0x40BB},
        {"Ctrl+/", 0x40BF},
        {"Ctrl+`", 0x40C0},
        {"Ctrl+[", 0x40DB},
        {"Ctrl+\\", 0x40DC},
        {"Ctrl+]", 0x40DD},
        {"Ctrl+'", 0x40DE},
        // a character typed with Shift: that key with Shift
        {"Ctrl+:", 0x60BA},
        {"Ctrl+?", 0x60BF},
        {"Ctrl+!", 0x6031},
        {"Ctrl+)", 0x6030},
        {"Ctrl+_", 0x60BD},
        {"Alt+<", 0xA0BC},
        {"Ctrl+\"", 0x60DE},
        {"Shift+|", 0x20DC},
        // no shortcut
        {"", 0},
        {"Ctrl+", 0},
        {"Ctrl+Foo", 0},
        {"Ctrl+Ş", 0},
        {"F25", 0},
    };
    QStringList texts, expected;
    for (const auto& [text, code] : cases) {
        texts << QString::fromUtf8(text);
        expected << QString::number(code);
    }
    const QStringList got = CodesOf(texts);
    ASSERT_EQ(got.size(), expected.size()) << got.join(u'\n').toStdString();
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << texts[i].toStdString();
}

// Every text the platform writes for a menu shortcut has a code that carries the text's Ctrl and Alt.
TEST(TextToShortCut, EveryWrittenShortcutHasACode) {
    QList<int> keys{Qt::Key_Backspace, Qt::Key_Tab,      Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space,
                    Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_End,    Qt::Key_Home,   Qt::Key_Left,
                    Qt::Key_Up,        Qt::Key_Right,    Qt::Key_Down,   Qt::Key_Insert, Qt::Key_Delete};
    for (int k = Qt::Key_F1; k <= Qt::Key_F24; ++k)
        keys << k;
    for (int k = 0x21; k < 0x7f; ++k)
        if (k < 'a' || k > 'z') keys << k;
    QStringList texts;
    for (int key : keys)
        for (const Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier),
              Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)})
            texts << vcl::ShortCutToText(QKeySequence(QKeyCombination(mods, Qt::Key(key))));
    const QStringList got = CodesOf(texts);
    ASSERT_EQ(got.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int code = got[i].toInt();
        EXPECT_NE(code, 0) << texts[i].toStdString();
        const QString& t = texts[i];
        EXPECT_EQ(bool(code & 0x4000), t.startsWith(QLatin1String("Ctrl+")) || t.contains(QLatin1String("+Ctrl+")))
            << t.toStdString();
        EXPECT_EQ(bool(code & 0x8000), t.contains(QLatin1String("Alt+"))) << t.toStdString();
    }
}

// The ShortCut of menu items and actions holds the framework's code in scripts: what TextToShortCut gives is the
// real item's short cut, and reads back as the same code.
TEST(ShortCutProperty, ScriptsSetAndReadTheFrameworkCode) {
    libtest::LibraryHost h;
    vcl::TForm form;
    vcl::TPopupMenu menu(&form);
    auto* comma = new vcl::TMenuItem(&form);
    auto* minus = new vcl::TMenuItem(&form);
    auto* colon = new vcl::TMenuItem(&form);
    for (vcl::TMenuItem* item : {comma, minus, colon})
        menu.Items()->Add(item);
    colon->SetShortCut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_F2)));
    vcl::TAction action(&form);
    h.host.AddVariableObject(QStringLiteral("M1"), QStringLiteral("TMenuItem"), comma);
    h.host.AddVariableObject(QStringLiteral("M2"), QStringLiteral("TMenuItem"), minus);
    h.host.AddVariableObject(QStringLiteral("M3"), QStringLiteral("TMenuItem"), colon);
    h.host.AddVariableObject(QStringLiteral("A"), QStringLiteral("TAction"), &action);
    const QStringList out = h.run(QString(), QStringLiteral(R"(
Print(IntToStr(M3.ShortCut));
M1.ShortCut := TextToShortCut('Ctrl+,');
M2.ShortCut := $40BD;
M3.ShortCut := TextToShortCut('Ctrl+:');
A.ShortCut := TextToShortCut('Alt+.');
Print(IntToStr(M1.ShortCut) + ' ' + IntToStr(M2.ShortCut) + ' ' + IntToStr(M3.ShortCut) + ' ' + IntToStr(A.ShortCut));
)"));
    EXPECT_EQ(out, (QStringList{QString::number(0x4071), QStringLiteral("16572 16573 24762 32958")}));
    EXPECT_EQ(comma->ShortCut(), QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Comma)));
    EXPECT_EQ(minus->ShortCut(), QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Minus)));
    EXPECT_EQ(colon->ShortCut(),
              QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Semicolon)));
    EXPECT_EQ(menu.FindShortCut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Comma))), comma);
    EXPECT_EQ(vcl::ShortCutToText(comma->ShortCut()), QStringLiteral("Ctrl+,"));
    EXPECT_EQ(vcl::ShortCutToText(action.ShortCut()), QStringLiteral("Alt+."));

    // The action's short cut works in its window.
    auto* edit = new vcl::TEdit(&form, &form);
    int runs = 0;
    action.OnExecute = [&](QObject*) { ++runs; };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Period, Qt::AltModifier);
    EXPECT_EQ(runs, 1);
}

// Every code a shortcut text gives leads back to a short cut with that code and that text.
TEST(ShortCutProperty, CodesAndShortCutsRoundTrip) {
    QList<int> keys{Qt::Key_Backspace, Qt::Key_Tab,      Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space,
                    Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_End,    Qt::Key_Home,   Qt::Key_Left,
                    Qt::Key_Up,        Qt::Key_Right,    Qt::Key_Down,   Qt::Key_Insert, Qt::Key_Delete};
    for (int k = Qt::Key_F1; k <= Qt::Key_F24; ++k)
        keys << k;
    for (const char* k = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ;=,-./`[\\]'"; *k; ++k)
        keys << *k;
    for (int key : keys)
        for (const Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier),
              Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)}) {
            const QKeySequence s(QKeyCombination(mods, Qt::Key(key)));
            const int code = vcl::ShortCutCode(s);
            ASSERT_NE(code, 0) << vcl::ShortCutToText(s).toStdString();
            EXPECT_EQ(vcl::ShortCutFromCode(code), s) << vcl::ShortCutToText(s).toStdString();
            EXPECT_EQ(vcl::ShortCutToText(vcl::ShortCutFromCode(code)), vcl::ShortCutToText(s));
        }
    // a typed Shift character comes back as its key with Shift; codes of no key give no short cut
    EXPECT_EQ(vcl::ShortCutFromCode(vcl::ShortCutCode(vcl::TextToShortCut(QStringLiteral("Ctrl+?")))),
              QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Slash)));
    for (int code : {0, -1, 0x4000, 0x40FF, 0x4101, 0x10000})
        EXPECT_TRUE(vcl::ShortCutFromCode(code).isEmpty()) << code;
}

// Scripts hold short cuts in the framework's type TShortCut (a Word, as the properties are declared) and read and
// set them through the property routines as the same code.
TEST(ShortCutProperty, TheTypeAndThePropertyRoutinesUseTheFrameworkCode) {
    libtest::LibraryHost h;
    vcl::TForm form;
    vcl::TPopupMenu menu(&form);
    auto* item = new vcl::TMenuItem(&form);
    menu.Items()->Add(item);
    vcl::TAction action(&form);
    h.host.AddVariableObject(QStringLiteral("M"), QStringLiteral("TMenuItem"), item);
    h.host.AddVariableObject(QStringLiteral("A"), QStringLiteral("TAction"), &action);
    EXPECT_EQ(h.run(QStringLiteral("var S: TShortCut;"), QStringLiteral(R"(
S := TextToShortCut('Ctrl+S');
M.ShortCut := S;
S := M.ShortCut;
Print(IntToStr(S) + ' ' + VarToStr(GetPropValue(M, 'ShortCut', False)));
SetPropValue(A, 'ShortCut', TextToShortCut('Shift+F5'));
Print(IntToStr(A.ShortCut));
)")),
              (QStringList{QStringLiteral("16467 16467"), QString::number(0x2074)}));
    EXPECT_EQ(item->ShortCut(), QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_S)));
    EXPECT_EQ(action.ShortCut(), QKeySequence(QKeyCombination(Qt::ShiftModifier, Qt::Key_F5)));
    // a code out of the type's range does not compile
    const QStringList out = h.run(QString(), QStringLiteral("M.ShortCut := $14053;"));
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].startsWith(QStringLiteral("!compile"))) << out[0].toStdString();
}

} // namespace
