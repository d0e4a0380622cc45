/*
 * Builds the installer's main window and takes the user from choosing an installation type to
 * running the product list. The constructor makes the controls and the settings defaults,
 * FormCreate then loads language and settings and starts a timer, and the timer's handler asks for
 * what is missing, loads the list and hands over to StartWebKontrol. From there the buttons steer
 * the shared list that ProgramListesi returns, and StartEvent switches them at the start and end
 * of a run. The list's busy state and its Iptal flag decide which clicks count and whether the
 * window may close.
 */
#include "installer/AnaFormU.h"

#include "controls/RYFormHeader.h"
#include "controls/RyStorage.h"
#include "controls/sSkinManagerRY.h"
#include "core/FileSearch.h"
#include "core/HelperRy_Routines.h"
#include "core/SystemSettings.h"
#include "general/RyGenelU.h"
#include "installer/K_KontrolPanelBilgiU.h"
#include "installer/K_KurulumTipU.h"
#include "installer/RYAbout.h"
#include "installer/YardimPopupU.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FamilyStyle.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/StdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

namespace installer {

namespace {

constexpr int FormGenisligi = 739;
constexpr int FormYuksekligi = 621;

template <class T> T* Yeni(vcl::TComponent* AOwner, QWidget* AParent, const char* AName) {
    auto* c = new T(AOwner, AParent);
    c->SetName(QString::fromLatin1(AName));
    return c;
}

vcl::TLabel* Etiket(TAnaFormF* AForm, QWidget* AParent, const char* AName, const QString& ACaption, int ALeft,
                    int ATop) {
    auto* l = Yeni<vcl::TLabel>(AForm, AParent, AName);
    l->SetCaption(ACaption);
    l->SetLeft(ALeft);
    l->SetTop(ATop);
    return l;
}

// A bottom-row button, 110 by 30 unless the caller widens it. It starts hidden;
// BeklemeGoster(false) brings the row out once a list has loaded.
vcl::TButton* Buton(TAnaFormF* AForm, QWidget* AParent, const char* AName, const QString& ACaption, int ALeft) {
    auto* b = Yeni<vcl::TButton>(AForm, AParent, AName);
    b->SetCaption(ACaption);
    b->SetBounds(ALeft, 10, 110, 30);
    b->SetVisible(false);
    return b;
}

} // namespace

QString VarsayilanKPIP() {
    return core::settings::DefaultControlPanelAddress();
}

// The order matters at the end: the defaults go into the store, OnCreate is assigned, and
// FinishCreate comes last, because FormCreate uses the controls, translator and store made here.
TAnaFormF::TAnaFormF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(QStringLiteral("AnaFormF"));
    SetBorderStyle(vcl::bsSingle);
    SetPosition(vcl::poScreenCenter);
    SetClientWidth(FormGenisligi);
    SetClientHeight(FormYuksekligi);
    SetBorderIcons({vcl::biSystemMenu, vcl::biMinimize});

    RYFormHeader1 = Yeni<controls::TRYFormHeader>(this, this, "RYFormHeader1");
    RYFormHeader1->SetAlign(vcl::alTop);
    RYFormHeader1->SetHeight(70);
    sLabelFX1 = Etiket(this, RYFormHeader1, "sLabelFX1", QString(), 80, 22);
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    sLabelFX1->SetFont(titleFont);
    Image2 = Yeni<vcl::TImage>(this, RYFormHeader1, "Image2");
    // Left is 739 - 70 = 669, so the 64-pixel picture ends at 733 and keeps 6 pixels to the right
    // edge; 3 pixels above and below fill the 70-pixel header.
    Image2->SetBounds(FormGenisligi - 70, 3, 64, 64);
    Image2->SetCenter(true);
    Image2->SetPicture(vcl::StandardPicture(QStyle::SP_ComputerIcon, 48));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->OnClick = [this](QObject* s) { Image2Click(s); };

    sPanel3 = Yeni<vcl::TPanel>(this, this, "sPanel3");
    sPanel3->SetAlign(vcl::alTop);
    sPanel3->SetHeight(30);
    sPanel3->SetCaption(QString());
    Arama = Yeni<vcl::TEdit>(this, sPanel3, "Arama");
    Arama->SetBounds(6, 4, 300, 22);
    Arama->SetHint(QStringLiteral("Hızlı arama..."));
    Arama->SetTextHint(QStringLiteral("Hızlı arama..."));
    Arama->OnChange = [this](QObject* s) { AramaChange(s); };
    for (int i = 0; i < 2; ++i) {
        auto* clear = Yeni<vcl::TSpeedButton>(this, sPanel3, i == 0 ? "sSpeedButton1" : "sSpeedButton2");
        clear->SetCaption(QStringLiteral("x"));
        clear->SetBounds(310 + 26 * i, 4, 22, 22);
        clear->OnClick = [this](QObject* s) { ActAramaTemizleExecute(s); };
    }
    sPanel3->SetVisible(false);

    sPanel2 = Yeni<vcl::TPanel>(this, this, "sPanel2");
    sPanel2->SetAlign(vcl::alTop);
    sPanel2->SetHeight(22);
    sPanel2->SetCaption(QString());
    Etiket(this, sPanel2, "sLabel1", QStringLiteral("Program Adı"), 6, 3);
    Etiket(this, sPanel2, "sLabel2", QStringLiteral("Yüklü Sürüm"), 306, 3);
    Etiket(this, sPanel2, "sLabel3", QStringLiteral("Güncel Sürüm"), 426, 3);

    sPanel1 = Yeni<vcl::TPanel>(this, this, "sPanel1");
    sPanel1->SetAlign(vcl::alBottom);
    sPanel1->SetHeight(49);
    sPanel1->SetCaption(QString());
    ButtonYardim = Buton(this, sPanel1, "ButtonYardim", QStringLiteral("Yardım"), 9);
    ButtonYardim->OnClick = [this](QObject* s) { ButtonYardimClick(s); };
    ButtonInstallType = Buton(this, sPanel1, "ButtonInstallType", QString(), 124);
    ButtonInstallType->SetWidth(150);
    ButtonInstallType->SetHint(QStringLiteral("Kurulum tipini değiştirmek için tıklayınız"));
    ButtonInstallType->SetShowHint(true);
    ButtonInstallType->OnClick = [this](QObject* s) { ButtonInstallTypeClick(s); };
    CheckBoxDownload = Yeni<vcl::TCheckBox>(this, sPanel1, "CheckBoxDownload");
    CheckBoxDownload->SetCaption(QStringLiteral("Sadece Dosyaları İndir"));
    CheckBoxDownload->SetBounds(282, 14, 172, 20);
    CheckBoxDownload->SetVisible(false);
    CheckBoxDownload->OnClick = [this](QObject* s) { CheckBoxDownloadClick(s); };
    CheckBoxHizli = Yeni<vcl::TCheckBox>(this, sPanel1, "CheckBoxHizli");
    CheckBoxHizli->SetCaption(QStringLiteral("Hızlı Kurulum Yap"));
    CheckBoxHizli->SetBounds(456, 14, 138, 20);
    CheckBoxHizli->SetVisible(false);
    ButtonIslem = Buton(this, sPanel1, "ButtonIslem", QStringLiteral("İşleme Başla"), 595);
    ButtonIslem->SetWidth(135);
    // The tag is the button's state: 1 starts a run, 2 cancels it. StartEvent switches it and
    // ButtonIslemClick reads it.
    ButtonIslem->SetTag(1);
    ButtonIslem->OnClick = [this](QObject* s) { ButtonIslemClick(s); };

    sScrollBox1 = Yeni<vcl::TScrollBox>(this, this, "sScrollBox1");
    sScrollBox1->SetAlign(vcl::alClient);
    sScrollBox1->setFrameShape(QFrame::NoFrame);
    sScrollBox1->SetVisible(false);
    PopupMenu1 = new QMenu(this);
    T1 = PopupMenu1->addAction(QStringLiteral("Tümünü Seç"));
    T1->setObjectName(QStringLiteral("T1"));
    T1->setData(1);
    S1 = PopupMenu1->addAction(QStringLiteral("Seçimleri İptal Et"));
    S1->setObjectName(QStringLiteral("S1"));
    S1->setData(2);
    // Each action is captured by value, since the loop variable is gone when the signal fires. The
    // handlers run inside vcl::Guarded because Qt does not support exceptions that leave a slot.
    for (QAction* a : {T1, S1})
        connect(a, &QAction::triggered, this, [this, a] { vcl::Guarded([&] { T1Click(a); }); });
    sScrollBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sScrollBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(sScrollBox1->mapToGlobal(p)); });

    ActAramaTemizle = new QAction(this);
    ActAramaTemizle->setObjectName(QStringLiteral("ActAramaTemizle"));
    ActAramaTemizle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // A QAction's shortcut works only once the action is added to a widget; without this line
    // Ctrl+T would do nothing.
    addAction(ActAramaTemizle);
    connect(ActAramaTemizle, &QAction::triggered, this,
            [this] { vcl::Guarded([&] { ActAramaTemizleExecute(ActAramaTemizle); }); });

    PanelWait = Yeni<vcl::TPanel>(this, this, "PanelWait");
    PanelWait->SetCaption(QString());
    PanelWait->SetBounds(0, 0, 321, 246);
    // Opaque: while a cancel waits, the rows are shown again beneath it.
    PanelWait->setAutoFillBackground(true);
    WaitImage = Yeni<vcl::TImage>(this, PanelWait, "Image1");
    WaitImage->SetBounds(96, 20, 128, 128);
    WaitImage->SetCenter(true);
    WaitImage->SetPicture(vcl::StandardPicture(QStyle::SP_BrowserReload, 64));
    WaitLabel = Yeni<vcl::TLabel>(this, PanelWait, "WaitLabel");
    WaitLabel->SetAutoSize(false);
    WaitLabel->SetAlignment(vcl::taCenter);
    WaitLabel->SetBounds(10, 155, 301, 24);
    WaitLabel->SetCaption(QStringLiteral("Sunucuya Bağlanıyor..."));
    SpeedButtonConnectCancel = Yeni<vcl::TSpeedButton>(this, PanelWait, "SpeedButtonConnectCancel");
    SpeedButtonConnectCancel->SetCaption(QStringLiteral("İptal"));
    SpeedButtonConnectCancel->SetBounds(110, 195, 100, 30);
    SpeedButtonConnectCancel->OnClick = [this](QObject* s) { SpeedButtonConnectCancelClick(s); };
    PanelWait->SetVisible(false);

    // It starts disabled, FormCreate or a change of type enables it, and its handler switches it
    // off first, so each enabling gives one tick.
    TimerProgramYukle = new vcl::TTimer(this);
    TimerProgramYukle->SetName(QStringLiteral("TimerProgramYukle"));
    TimerProgramYukle->SetEnabled(false);
    TimerProgramYukle->SetInterval(150);
    TimerProgramYukle->OnTimer = [this](QObject* s) { TimerProgramYukleTimer(s); };

    FFileSearch1 = new core::TFileSearch(this);
    FFileSearch1->SetName(QStringLiteral("FileSearch1"));

    FRYAbout1 = new TRYAbout(this);
    FRYAbout1->SetName(QStringLiteral("RYAbout1"));

    FsAyar = new controls::TRyStorage(this);
    FsAyar->SetName(QStringLiteral("FsAyar"));
    FsAyar->StoredValues().Add(QLatin1String(AyarINSTALLTYPE), QStringLiteral("-1"));
    FsAyar->StoredValues().Add(QLatin1String(AyarSURUCU), QStringLiteral("C"));
    FsAyar->StoredValues().Add(QLatin1String(AyarKPIP), VarsayilanKPIP());
    FsAyar->StoredValues().Add(QLatin1String(AyarKPGUNCELLEMEPORT), QStringLiteral("3056"));

    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnCloseQuery = [this](QObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    FinishCreate();
}

TAnaFormF::~TAnaFormF() {
    // The rows live in this window's scroll box: they go with it.
    if (TInstallerList* list = ProgramListesi()) {
        // The pointer is cleared before the list is released, so the list holds no way back to a
        // window that is being taken apart.
        list->Baglam.Pencere = nullptr;
        ProgramListesiBirak();
    }
    Destroying();
}

// Runs in order of need: the translator is loaded first because the general component and the
// error texts use it, and the skin manager takes the general component. FHazir is set last, so an
// exception that leaves this method keeps Hazir() false and the timer off.
void TAnaFormF::FormCreate(QObject*) {
    const QString language = ProgramKlasoru() + QStringLiteral("language.lng");
    if (QFileInfo::exists(language)) {
        FFileSearch1->SetFilename(language);
        FFileSearch1->SetCaseSensitive(true);
        FFileSearch1->DilDosyasiYukle(this, false);
        FTurkceArayuz = false;
    }
    FGenelCmp = new general::TRyGenelCmp(this);
    FGenelCmp->SetName(QStringLiteral("InstallerGenelCmp"));
    FGenelCmp->SetFileSearch(FFileSearch1);
    // The window's skin manager: its settings live per computer in the user's INI folder (message 5144 opens them).
    FSkinManager = new controls::TsSkinManagerRY(this);
    FSkinManager->SetName(QStringLiteral("sSkinManager1"));
    FSkinManager->SetRyGenel1(FGenelCmp);
    try {
        FSkinManager->SetIniDizini(FGenelCmp->IniDizini());
    } catch (const std::exception&) {
        // No INI folder can be made: the installer goes on with the skin's defaults, which nothing of its road needs.
    }
    const QString ayarDosyasi = ProgramKlasoru() + QStringLiteral("settings.ini");
    try {
        FsAyar->SetFileName(ayarDosyasi);
    } catch (const std::exception&) {
        // Without its settings the installer can neither know nor keep its installation type.
        const QString neden = QFileInfo(ayarDosyasi).isDir()
                                  ? Cevir(QStringLiteral("Bu adda bir klasör var; ayar dosyası onun yerinde olmalı."))
                                  : vcl::ExceptionMessage(std::current_exception());
        throw rtl::Exception(Cevir(QStringLiteral("Ayar dosyası okunamadı:")) + QStringLiteral("\r\n") + ayarDosyasi +
                             QStringLiteral("\r\n") + neden + QStringLiteral("\r\n\r\n") +
                             Cevir(QStringLiteral("Program kapatılacak.")));
    }
    ButtonInstallType->SetCaption(KurulumTipiAdi(InstallType()) + u' ' + Cevir(QStringLiteral("Kurulumu")));
    core::CenterControl(PanelWait, this);
    SetCaption(AnaFormBasligi(ProgramSurumMetni()));
    sLabelFX1->SetCaption(UrunAdi());
    TimerProgramYukle->SetEnabled(true);
    FHazir = true;
}

QObject* TAnaFormF::InstallerGenelCmp() const {
    return FGenelCmp;
}

QString TAnaFormF::StoredValue(const QString& AName) const {
    return FsAyar->StoredValue1(AName).toString();
}

void TAnaFormF::SetStoredValue(const QString& AName, const QString& AValue) {
    FsAyar->SetStoredValue(AName, AValue);
}

void TAnaFormF::SaveValues() {
    try {
        FsAyar->SaveValues();
    } catch (const std::exception& e) { // the file keeps its old content; the values stay for this run
        vcl::ShowMessage(Cevir(QStringLiteral("\"%1\" dosyası yazılamadı.")).arg(FsAyar->FileName()) +
                         QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}

QString TAnaFormF::KPAdres() const {
    // The namespace is spelled out because the member of the same name hides the free function.
    return installer::KPAdres(StoredValue(QLatin1String(AyarKPIP)), StoredValue(QLatin1String(AyarKPGUNCELLEMEPORT)));
}

// Turns the stored text into a type and gives itNone for what it cannot place: " 2 " is trimmed to
// 2 and checked against the range, while "abc" fails toInt.
TInstallType TAnaFormF::InstallType() const {
    bool ok = false;
    const int value = StoredValue(QLatin1String(AyarINSTALLTYPE)).trimmed().toInt(&ok);
    if (!ok || value < itServer || value > itServerClient) return itNone;
    return TInstallType(value);
}

// Changes the value in memory and the button's caption; writing it to disk is left to the caller,
// which must call SaveValues.
void TAnaFormF::SetInstallType(TInstallType AValue) {
    SetStoredValue(QLatin1String(AyarINSTALLTYPE), QString::number(int(AValue)));
    ButtonInstallType->SetCaption(KurulumTipiAdi(AValue) + u' ' + Cevir(QStringLiteral("Kurulumu")));
    ButtonInstallType->repaint();
}

QString TAnaFormF::KurulumTipiAdi(int AType) const {
    switch (AType) {
    case itServer:
        return Cevir(QStringLiteral("Sunucu"));
    case itClient:
        return Cevir(QStringLiteral("İstemci"));
    case itServerClient:
        return Cevir(QStringLiteral("Sunucu - İstemci"));
    default:
        return QString();
    }
}

// A snapshot: type and address are copied as they are now, so after a change of either the list
// needs a new context, as when the timer's handler loads again.
TKurulumBaglami TAnaFormF::Baglam() {
    TKurulumBaglami b;
    b.InstallType = InstallType();
    b.Pencere = this;
    b.KPAdres = KPAdres();
    b.TurkceArayuz = FTurkceArayuz;
    // The weak pointer lets the function outlive the window: once the translator is gone, DilCevir
    // gets null and returns the text unchanged.
    QPointer<core::TFileSearch> fs = FFileSearch1;
    b.Cevir = [fs](const QString& text) { return DilCevir(fs.data(), text); };
    return b;
}

// Swaps the window between waiting and working: the panel and its cancel button follow Value, the
// bottom row and the scroll box follow its opposite. A caller that wants a mix, as
// ButtonIslemClick does for a cancel, must adjust it after this call. An empty AText keeps the
// label's present text.
void TAnaFormF::BeklemeGoster(bool Value, const QString& AText) {
    if (!AText.isEmpty()) WaitLabel->SetCaption(AText);
    PanelWait->SetVisible(Value);
    SpeedButtonConnectCancel->SetVisible(Value);
    // While the window waits nothing may start another load: the type button goes with the others.
    ButtonInstallType->SetVisible(!Value);
    ButtonIslem->SetVisible(!Value);
    CheckBoxHizli->SetVisible(!Value);
    CheckBoxDownload->SetVisible(!Value);
    ButtonYardim->SetVisible(!Value);
    sScrollBox1->SetVisible(!Value);
    if (Value) PanelWait->raise();
    // A change of width makes the layout redo itself.
    SetWidth(Width() + (Value ? 1 : -1));
}

// Follows a successful load. The rows are built while the waiting panel is still up, and
// BeklemeGoster(false) then reveals them.
void TAnaFormF::StartWebKontrol() {
    if (TInstallerList* list = ProgramListesi()) {
        list->LoadPanel(sScrollBox1);
        // A new list starts in install mode; it follows the box, which keeps its state across loads.
        list->SetIndirmeModu(CheckBoxDownload->Checked());
    }
    BeklemeGoster(false);
    ButtonInstallType->SetCaption(KurulumTipiAdi(InstallType()) + u' ' + Cevir(QStringLiteral("Kurulumu")));
    ButtonInstallType->SetVisible(true);
    ButtonInstallType->repaint();
}

bool TAnaFormF::Mesgul() const {
    const TInstallerList* list = ProgramListesi();
    return list && (list->Calisiyor() || list->Yukleniyor());
}

// Takes true at the start of a run and false at its end. The start turns ButtonIslem into the
// cancel button and returns; the end turns it back.
void TAnaFormF::StartEvent(bool IsStart) {
    // While a run goes on, nothing may reload the list or change its mode under it.
    ButtonInstallType->SetEnabled(!IsStart);
    ButtonYardim->SetEnabled(!IsStart);
    CheckBoxDownload->SetEnabled(!IsStart);
    if (IsStart) {
        ButtonIslem->SetCaption(Cevir(QStringLiteral("İptal Et")));
        ButtonIslem->SetTag(2);
        return;
    }
    ButtonIslem->SetCaption(Cevir(QStringLiteral("İşleme Başla")));
    ButtonIslem->SetTag(1);
    // A cancel click disabled the button, so it must be enabled again here or no further run could
    // be started with it.
    ButtonIslem->SetEnabled(true);
    BeklemeGoster(false);
    // The close that FormCloseQuery refused is repeated from the event loop, after the present
    // call has unwound; closing directly here could find the run still marked as going on and be
    // refused again.
    if (FKapatIstendi) QTimer::singleShot(0, this, [this] { Close(); });
}

bool TAnaFormF::HizliKurulum() const {
    return CheckBoxHizli->Checked();
}

void TAnaFormF::KaydirmaKonumu(int APos) {
    sScrollBox1->SetVertScrollPosition(APos);
}

// The outputs are filled even when the answer is false, so callers must test the result first. A
// type in range is not enough: drive "D" passes, "D:" does not, since SurucuHarfi accepts a single
// letter.
bool TAnaFormF::KurulumTipiSec(int& AType, QString& ADrive) {
    std::unique_ptr<TK_KurulumTipF> form = std::make_unique<TK_KurulumTipF>(*this, nullptr);
    form->ShowModal();
    AType = form->InstallRes;
    ADrive = form->SelectedDrive;
    return AType >= itServer && AType <= itServerClient && !SurucuHarfi(ADrive).isEmpty();
}

bool TAnaFormF::KontrolPanelSor() {
    std::unique_ptr<TK_KontrolPanelBilgiF> form = std::make_unique<TK_KontrolPanelBilgiF>(*this, nullptr);
    return form->ShowModal() == vcl::mrOk;
}

// Loops until the list is loaded, the user gives up, or a load fails for a type other than
// itClient. With a stored type the first round skips the choice; a failed client load sets
// chooseType, so the next round offers type and address anew. The modal forms run their own event
// loops, in which the window may be destroyed; self is therefore tested before a member is touched
// again.
void TAnaFormF::TimerProgramYukleTimer(QObject*) {
    TimerProgramYukle->SetEnabled(false);
    if (Mesgul()) return;
    QPointer<TAnaFormF> self(this);
    bool chooseType = InstallType() == itNone;
    while (true) {
        if (chooseType) {
            // The type-choice loop: until a type and a drive are chosen, or the user cancels.
            while (true) {
                int type = 0;
                QString drive;
                const bool chosen = KurulumTipiSec(type, drive);
                if (!self) return;
                if (!chosen) {
                    Close();
                    return;
                }
                // Stored before the address form opens, because that form saves the whole store;
                // type and drive are then written together with the address.
                SetStoredValue(QLatin1String(AyarINSTALLTYPE), QString::number(type));
                SetStoredValue(QLatin1String(AyarSURUCU), SurucuHarfi(drive));
                if (type == itClient) {
                    const bool ok = KontrolPanelSor();
                    if (!self) return;
                    // Cancelling the address form leads back to the type choice and skips the save
                    // below.
                    if (!ok) continue;
                }
                SaveValues();
                break;
            }
        }
        BeklemeGoster(true);
        const bool loaded = ProgramListesiYukle(Baglam());
        if (!self) return;
        if (loaded) {
            StartWebKontrol();
            return;
        }
        vcl::ShowMessage(Cevir(QString::fromUtf8(BaglantiHataMesaji)));
        if (!self) return;
        if (InstallType() != itClient) return; // the waiting panel stays; its button closes the program
        chooseType = true;
    }
}

void TAnaFormF::ButtonIslemClick(QObject*) {
    TInstallerList* list = ProgramListesi();
    if (!list) return;
    if (ButtonIslem->Tag() == 1) {
        list->Baglam.Pencere = this;
        list->StartInstall();
        return;
    }
    // The run is not stopped here: Iptal is raised, and StartEvent(false) restores the buttons
    // when the run has ended. Until then the button stays disabled, so the cancel cannot be asked
    // for twice.
    list->Iptal = true;
    ButtonIslem->SetEnabled(false);
    BeklemeGoster(true, QStringLiteral("İptal Ediliyor"));
    // These two lines undo part of BeklemeGoster(true) and so must follow it: the rows stay in
    // view, and the panel's own button is hidden because it closes the program instead of just
    // cancelling the run.
    sScrollBox1->SetVisible(true);
    SpeedButtonConnectCancel->SetVisible(false);
}

void TAnaFormF::ButtonYardimClick(QObject*) {
    if (Mesgul()) return;
    YardimGoster(*this);
}

// Unlike the timer's loop, this stores type and drive after the address form is confirmed, so a
// cancelled form leaves the current type in place. The timer then loads the list again; with a
// valid type stored it goes straight to loading.
void TAnaFormF::ButtonInstallTypeClick(QObject*) {
    if (Mesgul()) return;
    QPointer<TAnaFormF> self(this);
    int type = 0;
    QString drive;
    const bool chosen = KurulumTipiSec(type, drive);
    if (!self || !chosen) return;
    if (type == itClient) {
        // The address form saves the address, and with it whatever else the store holds in memory.
        const bool ok = KontrolPanelSor();
        if (!self || !ok) return;
    }
    SetInstallType(TInstallType(type));
    SetStoredValue(QLatin1String(AyarSURUCU), SurucuHarfi(drive));
    SaveValues();
    TimerProgramYukle->SetEnabled(true);
}

void TAnaFormF::CheckBoxDownloadClick(QObject*) {
    if (TInstallerList* list = ProgramListesi(); list && !list->Calisiyor())
        list->SetIndirmeModu(CheckBoxDownload->Checked());
}

void TAnaFormF::T1Click(QObject* Sender) {
    TInstallerList* list = ProgramListesi();
    auto* action = qobject_cast<QAction*>(Sender);
    if (!list || !action) return;
    const bool tick = action->data().toInt() == 1;
    // Rows whose box is hidden or disabled are passed over, so the menu cannot change what the
    // user could not change by hand; a key without a panel is passed over too.
    for (const QString& key : list->LastList) {
        TAppPanel* panel = list->Panel(list->Find(key));
        if (!panel || !panel->CheckProcess->Visible() || !panel->CheckProcess->Enabled()) continue;
        panel->CheckProcess->SetChecked(tick);
    }
}

void TAnaFormF::Image2Click(QObject*) {
    if (FGenelCmp) FGenelCmp->WebTo(WebSitesi());
}

void TAnaFormF::SpeedButtonConnectCancelClick(QObject*) {
    Close();
}

// Raises Iptal whether the list is running or just loading. During a run the close is refused and
// remembered for StartEvent; during a load this handler lets the window close at once, which is
// one reason the timer's handler tests self after loading.
void TAnaFormF::FormCloseQuery(QObject*, bool& CanClose) {
    TInstallerList* list = ProgramListesi();
    if (!list) return;
    list->Iptal = true;
    if (list->Calisiyor()) {
        // The current product finishes; the window closes when the loop has ended.
        FKapatIstendi = true;
        CanClose = false;
    }
}

void TAnaFormF::AramaChange(QObject*) {
    if (TInstallerList* list = ProgramListesi()) list->Arama(Arama->Text());
}

void TAnaFormF::ActAramaTemizleExecute(QObject*) {
    Arama->SetText(QString());
    // Called directly as well, because a box that is already empty may raise no OnChange.
    if (TInstallerList* list = ProgramListesi()) list->Arama(QString());
}

// Moves the rows 24 pixels per event, whatever the size of the turn: an angle delta of -120 at
// position 48 asks for 72, +120 asks for 24.
void TAnaFormF::wheelEvent(QWheelEvent* event) {
    const int step = event->angleDelta().y() < 0 ? 24 : -24;
    sScrollBox1->SetVertScrollPosition(sScrollBox1->VertScrollPosition() + step);
    event->accept();
}

} // namespace installer
