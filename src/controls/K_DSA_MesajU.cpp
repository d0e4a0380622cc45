/*
 * Shows a modal message that the user can switch off by name, with an optional countdown that
 * closes it. ShowDSAMesaj creates the form, hands it the general component and calls MesajAyarla,
 * which looks the name up in "DSA.ini" and either returns at once or fills the labels and runs the
 * form modally. The timer counts OtoKapanSure down and closes the form; FormClose then writes the
 * tick box back under the same name.
 */
#include "controls/K_DSA_MesajU.h"

#include "controls/sBitBtnRY.h"
#include "general/RyGenelU.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QStyle>

namespace controls {

namespace {
const QString kDsaSection = QStringLiteral("DSA");
}

TK_DSA_MesajF::TK_DSA_MesajF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetBorderStyle(vcl::bsDialog);
    SetPosition(vcl::poMainFormCenter);
    SetCaption(QString());
    SetClientWidth(344);
    SetClientHeight(167);

    Image1 = new vcl::TImage(this, this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetBounds(5, 21, 32, 32);
    LabelMesaj = new vcl::TLabel(this, this);
    LabelMesaj->SetName(QStringLiteral("LabelMesaj"));
    LabelMesaj->SetAutoSize(false);
    LabelMesaj->SetWordWrap(true);
    LabelMesaj->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LabelMesaj->SetBounds(40, 8, 296, 65);
    RyWinButton1 = new TsBitBtnRY(this, this);
    RyWinButton1->SetName(QStringLiteral("RyWinButton1"));
    RyWinButton1->SetCaption(QStringLiteral("Tamam"));
    RyWinButton1->SetBounds(95, 88, 153, 30);
    RyWinButton1->setCursor(Qt::PointingHandCursor);
    RyWinButton1->SetModalResult(vcl::mrOk);
    CheckDSA = new vcl::TCheckBox(this, this);
    CheckDSA->SetName(QStringLiteral("CheckDSA"));
    CheckDSA->SetCaption(QStringLiteral("Bu mesajı bir daha gösterme"));
    CheckDSA->SetBounds(8, 124, 328, 17);
    LabelOTOKAPAT = new vcl::TLabel(this, this);
    LabelOTOKAPAT->SetName(QStringLiteral("LabelOTOKAPAT"));
    LabelOTOKAPAT->SetAutoSize(false);
    LabelOTOKAPAT->SetAlignment(vcl::taCenter);
    LabelOTOKAPAT->setAlignment(Qt::AlignCenter);
    LabelOTOKAPAT->SetHeight(20);
    LabelOTOKAPAT->SetAlign(vcl::alBottom);
    JvTimer1 = new vcl::TTimer(this);
    JvTimer1->SetName(QStringLiteral("JvTimer1"));
    JvTimer1->SetEnabled(false);
    JvTimer1->SetInterval(1000);
    JvTimer1->OnTimer = [this](QObject* sender) { JvTimer1Timer(sender); };

    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnClose = [this](QObject* sender, vcl::TCloseAction& action) { FormClose(sender, action); };
    FinishCreate();
}

TK_DSA_MesajF::~TK_DSA_MesajF() {
    Destroying();
}

void TK_DSA_MesajF::FormCreate(QObject*) {
    Image1->SetPicture(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(32, 32));
}

void TK_DSA_MesajF::FormShow(QObject*) {
    RyWinButton1->setFocus();
}

void TK_DSA_MesajF::MesajAyarla(const QString& Mesaj, const QString& DSAName, int KapanmaSuresi, bool OtoKapan) {
    // FRyGenel is a guarded pointer, so a component destroyed in the meantime also leads to the
    // default one.
    general::TRyGenelCmp* genel = FRyGenel ? FRyGenel.data() : general::DefaultGenelCmp();
    if (!genel) throw rtl::Exception(QStringLiteral("The message form needs a general component"));
    OtoKapanMesaj = genel->_(QStringLiteral("saniye sonra pencere kapanacaktır."));
    IniFile = std::make_unique<rtl::TIniFile>(genel->IniDizini() + QStringLiteral("DSA.ini"));
    // A name without an entry reads as true and the message is shown. On the early return DSA_NAME
    // is not set by this call and the form never opens.
    if (!IniFile->ReadBool(kDsaSection, DSAName, true)) return;
    LabelMesaj->SetCaption(Mesaj);
    LabelOTOKAPAT->SetCaption(QString());
    DSA_NAME = DSAName;
    CheckDSA->SetChecked(false);
    OtoKapanSure = KapanmaSuresi;
    if (OtoKapan) {
        // The ticks arrive inside the event loop of ShowModal, so starting the timer before the
        // form is visible costs no count.
        JvTimer1->SetEnabled(true);
    } else {
        LabelOTOKAPAT->SetVisible(false);
        SetOuterHeight(180);
    }
    genel->ControlDilYukle(this);
    ShowModal();
}

// Counts before it displays: with OtoKapanSure 5 the label is blank for the first second, then
// shows 4, 3, 2, 1 and 0, and the form closes on the fifth tick. A start value of 0 or less closes
// it on the first tick.
void TK_DSA_MesajF::JvTimer1Timer(QObject*) {
    --OtoKapanSure;
    LabelOTOKAPAT->SetCaption(QString::number(OtoKapanSure) + QLatin1Char(' ') + OtoKapanMesaj);
    if (OtoKapanSure < 1) {
        // Stopped before Close, so no further tick can count below the end.
        JvTimer1->SetEnabled(false);
        Close();
    }
}

void TK_DSA_MesajF::FormClose(QObject*, vcl::TCloseAction&) {
    JvTimer1->SetEnabled(false);
    // The stored value means "show", hence the negation: a ticked box writes false. This runs for
    // a close by the countdown as well as by the button.
    if (IniFile && !DSA_NAME.isEmpty()) IniFile->WriteBool(kDsaSection, DSA_NAME, !CheckDSA->Checked());
}

void ShowDSAMesaj(general::TRyGenelCmp* RyGenel, const QString& Mesaj, const QString& DSAName, int KapanmaSuresi,
                  bool OtoKapan) {
    // Owned by the main form (for its place on screen); freed here unless the owner went first.
    QPointer<TK_DSA_MesajF> form = new TK_DSA_MesajF(vcl::ApplicationMainForm());
    // Must precede MesajAyarla, which takes its texts and the settings folder from this component.
    form->FRyGenel = RyGenel;
    // The destructor of this local deletes the form on a normal return and also when MesajAyarla
    // throws; deleting a null pointer does nothing.
    struct Free {
        QPointer<TK_DSA_MesajF>& form;
        ~Free() { delete form.data(); }
    } free{form};
    form->MesajAyarla(Mesaj, DSAName, KapanmaSuresi, OtoKapan);
}

} // namespace controls
