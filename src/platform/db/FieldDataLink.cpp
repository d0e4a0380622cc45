/*
 * Connects a control to one named field of a data source's data set. Events of the data set enter
 * at DataEvent and leave through three callbacks: show the value, editing changed, write the value
 * back. m_modified marks a control value not yet handed over, and showing the field clears it.
 * m_updating keeps the field change caused by a hand-over from refreshing the control halfway.
 */
#include "platform/db/FieldDataLink.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace db {

// The old source's notification is removed while DataSource() still answers the old source.
// UpdateState runs before RecordChanged, so the control shows the new field with its editing state
// settled.
void TFieldDataLink::SetDataSource(TDataSource* source) {
    if (source == DataSource()) return;
    if (m_control && DataSource()) m_control->RemoveFreeNotification(DataSource());
    TDataLink::SetDataSource(source);
    if (m_control && source) m_control->FreeNotification(source);
    UpdateState();
    RecordChanged(nullptr);
}

void TFieldDataLink::Removed(const vcl::TComponent* component) {
    if (component && component == DataSource()) SetDataSource(nullptr);
}

void TFieldDataLink::SetFieldName(const QString& name) {
    if (name == m_fieldName) return;
    m_fieldName = name;
    UpdateState();
    RecordChanged(nullptr);
}

bool TFieldDataLink::Active() const {
    const TDataSet* ds = DataSet();
    return ds && ds->Active() && DataSource()->Enabled();
}

// Looked up by name on each call, so the link keeps no field pointer that could outlive its field.
TField* TFieldDataLink::Field() const {
    if (!Active() || m_fieldName.isEmpty()) return nullptr;
    return DataSet()->FindField(m_fieldName);
}

void TFieldDataLink::SetReadOnly(bool value) {
    if (value == m_readOnly) return;
    m_readOnly = value;
    UpdateState();
}

bool TFieldDataLink::CanModify() const {
    const TField* f = Field();
    return !m_readOnly && f && !f->ReadOnly() && DataSet()->CanModify();
}

bool TFieldDataLink::CanEdit() const {
    if (!CanModify()) return false;
    const TDataSetState state = DataSet()->State();
    return state == dsEdit || state == dsInsert || DataSource()->AutoEdit();
}

bool TFieldDataLink::Edit() {
    if (CanModify()) DataSource()->Edit();
    UpdateState();
    return m_editing;
}

void TFieldDataLink::Modified() {
    m_modified = true;
}

void TFieldDataLink::Reset() {
    RecordChanged(nullptr);
}

void TFieldDataLink::UpdateRecord() {
    // Writing the field can come back here or as a change event; the flag stops both. When
    // OnUpdateData throws, the guard clears the flag and m_modified stays true, so the value is
    // still pending.
    if (m_updating) return;
    m_updating = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_updating};
    if (!m_modified) return;
    if (Field() && OnUpdateData) OnUpdateData();
    m_modified = false;
}

void TFieldDataLink::RecordChanged(const TField* field) {
    if (field && field != Field()) return;
    if (OnDataChange) OnDataChange();
    // Cleared after the callback, so a Modified() the control calls while its text is being set
    // does not count as a pending change.
    m_modified = false;
}

void TFieldDataLink::UpdateState() {
    const TDataSet* ds = DataSet();
    const bool editing = Active() && (ds->State() == dsEdit || ds->State() == dsInsert) && CanModify();
    if (editing == m_editing) return;
    // Stored before the callback, so the handler reads the new Editing() and a nested call returns
    // early.
    m_editing = editing;
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::DataEvent(TDataEvent event, qintptr info) {
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!m_updating) RecordChanged(reinterpret_cast<const TField*>(info));
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        UpdateState();
        RecordChanged(nullptr);
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deUpdateState:
        UpdateState();
        break;
    default:
        break;
    }
}

bool RefuseTypedKey(const TField* field, const QKeyEvent* event) {
    if (!field || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    const QString text = event->text();
    const bool refused = std::any_of(text.begin(), text.end(), [field](QChar c) {
        return c.category() != QChar::Other_Control && !field->IsValidChar(c);
    });
    if (refused) QApplication::beep();
    return refused;
}

void UpdateOnExit(QWidget* control, const std::function<void()>& update, const std::function<void()>& select) {
    try {
        update();
    } catch (...) {
        select();
        QPointer<QWidget> self(control);
        // The focus goes back from the event loop, after the current focus change; the control may
        // be freed, hidden or disabled by then.
        QTimer::singleShot(0, control, [self] {
            if (self && self->isVisible() && self->isEnabled()) self->setFocus();
        });
        throw;
    }
}

} // namespace db
