// Shows the family's grid over 300 records for a few seconds: "grid" (default) the grid on a form, scrolled
// sideways, with a footer summing one column and averaging another; "full" the full-screen view over it; "narrow"
// the footer under columns too narrow for their sums; "navigator" a navigator over the grid asking before it deletes.
#include "data/K_RyRXDBGridTamEkranU.h"
#include "data/RYRXDBGrid.h"
#include "data/RySummaryFooter.h"
#include "platform/db/Column.h"
#include "platform/db/DBNavigator.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/FamilyStyle.h"
#include "support/DemoTurkish.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <cmath>

using namespace data;

using namespace db;

// Fills an in-memory dataset with 300 records, binds it through a data source to a grid on a form,
// and runs the event loop until a timer quits it. The first argument picks the mode and the second
// the seconds to run; text that is not a number gives 0, so the program quits almost at once.
// Records are loaded and the grid is bound before the form is shown; the footer is set up after
// that. Clicks and scrolling that need a running event loop are queued on timers. The view is
// declared after the form and so is destroyed before it, while the grid it shows still exists.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's look (its start-up sets the same style).
    QApplication::setStyle(vcl::NewFamilyStyle());
    DemoTurkish();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("grid");
    const bool full = mode == "full";
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 6;

    TMemoryData ds;
    auto add = [&ds](TField* f, const char* name, const char* label) {
        f->SetFieldName(name);
        f->SetDisplayLabel(label);
        f->SetDataSet(&ds);
        return f;
    };
    auto* kodu = add(new TIntegerField(&ds), "KODU", "Kodu");
    auto* ad = add(new TStringField(&ds), "AD", "Ünvanı");
    auto* sehir = add(new TStringField(&ds), "SEHIR", "Şehir");
    auto* tutar = add(new TFloatField(&ds), "TUTAR", "Tutar");
    auto* miktar = add(new TFloatField(&ds), "MIKTAR", "Miktar");
    auto* bakiye = add(new TFloatField(&ds), "BAKIYE", "Bakiye");
    static_cast<TFloatField*>(tutar)->SetDisplayFormat("#,##0.00");
    static_cast<TFloatField*>(bakiye)->SetDisplayFormat("#,##0.00");
    const char* cities[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Eskişehir", "Çorum"};
    ds.Open();
    // Keeps bound controls out of the 300 appends; EnableControls must follow once the cursor is
    // back on the first record.
    ds.DisableControls();
    for (int i = 1; i <= 300; ++i) {
        ds.Append();
        kodu->SetAsInteger(i);
        ad->SetAsString(QString("Müşteri %1 Ltd. Şti.").arg(i));
        sehir->SetAsString(cities[i % 6]);
        // Every seventh record keeps TUTAR unset, so the sum also meets empty values. The rest
        // change sign on multiples of three: record 1 gets 12.5, record 3 gets -37.5.
        if (i % 7 != 0) tutar->SetAsFloat((i % 3 == 0 ? -1 : 1) * i * 12.5);
        miktar->SetAsFloat(i % 11);
        // Stays from -300 up to just under 700, so the minimum is negative: record 1 gives 37.25 -
        // 300 = -262.75, record 27 gives 5.75 - 300 = -294.25.
        bakiye->SetAsFloat(std::fmod(i * 37.25, 1000) - 300);
        ds.Post();
    }
    ds.First();
    ds.EnableControls();
    TDataSource src;
    src.SetDataSet(&ds);

    vcl::TForm form;
    form.SetCaption("Cari Hareketler");
    auto* grid = new TRYRXDBGrid(&form, &form);
    grid->SetName("RYRXDBGrid1");
    grid->SetAlign(vcl::alClient);
    grid->SetDataSource(&src);
    const bool narrow = mode == "narrow";
    for (TColumn* c : grid->Columns())
        c->SetWidth(c->FieldName() == "AD" ? 220 : narrow && c->FieldName() != "KODU" ? 64 : 110);
    TDBNavigator* nav = nullptr;
    if (mode == "navigator") {
        nav = new TDBNavigator(&form, &form);
        nav->SetAlign(vcl::alTop);
        nav->SetHeight(28);
        nav->SetDataSource(&src);
    }
    form.resize(640, 420);
    form.FinishCreate();
    form.show();
    grid->SetFixedCols(1);
    grid->SetRy_SummaryFooter(true);
    grid->SummaryFooter()->ChooseMathType(grid->GetCalcEdit("TUTAR"), mttoplami);
    grid->SummaryFooter()->ChooseMathType(grid->GetCalcEdit("MIKTAR"), mtortlamasi);
    grid->SummaryFooter()->ChooseMathType(grid->GetCalcEdit("BAKIYE"), mtmin);
    ds.SetRecNo(4);
    if (mode == "grid" || mode == "full") QTimer::singleShot(100, [grid] { grid->horizontalScrollBar()->setValue(1); });
    // The timer is tied to nav, so the click is dropped if the navigator goes first.
    if (nav) QTimer::singleShot(500, nav, [nav] { nav->Buttons(nbDelete)->click(); });

    std::unique_ptr<TK_RyRXDBGridTamEkranF> view;
    if (full) {
        view = std::make_unique<TK_RyRXDBGridTamEkranF>();
        view->SetGrid(grid, nullptr);
        view->SpeedButtonBuyult->click();
        view->SpeedButtonBuyult->click();
        view->show();
    }
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
