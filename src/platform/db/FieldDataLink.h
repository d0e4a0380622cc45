#pragma once
// The link of a data-aware control to one field of a data source's data set: it tells the control when to show
// the field again, when editing starts or ends and when to hand its value over.

#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"

#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

namespace db {

class TFieldDataLink : public TDataLink {
public:
    // `control`, when given, is told (Notification) when the source is freed; it passes that on to Removed.
    explicit TFieldDataLink(vcl::TComponent* control = nullptr) : m_control(control) {}

    // Shows the field of the new source at once.
    void SetDataSource(TDataSource* source);
    // Drops the source when it is the component being freed.
    void Removed(const vcl::TComponent* component);
    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);
    // The field named, while the data set is open; null otherwise.
    TField* Field() const;
    // A source with an open data set.
    bool Active() const;
    // The data set is in edit or insert mode and the field can be changed.
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    // Not read-only, with a field that is not read-only in an open data set that can be changed.
    bool CanModify() const;
    // CanModify, with the data set being edited or a data source that may put it into edit mode (AutoEdit).
    bool CanEdit() const;
    bool IsModified() const { return m_modified; }

    // Puts the data set into edit mode through the source (so its AutoEdit counts) when the field can be changed;
    // answers Editing.
    bool Edit();
    // The control's value changed: the next UpdateRecord hands it over.
    void Modified();
    // Shows the field again, dropping the control's change.
    void Reset();
    // Hands a changed value over now (OnUpdateData); the data set asks for it before it posts.
    void UpdateRecord();

    void DataEvent(TDataEvent event, qintptr info) override;

    // Show the field's value.
    std::function<void()> OnDataChange;
    // Editing changed.
    std::function<void()> OnEditingChange;
    // Write the control's value into the field.
    std::function<void()> OnUpdateData;

private:
    void RecordChanged(const TField* field);
    void UpdateState();

    vcl::TComponent* m_control;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_editing = false;
    bool m_modified = false;
    bool m_updating = false;
};

// A key typed into a data-aware control whose character the field cannot hold (TField::IsValidChar): the
// framework's controls drop such a key with a beep. Control characters always pass, and every key
// passes where there is no field.
bool RefuseTypedKey(const TField* field, const QKeyEvent* event);

// A data-aware control left through the exit message hands its pending value over (`update`); when that fails
// the control's text is selected (`select`), the control takes the focus back and the error goes on.
void UpdateOnExit(QWidget* control, const std::function<void()>& update, const std::function<void()>& select);

} // namespace db
