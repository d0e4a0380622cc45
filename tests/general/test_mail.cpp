// Mail over SMTP against a real mail server on 127.0.0.1 (aiosmtpd, started here): what arrives (headers,
// Turkish texts as encoded-words, the part structure, attachments byte for byte, a line that starts with ".")
// and what a refused login, a refused recipient and a server that is down give.

#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "platform/net/Smtp.h"
#include "platform/rtl/DateTime.h"
#include "support/http/HttpTestServer.h"
#include "support/http/TestCa.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace general;

namespace {

// aiosmtpd on a free port of 127.0.0.1, writing what it accepts into a temporary folder.
class SmtpServer {
public:
    // With a TLS identity the server requires STARTTLS.
    explicit SmtpServer(const testhttp::TlsIdentity& tls = {}) {
        m_port = testhttp::ClosedPort();
        // The Debian interpreter, which has the packaged aiosmtpd.
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        QStringList args{QStringLiteral(MIRLET_TEST_DATA "/smtp_server.py"), QString::number(m_port), m_dir.path()};
        if (!tls.certFile.isEmpty()) args << tls.certFile << tls.keyFile;
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_ready = m_process.waitForStarted(30000) && m_process.waitForReadyRead(30000) &&
                  m_process.readLine().startsWith("READY");
    }
    ~SmtpServer() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) m_process.kill();
        m_process.waitForFinished(30000);
    }
    bool Ready() const { return m_ready; }
    int Port() const { return m_port; }
    // The n-th accepted message (1 based): its summary, and its data as received.
    QJsonObject Summary(int n) const {
        return QJsonDocument::fromJson(ReadFile(m_dir.filePath(QStringLiteral("msg-%1.json").arg(n)))).object();
    }
    QByteArray Raw(int n) const { return ReadFile(m_dir.filePath(QStringLiteral("msg-%1.eml").arg(n))); }
    int Count() const { return int(QDir(m_dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size()); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    bool m_ready = false;
};

class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        rtl::SetClock([] { return rtl::EncodeDateTime(2026, 12, 16, 10, 30, 15, 0); });
        ASSERT_TRUE(server.Ready());
    }
    void TearDown() override { rtl::ResetClock(); }

    QString Send(const QString& user, const QString& password, const QString& to, const QString& body,
                 const QStringList& files = {}, const QString& name = QStringLiteral("Şirket Çalışanı"), int port = 0) {
        return cmp.OtmMailGonder(QStringLiteral("127.0.0.1"), name, QStringLiteral("gonderen@ornek.com"), user,
                                 password, to, QStringLiteral("Fatura ğüşıöç İĞÜŞÖÇ"), body,
                                 port ? port : server.Port(), false, files);
    }

    TempProgramFolder home;
    ScopedEnv timeout{"MIRLET_MAIL_TIMEOUT_MS", QStringLiteral("20000")};
    SmtpServer server;
    TRyGenelCmp cmp{nullptr};
};

QStringList Strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& item : v.toArray())
        out << item.toString();
    return out;
}

} // namespace

TEST_F(MailTest, TurkishTextsAttachmentsAndDotLinesArriveIntact) {
    QTemporaryDir files;
    QByteArray binary;
    for (int i = 0; i < 3000; ++i)
        binary += char(i * 7 % 256);
    const QString first = files.filePath(QStringLiteral("rapor.bin"));
    const QString second = files.filePath(QStringLiteral("not.txt"));
    WriteFile(first, binary);
    WriteFile(second, "satir 1\r\n.satir 2\r\n");
    const QString body =
        QStringLiteral("Merhaba ğüşıöç İĞÜŞÖÇ\r\n.nokta ile başlayan satır\r\n..iki nokta\r\n.\r\nson");

    ASSERT_EQ(Send(QStringLiteral("ali"), QStringLiteral("gizli"),
                   QStringLiteral("Alıcı Bir <alici@ornek.com>; iki@ornek.com"), body, {first, second}),
              QString());

    ASSERT_EQ(server.Count(), 1);
    const QJsonObject m = server.Summary(1);
    EXPECT_EQ(m["login"].toString(), QStringLiteral("ali"));
    EXPECT_EQ(m["mail_from"].toString(), QStringLiteral("gonderen@ornek.com"));
    EXPECT_EQ(Strings(m["rcpt_tos"]), (QStringList{"alici@ornek.com", "iki@ornek.com"}));
    EXPECT_EQ(m["from"].toString(), QStringLiteral("Şirket Çalışanı <gonderen@ornek.com>"));
    EXPECT_EQ(m["to"].toString(), QStringLiteral("Alıcı Bir <alici@ornek.com>, iki@ornek.com"));
    EXPECT_EQ(m["reply_to"].toString(), QStringLiteral("gonderen@ornek.com"));
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("Fatura ğüşıöç İĞÜŞÖÇ"));
    EXPECT_EQ(m["plain"].toString(), body);
    EXPECT_TRUE(m["html"].isNull());

    // Texts outside ASCII travel as encoded-words; the data holds nothing but ASCII.
    const QByteArray raw = server.Raw(1);
    EXPECT_TRUE(raw.contains("\nSubject: =?UTF-8?B?")) << raw.left(600).toStdString();
    for (char c : raw)
        ASSERT_EQ(uchar(c) & 0x80, 0);

    const QStringList parts = Strings(m["parts"]);
    ASSERT_EQ(parts.size(), 6) << parts.join(" | ");
    EXPECT_TRUE(parts[0].startsWith("multipart/mixed"));
    EXPECT_TRUE(parts[1].startsWith("multipart/related; type=\"multipart/alternative\""));
    EXPECT_TRUE(parts[2].startsWith("multipart/alternative"));
    EXPECT_EQ(parts[3], QStringLiteral("text/plain; charset=\"utf-8\""));

    const QJsonArray attachments = m["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0]["name"].toString(), QStringLiteral("rapor.bin"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), binary);
    EXPECT_EQ(attachments[1]["name"].toString(), QStringLiteral("not.txt"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[1]["data"].toString().toLatin1()), "satir 1\r\n.satir 2\r\n");
}

TEST_F(MailTest, HtmlGoesBesideThePlainNoticeAndABlankNameLeavesTheBareAddress) {
    const QString html = QStringLiteral("<HTML><body><p>Sayın müşterimiz</p></body></HTML>");
    ASSERT_EQ(Send(QString(), QString(), QStringLiteral("alici@ornek.com"), html, {}, QStringLiteral("  ")), QString());

    const QJsonObject m = server.Summary(1);
    EXPECT_EQ(m["login"].toString(), QString());
    EXPECT_EQ(m["from"].toString(), QStringLiteral("gonderen@ornek.com"));
    EXPECT_EQ(m["plain"].toString(), QStringLiteral("HTML MESSAGE"));
    EXPECT_EQ(m["html"].toString(), html);
    const QStringList parts = Strings(m["parts"]);
    ASSERT_EQ(parts.size(), 5) << parts.join(" | ");
    EXPECT_EQ(parts[3], QStringLiteral("text/plain; charset=\"utf-8\""));
    EXPECT_EQ(parts[4], QStringLiteral("text/html; charset=\"utf-8\""));
}

TEST_F(MailTest, RefusalsAndAServerThatIsDownReportFailure) {
    struct Case {
        const char* what;
        QString user, password, to;
        bool down;
        const char* reason; // part of the text after the time
    } cases[] = {
        {"refused login", "ali", "yanlis-parola", "alici@ornek.com", false, "535"},
        {"refused recipient", "ali", "gizli", "ret@ornek.com", false, "550 5.1.1 Alici reddedildi"},
        {"server down", "ali", "gizli", "alici@ornek.com", true, "onnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString result = Send(c.user, c.password, c.to, QStringLiteral("metin"), {}, QStringLiteral("Ad"),
                                    c.down ? int(testhttp::ClosedPort()) : 0);
        EXPECT_TRUE(result.startsWith(QStringLiteral("Hata : 16.12.2026:10:30 "))) << result;
        EXPECT_TRUE(result.contains(QLatin1String(c.reason))) << result;
        EXPECT_FALSE(result.contains(c.password)) << result;
    }
    // An attachment that cannot be read: nothing is sent, and the reason is Turkish.
    const QString missing = home.home() + QStringLiteral("yok.pdf");
    EXPECT_EQ(Send(QStringLiteral("ali"), QStringLiteral("gizli"), QStringLiteral("alici@ornek.com"),
                   QStringLiteral("metin"), {missing}),
              QStringLiteral("Hata : 16.12.2026:10:30 \"%1\" dosyası açılamadı. Dosya ya da klasör bulunamadı.")
                  .arg(missing));
    EXPECT_EQ(server.Count(), 0);
}

TEST(MailHeaders, EncodedWordsStayShortAndKeepCharactersWhole) {
    struct Case {
        QString text;
        QByteArray expected;
    } cases[] = {
        {"Fatura 12", "Fatura 12"},
        {"satır\r\nbaşı", "=?UTF-8?B?" + QStringLiteral("satır başı").toUtf8().toBase64() + "?="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net::EncodeHeaderText(c.text), c.expected);

    const QString longText = QString(40, QChar(0x011F)) + QStringLiteral("😀") + QString(40, QChar(0x0131));
    const QByteArray encoded = net::EncodeHeaderText(longText);
    QString decoded;
    for (const QByteArray& word : encoded.split(' ')) {
        ASSERT_LE(word.size(), 75);
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
        // Each word is whole UTF-8 on its own.
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
        decoded += QString::fromUtf8(bytes);
    }
    EXPECT_EQ(decoded, longText);
}

TEST(MailHeaders, RecipientListsGiveTheirAddresses) {
    EXPECT_EQ(net::MailAddresses(QStringLiteral("\"Soyad, Ad\" <a@b.com>; c@d.com , Ali <e@f.com>,")),
              (QStringList{"a@b.com", "c@d.com", "e@f.com"}));
    EXPECT_EQ(net::MailAddresses(QStringLiteral("x@y.com\r\nBcc: z@w.com")), (QStringList{"x@y.com Bcc: z@w.com"}));
}

TEST(MailTls, StartTlsTrustsOnlyVerifiedServers) {
    TempProgramFolder home;
    rtl::SetClock([] { return rtl::EncodeDateTime(2026, 12, 16, 10, 30, 15, 0); });
    const testhttp::TestCertificates& certs = testhttp::SharedTestCertificates(QStringLiteral("smtp"));
    ASSERT_TRUE(certs.ok());
    SmtpServer server(certs.server);
    ASSERT_TRUE(server.Ready());
    TRyGenelCmp cmp{nullptr};
    const auto send = [&](bool ssl) {
        return cmp.OtmMailGonder(QStringLiteral("127.0.0.1"), QString(), QStringLiteral("gonderen@ornek.com"),
                                 QStringLiteral("ali"), QStringLiteral("gizli"), QStringLiteral("alici@ornek.com"),
                                 QStringLiteral("Konu"), QStringLiteral("Gövde"), server.Port(), ssl, QStringList());
    };
    {
        // A certificate that no trusted CA signed is refused before the login.
        ScopedEnv ca("MIRLET_CA_FILE", std::nullopt);
        EXPECT_TRUE(send(true).startsWith(QStringLiteral("Hata : 16.12.2026:10:30 ")));
    }
    ScopedEnv ca("MIRLET_CA_FILE", certs.caFile);
    // Without SSL the server that requires STARTTLS refuses the mail.
    EXPECT_FALSE(send(false).isEmpty());
    EXPECT_EQ(server.Count(), 0);
    EXPECT_EQ(send(true), QString());
    ASSERT_EQ(server.Count(), 1);
    EXPECT_EQ(server.Summary(1)["login"].toString(), QStringLiteral("ali"));
    EXPECT_EQ(server.Summary(1)["plain"].toString(), QStringLiteral("Gövde"));
    rtl::ResetClock();
}
