/*
 * Calls operations on a TRyGenelCmp object and compares what they return, what they store in the
 * component and which messages they raise. Tests that care about messages attach a MessageLog,
 * whose hook takes each message over and keeps its text, so both silence and a complaint can be
 * checked. The barcode test goes further and turns the returned text back into a picture. Each
 * test builds its own component, so they share no state.
 */
#include "TextLiteral.h"
#include "general/RyGenelU.h"
#include "platform/barcode/StBarCode.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

#include <QImage>
#include <array>

#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {

// Collects the messages the component would show, through its message hook.
struct MessageLog {
    QStringList texts;
    // The hook holds a pointer to this log, so the log must stay at its address while the
    // component can still raise a message.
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
    // A division by zero quietly gives the fallback passed as second argument, here 7, and also
    // replaces the 2.5 kept in MathScriptDeger.
    EXPECT_DOUBLE_EQ(cmp.ExecuteMathScript(S("1/0"), 7), 7);
    EXPECT_DOUBLE_EQ(double(cmp.MathScriptDeger), 7);
    EXPECT_TRUE(log.texts.isEmpty());
    // Run as a script, this text would loop forever; expected are the fallback 3 and one message.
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
    // Without clearing, new values go only into empty cells: a to 0, then b past the filled cell 1
    // to 2. With true the old cells are emptied first, so c stands alone.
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

TEST(ComponentOperations, BarcodeAsBase64PngOfItsClientSize) {
    TRyGenelCmp cmp;
    barcode::TStBarCode code;
    code.SetBarCodeType(barcode::TStBarCode::bcQRCode);
    code.SetCode(S("MİRLET 2026"));
    code.resize(150, 150);
    const QString text = cmp.StBarCodeToBase64(&code);
    const QStringList lines = text.split(S("\r\n"));
    ASSERT_GT(lines.size(), 1);
    // The last line is left out because it may be shorter than 76 characters.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76) << i;
    EXPECT_FALSE(lines.last().isEmpty());
    const QByteArray png = QByteArray::fromBase64(lines.join(QString()).toLatin1());
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_EQ(image.size(), QSize(150, 150));
    // An image comparison also looks at the pixel format, hence the conversion.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), code.ToImage());

    code.SetBarCodeType(barcode::TStBarCode::bcEAN_13);
    code.SetCode(S("86901234A6789"));
    try {
        cmp.StBarCodeToBase64(&code);
        ADD_FAILURE() << "no error";
    } catch (const barcode::EBarCodeError& e) {
        EXPECT_TRUE(e.Message().contains(S("yalnızca rakam"))) << e.Message().toStdString();
    }
    EXPECT_THROW(cmp.StBarCodeToBase64(&cmp), rtl::Exception);
}
