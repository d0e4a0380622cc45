/*
 * Checks what one product row of the installer shows and does, first as plain values and then on
 * real widgets. The value tests call SatirDurumu with a product, a context, the download flag and
 * the earlier tick, and compare the fields of the returned state; the file name, address and
 * filter tests feed tables or single texts to free functions. The widget tests give the products
 * of a TInstallerList their versions, let LoadPanel build the rows in a scroll box and reach a row
 * by its key. Clicks on links end in a handler that records the address, so no browser starts.
 */
#include "InstallerFixture.h"

#include "installer/Installer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QUrl>

using namespace installer;

namespace {

class Rows : public InstallerMachine {};

// Installed on the fixture machine: MAR 9.02.04, MEV 9.02.03; not installed: MCK, MUV.
TEST_F(Rows, StateFollowsTheVersionsAndTheInstallationType) {
    // Folds the three check box fields into one column. Hidden expects not visible, unticked and
    // still enabled; Free expects visible, enabled and unticked; FreeTicked adds the tick; Locked
    // expects visible, ticked and disabled, a product the user cannot leave out.
    enum Tick { Hidden, Free, FreeTicked, Locked };
    const struct {
        const char* name;
        const char* code;
        TInstallType type;
        const char* newest; // from the source of the type; nullptr: the source did not mention it
        // Download mode sets the version comparison aside: MAR with 9.02.05 offered and an earlier
        // tick comes out Free with the caption "İndir", where the same offer in normal mode gives
        // FreeTicked and "Güncelle".
        bool download;
        bool before; // the tick the row had
        Tick tick;
        // Stays nullptr where the tick is hidden; the caption is then not compared.
        const char* caption;
        // Compared in normal mode only, so the -1 of the download cases is a filler, while the -1
        // of a product not installed on a server is a real expectation.
        int picture;
        const char* link; // updates link caption; nullptr: hidden
        // Caption and address of the link are separate: a client with a newer server version reads
        // "Yapılan güncellemeler" without an address, a server reads the same words with one.
        bool linkAddress;
    } cases[] = {
        {"server, newer offered", "MAR", itServer, "9.02.05", false, false, FreeTicked, "Güncelle", 1,
         "Yapılan güncellemeler", true},
        {"server, older offered", "MAR", itServer, "9.02.03", false, false, FreeTicked, "Güncelle", 1,
         "Yapılan güncellemeler", true},
        {"server, not mentioned", "MAR", itServer, nullptr, false, false, FreeTicked, "Güncelle", 1,
         "Yapılan güncellemeler", true},
        {"server, equal", "MAR", itServer, "9.02.04", false, false, Hidden, nullptr, 0, "Yapılan güncellemeler", true},
        // Server and client on one machine reads the web service, as a server does.
        {"both, newer offered", "MAR", itServerClient, "9.02.05", false, false, FreeTicked, "Güncelle", 1,
         "Yapılan güncellemeler", true},
        {"both, older offered", "MAR", itServerClient, "9.02.03", false, false, FreeTicked, "Güncelle", 1,
         "Yapılan güncellemeler", true},
        {"both, equal", "MAR", itServerClient, "9.02.04", false, false, Hidden, nullptr, 0, "Yapılan güncellemeler",
         true},
        // Only digits count: "9.2.5" is 925, far below the installed 90204.
        {"client, short-written server version", "MAR", itClient, "9.2.5", false, false, FreeTicked, "Güncelle", 1,
         "Sürüm Uyuşmazlığı.", false},
        {"server, not installed", "MCK", itServer, "9.02.05", false, false, Free, "Yükle", -1, nullptr, false},
        {"server, not installed, ticked by the user", "MCK", itServer, "9.02.05", false, true, FreeTicked, "Yükle", -1,
         nullptr, false},
        {"server, missing control panel", "MUV", itServer, "9.02.05", false, false, Locked, "Yükle", -1, nullptr,
         false},
        {"server, own row behind", "MEV", itServer, "9.02.04", false, false, Locked, "Güncelle", 1,
         "Yapılan güncellemeler", true},
        {"server, own row ahead", "MEV", itServer, "9.02.01", false, false, Locked, "Güncelle", 1,
         "Yapılan güncellemeler", true},
        {"server, own row equal", "MEV", itServer, "9.02.03", false, false, Hidden, nullptr, 0, "Yapılan güncellemeler",
         true},
        {"client, server older", "MAR", itClient, "9.02.03", false, false, FreeTicked, "Güncelle", 1,
         "Sürüm Uyuşmazlığı.", false},
        {"client, server newer", "MAR", itClient, "9.02.05", false, false, FreeTicked, "Güncelle", 1,
         "Yapılan güncellemeler", false},
        {"client, equal", "MAR", itClient, "9.02.04", false, false, Hidden, nullptr, 0, "Program sürümünüz güncel.",
         false},
        {"client, not installed", "MCK", itClient, "9.02.05", false, false, FreeTicked, "Yükle", 1, nullptr, false},
        {"client, own row behind", "MEV", itClient, "9.02.04", false, false, Locked, "Güncelle", 1,
         "Yapılan güncellemeler", true},
        {"download only, installed", "MAR", itServer, "9.02.05", true, true, Free, "İndir", -1, nullptr, false},
        {"download only, control panel", "MUV", itServer, "9.02.05", true, false, Free, "İndir", -1, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new product for each case, so that versions assigned in one round cannot reach the
        // next.
        std::unique_ptr<TAppInfo> app = TAppInfo::New(QString::fromUtf8(c.code), 9);
        ASSERT_TRUE(app);
        TKurulumBaglami ctx;
        ctx.InstallType = c.type;
        // With a null newest both records stay as New left them. "server, not mentioned" still
        // expects a ticked "Güncelle", because the installed 9.02.04 differs from having no
        // version at all.
        if (c.newest) {
            // The other source's version must play no part.
            TVersiyonRec& used = c.type == itClient ? app->VersiyonKP : app->VersiyonLast;
            // The record the type does not read gets 1.00.00, which equals neither the installed
            // nor an offered version. Were it read by mistake, "server, equal" would compare
            // 1.00.00 with 9.02.04 and show a tick, and Guncel would come back as 1.00.00.
            TVersiyonRec& unused = c.type == itClient ? app->VersiyonLast : app->VersiyonKP;
            used.AtaURL(QString::fromUtf8(c.newest), QStringLiteral("http://h/x.exe"));
            unused.Ata(QStringLiteral("1.00.00"));
        }
        // The earlier tick counts where the choice is the user's: MCK on a server is Free with
        // false and FreeTicked with true. In download mode it is dropped, as the MAR case with an
        // earlier tick shows.
        const TSatirDurumu d = SatirDurumu(*app, ctx, c.download, c.before);
        EXPECT_EQ(d.TikGorunur, c.tick != Hidden);
        EXPECT_EQ(d.Tikli, c.tick == FreeTicked || c.tick == Locked);
        EXPECT_EQ(d.TikEtkin, c.tick != Locked);
        if (c.caption) {
            EXPECT_EQ(d.TikBaslik, QString::fromUtf8(c.caption));
        }
        if (!c.download) {
            EXPECT_EQ(d.Resim, c.picture);
        }
        // The picture's visibility depends on the mode alone; a row with equal versions and no
        // tick still shows it, with index 0.
        EXPECT_EQ(d.ResimGorunur, !c.download);
        EXPECT_EQ(d.GuncelGorunur, c.link != nullptr);
        if (c.link) {
            EXPECT_EQ(d.GuncelBaslik, QString::fromUtf8(c.link));
        }
        // Only the presence of an address is checked here; TextsOfARow compares the exact
        // addresses.
        if (c.link) {
            EXPECT_EQ(!d.GuncelAdres.isEmpty(), c.linkAddress);
        }
        EXPECT_EQ(d.BilgiGorunur, QLatin1String(c.code) != QLatin1String("MEV"));
        // The newest version is shown as the source wrote it: "9.2.5" comes back as "9.2.5",
        // although the comparison reads it as 925.
        EXPECT_EQ(d.Guncel, c.newest ? QString::fromUtf8(c.newest) : QString());
    }
}

// Compares the exact texts of a row under two contexts, one as constructed, which gives the
// Turkish texts, and one with TurkceArayuz off and a translating function. The versions offered
// play no part, so none are assigned.
TEST_F(Rows, TextsOfARow) {
    std::unique_ptr<TAppInfo> mar = TAppInfo::New(QStringLiteral("MAR"), 9);
    std::unique_ptr<TAppInfo> mtz = TAppInfo::New(QStringLiteral("MTZ"), 9);
    std::unique_ptr<TAppInfo> mhs = TAppInfo::New(QStringLiteral("MHS"), 9);
    std::unique_ptr<TAppInfo> mck = TAppInfo::New(QStringLiteral("MCK"), 9);
    TKurulumBaglami tr;
    TKurulumBaglami en;
    en.TurkceArayuz = false;
    // A text without an entry comes back unchanged, so two entries are enough for the translated
    // fields compared below.
    en.Cevir = [](const QString& s) {
        if (s == QStringLiteral("Yüklü Değil")) return QStringLiteral("Not Installed");
        if (s == QStringLiteral("Yapılan güncellemeler")) return QStringLiteral("Updates");
        return s;
    };

    TSatirDurumu d = SatirDurumu(*mar, tr, false, false);
    EXPECT_EQ(d.Baslik, QStringLiteral("Mirlet Vuvuva"));
    EXPECT_EQ(d.Yuklu, QStringLiteral("9.02.04"));
    EXPECT_EQ(d.BilgiBaslik, QStringLiteral("Bu program hakkında daha çok bilgi"));
    EXPECT_EQ(d.BilgiAdres, QStringLiteral("https://site.test/programlar/prg.php?id=MAR9"));
    EXPECT_EQ(d.GuncelAdres, QStringLiteral("https://site.test/medya-merkezi/program-haberleri.php?detay=MAR9"));

    EXPECT_EQ(SatirDurumu(*mtz, tr, false, false).Yuklu, QStringLiteral("Bilinmiyor...")); // installed, no version
    d = SatirDurumu(*mck, en, false, false);
    EXPECT_EQ(d.Yuklu, QStringLiteral("Not Installed"));
    EXPECT_EQ(d.Baslik, QStringLiteral("Mirlet Mutfak"));
    EXPECT_EQ(SatirDurumu(*mhs, en, false, false).Baslik, QStringLiteral("Mirlet Hesap")); // no English title
    d = SatirDurumu(*mar, en, false, false);
    EXPECT_EQ(d.GuncelBaslik, QStringLiteral("Updates"));
    // The interface language chooses the page, while the product key at the end, MAR9, stays the
    // same as in the Turkish address.
    EXPECT_EQ(d.GuncelAdres, QStringLiteral("https://site.test/media-center/program-news.php?detay=MAR9"));

    // The language-file writers' aid beside the program folder.
    QFile aid(tmp.filePath(QStringLiteral("Mirlet/programci_dil_dosyasi.txt")));
    // Being there is enough, so the file stays empty. Opening for writing creates the file but no
    // folder, so Mirlet must already exist. The same product and context gave the shorter caption
    // above, which means that the file is looked for when the state is worked out, not when the
    // product is created.
    ASSERT_TRUE(aid.open(QIODevice::WriteOnly));
    aid.close();
    EXPECT_EQ(SatirDurumu(*mar, tr, false, false).BilgiBaslik,
              QStringLiteral("Bu program hakkında daha çok bilgi (MAR)"));
}

// KurulumDosyaAdi takes the part after the last slash and gives an empty name when that part could
// lead elsewhere. Earlier parts do not matter, so "/../../x/mar9setup.exe" still gives
// mar9setup.exe. A backslash, a line break or two dots in a row empty the result, even in
// "a..b.exe". The rows join this name to their Temp folder, so an empty result means there is no
// download target.
TEST(SafeForms, SetupFileNamesAreOneComponent) {
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://h:3056/mar9setup.exe", "mar9setup.exe"},
        {"https://cdn.h/a/b/MirletSetup.zip", "MirletSetup.zip"},
        {"http://h/../../x/mar9setup.exe", "mar9setup.exe"},
        {"http://h/", ""},
        {"", ""},
        {"http://h/..", ""},
        {"http://h/.", ""},
        {"http://h/a..b.exe", ""},
        {"http://h/..\\..\\evil.exe", ""},
        {"http://h/x\\evil.exe", ""},
        {"http://h/a%2F..%2Fb", ""},
        {"http://h/bad\nname.exe", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KurulumDosyaAdi(QString::fromUtf8(c.url)), QString::fromUtf8(c.name)) << c.url;
}

TEST(SafeForms, TheControlPanelAddressIsAHostAndAPort) {
    const struct {
        const char* ip;
        const char* port;
        const char* url;
    } cases[] = {
        {"192.168.1.20", "3056", "http://192.168.1.20:3056"},
        {"  192.168.1.20 \t", " 3056 ", "http://192.168.1.20:3056"},
        {"panel-sunucu.local", "80", "http://panel-sunucu.local:80"},
        {"SUNUCU", "03056", "http://SUNUCU:3056"},
        {"[::1]", "3056", "http://[::1]:3056"},
        {"", "3056", ""},
        {"   ", "3056", ""},
        {"192.168.1.20", "0", ""},
        {"192.168.1.20", "65536", ""},
        {"192.168.1.20", "", ""},
        {"192.168.1.20", "30a", ""},
        {"192.168.1.256", "3056", ""},
        {"1234", "3056", ""},
        {"host/path", "3056", ""},
        {"user@host", "3056", ""},
        {"host:80", "3056", ""},
        {"evil.com#", "3056", ""},
        {"-host", "3056", ""},
        {"a b", "3056", ""},
        {"[zz]", "3056", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KPAdres(QString::fromUtf8(c.ip), QString::fromUtf8(c.port)), QString::fromUtf8(c.url))
            << c.ip << " " << c.port;
}

// The trimmed search text is looked for as one piece, not word by word: "ödeme ŞUBE" is found in
// "Mirlet Ödeme Şube", but "mirlet vuvuva x" is not found in "Mirlet Vuvuva" although two of its
// words are there. An empty search matches the title.
TEST(Filter, OneWordInAnyLetterCase) {
    EXPECT_TRUE(AramaUyar(QStringLiteral("Mirlet Vuvuva"), QString()));
    EXPECT_TRUE(AramaUyar(QStringLiteral("Mirlet Vuvuva"), QStringLiteral("  vuvu ")));
    // This line and the next two need more than one case rule. Plain folding keeps "İ" and "ı"
    // apart from "i" and misses İstasyon and Tartı; Turkish rules turn the "I" of MIRLET into "ı"
    // and miss Mirlet.
    EXPECT_TRUE(AramaUyar(QStringLiteral("Mirlet İstasyon"), QStringLiteral("istasyon")));
    EXPECT_TRUE(AramaUyar(QStringLiteral("Mirlet Tartı"), QStringLiteral("TARTI")));
    EXPECT_TRUE(AramaUyar(QStringLiteral("Mirlet Vuvuva"), QStringLiteral("MIRLET")));
    EXPECT_TRUE(AramaUyar(QStringLiteral("Mirlet Ödeme Şube"), QStringLiteral("ödeme ŞUBE")));
    EXPECT_FALSE(AramaUyar(QStringLiteral("Mirlet Vuvuva"), QStringLiteral("hesap")));
    EXPECT_FALSE(AramaUyar(QStringLiteral("Mirlet Vuvuva"), QStringLiteral("mirlet vuvuva x")));
}

// ---- the row widget ----

class RowWidget : public InstallerMachine {
protected:
    // Takes over shell opens for the length of a test. Returning true reports the address as
    // opened, and the addresses pile up in the order of the clicks.
    void SetUp() override {
        InstallerMachine::SetUp();
        previous = win::SetShellOpenHandler([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture, so the former one must be back before the
        // fixture is destroyed.
        win::SetShellOpenHandler(previous);
        list.reset();
    }

    // A server list of three products whose newest versions are known.
    void Build() {
        // Codes are given without the version; together with the 9 they make the keys, such as
        // MAR9, that Find expects.
        list = std::make_unique<TInstallerList>(QStringList{"MEV", "MUV", "MAR", "MCK", "MHS"}, 9);
        list->Baglam.InstallType = itServer;
        list->Find(QStringLiteral("MAR9"))
            ->VersiyonLast.AtaURL(QStringLiteral("9.02.05"), QStringLiteral("http://h/d/mar9setup.exe"));
        // The offered version equals the installed one, so this row hides its tick. The backslash
        // in the last part of the address makes the file name unusable, which the check on an
        // empty DownloadFile relies on.
        list->Find(QStringLiteral("MEV9"))
            ->VersiyonLast.AtaURL(QStringLiteral("9.02.03"), QStringLiteral("http://h/..\\mev9setup.exe"));
        // Comes last, so that the rows are built from products that already have their versions.
        list->LoadPanel(&box);
    }
    // Gives null for a product without a row, which happens when the interface language or the
    // server's offer leaves it out.
    TAppPanel* Row(const char* key) { return list->Panel(list->Find(QString::fromLatin1(key))); }

    // Declared before the list and so destroyed after it: the rows sit in this box, but it is the
    // list that frees them.
    vcl::TScrollBox box;
    std::unique_ptr<TInstallerList> list;
    QStringList opened;
    win::ShellOpenHandler previous;
};

TEST_F(RowWidget, RowsShowTheirStateAndOpenTheirLinks) {
    Build();
    // The rows keep the order in which the codes were given in Build.
    ASSERT_EQ(list->PanelKodlari(), QStringList({"MEV9", "MUV9", "MAR9", "MCK9", "MHS9"}));
    TAppPanel* mar = Row("MAR9");
    ASSERT_TRUE(mar);
    // The product leads back to its row through TempObject, which must name the same widget that
    // Panel returns.
    EXPECT_EQ(mar->AppInfo->TempObject(), mar);
    EXPECT_EQ(mar->Height(), 50);
    EXPECT_EQ(mar->LabelProgramAdi->Caption(), QStringLiteral("Mirlet Vuvuva"));
    EXPECT_EQ(mar->LabelInstalled->Caption(), QStringLiteral("9.02.04"));
    EXPECT_EQ(mar->LabelLatest->Caption(), QStringLiteral("9.02.05"));
    EXPECT_TRUE(mar->CheckProcess->Checked());
    EXPECT_EQ(mar->CheckProcess->Caption(), QStringLiteral("Güncelle"));
    EXPECT_EQ(mar->ResimIndeksi(), 1);
    EXPECT_EQ(mar->URL(), QStringLiteral("http://h/d/mar9setup.exe"));
    EXPECT_EQ(mar->DownloadFile(), home + QStringLiteral("/Temp/mar9setup.exe"));
    // The folder must exist once a target has been given: the download test below opens a file in
    // it with QFile, which creates no folders.
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/Temp")).isDir());
    // A server-given name that is no single file name gives no download target.
    EXPECT_TRUE(Row("MEV9")->DownloadFile().isEmpty());

    mar->LabelGuncel->Click();
    mar->LabelBilgi->Click();
    EXPECT_EQ(opened, QStringList({"https://site.test/medya-merkezi/program-haberleri.php?detay=MAR9",
                                   "https://site.test/programlar/prg.php?id=MAR9"}));

    TAppPanel* muv = Row("MUV9");
    // MUV is not installed, and a server needs it, so its row is ticked and cannot be unticked.
    EXPECT_TRUE(muv->CheckProcess->Checked());
    EXPECT_FALSE(muv->CheckProcess->Enabled());
}

// The state label of a download opens the address the row downloads from; an address of the version source
// that is no web page (a file, a program) is never opened.
TEST_F(RowWidget, TheDownloadLabelOpensTheWebAddressOfTheDownload) {
    Build();
    // The last part of this address is a usable file name, so the row gets a download target like
    // any other. Only the kind of address keeps the label from opening it.
    list->Find(QStringLiteral("MCK9"))
        ->VersiyonLast.AtaURL(QStringLiteral("9.02.05"), QStringLiteral("file:///usr/bin/mck9setup.exe"));
    const QString target = tmp.filePath(QStringLiteral("indir/"));
    ASSERT_TRUE(QDir().mkpath(target));
    list->SetIndirmeModu(true);
    list->DownloadFolder = target;
    for (const char* key : {"MAR9", "MCK9"}) {
        TAppPanel* row = Row(key);
        ASSERT_TRUE(row);
        // Already downloaded: the row copies it without the network.
        const QString setup = row->DownloadFile();
        ASSERT_FALSE(setup.isEmpty()) << key;
        // An empty file at the target is enough to make Download take the copying path.
        QFile file(setup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Entering download mode clears the ticks, so the row has to be ticked again before it
        // downloads.
        row->CheckProcess->SetChecked(true);
        row->Download();
        EXPECT_EQ(row->DownloadAdresi(), row->URL());
        EXPECT_EQ(row->LabelDownload->cursor().shape(), Qt::PointingHandCursor);
        row->LabelDownload->Click();
    }
    // Two labels were clicked and one address arrived: both rows report their URL and show the
    // hand cursor, but the file address goes no further than the row.
    EXPECT_EQ(opened, QStringList{"http://h/d/mar9setup.exe"});
}

// Leaving download mode works the ticks out again from the versions. MCK, ticked by hand before
// the change, comes back unticked, while MAR and MUV come back ticked as they were first built.
TEST_F(RowWidget, DownloadModeAndBackRestoresTheTicksOfCreation) {
    Build();
    TAppPanel* mck = Row("MCK9");
    mck->CheckProcess->SetChecked(true); // the user ticks a product to install
    list->SetIndirmeModu(true);
    for (const QString& key : list->LastList) {
        // No check for null is needed: in this server list each of the five keys has a row.
        TAppPanel* row = list->Panel(list->Find(key));
        EXPECT_FALSE(row->CheckProcess->Checked()) << key.toStdString();
        EXPECT_TRUE(row->CheckProcess->Enabled());
        EXPECT_EQ(row->CheckProcess->Caption(), QStringLiteral("İndir"));
        EXPECT_FALSE(row->LabelGuncel->Visible());
    }
    list->SetIndirmeModu(false);
    EXPECT_FALSE(mck->CheckProcess->Checked());
    EXPECT_TRUE(Row("MAR9")->CheckProcess->Checked());
    EXPECT_TRUE(Row("MUV9")->CheckProcess->Checked());
    EXPECT_FALSE(Row("MEV9")->CheckProcess->Visible()); // equal versions
}

TEST_F(RowWidget, TheFilterShowsMatchingTitlesAndClearingFreesTheRows) {
    Build();
    list->Arama(QStringLiteral(" HESAP "));
    EXPECT_TRUE(Row("MHS9")->Visible());
    EXPECT_FALSE(Row("MAR9")->Visible());
    list->Arama(QString());
    EXPECT_TRUE(Row("MAR9")->Visible());

    // A QPointer turns null when its object is destroyed, so it shows that _Clear deletes the row
    // itself and does not merely drop it from the list.
    QPointer<TAppPanel> mar = Row("MAR9");
    list->_Clear();
    EXPECT_TRUE(mar.isNull());
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(RowWidget, EnglishInterfaceListsOnlyProductsWithAnEnglishTitle) {
    list = std::make_unique<TInstallerList>(YukleyiciKodlari(), 9);
    // Must be set before PanelKodlari and LoadPanel, which leave out products by this flag.
    list->Baglam.TurkceArayuz = false;
    EXPECT_EQ(list->PanelKodlari(),
              QStringList({"MEV9", "MUV9", "MAR9", "MCK9", "MPR9", "MKN9", "MTZ9", "MTN9", "MMS9", "MNL9", "MKP9"}));
    list->LoadPanel(&box);
    // MHS9 remains a product of the list; it only gets no row, having no English title.
    EXPECT_FALSE(list->Panel(list->Find(QStringLiteral("MHS9"))));
    EXPECT_EQ(Row("MPR9")->LabelProgramAdi->Caption(), QStringLiteral("Mirlet Staff"));
}

// A label's text is whole when, in the font the label really has (the family's font may be missing here, its
// stand-in wider), it fits the label's box on the lines the box allows, at a readable size.
bool Whole(const vcl::TLabel* label) {
    const QRect box = label->contentsRect();
    const QFontMetrics fm(label->font());
    // The height of 100000 leaves the text room to grow, so the result is its real height at the
    // width of the box. A label without word wrap keeps its text on one line, and a text that is
    // too long then fails by its width.
    const QRect need = fm.boundingRect(QRect(0, 0, box.width(), 100000), label->wordWrap() ? int(Qt::TextWordWrap) : 0,
                                       label->Caption());
    // QFontInfo tells the size of the font really in use, so a text that fits only because it was
    // shrunk below 7 points does not pass.
    return need.width() <= box.width() && need.height() <= box.height() && QFontInfo(label->font()).pointSizeF() >= 7;
}

TEST_F(RowWidget, EveryTextOfARowIsWholeInItsLabel) {
    for (const TInstallType type : {itServer, itClient}) {
        SCOPED_TRACE(type == itClient ? "client" : "server");
        list = std::make_unique<TInstallerList>(QStringList{"MEV", "MUV", "MAR", "MCK", "MHS", "MKP"}, 9);
        list->Baglam.InstallType = type;
        // Writes into the record that the type of this round reads, so the same calls serve the
        // server and the client.
        auto offer = [&](const char* key, const char* version) {
            TAppInfo* app = list->Find(QString::fromLatin1(key));
            (type == itClient ? app->VersiyonKP : app->VersiyonLast)
                .AtaURL(QString::fromLatin1(version), QStringLiteral("http://h/x.exe"));
        };
        offer("MAR9", "9.02.04"); // up to date
        offer("MHS9", "9.02.05"); // installed 9.02.06: a mismatch for a client
        offer("MCK9", "9.02.05");
        offer("MKP9", "9.02.05");
        list->LoadPanel(&box);
        // Shown at a fixed width, so that the label boxes measured below are those of a laid out
        // row.
        box.resize(739, 500);
        box.show();
        EXPECT_EQ(Row("MAR9")->LabelGuncel->Caption(), type == itClient ? QStringLiteral("Program sürümünüz güncel.")
                                                                        : QStringLiteral("Yapılan güncellemeler"));
        EXPECT_TRUE(Row("MAR9")->LabelGuncel->Visible());
        for (const QString& key : list->LastList) {
            TAppPanel* row = Row(key.toLatin1().constData());
            if (!row) continue; // a client lists only what its server offers
            for (const vcl::TLabel* label :
                 {row->LabelProgramAdi, row->LabelInstalled, row->LabelLatest, row->LabelGuncel, row->LabelDownload})
                EXPECT_TRUE(Whole(label))
                    << key.toStdString() << ": " << label->Caption().toStdString() << " in " << label->width() << "x"
                    << label->height() << ", " << QFontInfo(label->font()).family().toStdString() << " "
                    << label->font().pointSizeF();
            // Nothing of the row lies on top of the link's text (the picture beside it included).
            if (row->LabelGuncel->Visible()) {
                const vcl::TLabel* link = row->LabelGuncel;
                // boundingRect works in the label's own coordinates; adding the label's position
                // turns them into those of the row, which childAt expects.
                const QRect text =
                    QFontMetrics(link->font())
                        .boundingRect(link->contentsRect(), int(link->alignment() | Qt::TextWordWrap), link->Caption())
                        .translated(link->pos());
                // childAt returns the topmost child at a point, so anything covering the link
                // appears here under its class name. Every second pixel is probed in both
                // directions, and ASSERT stops at the first hit instead of reporting each covered
                // point.
                for (int x = text.left(); x <= text.right(); x += 2)
                    for (int y = text.top(); y <= text.bottom(); y += 2)
                        ASSERT_EQ(row->childAt(x, y), link)
                            << key.toStdString() << " at " << x << "," << y << ": "
                            << (row->childAt(x, y) ? row->childAt(x, y)->metaObject()->className() : "nothing");
            }
        }
        // Takes this round's rows out of the box before the next round builds its own list for the
        // same box.
        list.reset();
    }
}

} // namespace
