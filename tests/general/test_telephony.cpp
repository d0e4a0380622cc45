// Calls through a virtual PBX web API against a fake API on 127.0.0.1: the generic provider's GET with the
// number in the address, the API-key provider's form post, and an API that cannot be reached.

#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "support/http/HttpTestServer.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace general;
using testhttp::Reply;
using testhttp::Request;

namespace {

class TelephonyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Requests are matched by the exact path or key, and everything else gets 404. A number
        // that still holds a space or dash therefore fails the test instead of passing unnoticed.
        server.SetHandler([](const Request& r) {
            if (r.path == "/ara?tel=05321234567&dahili=12")
                return Reply::Ok("{\"uniqueId\":\"c-77\",\"status\":\"ok\"}");
            // This id stands for a call without a known id; the component is expected to return an
            // empty text for it.
            if (r.path == "/ara?tel=05320000000&dahili=12") return Reply::Ok("{\"uniqueId\":\"<unknown>\"}");
            // The key has to arrive in the "api" header. The reply carries the request body back
            // inside the id, which lets the test examine the form that was sent.
            if (r.path == "/kobikom.test/call" && r.headers.value("api") == "KEY-1")
                return Reply::Ok("{\"uniqueId\":\"k-" + r.body + "\"}");
            return Reply::Status(404);
        });
    }
    TempProgramFolder home;
    BoxRecorder boxes;
    // With this domain the path "/kobikom.test/call" is taken for the key provider although the
    // request still goes to the local server.
    ScopedEnv domain{"MIRLET_KOBIKOM_DOMAIN", QStringLiteral("kobikom.test")};
    testhttp::HttpTestServer server;
    TRyGenelCmp cmp{nullptr};
};

} // namespace

TEST_F(TelephonyTest, GenericProviderPutsTheDigitsInTheAddress) {
    const QString api = server.Url("/ara?tel=[PHONE]&dahili=12");
    // "0532 123-45 67" is sent as 05321234567. The second row gets no id, yet the same message
    // appears, as the request itself was sent.
    struct Case {
        QString number, id;
    } cases[] = {{"0532 123-45 67", "c-77"}, {"(0532) 000 00 00", ""}};
    for (const Case& c : cases) {
        boxes.boxes.clear();
        EXPECT_EQ(cmp.SanalSantralCagri(api, c.number, nullptr), c.id);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Telefon çağrısı isteği gönderildi.\r\nÇağrı başlatılmadı ise "
                                                      "ayarlarını kontrol ediniz ya da tekrar deneyiniz."));
    }
}

TEST_F(TelephonyTest, ApiKeyProviderPostsTheOtherMembersAsAForm) {
    // The address is followed directly by the JSON members, with no separator between them.
    const QString api = server.Url("/kobikom.test/call") +
                        QStringLiteral("{\"ApiKey\":\"KEY-1\",\"phone\":\"[PHONE]\",\"caller\":\"Ali & Veli\"}");
    // The plus sign goes too, leaving 905321234567.
    const QString id = cmp.SanalSantralCagri(api, QStringLiteral("+90 532 123 45 67"), nullptr);
    // Skips the "k-" put in front of the body by the server.
    const QUrlQuery form(id.mid(2));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("phone")), QStringLiteral("905321234567"));
    // The "&" in the value must be sent encoded; otherwise the form would be split there and the
    // caller would read "Ali ".
    EXPECT_EQ(form.queryItemValue(QStringLiteral("caller"), QUrl::FullyDecoded), QStringLiteral("Ali & Veli"));
    EXPECT_FALSE(id.contains(QLatin1String("ApiKey")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("Kobikom telefon çağrısı isteği gönderildi.\r\n")));
}

TEST_F(TelephonyTest, AnUnreachableApiIsReported) {
    // The first row gets no connection, the second a 404 from a running server. Both count as
    // unreachable; the message differs by the provider's name in front.
    struct Case {
        QString api, message;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/ara?tel=[PHONE]").arg(testhttp::ClosedPort()),
         "Sanal santral bağlantısı yapılamadı. API linkinin doğruluğunu kontrol ediniz.\r\n"},
        {server.Url("/kobikom.test/yok") + "{\"ApiKey\":\"KEY-1\"}",
         "Kobikom Sanal santral bağlantısı yapılamadı. API linkinin doğruluğunu kontrol ediniz.\r\n"},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        EXPECT_EQ(cmp.SanalSantralCagri(c.api, QStringLiteral("05321234567"), nullptr), QString());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes[0].text.startsWith(c.message)) << boxes.boxes[0].text;
    }
}
