#pragma once
// The form of the web version check: the program's facts, the newest version from the version-check
// service, the automatic-check settings, and the update button that opens the download address.

#include "platform/vcl/Forms.h"

#include <QString>

class QNetworkAccessManager;
class QSlider;

namespace vcl {
class TAction;
class TButton;
class TCheckBox;
class TImage;
class TLabel;
class TPanel;
class TTimer;
} // namespace vcl

namespace general {

class TRyGenelCmp;
class TRYSurumKontrol;

class TSurumKontrolF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TSurumKontrolF(vcl::TComponent* AOwner = nullptr);
    ~TSurumKontrolF() override;

    // Before the check: reads the settings file into the automatic-check controls, fits the height, translates
    // the form and puts the wait panel in front.
    void ShowStep();
    // Asks the service and shows the outcome; YeniSurumVar tells whether an update is due.
    void CheckStep();
    // "Güncelle": opens the download address (or the programme-news page), then closes.
    void GuncelleClick();

    vcl::TImage* Image1;
    vcl::TLabel* RxLabel1;
    vcl::TLabel *LabelPAdi, *LabelPKodu, *LabelPSurum, *LabelKSurum, *LabelDurum;
    vcl::TPanel* PanelBilgi;
    vcl::TPanel* PanelOtoKontrol;
    vcl::TCheckBox* CheckBoxOtoKontrol;
    vcl::TLabel* LabelOtoKontrol;
    QSlider* TrackBarOtoKontrol;
    vcl::TPanel* PanelGuncel;
    vcl::TButton *ButtonGuncelle, *ButtonKapat;
    vcl::TPanel* PanelTamam;
    vcl::TButton* ButtonTamam;
    vcl::TPanel* PanelBekleme;
    vcl::TTimer* Timer1;
    QNetworkAccessManager* IdHTTP;
    // Closes the form; "Kapat" and "Tamam" run it.
    vcl::TAction* Kapat;

    QString GuncelProgKodu;
    TRYSurumKontrol* ASurumKontrol = nullptr;
    TRyGenelCmp* RyGenel = nullptr;
    QString AyarDosyasi;
    bool YeniSurumVar = false;
    bool FUpdateButtonVisible = true;
    QString FUpdateMessageText;
    // The values of the check, copied from the component.
    QString ProgName, ProgKod, ProgVers, DwnlAdres, WebServicePage;

private:
    // Writes "OTOKONTROL" and "ARALIK" into the settings file, keeping its other lines.
    void SaveSettings();
};

} // namespace general
