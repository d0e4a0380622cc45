/*
 * Answers HTTP requests on the loopback interface with one canned reply and keeps each parsed
 * request for the caller to inspect. Every connection has its own byte buffer, which grows on
 * readyRead and is passed to Serve, which returns without effect until a whole request has
 * arrived. Reply settings and recorded requests share one Private object. Everything runs from Qt
 * signals, so the thread that owns the stub must run an event loop.
 */
#include "support/soapstub/SoapStub.h"

#include <QTcpServer>
#include <QTcpSocket>

struct SoapStub::Private {
    QTcpServer server;
    QList<Request> requests;
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;

    void Serve(QTcpSocket* socket, QByteArray& buffer) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request r;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.Method = first.value(0);
        r.Path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A request without a Content-Length header counts as having no body and is answered as
        // soon as its headers are complete.
        const qsizetype length = r.Headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line that ends the headers: with end at 100 and a length of 20,
        // nothing is recorded before 124 bytes are in.
        if (buffer.size() < end + 4 + length) return;
        r.Body = buffer.mid(end + 4, length);
        buffer.clear();
        requests.append(r);
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Stub\r\nContent-Type: " + contentType +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                            body;
        socket->write(answer);
        socket->disconnectFromHost();
    }
};

SoapStub::SoapStub() : d(std::make_unique<Private>()) {
    // Port 0 lets the system pick a free port, which Url reads back.
    d->server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&d->server, &QTcpServer::newConnection, &d->server, [this] {
        while (QTcpSocket* socket = d->server.nextPendingConnection()) {
            // The readyRead handler holds the buffer, so the bytes last as long as that connection
            // does.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                d->Serve(socket, *buffer);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

SoapStub::~SoapStub() = default;

QUrl SoapStub::Url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/service").arg(d->server.serverPort()));
}

void SoapStub::Reply(int status, const QByteArray& contentType, const QByteArray& body) {
    d->status = status;
    d->contentType = contentType;
    d->body = body;
}

const QList<SoapStub::Request>& SoapStub::Requests() const {
    return d->requests;
}
