#pragma once
// TRyDBComboBox: a data-aware combo box whose items carry hidden values; with EnableValues the chosen item's
// value is what goes into the field, and a stored value that is not in the list can be drawn in a warning
// colour.

#include "controls/RyParallelValues.h"
#include "platform/db/FieldDataLink.h"
#include "platform/vcl/StdCtrls.h"

#include <QColor>
#include <functional>

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("platform/db/DataSource.h")

namespace db {
class TDataSource;
}

namespace controls {

class TRyDBComboBox : public vcl::TComboBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
    Q_PROPERTY(bool EnableValues READ EnableValues WRITE SetEnableValues)
    Q_PROPERTY(QColor OutItemColor READ OutItemColor WRITE SetOutItemColor)
    Q_PROPERTY(bool OutItemControl READ OutItemControl WRITE SetOutItemControl)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(QObject* DataSource READ DataSourceObject)
public:
    using TOutValueControlEvent = std::function<void(QString& AValue, QColor& AColor)>;

    explicit TRyDBComboBox(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRyDBComboBox() override;

    QString About() const;
    void SetAbout(const QString&) {}
    // Hidden values, index for index with the items; they travel with their items.
    QStringList Values() const { return FValues.Values(); }
    void SetValues(const QStringList& value) { FValues.SetValues(value); }
    bool EnableValues() const { return FEnableValues; }
    // True also makes the box a drop-down list.
    void SetEnableValues(bool value);
    QColor OutItemColor() const { return FOutItemColor; }
    void SetOutItemColor(const QColor& value);
    bool OutItemControl() const { return FOutItemControl; }
    void SetOutItemControl(bool value);
    // Applied only while item-index changes are allowed (redrawing switched on).
    void SetItemIndex(int value);

    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& value) { FDataLink.SetFieldName(value); }
    db::TDataSource* DataSource() const { return FDataLink.DataSource(); }
    Q_INVOKABLE void SetDataSource(db::TDataSource* value) { FDataLink.SetDataSource(value); }
    db::TFieldDataLink& DataLink() { return FDataLink; }

    // An item is chosen and the value last shown is not blank.
    Q_INVOKABLE bool ItemState() const;
    // Shows the field again.
    Q_INVOKABLE void RefreshData();
    // The text that goes into the field: the chosen item's entry of the list in use (Values with EnableValues,
    // else the items) in a drop-down list, otherwise the text.
    Q_INVOKABLE QString ComboText() const;
    // The value last shown and the colour an out-of-list value is drawn in.
    QString FValue;
    QColor FColor;

    TOutValueControlEvent OutValueControl;
    vcl::TNotifyEvent OnDataChange;

    // The exit message: the typed value goes to the field, then OnExit runs; a box without an owner or a data
    // source does nothing.
    void DoExit() override;

    // Opening the list starts editing; data changes wait until it closes.
    void showPopup() override;
    void hidePopup() override;

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The list in use.
    QStringList ListInUse() const;
    void DataChange();
    // Shows a stored value: the item whose entry it is, or the text.
    void Show(const QString& S);
    // Writes the combo text into the field while the data set is being edited.
    void Store();
    void Change();
    void StartEditing();
    QObject* DataSourceObject() const;

    TParallelValues FValues;
    bool FEnableValues = false;
    db::TFieldDataLink FDataLink{this};
    bool FSetChange = true;
    QColor FOutItemColor;
    bool FOutItemControl = false;
    bool FDroppedDown = false;
    bool FStartingEdit = false;
    bool FStoringTyped = false;
};

// The data source of a data-aware control's field link (asked for with CM_GETDATALINK); null when the control
// answers with no link or has no source. The general component asks this of the data-aware controls it handles;
// both names serve the same question.
db::TDataSource* GetControlDataSource(vcl::TControl* Control);
db::TDataSource* GetDBControlDataSource(vcl::TControl* Control);

} // namespace controls
