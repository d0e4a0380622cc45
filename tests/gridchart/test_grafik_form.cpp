// The chart form: series per value field, the result table on the second page, printing to PDF and the chart
// placed inside another control.

#include "controls/RyCheckListBox.h"
#include "core/FileSearch.h"
#include "data/RYRXDBGrid.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrafikU.h"
#include "gridchart/RyGridGrfRapor.h"
#include "platform/db/Column.h"
#include "platform/db/DBGridColumns.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Forms.h"

#include "GridChartTestSupport.h"
#include "support/Forked.h"
#include "support/TempProgramFolder.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace gridchart;

namespace {

// SUBE (text), TUTAR and ADET (numbers).
struct Kaynak {
    data::TRyMemoryData ds;
    Kaynak() {
        AddField<db::TStringField>(ds, "SUBE");
        AddField<db::TFloatField>(ds, "TUTAR");
        AddField<db::TIntegerField>(ds, "ADET");
        ds.Open();
        const struct {
            const char* sube;
            double tutar;
            int adet;
        } rows[] = {{"Ankara", 120, 3}, {"İzmir", 80, 5}, {"Ankara", 30, 1}, {"Bursa", 55, 4}};
        for (const auto& r : rows) {
            ds.Append();
            ds.FieldByName("SUBE")->SetAsString(QString::fromUtf8(r.sube));
            ds.FieldByName("TUTAR")->SetAsFloat(r.tutar);
            ds.FieldByName("ADET")->SetAsInteger(r.adet);
            ds.Post();
        }
    }
};

// Pixels of a colour (within a small tolerance) in a picture.
int Count(const QImage& image, QColor color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 8 && std::abs(c.green() - color.green()) < 8 &&
                std::abs(c.blue() - color.blue()) < 8)
                ++n;
        }
    return n;
}

void DefineReport(TRyGridGrfRapor& r, db::TDataSet* ds) {
    r.SourceDS = ds;
    r.GroupField.GrupFieldName = QStringLiteral("SUBE");
    r.GroupField.SourceField = ds->FieldByName("SUBE");
    r.AnalizTipi = -1;
    const std::pair<const char*, int> values[] = {{"TUTAR", 0x0000FF}, {"ADET", 0x00A000}}; // red, green
    for (const auto& [name, color] : values) {
        auto v = std::make_unique<TVeri>();
        v->FieldName = QString::fromLatin1(name);
        v->SourceField = ds->FieldByName(v->FieldName);
        v->Color = color;
        v->Islem_Turu = 1;
        r.VerilerList.push_back(std::move(v));
    }
}

// A host form with the control an embedded chart goes into.
struct Yer {
    vcl::TForm host;
    QWidget* place = new QWidget(&host);
    Yer() {
        host.SetName(QStringLiteral("HostForm"));
        place->setObjectName(QStringLiteral("PanelGrafik"));
    }
    // The control filling the host, shown.
    void Goster() {
        (new QVBoxLayout(&host))->addWidget(place);
        host.resize(800, 600);
        host.show();
    }
};

// The series as the chart draws them: "title=value,value..." per series.
QString Points(const TRyGrafikF& f) {
    QStringList series;
    for (const TGrfSeri& s : f.CizimVerisi().Seriler) {
        QStringList values;
        for (double v : s.Degerler)
            values << QString::number(v);
        series << s.Baslik + QLatin1Char('=') + values.join(QLatin1Char(','));
    }
    return series.join(QLatin1Char(' '));
}

// A right click on the chart, then the next chart kind chosen with the arrow key: both draw the data again.
QString RedrawnByTheUser(TRyGrafikF& f) {
    QTest::mouseClick(f.Chart1->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    const QString clicked = Points(f);
    f.ComboBox_GrafikTuru->setFocus();
    QTest::keyClick(f.ComboBox_GrafikTuru, Qt::Key_Down);
    return clicked + QStringLiteral(" / ") + f.ComboBox_GrafikTuru->currentText() + QStringLiteral(": ") + Points(f);
}

} // namespace

TEST(GrafikForm, ModalRunShowsOneSeriesPerValueAndPrintsOnePage) {
    TempProgramFolder home;
    general::TRyGenelCmp g;
    Kaynak k;
    TRyGridGrfRapor r;
    r.SetRyGenel = &g;
    DefineReport(r, &k.ds);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("grafik.pdf");
    QImage picture;
    QStringList series, gridTitles;
    int rows = 0;
    // The user prints in landscape from the drop-down menu, then closes the form.
    const vcl::TShowModalFunc old = vcl::SetShowModalFunc([&](vcl::TForm* form) {
        auto* f = dynamic_cast<TRyGrafikF*>(form);
        ASSERT_NE(f, nullptr);
        for (const auto& s : f->FieldSeriesList())
            series << QStringLiteral("%1:%2:%3").arg(s->FieldName, s->BarSet->label()).arg(s->BarSet->count());
        rows = f->RYRXDBGrid1->DataSource()->DataSet()->RecordCount();
        for (int i = 0; i < f->RYRXDBGrid1->Columns().Count(); ++i)
            gridTitles << f->RYRXDBGrid1->Columns().Items(i)->Title().Caption();
        TRyGrafikF::PrinterHazirla() = [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
        };
        QMenu* menu = f->findChild<QMenu*>(QStringLiteral("PopupMenuYazdir"));
        ASSERT_NE(menu, nullptr);
        menu->actions().at(0)->trigger(); // "Yatay Yazdır"
        TRyGrafikF::PrinterHazirla() = nullptr;
        picture = f->GrafikResmi(QSize(600, 400));
        form->SetModalResult(vcl::mrOk);
    });
    r.Onizleme(nullptr);
    vcl::SetShowModalFunc(old);

    // Series sorted by caption, each with one point per group.
    EXPECT_EQ(series, QStringList({"ADET:ADET:3", "TUTAR:TUTAR:3"}));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(gridTitles, QStringList({"SUBE", "TUTAR", "ADET"}));
    // The form and the table live for one run.
    EXPECT_EQ(r.GrafikForm(), nullptr);
    EXPECT_EQ(r.DescDs(), nullptr);

    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    // The chart is drawn: bars in both series' colours.
    EXPECT_GT(Count(picture, QColor(255, 0, 0)), 500);
    EXPECT_GT(Count(picture, QColor(0, 160, 0)), 100);
}

TEST(GrafikForm, EmbeddedChartGoesIntoTheControlAndStaysUntilTheReportIsFreed) {
    TempProgramFolder home;
    general::TRyGenelCmp g;
    Kaynak k;
    Yer yer;
    QWidget* place = yer.place;
    place->resize(500, 300);
    QPointer<TRyGrafikF> form;
    {
        TRyGridGrfRapor r;
        r.SetRyGenel = &g;
        DefineReport(r, &k.ds);
        r.Onizleme(place);
        form = r.GrafikForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->MainPanel->parentWidget(), place);
        EXPECT_TRUE(form->PanelHeader->isVisibleTo(place));
        EXPECT_FALSE(form->Kapat->isEnabled());
        EXPECT_TRUE(form->PageControlData->tabBar()->isHidden());
        // The panel's header carries the second tool bar, without "Kapat".
        QList<QAction*> shown;
        for (QToolButton* b : form->PanelHeader->findChildren<QToolButton*>())
            if (b->isVisibleTo(place) && b->defaultAction()) shown << b->defaultAction();
        EXPECT_EQ(shown, (QList<QAction*>{form->Kaydet, form->TamEkran, form->GrafikYaz, form->SecenekGoster}));
        // The caller runs the report.
        EXPECT_TRUE(form->FieldSeriesList().empty());
        r.Filtrele();
        EXPECT_EQ(form->FieldSeriesList().size(), 2u);
        EXPECT_EQ(form->StorageFile(), g.IniDizini() + QStringLiteral("TForm_PanelGrafik.ini"));
        // The options are stored when the report goes.
        form->ComboBox_GrafikTuru->setCurrentIndex(TRyGrafikF::gtCizgi);
    }
    EXPECT_FALSE(form);
    EXPECT_TRUE(QFile::exists(g.IniDizini() + QStringLiteral("TForm_PanelGrafik.ini")));
}

TEST(GrafikForm, PointsAnswerClicksColoursAndTheWheel) {
    Kaynak k;
    TRyGridGrfRapor r;
    DefineReport(r, &k.ds);
    data::TRyMemoryData* table = r.SonucOlustur();
    ASSERT_NE(table, nullptr);
    TRyGrafikF f;
    f.GrafikAyarla(table, r.EtiketAlani(), QStringLiteral("Satışlar"), {0x0000FF, 0x00A000}, {QString(), QString()},
                   {QStringLiteral("Tutar"), QStringLiteral("Adet")},
                   {QStringLiteral("TUTAR"), QStringLiteral("ADET")});
    f.resize(800, 600);
    f.show();
    TFieldSeries* tutar = f.FindFieldSeries(QStringLiteral("tutar"));
    ASSERT_NE(tutar, nullptr);
    EXPECT_EQ(f.FindFieldSeries(QStringLiteral("YOK")), nullptr);
    EXPECT_EQ(f.NoktaTikla(tutar, 0), QStringLiteral("Tutar\nAnkara = 150"));
    EXPECT_EQ(f.NoktaTikla(tutar, 9), QString());

    // Two series shown: the colour goes to the whole series; one shown: to the clicked point only.
    const vcl::TColorDialogFunc old = vcl::SetColorDialogFunc([](QColor& c) {
        c = QColor(0, 0, 200);
        return true;
    });
    f.NoktaTikla(tutar, 1);
    f.NoktaCiftTikla();
    EXPECT_EQ(tutar->BarSet->color(), QColor(0, 0, 200));
    f.CheckListBox1->item(1)->setCheckState(Qt::Unchecked); // "Adet"
    TFieldSeries* again = f.FindFieldSeries(QStringLiteral("TUTAR"));
    f.NoktaTikla(again, 2);
    vcl::SetColorDialogFunc([](QColor& c) {
        c = QColor(200, 0, 0);
        return true;
    });
    f.NoktaCiftTikla();
    vcl::SetColorDialogFunc(old);
    // The third bar alone is painted over in the new colour.
    const TGrfVeri veri = f.CizimVerisi();
    EXPECT_EQ(veri.Seriler[0].Renkler, (std::vector<QColor>{QColor(0, 0, 200), QColor(0, 0, 200), QColor(200, 0, 0)}));
    EXPECT_EQ(again->BarSet->color(), QColor(0, 0, 200));
    EXPECT_GT(Count(f.GrafikResmi(QSize(600, 400)), QColor(200, 0, 0)), 300);

    // The wheel zooms in; the right button undoes it.
    QApplication::processEvents();
    const QRectF before = f.Chart1->chart()->plotArea();
    auto* axis = qobject_cast<QValueAxis*>(f.Chart1->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    const double max = axis->max();
    QWheelEvent wheel(QPointF(200, 200), f.Chart1->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.Chart1->viewport(), &wheel);
    EXPECT_LT(axis->max(), max);
    QTest::mouseClick(f.Chart1->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
    axis = qobject_cast<QValueAxis*>(f.Chart1->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_DOUBLE_EQ(axis->max(), max);
    EXPECT_EQ(f.Chart1->chart()->plotArea().size(), before.size());
}

// The chart inside another form: the host form freed before the report, or after it; the chart's options are
// kept either way.
TEST(GrafikForm, EmbeddedChartIsFreedCleanlyInEitherOrder) {
    TempProgramFolder home;
    general::TRyGenelCmp g;
    Kaynak k;
    const QString file = g.IniDizini() + QStringLiteral("TForm_PanelGrafik.ini");
    for (const bool hostFirst : {true, false}) {
        SCOPED_TRACE(hostFirst ? "host first" : "report first");
        QFile::remove(file);
        auto host = std::make_unique<vcl::TForm>();
        host->SetName(QStringLiteral("HostForm"));
        auto* place = new QWidget(host.get());
        place->setObjectName(QStringLiteral("PanelGrafik"));
        auto r = std::make_unique<TRyGridGrfRapor>();
        r->SetRyGenel = &g;
        DefineReport(*r, &k.ds);
        r->Onizleme(place);
        r->Filtrele();
        QPointer<TRyGrafikF> form = r->GrafikForm();
        ASSERT_TRUE(form);
        const int kind = hostFirst ? TRyGrafikF::gtNokta : TRyGrafikF::gtBolge;
        form->ComboBox_GrafikTuru->setCurrentIndex(kind);
        if (hostFirst) {
            host.reset();
            r.reset();
        } else {
            r.reset();
            host.reset();
        }
        EXPECT_FALSE(form);
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(
            rtl::TMemIniFile(file).ReadInteger(QStringLiteral("TRyGrafikF"), QStringLiteral("ComboBox_GrafikTuru"), -1),
            kind);
    }
}

// In another language, the options' captions that the language file has no line for lose their accelerator mark,
// as the chart form shows them.
TEST(GrafikForm, CaptionsWithoutALineLoseTheirAcceleratorInAnotherLanguage) {
    TempProgramFolder home;
    QTemporaryDir dir;
    const QString lng = dir.filePath(QStringLiteral("english.lng"));
    {
        QFile f(lng);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("English\r\nGrafik Türü=Chart type\r\nKonum=Position\r\n").toUtf8());
    }
    core::TFileSearch fs;
    fs.SetFilename(lng);
    general::TRyGenelCmp g;
    g.SetFileSearch(&fs);
    Kaynak k;
    TRyGridGrfRapor r;
    r.SetRyGenel = &g;
    DefineReport(r, &k.ds);
    QStringList shown;
    const vcl::TShowModalFunc old = vcl::SetShowModalFunc([&](vcl::TForm* form) {
        auto* f = dynamic_cast<TRyGrafikF*>(form);
        ASSERT_NE(f, nullptr);
        auto* rows = qobject_cast<QFormLayout*>(f->ScrollBar2->parentWidget()->layout());
        ASSERT_NE(rows, nullptr);
        for (QWidget* field : std::initializer_list<QWidget*>{f->ComboBox_GrafikTuru, f->ScrollBar2, f->ComboBox1})
            shown << qobject_cast<QLabel*>(rows->labelForField(field))->text();
        shown << f->CheckBox1->text();
        form->SetModalResult(vcl::mrOk);
    });
    r.Onizleme(nullptr);
    vcl::SetShowModalFunc(old);
    EXPECT_EQ(shown, QStringList({"Chart type", "Rota", "Position", QString::fromUtf8(" Dağılım Tablosunu Göster")}));
}

// Made, the form is maximised and sized by the general component for its display kind; shown, it offers the
// system menu and the maximise button only.
TEST(GrafikForm, SizedWhenMadeAndOnlyTheSystemMenuAndMaximiseWhenShown) {
    general::TRyGenelCmp g;
    ASSERT_EQ(general::DefaultGenelCmp(), &g);
    g.FormGosterimTipi = general::rfgtSigdir;
    std::vector<std::pair<vcl::TForm*, int>> sized;
    g.OnFormBoyutlandir = [&](vcl::TForm* form, general::TRyFormGosterimTipi kind, bool) {
        sized.emplace_back(form, int(kind));
    };
    TRyGrafikF f;
    EXPECT_EQ(sized, (std::vector<std::pair<vcl::TForm*, int>>{{&f, int(general::rfgtSigdir)}}));
    EXPECT_TRUE(f.windowState().testFlag(Qt::WindowMaximized));
    f.show();
    EXPECT_EQ(f.BorderIcons().toInt(), vcl::TBorderIcons(vcl::biSystemMenu | vcl::biMaximize).toInt());
    const Qt::WindowFlags flags = f.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(sized.size(), 1u);
}

// The series are ordered by their captions in Turkish order ("Ürün" before "Vergi").
TEST(GrafikForm, SeriesFollowTheTurkishOrderOfTheirCaptions) {
    const ScopedLocale tr(QLocale(QLocale::Turkish, QLocale::Turkey));
    data::TRyMemoryData ds;
    AddField<db::TStringField>(ds, "SUBE");
    for (const char* name : {"VERGI", "URUN", "ADET", "ISKONTO"})
        AddField<db::TFloatField>(ds, name);
    ds.Open();
    ds.Append();
    ds.FieldByName("SUBE")->SetAsString(QStringLiteral("Ankara"));
    ds.Post();
    db::TDataSource src;
    src.SetDataSet(&ds);
    vcl::TForm host;
    auto* grid = new data::TRYRXDBGrid(&host, &host);
    grid->SetName(QStringLiteral("Grid1"));
    grid->SetDataSource(&src);
    const std::pair<const char*, const char*> captions[] = {
        {"VERGI", "Vergi"}, {"URUN", "Ürün"}, {"ADET", "adet"}, {"ISKONTO", "İskonto"}};
    for (const auto& [field, caption] : captions)
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (grid->Columns().Items(i)->FieldName() == QLatin1String(field))
                grid->Columns().Items(i)->Title().SetCaption(QString::fromUtf8(caption));
    auto* place = new QWidget(&host);
    TRyGridGrfRapor r;
    r.RyGrid = grid;
    r.SourceDS = &ds;
    r.GroupField.GrupFieldName = QStringLiteral("SUBE");
    r.GroupField.SourceField = ds.FieldByName("SUBE");
    for (const auto& c : captions) {
        auto v = std::make_unique<TVeri>();
        v->FieldName = QString::fromLatin1(c.first);
        v->SourceField = ds.FieldByName(v->FieldName);
        r.VerilerList.push_back(std::move(v));
    }
    r.Onizleme(place);
    EXPECT_EQ(r.Titles, QStringList({"adet", "İskonto", "Ürün", "Vergi"}));
    EXPECT_EQ(r.Values, QStringList({"ADET", "ISKONTO", "URUN", "VERGI"}));
}

// The embedded chart after a Filtrele that fails (the definition names a field the data set no longer has): the
// report keeps the result the chart shows, so a right click and a change of the chart kind draw it again. A table
// that goes while the form shows it leaves the form nothing to draw. Each in a child: freed memory may crash.
TEST(GrafikForm, TheChartKeepsWhatItDrawsWhenItsTableCannotBeRebuiltOrGoes) {
    const ForkedResult failed = RunForked([]() -> QString {
        TempProgramFolder home;
        general::TRyGenelCmp g;
        Kaynak k;
        Yer yer;
        yer.Goster();
        TRyGridGrfRapor r;
        r.SetRyGenel = &g;
        DefineReport(r, &k.ds);
        r.Onizleme(yer.place);
        r.Filtrele();
        TRyGrafikF* f = r.GrafikForm();
        QString out = Points(*f);
        auto gone = std::make_unique<TVeri>();
        gone->FieldName = QStringLiteral("SILINMIS");
        r.VerilerList.push_back(std::move(gone));
        try {
            r.Filtrele();
            out += QStringLiteral(" | no error");
        } catch (const std::exception&) {
            out += QStringLiteral(" | error");
        }
        return out + QStringLiteral(" | ") + RedrawnByTheUser(*f);
    });
    ASSERT_TRUE(failed.ok()) << failed.failure().toStdString();
    EXPECT_EQ(failed.output, QStringLiteral("ADET=4,4,5 TUTAR=150,55,80 | error | ADET=4,4,5 TUTAR=150,55,80 / "
                                            "Yatay Çubuk: ADET=4,4,5 TUTAR=150,55,80"));

    const ForkedResult freed = RunForked([]() -> QString {
        Kaynak k;
        auto r = std::make_unique<TRyGridGrfRapor>();
        DefineReport(*r, &k.ds);
        TRyGrafikF f;
        f.GrafikAyarla(r->SonucOlustur(), r->EtiketAlani(), QStringLiteral("Satışlar"), {0x0000FF, 0x00A000},
                       {QString(), QString()}, {QStringLiteral("Tutar"), QStringLiteral("Adet")},
                       {QStringLiteral("TUTAR"), QStringLiteral("ADET")});
        f.resize(800, 600);
        f.show();
        const QString before = Points(f);
        r.reset(); // the table goes with its report
        return before + QStringLiteral(" | ") + RedrawnByTheUser(f);
    });
    ASSERT_TRUE(freed.ok()) << freed.failure().toStdString();
    EXPECT_EQ(freed.output, QStringLiteral("Tutar=150,55,80 Adet=4,4,5 | Tutar= Adet= / Yatay Çubuk: Tutar= Adet="));
}

// An embedded chart of columns the host hands over, with their titles, over the grid's query: the query closed and
// opened again with two columns in front makes its fields anew, and the host's next Filtrele draws the report's
// own columns under the titles it was given, in the chart and on the data page. In a child: freed fields may crash.
TEST(GrafikForm, TheHostsColumnsKeepTheirTitlesAndFieldsAcrossAReopenedQuery) {
    const ForkedResult run = RunForked([]() -> QString {
        TempProgramFolder home;
        general::TRyGenelCmp g;
        QTemporaryDir dir;
        SatisSorgusu satis(dir.filePath(QStringLiteral("satis.db")),
                           QStringLiteral("SELECT SUBE, TUTAR, ADET FROM SATIS ORDER BY SUBE"));
        data::TRyAdQuery& q = satis.q;
        Yer yer;
        yer.Goster();
        TRyGridGrfRapor r;
        r.SetRyGenel = &g;
        std::vector<TGrfStnList> columns(2);
        columns[0] = {QStringLiteral("Ciro"), q.FieldByName(QStringLiteral("TUTAR")), 1, 0x0000FF};
        columns[1] = {QStringLiteral("Satış sayısı"), q.FieldByName(QStringLiteral("ADET")), 2, 0x00A000};
        r.Onizleme(QStringLiteral("R"), -1, yer.place, columns, QStringLiteral("Şube"),
                   q.FieldByName(QStringLiteral("SUBE")));
        TRyGrafikF* f = r.GrafikForm();
        auto shown = [&]() -> QString {
            r.Filtrele();
            QStringList captions;
            for (int i = 0; i < f->RYRXDBGrid1->Columns().Count(); ++i)
                captions << f->RYRXDBGrid1->Columns().Items(i)->Title().Caption();
            return Points(*f) + QStringLiteral(" [") + captions.join(QLatin1Char(';')) + QLatin1Char(']');
        };
        QStringList out{shown()};
        satis.Reopen(QStringLiteral("SELECT FIYAT, ISKONTO, SUBE, TUTAR, ADET FROM SATIS ORDER BY SUBE"));
        out << shown() << RedrawnByTheUser(*f);
        return out.join(QStringLiteral(" | "));
    });
    ASSERT_TRUE(run.ok()) << run.failure().toStdString();
    // The series in the order of their fields' captions (ADET, TUTAR), under the titles given.
    const QString drawn = QStringLiteral("Satış sayısı=2,1 Ciro=150,55");
    EXPECT_EQ(run.output, QString(drawn + " [Şube;Ciro;Satış sayısı] | " + drawn + " [Şube;Ciro;Satış sayısı] | " +
                                  drawn + " / Yatay Çubuk: " + drawn));
}
