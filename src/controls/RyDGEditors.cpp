/*
 * Lays editing controls over grid cells and carries what is typed in them to the fields. The
 * drawing of a cell leads into CellDrawn, which picks the editor from the field's type and the
 * grid's lists, binds it and places it; KeyDown then finds that editor through BoundEditor and
 * passes it the focus and the first character. The editors hand navigation keys back through
 * SendToGrid, and the date editor stores its text before it does so. Float cells have no control
 * here: EditingField swaps the field's text handler for one that evaluates arithmetic, and
 * UnhookFloatField must put the former one back. RegisterGridParts connects all this to the grid
 * through its Services table.
 */
#include "controls/RyDGEditors.h"

#include "controls/DBGCustomize.h"
#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RYDG_TabOrderU.h"
#include "controls/Ry_SecCiktiU.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>
#include <limits>

using namespace data;

namespace controls {

namespace {

constexpr int kParkedLeft = -1000;

// The grid takes the focus and the key, as if it had been pressed there.
void SendToGrid(TRYRXDBGrid* grid, int key) {
    grid->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(grid, &press);
}

// A parked editor is kept for the next cell rather than freed. BoundEditor tells parked from
// placed by visibility, not by position.
void Park(QWidget* w) {
    w->hide();
    w->move(kParkedLeft, w->y());
}

// The rectangle is in viewport coordinates, which fits because the editors are children of the
// grid's viewport. The colours are taken anew at each placing, since one editor serves many
// columns.
void Place(QWidget* w, const QRect& r, db::TColumn* column) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, vcl::ColorFromTColor(column->Color()));
    p.setColor(QPalette::Text, vcl::ColorFromTColor(column->Font().Color));
    w->setPalette(p);
    w->setGeometry(r);
    w->show();
    w->raise();
}

bool IsTimestamp(const db::TField* f) {
    return f->DataType() == db::TFieldType::ftTimeStamp;
}

} // namespace

// ---- date editor ----

TRyDGDateEdit::TRyDGDateEdit(TRYRXDBGrid* grid) : TRyDateEdit(grid, grid->viewport()), FDBGrid(grid) {
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { setReadOnly(!FDataLink.CanEdit()); };
    connect(this, &QLineEdit::textChanged, this, [this] { FDataLink.Modified(); });
    Park(this);
}

// The link is a member and is destroyed after this body has run. Its handlers capture this, so
// they are taken out first and cannot call into an editor that is partly gone.
TRyDGDateEdit::~TRyDGDateEdit() {
    Destroying();
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnEditingChange = nullptr;
}

void TRyDGDateEdit::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TRyDateEdit::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove) FDataLink.Removed(AComponent);
}

// The read-only state is set again here because it depends on the new source and field, and a
// rebind need not raise an editing change.
void TRyDGDateEdit::Bind(db::TDataSource* source, const QString& field) {
    FDataLink.SetDataSource(source);
    FDataLink.SetFieldName(field);
    setReadOnly(!FDataLink.CanEdit());
}

// Date 0 stands for no date: a missing field and a NULL one both give it, and StoreDate turns it
// back into a cleared field.
void TRyDGDateEdit::DataChange() {
    const db::TField* f = FDataLink.Field();
    SetDate(f && !f->IsNull() ? f->AsDateTime() : 0);
    setReadOnly(!FDataLink.CanEdit());
}

// Returns true also when there is nothing to do, that is without a field or without a change, so
// the key handlers can move on. False keeps the user in the editor, or makes DoExit drop the text.
bool TRyDGDateEdit::StoreDate() {
    db::TField* f = FDataLink.Field();
    if (!f || !FDataLink.IsModified()) return true;
    double d = 0;
    if (!TypedDate(d)) {
        // The message box takes the focus, which would run focusOutEvent, DoExit and this method
        // again and show a second message. The flag must be set before the box opens and cleared
        // once it is closed.
        FRefusing = true;
        ShowInvalidDate(this, GridGenelOf(FDBGrid));
        FRefusing = false;
        selectAll();
        return false;
    }
    const bool ok = vcl::Guarded([&] {
        // Where the data source does not start editing nothing is stored.
        if (!FDataLink.Edit()) return;
        if (d == 0) {
            f->Clear();
            return;
        }
        // The editor holds a day without a time, so for fields that carry both the old time of day
        // is added to the new day. With 45000.75 stored and 45010 typed, 45010.75 is written; a
        // date field gets 45010, and a NULL field starts at midnight.
        const bool withTime = IsTimestamp(f) || f->DataType() == db::TFieldType::ftDateTime;
        const double old = f->IsNull() ? 0 : f->AsDateTime();
        f->SetAsDateTime(d + (withTime ? old - std::trunc(old) : 0));
    });
    // Runs whether or not the write succeeded, so that the editor goes back to what the field
    // holds instead of keeping a text that was not stored.
    FDataLink.Reset();
    return ok;
}

void TRyDGDateEdit::BeginTyping() {
    selectAll();
}

// QWidget handles Tab in event() by moving the focus, before keyPressEvent would see it, so the
// key has to be caught here. Shift+Tab arrives in Qt as Key_Backtab and keeps its usual course.
bool TRyDGDateEdit::event(QEvent* event) {
    // Tab belongs to the editor: it stores and moves on in the grid.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return TRyDateEdit::event(event);
}

void TRyDGDateEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // The reset must come before the focus moves: leaving the editor runs DoExit, which would
        // otherwise store the text being given up.
        FDataLink.Reset(); // the field's value again, nothing written
        FDBGrid->setFocus();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With Alt the arrows stay with the base editor; without it they are row movement in the
        // grid.
        if (event->modifiers() & Qt::AltModifier) break;
        if (StoreDate()) SendToGrid(FDBGrid, event->key());
        return;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While the calendar is open these keys belong to it. Otherwise Enter is sent on as Tab,
        // so both move the grid in the same way, and a refused date sends nothing.
        if (DroppedDown()) break;
        if (StoreDate()) SendToGrid(FDBGrid, Qt::Key_Tab);
        return;
    default:
        break;
    }
    TRyDateEdit::keyPressEvent(event);
}

void TRyDGDateEdit::focusInEvent(QFocusEvent* event) {
    // Whether the field can be edited may have changed since the editor was bound, so it is asked
    // again before typing starts.
    setReadOnly(!FDataLink.CanEdit());
    TRyDateEdit::focusInEvent(event);
}

void TRyDGDateEdit::focusOutEvent(QFocusEvent* event) {
    TRyDateEdit::focusOutEvent(event);
    // Another window taking the focus (the refusal's own message box, the calendar) is no leaving.
    const Qt::FocusReason reason = event->reason();
    if (FRefusing || DroppedDown() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    DoExit();
}

// Unlike the key handlers, this cannot hold the user back, as the focus has already gone. A
// refused text is replaced by the field's value.
void TRyDGDateEdit::DoExit() {
    if (!StoreDate()) FDataLink.Reset();
}

// ---- time editor ----

TRyDGTimeEdit::TRyDGTimeEdit(TRYRXDBGrid* grid) : TRyDBTimeEdit(grid, grid->viewport()), FDBGrid(grid) {
    SetTimeFormat(AtfSSDDSS);
    Park(this);
}

// No explicit store is made here as in the date editor: the focus goes to the grid first, so the
// inherited editor has had its focus-out before the grid sees the key.
void TRyDGTimeEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        DataLink().Reset();
        FDBGrid->setFocus();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        FDBGrid->setFocus();
        SendToGrid(FDBGrid, event->key());
        return;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FDBGrid->setFocus();
        SendToGrid(FDBGrid, Qt::Key_Tab);
        return;
    default:
        TRyDBTimeEdit::keyPressEvent(event);
    }
}

// ---- check box ----

TRyDGCheckBox::TRyDGCheckBox(vcl::TComponent* AOwner, TRYRXDBGrid* DBGrid)
    : vcl::TCheckBox(AOwner, DBGrid->viewport()), FDBGrid(DBGrid) {
    // The box fills its own background, or the cell painted beneath it would show through around
    // the mark and the caption.
    setAutoFillBackground(true);
    FDataLink.OnDataChange = [this] { DataChange(); };
    Park(this);
}

TRyDGCheckBox::~TRyDGCheckBox() {
    Destroying();
    FDataLink.OnDataChange = nullptr;
}

void TRyDGCheckBox::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TCheckBox::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove) FDataLink.Removed(AComponent);
}

void TRyDGCheckBox::Bind(db::TDataSource* source, const QString& field) {
    FDataLink.SetDataSource(source);
    FDataLink.SetFieldName(field);
    DataChange(); // the stored values may have changed with the field
}

void TRyDGCheckBox::SetCaption2(const QString& value) {
    FCaption2 = value;
    DataChange();
}

// A value other than ValueChecked, and a missing field, show as unchecked. The caption changes
// only if Caption2 has exactly two parts: "Yes;No" shows Yes when checked and No otherwise, while
// "Yes" alone leaves the text as it is.
void TRyDGCheckBox::DataChange() {
    const db::TField* f = FDataLink.Field();
    const bool checked = f && f->AsString() == ValueChecked;
    if (checked != isChecked()) setChecked(checked);
    const QStringList captions = FCaption2.split(QLatin1Char(';'));
    if (captions.size() == 2) setText(checked ? captions[0] : captions[1]);
}

// Qt calls this for a click in place of toggling the box. The mark is not flipped here; DataChange
// sets it from the field afterwards, so a refused edit leaves the old state showing. setChecked
// does not come back through this method, so there is no loop.
void TRyDGCheckBox::nextCheckState() {
    db::TField* f = FDataLink.Field();
    if (!f) return;
    const bool checked = !isChecked();
    // Only a record the data source lets into edit mode takes the click; the box then shows the field.
    vcl::Guarded([&] {
        if (FDataLink.Edit()) f->SetAsString(checked ? ValueChecked : ValueUnchecked);
    });
    DataChange();
}

// Nothing needs storing before the move, since each click has already written the field.
void TRyDGCheckBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        SendToGrid(FDBGrid, event->key());
        return;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SendToGrid(FDBGrid, Qt::Key_Tab);
        return;
    case Qt::Key_Escape:
        FDBGrid->setFocus();
        return;
    default:
        vcl::TCheckBox::keyPressEvent(event);
    }
}

// ---- combo box ----

TRyDGComboBox::TRyDGComboBox(TRYRXDBGrid* grid) : TRyDBComboBox(grid, grid->viewport()), FDBGrid(grid) {
    Park(this);
}

void TRyDGComboBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With Alt, or while the list is open, the arrows are left to the combo box to open the
        // list or walk through it. Otherwise they change the row in the grid.
        if ((event->modifiers() & Qt::AltModifier) || view()->isVisible()) break;
        SendToGrid(FDBGrid, event->key());
        return;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SendToGrid(FDBGrid, Qt::Key_Tab);
        return;
    case Qt::Key_Escape:
        // Shows the field's value again before the focus leaves the combo box.
        RefreshData();
        FDBGrid->setFocus();
        return;
    default:
        break;
    }
    TRyDBComboBox::keyPressEvent(event);
}

// ---- the grid's editors ----

TRyGridEditors::TRyGridEditors(TRYRXDBGrid* grid)
    : FGrid(grid), FDate(new TRyDGDateEdit(grid)), FTime(new TRyDGTimeEdit(grid)),
      FCheck(new TRyDGCheckBox(grid->Owner(), grid)), FCombo(new TRyDGComboBox(grid)) {
    connect(qApp, &QApplication::focusChanged, this, &TRyGridEditors::FocusMoved);
}

void TRyGridEditors::FocusMoved(QWidget* Old, QWidget* Now) {
    // The grid, its cell or one of its editors gave the focus to another control of the window. Another window
    // taking it (a message, an open list) is no leaving.
    auto inGrid = [this](const QWidget* w) { return w && (w == FGrid || FGrid->isAncestorOf(w)); };
    // Now is null when the application as a whole loses the focus; the field stays hooked then as
    // well.
    if (inGrid(Old) && !inGrid(Now) && Now && Now->window() == FGrid->window()) UnhookFloatField();
}

TRyGridEditors::~TRyGridEditors() {
    UnhookFloatField();
}

// The focus goes to the grid before the editor is hidden, because Qt would otherwise pass it to
// some other control. For the date editor this is also the moment when a typed date is stored.
void TRyGridEditors::HideAll() {
    for (QWidget* w : {static_cast<QWidget*>(FDate), static_cast<QWidget*>(FTime), static_cast<QWidget*>(FCheck),
                       static_cast<QWidget*>(FCombo)})
        if (w && w->isVisible()) {
            if (w->hasFocus()) FGrid->setFocus();
            Park(w);
        }
}

// Picks at most one editor, in the order date, time, check box, combo box. A writable timestamp
// column gets the time editor when DropDownRows is 99; with 7 it gets the date editor, unless the
// field is in TStampControlsList, in which case KeyDown can open the panel for it.
void TRyGridEditors::CellDrawn(const QRect& Rect, db::TColumn* Column, db::TGridDrawState State) {
    if (!Column) return;
    db::TField* f = Column->Field();
    const QString name = Column->FieldName();
    db::TDataSource* source = FGrid->DataSource();
    const bool ro = Column->ReadOnly();
    const bool marked99 = Column->DropDownRows() == 99;
    const bool stamp = f && FGrid->TStampControlsList().IndexOf(f->FieldName()) >= 0;
    const db::TFieldType t = f ? f->DataType() : db::TFieldType::ftUnknown;
    if (f && !ro &&
        (t == db::TFieldType::ftDate ||
         ((t == db::TFieldType::ftDateTime || t == db::TFieldType::ftTimeStamp) && !stamp && !marked99))) {
        // The editor follows the current record through its link; while it is typed into it stays as it is.
        if (!FDate->hasFocus()) FDate->Bind(source, name);
        Place(FDate, Rect, Column);
        return;
    }
    if (!f || ro || !(t == db::TFieldType::ftTime || (t == db::TFieldType::ftTimeStamp && marked99))) {
        if (f && FCheck && FGrid->BoolControlsList().IndexOf(f->FieldName()) >= 0) {
            const bool boolean = t == db::TFieldType::ftBoolean;
            // Both values must be set before Bind, which compares the field's text with
            // ValueChecked at once. A Boolean field is matched against "True"; a number field
            // holding 1 shows checked, and a click then writes "0".
            FCheck->ValueChecked = boolean ? QStringLiteral("True") : QStringLiteral("1");
            FCheck->ValueUnchecked = boolean ? QStringLiteral("False") : QStringLiteral("0");
            FCheck->Bind(source, name);
            Place(FCheck, Rect.adjusted(2, 2, 0, 0), Column);
        } else if (f && FGrid->Ry_ComboList().IndexOfName(f->FieldName()) >= 0) {
            FCombo->SetDataSource(source);
            // Must follow SetDataSource and precede RefreshData: it sets the lists and the field
            // name by which the value is looked up.
            FillComboValues(Column);
            FCombo->SetStyle(vcl::csDropDownList);
            FCombo->SetOutItemColor(Qt::black);
            FCombo->SetOutItemControl(true);
            // The list opens as wide as its longest item.
            FCombo->OnDropDown = [grid = QPointer<TRYRXDBGrid>(FGrid)](QObject* Sender) {
                if (general::TRyGenelCmp* genel = grid ? GridGenelOf(grid) : nullptr) genel->ComboDropDown(Sender);
            };
            FCombo->RefreshData();
            Place(FCombo, Rect, Column);
        }
        return;
    }
    FTime->SetDataSource(source);
    FTime->SetDataField(name);
    Place(FTime, Rect, Column);
}

// The list entry alternates shown text and stored value: "Open|O|Closed|C" gives the items Open
// and Closed with the values O and C.
void TRyGridEditors::FillComboValues(db::TColumn* Column) {
    const QString name = Column->FieldName();
    // Cells are drawn often, so the lists are built only when the field changes. A list altered
    // for the same field is not read again until the combo box has been bound to another field or
    // DataSetClosing has cleared its name.
    if (FCombo->DataField() == name) return;
    const QStringList parts = FGrid->Ry_ComboList().Values(name).split(QLatin1Char('|'));
    // The combo box is detached while items and values are out of step, and gets the field name
    // back as the last step, when both lists are complete.
    FCombo->SetDataField(QString());
    QStringList items, values;
    for (int i = 0; i < parts.size(); ++i)
        (i % 2 == 0 ? items : values) << parts[i];
    FCombo->SetItems({});
    FCombo->SetValues({});
    FCombo->SetItems(items);
    FCombo->SetValues(values);
    FCombo->SetEnableValues(true);
    FCombo->SetDataField(name);
}

QWidget* TRyGridEditors::BoundEditor() const {
    db::TField* f = FGrid->SelectedField();
    if (!f) return nullptr;
    const QString name = f->FieldName();
    if (FDate->isVisible() && FDate->DataField() == name) return FDate;
    if (FTime->isVisible() && FTime->DataField() == name) return FTime;
    if (FCheck && FCheck->isVisible() && FCheck->DataField() == name) return FCheck;
    if (FCombo->isVisible() && FCombo->DataField() == name) return FCombo;
    return nullptr;
}

// True means the key is used up and the grid must not handle it. The timestamp panel is tried
// first, then F2, then a printable character, which starts an edit in the editor over the cell.
bool TRyGridEditors::KeyDown(QKeyEvent* Event) {
    QWidget* editor = BoundEditor();
    db::TField* field = FGrid->SelectedField();
    const bool stamp = field && FGrid->TStampControlsList().IndexOf(field->FieldName()) >= 0;
    const QString typed = Event->text();
    const bool character = !typed.isEmpty() && typed[0].isPrint() && !(Event->modifiers() & Qt::ControlModifier);
    if (!editor && stamp && character && FGrid->EditorMode() && TRYRXDBGrid::Services().ShowTimestampPanel) {
        // A character typed in the grid's own editor: the timestamp is entered in the date-and-time panel.
        FGrid->HideEditor();
        TRYRXDBGrid::Services().ShowTimestampPanel(FGrid);
        return true;
    }
    if (Event->key() == Qt::Key_F2) {
        if (!editor) {
            // A timestamp field of the list is edited in the menu form's date-and-time panel.
            if (!stamp || !TRYRXDBGrid::Services().ShowTimestampPanel) return false;
            TRYRXDBGrid::Services().ShowTimestampPanel(FGrid);
            return true;
        }
        editor->setFocus();
        return true;
    }
    const QString& text = typed;
    if (!editor || !character) return false;
    editor->setFocus();
    editor->raise();
    // Just the space bar toggles the box; other characters are swallowed so that they do not open
    // the grid's own text editor over it.
    if (editor == FCheck) {
        if (text == QLatin1String(" ")) FCheck->click();
        return true;
    }
    // Typing starts the edit in the editor with this character.
    if (editor == FDate) FDate->BeginTyping();
    QKeyEvent copy(QEvent::KeyPress, Event->key(), Event->modifiers(), text);
    QApplication::sendEvent(editor, &copy);
    return true;
}

void TRyGridEditors::ColumnLeft() {
    HideAll();
    UnhookFloatField();
}

// The editors are unbound before they are hidden. Hiding moves the focus and so runs the date
// editor's DoExit, which then finds no field and writes nothing to the closing data set.
void TRyGridEditors::DataSetClosing() {
    FDate->Unbind();
    FTime->SetDataSource(nullptr);
    FTime->SetDataField(QString());
    if (FCheck) FCheck->Unbind();
    FCombo->SetDataSource(nullptr);
    FCombo->SetDataField(QString());
    HideAll();
}

// The handler the editors put into the float field.
struct TRyGridEditors::TFloatSetText {
    std::shared_ptr<TFloatLink> link;
    void operator()(db::TField* Sender, const QString& Text) const {
        if (link->Editors)
            link->Editors->FloatFieldSetText(Sender, Text);
        else if (link->FOldFloatSetText)
            link->FOldFloatSetText(Sender, Text);
        else
            Sender->SetAsString(Text);
    }
};

void TRyGridEditors::EditingField(db::TField* Field) {
    auto* genel = dynamic_cast<general::TRyGenelCmp*>(FGrid->RyGenel1());
    // One field is held at a time. A second call while it is held is ignored; otherwise our own
    // handler would be saved as the field's former one.
    if (!genel || !Field || FOldFloatField) return;
    if (Field->DataType() != db::TFieldType::ftFloat && Field->DataType() != db::TFieldType::ftExtended) return;
    // The old handler and character set are saved before the next lines overwrite them.
    FFloatLink = std::make_shared<TFloatLink>(TFloatLink{this, Field->OnSetText, Field->ValidChars()});
    Field->OnSetText = TFloatSetText{FFloatLink};
    Field->SetValidChars({}); // every character: an expression is typed
    FOldFloatField = Field;
}

// Typing 3*4 stores 12, and a text that cannot be evaluated leaves the field alone. The field's
// former handler runs last and is given the resulting value as text, not the expression.
void TRyGridEditors::FloatFieldSetText(db::TField* Sender, const QString& Text) {
    auto* genel = dynamic_cast<general::TRyGenelCmp*>(FGrid->RyGenel1());
    if (Text.trimmed().isEmpty()) {
        Sender->Clear(); // an emptied cell holds no value, as without arithmetic
    } else {
        // NaN as the default tells a text that does not evaluate (the field keeps its value, NULL included) from
        // one whose value is the old one, or 0 over NULL.
        const double value = genel ? genel->ExecuteMathScript(Text, std::numeric_limits<double>::quiet_NaN())
                                   : std::numeric_limits<double>::quiet_NaN();
        if (!std::isnan(value)) Sender->SetAsFloat(value);
    }
    if (FFloatLink && FFloatLink->FOldFloatSetText) FFloatLink->FOldFloatSetText(Sender, Sender->AsString());
}

void TRyGridEditors::UnhookFloatField() {
    // Taking the link out makes a second call harmless, as when the destructor follows ColumnLeft.
    // Clearing Editors turns any copy of the handler still held elsewhere into a mere forwarder.
    const std::shared_ptr<TFloatLink> link = std::exchange(FFloatLink, nullptr);
    if (link) link->Editors = nullptr;
    const auto* ours = FOldFloatField ? FOldFloatField->OnSetText.target<TFloatSetText>() : nullptr;
    if (ours && ours->link == link) {
        // The field gets back what it had before; a handler of editors that let go meanwhile, which ours held,
        // gives back what it held in turn.
        db::TFieldSetTextEvent before = link->FOldFloatSetText;
        db::TFieldChars chars = link->FOldFloatFieldValidChars;
        // Say grid A hooks the field, then grid B, then A lets go: B's handler is in the field, so
        // A leaves it there. When B lets go, its saved handler is A's with no editors, and the
        // loop steps through it to the field's own handler and characters.
        while (const auto* held = before.target<TFloatSetText>()) {
            if (held->link->Editors) break;
            // The characters must be read first: held points into before, and the next assignment
            // replaces what it points to.
            chars = held->link->FOldFloatFieldValidChars;
            before = held->link->FOldFloatSetText;
        }
        FOldFloatField->OnSetText = before;
        FOldFloatField->SetValidChars(chars);
    }
    // Otherwise another grid's handler stands in front of ours, which now only passes on.
    FOldFloatField = nullptr;
}

// The Services table is shared by all grids, so one call serves them all and later calls return at
// once.
void RegisterGridParts() {
    static bool done = false;
    if (done) return;
    done = true;
    TRYRXDBGrid::Services().CreateEditors = [](TRYRXDBGrid* grid) -> std::unique_ptr<IRyGridEditors> {
        return std::make_unique<TRyGridEditors>(grid);
    };
    TRYRXDBGrid::Services().Customize = [](TRYRXDBGrid* grid) { ShowCustomizeDialog(grid); };
    TRYRXDBGrid::Services().ExecuteFindDialog = [](TRYRXDBGrid* grid) { ShowFindDialog(grid); };
    TRYRXDBGrid::Services().ExecuteTabOrderDialog = [](TRYRXDBGrid* grid) { ShowTabOrderDialog(grid); };
    TRYRXDBGrid::Services().SeciliCikti = [](TRYRXDBGrid* grid) { ShowSeciliCiktiDialog(grid); };
    TRYRXDBGrid::Services().GridDestroying = [](TRYRXDBGrid* grid) {
        TRYDG_FindDialogF* form = TRYDG_FindDialogF::Existing();
        // Only a dialog working on the grid being destroyed is closed; one open for another grid
        // stays.
        if (form && form->isVisible() && form->DBGrid == grid) form->close();
    };
    InstallGridExportProgress();
    RegisterGridMenu();
}

} // namespace controls
