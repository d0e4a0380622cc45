// Opening and walking 1,000,000 rows of a Firebird table: through TADQuery/TDataSet, and through the bare
// driver statement over the C API, in one run; the ratio of the two (target: at most 1.1) and the memory the
// data set keeps per row (target: at most 40 bytes).
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/ColumnArray.h"
#include "platform/db/Firebird.h"

#include <QDir>
#include <QUuid>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <vector>

namespace {

// MIRLET_BENCH_ROWS overrides the row count (smaller runs under a profiler).
const int kRows = [] {
    const int n = qEnvironmentVariableIntValue("MIRLET_BENCH_ROWS");
    return n > 0 ? n : 1000000;
}();

struct BenchDb {
    QString dir, path;
    BenchDb() {
        dir = QDir::tempPath() + "/mirlet-bench-" + QUuid::createUuid().toString(QUuid::Id128);
        QDir().mkpath(dir);
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", QFile::encodeName(dir + "/lock"));
        path = dir + "/bench.fdb";
        db::fbCreateDatabase(path, "SYSDBA", QString());
        auto c = connect();
        auto tr = c->createTransaction({});
        tr->start();
        auto run = [&](const QString& sql) {
            auto st = c->createStatement(tr.get());
            st->prepare(sql);
            st->execute({});
        };
        run("CREATE TABLE ROWS1M (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20), TUTAR NUMERIC(15,2), T DATE)");
        tr->commit();
        tr->start();
        run(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO ROWS1M VALUES (:I, 'Kayıt ' || :I, :I / 100.0, DATEADD(MOD(:I, 3000) DAY TO DATE "
                "'2000-01-01')); "
                "I = I + 1; END END")
                .arg(kRows));
        tr->commit();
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
};

BenchDb& benchDb() {
    static BenchDb db;
    return db;
}

const char* kSql = "SELECT ID, AD, TUTAR, T FROM ROWS1M";

// Reads every column of every row straight from the driver statement; a checksum of the values.
qint64 walkBare(db::Connection& c) {
    auto tr = c.createTransaction({});
    tr->start();
    auto st = c.createStatement(tr.get());
    st->prepare(kSql);
    st->execute({});
    qint64 sum = 0;
    while (st->fetch()) {
        sum += st->getInt(0) + st->getInt(2) + st->getText(1).size();
        sum += qint64(st->getDouble(3));
    }
    tr->commit();
    return sum;
}

// Memory held: the heap's blocks, those it mapped on its own, and the data set's own mappings.
size_t heldBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd + db::columnmemory::MappedBytes();
}

// Opens the query and reads every field of every record; the same checksum. `bytesPerRow` gets the memory
// the open rows take.
qint64 walkDataSet(db::TADConnection& con, double* bytesPerRow) {
    const size_t before = heldBytes();
    db::TADQuery q;
    q.SetConnection(&con);
    q.SQL().SetText(kSql);
    q.Open();
    if (bytesPerRow) *bytesPerRow = double(heldBytes() - before) / kRows;
    db::TField* id = q.Fields()[0];
    db::TField* ad = q.Fields()[1];
    db::TField* tutar = q.Fields()[2];
    db::TField* t = q.Fields()[3];
    qint64 sum = 0;
    while (!q.Eof()) {
        sum += id->AsLargeInt() + tutar->AsCurrency().Raw() / 100 + ad->AsString().size();
        sum += qint64(t->AsDateTime());
        q.Next();
    }
    return sum;
}

void connectDataSet(db::TADConnection& con) {
    con.SetDriverName("IB");
    con.Params().SetValues("Database", benchDb().path);
    con.Params().SetValues("User_Name", "SYSDBA");
}

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_BareDriverWalk(benchmark::State& state) {
    auto c = benchDb().connect();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkBare(*c));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareDriverWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DataSetOpenAndWalk(benchmark::State& state) {
    db::TADConnection con;
    connectDataSet(con);
    double bytesPerRow = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(walkDataSet(con, &bytesPerRow));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_DataSetOpenAndWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both walks in turn in every iteration, timed by this thread's CPU clock, so that a loaded machine slows
// both alike; the order changes from one iteration to the next, so that neither always finds the server's
// pages read by the other. data_set_over_bare is the median of the iterations' ratios.
void BM_DataSetOverBare(benchmark::State& state) {
    auto c = benchDb().connect();
    db::TADConnection con;
    connectDataSet(con);
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool bareFirst = ratios.size() % 2 == 0;
        double bare = 0, dataSet = 0;
        qint64 a = 0, b = 0;
        for (int k = 0; k < 2; ++k) {
            const double t0 = threadSeconds();
            if ((k == 0) == bareFirst) {
                a = walkBare(*c);
                bare = threadSeconds() - t0;
            } else {
                b = walkDataSet(con, nullptr);
                dataSet = threadSeconds() - t0;
            }
        }
        if (a != b) state.SkipWithError("the walks read different values");
        ratios.push_back(bare > 0 ? dataSet / bare : 0);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["data_set_over_bare"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_DataSetOverBare)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
