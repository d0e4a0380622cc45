// Shows the family's grid for a few seconds with, by the first argument, the date editor open over the focused
// cell with its calendar ("date"), the date editor refusing the impossible date 31.02.2026 ("baddate"), the column
// chooser ("chooser") or the search form ("find").
#include "controls/DBGCustomize.h"
#include "controls/RyDGEditors.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "support/DemoTurkish.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

using namespace data;

using namespace db;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("date");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 6;
    DemoTurkish();
    controls::RegisterGridParts();
    general::TRyGenelCmp genel;

    TMemoryData ds;
    auto add = [&ds](TField* f, const char* name, const char* label) {
        f->SetFieldName(name);
        f->SetDisplayLabel(label);
        f->SetDataSet(&ds);
        return f;
    };
    auto* kodu = add(new TIntegerField(&ds), "KODU", "Kodu");
    auto* ad = add(new TStringField(&ds), "AD", "Ünvanı");
    auto* tarih = add(new TDateField(&ds), "TARIH", "Tarih");
    auto* aktif = add(new TIntegerField(&ds), "AKTIF", "Aktif");
    auto* tutar = add(new TFloatField(&ds), "TUTAR", "Tutar");
    ds.Open();
    for (int i = 1; i <= 20; ++i) {
        ds.Append();
        kodu->SetAsInteger(i);
        ad->SetAsString(QString("Müşteri %1 Ltd. Şti.").arg(i));
        tarih->SetAsDateTime(rtl::EncodeDate(2024, 1, i));
        aktif->SetAsInteger(i % 2);
        tutar->SetAsFloat(i * 12.5);
        ds.Post();
    }
    ds.First();
    TDataSource src;
    src.SetDataSet(&ds);

    QWidget form;
    form.setWindowTitle("Cari Liste");
    form.resize(720, 420);
    TRYRXDBGrid grid(nullptr, &form);
    grid.SetRyGenel1(&genel);
    grid.BoolControlsList().Add("AKTIF");
    grid.SetDataSource(&src);
    grid.setGeometry(8, 8, 704, 404);
    grid.Columns()[1]->SetWidth(200);
    grid.Columns()[2]->SetWidth(110);
    form.show();
    grid.setFocus();
    ds.SetRecNo(3);
    grid.SetSelectedIndex(2);

    QTimer::singleShot(400, [&] {
        if (mode == "date") {
            auto* editors = static_cast<controls::TRyGridEditors*>(grid.Editors());
            editors->DateEdit()->setFocus();
            // A click on the editor's arrow drops the calendar down below the cell.
            editors->DateEdit()->Button()->click();
        } else if (mode == "baddate") {
            // Typed on the grid as a user would, then Enter: the date is refused.
            for (QChar c : QString("31022026")) {
                QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
                QApplication::sendEvent(QApplication::focusWidget(), &press);
            }
            QTimer::singleShot(0, [] {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(QApplication::focusWidget(), &enter);
            });
        } else if (mode == "chooser") {
            auto* chooser = new controls::TCustomizeForm(nullptr);
            chooser->Grid = &grid;
            chooser->RyGenel = &genel;
            chooser->show();
            chooser->FormShow(chooser);
            chooser->move(form.x() + 160, form.y() + 10);
        } else {
            grid.ExecuteFindDialog();
            auto* find = controls::TRYDG_FindDialogF::Instance();
            find->move(form.x() + 150, form.y() + 150);
            find->EditFIND->setText("Müşteri 7");
        }
    });
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
