/*
 * Gives forms a default size and font, notifies derived forms when the state code or prefix is
 * set, and removes the caption bar when the general component asks for it. That removal is tried
 * both when the component is assigned and when the parent changes, since it depends on the two
 * together.
 */
#include "general/RyFormBaseU.h"

#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"

#include <QEvent>
#include <QFont>
#include <QMdiSubWindow>

namespace general {

TRyFormBaseF::TRyFormBaseF(vcl::TComponent* AOwner, QWidget* parent) : vcl::TForm(AOwner, parent) {
    SetCaption(QStringLiteral("RyFormBaseF"));
    SetClientWidth(535);
    SetClientHeight(397);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
}

TRyFormBaseF::~TRyFormBaseF() {
    Destroying();
}

// A new form already has code -1, so the first call here does not trigger DurumKoduChange.
void TRyFormBaseF::FormCreate(QObject*) {
    SetFormDurumKodu(-1);
    RyFormLoaded = false;
    FNesneOzellestirmeYuklendi = false;
}

void TRyFormBaseF::SetFormDurumKodu(int value) {
    // Compared after narrowing to 16 bits: 65535 becomes -1 and counts as unchanged on a form
    // whose code is -1.
    if (qint16(value) == FFormDurumKodu) return;
    FFormDurumKodu = qint16(value);
    DurumKoduChange();
}

void TRyFormBaseF::SetFormPrefix(const QString& value) {
    FFormPrefix = value;
    PrefixChange();
}

void TRyFormBaseF::SetRyGenelB(TRyGenelCmp* value) {
    FRyGenelB = value;
    HideCaptionBar();
}

void TRyFormBaseF::HideCaptionBar() {
    if (!FRyGenelB || FRyGenelB->FormGosterimTipi != rfgtSigdirBaslikGizle) return;
    // The caption bar of a child form is its child window's.
    QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A form embedded in another kind of widget has no window frame of its own and is left alone.
    if (!window) window = isWindow() ? this : nullptr;
    if (window) SetWindowFlagsShown(window, window->windowFlags() | Qt::FramelessWindowHint);
}

bool TRyFormBaseF::event(QEvent* event) {
    const bool done = vcl::TForm::event(event);
    // A form becomes a child form after FormGoster has given it the component.
    if (event->type() == QEvent::ParentChange) HideCaptionBar();
    return done;
}

QObject* TRyFormBaseF::GetComboSIRA() const {
    const QString combo = QStringLiteral("ComboSIRA1");
    if (vcl::TComponent* frame = FindComponent(QStringLiteral("FR_FilterSort1"))) {
        vcl::TComponent* c = frame->FindComponent(combo);
        // Once the frame exists the form's own combo is not tried, even if the frame lacks one.
        return c ? c->AsObject() : nullptr;
    }
    vcl::TComponent* c = FindComponent(combo);
    return c ? c->AsObject() : nullptr;
}

} // namespace general
