// Translator lookups on a 5 MB language file: Find, which goes through the index of the file's entries, against
// the in-place Boyer-Moore-Horspool search from the start of the text (what every lookup did before the index)
// and a plain QString::indexOf scan of the same text for the same "LF + key + =" pattern.
#include "core/FileSearch.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A file shaped like a real one: Turkish source texts of a few words, English translations.
const char* const kTurkish[] = {
    "Müşteri",   "kaydı",   "bulunamadı",  "Lütfen", "tekrar",   "deneyiniz", "Fatura", "tutarı",  "İptal",
    "edilsin",   "mi",      "Sipariş",     "Stok",   "kartı",    "seçiniz",   "Depo",   "miktarı", "girilmedi",
    "Kullanıcı", "şifresi", "hatalı",      "Yazdır", "Kaydet",   "Kapat",     "Tarih",  "aralığı", "geçersiz",
    "Ödeme",     "planı",   "oluşturuldu", "Belge",  "numarası", "boş",       "olamaz", "Rapor",   "hazırlanıyor"};
const char* const kEnglish[] = {
    "Customer", "record",   "not",     "found",    "Please", "try",    "again",     "Invoice",  "amount",
    "Cancel",   "this",     "Order",   "Stock",    "card",   "select", "Warehouse", "quantity", "missing",
    "User",     "password", "wrong",   "Print",    "Save",   "Close",  "Date",      "range",    "invalid",
    "Payment",  "plan",     "created", "Document", "number", "empty",  "cannot",    "be",       "Report"};

struct LanguageFile {
    QTemporaryDir dir;
    QString path;
    QString text; // as the translator holds it: lines with CR LF
    QStringList keys;

    LanguageFile() {
        path = dir.filePath(QStringLiteral("language.lng"));
        QRandomGenerator rng(5);
        auto phrase = [&](const char* const* words, int count) {
            QByteArray r;
            const int n = int(rng.bounded(2, 7));
            for (int w = 0; w < n; ++w) {
                if (w) r += ' ';
                r += words[rng.bounded(count)];
            }
            return r;
        };
        QByteArray bytes("\xEF\xBB\xBFLanguage file for the benchmark\r\n");
        while (bytes.size() < 5 * 1024 * 1024) {
            const QByteArray key = phrase(kTurkish, int(std::size(kTurkish)));
            keys << QString::fromUtf8(key);
            bytes += key + '=' + phrase(kEnglish, int(std::size(kEnglish))) + "\r\n";
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        text = QString::fromUtf8(bytes.mid(3));
    }
};

LanguageFile& File() {
    static LanguageFile f;
    return f;
}

// Keys at the middle and at the end of the file, and one that is missing.
QString KeyFor(int which) {
    // A key whose first line is at the middle / near the end; the first matching line wins.
    LanguageFile& f = File();
    auto firstAt = [&](qsizetype from) {
        for (qsizetype i = from; i < f.keys.size(); ++i)
            if (f.keys.indexOf(f.keys[i]) == i) return f.keys[i];
        return f.keys.last();
    };
    if (which == 0) return firstAt(f.keys.size() / 2);
    if (which == 1) return firstAt(f.keys.size() - 1000);
    return QStringLiteral("Bu metin dosyada yok");
}

QString NaiveFind(const QString& text, const QString& key) {
    const QString pattern = QLatin1Char('\n') + key + QLatin1Char('=');
    const qsizetype at = text.indexOf(pattern);
    if (at < 0) return key;
    const qsizetype start = at + pattern.size();
    qsizetype end = text.indexOf(u'\r', start);
    if (end < 0) end = text.size();
    return text.mid(start, end - start);
}

// Times `lookup` of a key of the file (Arg: middle, end, missing) in the given case mode. Between two lookups the
// pattern changes (untimed), so that the search's shift table is rebuilt every time, as it is when a form is
// translated text by text.
template <class F> void Lookups(benchmark::State& state, bool caseBlind, F lookup) {
    core::TFileSearch fs;
    fs.SetFilename(File().path);
    fs.SetCaseSensitive(!caseBlind);
    const QString key = caseBlind ? rtl::UpperCase(KeyFor(int(state.range(0)))) : KeyFor(int(state.range(0)));
    QString other = key;
    other[other.size() - 1] = QLatin1Char('#');
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(fs, key));
        state.PauseTiming();
        fs.SetPattern(other);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * File().text.size() * qint64(sizeof(QChar)));
}

// A lookup: through the index of the file's entries.
QString IndexedFind(core::TFileSearch& fs, const QString& key) {
    return fs.Find(key, true);
}
// The search from the start of the text: a lookup before the index.
int Scan(core::TFileSearch& fs, const QString& key) {
    fs.SetPattern(key);
    return fs.FindFrom(0);
}

void BM_FileSearchFind(benchmark::State& state) {
    Lookups(state, false, IndexedFind);
}
BENCHMARK(BM_FileSearchFind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A form of 200 texts translated one after another through the index (keys spread over the file): the time of
// one lookup without the benchmark's pauses, which cost about as much as the lookup itself.
void BM_FileSearchFindForm(benchmark::State& state) {
    core::TFileSearch fs;
    fs.SetFilename(File().path);
    fs.SetCaseSensitive(true);
    QStringList form;
    const QStringList& keys = File().keys;
    for (int i = 0; i < 200; ++i)
        form << keys[qsizetype(i) * (keys.size() - 1) / 199];
    for (auto _ : state)
        for (const QString& key : form)
            benchmark::DoNotOptimize(fs.Find(key, true));
    state.counters["per_lookup"] = benchmark::Counter(double(state.iterations()) * double(form.size()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FileSearchFindForm)->Unit(benchmark::kMicrosecond);

void BM_FileSearchScan(benchmark::State& state) {
    Lookups(state, false, Scan);
}
BENCHMARK(BM_FileSearchScan)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FileSearchFindCaseBlind(benchmark::State& state) {
    Lookups(state, true, IndexedFind);
}
BENCHMARK(BM_FileSearchFindCaseBlind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FileSearchScanCaseBlind(benchmark::State& state) {
    Lookups(state, true, Scan);
}
BENCHMARK(BM_FileSearchScanCaseBlind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Loading the file and the first lookup, which makes the index.
void BM_FileSearchLoadAndFirstFind(benchmark::State& state) {
    const QString key = KeyFor(0);
    for (auto _ : state) {
        core::TFileSearch fs;
        fs.SetFilename(File().path);
        benchmark::DoNotOptimize(fs.Find(key, true));
    }
}
BENCHMARK(BM_FileSearchLoadAndFirstFind)->Unit(benchmark::kMillisecond);

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_translator";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never freed: an application object destroyed with the program's statics outlives Qt's own.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// A form of Arg labels of the platform and Arg plain Qt labels, every text a key of the file, translated with its
// originals kept and put back: the walk and the record of a large form.
void BM_TranslateFormWithBackup(benchmark::State& state) {
    App();
    core::TFileSearch fs;
    fs.SetFilename(File().path);
    fs.SetCaseSensitive(true);
    const QStringList& keys = File().keys;
    const int n = int(state.range(0));
    vcl::TForm form;
    for (int i = 0; i < n; ++i) {
        auto* label = new vcl::TLabel(&form, &form);
        label->SetCaption(keys[i]);
        label->SetHint(keys[n + i]);
        new QLabel(keys[2 * n + i], &form);
    }
    for (auto _ : state) {
        fs.DilDosyasiYukle(&form, true);
        fs.ReLoadOrginal(&form);
    }
    state.counters["per_label"] = benchmark::Counter(double(state.iterations()) * 2 * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TranslateFormWithBackup)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_NaiveIndexOf(benchmark::State& state) {
    const QString& text = File().text;
    const QString key = KeyFor(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(NaiveFind(text, key));
    state.SetBytesProcessed(state.iterations() * text.size() * qint64(sizeof(QChar)));
}
BENCHMARK(BM_NaiveIndexOf)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_NaiveIndexOfCaseBlind(benchmark::State& state) {
    const QString& text = File().text;
    const QString pattern = QLatin1Char('\n') + rtl::UpperCase(KeyFor(int(state.range(0)))) + QLatin1Char('=');
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(pattern, 0, Qt::CaseInsensitive));
    state.SetBytesProcessed(state.iterations() * text.size() * qint64(sizeof(QChar)));
}
BENCHMARK(BM_NaiveIndexOfCaseBlind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
