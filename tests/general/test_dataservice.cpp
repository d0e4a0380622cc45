// The accounting data service's client against a fake service on 127.0.0.1 (login, postings, balances,
// logout), its command texts and wire form, and the general HTTP requests.

#include "GeneralTestSupport.h"

#include "core/HelperRy.h"
#include "core/MirletSabitler.h"
#include "general/RyGenelU.h"
#include "platform/rtl/Exceptions.h"
#include "support/http/HttpTestServer.h"

#include <QMap>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QThread>
#include <QUrl>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace general;
using testhttp::Reply;
using testhttp::Request;

namespace {

// A command text read as the service reads it: values stand as they are (no percent-decoding); pairs are
// split at "&", each at its first "=", except the XML document, the last value, which runs to the final "&".
QMap<QString, QString> Pairs(const QString& command) {
    QMap<QString, QString> pairs;
    QString rest = command;
    // The document is cut off first, since its own "&" and "=" would otherwise be split as pairs.
    const qsizetype xml = rest.indexOf(QLatin1String("&xmlValue="));
    if (xml >= 0) {
        // 10 is the length of "&xmlValue=". From "&tpwd=P&xmlValue=<a>&amp;</a>&" this takes
        // "<a>&amp;</a>", without the closing "&", and leaves "&tpwd=P" for the loop.
        const qsizetype start = xml + 10;
        const qsizetype end = rest.endsWith(QLatin1Char('&')) ? rest.size() - 1 : rest.size();
        pairs.insert(QStringLiteral("xmlValue"), rest.mid(start, end - start));
        rest.truncate(xml);
    }
    // Empty parts come from a leading or closing "&". Only the first "=" divides, so "tPwd=P%1="
    // gives the value "P%1="; a repeated name keeps its last value.
    for (const QString& item : rest.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        pairs.insert(item.left(eq), item.mid(eq + 1));
    }
    return pairs;
}

// Replies travel as Base64 of UTF-8 text, so the client has to decode them before it can look at
// the leading 1 or 0.
Reply Encoded(const QString& text) {
    return Reply::Ok(text.toUtf8().toBase64(), "text/plain");
}

// The data service: one session password, postings kept by command.
class FakeDataService {
public:
    FakeDataService() {
        server.SetHandler([this](const Request& r) { return Answer(r); });
    }
    // The pairs of the latest request with this command; an empty map when none came.
    QMap<QString, QString> Last(const QString& command) const {
        QMutexLocker lock(&mutex);
        return received.value(command);
    }
    QStringList Commands() const {
        QMutexLocker lock(&mutex);
        return order;
    }
    testhttp::HttpTestServer server;

private:
    // Takes both wire forms. A POST body is "DATA=" (5 characters) and percent-encoded Base64,
    // since "+", "/" and "=" have meanings of their own in a form; a GET carries the Base64
    // directly after "/getdata.html?" (14 characters). Other requests get status 400 and are not
    // recorded.
    Reply Answer(const Request& r) {
        QString command;
        if (r.method == "POST" && r.path == "/" && r.body.startsWith("DATA="))
            command = QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromPercentEncoding(r.body.mid(5))));
        else if (r.method == "GET" && r.path.startsWith("/getdata.html?"))
            command = QString::fromUtf8(QByteArray::fromBase64(r.path.mid(14)));
        else
            return Reply::Status(400);
        const QMap<QString, QString> pairs = Pairs(command);
        const QString name = pairs.value(QStringLiteral("command"));
        {
            // Recorded before the password is checked, so tests can also see what a refused
            // request carried. The lock covers only this block, as the rest works on locals.
            QMutexLocker lock(&mutex);
            received.insert(name, pairs);
            order << name;
        }
        // A reply starts with 1 for success or 0 for failure; a good login adds "|" and the
        // session password. That password holds "=" and "%" on purpose, so a client that splits or
        // decodes it fails the next check.
        if (name == QLatin1String("wlogin"))
            return pairs.value(QStringLiteral("username")) == QStringLiteral("AYŞE")
                       ? Encoded(QStringLiteral("1|OTURUM=42%"))
                       : Encoded(QStringLiteral("0Hatalı"));
        // Postings name the session password "tpwd" and the logout names it "tPwd"; map keys are
        // case-sensitive, so both are tried.
        if (pairs.value(QStringLiteral("tpwd"), pairs.value(QStringLiteral("tPwd"))) != QLatin1String("OTURUM=42%"))
            return Encoded(QStringLiteral("0Oturum yok"));
        if (name == QLatin1String("get_caribakiyeler")) return Encoded(QStringLiteral("1<BAKIYELER>ğüş</BAKIYELER>"));
        return Encoded(QStringLiteral("1Tamam"));
    }
    mutable QMutex mutex;
    QMap<QString, QMap<QString, QString>> received;
    QStringList order;
};

// Gives each test a fresh service and a component already set up to log in to it. The members are
// built in this order, so the program folder and the service exist before the component and
// outlive it.
class DataServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An instance name follows the host, as for a SQL Server address; the service links must
        // use the host alone, with the port from Server_UpdatePort.
        cmp.DBServer = QStringLiteral("127.0.0.1\\SQLEXPRESS");
        cmp.Server_UpdatePort = QString::number(service.server.Port());
        cmp.LoginUserName = QStringLiteral("AYŞE");
        cmp.LoginUserPass = QStringLiteral("parola");
    }
    TempProgramFolder home;
    FakeDataService service;
    TRyGenelCmp cmp{nullptr};
    QNetworkAccessManager client;
};

} // namespace

TEST_F(DataServiceTest, LoginPostBalanceLogoutRoad) {
    const QString session = cmp.SDK_Login(&client);
    // Fatal on failure, because every later step sends this session password.
    ASSERT_EQ(session, QStringLiteral("OTURUM=42%"));
    const QMap<QString, QString> login = service.Last(QStringLiteral("wlogin"));
    // The password leaves as its MD5 digest, not as typed.
    EXPECT_EQ(login.value("password"), core::TUtils::MD5(QStringLiteral("parola")));
    EXPECT_EQ(login.value("devCode"), QStringLiteral("QX73958"));
    EXPECT_EQ(login.value("devPass"), QStringLiteral("C7B0D"));

    // The document goes as it is: attributes with "=", entity references with "&", "%" and "+", Turkish letters.
    const QString xml =
        QStringLiteral("<FATURA NO=\"A=1\" ORAN=\"%18+2\">\r\n<UNVAN>Şahin &amp; Oğulları</UNVAN>\r\n</FATURA>");
    // Holds "=" and something that looks percent-encoded; it must arrive unchanged, neither split
    // nor decoded.
    const QString company = QStringLiteral("01=A%2B");
    EXPECT_EQ(cmp.SDK_FaturaKaydet(&client, session, xml, company, QStringLiteral("2026")), QStringLiteral("1Tamam"));
    const QMap<QString, QString> posted = service.Last(QStringLiteral("postxml_fatura"));
    // Each line break of the document becomes one space; the rest of it, entity references
    // included, arrives as written.
    EXPECT_EQ(posted.value("xmlValue"), QString(xml).replace(QLatin1String("\r\n"), QLatin1String(" ")));
    EXPECT_EQ(posted.value("sirketKodu"), company);
    EXPECT_EQ(posted.value("calismaYili"), QStringLiteral("2026"));
    // Exactly tpwd, command, sirketKodu, calismaYili and xmlValue: an extra pair would mean that a
    // value had been split.
    EXPECT_EQ(posted.size(), 5);

    EXPECT_EQ(cmp.SDK_CariBakiyeleri(&client, session, QStringLiteral("01"), QStringLiteral("2026"),
                                     QStringLiteral("KOD LIKE '12%'"), QStringLiteral("KOD,UNVAN")),
              QStringLiteral("1<BAKIYELER>ğüş</BAKIYELER>"));
    EXPECT_EQ(service.Last(QStringLiteral("get_caribakiyeler")).value("ekSart"), QStringLiteral("KOD LIKE '12%'"));
    // Logs out without a client of the caller's, which must work as well.
    EXPECT_EQ(cmp.SDK_Logout(nullptr, session), QStringLiteral("1Tamam"));
    // The whole list is compared, so a repeated or additional request fails the test too.
    EXPECT_EQ(service.Commands(), (QStringList{"wlogin", "postxml_fatura", "get_caribakiyeler", "wlogout"}));
}

TEST_F(DataServiceTest, FailedLoginsAndRequestsGiveEmptyText) {
    cmp.LoginUserName = QStringLiteral("BAŞKASI");
    // The service answers "0Hatalı" to this user; the caller gets empty text, not the service's
    // message.
    EXPECT_EQ(cmp.SDK_Login(&client), QString());
    // A password of 32 characters is a digest already and goes unchanged.
    cmp.LoginUserPass = QString(32, QLatin1Char('a'));
    EXPECT_EQ(cmp.SDK_Login(&client), QString());
    EXPECT_EQ(service.Last(QStringLiteral("wlogin")).value("password"), QString(32, QLatin1Char('a')));

    // Nothing listens on this port, so the connection is refused; login and posting both answer
    // that with empty text rather than an exception.
    cmp.Server_UpdatePort = QString::number(testhttp::ClosedPort());
    EXPECT_EQ(cmp.SDK_Login(&client), QString());
    EXPECT_EQ(cmp.SDK_StokKaydet(&client, "x", "<a/>", "01", "2026"), QString());
}

// A value the command cannot carry: the operation answers empty text as for any failure, sends nothing and
// tells the user which value it refused.
TEST_F(DataServiceTest, RefusedValuesAnswerEmptyAndTellTheUser) {
    QStringList told;
    // Setting accept marks the message as handled by the hook. Only the information kind is
    // collected, so each refusal below must be reported as one.
    cmp.SetOnMessageHook([&](bool& accept, general::TMesajHookType kind, const QString& text, int&) {
        accept = true;
        if (kind == general::TRyGenelCmp::mhtMesajBilgi) told << text;
    });
    const QString session = QStringLiteral("OTURUM=42%");
    // Each case pairs a call that has "&" in one value with the name the message must give for
    // that value. The login case puts the user name back, so that the later cases start from the
    // same state.
    const struct {
        std::function<QString()> call;
        const char* value;
    } cases[] = {
        {[&] {
             cmp.LoginUserName = QStringLiteral("AYŞE&VELİ");
             const QString r = cmp.SDK_Login(&client);
             cmp.LoginUserName = QStringLiteral("AYŞE");
             return r;
         },
         "username"},
        {[&] { return cmp.SDK_Logout(&client, QStringLiteral("P&")); }, "tPwd"},
        {[&] { return cmp.SDK_FaturaKaydet(&client, session, "<a/>", "01&sirketKodu=02", "2026"); }, "sirketKodu"},
        {[&] { return cmp.SDK_StokKaydet(&client, "P&command=x", "<a/>", "01", "2026"); }, "tpwd"},
        {[&] { return cmp.SDK_TeklifKaydet(&client, session, "<a/>", "01", "20&26"); }, "calismaYili"},
        {[&] { return cmp.SDK_CariBakiyeleri(&client, session, "01", "2026", "A='x&y'", "KOD"); }, "ekSart"},
    };
    for (const auto& c : cases) {
        told.clear();
        // Starts as "-", so an empty answer can only come from the call itself.
        QString answer = QStringLiteral("-");
        // The command builders throw for such a value; the operations must turn that into an empty
        // answer and a message.
        EXPECT_NO_THROW(answer = c.call()) << c.value;
        EXPECT_EQ(answer, QString()) << c.value;
        // Exactly one message for each refusal; fatal on failure because told[0] is read next.
        ASSERT_EQ(told.size(), 1) << c.value;
        EXPECT_EQ(
            told[0],
            QStringLiteral("Veri servisine gönderilecek \"%1\" değeri \"&\" içeremez.").arg(QLatin1String(c.value)));
    }
    // Not one of the refused calls reached the service, not even as a failed request.
    EXPECT_TRUE(service.Commands().isEmpty());
    // The document itself still goes with its entity references.
    told.clear();
    EXPECT_EQ(cmp.SDK_FaturaKaydet(&client, session, "<a>&amp;</a>", "01", "2026"), QStringLiteral("1Tamam"));
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(DataServiceTest, GetMessagesCarryTheTextInTheAddress) {
    // A POST goes to the root and carries its text in the body; a GET link ends in "?" so that the
    // encoded command can follow it directly.
    EXPECT_EQ(cmp._SDK_GetLinkOrj(HTTP_POST), QStringLiteral("http://127.0.0.1:%1/").arg(cmp.Server_UpdatePort));
    EXPECT_EQ(cmp._SDK_GetLinkOrj(HTTP_GET),
              QStringLiteral("http://127.0.0.1:%1/getdata.html?").arg(cmp.Server_UpdatePort));
    // This lower call returns the decoded reply whole, with its leading "1|"; SDK_Login is what
    // takes the session password out of it.
    EXPECT_EQ(cmp._SDK_HttpMessage(&client, QStringLiteral("command=wlogin&username=AYŞE"), HTTP_GET, 5),
              QStringLiteral("1|OTURUM=42%"));
    EXPECT_EQ(service.Last(QStringLiteral("wlogin")).value("username"), QStringLiteral("AYŞE"));
}

TEST(DataServiceCommands, EveryBuilderGivesItsText) {
    TRyGenelCmp cmp{nullptr};
    using Builder = QString (TRyGenelCmp::*)(const QString&, const QString&, const QString&, const QString&);
    // The ten posting builders take the same four arguments and differ only in the command they
    // write, so one table of member pointers covers them.
    struct Case {
        Builder builder;
        const char* command;
    } cases[] = {
        {&TRyGenelCmp::_SDK_GetFaturaUrl, "postxml_fatura"},
        {&TRyGenelCmp::_SDK_GetFaturaIptalUrl, "postxml_faturaiptal"},
        {&TRyGenelCmp::_SDK_GetSiparisUrl, "postxml_siparis"},
        {&TRyGenelCmp::_SDK_StokUrl, "postxml_stok"},
        {&TRyGenelCmp::_SDK_GetIrsaliyeUrl, "postxml_irsaliye"},
        {&TRyGenelCmp::_SDK_GetIrsaliyeIptalUrl, "postxml_irsaliyeiptal"},
        {&TRyGenelCmp::_SDK_CariUrl, "postxml_cari"},
        {&TRyGenelCmp::_SDK_CariHrUrl, "postxml_carihrk"},
        {&TRyGenelCmp::_SDK_CariHrIptalUrl, "postxml_carihrkiptal"},
        {&TRyGenelCmp::_SDK_TeklifUrl, "postxml_teklif"},
    };
    // The expected text fixes the order of the pairs, the "&" at both ends and the line break in
    // the document turned into one space.
    for (const Case& c : cases)
        EXPECT_EQ((cmp.*c.builder)("P1", "<a>\r\n<b/></a>", "01", "2026"),
                  QStringLiteral("&tpwd=P1&command=%1&sirketKodu=01&calismaYili=2026&xmlValue=<a> <b/></a>&")
                      .arg(QLatin1String(c.command)));
    // The balance query carries no document: it has a condition and a field list instead, and
    // closes with XMLCData=1.
    EXPECT_EQ(cmp._SDK_CariBakiyeUrl("P1", "01", "2026", "A>1", "KOD"),
              QStringLiteral("&tpwd=P1&command=get_caribakiyeler&sirketKodu=01&calismaYili=2026&ekSart=A>1&"
                             "fieldList=KOD&XMLCData=1&"));
    // Login and logout texts, unlike the postings, have no "&" at either end.
    EXPECT_EQ(cmp._SDK_GetLogoutUrl("P%1="), QStringLiteral("command=wlogout&tPwd=P%1="));

    // "+", "=" and "%20" stay as typed in the user name, and the 32-character password is taken as
    // a digest and not hashed again.
    cmp.LoginUserName = QStringLiteral("ali+veli=%20");
    cmp.LoginUserPass = QString(32, QLatin1Char('F'));
    EXPECT_EQ(cmp._SDK_GetLoginUrl(), QStringLiteral("command=wlogin&username=ali+veli=%20&password=%1&"
                                                     "devCode=QX73958&devPass=C7B0D")
                                          .arg(QString(32, QLatin1Char('F'))));
    struct Mode {
        const char* mode;
        const char* pass;
    } modes[] = {{"1", "E2A6C"}, {"7", "B5D8A"}};
    // The variable is read on each call: each mode must change devPass at once. ScopedEnv ends
    // with the pass, so one mode does not reach the next.
    for (const Mode& m : modes) {
        ScopedEnv env("MIRLET_SDK_DEV_MODE", QString::fromLatin1(m.mode));
        EXPECT_TRUE(cmp._SDK_GetLoginUrl().endsWith(QLatin1String("&devPass=") + QLatin1String(m.pass)));
    }
}

// A value other than the XML document that holds "&" would split the command: it is refused before anything is
// sent; the document itself may hold "&" (its entity references).
TEST(DataServiceCommands, AnAmpersandOutsideTheDocumentIsRefused) {
    TRyGenelCmp cmp{nullptr};
    // Each entry puts "&" into a different argument: session password, company, year, condition,
    // field list or user name. Unlike the operations, which answer empty text, the builders must
    // throw.
    const std::function<QString()> refused[] = {
        [&] { return cmp._SDK_GetLogoutUrl("P&command=x"); },
        [&] { return cmp._SDK_GetFaturaUrl("P", "<a/>", "01&sirketKodu=02", "2026"); },
        [&] { return cmp._SDK_StokUrl("P&", "<a/>", "01", "2026"); },
        [&] { return cmp._SDK_CariHrIptalUrl("P", "<a/>", "01", "20&26"); },
        [&] { return cmp._SDK_CariBakiyeUrl("P", "01", "2026", "A='x&y'", "KOD"); },
        [&] { return cmp._SDK_CariBakiyeUrl("P", "01", "2026", "", "KOD&UNVAN"); },
        [&] {
            cmp.LoginUserName = QStringLiteral("ali&veli");
            return cmp._SDK_GetLoginUrl();
        },
    };
    for (const auto& build : refused) {
        try {
            const QString text = build();
            // Reached only when the builder returned instead of throwing; the text it would have
            // sent is printed.
            ADD_FAILURE() << "sent: " << text.toStdString();
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("\"&\""))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(
        cmp._SDK_TeklifUrl("P", "<a>&lt;&amp;</a>", "01", "2026"),
        QStringLiteral("&tpwd=P&command=postxml_teklif&sirketKodu=01&calismaYili=2026&xmlValue=<a>&lt;&amp;</a>&"));
}

TEST(DataServiceLookups, IntegratorNamesAndFamilyVersion) {
    TRyGenelCmp cmp{nullptr};
    // Numbers 1 to 5 have names; 0, 6 and -1 stand for values outside that range and must give
    // empty text.
    const char* names[] = {"", "DTP", "EDM", "IZIBIZ", "QNB", "SUPER", ""};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cmp.EDevletEntegratorStr(i), QString::fromLatin1(names[i]));
    EXPECT_EQ(cmp.EDevletEntegratorStr(-1), QString());
    // The pointer is not kept here, so ReleaseSabitler must follow before the test ends. The last
    // argument, 9, is the version expected back.
    new core::TSabitler(QStringLiteral("ABC"), QStringLiteral("s9.02.04"), 9);
    EXPECT_EQ(cmp.GetMirletVersion(), 9);
    core::ReleaseSabitler();
}

TEST(HttpRequests, GetPostAndMultipartForms) {
    TRyGenelCmp cmp{nullptr};
    testhttp::HttpTestServer server;
    // "/form" answers with a "<br>" and the body's size, "/yok" with 404, and other paths echo the
    // method, the two cache headers and the body, so one comparison checks all of them.
    server.SetHandler([](const Request& r) {
        if (r.path == "/form") return Reply::Ok("ilk<br>ikinci " + QByteArray::number(r.body.size()));
        if (r.path == "/yok") return Reply::Status(404);
        return Reply::Ok(r.method + " " + r.headers.value("pragma") + " " + r.headers.value("cache-control") + " " +
                         r.body);
    });
    EXPECT_EQ(cmp.HTTPGetData(server.Url("/a"), false, 5000), QStringLiteral("GET no-cache no-cache "));
    EXPECT_EQ(cmp.HTTPPostData(server.Url("/a"), QStringLiteral("gövde"), false, 5000),
              QStringLiteral("POST no-cache no-cache gövde"));
    // An error status and a refused connection both raise an exception here; PostDataToServer
    // reports a failed connection in its returned text instead.
    EXPECT_THROW(cmp.HTTPGetData(server.Url("/yok"), false, 5000), rtl::Exception);
    EXPECT_THROW(cmp.HTTPGetData(QStringLiteral("http://127.0.0.1:%1/").arg(testhttp::ClosedPort()), false, 5000),
                 rtl::Exception);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ek.bin"));
    WriteFile(file, QByteArray(1000, 'z'));
    // A field whose name starts with "file_" is sent as a file read from the given path; yok.bin
    // was never written, so its field must be left out. The reply's "<br>" comes back as a line
    // break. Only 12 characters are compared (3 + 2 + 7), because the body size after them depends
    // on the multipart framing.
    EXPECT_EQ(cmp.PostDataToServer(server.Url("/form"),
                                   {QStringLiteral("ad=Çınar"), QStringLiteral("file_ek=") + file,
                                    QStringLiteral("file_yok=") + dir.filePath(QStringLiteral("yok.bin"))},
                                   false)
                  .left(12),
              QStringLiteral("ilk\r\nikinci "));
    const Request sent = server.Requests().last();
    EXPECT_TRUE(sent.headers.value("content-type").startsWith("multipart/form-data"));
    EXPECT_TRUE(sent.body.contains(QByteArray(QByteArray("name=\"ad\"\r\n\r\n") + QStringLiteral("Çınar").toUtf8())));
    EXPECT_TRUE(sent.body.contains("name=\"file_ek\"; filename=\"ek.bin\""));
    EXPECT_TRUE(sent.body.contains(QByteArray(1000, 'z')));
    EXPECT_FALSE(sent.body.contains("file_yok"));
    EXPECT_TRUE(cmp.PostDataToServer(QStringLiteral("http://127.0.0.1:%1/").arg(testhttp::ClosedPort()), {}, false)
                    .startsWith(QLatin1String("CONNECTIONERROR")));
}

namespace {

// A port of 127.0.0.1 whose listener's queue is full and never taken: an attempt to connect gets no answer,
// as from a host that is not there.
class FullBacklog {
public:
    FullBacklog() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address has port 0, so the system picks a free one and getsockname writes it back
        // into the same structure, which the connects below reuse. On failure m_full stays false,
        // which the test checks for.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Connections that fill the queue, until one is not taken in: from then on the port answers no one.
        const timeval wait{0, 200 * 1000};
        // SO_SNDTIMEO also limits a blocking connect on Linux, so an attempt that gets no answer
        // fails after 200 ms instead of the much longer system limit. How many connections a
        // backlog of 0 admits is up to the kernel, hence a loop of up to 16 tries.
        for (int i = 0; i < 16; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            // Stored before the connect, so that the destructor closes the failed socket as well.
            m_sockets.push_back(s);
            ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                m_full = true;
                break;
            }
        }
    }
    ~FullBacklog() {
        for (const int s : m_sockets)
            ::close(s);
        ::close(m_listener);
    }
    // Not copyable, because a copy would close the same descriptors a second time.
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;

    // Must be checked before use: while this is false the port may still accept a connection, and
    // a test would prove nothing.
    bool Full() const { return m_full; }
    // The port is filled in first, so a "%" sequence in the path is not taken for a place marker.
    QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    bool m_full = false;
    std::vector<int> m_sockets;
};

} // namespace

// The time-out of the form post and of the virtual PBX call is one for connecting: a server that takes longer
// to answer is waited for (up to the HTTP time-out), one that cannot be reached is given up after it.
TEST(HttpRequests, TheTimeOutIsForConnectingNotForTheAnswer) {
    TempProgramFolder home;
    BoxRecorder boxes;
    // The server's 1200 ms is three times this limit and far below the 60000 ms for the whole
    // request, so an answer that arrives shows that the limit applies to connecting only.
    const ScopedEnv connect("MIRLET_HTTP_CONNECT_TIMEOUT_MS", QStringLiteral("400"));
    const ScopedEnv transfer("MIRLET_HTTP_TIMEOUT_MS", QStringLiteral("60000"));
    testhttp::HttpTestServer slow;
    slow.SetHandler([](const Request&) {
        QThread::msleep(1200); // well past the connect time-out
        return Reply::Ok("{\"uniqueId\":\"c-1\"}");
    });
    FullBacklog unreachable;
    ASSERT_TRUE(unreachable.Full());
    const QString timedOut = QStringLiteral("Sunucuya bağlanılamadı (bağlantı zaman aşımı).");
    TRyGenelCmp cmp{nullptr};

    // The form post returns the body as it came, while the call below picks the uniqueId out of
    // the same reply.
    EXPECT_EQ(cmp.PostDataToServer(slow.Url("/form"), {QStringLiteral("a=1")}, false),
              QStringLiteral("{\"uniqueId\":\"c-1\"}"));
    EXPECT_EQ(cmp.PostDataToServer(unreachable.Url("/form"), {QStringLiteral("a=1")}, false),
              QStringLiteral("CONNECTIONERROR") + timedOut);

    EXPECT_EQ(cmp.SanalSantralCagri(slow.Url("/ara?tel=[PHONE]"), QStringLiteral("0532"), nullptr),
              QStringLiteral("c-1"));
    // Emptied so that the count below covers only the call that cannot connect.
    boxes.boxes.clear();
    // The failed call gives empty text and tells the user in one box, whose last line is the same
    // time-out text that the form post returned after CONNECTIONERROR.
    EXPECT_EQ(cmp.SanalSantralCagri(unreachable.Url("/ara?tel=[PHONE]"), QStringLiteral("0532"), nullptr), QString());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(QStringLiteral("\r\n") + timedOut)) << boxes.boxes[0].text;
}
