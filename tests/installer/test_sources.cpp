/*
 * Checks where the newest versions of the products come from. A client reads the setup file list
 * of its Control Panel over HTTP, while the two server types ask the web service. A test prepares
 * a local HTTP server or the suite's fake web service, starts a load with a context and reads the
 * result from the list that ProgramListesi returns. That list is shared and outlives the load,
 * even a failed one, so TearDown releases it. ProgramListesiYukleBildir also reports a failure in
 * a message box, which the fixture catches.
 */
#include "InstallerFixture.h"

#include "core/Cache.h"
#include "core/HelperRy.h"
#include "installer/Installer.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "support/Forked.h"
#include "support/http/FakeMirletApi.h"
#include "support/http/HttpTestServer.h"
#include "support/http/TestCa.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

using namespace installer;
using testhttp::FakeMirletApi;
using testhttp::HttpTestServer;
using testhttp::Reply;

namespace {

const char ConnectionMessage[] = "Sunucu bağlantısı yapılamadı lütfen daha sonra tekrar deneyiniz.";

// One fake web service runs for the whole suite, so SetUp puts its mode back to Normal for each
// test.
class Sources : public InstallerMachine {
protected:
    static void SetUpTestSuite() {
        const auto& certs = testhttp::SharedTestCertificates(QStringLiteral("trusted"));
        ASSERT_TRUE(certs.ok());
        api = std::make_unique<FakeMirletApi>(certs.server, core::KeyStoreValue(1));
    }
    static void TearDownTestSuite() { api.reset(); }

    void SetUp() override {
        InstallerMachine::SetUp();
        // Makes the program accept the fake service's certificate: the authority is taken from the
        // same "trusted" set that the service was started with.
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_CA_FILE",
                                                  testhttp::SharedTestCertificates(QStringLiteral("trusted")).caFile));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_API_HOST", api->Host()));
        // The silent cases end only by running out of time, so both limits are cut to 400 ms to
        // keep them short.
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_API_TIMEOUT_MS", QStringLiteral("400")));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_HTTP_TIMEOUT_MS", QStringLiteral("400")));
        api->SetMode(FakeMirletApi::Mode::Normal);
        // Stands in for the real message box, which would wait for a click. It refers to this
        // fixture, so TearDown must put the former function back.
        previousBox = vcl::SetMessageBoxFunc([this](const QString& text, const QString&, unsigned) {
            messages << text;
            return vcl::IDOK;
        });
    }
    void TearDown() override {
        vcl::SetMessageBoxFunc(previousBox);
        ProgramListesiBirak();
    }

    // The blanks around the host are trimmed by KPAdres, so the context ends up with a plain local
    // address.
    TKurulumBaglami Client(quint16 port) const {
        TKurulumBaglami ctx;
        ctx.InstallType = itClient;
        ctx.KPAdres = KPAdres(QStringLiteral(" 127.0.0.1 "), QString::number(port));
        return ctx;
    }

    static inline std::unique_ptr<FakeMirletApi> api;
    QStringList messages;
    vcl::TMessageBoxFunc previousBox;
};

// A setup file is named by the product key in small letters and "setup": MAR9 is looked up as
// mar9setup. The reply mixes exact names, one in capitals and two that belong to no product;
// muv9setup is offered, yet a client must not list it.
QByteArray SetupFiles() {
    return R"({"mar9setup": "9.02.05", "mck9setup": "9.02.02", "muv9setup": "9.02.04",
               "MTZ9SETUP": "9.02.00", "mhss": "9.00.01", "xyz9setup": "1.0"})";
}

TEST_F(Sources, AClientListsOnlyWhatTheControlPanelOffers) {
    HttpTestServer server;
    server.Route("/setupfiles.json", Reply::Ok(SetupFiles(), "application/json"));
    ASSERT_TRUE(ProgramListesiYukle(Client(server.Port())));
    TInstallerList* list = ProgramListesi();
    ASSERT_TRUE(list);
    QStringList keys;
    for (const QString& code : YukleyiciKodlari())
        keys << code + u'9';
    // The list keeps all products whatever the server offers; the choice of rows is made later, by
    // PanelKodlari and LoadPanel.
    EXPECT_EQ(list->LastList, keys);

    const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(server.Port());
    EXPECT_EQ(list->Find(QStringLiteral("MAR9"))->VersiyonKP.FVersiyon, QStringLiteral("9.02.05"));
    // The reply holds only names and versions; the download address is made from the Control
    // Panel's address, the name and ".exe".
    EXPECT_EQ(list->Find(QStringLiteral("MAR9"))->VersiyonKP.FURL, base + QStringLiteral("/mar9setup.exe"));
    EXPECT_EQ(list->Find(QStringLiteral("MUV9"))->VersiyonKP.FURL, base + QStringLiteral("/muv9setup.exe"));
    // A name that differs from the setup file only in letter case is not taken.
    EXPECT_TRUE(list->Find(QStringLiteral("MTZ9"))->VersiyonKP.FURL.isEmpty());
    // The web service's version plays no part for a client.
    EXPECT_TRUE(list->Find(QStringLiteral("MAR9"))->VersiyonLast.FVersiyon.isEmpty());

    // Never the Control Panel product, never what the server does not offer.
    EXPECT_EQ(list->PanelKodlari(), QStringList({"MAR9", "MCK9"}));
    // This box dies at the end of the test, before TearDown would free the list whose rows it
    // holds, which is why the list is released by hand below.
    vcl::TScrollBox box;
    list->LoadPanel(&box);
    TAppPanel* mar = list->Panel(list->Find(QStringLiteral("MAR9")));
    ASSERT_TRUE(mar);
    EXPECT_TRUE(mar->CheckProcess->Checked()); // installed 9.02.04, server 9.02.05
    EXPECT_EQ(mar->URL(), base + QStringLiteral("/mar9setup.exe"));
    EXPECT_FALSE(list->Panel(list->Find(QStringLiteral("MUV9"))));

    const QList<testhttp::Request> requests = server.Requests();
    // Building the rows asks the server for nothing more.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).path, QByteArray("/setupfiles.json"));
    // With the debug setting off, even the folder is not created.
    EXPECT_FALSE(QFileInfo(home + QStringLiteral("/Debug")).exists());
    ProgramListesiBirak(); // the rows go with the list, before the box
}

TEST_F(Sources, WithDebugOnEachControlPanelReplyIsKeptInDebug) {
    HttpTestServer server;
    server.Route("/setupfiles.json", Reply::Ok(SetupFiles(), "application/json"));
    core::SettingsCache()->Add(QStringLiteral("debug"), true);
    QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The clock refers to the local variable now, so the former clock has to be put back before
    // the test ends.
    const TSaat previous = SetSaat([&] { return now; });
    // EXPECT instead of ASSERT: a failed load must still reach the lines that restore the clock
    // and remove the setting.
    EXPECT_TRUE(ProgramListesiYukle(Client(server.Port())));
    // File names carry the time down to the second, 14:07:09 as 140709. Without this step both
    // replies would get the same name.
    now = now.addSecs(1);
    EXPECT_TRUE(ProgramListesiYukle(Client(server.Port())));
    SetSaat(previous);
    core::SettingsCache()->Remove(QStringLiteral("debug"));

    const QStringList files = QDir(home + QStringLiteral("/Debug")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"240305_140709_Reguest.json", "240305_140710_Reguest.json"}));
    QFile f(home + QStringLiteral("/Debug/240305_140709_Reguest.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\"mar9setup\": \"9.02.05\"")); // indented
}

// A wrong status, valid JSON that is no object, broken JSON, an empty body and no answer at all
// count as the same failure and give one message.
TEST_F(Sources, AFailedControlPanelLoadGivesTheConnectionMessage) {
    const struct {
        const char* name;
        Reply reply;
    } cases[] = {
        {"not found", Reply::Status(404, "{}")},
        {"array", Reply::Ok("[{\"mar9setup\": \"9.02.05\"}]")},
        {"broken object", Reply::Ok("{\"mar9setup\": ")},
        {"empty", Reply::Ok("")},
        {"silent", Reply::Silence()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server;
        server.Route("/setupfiles.json", c.reply);
        messages.clear();
        TKurulumBaglami ctx = Client(server.Port());
        // The brackets show that the message passed through the translation of the context.
        ctx.Cevir = [](const QString& s) -> QString { return QStringLiteral("[") + s + u']'; };
        EXPECT_FALSE(ProgramListesiYukleBildir(ctx));
        EXPECT_EQ(messages, QStringList{QStringLiteral("[") + QString::fromUtf8(ConnectionMessage) + u']'});
        EXPECT_TRUE(ProgramListesi()); // the list stays
        // The silent reply is still being held, so it is let go before the server is destroyed at
        // the end of the round.
        if (c.reply.silent) server.Release();
    }

    TKurulumBaglami closed = Client(testhttp::ClosedPort());
    EXPECT_FALSE(ProgramListesiYukle(closed));
    // An address that is no host and port is not asked at all.
    HttpTestServer server;
    server.Route("/setupfiles.json", Reply::Ok(SetupFiles()));
    TKurulumBaglami bad = Client(server.Port());
    // The slash makes KPAdres return an empty address. The server is running and would answer, so
    // the load can fail only because of the address.
    bad.KPAdres = KPAdres(QStringLiteral("127.0.0.1/x?"), QString::number(server.Port()));
    EXPECT_FALSE(ProgramListesiYukle(bad));
    EXPECT_TRUE(server.Requests().isEmpty());
}

// A list whose load waits for the server is neither replaced nor freed by a load or a release asked meanwhile; the
// load then fills the list it began. Run in a child process: replacing that list would free it under its load.
TEST_F(Sources, AListThatIsLoadingIsNeitherReplacedNorFreed) {
    const ForkedResult r = RunForked([this] {
        HttpTestServer server;
        Reply held = Reply::Ok(SetupFiles(), "application/json");
        // Holds the reply back until Release, so that the load is still waiting when the timer
        // fires.
        held.holdAfter = 1;
        server.Route("/setupfiles.json", held);
        QStringList seen;
        QTimer poll;
        poll.setInterval(10);
        // Runs inside the outer load, which keeps handling events while it waits. It does nothing
        // until the request has arrived, then stops the timer so that the steps below run once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.Requests().isEmpty()) return;
            poll.stop();
            TInstallerList* loading = ProgramListesi();
            seen << QStringLiteral("again %1").arg(ProgramListesiYukle(Client(server.Port())));
            ProgramListesiBirak();
            seen << QStringLiteral("same %1").arg(ProgramListesi() == loading && loading->Yukleniyor());
            // Must follow the checks above: from here on the outer load can finish, and Yukleniyor
            // would no longer be true.
            server.Release();
        });
        poll.start();
        seen << QStringLiteral("loaded %1").arg(ProgramListesiYukle(Client(server.Port())));
        seen << ProgramListesi()->Find(QStringLiteral("MAR9"))->VersiyonKP.FVersiyon;
        seen << QStringLiteral("loading %1").arg(ProgramListesi()->Yukleniyor());
        seen << QStringLiteral("requests %1").arg(server.Requests().size());
        return seen.join(u'|');
    });
    ASSERT_TRUE(r.ok()) << r.failure().toStdString();
    // The inner load was refused and sent no request of its own, the list stayed the same object,
    // and the outer load filled it.
    EXPECT_EQ(r.output, QStringLiteral("again 0|same 1|loaded 1|9.02.05|loading 0|requests 1"));
}

TEST_F(Sources, TheWebServiceGivesTheNewestVersionsOfServerInstallations) {
    // Codes must match in letter case: MEV9 takes 9.02.03 from its own entry, not 9.09.09 from
    // mev9. XYZ9 fits no product and is passed over.
    api->SetData(QJsonArray{
        QJsonObject{{"PROG_KODU", "MAR9"}, {"VERSIYON", "9.02.05"}, {"DOWNLOAD_URL", "https://cdn.h/mar9setup.exe"}},
        QJsonObject{{"PROG_KODU", "mev9"}, {"VERSIYON", "9.09.09"}, {"DOWNLOAD_URL", "https://cdn.h/x.exe"}},
        QJsonObject{{"PROG_KODU", "MEV9"}, {"VERSIYON", "9.02.03"}, {"DOWNLOAD_URL", "https://cdn.h/mev9setup.exe"}},
        QJsonObject{{"PROG_KODU", "XYZ9"}, {"VERSIYON", "1.0"}},
    });
    for (TInstallType type : {itServer, itServerClient}) {
        TKurulumBaglami ctx;
        ctx.InstallType = type;
        ASSERT_TRUE(ProgramListesiYukle(ctx));
        TInstallerList* list = ProgramListesi();
        EXPECT_EQ(list->Find(QStringLiteral("MAR9"))->VersiyonLast.FURL, QStringLiteral("https://cdn.h/mar9setup.exe"));
        EXPECT_EQ(list->Find(QStringLiteral("MEV9"))->VersiyonLast.FVersiyon, QStringLiteral("9.02.03"));
        EXPECT_TRUE(list->Find(QStringLiteral("MCK9"))->VersiyonLast.FVersiyon.isEmpty());
        EXPECT_TRUE(list->Find(QStringLiteral("MAR9"))->VersiyonKP.FVersiyon.isEmpty());
        EXPECT_EQ(list->PanelKodlari().size(), 22); // every row, the Control Panel product's too

        const TSatirDurumu mar = SatirDurumu(*list->Find(QStringLiteral("MAR9")), list->Baglam, false, false);
        EXPECT_TRUE(mar.Tikli);
        const TSatirDurumu mev = SatirDurumu(*list->Find(QStringLiteral("MEV9")), list->Baglam, false, false);
        EXPECT_FALSE(mev.TikGorunur); // 9.02.03 installed and offered
    }
    ASSERT_FALSE(api->Requests().isEmpty());
    EXPECT_EQ(api->Requests().last().value(QLatin1String("KOMUT")).toString(), QStringLiteral("VERSIYON_LISTESI"));

    // Now the service answers with success but has no list to give, which is not a failure.
    api->SetData(QJsonValue());
    TKurulumBaglami server;
    server.InstallType = itServer;
    EXPECT_TRUE(ProgramListesiYukle(server)); // success without a list: nothing known

    // A reported failure, a reply that is a web page and no reply at all give the same message.
    // The context has no translation, so the text arrives as it is.
    for (FakeMirletApi::Mode mode :
         {FakeMirletApi::Mode::Failure, FakeMirletApi::Mode::Html, FakeMirletApi::Mode::Silence}) {
        api->SetMode(mode);
        messages.clear();
        EXPECT_FALSE(ProgramListesiYukleBildir(server)) << int(mode);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(ConnectionMessage)});
    }
}

} // namespace
