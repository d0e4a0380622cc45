#pragma once
// What every HTTP request of the core services shares.

class QNetworkRequest;

namespace core {

// TLS 1.2 or later with the peer's chain and host name verified against the system's CAs and those of the
// CA file setting; redirects followed, never from https to http; the transfer aborted after `timeoutMs`
// without any data moving.
void PrepareRequest(QNetworkRequest& request, int timeoutMs);

} // namespace core
