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
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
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

bool IsEditing(db::TDataSet* ds) {
    return ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
}

void Park(QWidget* w) {
    w->hide();
    w->move(kParkedLeft, w->y());
}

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

TRyDGDateEdit::TRyDGDateEdit(TRYRXDBGrid* grid) : QDateEdit(grid->viewport()), FDBGrid(grid) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(QDate(1899, 12, 30));
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!FLoading) FChanged = true;
    });
    Park(this);
}

db::TField* TRyDGDateEdit::Field() const {
    if (!FSource || !FSource->DataSet() || FDataField.isEmpty()) return nullptr;
    return FSource->DataSet()->FindField(FDataField);
}

void TRyDGDateEdit::Bind(db::TDataSource* source, const QString& field) {
    FSource = source;
    FDataField = field;
    FLoading = true;
    db::TField* f = Field();
    setDate(f && !f->IsNull() ? rtl::ToQDate(f->AsDateTime()) : minimumDate());
    FLoading = false;
    FChanged = false;
}

bool TRyDGDateEdit::StoreDate() {
    db::TField* f = Field();
    if (!f || !FChanged) return true;
    db::TDataSet* ds = FSource->DataSet();
    const bool ok = vcl::Guarded([&] {
        if (ds->State() == db::dsBrowse) ds->Edit();
        if (!IsEditing(ds)) return;
        const double d = date() == minimumDate() ? 0 : rtl::FromQDate(date());
        if (d == 0)
            f->Clear();
        else
            f->SetAsDateTime(d + (IsTimestamp(f) || f->DataType() == db::TFieldType::ftDateTime
                                      ? f->AsDateTime() - qint64(f->AsDateTime())
                                      : 0));
    });
    FChanged = false;
    return ok;
}

void TRyDGDateEdit::BeginTyping() {
    setCurrentSection(QDateTimeEdit::DaySection);
    lineEdit()->setSelection(0, sectionText(QDateTimeEdit::DaySection).size());
}

void TRyDGDateEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        Bind(FSource, FDataField); // the field's value again, nothing written
        FDBGrid->setFocus();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier) break;
        StoreDate();
        SendToGrid(FDBGrid, event->key());
        return;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (calendarWidget() && calendarWidget()->isVisible()) break;
        StoreDate();
        SendToGrid(FDBGrid, Qt::Key_Tab);
        return;
    default:
        break;
    }
    QDateEdit::keyPressEvent(event);
}

void TRyDGDateEdit::focusOutEvent(QFocusEvent* event) {
    QDateEdit::focusOutEvent(event);
    if (calendarWidget() && calendarWidget()->isVisible()) return;
    StoreDate();
}

// ---- time editor ----

TRyDGTimeEdit::TRyDGTimeEdit(TRYRXDBGrid* grid) : TRyDBTimeEdit(grid, grid->viewport()), FDBGrid(grid) {
    SetTimeFormat(AtfSSDDSS);
    Park(this);
}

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
    setAutoFillBackground(true);
    Park(this);
}

void TRyDGCheckBox::Bind(db::TDataSource* source, const QString& field) {
    FSource = source;
    FDataField = field;
    db::TField* f = source && source->DataSet() ? source->DataSet()->FindField(field) : nullptr;
    setChecked(f && f->AsString() == ValueChecked);
}

void TRyDGCheckBox::nextCheckState() {
    const QStringList captions = Caption2.split(QLatin1Char(';'));
    if (captions.size() == 2) setText(isChecked() ? captions[1] : captions[0]);
    db::TField* f = FSource && FSource->DataSet() ? FSource->DataSet()->FindField(FDataField) : nullptr;
    if (!f) return;
    const bool checked = !isChecked();
    vcl::Guarded([&] {
        db::TDataSet* ds = FSource->DataSet();
        if (ds->State() == db::dsBrowse) ds->Edit();
        f->SetAsString(checked ? ValueChecked : ValueUnchecked);
        setChecked(checked);
    });
}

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
        if ((event->modifiers() & Qt::AltModifier) || view()->isVisible()) break;
        SendToGrid(FDBGrid, event->key());
        return;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SendToGrid(FDBGrid, Qt::Key_Tab);
        return;
    case Qt::Key_Escape:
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
      FCheck(new TRyDGCheckBox(nullptr, grid)), FCombo(new TRyDGComboBox(grid)) {}

TRyGridEditors::~TRyGridEditors() {
    UnhookFloatField();
}

void TRyGridEditors::HideAll() {
    for (QWidget* w : {static_cast<QWidget*>(FDate), static_cast<QWidget*>(FTime), static_cast<QWidget*>(FCheck),
                       static_cast<QWidget*>(FCombo)})
        if (w->isVisible()) {
            if (w->hasFocus()) FGrid->setFocus();
            Park(w);
        }
}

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
        // The painted record is the current one: the editor shows it until the user types into it.
        // The painted record is the current one: the editor shows it until the user types into it.
        if (!FDate->hasFocus()) FDate->Bind(source, name);
        Place(FDate, Rect, Column);
        return;
    }
    if (!f || ro || !(t == db::TFieldType::ftTime || (t == db::TFieldType::ftTimeStamp && marked99))) {
        if (f && FGrid->BoolControlsList().IndexOf(f->FieldName()) >= 0) {
            const bool boolean = t == db::TFieldType::ftBoolean;
            FCheck->ValueChecked = boolean ? QStringLiteral("True") : QStringLiteral("1");
            FCheck->ValueUnchecked = boolean ? QStringLiteral("False") : QStringLiteral("0");
            FCheck->Bind(source, name);
            Place(FCheck, Rect.adjusted(2, 2, 0, 0), Column);
        } else if (f && FGrid->Ry_ComboList().IndexOfName(f->FieldName()) >= 0) {
            FCombo->SetDataSource(source);
            FillComboValues(Column);
            FCombo->SetStyle(vcl::csDropDownList);
            FCombo->SetOutItemColor(Qt::black);
            FCombo->SetOutItemControl(true);
            FCombo->RefreshData();
            Place(FCombo, Rect, Column);
        }
        return;
    }
    FTime->SetDataSource(source);
    FTime->SetDataField(name);
    Place(FTime, Rect, Column);
}

void TRyGridEditors::FillComboValues(db::TColumn* Column) {
    const QString name = Column->FieldName();
    if (FCombo->DataField() == name) return;
    const QStringList parts = FGrid->Ry_ComboList().Values(name).split(QLatin1Char('|'));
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
    if (FCheck->isVisible() && FCheck->DataField() == name) return FCheck;
    if (FCombo->isVisible() && FCombo->DataField() == name) return FCombo;
    return nullptr;
}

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

void TRyGridEditors::DataSetClosing() {
    FDate->Unbind();
    FTime->SetDataSource(nullptr);
    FTime->SetDataField(QString());
    FCheck->Unbind();
    FCombo->SetDataSource(nullptr);
    FCombo->SetDataField(QString());
    HideAll();
}

void TRyGridEditors::EditingField(db::TField* Field) {
    auto* genel = dynamic_cast<general::TRyGenelCmp*>(FGrid->RyGenel1());
    if (!genel || !Field || FOldFloatField) return;
    if (Field->DataType() != db::TFieldType::ftFloat) return;
    FOldFloatSetText = Field->OnSetText;
    Field->OnSetText = [this](db::TField* Sender, const QString& Text) { FloatFieldSetText(Sender, Text); };
    FOldFloatField = Field;
}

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
    if (FOldFloatSetText) FOldFloatSetText(Sender, Sender->AsString());
}

void TRyGridEditors::UnhookFloatField() {
    if (FOldFloatField) FOldFloatField->OnSetText = FOldFloatSetText;
    FOldFloatField = nullptr;
    FOldFloatSetText = nullptr;
}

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
        if (form && form->isVisible() && form->DBGrid == grid) form->close();
    };
    InstallGridExportProgress();
    RegisterGridMenu();
}

} // namespace controls
