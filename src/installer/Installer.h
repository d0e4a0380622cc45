#pragma once
// The product list of the installer, its two version sources (customer web service, Control Panel
// server), the state of one product row and the row widget that shows it.

#include "installer/RyAppInfo.h"
#include "platform/vcl/ExtCtrls.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vcl {
class TLabel;
class TCheckBox;
class TComboBox;
class TImage;
} // namespace vcl
class QProgressBar;

namespace installer {

enum TInstallType { itNone = 0, itServer = 1, itClient = 2, itServerClient = 3 };

// What the install loop asks of the main window while it runs.
class TKurulumPenceresi {
public:
    virtual ~TKurulumPenceresi() = default;
    // True: the start button becomes the cancel button; false: back to ready.
    virtual void StartEvent(bool IsStart) = 0;
    // The "Hızlı Kurulum Yap" box, read for each product.
    virtual bool HizliKurulum() const = 0;
    // The stored drive (SURUCU) as it is; checked by the loop.
    virtual QString Surucu() const = 0;
    virtual void KaydirmaKonumu(int APos) = 0;
};

// What the list and its rows take from the main window.
struct TKurulumBaglami {
    TInstallType InstallType = itNone;
    // The main window during an install run; none in a list without a window.
    TKurulumPenceresi* Pencere = nullptr;
    // The Control Panel server's address (KPAdres); empty when the stored address or port is unusable.
    QString KPAdres;
    bool TurkceArayuz = true;
    // Translation of the interface texts; empty leaves them unchanged.
    std::function<QString(const QString&)> Cevir;

    bool Istemci() const { return InstallType == itClient; }
    QString Ceviri(const QString& AText) const { return Cevir ? Cevir(AText) : AText; }
};

// "http://" + address + ":" + port once both are trimmed and valid (a host name, an IPv4 address or an
// IPv6 address in brackets; a port 1..65535); empty otherwise.
QString KPAdres(const QString& AKPIP, const QString& AKPGuncellemePort);

// The file name a setup address is stored under: the part after its last "/". Empty when that part is not
// one plain file-name component (empty, "." or "..", holds "..", a "\" or a control character).
QString KurulumDosyaAdi(const QString& AURL);

// The maker's web-site address (setting MIRLET_WEB_SITE), without a trailing "/".
QString WebSitesi();

// ---- the install loop ----

// The setup parameters as one Windows command-line text; ASurucu must be a letter from SurucuHarfi
// (AnaFormArayuz.h).
QString KurulumParametreleri(bool AHizli, bool AFirebird, const QString& ASurucu);
// A zip setup: the address's last path component (query and fragment removed) ends in ".zip", any letter case.
bool ZipKurulumu(const QString& AAdres);
// The download folder "Temp" of the program folder, with a trailing "/".
QString TempKlasoru();
// Deletes AFolder with everything in it when its resolved path is "Temp" or lies inside it; false otherwise.
bool TempIcindeSil(const QString& AFolder);
// Base address of the download-counter service (setting MIRLET_COUNTER_SITE), without a trailing "/".
QString SayacSitesi();
// Ends the program at once with the exit code after the self-update has started (tests replace it).
using TProgramBitir = std::function<void(int)>;
TProgramBitir SetProgramBitir(TProgramBitir AProc);

inline constexpr char BaglantiHataMesaji[] = "Sunucu bağlantısı yapılamadı lütfen daha sonra tekrar deneyiniz.";

// ---- row state ----

// What a product row shows, decided from the product, the installation type and the version source.
struct TSatirDurumu {
    QString Baslik, Yuklu, Guncel; // title, installed version, newest version
    bool TikGorunur = false, Tikli = false, TikEtkin = true;
    QString TikBaslik;
    bool ResimGorunur = true;
    int Resim = -1; // -1 none, 0 current, 1 action needed
    bool BilgiGorunur = true;
    QString BilgiBaslik, BilgiAdres;
    bool GuncelGorunur = true;
    QString GuncelBaslik, GuncelAdres;
    // 0 equal (or not installed), 1 newest below installed, 2 newest above installed.
    int Durum = 0;
};

// The row state; `AOncekiTik` is the tick the row had (false for a new row). Asks the product whether it
// is installed.
TSatirDurumu SatirDurumu(TAppInfo& AApp, const TKurulumBaglami& ABaglam, bool AIndirmeModu, bool AOncekiTik);

// ---- the list ----

class TAppPanel;

class TInstallerList : public TAppInfoList {
public:
    TInstallerList();
    TInstallerList(const QStringList& AKodlar, quint8 AMIRVersiyon);
    ~TInstallerList() override;

    void _Clear() override;
    bool LoadKPVersiyon(const QString& KPAdres);
    bool LoadLastVersiyon();
    // The keys that get a row, in order.
    QStringList PanelKodlari() const;
    void LoadPanel(QWidget* AOwner);
    bool IndirmeModu() const { return FDownloadMode; }
    void SetIndirmeModu(bool Value);
    void Arama(const QString& AStr);
    // The install and download loop over the ticked rows.
    void StartInstall();
    // True while StartInstall runs.
    bool Calisiyor() const { return FCalisiyor; }
    // True while a version source reads the newest versions into the list (its wait pumps events).
    bool Yukleniyor() const { return FYukleniyor; }

    TVersiyonInfo* VersiyonInfo() const { return FVersiyonInfo.get(); }
    TAppPanel* Panel(const TAppInfo* AApp) const;

    TKurulumBaglami Baglam;
    quint16 FTotalDownload = 0;
    quint16 FTotalInstall = 0;
    // Download-only mode: the setups that could not be copied, as "<file>: <why>".
    QStringList FKopyalanamayan;
    QString DownloadFolder;
    bool Iptal = false;

private:
    // Calls AProc for every product that has a row, with the rows' parent not redrawn meanwhile and redrawn
    // once afterwards.
    void SatirlariGez(const std::function<void(TAppInfo*, TAppPanel*)>& AProc);
    void PanelleriBirak();

    bool FDownloadMode = false;
    bool FCalisiyor = false;
    bool FYukleniyor = false;
    std::unique_ptr<TVersiyonInfo> FVersiyonInfo;
};

// The 22 codes the loader reads, in row order.
const QStringList& YukleyiciKodlari();

// The process's product list (null before the first load).
TInstallerList* ProgramListesi();
// Replaces the product list and reads the newest versions from the source of the installation type. A list that
// is being installed from or loaded is never replaced: the answer is then false.
bool ProgramListesiYukle(const TKurulumBaglami& ABaglam);
// The same; on failure the connection message in the framework's plain message box.
bool ProgramListesiYukleBildir(const TKurulumBaglami& ABaglam);
void ProgramListesiBirak();

// Clock of the debug reply files (tests set a fixed one); answers the previous clock.
using TSaat = std::function<QDateTime()>;
TSaat SetSaat(TSaat ASaat);

// Whether a row with title AAd is shown for the search text (trimmed, one word, any letter case).
bool AramaUyar(const QString& AAd, const QString& AStr);

// ---- the row widget ----

class TAppPanel : public vcl::TPanel {
    Q_OBJECT
public:
    static TAppPanel* New(QWidget* AOwner, TAppInfo* AApp);
    ~TAppPanel() override;

    void InitPanel();
    TVersiyonRec SelectVersiyon() const;
    // 0: the download target in Temp (empty when the address gives no safe file name); 1: the address.
    QString StrGet(int Index) const;
    QString DownloadFile() const { return StrGet(0); }
    QString URL() const { return StrGet(1); }
    bool IndirmeModu() const { return FIndirmeModu; }
    void SetIndirmeModu(bool Value);
    // Shows a state (also used after an installation).
    void DurumGoster(const TSatirDurumu& ADurum);
    // One product of the install loop: download (or reuse), then copy or install.
    void Download();

    TAppInfo* AppInfo = nullptr;
    vcl::TLabel* LabelProgramAdi = nullptr;
    vcl::TLabel* LabelInstalled = nullptr;
    vcl::TLabel* LabelLatest = nullptr;
    vcl::TLabel* LabelBilgi = nullptr;
    vcl::TLabel* LabelGuncel = nullptr;
    vcl::TComboBox* EditGuncel = nullptr;
    vcl::TLabel* LabelHiz = nullptr;
    vcl::TLabel* LabelDownload = nullptr;
    vcl::TCheckBox* CheckProcess = nullptr;
    vcl::TImage* WarningImage = nullptr;
    QProgressBar* AProgres = nullptr;
    QString LanguageTrailer;
    int ResimIndeksi() const { return FResim; }
    // Address behind each web label.
    QString BilgiAdresi() const { return FBilgiAdres; }
    QString GuncelAdresi() const { return FGuncelAdres; }
    QString DownloadAdresi() const { return FDownloadAdres; }

private:
    explicit TAppPanel(QWidget* AOwner);
    const TKurulumBaglami& Baglam() const;

    bool FIndirmeModu = false;
    int FResim = -1;
    // The install steps of Download; each answers false when the product ends there.
    bool Indir(TInstallerList& AList);
    bool Kur(TInstallerList& AList, QString& P);
    // The end of every product: the row as before (its skin section ABolum), the unpacking or download folder gone.
    void Bitir(const QString& P, const QString& ABolum);
    void ResimGoster(int AResim);
    // A label of fixed size: its place and font size as designed, from which Yazi fits its texts.
    void EtiketTasarla(vcl::TLabel* ALabel, const QRect& AAlan);
    // Sets the text of a designed label, laid out by its font's metrics: the font goes down from its design size
    // in half points (not below 7) until the text fits the box whole; a wrapping text that still needs more lines
    // grows the label upwards, its bottom kept.
    void Yazi(vcl::TLabel* ALabel, const QString& AText);

    struct TEtiketTasarimi {
        vcl::TLabel* Etiket;
        qreal Boyut;
        QRect Alan;
    };
    std::vector<TEtiketTasarimi> FTasarim;
    QString FBilgiAdres, FGuncelAdres, FDownloadAdres;
};

} // namespace installer
