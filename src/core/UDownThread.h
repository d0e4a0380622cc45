#pragma once
// One HTTP download in a worker thread: the body goes to "<target>.down", which replaces the target only when
// the whole body has arrived. Progress and errors reach the main thread as queued calls.

#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

namespace core {

// Total bytes announced (0 when the server gives no length), bytes received, percent.
using TDownloadProgress = std::function<void(qint64 total, qint64 count, quint8 percent)>;
using TDownloadError = std::function<void(const QString& message)>;

class TDownload : public QThread {
    Q_OBJECT
public:
    // Created suspended: start() runs the download. `ASSL` is kept for callers; https addresses are always
    // fetched with verified TLS.
    TDownload(const QString& AUrl, const QString& ASaveFile, TDownloadProgress AProgress, TDownloadError AError,
              bool ASSL);
    ~TDownload() override;

    // Starts a download that frees itself when done; returns at once.
    static void DownloadFile(const QString& AUrl, const QString& ASaveFile, TDownloadProgress AProgress,
                             TDownloadError AError, bool ASSL);
    // Runs the download while the calling (main) thread keeps handling its events; true when no error was
    // reported and the target exists. Once the application has quit no event loop runs any more: the wait
    // then stops and a download still running is cancelled (false, nothing of it stays).
    static bool DownloadWait(const QString& AUrl, const QString& ASaveFile, TDownloadProgress AProgress,
                             TDownloadError AError, bool ASSL);
    static bool DownloadWait(const QString& AUrl, const QString& ASaveFile, TDownloadProgress AProgress, bool ASSL);
    static bool DownloadWait(const QString& AUrl, const QString& ASaveFile, bool ASSL);

    // The file the body is written to before it gets the target's name.
    static QString TempFileName(const QString& target) { return target + QStringLiteral(".down"); }
    // count / total x 100 rounded half to even; 0 when the total is unknown (0 or less).
    static quint8 Percent(qint64 total, qint64 count);

    // Set once the work is over (the thread may still be returning).
    bool WorkDone() const { return FDone.load(); }
    // Ends a running download as failed (nothing of it stays); any thread may ask.
    void Cancel() { FCancel = true; }

    TDownloadProgress OnProgress;
    TDownloadError OnError;
    // Read these after the thread has ended.
    qint64 FWorkCountMax = 0;
    qint64 FWorkCount = 0;
    QString ErrorStr;
    bool LastError = false;

protected:
    void run() override;

private:
    bool Fetch(const QString& tempFile);

    QString FURL;
    QString FFileName;
    bool FSSL;
    int FTimeoutMs;
    std::atomic<bool> FDone{false};
    std::atomic<bool> FCancel{false};
};

} // namespace core
