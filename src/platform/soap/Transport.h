#pragma once
// Carrying SOAP messages: the transport interface and its HTTP implementation.

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QUrl>
#include <memory>

class QSslConfiguration;

namespace soap {

struct TTransportRequest {
    QUrl Url;
    QByteArray ContentType;
    QByteArray SOAPAction; // SOAP 1.1: sent in the SOAPAction header; SOAP 1.2: part of the content type
    bool Soap12 = false;
    QByteArray Body;
};

struct TTransportResponse {
    int StatusCode = 0;
    QByteArray ContentType;
    QByteArray Body;
};

// A failure to carry a message: no connection, a time-out, a refused certificate, an answer that is no
// SOAP message (an HTML error page), an answer beyond the size limit.
class ESOAPTransportError : public rtl::Exception {
public:
    explicit ESOAPTransportError(const QString& message, int statusCode = 0)
        : rtl::Exception(message), StatusCode(statusCode) {}
    const char* ClassName() const noexcept override { return "ESOAPTransportError"; }
    int StatusCode;
};

class ITransport {
public:
    virtual ~ITransport();
    virtual TTransportResponse Send(const TTransportRequest& request) = 0;
};

// HTTP(S) over QNetworkAccessManager under the program's TLS policy (platform/net/Tls.h), redirects
// followed only to equally safe places, a transfer time-out always set, the answer's size capped.
class THTTPTransport : public ITransport {
public:
    THTTPTransport();
    ~THTTPTransport() override;

    void SetTimeout(int milliseconds) { m_timeout = milliseconds; }
    int Timeout() const { return m_timeout; }
    void SetMaxResponseSize(qint64 bytes) { m_maxResponse = bytes; }
    // The configuration HTTPS starts from: its CA certificates are trusted (the system's when it names none);
    // the policy's rules and the CA file's certificates still apply.
    void SetSslConfiguration(const QSslConfiguration& configuration);

    TTransportResponse Send(const TTransportRequest& request) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    int m_timeout = 60000;
    qint64 m_maxResponse = 64LL * 1024 * 1024;
};

} // namespace soap
