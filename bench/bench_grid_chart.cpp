// The chart report's preview of a definition with 10,000 and 100,000 value items, and of as many columns given by
// the caller, over a small memory table: it should grow with the items, not their square. The preview is shown
// and closed at once (its window's events processed once, as the user's first look would).
#include "BenchApplication.h"
#include "data/RyMemoryData.h"
#include "gridchart/RyGridGrfRapor.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Forms.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The preview shows its chart form modally: here the form is shown, its events processed once, and closed.
QApplication& app() {
    QApplication& a = BenchApplication();
    static const vcl::TShowModalFunc loop =
        vcl::SetShowModalFunc([](vcl::TForm*) { QCoreApplication::processEvents(); });
    return a;
}

constexpr int kFields = 20;

// GRUP (five groups) and the float fields V0 to V19 over 50 rows.
struct Table {
    data::TRyMemoryData ds;
    db::TStringField* grup;
    std::vector<db::TFloatField*> values;
    Table() {
        grup = new db::TStringField(&ds);
        grup->SetFieldName(QStringLiteral("GRUP"));
        grup->SetDataSet(&ds);
        for (int i = 0; i < kFields; ++i) {
            auto* f = new db::TFloatField(&ds);
            f->SetFieldName(QStringLiteral("V%1").arg(i));
            f->SetDataSet(&ds);
            values.push_back(f);
        }
        ds.Open();
        for (int r = 0; r < 50; ++r) {
            ds.Append();
            grup->SetAsString(QStringLiteral("Grup %1").arg(r % 5));
            for (int i = 0; i < kFields; ++i)
                values[size_t(i)]->SetAsFloat(r + i);
            ds.Post();
        }
        ds.First();
    }
};

// A definition file whose report "Rapor" sums V0..V19 over and over, `items` value items in all.
QString Definition(int items) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grafik_%1.ini").arg(items));
    if (QFile::exists(path)) return path;
    QByteArray text = "[]\r\nRapor=X=GRUP";
    for (int i = 0; i < items; ++i)
        text += ",V" + QByteArray::number(i % kFields) + "=1=" + QByteArray::number(i);
    text += ",[ANALIZGUN]=-1\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(text);
    return path;
}

void BM_ChartPreviewOfADefinition(benchmark::State& state) {
    app();
    Table t;
    const QString file = Definition(int(state.range(0)));
    for (auto _ : state) {
        gridchart::TRyGridGrfRapor r;
        r.SetComponent(nullptr, &t.ds, nullptr, file);
        r.IniFileYukle(QStringLiteral("Rapor"));
        r.Onizleme(nullptr);
        benchmark::DoNotOptimize(r.Values.size());
    }
    state.counters["items"] = double(state.range(0));
}
BENCHMARK(BM_ChartPreviewOfADefinition)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChartPreviewOfColumns(benchmark::State& state) {
    app();
    Table t;
    std::vector<gridchart::TGrfStnList> columns;
    for (int i = 0; i < int(state.range(0)); ++i)
        columns.push_back({QStringLiteral("Değer %1").arg(i), t.values[size_t(i % kFields)], 1, vcl::TColor(i)});
    for (auto _ : state) {
        gridchart::TRyGridGrfRapor r;
        r.Onizleme(QStringLiteral("Rapor"), -1, nullptr, columns, QStringLiteral("Grup"), t.grup);
        benchmark::DoNotOptimize(r.Values.size());
    }
    state.counters["items"] = double(state.range(0));
}
BENCHMARK(BM_ChartPreviewOfColumns)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
