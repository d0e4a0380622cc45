// Shows the grid chart report for a few seconds: "chart" (default) the chart form with sales and costs of
// branches as a chart of two series and its options shown; "designer" the designer panel of a report.
//   mirlet_chartdemo chart SECONDS [tur=N] [3d] [aci=N] [derinlik=N] [isaret] [stil=N] [zemin=#rrggbb]
//                    [font=family:size[:bold]] [yazi=#rrggbb] [seffaf] [cokrenkli] [cizgisiz] [gizle=N] [tr]
//                    [kaydet] [tamekran] [bolge]
//                    "bolge": some rows without a branch, and the branches shown by their regions (a group
//                    without a value and groups showing the same text).
//   mirlet_chartdemo designer SECONDS [liste] [ad=NAME] [tamam] [tr]: the designer on the grid menu's chart page
//                    ("liste" with the field list open under the current cell; "ad" the report's name, "tamam"
//                    presses "Tamam" once the rows are in).
//   mirlet_chartdemo gomulu SECONDS [tr]: the chart placed inside another form.
// "tr" sets the Turkish locale and Qt's Turkish translations as the program's start-up does; "lng=FILE" gives the
// general component a translator with that language file.
#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RyCheckListBox.h"
#include "core/FileSearch.h"
#include "data/RYRXDBGrid.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrafikU.h"
#include "gridchart/RyGrfRaporTasarim.h"
#include "gridchart/RyGridGrfRapor.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLibraryInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

using namespace gridchart;

// Builds the sample data and one report in every mode, then branches on the mode; any word other
// than "designer" and "gomulu" shows the chart form. Only "gomulu" calls app.exec(). The other two
// rely on the event loop that runs inside the call that shows their form, so each timer that
// drives or closes the form must be started before that call.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("chart");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 6;
    QMap<QString, QString> opts;
    // Options start at the third argument. "aci=45" is kept as aci with the value 45, "3d" as a
    // name with an empty value; when a name is repeated, the last one counts.
    for (int i = 3; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        opts.insert(eq < 0 ? a : a.left(eq), eq < 0 ? QString() : a.mid(eq + 1));
    }
    // Declared outside the block because installTranslator keeps only the pointer: the translator
    // has to live as long as the texts are looked up.
    QTranslator qtTr;
    if (opts.contains(QStringLiteral("tr"))) {
        // Set before any widget or field exists, since a default locale reaches only the QLocale
        // objects made after it.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        if (qtTr.load(QLocale(QLocale::Turkish), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qtTr);
    }
    general::TRyGenelCmp g;
    core::TFileSearch language;
    if (opts.contains(QStringLiteral("lng"))) {
        language.SetFilename(opts.value(QStringLiteral("lng")));
        g.SetFileSearch(&language);
    }

    data::TRyMemoryData ds;
    // Attaches a field to the data set under its name and hands it back as the base type, so the
    // rows below are filled through db::TField. All fields are attached before Open().
    auto add = [&ds](db::TField* f, const char* name) {
        f->SetFieldName(QString::fromLatin1(name));
        f->SetDataSet(&ds);
        return f;
    };
    auto* sube = add(new db::TStringField(&ds), "SUBE");
    auto* tarih = add(new db::TDateTimeField(&ds), "TARIH");
    auto* tutar = add(new db::TFloatField(&ds), "TUTAR");
    auto* adet = add(new db::TIntegerField(&ds), "ADET");
    auto* maliyet = add(new db::TFloatField(&ds), "MALIYET");
    ds.Open();
    const char* branches[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Eskişehir", "Çorum"};
    for (int i = 0; i < 240; ++i) {
        ds.Append();
        // 7 leaves 1 when divided by 6, so the branches simply take turns: row 8 gives 56 % 6 = 2,
        // İzmir. The 240 rows give each branch 40.
        sube->SetAsString(QString::fromUtf8(branches[(i * 7) % 6]));
        // One row a day, so the dates span about eight months and the designer's monthly analysis
        // has several groups.
        tarih->SetAsDateTime(45000 + i);
        // Fixed arithmetic instead of random numbers, so every run shows the same chart. Sales lie
        // from 100 to 349: row 7 gives 259 % 250 = 9, so 109. Counts lie from 1 to 9 and costs
        // from 60 to 199.
        tutar->SetAsFloat(100 + (i * 37) % 250);
        adet->SetAsInteger(1 + (i * 13) % 9);
        maliyet->SetAsFloat(60 + (i * 29) % 140);
        ds.Post();
    }
    if (opts.contains(QStringLiteral("bolge"))) {
        const QMap<QString, QString> bolgeler{{QStringLiteral("İstanbul"), QStringLiteral("Marmara")},
                                              {QStringLiteral("Bursa"), QStringLiteral("Marmara")},
                                              {QStringLiteral("Ankara"), QStringLiteral("İç Anadolu")},
                                              {QStringLiteral("Eskişehir"), QStringLiteral("İç Anadolu")},
                                              {QStringLiteral("İzmir"), QStringLiteral("Ege")},
                                              {QStringLiteral("Çorum"), QStringLiteral("Karadeniz")}};
        // The map is captured by value because the handler outlives this block. Only the shown
        // text changes, the stored branch stays: İstanbul and Bursa remain two values that both
        // read Marmara. A branch missing from the map shows its own name, an empty field shows
        // nothing.
        sube->OnGetText = [bolgeler](db::TField* f, QString& text, bool) {
            text = f->IsNull() ? QString() : bolgeler.value(f->AsString(), f->AsString());
        };
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.RecNo() % 9 == 0) {
                ds.Edit();
                sube->Clear();
                ds.Post();
            }
    }
    // Filling the rows and the loop above leave the cursor at the end.
    ds.First();
    db::TDataSource src;
    src.SetDataSet(&ds);
    vcl::TForm host;
    host.SetName(QStringLiteral("SatisForm"));
    auto* grid = new data::TRYRXDBGrid(&host, &host);
    grid->SetName(QStringLiteral("RYRXDBGrid1"));
    grid->SetDataSource(&src);

    // The report gets plain pointers to the component, the data set and its fields. It is declared
    // after them and so is destroyed before them.
    TRyGridGrfRapor report;
    report.SetRyGenel = &g;
    report.SourceDS = &ds;
    report.RaporAdi = QStringLiteral("Şubelere Göre Satışlar");
    report.GroupField.GrupFieldName = QStringLiteral("SUBE");
    report.GroupField.SourceField = sube;
    report.GroupField.GrupFieldTitle = QStringLiteral("Şube");
    // One series for each entry, in this order: sales, then costs.
    const std::pair<db::TField*, int> values[] = {{tutar, 0x3050D0}, {maliyet, 0x40A040}};
    for (const auto& [field, color] : values) {
        // The report's list takes over ownership; `v` is empty after the move.
        auto v = std::make_unique<TVeri>();
        v->FieldName = field->FieldName();
        v->SourceField = field;
        v->Color = color;
        v->Islem_Turu = 1;
        report.VerilerList.push_back(std::move(v));
    }
    // Closes in two steps. Each visible form first gets a cancel result, so that a form shown
    // modally ends its own loop and its caller can return. The quit that follows 200 ms later ends
    // app.exec() in the embedded mode, where the page is not modal.
    QTimer::singleShot(seconds * 1000, &app, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<vcl::TForm*>(w); f && f->isVisible()) f->SetModalResult(vcl::mrCancel);
        QTimer::singleShot(200, [] { QApplication::quit(); });
    });

    if (mode == QLatin1String("designer")) {
        // The designer as the grid menu's "Yeni Grafik Raporu Ekle" shows it from the menu form's chart page:
        // monthly sums and counts, the second row's colour changed through the colour dialog.
        InstallGridChart();
        controls::TRyRxDBGridPopup popup(&host);
        popup.SetComponent(&g);
        const std::pair<const char*, const char*> captions[] = {
            {"SUBE", "Şube"}, {"TARIH", "Tarih"}, {"TUTAR", "Satış Tutarı"}, {"ADET", "Adet"}, {"MALIYET", "Maliyet"}};
        // Columns are looked up by field name, so their order in the grid does not matter.
        for (const auto& [field, caption] : captions)
            for (int i = 0; i < grid->Columns().Count(); ++i)
                if (grid->Columns().Items(i)->FieldName() == QLatin1String(field))
                    grid->Columns().Items(i)->Title().SetCaption(QString::fromUtf8(caption));
        controls::TK_RyRxDBGridGenelF* menu = controls::TK_RyRxDBGridGenelF::Shared();
        menu->PopupGrid->SetPopupComponent(grid);
        const bool listeAcik = opts.contains(QStringLiteral("liste"));
        const bool tamam = opts.contains(QStringLiteral("tamam"));
        const QString ad = opts.value(QStringLiteral("ad"), QStringLiteral("Aylık Satışlar"));
        // A guarded pointer: if the designer is destroyed before the timer below fires, it turns
        // null and the steps are skipped.
        QPointer<TRyGrfRaporTasarim> onPage = menu->TabGrafik->findChild<TRyGrfRaporTasarim*>();
        // Plays a user's steps once the designer is up. It is queued before GrafikRaporuClick,
        // whose event loop lets it run.
        QTimer::singleShot(500, menu, [onPage, listeAcik, tamam, ad] {
            TRyGrfRaporTasarim* d = onPage;
            if (!d) return;
            d->EditGrfAdi->setText(ad);
            // Both boxes are set by the data stored with an entry, not by its text, so the
            // language does not matter. An entry that is not found gives -1, which clears the
            // choice.
            d->ComboBoxYatayField->setCurrentIndex(d->ComboBoxYatayField->findData(QStringLiteral("TARIH")));
            d->ComboBoxAnlzTipi->setCurrentIndex(d->ComboBoxAnlzTipi->findData(2));
            // Makes the column of the named field current, because the double click that follows
            // acts on the current cell. Without a match the selection stays where it was.
            auto column = [d](const char* name) {
                for (int i = 0; i < d->RYRXDBGrid1->Columns().Count(); ++i)
                    if (d->RYRXDBGrid1->Columns().Items(i)->FieldName() == QLatin1String(name))
                        d->RYRXDBGrid1->SetSelectedIndex(i);
            };
            const std::pair<const char*, bool> rows[] = {{"TUTAR", false}, {"ADET", true}, {"MALIYET", false}};
            // For each series: add a row, open the field list with a double click on the field
            // cell, pick the field, and take it over with the button's handler.
            for (const auto& [field, count] : rows) {
                d->KayitEkle();
                column("FIELD_NAME_STR");
                d->RYRXDBGrid1DblClick();
                // The two lists run in parallel: the field name is searched in the value list, and
                // the row where it is found is selected in the visible one.
                for (int i = 0; i < d->ListBoxFieldListValue->count(); ++i)
                    if (d->ListBoxFieldListValue->item(i)->text() == QLatin1String(field))
                        d->ListBoxFieldList->setCurrentRow(i);
                d->sBitBtnRY3Click();
                // Only ADET is marked, so only its row has its operation cell double-clicked.
                if (count) {
                    column("ISLEM_TURU_STR");
                    d->RYRXDBGrid1DblClick();
                }
            }
            // The second row's colour.
            d->GrfRapor_M->First();
            // First() and then Next() stop at the second row, ADET.
            d->GrfRapor_M->Next();
            // The replacement answers at once with a fixed colour, where a real dialog would wait
            // for a user. The former function goes back right after the double click.
            const vcl::TColorDialogFunc old = vcl::SetColorDialogFunc([](QColor& c) {
                c = QColor(255, 140, 0);
                return true;
            });
            column("COLOR_STR");
            d->RYRXDBGrid1DblClick();
            vcl::SetColorDialogFunc(old);
            // Goes back from the colour column, so that the list opened for "liste" belongs to the
            // field cell.
            column("FIELD_NAME_STR");
            if (listeAcik) d->RYRXDBGrid1DblClick();
            // Pressed from a later timer, after these steps have returned to the event loop. The
            // timer is tied to the designer and is dropped if it goes first.
            if (tamam)
                QTimer::singleShot(300, d, [d] {
                    if (QPushButton* b = d->findChild<QPushButton*>(QStringLiteral("sBitBtnRY2"))) b->click();
                });
        });
        menu->GrafikRaporuClick(menu->GrfEkle);
        return 0;
    }
    if (mode == QLatin1String("gomulu")) {
        // The chart placed inside another form's control, with its own header and tool bar.
        vcl::TForm page;
        page.SetName(QStringLiteral("RaporForm"));
        page.SetCaption(QStringLiteral("Satış Raporu"));
        // The layout makes this widget fill the page, so the chart placed in it follows the page's
        // size.
        auto* place = new QWidget(&page);
        place->setObjectName(QStringLiteral("PanelGrafik"));
        (new QVBoxLayout(&page))->addWidget(place);
        // Given a widget, the report places its chart there instead of opening a window of its
        // own, so the page has to be shown and run here.
        report.Onizleme(place);
        report.Filtrele();
        page.resize(1100, 700);
        page.show();
        return app.exec();
    }
    report.OnAfterGrfForm = [](TRyGrafikF*) {};
    // Waits for the chart form, which does not exist until Onizleme below makes it, and finds it
    // among the top-level windows. The options are copied into the handler.
    QTimer::singleShot(300, [opts] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TRyGrafikF*>(w)) {
                const auto has = [&](const char* k) { return opts.contains(QString::fromLatin1(k)); };
                // The default counts only when the option is absent: without "aci" the result is
                // 90, but a bare "aci" has an empty value and gives 0.
                const auto num = [&](const char* k, int def) {
                    return opts.value(QString::fromLatin1(k), QString::number(def)).toInt();
                };
                f->ComboBox_GrafikTuru->setCurrentIndex(num("tur", TRyGrafikF::gtDikeyCubuk));
                f->CheckBox3D->setChecked(has("3d"));
                f->ScrollBar1->setValue(num("derinlik", 15));
                f->ScrollBar2->setValue(num("aci", 90));
                f->cbMarkVisible->setChecked(has("isaret"));
                f->cbMarksTransparent->setChecked(has("seffaf"));
                f->ComboBox_MarksStyle->setCurrentIndex(num("stil", 2));
                f->CheckBoxCokRenkli->setChecked(has("cokrenkli"));
                f->CheckBoxCizgi->setChecked(has("cizgisiz"));
                if (has("zemin")) {
                    const QColor c(opts.value(QStringLiteral("zemin")));
                    // The replacement has to be in place before the click, which asks for the
                    // colour. It is not put back, so the form's later colour choices get the same
                    // answer.
                    vcl::SetColorDialogFunc([c](QColor& color) {
                        color = c;
                        return true;
                    });
                    f->btnMarksBackColor->click();
                }
                if (has("font")) {
                    // "family:12:bold" gives size 12 in bold; a family alone gives size 10, not
                    // bold. The text colour "yazi" is read only here, so it has no effect without
                    // "font".
                    const QStringList p = opts.value(QStringLiteral("font")).split(QLatin1Char(':'));
                    QFont font(p.value(0), p.value(1, QStringLiteral("10")).toInt());
                    font.setBold(p.value(2) == QLatin1String("bold"));
                    const QColor yazi(opts.value(QStringLiteral("yazi"), QStringLiteral("#000000")));
                    vcl::SetFontDialogFunc([font, yazi](QFont& chosen, QColor& color) {
                        chosen = font;
                        color = yazi;
                        return true;
                    });
                    f->btnMarksFont->click();
                }
                // Rows count from 0, so a bare "gizle" unticks the first one.
                if (has("gizle")) f->CheckListBox1->item(num("gizle", 0))->setCheckState(Qt::Unchecked);
                f->SecenekGoster->trigger();
                // Delayed so that the form can first paint the settings made above; both timers
                // are dropped if the form goes before they fire.
                if (has("kaydet")) QTimer::singleShot(300, f, [f] { f->Kaydet->trigger(); });
                if (has("tamekran")) QTimer::singleShot(300, f, [f] { f->TamEkran->trigger(); });
            }
    });
    // Without a parent widget the chart gets its own form. The timers started above fire while
    // this call runs, and the program ends when it returns.
    report.Onizleme(nullptr);
    return 0;
}
