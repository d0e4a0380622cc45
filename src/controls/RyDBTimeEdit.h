#pragma once
// TRyDBTimeEdit: the time edit bound to a time or date-and-time field; editing the time keeps the date the
// field holds.

#include "controls/RyEdit.h"
#include "platform/db/FieldDataLink.h"

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("platform/db/DataSource.h")

namespace db {
class TDataSource;
}

namespace controls {

class TRyDBTimeEdit : public TRyTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(QObject* DataSource READ DataSourceObject)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    // Read-only until the data set is being edited.
    explicit TRyDBTimeEdit(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyDBTimeEdit() override;

    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& value) { FDataLink.SetFieldName(value); }
    db::TDataSource* DataSource() const { return FDataLink.DataSource(); }
    Q_INVOKABLE void SetDataSource(db::TDataSource* value) { FDataLink.SetDataSource(value); }
    // The link's read-only flag (the edit itself is read-only whenever the link is not editing).
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool value) { FDataLink.SetReadOnly(value); }
    db::TFieldDataLink& DataLink() { return FDataLink; }

protected:
    // Repairs the text and hands it to the field; when that fails the text is selected, the edit takes the
    // focus back and the error goes on.
    void LeaveEdit() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;

private:
    void DataChange();
    void UpdateData();
    QObject* DataSourceObject() const;

    db::TFieldDataLink FDataLink{this};
};

} // namespace controls
