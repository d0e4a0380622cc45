// The program's start to its first painted window, against a bare Qt window with one label. Each run is a new
// process on the offscreen platform; the time runs from its start until it writes "painted" after its first
// paint (the program through MIRLET_STARTUP_CHECK=paint, in a fresh program folder), then the process is
// waited for. BM_ProgramOverBareWindow runs the two by turns and reports their median times and the ratio of
// the medians, which should stay at most 1.5 (medians: on a shared machine a few runs take twice as long).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    // Never freed: an application object destroyed with the program's statics outlives Qt's own.
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

// Seconds from the start of `program` to its "painted"; negative when it never said so or did not end well.
double TimeToFirstPaint(const QString& program, const QString& home) {
    app();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MIRLET_HOME"), home);
    env.insert(QStringLiteral("MIRLET_DRIVES"), QString());
    env.insert(QStringLiteral("MIRLET_TEST_MESSAGES"), QStringLiteral("stdout"));
    env.insert(QStringLiteral("MIRLET_STARTUP_CHECK"), QStringLiteral("paint"));
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(program, {});
    QByteArray out;
    double seconds = -1;
    while (seconds < 0 && p.waitForReadyRead(60000)) {
        out += p.readAllStandardOutput();
        if (out.contains("painted\n")) seconds = double(timer.nsecsElapsed()) / 1e9;
    }
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    return seconds;
}

void Measure(benchmark::State& state, const QString& program) {
    QTemporaryDir home;
    for (auto _ : state) {
        const double seconds = TimeToFirstPaint(program, home.path());
        if (seconds < 0) {
            state.SkipWithError("no first paint");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The program measured: this build's, or another build's named by STARTUP_BENCH_PROGRAM (to compare builds).
QString Program() {
    const QString other = qEnvironmentVariable("STARTUP_BENCH_PROGRAM");
    return other.isEmpty() ? QStringLiteral(MIRLET_SETUP_PATH) : other;
}

void BM_ProgramToFirstPaint(benchmark::State& state) {
    Measure(state, Program());
}
BENCHMARK(BM_ProgramToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareWindowToFirstPaint(benchmark::State& state) {
    Measure(state, QStringLiteral(BARE_WINDOW_PATH));
}
BENCHMARK(BM_BareWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_ProgramOverBareWindow(benchmark::State& state) {
    QTemporaryDir home;
    std::vector<double> program, bare;
    for (auto _ : state) {
        const double p = TimeToFirstPaint(Program(), home.path());
        const double b = TimeToFirstPaint(QStringLiteral(BARE_WINDOW_PATH), home.path());
        if (p < 0 || b < 0) {
            state.SkipWithError("no first paint");
            return;
        }
        program.push_back(p);
        bare.push_back(b);
        state.SetIterationTime(p);
    }
    if (program.empty()) return;
    state.counters["program_ms"] = 1000 * Median(program);
    state.counters["bare_ms"] = 1000 * Median(bare);
    state.counters["ratio"] = Median(program) / Median(bare);
}
BENCHMARK(BM_ProgramOverBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
