// The chart form's options on every chart kind: marks, colours, 3D, legend and axes; the full-screen view, the
// picture file and the options stored with a report.

#include "controls/RyCheckListBox.h"
#include "data/RyMemoryData.h"
#include "gridchart/RyGrafikU.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Forms.h"

#include "GridChartTestSupport.h"
#include "support/ScopedSeam.h"

#include <QAction>
#include <QChartView>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridchart;

namespace {

// Branches with sales and costs: the form shows two series of four points.
struct SecenekFormu {
    data::TRyMemoryData ds;
    TRyGrafikF f;
    SecenekFormu() {
        AddField<db::TStringField>(ds, "SUBE");
        AddField<db::TFloatField>(ds, "TUTAR");
        AddField<db::TFloatField>(ds, "MALIYET");
        ds.Open();
        const struct {
            const char* sube;
            double tutar, maliyet;
        } rows[] = {{"Ankara", 1200, 700}, {"Bursa", 800, 650.5}, {"Çorum", 300, 120}, {"İzmir", 9880.5, 4000}};
        for (const auto& r : rows) {
            ds.Append();
            ds.FieldByName("SUBE")->SetAsString(QString::fromUtf8(r.sube));
            ds.FieldByName("TUTAR")->SetAsFloat(r.tutar);
            ds.FieldByName("MALIYET")->SetAsFloat(r.maliyet);
            ds.Post();
        }
        f.GrafikAyarla(&ds, QStringLiteral("SUBE"), QStringLiteral("Satışlar"), {0x0000FF, 0x00A000},
                       {QString(), QStringLiteral("#,##0.00")}, {QStringLiteral("Tutar"), QStringLiteral("Maliyet")},
                       {QStringLiteral("TUTAR"), QStringLiteral("MALIYET")});
        f.resize(1000, 700);
    }
};

} // namespace

TEST(GrafikSecenek, FullScreenClosesWithEscAndGivesTheChartBack) {
    SecenekFormu s;
    QWidget* home = s.f.PanelGrf->parentWidget();
    QWidget* shownIn = nullptr;
    int result = -1;
    ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* full) {
        shownIn = s.f.PanelGrf->window();
        full->show();
        // Esc where the user's focus is: on the chart.
        QTest::keyClick(s.f.Chart1, Qt::Key_Escape);
        result = full->ModalResult();
    });
    s.f.TamEkran->trigger();
    EXPECT_NE(shownIn, &s.f);
    EXPECT_EQ(result, vcl::mrCancel);
    EXPECT_EQ(s.f.PanelGrf->parentWidget(), home);
}
