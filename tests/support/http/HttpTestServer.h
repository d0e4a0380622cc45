#pragma once
// A small HTTP(S) server on 127.0.0.1 with an ephemeral port, running in its own thread, for tests of HTTP
// clients. Each request is answered from a route (exact path, query included) or the handler; 404 otherwise.
// Replies can stream generated or file bodies, go without Content-Length, stop half-way, pause until
// released, trickle slowly, redirect or stay silent.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace testhttp {

struct Request {
    QByteArray method;
    QByteArray path;                      // as sent, query included
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct Reply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;         // the body, unless one of the next two is set
    QString bodyFile;        // body streamed from this file
    qint64 patternSize = -1; // body of this many bytes of Pattern()
    bool sendLength = true;  // Content-Length header (the full length, even when cut)
    qint64 cutAfter = -1;    // close the connection after this many body bytes
    qint64 holdAfter = -1;   // pause after this many body bytes until HttpTestServer::Release()
    bool silent = false;     // read the request, never answer, keep the connection open
    int chunkSize = 64 * 1024;
    int chunkDelayMs = 0; // pause between chunks

    static Reply Ok(const QByteArray& body, const QByteArray& contentType = "application/octet-stream");
    static Reply Generated(qint64 size);
    static Reply File(const QString& path);
    static Reply Status(int status, const QByteArray& body = QByteArray());
    static Reply Redirect(const QByteArray& location, int status = 302);
    static Reply Silence();
};

// Bytes [offset, offset + size) of the generated bodies.
QByteArray Pattern(qint64 offset, qint64 size);

// PEM files of a server's certificate and private key.
struct TlsIdentity {
    QString certFile;
    QString keyFile;
};

class HttpTestServer {
public:
    using Handler = std::function<Reply(const Request&)>;

    HttpTestServer();                                // plain HTTP
    explicit HttpTestServer(const TlsIdentity& tls); // HTTPS
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void Route(const QByteArray& path, const Reply& reply);
    // Called on the server's thread for paths without a route.
    void SetHandler(Handler handler);

    quint16 Port() const;
    QString HostPort() const;                                     // "127.0.0.1:<port>"
    QString Url(const QString& path = QStringLiteral("/")) const; // "http(s)://127.0.0.1:<port><path>"
    QList<Request> Requests() const;
    // Lets every paused reply (holdAfter) go on, now and from now on.
    void Release();

    struct Private; // the server's thread and state

private:
    void Stop();
    static void StopRunning(); // at exit(), for the servers still up

    std::unique_ptr<Private> d;
};

// A port of 127.0.0.1 on which nothing listens.
quint16 ClosedPort();

} // namespace testhttp
