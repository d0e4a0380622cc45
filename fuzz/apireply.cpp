// The customer web service's reply decoder: any body gives a reply or nothing, and a reply never carries
// the request id or the time stamp.

#include "FuzzSupport.h"

#include "core/CryptoUtils.h"
#include "core/HelperRy.h"

#include <QJsonDocument>

// First byte: bit 0 the body is taken as the plain JSON text, encrypted here the way the service does it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::EnsureApp();
    const QString password = QStringLiteral("fuzz-password");
    const QString requestId = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    QByteArray body = fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        const QString plain = QString::fromUtf8(body);
        if (plain.isEmpty()) return 0;
        body = core::AES128Encrypt(plain, password).toLatin1();
    }
    std::optional<QJsonObject> reply;
    try {
        reply = core::TUtils::DecodeApiReply(body, password, requestId);
    } catch (const std::exception& e) {
        fuzz::Fail("reply decoder raised", QString::fromUtf8(e.what()));
    }
    if (!reply) return 0;
    fuzz::Check(!reply->contains(QLatin1String("request_id")) && !reply->contains(QLatin1String("timestamp")),
                "reply keeps the request id or time stamp");
    // A successful answer to another request never passes as one.
    if (data[0] & 1) {
        const QJsonObject sent = QJsonDocument::fromJson(fuzz::Bytes(data + 1, size - 1).trimmed()).object();
        if (sent.value(QLatin1String("success")).toBool() &&
            sent.value(QLatin1String("request_id")).toString() != requestId)
            fuzz::Check(!reply->value(QLatin1String("success")).toBool(), "reply to another request accepted");
    }
    return 0;
}
