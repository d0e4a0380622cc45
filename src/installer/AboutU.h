#pragma once
// The about form that TRYAbout fills and shows.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {
class TImage;
class TPanel;
class TTimer;
} // namespace vcl

namespace installer {

class TRYAbout;

class TAboutF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TAboutF(vcl::TComponent* AOwner = nullptr);
    ~TAboutF() override;

    vcl::TImage* ImageKORVENTA = nullptr;
    vcl::TLabel* LabelTitle = nullptr;
    vcl::TLabel* LabelVersion = nullptr;
    // The maker's web addresses; a click opens the label's own text.
    vcl::TLabel* LabelWeb = nullptr;
    vcl::TLabel* LabelBilgiBankasi = nullptr;
    vcl::TLabel* LabelOfis = nullptr;
    vcl::TLabel* LabelHaklar = nullptr;
    vcl::TLabel* LabelTescil = nullptr;
    vcl::TButton* ButtonOK = nullptr;
    // The notice text, shown only when there is one.
    vcl::TPanel* PanelUyari = nullptr;
    // Staff lines, never shown; the timer walks them into the hidden label.
    vcl::TMemo* MemoEkip = nullptr;
    vcl::TLabel* LabelEkip = nullptr;
    vcl::TTimer* TimerEkip = nullptr;

    TRYAbout* RYAbout = nullptr;

private:
    void WebLabelClick(QObject* Sender);
    void TimerEkipTimer(QObject* Sender);
    void KapatExecute(QObject* Sender);

    int FEkipSatiri = -1;
};

} // namespace installer
