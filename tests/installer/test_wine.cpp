// The installer's road through Wine: a client whose Control Panel server offers Windows setups (winsetup.exe,
// built with the MinGW-w64 cross compiler) runs them through wine in a prefix made for this test program in a
// temporary folder; the registry is the prefix's, the drives are its dosdevices. All cases share the prefix
// (making one costs Wine tens of seconds), so they are one suite.

#include "InstallerFixture.h"

#include "core/HelperRy.h"
#include "installer/AnaFormU.h"
#include "installer/Installer.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DriveMap.h"
#include "platform/win/Registry.h"
#include "platform/win/Wine.h"
#include "support/ScopedEnv.h"
#include "support/http/HttpTestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace installer;
using testhttp::HttpTestServer;
using testhttp::Reply;

namespace {

const char kDir[] = "/DIR=C:\\KORVENTA\\Mirlet9";

class WineRoad : public ::testing::Test {
protected:
    // One prefix for the test program, made by wineboot; no Mono or Gecko downloads, no output of Wine's own.
    static void SetUpTestSuite() {
        if (win::WineServerProgram().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) {
            skipWhy = "Wine is not installed (Debian packages wine and wine64, see packages.txt)";
            return;
        }
        suiteDir = std::make_unique<QTemporaryDir>();
        const QString prefix = suiteDir->filePath(QStringLiteral("prefix"));
        suiteEnv.push_back(std::make_unique<ScopedEnv>(win::WinePrefixVariable, prefix));
        suiteEnv.push_back(std::make_unique<ScopedEnv>("WINEDLLOVERRIDES", QStringLiteral("mscoree,mshtml=")));
        suiteEnv.push_back(std::make_unique<ScopedEnv>("WINEDEBUG", QStringLiteral("-all")));
        suiteEnv.push_back(std::make_unique<ScopedEnv>(win::WineProgramVariable, QStringLiteral("wine")));
        QProcess boot;
        boot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        boot.start(QStringLiteral("wine"), {QStringLiteral("wineboot"), QStringLiteral("-i")});
        // The registry files are there once Wine's server has ended.
        const bool booted = boot.waitForFinished(300000) && boot.exitCode() == 0 && win::WaitForWineServer(60000);
        ASSERT_TRUE(booted && QFileInfo::exists(prefix + QStringLiteral("/system.reg")))
            << "wineboot could not make a prefix in " << prefix.toStdString();
    }
    static void TearDownTestSuite() {
        if (suiteDir) QProcess::execute(win::WineServerProgram(), {QStringLiteral("-k")});
        suiteEnv.clear();
        suiteDir.reset();
    }

    void SetUp() override {
        if (skipWhy) GTEST_SKIP() << skipWhy;
        ASSERT_TRUE(tmp.isValid());
        home = tmp.filePath(QStringLiteral("Mirlet/Kurulum"));
        ASSERT_TRUE(QDir().mkpath(home));
        log = tmp.filePath(QStringLiteral("setup.log"));
        products = tmp.filePath(QStringLiteral("products.txt"));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_HOME", home));
        env.push_back(std::make_unique<ScopedEnv>(win::RegistryPathVariable, std::nullopt));
        env.push_back(std::make_unique<ScopedEnv>(win::DriveMapVariable, std::nullopt));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_COUNTER_SITE", panel.Url(QStringLiteral("/sayac"))));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_HTTP_TIMEOUT_MS", QStringLiteral("5000")));
        env.push_back(std::make_unique<ScopedEnv>("FAKESETUP_LOG", log));
        env.push_back(std::make_unique<ScopedEnv>("FAKESETUP_PRODUCTS", products));
        WriteBytes(home + QStringLiteral("/settings.ini"),
                   "[RyStored]\r\nINSTALLTYPE=2\r\nSURUCU=C\r\nKPIP=127.0.0.1\r\n"
                   "KPGUNCELLEMEPORT=" +
                       QByteArray::number(panel.Port()) + "\r\n");
        previousBox = vcl::SetMessageBoxFunc([this](const QString& text, const QString&, unsigned) {
            messages << text;
            return vcl::IDOK;
        });
    }
    void TearDown() override {
        form.reset();
        ProgramListesiBirak();
        if (previousBox) vcl::SetMessageBoxFunc(previousBox);
    }

    void Open() {
        form = std::make_unique<TAnaFormF>();
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->sScrollBox1->Visible() || !form->isVisible(); }, 60000));
        ASSERT_TRUE(form->sScrollBox1->Visible()) << messages.join(u'|').toStdString();
    }
    TAppPanel* Row(const char* key) const { return ProgramListesi()->Panel(ProgramListesi()->Find(key)); }
    QStringList LogLines() const { return QString::fromUtf8(FileBytes(log)).split(u'\n', Qt::SkipEmptyParts); }
    static QString Line(const char* setup, const QStringList& args) { return (QStringList(setup) + args).join(u'\t'); }
    static QString DriveC() { return win::WinePrefix() + QStringLiteral("/drive_c"); }

    static inline const char* skipWhy = nullptr;
    static inline std::unique_ptr<QTemporaryDir> suiteDir;
    static inline std::vector<std::unique_ptr<ScopedEnv>> suiteEnv;
    QTemporaryDir tmp;
    QString home, log, products;
    HttpTestServer panel;
    std::vector<std::unique_ptr<ScopedEnv>> env;
    QStringList messages;
    vcl::TMessageBoxFunc previousBox;
    std::unique_ptr<TAnaFormF> form;
};

} // namespace

// A client installs Vuvuva from a Windows setup run through Wine; Mutfak's Windows setup fails with 3; Personel's
// setup is a program of this machine and runs as one. Afterwards the rows show what the prefix's registry says.
TEST_F(WineRoad, WindowsSetupsRunThroughWineAndTheRowsReadThePrefix) {
    const QByteArray windowsSetup = FileBytes(QStringLiteral(MIRLET_WINSETUP_PATH));
    const QByteArray linuxSetup = FileBytes(QStringLiteral(FAKESETUP_PATH));
    ASSERT_TRUE(windowsSetup.startsWith("MZ"));
    ASSERT_FALSE(linuxSetup.startsWith("MZ"));
    panel.Route(
        "/setupfiles.json",
        Reply::Ok(R"({"mar9setup": "9.02.05", "mck9setup": "9.02.05", "mpr9setup": "9.02.05"})", "application/json"));
    panel.Route("/mar9setup.exe", Reply::Ok(windowsSetup));
    panel.Route("/mck9setup.exe", Reply::Ok(windowsSetup));
    panel.Route("/mpr9setup.exe", Reply::Ok(linuxSetup));
    WriteBytes(products, "mar9setup.exe|Vuvuva|mticari9.exe|KORVENTA Mirlet Vuvuva 9_is1|9.02.05|ok\n"
                         "mck9setup.exe|Mutfak|mmutfak9.exe|KORVENTA Mirlet Mutfak 9_is1|9.02.05|fail\n");
    Open();
    EXPECT_EQ(ProgramListesi()->PanelKodlari(), QStringList({"MAR9", "MCK9", "MPR9"}));
    for (const char* key : {"MAR9", "MCK9", "MPR9"}) {
        EXPECT_EQ(Row(key)->LabelInstalled->Caption(), QStringLiteral("Yüklü Değil")) << key;
        EXPECT_TRUE(Row(key)->CheckProcess->Checked()) << key;
    }
    form->ButtonIslem->Click();

    EXPECT_EQ(LogLines(),
              QStringList({Line("mar9setup.exe", {"/RUN=false", kDir}), Line("mck9setup.exe", {"/RUN=false", kDir}),
                           Line("mpr9setup.exe", {"/RUN=false", kDir})}));
    EXPECT_EQ(messages, QStringList({"Kurulum programı hata ile sonlandı. (3)\r\nMirlet Mutfak"}));
    // The prefix's registry after the setup ended: the row shows it and is up to date.
    TAppPanel* mar = Row("MAR9");
    EXPECT_EQ(mar->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
    EXPECT_FALSE(mar->CheckProcess->Visible());
    EXPECT_EQ(mar->ResimIndeksi(), 0);
    const QString exe = DriveC() + QStringLiteral("/KORVENTA/Mirlet9/Vuvuva/mticari9.exe");
    EXPECT_TRUE(QFileInfo(exe).isFile());
    EXPECT_EQ(core::TUtils::ExeVersion(QStringLiteral("C:\\KORVENTA\\Mirlet9\\Vuvuva\\mticari9.exe"),
                                       QStringLiteral("ProductVersion")),
              QStringLiteral("9.02.05"));
    EXPECT_EQ(core::TUtils::ExeVersionRegistry(QStringLiteral("KORVENTA Mirlet Vuvuva 9_is1")),
              QStringLiteral("9.02.05"));
    EXPECT_FALSE(core::TUtils::FireBirdIsInstall());
    // The failing setup installed nothing; the machine's own program ran as before, without Wine.
    EXPECT_EQ(Row("MCK9")->LabelInstalled->Caption(), QStringLiteral("Bilinmiyor..."));
    EXPECT_FALSE(QFileInfo::exists(DriveC() + QStringLiteral("/KORVENTA/Mirlet9/Mutfak")));
    // The drives are the prefix's: C is its drive_c, Z the machine's root.
    const win::DriveMap drives = win::DriveMap::FromEnvironment();
    EXPECT_TRUE(drives.Letters().contains(QStringLiteral("C")));
    EXPECT_EQ(drives.Root(u'C'), DriveC());

    // Switching download-only on and off leaves the installed row as it is.
    form->CheckBoxDownload->SetChecked(true);
    form->CheckBoxDownload->SetChecked(false);
    EXPECT_EQ(mar->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
    EXPECT_FALSE(mar->CheckProcess->Visible());

    // A new list finds the product through the prefix's registry, in the version of its program's resource.
    form.reset();
    ProgramListesiBirak();
    messages.clear();
    Open();
    EXPECT_EQ(Row("MAR9")->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
    EXPECT_FALSE(Row("MAR9")->CheckProcess->Checked());
    EXPECT_EQ(ProgramListesi()->Find("MAR9")->AppExeName(),
              QStringLiteral("C:\\KORVENTA\\Mirlet9\\Vuvuva\\mticari9.exe"));
}
