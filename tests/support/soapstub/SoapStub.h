#pragma once
// HTTP server on 127.0.0.1 (ephemeral port) that records requests and answers each with the canned reply.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QUrl>
#include <memory>

class SoapStub {
public:
    struct Request {
        QByteArray Method;
        QByteArray Path;
        QMap<QByteArray, QByteArray> Headers; // names in lower case
        QByteArray Body;
    };

    SoapStub();
    ~SoapStub();

    QUrl Url() const;
    void Reply(int status, const QByteArray& contentType, const QByteArray& body);
    const QList<Request>& Requests() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
