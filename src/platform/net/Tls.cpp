#include "platform/net/Tls.h"

#include "platform/rtl/Environment.h"

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

namespace net {

QString CaFile() {
    return rtl::GetEnvironmentVariable(CaFileVariable);
}

QSslConfiguration TlsConfiguration() {
    return TlsConfiguration(QSslConfiguration::defaultConfiguration());
}

QSslConfiguration TlsConfiguration(const QSslConfiguration& base) {
    QSslConfiguration conf = base;
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = CaFile();
    if (!caFile.isEmpty()) {
        // Setting CAs stops the on-demand loading of the system's, so both go in.
        QList<QSslCertificate> cas = base.caCertificates();
        if (cas.isEmpty()) {
            static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
            cas = system;
        }
        conf.setCaCertificates(cas + QSslCertificate::fromPath(caFile, QSsl::Pem));
    }
    return conf;
}

void PrepareRequest(QNetworkRequest& request, int timeoutMs) {
    // Set for http too: a redirect to https keeps the request's configuration.
    request.setSslConfiguration(TlsConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
}

} // namespace net
