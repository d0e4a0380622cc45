/*
 * Serves HTTP/1.1 on a free localhost port, with or without TLS, from a thread of its own, so a
 * test can block in its client while replies go out. Accept wraps each socket in a Connection,
 * which parses a request, gets a Reply from the routes or the handler through Private::Answer, and
 * streams it with the delays, holds and cuts the Reply asks for. The listening server and all
 * connections hang under one home object in that thread and are touched only there; routes,
 * handler and recorded requests are shared under a mutex. A list of running servers lets them be
 * stopped at program exit.
 */
#include "HttpTestServer.h"

#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <openssl/crypto.h>
#include <utility>

namespace testhttp {

Reply Reply::Ok(const QByteArray& body, const QByteArray& contentType) {
    Reply r;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    return r;
}

// Stores only the size; the bytes are computed piece by piece while sending, so a very large body
// needs little memory.
Reply Reply::Generated(qint64 size) {
    Reply r;
    r.patternSize = size;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    return r;
}

Reply Reply::File(const QString& path) {
    Reply r;
    r.bodyFile = path;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    return r;
}

Reply Reply::Status(int status, const QByteArray& body) {
    Reply r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
    return r;
}

Reply Reply::Redirect(const QByteArray& location, int status) {
    Reply r = Status(status);
    r.headers.append(qMakePair(QByteArray("Location"), location));
    return r;
}

Reply Reply::Silence() {
    Reply r;
    r.silent = true;
    return r;
}

// Each byte depends only on its absolute offset, so a body is the same however it is chunked, and
// a test can check any range alone. Offsets 0 and 1 give 11 and 142. The n >> 8 term makes
// neighbouring 256-byte blocks differ: offset 256 gives 18, not 11 again.
QByteArray Pattern(qint64 offset, qint64 size) {
    QByteArray out(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        const quint64 n = quint64(offset + i);
        out[i] = char((n * 131 + (n >> 8) * 7 + 11) & 0xFF);
    }
    return out;
}

namespace {

QByteArray ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Most bytes left waiting in a socket before Pump stops adding chunks; it goes on when
// bytesWritten reports progress.
constexpr qint64 kHighWater = 1024 * 1024;

// Servers still up. A program under test may end through exit() with a server up; the servers are then
// stopped first, so that what the TLS library keeps per thread is freed before it cleans up. Never
// destroyed, as servers held in statics of a test file may go after this file's statics.
struct Running {
    QMutex mutex;
    QList<HttpTestServer*> servers;
};

Running& Up() {
    static auto* const up = new Running;
    return *up;
}

} // namespace

struct HttpTestServer::Private {
    QThread thread;
    QObject* home = nullptr; // lives in the thread; owns the server and the connections
    QTcpServer* server = nullptr;
    bool tls = false;
    // Written in the server thread before the constructor's blocking call returns, and only read
    // after that, so it needs no lock.
    quint16 port = 0;
    std::atomic<bool> released{false};

    mutable QMutex mutex;
    QMap<QByteArray, Reply> routes;
    Handler handler;
    QList<Request> requests;

    // Records the request, then lets a fixed route win over the handler. Paths are compared as
    // sent, query included, so "/a?x=1" does not match a route for "/a". The handler is copied and
    // called after the lock is released, so it may itself call Requests or Route without a
    // deadlock.
    Reply Answer(const Request& request) {
        Handler h;
        {
            QMutexLocker lock(&mutex);
            requests.append(request);
            const auto it = routes.constFind(request.path);
            if (it != routes.constEnd()) return *it;
            h = handler;
        }
        return h ? h(request) : Reply::Status(404, "not found");
    }

    void Accept();
};

namespace {

// One connection: reads one request, writes one reply, closes.
class Connection : public QObject {
public:
    Connection(QTcpSocket* socket, HttpTestServer::Private* server, QObject* parent)
        : QObject(parent), m_socket(socket), m_server(server) {
        // The socket came as a child of the listening server; taking it over makes it go together
        // with this connection.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this] { OnRead(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { Pump(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        // Bytes that arrived before the signal was connected would bring no readyRead of their
        // own.
        if (socket->bytesAvailable() > 0) OnRead();
    }

    void Resume() {
        if (m_held) {
            m_held = false;
            Pump();
        }
    }

private:
    void OnRead() {
        m_in += m_socket->readAll();
        // While a reply is in progress, further bytes are only collected; Next looks at them
        // later.
        if (m_answered) return;
        const qsizetype end = m_in.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request request;
        const QList<QByteArray> lines = m_in.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qint64 length = request.headers.value("content-length", "0").toLongLong();
        // Waits for the whole body; the next read parses the head again from the start. With the
        // blank line at 40 and a length of 10, it needs 54 bytes in all. Without a Content-Length
        // the body counts as empty.
        if (m_in.size() - (end + 4) < length) return;
        request.body = m_in.mid(end + 4, length);
        // Takes out just this request, so that one sent right behind it stays in the buffer.
        m_in.remove(0, end + 4 + length);
        m_keepAlive = request.headers.value("connection").toLower() != "close";
        m_answered = true;
        m_reply = m_server->Answer(request);
        // The connection stays open with no byte written, and m_answered stays set, so later input
        // is not answered either.
        if (m_reply.silent) return;
        Start();
    }

    void Start() {
        if (!m_reply.bodyFile.isEmpty()) {
            m_file.setFileName(m_reply.bodyFile);
            m_file.open(QIODevice::ReadOnly);
            m_total = m_file.size();
        } else {
            m_total = m_reply.patternSize >= 0 ? m_reply.patternSize : m_reply.body.size();
        }
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(m_reply.status) + ' ' + ReasonPhrase(m_reply.status) + "\r\n";
        for (const auto& h : m_reply.headers)
            head += h.first + ": " + h.second + "\r\n";
        // Gives the full size even when cutAfter will end the body early, so the client can see
        // that bytes are missing.
        if (m_reply.sendLength) head += "Content-Length: " + QByteArray::number(m_total) + "\r\n";
        // The connection can be reused only if the client can tell where the body ends; without a
        // length, or with a cut, closing marks the end.
        m_keepAlive = m_keepAlive && m_reply.sendLength && m_reply.cutAfter < 0;
        head += m_keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
        m_socket->write(head);
        Pump();
    }

    QByteArray Chunk(qint64 offset, qint64 size) {
        if (m_file.isOpen()) {
            m_file.seek(offset);
            return m_file.read(size);
        }
        if (m_reply.patternSize >= 0) return Pattern(offset, size);
        return m_reply.body.mid(offset, size);
    }

    // Sends the body in chunks until the socket buffer is full, a hold or delay begins, or the
    // reply ends. It is entered from Start, bytesWritten, the delay timer and Resume, so the flags
    // must turn away calls that come at the wrong time. With 100 bytes, chunks of 40 and a hold
    // after 50, it sends 40 and 10, stops, and after Release sends 40 and 10.
    void Pump() {
        if (!m_answered || m_reply.silent || m_waiting || m_held || m_closing) return;
        while (m_socket->bytesToWrite() < kHighWater) {
            // Checked first, so a cut of 0 sends the headers alone and then closes.
            if (m_reply.cutAfter >= 0 && m_sent >= m_reply.cutAfter) return Close();
            if (m_sent >= m_total) return m_keepAlive ? Next() : Close();
            // Comes after the end check, so a hold at or beyond the full size never stops the
            // reply.
            if (m_reply.holdAfter >= 0 && m_sent >= m_reply.holdAfter && !m_server->released) {
                m_held = true;
                return;
            }
            qint64 n = qMin<qint64>(m_reply.chunkSize, m_total - m_sent);
            if (m_reply.cutAfter >= 0) n = qMin(n, m_reply.cutAfter - m_sent);
            if (m_reply.holdAfter > m_sent && !m_server->released) n = qMin(n, m_reply.holdAfter - m_sent);
            const QByteArray data = Chunk(m_sent, n);
            // A file that yields no more bytes ends the reply here; otherwise the loop would spin
            // without moving m_sent.
            if (data.isEmpty()) return Close();
            m_socket->write(data);
            m_sent += data.size();
            if (m_reply.chunkDelayMs > 0) {
                // Keeps a bytesWritten signal from sending the next chunk before the delay is
                // over.
                m_waiting = true;
                QTimer::singleShot(m_reply.chunkDelayMs, this, [this] {
                    m_waiting = false;
                    Pump();
                });
                return;
            }
        }
    }

    // Ready for the next request on this connection.
    void Next() {
        m_answered = false;
        m_reply = Reply();
        m_file.close();
        m_total = m_sent = 0;
        // These bytes were already read from the socket, so no new readyRead will come for them.
        if (!m_in.isEmpty()) OnRead();
    }

    void Close() {
        // Set before disconnecting, as bytesWritten still fires while pending data drains and Pump
        // must not act on it.
        m_closing = true;
        m_socket->disconnectFromHost(); // writes what is pending first
    }

    QTcpSocket* m_socket;
    HttpTestServer::Private* m_server;
    QByteArray m_in;
    bool m_answered = false;
    bool m_keepAlive = true;
    Reply m_reply;
    QFile m_file;
    qint64 m_total = 0;
    qint64 m_sent = 0;
    bool m_waiting = false;
    bool m_held = false;
    bool m_closing = false;
};

} // namespace

void HttpTestServer::Private::Accept() {
    while (server->hasPendingConnections()) {
        QTcpSocket* socket = server->nextPendingConnection();
        // Parented to home, where Release finds the connections and Stop deletes them.
        if (socket) new Connection(socket, this, home);
    }
}

HttpTestServer::HttpTestServer() : HttpTestServer(TlsIdentity()) {}

// Starts the thread, then builds the listening server inside it, because sockets must be created
// in the thread whose event loop serves them. The call blocks until that is done, so the port is
// known when the constructor returns.
HttpTestServer::HttpTestServer(const TlsIdentity& tls) : d(std::make_unique<Private>()) {
    d->tls = !tls.certFile.isEmpty();
    d->thread.start();
    d->home = new QObject;
    d->home->moveToThread(&d->thread);
    QMetaObject::invokeMethod(
        d->home,
        [this, tls] {
            if (d->tls) {
                auto* ssl = new QSslServer(d->home);
                QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
                conf.setLocalCertificateChain(QSslCertificate::fromPath(tls.certFile));
                QFile key(tls.keyFile);
                key.open(QIODevice::ReadOnly);
                const QByteArray pem = key.readAll();
                // A QSslKey read with the wrong algorithm is null, so a key file may hold either
                // an EC or an RSA key.
                QSslKey privateKey(pem, QSsl::Ec);
                if (privateKey.isNull()) privateKey = QSslKey(pem, QSsl::Rsa);
                conf.setPrivateKey(privateKey);
                conf.setPeerVerifyMode(QSslSocket::VerifyNone);
                ssl->setSslConfiguration(conf);
                d->server = ssl;
            } else {
                d->server = new QTcpServer(d->home);
            }
            QObject::connect(d->server, &QTcpServer::pendingConnectionAvailable, d->home, [this] { d->Accept(); });
            // Port 0 lets the system pick a free one, so several servers can run side by side.
            d->server->listen(QHostAddress::LocalHost, 0);
            d->port = d->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // Runs once, for the first server. Exit handlers run in reverse order of registration, so the
    // library has to be initialised before StopRunning is registered.
    static const bool stopAtExit = [] {
        OPENSSL_init_crypto(0, nullptr); // its own exit handler then runs after ours
        return std::atexit(StopRunning) == 0;
    }();
    Q_UNUSED(stopAtExit);
    QMutexLocker lock(&Up().mutex);
    Up().servers.append(this);
}

HttpTestServer::~HttpTestServer() {
    QMutexLocker lock(&Up().mutex);
    // False when StopRunning has already stopped this server; a second Stop would use the deleted
    // home and wait on a thread that has ended.
    const bool up = Up().servers.removeOne(this);
    lock.unlock();
    if (up) Stop();
}

void HttpTestServer::StopRunning() {
    QMutexLocker lock(&Up().mutex);
    // Emptying the list marks the servers as stopped for destructors that run later.
    const QList<HttpTestServer*> servers = std::exchange(Up().servers, {});
    lock.unlock();
    for (HttpTestServer* server : servers)
        server->Stop();
}

// Deletes home in its own thread, taking the listening server and open connections with it, then
// ends the event loop and waits, since a QThread must have finished before it is destroyed.
void HttpTestServer::Stop() {
    QMetaObject::invokeMethod(
        d->home, [this] { delete d->home; }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

// Replaces an earlier reply for the same path. A reply already being sent is a copy and does not
// change.
void HttpTestServer::Route(const QByteArray& path, const Reply& reply) {
    QMutexLocker lock(&d->mutex);
    d->routes.insert(path, reply);
}

void HttpTestServer::SetHandler(Handler handler) {
    QMutexLocker lock(&d->mutex);
    d->handler = std::move(handler);
}

quint16 HttpTestServer::Port() const {
    return d->port;
}

QString HttpTestServer::HostPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(d->port);
}

QString HttpTestServer::Url(const QString& path) const {
    return (d->tls ? QStringLiteral("https://") : QStringLiteral("http://")) + HostPort() + path;
}

QList<Request> HttpTestServer::Requests() const {
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

// Lifts holds for good: replies started later do not stop at holdAfter either. The flag is set
// before the call is queued, so a connection that has just decided to hold is still resumed, as
// both happen in the server thread. It returns without waiting for that.
void HttpTestServer::Release() {
    d->released = true;
    QMetaObject::invokeMethod(d->home, [this] {
        // Resuming may close a connection, but it is deleted only through deleteLater, so the list
        // of children does not change during the loop.
        for (QObject* child : d->home->children())
            if (auto* connection = dynamic_cast<Connection*>(child)) connection->Resume();
    });
}

// Binds a port the system says is free and closes it again, so that a connection to it is refused.
// Nothing reserves the port after the return.
quint16 ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace testhttp
