// Download throughput of TDownload against curl on the same 1 GiB file served over loopback by a small
// sendfile() server, and the peak memory growth of the downloading process (it should stay flat).

#include "core/UDownThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 kSize = qint64(1) << 30;
const QString kSource = QStringLiteral("/tmp/mirlet_bench_download.bin");
const QString kTarget = QStringLiteral("/tmp/mirlet_bench_download.out");

// Answers every request on 127.0.0.1 with the whole file, one connection at a time.
class SendfileServer {
public:
    // The socket is already listening when the thread starts, so a client that connects as soon as
    // the constructor returns waits in the backlog even if Loop() has not reached accept() yet.
    explicit SendfileServer(const QString& file) : m_file(QFile::encodeName(file)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is still zero here, which lets the system pick a free port; getsockname() then
        // reads back the one chosen, for Url().
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        listen(m_listen, 8);
        m_thread = std::thread([this] { Loop(); });
    }
    // The flag is set before the socket is shut down: shutdown() wakes a blocked accept() with an
    // error, and Loop() must then find m_stop true to end. The join comes last and waits for a
    // response still being sent; a std::thread destroyed unjoined would terminate the program.
    ~SendfileServer() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/file.bin").arg(m_port); }

private:
    void Loop() {
        while (!m_stop) {
            const int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) continue;
            Serve(client);
            close(client);
        }
    }
    void Serve(int client) {
        QByteArray request;
        char buffer[4096];
        // The headers may come in several pieces, so the search runs over all that has been read
        // and finds an end mark split between two reads. The request is not parsed further: any
        // path gets the same file.
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0) return;
            request.append(buffer, n);
        }
        const int fd = open(m_file.constData(), O_RDONLY);
        struct stat st {};
        fstat(fd, &st);
        // Connection: close matches Loop(), which closes the client after one response, so each
        // download needs a new connection.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                QByteArray::number(qint64(st.st_size)) + "\r\nConnection: close\r\n\r\n";
        if (write(client, head.constData(), size_t(head.size())) == head.size()) {
            off_t offset = 0;
            // sendfile() may send less than asked and moves offset on by what it sent, so the loop
            // asks for the rest until the file is out or the client is gone.
            while (offset < st.st_size)
                if (sendfile(client, fd, &offset, size_t(st.st_size - offset)) <= 0) break;
        }
        close(fd);
    }

    QByteArray m_file;
    int m_listen = -1;
    quint16 m_port = 0;
    // Atomic because the destructor writes it while the server thread reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Setup() {
    // QCoreApplication keeps references to argc and argv, so they have to live as long as the
    // static application.
    static int argc = 1;
    static char name[] = "bench_download";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QFile source(kSource);
    // A missing file has size 0 and is created here; one of the right size is kept and serves
    // later runs as well.
    if (source.size() != kSize && source.open(QIODevice::WriteOnly)) source.resize(kSize); // sparse
}

// A high-water mark in KiB on Linux that never falls, taken over the whole process with the server
// thread included, child processes excluded.
long MaxRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Finish(benchmark::State& state, long rssBefore) {
    state.SetBytesProcessed(state.iterations() * kSize);
    state.counters["peak_rss_growth_MiB"] = double(MaxRssKiB() - rssBefore) / 1024.0;
}

void BM_TDownload(benchmark::State& state) {
    Setup();
    SendfileServer server(kSource);
    const bool withProgress = state.range(0) != 0;
    qint64 calls = 0;
    core::TDownloadProgress progress;
    if (withProgress) progress = [&calls](qint64, qint64, quint8) { ++calls; };
    core::TDownload::DownloadWait(server.Url(), kTarget, progress, false); // warm-up, untimed
    QFile::remove(kTarget);
    // Taken after the warm-up, so one-time allocations are already in the baseline and only a
    // higher peak counts as growth: 2048 KiB more shows as 2 MiB.
    const long rssBefore = MaxRssKiB();
    for (auto _ : state) {
        if (!core::TDownload::DownloadWait(server.Url(), kTarget, progress, false)) state.SkipWithError("failed");
        // The size check and the removal stay out of the measured time; removing the target makes
        // every iteration write a new file.
        state.PauseTiming();
        if (QFile(kTarget).size() != kSize) state.SkipWithError("wrong size");
        QFile::remove(kTarget);
        state.ResumeTiming();
    }
    Finish(state, rssBefore);
    if (withProgress) state.counters["progress_calls"] = double(calls) / double(state.iterations());
}
BENCHMARK(BM_TDownload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Curl(benchmark::State& state) {
    Setup();
    SendfileServer server(kSource);
    const auto runCurl = [&] {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("-o"), kTarget, server.Url()});
        // Waits without a time limit. With -f an HTTP error gives a non-zero exit code, so it
        // counts as a failure, as does a curl that cannot be started.
        return curl.waitForFinished(-1) && curl.exitCode() == 0;
    };
    runCurl(); // warm-up, untimed
    QFile::remove(kTarget);
    const long rssBefore = MaxRssKiB();
    for (auto _ : state) {
        if (!runCurl()) state.SkipWithError("curl failed");
        state.PauseTiming();
        if (QFile(kTarget).size() != kSize) state.SkipWithError("wrong size");
        QFile::remove(kTarget);
        state.ResumeTiming();
    }
    Finish(state, rssBefore);
}
// Wall-clock time is needed because the transfer runs in the child process, whose work this
// thread's CPU time would not show.
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
