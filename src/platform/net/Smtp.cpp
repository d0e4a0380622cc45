/*
 * Turns a mail message into a libcurl SMTP transfer and waits for it to end. SendMail checks
 * recipients and attachments first, then sets up the connection, TLS, login, envelope, headers and
 * MIME tree before it performs the transfer. A recipient list is split into name and address
 * pairs, whose bare address goes to the envelope and whose full form goes to the To header.
 * Failures come back as text, except that a failed list allocation throws. The string lists and
 * the MIME tree are not copied by curl, so they must live until the transfer is over.
 */
#include "platform/net/Smtp.h"

#include "platform/net/Tls.h"
#include "platform/rtl/SysError.h"
#include "platform/rtl/TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace net {

namespace {

// Header texts never carry a line break of their own.
QString OneLine(QString text) {
    // The pair goes first so that it becomes one blank instead of two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Tabs and line breaks count as unprintable, so text holding them takes the encoding path. Empty
// text passes.
bool PrintableAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

struct Mailbox {
    QString Name;
    QString Address;
};

Mailbox ParseMailbox(const QString& item) {
    Mailbox box;
    // The last brackets are used, so a "<" within the name does no harm. Without a bracket pair
    // the whole item is the address.
    const qsizetype open = item.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = item.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open) {
        box.Address = item.mid(open + 1, close - open - 1).trimmed();
        box.Name = item.left(open).trimmed();
        if (box.Name.size() >= 2 && box.Name.startsWith(QLatin1Char('"')) && box.Name.endsWith(QLatin1Char('"')))
            box.Name = box.Name.mid(1, box.Name.size() - 2);
    } else {
        box.Address = item.trimmed();
    }
    return box;
}

QList<Mailbox> ParseMailboxes(const QString& list) {
    QList<Mailbox> boxes;
    QString item;
    bool quoted = false;
    int angle = 0;
    // The added comma closes the last item, so the loop needs no extra step after it.
    const QString text = OneLine(list) + QLatin1Char(',');
    for (QChar c : text) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('<')) ++angle;
        if (!quoted && c == QLatin1Char('>') && angle > 0) --angle;
        // Separators inside quotes or angle brackets do not split: "Doe, Jo" in quotes followed by
        // <a@b>; c@d gives two mailboxes.
        if (!quoted && angle == 0 && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            const Mailbox box = ParseMailbox(item);
            // Drops empty items, such as the one between two commas, and names without an address.
            if (!box.Address.isEmpty()) boxes << box;
            item.clear();
        } else {
            item += c;
        }
    }
    return boxes;
}

QByteArray MailboxHeader(const Mailbox& box) {
    const QByteArray address = box.Address.toUtf8();
    if (box.Name.trimmed().isEmpty()) return address;
    QByteArray name;
    // A name with a line break fails this test and so reaches EncodeHeaderText, which turns the
    // break into a blank.
    if (PrintableAscii(box.Name)) {
        QString quoted = box.Name;
        // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
        // added for the quotes would be doubled too.
        quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        quoted.replace(QLatin1String("\""), QLatin1String("\\\""));
        name = '"' + quoted.toLatin1() + '"';
    } else {
        // No quotes here, because RFC 2047 forbids an encoded-word inside a quoted string.
        name = EncodeHeaderText(box.Name);
    }
    return name + " <" + address + '>';
}

// Lines end in CR LF, as the quoted-printable encoder expects.
QByteArray CrLfUtf8(QString text) {
    // All breaks are first brought to LF, so the last replacement cannot double the CR of an
    // existing pair.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text.toUtf8();
}

void GlobalInit() {
    static std::once_flag once;
    // Concurrent first calls wait here until curl's global setup is done once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Keeps the server's last refusal (a reply line beginning with 4 or 5). Only what the server sends is
// looked at, so nothing of the login is ever kept.
int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN) return 0;
    const QList<QByteArray> lines = QByteArray(data, qsizetype(size)).split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        // "550 No such user" matches, "250 OK" does not. Each match overwrites the one before, so
        // a refusal of several lines leaves its last.
        if (line.size() >= 3 && (line[0] == '4' || line[0] == '5') && std::isdigit(uchar(line[1])) &&
            std::isdigit(uchar(line[2])))
            *static_cast<QByteArray*>(user) = line;
    }
    return 0;
}

curl_slist* Append(curl_slist* list, const QByteArray& line) {
    // curl copies the line, and the first append creates the list, so callers must keep the
    // returned head.
    curl_slist* next = curl_slist_append(list, line.constData());
    if (!next) throw std::bad_alloc();
    return next;
}

// A text part of the alternative container.
void AddTextPart(curl_mime* mime, const QString& text, const char* type) {
    curl_mimepart* part = curl_mime_addpart(mime);
    const QByteArray bytes = CrLfUtf8(text);
    // curl copies the bytes, so the local array may go out of scope before the transfer.
    curl_mime_data(part, bytes.constData(), size_t(bytes.size()));
    curl_mime_type(part, type);
    curl_mime_encoder(part, "quoted-printable");
}

} // namespace

QByteArray EncodeHeaderText(const QString& text) {
    const QString line = OneLine(text);
    if (PrintableAscii(line)) return line.toLatin1();
    // 75 characters: "=?UTF-8?B?" + 60 base64 characters (45 bytes) + "?=" fits; code points are never split.
    constexpr qsizetype MaxBytes = 45;
    QByteArray out;
    QByteArray chunk;
    // Closes the current encoded-word. Mail readers drop the blank between two adjacent ones, so
    // the text joins up again.
    const auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        qsizetype n = 1;
        // A surrogate pair is converted as one unit, since half of it has no valid UTF-8 form.
        if (line.at(i).isHighSurrogate() && i + 1 < line.size()) n = 2;
        const QByteArray bytes = line.mid(i, n).toUtf8();
        // Flushing before the append keeps a chunk within the limit. For 30 two-byte letters the
        // first word takes 22 (44 bytes), because one more would make 46, and the second takes 8.
        if (chunk.size() + bytes.size() > MaxBytes) flush();
        chunk += bytes;
        i += n - 1;
    }
    flush();
    return out;
}

QStringList MailAddresses(const QString& list) {
    QStringList out;
    // Uses the parser SendMail uses, so the result matches the envelope recipients, duplicates
    // included.
    for (const Mailbox& box : ParseMailboxes(list))
        out << box.Address;
    return out;
}

QString SendMail(const MailMessage& message) {
    GlobalInit();
    const QList<Mailbox> recipients = ParseMailboxes(message.To);
    if (recipients.isEmpty()) return QStringLiteral("No recipient address");
    // Checked before any contact with the server, so an unreadable file stops the mail early. The
    // contents are read later, during the transfer.
    for (const QString& file : message.Attachments) {
        QFile f(file);
        if (const QString error = rtl::OpenFileError(f, QIODevice::ReadOnly); !error.isEmpty()) return error;
        if (!QFileInfo(file).isFile()) return rtl::OpenErrorText(file, rtl::SysErrorMessage(EISDIR));
    }

    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return QStringLiteral("Cannot start the mail client");
    CURL* c = curl.get();

    // An IPv6 address needs brackets to keep its colons apart from the port: "::1" and 25 give
    // "[::1]:25".
    const QString host =
        message.Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + message.Host + QLatin1Char(']') : message.Host;
    const bool implicitTls = message.Tls && message.Port == 465;
    const QByteArray url = ((implicitTls ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + host +
                            QLatin1Char(':') + QString::number(message.Port))
                               .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps curl from using signals for timeouts, which would affect the whole process and its
    // other threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (message.Tls) {
        // Makes the transfer fail when the server offers no STARTTLS, instead of going on in plain
        // text.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    // The CA file joins the system's CA folder, which stays in use.
    const QByteArray caFile = CaFile().toLocal8Bit();
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    const QByteArray user = message.UserName.toUtf8();
    const QByteArray password = message.Password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // 2500 ms becomes 2 seconds, and 400 ms becomes 1, because a zero would not act as a short
    // limit.
    const long seconds = std::max(1L, long(message.TimeoutMs / 1000));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(message.TimeoutMs));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    // Stops a transfer that stays below one byte per second for that long. Total time is not
    // limited, so a large attachment may take longer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds);

    const QByteArray from = OneLine(message.FromAddress).trimmed().toUtf8();
    const QByteArray mailFrom = '<' + from + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    std::unique_ptr<curl_slist, CurlDeleter> rcpt;
    QByteArrayList toHeader;
    for (const Mailbox& box : recipients) {
        // release hands the list over before reset stores the new head; with get instead, reset
        // would free the list just extended.
        rcpt.reset(Append(rcpt.release(), '<' + box.Address.toUtf8() + '>'));
        toHeader << MailboxHeader(box);
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    const auto header = [&](const QByteArray& line) { headers.reset(Append(headers.release(), line)); };
    header("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    header("From: " + MailboxHeader({message.FromName, QString::fromUtf8(from)}));
    if (!message.ReplyTo.trimmed().isEmpty()) header("Reply-To: " + OneLine(message.ReplyTo).trimmed().toUtf8());
    header("To: " + toHeader.join(", "));
    header("Subject: " + EncodeHeaderText(message.Subject));
    // The part after the first "@" gives the Message-ID its domain; an address without one falls
    // back to "localhost".
    const QString domain = QString::fromUtf8(from).section(QLatin1Char('@'), 1);
    header("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
           (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + '>');
    header("X-Priority: 3");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    // mixed( related( alternative( plain [, html] ) ), attachments... )
    const std::unique_ptr<curl_mime, CurlDeleter> mixed(curl_mime_init(c));
    curl_mime* related = curl_mime_init(c);
    curl_mime* alternative = curl_mime_init(c);
    // Plain text comes first, since readers prefer the last alternative they can show.
    AddTextPart(alternative, message.PlainText, "text/plain; charset=utf-8");
    if (!message.HtmlText.isEmpty()) AddTextPart(alternative, message.HtmlText, "text/html; charset=utf-8");
    curl_mimepart* alternativePart = curl_mime_addpart(related);
    // On success the parent takes ownership of the subparts, so freeing the outermost container
    // frees the whole tree.
    curl_mime_subparts(alternativePart, alternative);
    curl_mime_type(alternativePart, "multipart/alternative");
    curl_mimepart* relatedPart = curl_mime_addpart(mixed.get());
    curl_mime_subparts(relatedPart, related);
    curl_mime_type(relatedPart, "multipart/related; type=\"multipart/alternative\"");
    for (const QString& file : message.Attachments) {
        curl_mimepart* part = curl_mime_addpart(mixed.get());
        curl_mime_filedata(part, QFile::encodeName(file).constData());
        // Must follow curl_mime_filedata, which sets a file name of its own from the path.
        curl_mime_filename(part, EncodeHeaderText(QFileInfo(file).fileName()).constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mixed.get());

    char error[CURL_ERROR_SIZE] = {};
    QByteArray refusal;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &refusal);
    // Without verbose mode curl does not call OnDebug, and refusal would stay empty.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) return QString();
    // The buffer starts zeroed, so an empty one means curl gave no details and the general text
    // for the code is used. A refusal is added in brackets, as in "... (550 No such user)".
    QString text = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
    if (!refusal.isEmpty()) text += QStringLiteral(" (") + QString::fromUtf8(refusal) + QLatin1Char(')');
    return text;
}

} // namespace net
