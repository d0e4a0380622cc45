// Shows the family's grid for a few seconds with its shared menu open and, by the first argument, the column list
// of the corner button ("columns"), the memo panel ("memo"), the date-and-time panel ("date"), the same panel
// refusing the impossible date 31.02.2026 ("baddate"), the spreadsheet import panel ("import") with its file
// dialog open ("picker"), the selected-output dialog ("output") or its preview of every field ("preview").
#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RyDGEditors.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/Ry_SecCiktiU.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "support/DemoTurkish.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace data;
using namespace db;

// Builds a form with a filled grid, then leaves the rest to timers: one starts the chosen scene
// 400 ms into the event loop, another ends the program. The timer callbacks capture main's locals
// by reference, which works because those locals live until app.exec() returns.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("columns");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 6;
    DemoTurkish();
    controls::RegisterGridParts();
    controls::InstallFormDisplayServices();
    general::TRyGenelCmp genel;
    vcl::TForm form;
    controls::TRyRxDBGridPopup popup(&form);
    popup.SetComponent(&genel);

    TMemoryData ds;
    // The order of these calls sets the column numbers used further down: KODU 0, AD 1, ZAMAN 2,
    // ACIKLAMA 3, TUTAR 4. A field inserted in between would shift the widths and the selected
    // column.
    auto add = [&ds](TField* f, const char* name, const char* label) {
        f->SetFieldName(name);
        f->SetDisplayLabel(label);
        f->SetDataSet(&ds);
        return f;
    };
    auto* kodu = add(new TIntegerField(&ds), "KODU", "Kodu");
    auto* ad = add(new TStringField(&ds), "AD", "Ünvanı");
    auto* zaman = add(new TSQLTimeStampField(&ds), "ZAMAN", "Kayıt Zamanı");
    auto* aciklama = add(new TMemoField(&ds), "ACIKLAMA", "Açıklama");
    auto* tutar = add(new TFloatField(&ds), "TUTAR", "Tutar");
    ds.Open();
    for (int i = 1; i <= (mode == "preview" ? 120 : 20); ++i) {
        ds.Append();
        kodu->SetAsInteger(i);
        ad->SetAsString(QString("Müşteri %1 Ltd. Şti.").arg(i));
        // Spreads the rows over valid days by never going past the 28th: row 1 is 1 January, row
        // 29 is 1 February and row 120 is 8 May 2024.
        zaman->SetAsDateTime(rtl::EncodeDateTime(2024, 1 + (i - 1) / 28, 1 + (i - 1) % 28, 9, 15, 0, 0));
        aciklama->SetAsString(
            QString("Sipariş notu %1\r\nTeslimat: Çarşamba öğleden sonra, depo kapısından; fatura ile birlikte, "
                    "irsaliye ayrıca e-posta ile gönderilecek. Ödeme vadesi 30 gün.")
                .arg(i));
        tutar->SetAsFloat(i * 12.5);
        ds.Post();
    }
    ds.First();
    TDataSource src;
    src.SetDataSet(&ds);

    form.SetCaption("Cari Liste");
    vcl::SetApplicationMainForm(&form);
    form.resize(760, 420);
    // Declared after the form it is handed, so it is destroyed first; a form destroyed earlier
    // would try to delete a child that lives on the stack.
    TRYRXDBGrid grid(&form, &form);
    grid.SetName("GridCari");
    grid.SetRyGenel1(&genel);
    grid.TStampControlsList().Add("ZAMAN");
    grid.SetDataSource(&src);
    grid.setGeometry(8, 8, 744, 404);
    grid.Columns()[1]->SetWidth(200);
    grid.Columns()[2]->SetWidth(130);
    form.show();
    grid.setFocus();
    ds.SetRecNo(3);

    auto openMenu = [&] {
        const QPoint at(420, 120);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, grid.mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &e);
    };
    QTimer::singleShot(400, [&] {
        if (mode == "output" || mode == "preview") {
            // Set before SeciliCikti() is called, because the callback has to run while the dialog
            // is the active modal widget. If another widget or none is active, the cast gives null
            // and nothing is clicked.
            QTimer::singleShot(300, [&] {
                auto* dialog = qobject_cast<controls::TRy_SecCiktiF*>(QApplication::activeModalWidget());
                if (!dialog || mode != "preview") return;
                dialog->IncAllBtn->click();
                // The click waits for the next pass of the event loop, so this callback has
                // returned before the button's action starts.
                QTimer::singleShot(0, [dialog] { dialog->BitBtn2->click(); });
            });
            grid.SeciliCikti();
        } else if (mode == "columns") {
            QWidget* corner = grid.ColVisibleButton();
            const QPointF at(3, 3);
            // A click is sent as a press and release pair. The last two button arguments differ
            // because the second is the state after the event: left still down on the press, none
            // on the release.
            QMouseEvent press(QEvent::MouseButtonPress, at, corner->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(corner, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, corner->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(corner, &release);
            QTimer::singleShot(300, openMenu);
        } else if (mode == "import" || mode == "picker") {
            // Started first but due last: the menu opens now, the import item is clicked at 200
            // ms, and this callback looks for the panel's edit at 300 ms. Moving either delay must
            // keep that order.
            QTimer::singleShot(300, [&] {
                auto* panel = QApplication::activeModalWidget();
                auto* edit = panel ? panel->findChild<QLineEdit*>("FilenameEditExcel") : nullptr;
                if (!edit) return;
                edit->setText("/home/kullanici/Belgeler/Fiyat Listesi.xlsx");
                if (mode == "picker")
                    if (auto* button = edit->findChild<QToolButton*>())
                        QTimer::singleShot(0, button, &QToolButton::click);
            });
            openMenu();
            QTimer::singleShot(200, [&] {
                auto* menu = controls::TK_RyRxDBGridGenelF::Shared()->PopupGrid;
                // Shown() may give null, so the menu is closed only if it is up, and before its
                // item is clicked.
                if (QMenu* shown = menu->Shown()) shown->close();
                controls::TK_RyRxDBGridGenelF::Shared()->ExceldenAktar1->Click();
            });
        } else {
            // Counted from here, the panel is asked for at about 300 ms, typing starts at 700 ms
            // and the button is clicked 1500 ms after that. With the initial 400 ms the click
            // comes about 2.6 seconds into the run, so a run of 2 seconds ends before it.
            if (mode == "baddate")
                QTimer::singleShot(700, [] {
                    // Typed as a user would: the date, Tab, the time, then "Tamam".
                    QWidget* panel = QApplication::activeModalWidget();
                    QWidget* date = panel ? panel->findChild<QWidget*>("sDBDateEdit1") : nullptr;
                    auto* ok = panel ? panel->findChild<vcl::TButton*>("sButton1") : nullptr;
                    if (!date || !ok) return;
                    date->setFocus();
                    // Looks up the focus widget for every character, so keys follow the focus if
                    // it moves during typing. The character code serves as the key code, which
                    // holds for digits because Qt::Key_0 to Qt::Key_9 equal their character
                    // values.
                    auto type = [](const QString& keys) {
                        for (QChar c : keys) {
                            QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
                            QApplication::sendEvent(QApplication::focusWidget(), &press);
                        }
                    };
                    // Home moves to the start of the field, so the eight digits are entered from
                    // the first position as 31, 02, 2026.
                    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
                    QApplication::sendEvent(date, &home);
                    type("31022026");
                    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                    QApplication::sendEvent(date, &tab);
                    // Goes to whichever widget has the focus after the Tab, not to the date
                    // editor.
                    QKeyEvent home2(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
                    QApplication::sendEvent(QApplication::focusWidget(), &home2);
                    type("241000");
                    // The button is the timer's context object, so the click is dropped if the
                    // panel has been destroyed by then.
                    QTimer::singleShot(1500, ok, [ok] { ok->Click(); });
                });
            openMenu();
            QTimer::singleShot(300, [&] {
                // Column 3 is ACIKLAMA and column 2 is ZAMAN. This branch also takes any mode not
                // named above, which then shows the date-and-time panel.
                grid.SetSelectedIndex(mode == "memo" ? 3 : 2);
                // The panel is modal: it opens from the event loop and the demo ends while it shows.
                QTimer::singleShot(0, [&] {
                    if (mode == "memo")
                        controls::TK_RyRxDBGridGenelF::Shared()->ShowMemoPanel(&grid, aciklama);
                    else
                        controls::TK_RyRxDBGridGenelF::Shared()->ShowTimestampPanel(&grid);
                });
            });
        }
    });
    // exit() also ends the nested event loops of open modal panels, so the demo stops without
    // anyone closing them. A second argument that is not a number converts to 0 and ends it at
    // once.
    QTimer::singleShot(seconds * 1000, &app, [] { QApplication::exit(0); });
    return app.exec();
}
