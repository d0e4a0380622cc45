/*
 * Runs the web service calls of TUtils against two fake servers, one for production and one for
 * test, and checks the reply, the request as it arrived and the messages shown. Environment
 * variables held by the fixture lead the calls to the fakes, and a replaced message box function
 * collects texts instead of showing them. The fakes live for the whole suite and their request
 * logs keep growing, so tests compare with counts taken beforehand or look at the last entries.
 * Mode and data are set afresh before each test.
 */
#include "core/HelperRy.h"
#include "platform/vcl/Dialogs.h"
#include "support/ScopedEnv.h"
#include "support/http/FakeMirletApi.h"
#include "support/http/TestCa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using core::TUtils;
using testhttp::FakeMirletApi;
using Mode = testhttp::FakeMirletApi::Mode;

namespace {

QJsonObject Command(const QString& komut) {
    return QJsonObject{{QStringLiteral("KOMUT"), komut}};
}

// The same list is handed to the fakes and compared with the replies, so a change here needs no
// second edit.
QJsonArray Products() {
    return QJsonArray{
        QJsonObject{{"PROG_KODU", "MRLT9"}, {"VERSIYON", "9.02.04"}, {"DOWNLOAD_URL", "http://h/MirletSetup.exe"}},
        QJsonObject{{"PROG_KODU", "KP9"}, {"VERSIYON", "9.01.10"}, {"DOWNLOAD_URL", "http://h/KPSetup.zip"}},
    };
}

class WebService : public ::testing::Test {
protected:
    // Runs before the first fixture is constructed, which matters because the fixture's member
    // initialisers already ask both fakes for their host.
    static void SetUpTestSuite() {
        const auto& certs = testhttp::SharedTestCertificates(QStringLiteral("trusted"));
        ASSERT_TRUE(certs.ok());
        // The fakes are built with different key store values, 1 and 2, so a call has to switch
        // its password together with its host.
        production = std::make_unique<FakeMirletApi>(certs.server, core::KeyStoreValue(1));
        test = std::make_unique<FakeMirletApi>(certs.server, core::KeyStoreValue(2));
    }
    // Without this the static pointers would keep the fakes alive until the program's static
    // objects are destroyed.
    static void TearDownTestSuite() {
        production.reset();
        test.reset();
    }

    // A test may leave a fake in another mode, so both are reset here. Their request logs are not.
    void SetUp() override {
        for (auto* fake : {production.get(), test.get()}) {
            fake->SetMode(Mode::Normal);
            fake->SetData(Products());
        }
        // The replacement answers IDOK at once, so no test waits for a user. It captures this
        // fixture and must be taken out before the fixture is destroyed.
        previousBox = vcl::SetMessageBoxFunc([this](const QString& text, const QString&, unsigned) {
            messages << text;
            return vcl::IDOK;
        });
    }
    void TearDown() override { vcl::SetMessageBoxFunc(previousBox); }

    // The presence of this file in the program folder makes calls go to the test server.
    QString Marker() const { return QDir(home.path()).filePath(QStringLiteral("testserver.txt")); }

    static inline std::unique_ptr<FakeMirletApi> production;
    static inline std::unique_ptr<FakeMirletApi> test;
    // Must stay above programFolder: members are initialised in the order of declaration, and that
    // one uses this path.
    QTemporaryDir home;
    ScopedEnv programFolder{"MIRLET_HOME", home.path()};
    ScopedEnv trustedCa{"MIRLET_CA_FILE", testhttp::SharedTestCertificates(QStringLiteral("trusted")).caFile};
    ScopedEnv productionHost{"MIRLET_API_HOST", production->Host()};
    ScopedEnv testHost{"MIRLET_API_TEST_HOST", test->Host()};
    // Bounds the wait in Mode::Silence, where no answer comes.
    ScopedEnv timeout{"MIRLET_API_TIMEOUT_MS", QStringLiteral("3000")};
    QStringList messages;
    vcl::TMessageBoxFunc previousBox;
};

TEST_F(WebService, EachModeOfTheServiceGivesItsAnswer) {
    // An answer that cannot be used as a reply gives an empty optional. A readable answer that
    // refuses the request gives an object whose success is false, and callers have to tell the two
    // apart.
    struct Case {
        const char* name;
        Mode mode;
        bool reply;
        bool success;
        QString errorMessage;
    };
    const std::vector<Case> cases = {
        {"normal", Mode::Normal, true, true, QString()},
        {"refused with its own message", Mode::Failure, true, false, QStringLiteral("Lisans bulunamadı")},
        {"answer to another request", Mode::OtherRequestId, true, false, QStringLiteral("Yetkisiz istek !")},
        {"HTML page", Mode::Html, false, false, QString()},
        {"status 500", Mode::Status500, false, false, QString()},
        {"no answer", Mode::Silence, false, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        production->SetMode(c.mode);
        // Not const and built anew for each mode, because the call writes into the object it is
        // given.
        QJsonObject request = Command(QStringLiteral("VERSIYON_LISTESI"));
        const std::optional<QJsonObject> reply = TUtils::MirletApiV1(request);
        ASSERT_EQ(reply.has_value(), c.reply);
        // The checks below read the reply, which is absent in the last three cases.
        if (!reply) continue;
        EXPECT_EQ(reply->value("success").toBool(), c.success);
        EXPECT_EQ(reply->value("error_message").toString(), c.errorMessage);
        // The envelope's own fields are taken out before the caller sees the reply. The data
        // stays, even in the two cases without success.
        EXPECT_FALSE(reply->contains("request_id"));
        EXPECT_FALSE(reply->contains("timestamp"));
        EXPECT_EQ(reply->value("data").toArray(), Products());
    }
    // None of these outcomes opens a message box; the return value is the sole report.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WebService, VersionListReturnsItsArrayForARequestWithCommandAndIdOnly) {
    const int before = int(production->Requests().size());
    const std::optional<QJsonObject> reply = TUtils::MirletApiAppVersiyonlar();

    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->value("success").toBool());
    EXPECT_EQ(reply->value("data").toArray(), Products());
    const auto requests = production->Requests();
    // Exactly one more request: the call neither repeats itself nor sends anything extra.
    ASSERT_EQ(requests.size(), before + 1);
    const QJsonObject sent = requests.back();
    // QJsonObject returns its keys sorted, so the comparison is exact and also proves that no
    // PARAMS was sent.
    EXPECT_EQ(sent.keys(), (QStringList{"KOMUT", "REQUEST_ID"}));
    EXPECT_EQ(sent.value("KOMUT").toString(), QStringLiteral("VERSIYON_LISTESI"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
            .match(sent.value("REQUEST_ID").toString())
            .hasMatch());
}

TEST_F(WebService, RequestTravelsInTheEnvelopeWithParametersAndAFreshIdEachCall) {
    QJsonObject first = Command(QStringLiteral("LISANS"));
    // Parameters come as a flat list of name and value in turn. They arrive as one object that
    // keeps the JSON types: text, number and boolean.
    ASSERT_TRUE(TUtils::MirletApiV1(first, {QStringLiteral("ad"), QStringLiteral("İğdır Şube"), QStringLiteral("adet"),
                                            3, QStringLiteral("aktif"), true}));
    QJsonObject second = Command(QStringLiteral("LISANS"));
    ASSERT_TRUE(TUtils::MirletApiV1(second));

    const auto requests = production->Requests();
    // Guards the index of the last but one entry below.
    ASSERT_GE(requests.size(), 2);
    const QJsonObject sentFirst = requests[requests.size() - 2];
    EXPECT_EQ(sentFirst.value("PARAMS").toObject(),
              (QJsonObject{{"ad", QStringLiteral("İğdır Şube")}, {"adet", 3}, {"aktif", true}}));
    // Without parameters the key is left out altogether, not sent as an empty object.
    EXPECT_FALSE(requests.back().contains("PARAMS"));
    // The caller's object carries what was sent.
    EXPECT_EQ(first, sentFirst);
    EXPECT_EQ(second, requests.back());
    EXPECT_NE(first.value("REQUEST_ID"), second.value("REQUEST_ID"));

    // HttpRequests holds the raw exchange, Requests the JSON taken out of the envelope. The body
    // itself shows one field, reqdata, with Base64 text.
    const testhttp::Request http = production->HttpRequests().back();
    EXPECT_EQ(http.method, "POST");
    EXPECT_EQ(http.path, "/api/MirletApi/v1");
    EXPECT_EQ(http.headers.value("content-type"), "application/json");
    EXPECT_EQ(http.headers.value("content-encoding"), "UTF-8");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{\"reqdata\":\"[A-Za-z0-9+/]+=*\"\\}$"))
                    .match(QString::fromLatin1(http.body))
                    .hasMatch());
}

TEST_F(WebService, MissingCommandShowsOneMessageAndSendsNothing) {
    // Both fakes are counted, so a request sent to the wrong one would be noticed too.
    const int sentBefore = int(production->HttpRequests().size() + test->HttpRequests().size());
    // Three ways to lack a command: an empty object, an empty command text, and parameters alone.
    // Passing a parameter list does not make up for it.
    for (QJsonObject request : {QJsonObject(), Command(QString()), QJsonObject{{"PARAMS", QJsonObject()}}}) {
        messages.clear();
        EXPECT_FALSE(TUtils::MirletApiV1(request, {QStringLiteral("a"), 1}).has_value());
        EXPECT_EQ(messages, QStringList{QStringLiteral("Komut Bulunamadı.")});
    }
    EXPECT_EQ(production->HttpRequests().size() + test->HttpRequests().size(), sentBefore);
}

TEST_F(WebService, TestMarkerSwitchesEndpointAndPasswordPerCall) {
    const auto productionBefore = production->Requests().size();
    const auto testBefore = test->Requests().size();
    // Gives the new requests as a pair, production first and test second.
    const auto count = [&] {
        return std::make_pair(production->Requests().size() - productionBefore, test->Requests().size() - testBefore);
    };

    {
        // The file is created empty and closed at the end of the block, so its existence alone is
        // the switch.
        QFile marker(Marker());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(TUtils::IsTestServer());
    auto reply = TUtils::MirletApiAppVersiyonlar();
    ASSERT_TRUE(reply && reply->value("success").toBool());
    EXPECT_EQ(count(), std::make_pair(qsizetype(0), qsizetype(1)));

    // Removing the file takes effect on the very next call, so the choice of server is not kept
    // between calls.
    ASSERT_TRUE(QFile::remove(Marker()));
    reply = TUtils::MirletApiAppVersiyonlar();
    ASSERT_TRUE(reply && reply->value("success").toBool());
    EXPECT_EQ(count(), std::make_pair(qsizetype(1), qsizetype(1)));
}

TEST_F(WebService, UntrustedCertificatesGiveNoReply) {
    struct Case {
        const char* name;
        QString stem;
        QStringList hosts;
    };
    const std::vector<Case> cases = {
        {"certificate of another CA", QStringLiteral("rogue"), {QStringLiteral("127.0.0.1")}},
        {"certificate for another host name", QStringLiteral("localhost-only"), {QStringLiteral("localhost")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& certs = testhttp::SharedTestCertificates(c.stem, c.hosts);
        ASSERT_TRUE(certs.ok());
        // Built with the same key store value as the production fake, so the certificate is what
        // sets this server apart.
        FakeMirletApi untrusted(certs.server, core::KeyStoreValue(1));
        // Hides the fixture's host for one pass and puts it back at the end of the loop body.
        ScopedEnv host("MIRLET_API_HOST", untrusted.Host());
        EXPECT_FALSE(TUtils::MirletApiAppVersiyonlar().has_value());
        // The connection is given up before a request is handed over, so nothing reaches a server
        // whose certificate does not fit.
        EXPECT_TRUE(untrusted.Requests().isEmpty());
    }
    EXPECT_TRUE(messages.isEmpty());
}

// The call blocks its thread: timers, posted calls and posted events that are due meanwhile wait for it.
TEST_F(WebService, TheCallRunsNothingQueuedWhileItWaits) {
    // Both ways out of the wait are covered: an answer that arrives and a time limit that runs
    // out.
    for (Mode mode : {Mode::Normal, Mode::Silence}) {
        SCOPED_TRACE(int(mode));
        production->SetMode(mode);
        QStringList ran;
        QObject receiver;
        QTimer::singleShot(0, &receiver, [&] { ran << QStringLiteral("timer"); });
        QMetaObject::invokeMethod(
            &receiver, [&] { ran << QStringLiteral("posted call"); }, Qt::QueuedConnection);
        // QPointer turns null when its object is destroyed, which shows whether the deferred
        // delete has run.
        QPointer<QObject> deleted = new QObject;
        deleted->deleteLater();

        const std::optional<QJsonObject> reply = TUtils::MirletApiAppVersiyonlar();
        EXPECT_EQ(reply.has_value(), mode == Mode::Normal);
        EXPECT_TRUE(ran.isEmpty()) << ran.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(deleted.isNull());

        QTest::qWait(0);
        // Deferred deletes are requested by type, because plain event processing outside a running
        // event loop does not deliver them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both callbacks ran once: the call held them back but did not lose them.
        EXPECT_EQ(ran.size(), 2);
        EXPECT_TRUE(deleted.isNull());
    }
}

} // namespace
