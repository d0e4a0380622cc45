#pragma once
// TRyFormBaseF: base form of the family's forms: a state code telling several uses of one form class apart, a
// prefix for the names of its stored settings and the general component that showed it.

#include "platform/vcl/Forms.h"

#include <QPointer>

namespace general {

class TRyGenelCmp;

class TRyFormBaseF : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(int FormDurumKodu READ FormDurumKodu WRITE SetFormDurumKodu)
    Q_PROPERTY(QString FormPrefix READ FormPrefix WRITE SetFormPrefix)
    Q_PROPERTY(bool NesneOzellestirmeYuklendi MEMBER FNesneOzellestirmeYuklendi)
public:
    explicit TRyFormBaseF(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyFormBaseF() override;

    qint16 FormDurumKodu() const { return FFormDurumKodu; }
    // A different value is stored and DurumKoduChange told; the same value does nothing.
    void SetFormDurumKodu(int value);
    QString FormPrefix() const { return FFormPrefix; }
    // Always tells PrefixChange.
    void SetFormPrefix(const QString& value);
    bool NesneOzellestirmeYuklendi() const { return FNesneOzellestirmeYuklendi; }
    void SetNesneOzellestirmeYuklendi(bool value) { FNesneOzellestirmeYuklendi = value; }

    // The component that showed the form (set by FormGoster); a component showing forms without caption bar
    // takes the caption bar away.
    TRyGenelCmp* RyGenelB() const { return FRyGenelB.data(); }
    void SetRyGenelB(TRyGenelCmp* value);
    bool RyFormLoaded = false;

    // The first sort combo: "ComboSIRA1" in the frame "FR_FilterSort1", else on the form; null when none.
    QObject* GetComboSIRA() const;

    void FormCreate(QObject* Sender);

protected:
    virtual void DurumKoduChange() {}
    virtual void PrefixChange() {}
    bool event(QEvent* event) override;

private:
    // Takes the caption bar away when the component shows its forms without one.
    void HideCaptionBar();
    qint16 FFormDurumKodu = -1;
    QString FFormPrefix;
    QPointer<TRyGenelCmp> FRyGenelB;
    bool FNesneOzellestirmeYuklendi = false;
};

} // namespace general
