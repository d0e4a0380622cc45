// TUtils: SNTP time, one line to a family server, a text over HTTP; every peer on 127.0.0.1.

#include "core/HelperRy.h"
#include "support/ScopedEnv.h"

#include "platform/rtl/Convert.h"
#include "support/http/HttpTestServer.h"
#include "support/http/TestCa.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace core;

namespace {

// Tests the network side of TUtils against small servers on the loopback address, each on a port
// the system picks. The SNTP responder has a thread of its own because the client blocks while it
// waits, and its address reaches the client through an environment variable. The line server and
// the HTTP stub live on the test's thread instead, so they answer only while the called routine,
// or the test itself, runs the event loop. The servers record what arrives, which lets a test tell
// a refused answer from a request that was not sent.
constexpr quint64 NtpEpochOffset = 2208988800ULL;

// NTP time is a 64-bit fixed-point number: seconds since 1900 in the upper half, the fraction of a
// second in the lower. The offset moves the 1970 epoch back to 1900. The time must not lie before
// 1970, since the parts are made unsigned.
quint64 NtpTime(const QDateTime& utc) {
    const qint64 ms = utc.toMSecsSinceEpoch();
    // The milliseconds are shifted before the division, or the fraction would be lost: 250 ms
    // gives 250 * 2^32 / 1000 = 0x40000000, a quarter of 2^32.
    return ((quint64(ms / 1000) + NtpEpochOffset) << 32) | ((quint64(ms % 1000) << 32) / 1000);
}

// An SNTP server on its own thread (the client waits blocking). Each reply carries the next transmit time
// of `times` (the last one repeats); with `spoofFirst` a reply with a wrong originate time and a far
// future date goes out before each real one.
class SntpResponder {
public:
    // Takes at least one time, since Run clamps its index to the last entry. The thread starts at
    // the end, when the socket is bound and its port known, so a client can ask as soon as the
    // object exists.
    explicit SntpResponder(std::vector<quint64> times, bool spoofFirst = false)
        : m_times(std::move(times)), m_spoof(spoofFirst) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The bind used port 0, which lets the system choose a free one. The real number has to be
        // read back for Address.
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // The receive gives up after 50 ms so that Run can look at m_stop again. Without this
        // limit the join in the destructor would hang as soon as no more requests came.
        timeval tv{0, 50000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        m_thread = std::thread([this] { Run(); });
    }
    // The order matters: set the flag, wait for Run to leave, and only then close the socket that
    // Run reads from.
    ~SntpResponder() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    int Requests() const { return m_requests; }

private:
    void Run() {
        while (!m_stop) {
            unsigned char buf[128];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            // This covers the timeout, where the result is -1, as well as datagrams shorter than
            // the 48 bytes of an SNTP message. Neither counts as a request.
            if (n < 48) continue;
            const size_t i = size_t(m_requests++);
            // With six times the seventh request has index 6, is held at 5 and gets the last time
            // again.
            const quint64 transmit = m_times[std::min(i, m_times.size() - 1)];
            unsigned char reply[48] = {};
            reply[0] = 0x24; // version 4, server
            // Stratum 1 marks a primary server. Stratum 0 would mean that the reply carries no
            // usable time.
            reply[1] = 1;
            if (m_spoof) {
                memcpy(reply + 24, buf + 40, 8);
                // Changing one byte of the echoed time is enough: the reply no longer belongs to
                // the client's request.
                reply[24] ^= 0xFF;
                // The year 2030 lies after the days the client turns down as too old, so a client
                // that did not compare the originate time would return it and the test would see
                // the difference.
                qToBigEndian(NtpTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC)), reply + 40);
                ::sendto(m_fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), len);
            }
            memcpy(reply + 24, buf + 40, 8); // originate = the client's transmit time
            // Bytes 32 to 39 hold the receive time and 40 to 47 the transmit time. Both get the
            // same value, as if the server answered without delay.
            qToBigEndian(transmit, reply + 32);
            qToBigEndian(transmit, reply + 40);
            ::sendto(m_fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    std::vector<quint64> m_times;
    bool m_spoof;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// GetInternetDate answers in local time, so the expected value needs the same conversion or the
// tests would pass only in the UTC zone.
rtl::TDateTime Local(const QDateTime& utc) {
    return rtl::FromQDateTime(utc.toLocalTime());
}

const QDateTime June1 = QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0), Qt::UTC);

// A port on 127.0.0.1 where nobody listens.
} // namespace

TEST(UtilsSntp, FirstAcceptableAnswerInServerOrder) {
    // Answers properly, but with a day in 2023 that the client turns down, so the next server in
    // the list has to be asked.
    SntpResponder old({NtpTime(QDateTime(QDate(2023, 6, 1), QTime(12, 0), Qt::UTC))});
    SntpResponder good({NtpTime(June1)});
    ScopedEnv servers("MIRLET_SNTP_SERVERS", old.Address() + QLatin1Char(';') + good.Address());
    // A TDateTime counts days and a day has 86,400,000 ms, so the tolerance is one millisecond. It
    // absorbs the rounding of the NTP fraction and of the floating-point day.
    EXPECT_NEAR(TUtils::GetInternetDate(), Local(June1), 1.0 / 86400000);
    EXPECT_EQ(old.Requests(), 1);
    EXPECT_EQ(good.Requests(), 1);
}

TEST(UtilsSntp, AnswersWithAnotherOriginateAreIgnored) {
    // The wrong reply leaves first, so the client has to drop it and keep listening for the real
    // one to the same request.
    SntpResponder server({NtpTime(June1)}, true);
    ScopedEnv servers("MIRLET_SNTP_SERVERS", server.Address());
    EXPECT_NEAR(TUtils::GetInternetDate(), Local(June1), 1.0 / 86400000);
}

TEST(UtilsSntp, FiveRoundsWithoutAnAcceptableDayGiveZero) {
    // 1.1.2024 itself does not count; neither does an empty time. The last one would, too late.
    const quint64 newYear = NtpTime(QDateTime(QDate(2024, 1, 1), QTime(11, 0), Qt::UTC));
    // Five times the refused day, then a good one. A sixth round would find June1 and return it,
    // so the result 0 shows that the client stops after five.
    SntpResponder a({newYear, newYear, newYear, newYear, newYear, NtpTime(June1)});
    SntpResponder b({0});
    ScopedEnv servers("MIRLET_SNTP_SERVERS", a.Address() + QStringLiteral(", ") + b.Address());
    EXPECT_EQ(TUtils::GetInternetDate(), 0);
    EXPECT_EQ(a.Requests(), 5);
    EXPECT_EQ(b.Requests(), 5);
}

TEST(UtilsSntp, AServerThatCannotBeAskedEndsTheAttempt) {
    SntpResponder good({NtpTime(June1)});
    // A port number ends at 65535, so 99999 names no server. That ends the whole attempt, and the
    // good server behind it is not asked, unlike after an answer that is merely too old.
    ScopedEnv servers("MIRLET_SNTP_SERVERS", QStringLiteral("127.0.0.1:99999;") + good.Address());
    EXPECT_EQ(TUtils::GetInternetDate(), 0);
    EXPECT_EQ(good.Requests(), 0);
}

namespace {

// A family server: reads one enciphered line and answers it enciphered, at once or after `delayMs`.
class LineServer : public QObject {
public:
    // A negative delay answers directly in the read handler, while zero or more goes through a
    // timer. With `answer` false the line is still deciphered into Received, but nothing is sent
    // back.
    explicit LineServer(int delayMs = -1, bool answer = true) : m_delay(delayMs), m_answer(answer) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                m_buffer += s->readAll();
                // TCP may deliver the line in several parts, so they are collected until the line
                // end is there. The buffer is not emptied afterwards, so one server object serves
                // one message.
                if (!m_buffer.endsWith("\r\n")) return;
                Received = TUtils::MadSifreCoz(QString::fromLatin1(m_buffer.trimmed()), KeyStoreValue(0));
                if (!m_answer) return;
                const QByteArray reply =
                    TUtils::MadSifrele(QStringLiteral("Tamam^M") + Received + QStringLiteral("  "), KeyStoreValue(0))
                        .toLatin1() +
                    "\r\n";
                if (m_delay < 0)
                    s->write(reply);
                else
                    QTimer::singleShot(m_delay, s, [s, reply] { s->write(reply); });
            });
        });
    }
    QString Port() const { return QString::number(m_server.serverPort()); }
    QString Received;

private:
    QTcpServer m_server;
    QByteArray m_buffer;
    int m_delay;
    bool m_answer;
};

} // namespace

TEST(UtilsSocketMsg, RoundTripThroughTheCipher) {
    LineServer server;
    // The reply was "Tamam^M", the text and two blanks. In the result the ^M has become a line
    // break and the blanks are trimmed off. The Ö shows that a letter outside ASCII survives the
    // cipher in both directions.
    EXPECT_EQ(TUtils::SocketMsg(QStringLiteral("VERSIYON ÖN"), 2, QStringLiteral("127.0.0.1"), server.Port()),
              QStringLiteral("Tamam\r\nVERSIYON ÖN"));
    EXPECT_EQ(server.Received, QStringLiteral("VERSIYON ÖN"));
}

TEST(UtilsSocketMsg, ALateAnswerIsReadAfterTheWait) {
    // The answer leaves 700 ms after the line has arrived, which a wait of 2 still covers.
    LineServer server(700);
    EXPECT_EQ(TUtils::SocketMsg(QStringLiteral("X"), 2, QStringLiteral("127.0.0.1"), server.Port()),
              QStringLiteral("Tamam\r\nX"));
}

TEST(UtilsSocketMsg, NoWaitSendsButAnswersNothing) {
    LineServer server;
    EXPECT_EQ(TUtils::SocketMsg(QStringLiteral("KAPAT"), 0, QStringLiteral("127.0.0.1"), server.Port()), QString());
    // With a wait of 0 the call may return before the server has read the line. The server lives
    // on this thread, so the test has to run the events itself until the line is in.
    while (server.Received.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(server.Received, QStringLiteral("KAPAT"));
}

TEST(UtilsSocketMsg, SilenceOrNoServerGivesEmpty) {
    LineServer silent(-1, false);
    EXPECT_EQ(TUtils::SocketMsg(QStringLiteral("X"), 1, QStringLiteral("127.0.0.1"), silent.Port()), QString());
    // The line did arrive, so the empty result above comes from the missing answer and not from a
    // failed send.
    EXPECT_EQ(silent.Received, QStringLiteral("X"));
    EXPECT_EQ(
        TUtils::SocketMsg(QStringLiteral("X"), 1, QStringLiteral("127.0.0.1"), QString::number(testhttp::ClosedPort())),
        QString());
    EXPECT_EQ(TUtils::SocketMsg(QStringLiteral("X"), 1, QStringLiteral("127.0.0.1"), QStringLiteral("port")),
              QString());
}

namespace {

// Answers every request with one fixed HTTP response and closes.
class HttpStub : public QObject {
public:
    // The request is collected up to the blank line that ends the headers. A body is not waited
    // for, which is enough for GET. disconnectFromHost closes the connection only after the
    // pending bytes are written.
    explicit HttpStub(QByteArray response) : m_response(std::move(response)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                m_request += s->readAll();
                if (!m_request.contains("\r\n\r\n")) return;
                s->write(m_response);
                s->disconnectFromHost();
            });
        });
    }
    QString Url(const QString& path) const {
        // The path follows the port directly, so it has to start with a slash. It is filled in
        // last, so a percent sign in it is not taken for a placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QByteArray Request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_request;
    QByteArray m_response;
};

QByteArray Response(const QByteArray& status, const QByteArray& body) {
    // The length is counted in bytes from the body itself, so the client can tell where the body
    // ends.
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

TEST(UtilsHttp, StrGetHttpAnswersTheTrimmedBody) {
    HttpStub stub(Response("200 OK", "\r\n {\"MirletSetup\":\"9.02.04\"} \r\n"));
    EXPECT_EQ(TUtils::StrGetHttp(stub.Url(QStringLiteral("/setupfiles.json"))),
              QStringLiteral("{\"MirletSetup\":\"9.02.04\"}"));
    EXPECT_TRUE(stub.Request().startsWith("GET /setupfiles.json HTTP/1.1\r\n"));
}

TEST(UtilsHttp, StrGetHttpFailuresGiveEmpty) {
    HttpStub missing(Response("404 Not Found", "yok"));
    // The error response has a body of its own, "yok", which must not be returned as if it were
    // the text asked for.
    EXPECT_EQ(TUtils::StrGetHttp(missing.Url(QStringLiteral("/setupfiles.json"))), QString());
    EXPECT_EQ(TUtils::StrGetHttp(QStringLiteral("http://127.0.0.1:%1/").arg(testhttp::ClosedPort())), QString());
    EXPECT_EQ(TUtils::StrGetHttp(QStringLiteral("bozuk adres")), QString());
    // No TLS layer: an https address is not fetched.
    HttpStub plain(Response("200 OK", "x"));
    EXPECT_EQ(
        TUtils::StrGetHttp(plain.Url(QStringLiteral("/")).replace(QStringLiteral("http:"), QStringLiteral("https:"))),
        QString());
    // The stub keeps whatever bytes it reads, so even the start of a TLS handshake would show up
    // here.
    EXPECT_TRUE(plain.Request().isEmpty());
}

// A client in its default settings follows no redirect: whatever the status and wherever it points (the same server,
// or https with a certificate the client trusts), the text is empty and the target is never asked.
TEST(UtilsHttp, StrGetHttpFollowsNoRedirect) {
    ScopedEnv trustedCa{"MIRLET_CA_FILE", testhttp::SharedTestCertificates(QStringLiteral("trusted")).caFile};
    testhttp::HttpTestServer secure(testhttp::SharedTestCertificates(QStringLiteral("trusted")).server);
    secure.Route("/setupfiles.json", testhttp::Reply::Ok("{\"MirletSetup\":\"9.02.04\"}"));
    testhttp::HttpTestServer server;
    server.Route("/setupfiles.json", testhttp::Reply::Ok("{\"MirletSetup\":\"9.02.04\"}"));
    // The direct fetch comes first and is asserted: it proves that the target can be reached and
    // has a text. The empty results below are then due to the redirects alone.
    ASSERT_EQ(TUtils::StrGetHttp(server.Url(QStringLiteral("/setupfiles.json"))),
              QStringLiteral("{\"MirletSetup\":\"9.02.04\"}"));
    const struct {
        int status;
        QByteArray location;
    } redirects[] = {
        {301, "/setupfiles.json"},
        {302, server.Url(QStringLiteral("/setupfiles.json")).toUtf8()},
        {307, "/setupfiles.json"},
        {308, "/setupfiles.json"},
        {302, secure.Url(QStringLiteral("/setupfiles.json")).toUtf8()},
    };
    for (const auto& r : redirects) {
        server.Route("/eski", testhttp::Reply::Redirect(r.location, r.status));
        EXPECT_EQ(TUtils::StrGetHttp(server.Url(QStringLiteral("/eski"))), QString())
            << r.status << " " << r.location.data();
    }
    // One direct fetch and five redirects make 6. Following a redirect to this server would add a
    // request for its target, and the one redirect that leads elsewhere is checked on the secure
    // server.
    EXPECT_EQ(server.Requests().size(), qsizetype(1 + std::size(redirects))); // the first fetch and each redirect
    EXPECT_TRUE(secure.Requests().isEmpty());
}
