// The chart form's options on every chart kind: marks, colours, 3D, legend and axes; the full-screen view, the
// picture file and the options stored with a report.

#include "controls/RyCheckListBox.h"
#include "core/FileSearch.h"
#include "data/RYRXDBGrid.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrafikU.h"
#include "gridchart/RyGridGrfRapor.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Forms.h"

#include "GridChartTestSupport.h"
#include "support/BoxRecorder.h"
#include "support/ScopedSeam.h"
#include "support/TempProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <set>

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

namespace {

// The texts of the chart's scene (axis labels, titles, legend).
QStringList SahneYazilari(QChartView* view) {
    QStringList out;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible()) out << t->toPlainText();
    return out;
}

// Lets the chart lay itself out and let go of the items of removed series and axes.
void Bekle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Yerlesim(TRyGrafikF& f) {
    f.Chart1->resize(800, 600);
    f.Chart1->chart()->resize(QSizeF(800, 600));
    Bekle();
}

} // namespace

TEST(GrafikSecenek, ValueAxisWritesRoundStepsInTheLocalesNumbers) {
    const ScopedLocale tr(QLocale(QLocale::Turkish, QLocale::Turkey));
    SecenekFormu s;
    Yerlesim(s.f);
    const QStringList texts = SahneYazilari(s.f.Chart1);
    for (const char* label : {"0", "2.000", "4.000", "6.000", "8.000", "10.000"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(label)))
            << label << " in " << texts.join(QLatin1Char('|')).toStdString();
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(QLatin1Char('.')) && t.contains(QLatin1Char(','))) << t.toStdString();
}

TEST(GrafikSecenek, PiesOfSeveralSeriesAreTitledApartAndCentredWhenAlone) {
    SecenekFormu s;
    s.f.ComboBox_GrafikTuru->setCurrentIndex(TRyGrafikF::gtPasta);
    s.f.cbMarkVisible->setChecked(true);
    s.f.ComboBox_MarksStyle->setCurrentIndex(isEtiketYuzde);
    Yerlesim(s.f);
    QChart* chart = s.f.Chart1->chart();
    const QRectF plot = chart->plotArea();
    // The circle a pie is drawn in.
    auto daire = [&](int i) {
        auto* pie = qobject_cast<QPieSeries*>(s.f.FieldSeriesList()[size_t(i)]->Series);
        const double d = pie->pieSize() * std::min(plot.width(), plot.height());
        const QPointF c(plot.left() + pie->horizontalPosition() * plot.width(),
                        plot.top() + pie->verticalPosition() * plot.height());
        return QRectF(c - QPointF(d / 2, d / 2), QSizeF(d, d));
    };
    const TGrfCizim cizim = s.f.Katman->Cizim();
    // Each pie with its title, the marks of both apart from each other and from the other pie.
    QStringList titles;
    for (const TGrfYazi& y : cizim.Yazilar)
        if (y.Baslik) titles << y.Metin;
    EXPECT_EQ(titles, QStringList({"Tutar", "Maliyet"}));
    ASSERT_EQ(cizim.Isaretler.size(), 8u);
    for (size_t i = 0; i < cizim.Isaretler.size(); ++i) {
        const TGrfIsaret& m = cizim.Isaretler[i];
        EXPECT_FALSE(m.Kutu.intersects(daire(1 - m.Seri))) << m.Metin.toStdString();
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(m.Kutu.intersects(cizim.Isaretler[j].Kutu))
                << m.Metin.toStdString() << " / " << cizim.Isaretler[j].Metin.toStdString();
    }
    EXPECT_FALSE(daire(0).intersects(daire(1)));
    // One legend for both: the slices of the first pie.
    EXPECT_EQ(chart->legend()->markers().size(), 8);
    int shown = 0;
    for (QLegendMarker* m : chart->legend()->markers())
        shown += m->isVisible();
    EXPECT_EQ(shown, 4);

    // The first series hidden: the other pie in the middle, with its legend.
    s.f.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    QApplication::processEvents();
    EXPECT_NEAR(daire(1).center().x(), plot.center().x(), 1.0);
    shown = 0;
    for (QLegendMarker* m : chart->legend()->markers(s.f.FieldSeriesList()[1]->Series))
        shown += m->isVisible();
    EXPECT_EQ(shown, 4);
}

TEST(GrafikSecenek, MarksTextByStyle) {
    const TGrfVeri veri{{"Ankara", "Bursa", "Çorum", "İzmir"},
                        {{"Tutar", Qt::red, QString(), {1200, 800, 300, 9880.5}, {}, true},
                         {"Maliyet", Qt::green, "#,##0.00", {700, 650.5, 120, 4000}, {}, true}}};
    const struct {
        int stil, seri, nokta;
        const char* metin;
    } cases[] = {
        {isDeger, 0, 3, "9.880,5"},
        {isDeger, 1, 1, "650,50"}, // the value field's display format
        {isYuzde, 0, 3, "%81,12"},
        {isEtiket, 0, 3, "İzmir"},
        {isEtiketYuzde, 0, 2, "Çorum %2,46"},
        {isEtiketDeger, 1, 0, "Ankara 700,00"},
        {isAralik, 1, 2, "Çorum (Maliyet)"},
        {isToplamYuzde, 0, 3, "%55,98"}, // of every shown series' total
        {isEtiketToplamYuzde, 1, 3, "İzmir %22,66"},
        {isXDegeri, 1, 2, "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrfIsaretMetni(veri, c.stil, c.seri, c.nokta), QString::fromUtf8(c.metin)) << c.stil;
    // A hidden series leaves the total.
    TGrfVeri tek = veri;
    tek.Seriler[1].Gorunur = false;
    EXPECT_EQ(GrfIsaretMetni(tek, isToplamYuzde, 0, 3), QStringLiteral("%81,12"));
}

namespace {

// The (series, point) pairs a list of drawn things belongs to.
template <class T> std::set<std::pair<int, int>> Noktalar(const std::vector<T>& items) {
    std::set<std::pair<int, int>> out;
    for (const T& i : items)
        if (i.Seri >= 0 && i.Nokta >= 0) out.insert({i.Seri, i.Nokta});
    return out;
}

std::set<std::pair<int, int>> BeklenenNoktalar(std::initializer_list<int> seriler,
                                               std::initializer_list<int> noktalar) {
    std::set<std::pair<int, int>> out;
    for (int s : seriler)
        for (int n : noktalar)
            out.insert({s, n});
    return out;
}

} // namespace

// Every chart kind under every option: the chart series it is made of, the marks, the colours per point, axes,
// legend and the 3D drawing.
TEST(GrafikSecenek, EveryKindFollowsTheOptions) {
    const ScopedLocale tr(QLocale(QLocale::Turkish, QLocale::Turkey));
    const struct {
        int tur;
        const char* seri;
        // Points drawn one by one in colour when flat (line kinds colour their segments), and the points the 3D
        // drawing shows (a ribbon per segment).
        std::initializer_list<int> renkliDuz, boyut3;
    } turler[] = {
        {TRyGrafikF::gtCizgi, "QLineSeries", {0, 1, 2}, {0, 1, 2}},
        {TRyGrafikF::gtDikeyCubuk, "QBarSeries", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {TRyGrafikF::gtYatayCubuk, "QHorizontalBarSeries", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {TRyGrafikF::gtBolge, "QAreaSeries", {0, 1, 2}, {0, 1, 2, 3}},
        {TRyGrafikF::gtNokta, "QScatterSeries", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {TRyGrafikF::gtPasta, "QPieSeries", {}, {0, 1, 2, 3}},
        {TRyGrafikF::gtHizliCizgi, "QLineSeries", {0, 1, 2}, {0, 1, 2}},
        {TRyGrafikF::gtOk, "QLineSeries", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {TRyGrafikF::gtGantt, "QHorizontalBarSeries", {0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    SecenekFormu s;
    TRyGrafikF& f = s.f;
    Yerlesim(f);
    QChart* chart = f.Chart1->chart();
    const QFont font(QStringLiteral("Serif"), 13, QFont::Bold);
    {
        ScopedSeam color(vcl::SetColorDialogFunc, [](QColor& c) {
            c = QColor(250, 200, 40);
            return true;
        });
        ScopedSeam fontDialog(vcl::SetFontDialogFunc, [&](QFont& chosen, QColor& c) {
            chosen = font;
            c = QColor(0, 0, 128);
            return true;
        });
        f.btnMarksBackColor->click();
        f.btnMarksFont->click();
    }
    for (const auto& t : turler) {
        SCOPED_TRACE(t.seri + std::string(" ") + std::to_string(t.tur));
        f.CheckBox3D->setChecked(false);
        f.cbMarkVisible->setChecked(false);
        f.CheckBoxCokRenkli->setChecked(false);
        f.CheckBoxCizgi->setChecked(false);
        f.ComboBox_GrafikTuru->setCurrentIndex(t.tur);
        Bekle();
        EXPECT_STREQ(f.FieldSeriesList()[0]->Series->metaObject()->className(), t.seri);
        const bool pasta = t.tur == TRyGrafikF::gtPasta;
        EXPECT_TRUE(f.Katman->Cizim().Isaretler.empty());

        // Axes and legend.
        for (QAbstractAxis* a : chart->axes())
            EXPECT_TRUE(a->isVisible());
        EXPECT_EQ(chart->axes().isEmpty(), pasta);
        f.CheckBoxCizgi->setChecked(true);
        for (QAbstractAxis* a : chart->axes())
            EXPECT_FALSE(a->isVisible());
        f.CheckBoxCizgi->setChecked(false);
        f.ComboBox1->setCurrentIndex(0);
        EXPECT_EQ(chart->legend()->alignment(), Qt::AlignTop);
        f.ComboBox1->setCurrentIndex(3);
        EXPECT_EQ(chart->legend()->alignment(), Qt::AlignLeft);
        f.CheckBox1->setChecked(false);
        EXPECT_FALSE(chart->legend()->isVisible());
        f.CheckBox1->setChecked(true);

        // Marks: one per point of each series, by the style, in the chosen font and colours.
        f.cbMarkVisible->setChecked(true);
        for (int stil : {isDeger, isEtiketYuzde, isXDegeri}) {
            f.ComboBox_MarksStyle->setCurrentIndex(stil);
            const TGrfCizim c = f.Katman->Cizim();
            EXPECT_EQ(Noktalar(c.Isaretler), BeklenenNoktalar({0, 1}, {0, 1, 2, 3}));
            for (const TGrfIsaret& m : c.Isaretler)
                EXPECT_EQ(m.Metin, GrfIsaretMetni(f.CizimVerisi(), stil, m.Seri, m.Nokta));
        }
        const TGrfSecenekler o = f.CizimSecenekleri();
        EXPECT_EQ(o.IsaretZemin, QColor(250, 200, 40));
        EXPECT_EQ(o.IsaretFont, font);
        EXPECT_EQ(o.IsaretYazi, QColor(0, 0, 128));
        EXPECT_FALSE(o.IsaretSeffaf);
        f.cbMarksTransparent->setChecked(true);
        EXPECT_TRUE(f.CizimSecenekleri().IsaretSeffaf);
        f.cbMarksTransparent->setChecked(false);

        // Colour per point.
        f.CheckBoxCokRenkli->setChecked(true);
        const TGrfVeri veri = f.CizimVerisi();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(veri.Seriler[size_t(i)].Renkler,
                      (std::vector<QColor>{GrfPaletRengi(0), GrfPaletRengi(1), GrfPaletRengi(2), GrfPaletRengi(3)}));
        const TGrfCizim renkli = f.Katman->Cizim();
        std::set<std::pair<int, int>> boyali;
        for (const TGrfYuz& y : renkli.Yuzler)
            if (y.Seri >= 0 && y.Nokta >= 0 && y.Dolgu == GrfPaletRengi(y.Nokta)) boyali.insert({y.Seri, y.Nokta});
        EXPECT_EQ(boyali, BeklenenNoktalar({0, 1}, t.renkliDuz));
        if (pasta)
            for (int i = 0; i < 2; ++i) {
                const auto slices = qobject_cast<QPieSeries*>(f.FieldSeriesList()[size_t(i)]->Series)->slices();
                for (int r = 0; r < 4; ++r)
                    EXPECT_EQ(slices[r]->color(), GrfPaletRengi(r));
            }
        f.CheckBoxCokRenkli->setChecked(false);

        // 3D: the chart's own axes give way to the drawing, which shows every point of the shown series.
        f.CheckBox3D->setChecked(true);
        EXPECT_TRUE(f.ScrollBar1->isEnabled());
        EXPECT_TRUE(f.ScrollBar2->isEnabled());
        for (QAbstractAxis* a : chart->axes())
            EXPECT_FALSE(a->isVisible());
        const TGrfCizim c3 = f.Katman->Cizim();
        EXPECT_TRUE(c3.Zemin);
        EXPECT_EQ(Noktalar(c3.Yuzler), BeklenenNoktalar({0, 1}, t.boyut3));
        EXPECT_EQ(Noktalar(c3.Isaretler), BeklenenNoktalar({0, 1}, {0, 1, 2, 3}));
        // Walls and axis numbers unless the lines are hidden (a pie has none).
        EXPECT_EQ(c3.Duvarlar.empty(), pasta);
        f.CheckBoxCizgi->setChecked(true);
        EXPECT_TRUE(f.Katman->Cizim().Duvarlar.empty());
        f.CheckBoxCizgi->setChecked(false);
        // Depth, rotation (elevation of a pie) and the orthogonal view at the scroll bar's maximum.
        auto sekil = [&] {
            std::vector<QPolygonF> out;
            for (const TGrfYuz& y : f.Katman->Cizim().Yuzler)
                out.push_back(y.Kose);
            return out;
        };
        f.ScrollBar2->setValue(f.ScrollBar2->maximum());
        EXPECT_TRUE(f.CizimSecenekleri().Ortogonal);
        const auto orto = sekil();
        f.ScrollBar2->setValue(20);
        EXPECT_FALSE(f.CizimSecenekleri().Ortogonal);
        const auto aci20 = sekil();
        f.ScrollBar2->setValue(50);
        const auto aci50 = sekil();
        EXPECT_NE(orto, aci20);
        EXPECT_NE(aci20, aci50);
        f.ScrollBar1->setValue(40);
        EXPECT_NE(sekil(), aci50);
        f.ScrollBar1->setValue(15);
        f.ScrollBar2->setValue(f.ScrollBar2->maximum());
        // A hidden series is not drawn.
        f.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(Noktalar(f.Katman->Cizim().Yuzler), BeklenenNoktalar({0}, t.boyut3));
        EXPECT_EQ(Noktalar(f.Katman->Cizim().Isaretler), BeklenenNoktalar({0}, {0, 1, 2, 3}));
        f.CheckListBox1->item(1)->setCheckState(Qt::Checked);

        // 3D off: the flat chart as it was before 3D.
        f.CheckBox3D->setChecked(false);
        EXPECT_FALSE(f.ScrollBar1->isEnabled());
        Bekle();
        const QImage duz = f.GrafikResmi(QSize(640, 480));
        f.CheckBox3D->setChecked(true);
        f.ScrollBar2->setValue(30);
        f.ScrollBar1->setValue(60);
        f.CheckBox3D->setChecked(false);
        Bekle();
        EXPECT_EQ(f.GrafikResmi(QSize(640, 480)), duz);
        f.ScrollBar1->setValue(15);
        f.ScrollBar2->setValue(f.ScrollBar2->maximum());
    }
}

// The options are stored per report and grid when the form closes and read back by the next run: the checked
// series, the marks' colour and font and the 3D settings among them.
TEST(GrafikSecenek, StoredOptionsComeBackWithTheCheckedSeries) {
    TempProgramFolder home;
    general::TRyGenelCmp g;
    SecenekFormu kaynak;
    vcl::TForm host;
    host.SetName(QStringLiteral("SatisForm"));
    auto* grid = new data::TRYRXDBGrid(&host, &host);
    grid->SetName(QStringLiteral("Grid1"));
    db::TDataSource src;
    src.SetDataSet(&kaynak.ds);
    grid->SetDataSource(&src);
    auto calistir = [&](const std::function<void(TRyGrafikF&)>& kullanici) {
        TRyGridGrfRapor r;
        r.SetRyGenel = &g;
        r.RyGrid = grid;
        r.RaporAdi = QStringLiteral("Şubeler");
        r.SourceDS = &kaynak.ds;
        r.GroupField.GrupFieldName = QStringLiteral("SUBE");
        r.GroupField.SourceField = kaynak.ds.FieldByName("SUBE");
        for (const char* name : {"TUTAR", "MALIYET"}) {
            auto v = std::make_unique<TVeri>();
            v->FieldName = QString::fromLatin1(name);
            v->SourceField = kaynak.ds.FieldByName(v->FieldName);
            r.VerilerList.push_back(std::move(v));
        }
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* form) {
            auto* f = dynamic_cast<TRyGrafikF*>(form);
            ASSERT_NE(f, nullptr);
            kullanici(*f);
            form->SetModalResult(vcl::mrOk);
        });
        r.Onizleme(nullptr);
    };
    // The series are sorted by title: "MALIYET" first.
    calistir([](TRyGrafikF& f) {
        EXPECT_EQ(f.CheckListBox1->Ry_CheckedValues(), QStringLiteral("MALIYET,TUTAR,"));
        f.ComboBox_GrafikTuru->setCurrentIndex(TRyGrafikF::gtNokta);
        f.CheckBox3D->setChecked(true);
        f.ScrollBar1->setValue(35);
        f.ScrollBar2->setValue(40);
        f.cbMarkVisible->setChecked(true);
        ScopedSeam color(vcl::SetColorDialogFunc, [](QColor& c) {
            c = QColor(10, 200, 30);
            return true;
        });
        ScopedSeam font(vcl::SetFontDialogFunc, [](QFont& chosen, QColor& c) {
            chosen = QFont(QStringLiteral("Serif"), 15, QFont::Bold, true);
            c = QColor(128, 0, 0);
            return true;
        });
        f.btnMarksBackColor->click();
        f.btnMarksFont->click();
        f.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    });
    const QString file = g.IniDizini() + QStringLiteral("TForm_Grid1_Şubeler.ini");
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    calistir([](TRyGrafikF& f) {
        EXPECT_EQ(f.ComboBox_GrafikTuru->currentIndex(), TRyGrafikF::gtNokta);
        EXPECT_TRUE(f.CheckBox3D->isChecked());
        EXPECT_EQ(f.ScrollBar1->value(), 35);
        EXPECT_EQ(f.ScrollBar2->value(), 40);
        EXPECT_EQ(f.IsaretZemin(), QColor(10, 200, 30));
        EXPECT_EQ(f.IsaretFont(), QFont(QStringLiteral("Serif"), 15, QFont::Bold, true));
        EXPECT_EQ(f.IsaretYaziRengi(), QColor(128, 0, 0));
        EXPECT_EQ(f.CheckListBox1->Ry_CheckedValues(), QStringLiteral("TUTAR,"));
        const TGrfVeri veri = f.CizimVerisi();
        EXPECT_FALSE(veri.Seriler[0].Gorunur);
        EXPECT_TRUE(veri.Seriler[1].Gorunur);
        EXPECT_EQ(Noktalar(f.Katman->Cizim().Isaretler), BeklenenNoktalar({1}, {0, 1, 2, 3}));
    });
}

TEST(GrafikSecenek, SavedPictureGoesThroughTheFileDialog) {
    SecenekFormu s;
    QTemporaryDir dir;
    vcl::TFileDialogRequest asked;
    int calls = 0;
    QString answer = dir.filePath(QStringLiteral("grafik"));
    ScopedSeam dialog(vcl::SetFileDialogFunc, [&](const vcl::TFileDialogRequest& request, QString& fileName) {
        asked = request;
        ++calls;
        fileName = answer;
        return !answer.isEmpty();
    });
    s.f.Kaydet->trigger();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(asked.Save);
    EXPECT_EQ(asked.Filter, QStringLiteral("Bitmap|*.BMP"));
    QImage saved(dir.filePath(QStringLiteral("grafik.BMP")), "BMP");
    EXPECT_FALSE(saved.isNull());
    // Cancelled: nothing written.
    answer.clear();
    s.f.Kaydet->trigger();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("grafik.BMP")});
}

// A picture that cannot be written (its folder is gone) is not passed over: a click on "Kaydet" tells the user,
// through the translator, which file was not written.
TEST(GrafikSecenek, APictureThatCannotBeWrittenIsReported) {
    SecenekFormu s;
    s.f.show();
    QTemporaryDir dir;
    const QString lng = dir.filePath(QStringLiteral("english.lng"));
    {
        QFile f(lng);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("English\r\nDosya yaz\xc4\xb1lamad\xc4\xb1:=File not written:\r\n");
    }
    TempProgramFolder home;
    general::TRyGenelCmp g;
    core::TFileSearch fs;
    fs.SetFilename(lng);
    g.SetFileSearch(&fs);
    const QString answer = dir.filePath(QStringLiteral("silinen-klasor/grafik"));
    ScopedSeam dialog(vcl::SetFileDialogFunc, [&](const vcl::TFileDialogRequest&, QString& fileName) {
        fileName = answer;
        return true;
    });
    BoxRecorder boxes;
    QToolButton* button = nullptr;
    for (QToolButton* b : s.f.findChildren<QToolButton*>())
        if (b->isVisible() && b->defaultAction() == s.f.Kaydet) button = b;
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "File not written:\r\n" + QDir::toNativeSeparators(answer + ".BMP"));
    g.SetFileSearch(nullptr);
}

TEST(GrafikSecenek, PointsOfThe3DViewAnswerClicks) {
    SecenekFormu s;
    TRyGrafikF& f = s.f;
    f.show();
    f.CheckBox3D->setChecked(true);
    Bekle();
    // The middle of the largest face of Tutar's third bar (its front), on the screen.
    const TGrfCizim c = f.Katman->Cizim();
    QPointF at;
    double largest = 0;
    for (const TGrfYuz& y : c.Yuzler) {
        const QRectF box = y.Kose.boundingRect();
        if (y.Seri == 0 && y.Nokta == 2 && box.width() * box.height() > largest) {
            largest = box.width() * box.height();
            at = box.center();
        }
    }
    ASSERT_FALSE(at.isNull());
    const QPoint view = f.Chart1->mapFromScene(f.Katman->mapToScene(at));
    ScopedSeam color(vcl::SetColorDialogFunc, [](QColor& chosen) {
        chosen = QColor(20, 20, 220);
        return true;
    });
    QTest::mouseDClick(f.Chart1->viewport(), Qt::LeftButton, Qt::NoModifier, view);
    // Two series shown: the whole series takes the colour.
    EXPECT_EQ(f.CizimVerisi().Seriler[0].Renk, QColor(20, 20, 220));
    EXPECT_NE(f.CizimVerisi().Seriler[1].Renk, QColor(20, 20, 220));
}

namespace {

// A category as the reader sees it: without the characters that are not drawn.
QString Gorunen(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c.category() != QChar::Other_Format) out += c;
    return out;
}

} // namespace

// A group without a value and two groups showing the same text: every point keeps its own label, in its place.
TEST(GrafikSecenek, EveryPointKeepsItsOwnLabel) {
    data::TRyMemoryData ds;
    AddField<db::TStringField>(ds, "SUBE");
    AddField<db::TFloatField>(ds, "TUTAR");
    ds.Open();
    const char* subeler[] = {"Ankara", nullptr, "Bursa", "Ankara", "Çorum"};
    for (int i = 0; i < 5; ++i) {
        ds.Append();
        if (subeler[i]) ds.FieldByName("SUBE")->SetAsString(QString::fromUtf8(subeler[i]));
        ds.FieldByName("TUTAR")->SetAsFloat(10 * (i + 1));
        ds.Post();
    }
    TRyGrafikF f;
    f.GrafikAyarla(&ds, QStringLiteral("SUBE"), QStringLiteral("Satışlar"), {0x0000FF}, {QString()},
                   {QStringLiteral("Tutar")}, {QStringLiteral("TUTAR")});
    Yerlesim(f);
    const QStringList beklenen{"Ankara", "", "Bursa", "Ankara", "Çorum"};
    for (int tur : {TRyGrafikF::gtDikeyCubuk, TRyGrafikF::gtCizgi, TRyGrafikF::gtYatayCubuk, TRyGrafikF::gtGantt,
                    TRyGrafikF::gtOk}) {
        SCOPED_TRACE(tur);
        f.ComboBox_GrafikTuru->setCurrentIndex(tur);
        Bekle();
        QList<QAbstractAxis*> axes = f.Chart1->chart()->axes();
        QBarCategoryAxis* kategori = nullptr;
        for (QAbstractAxis* a : axes)
            if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) kategori = c;
        ASSERT_NE(kategori, nullptr);
        ASSERT_EQ(kategori->count(), 5);
        QStringList gorunen;
        for (const QString& c : kategori->categories())
            gorunen << Gorunen(c);
        // Gantt's axis runs upwards from the last point, so that the first is on top.
        if (tur == TRyGrafikF::gtGantt) std::reverse(gorunen.begin(), gorunen.end());
        EXPECT_EQ(gorunen, beklenen);
        // The axis spans every point.
        EXPECT_EQ(kategori->min(), kategori->at(0));
        EXPECT_EQ(kategori->max(), kategori->at(4));
        // The chart's own texts show each label.
        EXPECT_EQ(SahneYazilari(f.Chart1).filter(QStringLiteral("Ankara")).size(), 2);
    }
}

// Flat arrows: a line from point to point with a head at each point reached. Flat Gantt: each point a bar
// that starts where the one before it ended, the first point on top; the 3D Gantt alike.
TEST(GrafikSecenek, ArrowsHaveHeadsAndGanttBarsFollowOneAnother) {
    SecenekFormu s;
    TRyGrafikF& f = s.f;
    Yerlesim(f);
    QChart* chart = f.Chart1->chart();
    const TGrfVeri veri = f.CizimVerisi();

    f.ComboBox_GrafikTuru->setCurrentIndex(TRyGrafikF::gtOk);
    Bekle();
    std::set<std::pair<int, int>> basli;
    for (const TGrfYuz& y : f.Katman->Cizim().Yuzler) {
        if (!y.Kapali || y.Kose.size() != 3 || y.Seri < 0) continue;
        QAbstractSeries* seri = f.FieldSeriesList()[size_t(y.Seri)]->Series;
        const std::vector<double>& v = veri.Seriler[size_t(y.Seri)].Degerler;
        const QPointF hedef = chart->mapToPosition(QPointF(y.Nokta + 1, v[size_t(y.Nokta + 1)]), seri);
        const QPointF kaynak = chart->mapToPosition(QPointF(y.Nokta, v[size_t(y.Nokta)]), seri);
        // The tip is the corner nearest the point reached, beside it; the head points away from the start.
        QPointF uc = y.Kose[0];
        for (const QPointF& k : y.Kose)
            if (QLineF(k, hedef).length() < QLineF(uc, hedef).length()) uc = k;
        EXPECT_LT(QLineF(uc, hedef).length(), 8.0);
        EXPECT_GT(QLineF(uc, kaynak).length(), QLineF(y.Kose.boundingRect().center(), kaynak).length());
        EXPECT_EQ(y.Dolgu, veri.Seriler[size_t(y.Seri)].Renk);
        basli.insert({y.Seri, y.Nokta});
    }
    EXPECT_EQ(basli, BeklenenNoktalar({0, 1}, {0, 1, 2}));
    // A hidden series has no heads.
    f.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
    for (const TGrfYuz& y : f.Katman->Cizim().Yuzler)
        EXPECT_NE(y.Seri, 1);
    f.CheckListBox1->item(1)->setCheckState(Qt::Checked);

    f.ComboBox_GrafikTuru->setCurrentIndex(TRyGrafikF::gtGantt);
    Bekle();
    auto bars = [&](const TGrfCizim& c, int seri) {
        std::map<int, QRectF> out;
        for (const TGrfYuz& y : c.Yuzler)
            if (y.Seri == seri && y.Nokta >= 0) out[y.Nokta] = out[y.Nokta].united(y.Kose.boundingRect());
        return out;
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto b = bars(f.Katman->Cizim(), i);
        ASSERT_EQ(b.size(), 4u);
        QAbstractSeries* seri = f.FieldSeriesList()[size_t(i)]->Series;
        const std::vector<double>& v = veri.Seriler[size_t(i)].Degerler;
        EXPECT_NEAR(b.at(0).left(), chart->mapToPosition(QPointF(0, 0), seri).x(), 1.0);
        double toplam = 0;
        for (int r = 0; r < 4; ++r) {
            if (r > 0) {
                EXPECT_NEAR(b.at(r).left(), b.at(r - 1).right(), 1.0) << r;
                EXPECT_LT(b.at(r - 1).center().y(), b.at(r).center().y()) << r;
            }
            toplam += v[size_t(r)];
            EXPECT_NEAR(b.at(r).right(), chart->mapToPosition(QPointF(toplam, 0), seri).x(), 1.0) << r;
        }
    }
    // Clicks on a bar are the point's.
    f.show();
    Bekle();
    const auto b = bars(f.Katman->Cizim(), 0);
    ScopedSeam color(vcl::SetColorDialogFunc, [](QColor& chosen) {
        chosen = QColor(20, 20, 220);
        return true;
    });
    QTest::mouseDClick(f.Chart1->viewport(), Qt::LeftButton, Qt::NoModifier,
                       f.Chart1->mapFromScene(f.Katman->mapToScene(b.at(2).center())));
    EXPECT_EQ(f.CizimVerisi().Seriler[0].Renk, QColor(20, 20, 220));

    // In 3D too each bar starts further on, the first on top.
    f.CheckBox3D->setChecked(true);
    const auto b3 = bars(f.Katman->Cizim(), 0);
    ASSERT_EQ(b3.size(), 4u);
    for (int r = 1; r < 4; ++r) {
        EXPECT_GT(b3.at(r).left(), b3.at(r - 1).left() + 1) << r;
        EXPECT_LT(b3.at(r - 1).center().y(), b3.at(r).center().y()) << r;
    }
}

TEST(GrafikSecenek, ALegendOfMoreEntriesThanAScreenShowsIsLeftOff) {
    data::TRyMemoryData ds;
    AddField<db::TStringField>(ds, "SUBE");
    AddField<db::TFloatField>(ds, "TUTAR");
    ds.Open();
    for (const char* sube : {"Ankara", "Bursa"}) {
        ds.Append();
        ds.FieldByName("SUBE")->SetAsString(QString::fromUtf8(sube));
        ds.FieldByName("TUTAR")->SetAsFloat(10);
        ds.Post();
    }
    struct Case {
        int series;
        bool legend;
    };
    for (const Case c : {Case{200, true}, Case{201, false}}) {
        SCOPED_TRACE(c.series);
        TRyGrafikF f;
        QStringList titles, values;
        for (int i = 0; i < c.series; ++i) {
            titles << QStringLiteral("Tutar %1").arg(i);
            values << QStringLiteral("TUTAR");
        }
        f.GrafikAyarla(&ds, QStringLiteral("SUBE"), QStringLiteral("Satışlar"),
                       std::vector<vcl::TColor>(size_t(c.series), 0x0000FF), QStringList(), titles, values);
        ASSERT_TRUE(f.CheckBox1->isChecked());
        EXPECT_EQ(f.Chart1->chart()->legend()->isVisible(), c.legend);
        // Every series stays listed with its check box.
        EXPECT_EQ(f.CheckListBox1->count(), c.series);
        f.CheckBox1->setChecked(false);
        f.CheckBox1->setChecked(true);
        EXPECT_EQ(f.Chart1->chart()->legend()->isVisible(), c.legend);
    }
}
