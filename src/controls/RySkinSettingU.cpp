/*
 * Builds a fixed-size form in code and ties its controls to a skin manager held in SkinManager,
 * which has to be set before the form is shown. FormShow copies the manager's state into the
 * controls; from then on each handler reads its own control and passes the value straight to the
 * manager. Without a manager the handlers leave the skin alone. The two bottom buttons end the
 * dialog: one hands the shown values to AyarKaydet, the other calls AyarYukle.
 */
#include "controls/RySkinSettingU.h"

#include "controls/sSkinManagerRY.h"
#include "general/RyGenelU.h"
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QSlider>

namespace controls {

namespace {

vcl::TLabel* Label(vcl::TForm* form, const QString& caption, int x, int y) {
    auto* l = new vcl::TLabel(form, form);
    l->SetCaption(caption);
    l->SetLeft(x);
    l->SetTop(y);
    return l;
}

// The slider is a Qt child of the form, which deletes it. The tick interval spaces the marks and
// does not restrict the value: with 0 to 360 and a tick of 36 the bar can still stop at 37.
QSlider* TrackBar(vcl::TForm* form, const QString& name, int min, int max, int tick, int x, int y) {
    auto* t = new QSlider(Qt::Horizontal, form);
    t->setObjectName(name);
    t->setRange(min, max);
    t->setTickInterval(tick);
    t->setTickPosition(QSlider::TicksBelow);
    t->setGeometry(x, y, 210, 28);
    return t;
}

} // namespace

// Controls are created first, handlers attached second, FinishCreate called last. The inputs start
// at x 140 and the right column ends at 400, for example 140 + 260 for the combo box and 372 + 28
// for the folder button.
TRySkinSettingF::TRySkinSettingF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetBorderStyle(vcl::bsSingle);
    SetPosition(vcl::poScreenCenter);
    SetBorderIcons(vcl::biSystemMenu);
    SetClientWidth(420);
    SetClientHeight(330);
    LabelBaslik = Label(this, QStringLiteral("Tema Ayarları"), 16, 12);
    QFont title = LabelBaslik->font();
    title.setPointSize(12);
    title.setBold(true);
    LabelBaslik->SetFont(title);
    LabelTema = Label(this, QStringLiteral("Tema"), 16, 50);
    ComboTEMA = new vcl::TComboBox(this, this);
    ComboTEMA->SetName(QStringLiteral("ComboTEMA"));
    ComboTEMA->SetStyle(vcl::csDropDownList);
    ComboTEMA->SetBounds(140, 46, 260, 24);
    LabelRenk = Label(this, QStringLiteral("Renk"), 16, 88);
    sTrackBar1 = TrackBar(this, QStringLiteral("sTrackBar1"), 0, 360, 36, 140, 82);
    sLabel1 = Label(this, QStringLiteral("0"), 360, 88);
    LabelDoygunluk = Label(this, QStringLiteral("Renk Doygunluğu"), 16, 126);
    sTrackBar2 = TrackBar(this, QStringLiteral("sTrackBar2"), -100, 100, 20, 140, 120);
    sLabel2 = Label(this, QStringLiteral("0"), 360, 126);
    LabelDizin = Label(this, QStringLiteral("Tema Dizini"), 16, 164);
    DirEditTEMA = new vcl::TEdit(this, this);
    DirEditTEMA->SetName(QStringLiteral("DirEditTEMA"));
    DirEditTEMA->SetReadOnly(true); // chosen through the folder dialog only
    DirEditTEMA->SetBounds(140, 160, 230, 24);
    DirEditButton = new vcl::TButton(this, this);
    DirEditButton->SetCaption(QStringLiteral("..."));
    DirEditButton->SetBounds(372, 160, 28, 24);
    CheckTema = new vcl::TCheckBox(this, this);
    CheckTema->SetName(QStringLiteral("CheckTema"));
    CheckTema->SetCaption(QStringLiteral("Tema Kullan"));
    CheckTema->SetBounds(16, 200, 380, 22);
    CheckAnimation = new vcl::TCheckBox(this, this);
    CheckAnimation->SetName(QStringLiteral("CheckAnimation"));
    CheckAnimation->SetCaption(QStringLiteral("Pencere Animasyonlarını Kullan"));
    CheckAnimation->SetBounds(16, 226, 380, 22);
    CheckBoxExtendedBorder = new vcl::TCheckBox(this, this);
    CheckBoxExtendedBorder->SetName(QStringLiteral("CheckBoxExtendedBorder"));
    CheckBoxExtendedBorder->SetCaption(QStringLiteral("Pencere Kenarlıklarında Gölge Göster"));
    CheckBoxExtendedBorder->SetBounds(16, 252, 380, 22);
    sBitBtn1 = new vcl::TBitBtn(this, this);
    sBitBtn1->SetName(QStringLiteral("sBitBtn1"));
    sBitBtn1->SetCaption(QStringLiteral("Tamam"));
    sBitBtn1->SetDefault(true);
    sBitBtn1->SetCancel(true);
    sBitBtn1->SetBounds(214, 290, 90, 28);
    sBitBtn2 = new vcl::TBitBtn(this, this);
    sBitBtn2->SetName(QStringLiteral("sBitBtn2"));
    sBitBtn2->SetCaption(QStringLiteral("Kapat"));
    sBitBtn2->SetModalResult(vcl::mrOk);
    sBitBtn2->SetBounds(310, 290, 90, 28);

    // Attached after all controls exist, because the handlers read several of them and because the
    // setters above must not reach the skin manager.
    OnShow = [this](QObject* s) { FormShow(s); };
    CheckTema->OnClick = [this](QObject* s) { CheckTemaClick(s); };
    ComboTEMA->OnChange = [this](QObject* s) { ComboTEMAChange(s); };
    CheckAnimation->OnClick = [this](QObject* s) { CheckAnimationClick(s); };
    CheckBoxExtendedBorder->OnClick = [this](QObject* s) { CheckBoxExtendedBorderClick(s); };
    sBitBtn1->OnClick = [this](QObject* s) { sBitBtn1Click(s); };
    sBitBtn2->OnClick = [this](QObject* s) { sBitBtn2Click(s); };
    // The folder shown now goes into the dialog and is overwritten by the choice; when the dialog
    // returns false, edit and manager stay as they are.
    DirEditButton->OnClick = [this](QObject*) {
        QString folder = DirEditTEMA->Text();
        if (vcl::SelectDirectory(LabelDizin->Caption(), QString(), folder)) DirEditTEMAAfterDialog(folder);
    };
    // The bars act when the mouse lets them go (and on keyboard steps).
    for (QSlider* bar : {sTrackBar1, sTrackBar2}) {
        auto act = [this, bar] { bar == sTrackBar1 ? sTrackBar1MouseUp() : sTrackBar2MouseUp(); };
        connect(bar, &QSlider::sliderReleased, this, act);
        // While the mouse drags the bar this signal comes at every step, so it is held back until
        // sliderReleased. Key steps and setValue calls find the bar not held down and act at once.
        connect(bar, &QSlider::valueChanged, this, [bar, act] {
            if (!bar->isSliderDown()) act();
        });
    }
    FinishCreate();
}

// Destroying() is called here, while the object is still a complete TRySkinSettingF; in the base
// destructor the members of this class would be gone.
TRySkinSettingF::~TRySkinSettingF() {
    Destroying();
}

void TRySkinSettingF::FillSkins() {
    if (!SkinManager) return;
    // Filling the combo box may fire its change handler; the flag makes ComboTEMAChange ignore
    // that, so a refill does not set a skin.
    m_filling = true;
    const QStringList names = SkinManager->GetSkinNames();
    ComboTEMA->SetItems(names);
    // A skin name missing from the list gives -1, which leaves nothing selected.
    ComboTEMA->SetItemIndex(int(names.indexOf(SkinManager->SkinName())));
    m_filling = false;
}

void TRySkinSettingF::FormShow(QObject*) {
    // Null when there is no manager, when it has no owner or when the owner is not a widget; the
    // title then falls back to the application's display name.
    QWidget* owner = SkinManager
                         ? qobject_cast<QWidget*>(SkinManager->Owner() ? SkinManager->Owner()->AsObject() : nullptr)
                         : nullptr;
    SetCaption(owner ? owner->window()->windowTitle() : QApplication::applicationDisplayName());
    if (!SkinManager) return;
    if (general::TRyGenelCmp* g = SkinManager->RyGenel1()) g->ControlDilYukle(this);
    DirEditTEMA->SetText(SkinManager->SkinDirectory());
    CheckTema->SetChecked(SkinManager->Active());
    FillSkins();
    // setValue emits valueChanged and so reaches sTrackBar1MouseUp, which returns because the
    // value equals the manager's. That is why the number beside the bar is set separately.
    sTrackBar1->setValue(SkinManager->HueOffset());
    sLabel1->SetCaption(QString::number(SkinManager->HueOffset()));
    sTrackBar2->setValue(SkinManager->Saturation());
    sLabel2->SetCaption(QString::number(SkinManager->Saturation()));
    CheckAnimation->SetChecked(SkinManager->AnimEffects().FormShow);
    CheckBoxExtendedBorder->SetChecked(SkinManager->ExtendedBorders());
}

void TRySkinSettingF::CheckTemaClick(QObject*) {
    if (SkinManager) SkinManager->SetActive(CheckTema->Checked());
}

void TRySkinSettingF::ComboTEMAChange(QObject*) {
    if (!SkinManager || m_filling || ComboTEMA->ItemIndex() < 0) return;
    SkinManager->SetSkinName(ComboTEMA->Text());
    // The check box decides whether the skin is active, whatever the change of the skin name did
    // to that state.
    SkinManager->SetActive(CheckTema->Checked());
}

void TRySkinSettingF::DirEditTEMAAfterDialog(const QString& folder) {
    DirEditTEMA->SetText(folder);
    if (!SkinManager) return;
    // The folder has to be set before FillSkins, which asks the manager for its names again.
    SkinManager->SetSkinDirectory(folder);
    FillSkins();
}

void TRySkinSettingF::sTrackBar1MouseUp() {
    // An unchanged value is dropped, so letting go of the bar where it was does not rebuild the
    // skin. A drag from 40 to 120 sets the offset once, at the release.
    if (!SkinManager || sTrackBar1->value() == SkinManager->HueOffset()) return;
    sLabel1->SetCaption(QString::number(sTrackBar1->value()));
    // The skin change animation is off during this one change and then gets back the value it had,
    // which may already have been false.
    const bool old = SkinManager->AnimEffects().SkinChanging;
    SkinManager->AnimEffects().SkinChanging = false;
    SkinManager->SetHueOffset(sTrackBar1->value());
    SkinManager->AnimEffects().SkinChanging = old;
}

void TRySkinSettingF::sTrackBar2MouseUp() {
    // Works as sTrackBar1MouseUp does, for a range of -100 to 100 with 0 in the middle.
    if (!SkinManager || sTrackBar2->value() == SkinManager->Saturation()) return;
    sLabel2->SetCaption(QString::number(sTrackBar2->value()));
    const bool old = SkinManager->AnimEffects().SkinChanging;
    SkinManager->AnimEffects().SkinChanging = false;
    SkinManager->SetSaturation(sTrackBar2->value());
    SkinManager->AnimEffects().SkinChanging = old;
}

void TRySkinSettingF::CheckAnimationClick(QObject*) {
    if (SkinManager) SkinManager->SetWindowAnimations(CheckAnimation->Checked());
}

void TRySkinSettingF::CheckBoxExtendedBorderClick(QObject*) {
    if (SkinManager) SkinManager->SetExtendedBorders(CheckBoxExtendedBorder->Checked());
}

// Passes on what the controls show, not what the manager holds. The modal result is set even
// without a manager, so the dialog can still be left.
void TRySkinSettingF::sBitBtn1Click(QObject*) {
    if (SkinManager)
        SkinManager->AyarKaydet(ComboTEMA->Text(), sTrackBar1->value(), sTrackBar2->value(), DirEditTEMA->Text(),
                                CheckTema->Checked(), CheckAnimation->Checked(), CheckBoxExtendedBorder->Checked());
    SetModalResult(vcl::mrOk);
}

// Reloads before closing. The result is mrOk here too, so a caller cannot tell from it which of
// the two buttons was pressed.
void TRySkinSettingF::sBitBtn2Click(QObject*) {
    if (SkinManager) SkinManager->AyarYukle();
    SetModalResult(vcl::mrOk);
}

} // namespace controls
