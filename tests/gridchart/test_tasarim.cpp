// The chart report designer: defining, renaming, refusing and deleting named reports of a grid, its rows edited
// by double clicks, and the designer on the grid menu form's chart page.

#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RyPopup.h"
#include "core/FileSearch.h"
#include "data/RYRXDBGrid.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrfRaporTasarim.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"

#include "GridChartTestSupport.h"
#include "support/ScopedSeam.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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
        AddField<db::TIntegerField>(ds, "ADET");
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
    // The user's double click on a column of the current row.
    void CiftTikla(const char* column) {
        for (int i = 0; i < panel.RYRXDBGrid1->Columns().Count(); ++i)
            if (panel.RYRXDBGrid1->Columns().Items(i)->FieldName() == QLatin1String(column))
                panel.RYRXDBGrid1->SetSelectedIndex(i);
        panel.RYRXDBGrid1DblClick();
    }
    // A field picked from the list the double click opens.
    void AlanSec(const QString& field) {
        CiftTikla("FIELD_NAME_STR");
        const QList<QListWidgetItem*> at = panel.ListBoxFieldListValue->findItems(field, Qt::MatchExactly);
        panel.ListBoxFieldList->setCurrentRow(at.isEmpty() ? -1 : panel.ListBoxFieldListValue->row(at[0]));
        panel.sBitBtnRY3Click();
    }
    // The user's part in the designer: name, group field, analysis kind and value rows.
    void Acts(const QString& name, const QString& group, int kind, const QStringList& fields) {
        panel.PanelGoster = [=, this](vcl::TPanel* p, const QString&) {
            if (p != &panel) return int(vcl::mrCancel);
            panel.EditGrfAdi->setText(name);
            panel.ComboBoxYatayField->setCurrentIndex(panel.ComboBoxYatayField->findData(group));
            panel.ComboBoxAnlzTipi->setCurrentIndex(panel.ComboBoxAnlzTipi->findData(kind));
            const int old = answer;
            answer = vcl::mrYes;
            for (int guard = 0; guard < 20 && !panel.GrfRapor_M->IsEmpty(); ++guard) {
                panel.GrfRapor_M->First();
                panel.KayitSil();
            }
            answer = old;
            messages.clear();
            for (const QString& f : fields) {
                panel.KayitEkle();
                if (!f.isEmpty()) AlanSec(f);
            }
            return panel.TamamKontrol() ? int(vcl::mrOk) : int(vcl::mrCancel);
        };
    }
    // The rows of the designer as the grid shows them: field, operation, colour.
    QStringList Satirlar() {
        QStringList out;
        db::TDataSet* t = panel.GrfRapor_M;
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName("FIELD_NAME_STR")->AsString() + QLatin1Char('|') +
                       t->FieldByName("ISLEM_TURU_STR")->AsString() + QLatin1Char('|') +
                       QString::number(t->FieldByName("COLOR")->AsInteger());
        return out;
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

// Forms shown as MDI children of the main form keep their grids' reports apart: a grid's parent form is the child
// form that holds it, not the main form around the children.
TEST(GrfTasarim, AGridOnAnMdiChildFormNamesItsFileAfterThatForm) {
    vcl::TForm main;
    main.SetName(QStringLiteral("AnaForm"));
    auto* client = new QMdiArea(&main);
    Designer d;
    vcl::TForm other;
    other.SetName(QStringLiteral("Form2"));
    auto* otherGrid = new data::TRYRXDBGrid(&other, &other);
    otherGrid->SetName(QStringLiteral("Grid1"));
    vcl::ShowMDIChild(client, &d.form);
    vcl::ShowMDIChild(client, &other);
    main.show();
    EXPECT_TRUE(d.panel.ChartSettingsFileName(d.grid).endsWith(QStringLiteral("/Graphics/Form1_Grid1.ini")));
    EXPECT_TRUE(d.panel.ChartSettingsFileName(otherGrid).endsWith(QStringLiteral("/Graphics/Form2_Grid1.ini")));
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
        // a row whose field was never picked
        {"Yeni", "SUBE", {""}, "Veri alanını seçiniz."},
        // another report's name in another letter case
        {"rapor", "SUBE", {"TUTAR"}, "Bu isimde bir rapor mevcut.\r\nLütfen rapor adını değiştirin."},
        // the file separates a definition's items by "," and their parts by "="
        {"Satış, aylık", "SUBE", {"TUTAR"}, "Rapor adında \",\" ve \"=\" karakterleri kullanılamaz."},
        {"Kar=Zarar", "SUBE", {"TUTAR"}, "Rapor adında \",\" ve \"=\" karakterleri kullanılamaz."},
        // a line of the file that begins with ";" is a comment, with "[" a section
        {";Gizli", "SUBE", {"TUTAR"}, "Rapor adı \";\" veya \"[\" ile başlayamaz."},
        {"  [2024] Satış", "SUBE", {"TUTAR"}, "Rapor adı \";\" veya \"[\" ile başlayamaz."},
    };
    for (const Case& c : cases) {
        d.Acts(QString::fromUtf8(c.name), QString::fromLatin1(c.group), -1, c.fields);
        d.panel.GrfEkleClick();
        EXPECT_EQ(d.messages, QStringList{QString::fromUtf8(c.message)}) << c.name;
        EXPECT_EQ(d.File(), saved) << c.name;
    }
}

// The messages for missing input are given in the interface's language, the edits' captions with them.
TEST(GrfTasarim, MessagesForMissingInputAreTranslated) {
    QTemporaryDir dir;
    const QString lng = dir.filePath(QStringLiteral("english.lng"));
    {
        QFile f(lng);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("; language\r\n"
                               "Eksik/Geçersiz bilgi girişi : =Missing or invalid entry: \r\n"
                               "Grafik Rapor Adı=Chart report name\r\n"
                               "Gruplanacak Veri Alanı=Group by\r\n"
                               "En az 1 veri alanı giriniz.=Enter at least 1 value field.\r\n")
                    .toUtf8());
    }
    core::TFileSearch fs;
    fs.SetFilename(lng);
    Designer d;
    d.g.SetFileSearch(&fs);
    const struct {
        const char* name;
        const char* group;
        QStringList fields;
        const char* message;
    } cases[] = {
        {"", "SUBE", {"TUTAR"}, "Missing or invalid entry: Chart report name"},
        {"Yeni", "", {"TUTAR"}, "Missing or invalid entry: Group by"},
        {"Yeni", "SUBE", {}, "Enter at least 1 value field."},
    };
    for (const auto& c : cases) {
        d.Acts(QString::fromUtf8(c.name), QString::fromLatin1(c.group), -1, c.fields);
        d.panel.GrfEkleClick();
        EXPECT_EQ(d.messages, QStringList{QString::fromUtf8(c.message)}) << c.name;
    }
    d.g.SetFileSearch(nullptr);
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
        EXPECT_EQ(d.panel.GrfRapor_M->RecordCount(), 1);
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

namespace {

// The panels shown as the program shows them, in a modal form on screen: `user` acts on each form that comes up
// (the first is the panel's) and may end it; the forms shown are counted.
struct OnScreen {
    std::function<void(vcl::TForm*)> user;
    int shown = 0;
    ScopedSeam<vcl::TShowModalFunc> modal{vcl::SetShowModalFunc, [this](vcl::TForm* f) {
                                              ++shown;
                                              f->activateWindow();
                                              EXPECT_TRUE(QTest::qWaitForWindowActive(f));
                                              if (user) user(f);
                                          }};
};

void Click(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

} // namespace

// "Önizleme", "Tasarla" and "Sil" act on the report the user picked in the list, and on none when nothing was
// picked, though the list makes its first row current when it takes the focus. The delete question names it.
TEST(GrfTasarim, SavedReportCommandsActOnlyOnAPickedReport) {
    Designer d;
    for (const char* name : {"Ocak", "Mayis"}) {
        d.Acts(QString::fromUtf8(name), QStringLiteral("SUBE"), -1, {QStringLiteral("TUTAR")});
        d.panel.GrfEkleClick();
    }
    d.panel.PanelGoster = nullptr;
    const QByteArray saved = d.File();
    ASSERT_TRUE(saved.contains("Ocak=") && saved.contains("Mayis=")) << saved.toStdString();
    d.messages.clear();

    OnScreen screen;
    QString picked;
    screen.user = [&](vcl::TForm* f) {
        if (screen.shown > 1) return f->SetModalResult(vcl::mrCancel); // a chart or the designer
        QListWidget* list = d.panel.ListBoxRaporlar;
        ASSERT_TRUE(list->isVisible());
        if (QApplication::focusWidget() != list) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list);
        if (!picked.isEmpty())
            Click(list->viewport(), list->visualItemRect(list->findItems(picked, Qt::MatchExactly).value(0)).center());
        Click(f->findChild<QPushButton*>(QStringLiteral("sBitBtnRY5")));
    };
    for (const auto komut : {TRyGrfRaporTasarim::kSil, TRyGrfRaporTasarim::kOnizleme, TRyGrfRaporTasarim::kTasarla}) {
        SCOPED_TRACE(int(komut));
        screen.shown = 0;
        d.panel.GrfOnizlemeClick(komut);
        EXPECT_EQ(screen.shown, 1) << "only the list";
        EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(d.File(), saved);
    }

    picked = QStringLiteral("Mayis");
    screen.shown = 0;
    d.panel.GrfOnizlemeClick(TRyGrfRaporTasarim::kSil);
    EXPECT_EQ(screen.shown, 1);
    EXPECT_EQ(d.messages, QStringList{QStringLiteral("Grafik raporu silinecek.\r\nGrafik Rapor Adı : Mayis\r\n"
                                                     "Devam etmek istiyor musunuz?")});
    EXPECT_TRUE(d.File().contains("Ocak="));
    EXPECT_FALSE(d.File().contains("Mayis="));
}

// Enter in the value-field list under a row's cell takes the field the user picked there, and none when nothing
// was picked, though the list makes its first row current when it takes the focus.
TEST(GrfTasarim, TheFieldListTakesOnlyAPickedField) {
    Designer d;
    d.panel.PanelGoster = nullptr;
    OnScreen screen;
    QStringList fields;
    screen.user = [&](vcl::TForm* f) {
        Click(f->findChild<QPushButton*>(QStringLiteral("sSpeedButton2"))); // "Kayıt Ekle"
        data::TRYRXDBGrid* grid = d.panel.RYRXDBGrid1;
        db::TField* field = d.panel.GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"));
        for (const char* pick : {"", "ADET"}) {
            SCOPED_TRACE(pick);
            // A double click: a click, then the second press.
            const QPoint cell = grid->visualRect(grid->currentIndex()).center();
            Click(grid->viewport(), cell);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
            ASSERT_TRUE(d.panel.PanelFieldList->isVisible());
            QListWidget* list = d.panel.ListBoxFieldList;
            // The popup is a window of the modal form's own, which counts as active at once: wait for the focus.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list; }));
            if (*pick)
                Click(list->viewport(),
                      list->visualItemRect(list->findItems(QString::fromLatin1(pick), Qt::MatchExactly).value(0))
                          .center());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(d.panel.RyPopup1->PopupForm(), nullptr) << "the list closes";
            fields << field->AsString();
        }
        f->SetModalResult(vcl::mrCancel);
    };
    d.panel.GrfEkleClick();
    EXPECT_EQ(screen.shown, 1);
    EXPECT_EQ(fields, QStringList({QString(), QStringLiteral("ADET")}));
    EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join(QLatin1Char('|')).toStdString();
}

// Every column of a row is edited by a double click: the field from the list under the cell, the operation
// toggled, the colour from the colour dialog; the saved definition reads back as designed.
TEST(GrfTasarim, RowsAreEditedByDoubleClicksAndReadBack) {
    Designer d;
    for (int i = 0; i < d.grid->Columns().Count(); ++i)
        if (d.grid->Columns().Items(i)->FieldName() == QLatin1String("TUTAR"))
            d.grid->Columns().Items(i)->Title().SetCaption(QStringLiteral("Satış Tutarı"));
    d.panel.PanelGoster = [&](vcl::TPanel* p, const QString&) {
        if (p != &d.panel) return int(vcl::mrCancel);
        d.panel.EditGrfAdi->setText(QStringLiteral("Satışlar"));
        d.panel.ComboBoxYatayField->setCurrentIndex(d.panel.ComboBoxYatayField->findData(QStringLiteral("SUBE")));
        // The list offers the numeric fields under their captions.
        d.panel.KayitEkle();
        d.CiftTikla("FIELD_NAME_STR");
        EXPECT_TRUE(d.panel.PanelFieldList->isVisible());
        QStringList offered;
        for (int i = 0; i < d.panel.ListBoxFieldList->count(); ++i)
            offered << d.panel.ListBoxFieldList->item(i)->text();
        EXPECT_EQ(offered, QStringList({"Satış Tutarı", "ADET"}));
        d.panel.ListBoxFieldList->setCurrentRow(0);
        d.panel.sBitBtnRY3Click();
        EXPECT_FALSE(d.panel.PanelFieldList->isVisible());
        d.panel.KayitEkle();
        d.AlanSec(QStringLiteral("ADET"));
        d.CiftTikla("ISLEM_TURU_STR"); // sum -> count
        {
            ScopedSeam color(vcl::SetColorDialogFunc, [](QColor& c) {
                c = QColor(0x12, 0x34, 0x56);
                return true;
            });
            d.CiftTikla("COLOR_STR");
        }
        {
            // A colour dialog cancelled leaves the colour.
            ScopedSeam color(vcl::SetColorDialogFunc, [](QColor&) { return false; });
            d.CiftTikla("COLOR_STR");
        }
        d.panel.GrfRapor_M->First();
        d.CiftTikla("ISLEM_TURU_STR"); // sum -> count -> sum again below
        d.CiftTikla("ISLEM_TURU_STR");
        const QStringList rows = d.Satirlar();
        EXPECT_EQ(rows.size(), 2);
        EXPECT_TRUE(rows.value(0).startsWith(QStringLiteral("Satış Tutarı|Toplamı|")));
        EXPECT_EQ(rows.value(1), QStringLiteral("ADET|Sayısı|%1").arg(0x563412));
        return d.panel.TamamKontrol() ? int(vcl::mrOk) : int(vcl::mrCancel);
    };
    d.panel.GrfEkleClick();
    EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join(QLatin1Char(0x7c)).toStdString();

    // Read back: the report's definition and the designer filled from it again.
    TRyGridGrfRapor r;
    r.SetComponent(&d.g, &d.ds, d.grid, d.panel.ChartSettingsFileName(d.grid));
    ASSERT_EQ(r.RaporAdlari(), QStringList{QStringLiteral("Satışlar")});
    r.IniFileYukle(QStringLiteral("Satışlar"));
    EXPECT_EQ(r.GroupField.GrupFieldName, QStringLiteral("SUBE"));
    EXPECT_EQ(r.AnalizTipi, -1);
    ASSERT_EQ(r.VerilerList.size(), 2u);
    EXPECT_EQ(r.VerilerList[0]->FieldName, QStringLiteral("TUTAR"));
    EXPECT_EQ(r.VerilerList[0]->Islem_Turu, 1);
    EXPECT_EQ(r.VerilerList[1]->FieldName, QStringLiteral("ADET"));
    EXPECT_EQ(r.VerilerList[1]->Islem_Turu, 2);
    EXPECT_EQ(r.VerilerList[1]->Color, 0x563412);
    EXPECT_EQ(r.VerilerList[1]->SourceField, d.ds.FieldByName("ADET"));
    d.panel.FillChartDesigner(&r);
    EXPECT_EQ(d.panel.EditGrfAdi->text(), QStringLiteral("Satışlar"));
    const QStringList rows = d.Satirlar();
    EXPECT_EQ(rows.value(1), QStringLiteral("ADET|Sayısı|%1").arg(0x563412));
    // The colour column is painted in the row's colour.
    db::TGridFont font;
    vcl::TColor background = 0;
    d.panel.GrfRapor_M->Last();
    d.panel.RYRXDBGrid1->OnGetCellParams(d.panel.RYRXDBGrid1, d.panel.GrfRapor_M->FieldByName("COLOR_STR"), font,
                                         background, false);
    EXPECT_EQ(background, 0x563412);

    // Deleting a row asks first; "Hayır" keeps it.
    d.answer = vcl::mrNo;
    d.panel.KayitSil();
    EXPECT_EQ(d.panel.GrfRapor_M->RecordCount(), 2);
    d.answer = vcl::mrYes;
    d.panel.KayitSil();
    EXPECT_EQ(d.panel.GrfRapor_M->RecordCount(), 1);
}

// The grid menu's "Grafik Raporu" commands run the designer that lies on the menu form's chart page.
TEST(GrfTasarim, TheDesignerLiesOnTheGridMenusChartPage) {
    Designer d;
    InstallGridChart();
    InstallGridChart(); // once is enough; again changes nothing
    controls::TRyRxDBGridPopup popup(&d.form);
    popup.SetComponent(&d.g);
    controls::TK_RyRxDBGridGenelF* menu = controls::TK_RyRxDBGridGenelF::Shared();
    ASSERT_NE(menu, nullptr);
    const auto designers = menu->TabGrafik->findChildren<TRyGrfRaporTasarim*>();
    ASSERT_EQ(designers.size(), 1);
    TRyGrfRaporTasarim* onPage = designers[0];
    EXPECT_EQ(onPage->parentWidget(), menu->TabGrafik);
    for (const char* panel : {"PanelGrfRaporEkle", "PanelFieldList", "PanelGrfRapor"})
        EXPECT_NE(menu->TabGrafik->findChild<vcl::TPanel*>(QString::fromLatin1(panel)), nullptr) << panel;

    // "Yeni Grafik Raporu Ekle" on the grid: the page's panel is shown, filled from the grid's data set.
    QWidget* shownIn = nullptr;
    {
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            shownIn = onPage->window();
            EXPECT_EQ(onPage->window(), f);
            onPage->EditGrfAdi->setText(QStringLiteral("Menuden"));
            onPage->ComboBoxYatayField->setCurrentIndex(onPage->ComboBoxYatayField->findData(QStringLiteral("SUBE")));
            onPage->KayitEkle();
            onPage->ListBoxFieldList->setCurrentRow(0);
            onPage->sBitBtnRY3Click();
            f->SetModalResult(onPage->TamamKontrol() ? vcl::mrOk : vcl::mrCancel);
        });
        menu->PopupGrid->SetPopupComponent(d.grid);
        menu->GrafikRaporuClick(menu->GrfEkle);
    }
    EXPECT_NE(shownIn, nullptr);
    EXPECT_EQ(onPage->parentWidget(), menu->TabGrafik);
    EXPECT_TRUE(d.File().startsWith("[]\r\nMenuden=Menuden=SUBE,TUTAR=1="))
        << d.File().toStdString() << d.messages.join(QLatin1Char('|')).toStdString();

    // "Grafik Raporu Sil" lists the saved reports in the page's list panel.
    QStringList listed;
    {
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            for (int i = 0; i < onPage->ListBoxRaporlar->count(); ++i)
                listed << onPage->ListBoxRaporlar->item(i)->text();
            f->SetModalResult(vcl::mrCancel);
        });
        menu->GrafikRaporuClick(menu->GrfSil);
    }
    EXPECT_EQ(listed, QStringList{QStringLiteral("Menuden")});
}
