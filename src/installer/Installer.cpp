/*
 * Holds the one product list of the process, fills it with newest versions from the web service or
 * a Control Panel server, and decides what each product row shows. ProgramListesiYukle builds a
 * fresh list, hands it the context and then loads from the source that the installation type
 * picks. SatirDurumu compares the installed version with that source and returns a plain state,
 * touching no widget. Rows have to be created after the load, because a client gets rows just for
 * products that the load gave an address. A flag raised during a load or an install run keeps the
 * list from being replaced or freed.
 */
#include "installer/Installer.h"

#include "core/Cache.h"
#include "core/HelperRy.h"
#include "core/SystemSettings.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/Dialogs.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QWidget>
#include <exception>

namespace installer {

// ---- addresses and names ----

namespace {

bool GecerliHost(const QString& AHost) {
    if (AHost.startsWith(u'[') && AHost.endsWith(u']')) {
        // Text that does not parse, or a bracketed IPv4 address, has another protocol value and is
        // refused.
        const QHostAddress address(AHost.mid(1, AHost.size() - 2));
        return address.protocol() == QAbstractSocket::IPv6Protocol;
    }
    static const QRegularExpression ipv4(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    if (const QRegularExpressionMatch m = ipv4.match(AHost); m.hasMatch()) {
        for (int i = 1; i <= 4; ++i)
            if (m.captured(i).toInt() > 255) return false;
        return true;
    }
    // A label has 1 to 63 characters and no hyphen at either end: one first character, then
    // optionally up to 61 inner ones and a last one. An empty label does not match, so a doubled
    // or trailing dot refuses the whole name.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (AHost.isEmpty() || AHost.size() > 253) return false;
    const QStringList labels = AHost.split(u'.');
    for (const QString& l : labels)
        if (!label.match(l).hasMatch()) return false;
    // A last label of digits alone would be read as a number, not a name.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return !digits.match(labels.last()).hasMatch();
}

} // namespace

// An empty result is what LoadKPVersiyon later answers with false, before any request is made. The
// port is written back from its number, so 08080 becomes 8080 in the address.
QString KPAdres(const QString& AKPIP, const QString& AKPGuncellemePort) {
    const QString host = rtl::Trim(AKPIP);
    const QString portText = rtl::Trim(AKPGuncellemePort);
    // Five digits at most keep toInt clear of overflow; the range test then drops 0 and 65536 to
    // 99999.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
    if (!digits.match(portText).hasMatch()) return QString();
    const int port = portText.toInt();
    if (port < 1 || port > 65535 || !GecerliHost(host)) return QString();
    return QStringLiteral("http://") + host + u':' + QString::number(port);
}

QString KurulumDosyaAdi(const QString& AURL) {
    // Without a slash lastIndexOf gives -1, so the name starts at 0 and is the whole text.
    const QString name = AURL.mid(AURL.lastIndexOf(u'/') + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")) || name.contains(u'\\'))
        return QString();
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QString();
    return name;
}

QString WebSitesi() {
    return core::settings::WebSite();
}

bool AramaUyar(const QString& AAd, const QString& AStr) {
    const QStringList word = core::StrSplit(AStr, QString());
    return word.isEmpty() || core::ContainsAnyText(AAd, word);
}

// ---- row state ----

namespace {

bool KendiSatiri(const TAppInfo& AApp) {
    return rtl::SameText(AApp.AppKodSaf(), QLatin1String(KodKurulum));
}

bool ProgramciDosyasiVar() {
    return QFileInfo(core::TUtils::ExeRelativeFolder(1) + QStringLiteral("programci_dil_dosyasi.txt")).isFile();
}

} // namespace

// Works in passes: texts and addresses first, then the tick from the installed state, then the
// client rules, which override tick and picture. The client rules must come last, since they read
// Durum and durumMetni. Download mode leaves after the first pass, so there every row starts
// unticked and no versions are compared.
TSatirDurumu SatirDurumu(TAppInfo& AApp, const TKurulumBaglami& ABaglam, bool AIndirmeModu, bool AOncekiTik) {
    TSatirDurumu d;
    const bool kendisi = KendiSatiri(AApp);
    const bool kurulu = AApp.IsInstall();
    const TVersiyonRec& son = ABaglam.Istemci() ? AApp.VersiyonKP : AApp.VersiyonLast;

    d.Baslik = !ABaglam.TurkceArayuz && !AApp.AppNameENG.isEmpty() ? AApp.AppNameENG : AApp.AppName;
    if (kurulu)
        d.Yuklu = AApp.Versiyon.FVersiyon.isEmpty() ? QStringLiteral("Bilinmiyor...") : AApp.Versiyon.FVersiyon;
    else
        d.Yuklu = ABaglam.Ceviri(QStringLiteral("Yüklü Değil"));
    d.Guncel = son.FVersiyon;

    d.BilgiBaslik = ABaglam.Ceviri(QStringLiteral("Bu program hakkında daha çok bilgi"));
    if (ProgramciDosyasiVar()) d.BilgiBaslik += QStringLiteral(" (") + AApp.AppKodSaf() + u')';
    d.BilgiAdres = WebSitesi() + QStringLiteral("/programlar/prg.php?id=") + AApp.AppKod();
    d.BilgiGorunur = !kendisi;
    d.GuncelBaslik = ABaglam.Ceviri(QStringLiteral("Yapılan güncellemeler"));
    d.GuncelAdres = WebSitesi() +
                    (ABaglam.TurkceArayuz ? QStringLiteral("/medya-merkezi/program-haberleri.php?detay=")
                                          : QStringLiteral("/media-center/program-news.php?detay=")) +
                    AApp.AppKod();

    if (AIndirmeModu) {
        d.TikGorunur = true;
        d.Tikli = false;
        d.TikEtkin = true;
        d.TikBaslik = ABaglam.Ceviri(QStringLiteral("İndir"));
        d.GuncelGorunur = false;
        d.ResimGorunur = false;
        return d;
    }

    QString durumMetni;
    if (!kurulu) {
        d.GuncelGorunur = false;
        d.TikBaslik = ABaglam.Ceviri(QStringLiteral("Yükle"));
        d.TikGorunur = true;
        if (rtl::SameText(AApp.AppKodSaf(), QLatin1String(KodKontrolPanel))) {
            d.Tikli = true; // the Control Panel product must be installed
            d.TikEtkin = false;
        } else {
            d.Tikli = AOncekiTik;
        }
    } else {
        // Newest 905 over installed 900 gives 2, newest 900 under installed 905 gives 1, equal
        // gives 0. The value also indexes metinler, so the order of those texts must follow it.
        // Both 1 and 2 tick the row.
        const qint64 newest = son.FVersiyonInt, installed = AApp.Versiyon.FVersiyonInt;
        d.Durum = newest < installed ? 1 : newest > installed ? 2 : 0;
        static const char* const metinler[] = {"Program sürümünüz güncel.", "Sürüm Uyuşmazlığı.", "Güncelle"};
        durumMetni = ABaglam.Ceviri(QString::fromUtf8(metinler[d.Durum]));
        d.Tikli = d.Durum != 0;
        d.TikGorunur = d.Tikli;
        d.TikBaslik = ABaglam.Ceviri(QStringLiteral("Güncelle"));
        d.Resim = d.Tikli ? 1 : 0;
        if (d.Tikli && kendisi) d.TikEtkin = false; // the installer always updates itself
    }

    // A client brings every offered product to exactly the server's version.
    if (ABaglam.Istemci() && !kendisi) {
        d.TikGorunur = true;
        d.GuncelAdres.clear();
        // A difference in either direction calls for an install. With 900 on the server and 905
        // installed, Durum is 1 and the mismatch text replaces the news caption, whose address was
        // cleared above. An installed product at the same version loses its tick and shows the
        // up-to-date text there.
        if (AApp.VersiyonKP.FVersiyonInt != AApp.Versiyon.FVersiyonInt) {
            d.Tikli = true;
            d.Resim = 1;
            if (d.Durum == 1) d.GuncelBaslik = durumMetni;
        } else {
            d.Tikli = false;
            d.TikGorunur = false;
            if (d.Durum != 2 && !durumMetni.isEmpty()) d.GuncelBaslik = durumMetni;
            d.Resim = 0;
        }
    }
    return d;
}

// ---- the list ----

TInstallerList::TInstallerList() : FVersiyonInfo(std::make_unique<TVersiyonInfo>(nullptr)) {}

TInstallerList::TInstallerList(const QStringList& AKodlar, quint8 AMIRVersiyon)
    : FVersiyonInfo(std::make_unique<TVersiyonInfo>(nullptr)) {
    LoadList(AKodlar, false, AMIRVersiyon);
}

TInstallerList::~TInstallerList() {
    FVersiyonInfo.reset();
    // Must happen before the base class is destroyed, because the rows are found through its
    // LastList and Find.
    PanelleriBirak();
}

TAppPanel* TInstallerList::Panel(const TAppInfo* AApp) const {
    // Null for a product without a row and for a TempObject of another class, so callers test the
    // result.
    return AApp ? qobject_cast<TAppPanel*>(AApp->TempObject()) : nullptr;
}

void TInstallerList::SatirlariGez(const std::function<void(TAppInfo*, TAppPanel*)>& AProc) {
    QWidget* owner = nullptr;
    for (const QString& key : LastList) {
        TAppInfo* app = Find(key);
        TAppPanel* panel = Panel(app);
        if (!panel) continue;
        if (!owner && panel->parentWidget()) {
            // Read before AProc runs, because PanelleriBirak deletes the panel inside it. The
            // first parent found stands for all rows.
            owner = panel->parentWidget();
            owner->setUpdatesEnabled(false);
        }
        AProc(app, panel);
    }
    if (owner) {
        owner->setUpdatesEnabled(true);
        owner->update();
    }
}

void TInstallerList::PanelleriBirak() {
    SatirlariGez([](TAppInfo* app, TAppPanel* panel) {
        try {
            delete panel;
        } catch (const std::exception&) {
        }
        // Cleared even when the delete threw, so that Panel cannot hand out a deleted row.
        app->SetTempObject(nullptr);
    });
}

void TInstallerList::_Clear() {
    PanelleriBirak();
    TAppInfoList::_Clear();
}

bool TInstallerList::LoadLastVersiyon() {
    // Restores the earlier value on every way out, exceptions included. Restoring rather than
    // setting false keeps an outer load marked as running when an inner one ends.
    const auto loading = qScopeGuard([this, was = FYukleniyor] { FYukleniyor = was; });
    FYukleniyor = true;
    std::optional<QJsonObject> reply;
    try {
        reply = core::TUtils::MirletApiAppVersiyonlar();
    } catch (const std::exception&) {
        return false;
    }
    if (!reply || reply->value(QLatin1String("success")) != QJsonValue(true)) return false;
    for (const QJsonValue& item : reply->value(QLatin1String("data")).toArray()) {
        const QJsonObject o = item.toObject();
        TAppInfo* app = Find(o.value(QLatin1String("PROG_KODU")).toVariant().toString());
        if (!app) continue;
        // Listed products that the reply does not mention keep the version they had. Going through
        // toVariant accepts a number as well as a text.
        app->VersiyonLast.AtaURL(o.value(QLatin1String("VERSIYON")).toVariant().toString(),
                                 o.value(QLatin1String("DOWNLOAD_URL")).toVariant().toString());
    }
    return true;
}

namespace {

TSaat& Saat() {
    static TSaat saat = [] { return QDateTime::currentDateTime(); };
    return saat;
}

} // namespace

TSaat SetSaat(TSaat ASaat) {
    TSaat previous = Saat();
    // An empty ASaat brings the system clock back, so LoadKPVersiyon can call the stored function
    // without testing it.
    Saat() = ASaat ? std::move(ASaat) : [] { return QDateTime::currentDateTime(); };
    return previous;
}

bool TInstallerList::LoadKPVersiyon(const QString& KPAdres) {
    // KPAdres is the parameter here and hides the function of that name. The result tells whether
    // the reply could be read; it is true even when no entry matched a product.
    if (KPAdres.isEmpty()) return false;
    const auto loading = qScopeGuard([this, was = FYukleniyor] { FYukleniyor = was; });
    FYukleniyor = true;
    const QString text = core::TUtils::StrGetHttp(KPAdres + QStringLiteral("/setupfiles.json"));
    if (text.isEmpty() || text.at(0) != u'{') return false;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) return false;
    const QJsonObject files = doc.object();

    if (core::SettingsCache()->Get(QStringLiteral("debug"), false).toBool()) {
        const QString name = core::TUtils::ExeRelativeFolder(0) + QStringLiteral("Debug/") +
                             Saat()().toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral("_Reguest.json");
        try {
            core::TUtils::StrToFile(name, QString::fromUtf8(doc.toJson(QJsonDocument::Indented)), false);
        } catch (const std::exception&) {
            // the reply copy is a diagnostic aid; the load goes on without it
        }
    }

    for (auto it = files.begin(); it != files.end(); ++it) {
        // The reply's keys are setup names without .exe. An entry counts when the catalogue knows
        // the setup and the product stored under the catalogue code plus 9 carries exactly the
        // same setup name. Key abc then gets the server address followed by /abc.exe as its
        // download address.
        const QString setup = it.key() + QStringLiteral(".exe");
        const int row = KatalogSetupBul(setup);
        if (row < 0) continue;
        TAppInfo* app = Find(QString::fromLatin1(KatalogSatiri(row).Kod) + u'9');
        if (!app || app->AppSetupName != setup) continue;
        const QJsonValue v = it.value();
        app->VersiyonKP.AtaURL(v.isString() ? v.toString() : v.toVariant().toString(), KPAdres + u'/' + setup);
    }
    return true;
}

QStringList TInstallerList::PanelKodlari() const {
    QStringList out;
    for (const QString& key : LastList) {
        TAppInfo* app = Find(key);
        if (!app) continue;
        // FURL is filled by LoadKPVersiyon, so a client has no rows before that load, and
        // afterwards just those its server has a setup for.
        if (Baglam.Istemci() &&
            (rtl::SameText(app->AppKodSaf(), QLatin1String(KodKontrolPanel)) || app->VersiyonKP.FURL.isEmpty()))
            continue;
        if (!Baglam.TurkceArayuz && app->AppNameENG.isEmpty()) continue;
        out << key;
    }
    return out;
}

void TInstallerList::LoadPanel(QWidget* AOwner) {
    for (const QString& key : PanelKodlari())
        TAppPanel::New(AOwner, Find(key));
}

void TInstallerList::SetIndirmeModu(bool Value) {
    // StartInstall and Indir read the mode from the list, while each row keeps a copy of its own;
    // both have to change together.
    FDownloadMode = Value;
    for (const QString& key : LastList)
        if (TAppPanel* panel = Panel(Find(key))) panel->SetIndirmeModu(Value);
}

void TInstallerList::Arama(const QString& AStr) {
    SatirlariGez([&](TAppInfo* app, TAppPanel* panel) { panel->SetVisible(AramaUyar(app->AppName, AStr)); });
}

// ---- the loader ----

const QStringList& YukleyiciKodlari() {
    static const QStringList codes = {
        QStringLiteral("MEV"), QStringLiteral("MUV"), QStringLiteral("MAR"), QStringLiteral("MHS"),
        QStringLiteral("MCK"), QStringLiteral("MPR"), QStringLiteral("MKN"), QStringLiteral("MTZ"),
        QStringLiteral("MSH"), QStringLiteral("MVG"), QStringLiteral("MVR"), QStringLiteral("MRN"),
        QStringLiteral("MTT"), QStringLiteral("MET"), QStringLiteral("MTN"), QStringLiteral("MMS"),
        QStringLiteral("MVN"), QStringLiteral("MST"), QStringLiteral("MEK"), QStringLiteral("MNL"),
        QStringLiteral("MYT"), QStringLiteral("MKP")};
    return codes;
}

namespace {

std::unique_ptr<TInstallerList>& Liste() {
    static std::unique_ptr<TInstallerList> list;
    return list;
}

} // namespace

TInstallerList* ProgramListesi() {
    return Liste().get();
}

namespace {

// The running install loop walks the list and its rows, a running load fills it: never freed under either.
bool ListeMesgul() {
    return Liste() && (Liste()->Calisiyor() || Liste()->Yukleniyor());
}

} // namespace

void ProgramListesiBirak() {
    // A busy list stays and the caller is not told, so the release has to be asked for again after
    // the run.
    if (ListeMesgul()) return;
    Liste().reset();
}

bool ProgramListesiYukle(const TKurulumBaglami& ABaglam) {
    if (ListeMesgul()) return false;
    // The old list goes, with its rows, before the new one is built. The new one is in place with
    // its context before loading starts, so a call arriving during the load finds it busy and is
    // refused. After a failed load it stays as the current list.
    Liste().reset();
    Liste() = std::make_unique<TInstallerList>(YukleyiciKodlari(), 9);
    Liste()->Baglam = ABaglam;
    return ABaglam.Istemci() ? Liste()->LoadKPVersiyon(ABaglam.KPAdres) : Liste()->LoadLastVersiyon();
}

bool ProgramListesiYukleBildir(const TKurulumBaglami& ABaglam) {
    if (ProgramListesiYukle(ABaglam)) return true;
    vcl::ShowMessage(ABaglam.Ceviri(QString::fromUtf8(BaglantiHataMesaji)));
    return false;
}

} // namespace installer
