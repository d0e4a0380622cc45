/*
 * Asks how the computer will be used and on which drive to install. The type buttons and the
 * cancel button share one handler, which reads the clicked button's tag, puts the answer into
 * InstallRes and SelectedDrive and closes the form; the caller reads these two fields afterwards.
 * The drive combo takes its letters from the drive map and starts from the stored drive when that
 * is listed. The main form supplies stored values, translation and messages and must outlive this
 * form.
 */
#include "installer/K_KurulumTipU.h"

#include "controls/RYFormHeader.h"
#include "installer/AnaFormArayuz.h"
#include "installer/KurulumFormlari.h"
#include "installer/YardimU.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/DriveMap.h"

#include <QPointer>
#include <exception>

namespace installer {

TJvDriveCombo::TJvDriveCombo(vcl::TComponent* AOwner, QWidget* parent) : vcl::TComboBox(AOwner, parent) {
    SetStyle(vcl::csDropDownList);
    QStringList items;
    // The entries have the form "C:"; Drive and SetDrive both depend on this, one cutting off the
    // first character and the other searching for letter plus colon.
    for (const QString& letter : win::DriveMap::FromEnvironment().Letters())
        items << letter + u':';
    SetItems(items);
    SetDrive(QStringLiteral("C"));
    // Without a drive C the first listed drive is taken. With an empty drive map nothing is
    // selected and Drive() returns an empty text.
    if (ItemIndex() < 0 && !items.isEmpty()) SetItemIndex(0);
}

QString TJvDriveCombo::Drive() const {
    // The index is tested first because Items().at must not be called with -1.
    return ItemIndex() < 0 ? QString() : SurucuHarfi(Items().at(ItemIndex()).left(1));
}

void TJvDriveCombo::SetDrive(const QString& ALetter) {
    const QString letter = SurucuHarfi(ALetter);
    if (letter.isEmpty()) return;
    // With "D:" in the list, the letter "d" is turned into "D" and selects it.
    const int i = Items().indexOf(letter + u':');
    if (i >= 0) SetItemIndex(i);
}

TK_KurulumTipF::TK_KurulumTipF(TAnaFormArayuz& AAnaForm, vcl::TComponent* AOwner)
    : vcl::TForm(AOwner), FAnaForm(AAnaForm) {
    // The height is the sum of the stacked parts: header 50, drive panel 50 and five buttons of 60
    // make 400. A further button needs a taller form.
    FormAyarla(this, QStringLiteral("K_KurulumTipF"), 508, 400);

    RYFormHeader1 = FormBasligi(this, QStringLiteral("Kurulum Şeklini Seçiniz"), 50);

    PanelSurucu = new vcl::TPanel(this, this);
    PanelSurucu->SetName(QStringLiteral("PanelSurucu"));
    PanelSurucu->SetAlign(vcl::alTop);
    PanelSurucu->SetHeight(50);
    PanelSurucu->SetBevelOuter(vcl::bvNone);
    Label1 = new vcl::TLabel(this, PanelSurucu);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("İlk Kurulum İçin Tercih Edilen Disk Sürücüsü"));
    Label1->SetLeft(12);
    Label1->SetTop(17);
    JvDriveCombo1 = new TJvDriveCombo(this, PanelSurucu);
    JvDriveCombo1->SetName(QStringLiteral("JvDriveCombo1"));
    JvDriveCombo1->SetBounds(330, 13, 166, 24);

    // One handler serves four buttons, told apart by their tags: 1 to 3 are the installation types
    // and 0 is cancel. The help button also has tag 1, but gets its own handler below, so its tag
    // is not taken for a type.
    const vcl::TNotifyEvent secim = [this](QObject* Sender) { sButton1Click(Sender); };
    sButton1 = TamGenislikButon(this, QStringLiteral("sButton1"),
                                QStringLiteral("Bu bilgisayar sunucu (server) bilgisayar olarak kullanılacak"), 1, 60);
    sButton2 = TamGenislikButon(this, QStringLiteral("sButton2"),
                                QStringLiteral("Bu bilgisayar istemci (client) bilgisayar olarak kullanılacak"), 2, 60);
    sButton3 =
        TamGenislikButon(this, QStringLiteral("sButton3"),
                         QStringLiteral("Bu bilgisayar hem sunucu hem istemci bilgisayar olarak kullanılacak"), 3, 60);
    ButtonYardim =
        TamGenislikButon(this, QStringLiteral("ButtonYardim"), QStringLiteral("Bu program nasıl kullanılır ?"), 1, 60);
    sButton4 = TamGenislikButon(this, QStringLiteral("sButton4"), QStringLiteral("Vazgeç"), 0, 60);
    sButton4->SetCancel(true);
    for (vcl::TButton* b : {sButton1, sButton2, sButton3, sButton4})
        b->OnClick = secim;
    ButtonYardim->OnClick = [this](QObject* Sender) { ButtonYardimClick(Sender); };

    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    FinishCreate();
}

TK_KurulumTipF::~TK_KurulumTipF() = default;

void TK_KurulumTipF::FormCreate(QObject*) {
    SetCaption(FAnaForm.Caption());
    // Closing the window by its frame leaves this 0 in place, which counts as cancelled.
    InstallRes = 0;
    FAnaForm.FormCevir(this);
    // A failure while reading the stored drive is ignored, since the combo already has the choice
    // made by its constructor. A stored text that is not exactly one character long is ignored
    // too.
    try {
        const QString surucu = FAnaForm.StoredValue(QLatin1String(AyarSURUCU));
        if (surucu.size() == 1) JvDriveCombo1->SetDrive(surucu);
    } catch (...) {
    }
}

void TK_KurulumTipF::sButton1Click(QObject* Sender) {
    // A sender that is not a component counts as tag 0, that is as cancel.
    const int tip = int(vcl::ComponentOf(Sender) ? vcl::ComponentOf(Sender)->Tag() : 0);
    const QString surucu = JvDriveCombo1->Drive();
    // A type needs a drive to install on; the choice is refused while none is selected.
    if (tip != 0 && surucu.isEmpty())
        FAnaForm.MesajBilgiExit(FAnaForm.Cevir(QStringLiteral("Kurulum için bir disk sürücüsü seçiniz.")),
                                JvDriveCombo1);
    // Both results are set before Close, because the caller reads them once the form is closed.
    // Cancel fills SelectedDrive as well, so InstallRes must be checked first.
    InstallRes = tip;
    SelectedDrive = surucu;
    Close();
}

void TK_KurulumTipF::ButtonYardimClick(QObject*) {
    // The help form has no owner and is freed here. Should it be destroyed while it is shown, the
    // QPointer becomes null and the delete does nothing.
    QPointer<TYardimF> yardim = new TYardimF(FAnaForm);
    yardim->ShowModal();
    delete yardim.data();
}

} // namespace installer
