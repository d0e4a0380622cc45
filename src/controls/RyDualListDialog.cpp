/*
 * Shows a modal dialog with two lists and lets the user move entries between them. Execute creates
 * the form, gives it a pointer to the component and copies the lists back after OK; FormShow fills
 * the form from that pointer. Buttons, the space bar and drag and drop all end in MoveSelected,
 * and SetButtons then matches the buttons to the lists.
 */
#include "controls/RyDualListDialog.h"

#include "controls/RYFormHeader.h"
#include "general/RyGenelU.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <memory>

namespace controls {

TRyDualListDialog::TRyDualListDialog(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

// Marks the component as going away before its base classes are torn down.
TRyDualListDialog::~TRyDualListDialog() {
    Destroying();
}

// The lists are read while the form still exists, as it is freed on return. Any result but OK
// leaves FList1 and FList2 as they were.
bool TRyDualListDialog::Execute() {
    auto form = std::make_unique<TRyDualListBoxF>();
    // Must be set before ShowModal, since FormShow reads captions and lists through it.
    form->RyDualListDialog = this;
    const bool ok = form->ShowModal() == vcl::mrOk;
    if (ok) {
        FList1 = form->ListBox1->Items();
        FList2 = form->ListBox2->Items();
    }
    return ok;
}

TRyDualListBoxF::TRyDualListBoxF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetBorderStyle(vcl::bsDialog);
    SetPosition(vcl::poScreenCenter);
    SetClientWidth(440);
    SetClientHeight(330);

    RYFormHeader1 = new TRYFormHeader(this, this);
    RYFormHeader1->SetName(QStringLiteral("RYFormHeader1"));
    Bevel1 = new vcl::TPanel(this, this);
    Bevel1->SetName(QStringLiteral("Bevel1"));
    Bevel1->SetBevelOuter(vcl::bvLowered);
    Bevel1->SetBounds(8, 38, 424, 246);

    auto list = [this](const QString& name, int left) {
        auto* box = new vcl::TListBox(this, Bevel1);
        box->SetName(name);
        box->SetBounds(left, 26, 170, 210);
        box->SetColor(Qt::white);
        box->SetSorted(true);
        box->SetMultiSelect(true);
        box->setDragEnabled(true);
        box->setDragDropMode(QAbstractItemView::DragDrop);
        // Two filters are needed because Qt sends drag and drop events to a list's viewport but
        // key presses to the list itself. eventFilter tells the two apart by the watched object.
        box->viewport()->installEventFilter(this);
        box->installEventFilter(this);
        connect(box, &QListWidget::itemSelectionChanged, this, [this] {
            // Clearing a list during destruction can still change its selection, when the buttons
            // may already be gone.
            if (!IsDestroying()) SetButtons();
        });
        return box;
    };
    auto label = [this](const QString& name, int left) {
        auto* l = new vcl::TLabel(this, Bevel1);
        l->SetName(name);
        l->SetBounds(left, 8, 170, 16);
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), 8);
    ListBox1 = list(QStringLiteral("ListBox1"), 8);
    Label2 = label(QStringLiteral("Label2"), 246);
    ListBox2 = list(QStringLiteral("ListBox2"), 246);

    auto button = [this](const QString& name, const QString& caption, int top) {
        auto* b = new vcl::TButton(this, Bevel1);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetBounds(190, top, 44, 26);
        return b;
    };
    IncBtn = button(QStringLiteral("IncBtn"), QStringLiteral(">"), 50);
    IncAllBtn = button(QStringLiteral("IncAllBtn"), QStringLiteral(">>"), 82);
    ExclBtn = button(QStringLiteral("ExclBtn"), QStringLiteral("<"), 130);
    ExclAllBtn = button(QStringLiteral("ExclAllBtn"), QStringLiteral("<<"), 162);
    IncBtn->OnClick = [this](QObject*) { MoveSelected(ListBox1, ListBox2); };
    IncAllBtn->OnClick = [this](QObject*) { MoveAll(ListBox1, ListBox2); };
    ExclBtn->OnClick = [this](QObject*) { MoveSelected(ListBox2, ListBox1); };
    ExclAllBtn->OnClick = [this](QObject*) { MoveAll(ListBox2, ListBox1); };

    OkBtn = new vcl::TButton(this, this);
    OkBtn->SetName(QStringLiteral("OkBtn"));
    OkBtn->SetBounds(256, 294, 85, 28);
    OkBtn->SetModalResult(vcl::mrOk);
    OkBtn->SetDefault(true);
    CancelBtn = new vcl::TButton(this, this);
    CancelBtn->SetName(QStringLiteral("CancelBtn"));
    CancelBtn->SetBounds(347, 294, 85, 28);
    CancelBtn->SetModalResult(vcl::mrCancel);
    CancelBtn->SetCancel(true);

    // The filling waits for the show because the component pointer is not yet known while the
    // constructor runs.
    OnShow = [this](QObject* sender) { FormShow(sender); };
    FinishCreate();
}

// Sets the state that eventFilter and the selection handler check, before the child controls are
// destroyed.
TRyDualListBoxF::~TRyDualListBoxF() {
    Destroying();
}

// Works without a component or a general component: captions and lists then stay as built, and the
// title falls back to the application's name if there is no host form. The captions are set before
// the translation so that it can reach them.
void TRyDualListBoxF::FormShow(QObject*) {
    const TRyDualListDialog* d = RyDualListDialog;
    general::TRyGenelCmp* genel = d ? d->RyGenel.data() : nullptr;
    const vcl::TForm* main = general::HostForm(genel);
    SetCaption(main ? main->Caption() : QGuiApplication::applicationDisplayName());
    if (d) {
        RYFormHeader1->SetTitle(d->FTitle);
        Label1->SetCaption(d->FLabel1Caption);
        Label2->SetCaption(d->FLabel2Caption);
        OkBtn->SetCaption(d->FCaption_BtnOK);
        CancelBtn->SetCaption(d->FCaption_BtnCnc);
    }
    if (genel) genel->ControlDilYukle(this);
    // The items are the caller's data: filled after the translation, shown and handed back as given.
    if (d) {
        ListBox1->SetItems(d->FList1);
        ListBox2->SetItems(d->FList2);
    }
    SetButtons();
}

void TRyDualListBoxF::SetButtons() {
    const bool left = ListBox1->count() > 0, right = ListBox2->count() > 0;
    IncBtn->SetEnabled(left && !ListBox1->selectedItems().isEmpty());
    IncAllBtn->SetEnabled(left);
    ExclBtn->SetEnabled(right && !ListBox2->selectedItems().isEmpty());
    ExclAllBtn->SetEnabled(right);
}

// Only the text of an entry moves; other data attached to an item would not follow. With nothing
// selected no entry moves, but the focus and the buttons are still updated.
void TRyDualListBoxF::MoveSelected(vcl::TListBox* Source, vcl::TListBox* Target) {
    int first = -1;
    for (;;) {
        int selected = -1;
        // The search starts from the top each time because taking an item shifts the ones below
        // it.
        for (int i = 0; i < Source->count() && selected < 0; ++i)
            if (Source->item(i)->isSelected()) selected = i;
        if (selected < 0) break;
        if (first < 0) first = selected;
        Target->addItem(Source->item(selected)->text());
        // takeItem removes the item from the list and leaves it to the caller to free.
        delete Source->takeItem(selected);
    }
    Source->setFocus();
    if (first >= 0 && Source->count() > 0) {
        // Selects the entry that moved up into the first gap, so repeated clicks work down the
        // list. From A, B, C, D with B and D moved, first is 1 and C is selected; from A, B, C
        // with C moved, first is 2, past the end, and B is selected.
        const int index = first < Source->count() ? first : Source->count() - 1;
        Source->clearSelection();
        Source->SetItemIndex(index);
        Source->SetSelected(index, true);
    }
    SetButtons();
}

void TRyDualListBoxF::MoveAll(vcl::TListBox* Source, vcl::TListBox* Target) {
    Source->selectAll();
    MoveSelected(Source, Target);
}

bool TRyDualListBoxF::eventFilter(QObject* watched, QEvent* event) {
    // Qt may still deliver events while the children are being destroyed, when the list pointers
    // below can no longer be used.
    if (IsDestroying()) return false;
    // Space works like the arrow button of its list.
    if ((watched == ListBox1 || watched == ListBox2) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        vcl::TButton* b = watched == ListBox1 ? IncBtn : ExclBtn;
        if (b->isEnabled()) b->Click();
        // The key is used up even if the button is disabled, so the list does not change its own
        // selection with it.
        return true;
    }
    // A list takes a drop only from the other one; the drop moves the other list's selection.
    const bool left = watched == ListBox1->viewport(), right = watched == ListBox2->viewport();
    if (!left && !right) return vcl::TForm::eventFilter(watched, event);
    vcl::TListBox* target = left ? ListBox1 : ListBox2;
    vcl::TListBox* source = left ? ListBox2 : ListBox1;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both events, as Qt's drag-enter and drag-move events derive from
        // QDropEvent. A drag from the same list or from elsewhere is refused.
        auto* e = static_cast<QDropEvent*>(event);
        if (e->source() == source) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (e->source() == source) {
            // Copy as far as the drag is concerned: the move is done here, not by the source list.
            e->setDropAction(Qt::CopyAction);
            e->accept();
            // By now a neighbouring entry is selected in the source. If the drag ended as a move,
            // Qt's list would remove its selected rows and that entry would be lost.
            MoveSelected(source, target);
        } else {
            e->ignore();
        }
        // Stops the list's own drop handling, which would insert the entries a second time.
        return true;
    }
    default:
        return vcl::TForm::eventFilter(watched, event);
    }
}

} // namespace controls
