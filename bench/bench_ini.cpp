// Reading INI text of 10,000 and 100,000 one-key sections: the section names alone, every section's value, and a
// grid layout file of that many sections loaded by the grid; every key of one section of that many keys; and
// writing that many keys into one section, then changing each. Each should grow with the sections or keys, not their
// square.
#include "BenchApplication.h"
#include "data/RYRXDBGrid.h"
#include "platform/db/Column.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QApplication& app() {
    return BenchApplication();
}

// A file of `sections` sections "[ALAN_<i>]" with the one key WIDTH; the grid's columns KODU and AD come last.
QString IniFile(int sections) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout_%1.agr").arg(sections));
    if (QFile::exists(path)) return path;
    QByteArray text;
    for (int i = 0; i < sections; ++i)
        text += "[ALAN_" + QByteArray::number(i) + "]\r\nWIDTH=" + QByteArray::number(40 + i % 50) + "\r\n";
    text += "[KODU]\r\nINDEX=1\r\nWIDTH=80\r\n[AD]\r\nINDEX=0\r\nWIDTH=200\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(text);
    return path;
}

void BM_IniReadSections(benchmark::State& state) {
    const QString file = IniFile(int(state.range(0)));
    for (auto _ : state) {
        rtl::TMemIniFile ini(file);
        rtl::TStringList names;
        ini.ReadSections(names);
        benchmark::DoNotOptimize(names.Count());
    }
    state.counters["sections"] = double(state.range(0));
}
BENCHMARK(BM_IniReadSections)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IniReadEverySection(benchmark::State& state) {
    const QString file = IniFile(int(state.range(0)));
    for (auto _ : state) {
        rtl::TMemIniFile ini(file);
        rtl::TStringList names;
        ini.ReadSections(names);
        qint64 sum = 0;
        for (int i = 0; i < names.Count(); ++i)
            sum += ini.ReadInteger(names[i], QStringLiteral("WIDTH"), 0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sections"] = double(state.range(0));
}
BENCHMARK(BM_IniReadEverySection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IniReadEveryKey(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("keys_%1.ini").arg(state.range(0)));
    if (!QFile::exists(file)) {
        QByteArray text = "[RyStored]\r\n";
        for (int i = 0; i < state.range(0); ++i)
            text += "Anahtar" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("file");
        f.write(text);
    }
    for (auto _ : state) {
        rtl::TMemIniFile ini(file);
        rtl::TStringList keys;
        ini.ReadSection(QStringLiteral("RyStored"), keys);
        qint64 sum = 0;
        for (int i = 0; i < keys.Count(); ++i)
            sum += ini.ReadInteger(QStringLiteral("RyStored"), keys[i], 0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["keys"] = double(state.range(0));
}
BENCHMARK(BM_IniReadEveryKey)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The names Anahtar0 ... of `keys` keys.
QStringList KeyNames(int keys) {
    QStringList names;
    names.reserve(keys);
    for (int i = 0; i < keys; ++i)
        names << QStringLiteral("Anahtar%1").arg(i);
    return names;
}

// `value` written under each name into the section RyStored.
void WriteKeys(rtl::TMemIniFile& ini, const QStringList& names, const QString& value) {
    for (const QString& name : names)
        ini.WriteString(QStringLiteral("RyStored"), name, value);
}

// A file in memory whose section RyStored is followed by another: new keys go before that one.
std::unique_ptr<rtl::TMemIniFile> NewFile() {
    auto ini = std::make_unique<rtl::TMemIniFile>(QString());
    rtl::TStringList text;
    text.SetText(QStringLiteral("[RyStored]\r\n[Diger]\r\nx=1\r\n"));
    ini->SetStrings(text);
    return ini;
}

// That many keys written into RyStored, the writes timed; or, with `change`, changed each once, the changes timed.
void KeysWritten(benchmark::State& state, bool change) {
    const QStringList names = KeyNames(int(state.range(0)));
    for (auto _ : state) {
        if (change) state.PauseTiming();
        const auto ini = NewFile();
        WriteKeys(*ini, names, QStringLiteral("1"));
        if (change) {
            state.ResumeTiming();
            WriteKeys(*ini, names, QStringLiteral("2"));
        }
        benchmark::DoNotOptimize(ini.get());
    }
    state.counters["keys"] = double(state.range(0));
}

void BM_IniWriteKeys(benchmark::State& state) {
    KeysWritten(state, false);
}
BENCHMARK(BM_IniWriteKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IniChangeKeys(benchmark::State& state) {
    KeysWritten(state, true);
}
BENCHMARK(BM_IniChangeKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GridLayoutLoad(benchmark::State& state) {
    app();
    const QString file = IniFile(int(state.range(0)));
    vcl::TForm form;
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    grid->SetName(QStringLiteral("G"));
    grid->Columns().Add()->SetFieldName(QStringLiteral("KODU"));
    grid->Columns().Add()->SetFieldName(QStringLiteral("AD"));
    form.FinishCreate();
    for (auto _ : state) {
        grid->Load(file);
        benchmark::DoNotOptimize(grid->Columns().Items(0)->Width());
    }
    state.counters["sections"] = double(state.range(0));
}
BENCHMARK(BM_GridLayoutLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
