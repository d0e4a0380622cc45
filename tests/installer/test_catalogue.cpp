/*
 * Tests the installer's product catalogue on a throwaway machine: how version text becomes a
 * comparable number, how a product code becomes a catalogue entry, and how the registry store and
 * stamped executables decide what counts as installed. A product is asked IsInstall or
 * IsInstallRegistry first, and its version and folder are checked after that. Version lists are
 * then followed from JSON through an enciphered file and back, and handed to the products of a
 * list. Last comes an update from local archives, where the program file has to survive each kind
 * of failure.
 */
#include "InstallerFixture.h"

#include "core/AppPaths.h"
#include "core/HelperRy.h"
#include "installer/RyAppInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <zip.h>

using namespace installer;

namespace {

// The digits are joined and read as one number, so the position of the dots is lost: "9.0.204" and
// "9.02.04" both give 90204, and "0009.1" gives 91. Text without digits gives 0, and so does a
// value above 2147483647: "99.99.99.99.99" would be 9999999999. The text itself is kept unchanged
// in either case.
TEST(VersiyonRec, OnlyTheDigitsMakeTheNumber) {
    const struct {
        const char* text;
        quint32 number;
    } cases[] = {
        {"9.02.04", 90204}, {"s9.02.04", 90204},        {"9.0.204", 90204}, {"9.02.10", 90210},    {"", 0},
        {"beta", 0},        {"2147483647", 2147483647}, {"2147483648", 0},  {"99.99.99.99.99", 0}, {"0009.1", 91},
    };
    for (const auto& c : cases) {
        TVersiyonRec rec;
        rec.AtaURL(QString::fromUtf8(c.text), QStringLiteral("http://h/a.exe"));
        EXPECT_EQ(rec.FVersiyonInt, c.number) << c.text;
        EXPECT_EQ(rec.FVersiyon, QString::fromUtf8(c.text));
        rec.Temizle();
        EXPECT_TRUE(rec.FVersiyon.isEmpty() && rec.FURL.isEmpty() && rec.FVersiyonInt == 0);
    }
}

class Catalogue : public InstallerMachine {};

// Codes are accepted in either letter case ("muv" finds MUV9). A null folder means the row leaves
// AppFolder unchecked, while an empty string is an expected empty value, as with the registry keys
// of MBG and MAZ.
TEST_F(Catalogue, RowsGiveTheirCodesTitlesSetupsFoldersExecutablesAndKeys) {
    // The installer's home is Mirlet/Kurulum, so other products are expected in folders beside it,
    // under Mirlet.
    const QString parent = tmp.filePath(QStringLiteral("Mirlet")) + u'/';
    const struct {
        const char* code;
        const char* appKod;
        const char* kodSaf;
        const char* name;
        const char* nameEng;
        const char* setup;
        const char* exe; // file name part of AppExeName
        const char* folder;
        const char* regKey;
    } rows[] = {
        {"MEV", "MEV9", "MEV", "Mirlet Kurulum", "Mirlet Kurulum", "mev9setup.exe", "runa9.exe", nullptr,
         "KORVENTA Mirlet Kurulum 9_is1"},
        {"muv", "MUV9", "MUV", "Mirlet Panel Sunucusu", "Mirlet Panel Server", "muv9setup.exe", "panelsunucu9.exe",
         "PanelSunucu", "KORVENTA Mirlet Panel Sunucusu 9_is1"},
        // The branch row: its code format carries a suffix, and the setup-name table holds its code.
        {"MHSS", "MHS9-S", "MHS-S", "Mirlet Hesap (Şube)", "", "MHSS", "mhesap9_sb.exe", "HesapSB",
         "KORVENTA Mirlet Hesap (Şube) 9_is1"},
        // No setup file: the setup-name table holds the code, which equals AppKodSaf.
        {"MBL", "MBL9", "MBL", "Mirlet Bildirim", "", "", "mbldr9.exe", "Bildirim", "KORVENTA Mirlet Bildirim 9_is1"},
        {"MVR", "MVR9", "MVR", "Mirlet Varlık", "", "mvr9setup.exe", "mvarlik9.exe", "Varlik",
         "KORVENTA Mirlet Varlık 9_is1"},
        {"MTT", "MTT9", "MTT", "Mirlet Tartı", "", "mtt9setup.exe", "mtarti9.exe", "Perakende",
         "KORVENTA Mirlet Tartı 9_is1"},
        {"MKP", "MKP9", "MKP", "Mirlet Köprü", "Mirlet Bridge", "mkp9setup.exe", "mkopru9.exe", "MirletKopru",
         "KORVENTA Mirlet Köprü 9_is1"},
        {"MBG", "MBG9", "MBG", "Mirlet Belge Geçidi", "", "", "mbelgegecit9.exe", "mbelgegecit", ""},
        {"MAZ", "MAZ9", "MAZ", "Mirlet Yenileyici", "", "", "yenileyici9.exe", "panelsunucu", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        const std::unique_ptr<TAppInfo> app = TAppInfo::New(QString::fromUtf8(r.code), 9);
        ASSERT_TRUE(app);
        EXPECT_EQ(app->AppKod(), QString::fromUtf8(r.appKod));
        EXPECT_EQ(app->AppKodSaf(), QString::fromUtf8(r.kodSaf));
        EXPECT_EQ(app->AppName, QString::fromUtf8(r.name));
        EXPECT_EQ(app->AppNameENG, QString::fromUtf8(r.nameEng));
        EXPECT_EQ(app->AppSetupName, QString::fromUtf8(r.setup));
        EXPECT_EQ(DosyaAdiKismi(app->AppExeName()), QString::fromUtf8(r.exe));
        EXPECT_EQ(app->AppRegKey(), QString::fromUtf8(r.regKey));
        if (r.folder) {
            EXPECT_EQ(app->AppFolder, parent + QString::fromUtf8(r.folder) + u'/');
        }
    }
    // The temporary unique_ptr lives until the end of the full expression, so the raw pointer is
    // still valid when the cast result is tested. These two codes must give their own subclasses,
    // not just a filled-in base object.
    EXPECT_TRUE(dynamic_cast<TAppMUV*>(TAppInfo::New(QStringLiteral("MUV"), 9).get()));
    EXPECT_TRUE(dynamic_cast<TAppMAZ*>(TAppInfo::New(QStringLiteral("MAZ"), 9).get()));
    // Adding or removing a catalogue row means changing this count too.
    EXPECT_EQ(KatalogSayisi, 29);
}

// NewKod takes the main version from the digit at the end, so "mpr8" becomes product MPR of
// version 8. A zero digit, a missing digit, an unknown code and an empty code each give a null
// pointer, so callers have to test the result before using it.
TEST_F(Catalogue, CodesWithDigitsAndUnknownCodes) {
    EXPECT_EQ(TAppInfo::NewKod(QStringLiteral("MAR9"))->AppKod(), QStringLiteral("MAR9"));
    EXPECT_EQ(TAppInfo::NewKod(QStringLiteral("mpr8"))->AppKod(), QStringLiteral("MPR8"));
    EXPECT_FALSE(TAppInfo::NewKod(QStringLiteral("MAR0")));
    EXPECT_FALSE(TAppInfo::NewKod(QStringLiteral("MAR")));
    EXPECT_FALSE(TAppInfo::New(QStringLiteral("XYZ"), 9));
    EXPECT_FALSE(TAppInfo::New(QString(), 9));
}

// Each row is a different mix of registry entry, executable and stamp. MAR's executable has no
// stamp, so its version comes from the registry, and its file is found although the folder on disk
// is spelled "vuvuva". A folder taken from the registry keeps its Windows form, while the fallback
// beside the installer is a local path.
TEST_F(Catalogue, InstalledVersionsComeFromTheRegistryAndTheExecutables) {
    const QString parent = tmp.filePath(QStringLiteral("Mirlet")) + u'/';
    const struct {
        const char* code;
        bool installed;
        const char* version;
        QString folder;
    } rows[] = {
        {"MAR", true, "9.02.04", QStringLiteral("C:\\KORVENTA\\Mirlet9\\Vuvuva\\")},
        {"MHS", true, "9.02.06", QStringLiteral("C:\\KORVENTA\\Mirlet9\\Hesap\\")}, // the stamp wins
        {"MEV", true, "9.02.03", QStringLiteral("C:\\KORVENTA\\Mirlet9\\Kurulum\\")},
        {"MYT", true, "9.01.00", QStringLiteral("C:\\KORVENTA\\Mirlet9\\BulutOfis\\")}, // no file needed
        {"MCK", false, "", parent + QStringLiteral("Mutfak/")},         // registered, executable missing
        {"MPR", true, "9.02.02", parent + QStringLiteral("Personel/")}, // entry incomplete; sibling folder
        {"MKN", false, "", parent + QStringLiteral("Konak/")},          // 64-bit view only
        {"MTZ", true, "", parent + QStringLiteral("Tezgah/")},          // sibling without a stamp
        {"MUV", false, "", parent + QStringLiteral("PanelSunucu/")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        const std::unique_ptr<TAppInfo> app = TAppInfo::New(QString::fromUtf8(r.code), 9);
        ASSERT_TRUE(app);
        // IsInstall comes first because the version and folder compared below are the state it
        // leaves in the product.
        EXPECT_EQ(app->IsInstall(), r.installed);
        EXPECT_EQ(app->Versiyon.FVersiyon, QString::fromUtf8(r.version));
        EXPECT_EQ(app->AppFolder, r.folder);
    }
}

// One product object is kept throughout, so an answer remembered from an earlier call would show
// up as a failure here.
TEST_F(Catalogue, TheUninstallEntryIsReadAgainOnEachQuestion) {
    const std::unique_ptr<TAppInfo> app = TAppInfo::New(QStringLiteral("MCK"), 9);
    EXPECT_FALSE(app->IsInstallRegistry());
    // No stamp is given, so the version expected below, 9.02.00, can come only from the registry
    // entry. The folder also moves from the one beside the installer to the registered one.
    Exe(family + QStringLiteral("/Mutfak/mmutfak9.exe"));
    EXPECT_TRUE(app->IsInstallRegistry());
    EXPECT_EQ(app->Versiyon.FVersiyon, QStringLiteral("9.02.00"));
    EXPECT_EQ(app->AppFolder, QStringLiteral("C:\\KORVENTA\\Mirlet9\\Mutfak\\"));

    QFile f(registry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // The search text must match the store exactly, line break included. If the data file is laid
    // out differently, nothing is replaced and the 9.02.07 check below fails.
    text.replace("Mutfak 9_is1]\n\"DisplayVersion\"=\"9.02.00\"", "Mutfak 9_is1]\n\"DisplayVersion\"=\"9.02.07\"");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    // Closing writes the buffered text out before the product reads the store again.
    f.close();
    EXPECT_TRUE(app->IsInstallRegistry());
    EXPECT_EQ(app->Versiyon.FVersiyon, QStringLiteral("9.02.07"));
}

// The registry has no usable entry for MUV on this machine and its own PanelSunucu folder does not
// exist, so the copy in the installer's home decides both version and folder.
TEST_F(Catalogue, TheControlPanelBesideTheInstallerIsTakenFromThere) {
    Exe(home + QStringLiteral("/panelsunucu9.exe"), "9.02.01");
    const std::unique_ptr<TAppInfo> app = TAppInfo::New(QStringLiteral("MUV"), 9);
    EXPECT_TRUE(app->IsInstall());
    EXPECT_EQ(app->Versiyon.FVersiyon, QStringLiteral("9.02.01"));
    EXPECT_EQ(app->AppFolder, home + u'/');
}

TEST_F(Catalogue, TheListKeepsTheOrderOfAdditionAndKnowsItsControlPanel) {
    // Five codes give three products: "XYZ" is unknown and "mar" repeats MAR once the letter case
    // is evened out. The main version 9 becomes part of each key, as in "MAR9".
    TAppInfoList list({QStringLiteral("MAR"), QStringLiteral("MUV"), QStringLiteral("XYZ"), QStringLiteral("mar"),
                       QStringLiteral("MEV")},
                      9);
    EXPECT_EQ(list.LastList, QStringList({"MAR9", "MUV9", "MEV9"}));
    EXPECT_EQ(list.Count(), 3);
    ASSERT_TRUE(list.KPInfo);
    EXPECT_EQ(list.KPInfo, list.Find(QStringLiteral("MUV9")));
    EXPECT_EQ(list.Find(QStringLiteral("MAR9"))->AppList, &list);
    EXPECT_FALSE(list.Find(QStringLiteral("mar9"))); // keys compare exactly

    // Moving a product to another list takes it out of the first.
    TAppInfoList other;
    // The pointer is taken before the move so that the checks can show the same object changes
    // lists, not a new one made for the second list. KPInfo has to follow it, or the first list
    // would keep pointing at a product it no longer holds.
    TAppInfo* muv = list.Find(QStringLiteral("MUV9"));
    EXPECT_EQ(TAppInfo::AddList(list.Extract(QStringLiteral("MUV9")), &other), muv);
    EXPECT_EQ(list.LastList, QStringList({"MAR9", "MEV9"}));
    EXPECT_FALSE(list.KPInfo);
    EXPECT_EQ(other.KPInfo, muv);

    list._Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.LastList.isEmpty());
}

// ---- version lists ----

QString VersionJson() {
    auto ver = [](const char* no, const char* url) { return QJsonObject{{"VERSIYON_NO", no}, {"DOWNLOAD_URL", url}}; };
    // MAR9 carries a repeated version with another URL and an entirely empty entry, both to be
    // dropped on loading. MİT9 has a version without a URL, which is kept, and a non-ASCII letter
    // that has to survive the file.
    const QJsonArray programs{
        QJsonObject{
            {"PROG_KODU", "MAR9"},
            {"VERSIYON_LIST", QJsonArray{ver("9.02.05", "http://h/mar-5.exe"), ver("9.02.04", "http://h/mar-4.exe"),
                                         ver("9.02.05", "http://h/again.exe"), ver("", "")}}},
        QJsonObject{{"PROG_KODU", "MEV9"}, {"VERSIYON_LIST", QJsonArray{ver("9.02.04", "http://h/mev.exe")}}},
        QJsonObject{{"PROG_KODU", "MİT9"}, {"VERSIYON_LIST", QJsonArray{ver("9.00.01", "")}}},
    };
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"data", QJsonObject{{"PROGRAM_LISTESI", programs}}}})
                                 .toJson(QJsonDocument::Indented));
}

TEST_F(Catalogue, VersionListsRoundTripThroughTheirEncipheredFile) {
    TVersiyonInfo info(nullptr);
    EXPECT_EQ(info.LastFile(), home + QStringLiteral("/versiyon.kva"));
    ASSERT_TRUE(info.LoadJson(VersionJson()));
    // Save writes to LastFile(), the path opened next.
    info.Save();

    QFile file(info.LastFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_FALSE(raw.contains("PROG_KODU")); // enciphered
    EXPECT_FALSE(raw.contains("mar-5"));

    // A second object does the reading, so nothing can be left over from the one that was saved.
    TVersiyonInfo back(nullptr);
    ASSERT_TRUE(back.LoadFile(info.LastFile()));
    EXPECT_TRUE(back.IsLoad);
    EXPECT_EQ(back.Kodlar(), info.Kodlar());
    for (const QString& kod : info.Kodlar())
        EXPECT_EQ(back.Liste(kod)->ToQStringList(), info.Liste(kod)->ToQStringList()) << kod.toStdString();

    // The list itself: newest first, a repeated version and an empty entry left out.
    EXPECT_EQ(back.Liste(QStringLiteral("MAR9"))->ToQStringList(),
              QStringList({"9.02.05|http://h/mar-5.exe", "9.02.04|http://h/mar-4.exe"}));
    // Version 9.02.05 is listed twice; the first URL stays and "again.exe" is ignored.
    EXPECT_EQ(back.MaxVersiyon(QStringLiteral("MAR9")).FURL, QStringLiteral("http://h/mar-5.exe"));
    EXPECT_EQ(back.MaxVersiyon(QStringLiteral("MİT9")).FVersiyonInt, 90001u);
    // The second argument is the answer for a code that has no list.
    TVersiyonRec keep;
    keep.Ata(QStringLiteral("1.0"));
    EXPECT_EQ(back.MaxVersiyon(QStringLiteral("XYZ9"), keep).FVersiyon, QStringLiteral("1.0"));

    // An empty version passes for a known product. "99999999999" is too large for the version
    // number and must be refused, not accepted as if it were 0 or empty.
    const struct {
        const char* kod;
        const char* version;
        bool ok;
    } checks[] = {
        {"MAR9", "9.02.05", true}, {"MAR9", "9.02.04", true},      {"MAR9", "9.02.06", false},
        {"XYZ9", "1", false},      {"MAR9", "99999999999", false}, {"MAR9", "", true},
    };
    for (const auto& c : checks)
        EXPECT_EQ(back.VersiyonKontrol(QString::fromUtf8(c.kod), QString::fromUtf8(c.version)), c.ok)
            << c.kod << " " << c.version;

    QStringList seen;
    back.EOFProg(QStringLiteral("MAR9"), [&](const TVersiyonRec& r) { seen << r.FVersiyon; });
    EXPECT_EQ(seen, QStringList({"9.02.05", "9.02.04"}));

    // Lists go to the products of a list that has their code.
    TAppInfoList list({QStringLiteral("MAR"), QStringLiteral("MHS")}, 9);
    // MHS9 has no entry in the version data, so its list stays empty.
    back.ToVersiyonlar(&list);
    EXPECT_EQ(list.Find(QStringLiteral("MAR9"))->Versiyonlar.Count(), 2);
    EXPECT_EQ(list.Find(QStringLiteral("MHS9"))->Versiyonlar.Count(), 0);
    // With offered versions the highest one decides whether the product is current.
    EXPECT_FALSE(list.Find(QStringLiteral("MAR9"))->IsLastVersiyon()); // 9.02.05 offered, 9.02.04 installed

    // The list ends up with the codes of the version data, not a union of both: MHS9 drops out and
    // MEV9 comes in.
    back.ToAppList1(&list);
    EXPECT_EQ(list.LastList, QStringList({"MAR9", "MEV9"})); // "MİT9" is no catalogue code

    back.Clear();
    EXPECT_FALSE(back.IsLoad);
    EXPECT_TRUE(back.Kodlar().isEmpty());
    EXPECT_FALSE(back.LoadFile(tmp.filePath(QStringLiteral("missing.kva"))));
}

// ---- self-update ----

// A zip of stored (uncompressed) entries, so that a test can damage an entry's data in place.
QByteArray StoredZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    // The same path is used for several archives in one test, so an earlier one must not be added
    // to.
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The caller asserts that the archive is not empty, which turns a failure here into a test
    // failure.
    if (!z) return QByteArray();
    for (const auto& [name, data] : entries) {
        // libzip neither copies nor frees this buffer (last argument 0) and reads it only in
        // zip_close, so the entries must outlive that call. Binding by reference keeps the
        // pointers on the caller's data.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE);
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The archive is written on close; reading the file any earlier would miss the entries.
    zip_close(z);
    return FileBytes(path);
}

// The Control Panel product beside the program, one version behind, updating from an archive in its Updates
// folder; the program's own file is a stand-in named like the running executable.
TEST_F(Catalogue, AFailedSelfUpdateKeepsTheProgramFile) {
    Exe(home + QStringLiteral("/panelsunucu9.exe"), "9.02.04");
    const QString program = core::ExeFileName();
    // The loop below deletes and rewrites this path, so the test stops here unless it lies inside
    // the temporary home.
    ASSERT_TRUE(program.startsWith(home + u'/'));
    const QByteArray programName = QFileInfo(program).fileName().toUtf8();
    const QString made = tmp.filePath(QStringLiteral("made.zip"));

    // The program comes first, so it can already be replaced when the damaged entry is reached,
    // which forces the update to put the old one back.
    QByteArray crcBroken = StoredZip(made, {{programName, "new program"}, {"lib.so", "damaged-part-of-archive"}});
    // The replacement has the same length, so the sizes and offsets in the zip stay right and only
    // the entry's checksum no longer matches.
    crcBroken.replace("damaged-part-of-archive", "damaged-part-of-archivX");

    // The result tells whether the archive was applied, not whether the program changed: an
    // archive without the program succeeds and leaves the old file in place.
    const struct {
        const char* name;
        QByteArray archive;
        bool result;
        QByteArray program; // what the program file holds afterwards
    } cases[] = {
        {"not a zip", "PK\x03\x04 not really a zip", false, "old program"},
        {"entry outside the folder", StoredZip(made, {{"../escape.txt", "x"}}), false, "old program"},
        {"the program written, a later entry damaged", crcBroken, false, "old program"},
        {"an archive without the program", StoredZip(made, {{"readme.txt", "x"}}), true, "old program"},
        {"a good archive", StoredZip(made, {{programName, "new program"}}), true, "new program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.archive.isEmpty());
        // Each case starts from a fresh "old program", whatever the previous one left behind.
        QFile::remove(program);
        {
            QFile f(program);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old program");
        }
        // A newly written file is not executable, so the bit is set here for the check after the
        // update to mean something.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The name is the product code followed by the version: "MUV9" and "9.02.05" give
        // MUV99.02.05.zip. It has to agree with VersiyonLast below.
        const QString archive = home + QStringLiteral("/Updates/MUV99.02.05.zip");
        QDir().mkpath(QFileInfo(archive).absolutePath());
        QFile::remove(archive);
        {
            QFile f(archive);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.archive);
        }

        // A new product for each case, so no state carries over from the update before.
        const std::unique_ptr<TAppInfo> app = TAppInfo::New(QStringLiteral("MUV"), 9);
        ASSERT_TRUE(app->IsInstall());
        app->VersiyonLast.Ata(QStringLiteral("9.02.05"));
        EXPECT_EQ(app->Update(), c.result);
        EXPECT_EQ(FileBytes(program), c.program);
        // The archives carry no execute permission set by the test, so a replaced program must get
        // it from the update itself.
        EXPECT_TRUE(QFileInfo(program).isExecutable());
        // No ".old" copy may remain, whether the update succeeded or was undone.
        EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral(".old")));
    }
}

} // namespace
