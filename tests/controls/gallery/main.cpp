// controls_gallery WHAT OUT.png: shows one control of the kit in a real window, waits until it is drawn, saves the
// screen around the window and closes it.

#include "controls/K_DSA_MesajU.h"
#include "controls/RYProgress.h"
#include "controls/RyCheckListBox.h"
#include "controls/RyCustomDialogsU.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyDualListDialog.h"
#include "controls/RyEdit.h"
#include "controls/RyFilterFormKit.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RySplitter.h"
#include "controls/Ry_SecCiktiU.h"
#include "controls/sBitBtnRY.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/Driver.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {

QString outPath;

// Saves the screen around `window` once it has been shown for a while, then runs `done`.
void ShootLater(QWidget* window, std::function<void()> done) {
    QTimer::singleShot(1500, window, [window, done] {
        const QRect frame = window->frameGeometry().adjusted(-16, -16, 16, 16);
        const QPixmap shot =
            QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        shot.save(outPath);
        done();
    });
}

vcl::TLabel* Caption(vcl::TForm* form, const QString& text, int left, int top) {
    auto* l = new vcl::TLabel(form, form);
    l->SetCaption(text);
    l->SetLeft(left);
    l->SetTop(top);
    return l;
}

// A list form's filter page: filter edits, custom-field filters of three kinds and the sort page.
void ShowFilterForm(vcl::TForm& form, bool sortPage) {
    static general::TRyGenelCmp genel;
    controls::InstallFilterFormServices();
    form.SetCaption(QStringLiteral("Cari Hareketleri - Filtre"));
    form.resize(440, 470);
    auto* page = new vcl::TPageControl(&form, &form);
    page->SetAlign(vcl::alClient);
    auto* tab = new vcl::TTabSheet(&form, page);
    tab->SetCaption(QStringLiteral("Filtre"));
    auto label = [&](const QString& text, int top) {
        auto* l = new vcl::TLabel(&form, tab);
        l->SetCaption(text);
        l->SetBounds(10, top + 3, 90, 16);
    };
    label(QStringLiteral("Adı"), 10);
    auto* adi = new controls::TRyFiltreEdit(&form, tab);
    adi->SetBounds(100, 10, 300, 21);
    adi->setText(QStringLiteral("Yıldız"));
    label(QStringLiteral("Tutar (en az)"), 36);
    auto* tutar = new controls::TRyFiltreCalcEdit(&form, tab);
    tutar->SetBounds(100, 36, 300, 21);
    tutar->SetValue(1250.5);
    label(QStringLiteral("Tarih (en erken)"), 62);
    auto* tarih = new controls::TRyFiltreDateEdit(&form, tab);
    tarih->SetBounds(100, 62, 300, 21);
    tarih->SetDate(rtl::EncodeDate(2024, 1, 5));
    label(QStringLiteral("Durum"), 88);
    auto* durum = new controls::TRyFiltreComboBox(&form, tab);
    durum->SetStyle(vcl::csDropDownList);
    durum->SetItems({QStringLiteral("Hepsi"), QStringLiteral("Açık"), QStringLiteral("Kapalı")});
    durum->SetItemIndex(1);
    durum->SetBounds(100, 88, 300, 23);
    auto* ozel = new vcl::TScrollBox(&form, tab);
    ozel->SetName(QStringLiteral("SCRL_OZEL"));
    ozel->SetBounds(10, 122, 400, 290);
    genel.FFormOzelFiltreCreate(QStringLiteral("Açıklama"), QStringLiteral("CH.ACIKLAMA"), db::TFieldType::ftString,
                                ozel, {}, QString());
    genel.FFormOzelFiltreCreate(QStringLiteral("Miktar"), QStringLiteral("CH.MIKTAR"), db::TFieldType::ftFloat, ozel,
                                {}, QString());
    genel.FFormOzelFiltreCreate(QStringLiteral("Kayıt Tarihi"), QStringLiteral("CH.KAYIT_TARIHI"),
                                db::TFieldType::ftTimeStamp, ozel, {}, QString());
    genel.CreateFilterSortPage(page, -1, {});
    auto* frame = form.FindComponent(QStringLiteral("FR_FilterSort1"));
    const QStringList items{QStringLiteral("Yok"), QStringLiteral("Adı"), QStringLiteral("Tarih"),
                            QStringLiteral("Tutar")};
    const QStringList values{QString(), QStringLiteral("CH.ADI"), QStringLiteral("CH.TARIH"),
                             QStringLiteral("CH.TUTAR")};
    for (int i = 1; i <= 5; ++i) {
        auto* combo = dynamic_cast<vcl::TComboBox*>(frame->FindComponent(QStringLiteral("ComboSIRA%1").arg(i)));
        combo->SetItems(items);
        combo->setProperty("FieldList", values);
        combo->SetItemIndex(i == 1 ? 2 : i == 2 ? 1 : 0);
    }
    dynamic_cast<vcl::TCheckBox*>(frame->FindComponent(QStringLiteral("CheckTERS1")))->SetChecked(true);
    if (sortPage) page->SetActivePageIndex(1);
    form.FinishCreate();
    form.show();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The family's captions stand alone: a display name would be added to every window title.
    app.setApplicationName(QStringLiteral("Mirlet"));
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: controls_gallery "
               "dialog|dsa|edits|checklist|progress|splitter|duallist|filterform|filtersort|secilicikti "
               "OUT.png\n";
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
    outPath = QString::fromLocal8Bit(argv[2]);

    if (what == QLatin1String("dialog")) {
        std::unique_ptr<controls::TMessageForm> dlg(controls::CreateMessageDialog(
            vcl::mtConfirmation, QStringLiteral("Fatura Aktarımı"),
            QStringLiteral("Seçilen 12 fatura e-Fatura olarak gönderilecek. Gönderilen faturalar geri alınamaz.\n"
                           "Devam edilsin mi?"),
            {QStringLiteral("&Gönder"), QStringLiteral("Taslak Olarak Kaydet"), QStringLiteral("Vazgeç")}, {1, 2, 3},
            1));
        ShootLater(dlg.get(), [&] { dlg->Close(); });
        dlg->ShowModal();
        return 0;
    }
    if (what == QLatin1String("secilicikti")) {
        // The selected-output dialog of a grid over a small table, two fields chosen.
        db::TMemoryData ds;
        for (const char* name : {"KODU", "UNVANI", "SEHIR", "TELEFON", "BAKIYE"}) {
            auto* f = new db::TStringField(&ds);
            f->SetFieldName(QString::fromLatin1(name));
            f->SetDataSet(&ds);
        }
        ds.Open();
        db::TDataSource src;
        src.SetDataSet(&ds);
        data::TRYRXDBGrid grid;
        grid.SetDataSource(&src);
        controls::TRy_SecCiktiF dlg;
        dlg.Grid = &grid;
        dlg.show();
        for (const char* name : {"UNVANI", "SEHIR"}) {
            dlg.SrcList->clearSelection();
            dlg.SrcList->setCurrentItem(dlg.SrcList->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0));
            dlg.IncludeBtn->click();
        }
        ShootLater(&dlg, [&] { dlg.Close(); });
        return app.exec();
    }
    if (what == QLatin1String("dsa")) {
        QTemporaryDir home;
        qputenv("MIRLET_HOME", home.path().toUtf8());
        vcl::TForm main;
        main.SetCaption(QStringLiteral("Mirlet"));
        main.resize(640, 400);
        main.show();
        auto* genel = new general::TRyGenelCmp(&main);
        QTimer::singleShot(100, &main, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<controls::TK_DSA_MesajF*>(w)) {
                    f->CheckDSA->SetChecked(true);
                    ShootLater(f, [f] { f->Close(); });
                }
        });
        controls::ShowDSAMesaj(genel,
                               QStringLiteral("Günlük yedek bugün alınmadı. Yedeği Araçlar menüsünden alabilirsiniz."),
                               QStringLiteral("YEDEK_UYARI"), 6, true);
        return 0;
    }

    if (what == QLatin1String("duallist")) {
        controls::TRyDualListDialog chooser;
        chooser.FTitle = QStringLiteral("Rapor sütunları");
        chooser.FLabel1Caption = QStringLiteral("Kullanılabilir sütunlar:");
        chooser.FLabel2Caption = QStringLiteral("Rapordaki sütunlar:");
        chooser.FList1 = {QStringLiteral("Açıklama"), QStringLiteral("Belge No"), QStringLiteral("Döviz Cinsi"),
                          QStringLiteral("Vade Tarihi"), QStringLiteral("Şube")};
        chooser.FList2 = {QStringLiteral("Cari Kodu"), QStringLiteral("Tutar")};
        QTimer::singleShot(100, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<controls::TRyDualListBoxF*>(w)) {
                    f->ListBox1->SetSelected(1, true);
                    ShootLater(f, [f] { f->Close(); });
                }
        });
        chooser.Execute();
        return 0;
    }

    vcl::TForm form;
    form.SetBorderStyle(vcl::bsDialog);
    if (what == QLatin1String("edits")) {
        form.SetCaption(QStringLiteral("Saat ve düğmeli kutular"));
        form.resize(380, 190);
        Caption(&form, QStringLiteral("Başlangıç saati (ss:dd):"), 12, 16);
        auto* time = new controls::TRyTimeEdit(&form, &form);
        time->SetBounds(200, 12, 70, 24);
        time->SetText(QStringLiteral("14:3 "));
        Caption(&form, QStringLiteral("Bitiş saati (ss:dd:ss):"), 12, 52);
        auto* seconds = new controls::TRyTimeEdit(&form, &form);
        seconds->SetTimeFormat(controls::AtfSSDDSS);
        seconds->SetBounds(200, 48, 90, 24);
        seconds->SetTime(rtl::EncodeTime(17, 45, 30, 0));
        Caption(&form, QStringLiteral("Boş saat:"), 12, 88);
        auto* empty = new controls::TRyTimeEdit(&form, &form);
        empty->SetBounds(200, 84, 70, 24);
        Caption(&form, QStringLiteral("Cari hesap:"), 12, 124);
        auto* btn = new controls::TRyBtnEdit(&form, &form);
        btn->SetBounds(200, 120, 160, 24);
        btn->SetText(QStringLiteral("120.01.001"));
        auto* combo = new controls::TRyDBComboBox(&form, &form);
        combo->SetBounds(200, 154, 160, 24);
        combo->SetItems({QStringLiteral("Nakit"), QStringLiteral("Kart")});
        combo->SetValues({QStringLiteral("K"), QStringLiteral("C")});
        combo->SetEnableValues(true);
        combo->SetOutItemControl(true);
        combo->FValue = QStringLiteral("X (listede yok)");
        Caption(&form, QStringLiteral("Ödeme şekli:"), 12, 158);
        form.show();
        time->setFocus();
        // Entering selects the whole text; show the caret in the half-typed minute instead.
        QTimer::singleShot(500, time, [time] {
            time->deselect();
            time->setCursorPosition(4);
        });
    } else if (what == QLatin1String("checklist")) {
        form.SetCaption(QStringLiteral("Şubeler"));
        form.resize(300, 230);
        auto* list = new controls::TRyCheckListBox(&form, &form);
        list->SetBounds(12, 12, 276, 160);
        list->SetItems({QStringLiteral("Merkez"), QStringLiteral("İstanbul Şube"), QStringLiteral("Ankara Şube"),
                        QStringLiteral("İzmir Şube"), QStringLiteral("Şanlıurfa Depo")});
        list->SetValues(
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
        list->SetRy_CheckedValues(QStringLiteral("1,3,5"));
        Caption(&form, QStringLiteral("Seçilenler: ") + list->GetChecked(QString()), 12, 186);
        form.show();
    } else if (what == QLatin1String("progress")) {
        form.SetCaption(QStringLiteral("Excel'e aktarılıyor"));
        form.resize(420, 108);
        auto* bar = new controls::TRYProgress(&form, &form);
        bar->SetBounds(12, 16, 396, 35);
        bar->SetStatement(QStringLiteral("Satırlar yazılıyor"));
        bar->SetShowPosition(true);
        bar->SetMax(1000);
        auto* plain = new controls::TRYProgress(&form, &form);
        plain->SetBounds(12, 64, 396, 30);
        plain->SetCtl3D(false);
        plain->SetForeColor(QColor(0, 128, 0));
        form.show();
        bar->SetPosition(370);
        plain->SetPosition(37);
    } else if (what == QLatin1String("splitter")) {
        form.SetCaption(QStringLiteral("Betik günlüğü"));
        form.resize(480, 260);
        auto* log = new vcl::TPanel(&form, &form);
        log->SetCaption(QStringLiteral("Günlük"));
        log->SetBounds(0, 0, 180, 200);
        log->SetAlign(vcl::alLeft);
        auto* splitter = new controls::TRySplitter(&form, &form);
        splitter->SetAlign(vcl::alLeft);
        auto* bottom = new vcl::TPanel(&form, &form);
        bottom->SetBounds(0, 0, 480, 48);
        bottom->SetAlign(vcl::alBottom);
        auto* run = new controls::TsBitBtnRY(&form, bottom);
        run->SetCaption(QStringLiteral("Çalıştır"));
        run->SetBounds(360, 10, 108, 28);
        auto* editor = new vcl::TPanel(&form, &form);
        editor->SetCaption(QStringLiteral("Betik"));
        editor->SetAlign(vcl::alClient);
        form.FinishCreate();
        form.show();
    } else if (what == QLatin1String("filterform") || what == QLatin1String("filtersort")) {
        ShowFilterForm(form, what == QLatin1String("filtersort"));
    } else {
        err << "unknown: " << what << "\n";
        return 2;
    }
    ShootLater(&form, [&] { form.Close(); });
    return app.exec();
}
