/*
 * Two dialogs work on a grid from here. The column chooser edits a working copy: the rows of
 * CheckListBox1, FieldNameList and the columns of RxDBGrid1 stand for the same columns by index,
 * so each move must change all three, and the real grid is written only when "Tamam" is accepted.
 * The search form is one instance shared by the grids; it steps through the data set record by
 * record and processes messages in between, so its flags and guarded pointers must hold while
 * other handlers run. ShowCustomizeDialog and ShowFindDialog hand over the grid before the form is
 * shown, because the show handlers read it.
 */
#include "controls/DBGCustomize.h"

#include "controls/RyListDragScroll.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSet.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QSpinBox>

using namespace data;

namespace controls {

namespace {

vcl::TButton* MakeButton(vcl::TForm* form, QWidget* parent, const QString& name, const QString& caption,
                         const QRect& r) {
    auto* b = new vcl::TButton(form, parent);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetBounds(r.x(), r.y(), r.width(), r.height());
    return b;
}

vcl::TLabel* MakeLabel(vcl::TForm* form, const QString& name, const QString& caption, const QRect& r) {
    auto* l = new vcl::TLabel(form, form);
    l->SetName(name);
    l->SetCaption(caption);
    l->SetBounds(r.x(), r.y(), r.width(), r.height());
    return l;
}

// Returns a reference so that Instance can fill the pointer. The QPointer turns null when the form
// is destroyed, and the next Instance call then makes a new form instead of using a dead one.
QPointer<TRYDG_FindDialogF>& FindForm() {
    static QPointer<TRYDG_FindDialogF> form;
    return form;
}

} // namespace

// ---- column chooser ----

TCustomizeForm::TCustomizeForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(QStringLiteral("CustomizeForm"));
    SetCaption(QStringLiteral("Tablo Özelleştirme"));
    resize(400, 430);
    RxDBGrid1 = new TRYRXDBGrid(this, this);
    RxDBGrid1->SetName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->SetBounds(0, 0, 10, 1);
    // This grid is only a holder for the working columns: 10 by 1 pixels and behind the other
    // controls. It must exist before the buttons' handlers can use it.
    RxDBGrid1->lower();
    CheckListBox1 = new vcl::TCheckListBox(this, this);
    CheckListBox1->SetName(QStringLiteral("CheckListBox1"));
    CheckListBox1->SetBounds(8, 8, 270, 300);
    CheckListBox1->setDragDropMode(QAbstractItemView::InternalMove);
    TimerMOVE = new vcl::TTimer(this);
    TimerMOVE->SetName(QStringLiteral("TimerMOVE"));
    TimerMOVE->SetEnabled(false);
    TimerMOVE->SetInterval(100);
    TimerMOVE->OnTimer = [this](QObject* Sender) { TimerMOVETimer(Sender); };
    DragScroll = new TListDragScroll(CheckListBox1, TimerMOVE);
    BitBtn3 = MakeButton(this, this, QStringLiteral("BitBtn3"), QStringLiteral("Yukarı"), {290, 8, 100, 28});
    BitBtn4 = MakeButton(this, this, QStringLiteral("BitBtn4"), QStringLiteral("Aşağı"), {290, 40, 100, 28});
    BitBtn5 = MakeButton(this, this, QStringLiteral("BitBtn5"), QStringLiteral("Font"), {290, 84, 100, 28});
    BitBtn6 = MakeButton(this, this, QStringLiteral("BitBtn6"), QStringLiteral("Renk"), {290, 116, 100, 28});
    Panel1 = new vcl::TPanel(this, this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetBounds(8, 312, 270, 26);
    CheckBox1 = new vcl::TCheckBox(this, Panel1);
    CheckBox1->SetName(QStringLiteral("CheckBox1"));
    CheckBox1->SetCaption(QStringLiteral("Hepsini Kaldır"));
    CheckBox1->SetBounds(6, 4, 200, 18);
    // Ticked while OnClick is still empty, so CheckBox1Click does not run during construction.
    CheckBox1->setChecked(true);
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Sabit Sütun Sayısı"), {8, 346, 150, 20});
    RxCalcEdit1 = new QSpinBox(this);
    RxCalcEdit1->setObjectName(QStringLiteral("RxCalcEdit1"));
    RxCalcEdit1->setGeometry(160, 344, 70, 24);
    RxCalcEdit1->setRange(0, 99);
    Label2 = MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Satır Yüksekliği"), {8, 374, 150, 20});
    CalcEditSYukseklik = new QSpinBox(this);
    CalcEditSYukseklik->setObjectName(QStringLiteral("CalcEditSYukseklik"));
    CalcEditSYukseklik->setGeometry(160, 372, 70, 24);
    CalcEditSYukseklik->setRange(0, 999);
    BitBtn1 = MakeButton(this, this, QStringLiteral("BitBtn1"), QStringLiteral("Tamam"), {290, 340, 100, 28});
    BitBtn2 = MakeButton(this, this, QStringLiteral("BitBtn2"), QStringLiteral("Vazgeç"), {290, 372, 100, 28});
    // Any result other than mrOk makes ShowCustomizeDialog return at once. The grid then keeps its
    // layout, since all edits were made on the columns of RxDBGrid1.
    BitBtn2->SetModalResult(vcl::mrCancel);
    BitBtn2->SetCancel(true);
    StatusBar1 = MakeLabel(this, QStringLiteral("StatusBar1"), QString(), {8, 404, 380, 20});

    // "Tamam" has no fixed modal result as "Vazgeç" has: mrOk is set only after BitBtn1Click has
    // accepted the choice and written it to the grid.
    BitBtn1->OnClick = [this](QObject* s) {
        if (BitBtn1Click(s)) SetModalResult(vcl::mrOk);
    };
    // The ends need no check here: "Yukarı" on row 0 asks for row -1 and "Aşağı" on the last row
    // asks for a row equal to the count, and MoveItem ignores both.
    BitBtn3->OnClick = [this](QObject*) { MoveItem(CheckListBox1->currentRow(), CheckListBox1->currentRow() - 1); };
    BitBtn4->OnClick = [this](QObject*) { MoveItem(CheckListBox1->currentRow(), CheckListBox1->currentRow() + 1); };
    BitBtn5->OnClick = [this](QObject*) {
        const int i = CheckListBox1->currentRow();
        if (i < 0) return;
        // A copy of the font is edited and set back on the working column, so a cancelled font
        // dialog changes nothing and the grid sees the font only after "Tamam".
        db::TGridFont f = RxDBGrid1->Columns()[i]->Font();
        QColor color = vcl::ColorFromTColor(f.Color);
        if (!vcl::SelectFont(f.Font, color)) return;
        f.Color = vcl::TColorFromColor(color);
        RxDBGrid1->Columns()[i]->SetFont(f);
    };
    BitBtn6->OnClick = [this](QObject*) {
        const int i = CheckListBox1->currentRow();
        if (i < 0) return;
        QColor color = vcl::ColorFromTColor(RxDBGrid1->Columns()[i]->Color());
        if (vcl::SelectColor(color)) RxDBGrid1->Columns()[i]->SetColor(vcl::TColorFromColor(color));
    };
    CheckBox1->OnClick = [this](QObject* s) { CheckBox1Click(s); };
    connect(CheckListBox1, &QListWidget::currentRowChanged, this, [this] { CheckListBox1Click(this); });
    // A drag within the list moves the item, its field name and its column together.
    connect(CheckListBox1->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                // Qt reports the destination as the row before which the item goes, counted while
                // the item is still in its old place. Moving row 1 below row 3 gives to = 4, and
                // the final index is 3; moving row 3 before row 1 gives to = 1, which is already
                // final.
                const int target = to > from ? to - 1 : to;
                FieldNameList.move(from, target);
                RxDBGrid1->Columns().Move(from, target);
            });
    OnShow = [this](QObject* s) { FormShow(s); };
    FinishCreate();
}

TCustomizeForm::~TCustomizeForm() {
    Destroying();
}

// Fills the dialog from Grid. Grid and RyGenel must be set before the form is shown; without a
// grid the list stays empty, without RyGenel the texts stay as the constructor set them.
void TCustomizeForm::FormShow(QObject*) {
    if (RyGenel) {
        RyGenel->ControlDilYukle(this);
        SetCaption(RyGenel->_(Caption()));
    }
    if (!Grid) return;
    // From here on index i means the same column in RxDBGrid1, in the list and in FieldNameList.
    // The two lists are therefore cleared and filled again in grid order on every show.
    RxDBGrid1->Columns().Assign(Grid->Columns());
    RxDBGrid1->SetDataSource(Grid->DataSource());
    RxDBGrid1->SetBounds(0, 0, 10, 1);
    CheckListBox1->clear();
    FieldNameList.clear();
    int selected = 0;
    const QString current = Grid->SelectedField() ? Grid->SelectedField()->FieldName() : QString();
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        const db::TColumn* c = Grid->Columns()[i];
        CheckListBox1->addItem(c->Title().Caption() + QLatin1Char('-') + c->FieldName());
        CheckListBox1->SetChecked(i, c->Visible());
        FieldNameList << c->FieldName();
        // The row of the grid's selected field is preselected, or row 0 when no field is selected.
        // If several columns show that field, the last of them wins.
        if (!current.isEmpty() && c->FieldName() == current) selected = i;
    }
    if (CheckListBox1->count() > 0) CheckListBox1->setCurrentRow(selected < CheckListBox1->count() ? selected : 0);
    StatusBar1->SetCaption(QString::number(Grid->Columns().Count()));
    UpdateButtons();
    RxCalcEdit1->setValue(Grid->FixedCols());
    CalcEditSYukseklik->setValue(Grid->RowsHeight());
}

void TCustomizeForm::UpdateButtons() {
    const bool any = CheckListBox1->currentRow() >= 0;
    for (vcl::TButton* b : {BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        b->SetEnabled(any);
}

void TCustomizeForm::CheckListBox1Click(QObject*) {
    UpdateButtons();
}

// `to` is the index the item has after the move, so one pair of numbers serves the list, the names
// and the columns. With A, B, C, moving 2 to 1 gives A, C, B in all three. Taking out and
// inserting an item does not emit rowsMoved, so the constructor's handler does not move the name
// and the column a second time.
void TCustomizeForm::MoveItem(int from, int to) {
    if (from < 0 || to < 0 || to >= CheckListBox1->count() || from == to) return;
    QListWidgetItem* item = CheckListBox1->takeItem(from);
    CheckListBox1->insertItem(to, item);
    FieldNameList.move(from, to);
    RxDBGrid1->Columns().Move(from, to);
    CheckListBox1->setCurrentRow(to);
}

void TCustomizeForm::CheckListBox1DragOver(QObject* Source, const QPoint& At, bool& Accept) {
    Accept = DragScroll->DragOver(Source, At);
}

void TCustomizeForm::TimerMOVETimer(QObject*) {
    DragScroll->Tick();
}

// The caption tells what the next click will do: while the box is ticked it offers to remove all
// ticks, and after that to set them all.
void TCustomizeForm::CheckBox1Click(QObject*) {
    const bool on = CheckBox1->isChecked();
    CheckBox1->SetCaption(on ? QStringLiteral("Hepsini Kaldır") : QStringLiteral("Hepsini İşaretle"));
    CheckListBox1->CheckAll(on);
}

// First checks the choice, then writes the list's state into the working columns, and last copies
// these to the grid. Returning false leaves the grid untouched.
bool TCustomizeForm::BitBtn1Click(QObject*) {
    bool any = false;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        any = any || CheckListBox1->Checked(i);
    if (!any) {
        vcl::MessageBox(QStringLiteral("En az bir tane alan seçmelisiniz"), QStringLiteral("Bilgi"),
                        vcl::MB_OK | vcl::MB_ICONINFORMATION);
        // mrNone keeps the modal form open, so the user can tick a column and try again.
        SetModalResult(vcl::mrNone);
        return false;
    }
    // The order already stands in the working columns; the ticks exist only in the list until they
    // are copied here. The loop stops at the shorter of the two lists, so neither is read past its
    // end.
    for (int i = 0; i < RxDBGrid1->Columns().Count() && i < FieldNameList.size(); ++i) {
        RxDBGrid1->Columns()[i]->SetFieldName(FieldNameList[i]);
        RxDBGrid1->Columns()[i]->SetVisible(CheckListBox1->Checked(i));
    }
    if (!Grid) return true;
    Grid->Columns().Assign(RxDBGrid1->Columns());
    Grid->Invalidate();
    if (Grid->FixedCols() != RxCalcEdit1->value()) Grid->SetFixedCols(RxCalcEdit1->value());
    // Only a height the user has changed ends the automatic row sizing. An unchanged value leaves
    // that setting as it was.
    if (Grid->RowsHeight() != CalcEditSYukseklik->value()) {
        Grid->SetAutoSizeRows(false);
        Grid->SetRowsHeight(CalcEditSYukseklik->value());
    }
    return true;
}

// Returns after the dialog has closed. The form lives on the stack, so its working columns go with
// it and nothing carries over to the next call.
void ShowCustomizeDialog(TRYRXDBGrid* Grid) {
    TCustomizeForm form;
    form.Grid = Grid;
    form.RyGenel = GridGenelOf(Grid);
    form.RxDBGrid1->setPalette(Grid->palette());
    if (form.ShowModal() != vcl::mrOk) return;
    // Runs before the layout is saved, so whatever the handler changes in the layout can still get
    // into the file. With an empty file name the new layout applies but is not saved.
    if (Grid->OnCustomize) Grid->OnCustomize(Grid);
    const QString file = Grid->GetIniFileNameUser();
    if (!file.isEmpty()) Grid->Save(file);
}

// ---- search ----

TRYDG_FindDialogF::TRYDG_FindDialogF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(QStringLiteral("RYDG_FindDialogF"));
    SetCaption(QStringLiteral("Metin Ara"));
    resize(420, 110);
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Aranacak Kelime"), {8, 10, 160, 18});
    EditFIND = new vcl::TEdit(this, this);
    EditFIND->SetName(QStringLiteral("EditFIND"));
    EditFIND->SetBounds(8, 30, 404, 24);
    FindPrior = MakeButton(this, this, QStringLiteral("FindPrior"), QStringLiteral("Öncekini Bul"), {8, 70, 120, 28});
    Kapat = MakeButton(this, this, QStringLiteral("Kapat"), QStringLiteral("Kapat"), {150, 70, 120, 28});
    FindNext = MakeButton(this, this, QStringLiteral("FindNext"), QStringLiteral("Sonrakini Bul"), {292, 70, 120, 28});
    FindPrior->OnClick = [this](QObject*) { FindNextExecute(false); };
    FindNext->OnClick = [this](QObject*) { FindNextExecute(true); };
    Kapat->OnClick = [this](QObject*) { KapatExecute(); };
    EditFIND->OnChange = [this](QObject*) { EditFINDChange(); };
    Timer1 = new vcl::TTimer(this);
    Timer1->SetName(QStringLiteral("Timer1"));
    // Stays off until FindNextExecute starts it at the end of a search.
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](QObject* Sender) { Timer1Timer(Sender); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* Sender, vcl::TCloseAction& Action) { FormClose(Sender, Action); };
    FinishCreate();
}

TRYDG_FindDialogF::~TRYDG_FindDialogF() {
    Destroying();
}

TRYDG_FindDialogF* TRYDG_FindDialogF::Instance() {
    if (!FindForm()) FindForm() = new TRYDG_FindDialogF(nullptr);
    return FindForm();
}

TRYDG_FindDialogF* TRYDG_FindDialogF::Existing() {
    return FindForm();
}

// Looked up again at each call, because ShowFindDialog can hand the form another grid. With no
// grid the process default is used, and the result may still be null.
general::TRyGenelCmp* TRYDG_FindDialogF::Genel() const {
    return GridGenelOf(DBGrid);
}

QString TRYDG_FindDialogF::Tr(const QString& text) const {
    general::TRyGenelCmp* g = Genel();
    return g ? g->_(text) : text;
}

void TRYDG_FindDialogF::FormShow(QObject*) {
    FindFirst = true;
    // Finding is false here unless a search still runs (the form was closed and shown again meanwhile): that search
    // goes on until it ends or Dur stops it.
    LastFoundIndex = -1;
    if (general::TRyGenelCmp* g = Genel()) g->ControlDilYukle(this);
    SetCaption(Tr(QStringLiteral("Metin Ara")));
    EditFIND->clear();
    EditFIND->setFocus();
    // Called directly as well: clearing a box that is already empty changes no text, and the
    // buttons must be disabled in that case too.
    EditFINDChange();
}

// Text of blanks alone counts as empty and disables both buttons. Any change also makes the next
// forward search begin at the first record again.
void TRYDG_FindDialogF::EditFINDChange() {
    const bool any = !EditFIND->text().trimmed().isEmpty();
    FindPrior->SetEnabled(any);
    FindNext->SetEnabled(any);
    FindFirst = true;
    LastFoundIndex = -1;
}

// Enter in the text box acts as "Sonrakini Bul". The key is used up even while that button is
// disabled, so the base form does not get it.
void TRYDG_FindDialogF::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && EditFIND->hasFocus()) {
        if (FindNext->isEnabled()) FindNextExecute(true);
        event->accept();
        return;
    }
    vcl::TForm::keyPressEvent(event);
}

// Walks the data set itself, cell by cell, until a text column contains the searched text, then
// leaves the cursor on that record and selects the column. Otherwise the cursor goes back to where
// it started. A call during a running search returns false at once, which matters because
// processing messages can deliver another click.
bool TRYDG_FindDialogF::FindNextExecute(bool Forward) {
    if (Finding || !DBGrid || !DBGrid->DataSet() || !DBGrid->DataSet()->Active()) return false;
    // Messages are processed after every record: the grid's form may be closed meanwhile (the grid, and maybe
    // its data set, freed), or the form may be handed another grid. The search keeps to its own grid and ends
    // when that or its data set is gone.
    const QPointer<TRYRXDBGrid> grid(DBGrid);
    const QPointer<db::TDataSet> ds(grid->DataSet());
    // So may the general component (its form closed): the search then goes on without it.
    const QPointer<general::TRyGenelCmp> g(Genel());
    // Blocks a second search and turns the close button into "Dur": KapatExecute then only sets
    // IsStop, which the loops test before going on to another record.
    Finding = true;
    IsStop = false;
    Kapat->SetCaption(Tr(QStringLiteral("Dur")));
    // Searched text and field text pass through the same conversion, so the comparison ignores
    // case. The guarded pointer is tested at each call, since the component may vanish during the
    // search.
    auto upper = [&g](const QString& s) { return g ? g->RyUpperCase(s) : s.toUpper(); };
    const QString needle = upper(EditFIND->text());
    const db::TBookmark bm = ds->GetBookmark();
    ds->DisableControls();
    // The handler is taken out so that it does not run for each record passed. It is put back
    // after the search and called once if there is a hit.
    const db::TDataSetNotifyEvent afterScroll = ds->AfterScroll;
    ds->AfterScroll = nullptr;
    // Counted anew at each use, because the grid's columns may change while messages are
    // processed.
    auto last = [&grid] { return grid->Columns().Count() - 1; };
    bool found = false;
    bool gone = false;
    // Tests one cell of the current record. Columns without a field and fields that are not
    // strings never match; a match leaves its column in LastFoundIndex for the selection below.
    auto test = [&](int c) {
        db::TField* f = grid->Columns()[c]->Field();
        if (!f || (f->DataType() != db::TFieldType::ftString && f->DataType() != db::TFieldType::ftWideString))
            return false;
        if (!upper(f->AsString()).contains(needle)) return false;
        LastFoundIndex = c;
        return true;
    };
    // After false the loops must break at once: their conditions use ds, which may no longer
    // exist.
    auto processMessages = [&] {
        QApplication::processEvents();
        gone = !grid || !ds;
        return !gone;
    };
    std::exception_ptr error;
    try {
        if (Forward) {
            // A repeated search goes on one column past the selected cell. After a hit in column 2
            // it tests column 3 onwards in the same record, then each following record from column
            // 0.
            int col = grid->SelectedIndex() < 0 ? 0 : grid->SelectedIndex();
            if (FindFirst)
                ds->First();
            else
                ++col;
            while (!found && !IsStop && !ds->Eof()) {
                for (int c = col; c <= last() && !found; ++c)
                    found = test(c);
                if (found) break;
                ds->Next();
                if (!processMessages()) break;
                col = 0;
            }
        } else {
            // Starts left of the selected cell: from column 2 it tests 1 and 0, then the previous
            // record from its last column. With column 0 selected nothing is left in this record,
            // and it moves on to the previous one.
            int col = grid->SelectedIndex() < 0 ? last() : grid->SelectedIndex() - 1;
            while (!found && !IsStop) {
                for (int c = col; c >= 0 && !found; --c)
                    found = test(c);
                // Tested before stepping back, so the first record is still searched but not
                // passed.
                if (found || ds->RecNo() <= 1) break;
                ds->Prior();
                if (!processMessages()) break;
                col = last();
            }
        }
    } catch (...) {
        // The search failed: the error is shown as such, not as a text that was not found.
        error = std::current_exception();
        found = false;
    }
    if (!found && ds) {
        try {
            if (ds->BookmarkValid(bm)) ds->GotoBookmark(bm);
        } catch (...) {
            // Going back may fail as the search did; that error is the one shown.
            if (!error) error = std::current_exception();
        }
    }
    if (!found) LastFoundIndex = -1;
    if (ds) {
        // Put back only after the return to the bookmark, so that this jump does not run the
        // handler either.
        ds->AfterScroll = afterScroll;
        ds->EnableControls();
    }
    if (found && grid) {
        grid->SetSelectedIndex(LastFoundIndex);
        // The cursor may now stand on another record, so the handler that was held back runs once
        // for the final position.
        vcl::CallEvent(afterScroll, ds.data());
    }
    // The form returns to its idle state before the error, the message and the early returns
    // below, so none of these ways out leaves it locked in "Dur".
    Kapat->SetCaption(Tr(QStringLiteral("Kapat")));
    IsStop = false;
    Finding = false;
    FindFirst = false;
    if (error) {
        vcl::HandleException(error);
        return false;
    }
    // A search whose grid went ends without a word.
    if (gone) return false;
    if (!found && g) g->MesajBilgi(Tr(QStringLiteral("Aranan kelime bulunamadı.")), 2, this);
    Timer1->SetInterval(found ? 10 : 2000);
    Timer1->SetEnabled(true);
    return found;
}

// During a search the form stays open and only the flag is set; the search ends after the step it
// is in, and a second click then closes the form.
void TRYDG_FindDialogF::KapatExecute() {
    if (Finding)
        IsStop = true;
    else
        close();
}

void TRYDG_FindDialogF::FormClose(QObject*, vcl::TCloseAction&) {
    // A pending timer would otherwise still fire after the form has closed.
    Timer1->SetEnabled(false);
    if (general::TRyGenelCmp* g = Genel(); g && g->BalloonHint) g->BalloonHint->CancelHint();
}

void TRYDG_FindDialogF::Timer1Timer(QObject*) {
    // Switched off first, which makes the repeating timer run once per search.
    Timer1->SetEnabled(false);
    if (!isVisible() || !DBGrid) return;
    QWidget* form = vcl::ParentForm(DBGrid);
    if (!form) form = DBGrid->window();
    if (QMdiSubWindow* child = vcl::MDIChildWindow(form); child && child->mdiArea()) {
        // The main form takes the focus and its client brings the grid's form forward.
        child->window()->activateWindow();
        vcl::PostMDIBringForward(form);
        return;
    }
    QWidget* window = form->window();
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

void ShowFindDialog(TRYRXDBGrid* Grid) {
    // Without an open data set there is nothing to search, so the form is not shown at all.
    if (!Grid->DataSet() || !Grid->DataSet()->Active()) return;
    TRYDG_FindDialogF* form = TRYDG_FindDialogF::Instance();
    form->DBGrid = Grid;
    // Shown it runs its show handler; a form showing already only comes forward, its text and search left alone.
    if (form->isMinimized()) form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
}

// A component of another type fails the cast and counts as none, so the default is taken. That may
// be null too, so callers must check the result.
general::TRyGenelCmp* GridGenelOf(TRYRXDBGrid* grid) {
    auto* g = grid ? dynamic_cast<general::TRyGenelCmp*>(grid->RyGenel1()) : nullptr;
    return g ? g : general::DefaultGenelCmp();
}

} // namespace controls
