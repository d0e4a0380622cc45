#pragma once
// One HTTP request at a time for the general component, waited for on the caller's thread (its event loop
// runs meanwhile), under the program's TLS policy and with redirects followed.

#include <QByteArray>
#include <QString>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkRequest;

namespace general::http {

struct Answer {
    bool ok = false; // a reply with a success status came
    int status = 0;
    QByteArray body;
    QString error; // why it failed
};

// `manager` null: one for the request. `timeoutMs`: the request ends after so long without data moving (0 or
// less: the HTTP time-out setting). `connectTimeoutMs` above 0: it ends when no connection to the server
// stands after so long (the wait for the answer is `timeoutMs`'s only).
Answer Send(QNetworkAccessManager* manager, QNetworkRequest request, const QByteArray& verb, const QByteArray& body,
            int timeoutMs, int connectTimeoutMs = 0);
// POST of a multipart form (taken over and freed).
Answer SendMultipart(QNetworkAccessManager* manager, QNetworkRequest request, QHttpMultiPart* form, int timeoutMs,
                     int connectTimeoutMs = 0);

} // namespace general::http
