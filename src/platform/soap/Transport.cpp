#include "platform/soap/Transport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

namespace soap {

ITransport::~ITransport() = default;

struct THTTPTransport::Private {
    QNetworkAccessManager manager;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
};

THTTPTransport::THTTPTransport() : d(std::make_unique<Private>()) {
    d->ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    d->ssl.setProtocol(QSsl::TlsV1_2OrLater);
}

THTTPTransport::~THTTPTransport() = default;

void THTTPTransport::SetSslConfiguration(const QSslConfiguration& configuration) {
    d->ssl = configuration;
    d->ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    d->ssl.setProtocol(QSsl::TlsV1_2OrLater);
}

TTransportResponse THTTPTransport::Send(const TTransportRequest& request) {
    QNetworkRequest r(request.Url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, request.ContentType);
    if (!request.Soap12) r.setRawHeader("SOAPAction", '"' + request.SOAPAction + '"');
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setTransferTimeout(m_timeout);
    if (request.Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) r.setSslConfiguration(d->ssl);

    QNetworkReply* reply = d->manager.post(r, request.Body);
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > m_maxResponse && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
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
    if (response.Body.size() > m_maxResponse)
        throw ESOAPTransportError(QStringLiteral("The answer exceeds the size limit"));
    return response;
}

} // namespace soap
