/*
 * Builds the about window entirely in code: a drawn logo, a column of labels, two of them
 * clickable links, and a closing button. The constructor creates the controls, connects their
 * handlers and calls FinishCreate last, when all of them exist. A link click opens the label's own
 * caption. A hidden memo holds lines that a timer, disabled at the start, shows in turn in a
 * label.
 */
#include "installer/AboutU.h"

#include "installer/AnaFormArayuz.h"
#include "installer/Installer.h"
#include "installer/KurulumFormlari.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Shell.h"

#include <QPainter>
#include <QPixmap>

namespace installer {

namespace {

QPixmap Logo() {
    QPixmap pixmap(96, 96);
    // A new pixmap has undefined content, so it is filled before the painter begins to draw on it.
    // The size equals the bounds given to the image control.
    pixmap.fill(QColor(0x63, 0x93, 0xCE));
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, UreticiAdi());
    return pixmap;
}

} // namespace

TAboutF::TAboutF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    FormAyarla(this, QStringLiteral("AboutF"), 440, 320);

    ImageKORVENTA = new vcl::TImage(this, this);
    ImageKORVENTA->SetName(QStringLiteral("ImageKORVENTA"));
    ImageKORVENTA->SetBounds(16, 16, 96, 96);
    ImageKORVENTA->SetPicture(Logo());

    // The labels share the left edge 128: the logo ends at 16 + 96 = 112, which leaves a gap of
    // 16.
    auto etiket = [this](const char* name, const QString& caption, int top) {
        return FormEtiketi(this, QLatin1String(name), caption, 128, top);
    };
    LabelTitle = etiket("LabelTitle", QString(), 18);
    QFont font = LabelTitle->Font();
    font.setBold(true);
    font.setPointSize(14);
    LabelTitle->SetFont(font);
    LabelVersion = etiket("LabelVersion", QString(), 50);
    LabelWeb = etiket("LabelWeb", WebSitesi(), 84);
    LabelBilgiBankasi = etiket("LabelBilgiBankasi", BilgiBankasiSitesi(), 106);
    // Both links share one handler, which tells them apart by Sender, so the caption is also the
    // target and must stay an address that can be opened.
    for (vcl::TLabel* l : {LabelWeb, LabelBilgiBankasi}) {
        l->setCursor(Qt::PointingHandCursor);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(palette);
        l->OnClick = [this](QObject* Sender) { WebLabelClick(Sender); };
    }
    LabelOfis = etiket("LabelOfis", QStringLiteral("KORVENTA Yazılım - Genel Merkez"), 140);
    LabelHaklar = etiket("LabelHaklar", QStringLiteral("Tüm hakları saklıdır."), 162);
    LabelTescil = etiket("LabelTescil", QStringLiteral("Mirlet, KORVENTA'nın tescilli markasıdır."), 184);

    ButtonOK = new vcl::TButton(this, this);
    ButtonOK->SetName(QStringLiteral("ButtonOK"));
    ButtonOK->SetCaption(QStringLiteral("Tamam"));
    ButtonOK->SetBounds(334, 220, 90, 30);
    ButtonOK->SetModalResult(vcl::mrOk);
    // Esc (the Kapat action) closes as well.
    ButtonOK->SetCancel(true);
    ButtonOK->OnClick = [this](QObject* Sender) { KapatExecute(Sender); };

    PanelUyari = new vcl::TPanel(this, this);
    PanelUyari->SetName(QStringLiteral("PanelUyari"));
    PanelUyari->SetAlign(vcl::alBottom);
    PanelUyari->SetHeight(50);
    PanelUyari->SetVisible(false);

    MemoEkip = new vcl::TMemo(this, this);
    MemoEkip->SetName(QStringLiteral("MemoEkip"));
    MemoEkip->SetVisible(false);
    LabelEkip = etiket("LabelEkip", QString(), 260);
    LabelEkip->SetVisible(false);
    TimerEkip = new vcl::TTimer(this);
    TimerEkip->SetName(QStringLiteral("TimerEkip"));
    TimerEkip->SetEnabled(false);
    TimerEkip->SetInterval(2000);
    TimerEkip->OnTimer = [this](QObject* Sender) { TimerEkipTimer(Sender); };

    FinishCreate();
}

TAboutF::~TAboutF() = default;

void TAboutF::WebLabelClick(QObject* Sender) {
    // A sender that is not a label casts to null and is ignored.
    if (auto* label = qobject_cast<vcl::TLabel*>(Sender)) win::ShellOpen(label->Caption());
}

void TAboutF::TimerEkipTimer(QObject*) {
    const QStringList lines = MemoEkip->Lines();
    // Without this return an empty memo would lead to a modulo by zero below.
    if (lines.isEmpty()) return;
    // The index advances before the line is shown and wraps at the end: with three lines, 2
    // becomes (2 + 1) % 3 = 0. The modulo also brings the index back into range after the memo has
    // become shorter.
    FEkipSatiri = (FEkipSatiri + 1) % int(lines.size());
    LabelEkip->SetCaption(lines.at(FEkipSatiri));
}

void TAboutF::KapatExecute(QObject*) {
    Close();
}

} // namespace installer
