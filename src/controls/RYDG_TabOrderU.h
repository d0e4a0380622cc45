#pragma once
// The grid's Enter-order dialog: which fields Enter visits, in what order, when the custom order is on.

#include "data/RYRXDBGrid.h"
#include "platform/vcl/Forms.h"

#include <QPointer>

namespace vcl {
class TButton;
class TCheckBox;
class TGroupBox;
class TLabel;
class TListBox;
} // namespace vcl

namespace controls {

class TRYDG_TabOrderF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TRYDG_TabOrderF(vcl::TComponent* AOwner = nullptr);
    ~TRYDG_TabOrderF() override;

    void FormShow(QObject* Sender);
    void CheckCUSTClick(QObject* Sender);
    // Moves the selected items (all of them with `all`) from one list to the end of the other.
    void MoveItems(vcl::TListBox* from, vcl::TListBox* to, bool all);
    // Moves the selected item of ListHedef by `delta` places.
    void MoveTarget(int delta);
    void UpdateButtons();

    vcl::TLabel* Label1;
    vcl::TCheckBox* CheckCUST;
    vcl::TGroupBox* GroupLIST;
    vcl::TLabel *Label2, *Label3;
    vcl::TListBox *ListKaynak, *ListHedef;
    vcl::TButton *IncBtn, *IncAllBtn, *ExclBtn, *ExclAllBtn, *BtnMoveUp, *BtnMoveDown;
    vcl::TButton *BtnOK, *BtnCancel;
    QPointer<data::TRYRXDBGrid> DBGrid;
};

// Moves the selected items (all with `all`) of `from` to the end of `to`; `from` then selects the item at the
// first moved place, or its last item.
void MoveListItems(vcl::TListBox* from, vcl::TListBox* to, bool all);

// The Enter-order dialog of a grid that is not read-only; on OK the order is written and read again.
void ShowTabOrderDialog(data::TRYRXDBGrid* Grid);

} // namespace controls
