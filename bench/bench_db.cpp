// modules: db
// Opening and walking 1,000,000 rows of a Firebird table: through TADQuery/TDataSet, and through the bare
// driver statement, in one run; also the memory the data set keeps per row.
#include "platform/db/Firebird.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int kRows = 1000000;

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
        run("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000000) DO BEGIN "
            "INSERT INTO ROWS1M VALUES (:I, 'Kayıt ' || :I, :I / 100.0, DATEADD(MOD(:I, 3000) DAY TO DATE "
            "'2000-01-01')); "
            "I = I + 1; END END");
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

void BM_BareDriverWalk(benchmark::State& state) {
    auto c = benchDb().connect();
    for (auto _ : state) {
        auto tr = c->createTransaction({});
        tr->start();
        auto st = c->createStatement(tr.get());
        st->prepare(kSql);
        st->execute({});
        qint64 sum = 0;
        qsizetype chars = 0;
        while (st->fetch()) {
            sum += st->getInt(0) + st->getInt(2);
            chars += st->getText(1).size();
            benchmark::DoNotOptimize(st->getDouble(3));
        }
        tr->commit();
        benchmark::DoNotOptimize(sum + chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareDriverWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DataSetOpenAndWalk(benchmark::State& state) {
    db::TADConnection con;
    con.SetDriverName("IB");
    con.Params().SetValues("Database", benchDb().path);
    con.Params().SetValues("User_Name", "SYSDBA");
    double bytesPerRow = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        db::TADQuery q;
        q.SetConnection(&con);
        q.SQL().SetText(kSql);
        q.Open();
        bytesPerRow = double(mallinfo2().uordblks - before) / kRows;
        db::TField* id = q.Fields()[0];
        db::TField* ad = q.Fields()[1];
        db::TField* tutar = q.Fields()[2];
        db::TField* t = q.Fields()[3];
        qint64 sum = 0;
        qsizetype chars = 0;
        while (!q.Eof()) {
            sum += id->AsLargeInt() + tutar->AsCurrency().Raw() / 100;
            chars += ad->AsString().size();
            benchmark::DoNotOptimize(t->AsDateTime());
            q.Next();
        }
        benchmark::DoNotOptimize(sum + chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_DataSetOpenAndWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
