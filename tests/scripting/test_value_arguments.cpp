// A script's object where the C++ side takes a value: a font (a control's, a canvas's, or one the script made)
// arrives as the font it shows, in a method's parameter and in SetPropValue; any other object is refused with an
// error the script can catch, for a font as for a colour, and is never taken as the default value.

#include "LibraryHost.h"
#include "general/RyGenelU_Text.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QSet>
#include <gtest/gtest.h>

using libtest::LibraryHost;

namespace {

const QString kText = QStringLiteral("C:\\Mirlet\\Raporlar\\Yillik\\Satis_Ozeti_2024.txt");

QFont FontOfSize(int points) {
    QFont f;
    f.setPointSize(points);
    return f;
}

} // namespace

TEST(ValueArguments, AScriptFontArrivesAsTheFontItShows) {
    LibraryHost h;
    vcl::TForm form;
    auto* small = new vcl::TButton(&form, &form);
    auto* large = new vcl::TButton(&form, &form);
    small->setFont(FontOfSize(8));
    large->setFont(FontOfSize(24));
    h.host.AddVariableObject(QStringLiteral("Kucuk"), QStringLiteral("TButton"), small);
    h.host.AddVariableObject(QStringLiteral("Buyuk"), QStringLiteral("TButton"), large);
    // a width at which the two fonts and the default one cut the text each in its own way
    int width = 0;
    for (int w = 60; w < 1200 && !width; w += 10) {
        const QSet<QString> cut{general::ops::GetEllipsisString(FontOfSize(8), kText, w),
                                general::ops::GetEllipsisString(FontOfSize(24), kText, w),
                                general::ops::GetEllipsisString(QFont(), kText, w)};
        if (cut.size() == 3) width = w;
    }
    ASSERT_NE(width, 0);
    const QString call = QStringLiteral("Print(G.GetEllipsisString(%1, '%2', %3));\n");
    const QStringList out = h.run(
        QStringLiteral("var B: TBitmap; F: TFont;"),
        call.arg(QStringLiteral("Kucuk.Font"), kText).arg(width) +
            call.arg(QStringLiteral("Buyuk.Font"), kText).arg(width) +
            QStringLiteral("B := TBitmap.Create; B.Canvas.Font.Size := 24;\n") +
            call.arg(QStringLiteral("B.Canvas.Font"), kText).arg(width) + QStringLiteral("B.Free;\n") +
            QStringLiteral("F := TFont.Create; F.Size := 24;\n") + call.arg(QStringLiteral("F"), kText).arg(width) +
            QStringLiteral("F.Size := 12; Kucuk.Font := F; F.Free; Print(IntToStr(Kucuk.Font.Size));\n") +
            QStringLiteral("SetPropValue(Kucuk, 'Font', Buyuk.Font); Print(IntToStr(Kucuk.Font.Size));"));
    const QString smallText = general::ops::GetEllipsisString(FontOfSize(8), kText, width);
    const QString largeText = general::ops::GetEllipsisString(FontOfSize(24), kText, width);
    EXPECT_EQ(out,
              (QStringList{smallText, largeText, largeText, largeText, QStringLiteral("12"), QStringLiteral("24")}));
}

TEST(ValueArguments, AnyOtherObjectIsRefusedWithAnErrorTheScriptCatches) {
    LibraryHost h;
    vcl::TForm form;
    auto* button = new vcl::TButton(&form, &form);
    h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    const QString guarded =
        QStringLiteral("try %1; Print('taken'); except on E: Exception do Print(E.Message); end;\n");
    const QString refused = QStringLiteral("Script Hatası :\r\nInvalid class typecast");
    EXPECT_EQ(h.run(QString(), guarded.arg(QStringLiteral("G.GetEllipsisString(Btn, 'abc', 50)")) +
                                   guarded.arg(QStringLiteral("SetPropValue(Btn, 'Font', G)")) +
                                   guarded.arg(QStringLiteral("SetPropValue(Btn, 'Color', Btn.Font)"))),
              (QStringList{refused, refused, refused}));
}
