/*
 * Offers a modal menu of help topics and then opens the one chosen. YardimGoster runs the popup,
 * takes its Durum and destroys it before passing the number to YardimKonusuAc, which shows a form
 * or opens the address that YardimAdresi builds. A button's Tag is the topic number, so the tags
 * set in the constructor must agree with the cases of both switches.
 */
#include "installer/YardimPopupU.h"

#include "controls/RYFormHeader.h"
#include "installer/AnaFormArayuz.h"
#include "installer/Installer.h"
#include "installer/KurulumFormlari.h"
#include "installer/RYAbout.h"
#include "installer/YardimU.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Shell.h"

#include <QKeyEvent>
#include <QPointer>

namespace installer {

namespace {

constexpr int BaslikYuksekligi = 40;
constexpr int ButonYuksekligi = 36;

} // namespace

TYardimPopup::TYardimPopup(TAnaFormArayuz& AAnaForm, vcl::TComponent* AOwner) : vcl::TForm(AOwner), FAnaForm(AAnaForm) {
    FormAyarla(this, QStringLiteral("YardimPopup"), 340, 0);

    RYFormHeader1 = FormBasligi(this, QStringLiteral("Yardım Konuları"), BaslikYuksekligi);
    // Tags are topic numbers, not positions: the fourth button carries 6, so reordering buttons
    // must not renumber them.
    auto buton = [this](const char* name, const QString& caption, int tag) {
        vcl::TButton* b = TamGenislikButon(this, QLatin1String(name), caption, tag, ButonYuksekligi);
        b->OnClick = [this](QObject* Sender) { ButtonYardimClick(Sender); };
        return b;
    };
    ButtonYardim = buton("ButtonYardim", QStringLiteral("Bu Program Nasıl Kullanılır ?"), 1);
    ButtonmirYardim = buton("ButtonmirYardim", QStringLiteral("Mirlet Nasıl Kurulur ? (Online)"), 2);
    sButton1 = buton("sButton1", QStringLiteral("Mirlet Nasıl Kurulur ? (PDF)"), 3);
    ButtonMir7Upgrade = buton("ButtonMir7Upgrade", QStringLiteral("Mirlet 8 den Nasıl Upgrade Yaparım ?"), 6);
    sButton2 = buton("sButton2", QStringLiteral("KORVENTA Bilgi Bankası"), 4);
    sButton3 = buton("sButton3", QStringLiteral("KORVENTA İletişim Bilgileri"), 5);
    BoyutAyarla();

    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    FinishCreate();
}

TYardimPopup::~TYardimPopup() = default;

// Sums the header and the visible buttons only. With the nominal heights, six buttons give 40 + 6
// * 36 = 256, and four give 40 + 4 * 36 = 184.
void TYardimPopup::BoyutAyarla() {
    int height = RYFormHeader1->Height();
    for (vcl::TButton* b : {ButtonYardim, ButtonmirYardim, sButton1, ButtonMir7Upgrade, sButton2, sButton3})
        if (b->Visible()) height += b->Height();
    SetClientHeight(height);
}

void TYardimPopup::keyPressEvent(QKeyEvent* event) {
    // Escape with a modifier goes to the base form. Closing this way leaves Durum untouched, so no
    // topic opens.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        KapatExecute();
        return;
    }
    vcl::TForm::keyPressEvent(event);
}

void TYardimPopup::FormCreate(QObject*) {
    // -1 matches no topic, so it stands for a popup closed without a choice.
    Durum = -1;
    FAnaForm.FormCevir(this);
}

void TYardimPopup::FormShow(QObject*) {
    SetCaption(FAnaForm.Caption());
    // Measured again because YardimGoster hides buttons after the constructor has already set the
    // height.
    BoyutAyarla();
}

void TYardimPopup::ButtonYardimClick(QObject* Sender) {
    if (vcl::TComponent* c = vcl::ComponentOf(Sender)) Durum = int(c->Tag());
    Close();
}

void TYardimPopup::KapatExecute() {
    Close();
}

// Gives an empty string for topics without an address (1, 5 and -1), which the caller takes as
// nothing to open. Topics 2 and 6 ignore the language; their buttons are hidden unless the
// interface is Turkish.
QString YardimAdresi(int ADurum, bool ATurkceArayuz) {
    switch (ADurum) {
    case 2:
        return BilgiBankasiSitesi() +
               QStringLiteral("/tr/Home/Makale/3832-mirlet-9-programi-indirme-ve-kurulum-talimati");
    case 3:
        // The file name is appended directly, so the folder must already end in a separator.
        return ProgramKlasoru() +
               (ATurkceArayuz ? QStringLiteral("mirletkurulum.pdf") : QStringLiteral("mirletinstallation.pdf"));
    case 4:
        return WebSitesi() +
               (ATurkceArayuz ? QStringLiteral("/bilgibankasi") : QStringLiteral("/bilgibankasi/index.php?en//d"));
    case 6:
        return BilgiBankasiSitesi() +
               QStringLiteral("/tr/Home/Makale/3831-onceki-surumlerden-mirlet-9-programina-upgrade-islemi");
    default:
        return QString();
    }
}

void YardimKonusuAc(TAnaFormArayuz& AAnaForm, int ADurum) {
    switch (ADurum) {
    case 1: {
        // The QPointer becomes null if the form is destroyed while modal, which makes the delete
        // below harmless.
        QPointer<TYardimF> yardim = new TYardimF(AAnaForm);
        if (!AAnaForm.TurkceArayuz()) yardim->Memo1->SetLines(yardim->MemoEN->Lines());
        yardim->ShowModal();
        delete yardim.data();
        break;
    }
    case 5:
        if (TRYAbout* about = AAnaForm.RYAbout1()) {
            about->SetCaption(AAnaForm.Caption());
            about->SetProgramName(UreticiAdi() + u' ' + UrunAdi());
            about->SetProgramVersion(ProgramSurumMetni());
            about->RyGenel = AAnaForm.InstallerGenelCmp();
            about->Execute();
        }
        break;
    default:
        // Also reached with -1, where the empty address ends the call without effect.
        if (const QString adres = YardimAdresi(ADurum, AAnaForm.TurkceArayuz()); !adres.isEmpty())
            win::ShellOpen(adres);
        break;
    }
}

void YardimGoster(TAnaFormArayuz& AAnaForm) {
    int durum = -1;
    {
        QPointer<TYardimPopup> popup = new TYardimPopup(AAnaForm);
        // Must precede ShowModal, so that FormShow sizes the popup to the buttons left visible.
        popup->ButtonmirYardim->SetVisible(AAnaForm.TurkceArayuz());
        popup->ButtonMir7Upgrade->SetVisible(AAnaForm.TurkceArayuz());
        popup->ShowModal();
        // Read before the delete; if the popup is already gone, durum stays -1.
        if (popup) durum = popup->Durum;
        delete popup.data();
    }
    YardimKonusuAc(AAnaForm, durum);
}

} // namespace installer
