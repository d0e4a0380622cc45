/*
 * Posts one request and blocks the caller in a local event loop until the reply finishes, which
 * gives a synchronous Send on top of Qt's asynchronous network classes. A reply with an HTTP
 * status is returned whatever that status is, so the caller must judge error codes itself. An
 * oversized answer or a reply without a status throws ESOAPTransportError.
 */
#include "platform/soap/Transport.h"

#include "platform/net/Tls.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <optional>

namespace soap {

ITransport::~ITransport() = default;

struct THTTPTransport::Private {
    QNetworkAccessManager manager;
    // Empty until set: each request then takes the policy's configuration as it stands.
    std::optional<QSslConfiguration> ssl;
};

THTTPTransport::THTTPTransport() : d(std::make_unique<Private>()) {}

THTTPTransport::~THTTPTransport() = default;

void THTTPTransport::SetSslConfiguration(const QSslConfiguration& configuration) {
    d->ssl = configuration;
}

TTransportResponse THTTPTransport::Send(const TTransportRequest& request) {
    QNetworkRequest r(request.Url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, request.ContentType);
    if (!request.Soap12) r.setRawHeader("SOAPAction", '"' + request.SOAPAction + '"');
    net::PrepareRequest(r, m_timeout);
    if (d->ssl) r.setSslConfiguration(net::TlsConfiguration(*d->ssl));

    QNetworkReply* reply = d->manager.post(r, request.Body);
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // abort() makes the reply finish, which ends the loop below. The flag prevents a second abort
    // and lets the code after the loop tell this case from a time-out, which can also end as a
    // cancelled operation.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > m_maxResponse && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    // A reply that has already finished will not emit the signal again, so entering the loop then
    // would wait forever.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* p) { p->deleteLater(); });

    if (tooLarge) throw ESOAPTransportError(QStringLiteral("The answer exceeds the size limit"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            throw ESOAPTransportError(QStringLiteral("No answer within %1 ms").arg(m_timeout));
        throw ESOAPTransportError(reply->errorString());
    }
    TTransportResponse response;
    response.StatusCode = status.toInt();
    response.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    response.Body = reply->readAll();
    // Checks the bytes actually read, so the cap holds even if no progress signal reported the
    // excess.
    if (response.Body.size() > m_maxResponse)
        throw ESOAPTransportError(QStringLiteral("The answer exceeds the size limit"));
    return response;
}

} // namespace soap
