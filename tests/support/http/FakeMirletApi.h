#pragma once
// The customer web service as the client sees it: HTTPS POST of {"reqdata": "<AES Base64>"} to
// "/api/MirletApi/v1", answered with the AES Base64 text of {success, error_message, request_id, timestamp,
// data}. The cipher is written here on its own, from the wire format, so that the client is checked against
// an independent implementation.

#include "HttpTestServer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>

namespace testhttp {

class FakeMirletApi {
public:
    enum class Mode {
        Normal,         // success true, the request's id, the data
        Failure,        // success false with its own error_message, and another request id
        OtherRequestId, // success true but another request id
        Html,           // status 200 with an HTML page
        Status500,      // status 500 with an otherwise valid encrypted reply
        Silence,        // never answers
    };

    FakeMirletApi(const TlsIdentity& tls, const QString& password);
    ~FakeMirletApi();

    // The value for the endpoint's host setting: "127.0.0.1:<port>".
    QString Host() const;
    void SetMode(Mode mode);
    void SetData(const QJsonValue& data);
    void SetErrorMessage(const QString& message);

    // Requests that decrypted under the password, in order.
    QList<QJsonObject> Requests() const;
    // Every HTTP request, decryptable or not.
    QList<Request> HttpRequests() const;

    // AES-128-CBC, key = first 16 bytes of SHA-256 over the UTF-16LE password, zero IV, PKCS #7, over the
    // UTF-16LE text; Base64. Decrypt answers a null string when the text does not decrypt.
    static QString Encrypt(const QString& plain, const QString& password);
    static QString Decrypt(const QString& base64, const QString& password);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace testhttp
