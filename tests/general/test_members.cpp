#include "TextLiteral.h"
#include "general/RyGenelU.h"
#include "platform/rtl/CodePage.h"

#include <array>

#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {

// Collects the messages the component would show, through its message hook.
struct MessageLog {
    QStringList texts;
    void Attach(TRyGenelCmp& cmp) {
        cmp.SetOnMessageHook([this](bool& accept, general::TMesajHookType, const QString& text, int&) {
            texts << text;
            accept = true;
        });
    }
};

} // namespace

TEST(ComponentOperations, MathScriptKeepsTheValueAndTellsBadInput) {
    TRyGenelCmp cmp;
    MessageLog log;
    log.Attach(cmp);
    EXPECT_DOUBLE_EQ(cmp.ExecuteMathScript(S("10/4"), 7), 2.5);
    EXPECT_DOUBLE_EQ(double(cmp.MathScriptDeger), 2.5);
    EXPECT_TRUE(log.texts.isEmpty());
    EXPECT_DOUBLE_EQ(cmp.ExecuteMathScript(S("1/0"), 7), 7);
    EXPECT_DOUBLE_EQ(double(cmp.MathScriptDeger), 7);
    EXPECT_TRUE(log.texts.isEmpty());
    EXPECT_DOUBLE_EQ(cmp.ExecuteMathScript(S("1); while True do; MathScriptSonuc(1"), 3), 3);
    EXPECT_EQ(log.texts, QStringList{S("Hatalı işlem girişi.")});
}

TEST(ComponentOperations, IdentityNumberMessageOnlyForBadNumbers) {
    TRyGenelCmp cmp;
    MessageLog log;
    log.Attach(cmp);
    cmp.CheckTCNoB(S("10000000146"));
    cmp.CheckTCNoB(S("   "));
    EXPECT_TRUE(log.texts.isEmpty());
    cmp.CheckTCNoB(S("10000000147"));
    ASSERT_EQ(log.texts.size(), 1);
    EXPECT_TRUE(log.texts[0].startsWith(S("Girilen TC No geçerli değildir.")));
}

TEST(ComponentOperations, WrappersReachTheOperations) {
    TRyGenelCmp cmp;
    EXPECT_EQ(cmp.SayiyiYaziyaCevir(123.45, 2, S("TL"), S("Kr")), S("Yüzyirmiüç . TL Kırkbeş . Kr "));
    EXPECT_DOUBLE_EQ(cmp.SayiYuvarla(1.005, 2, TRyGenelCmp::sydOtomatik), 1.01);
    EXPECT_EQ(cmp.CepTelKontrol(S("532 123 45 67")), S("90-532-1234567"));
    int t1 = 0, t2 = 0;
    cmp.StringToTevkifat(S("7/10"), t1, t2);
    EXPECT_EQ(t1 * 100 + t2, 710);
}

TEST(ComponentOperations, FixedArrayAndBytesAreMembersOfTheComponent) {
    TRyGenelCmp cmp;
    std::array<QString, 100> cells;
    cells[1] = S("dolu");
    cmp.SetStringArrayYuz(cells, {S("a"), S("b")}, false);
    EXPECT_EQ(cells[0], S("a"));
    EXPECT_EQ(cells[1], S("dolu"));
    EXPECT_EQ(cells[2], S("b"));
    cmp.SetStringArrayYuz(cells, {S("c")}, true);
    EXPECT_EQ(cells[0], S("c"));
    EXPECT_TRUE(cells[1].isEmpty());
    EXPECT_EQ(cmp.BytesToString(QByteArray("\xE7\xFD", 2), rtl::TextEncoding::Ansi), S("çı"));
    EXPECT_EQ(cmp.BytesToString(QByteArray("\xC4\xB1", 2), rtl::TextEncoding::UTF8), S("ı"));
}
