// TUtils: the network helpers (time from SNTP servers, a text over HTTP, one line to a family server).

#include "core/HelperRy.h"
#include "core/SystemSettings.h"
#include "platform/net/Tls.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

namespace core {

// --- SNTP ---------------------------------------------------------------------------------------------

namespace {

// The limit holds for one request. With three silent servers, five rounds block the calling thread
// for about 75 seconds, as no event loop runs meanwhile.
constexpr int SntpTimeoutMs = 5000;
constexpr int SntpRounds = 5;
// Seconds from 1.1.1900 (the NTP era) to 1.1.1970.
constexpr qint64 NtpToUnix = 2208988800LL;

struct SntpServer {
    QHostAddress Address;
    quint16 Port = 123;
};

// "host" or "host:port"; false when the name does not resolve.
bool Resolve(const QString& entry, SntpServer& server) {
    QString host = entry;
    const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
    // Just a single colon that is not the first character splits off a port. A bare IPv6 address
    // such as "::1" has more and stays whole.
    if (colon > 0 && entry.indexOf(QLatin1Char(':')) == colon) {
        bool ok = false;
        const uint port = entry.mid(colon + 1).toUInt(&ok);
        // "host:" fails here too, since an empty port text is no number.
        if (!ok || port == 0 || port > 65535) return false;
        server.Port = quint16(port);
        host = entry.left(colon);
    }
    // A literal address needs no lookup; for a name, fromName blocks until it is answered, and the
    // first address found is used.
    if (server.Address.setAddress(host)) return true;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) return false;
    server.Address = info.addresses().constFirst();
    return true;
}

// An NTP timestamp (seconds since 1900 and a binary fraction) as milliseconds since 1970; a timestamp
// below 2^31 seconds belongs to the era that begins in 2036.
qint64 NtpToUnixMs(quint32 seconds, quint32 fraction) {
    // Widened to 64 bits before the arithmetic. Seconds 3913056000 less NtpToUnix is 1704067200,
    // and a fraction of 0x80000000 adds 500 ms.
    qint64 s = seconds;
    if (!(seconds & 0x80000000u)) s += 0x100000000LL;
    return (s - NtpToUnix) * 1000 + ((qint64(fraction) * 1000) >> 32);
}

// The caller treats these differently: NoAnswer passes the turn to the next server, Error ends the
// whole search, and an Answer may still carry the value 0.
enum class SntpResult { Answer, NoAnswer, Error };

// One request; the server's transmit time as local TDateTime in `value`.
SntpResult AskSntp(const SntpServer& server, rtl::TDateTime& value) {
    QUdpSocket socket;
    // The socket must be of the server's address family, or the datagram could not be sent.
    const QHostAddress any =
        server.Address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4;
    if (!socket.bind(any, 0)) return SntpResult::Error;
    // Version 4, client mode; our transmit time is a random tag that the answer must echo.
    QByteArray request(48, '\0');
    request[0] = char(0x23);
    // The lowest bit is set so that the tag is never 0 and a reply with an empty echo field cannot
    // match.
    const quint64 tag = QRandomGenerator::global()->generate64() | 1;
    // Bytes 40 to 47 hold the sender's transmit time. A server copies them to bytes 24 to 31 of
    // its answer, where the tag is checked below.
    qToBigEndian(tag, request.data() + 40);
    if (socket.writeDatagram(request, server.Address, server.Port) != request.size()) return SntpResult::Error;
    QElapsedTimer timer;
    timer.start();
    while (true) {
        // Time is counted from one start, so stray datagrams use up the wait instead of prolonging
        // it.
        const qint64 left = SntpTimeoutMs - timer.elapsed();
        if (left <= 0 || (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(left))))
            return SntpResult::NoAnswer;
        while (socket.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 port = 0;
            // The size is -1 when nothing can be read; it is raised to 0 and the length check then
            // drops the datagram.
            QByteArray reply(int(qMax<qint64>(socket.pendingDatagramSize(), 0)), '\0');
            socket.readDatagram(reply.data(), reply.size(), &from, &port);
            // Datagrams that are too short or come from another address or port are skipped and
            // the wait goes on. The tolerant comparison accepts an IPv4 address written in its
            // IPv6 form.
            if (reply.size() < 48 || port != server.Port ||
                !from.isEqual(server.Address, QHostAddress::TolerantConversion))
                continue;
            const int mode = reply[0] & 0x07;
            if (mode != 4 || qFromBigEndian<quint64>(reply.constData() + 24) != tag) continue;
            const quint32 seconds = qFromBigEndian<quint32>(reply.constData() + 40);
            const quint32 fraction = qFromBigEndian<quint32>(reply.constData() + 44);
            // An all-zero timestamp means an unknown time; converted, it would read as a moment in
            // 2036. It becomes 0, which GetInternetDate does not accept.
            value =
                seconds == 0 && fraction == 0
                    ? 0
                    : rtl::FromQDateTime(QDateTime::fromMSecsSinceEpoch(NtpToUnixMs(seconds, fraction)).toLocalTime());
            return SntpResult::Answer;
        }
    }
}

} // namespace

// Asks the servers in turn, round after round, and returns the first acceptable time; 0 stands for
// failure, also for an empty server list.
rtl::TDateTime TUtils::GetInternetDate() {
    const QStringList entries = settings::SntpServers();
    std::vector<SntpServer> servers(entries.size());
    bool resolved = false;
    const rtl::TDateTime firstDay = rtl::EncodeDate(2024, 1, 1);
    for (int round = 0; round < SntpRounds; ++round) {
        for (int i = 0; i < entries.size(); ++i) {
            // Names are looked up during the first round alone and the addresses kept for later
            // ones. A name that does not resolve ends the search.
            if (!resolved && !Resolve(entries[i], servers[i])) return 0;
            rtl::TDateTime value = 0;
            const SntpResult r = AskSntp(servers[i], value);
            if (r == SntpResult::Error) return 0;
            // The day must lie after firstDay, so firstDay itself is refused and the next server
            // is asked.
            if (r == SntpResult::Answer && value > 0 && rtl::Trunc(value) > firstDay) return value;
        }
        resolved = true;
    }
    return 0;
}

// --- HTTP ---------------------------------------------------------------------------------------------

QString TUtils::StrGetHttp(const QString& AUrl) {
    const QUrl url(AUrl);
    // Plain http is the one scheme taken; an https address gives an empty text.
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return QString();
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    net::PrepareRequest(request, settings::HttpTextTimeoutMs());
    // A client in its default settings follows no redirect: the redirect's answer is no text.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // QPointer turns null if the reply is destroyed while the loop runs, hence the tests after it.
    QPointer<QNetworkReply> reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has finished already would not signal again, and the loop would never end.
    if (!reply->isFinished()) loop.exec();
    QString body;
    // A redirect's answer carries no network error, so the status range is what keeps its body
    // out.
    const auto success = [](const QNetworkReply* r) {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return r->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    };
    if (reply && success(reply)) body = rtl::Trim(QString::fromUtf8(reply->readAll()));
    if (reply) reply->deleteLater();
    return body;
}

// --- socket message -----------------------------------------------------------------------------------

namespace {

// Runs the event loop for `ms` milliseconds.
void PumpFor(int ms) {
    // Received bytes reach the socket's buffer while events are handled, so a plain sleep would
    // not do.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Sends one line and returns the decoded reply. Empty stands for a bad port, no connection, no
// reply, and also for AWait 0, where no reply is read.
QString TUtils::SocketMsg(const QString& AMsg, quint8 AWait, const QString& AIPAdr, const QString& APort) {
    bool ok = false;
    const uint port = APort.trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535) return QString();
    QTcpSocket socket;
    {
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        socket.connectToHost(AIPAdr.trimmed(), quint16(port));
        // An attempt that is already settled has sent its signal before exec, and the loop would
        // wait for another in vain.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
            loop.exec();
    }
    if (socket.state() != QAbstractSocket::ConnectedState) return QString();
    // The same value serves MadSifrele for the message and MadSifreCoz for the reply.
    const QString password = KeyStoreValue(0);
    const QByteArray line = rtl::UnicodeToAnsi(MadSifrele(AMsg, password)) + "\r\n";
    const qint64 sent = socket.write(line);
    socket.flush();
    QString reply;
    // Reads after half a second and, when that gives nothing, once more after AWait seconds. The
    // first text that is not blank counts as the whole reply.
    if (sent > 0 && AWait != 0) {
        PumpFor(500);
        reply = rtl::Trim(rtl::AnsiToUnicode(socket.readAll()));
        if (reply.isEmpty()) {
            WaitSeconds(AWait);
            reply = rtl::Trim(rtl::AnsiToUnicode(socket.readAll()));
        }
    } else if (sent > 0 && socket.bytesToWrite() > 0) {
        // With no reply wanted no event loop runs, so the rest is pushed out here, for at most a
        // second, before disconnecting.
        socket.waitForBytesWritten(1000);
    }
    socket.disconnectFromHost();
    if (reply.isEmpty()) return QString();
    while (reply.endsWith(QLatin1Char('\r')) || reply.endsWith(QLatin1Char('\n')))
        reply.chop(1);
    QString text = MadSifreCoz(reply, password);
    // The exchange works by lines, so breaks inside the text travel as the two characters ^M:
    // "a^Mb" becomes two lines.
    text.replace(QLatin1String("^M"), QLatin1String("\r\n"));
    return rtl::Trim(text);
}

} // namespace core
