// controls_gallery WHAT OUT.png: shows one control of the kit in a real window, waits until it is drawn, saves the
// screen around the window and closes it.

#include "controls/K_DSA_MesajU.h"
#include "controls/RYFormHeader.h"
#include "controls/RYProgress.h"
#include "controls/RyAdminUserStoreListU.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyCheckListBox.h"
#include "controls/RyCustomDialogsU.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyDGEditors.h"
#include "controls/RyDualListDialog.h"
#include "controls/RyEdit.h"
#include "controls/RyFilterFormKit.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RySplitter.h"
#include "controls/Ry_SecCiktiU.h"
#include "controls/sBitBtnRY.h"
#include "controls/sSkinManagerRY.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/Driver.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowEffects.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {

// Set once by main() from the second argument, before it arms a timer; ShootLater and the timer
// lambdas in main() read it when they save.
QString outPath;

// Saves the screen around `window` once it has been shown for a while, then runs `done`.
void ShootLater(QWidget* window, std::function<void()> done) {
    // The timer fires from an event loop, so callers arm it before they block in ShowModal() or
    // exec(). `window` is also the timer's context object: if it is destroyed within the 1500 ms,
    // neither the shot nor `done` runs.
    QTimer::singleShot(1500, window, [window, done] {
        // The frame geometry takes in the title bar and borders, and 16 pixels are added on each
        // side: a frame of 300x230 is saved as 332x262.
        const QRect frame = window->frameGeometry().adjusted(-16, -16, 16, 16);
        // Window id 0 means the screen itself, so the picture holds whatever lies over or around
        // the window, such as a message box or a shadow, which rendering the widget alone would
        // miss.
        const QPixmap shot =
            QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        shot.save(outPath);
        // Runs after the save because `done` closes the window, and with it usually ends the event
        // loop.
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
    // Static because the form is still in use after this function returns: main() runs its event
    // loop later, while the filters made through this component are on the screen.
    static general::TRyGenelCmp genel;
    controls::InstallFilterFormServices();
    form.SetCaption(QStringLiteral("Cari Hareketleri - Filtre"));
    form.resize(440, 470);
    auto* page = new vcl::TPageControl(&form, &form);
    page->SetAlign(vcl::alClient);
    auto* tab = new vcl::TTabSheet(&form, page);
    tab->SetCaption(QStringLiteral("Filtre"));
    // Rows are 26 apart and the edits 21 high. The label is 16 high and starts 3 lower than its
    // edit to sit in its middle: for the row at 10 the edit covers 10 to 31 and the label 13 to
    // 29.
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
    // The three calls differ in caption, field and field type; the type (string, float, timestamp)
    // is what asks for a different kind of filter each time.
    genel.FFormOzelFiltreCreate(QStringLiteral("Açıklama"), QStringLiteral("CH.ACIKLAMA"), db::TFieldType::ftString,
                                ozel, {}, QString());
    genel.FFormOzelFiltreCreate(QStringLiteral("Miktar"), QStringLiteral("CH.MIKTAR"), db::TFieldType::ftFloat, ozel,
                                {}, QString());
    genel.FFormOzelFiltreCreate(QStringLiteral("Kayıt Tarihi"), QStringLiteral("CH.KAYIT_TARIHI"),
                                db::TFieldType::ftTimeStamp, ozel, {}, QString());
    // Has to come before the lookup below, which finds the sort page's frame by name among the
    // form's components.
    genel.CreateFilterSortPage(page, -1, {});
    auto* frame = form.FindComponent(QStringLiteral("FR_FilterSort1"));
    const QStringList items{QStringLiteral("Yok"), QStringLiteral("Adı"), QStringLiteral("Tarih"),
                            QStringLiteral("Tutar")};
    // Runs parallel to `items`: the entry at an index is the field behind the caption at the same
    // index, and the empty first one belongs to "Yok". Change both lists together.
    const QStringList values{QString(), QStringLiteral("CH.ADI"), QStringLiteral("CH.TARIH"),
                             QStringLiteral("CH.TUTAR")};
    // The names must be those the frame gives its combo boxes, ComboSIRA1 to ComboSIRA5, since
    // each result is used at once.
    for (int i = 1; i <= 5; ++i) {
        auto* combo = dynamic_cast<vcl::TComboBox*>(frame->FindComponent(QStringLiteral("ComboSIRA%1").arg(i)));
        combo->SetItems(items);
        combo->setProperty("FieldList", values);
        // The first combo gets index 2 (Tarih), the second index 1 (Adı) and the other three index
        // 0 (Yok), so the picture shows a sort by two fields.
        combo->SetItemIndex(i == 1 ? 2 : i == 2 ? 1 : 0);
    }
    dynamic_cast<vcl::TCheckBox*>(frame->FindComponent(QStringLiteral("CheckTERS1")))->SetChecked(true);
    // Index 0 is the filter tab made above, index 1 the sort page added after it.
    if (sortPage) page->SetActivePageIndex(1);
    // Called when all the controls exist and before the form is shown, the same order as in
    // BuildCard and the splitter mode.
    form.FinishCreate();
    form.show();
}

// A customer card as the family's forms look: header, edits, a combo box, check boxes, pages with a table and
// the command buttons.
void BuildCard(vcl::TForm& form) {
    // The form is only built here. The skin modes move it to a fixed place before they show it,
    // because their grab rectangles count on that place.
    form.SetCaption(QStringLiteral("Mirlet Ticari"));
    form.resize(560, 380);
    auto* header = new controls::TRYFormHeader(&form, &form);
    header->SetTitle(QStringLiteral("Cari Hesap Kartı"));
    header->SetElipsCiz(true);
    header->SetHeight(40);
    Caption(&form, QStringLiteral("Cari kodu:"), 16, 58);
    auto* code = new controls::TRyBtnEdit(&form, &form);
    code->SetBounds(120, 54, 150, 24);
    code->SetText(QStringLiteral("120.01.001"));
    Caption(&form, QStringLiteral("Ünvanı:"), 16, 92);
    auto* name = new vcl::TEdit(&form, &form);
    name->SetBounds(120, 88, 300, 24);
    name->SetText(QStringLiteral("Güneş Gıda Ticaret A.Ş."));
    Caption(&form, QStringLiteral("Şehir:"), 16, 126);
    auto* city = new vcl::TComboBox(&form, &form);
    city->SetBounds(120, 122, 150, 24);
    city->SetItems({QStringLiteral("İzmir"), QStringLiteral("Çorum")});
    city->SetItemIndex(0);
    auto* active = new vcl::TCheckBox(&form, &form);
    active->SetCaption(QStringLiteral("Aktif"));
    active->SetBounds(290, 124, 80, 22);
    active->SetChecked(true);
    auto* pages = new vcl::TPageControl(&form, &form);
    pages->SetBounds(16, 160, 528, 160);
    auto* moves = new vcl::TTabSheet(&form, pages);
    moves->SetCaption(QStringLiteral("Hareketler"));
    auto* notes = new vcl::TTabSheet(&form, pages);
    notes->SetCaption(QStringLiteral("Notlar"));
    // The tab sheet is the table's Qt parent and deletes it.
    auto* table = new QTableWidget(3, 3, moves);
    table->setGeometry(4, 4, 514, 122);
    table->setHorizontalHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Açıklama"), QStringLiteral("Tutar")});
    const QStringList rows[] = {
        {QStringLiteral("02.01.2025"), QStringLiteral("Satış Faturası"), QStringLiteral("1.250,00")},
        {QStringLiteral("15.01.2025"), QStringLiteral("Tahsilat"), QStringLiteral("-1.000,00")},
        {QStringLiteral("03.02.2025"), QStringLiteral("Satış Faturası"), QStringLiteral("740,50")}};
    // setItem() hands each item to the table, which deletes it.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    table->horizontalHeader()->setStretchLastSection(true);
    table->selectRow(1);
    auto* save = new controls::TsBitBtnRY(&form, &form);
    save->SetCaption(QStringLiteral("Kaydet"));
    // The two buttons end in line with the pages: 444 + 100 = 544 = 16 + 528, which leaves the
    // same margin of 16 on the right of the 560 wide form. Below them 380 - 364 = 16 is left too.
    save->SetBounds(330, 334, 100, 30);
    auto* cancel = new controls::TsBitBtnRY(&form, &form);
    cancel->SetCaption(QStringLiteral("Vazgeç"));
    cancel->SetBounds(444, 334, 100, 30);
    form.FinishCreate();
}

// A plain desktop behind the windows (the virtual screen's own is black, where no shadow would show).
std::unique_ptr<QWidget> Desktop() {
    // The flags keep this window beneath the form and away from the keyboard focus, so the card is
    // drawn as the active window. A Qt::Tool window also doesn't count for quitting on the last
    // window closed, so exec() can return while the desktop is still up. The caller has to keep
    // the returned pointer: dropping it removes the backdrop.
    auto desk = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                                                       Qt::WindowDoesNotAcceptFocus);
    desk->setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette p = desk->palette();
    p.setColor(QPalette::Window, QColor(58, 110, 165));
    desk->setPalette(p);
    desk->setAutoFillBackground(true);
    // Covers the primary screen, the one the shots are taken from.
    desk->setGeometry(QGuiApplication::primaryScreen()->geometry());
    desk->show();
    return desk;
}

// The skin manager of the program with its settings file: `skin` empty switches skins off.
std::unique_ptr<controls::TsSkinManagerRY> LoadSkin(const QString& folder, const QString& skin, bool animation) {
    auto manager = std::make_unique<controls::TsSkinManagerRY>();
    // The folder comes first because GetFileName() is asked next for the path of the settings file
    // that is written there.
    manager->SetIniDizini(folder);
    QFile f(manager->GetFileName());
    // An empty `skin` still writes a valid name: with no skin and no animation the file says
    // ACTIVE=0, NAME=Topaz (internal), WINDOWANIMATION=0. It is ACTIVE that switches skins off,
    // not a missing name.
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("[SKIN]\r\nACTIVE=%1\r\nNAME=%2\r\nEXTENDEDBORDERS=1\r\nWINDOWANIMATION=%3\r\n")
                    .arg(skin.isEmpty() ? 0 : 1)
                    .arg(skin.isEmpty() ? QStringLiteral("Topaz (internal)") : skin)
                    .arg(animation ? 1 : 0)
                    .toUtf8());
    // Closing flushes the text to disk, which has to happen before AyarYukle() loads the settings.
    f.close();
    manager->AyarYukle();
    return manager;
}

} // namespace

int main(int argc, char* argv[]) {
    // Built before the arguments are counted: QApplication takes its own options, such as
    // -platform, out of argc and argv, so they may be given besides WHAT and OUT.png.
    QApplication app(argc, argv);
    // The family's captions stand alone: a display name would be added to every window title.
    app.setApplicationName(QStringLiteral("Mirlet"));
    QTextStream err(stderr);
    // The program's name, WHAT and OUT.png make three. Exit code 2 stands for a wrong call, here
    // and for an unknown WHAT at the end.
    if (argc != 3) {
        err << "usage: controls_gallery "
               "dialog|dsa|edits|checklist|progress|splitter|duallist|adminlist|filterform|filtersort|filterbaddate|"
               "secilicikti "
               "OUT.png\n";
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
    outPath = QString::fromLocal8Bit(argv[2]);

    // The hyphen matters: "skinsettings" and "skinanim" don't match and go on to their own
    // branches.
    if (what.startsWith(QLatin1String("skin-"))) {
        // skin-topaz, skin-office, skin-win10, skin-off: the card under a skin (with its shadow) or without.
        const QString which = what.mid(5);
        // The five characters of "skin-" are cut off, so "skin-office" gives "office". A suffix
        // that isn't one of the three names leaves the string empty, which LoadSkin takes as skins
        // off.
        const QString skin = which == QLatin1String("topaz")    ? QStringLiteral("Topaz (internal)")
                             : which == QLatin1String("office") ? QStringLiteral("Office2013 (internal)")
                             : which == QLatin1String("win10")  ? QStringLiteral("Windows 10 (internal)")
                                                                : QString();
        // Locals are destroyed in reverse order: the form goes first, then the skin manager, the
        // desktop and last the folder with the settings file. Keep this order of declaration, here
        // and in the other two skin modes.
        QTemporaryDir folder;
        const std::unique_ptr<QWidget> desk = Desktop();
        auto manager = LoadSkin(folder.path(), skin, false);
        vcl::TForm form;
        BuildCard(form);
        form.move(60, 60);
        form.show();
        // The card is 560x380 at 60,60, so it reaches about 620,440 without its frame. The
        // rectangle runs from 30,30 to 670,510 and leaves room for the shadow on all sides. Moving
        // or resizing the card means changing these numbers too.
        QTimer::singleShot(1500, &form, [&] {
            QGuiApplication::primaryScreen()->grabWindow(0, 30, 30, 640, 480).save(outPath);
            form.Close();
        });
        return app.exec();
    }
    if (what == QLatin1String("skinsettings")) {
        // The skin settings dialog over the card, a skin active.
        QTemporaryDir folder;
        const std::unique_ptr<QWidget> desk = Desktop();
        auto manager = LoadSkin(folder.path(), QStringLiteral("Windows 10 (internal)"), false);
        vcl::TForm form;
        BuildCard(form);
        form.move(60, 60);
        form.show();
        // The inner timer is armed before Customize() is called, so the shot is taken and the
        // windows are closed even if that call returns only when its dialog has closed.
        QTimer::singleShot(300, &form, [&] {
            QTimer::singleShot(1500, &form, [&] {
                // The whole screen is saved, since the dialog's place isn't known here.
                QGuiApplication::primaryScreen()->grabWindow(0).save(outPath);
                // The dialog is looked up by the class name in its meta-object, namespace
                // included, as this code holds no pointer to it. It is closed before the card
                // beneath it.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->inherits("controls::TRySkinSettingF")) w->close();
                form.Close();
            });
            manager->Customize();
        });
        return app.exec();
    }
    if (what == QLatin1String("skinanim")) {
        // The card under a skin; a dialog shows over it with a slow show animation, pictured at two moments of it
        // (OUT-1.png, OUT-2.png) and when it has ended (OUT-3.png).
        QTemporaryDir folder;
        const std::unique_ptr<QWidget> desk = Desktop();
        auto manager = LoadSkin(folder.path(), QStringLiteral("Office2013 (internal)"), true);
        // Set after LoadSkin() has loaded the settings. The shots below depend on this length:
        // those at 350 and 900 fall within 1600, the one at 2200 after it. A shorter animation
        // needs earlier shots.
        manager->AnimEffects().Time = 1600;
        manager->SetWindowAnimations(true);
        vcl::TForm form;
        BuildCard(form);
        form.move(60, 60);
        form.show();
        // "card.png" gives the base "card" and so card-1.png to card-3.png; a path without that
        // ending is used whole.
        const QString base = outPath.endsWith(QLatin1String(".png")) ? outPath.chopped(4) : outPath;
        QPointer<QWidget> dialog;
        // `dialog` is captured by reference because it is still null here and is set only when the
        // message form exists. Copies of `shoot` share that reference, so `dialog` must outlive
        // the timers.
        auto shoot = [base, &dialog](int n) {
            // The frame is read anew for each shot, as the animation may move or resize the
            // window. Without a dialog the card's area is taken.
            const QRect r = dialog ? dialog->frameGeometry().adjusted(-40, -40, 40, 40) : QRect(30, 30, 640, 480);
            QGuiApplication::primaryScreen()
                ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                .save(base + QStringLiteral("-%1.png").arg(n));
        };
        QTimer::singleShot(1200, &form, [&] {
            std::unique_ptr<controls::TMessageForm> dlg(
                controls::CreateMessageDialog(vcl::mtConfirmation, QStringLiteral("Mirlet Ticari"),
                                              QStringLiteral("Cari kartta yapılan değişiklikler kaydedilsin mi?"),
                                              {QStringLiteral("Kaydet"), QStringLiteral("Vazgeç")}, {1, 2}, 1));
            dialog = dlg.get();
            // All three timers are armed before ShowModal(), which returns only after the third
            // has closed the dialog. The dialog is their context object, so none of them can fire
            // once it is gone.
            QTimer::singleShot(350, dlg.get(), [shoot] { shoot(1); });
            QTimer::singleShot(900, dlg.get(), [shoot] { shoot(2); });
            QTimer::singleShot(2200, dlg.get(), [shoot, d = dlg.get()] {
                shoot(3);
                d->Close();
            });
            dlg->ShowModal();
            // Reached when the dialog has closed. Closing the card two seconds later ends exec()
            // below.
            QTimer::singleShot(2000, &form, [&] { form.Close(); });
        });
        return app.exec();
    }
    if (what == QLatin1String("dialog")) {
        // The captions and the numbers after them are parallel lists, one number for each button.
        // The unique_ptr owns the form, which closing it isn't relied on to delete.
        std::unique_ptr<controls::TMessageForm> dlg(controls::CreateMessageDialog(
            vcl::mtConfirmation, QStringLiteral("Fatura Aktarımı"),
            QStringLiteral("Seçilen 12 fatura e-Fatura olarak gönderilecek. Gönderilen faturalar geri alınamaz.\n"
                           "Devam edilsin mi?"),
            {QStringLiteral("&Gönder"), QStringLiteral("Taslak Olarak Kaydet"), QStringLiteral("Vazgeç")}, {1, 2, 3},
            1));
        // Armed first, because ShowModal() blocks until this closes the dialog. Its own event loop
        // fires the timer, so exec() isn't needed.
        ShootLater(dlg.get(), [&] { dlg->Close(); });
        dlg->ShowModal();
        return 0;
    }
    if (what == QLatin1String("secilicikti")) {
        // The selected-output dialog of a grid over a small table, two fields chosen.
        db::TMemoryData ds;
        // The data set is given to each field as its owner, and all the fields are attached before
        // Open().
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
        // The grid is assigned before show(); the field list is searched only afterwards.
        dlg.Grid = &grid;
        dlg.show();
        // Each round drops the selection left by the one before, so that the button moves this
        // field alone. click() runs its handler at once, so the next search already sees the
        // changed list. value(0) gives null instead of failing when no entry matches.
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
        // Set before the main form and the component are created, so they start with the temporary
        // home folder and not the user's own.
        qputenv("MIRLET_HOME", home.path().toUtf8());
        // The program's main form, off the screen's centre; the component sits on a data module.
        vcl::TForm main;
        main.SetCaption(QStringLiteral("Mirlet"));
        main.setGeometry(40, 40, 640, 400);
        main.show();
        vcl::SetApplicationMainForm(&main);
        vcl::TObjectComponent dataModule;
        auto* genel = new general::TRyGenelCmp(&dataModule);
        // Armed before ShowDSAMesaj(), which gives no pointer to its form and waits for it. The
        // message is therefore looked for among the top-level windows 100 ms later, and the second
        // timer, bound to it, saves and closes. After that ShowDSAMesaj() returns and the mode
        // ends.
        QTimer::singleShot(100, &main, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<controls::TK_DSA_MesajF*>(w)) {
                    f->CheckDSA->SetChecked(true);
                    // The main form with the message centred on it.
                    QTimer::singleShot(1500, f, [f, &main] {
                        // Measured on the main form and not on the message, so that the picture
                        // shows where the message stands on it.
                        const QRect frame = main.frameGeometry().adjusted(-16, -16, 16, 16);
                        QGuiApplication::primaryScreen()
                            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .save(outPath);
                        f->Close();
                    });
                }
        });
        controls::ShowDSAMesaj(genel,
                               QStringLiteral("Günlük yedek bugün alınmadı. Yedeği Araçlar menüsünden alabilirsiniz."),
                               QStringLiteral("YEDEK_UYARI"), 6, true);
        return 0;
    }

    if (what == QLatin1String("adminlist")) {
        // The administrator settings list, modal, its grid on the value of the integer setting SAYI: for keys typed
        // under a window manager (tools/screenshot.sh with KEYS); OUT.png is not written.
        QTemporaryDir home;
        controls::RegisterGridParts();
        controls::TRyAdminUser admin;
        admin.SetFileName(home.path() + QStringLiteral("/AdminUser.ryf"));
        // Add() gets the addresses of these variables, so they have to live until the list has
        // closed. The type constant passed with each must agree with the variable: bool, long
        // double and qint32 here.
        bool formSure = false;
        qint32 sayi = 4;
        long double oran = 2.125L;
        admin.Add(QStringLiteral("FORM_SURE"), QStringLiteral("Form süresi"), &formSure, controls::auVtBoolean, true);
        admin.Add(QStringLiteral("ORAN"), QStringLiteral("Oran"), &oran, controls::auVtExtended, true);
        admin.Add(QStringLiteral("SAYI"), QStringLiteral("Sayı"), &sayi, controls::auVtInteger, true);
        controls::TK_AdminUserStoreListF list(&admin);
        // Runs once the list is up, since ShowModal() doesn't return before. The column index
        // counts from 0, so 2 is the third column. No timer closes this window; it stays until the
        // user does.
        QTimer::singleShot(300, &list, [&list] {
            list.Ayar_M->Locate(QStringLiteral("NAME"), QStringLiteral("SAYI"), 0);
            list.RYRXDBGrid1->SetSelectedIndex(2);
            list.RYRXDBGrid1->setFocus();
        });
        list.ShowModal();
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
        // Execute() creates its form itself and blocks, so the form is searched for from a timer
        // armed beforehand. The second entry of the left list is selected for the picture, and
        // ShootLater then closes the form, which lets Execute() return.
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

    // The remaining modes share this form. Each branch fills and shows it, and the common end of
    // main() takes the picture; the bad date mode alone finishes by itself.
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
        // The format with seconds is chosen before the time is set, so 17:45:30 goes into a field
        // that has room for its seconds.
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
        // Items and values are parallel: "Nakit" stands for K and "Kart" for C. The value set last
        // is in neither list, so the picture shows how the combo box presents a value it doesn't
        // know.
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
            // In "14:3 " position 4 lies between the 3 and the blank, where the second digit of
            // the minute would be typed.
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
        // Ticks by value, not by position, so the values must be in place first: "1,3,5" ticks
        // Merkez, Ankara Şube and Şanlıurfa Depo. The caption below then shows what the control
        // itself reports.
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
        // Positions are set on bars already shown. The first stands at 370 of its maximum of 1000,
        // so 37 percent; the second keeps the control's default maximum.
        bar->SetPosition(370);
        plain->SetPosition(37);
    } else if (what == QLatin1String("splitter")) {
        form.SetCaption(QStringLiteral("Betik günlüğü"));
        form.resize(480, 260);
        auto* log = new vcl::TPanel(&form, &form);
        log->SetCaption(QStringLiteral("Günlük"));
        log->SetBounds(0, 0, 180, 200);
        // The log panel and the splitter are both aligned left, the button panel takes the bottom,
        // and the editor with alClient fills what the others leave.
        log->SetAlign(vcl::alLeft);
        auto* splitter = new controls::TRySplitter(&form, &form);
        splitter->SetAlign(vcl::alLeft);
        auto* bottom = new vcl::TPanel(&form, &form);
        bottom->SetBounds(0, 0, 480, 48);
        bottom->SetAlign(vcl::alBottom);
        auto* run = new controls::TsBitBtnRY(&form, bottom);
        run->SetCaption(QStringLiteral("Çalıştır"));
        // Ends at 468 of 480 and stands 10 from the top and bottom of the 48 high panel.
        run->SetBounds(360, 10, 108, 28);
        auto* editor = new vcl::TPanel(&form, &form);
        editor->SetCaption(QStringLiteral("Betik"));
        editor->SetAlign(vcl::alClient);
        form.FinishCreate();
        form.show();
    } else if (what == QLatin1String("filterform") || what == QLatin1String("filtersort")) {
        ShowFilterForm(form, what == QLatin1String("filtersort"));
    } else if (what == QLatin1String("filterbaddate")) {
        // The filter page's date edit refusing 31.02.2026 typed over its date, Enter pressed.
        ShowFilterForm(form, false);
        // Found by its type, because ShowFilterForm returns no pointers to its controls.
        auto* tarih = form.findChild<controls::TRyFiltreDateEdit*>();
        QTimer::singleShot(300, tarih, [tarih] {
            tarih->setFocus();
            // Puts the cursor at the start without selecting, so the digits go over the date from
            // its first position.
            tarih->home(false);
            // The digits are typed without separators, and Q isn't a letter to type but stands for
            // Enter. A digit's key code is counted from Key_0: '3' becomes Key_3.
            for (const char c : QByteArray("31022026Q")) {
                const bool enter = c == 'Q';
                QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : Qt::Key_0 + (c - '0'), Qt::NoModifier,
                                enter ? QStringLiteral("\r") : QString(QLatin1Char(c)));
                // sendEvent() delivers at once. If the refusal opens a modal box, the call for
                // Enter doesn't return until the box is closed, and the shot's timer fires inside
                // the box's own loop.
                QApplication::sendEvent(tarih, &press);
            }
        });
        // The keys go in at 300 ms and the shot follows at 1500. The box is closed before the form
        // so that the key event still waiting on it can finish; if no box is open, just the form
        // closes.
        ShootLater(&form, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
            form.Close();
        });
        return app.exec();
    } else {
        err << "unknown: " << what << "\n";
        return 2;
    }
    // Common end of the modes that left their form shown: closing the last window after the shot
    // makes exec() return.
    ShootLater(&form, [&] { form.Close(); });
    return app.exec();
}
