#pragma once
// TRyCheckListBox: a check list whose items carry hidden values; it reads and writes its checked items as a
// separated list of those values.

#include "controls/RyParallelValues.h"
#include "platform/vcl/CheckLst.h"

namespace controls {

class TRyCheckListBox : public vcl::TCheckListBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
    Q_PROPERTY(QString Ry_CheckedValues READ Ry_CheckedValues WRITE SetRy_CheckedValues)
public:
    explicit TRyCheckListBox(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyCheckListBox() override;

    // Index for index with the items; each value travels with its item.
    QStringList Values() const { return FValues.Values(); }
    void SetValues(const QStringList& value) { FValues.SetValues(value); }

    // The values of the checked items, each followed by a comma (the captions when there are no values).
    QString Ry_CheckedValues() const;
    // Checks exactly the items named by the comma-separated values (or captions); unknown ones are ignored.
    void SetRy_CheckedValues(const QString& value);

    // The values of the checked items joined by AAyrac ("," when it is blank). A checked item without a value
    // raises rtl::EListError.
    Q_INVOKABLE QString GetChecked(const QString& AAyrac) const;
    // Checks exactly the items whose values are among the pieces of AValues. An item without a value raises
    // rtl::EListError.
    Q_INVOKABLE void SetChecked(const QString& AValues, const QString& AAyrac);
    Q_INVOKABLE int GetCheckedCount() const;
    using vcl::TCheckListBox::SetChecked;

private:
    // The value of an item, as the separate list would give it (rtl::EListError past its end).
    QString ValueOf(const QStringList& values, int index) const;

    TParallelValues FValues;
};

} // namespace controls
