/*
 * Ties a combo box to a field through FDataLink, in both directions. From the field, DataChange
 * passes the text to Show, which picks the matching entry or sets the text; from the user, Change
 * starts editing, marks the link modified and lets Store write ComboText into the field. ListInUse
 * decides for both directions whether hidden values or visible items count. Editing and storing
 * can come back as data changes, so FDroppedDown, FStartingEdit and FStoringTyped hold DataChange
 * off while the user's input must stay. A value outside the list is kept in FValue and can be
 * painted by hand.
 */
#include "controls/RyDBComboBox.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStylePainter>

namespace controls {

TRyDBComboBox::TRyDBComboBox(vcl::TComponent* AOwner, QWidget* parent)
    : vcl::TComboBox(AOwner, parent), FValues(model(), Qt::UserRole + 1), FOutItemColor(Qt::red) {
    FColor = FOutItemColor;
    FValues.OnChange = [this] { RefreshData(); };
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] {
        if (db::TField* field = FDataLink.Field()) field->SetAsVariant(ComboText());
    };
    // Qt emits activated only for a user's choice, not for an index set by code, so showing a
    // record does not write it back.
    connect(this, &QComboBox::activated, this, [this] { vcl::Guarded([this] { Change(); }); });
    // A WParam of 0 stops both repainting and SetItemIndex, and 1 allows both. Any other value
    // repaints but keeps the index locked.
    SetMessageHandler(vcl::WM_SETREDRAW, [this](vcl::TMessage& m) {
        setUpdatesEnabled(m.WParam != 0);
        FSetChange = m.WParam == 1;
    });
    // The link's address travels as a plain number; GetControlDataSource casts it back, so both
    // ends must agree on the type.
    SetMessageHandler(vcl::CM_GETDATALINK,
                      [this](vcl::TMessage& m) { m.Result = reinterpret_cast<vcl::LRESULT>(&FDataLink); });
}

TRyDBComboBox::~TRyDBComboBox() {
    Destroying();
    // These callbacks capture this and are cut before the members go, so that none runs on a
    // half-destroyed box.
    FValues.OnChange = nullptr;
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnUpdateData = nullptr;
}

void TRyDBComboBox::DoExit() {
    // Only a control with an owner, a data source and a link hands its value over and runs OnExit.
    if (!Owner() || !DataSource()) return;
    db::UpdateOnExit(
        this, [this] { FDataLink.UpdateRecord(); },
        [this] {
            if (lineEdit()) lineEdit()->selectAll();
        });
    vcl::TComboBox::DoExit();
}

QString TRyDBComboBox::About() const {
    return QStringLiteral("TRyDBComboBox: gizli değerli, veri bağlantılı açılır liste");
}

void TRyDBComboBox::SetEnableValues(bool value) {
    FEnableValues = value;
    // Values are looked up by item index, which ComboText uses only in a drop-down list. Switching
    // the values off leaves the style as it is.
    if (value) SetStyle(vcl::csDropDownList);
}

void TRyDBComboBox::SetOutItemColor(const QColor& value) {
    FOutItemColor = value;
    update();
}

void TRyDBComboBox::SetOutItemControl(bool value) {
    FOutItemControl = value;
    update();
}

void TRyDBComboBox::SetItemIndex(int value) {
    // A change asked for while the index is locked is dropped, not made up for later.
    if (FSetChange) vcl::TComboBox::SetItemIndex(value);
}

QObject* TRyDBComboBox::DataSourceObject() const {
    return DataSource();
}

void TRyDBComboBox::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TComboBox::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove) FDataLink.Removed(AComponent);
}

QStringList TRyDBComboBox::ListInUse() const {
    return FEnableValues ? Values() : Items();
}

bool TRyDBComboBox::ItemState() const {
    return ItemIndex() != -1 && !FValue.trimmed().isEmpty();
}

void TRyDBComboBox::RefreshData() {
    DataChange();
}

QString TRyDBComboBox::ComboText() const {
    if (Style() == vcl::csDropDownList && ItemIndex() >= 0) {
        const QStringList list = ListInUse();
        // Values may be shorter than the items: index 3 with three values falls through to the
        // visible text.
        if (ItemIndex() < list.size()) return list[ItemIndex()];
    }
    return Text();
}

void TRyDBComboBox::StartEditing() {
    // Starting to edit shows the record again; what the user is choosing or typing stays.
    const QScopedValueRollback<bool> keep(FStartingEdit, true);
    FDataLink.Edit();
}

void TRyDBComboBox::DataChange() {
    if (FDroppedDown || FStartingEdit || FStoringTyped) return;
    if (const db::TField* field = FDataLink.Field())
        Show(field->Text());
    else
        FDataLink.UpdateRecord();
}

void TRyDBComboBox::Show(const QString& S) {
    if (Style() == vcl::csDropDownList) {
        const QStringList list = ListInUse();
        int index = -1;
        // The first entry equal to S, ignoring case, wins. The second loop runs only for an empty
        // S and takes a blank entry instead: with "A" and " " in the list, an empty field selects
        // index 1.
        for (int i = 0; i < list.size() && index < 0; ++i)
            if (rtl::AnsiSameText(list[i], S)) index = i;
        for (int i = 0; i < list.size() && index < 0 && S.isEmpty(); ++i)
            if (list[i].trimmed().isEmpty()) index = i;
        // Values may also be longer than the items; an entry without an item counts as not found.
        SetItemIndex(index >= 0 && index < count() ? index : -1);
    } else {
        SetText(S);
    }
    // Kept even when no entry matches, as paintEvent draws it. The colour starts afresh for each
    // value, so what OutValueControl sets holds for this one only. The handler can alter the shown
    // FValue and FColor; the field is not written.
    FValue = S;
    FColor = FOutItemColor;
    if (OutValueControl) OutValueControl(FValue, FColor);
    update();
}

void TRyDBComboBox::Store() {
    db::TField* field = FDataLink.Field();
    const db::TDataSet* ds = FDataLink.DataSet();
    // Change calls this even when editing could not be started; outside edit and insert state
    // nothing is written.
    if (!field || field->ReadOnly() || !ds || (ds->State() != db::dsEdit && ds->State() != db::dsInsert)) return;
    {
        // A typed line stays as it is typed (caret and selection too): the field is not shown back into it.
        const QScopedValueRollback<bool> keep(FStoringTyped, Style() != vcl::csDropDownList);
        field->SetAsVariant(ComboText());
    }
    // Show is held off during the write of a typed line, so FValue is brought up to date here.
    if (Style() != vcl::csDropDownList) FValue = ComboText();
    vcl::CallEvent(OnDataChange, static_cast<QObject*>(this));
}

void TRyDBComboBox::Change() {
    // Editing has to come first: Store writes nothing until the data set is in edit or insert
    // state.
    StartEditing();
    FDataLink.Modified();
    Store();
}

void TRyDBComboBox::keyPressEvent(QKeyEvent* event) {
    const QChar key = vcl::KeyPressChar(event);
    if (Style() != vcl::csDropDownList) {
        // The line holds what the user types: no item of the list is completed into it.
        if (completer()) setCompleter(nullptr);
        // Asked before editing starts, so a refused key neither opens the record nor reaches the
        // line.
        if (db::RefuseTypedKey(FDataLink.Field(), event)) {
            event->accept();
            return;
        }
    }
    // Delete gives no character but edits the line as a typed one does.
    const bool deletes = event->key() == Qt::Key_Delete;
    // Printable characters start editing, and so do the control codes 8 (Backspace), 22 (Ctrl+V)
    // and 24 (Ctrl+X). Copying with Ctrl+C, code 3, does not.
    if (deletes || (!key.isNull() && (key.unicode() >= 32 || key == QChar(8) || key == QChar(22) || key == QChar(24))))
        vcl::Guarded([this] { StartEditing(); });
    const QString before = Text();
    vcl::TComboBox::keyPressEvent(event);
    if (Style() == vcl::csDropDownList || (key.isNull() && !deletes)) return;
    // Comparing the text tells a key that changed the line from one that did not. The latter is
    // stored only if the record is already being edited, and does not mark the link modified.
    if (Text() != before)
        vcl::Guarded([this] { Change(); });
    else if (FDataLink.Editing())
        vcl::Guarded([this] { Store(); });
}

void TRyDBComboBox::showPopup() {
    // Set before editing starts, so that data changes no longer move the selection under the open
    // list.
    FDroppedDown = true;
    vcl::Guarded([this] { StartEditing(); });
    vcl::TComboBox::showPopup();
}

void TRyDBComboBox::hidePopup() {
    vcl::TComboBox::hidePopup();
    FDroppedDown = false;
    // Data changes were skipped while the list was open, so without an edit in progress the field
    // is shown again. The flag has to be cleared before this, or DataChange would return at once.
    if (!FDataLink.Editing()) DataChange();
}

void TRyDBComboBox::paintEvent(QPaintEvent* event) {
    // Only a closed drop-down list with OutItemControl on is painted here, and only when no item
    // is chosen or the value is blank.
    if (isEditable() || FDroppedDown || ItemState() || !FOutItemControl) {
        vcl::TComboBox::paintEvent(event);
        return;
    }
    // The value that is not in the list, in its colour, where the chosen item would stand.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Frame and arrow are drawn without text or icon, so that FValue does not land on top of an
    // item's caption.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).adjusted(2, 0, -2, 0);
    painter.setFont(font());
    painter.setPen(FColor);
    painter.drawText(
        field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextDontClip, FValue);
}

db::TDataSource* GetControlDataSource(vcl::TControl* Control) {
    if (!Control) return nullptr;
    const auto* link = reinterpret_cast<const db::TFieldDataLink*>(Control->Perform(vcl::CM_GETDATALINK));
    return link ? link->DataSource() : nullptr;
}

db::TDataSource* GetDBControlDataSource(vcl::TControl* Control) {
    return GetControlDataSource(Control);
}

} // namespace controls
