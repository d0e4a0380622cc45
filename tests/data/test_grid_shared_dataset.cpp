// Two grids with their footers on one data set (as a grid and its full-screen view are): in any order of
// making, hiding, showing and freeing them, the host's handlers and each live grid's and footer's handlers
// run once per event.
#include "data/K_RyRXDBGridTamEkranU.h"
#include "data/RYRXDBGrid.h"
#include "data/RySummaryFooter.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace data;
using namespace db;

namespace shared_dataset {

// Counts, per grid, how often the grid let its in-place editors go because the data set was closing.
struct ClosingCounter {
    std::map<const TRYRXDBGrid*, int> closings;
    std::function<std::unique_ptr<IRyGridEditors>(TRYRXDBGrid*)> old;

    struct Editors : IRyGridEditors {
        ClosingCounter* counter;
        const TRYRXDBGrid* grid;
        Editors(ClosingCounter* c, const TRYRXDBGrid* g) : counter(c), grid(g) {}
        void CellDrawn(const QRect&, TColumn*, TGridDrawState) override {}
        bool KeyDown(QKeyEvent*) override { return false; }
        void ColumnLeft() override {}
        void DataSetClosing() override { ++counter->closings[grid]; }
        void EditingField(TField*) override {}
        controls::TRyDGCheckBox* CheckBox() const override { return nullptr; }
    };

    ClosingCounter() {
        old = TRYRXDBGrid::Services().CreateEditors;
        TRYRXDBGrid::Services().CreateEditors = [this](TRYRXDBGrid* g) -> std::unique_ptr<IRyGridEditors> {
            return std::make_unique<Editors>(this, g);
        };
    }
    ~ClosingCounter() { TRYRXDBGrid::Services().CreateEditors = old; }
};

// KODU and TUTAR 1..3; every handler a host can set counts its runs.
struct SharedTable {
    std::map<QString, int> runs; // outlives the data set and the source, whose handlers count in it
    TMemoryData ds;
    TDataSource src;
    TIntegerField* kodu;
    TFloatField* tutar;
    SharedTable() {
        kodu = new TIntegerField(&ds);
        kodu->SetFieldName("KODU");
        kodu->SetDataSet(&ds);
        tutar = new TFloatField(&ds);
        tutar->SetFieldName("TUTAR");
        tutar->SetDataSet(&ds);
        ds.Open();
        for (int i = 1; i <= 3; ++i) {
            ds.Append();
            kodu->SetAsInteger(i);
            tutar->SetAsFloat(i);
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
        auto count = [this](const char* name) { return [this, name](TDataSet*) { ++runs[name]; }; };
        ds.BeforeClose = count("BeforeClose");
        ds.AfterOpen = count("AfterOpen");
        ds.AfterPost = count("AfterPost");
        ds.AfterDelete = count("AfterDelete");
        ds.AfterClose = count("AfterClose");
        ds.AfterRefresh = count("AfterRefresh");
        src.OnDataChange = [this](TDataSource*, TField*) { ++runs["OnDataChange"]; };
    }
    // A handler chained the classic way, over whatever the events hold now.
    void Wrap() {
        for (auto [event, name] :
             {std::pair{&ds.AfterPost, "AfterPost (chained)"}, std::pair{&ds.BeforeClose, "BeforeClose (chained)"}}) {
            TDataSetNotifyEvent kept = *event;
            *event = [this, kept, name = QString(name)](TDataSet* d) {
                if (kept) kept(d);
                ++runs[name];
            };
        }
    }
    double Sum() {
        double s = 0;
        for (int i = 0; i < ds.RecordCount(); ++i)
            ds.ReadRecord(i, [&] { s += tutar->AsFloat(); });
        return s;
    }
};

// A grid on a form of its own, its footer summing TUTAR; or the full-screen view of such a grid.
struct SharedGrid {
    std::unique_ptr<vcl::TForm> form;
    std::unique_ptr<TK_RyRXDBGridTamEkranF> view;
    TRYRXDBGrid* grid = nullptr;
    SharedGrid(TDataSource* src, const QString& name) : form(std::make_unique<vcl::TForm>()) {
        grid = new TRYRXDBGrid(form.get(), form.get());
        grid->SetName(name);
        grid->Columns().Add()->SetFieldName("KODU");
        grid->Columns().Add()->SetFieldName("TUTAR");
        grid->SetDataSource(src);
        form->resize(300, 200);
        form->FinishCreate();
        ShowFooter();
    }
    explicit SharedGrid(TRYRXDBGrid* source) : view(std::make_unique<TK_RyRXDBGridTamEkranF>()) {
        view->SetGrid(source, nullptr);
        grid = view->RYRXDBGrid1;
        ShowFooter();
    }
    void ShowFooter() {
        grid->SetRy_SummaryFooter(true);
        if (TRyFooterCalcEdit* box = grid->GetCalcEdit("TUTAR")) grid->SummaryFooter()->ChooseMathType(box, mttoplami);
    }
};

struct SharedCase {
    const char* steps; // M<i> make grid i, V<i> make grid i as the full-screen view of grid 1, H<i>/S<i> hide/show
                       // its footer, F<i> free it, W chain a host handler over the events as they are now
};

} // namespace shared_dataset

TEST(GridsOnOneDataSet, EveryHandlerRunsOnceInAnyOrderOfMakingHidingAndFreeing) {
    // What the events do with the host's handlers alone.
    std::map<QString, int> alone;
    auto events = [](shared_dataset::SharedTable& t, const std::function<void(const char*)>& check) {
        t.ds.SetRecNo(2);
        t.ds.Edit();
        t.tutar->SetAsFloat(20);
        t.ds.Post();
        check("Post");
        t.ds.Delete();
        check("Delete");
        t.ds.Refresh();
        check("Refresh");
        t.ds.Close();
        check("Close");
        t.ds.Open();
        check("Open");
    };
    {
        shared_dataset::SharedTable t;
        events(t, [](const char*) {});
        alone = t.runs;
    }
    ASSERT_EQ(alone["AfterPost"], 1);

    const shared_dataset::SharedCase cases[] = {
        {"M1 M2"},
        {"M1 M2 H1 S1"}, // the first footer hooked again above the second
        {"M1 M2 H2 S2 H1 S1"},
        {"M1 M2 F1"}, // the first footer freed under the second
        {"M1 M2 F2"},
        {"M1 M2 H1 S1 F2"},
        {"M1 M2 H1 S1 F1"},
        {"M1 M2 F1 F2"},
        {"M1 M2 F1 M1 H2 S2"},
        {"M1 W M2 H1 S1 F1"}, // a host handler chained between the grids
        {"M1 W M2 F2 H1 S1"},
        {"M1 V2"}, // the full-screen view shares the data source
        {"M1 V2 H1 S1 F2"},
        {"M1 V2 F2 V2 F2 H1 S1"},
        {"M1 H1 V2 S1 F2"},
    };
    for (const shared_dataset::SharedCase& c : cases) {
        SCOPED_TRACE(c.steps);
        shared_dataset::ClosingCounter closing;
        shared_dataset::SharedTable t;
        std::unique_ptr<shared_dataset::SharedGrid> grids[3];
        bool wrapped = false;
        for (const QString& step : QString(c.steps).split(' ')) {
            const int i = step.mid(1).toInt();
            switch (step[0].toLatin1()) {
            case 'M':
                grids[i] = std::make_unique<shared_dataset::SharedGrid>(&t.src, QString("G%1").arg(i));
                break;
            case 'V':
                grids[i] = std::make_unique<shared_dataset::SharedGrid>(grids[1]->grid);
                break;
            case 'H':
                grids[i]->grid->SetRy_SummaryFooter(false);
                break;
            case 'S':
                grids[i]->grid->SetRy_SummaryFooter(true);
                break;
            case 'F':
                grids[i].reset();
                break;
            case 'W':
                t.Wrap();
                wrapped = true;
                break;
            }
        }
        QCoreApplication::processEvents();
        std::map<QString, int> before = t.runs;
        events(t, [&](const char* event) {
            SCOPED_TRACE(event);
            for (int i : {1, 2}) {
                if (!grids[i]) continue;
                TRYRXDBGrid* g = grids[i]->grid;
                if (QString(event) == "Close") {
                    // Each grid let go of its editors once and its footer freed its boxes.
                    EXPECT_EQ(closing.closings[g], 1) << "grid " << i;
                    EXPECT_EQ(g->SummaryFooter()->CalcEditCount(), 0) << "grid " << i;
                } else if (g->Ry_SummaryFooter() && QString(event) != "Open") {
                    EXPECT_EQ(g->GetSummaryFooterValue("TUTAR"), t.Sum()) << "grid " << i;
                }
            }
        });
        for (const auto& [name, n] : alone)
            EXPECT_EQ(t.runs[name] - before[name], n) << name.toStdString();
        if (wrapped) {
            EXPECT_EQ(t.runs["AfterPost (chained)"] - before["AfterPost (chained)"], 1);
            EXPECT_EQ(t.runs["BeforeClose (chained)"] - before["BeforeClose (chained)"], 1);
        }
        // Freed, every grid and footer gives the events back as it found them.
        for (auto& g : grids)
            g.reset();
        t.runs.clear();
        events(t, [](const char*) {});
        EXPECT_EQ(t.runs["AfterPost"], 1);
        EXPECT_EQ(t.runs["BeforeClose"], 1);
    }
}
