// The general component's forms under a skin: a card form fitted into the main form without its caption bar, its
// bare panel painted as the skin's title bar, custom-field number filters formatted; a form of its own fitted and
// still on screen; with the argument "panel" a panel form over them, sized larger by the demo; with "kapat" a panel
// form that closes under slowed-down window animations, without one, and another window that closes with one.
#include "controls/RYFormHeader.h"
#include "controls/RyFilterFormKit.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/sSkinManager.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/Fields.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A card form made wholly in its constructor. The scroll box is public so that main can have the
// filter fields created inside it.
class TStokKartF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TStokKartF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        auto* header = new controls::TRYFormHeader(this, this);
        header->SetName(QStringLiteral("RyFormHeader1"));
        header->SetTitle(QStringLiteral("Stok Kartı"));
        header->SetAlign(vcl::alTop);
        auto* bar = new vcl::TPanel(this, this);
        // This panel gives up its outer bevel while the next one keeps its default, so the skin's
        // treatment of both can be compared in one form.
        bar->SetBevelOuter(vcl::bvNone);
        bar->SetAlign(vcl::alTop);
        bar->SetHeight(28);
        bar->SetCaption(QStringLiteral("Genel Bilgiler (başlık çubuğu gibi boyanan panel)"));
        auto* plain = new vcl::TPanel(this, this);
        plain->SetAlign(vcl::alTop);
        plain->SetHeight(28);
        plain->SetCaption(QStringLiteral("Kabartmalı panel"));
        auto* label = new vcl::TLabel(this, this);
        label->SetCaption(QStringLiteral("Birim Fiyatı"));
        label->SetBounds(12, 110, 100, 18);
        auto* fiyat = new vcl::TJvCalcEdit(this, this);
        fiyat->SetName(QStringLiteral("CalcFIYAT"));
        fiyat->SetBounds(120, 106, 150, 22);
        fiyat->SetValue(12500.5);
        ozel = new vcl::TScrollBox(this, this);
        ozel->SetName(QStringLiteral("SCRL_OZEL"));
        // Ends at 430 by 300, inside the 460 by 320 form.
        ozel->SetBounds(10, 140, 420, 160);
        resize(460, 320);
        FinishCreate();
    }
    vcl::TScrollBox* ozel;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // First argument: seconds until the demo quits, 6 when absent; text that is no number gives 0,
    // which quits as soon as the event loop runs. The second picks the scene: "10 kapat" runs the
    // closing scene for ten seconds.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 6;
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    controls::InstallFormDisplayServices();
    controls::InstallFilterFormServices();

    vcl::TForm main;
    main.SetCaption(QStringLiteral("Mirlet Ön Muhasebe"));
    auto* layout = new QVBoxLayout(&main);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* client = new QMdiArea(&main);
    layout->addWidget(client);
    main.SetBounds(10, 10, 760, 560);
    main.FinishCreate();
    main.show();
    auto* genel = new general::TRyGenelCmp(&main);
    controls::TsSkinManager skin(&main);
    skin.SetSkinName(QStringLiteral("Office2013 (internal)"));
    // "noskin" shows the same forms with the skin named but not active, for comparison.
    skin.SetActive(mode != QLatin1String("noskin"));

    // Forms fitted into the main form without their caption bar.
    genel->FormGosterimTipi = general::rfgtSigdirBaslikGizle;
    // Starts null; FormGoster must have set it to the new form, because the cast result is used
    // below without a check.
    vcl::TForm* kart = nullptr;
    genel->FormGoster(general::TFormClass::Of<TStokKartF>(), kart, true, false);
    auto* stok = static_cast<TStokKartF*>(kart);
    genel->FFormOzelFiltreCreate(QStringLiteral("Tutar"), QStringLiteral("S.TUTAR"), db::TFieldType::ftFloat,
                                 stok->ozel, {}, QString());
    genel->FFormOzelFiltreCreate(QStringLiteral("Adet"), QStringLiteral("S.ADET"), db::TFieldType::ftInteger,
                                 stok->ozel, {}, QString());
    // The filter's field is found by a name made of the column, with "_" for the dot, and a
    // running number: S.TUTAR, created first, is RyFiltreCalc_S_TUTAR_1 and S.ADET ends in _2.
    // Changing the order of creation changes these names, and the value would then silently stay
    // unset.
    if (auto* tutar =
            dynamic_cast<controls::TRyFiltreCalcEdit*>(kart->FindComponent(QStringLiteral("RyFiltreCalc_S_TUTAR_1"))))
        tutar->SetValue(1234.5);
    if (auto* adet =
            dynamic_cast<controls::TRyFiltreCalcEdit*>(kart->FindComponent(QStringLiteral("RyFiltreCalc_S_ADET_2"))))
        adet->SetValue(25000);
    // Fitted again now that the filter fields are in the form.
    genel->FormBoyutlandir(kart, general::rfgtSigdirBaslikGizle, false);

    // A form of its own, fitted: it stays on screen.
    general::TRyGenelCmp loose;
    vcl::TForm alone;
    alone.SetCaption(QStringLiteral("Ayrı Pencere"));
    auto* note = new vcl::TLabel(&alone, &alone);
    note->SetCaption(QStringLiteral("Boyutlandırıldı, ekranda kaldı."));
    note->SetBounds(10, 10, 300, 20);
    alone.SetBounds(780, 40, 320, 200);
    alone.show();
    loose.FormBoyutlandir(&alone, general::rfgtOrjBoyut, false);
    // Placed again after the fitting: the main form was set to span 10 to 770, so 780 leaves this
    // one beside it with a gap of 10.
    alone.move(780, 40);

    if (mode == QLatin1String("panel")) {
        auto* secenek = new vcl::TPanel(&main, &main);
        secenek->SetVisible(false);
        secenek->SetBounds(0, 0, 300, 120);
        auto* label = new vcl::TLabel(&main, secenek);
        label->SetCaption(QStringLiteral("Panel formu: kullanıcı boyutlandırabilir."));
        label->SetBounds(10, 10, 280, 20);
        // The inner timer is started before PanelFormGoster because that call holds this function
        // until the modal form closes; the form's own event loop then fires it, about 1400 ms
        // after the start, and the form grows by 120 by 60.
        QTimer::singleShot(800, &main, [genel, secenek] {
            QTimer::singleShot(600, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->isModal()) w->resize(w->width() + 120, w->height() + 60);
            });
            genel->PanelFormGoster(secenek, QStringLiteral("Seçenekler"), false, true, false);
        });
    }
    if (mode == QLatin1String("kapat")) {
        // Window animations on, slowed down so that a hide animation would still show a second later: the panel
        // form closes at once; another modal window closes with the animation.
        skin.AnimEffects().Time = 2500;
        skin.SetWindowAnimations(true);
        auto* secenek = new vcl::TPanel(&main, &main);
        secenek->SetVisible(false);
        secenek->SetBounds(0, 0, 300, 120);
        auto* label = new vcl::TLabel(&main, secenek);
        label->SetCaption(QStringLiteral("Panel formu: kapanınca hemen kaybolur."));
        label->SetBounds(10, 10, 280, 20);
        // Looks for the modal window when the timer fires, not when it is set, so it can be armed
        // before the window exists. With no modal TForm open the cast gives null and nothing
        // happens.
        const auto closeModalAt = [](int ms) {
            QTimer::singleShot(ms, [] {
                if (auto* f = dynamic_cast<vcl::TForm*>(QApplication::activeModalWidget()))
                    f->SetModalResult(vcl::mrCancel);
            });
        };
        // Opens at 700 ms and is closed at about 1700. A hide animation of 2500 ms would run until
        // 4200, so it would still show when the other window opens at 2500. The lambda copies
        // secenek and closeModalAt because this block has ended by the time it runs.
        QTimer::singleShot(700, &main, [genel, secenek, closeModalAt] {
            closeModalAt(1000);
            genel->PanelFormGoster(secenek, QStringLiteral("Seçenekler"), true, true, false);
        });
        // Opens at 2500 ms and is closed at about 3500; its animation of 2500 ms then lasts until
        // about 6000, the default running time. Capturing main by reference works because main
        // outlives the event loop.
        QTimer::singleShot(2500, &main, [&main, closeModalAt] {
            vcl::TForm other;
            other.SetCaption(QStringLiteral("Başka bir pencere"));
            auto* note = new vcl::TLabel(&other, &other);
            note->SetCaption(QStringLiteral("Bu pencere animasyonla kapanır."));
            note->SetBounds(10, 10, 280, 20);
            other.SetBounds(main.x() + 230, main.y() + 200, 320, 140);
            closeModalAt(1000);
            other.ShowModal();
        });
    }
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int rc = app.exec();
    // Deleted while the main form, the skin manager and the component still exist; the locals go
    // only after the return.
    delete kart;
    return rc;
}

#include "main.moc"
