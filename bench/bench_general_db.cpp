// The general component's data-set clone and record counts beside the bare layers doing the same work:
// DataSetClone of 100,000 rows into a new memory table against a plain append loop over the data-set model
// (target: within 2), and the record counts of a 1,000,000-row Firebird table against the count statement run
// straight on the driver.
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "platform/db/ADConnection.h"
#include "platform/db/Firebird.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"

#include <QDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <memory>
#include <time.h>

using namespace data;

namespace {

// MIRLET_BENCH_ROWS overrides the row counts (smaller runs under a profiler).
int Rows(int normal) {
    const int n = qEnvironmentVariableIntValue("MIRLET_BENCH_ROWS");
    return n > 0 ? n : normal;
}

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// ---- clone ----

template <class F> F* AddField(db::TDataSet& ds, const QString& name, int size = 0) {
    auto* f = new F(&ds);
    f->SetFieldName(name);
    if (size > 0) f->SetSize(size);
    f->SetDataSet(&ds);
    return f;
}

// A memory table of stock rows: key, name, amount, time stamp.
struct Source {
    db::TMemoryData ds;
    Source(int rows) {
        auto* kod = AddField<db::TIntegerField>(ds, "KOD");
        auto* adi = AddField<db::TStringField>(ds, "ADI", 40);
        auto* tutar = AddField<db::TFloatField>(ds, "TUTAR");
        auto* tarih = AddField<db::TSQLTimeStampField>(ds, "TARIH");
        ds.Open();
        for (int i = 0; i < rows; ++i) {
            ds.Append();
            kod->SetAsInteger(i);
            adi->SetAsString(QStringLiteral("Stok kartı ğüşiöç %1").arg(i));
            tutar->SetAsFloat(i / 100.0);
            tarih->SetAsDateTime(rtl::EncodeDate(2020, 1, 1) + i % 3000 + 0.5);
            ds.Post();
        }
    }
};

Source& source() {
    static Source s(Rows(100000));
    return s;
}

// The plain copy: a memory table of the same fields, each record appended field by field.
int bareCopy(db::TDataSet& src) {
    db::TMemoryData dst;
    dst.CopyStructure(&src);
    dst.Open();
    std::vector<std::pair<db::TField*, db::TField*>> pairs;
    for (db::TField* f : src.Fields())
        pairs.emplace_back(f, dst.FieldByName(f->FieldName()));
    for (src.First(); !src.Eof(); src.Next()) {
        dst.Append();
        for (const auto& [s, d] : pairs)
            d->SetValue(s->Value());
        dst.Post();
    }
    return dst.RecordCount();
}

int componentClone(general::TRyGenelCmp& g, db::TDataSet& src) {
    std::unique_ptr<db::TDataSet> copy(g.DataSetClone(&src, nullptr, true, true, {}));
    return copy->RecordCount();
}

void BM_BareCopy(benchmark::State& state) {
    Source& s = source();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareCopy(s.ds));
    state.SetItemsProcessed(state.iterations() * s.ds.RecordCount());
}
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DataSetClone(benchmark::State& state) {
    Source& s = source();
    general::TRyGenelCmp g;
    for (auto _ : state)
        benchmark::DoNotOptimize(componentClone(g, s.ds));
    state.SetItemsProcessed(state.iterations() * s.ds.RecordCount());
}
BENCHMARK(BM_DataSetClone)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both copies in turn in every iteration, timed by this thread's CPU clock: clone_over_bare is the ratio.
void BM_CloneOverBare(benchmark::State& state) {
    Source& s = source();
    general::TRyGenelCmp g;
    double bare = 0, clone = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        const int a = bareCopy(s.ds);
        const double t1 = threadSeconds();
        const int b = componentClone(g, s.ds);
        const double t2 = threadSeconds();
        bare += t1 - t0;
        clone += t2 - t1;
        if (a != b) state.SkipWithError("the copies hold different row counts");
    }
    state.counters["clone_over_bare"] = bare > 0 ? clone / bare : 0;
}
BENCHMARK(BM_CloneOverBare)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- counts ----

struct BenchDb {
    QString dir, path;
    const int rows = Rows(1000000);
    BenchDb() {
        dir = QDir::tempPath() + "/mirlet-bench-" + QUuid::createUuid().toString(QUuid::Id128);
        QDir().mkpath(dir);
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(dir + "/lock"));
        path = dir + "/bench.fdb";
        db::fbCreateDatabase(path, "SYSDBA", QString());
        auto c = connect();
        auto tr = c->createTransaction({});
        auto run = [&](const QString& sql) {
            tr->start();
            auto st = c->createStatement(tr.get());
            st->prepare(sql);
            st->execute({});
            st.reset();
            tr->commit();
        };
        run("CREATE TABLE ROWS1M (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20), GRUP INTEGER)");
        run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                           "INSERT INTO ROWS1M VALUES (:I, 'Kayıt ' || :I, MOD(:I, 10)); I = I + 1; END END")
                .arg(rows));
    }
    ~BenchDb() { QDir(dir).removeRecursively(); }
    std::unique_ptr<db::Connection> connect() const {
        auto c = db::createConnection("IB");
        db::ConnectParams p;
        p.database = path;
        p.user = "SYSDBA";
        c->open(p);
        return c;
    }
    void configure(db::TADConnection& con) const {
        con.SetDriverName("IB");
        con.Params().SetValues("Database", path);
        con.Params().SetValues("User_Name", "SYSDBA");
    }
};

BenchDb& benchDb() {
    static BenchDb db;
    return db;
}

// The count statement straight on the driver.
qint64 bareCount(db::Connection& c, const QString& sql) {
    auto tr = c.createTransaction({});
    tr->start();
    auto st = c.createStatement(tr.get());
    st->prepare(sql);
    st->execute({});
    const qint64 n = st->fetch() ? st->getInt(0) : -1;
    st.reset();
    tr->commit();
    return n;
}

// Counts of the whole table, of a condition and of a grid statement, each through the component and beside the
// same count straight on the driver, timed in turn in every iteration: the *_over_bare counters are the ratios.
void BM_CountOverBare(benchmark::State& state) {
    auto c = benchDb().connect();
    TRyAdConnection con;
    benchDb().configure(con);
    con.Open();
    general::TRyGenelCmp g;
    TRyAdQuery grid;
    grid.SetConnection(&con);
    grid.SQL().SetText("SELECT A.ID, A.AD FROM ROWS1M A\r\nWHERE A.GRUP = 3\r\nORDER BY A.AD");
    double bareAll = 0, bareThree = 0, all = 0, three = 0, query = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        const qint64 a = bareCount(*c, "SELECT COUNT(*) FROM ROWS1M");
        const double t1 = threadSeconds();
        const qint64 b = bareCount(*c, "SELECT COUNT(A.ID) FROM ROWS1M A WHERE A.GRUP = 3");
        const double t2 = threadSeconds();
        const int ga = g.KayitSayisiAl2(&con, "ROWS1M", "*", "", -1);
        const double t3 = threadSeconds();
        const int gb = g.KayitSayisiAl2(&con, "ROWS1M A", "A.ID", "A.GRUP = 3", -1);
        const double t4 = threadSeconds();
        const int gq = g.KayitSayisiAl1(&grid, "ROWS1M A", "A.ID");
        const double t5 = threadSeconds();
        bareAll += t1 - t0;
        bareThree += t2 - t1;
        all += t3 - t2;
        three += t4 - t3;
        query += t5 - t4;
        if (a != ga || b != gb || b != gq) state.SkipWithError("the counts differ");
    }
    state.counters["rows"] = benchDb().rows;
    state.counters["table_count_over_bare"] = bareAll > 0 ? all / bareAll : 0;
    state.counters["condition_count_over_bare"] = bareThree > 0 ? three / bareThree : 0;
    state.counters["query_count_over_bare"] = bareThree > 0 ? query / bareThree : 0;
}
BENCHMARK(BM_CountOverBare)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
