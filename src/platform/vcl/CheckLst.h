#pragma once
// Check list box: a list box whose items carry a tick box each.

#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TCheckListBox : public TListBox {
    Q_OBJECT
public:
    explicit TCheckListBox(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TCheckListBox() override;

    // Tick state of an item; an index out of range raises rtl::EListError.
    bool Checked(int index) const;
    void SetChecked(int index, bool value);
    TCheckBoxState State(int index) const;
    void SetState(int index, TCheckBoxState value);
    void CheckAll(bool value);

    // The user ticked or unticked an item (not fired for changes made in code).
    TNotifyEvent OnClickCheck;

private:
    QListWidgetItem* CheckedItem(int index) const;
    bool m_inCode = false;
};

} // namespace vcl
