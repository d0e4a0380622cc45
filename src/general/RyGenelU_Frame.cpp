// The frame of the general component: creation, the default instance, assignment, wiring, the hidden
// window's calls and the form-open timing log.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "general/RyGenelU_Grid.h"

#include "core/FileSearch.h"
#include "data/RyAdQuery.h"
#include "data/RyAdQuery_Dialect.h"
#include "platform/db/DBNavigator.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ObjectHandles.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <chrono>
#include <cstdlib>

using namespace data;

namespace general {

namespace {

// A QPointer empties itself when its object is destroyed, so this reads null again once the
// default component is gone.
QPointer<TRyGenelCmp>& DefaultInstance() {
    static QPointer<TRyGenelCmp> instance;
    return instance;
}

// Built on the first call, so code that runs during static initialisation finds a constructed
// writer, empty until one is set.
TFormCreateTimeWriter& TimeWriter() {
    static TFormCreateTimeWriter writer;
    return writer;
}

const vcl::TSeam kTimeWriterSeam("general component: form-open timing log", [] { return bool(TimeWriter()); });

} // namespace

// Null while no default component lives; callers must test the result.
TRyGenelCmp* DefaultGenelCmp() {
    return DefaultInstance().data();
}

// Hands back the writer that was set before, so a caller can put it back later. An empty writer
// turns the timing log off, since FormCreateTimeStep tests for it.
TFormCreateTimeWriter SetFormCreateTimeWriter(TFormCreateTimeWriter writer) {
    return std::exchange(TimeWriter(), std::move(writer));
}

TRyGenelCmp::TRyGenelCmp(vcl::TComponent* AOwner)
    : vcl::TObjectComponent(AOwner), FileImageIconList(std::make_unique<rtl::TStringList>()) {
    SetMessageHandler(WM_GENEL_TOUCHMSGBOX, [this](vcl::TMessage&) { TouchMsgBox(); });
    SetMessageHandler(WM_GENEL_SKINCUSTOMIZE, [](vcl::TMessage& m) { SkinCustomize(qint64(m.WParam)); });
    // The first component created becomes the default and later ones leave it alone. When it dies,
    // one that already lives does not move up: the next one constructed takes the place.
    if (!DefaultInstance()) DefaultInstance() = this;
    RegisterGridServices();
}

TRyGenelCmp::~TRyGenelCmp() {
    // The administrator store keeps no address into this component.
    if (RyAdminUser && FormDisplayServices().WireAdminUser) FormDisplayServices().WireAdminUser(this, nullptr);
    Destroying();
    // Deleting a null pointer does nothing, so this needs no test.
    delete ActionDBFieldStr.get();
    // Only a component that was told by StyleMenuInitalize that it made the menu frees it; the
    // others leave the menu standing.
    if (FCustomContextMenuInitalize && FormDisplayServices().StyleMenuFinalize)
        FormDisplayServices().StyleMenuFinalize();
}

// Besides the component's own flag this sets DialectIsUnicode, which the whole process shares:
// with several components the last call wins.
void TRyGenelCmp::SetDBIsUnicode(bool value) {
    FDBIsUnicode = value;
    DialectIsUnicode = value;
}

core::TFileSearch* TRyGenelCmp::FileSearch() const {
    return FFileSearch.get();
}

void TRyGenelCmp::SetFileSearch(core::TFileSearch* value) {
    FFileSearch = value;
}

// Copies settings only. The objects wired by SetComponent, such as the navigators, the balloon
// hint and the main action list, stay those of the target. A null source changes nothing.
void TRyGenelCmp::Assign(TRyGenelCmp* ARyGenel) {
    if (!ARyGenel) return;
    const TRyGenelCmp& o = *ARyGenel;
    DBDateType = o.DBDateType;
    DatabaseType = o.DatabaseType;
    DBUserName = o.DBUserName;
    DBPassword = o.DBPassword;
    DBCharSet = o.DBCharSet;
    DBCollate = o.DBCollate;
    FDBIsUnicode = o.FDBIsUnicode; // the field only: no process-wide side effect
    DBServer = o.DBServer;
    Yetkili = o.Yetkili;
    YetkiliDuzeyi = o.YetkiliDuzeyi;
    MesajTipi = o.MesajTipi;
    DBPath = o.DBPath;
    ServerDate = o.ServerDate;
    BaslangicSure = o.BaslangicSure;
    FormGosterimTipi = o.FormGosterimTipi;
    VeritabaniDilIslemi = o.VeritabaniDilIslemi;
    LoginUserName = o.LoginUserName;
    LoginUserPass = o.LoginUserPass;
    PersonelAdi = o.PersonelAdi;
    PersonelSoyadi = o.PersonelSoyadi;
    PersonelDahili = o.PersonelDahili;
    PersonelBlKodu = o.PersonelBlKodu;
    Server_ExeSurum = o.Server_ExeSurum;
    ProgramTuru = o.ProgramTuru;
    ProgramSurum = o.ProgramSurum;
    Server_UpdatePort = o.Server_UpdatePort;
    IsSetupFileExists = o.IsSetupFileExists;
}

void TRyGenelCmp::SetComponent(TJvBalloonHint* BalloonHintA, core::TFileSearch* FileSearchA,
                               TsDBNavigator* DBNavigator16A, TsDBNavigator* DBNavigator32A, vcl::TComponent* MasterDBA,
                               vcl::TForm* AFiltreForm, TRyAdQuery* AOzelAlanQuery, int DBDateTypeA,
                               TActionList* MainActionListA, TRyAdminUser* ARyAdminUser) {
    // The administrator store is wired through the controls kit, which knows its class.
    BalloonHint = BalloonHintA;
    SetFileSearch(FileSearchA);
    DBNavigator16 = DBNavigator16A;
    DBNavigator32 = DBNavigator32A;
    Master_DB = MasterDBA;
    K_FiltreForm = AFiltreForm;
    OzelAlanQuery = AOzelAlanQuery;
    DBDateType = DBDateTypeA;
    MainActionList = MainActionListA;
    const TFormDisplayServices& services = FormDisplayServices();
    if (services.WireAdminUser)
        services.WireAdminUser(this, ARyAdminUser);
    else
        RyAdminUser = nullptr;
    // The captions of the large template navigator's buttons, which every shown form's navigator takes over.
    if (DBNavigator32A) {
        // The order must follow TNavigateBtn, because the index is cast to it: 0 gets "İlk Kayıt",
        // 9 gets "Yenile". Each caption is translated here, at the time of the call.
        static const char* const captions[db::NavigateButtonCount] = {
            "İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt", "Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"};
        for (int i = 0; i < db::NavigateButtonCount; ++i)
            DBNavigator32A->Buttons(db::TNavigateBtn(i))->SetCaption(_(QString::fromUtf8(captions[i])));
    }
    CreateFieldInfoAction();
    // A second call finds the menu made and keeps the duty of freeing it.
    if (services.StyleMenuInitalize)
        FCustomContextMenuInitalize = services.StyleMenuInitalize() || FCustomContextMenuInitalize;
}

QObject* TRyGenelCmp::_FindComponent(const QString& AName) const {
    // Breadth first through the owned components, so a frame's components are found too.
    std::vector<const vcl::TComponent*> level{this};
    while (!level.empty()) {
        std::vector<const vcl::TComponent*> next;
        for (const vcl::TComponent* c : level) {
            // Each pass looks one ownership level deeper, so a name used at two depths gives the
            // object nearer to this component.
            if (vcl::TComponent* found = c->FindComponent(AName)) return found->AsObject();
            for (int i = 0; i < c->ComponentCount(); ++i)
                next.push_back(c->Components(i));
        }
        level = std::move(next);
    }
    return nullptr;
}

// Returns before Method has run; Method is called later from the queue, with this component as its
// sender. An empty Method is ignored.
void TRyGenelCmp::PostCallProc(vcl::TNotifyEvent Method) {
    if (!Method) return;
    // Queued with the component as context: freed first, the call is dropped.
    vcl::Queue(this, [this, Method = std::move(Method)] { Method(this); });
}

void TRyGenelCmp::PostCallProcData(vcl::TNotifyEvent Method, QObject* Sender) {
    if (!Method) return;
    // Must be noted now: when the queued call runs, a sender freed meanwhile also reads as null. A
    // null Sender means "send as this component", while a freed one drops the call.
    const bool ownSender = Sender == nullptr;
    QPointer<QObject> sender(Sender);
    vcl::Queue(this, [this, Method = std::move(Method), sender, ownSender] {
        if (ownSender)
            Method(this);
        else if (sender)
            Method(sender.data());
    });
}

void TRyGenelCmp::SkinCustomize(qint64 skinManagerHandle) {
    // The skin manager of the controls kit: its Customize shows the settings dialog.
    QObject* manager = rtti::ObjectOfHandle(skinManagerHandle);
    // The manager's class is not known here, so Customize is looked up by name; an unknown handle
    // or an object without that method is passed over. The direct connection runs it before this
    // returns.
    if (manager && manager->metaObject()->indexOfMethod("Customize()") >= 0)
        QMetaObject::invokeMethod(manager, "Customize", Qt::DirectConnection);
}

void TRyGenelCmp::TouchMsgBox() {
    if (!TouchScreen) return;
    QMessageBox* box = nullptr;
    // Takes the first visible message box among the top-level windows; without one nothing
    // changes.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* mb = qobject_cast<QMessageBox*>(w); mb && mb->isVisible()) {
            box = mb;
            break;
        }
    }
    if (!box) return;
    const QRect g = box->geometry();
    // The box keeps a fixed size of its own; lift that before resizing it.
    if (box->layout()) box->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    box->setMinimumSize(0, 0);
    box->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Moving up by 25 and growing by 50 keeps the vertical centre: a box at y 300 with height 150
    // becomes y 275 with height 200, the centre staying at 375.
    box->setGeometry(g.x(), g.y() - 25, g.width(), g.height() + 50);
    // The box itself has grown by now; its buttons grow only while it is the active window.
    if (QApplication::activeWindow() != box) return;
    for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
        // button() answers null for a button the box does not have, and that one is skipped.
        if (QAbstractButton* b = box->button(which)) b->resize(b->width(), b->height() + 50);
    }
}

// Does nothing unless both the AU_FormCreateTimeStep switch is on and a writer is set, so the
// clock is not read for nothing.
void TRyGenelCmp::FormCreateTimeStep(const QString& FormName, bool Start) {
    if (!AU_FormCreateTimeStep || !TimeWriter()) return;
    // Milliseconds of the steady clock, which does not jump when the system time is changed. The
    // value is no time of day: only the difference between two ticks, such as a form's start and
    // end, has a meaning.
    const qint64 tick =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    TimeWriter()(ProgramDizini() + QStringLiteral("TEMP/FormCreateTime.db"), FormName, Start, tick);
}

} // namespace general
