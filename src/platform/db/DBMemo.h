#pragma once
// The data-aware memo: shows a text or memo field of its data source and hands the typed text over when it is left
// or the record is posted. Typing puts the record into edit mode through the data source; where the record cannot
// be edited (a read-only field or data set, or a data source that does not start editing) the memo takes no typing.

#include "platform/db/FieldDataLink.h"
#include "platform/vcl/StdCtrls.h"

namespace db {

class TDBMemo : public vcl::TMemo {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(QObject* DataSource READ DataSourceObject)
public:
    explicit TDBMemo(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TDBMemo() override;

    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& value) { FDataLink.SetFieldName(value); }
    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* value) { FDataLink.SetDataSource(value); }
    TFieldDataLink& DataLink() { return FDataLink; }

    // Hands a changed text to the field now, putting the record into edit mode through the data source; false
    // when the record could not be edited (the text is shown from the field again).
    bool UpdateRecord();
    // The exit message: the typed text goes to the field, then OnExit runs.
    void DoExit() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    void DataChange();
    void UpdateData();
    void UpdateReadOnly();
    QObject* DataSourceObject() const;
    TFieldDataLink FDataLink{this};
    bool FShowing = false;
};

} // namespace db

// The skinned twin is the same class.
using TsDBMemo = db::TDBMemo;
