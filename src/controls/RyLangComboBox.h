#pragma once
// TRyLangComboBox: a combo box whose items carry a parallel list of field names.

#include "controls/RyParallelValues.h"
#include "platform/vcl/StdCtrls.h"

namespace controls {

class TRyLangComboBox : public vcl::TsComboBox {
    Q_OBJECT
    Q_PROPERTY(QStringList FieldList READ FieldList WRITE SetFieldList)
    Q_PROPERTY(QString About READ About)
public:
    explicit TRyLangComboBox(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyLangComboBox() override;

    // Index for index with the items; each entry travels with its item.
    QStringList FieldList() const { return FFieldList.Values(); }
    void SetFieldList(const QStringList& value) { FFieldList.SetValues(value); }
    QString About() const { return QStringLiteral("s1.01"); }

    // The chosen item's entry of FieldList; empty when nothing is chosen.
    Q_INVOKABLE QString GetValue() const;
    Q_INVOKABLE QString GetTanim() const;

private:
    TParallelValues FFieldList;
};

} // namespace controls
