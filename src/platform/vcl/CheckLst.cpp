/*
 * Keeps tick states in the list items themselves, as Qt check states, so there is no second list
 * to hold in step. SetChecked and CheckAll end in SetState, which raises m_inCode while it writes;
 * the itemChanged handler reads that flag to keep OnClickCheck for changes from outside this
 * class.
 */
#include "platform/vcl/CheckLst.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Guard.h"

#include <QScopedValueRollback>

namespace vcl {

TCheckListBox::TCheckListBox(TComponent* AOwner, QWidget* parent) : TListBox(AOwner, parent) {
    // Every item added, however, gets its tick box.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // Both setFlags and setCheckState emit itemChanged; the flag keeps them from reaching
        // OnClickCheck.
        const QScopedValueRollback<bool> quiet(m_inCode, true);
        for (int i = first; i <= last; ++i)
            if (QListWidgetItem* it = item(i)) {
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                // An item that arrives with a state keeps it; without one Qt draws no box.
                if (it->data(Qt::CheckStateRole).isNull()) it->setCheckState(Qt::Unchecked);
            }
    });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (!m_inCode && !IsDestroying()) CallEvent(OnClickCheck, this);
    });
}

TCheckListBox::~TCheckListBox() {
    Destroying();
}

QListWidgetItem* TCheckListBox::CheckedItem(int index) const {
    // QListWidget::item gives null for a negative or too large index, so one test covers both
    // ends.
    QListWidgetItem* it = item(index);
    if (!it) throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return it;
}

bool TCheckListBox::Checked(int index) const {
    return CheckedItem(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool value) {
    SetState(index, value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(int index) const {
    switch (CheckedItem(index)->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckListBox::SetState(int index, TCheckBoxState value) {
    QListWidgetItem* it = CheckedItem(index);
    const QScopedValueRollback<bool> quiet(m_inCode, true);
    it->setCheckState(value == cbChecked ? Qt::Checked : value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckListBox::CheckAll(bool value) {
    for (int i = 0; i < count(); ++i)
        SetChecked(i, value);
}

} // namespace vcl
