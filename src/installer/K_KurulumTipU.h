#pragma once
// The installation-type form: how this computer will be used and on which drive the family goes.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {
class TPanel;
}

namespace controls {
class TRYFormHeader;
}

namespace installer {

class TAnaFormArayuz;

// The drive choice: the drives of the drive map (MIRLET_DRIVES), listed as "C:".
class TJvDriveCombo : public vcl::TComboBox {
    Q_OBJECT
public:
    explicit TJvDriveCombo(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    // The selected letter, upper case; empty when nothing is selected.
    QString Drive() const;
    // Selects a listed drive (any letter case); anything else leaves the choice as it was.
    void SetDrive(const QString& ALetter);
};

class TK_KurulumTipF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TK_KurulumTipF(TAnaFormArayuz& AAnaForm, vcl::TComponent* AOwner = nullptr);
    ~TK_KurulumTipF() override;

    controls::TRYFormHeader* RYFormHeader1 = nullptr;
    vcl::TPanel* PanelSurucu = nullptr;
    vcl::TLabel* Label1 = nullptr;
    TJvDriveCombo* JvDriveCombo1 = nullptr;
    vcl::TButton* sButton1 = nullptr;
    vcl::TButton* sButton2 = nullptr;
    vcl::TButton* sButton3 = nullptr;
    vcl::TButton* ButtonYardim = nullptr;
    vcl::TButton* sButton4 = nullptr;

    // 0 cancelled, 1 server, 2 client, 3 server and client.
    int InstallRes = 0;
    // One letter A-Z once a type has been chosen.
    QString SelectedDrive;

private:
    void FormCreate(QObject* Sender);
    void sButton1Click(QObject* Sender);
    void ButtonYardimClick(QObject* Sender);

    TAnaFormArayuz& FAnaForm;
};

} // namespace installer
