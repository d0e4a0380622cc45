/*
 * Stores a hidden field name with each combo item, in the item model at role UserRole + 1, and
 * looks up the chosen item's name by its index.
 */
#include "controls/RyLangComboBox.h"

namespace controls {

TRyLangComboBox::TRyLangComboBox(vcl::TComponent* AOwner, QWidget* parent)
    : vcl::TsComboBox(AOwner, parent), FFieldList(model(), Qt::UserRole + 1) {}

TRyLangComboBox::~TRyLangComboBox() {
    Destroying();
}

QString TRyLangComboBox::GetValue() const {
    const int index = ItemIndex();
    const QStringList list = FieldList();
    return index >= 0 && index < list.size() ? list[index] : QString();
}

QString TRyLangComboBox::GetTanim() const {
    return QStringLiteral("Alan listeli açılır liste");
}

} // namespace controls
