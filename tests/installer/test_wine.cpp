// The installer's road through Wine: a client whose Control Panel server offers Windows setups (winsetup.exe,
// 32-bit as the family's setups are, and its 64-bit twin winsetup64.exe, built with the MinGW-w64 cross
// compilers) runs them through wine in a 64-bit prefix made for this test program in a temporary folder; the
// registry is the prefix's, the drives are its dosdevices. All cases share the prefix (making one costs Wine
// tens of seconds), so they are one suite.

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

#include <iostream>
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
        // Without Wine's 32-bit part, or on a kernel that runs no 32-bit programs, only the 64-bit setup runs:
        // the rows of the 32-bit setups take the 64-bit one.
        if (!win::Wine32BitRuns())
            std::cout << "[ NOTE     ] this machine runs no 32-bit programs through Wine: the 32-bit setups' rows "
                         "take the 64-bit setup\n";
        suiteDir = std::make_unique<QTemporaryDir>();
        const QString prefix = suiteDir->filePath(QStringLiteral("prefix"));
        suiteEnv.push_back(std::make_unique<ScopedEnv>(win::WinePrefixVariable, prefix));
        suiteEnv.push_back(std::make_unique<ScopedEnv>("WINEDLLOVERRIDES", QStringLiteral("mscoree,mshtml=")));
        suiteEnv.push_back(std::make_unique<ScopedEnv>("WINEDEBUG", QStringLiteral("-all")));
        suiteEnv.push_back(std::make_unique<ScopedEnv>(win::WineProgramVariable, QStringLiteral("wine")));
        suiteEnv.push_back(std::make_unique<ScopedEnv>("WINEARCH", QStringLiteral("win64")));
        QProcess boot;
        boot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        boot.start(win::WineRunner(), {QStringLiteral("wineboot"), QStringLiteral("-i")});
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

// A client installs Vuvuva from a 32-bit Windows setup and Konak from a 64-bit one, both run through Wine;
// Mutfak's 32-bit setup fails with 3; Personel's setup is a program of this machine and runs as one. Afterwards
// the rows show what the prefix's registry says: both setups wrote their entries in the 32-bit view, which the
// 64-bit prefix keeps under Wow6432Node.
TEST_F(WineRoad, WindowsSetupsRunThroughWineAndTheRowsReadThePrefix) {
    const QByteArray setup32 = FileBytes(QStringLiteral(MIRLET_WINSETUP_DIR "/winsetup.exe"));
    const QByteArray setup64 = FileBytes(QStringLiteral(MIRLET_WINSETUP_DIR "/winsetup64.exe"));
    const QByteArray linuxSetup = FileBytes(QStringLiteral(FAKESETUP_PATH));
    ASSERT_TRUE(setup32.startsWith("MZ") && setup64.startsWith("MZ"));
    ASSERT_FALSE(linuxSetup.startsWith("MZ"));
    panel.Route("/setupfiles.json",
                Reply::Ok(R"({"mar9setup": "9.02.05", "mck9setup": "9.02.05", "mpr9setup": "9.02.05",)"
                          R"( "mkn9setup": "9.02.05"})",
                          "application/json"));
    const bool runs32 = win::Wine32BitRuns();
    const QByteArray& setupOf32 = runs32 ? setup32 : setup64;
    panel.Route("/mar9setup.exe", Reply::Ok(setupOf32));
    panel.Route("/mck9setup.exe", Reply::Ok(setupOf32));
    panel.Route("/mpr9setup.exe", Reply::Ok(linuxSetup));
    panel.Route("/mkn9setup.exe", Reply::Ok(setup64));
    WriteBytes(products, "mar9setup.exe|Vuvuva|mticari9.exe|KORVENTA Mirlet Vuvuva 9_is1|9.02.05|ok\n"
                         "mck9setup.exe|Mutfak|mmutfak9.exe|KORVENTA Mirlet Mutfak 9_is1|9.02.05|fail\n"
                         "mkn9setup.exe|Konak|mkonak9.exe|KORVENTA Mirlet Konak 9_is1|9.02.05|ok\n");
    Open();
    EXPECT_EQ(ProgramListesi()->PanelKodlari(), QStringList({"MAR9", "MCK9", "MPR9", "MKN9"}));
    for (const char* key : {"MAR9", "MCK9", "MPR9", "MKN9"}) {
        EXPECT_EQ(Row(key)->LabelInstalled->Caption(), QStringLiteral("Yüklü Değil")) << key;
        EXPECT_TRUE(Row(key)->CheckProcess->Checked()) << key;
    }
    form->ButtonIslem->Click();

    EXPECT_EQ(LogLines(),
              QStringList({Line("mar9setup.exe", {"/RUN=false", kDir}), Line("mck9setup.exe", {"/RUN=false", kDir}),
                           Line("mpr9setup.exe", {"/RUN=false", kDir}), Line("mkn9setup.exe", {"/RUN=false", kDir})}));
    EXPECT_EQ(messages, QStringList({"Kurulum programı hata ile sonlandı. (3)\r\nMirlet Mutfak"}));
    // The prefix's registry after the setups ended: the rows show it and are up to date. The installed programs
    // are the setups' own kind (winprog.exe, PE32, from the 32-bit setup; winprog64.exe, PE32+, from the 64-bit
    // one); both version stamps read.
    const struct {
        const char* key;
        const char* folder;
        const char* exe;
        const char* entry;
        const char* program;
    } installed[] = {
        {"MAR9", "Vuvuva", "mticari9.exe", "KORVENTA Mirlet Vuvuva 9_is1", runs32 ? "winprog.exe" : "winprog64.exe"},
        {"MKN9", "Konak", "mkonak9.exe", "KORVENTA Mirlet Konak 9_is1", "winprog64.exe"},
    };
    const QByteArray systemReg = FileBytes(win::WinePrefix() + QStringLiteral("/system.reg"));
    for (const auto& p : installed) {
        SCOPED_TRACE(p.key);
        TAppPanel* row = Row(p.key);
        EXPECT_EQ(row->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
        EXPECT_FALSE(row->CheckProcess->Visible());
        EXPECT_EQ(row->ResimIndeksi(), 0);
        const QString windowsExe = QStringLiteral("C:\\KORVENTA\\Mirlet9\\%1\\%2").arg(p.folder, p.exe);
        EXPECT_EQ(FileBytes(win::LocalPath(windowsExe)),
                  FileBytes(QStringLiteral(MIRLET_WINSETUP_DIR "/") + QLatin1String(p.program)));
        EXPECT_EQ(core::TUtils::ExeVersion(windowsExe, QStringLiteral("ProductVersion")), QStringLiteral("9.02.05"));
        EXPECT_EQ(core::TUtils::ExeVersionRegistry(QLatin1String(p.entry)), QStringLiteral("9.02.05"));
        EXPECT_EQ(ProgramListesi()->Find(p.key)->AppExeName(), windowsExe);
        // Wine itself wrote the entry under Wow6432Node; the 64-bit view of the same path does not have it.
        const QByteArray wowKey =
            "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\" +
            QByteArray(p.entry) + "]";
        EXPECT_TRUE(systemReg.contains(wowKey)) << wowKey.constData();
        const QString path =
            QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + QLatin1String(p.entry);
        for (const quint32 view : {win::KEY_WOW64_32KEY, win::KEY_WOW64_64KEY}) {
            win::TRegistry reg(win::KEY_READ | view);
            reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
            EXPECT_EQ(reg.OpenKeyReadOnly(path), view == win::KEY_WOW64_32KEY) << view;
        }
    }
    EXPECT_FALSE(core::TUtils::FireBirdIsInstall());
    // The failing setup installed nothing; the machine's own program ran as before, without Wine.
    EXPECT_EQ(Row("MCK9")->LabelInstalled->Caption(), QStringLiteral("Bilinmiyor..."));
    EXPECT_FALSE(QFileInfo::exists(DriveC() + QStringLiteral("/KORVENTA/Mirlet9/Mutfak")));
    // The drives are the prefix's: C is its drive_c, Z the machine's root.
    const win::DriveMap drives = win::DriveMap::FromEnvironment();
    EXPECT_TRUE(drives.Letters().contains(QStringLiteral("C")));
    EXPECT_EQ(drives.Root(u'C'), DriveC());

    // Switching download-only on and off leaves the installed row as it is.
    TAppPanel* mar = Row("MAR9");
    form->CheckBoxDownload->SetChecked(true);
    form->CheckBoxDownload->SetChecked(false);
    EXPECT_EQ(mar->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
    EXPECT_FALSE(mar->CheckProcess->Visible());

    // A new list finds the products through the prefix's registry, in the version of their programs' resources.
    form.reset();
    ProgramListesiBirak();
    messages.clear();
    Open();
    for (const auto& p : installed) {
        EXPECT_EQ(Row(p.key)->LabelInstalled->Caption(), QStringLiteral("9.02.05")) << p.key;
        EXPECT_FALSE(Row(p.key)->CheckProcess->Checked()) << p.key;
    }
    EXPECT_EQ(ProgramListesi()->Find("MAR9")->AppExeName(),
              QStringLiteral("C:\\KORVENTA\\Mirlet9\\Vuvuva\\mticari9.exe"));
}
