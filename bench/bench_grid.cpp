// The family's grid over a Firebird query of 10,000 and of 1,000,000 rows: opening the grid and painting the
// first screen, scrolling to the last row, and a sum footer over every row, each beside the bare walk of the
// same data set (First/Next reading the same field). Opening and painting must not grow with the rows; the
// footer should stay within 1.5 times the walk. Memory per row: what the open query keeps, and what the grid
// adds on top of it.
#include "BenchApplication.h"
#include "data/RYRXDBGrid.h"
#include "data/RySummaryFooter.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/Firebird.h"
#include "platform/vcl/Forms.h"

#include <QDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace data;

namespace {

QApplication& app() {
    return BenchApplication();
}

struct BenchDb {
    QString dir, path;
    BenchDb() {
        dir = QDir::tempPath() + "/mirlet-bench-grid-" + QUuid::createUuid().toString(QUuid::Id128);
        QDir().mkpath(dir);
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(dir + "/lock"));
        path = dir + "/grid.fdb";
        db::fbCreateDatabase(path, "SYSDBA", QString());
        auto c = db::createConnection("IB");
        db::ConnectParams p;
        p.database = path;
        p.user = "SYSDBA";
        c->open(p);
        auto tr = c->createTransaction({});
        tr->start();
        auto run = [&](const QString& sql) {
            auto st = c->createStatement(tr.get());
            st->prepare(sql);
            st->execute({});
        };
        run("CREATE TABLE ROWS1M (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20), TUTAR NUMERIC(15,2), "
            "ADET INTEGER)");
        tr->commit();
        tr->start();
        run("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000000) DO BEGIN "
            "INSERT INTO ROWS1M VALUES (:I, 'Kayıt ' || :I, :I / 100.0, MOD(:I, 97)); I = I + 1; END END");
        tr->commit();
    }
    ~BenchDb() { QDir(dir).removeRecursively(); }
};

BenchDb& benchDb() {
    static BenchDb db;
    return db;
}

// An open query of the first `rows` rows, kept for the benchmarks of that size.
struct OpenQuery {
    db::TADConnection con;
    db::TADQuery q;
    db::TDataSource src;
    double bytesPerRow = 0;
    explicit OpenQuery(int rows) {
        con.SetDriverName("IB");
        con.Params().SetValues("Database", benchDb().path);
        con.Params().SetValues("User_Name", "SYSDBA");
        q.SetConnection(&con);
        q.SQL().SetText(QStringLiteral("SELECT ID, AD, TUTAR, ADET FROM ROWS1M WHERE ID < %1 ORDER BY ID").arg(rows));
        const size_t before = mallinfo2().uordblks;
        q.Open();
        bytesPerRow = double(mallinfo2().uordblks - before) / rows;
        src.SetDataSet(&q);
    }
};

OpenQuery& query(int rows) {
    benchDb(); // made first, so that it is removed after the queries over it are closed
    static std::map<int, std::unique_ptr<OpenQuery>> open;
    auto& q = open[rows];
    if (!q) q = std::make_unique<OpenQuery>(rows);
    return *q;
}

struct GridWindow {
    vcl::TForm form;
    TRYRXDBGrid* grid;
    explicit GridWindow(db::TDataSource* src) {
        grid = new TRYRXDBGrid(&form, &form);
        grid->SetName("G");
        grid->SetAlign(vcl::alClient);
        grid->SetDataSource(src);
        form.resize(1000, 700);
        form.FinishCreate();
        form.show();
    }
    // Lays out and paints the whole window once.
    void paint() {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.grab());
    }
};

void BM_GridOpenAndFirstPaint(benchmark::State& state) {
    app();
    OpenQuery& q = query(int(state.range(0)));
    q.q.First();
    size_t grew = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        GridWindow w(&q.src);
        w.paint();
        grew = mallinfo2().uordblks - before;
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["query_bytes_per_row"] = q.bytesPerRow;
    state.counters["grid_bytes_per_row"] = double(grew) / double(state.range(0));
}
BENCHMARK(BM_GridOpenAndFirstPaint)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridScrollToLastRow(benchmark::State& state) {
    app();
    OpenQuery& q = query(int(state.range(0)));
    GridWindow w(&q.src);
    w.paint();
    for (auto _ : state) {
        q.q.First();
        w.paint();
        q.q.Last();
        w.paint();
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_GridScrollToLastRow)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bare walk the footer is measured against: every record visited, the same field read.
void BM_BareDataSetWalk(benchmark::State& state) {
    app();
    OpenQuery& q = query(int(state.range(0)));
    db::TField* tutar = q.q.FieldByName("TUTAR");
    for (auto _ : state) {
        double sum = 0;
        q.q.DisableControls();
        q.q.First();
        while (!q.q.Eof()) {
            if (!tutar->IsNull()) sum += tutar->AsFloat();
            q.q.Next();
        }
        q.q.First();
        q.q.EnableControls();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_BareDataSetWalk)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FooterSum(benchmark::State& state) {
    app();
    OpenQuery& q = query(int(state.range(0)));
    GridWindow w(&q.src);
    w.grid->SetRy_SummaryFooter(true);
    w.paint();
    TRySummaryFooter* footer = w.grid->SummaryFooter();
    TRyFooterCalcEdit* box = w.grid->GetCalcEdit("TUTAR");
    if (!box) {
        state.SkipWithError("no footer box");
        return;
    }
    footer->ChooseMathType(box, mttoplami);
    for (auto _ : state)
        footer->ChooseMathType(box, mttoplami); // invalidates and walks every record again
    state.counters["rows"] = double(state.range(0));
    state.counters["sum"] = double(box->Value());
}
BENCHMARK(BM_FooterSum)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
