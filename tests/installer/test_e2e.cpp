// The installer from the main window on: a temp program folder, a registry store and a drive map, the customer
// web service (HTTPS, test CA), a Control Panel server and a setup server (HTTP), and fakesetup standing in
// for the products' setups.

#include "InstallerFixture.h"
#include "controls/sSkinManagerRY.h"

#include "core/HelperRy.h"
#include "general/RyGenelU.h"
#include "installer/AnaFormU.h"
#include "installer/Installer.h"
#include "installer/K_KontrolPanelBilgiU.h"
#include "installer/K_KurulumTipU.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Process.h"
#include "platform/win/Shell.h"
#include "support/FullDisk.h"
#include "support/http/FakeMirletApi.h"
#include "support/http/HttpTestServer.h"
#include "support/http/TestCa.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <zip.h>

using namespace installer;
using testhttp::FakeMirletApi;
using testhttp::HttpTestServer;
using testhttp::Reply;

namespace {

const char Dir[] = "/DIR=C:\\KORVENTA\\Mirlet9";

// A zip holding one file.
QByteArray Zip(const QString& dir, const char* entry, const QByteArray& data) {
    const QString path = dir + QStringLiteral("/made.zip");
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return QByteArray();
    zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    zip_file_add(z, entry, src, ZIP_FL_OVERWRITE);
    zip_close(z);
    return FileBytes(path);
}

// A click of the user at `at` in `w` (its middle by default): it goes to the window and lands on what the window
// shows there, so a hidden control takes none and a disabled one ignores it.
void UserClick(QWidget* w, QPoint at = QPoint(-1, -1)) {
    QWidget* top = w->window();
    if (at.x() < 0) at = w->rect().center();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
}

// The left end of a check box, where its box is drawn.
QPoint BoxOf(const QWidget* w) {
    return QPoint(7, w->height() / 2);
}

// Runs `fn` once the event loop is idle and `ready` holds (checked every 20 ms).
void When(std::function<bool()> ready, std::function<void()> fn) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, fn] {
        if (!ready()) return;
        timer->stop();
        timer->deleteLater();
        fn();
    });
    timer->start();
}

class E2E : public InstallerMachine {
protected:
    static void SetUpTestSuite() {
        const auto& certs = testhttp::SharedTestCertificates(QStringLiteral("trusted"));
        ASSERT_TRUE(certs.ok());
        api = std::make_unique<FakeMirletApi>(certs.server, core::KeyStoreValue(1));
    }
    static void TearDownTestSuite() { api.reset(); }

    void SetUp() override {
        InstallerMachine::SetUp();
        // A smaller machine than the shared fixture's: the installer and Vuvuva at 9.02.04, the Control Panel
        // product beside the installer.
        QDir(tmp.filePath(QStringLiteral("Mirlet/Personel"))).removeRecursively();
        QDir(tmp.filePath(QStringLiteral("Mirlet/Tezgah"))).removeRecursively();
        Machine();
        Exe(home + QStringLiteral("/panelsunucu9.exe"), "9.02.04");
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("d"))));

        log = qEnvironmentVariable("FAKESETUP_LOG");
        if (log.isEmpty()) log = tmp.filePath(QStringLiteral("setup.log"));
        products = tmp.filePath(QStringLiteral("products.txt"));
        Products("ok", "ok");
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_DRIVES", QStringLiteral("C=") + tmp.filePath("c") +
                                                                       QStringLiteral(";D=") + tmp.filePath("d")));
        env.push_back(std::make_unique<ScopedEnv>("FAKESETUP_LOG", log));
        env.push_back(std::make_unique<ScopedEnv>("FAKESETUP_PRODUCTS", products));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_CA_FILE",
                                                  testhttp::SharedTestCertificates(QStringLiteral("trusted")).caFile));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_API_HOST", api->Host()));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_API_TIMEOUT_MS", QStringLiteral("5000")));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_HTTP_TIMEOUT_MS", QStringLiteral("5000")));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_COUNTER_SITE", setups.Url(QStringLiteral("/sayac"))));

        fake = FileBytes(QStringLiteral(FAKESETUP_PATH));
        ASSERT_FALSE(fake.isEmpty());
        setups.Route("/mar9setup.exe", Reply::Ok(fake));
        setups.Route("/mck9setup.zip", Reply::Ok(Zip(tmp.path(), "mck9setup.exe", fake)));
        setups.Route("/mev9setup.exe", Reply::Ok(fake));
        Offer("9.02.04", "9.02.05", "/mar9setup.exe", "/mck9setup.zip");
        api->SetMode(FakeMirletApi::Mode::Normal);

        previousBox = vcl::SetMessageBoxFunc([this](const QString& text, const QString&, unsigned) {
            messages << text;
            return vcl::IDOK;
        });
        previousDir = vcl::SetSelectDirectoryFunc([this](const QString&, const QString&, QString& dir) {
            dir = downloadTo;
            return !dir.isEmpty();
        });
    }
    void TearDown() override {
        form.reset();
        ProgramListesiBirak();
        vcl::SetMessageBoxFunc(previousBox);
        vcl::SetSelectDirectoryFunc(previousDir);
    }

    // The family's folder and the registry as before any setup ran.
    void Machine() {
        QDir(tmp.filePath(QStringLiteral("c"))).removeRecursively();
        QFile::remove(registry);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRLET_TEST_DATA "/e2e.reg"), registry));
        QFile::setPermissions(registry, QFile::ReadOwner | QFile::WriteOwner);
        Exe(family + QStringLiteral("/Kurulum/runa9.exe"));
        Exe(family + QStringLiteral("/Vuvuva/mticari9.exe"));
    }

    // The scenarios of the two products' setups.
    void Products(const char* mar, const char* mck) {
        WriteBytes(products, QByteArray("mar9setup.exe|Vuvuva|mticari9.exe|KORVENTA Mirlet Vuvuva 9_is1|9.02.05|") +
                                 mar + "\nmck9setup.exe|Mutfak|mmutfak9.exe|KORVENTA Mirlet Mutfak 9_is1|9.02.05|" +
                                 mck + "\n");
    }

    // The web service's versions: the installer's own, and Vuvuva and Mutfak with their setup paths.
    void Offer(const char* own, const char* newest, const char* marPath, const char* mckPath) {
        auto item = [](const char* code, const char* version, const QString& url) {
            return QJsonObject{{"PROG_KODU", code}, {"VERSIYON", version}, {"DOWNLOAD_URL", url}};
        };
        api->SetData(QJsonArray{item("MEV9", own, setups.Url(QStringLiteral("/mev9setup.exe"))),
                                item("MUV9", "9.02.04", QString()),
                                item("MAR9", newest, setups.Url(QString::fromLatin1(marPath))),
                                item("MCK9", newest, setups.Url(QString::fromLatin1(mckPath)))});
    }

    void Settings(const QByteArray& lines) {
        WriteBytes(home + QStringLiteral("/settings.ini"), "[RyStored]\r\n" + lines);
    }

    // Opens the main window and waits until the rows are there.
    void Open() {
        form = std::make_unique<TAnaFormF>();
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->sScrollBox1->Visible() || !form->isVisible(); }, 30000));
        ASSERT_TRUE(form->sScrollBox1->Visible()) << messages.join(u'|').toStdString();
    }

    TAppPanel* Row(const char* key) const { return ProgramListesi()->Panel(ProgramListesi()->Find(key)); }

    QStringList LogLines() const {
        const QString text = QString::fromUtf8(FileBytes(log));
        return text.split(u'\n', Qt::SkipEmptyParts);
    }

    QStringList CounterRequests() const {
        QStringList out;
        for (const auto& r : setups.Requests())
            if (r.path.startsWith("/sayac")) out << QString::fromUtf8(r.path);
        return out;
    }

    static QString Line(const char* setup, QStringList args) { return (QStringList(setup) + args).join(u'\t'); }
    QString Temp() const { return home + QStringLiteral("/Temp"); }

    static inline std::unique_ptr<FakeMirletApi> api;
    HttpTestServer setups;
    QByteArray fake;
    QString log, products, downloadTo;
    QStringList messages;
    vcl::TMessageBoxFunc previousBox;
    vcl::TSelectDirectoryFunc previousDir;
    std::unique_ptr<TAnaFormF> form;
};

TEST_F(E2E, FirstStartChoosesTypeAndDriveAndWritesTheSettings) {
    ASSERT_FALSE(QFileInfo::exists(home + QStringLiteral("/settings.ini")));
    bool asked = false;
    When([] { return qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget()) != nullptr; },
         [&] {
             auto* tip = qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget());
             asked = true;
             tip->JvDriveCombo1->SetDrive(QStringLiteral("D"));
             tip->sButton1->Click();
         });
    Open();
    EXPECT_TRUE(asked);
    const QString ini = QString::fromUtf8(FileBytes(home + QStringLiteral("/settings.ini")));
    EXPECT_TRUE(ini.contains(QLatin1String("INSTALLTYPE=1"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QLatin1String("SURUCU=D"))) << ini.toStdString();
    EXPECT_EQ(form->Caption(), QStringLiteral("KORVENTA Mirlet Kurulum s9.02.04"));
    EXPECT_EQ(form->ButtonInstallType->Caption(), QStringLiteral("Sunucu Kurulumu"));
    EXPECT_TRUE(form->ButtonInstallType->Visible());
    // The window's skin manager reads its per-computer settings from the user's INI folder; none yet: no skin.
    auto* skins = dynamic_cast<controls::TsSkinManagerRY*>(form->FindComponent(QStringLiteral("sSkinManager1")));
    ASSERT_NE(skins, nullptr);
    EXPECT_FALSE(skins->IniDizini().isEmpty());
    EXPECT_FALSE(skins->Active());
}

TEST_F(E2E, CancellingTheFirstChoiceClosesWithoutSettings) {
    When([] { return qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget()) != nullptr; },
         [] { qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget())->sButton4->Click(); });
    form = std::make_unique<TAnaFormF>();
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/settings.ini")));
}

TEST_F(E2E, AServerRunInstallsAPlainAndAZipSetup) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    // Vuvuva is behind and ticked; Mutfak is not installed and the user ticks it.
    ASSERT_TRUE(Row("MAR9")->CheckProcess->Checked());
    ASSERT_FALSE(Row("MCK9")->CheckProcess->Checked());
    Row("MCK9")->CheckProcess->SetChecked(true);
    form->CheckBoxHizli->SetChecked(true);
    // Something left in Temp by an earlier run goes with the plain setup's folder.
    WriteBytes(Temp() + QStringLiteral("/old.txt"), "x");

    bool disabledDuringRun = false;
    When([&] { return form->ButtonIslem->Tag() == 2; },
         [&] {
             disabledDuringRun = !form->ButtonInstallType->isEnabled() && !form->ButtonYardim->isEnabled() &&
                                 form->ButtonIslem->Caption() == QStringLiteral("İptal Et");
         });
    form->ButtonIslem->Click();

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_EQ(LogLines(), QStringList({Line("mar9setup.exe", {"/RUN=false", "/NOCANCEL", "/SILENT", Dir}),
                                       Line("mck9setup.exe", {"/RUN=false", "/NOCANCEL", "/SILENT", Dir})}));
    EXPECT_EQ(CounterRequests(), QStringList({"/sayac/module/api/programapi/runcounter?prog_kodu=MAR9",
                                              "/sayac/module/api/programapi/runcounter?prog_kodu=MCK9"}));
    // Rows read again from the registry.
    for (const char* key : {"MAR9", "MCK9"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Row(key)->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
        EXPECT_FALSE(Row(key)->CheckProcess->Visible());
        EXPECT_FALSE(Row(key)->CheckProcess->Checked());
        EXPECT_FALSE(Row(key)->AProgres->isVisible());
    }
    EXPECT_TRUE(QFileInfo::exists(family + QStringLiteral("/Mutfak/mmutfak9.exe")));
    EXPECT_EQ(core::TUtils::ExeVersion(family + QStringLiteral("/Mutfak/mmutfak9.exe"), "ProductVersion"),
              QStringLiteral("9.02.05"));
    // The plain setup took Temp with it; the zip stays, its unpacking folder goes.
    EXPECT_EQ(QDir(Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"mck9setup.zip"}));
    EXPECT_EQ(form->ButtonIslem->Caption(), QStringLiteral("İşleme Başla"));
    EXPECT_EQ(form->ButtonIslem->Tag(), 1);
    EXPECT_TRUE(form->ButtonInstallType->isEnabled());

    // A second run finds nothing to do.
    messages.clear();
    form->ButtonIslem->Click();
    EXPECT_EQ(messages, QStringList({"Yapılacak herhangi bir yükleme veya güncelleme işlemi bulunamadı."}));
}

namespace {

// The skin sections a row is painted with, in order (a section once per stretch of paints).
class SectionsPainted : public QObject {
public:
    explicit SectionsPainted(vcl::TPanel* row) : m_row(row) { row->installEventFilter(this); }
    QStringList seen;
    // What was painted from the first paint in another section than `own` until the row was painted in `own` again.
    QStringList Run(const QString& own) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty() && seen.last() == own; }));
        QStringList run = seen;
        if (!run.isEmpty() && run.first() == own) run.removeFirst();
        return run;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_row && event->type() == QEvent::Paint &&
            (seen.isEmpty() || seen.last() != m_row->SkinSection()))
            seen << m_row->SkinSection();
        return false;
    }

private:
    vcl::TPanel* m_row;
};

} // namespace

// A row takes the skin section "DRAGBAR" while its setup downloads and "SELECTION" while it installs, and drops it
// afterwards; in download-only mode only "DRAGBAR". Each as the row is painted, then the row as it was.
TEST_F(E2E, TheWorkingRowTakesTheSkinSectionsOfItsSteps) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    TAppPanel* row = Row("MAR9");
    ASSERT_TRUE(row->CheckProcess->Checked());
    const QString own = row->SkinSection();
    {
        SectionsPainted painted(row);
        UserClick(form->ButtonIslem);
        EXPECT_EQ(painted.Run(own), QStringList({"DRAGBAR", "SELECTION", own}));
    }
    EXPECT_EQ(LogLines().size(), 1);

    // Download only: the installed product's row ticked to be downloaded again.
    downloadTo = tmp.filePath(QStringLiteral("indir"));
    ASSERT_TRUE(QDir().mkpath(downloadTo));
    form->CheckBoxDownload->SetChecked(true);
    row->CheckProcess->SetChecked(true);
    SectionsPainted painted(row);
    UserClick(form->ButtonIslem);
    EXPECT_EQ(messages, QStringList({"İndirme işlemi tamamlandı."}));
    EXPECT_EQ(painted.Run(own), QStringList({"DRAGBAR", own}));
}

// A product installed by the run keeps its installed version and its state when download-only mode is switched
// on and off (the row is drawn again from what the product knows).
TEST_F(E2E, AnInstalledRowKeepsItsStateWhenDownloadOnlyIsSwitched) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    Row("MAR9")->CheckProcess->SetChecked(false);
    Row("MCK9")->CheckProcess->SetChecked(true);
    form->ButtonIslem->Click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    TAppPanel* mck = Row("MCK9");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "after the run" : "after download-only on and off");
        EXPECT_EQ(mck->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
        EXPECT_FALSE(mck->CheckProcess->Visible());
        EXPECT_EQ(mck->ResimIndeksi(), 0);
        form->CheckBoxDownload->SetChecked(true);
        EXPECT_EQ(mck->CheckProcess->Caption(), QStringLiteral("İndir"));
        form->CheckBoxDownload->SetChecked(false);
    }
    EXPECT_EQ(ProgramListesi()->Find("MCK9")->AppExeName(),
              QStringLiteral("C:\\KORVENTA\\Mirlet9\\Mutfak\\mmutfak9.exe"));
}

TEST_F(E2E, ALanguageFileBesideTheProgramGivesAnEnglishWindow) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(MIRLET_TEST_DATA "/installer_en.lng"), home + QStringLiteral("/language.lng")));
    Open();
    EXPECT_EQ(form->ButtonInstallType->Caption(), QStringLiteral("Server Installation"));
    EXPECT_EQ(form->ButtonIslem->Caption(), QStringLiteral("Start"));

    // Only products with an English title get a row, and the row shows that title.
    TInstallerList* list = ProgramListesi();
    const QStringList listed = list->PanelKodlari();
    EXPECT_EQ(listed,
              QStringList({"MEV9", "MUV9", "MAR9", "MCK9", "MPR9", "MKN9", "MTZ9", "MTN9", "MMS9", "MNL9", "MKP9"}));
    for (const QString& key : list->LastList) {
        SCOPED_TRACE(key.toStdString());
        TAppInfo* app = list->Find(key);
        ASSERT_TRUE(app);
        TAppPanel* row = list->Panel(app);
        EXPECT_EQ(row != nullptr, listed.contains(key));
        if (!row) {
            EXPECT_TRUE(app->AppNameENG.isEmpty());
            continue;
        }
        ASSERT_FALSE(app->AppNameENG.isEmpty());
        EXPECT_EQ(row->LabelProgramAdi->Caption(), app->AppNameENG);
    }
    EXPECT_FALSE(Row("MHS9"));
    EXPECT_EQ(Row("MPR9")->LabelProgramAdi->Caption(), QStringLiteral("Mirlet Staff"));
    EXPECT_EQ(Row("MKP9")->LabelProgramAdi->Caption(), QStringLiteral("Mirlet Bridge"));

    // Row texts go through the same file; the news link is the English page.
    EXPECT_EQ(Row("MCK9")->LabelInstalled->Caption(), QStringLiteral("Not Installed"));
    EXPECT_EQ(Row("MCK9")->CheckProcess->Caption(), QStringLiteral("Install"));
    TAppPanel* mar = Row("MAR9");
    EXPECT_EQ(mar->CheckProcess->Caption(), QStringLiteral("Update"));
    EXPECT_EQ(mar->LabelGuncel->Caption(), QStringLiteral("Updates made"));
    EXPECT_EQ(mar->GuncelAdresi(), QStringLiteral("https://site.test/media-center/program-news.php?detay=MAR9"));
}

TEST_F(E2E, AClientInstallsFromTheControlPanelServer) {
    HttpTestServer panel;
    panel.Route("/setupfiles.json", Reply::Ok(R"({"mar9setup": "9.02.05"})", "application/json"));
    panel.Route("/mar9setup.exe", Reply::Ok(fake));
    Settings("INSTALLTYPE=2\r\nSURUCU=C\r\nKPIP=127.0.0.1\r\nKPGUNCELLEMEPORT=" + QByteArray::number(panel.Port()) +
             "\r\n");
    Open();
    EXPECT_EQ(ProgramListesi()->PanelKodlari(), QStringList({"MAR9"}));
    ASSERT_TRUE(Row("MAR9")->CheckProcess->Checked());
    form->ButtonIslem->Click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(LogLines(), QStringList({Line("mar9setup.exe", {"/RUN=false", Dir})}));
    EXPECT_EQ(Row("MAR9")->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
    EXPECT_EQ(CounterRequests(), QStringList({"/sayac/module/api/programapi/runcounter?prog_kodu=MAR9"}));
}

TEST_F(E2E, DownloadOnlyCopiesWithoutReplacing) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    downloadTo = tmp.filePath(QStringLiteral("indir"));
    WriteBytes(downloadTo + QStringLiteral("/mar9setup.exe"), "kept");
    form->CheckBoxDownload->SetChecked(true);
    EXPECT_EQ(Row("MAR9")->CheckProcess->Caption(), QStringLiteral("İndir"));
    Row("MAR9")->CheckProcess->SetChecked(true);
    Row("MCK9")->CheckProcess->SetChecked(true);
    form->ButtonIslem->Click();
    EXPECT_EQ(messages, QStringList({"İndirme işlemi tamamlandı."}));
    EXPECT_EQ(FileBytes(downloadTo + QStringLiteral("/mar9setup.exe")), QByteArray("kept"));
    EXPECT_EQ(FileBytes(downloadTo + QStringLiteral("/mck9setup.zip")),
              FileBytes(Temp() + QStringLiteral("/mck9setup.zip")));
    EXPECT_TRUE(LogLines().isEmpty());
    // Nothing is deleted in this mode.
    EXPECT_TRUE(QFileInfo::exists(Temp() + QStringLiteral("/mar9setup.exe")));
}

// A copy that fails (a full disk, a file-size limit) is told with the setups not copied and why, and leaves no
// part of a file behind; the others are copied.
TEST_F(E2E, DownloadOnlyTellsWhichSetupsWereNotCopied) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    form->CheckBoxDownload->SetChecked(true);
    // Both setups are at hand already: nothing is downloaded while the writes are limited.
    const QByteArray big = testhttp::Pattern(0, 200 * 1024), small = testhttp::Pattern(0, 1024);
    const auto atHand = [&] {
        WriteBytes(Temp() + QStringLiteral("/mar9setup.exe"), big);
        WriteBytes(Temp() + QStringLiteral("/mck9setup.zip"), small);
    };
    const auto run = [&] {
        messages.clear();
        Row("MAR9")->CheckProcess->SetChecked(true);
        Row("MCK9")->CheckProcess->SetChecked(true);
        form->ButtonIslem->Click();
    };
    const auto leftOver = [&] { return QDir(downloadTo).entryList(QDir::Files | QDir::Hidden | QDir::System); };

    // The file-size limit stops the big setup only.
    atHand();
    downloadTo = tmp.filePath(QStringLiteral("sinirli"));
    ASSERT_TRUE(QDir().mkpath(downloadTo));
    {
        const ScopedWriteLimit limit(64 * 1024);
        run();
    }
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Şu kurulum dosyaları indirme klasörüne kopyalanamadı:\r\n"
                                          "mar9setup.exe: Dosya izin verilen boyutu aşıyor.\r\n"
                                          "Klasör: ") +
                               downloadTo + u'/');
    EXPECT_EQ(leftOver(), QStringList{"mck9setup.zip"});
    EXPECT_EQ(FileBytes(downloadTo + QStringLiteral("/mck9setup.zip")), small);

    // A full disk stops both: the run did not find "nothing to do".
    FullTmpfs disk;
    if (!disk.Mounted()) GTEST_SKIP() << "no file system can be mounted here";
    downloadTo = disk.Path(QStringLiteral("indir"));
    ASSERT_TRUE(QDir().mkpath(downloadTo));
    disk.Fill();
    run();
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Şu kurulum dosyaları indirme klasörüne kopyalanamadı:\r\n"
                                          "mar9setup.exe: Diskte yer kalmadı.\r\n"
                                          "mck9setup.zip: Diskte yer kalmadı.\r\n"
                                          "Klasör: ") +
                               downloadTo + u'/');
    EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(u' ').toStdString();
}

// Cancel and close during a setup: the running setup ends, the next product is not started.
TEST_F(E2E, CancelOrCloseStopsBeforeTheNextProduct) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "close" : "cancel");
        QFile::remove(log);
        QFile::remove(log + QStringLiteral(".go"));
        Machine();
        Products("wait", "ok");
        Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
        Open();
        Row("MCK9")->CheckProcess->SetChecked(true);
        bool stillOpen = false;
        When([&] { return LogLines().size() == 1; },
             [&] {
                 if (closing)
                     form->close();
                 else
                     form->ButtonIslem->Click();
                 stillOpen = form->isVisible();
                 WriteBytes(log + QStringLiteral(".go"), "");
             });
        form->ButtonIslem->Click();
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(LogLines(), QStringList({Line("mar9setup.exe", {"/RUN=false", Dir})}));
        EXPECT_EQ(Row("MAR9")->LabelInstalled->Caption(), QStringLiteral("9.02.05"));
        EXPECT_FALSE(QFileInfo::exists(family + QStringLiteral("/Mutfak/mmutfak9.exe")));
        EXPECT_EQ(form->ButtonIslem->Tag(), 1);
        if (closing) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 10000));
        }
        form.reset();
    }
}

// While a cancel waits for the running setup, the rows are shown again under the waiting panel, which stays on top.
TEST_F(E2E, TheCancellingPanelStaysAboveTheRows) {
    Products("wait", "ok");
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    QStringList seen;
    When([&] { return LogLines().size() == 1; },
         [&] {
             form->ButtonIslem->Click();
             QCoreApplication::processEvents();
             seen << form->WaitLabel->Caption();
             const QRect panel = form->PanelWait->geometry();
             for (const QPoint& p : {panel.center(), panel.topLeft() + QPoint(5, 5), panel.bottomRight() - QPoint(5, 5),
                                     form->WaitLabel->mapTo(form.get(), form->WaitLabel->rect().center())}) {
                 QWidget* top = form->childAt(p);
                 seen << QString::fromLatin1(
                     top && (top == form->PanelWait || form->PanelWait->isAncestorOf(top)) ? "panel" : "covered");
             }
             seen << QString::fromLatin1(form->sScrollBox1->isVisible() ? "rows" : "no rows");
             // What the window shows there is the panel alone: no row shines through it.
             const QImage shown = form->grab(panel).toImage().convertToFormat(QImage::Format_RGB32);
             const QImage alone = form->PanelWait->grab().toImage().convertToFormat(QImage::Format_RGB32);
             seen << QString::fromLatin1(shown == alone ? "opaque" : "rows show through");
             WriteBytes(log + QStringLiteral(".go"), "");
         });
    form->ButtonIslem->Click();
    EXPECT_EQ(seen, QStringList({"İptal Ediliyor", "panel", "panel", "panel", "panel", "rows", "opaque"}));
}

// While the list loads, nothing starts another load: the installation-type button takes no click until the rows
// are there, so no load runs inside the wait of another and frees the list that one fills.
TEST_F(E2E, NoLoadStartsWhileTheListWaitsForTheServer) {
    HttpTestServer panel;
    panel.Route("/setupfiles.json", Reply::Ok(R"({"mar9setup": "9.02.05"})", "application/json"));
    Settings("INSTALLTYPE=2\r\nSURUCU=C\r\nKPIP=127.0.0.1\r\nKPGUNCELLEMEPORT=" + QByteArray::number(panel.Port()) +
             "\r\n");
    Open();
    ASSERT_TRUE(form->ButtonInstallType->isVisible());
    // From now on the server answers only when it is let go.
    Reply slow = Reply::Ok(R"({"mar9setup": "9.02.05", "mck9setup": "9.02.05"})", "application/json");
    slow.holdAfter = 1;
    panel.Route("/setupfiles.json", slow);
    const auto loads = [&] {
        int n = 0;
        for (const auto& r : panel.Requests())
            n += r.path == "/setupfiles.json";
        return n;
    };

    // Every installation-type form that comes up while the load waits is counted and cancelled.
    int typeFormsDuringLoad = 0;
    bool released = false, buttonUsable = true;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* tip = qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget()); tip && tip->isVisible()) {
            ++typeFormsDuringLoad;
            tip->sButton4->Click();
        }
    });
    When([&] { return loads() == 2 && form->PanelWait->isVisible(); },
         [&] {
             buttonUsable = form->ButtonInstallType->isVisible() && form->ButtonInstallType->isEnabled();
             watch.start();
             UserClick(form->ButtonInstallType);
             QTest::qWait(50);
             watch.stop();
             released = true;
             panel.Release();
         });
    // The user changes the installation type: client again, with the same server.
    When([] { return qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget()) != nullptr; },
         [] { qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget())->sButton2->Click(); });
    When([] { return qobject_cast<TK_KontrolPanelBilgiF*>(QApplication::activeModalWidget()) != nullptr; },
         [] { qobject_cast<TK_KontrolPanelBilgiF*>(QApplication::activeModalWidget())->sButton1->Click(); });
    UserClick(form->ButtonInstallType);
    ASSERT_TRUE(QTest::qWaitFor([&] { return released && form->sScrollBox1->Visible(); }, 30000));

    EXPECT_FALSE(buttonUsable) << "the installation-type button was there to click during the load";
    EXPECT_EQ(typeFormsDuringLoad, 0);
    EXPECT_EQ(loads(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(ProgramListesi()->PanelKodlari(), QStringList({"MAR9", "MCK9"}));
    EXPECT_EQ(form->sScrollBox1->findChildren<TAppPanel*>().size(), 2) << "each row once";
    EXPECT_TRUE(form->ButtonInstallType->isVisible());
    EXPECT_TRUE(form->ButtonInstallType->isEnabled());
}

// The product list follows the download-only box: a change of installation type makes a new list, which takes the
// box's state, so "İşleme Başla" only downloads while the box is ticked.
TEST_F(E2E, TheDownloadOnlyBoxHoldsForTheListOfANewInstallationType) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    downloadTo = tmp.filePath(QStringLiteral("indir"));
    ASSERT_TRUE(QDir().mkpath(downloadTo));
    UserClick(form->CheckBoxDownload, BoxOf(form->CheckBoxDownload));
    ASSERT_TRUE(form->CheckBoxDownload->Checked());
    ASSERT_EQ(Row("MAR9")->CheckProcess->Caption(), QStringLiteral("İndir"));

    // The user makes this computer a server and client: the list is loaded again.
    When([] { return qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget()) != nullptr; },
         [] { qobject_cast<TK_KurulumTipF*>(QApplication::activeModalWidget())->sButton3->Click(); });
    UserClick(form->ButtonInstallType);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ProgramListesi()->Baglam.InstallType == itServerClient && form->sScrollBox1->Visible(); }, 30000));

    EXPECT_TRUE(form->CheckBoxDownload->Checked());
    EXPECT_TRUE(ProgramListesi()->IndirmeModu());
    for (const char* key : {"MAR9", "MCK9"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Row(key)->CheckProcess->Caption(), QStringLiteral("İndir"));
        EXPECT_TRUE(Row(key)->CheckProcess->Visible());
    }
    UserClick(Row("MAR9")->CheckProcess, BoxOf(Row("MAR9")->CheckProcess));
    ASSERT_TRUE(Row("MAR9")->CheckProcess->Checked());
    UserClick(form->ButtonIslem);
    EXPECT_EQ(messages, QStringList({"İndirme işlemi tamamlandı."}));
    EXPECT_TRUE(LogLines().isEmpty()) << "no setup ran: " << LogLines().join(u'|').toStdString();
    EXPECT_EQ(FileBytes(downloadTo + QStringLiteral("/mar9setup.exe")), fake);
}

// One product's failure is reported and the next one is installed all the same.
TEST_F(E2E, AFailedProductIsReportedAndTheLoopGoesOn) {
    const struct {
        const char* name;
        const char* marPath;
        const char* marScenario;
        QByteArray zip; // served as Mutfak's zip; empty: the real one
        QString message;
        bool marInstalled, mckInstalled;
    } cases[] = {
        {"download fails",
         "/nowhere.exe",
         "ok",
         {},
         "Dosya İndirilemedi\r\n" + setups.Url("/nowhere.exe"),
         false,
         true},
        {"setup exits with 3",
         "/mar9setup.exe",
         "fail",
         {},
         "Kurulum programı hata ile sonlandı. (3)\r\nMirlet Vuvuva",
         false,
         true},
        {"damaged zip", "/mar9setup.exe", "ok", "PK\x03\x04 not really a zip",
         "Kur dosyası açılırken hata meydana geldi. Dosya bozulmuş olabilir.", true, false},
        {"zip without a setup", "/mar9setup.exe", "ok", Zip(tmp.path(), "readme.txt", "x"),
         "Kur dosyası açılırken hata meydana geldi. Dosya bozulmuş olabilir.", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Temp()).removeRecursively();
        Machine();
        Products(c.marScenario, "ok");
        Offer("9.02.04", "9.02.05", c.marPath, "/mck9setup.zip");
        setups.Route("/mck9setup.zip", Reply::Ok(c.zip.isEmpty() ? Zip(tmp.path(), "mck9setup.exe", fake) : c.zip));
        Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
        messages.clear();
        Open();
        Row("MCK9")->CheckProcess->SetChecked(true);
        form->ButtonIslem->Click();
        EXPECT_EQ(messages, QStringList({c.message}));
        EXPECT_EQ(Row("MAR9")->LabelInstalled->Caption(), QString::fromLatin1(c.marInstalled ? "9.02.05" : "9.02.04"));
        EXPECT_EQ(QFileInfo::exists(family + QStringLiteral("/Mutfak/mmutfak9.exe")), c.mckInstalled);
        EXPECT_FALSE(QFileInfo::exists(Temp() + QStringLiteral("/setup")));
        form.reset();
    }
}

// A setup that ran and failed is reported once; the run does not also claim there was nothing to do.
TEST_F(E2E, AFailedSetupIsNotNothingToDo) {
    const struct {
        const char* name;
        QByteArray setup; // served as Vuvuva's setup; empty: fakesetup
        const char* scenario;
        QString message;
    } cases[] = {
        {"setup exits with 3", {}, "fail", "Kurulum programı hata ile sonlandı. (3)\r\nMirlet Vuvuva"},
        {"setup cannot start", "not a program", "ok", "Kurulum programı başlatılamadı.\r\nMirlet Vuvuva"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Temp()).removeRecursively();
        Machine();
        Products(c.scenario, "ok");
        setups.Route("/mar9setup.exe", Reply::Ok(c.setup.isEmpty() ? fake : c.setup));
        Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
        messages.clear();
        Open();
        ASSERT_TRUE(Row("MAR9")->CheckProcess->Checked());
        ASSERT_FALSE(Row("MCK9")->CheckProcess->Checked());
        // The report is an information message of the general component: a host's hook sees it.
        QStringList hooked;
        auto* genel = qobject_cast<general::TRyGenelCmp*>(form->InstallerGenelCmp());
        ASSERT_TRUE(genel);
        genel->SetOnMessageHook(
            [&](bool&, general::TRyGenelCmp::TMesajHookType, const QString& text, int&) { hooked << text; });
        form->ButtonIslem->Click();
        EXPECT_EQ(messages, QStringList({c.message}));
        EXPECT_EQ(hooked, QStringList({c.message}));
        form.reset();
    }
}

// An address with a query or a fragment is a zip by its last path component.
TEST_F(E2E, AZipAddressWithAQueryIsUnpacked) {
    const QByteArray zip = Zip(tmp.path(), "mck9setup.exe", fake);
    setups.Route("/mck9setup.zip?v=90205", Reply::Ok(zip));
    Offer("9.02.04", "9.02.05", "/mar9setup.exe", "/mck9setup.zip?v=90205");
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    Row("MAR9")->CheckProcess->SetChecked(false);
    Row("MCK9")->CheckProcess->SetChecked(true);
    form->ButtonIslem->Click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(LogLines(), QStringList({Line("mck9setup.exe", {"/RUN=false", Dir})}));
    EXPECT_TRUE(QFileInfo::exists(family + QStringLiteral("/Mutfak/mmutfak9.exe")));
}

// Run in a child process by SelfUpdateStartsTheSetupAndEnds.
TEST_F(E2E, SelfUpdateChild) {
    if (!qEnvironmentVariableIsSet("E2E_SELF_UPDATE_CHILD")) GTEST_SKIP() << "runs only as a child process";
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Offer("9.02.05", "9.02.05", "/mar9setup.exe", "/mck9setup.zip");
    Open();
    ASSERT_TRUE(Row("MEV9")->CheckProcess->Checked());
    ASSERT_FALSE(Row("MEV9")->CheckProcess->isEnabled());
    // Mutfak comes after the installer's own row: never reached.
    Row("MCK9")->CheckProcess->SetChecked(true);
    form->ButtonIslem->Click();
    ADD_FAILURE() << "the program should have ended";
}

TEST_F(E2E, SelfUpdateStartsTheSetupAndEnds) {
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("E2E_SELF_UPDATE_CHILD"), QStringLiteral("1"));
    e.insert(QStringLiteral("FAKESETUP_LOG"), log);
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=E2E.SelfUpdateChild")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("should have ended"))) << out.toStdString();
    // The setup was started without waiting; it records itself on its own time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LogLines().isEmpty(); }, 30000));
    EXPECT_EQ(LogLines(), QStringList({"mev9setup.exe"}));
}

// ---- the loop's safe forms ----

TEST_F(E2E, TheHeaderPictureOpensTheMakersSiteThroughTheGeneralComponent) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    Open();
    QList<QUrl> opened;
    const win::ShellOpenHandler previous = win::SetShellOpenHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    form->Image2->OnClick(form->Image2);
    win::SetShellOpenHandler(previous);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(WebSitesi())});
}

TEST(InstallLoop, CommandLineSplitsIntoTheSetupArguments) {
    const struct {
        bool quick, firebird;
        const char* drive;
        QStringList args;
    } cases[] = {
        {false, false, "C", {"/RUN=false", "/DIR=C:\\KORVENTA\\Mirlet9"}},
        {true,
         true,
         "C",
         {"/RUN=false", "/NOCANCEL", "/SILENT", "/MERGETASKS=!fbserver", "/DIR=C:\\KORVENTA\\Mirlet9"}},
        {false, true, "D", {"/RUN=false", "/MERGETASKS=!fbserver", "/DIR=D:\\KORVENTA\\Mirlet9"}},
    };
    for (const auto& c : cases) {
        const QString text = KurulumParametreleri(c.quick, c.firebird, QString::fromLatin1(c.drive));
        EXPECT_EQ(win::SplitParameters(text), c.args) << text.toStdString();
    }
    EXPECT_EQ(KurulumParametreleri(true, true, QStringLiteral("C")),
              QStringLiteral("/RUN=false /NOCANCEL /SILENT /MERGETASKS=\"!fbserver\" /DIR=\"C:\\KORVENTA\\Mirlet9\""));
}

TEST(InstallLoop, ZipIsKnownByTheEndOfTheName) {
    EXPECT_TRUE(ZipKurulumu(QStringLiteral("/p/Temp/mck9setup.zip")));
    EXPECT_TRUE(ZipKurulumu(QStringLiteral("/p/Temp/MCK9SETUP.ZIP")));
    EXPECT_FALSE(ZipKurulumu(QStringLiteral("/p/x.zip.d/mar9setup.exe")));
    EXPECT_FALSE(ZipKurulumu(QStringLiteral("/p/Temp/mar9setup.zip.exe")));
}

TEST(InstallLoop, AnAddressIsAZipByItsLastPathComponent) {
    const struct {
        const char* address;
        bool zip;
    } cases[] = {
        {"http://h:3056/mck9setup.zip", true},
        {"http://h/a/mck9setup.zip?v=90205", true},
        {"http://h/mck9setup.zip#part", true},
        {"https://h/MCK9SETUP.ZIP?x=1#y", true},
        {"http://h/mar9setup.exe", false},
        {"http://h/get.exe?file=mck9setup.zip", false},
        {"http://h/mar9setup.exe#a.zip", false},
        {"http://h/dl.zip/mar9setup.exe?v=1", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipKurulumu(QString::fromLatin1(c.address)), c.zip) << c.address;
}

class TempFolder : public InstallerMachine {};

TEST_F(TempFolder, OnlyFoldersInsideTempAreDeleted) {
    const QString temp = home + QStringLiteral("/Temp");
    WriteBytes(temp + QStringLiteral("/setup/a.exe"), "x");
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    WriteBytes(outside + QStringLiteral("/keep.txt"), "x");
    ASSERT_TRUE(QFile::link(outside, temp + QStringLiteral("/link")));

    EXPECT_FALSE(TempIcindeSil(temp + QStringLiteral("/link")));
    EXPECT_FALSE(TempIcindeSil(temp + QStringLiteral("/../")));
    EXPECT_FALSE(TempIcindeSil(outside));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(home));

    EXPECT_TRUE(TempIcindeSil(temp + QStringLiteral("/setup/")));
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("/setup")));
    EXPECT_TRUE(TempIcindeSil(temp + u'/'));
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

} // namespace

// Saving the settings on a full disk: "settings.ini" keeps its old content and the user is told.
TEST_F(E2E, AFullDiskKeepsTheSettingsFileAndTellsTheUser) {
    Settings("INSTALLTYPE=1\r\nSURUCU=C\r\n");
    const QString file = home + QStringLiteral("/settings.ini");
    const QByteArray old = FileBytes(file);
    form = std::make_unique<TAnaFormF>();
    form->SetStoredValue(QStringLiteral("SURUCU"), QStringLiteral("D"));
    {
        const ScopedWriteLimit full;
        form->SaveValues();
    }
    EXPECT_EQ(FileBytes(file), old);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("settings.ini\" dosyası yazılamadı.\r\n")))
        << messages[0].toStdString();
    // The system's reason, in Turkish too.
    EXPECT_TRUE(messages[0].endsWith(
        QStringLiteral("settings.ini\" dosyası oluşturulamadı. Dosya izin verilen boyutu aşıyor.")))
        << messages[0].toStdString();
    form->SaveValues(); // with room again
    EXPECT_TRUE(FileBytes(file).contains("SURUCU=D"));
}
