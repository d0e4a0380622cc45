/*
 * Holds the product catalogue and builds from it objects that know where a product is installed,
 * its version and the versions on offer. TAppInfo::New turns a catalogue row into an object whose
 * constructor searches the registry and the disk; AddList hands it to a TAppInfoList, which owns
 * it under its code with the version number. TVersiyonInfo parses the version file into one list
 * per program code, and ToVersiyonlar copies these to the matching products. IsLastVersiyon and
 * Update work from that data or from VersiyonLast, which must be filled first.
 */
#include "installer/RyAppInfo.h"

#include "core/AppPaths.h"
#include "core/HelperRy.h"
#include "platform/rtl/StrCase.h"
#include "platform/win/DriveMap.h"
#include "platform/win/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <exception>

namespace installer {

// ---- versions ----

quint32 VersiyonSayisi(const QString& AVersiyon) {
    // Joins the digits of the text and skips other characters: "9.1.25" gives 9125. A text without
    // digits gives 0.
    quint64 value = 0;
    bool any = false;
    for (QChar c : AVersiyon) {
        if (c < u'0' || c > u'9') continue;
        any = true;
        value = value * 10 + quint64(c.unicode() - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // "2147483647" is still accepted, "2147483648" gives 0.
        if (value > 2147483647u) return 0;
    }
    return any ? quint32(value) : 0;
}

void TVersiyonRec::Temizle() {
    FVersiyon.clear();
    FURL.clear();
    FVersiyonInt = 0;
}

// Keeps text and number in step, so the version should be set through here and not by writing one
// field. The address stays as it was; AtaURL replaces it too.
void TVersiyonRec::Ata(const QString& AVersiyon) {
    FVersiyon = AVersiyon;
    FVersiyonInt = VersiyonSayisi(AVersiyon);
}

void TVersiyonRec::AtaURL(const QString& AVersiyon, const QString& AURL) {
    Ata(AVersiyon);
    FURL = AURL;
}

// ---- catalogue ----

namespace {

using enum TAppSinifi;

// The columns are the code, the code format, the setup name, the class to create, the Turkish and
// English names, the folder, the program file format and the uninstall key format; "%s" stands for
// the version number. A null setup name makes KatalogSetupAdi use the code, and a null key means
// the product cannot be found through the registry. The strings are read as UTF-8.
const TKatalogSatiri Katalog[KatalogSayisi] = {
    {"MEV", "MEV%s", "mev9setup.exe", Info, "Mirlet Kurulum", "Mirlet Kurulum", "Kurulum", "runa%s.exe",
     "KORVENTA Mirlet Kurulum %s_is1"},
    {"MUV", "MUV%s", "muv9setup.exe", MUV, "Mirlet Panel Sunucusu", "Mirlet Panel Server", "PanelSunucu",
     "panelsunucu%s.exe", "KORVENTA Mirlet Panel Sunucusu %s_is1"},
    {"MAR", "MAR%s", "mar9setup.exe", Info, "Mirlet Vuvuva", "Mirlet Vuvuva", "Vuvuva", "mticari%s.exe",
     "KORVENTA Mirlet Vuvuva %s_is1"},
    {"MHS", "MHS%s", "mhs9setup.exe", Info, "Mirlet Hesap", nullptr, "Hesap", "mhesap%s.exe",
     "KORVENTA Mirlet Hesap %s_is1"},
    {"MHSS", "MHS%s-S", nullptr, Info, "Mirlet Hesap (Şube)", nullptr, "HesapSB", "mhesap%s_sb.exe",
     "KORVENTA Mirlet Hesap (Şube) %s_is1"},
    {"MCK", "MCK%s", "mck9setup.exe", Info, "Mirlet Mutfak", "Mirlet Mutfak", "Mutfak", "mmutfak%s.exe",
     "KORVENTA Mirlet Mutfak %s_is1"},
    {"MPR", "MPR%s", "mpr9setup.exe", Info, "Mirlet Personel", "Mirlet Staff", "Personel", "mpersonel%s.exe",
     "KORVENTA Mirlet Personel %s_is1"},
    {"MKN", "MKN%s", "mkn9setup.exe", Info, "Mirlet Konak", "Mirlet Lodge", "Konak", "mkonak%s.exe",
     "KORVENTA Mirlet Konak %s_is1"},
    {"MTZ", "MTZ%s", "mtz9setup.exe", Info, "Mirlet Tezgah", "Mirlet Counter", "Tezgah", "mtezgah%s.exe",
     "KORVENTA Mirlet Tezgah %s_is1"},
    {"MSH", "MSH%s", "msh9setup.exe", Info, "Mirlet Saha", nullptr, "Saha", "msaha%s.exe",
     "KORVENTA Mirlet Saha %s_is1"},
    {"MBL", "MBL%s", nullptr, Info, "Mirlet Bildirim", nullptr, "Bildirim", "mbldr%s.exe",
     "KORVENTA Mirlet Bildirim %s_is1"},
    {"MVG", "MVG%s", "mvg9setup.exe", Info, "Mirlet Vergi", nullptr, "Vergi", "mvergi%s.exe",
     "KORVENTA Mirlet Vergi %s_is1"},
    {"MVR", "MVR%s", "mvr9setup.exe", Info, "Mirlet Varlık", nullptr, "Varlik", "mvarlik%s.exe",
     "KORVENTA Mirlet Varlık %s_is1"},
    {"MRN", "MRN%s", "mrn9setup.exe", Info, "Mirlet Reyon", nullptr, "Perakende", "mreyon%s.exe",
     "KORVENTA Mirlet Reyon %s_is1"},
    {"MTT", "MTT%s", "mtt9setup.exe", Info, "Mirlet Tartı", nullptr, "Perakende", "mtarti%s.exe",
     "KORVENTA Mirlet Tartı %s_is1"},
    {"MET", "MET%s", "met9setup.exe", Info, "Mirlet Etiket", nullptr, "Etiket", "metiket%s.exe",
     "KORVENTA Mirlet Etiket %s_is1"},
    {"MTN", "MTN%s", "mtn9setup.exe", Info, "Mirlet Turnike", "Mirlet Turnstile", "turnike", "mturnike%s.exe",
     "KORVENTA Mirlet Turnike %s_is1"},
    {"MMS", "MMS%s", "mms9setup.exe", Info, "Mirlet Misafir", "Mirlet Guest Log", "Misafir", "mmisafir%s.exe",
     "KORVENTA Mirlet Misafir %s_is1"},
    {"MVN", "MVN%s", "mvn9setup.exe", Info, "Mirlet Vitrin", nullptr, "Vitrin", "mvitrin%s.exe",
     "KORVENTA Mirlet Vitrin %s_is1"},
    {"MST", "MST%s", "mst9setup.exe", Info, "Mirlet İstasyon", nullptr, "Istasyon", "mistasyon%s.exe",
     "KORVENTA Mirlet İstasyon %s_is1"},
    {"MEK", "MEK%s", "mek9setup.exe", Info, "Mirlet E-Kayıt", nullptr, "E-Kayit", "mekayit%s.exe",
     "KORVENTA Mirlet E-Kayıt %s_is1"},
    {"MNL", "MNL%s", "mnl9setup.exe", Info, "Mirlet NetLink", "Mirlet NetLink", "netlink", "netlink%s.exe",
     "KORVENTA Mirlet NetLink %s_is1"},
    {"MKP", "MKP%s", "mkp9setup.exe", Info, "Mirlet Köprü", "Mirlet Bridge", "MirletKopru", "mkopru%s.exe",
     "KORVENTA Mirlet Köprü %s_is1"},
    {"MYT", "MYT%s", "myt9setup.exe", Info, "Mirlet Bulut Ofis", nullptr, "BulutOfis", nullptr,
     "KORVENTA Mirlet Bulut Ofis %s_is1"},
    {"MBB", "MBB%s", nullptr, Info, "Mirlet Bildirim", nullptr, "bildirim", "mbildirim%s.exe", nullptr},
    {"MBG", "MBG%s", nullptr, Info, "Mirlet Belge Geçidi", nullptr, "mbelgegecit", "mbelgegecit%s.exe", nullptr},
    {"MBP", "MBP%s", nullptr, Info, "Mirlet Bulut Personel", nullptr, "BulutPersonel", "mbulutpersonel%s.exe", nullptr},
    {"MPY", "MPY%s", nullptr, Info, "Mirlet Pazaryeri", nullptr, "pazaryeri", "mpazaryeri%s.exe", nullptr},
    {"MAZ", "MAZ%s", nullptr, MAZ, "Mirlet Yenileyici", nullptr, "panelsunucu", "yenileyici%s.exe", nullptr},
};

QString Txt(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

const QString UninstallKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

// The family's setups record their uninstall entries in the 32-bit view.
constexpr quint32 ReadAccess = win::KEY_READ | win::KEY_WOW64_32KEY;

} // namespace

// The row is not range-checked: a -1 from KatalogBul or KatalogSetupBul must be caught before the
// call. The same holds for KatalogSetupAdi.
const TKatalogSatiri& KatalogSatiri(int ARow) {
    return Katalog[ARow];
}

// Letter case is ignored, and an unknown code gives -1.
int KatalogBul(const QString& AKod) {
    for (int i = 0; i < KatalogSayisi; ++i)
        if (rtl::SameText(AKod, QLatin1String(Katalog[i].Kod))) return i;
    return -1;
}

// Gives "mev9setup.exe" for MEV, but "MHSS" for MHSS, whose row has no setup name.
QString KatalogSetupAdi(int ARow) {
    const TKatalogSatiri& row = Katalog[ARow];
    return Txt(row.SetupAdi ? row.SetupAdi : row.Kod);
}

int KatalogSetupBul(const QString& ASetupAdi) {
    for (int i = 0; i < KatalogSayisi; ++i)
        if (rtl::SameText(ASetupAdi, KatalogSetupAdi(i))) return i;
    return -1;
}

// Replaces the first "%s" and no later one: "runa%s.exe" with 9 gives "runa9.exe". A format
// without "%s" comes back unchanged.
QString FormatKod(const QString& AFormat, int AMirVersiyon) {
    QString out = AFormat;
    const qsizetype at = out.indexOf(QLatin1String("%s"));
    if (at >= 0) out.replace(at, 2, QString::number(AMirVersiyon));
    return out;
}

// ---- paths ----

QString SonAyrac(const QString& AKlasor) {
    // Adds a backslash to a drive path and a slash to other paths; a folder that already ends in
    // either is left alone. "C:\Mirlet" becomes "C:\Mirlet\".
    const QChar sep = win::IsDrivePath(AKlasor) ? u'\\' : u'/';
    if (AKlasor.endsWith(u'\\') || AKlasor.endsWith(u'/')) return AKlasor;
    return AKlasor + sep;
}

QString KlasorEkle(const QString& AKlasor, const QString& AAd) {
    return SonAyrac(AKlasor) + AAd;
}

QString DosyaAdiKismi(const QString& APath) {
    // Looks for both separators because paths of both kinds occur. With neither present the
    // position is -1 and mid(0) returns the whole text.
    const qsizetype at = std::max(APath.lastIndexOf(u'\\'), APath.lastIndexOf(u'/'));
    return APath.mid(at + 1);
}

bool DosyaVar(const QString& APath) {
    if (APath.isEmpty()) return false;
    // LocalPath comes first because the path may carry a drive letter. A folder of that name does
    // not count as a file.
    return QFileInfo(win::LocalPath(APath)).isFile();
}

// ---- TVersiyonList ----

TVersiyonList::TVersiyonList() {
    // Lines are stored as "version|address", so the version is the name part and the address the
    // value part.
    SetNameValueSeparator(u'|');
}

void TVersiyonList::AddVersiyon(const QString& AVersiyon, const QString& AUrl) {
    if (AVersiyon.isEmpty() && AUrl.isEmpty()) return;
    // A version that already has an address is not added again, so the first address wins.
    if (!Values(AVersiyon).isEmpty()) return;
    Add(AVersiyon + u'|' + AUrl);
}

// An index outside the list, such as the -1 of a combo without a selection, gives an empty record
// with version number 0.
TVersiyonRec TVersiyonList::GetVersiyon(int AIndex) const {
    TVersiyonRec rec;
    if (AIndex >= 0 && AIndex < Count()) rec.AtaURL(Names(AIndex), ValueFromIndex(AIndex));
    return rec;
}

void TVersiyonList::Eof(const std::function<void(const TVersiyonRec&)>& AProc) const {
    for (int i = 0; i < Count(); ++i)
        AProc(GetVersiyon(i));
}

// ---- TAppInfo ----

TAppInfo::TAppInfo(quint8 AMIRVersiyon, const QString& AKod, const QString& AName, const QString& AFolder,
                   const QString& AExe, const QString& ARegKey, const QString& ANameENG)
    : FMirVersiyon(AMIRVersiyon), FAppKod(AKod), FAppFolder(AFolder), FAppRegKey(ARegKey) {
    AppNameENG = ANameENG;
    AppName = AName;
    AppFolder = SonAyrac(AFolder);
    // At first this is the bare file name, which IsInstallRegistry needs for its check on disk.
    // The full path is put together below, once the folder is known.
    FAppExeName = FormatKod(AExe, FMirVersiyon);
    // A successful registry search has set AppFolder and Versiyon. Otherwise the folder is assumed
    // relative to the running program, which replaces whatever the search left in AppFolder.
    if (!IsInstallRegistry()) AppFolder = core::TUtils::ExeRelativeFolder(1) + AFolder + u'/';
    FAppExeName = AppFolder + FAppExeName;
    if (IsInstall()) {
        const QString v = core::TUtils::ExeVersion(FAppExeName, QStringLiteral("ProductVersion"));
        // The version stamp of the program file takes precedence over the version from the
        // registry; a file without a stamp keeps the registry's.
        if (!v.isEmpty()) Versiyon.Ata(v);
    }
}

TAppInfo::~TAppInfo() = default;

// Returns null for a code that is not in the catalogue, so callers must test the result. The row's
// class column decides which type is built, and the new object belongs to no list yet.
std::unique_ptr<TAppInfo> TAppInfo::New(const QString& AKod, quint8 AMIRVersiyon) {
    const int row = KatalogBul(AKod);
    if (row < 0) return nullptr;
    const TKatalogSatiri& k = Katalog[row];
    std::unique_ptr<TAppInfo> app;
    const QString args[] = {Txt(k.KodFormat), Txt(k.Ad),           Txt(k.Klasor),
                            Txt(k.ExeFormat), Txt(k.RegKeyFormat), Txt(k.AdENG)};
    switch (k.Sinif) {
    case TAppSinifi::MUV:
        app = std::make_unique<TAppMUV>(AMIRVersiyon, args[0], args[1], args[2], args[3], args[4], args[5]);
        break;
    case TAppSinifi::MAZ:
        app = std::make_unique<TAppMAZ>(AMIRVersiyon, args[0], args[1], args[2], args[3], args[4], args[5]);
        break;
    case TAppSinifi::Info:
        app = std::make_unique<TAppInfo>(AMIRVersiyon, args[0], args[1], args[2], args[3], args[4], args[5]);
        break;
    }
    const QString setup = KatalogSetupAdi(row);
    // AppSetupName is changed only where the setup name differs from the bare code. For MHSS the
    // bare code is "MHS-S" and the setup name "MHSS", so it is set.
    if (setup != app->AppKodSaf()) app->AppSetupName = setup;
    return app;
}

// Separates digits from the other characters: "MEV9" gives code "MEV" and version 9.
std::unique_ptr<TAppInfo> TAppInfo::NewKod(const QString& AStr) {
    QString digits, kod;
    for (QChar c : AStr)
        (c >= u'0' && c <= u'9' ? digits : kod) += c;
    bool ok = false;
    const int mir = digits.toInt(&ok);
    // The version must fit in a quint8 and not be 0. A code without digits fails the conversion
    // and also gives null.
    if (!ok || mir < 1 || mir > 255) return nullptr;
    return New(kod, quint8(mir));
}

// For MEV with version 9, index 0 gives "MEV", 1 gives "MEV9" and 2 gives "KORVENTA Mirlet Kurulum
// 9_is1".
QString TAppInfo::GetStr(int AIndex) const {
    switch (AIndex) {
    case 0:
        return QString(FAppKod).remove(QLatin1String("%s"));
    case 1:
        return FormatKod(FAppKod, FMirVersiyon);
    case 2:
        return FormatKod(FAppRegKey, FMirVersiyon);
    default:
        return QString();
    }
}

// Searches the uninstall entry and, on success, takes over folder and version from it, so this is
// more than a query. AppFolder is assigned before the program file is checked and can therefore
// change even when the answer is false.
bool TAppInfo::IsInstallRegistry() {
    const QString key = AppRegKey();
    if (key.isEmpty()) return false; // rows without an uninstall entry
    win::TRegistry reg(ReadAccess);
    reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(UninstallKey + key)) return false;
    if (!reg.ValueExists(QStringLiteral("DisplayVersion")) || !reg.ValueExists(QStringLiteral("InstallLocation")))
        return false;
    QString location, version;
    try {
        location = reg.ReadString(QStringLiteral("InstallLocation"));
        version = reg.ReadString(QStringLiteral("DisplayVersion"));
    } catch (const std::exception&) {
        return false; // values of another type
    }
    // The entry names the common folder and the product has its own below it: "C:\Mirlet" with
    // "Hesap" gives "C:\Mirlet\Hesap\".
    AppFolder = SonAyrac(KlasorEkle(location, FAppFolder));
    // An entry alone is not enough: the program file must exist as well. The product KodBulutOfis
    // is exempt, as the registry is its only sign of being installed. DosyaAdiKismi makes the
    // check work both with the bare name during construction and with the full path later.
    if (!rtl::SameText(AppKodSaf(), QLatin1String(KodBulutOfis)) && !DosyaVar(AppFolder + DosyaAdiKismi(FAppExeName)))
        return false;
    Versiyon.Ata(version);
    return true;
}

bool TAppInfo::IsInstall() {
    if (rtl::SameText(AppKodSaf(), QLatin1String(KodBulutOfis))) return IsInstallRegistry();
    return DosyaVar(FAppExeName);
}

// Reads the entry again after a setup has run. The setup may have chosen another folder, so the
// program path is rebuilt from the new AppFolder and the old file name.
bool TAppInfo::KurulumSonrasiOku() {
    if (!IsInstallRegistry()) return false;
    if (!rtl::SameText(AppKodSaf(), QLatin1String(KodBulutOfis))) FAppExeName = AppFolder + DosyaAdiKismi(FAppExeName);
    return true;
}

// The reference is the highest version in Versiyonlar, or VersiyonLast while that list is empty.
// The numbers are compared for equality, not for order.
bool TAppInfo::IsLastVersiyon() const {
    if (Versiyonlar.Count() == 0) return VersiyonLast.FVersiyonInt == Versiyon.FVersiyonInt;
    return Versiyonlar.MaxVersiyon().FVersiyonInt == Versiyon.FVersiyonInt;
}

TAppInfo* TAppInfo::Reload() {
    return this;
}

TAppInfo* TAppInfo::AddList(std::unique_ptr<TAppInfo> AApp, TAppInfoList* AList) {
    TAppInfo* app = AApp.get();
    // AApp already owns the product, so the pointer that the old list gives back is released;
    // keeping both owners would free the product twice.
    if (app->AppList && app->AppList != AList) app->AppList->Extract(app->AppKod()).release();
    app->AppList = AList;
    const QString key = app->AppKod();
    // With a duplicate code AApp is destroyed on return, so the caller must not use the old
    // pointer after a null result.
    if (AList->FItems.count(key)) return nullptr; // AApp goes
    AList->LastList.append(key);
    AList->FItems.emplace(key, std::move(AApp));
    // Called after the product is in the list, so an override can rely on the list being its
    // owner.
    app->Eklendi(AList);
    return app;
}

void TAppInfo::Eklendi(TAppInfoList*) {}

// Fetches the update archive, unless it is already on disk, and unpacks it over the product's
// folder. It gives false when the product is not installed or already has the last version. The
// running program's file is copied to ".old" beforehand and put back if unpacking goes wrong.
bool TAppInfo::Update() {
    if (!IsInstall() || IsLastVersiyon()) return false;
    // For code "MUV9" and version "9.1.25" the file is "MUV99.1.25.zip" in the "Updates" folder
    // below the product.
    const QString archive = AppFolder + QStringLiteral("Updates") + (win::IsDrivePath(AppFolder) ? u'\\' : u'/') +
                            AppKod() + VersiyonLast.FVersiyon + QStringLiteral(".zip");
    const QString local = win::LocalPath(archive);
    if (!QFileInfo(local).isFile()) {
        QDir().mkpath(QFileInfo(local).absolutePath());
        const QString url = Versiyonlar.Count() == 0 ? VersiyonLast.FURL : Versiyonlar.MaxVersiyon().FURL;
        // Leaving here is harmless to the installation, as no program file has been touched yet.
        if (url.isEmpty() || !core::TUtils::DownloadFile(url, local, core::TUtils::TDownloadProc())) return false;
    }
    // The program file stays where it is until the archive has replaced it (each file is written beside
    // and renamed over); its copy puts it back when the archive fails or does not carry it.
    const QString exe = core::ExeFileName();
    const QString old = exe + QStringLiteral(".old");
    const bool had = QFileInfo::exists(exe);
    // QFile::copy does not overwrite, so a copy left from an earlier run would make the next step
    // fail.
    QFile::remove(old);
    if (had && !QFile::copy(exe, old)) return false;
    bool ok = false;
    try {
        ok = core::TUtils::ZipUnpack(local, win::LocalPath(AppFolder));
    } catch (const std::exception&) {
        ok = false;
    }
    if (!had) return ok;
    if (!ok || !QFileInfo::exists(exe)) {
        // QFile::rename does not overwrite either, so a half-replaced program file has to go
        // first. When the archive was fine but simply lacked the program, the copy is restored and
        // the result is still true.
        QFile::remove(exe);
        if (!QFile::rename(old, exe)) return false; // the copy stays as ".old"
        return ok;
    }
    // A program written from an archive keeps the program's permissions (an archive may carry none).
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::permissions(old));
    QFile::remove(old);
    return ok;
}

// The number is widened to qint64 because QJsonValue has no constructor for unsigned integers.
QJsonObject TAppInfo::ToJson() const {
    auto ver = [](const TVersiyonRec& v) {
        return QJsonObject{{QStringLiteral("FVersiyon"), v.FVersiyon},
                           {QStringLiteral("FURL"), v.FURL},
                           {QStringLiteral("FVersiyonInt"), qint64(v.FVersiyonInt)}};
    };
    return QJsonObject{
        {QStringLiteral("FMirVersiyon"), FMirVersiyon}, {QStringLiteral("FAppExeName"), FAppExeName},
        {QStringLiteral("FAppKod"), FAppKod},           {QStringLiteral("FAppFolder"), FAppFolder},
        {QStringLiteral("FAppRegKey"), FAppRegKey},     {QStringLiteral("AppName"), AppName},
        {QStringLiteral("AppNameENG"), AppNameENG},     {QStringLiteral("AppFolder"), AppFolder},
        {QStringLiteral("AppSetupName"), AppSetupName}, {QStringLiteral("AppDurum"), AppDurum},
        {QStringLiteral("Versiyon"), ver(Versiyon)},    {QStringLiteral("VersiyonLast"), ver(VersiyonLast)},
        {QStringLiteral("VersiyonKP"), ver(VersiyonKP)}};
}

// ---- TAppMUV ----

TAppMUV::TAppMUV(quint8 AMIRVersiyon, const QString& AKod, const QString& AName, const QString& AFolder,
                 const QString& AExe, const QString& ARegKey, const QString& ANameENG)
    : TAppInfo(AMIRVersiyon, AKod, AName, AFolder, AExe, ARegKey, ANameENG) {
    FVersiyonInfo = std::make_unique<TVersiyonInfo>(this);
    // Uses the folder found by the base constructor, before AppFolder may be changed below.
    FVersiyonInfo->SetLastFile(AppFolder + QStringLiteral("versiyon.kva"));
    const QString own = core::TUtils::ExeRelativeFolder(0);
    // The name is built with the fixed number 9, whatever AMIRVersiyon is: "panelsunucu9.exe"
    // beside the running program takes precedence over the place found before, and folder, path
    // and version then follow it.
    const QString exe = own + FormatKod(AExe, 9);
    if (DosyaVar(exe)) {
        FAppExeName = exe;
        AppFolder = own;
        Versiyon.Ata(core::TUtils::ExeVersion(exe, QStringLiteral("ProductVersion")));
    }
    Reload();
}

TAppMUV::~TAppMUV() = default;

// Lets the list reach this product through KPInfo. The list does not own it by that pointer, so
// _Clear and Extract reset it.
void TAppMUV::Eklendi(TAppInfoList* AList) {
    AList->KPInfo = this;
}

// ---- TAppInfoList ----

TAppInfoList::TAppInfoList() = default;

TAppInfoList::TAppInfoList(const QStringList& AKodlar, quint8 AMIRVersiyon) {
    LoadList(AKodlar, false, AMIRVersiyon);
}

TAppInfoList::~TAppInfoList() {
    // Descendants clear their own part in their destructors; the products go here.
    TAppInfoList::_Clear();
}

void TAppInfoList::LoadList(const QStringList& AKodlar, bool AClear, quint8 AMIRVersiyon) {
    // LastList is emptied in either case, so afterwards it names just the products added by this
    // call. Without AClear the earlier products stay in FItems.
    LastList.clear();
    if (AClear) _Clear();
    for (const QString& kod : AKodlar) {
        std::unique_ptr<TAppInfo> app = TAppInfo::New(kod, AMIRVersiyon);
        // Unknown codes and products already in the list are skipped without a message.
        if (!app || ContainsKey(app->AppKod())) continue;
        TAppInfo::AddList(std::move(app), this);
    }
}

void TAppInfoList::_Clear() {
    // Destroys the products, so pointers to them from Find or KPInfo become invalid.
    FItems.clear();
    LastList.clear();
    KPInfo = nullptr;
}

TAppInfo* TAppInfoList::Find(const QString& AKod) const {
    const auto it = FItems.find(AKod);
    return it == FItems.end() ? nullptr : it->second.get();
}

// Takes the product out without destroying it and passes ownership to the caller. The places that
// refer to it, LastList, KPInfo and its own AppList, are cleared as well; an unknown code gives
// null.
std::unique_ptr<TAppInfo> TAppInfoList::Extract(const QString& AKod) {
    const auto it = FItems.find(AKod);
    if (it == FItems.end()) return nullptr;
    std::unique_ptr<TAppInfo> app = std::move(it->second);
    FItems.erase(it);
    LastList.removeAll(AKod);
    if (KPInfo == app.get()) KPInfo = nullptr;
    app->AppList = nullptr;
    return app;
}

// The results are not looked at, so a product whose update returns false does not hold up the
// others.
void TAppInfoList::UpdateAll() {
    for (auto& [key, app] : FItems)
        app->Update();
}

// ---- TVersiyonInfo ----

TVersiyonInfo::TVersiyonInfo(TAppMUV* AppMUV)
    : FLastFile(core::TUtils::ExeRelativeFolder(0) + QStringLiteral("versiyon.kva")), FAppMUV(AppMUV) {}

TVersiyonInfo::~TVersiyonInfo() = default;

// The file name is kept, so data loaded later is saved to the same place.
void TVersiyonInfo::Clear() {
    FJson.clear();
    FFileVersiyon = 0;
    Programlar.clear();
    IsLoad = false;
}

// The pointer is valid until the next Clear or successful LoadJson, which destroy the lists.
const TVersiyonList* TVersiyonInfo::Liste(const QString& AKod) const {
    const auto it = Programlar.find(AKod);
    return it == Programlar.end() ? nullptr : it->second.get();
}

QStringList TVersiyonInfo::Kodlar() const {
    QStringList out;
    for (const auto& [kod, list] : Programlar)
        out << kod;
    return out;
}

// The default is used just for an unknown code; a known code answers from its own list.
TVersiyonRec TVersiyonInfo::MaxVersiyon(const QString& AKod, const TVersiyonRec& AVarsayilan) const {
    const TVersiyonList* list = Liste(AKod);
    return list ? list->MaxVersiyon() : AVarsayilan;
}

// True when the program's highest listed version is at least AVersiyon: "9.1.25" is read as 9125,
// and a list whose highest number is 9130 satisfies it. A text without digits asks for 0, which a
// known program meets, while an unknown program gives false.
bool TVersiyonInfo::VersiyonKontrol(const QString& AKod, const QString& AVersiyon) const {
    const TVersiyonList* list = Liste(AKod);
    if (!list) return false;
    QString digits;
    for (QChar c : AVersiyon)
        if (c >= u'0' && c <= u'9') digits += c;
    bool ok = false;
    const qint64 wanted = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    // A number beyond 32 bits could not be reached by a listed version, so the answer is false at
    // once.
    if (!digits.isEmpty() && (!ok || wanted > 0xFFFFFFFFll)) return false;
    return qint64(list->MaxVersiyon().FVersiyonInt) >= wanted;
}

void TVersiyonInfo::EOFProg(const QString& AKod, const std::function<void(const TVersiyonRec&)>& AProc) const {
    if (const TVersiyonList* list = Liste(AKod)) list->Eof(AProc);
}

// Matches by the code with its version number, such as "MEV9". A product without a list in the
// file keeps the versions it had.
void TVersiyonInfo::ToVersiyonlar(TAppInfoList* AList) const {
    for (const auto& [kod, list] : Programlar)
        if (TAppInfo* app = AList->Find(kod)) app->Versiyonlar.Assign(*list);
}

void TVersiyonInfo::ToAppList1(TAppInfoList* AList) const {
    // The old products are destroyed here, so pointers to them must not be used after this call.
    AList->_Clear();
    for (const auto& [kod, list] : Programlar) {
        try {
            // A code that NewKod refuses is left out, and an exception costs one product, not the
            // rest of the list.
            if (std::unique_ptr<TAppInfo> app = TAppInfo::NewKod(kod)) TAppInfo::AddList(std::move(app), AList);
        } catch (const std::exception&) {
        }
    }
}

bool TVersiyonInfo::LoadJson(const QString& AJson) {
    const QJsonDocument doc = QJsonDocument::fromJson(AJson.toUtf8());
    // Tested before Clear, so a text that is not a JSON object leaves the earlier data in place.
    if (!doc.isObject()) return false;
    Clear();
    FJson = AJson;
    const QJsonObject root = doc.object();
    // Missing or wrongly typed members read as empty, so an object without a program list still
    // counts as loaded, with no programs.
    const QJsonArray programs =
        root.value(QLatin1String("data")).toObject().value(QLatin1String("PROGRAM_LISTESI")).toArray();
    for (const QJsonValue& p : programs) {
        const QJsonObject prog = p.toObject();
        const QString kod = prog.value(QLatin1String("PROG_KODU")).toString();
        // A program code that occurs twice adds its versions to the same list.
        auto& list = Programlar[kod];
        if (!list) list = std::make_unique<TVersiyonList>();
        for (const QJsonValue& v : prog.value(QLatin1String("VERSIYON_LIST")).toArray()) {
            const QJsonObject ver = v.toObject();
            list->AddVersiyon(ver.value(QLatin1String("VERSIYON_NO")).toString(),
                              ver.value(QLatin1String("DOWNLOAD_URL")).toString());
        }
    }
    IsLoad = true;
    return true;
}

bool TVersiyonInfo::LoadFile(const QString& AFileName) {
    if (!QFileInfo(AFileName).isFile()) return false;
    QString text = core::TUtils::FileToStr(AFileName, true);
    // Drops the line ends at the end of the file, so that FJson, which SaveFile writes out again,
    // holds the bare JSON text.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return LoadJson(text);
}

void TVersiyonInfo::Save() {
    if (!FLastFile.isEmpty()) SaveFile(FLastFile);
}

void TVersiyonInfo::SaveFile(const QString& AFileName) const {
    // With nothing loaded an existing file is left as it is and not overwritten with an empty
    // text.
    if (FJson.isEmpty()) return;
    core::TUtils::StrToFile(win::LocalPath(AFileName), FJson, true);
}

QJsonObject TVersiyonInfo::ToJson() const {
    QJsonObject programs;
    for (const auto& [kod, list] : Programlar) {
        QJsonArray lines;
        // The lines are written in their stored form, "version|address".
        for (int i = 0; i < list->Count(); ++i)
            lines.append(list->Strings(i));
        programs.insert(kod, lines);
    }
    return QJsonObject{{QStringLiteral("FFileVersiyon"), FFileVersiyon},
                       {QStringLiteral("IsLoad"), IsLoad},
                       {QStringLiteral("Programlar"), programs}};
}

} // namespace installer
