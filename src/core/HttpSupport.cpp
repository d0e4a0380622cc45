/*
 * Gives a network request the TLS configuration, redirect policy and timeout that callers share.
 * The configuration is built anew on each call, which asks for the CA file setting every time
 * instead of keeping an earlier answer.
 */
#include "core/HttpSupport.h"

#include "core/SystemSettings.h"

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

namespace core {

namespace {

QSslConfiguration TlsConfiguration() {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = settings::CaFile();
    if (!caFile.isEmpty()) {
        // Setting CAs stops the on-demand loading of the system's, so both go in.
        static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        // fromPath gives an empty list when the file cannot be read or holds no PEM certificate;
        // the system's CAs then stand alone.
        conf.setCaCertificates(system + QSslCertificate::fromPath(caFile, QSsl::Pem));
    }
    return conf;
}

} // namespace

void PrepareRequest(QNetworkRequest& request, int timeoutMs) {
    request.setSslConfiguration(TlsConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
}

} // namespace core
