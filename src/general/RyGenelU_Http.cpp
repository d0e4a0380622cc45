/*
 * Sends HTTP and HTTPS requests and waits for the reply in a local event loop, so the caller gets
 * a finished Answer instead of signals. Both entry points check the address, prepare the request
 * with its time-out and hand Run a function that starts it; Wait then collects status, body and
 * error. Other events are still delivered during the wait, so the caller's code can be entered
 * again before the call returns.
 */
#include "general/RyGenelU_Http.h"

#include "core/SystemSettings.h"
#include "platform/net/Tls.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace general::http {

namespace {

// `connectTimeoutMs` above 0: the request is aborted when the server has not been reached by then.
Answer Wait(QNetworkReply* started, int connectTimeoutMs) {
    Answer answer;
    // Wait owns the reply and deletes it on every way out.
    const std::unique_ptr<QNetworkReply> reply(started);
    bool connectTimedOut = false;
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer connectTimer;
        if (connectTimeoutMs > 0) {
            // Any of these means that a connection stands.
            const auto reached = [&connectTimer] { connectTimer.stop(); };
            QNetworkReply* r = reply.get();
            QObject::connect(r, &QNetworkReply::requestSent, &connectTimer, reached);
            QObject::connect(r, &QNetworkReply::encrypted, &connectTimer, reached);
            QObject::connect(r, &QNetworkReply::sslErrors, &connectTimer, reached);
            QObject::connect(r, &QNetworkReply::metaDataChanged, &connectTimer, reached);
            QObject::connect(r, &QNetworkReply::uploadProgress, &connectTimer, [reached](qint64 sent, qint64) {
                // A report of 0 bytes sent does not prove a connection.
                if (sent > 0) reached();
            });
            QObject::connect(r, &QIODevice::readyRead, &connectTimer, reached);
            connectTimer.setSingleShot(true);
            QObject::connect(&connectTimer, &QTimer::timeout, r, [r, &connectTimedOut] {
                // Set before abort(), which emits finished and so ends the loop; the flag later
                // selects the connection message over Qt's own text.
                connectTimedOut = true;
                r->abort();
            });
            connectTimer.start(connectTimeoutMs);
        }
        // Asked again, because a reply that has already finished would never quit the loop.
        if (!reply->isFinished()) loop.exec();
    }
    // Without an HTTP response the attribute is empty and the status is 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.ok = reply->error() == QNetworkReply::NoError;
    if (reply->isOpen()) answer.body = reply->readAll(); // an aborted reply is closed
    if (!answer.ok)
        answer.error =
            connectTimedOut ? QStringLiteral("Sunucuya bağlanılamadı (bağlantı zaman aşımı).") : reply->errorString();
    return answer;
}

Answer Refused(const QNetworkRequest& request) {
    Answer answer;
    answer.error = QStringLiteral("Unsupported address: %1").arg(request.url().toString());
    return answer;
}

// A request never waits without end: no time-out given is the HTTP time-out setting.
int TimeoutOrDefault(int timeoutMs) {
    // Zero and negative values both take the setting.
    return timeoutMs > 0 ? timeoutMs : core::settings::HttpTextTimeoutMs();
}

bool Supported(const QNetworkRequest& request) {
    const QString scheme = request.url().scheme().toLower();
    return request.url().isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The request on the caller's manager, or on one of its own.
template <typename Start> Answer Run(QNetworkAccessManager* manager, int connectTimeoutMs, Start start) {
    std::unique_ptr<QNetworkAccessManager> own;
    if (!manager) {
        own = std::make_unique<QNetworkAccessManager>();
        manager = own.get();
    }
    // Wait deletes the reply before `own` goes, so the reply never outlives its manager.
    return Wait(start(*manager), connectTimeoutMs);
}

} // namespace

Answer Send(QNetworkAccessManager* manager, QNetworkRequest request, const QByteArray& verb, const QByteArray& body,
            int timeoutMs, int connectTimeoutMs) {
    if (!Supported(request)) return Refused(request);
    net::PrepareRequest(request, TimeoutOrDefault(timeoutMs));
    return Run(manager, connectTimeoutMs, [&](QNetworkAccessManager& m) {
        // A body given with GET is not sent.
        return verb == "GET" ? m.get(request) : m.sendCustomRequest(request, verb, body);
    });
}

Answer SendMultipart(QNetworkAccessManager* manager, QNetworkRequest request, QHttpMultiPart* form, int timeoutMs,
                     int connectTimeoutMs) {
    // The form is taken over at once, so it is freed for a refused address too.
    std::unique_ptr<QHttpMultiPart> owned(form);
    if (!Supported(request)) return Refused(request);
    net::PrepareRequest(request, TimeoutOrDefault(timeoutMs));
    return Run(manager, connectTimeoutMs, [&](QNetworkAccessManager& m) {
        QNetworkReply* reply = m.post(request, form);
        // The upload reads from the form, so it must live as long as the reply, which deletes it
        // as its child.
        owned.release()->setParent(reply);
        return reply;
    });
}

} // namespace general::http
