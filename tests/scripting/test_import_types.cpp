// Types that both a recorded class and a standard import declare (TAlign, TAlignment...) are one type to scripts:
// their constants set the properties of recorded and imported controls alike.

#include "LibraryHost.h"
#include "controls/RySmartTabs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>

TEST(ImportTypes, EnumerationsDeclaredTwiceAreOneType) {
    libtest::OfferControlClasses();
    libtest::LibraryHost h;
    vcl::TForm form;
    auto* tabs = new controls::TRySmartTabs(&form, &form);
    auto* label = new vcl::TLabel(&form, &form);
    auto* button = new vcl::TButton(&form, &form);
    h.host.AddVariableObject(QStringLiteral("Tabs"), QStringLiteral("TRySmartTabs"), tabs);
    h.host.AddVariableObject(QStringLiteral("Lbl"), QStringLiteral("TLabel"), label);
    h.host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    EXPECT_EQ(h.run(QStringLiteral("var A: TAlign;"),
                    QStringLiteral("Tabs.Align := alBottom; Btn.Align := alTop; A := Tabs.Align; Btn.Align := A;\n"
                                   "Lbl.Alignment := taCenter;\n"
                                   "if (Btn.Align = alBottom) and (Lbl.Alignment = taCenter) then Print('ok');")),
              QStringList{QStringLiteral("ok")});
    EXPECT_EQ(tabs->property("Align").toInt(), vcl::alBottom);
    EXPECT_EQ(button->property("Align").toInt(), vcl::alBottom);
    EXPECT_EQ(label->property("Alignment").toInt(), vcl::taCenter);
}
