/*
 * Binds a time edit to a field through FDataLink. DataChange shows the field's time, UpdateData
 * writes the edited time back, and KeyDown and KeyPress ask the link to start editing. The edit's
 * own read-only state follows the link: on from construction, lifted while the link is editing. In
 * both directions the value 1 stands for no time.
 */
#include "controls/RyDBTimeEdit.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Messages.h"

#include <cmath>

namespace controls {

TRyDBTimeEdit::TRyDBTimeEdit(vcl::TComponent* AOwner, QWidget* parent) : TRyTimeEdit(AOwner, parent) {
    setReadOnly(true);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { setReadOnly(!FDataLink.Editing()); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    connect(this, &QLineEdit::textChanged, this, [this] { FDataLink.Modified(); });
    SetMessageHandler(vcl::CM_GETDATALINK,
                      [this](vcl::TMessage& m) { m.Result = reinterpret_cast<vcl::LRESULT>(&FDataLink); });
}

TRyDBTimeEdit::~TRyDBTimeEdit() {
    Destroying();
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnEditingChange = nullptr;
    FDataLink.OnUpdateData = nullptr;
}

QObject* TRyDBTimeEdit::DataSourceObject() const {
    return DataSource();
}

void TRyDBTimeEdit::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TRyTimeEdit::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove) FDataLink.Removed(AComponent);
}

void TRyDBTimeEdit::DataChange() {
    const db::TField* field = FDataLink.Field();
    // A time of day is a fraction of a day and stays below 1, so 1 is free to mark a null or
    // absent field.
    const double time = field && !field->IsNull() ? field->AsDateTime() : 1;
    // A time shown already stays as it is, with the caret and the selection: the key that starts editing goes in
    // where the caret is.
    if (TimeText(time) != Text()) SetTime(time);
}

void TRyDBTimeEdit::UpdateData() {
    db::TField* field = FDataLink.Field();
    if (!field) return;
    bool digit = false;
    // A text without a digit holds no time, whatever separators are left in it; the field is then
    // cleared.
    for (QChar c : Text())
        digit = digit || c.isDigit();
    const double time = Time();
    if (digit && time != 1) {
        const double old = field->IsNull() ? 0 : field->AsDateTime();
        // Only the fraction is replaced: 45000.25 with a new time of 0.5 becomes 45000.5, noon of
        // the same day. A null field starts from day 0.
        field->SetAsDateTime(std::trunc(old) + time);
    } else {
        field->Clear();
    }
}

void TRyDBTimeEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    TRyTimeEdit::KeyDown(Key, Shift);
    if (FDataLink.ReadOnly()) return;
    if (Key == Qt::Key_Delete || (Key == Qt::Key_Insert && (Shift & Qt::ShiftModifier))) FDataLink.Edit();
}

void TRyDBTimeEdit::KeyPress(QChar& Key) {
    const char16_t c = Key.unicode();
    if (c == 8 || c == 22 || c == 24 || (c >= u'0' && c <= u'9')) {
        // Editing starts before the base class sees the key, because the edit stays read-only
        // until OnEditingChange lifts that.
        FDataLink.Edit();
    } else if (c == u't' || c == u'T') {
        db::TDataSource* source = DataSource();
        if (source && source->DataSet()) {
            FDataLink.Edit();
            // Writes the current date as well as the time, unlike UpdateData, which keeps the
            // field's date.
            source->DataSet()->FieldByName(DataField())->SetAsDateTime(rtl::Now());
        }
        // The letter is swallowed even without a data set, so it never reaches the base class as a
        // character.
        Key = QChar();
    }
    TRyTimeEdit::KeyPress(Key);
}

void TRyDBTimeEdit::LeaveEdit() {
    // Runs first, since it repairs the text that UpdateRecord then passes on through UpdateData.
    TRyTimeEdit::LeaveEdit();
    db::UpdateOnExit(
        this, [this] { FDataLink.UpdateRecord(); }, [this] { selectAll(); });
}

} // namespace controls
