#pragma once
// TK_DSA_MesajF: a small modal information form with an OK button and the tick box "Bu mesajı bir daha
// gösterme", closing itself after a countdown when asked. The choice is kept per message name in "DSA.ini" of
// the per-user settings folder; a message switched off is not shown again.

#include "platform/vcl/Forms.h"

#include <QPointer>
#include <memory>

namespace general {
class TRyGenelCmp;
}

namespace rtl {
class TIniFile;
}

namespace vcl {
class TCheckBox;
class TImage;
class TLabel;
class TTimer;
} // namespace vcl

namespace controls {

class TsBitBtnRY;

class TK_DSA_MesajF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TK_DSA_MesajF(vcl::TComponent* AOwner = nullptr);
    ~TK_DSA_MesajF() override;

    // Shows Mesaj modally unless the name DSAName is switched off in "DSA.ini"; with OtoKapan the form closes
    // itself KapanmaSuresi seconds after it is shown. Returns when the form has closed (at once when switched
    // off). FRyGenel must be set first (else the unit's default instance is used).
    void MesajAyarla(const QString& Mesaj, const QString& DSAName, int KapanmaSuresi, bool OtoKapan);

    vcl::TImage* Image1;
    vcl::TLabel* LabelMesaj;
    TsBitBtnRY* RyWinButton1;
    vcl::TCheckBox* CheckDSA;
    vcl::TLabel* LabelOTOKAPAT;
    // The countdown (1000 ms); its OnTimer is JvTimer1Timer.
    vcl::TTimer* JvTimer1;

    int OtoKapanSure = 0;
    QString OtoKapanMesaj;
    QString DSA_NAME;
    std::unique_ptr<rtl::TIniFile> IniFile;
    QPointer<general::TRyGenelCmp> FRyGenel;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    // Stores the choice: the name is switched off when the box is ticked.
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    void JvTimer1Timer(QObject* Sender);
};

// Creates the form for the general component, runs MesajAyarla and frees it (its DSAMesajGoster).
void ShowDSAMesaj(general::TRyGenelCmp* RyGenel, const QString& Mesaj, const QString& DSAName, int KapanmaSuresi,
                  bool OtoKapan);

} // namespace controls
