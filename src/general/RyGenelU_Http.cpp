#include "general/RyGenelU_Http.h"

#include "core/SystemSettings.h"
#include "platform/net/Tls.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace general::http {

namespace {

Answer Wait(QNetworkReply* started) {
    Answer answer;
    const std::unique_ptr<QNetworkReply> reply(started);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.ok = reply->error() == QNetworkReply::NoError;
    answer.body = reply->readAll();
    if (!answer.ok) answer.error = reply->errorString();
    return answer;
}

Answer Refused(const QNetworkRequest& request) {
    Answer answer;
    answer.error = QStringLiteral("Unsupported address: %1").arg(request.url().toString());
    return answer;
}

// A request never waits without end: no time-out given is the HTTP time-out setting.
int TimeoutOrDefault(int timeoutMs) {
    return timeoutMs > 0 ? timeoutMs : core::settings::HttpTextTimeoutMs();
}

bool Supported(const QNetworkRequest& request) {
    const QString scheme = request.url().scheme().toLower();
    return request.url().isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The request on the caller's manager, or on one of its own.
template <typename Start> Answer Run(QNetworkAccessManager* manager, Start start) {
    std::unique_ptr<QNetworkAccessManager> own;
    if (!manager) {
        own = std::make_unique<QNetworkAccessManager>();
        manager = own.get();
    }
    return Wait(start(*manager));
}

} // namespace

Answer Send(QNetworkAccessManager* manager, QNetworkRequest request, const QByteArray& verb, const QByteArray& body,
            int timeoutMs) {
    if (!Supported(request)) return Refused(request);
    net::PrepareRequest(request, TimeoutOrDefault(timeoutMs));
    return Run(manager, [&](QNetworkAccessManager& m) {
        return verb == "GET" ? m.get(request) : m.sendCustomRequest(request, verb, body);
    });
}

Answer SendMultipart(QNetworkAccessManager* manager, QNetworkRequest request, QHttpMultiPart* form, int timeoutMs) {
    std::unique_ptr<QHttpMultiPart> owned(form);
    if (!Supported(request)) return Refused(request);
    net::PrepareRequest(request, TimeoutOrDefault(timeoutMs));
    return Run(manager, [&](QNetworkAccessManager& m) {
        QNetworkReply* reply = m.post(request, form);
        owned.release()->setParent(reply);
        return reply;
    });
}

} // namespace general::http
