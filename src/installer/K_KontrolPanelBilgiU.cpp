/*
 * Lets the user enter the Control Panel server's address and update port, which are kept among the
 * main form's stored values. The constructor builds the controls and connects the events,
 * FormCreate passes the finished form to the main form for translation, and FormShow loads the
 * stored values into the edits. The OK button checks both entries, stores them and closes with
 * mrOk; the cancel button closes without storing. The main form is held by reference and must
 * outlive this form.
 */
#include "installer/K_KontrolPanelBilgiU.h"

#include "controls/RYFormHeader.h"
#include "installer/AnaFormArayuz.h"
#include "installer/Installer.h"
#include "installer/KurulumFormlari.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/ExtCtrls.h"

#include <QIntValidator>

namespace installer {

TK_KontrolPanelBilgiF::TK_KontrolPanelBilgiF(TAnaFormArayuz& AAnaForm, vcl::TComponent* AOwner)
    : vcl::TForm(AOwner), FAnaForm(AAnaForm) {
    FormAyarla(this, QStringLiteral("K_KontrolPanelBilgiF"), 372, 286);

    RYFormHeader1 = FormBasligi(this, QStringLiteral("Kontrol Panel Bilgileri"), 50);

    Label1 = FormEtiketi(this, QStringLiteral("Label1"), QStringLiteral("Kontrol Panel IP"), 16, 70);
    EditIP = new vcl::TEdit(this, this);
    EditIP->SetName(QStringLiteral("EditIP"));
    EditIP->SetBounds(150, 66, 200, 24);
    Label2 = FormEtiketi(this, QStringLiteral("Label2"), QStringLiteral("Güncelleme Portu"), 16, 104);
    EditPORT = new vcl::TEdit(this, this);
    EditPORT->SetName(QStringLiteral("EditPORT"));
    EditPORT->SetBounds(150, 100, 80, 24);
    EditPORT->SetMaxLength(5);
    // The validator belongs to the edit, which frees it. Its range is wider than that of real
    // ports: 70000 can be typed, and sButton1Click refuses it.
    EditPORT->setValidator(new QIntValidator(0, 99999, EditPORT));

    Label3 = FormEtiketi(this, QStringLiteral("Label3"),
                         QStringLiteral("Kuracağınız programlar için gerekli kurulum dosyaları Kontrol Paneli "
                                        "programından alınacaktır. Bu nedenle kullanacağınız programların Kontrol "
                                        "Paneli programının çalıştığı bilgisayara kurulmuş olması gereklidir."),
                         16, 136);
    Label3->SetAutoSize(false);
    Label3->SetWordWrap(true);
    Label3->SetBounds(16, 136, 340, 90);

    sButton1 = new vcl::TButton(this, this);
    sButton1->SetName(QStringLiteral("sButton1"));
    sButton1->SetCaption(QStringLiteral("Tamam"));
    sButton1->SetBounds(166, 240, 90, 30);
    sButton1->OnClick = [this](QObject* Sender) { sButton1Click(Sender); };
    sButton2 = new vcl::TButton(this, this);
    sButton2->SetName(QStringLiteral("sButton2"));
    sButton2->SetCaption(QStringLiteral("Vazgeç"));
    sButton2->SetBounds(266, 240, 90, 30);
    // The modal result closes the form without a click handler, and SetCancel lets the Escape key
    // press this button.
    sButton2->SetModalResult(vcl::mrCancel);
    sButton2->SetCancel(true);

    // The handlers are assigned before FinishCreate so that they are in place when creation
    // completes.
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    FinishCreate();
}

TK_KontrolPanelBilgiF::~TK_KontrolPanelBilgiF() = default;

// An empty or unreadable text gives 0, which sButton1Click rejects as a missing port.
int TK_KontrolPanelBilgiF::PortDegeri() const {
    return rtl::StrToIntDef(rtl::Trim(EditPORT->Text()), 0);
}

void TK_KontrolPanelBilgiF::SetPortDegeri(int AValue) {
    // "#####": no digits for 0.
    EditPORT->SetText(AValue == 0 ? QString() : QString::number(AValue));
}

void TK_KontrolPanelBilgiF::FormCreate(QObject*) {
    FAnaForm.FormCevir(this);
}

void TK_KontrolPanelBilgiF::FormShow(QObject*) {
    SetCaption(FAnaForm.Caption());
    EditIP->SetText(FAnaForm.StoredValue(QLatin1String(AyarKPIP)));
    const int port = rtl::StrToIntDef(rtl::Trim(FAnaForm.StoredValue(QLatin1String(AyarKPGUNCELLEMEPORT))), 0);
    // A stored value outside 0 to 99999 is shown as an empty edit. 70000 is still shown, so that
    // the user can correct it.
    SetPortDegeri(port >= 0 && port <= 99999 ? port : 0);
}

void TK_KontrolPanelBilgiF::sButton1Click(QObject*) {
    const QString ip = rtl::Trim(EditIP->Text());
    // This check and the two below have no return after the message: they rely on MesajBilgiExit
    // leaving the handler. If it came back, the bad entry would be stored further down.
    if (ip.isEmpty()) FAnaForm.MesajBilgiExit(FAnaForm.Cevir(QStringLiteral("IP adresini giriniz")), EditIP);
    const int port = PortDegeri();
    if (port <= 0 || port > 65535)
        FAnaForm.MesajBilgiExit(FAnaForm.Cevir(QStringLiteral("Güncelleme port numarasını giriniz")), EditPORT);
    // The address goes into every request to the server: only a host name or an IP address is kept.
    if (KPAdres(ip, QString::number(port)).isEmpty())
        FAnaForm.MesajBilgiExit(FAnaForm.Cevir(QStringLiteral("Geçerli bir IP adresi veya bilgisayar adı giriniz")),
                                EditIP);
    // Storing starts after the last check, so a refused entry leaves the old settings untouched.
    // The trimmed address is stored, and the port is written from its number, so "08080" becomes
    // "8080".
    FAnaForm.SetStoredValue(QLatin1String(AyarKPIP), ip);
    FAnaForm.SetStoredValue(QLatin1String(AyarKPGUNCELLEMEPORT), QString::number(port));
    FAnaForm.SaveValues();
    SetModalResult(vcl::mrOk);
}

} // namespace installer
