// The grid exports show the kit's progress bar over the status bar while they walk the records.
#include "controls/RYProgress.h"
#include "data/RYRXDBGrid.h"
#include "data/RyGridExport.h"
#include "platform/db/MemData.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

using namespace db;
using namespace data;

TEST(GridExportProgress, KitBarOverTheStatusBarWhileExporting) {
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

    std::vector<controls::TRYProgress*> seen;
    kod->OnGetText = [&](TField* f, QString& t, bool) {
        for (auto* p : bar->findChildren<controls::TRYProgress*>())
            seen.push_back(p);
        t = QString::number(f->AsInteger());
    };
    EXPECT_EQ(GridExportMailHTML(grid).count("<tr>"), 3);
    ASSERT_EQ(seen.size(), 3u);
    controls::TRYProgress* p = seen.front();
    EXPECT_EQ(p->geometry(), QRect(230, 2, bar->width() - 232, bar->height() - 2));
    EXPECT_EQ(p->Max(), 3);
    EXPECT_EQ(p->Statement(), "HTML e Aktarılıyor...");
    EXPECT_EQ(p->ForeColor(), QColor(Qt::blue));
    // Gone at the end.
    EXPECT_TRUE(bar->findChildren<controls::TRYProgress*>().isEmpty());
}
