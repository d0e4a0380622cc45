/*
 * Builds the version-check window and runs its check against the version service. The constructor
 * lays out the panels, wires the buttons and starts a short timer. ShowStep then loads the saved
 * settings, fits the height and covers the form with the wait panel. The timer's tick runs
 * CheckStep, which asks the service, compares the two versions and shows one of two button panels.
 * ShowStep has to come before that tick, since it may replace the service address and puts up the
 * panel that CheckStep takes down. The buttons and a failed request end in Close, whose handler
 * saves the settings.
 */
#include "general/SurumKontrolU7.h"

#include "general/RYSurumKontrol.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Http.h"

#include "core/HelperRy.h"
#include "core/SystemSettings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DriveMap.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QPalette>
#include <QSlider>
#include <QUrl>

namespace general {

namespace {

// The heights add up to FormHeight: 56 + 150 + 93 + 45 + 45 = 389. ButtonsHeight counts twice
// because the two button panels are laid out one below the other until ShowStep puts them in the
// same place.
constexpr int FormWidth = 378;
constexpr int FormHeight = 389;
constexpr int TitleHeight = 56;
constexpr int InfoHeight = 150;
constexpr int OtoHeight = 93;
constexpr int ButtonsHeight = 45;

vcl::TLabel* Label(vcl::TComponent* owner, QWidget* parent, const QString& caption, int x, int y, bool bold = false) {
    auto* label = new vcl::TLabel(owner, parent);
    label->SetCaption(caption);
    label->move(x, y);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// Size and row are fixed, so callers choose only x: in the 378 wide form, 189 - 106 = 83 and 189 +
// 6 = 195 give a centred pair with 12 pixels between the buttons.
vcl::TButton* Button(vcl::TComponent* owner, QWidget* parent, const QString& caption, const QString& hint, int x) {
    auto* button = new vcl::TButton(owner, parent);
    button->SetCaption(caption);
    button->setToolTip(hint);
    button->setGeometry(x, 8, 100, 30);
    return button;
}

// Digits of a version text without its dots; 0 when they do not read as a number.
int VersionNumber(QString text) {
    // The text is taken by value because remove changes it in place: "7.1.20" becomes "7120" and
    // reads as 7120, while "7.1b" fails and gives 0.
    bool ok = false;
    const int n = rtl::Trim(text.remove(QLatin1Char('.'))).toInt(&ok);
    return ok ? n : 0;
}

// Only web addresses are opened: a reply of the service never names a file or program to start.
bool IsWebAddress(const QString& address) {
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    // The host is required as well as the scheme: "http:dosya" has the scheme but no host and is
    // refused.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

TSurumKontrolF::TSurumKontrolF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(QStringLiteral("SurumKontrolF"));
    SetPosition(vcl::poScreenCenter);
    resize(FormWidth, FormHeight);

    auto* title = new vcl::TPanel(this, this);
    title->setGeometry(0, 0, FormWidth, TitleHeight);
    Image1 = new vcl::TImage(this, title);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->setGeometry(4, 4, 48, 48);
    RxLabel1 = Label(this, title, QStringLiteral("Sürüm Kontrol"), 64, 18, true);
    RxLabel1->SetName(QStringLiteral("RxLabel1"));

    PanelBilgi = new vcl::TPanel(this, this);
    PanelBilgi->setGeometry(0, TitleHeight, FormWidth, InfoHeight);
    const QString captions[] = {QStringLiteral("Programın Adı"), QStringLiteral("Programın Kodu"),
                                QStringLiteral("Programın Sürümü"), QStringLiteral("Kullanılan Sürüm"),
                                QStringLiteral("Durum")};
    // Pointers to the label members let one loop create the rows and fill the members. The three
    // arrays must keep the same order, and the loop's count must match their length.
    vcl::TLabel** values[] = {&LabelPAdi, &LabelPKodu, &LabelPSurum, &LabelKSurum, &LabelDurum};
    const char* names[] = {"LabelPAdi", "LabelPKodu", "LabelPSurum", "LabelKSurum", "LabelDurum"};
    for (int i = 0; i < 5; ++i) {
        Label(this, PanelBilgi, captions[i], 12, 12 + i * 27);
        *values[i] = Label(this, PanelBilgi, QString(), 140, 12 + i * 27, true);
        (*values[i])->SetName(QString::fromLatin1(names[i]));
    }
    // The status can run over one line, so its label gets a fixed box in the last row and wraps
    // there instead of growing to the right.
    LabelDurum->SetAutoSize(false);
    LabelDurum->setGeometry(140, 12 + 4 * 27, FormWidth - 150, 34);
    LabelDurum->SetWordWrap(true);
    LabelDurum->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PanelOtoKontrol = new vcl::TPanel(this, this);
    PanelOtoKontrol->SetName(QStringLiteral("PanelOtoKontrol"));
    PanelOtoKontrol->setGeometry(0, TitleHeight + InfoHeight, FormWidth, OtoHeight);
    PanelOtoKontrol->SetVisible(false);
    CheckBoxOtoKontrol = new vcl::TCheckBox(this, PanelOtoKontrol);
    CheckBoxOtoKontrol->SetName(QStringLiteral("CheckBoxOtoKontrol"));
    CheckBoxOtoKontrol->SetCaption(QStringLiteral("Güncel Sürümü Otomatik Kontrol Et"));
    CheckBoxOtoKontrol->setGeometry(12, 6, FormWidth - 24, 22);
    auto* group = new QGroupBox(QStringLiteral("Kontrol Aralığı (Gün)"), PanelOtoKontrol);
    group->setObjectName(QStringLiteral("GroupBoxAralik"));
    group->setGeometry(12, 30, FormWidth - 24, 56);
    TrackBarOtoKontrol = new QSlider(Qt::Horizontal, group);
    TrackBarOtoKontrol->setObjectName(QStringLiteral("TrackBarOtoKontrol"));
    TrackBarOtoKontrol->setRange(7, 30);
    TrackBarOtoKontrol->setValue(7);
    TrackBarOtoKontrol->setGeometry(10, 22, FormWidth - 90, 24);
    LabelOtoKontrol = Label(this, group, QStringLiteral("7"), FormWidth - 66, 26, true);
    LabelOtoKontrol->SetName(QStringLiteral("LabelOtoKontrol"));
    connect(TrackBarOtoKontrol, &QSlider::valueChanged, this,
            [this](int value) { LabelOtoKontrol->SetCaption(QString::number(value)); });

    const int bottom = TitleHeight + InfoHeight + OtoHeight;
    PanelGuncel = new vcl::TPanel(this, this);
    PanelGuncel->SetName(QStringLiteral("PanelGuncel"));
    PanelGuncel->setGeometry(0, bottom, FormWidth, ButtonsHeight);
    PanelGuncel->SetVisible(false);
    ButtonGuncelle = Button(this, PanelGuncel, QStringLiteral("Güncelle"),
                            QStringLiteral("Güncelleme için siteye bağlan"), FormWidth / 2 - 106);
    ButtonKapat =
        Button(this, PanelGuncel, QStringLiteral("Kapat"), QStringLiteral("Pencereyi kapat"), FormWidth / 2 + 6);
    PanelTamam = new vcl::TPanel(this, this);
    PanelTamam->SetName(QStringLiteral("PanelTamam"));
    PanelTamam->setGeometry(0, bottom + ButtonsHeight, FormWidth, ButtonsHeight);
    PanelTamam->SetVisible(false);
    ButtonTamam = Button(this, PanelTamam, QStringLiteral("Tamam"), QString(), FormWidth / 2 - 50);

    // Created after the other panels and as large as the form, so it lies above them while the
    // check runs; the filled background keeps the unfinished labels from showing through.
    PanelBekleme = new vcl::TPanel(this, this);
    PanelBekleme->SetName(QStringLiteral("PanelBekleme"));
    PanelBekleme->SetCaption(QStringLiteral("Lütfen Bekleyiniz..."));
    {
        QFont f = PanelBekleme->font();
        f.setBold(true);
        PanelBekleme->setFont(f);
        QPalette p = PanelBekleme->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        PanelBekleme->setPalette(p);
        PanelBekleme->setAutoFillBackground(true);
    }
    PanelBekleme->setGeometry(0, 0, FormWidth, FormHeight);
    PanelBekleme->SetVisible(false);

    // Starting the check from a tick, not from the constructor, leaves time for the program's
    // values to be set and for ShowStep to run.
    Timer1 = new vcl::TTimer(this);
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](QObject*) { CheckStep(); };
    Timer1->SetEnabled(true);

    IdHTTP = new QNetworkAccessManager(this);
    IdHTTP->setCookieJar(new QNetworkCookieJar(IdHTTP));

    connect(ButtonGuncelle, &QPushButton::clicked, this, [this] { GuncelleClick(); });
    Kapat = new vcl::TAction(this);
    Kapat->SetName(QStringLiteral("Kapat"));
    Kapat->SetCaption(QStringLiteral("Kapat"));
    Kapat->OnExecute = [this](QObject*) { Close(); };
    connect(ButtonKapat, &QPushButton::clicked, this, [this] { Kapat->Execute(); });
    connect(ButtonTamam, &QPushButton::clicked, this, [this] { Kapat->Execute(); });
    // Tied to closing itself and not to a button, so the check box and slider are saved after a
    // failed request too.
    OnClose = [this](QObject*, vcl::TCloseAction&) { SaveSettings(); };
}

TSurumKontrolF::~TSurumKontrolF() = default;

void TSurumKontrolF::ShowStep() {
    if (core::TUtils::IsTestServer()) WebServicePage = core::settings::VersionServiceTestPage();
    const QString file = win::LocalPath(AyarDosyasi);
    if (!AyarDosyasi.isEmpty() && QFileInfo::exists(file)) {
        rtl::TStringList settings;
        // An unreadable file does not stop the form: whatever the list then lacks takes its
        // fallback below, an unchecked box and 7 days.
        try {
            settings.LoadFromFile(file);
        } catch (const rtl::Exception&) {
        }
        CheckBoxOtoKontrol->SetChecked(settings.Values(QStringLiteral("OTOKONTROL")) == QLatin1String("True"));
        bool ok = false;
        const int days = settings.Values(QStringLiteral("ARALIK")).trimmed().toInt(&ok);
        // A missing or non-numeric ARALIK gives 7. The slider's own range limits other numbers, so
        // 3 becomes 7 and 45 becomes 30.
        TrackBarOtoKontrol->setValue(ok ? days : 7);
    }
    // The slider sends no valueChanged when its value stays the same, so the number is also
    // written here.
    LabelOtoKontrol->SetCaption(QString::number(TrackBarOtoKontrol->value()));
    // One button panel's height goes because both panels now share a place. With the settings
    // panel the height is 344 and the buttons start at 299; without it they are 251 and 206,
    // directly below the facts (56 + 150).
    int height = FormHeight - ButtonsHeight;
    if (!PanelOtoKontrol->Visible()) height -= OtoHeight;
    const int bottom = height - ButtonsHeight;
    PanelGuncel->move(0, bottom);
    PanelTamam->move(0, bottom);
    resize(FormWidth, height);
    if (RyGenel) RyGenel->ControlDilYukle(this);
    PanelBekleme->setGeometry(0, 0, FormWidth, height);
    PanelBekleme->SetVisible(true);
    PanelBekleme->raise();
}

void TSurumKontrolF::CheckStep() {
    // Cleared first, so a failed request leaves it false.
    YeniSurumVar = false;
    // Cuts the leading character in the member itself: "V7.1.20" becomes "7.1.20" for the labels,
    // the comparison and GuncelleClick. Another run would cut one more, so CheckStep must run once
    // for each value set.
    ProgVers.remove(0, 1);
    // Stopped before the request, so no further tick can start a second check while this one waits
    // for its answer.
    Timer1->SetEnabled(false);
    const auto tr = [this](const QString& text) { return RyGenel ? RyGenel->_(text) : text; };

    // Percent-encoding keeps a space or & in the program code inside the prg parameter.
    const QNetworkRequest request{
        QUrl(WebServicePage + QStringLiteral("?prg=") + QString::fromLatin1(QUrl::toPercentEncoding(ProgKod)))};
    const http::Answer answer = http::Send(IdHTTP, request, "GET", QByteArray(), core::settings::HttpTextTimeoutMs());
    if (!answer.ok) {
        // The message needs a visible window; a check that fails while the form is hidden just
        // closes it.
        if (isVisible() && RyGenel) {
            QString text =
                tr(QStringLiteral("İstek zaman aşımına uğradı.^MLütfen internet bağlantınızı kontrol ediniz."));
            // The ^M marker is replaced after the translation, because the text is looked up with
            // the marker in it.
            RyGenel->MesajBilgi(text.replace(QLatin1String("^M"), QLatin1String("\r\n")), 1, nullptr);
        }
        Close();
        return;
    }
    QString text = QString::fromUtf8(answer.body);
    // The reply separates its name=value entries with <br>. They must become line breaks before
    // SetText, which splits the text into the lines that Values searches.
    text.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
    rtl::TStringList reply;
    reply.SetText(text);
    const QString surum = rtl::Trim(reply.Values(QStringLiteral("SURUM")));
    DwnlAdres = rtl::Trim(reply.Values(QStringLiteral("DOWNLOADLINK")));

    LabelPAdi->SetCaption(ProgName);
    LabelPKodu->SetCaption(ProgKod);
    LabelPSurum->SetCaption(surum);
    LabelKSurum->SetCaption(ProgVers);

    const int server = VersionNumber(surum);
    const int local = VersionNumber(ProgVers.left(surum.size()));
    QString status;
    if (local < server) {
        status = tr(QStringLiteral("Güncelleme Yapılmalı."));
        PanelGuncel->SetVisible(true);
        YeniSurumVar = true;
    } else {
        status = tr(QStringLiteral("Şu anda programın son sürümünü kullanmaktasınız."));
        PanelTamam->SetVisible(true);
    }
    // With the update button switched off, YeniSurumVar stays true, but the panel with the OK
    // button takes the place of the update panel and the given message follows the status.
    if (!FUpdateButtonVisible && PanelGuncel->Visible()) {
        PanelGuncel->SetVisible(false);
        PanelTamam->SetVisible(true);
        if (!FUpdateMessageText.isEmpty()) status += QLatin1Char(' ') + FUpdateMessageText;
    }
    LabelDurum->SetCaption(status);
    PanelBekleme->SetVisible(false);
}

void TSurumKontrolF::GuncelleClick() {
    if (RyGenel) {
        // Without a usable download address the news page opens instead. Its two values go in
        // through one arg call, which fills both markers in a single pass, so a "%20" from the
        // encoding is not taken for a marker.
        if (IsWebAddress(DwnlAdres))
            RyGenel->WebTo(DwnlAdres.trimmed());
        else
            RyGenel->WebTo(core::settings::NewsSite() +
                           QStringLiteral("programlar/guncelhaber.php?id=%1&surum=%2")
                               .arg(QString::fromLatin1(QUrl::toPercentEncoding(GuncelProgKodu)),
                                    QString::fromLatin1(QUrl::toPercentEncoding(ProgVers.mid(2)))));
    }
    Close();
}

void TSurumKontrolF::SaveSettings() {
    if (AyarDosyasi.isEmpty()) return;
    const QString file = win::LocalPath(AyarDosyasi);
    try {
        rtl::TStringList settings;
        // The old lines are loaded before the two names are set. If loading throws, SaveToFile is
        // never reached, so a file that could not be read is not overwritten with these two
        // settings alone.
        if (QFileInfo::exists(file)) settings.LoadFromFile(file);
        settings.SetValues(QStringLiteral("OTOKONTROL"),
                           CheckBoxOtoKontrol->Checked() ? QStringLiteral("True") : QStringLiteral("False"));
        settings.SetValues(QStringLiteral("ARALIK"), QString::number(TrackBarOtoKontrol->value()));
        // Creates the folder for a first save; mkpath also succeeds when it already exists.
        QDir().mkpath(QFileInfo(file).absolutePath());
        settings.SaveToFile(file, rtl::TextEncoding::Ansi);
    } catch (const rtl::Exception&) {
        // A settings file that cannot be written keeps its former values.
    }
}

} // namespace general
