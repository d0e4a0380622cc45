#pragma once
// Sending one e-mail over SMTP (libcurl). The message is multipart/mixed: a multipart/related container
// (type "multipart/alternative") holding a multipart/alternative part with the plain text and, when given,
// the HTML text, all in UTF-8; then the attachments, base64-encoded, in order. Header texts outside ASCII
// go as RFC 2047 encoded-words. TLS follows the program's policy (TLS 1.2 or later, chain and host name
// verified, the CA file setting trusted besides the system's CAs).

#include <QString>
#include <QStringList>

namespace net {

struct MailMessage {
    QString Host;
    int Port = 25;
    // Port 465: TLS from the first byte; any other port: STARTTLS, required. Off: plain SMTP.
    bool Tls = false;
    QString UserName; // empty: no login
    QString Password; // never logged
    QString FromName; // blank: the bare address
    QString FromAddress;
    QString ReplyTo;
    // Addresses ("a@b", "Name <a@b>"), separated by "," or ";".
    QString To;
    QString Subject;
    QString PlainText;
    QString HtmlText;        // empty: no HTML part
    QStringList Attachments; // file names
    int TimeoutMs = 60000;   // connection and every wait for the server
};

// Empty on success, else what went wrong (the server's refusal when it gave one).
QString SendMail(const MailMessage& message);

// RFC 2047 form of a header text: unchanged when it is printable ASCII, else UTF-8 base64 encoded-words
// (each at most 75 characters) separated by blanks. Line breaks become blanks.
QByteArray EncodeHeaderText(const QString& text);
// The addresses of a recipient list ("Name <a@b>, c@d; ...").
QStringList MailAddresses(const QString& list);

} // namespace net
