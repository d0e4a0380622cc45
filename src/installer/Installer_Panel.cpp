// TAppPanel: one row of the product list, showing the state decided by SatirDurumu.

#include "core/HelperRy.h"
#include "installer/Installer.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QProgressBar>
#include <QStyle>
#include <QUrl>
#include <algorithm>

namespace installer {

namespace {

// Controls given this value as their top, such as the progress bar and the speed label, lie just
// below the row's visible area.
constexpr int SatirYuksekligi = 50;
// The smallest size to which a row's text is lowered to fit its label.
constexpr qreal EnKucukPunto = 7;

QFont Tahoma(int size, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(size);
    font.setBold(bold);
    return font;
}

// (row height - control height) div 2
int Ortala(int AHeight) {
    // A control 20 pixels high gets top 15, one of 24 pixels gets top 13.
    return (SatirYuksekligi - AHeight) / 2;
}

vcl::TLabel* Etiket(TAppPanel* AOwner, int ASize, bool ABold = false) {
    auto* label = new vcl::TLabel(AOwner, AOwner);
    label->SetFont(Tahoma(ASize, ABold));
    return label;
}

bool WebAdresi(const QString& AAdres) {
    const QUrl url(AAdres);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The static object is built at the first call and lives until the program ends, so the reference
// that Baglam() hands out stays valid.
const TKurulumBaglami& VarsayilanBaglam() {
    static const TKurulumBaglami baglam;
    return baglam;
}

} // namespace

// The base class wants a component as owner; the cast gives null when the widget is not one, and
// the widget then serves as parent alone.
TAppPanel::TAppPanel(QWidget* AOwner) : vcl::TPanel(dynamic_cast<vcl::TComponent*>(AOwner), AOwner) {}

// The product's back pointer is cleared only while it still names this panel, because New may have
// put a later panel there. AppInfo is read here, so the product must outlive its row.
TAppPanel::~TAppPanel() {
    if (AppInfo && AppInfo->TempObject() == this) AppInfo->SetTempObject(nullptr);
}

// AppInfo must be set before InitPanel, which reads the product code and the context through it.
// In the VCL, top-aligned controls stack by their Top, so the large Top places the new row below
// the existing ones.
TAppPanel* TAppPanel::New(QWidget* AOwner, TAppInfo* AApp) {
    auto* panel = new TAppPanel(AOwner);
    panel->AppInfo = AApp;
    panel->SetHeight(SatirYuksekligi);
    panel->SetTop(5000);
    panel->SetAlign(vcl::alTop);
    panel->InitPanel();
    AApp->SetTempObject(panel);
    return panel;
}

// Falls back to the default context when the panel has no product, the product is in no list, or
// the list is of another type; the cast of a null list also gives null.
const TKurulumBaglami& TAppPanel::Baglam() const {
    if (AppInfo)
        if (auto* list = dynamic_cast<TInstallerList*>(AppInfo->AppList)) return list->Baglam;
    return VarsayilanBaglam();
}

void TAppPanel::InitPanel() {
    SetBevelOuter(vcl::bvNone);
    SetCaption(QString());
    // The row of the installer itself keeps its name centred at top 15. Other rows raise it to top
    // 5, which leaves room for LabelBilgi at top 22.
    const bool kendisi = rtl::SameText(AppInfo->AppKodSaf(), QLatin1String(KodKurulum));

    LabelProgramAdi = Etiket(this, 12, true);
    LabelProgramAdi->SetAutoSize(false);
    EtiketTasarla(LabelProgramAdi, QRect(10, kendisi ? Ortala(20) : Ortala(20) - 10, 300, 20));
    LabelInstalled = Etiket(this, 12);
    LabelInstalled->SetAutoSize(false);
    EtiketTasarla(LabelInstalled, QRect(320, Ortala(LabelProgramAdi->Height()), 110, 20));
    LabelLatest = Etiket(this, 12);
    LabelLatest->SetAutoSize(false);
    EtiketTasarla(LabelLatest, QRect(440, Ortala(20), 110, 20));

    EditGuncel = new vcl::TComboBox(this, this);
    EditGuncel->SetStyle(vcl::csDropDownList);
    EditGuncel->SetFont(Tahoma(12));
    // The same rectangle as LabelLatest, so the two must not be shown together; the combo starts
    // hidden.
    EditGuncel->SetBounds(440, Ortala(20), 110, 20);
    EditGuncel->setFocusPolicy(Qt::StrongFocus); // the wheel reaches it only when focused
    EditGuncel->SetVisible(false);

    LabelBilgi = Etiket(this, 8);
    LabelBilgi->SetBounds(10, SatirYuksekligi - 20 - 8, LabelProgramAdi->Width(), 20);
    LabelBilgi->setCursor(Qt::PointingHandCursor);
    // The address is read at the time of the click, so DurumGoster can change it without touching
    // the handler.
    LabelBilgi->OnClick = [this](QObject*) {
        if (!FBilgiAdres.isEmpty()) win::ShellOpen(FBilgiAdres);
    };

    CheckProcess = new vcl::TCheckBox(this, this);
    CheckProcess->SetFont(Tahoma(8));
    CheckProcess->SetCaption(QStringLiteral("..."));
    CheckProcess->SetBounds(560, Ortala(20), 120, 20);
    CheckProcess->SetVisible(false);

    WarningImage = new vcl::TImage(this, this);
    WarningImage->SetBounds(670, Ortala(24), 24, 24);
    WarningImage->SetCenter(true);

    LabelGuncel = Etiket(this, 8);
    LabelGuncel->SetAutoSize(false);
    LabelGuncel->SetWordWrap(true);
    EtiketTasarla(LabelGuncel, QRect(560, SatirYuksekligi - 20 - 3, 150, 20));
    LabelGuncel->setCursor(Qt::PointingHandCursor);
    LabelGuncel->OnClick = [this](QObject*) {
        if (!FGuncelAdres.isEmpty()) win::ShellOpen(FGuncelAdres);
    };

    AProgres = new QProgressBar(this);
    AProgres->setGeometry(10, SatirYuksekligi, 150, 20);
    AProgres->setFormat(Baglam().Ceviri(QStringLiteral("İndiriliyor...")));
    AProgres->setVisible(false);

    LabelHiz = Etiket(this, 9);
    LabelHiz->SetCaption(QStringLiteral("..."));
    LabelHiz->SetBounds(320, SatirYuksekligi, 150, 20);
    LabelHiz->SetVisible(false);

    LabelDownload = Etiket(this, 8);
    LabelDownload->SetAutoSize(false);
    LabelDownload->SetWordWrap(true);
    EtiketTasarla(LabelDownload, QRect(440, SatirYuksekligi, 110, 30));
    // Yazi fits the text to the recorded design, so it has to come after EtiketTasarla.
    Yazi(LabelDownload, Baglam().Ceviri(QStringLiteral("Kurulum dosyaları indiriliyor...")));
    LabelDownload->setCursor(Qt::PointingHandCursor);
    LabelDownload->OnClick = [this](QObject*) {
        // The address comes from the version source: only a web page is opened, never a file or a program.
        if (WebAdresi(FDownloadAdres)) win::ShellOpen(FDownloadAdres);
    };
    LabelDownload->SetVisible(false);

    // Comes last because it fills the controls created above, some of which would still be null
    // earlier.
    SetIndirmeModu(false);
}

// A client takes the version its Control Panel offers. Otherwise, once the version file is loaded,
// the combo index picks from Versiyonlar, so the combo must list the versions in that same order;
// index -1 gives an empty record. Without loaded version data the answer is VersiyonLast.
TVersiyonRec TAppPanel::SelectVersiyon() const {
    if (Baglam().Istemci()) return AppInfo->VersiyonKP;
    if (auto* list = dynamic_cast<TInstallerList*>(AppInfo->AppList);
        list && list->VersiyonInfo() && list->VersiyonInfo()->IsLoad)
        return AppInfo->Versiyonlar.GetVersiyon(EditGuncel->ItemIndex());
    return AppInfo->VersiyonLast;
}

// Index 1 gives the download address, other values the local path for the setup file in the
// program's "Temp" folder. Asking for the path also creates that folder, so the download can write
// there at once.
QString TAppPanel::StrGet(int Index) const {
    if (Index == 1) return SelectVersiyon().FURL;
    const QString name = KurulumDosyaAdi(SelectVersiyon().FURL);
    if (name.isEmpty()) return QString(); // the download then fails with its message
    const QString folder = core::TUtils::ExeRelativeFolder(0) + QStringLiteral("Temp/");
    QDir().mkpath(folder);
    return folder + name;
}

// The mode is stored even for a hidden row, but the controls are not refreshed then; a row that
// becomes visible needs another call. The present tick goes into SatirDurumu, and DurumGoster
// writes the resulting tick back.
void TAppPanel::SetIndirmeModu(bool Value) {
    FIndirmeModu = Value;
    if (!vcl::TControl::Visible()) return; // hidden by the filter
    DurumGoster(SatirDurumu(*AppInfo, Baglam(), Value, CheckProcess->Checked()));
}

// Copies a decided state into the controls and makes no decision about the product itself. The two
// addresses are kept in fields because the click handlers read them later. LabelBilgi gets its
// caption directly, since it has no recorded design for Yazi to fit.
void TAppPanel::DurumGoster(const TSatirDurumu& d) {
    Yazi(LabelProgramAdi, d.Baslik);
    Yazi(LabelInstalled, d.Yuklu);
    Yazi(LabelLatest, d.Guncel);
    LabelBilgi->SetCaption(d.BilgiBaslik);
    LabelBilgi->SetVisible(d.BilgiGorunur);
    FBilgiAdres = d.BilgiAdres;
    Yazi(LabelGuncel, d.GuncelBaslik);
    LabelGuncel->SetVisible(d.GuncelGorunur);
    FGuncelAdres = d.GuncelAdres;
    // Only download mode puts the check box back at top 15; otherwise its present bounds stay.
    if (FIndirmeModu) CheckProcess->SetBounds(560, Ortala(20), 120, 20);
    CheckProcess->SetCaption(d.TikBaslik);
    CheckProcess->SetChecked(d.Tikli);
    CheckProcess->SetEnabled(d.TikEtkin);
    CheckProcess->SetVisible(d.TikGorunur);
    ResimGoster(d.Resim);
    WarningImage->SetVisible(d.ResimGorunur);
}

// Records the label's font size and rectangle as the design to which Yazi returns. The font must
// be set before this call, and a label should be recorded once, since Yazi uses the first entry it
// finds.
void TAppPanel::EtiketTasarla(vcl::TLabel* ALabel, const QRect& AAlan) {
    FTasarim.push_back({ALabel, ALabel->font().pointSizeF(), AAlan});
    ALabel->SetBounds(AAlan.x(), AAlan.y(), AAlan.width(), AAlan.height());
}

// Sets the text and lowers the font in half-point steps until it fits the designed rectangle: a 12
// point label tries 12, 11.5, 11 and so on down to 7. It starts from the design size at each call,
// so a short text gets its full size back after a long one. A label without a design gets just its
// caption.
void TAppPanel::Yazi(vcl::TLabel* ALabel, const QString& AText) {
    ALabel->SetCaption(AText);
    const auto tasarim = std::find_if(FTasarim.begin(), FTasarim.end(),
                                      [ALabel](const TEtiketTasarimi& t) { return t.Etiket == ALabel; });
    if (tasarim == FTasarim.end()) return;
    const int flags = ALabel->wordWrap() ? int(Qt::TextWordWrap) : 0;
    QRect alan = tasarim->Alan;
    const auto gereken = [&](const QFont& AFont) {
        // The width is the label's and the height practically unlimited, so wrapped text reports
        // the full height it needs.
        return QFontMetrics(AFont).boundingRect(QRect(0, 0, alan.width(), 100000), flags, AText).size();
    };
    const auto sigar = [&](const QFont& AFont) {
        const QSize g = gereken(AFont);
        return g.width() <= alan.width() && g.height() <= alan.height();
    };
    QFont font = ALabel->font();
    qreal boyut = tasarim->Boyut;
    font.setPointSizeF(boyut);
    // The second condition ends the loop at the smallest size even when the text still does not
    // fit.
    while (!sigar(font) && boyut - 0.5 >= EnKucukPunto) {
        boyut -= 0.5;
        font.setPointSizeF(boyut);
    }
    ALabel->SetFont(font);
    const int yukseklik = gereken(font).height();
    // Wrapped text that is still too tall grows upwards with its bottom edge fixed.
    // QRect::bottom() is top + height - 1, hence the + 1: for top 50 and height 30 the bottom is
    // 79, and a needed height of 40 gives top 79 + 1 - 40 = 40. Only the local copy changes, so
    // the design stays intact.
    if (ALabel->wordWrap() && yukseklik > alan.height()) alan.setTop(alan.bottom() + 1 - yukseklik);
    ALabel->SetBounds(alan.x(), alan.y(), alan.width(), alan.height());
}

// A negative value leaves the pixmap empty and so clears the picture, 0 shows the apply icon, and
// a higher value shows the warning icon.
void TAppPanel::ResimGoster(int AResim) {
    FResim = AResim;
    QPixmap picture;
    if (AResim >= 0) {
        const QStyle::StandardPixmap icon = AResim == 0 ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning;
        picture = QApplication::style()->standardIcon(icon).pixmap(24, 24);
    }
    WarningImage->SetPicture(picture);
}

} // namespace installer
