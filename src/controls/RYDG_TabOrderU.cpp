/*
 * Lets the user choose which fields Enter visits in a grid and in what order, and stores the
 * choice in that grid. ShowTabOrderDialog puts the grid's list into ListHedef before it shows the
 * form, so FormShow can tell the chosen fields from those still to be offered in ListKaynak. While
 * the form is open only its own lists and check box change; the grid's list is written after OK.
 * The handlers lead to UpdateButtons, which works out the buttons' states afresh from the lists
 * and the box.
 */
#include "controls/RYDG_TabOrderU.h"

#include "controls/DBGCustomize.h"
#include "general/RyGenelU.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>

using namespace data;

namespace controls {

namespace {

// Row order is kept, so for ListHedef the result is the visiting order itself; an empty list gives
// an empty result.
QStringList ItemsOf(const vcl::TListBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TRYDG_TabOrderF::TRYDG_TabOrderF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(QStringLiteral("RYDG_TabOrderF"));
    SetCaption(QStringLiteral("Tab Sıralaması"));
    resize(470, 380);
    Label1 = new vcl::TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(
        QStringLiteral("Bu bölümde; Tabloda Enter tuşuna basıldığında hangi alana konumlanılacağı tanımlanır."));
    Label1->SetWordWrap(true);
    Label1->SetBounds(8, 8, 454, 34);
    CheckCUST = new vcl::TCheckBox(this, this);
    CheckCUST->SetName(QStringLiteral("CheckCUST"));
    CheckCUST->SetCaption(QStringLiteral("Tab Sıralamasını Özelleştir"));
    CheckCUST->SetBounds(8, 46, 300, 20);
    GroupLIST = new vcl::TGroupBox(this, this);
    GroupLIST->SetName(QStringLiteral("GroupLIST"));
    GroupLIST->SetBounds(8, 70, 454, 260);
    auto label = [this](const QString& name, const QString& caption, int left) {
        auto* l = new vcl::TLabel(this, GroupLIST);
        l->SetName(name);
        l->SetCaption(caption);
        l->SetBounds(left, 16, 180, 18);
        return l;
    };
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Geçerli Alanlar"), 8);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Sıralanmış alanlar"), 236);
    auto list = [this](const QString& name, int left) {
        auto* l = new vcl::TListBox(this, GroupLIST);
        l->SetName(name);
        // Several fields can be moved with one click, and MoveListItems relies on this mode too:
        // selectAll needs a list that allows more than one selected row.
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->SetBounds(left, 36, 180, 216);
        return l;
    };
    ListKaynak = list(QStringLiteral("ListKaynak"), 8);
    ListHedef = list(QStringLiteral("ListHedef"), 236);
    auto button = [this](const QString& name, const QString& caption, int left, int top) {
        auto* b = new vcl::TButton(this, GroupLIST);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetBounds(left, top, 36, 26);
        return b;
    };
    IncBtn = button(QStringLiteral("IncBtn"), QStringLiteral(">"), 194, 60);
    IncAllBtn = button(QStringLiteral("IncAllBtn"), QStringLiteral(">>"), 194, 92);
    ExclBtn = button(QStringLiteral("ExclBtn"), QStringLiteral("<"), 194, 140);
    ExclAllBtn = button(QStringLiteral("ExclAllBtn"), QStringLiteral("<<"), 194, 172);
    BtnMoveUp = button(QStringLiteral("BtnMoveUp"), QStringLiteral("▲"), 420, 100);
    BtnMoveDown = button(QStringLiteral("BtnMoveDown"), QStringLiteral("▼"), 420, 132);
    BtnMoveUp->SetWidth(28);
    BtnMoveDown->SetWidth(28);
    // Leaves room for the arrow buttons inside the 454 wide group: the list now ends at 236 + 176
    // = 412, and the buttons run from 420 to 448.
    ListHedef->SetWidth(176);
    BtnOK = new vcl::TButton(this, this);
    BtnOK->SetName(QStringLiteral("BtnOK"));
    BtnOK->SetCaption(QStringLiteral("Tamam"));
    BtnOK->SetBounds(282, 342, 86, 28);
    BtnOK->SetModalResult(vcl::mrOk);
    BtnCancel = new vcl::TButton(this, this);
    BtnCancel->SetName(QStringLiteral("BtnCancel"));
    BtnCancel->SetCaption(QStringLiteral("İptal"));
    BtnCancel->SetBounds(376, 342, 86, 28);
    BtnCancel->SetModalResult(vcl::mrCancel);
    BtnCancel->SetCancel(true);

    // The handlers are attached once all widgets exist, because UpdateButtons touches both lists,
    // the check box and the group's buttons.
    IncBtn->OnClick = [this](QObject*) { MoveItems(ListKaynak, ListHedef, false); };
    IncAllBtn->OnClick = [this](QObject*) { MoveItems(ListKaynak, ListHedef, true); };
    ExclBtn->OnClick = [this](QObject*) { MoveItems(ListHedef, ListKaynak, false); };
    ExclAllBtn->OnClick = [this](QObject*) { MoveItems(ListHedef, ListKaynak, true); };
    BtnMoveUp->OnClick = [this](QObject*) { MoveTarget(-1); };
    BtnMoveDown->OnClick = [this](QObject*) { MoveTarget(1); };
    CheckCUST->OnClick = [this](QObject* s) { CheckCUSTClick(s); };
    connect(ListKaynak, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(ListHedef, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    OnShow = [this](QObject* s) { FormShow(s); };
    FinishCreate();
}

TRYDG_TabOrderF::~TRYDG_TabOrderF() {
    Destroying();
}

void TRYDG_TabOrderF::FormShow(QObject*) {
    // The field names are the grid's: the lists are filled after the translation, shown and handed back as they are.
    const QStringList chosen = ItemsOf(ListHedef);
    // Both lists are emptied first, so ControlDilYukle meets no field names while it works on the
    // form.
    ListKaynak->clear();
    ListHedef->clear();
    if (general::TRyGenelCmp* g = GridGenelOf(DBGrid)) g->ControlDilYukle(this);
    ListHedef->addItems(chosen);
    if (DBGrid) {
        // Hidden columns are not offered, but one that is already in the chosen order stays in
        // ListHedef. With A, B and C visible and B chosen, ListKaynak gets A and C.
        for (const db::TColumn* c : DBGrid->Columns())
            if (c->Visible() && !chosen.contains(c->FieldName())) ListKaynak->addItem(c->FieldName());
        CheckCUST->setChecked(DBGrid->GetIsCustomTabOrder());
    }
    // Called directly, so the group's state is settled even when setChecked leaves the box as it
    // was.
    CheckCUSTClick(this);
}

// The loop gives every direct child of the group the same state, buttons included, so
// UpdateButtons must run after it to switch off those with nothing to act on.
void TRYDG_TabOrderF::CheckCUSTClick(QObject*) {
    for (QWidget* w : GroupLIST->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(CheckCUST->isChecked());
    UpdateButtons();
}

void TRYDG_TabOrderF::MoveItems(vcl::TListBox* from, vcl::TListBox* to, bool all) {
    MoveListItems(from, to, all);
    // Focus goes back to the source list, so the user can carry on from the row that MoveListItems
    // selected there.
    from->setFocus();
    UpdateButtons();
}

void TRYDG_TabOrderF::MoveTarget(int delta) {
    const int i = ListHedef->currentRow();
    const int to = i + delta;
    if (i < 0 || to < 0 || to >= ListHedef->count()) return;
    // takeItem hands the item over and insertItem gives it back to the list. The index `to` is
    // right in both directions, though the list is one shorter in between: moving A down in A, B,
    // C leaves B, C, and inserting at 1 gives B, A, C.
    QListWidgetItem* item = ListHedef->takeItem(i);
    ListHedef->insertItem(to, item);
    ListHedef->setCurrentRow(to);
    UpdateButtons();
}

// The transfer buttons follow selection and count, the arrows follow the current row. With three
// rows, row 0 allows only down and row 2 only up; -1, no current row, allows neither.
void TRYDG_TabOrderF::UpdateButtons() {
    const bool on = CheckCUST->isChecked();
    IncBtn->SetEnabled(on && !ListKaynak->selectedItems().isEmpty());
    IncAllBtn->SetEnabled(on && ListKaynak->count() > 0);
    ExclBtn->SetEnabled(on && !ListHedef->selectedItems().isEmpty());
    ExclAllBtn->SetEnabled(on && ListHedef->count() > 0);
    const int row = ListHedef->currentRow();
    BtnMoveUp->SetEnabled(on && row > 0);
    BtnMoveDown->SetEnabled(on && row >= 0 && row < ListHedef->count() - 1);
}

void MoveListItems(vcl::TListBox* from, vcl::TListBox* to, bool all) {
    if (all) from->selectAll();
    int first = -1;
    // The index stands still after a removal, because the next item slides into the freed row.
    // With B and D selected in A, B, C, D, B goes at 1, C is passed, D goes at 2, and row min(1,
    // 1) = 1, which is C, becomes current. With nothing selected `first` stays -1 and the current
    // row is left alone.
    for (int i = 0; i < from->count();) {
        if (!from->item(i)->isSelected()) {
            ++i;
            continue;
        }
        if (first < 0) first = i;
        // A taken item belongs to the caller, so the pointer frees it; only its text goes on, in a
        // new item of `to`.
        const std::unique_ptr<QListWidgetItem> item(from->takeItem(i));
        to->addItem(item->text());
    }
    if (from->count() > 0 && first >= 0) from->setCurrentRow(std::min(first, from->count() - 1));
}

void ShowTabOrderDialog(TRYRXDBGrid* Grid) {
    if (!Grid || Grid->ReadOnly()) return;
    TRYDG_TabOrderF form;
    form.DBGrid = Grid;
    for (int i = 0; i < Grid->Ry_CustTabOrderList().Count(); ++i)
        form.ListHedef->addItem(Grid->Ry_CustTabOrderList()[i]);
    if (form.ShowModal() != vcl::mrOk) return;
    general::TRyGenelCmp* g = GridGenelOf(Grid);
    const bool on = form.CheckCUST->isChecked();
    // The flag is the first line and the fields follow. With the box ticked and fields A and B the
    // lines are 1, A and B, each ended by CR LF. The fields are written with the box off as well,
    // so the order is not lost with it.
    QStringList lines{g ? g->BooleanToStr(on, QStringLiteral("1"), QStringLiteral("0"))
                        : (on ? QStringLiteral("1") : QStringLiteral("0"))};
    lines << ItemsOf(form.ListHedef);
    Grid->Ry_CustTabOrderList().SetText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    Grid->SaveTabOrder();
}

} // namespace controls
