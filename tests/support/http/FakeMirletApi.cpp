/*
 * Plays the service over an HttpTestServer: it decrypts each posted envelope, records the JSON
 * inside, and answers with an encrypted reply shaped by the current mode. The server calls
 * Private::Answer on its own thread while the test changes the mode, data and message from
 * another, so those fields and the recorded requests are shared under one mutex. Requests that
 * fail the path, method or decryption checks get a plain HTTP error and appear only in
 * HttpRequests.
 */
#include "FakeMirletApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace testhttp {

namespace {

// Writes each UTF-16 unit low byte first, whatever the host's byte order: "ş" (U+015F) becomes 5F
// 01. Characters beyond U+FFFF come out as their two surrogate units.
QByteArray Utf16Le(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text)
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}

QByteArray Key(const QString& password) {
    const QByteArray bytes = Utf16Le(password);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), digest);
    return QByteArray(reinterpret_cast<const char*>(digest), 16);
}

// Runs one whole message through the cipher in either direction. Padding always adds 1 to 16 bytes
// when encrypting, so 10 bytes become 16 and 16 become 32; the 32 spare bytes cover that, and the
// final size is what both steps really wrote. On failure out is left empty.
bool Aes(const QByteArray& in, const QString& password, bool encrypt, QByteArray& out) {
    const QByteArray key = Key(password);
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    out.resize(in.size() + 32);
    int n1 = 0, n2 = 0;
    // Each step runs only if the one before succeeded. When decrypting, the final step checks the
    // padding, which is where a wrong password or a cut text usually shows.
    const bool ok =
        EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), iv,
                          encrypt ? 1 : 0) == 1 &&
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                         reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) == 1 &&
        EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    out.resize(ok ? n1 + n2 : 0);
    return ok;
}

} // namespace

QString FakeMirletApi::Encrypt(const QString& plain, const QString& password) {
    QByteArray out;
    Aes(Utf16Le(plain), password, true, out);
    return QString::fromLatin1(out.toBase64());
}

QString FakeMirletApi::Decrypt(const QString& base64, const QString& password) {
    // Strict decoding rejects stray characters, so the trim is needed for text ending in a line
    // break, as the replies built by Answer do.
    const auto bytes =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QByteArray out;
    // An odd byte count cannot be UTF-16 text, so it counts as a failed decryption.
    if (!bytes || !Aes(*bytes, password, false, out) || out.size() % 2) return QString();
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2);
}

struct FakeMirletApi::Private {
    explicit Private(const TlsIdentity& tls) : server(tls) {}
    HttpTestServer server;
    QString password;
    // Guards mode, data, errorMessage and requests. The password is set before the handler is
    // installed and not changed later, so Answer reads it without the lock.
    mutable QMutex mutex;
    Mode mode = Mode::Normal;
    QJsonValue data = QJsonArray();
    QString errorMessage = QStringLiteral("Lisans bulunamadı");
    QList<QJsonObject> requests;

    Reply Answer(const Request& request) {
        if (request.method != "POST" || request.path != "/api/MirletApi/v1") return Reply::Status(404);
        const QJsonObject envelope = QJsonDocument::fromJson(request.body).object();
        const QString plain = Decrypt(envelope.value(QLatin1String("reqdata")).toString(), password);
        const QJsonDocument document = QJsonDocument::fromJson(plain.toUtf8());
        // A wrong password can by chance leave valid padding and decrypt to garbage; asking for a
        // JSON object catches that too.
        if (plain.isNull() || !document.isObject()) return Reply::Status(400, "reqdata does not decrypt");

        QMutexLocker lock(&mutex);
        // Recorded before the mode is looked at, so requests that get silence or an HTML page
        // still show up in Requests.
        requests.append(document.object());
        const QString other = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        QJsonObject reply{{QLatin1String("success"), true},
                          {QLatin1String("error_message"), QString()},
                          {QLatin1String("request_id"), document.object().value(QLatin1String("REQUEST_ID"))},
                          {QLatin1String("timestamp"), QStringLiteral("2024-03-01T10:20:30")},
                          {QLatin1String("data"), data}};
        switch (mode) {
        case Mode::Normal:
            break;
        case Mode::Failure:
            reply.insert(QLatin1String("success"), false);
            reply.insert(QLatin1String("error_message"), errorMessage);
            reply.insert(QLatin1String("request_id"), other);
            break;
        case Mode::OtherRequestId:
            reply.insert(QLatin1String("request_id"), other);
            break;
        case Mode::Html:
            return Reply::Ok("<!DOCTYPE html><html><body>Proxy</body></html>", "text/html");
        // Leaves the reply as in normal mode; only the status is changed, once the body is
        // encrypted.
        case Mode::Status500:
            break;
        case Mode::Silence:
            return Reply::Silence();
        }
        const QByteArray body =
            Encrypt(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)), password).toLatin1() +
            "\r\n";
        Reply answer = Reply::Ok(body, "text/plain");
        if (mode == Mode::Status500) answer.status = 500;
        return answer;
    }
};

FakeMirletApi::FakeMirletApi(const TlsIdentity& tls, const QString& password) : d(std::make_unique<Private>(tls)) {
    d->password = password;
    // The server is already listening here; a request that arrives before this line gets its 404
    // for want of a handler.
    d->server.SetHandler([this](const Request& request) { return d->Answer(request); });
}

FakeMirletApi::~FakeMirletApi() = default;

QString FakeMirletApi::Host() const {
    return d->server.HostPort();
}

void FakeMirletApi::SetMode(Mode mode) {
    // Takes effect with the next request that reaches the lock in Answer; a reply already built is
    // not changed.
    QMutexLocker lock(&d->mutex);
    d->mode = mode;
}

void FakeMirletApi::SetData(const QJsonValue& data) {
    QMutexLocker lock(&d->mutex);
    d->data = data;
}

void FakeMirletApi::SetErrorMessage(const QString& message) {
    QMutexLocker lock(&d->mutex);
    d->errorMessage = message;
}

QList<QJsonObject> FakeMirletApi::Requests() const {
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

QList<Request> FakeMirletApi::HttpRequests() const {
    return d->server.Requests();
}

} // namespace testhttp
