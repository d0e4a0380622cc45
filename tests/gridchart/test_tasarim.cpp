// The chart report designer: defining, renaming, refusing and deleting named reports of a grid.

#include "data/RYRXDBGrid.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrfRaporTasarim.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Forms.h"

#include "GridChartTestSupport.h"
#include "support/TempProgramFolder.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace gridchart;

namespace {

struct Designer {
    TempProgramFolder home;
    general::TRyGenelCmp g;
    QStringList messages;
    int answer = vcl::mrYes;
    vcl::TForm form;
    data::TRyMemoryData ds;
    db::TDataSource src;
    data::TRYRXDBGrid* grid;
    TRyGrfRaporTasarim panel{&g};
    Designer() {
        g.SetOnMessageHook([this](bool& accept, general::TMesajHookType, const QString& text, int& result) {
            messages << text;
            result = answer;
            accept = true;
        });
        form.SetName(QStringLiteral("Form1"));
        AddField<db::TDateTimeField>(ds, "TARIH");
        AddField<db::TStringField>(ds, "SUBE");
        AddField<db::TFloatField>(ds, "TUTAR");
        ds.Open();
        src.SetDataSet(&ds);
        grid = new data::TRYRXDBGrid(&form, &form);
        grid->SetName(QStringLiteral("Grid1"));
        grid->SetDataSource(&src);
        panel.Grid = grid;
    }
    QByteArray File() {
        QFile f(panel.ChartSettingsFileName(grid));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The user's part in the designer: name, group field, analysis kind and value rows.
    void Acts(const QString& name, const QString& group, int kind, const QStringList& fields) {
        panel.PanelGoster = [=, this](vcl::TPanel* p, const QString&) {
            if (p != &panel) return int(vcl::mrCancel);
            panel.EditGrfAdi->setText(name);
            panel.ComboBoxYatayField->setCurrentIndex(panel.ComboBoxYatayField->findData(group));
            panel.ComboBoxAnlzTipi->setCurrentIndex(panel.ComboBoxAnlzTipi->findData(kind));
            while (panel.RYRXDBGrid1->rowCount() > 0)
                panel.RYRXDBGrid1->removeRow(0);
            for (const QString& f : fields) {
                panel.KayitEkle();
                auto* c = static_cast<QComboBox*>(panel.RYRXDBGrid1->cellWidget(panel.RYRXDBGrid1->rowCount() - 1, 0));
                c->setCurrentIndex(c->findData(f));
            }
            return panel.TamamKontrol() ? int(vcl::mrOk) : int(vcl::mrCancel);
        };
    }
};

} // namespace

TEST(GrfTasarim, NewReportsAreWrittenWithTheirAnalysisKind) {
    Designer d;
    EXPECT_TRUE(d.panel.ChartSettingsFileName(d.grid).endsWith(QStringLiteral("/Graphics/Form1_Grid1.ini")));
    // A date group offers the analysis kinds; a text group hides them and stores -1.
    d.Acts(QStringLiteral("Aylık Satış"), QStringLiteral("TARIH"), 2, {QStringLiteral("TUTAR")});
    d.panel.GrfEkleClick();
    d.Acts(QStringLiteral("Şubeler"), QStringLiteral("SUBE"), 2, {QStringLiteral("TUTAR")});
    d.panel.GrfEkleClick();
    const QString file = QString::fromLatin1(d.File());
    const QStringList lines = file.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << file.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[]"));
    EXPECT_TRUE(lines[1].contains(
        QRegularExpression(QStringLiteral("^Ayl.k Sat..=Ayl.k Sat..=TARIH,TUTAR=1=[0-9]+,,\\[ANALIZGUN\\]=2$"))))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QRegularExpression(QStringLiteral("=SUBE,TUTAR=1=[0-9]+,,\\[ANALIZGUN\\]=-1$"))))
        << lines[2].toStdString();
    EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join(QLatin1Char(0x7c)).toStdString();
}

TEST(GrfTasarim, ChecksRefuseWhatCannotBeSaved) {
    Designer d;
    d.Acts(QStringLiteral("Rapor"), QStringLiteral("SUBE"), -1, {QStringLiteral("TUTAR")});
    d.panel.GrfEkleClick();
    const QByteArray saved = d.File();
    struct Case {
        const char* name;
        const char* group;
        QStringList fields;
        const char* message;
    };
    const Case cases[] = {
        {"  ", "SUBE", {"TUTAR"}, "Eksik/Geçersiz bilgi girişi : Grafik Rapor Adı"},
        {"Yeni", "", {"TUTAR"}, "Eksik/Geçersiz bilgi girişi : Gruplanacak Veri Alanı"},
        {"Yeni", "SUBE", {}, "En az 1 veri alanı giriniz."},
        {"Yeni", "SUBE", {""}, "Veri alanını seçiniz."},
        // another report's name in another letter case
        {"rapor", "SUBE", {"TUTAR"}, "Bu isimde bir rapor mevcut.\r\nLütfen rapor adını değiştirin."},
    };
    for (const Case& c : cases) {
        d.messages.clear();
        d.Acts(QString::fromUtf8(c.name), QString::fromLatin1(c.group), -1, c.fields);
        d.panel.GrfEkleClick();
        EXPECT_EQ(d.messages, QStringList{QString::fromUtf8(c.message)}) << c.name;
        EXPECT_EQ(d.File(), saved) << c.name;
    }
}

TEST(GrfTasarim, SavedReportsAreRenamedAndDeleted) {
    Designer d;
    d.Acts(QStringLiteral("Rapor"), QStringLiteral("SUBE"), -1, {QStringLiteral("TUTAR")});
    d.panel.GrfEkleClick();
    // Changing the saved report under its own name is accepted; a new name replaces the old key.
    auto pick = [&](const QString& name, const std::function<int(vcl::TPanel*)>& design) {
        d.panel.PanelGoster = [&, name, design](vcl::TPanel* p, const QString&) {
            if (p == d.panel.PanelGrfRapor) {
                d.panel.ListBoxRaporlar->setCurrentItem(d.panel.ListBoxRaporlar->findItems(name, Qt::MatchExactly)[0]);
                return int(vcl::mrOk);
            }
            return design(p);
        };
    };
    pick(QStringLiteral("Rapor"), [&](vcl::TPanel*) {
        EXPECT_EQ(d.panel.EditGrfAdi->text(), QStringLiteral("Rapor"));
        EXPECT_EQ(d.panel.RYRXDBGrid1->rowCount(), 1);
        d.panel.EditGrfAdi->setText(QStringLiteral("RAPOR"));
        return d.panel.TamamKontrol() ? int(vcl::mrOk) : int(vcl::mrCancel);
    });
    d.panel.GrfOnizlemeClick(TRyGrfRaporTasarim::kTasarla);
    EXPECT_TRUE(d.File().startsWith("[]\r\nRAPOR=RAPOR=SUBE,TUTAR=1=")) << d.File().toStdString();
    EXPECT_FALSE(d.File().contains("Rapor="));

    pick(QStringLiteral("RAPOR"), [](vcl::TPanel*) { return int(vcl::mrCancel); });
    d.answer = vcl::mrNo;
    d.panel.GrfOnizlemeClick(TRyGrfRaporTasarim::kSil);
    EXPECT_TRUE(d.File().contains("RAPOR="));
    d.answer = vcl::mrYes;
    d.panel.GrfOnizlemeClick(TRyGrfRaporTasarim::kSil);
    EXPECT_EQ(d.File(), QByteArray("[]\r\n"));
    d.messages.clear();
    d.panel.GrfOnizlemeClick(TRyGrfRaporTasarim::kOnizleme);
    EXPECT_EQ(d.messages, QStringList{QStringLiteral("Kayıtlı grafik rapor yok")});
}

TEST(GrfTasarim, TheGridMenuReachesTheCommandsThroughTheGridsServices) {
    Designer d;
    gridchart::InstallGridChartReport();
    ASSERT_TRUE(bool(data::TRYRXDBGrid::Services().GrafikRaporu));
    d.grid->SetRyGenel1(&d.g);
    data::TRYRXDBGrid::Services().GrafikRaporu(d.grid, 1);
    EXPECT_EQ(d.messages, QStringList{QStringLiteral("Kayıtlı grafik rapor yok")});
}
