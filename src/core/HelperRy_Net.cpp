/*
 * Sends JSON commands to a web service over HTTPS and passes file downloads on to TDownload.
 * MirletApiV1 stamps the command with a fresh request ID, encrypts it and has PostAndWait block
 * until the answer arrives; DecodeApiReply then decrypts that with the same password and compares
 * the ID. Host and password are both chosen from a single reading of the test marker. Transport
 * and decoding failures come back as an empty optional, while a failure reported by the service
 * stays a JSON object.
 */
#include "core/CryptoUtils.h"
#include "core/HelperRy.h"
#include "core/SystemSettings.h"
#include "core/UDownThread.h"
#include "platform/net/Tls.h"
#include "platform/vcl/Dialogs.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <exception>
#include <memory>

namespace core {

// --- download ------------------------------------------------------------------------------------

bool TUtils::DownloadFile(const QString& AUrl, const QString& ASaveFile, const TDownloadProc& AProc) {
    return TDownload::DownloadWait(AUrl, ASaveFile, AProc, false);
}

// --- customer web service ------------------------------------------------------------------------

namespace {

// Compact JSON with every character outside ASCII written as \uXXXX (they occur only inside strings).
QString CompactEscaped(const QJsonObject& object) {
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            out.append(c);
        else
            out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
    return out;
}

struct HttpAnswer {
    bool ok = false; // transfer ended without a network or TLS error
    int status = 0;
    QByteArray body;
};

// POSTs `body` and blocks the calling thread until the answer, running none of its events meanwhile: the
// network stack needs an event loop, so the request lives on a thread of its own that is waited for.
HttpAnswer PostAndWait(const QString& url, const QByteArray& body) {
    QNetworkRequest request{QUrl(url)};
    net::PrepareRequest(request, settings::ApiTimeoutMs());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Content-Encoding", "UTF-8");
    HttpAnswer answer;
    // Capturing the locals by reference works only because wait() below ends the thread before
    // they go out of scope.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        QNetworkAccessManager manager; // its own cookie jar: cookies live for this call only
        // Declared after the manager so that it is destroyed first.
        const std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // If the reply has already finished, its signal will not come again and the loop would
        // never quit.
        if (!reply->isFinished()) loop.exec();
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.ok = reply->error() == QNetworkReply::NoError;
        answer.body = reply->readAll();
    }));
    worker->start();
    worker->wait();
    return answer;
}

} // namespace

std::optional<QJsonObject> TUtils::MirletApiV1(QJsonObject& json) {
    return MirletApiV1(json, QVariantList());
}

std::optional<QJsonObject> TUtils::MirletApiV1(QJsonObject& json, const QVariantList& params) {
    // Going through QVariant lets a command given as a number pass as text too.
    const QString command = json.value(QLatin1String("KOMUT")).toVariant().toString();
    if (command.isEmpty()) {
        vcl::ShowMessage(QStringLiteral("Komut Bulunamadı."));
        return std::nullopt;
    }
    const bool test = IsTestServer();
    const QString url = QStringLiteral("https://") + (test ? settings::ApiTestHost() : settings::ApiHost()) +
                        QStringLiteral("/api/MirletApi/v1");
    const QString requestId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    // Written into the caller's object, so the ID, and PARAMS if given, remain there after the
    // call.
    json.insert(QLatin1String("REQUEST_ID"), requestId);
    if (!params.isEmpty()) {
        QJsonObject members;
        // `params` alternates names and values: A, 1, B, 2 becomes {"A":1,"B":2}. A last name
        // without a value is ignored.
        for (qsizetype i = 0; i + 1 < params.size(); i += 2)
            members.insert(params.at(i).toString(), QJsonValue::fromVariant(params.at(i + 1)));
        json.insert(QLatin1String("PARAMS"), members);
    }

    try {
        // The password belongs to the endpoint chosen above, even if the marker changes meanwhile.
        const QString password = KeyStoreValue(test ? 2 : 1);
        const QByteArray envelope = QByteArrayLiteral("{\"reqdata\":\"") +
                                    AES128Encrypt(CompactEscaped(json), password).toLatin1() + QByteArrayLiteral("\"}");
        const HttpAnswer answer = PostAndWait(url, envelope);
        if (!answer.ok || answer.status != 200) return std::nullopt;
        return DecodeApiReply(answer.body, password, requestId);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Turns the encrypted body into the reply object, or nothing if it cannot be decrypted or is not a
// JSON object.
std::optional<QJsonObject> TUtils::DecodeApiReply(const QByteArray& body, const QString& password,
                                                  const QString& requestId) {
    try {
        const QString text = QString::fromUtf8(body).trimmed();
        // An HTML page instead of an encrypted reply is recognised before any decryption is tried.
        if (text.startsWith(QLatin1String("<!DOCTYPE"))) return std::nullopt;

        const QJsonDocument document = QJsonDocument::fromJson(AES128Decrypt(text, password).toUtf8());
        if (!document.isObject()) return std::nullopt;
        QJsonObject reply = document.object();
        // Only a reply claiming success must carry the ID of this request; on a mismatch it is
        // turned into a failure with its own message. A reply that already reports failure keeps
        // the service's message.
        if (reply.value(QLatin1String("success")).toBool() &&
            reply.value(QLatin1String("request_id")).toString() != requestId) {
            reply.insert(QLatin1String("success"), false);
            reply.insert(QLatin1String("error_message"), QStringLiteral("Yetkisiz istek !"));
        }
        // Removed only after the comparison above, which needs the ID; callers do not see these
        // two fields.
        reply.remove(QLatin1String("request_id"));
        reply.remove(QLatin1String("timestamp"));
        return reply;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QJsonObject> TUtils::MirletApiAppVersiyonlar() {
    QJsonObject json;
    json.insert(QLatin1String("KOMUT"), QStringLiteral("VERSIYON_LISTESI"));
    return MirletApiV1(json);
}

} // namespace core
