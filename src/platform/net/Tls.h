#pragma once
// The TLS policy of every HTTPS client of the program (downloads, the web service, SOAP, mail, HTTP):
// TLS 1.2 or later, the peer's certificate chain and host name verified against the system's CAs and
// those of the CA file setting.

#include <QString>

class QNetworkRequest;
class QSslConfiguration;

namespace net {

// Name of the environment variable that names a PEM file of extra CA certificates to trust.
inline constexpr char CaFileVariable[] = "MIRLET_CA_FILE";
// The CA file setting: the PEM file of CA certificates trusted besides the system's; empty for none.
QString CaFile();

// The policy's configuration.
QSslConfiguration TlsConfiguration();
// `base` under the policy: its CA certificates (the system's when it names none) and the CA file's trusted,
// verification on, TLS 1.2 or later.
QSslConfiguration TlsConfiguration(const QSslConfiguration& base);

// What every HTTP(S) request shares: the TLS policy, redirects followed but never from https to http, the
// transfer aborted after `timeoutMs` without any data moving.
void PrepareRequest(QNetworkRequest& request, int timeoutMs);

} // namespace net
