#include "core/UDownThread.h"

#include "core/SystemSettings.h"
#include "platform/net/Tls.h"
#include "platform/rtl/SysError.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

namespace core {

namespace {

// Bytes the network layer may hold for us before it stops reading the socket: keeps memory flat when the
// disk is slower than the network.
constexpr qint64 kReadBufferSize = 4 * 1024 * 1024;
// How often a transfer looks whether it was cancelled.
constexpr int kCancelPollMs = 20;

bool IsSuccessStatus(int status) {
    return status >= 200 && status <= 299;
}

// The body length that the final answer announces, or -1. After a redirect on a kept-alive connection the
// reply may also carry the redirect answer's values ("Content-Length: 0, 9"): the last one is the final's.
qint64 AnnouncedLength(const QNetworkReply& reply) {
    if (!reply.hasRawHeader("Content-Length")) return -1;
    bool ok = false;
    const qint64 length = reply.rawHeader("Content-Length").split(',').constLast().trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

// Gives `from` the name `to` in one step, replacing an existing `to`.
bool ReplaceFile(const QString& from, const QString& to, QString& error) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    error = rtl::CreateErrorText(to, rtl::SysErrorMessage(errno));
    return false;
}

} // namespace

TDownload::TDownload(const QString& AUrl, const QString& ASaveFile, TDownloadProgress AProgress, TDownloadError AError,
                     bool ASSL)
    : OnProgress(std::move(AProgress)), OnError(std::move(AError)), FURL(AUrl), FFileName(ASaveFile), FSSL(ASSL),
      FTimeoutMs(settings::DownloadTimeoutMs()) {}

TDownload::~TDownload() {
    wait();
}

quint8 TDownload::Percent(qint64 total, qint64 count) {
    if (total <= 0) return 0;
    const double percent = std::nearbyint(double(count) / double(total) * 100.0); // ties to even
    if (percent <= 0) return 0;
    return percent >= 100 ? 100 : quint8(percent);
}

void TDownload::run() {
    const QString temp = TempFileName(FFileName);
    LastError = false;
    ErrorStr.clear();
    FWorkCount = 0;
    FWorkCountMax = 0;
    try {
        LastError = !Fetch(temp);
    } catch (const std::exception& e) {
        LastError = true;
        ErrorStr = QString::fromUtf8(e.what());
    }
    if (!LastError && !ReplaceFile(temp, FFileName, ErrorStr)) LastError = true;
    if (LastError) {
        // An existing target stays as it was: only a complete body may replace it.
        QFile::remove(temp);
        if (ErrorStr.isEmpty()) ErrorStr = QStringLiteral("Download failed");
        if (OnError) vcl::Queue([fn = OnError, message = ErrorStr] { fn(message); });
    }
    FDone = true;
}

bool TDownload::Fetch(const QString& tempFile) {
    const QUrl url(FURL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        ErrorStr = QStringLiteral("Not an http or https address: %1").arg(FURL);
        return false;
    }
    QFile file(tempFile);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ErrorStr = rtl::CreateErrorText(FFileName, rtl::FileErrorMessage(file, errno));
        return false;
    }
    // A write that failed, in the user's words: errno is read right after the step.
    const auto writeFailed = [&] { return rtl::WriteErrorText(FFileName, rtl::FileErrorMessage(file, errno)); };

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    net::PrepareRequest(request, FTimeoutMs);
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Accept-Encoding", "identity"); // the announced length is then the file's length
    QNetworkReply* reply = manager.get(request);
    reply->setReadBufferSize(kReadBufferSize);

    // The procedure is shared by the queued calls, which never refer to this thread.
    const auto progress = OnProgress ? std::make_shared<const TDownloadProgress>(OnProgress) : nullptr;
    qint64 announced = -1;
    QString writeError;
    auto take = [&] {
        if (!reply->isOpen()) return;
        const QByteArray data = reply->readAll();
        if (data.isEmpty() || !writeError.isEmpty()) return;
        if (!IsSuccessStatus(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())) return;
        errno = 0;
        if (file.write(data) != data.size()) {
            writeError = writeFailed();
            reply->abort();
            return;
        }
        FWorkCount += data.size();
        announced = AnnouncedLength(*reply);
        FWorkCountMax = announced > 0 ? announced : 0;
        if (progress)
            vcl::Queue([progress, total = FWorkCountMax, count = FWorkCount] {
                (*progress)(total, count, Percent(total, count));
            });
    };

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer cancelled;
    QObject::connect(&cancelled, &QTimer::timeout, reply, [&] {
        if (FCancel) reply->abort();
    });
    cancelled.start(kCancelPollMs);
    if (!reply->isFinished() && !FCancel) loop.exec();
    cancelled.stop();
    if (!FCancel) take();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (FCancel) {
        ErrorStr = QStringLiteral("Download cancelled: %1").arg(FURL);
    } else if (!writeError.isEmpty()) {
        ErrorStr = writeError;
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        ErrorStr = QStringLiteral("Timed out after %1 ms without data: %2").arg(FTimeoutMs).arg(FURL);
    } else if (reply->error() != QNetworkReply::NoError) {
        ErrorStr = reply->errorString();
    } else if (!IsSuccessStatus(status)) {
        ErrorStr = QStringLiteral("HTTP status %1: %2").arg(status).arg(FURL);
    } else if (announced >= 0 && FWorkCount != announced) {
        ErrorStr = QStringLiteral("Connection closed after %1 of %2 bytes").arg(FWorkCount).arg(announced);
    } else if (errno = 0; !file.flush()) {
        ErrorStr = writeFailed();
    }
    delete reply;
    file.close();
    return ErrorStr.isEmpty();
}

void TDownload::DownloadFile(const QString& AUrl, const QString& ASaveFile, TDownloadProgress AProgress,
                             TDownloadError AError, bool ASSL) {
    auto* thread = new TDownload(AUrl, ASaveFile, std::move(AProgress), std::move(AError), ASSL);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

bool TDownload::DownloadWait(const QString& AUrl, const QString& ASaveFile, TDownloadProgress AProgress,
                             TDownloadError AError, bool ASSL) {
    TDownload thread(AUrl, ASaveFile, std::move(AProgress), std::move(AError), ASSL);
    if (QCoreApplication::instance()) {
        // The end arrives queued after every progress call the worker queued before it.
        QEventLoop loop;
        bool ended = false;
        QObject::connect(
            &thread, &QThread::finished, &loop,
            [&] {
                ended = true;
                loop.quit();
            },
            Qt::QueuedConnection);
        thread.start();
        loop.exec();
        // Back without the end: the application has quit, and from now on every loop returns at once.
        if (!ended && !thread.WorkDone()) thread.Cancel();
    } else {
        thread.start();
    }
    thread.wait();
    return !thread.LastError && QFileInfo::exists(ASaveFile);
}

bool TDownload::DownloadWait(const QString& AUrl, const QString& ASaveFile, TDownloadProgress AProgress, bool ASSL) {
    return DownloadWait(AUrl, ASaveFile, std::move(AProgress), TDownloadError(), ASSL);
}

bool TDownload::DownloadWait(const QString& AUrl, const QString& ASaveFile, bool ASSL) {
    return DownloadWait(AUrl, ASaveFile, TDownloadProgress(), TDownloadError(), ASSL);
}

} // namespace core
