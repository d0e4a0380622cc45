#pragma once
// TAnaFormF: the installer's main window. Owns the translator, the settings store and the general component;
// a one-shot timer starts the road once the window is on screen (type choice, loading, rows), the bottom
// buttons start and cancel the install loop.

#include "installer/AnaFormArayuz.h"
#include "installer/Installer.h"
#include "platform/vcl/Forms.h"

#include <QPointer>

class QMenu;
class QAction;

namespace vcl {
class TButton;
class TCheckBox;
class TEdit;
class TImage;
class TLabel;
class TPanel;
class TScrollBox;
class TSpeedButton;
class TTimer;
} // namespace vcl
namespace controls {
class TRyStorage;
class TRYFormHeader;
class TsSkinManagerRY;
} // namespace controls
namespace general {
class TRyGenelCmp;
}

namespace installer {

// The default of KPIP: setting MIRLET_KPIP, else a local-network address.
QString VarsayilanKPIP();

class TAnaFormF : public vcl::TForm, public TAnaFormArayuz, public TKurulumPenceresi {
    Q_OBJECT
public:
    explicit TAnaFormF(vcl::TComponent* AOwner = nullptr);
    ~TAnaFormF() override;

    // ---- TAnaFormArayuz ----
    QString Caption() const override { return vcl::TForm::Caption(); }
    core::TFileSearch* FileSearch1() const override { return FFileSearch1; }
    bool TurkceArayuz() const override { return FTurkceArayuz; }
    QString StoredValue(const QString& AName) const override;
    void SetStoredValue(const QString& AName, const QString& AValue) override;
    void SaveValues() override;
    TRYAbout* RYAbout1() override { return FRYAbout1; }
    QObject* InstallerGenelCmp() const override;

    // ---- TKurulumPenceresi ----
    void StartEvent(bool IsStart) override;
    bool HizliKurulum() const override;
    QString Surucu() const override { return StoredValue(QLatin1String(AyarSURUCU)); }
    void KaydirmaKonumu(int APos) override;

    // "http://" + KPIP + ":" + KPGUNCELLEMEPORT once both are valid; empty otherwise.
    QString KPAdres() const;
    void StartWebKontrol();
    TInstallType InstallType() const;
    void SetInstallType(TInstallType AValue);
    QString KurulumTipiAdi(int AType) const;
    void BeklemeGoster(bool Value, const QString& AText = QString());
    // What the product list takes from this window.
    TKurulumBaglami Baglam();
    // The window was made whole (its creation handler ran to its end); else its error has been shown and the
    // program must not go on with it.
    bool Hazir() const { return FHazir; }

    // Handlers.
    void FormCreate(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void TimerProgramYukleTimer(QObject* Sender);
    void ButtonIslemClick(QObject* Sender);
    void ButtonYardimClick(QObject* Sender);
    void ButtonInstallTypeClick(QObject* Sender);
    void CheckBoxDownloadClick(QObject* Sender);
    void T1Click(QObject* Sender);
    void Image2Click(QObject* Sender);
    void SpeedButtonConnectCancelClick(QObject* Sender);
    void AramaChange(QObject* Sender);
    void ActAramaTemizleExecute(QObject* Sender);

    controls::TRYFormHeader* RYFormHeader1 = nullptr;
    vcl::TLabel* sLabelFX1 = nullptr;
    vcl::TImage* Image2 = nullptr;
    vcl::TPanel* sPanel3 = nullptr;
    vcl::TEdit* Arama = nullptr;
    vcl::TPanel* sPanel2 = nullptr;
    vcl::TScrollBox* sScrollBox1 = nullptr;
    vcl::TPanel* sPanel1 = nullptr;
    vcl::TButton* ButtonYardim = nullptr;
    vcl::TButton* ButtonInstallType = nullptr;
    vcl::TCheckBox* CheckBoxDownload = nullptr;
    vcl::TCheckBox* CheckBoxHizli = nullptr;
    vcl::TButton* ButtonIslem = nullptr;
    vcl::TPanel* PanelWait = nullptr;
    vcl::TImage* WaitImage = nullptr;
    vcl::TLabel* WaitLabel = nullptr;
    vcl::TSpeedButton* SpeedButtonConnectCancel = nullptr;
    vcl::TTimer* TimerProgramYukle = nullptr;
    controls::TRyStorage* FsAyar = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* T1 = nullptr;
    QAction* S1 = nullptr;
    QAction* ActAramaTemizle = nullptr;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    // The installation-type form: false when cancelled; else the type and the drive.
    bool KurulumTipiSec(int& AType, QString& ADrive);
    // The Control Panel address form; true when it closed with OK (it saved the address itself).
    bool KontrolPanelSor();
    // An install run or a load of the list is going on.
    bool Mesgul() const;

    core::TFileSearch* FFileSearch1 = nullptr;
    general::TRyGenelCmp* FGenelCmp = nullptr;
    controls::TsSkinManagerRY* FSkinManager = nullptr;
    TRYAbout* FRYAbout1 = nullptr;
    bool FTurkceArayuz = true;
    // Closing was asked while a run went on: the window closes once the run has ended.
    bool FKapatIstendi = false;
    bool FHazir = false;
};

} // namespace installer
