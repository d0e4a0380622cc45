// The grid exports show the kit's progress bar over the status bar while they walk the records.
#include "controls/RYProgress.h"
#include "controls/RyDGEditors.h"
#include "data/RYRXDBGrid.h"
#include "data/RyGridExport.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

using namespace db;
using namespace data;

TEST(GridExportProgress, KitBarOverTheStatusBarWhileExporting) {
    controls::RegisterGridParts();
    TMemoryData ds;
    auto* kod = new TIntegerField(&ds);
    kod->SetFieldName("KOD");
    kod->SetDataSet(&ds);
    ds.Open();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        kod->SetAsInteger(i);
        ds.Post();
    }
    TDataSource src;
    src.SetDataSet(&ds);
    vcl::TForm form;
    auto* grid = new TRYRXDBGrid(&form, &form);
    grid->Columns().Add()->SetFieldName("KOD");
    grid->SetDataSource(&src);
    auto* bar = new vcl::TStatusBar(&form, &form);
    bar->AddPanel("Kayıt", 100);
    bar->AddPanel("3", 100);
    bar->SetBounds(0, 0, 600, 22);
    grid->SetStatusBar(bar);
    form.FinishCreate();

    // What the bar showed, read while it is there: it is freed when the export ends.
    struct Seen {
        QRect geometry;
        double max;
        QString statement;
        QColor color;
    };
    std::vector<Seen> seen;
    kod->OnGetText = [&](TField* f, QString& t, bool) {
        for (auto* p : bar->findChildren<controls::TRYProgress*>())
            seen.push_back({p->geometry(), p->Max(), p->Statement(), p->ForeColor()});
        t = QString::number(f->AsInteger());
    };
    EXPECT_EQ(GridExportMailHTML(grid).count("<tr>"), 3);
    ASSERT_EQ(seen.size(), 3u);
    const Seen& p = seen.front();
    EXPECT_EQ(p.geometry, QRect(230, 2, bar->width() - 232, bar->height() - 2));
    EXPECT_EQ(p.max, 3);
    EXPECT_EQ(p.statement, "HTML e Aktarılıyor...");
    EXPECT_EQ(p.color, QColor(Qt::blue));
    // Gone at the end.
    EXPECT_TRUE(bar->findChildren<controls::TRYProgress*>().isEmpty());
}
