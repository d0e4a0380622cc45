#include "general/RyFormBaseU.h"

#include "general/RyGenelU.h"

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

void TRyFormBaseF::FormCreate(QObject*) {
    SetFormDurumKodu(-1);
    RyFormLoaded = false;
    FNesneOzellestirmeYuklendi = false;
}

void TRyFormBaseF::SetFormDurumKodu(int value) {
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
    // Without caption bar when the component fits its forms with the caption hidden.
    if (value && value->FormGosterimTipi == rfgtSigdirBaslikGizle) {
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->setWindowFlags(sub->windowFlags() | Qt::FramelessWindowHint);
        else
            setWindowFlag(Qt::FramelessWindowHint, true);
    }
}

QObject* TRyFormBaseF::GetComboSIRA() const {
    const QString combo = QStringLiteral("ComboSIRA1");
    if (vcl::TComponent* frame = FindComponent(QStringLiteral("FR_FilterSort1"))) {
        vcl::TComponent* c = frame->FindComponent(combo);
        return c ? c->AsObject() : nullptr;
    }
    vcl::TComponent* c = FindComponent(combo);
    return c ? c->AsObject() : nullptr;
}

} // namespace general
