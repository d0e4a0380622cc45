#pragma once
// The data grid's in-place editors: real controls laid over the focused cell (a date editor with a calendar, a
// time editor, a check box for the fields of BoolControlsList, a drop-down list for the fields of
// Ry_ComboList), and arithmetic typed into float cells, evaluated by the general component.

#include "controls/RyDBComboBox.h"
#include "controls/RyDBTimeEdit.h"
#include "data/RYRXDBGrid.h"
#include "platform/vcl/StdCtrls.h"

#include <QDateEdit>
#include <QPointer>

namespace controls {

// The date editor: the typed date goes to the field when the editor is left.
class TRyDGDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TRyDGDateEdit(data::TRYRXDBGrid* grid);
    QString DataField() const { return FDataField; }
    void Bind(db::TDataSource* source, const QString& field);
    void Unbind() { Bind(nullptr, QString()); }
    // Writes the date to the field while the data set is being edited (0 clears it); false when the field
    // refused it.
    bool StoreDate();
    // Typing starts over at the day.
    void BeginTyping();
    data::TRYRXDBGrid* FDBGrid;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    db::TField* Field() const;
    QPointer<db::TDataSource> FSource;
    QString FDataField;
    bool FChanged = false;
    bool FLoading = false;
};

class TRyDGTimeEdit : public TRyDBTimeEdit {
    Q_OBJECT
public:
    explicit TRyDGTimeEdit(data::TRYRXDBGrid* grid);
    data::TRYRXDBGrid* FDBGrid;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TRyDGCheckBox : public vcl::TCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption2 MEMBER Caption2)
public:
    TRyDGCheckBox(vcl::TComponent* AOwner, data::TRYRXDBGrid* DBGrid);
    QString DataField() const { return FDataField; }
    void Bind(db::TDataSource* source, const QString& field);
    void Unbind() { Bind(nullptr, QString()); }
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    // "checked;unchecked": the caption of each state.
    QString Caption2;
    data::TRYRXDBGrid* FDBGrid;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;

private:
    QPointer<db::TDataSource> FSource;
    QString FDataField;
};

class TRyDGComboBox : public TRyDBComboBox {
    Q_OBJECT
public:
    explicit TRyDGComboBox(data::TRYRXDBGrid* grid);
    data::TRYRXDBGrid* FDBGrid;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The four editors of one grid and its hooked float field.
class TRyGridEditors : public QObject, public data::IRyGridEditors {
    Q_OBJECT
public:
    explicit TRyGridEditors(data::TRYRXDBGrid* grid);
    ~TRyGridEditors() override;

    void CellDrawn(const QRect& Rect, db::TColumn* Column, db::TGridDrawState State) override;
    bool KeyDown(QKeyEvent* Event) override;
    void ColumnLeft() override;
    void DataSetClosing() override;
    void EditingField(db::TField* Field) override;

    void FillComboValues(db::TColumn* Column);
    void FloatFieldSetText(db::TField* Sender, const QString& Text);
    void UnhookFloatField();
    // The first editor bound to the selected field that can take the focus; null when none.
    QWidget* BoundEditor() const;

    TRyDGDateEdit* DateEdit() const { return FDate; }
    TRyDGTimeEdit* TimeEdit() const { return FTime; }
    TRyDGCheckBox* CheckBox() const { return FCheck; }
    TRyDGComboBox* ComboBox() const { return FCombo; }
    db::TField* OldFloatField() const { return FOldFloatField; }

private:
    void HideAll();
    data::TRYRXDBGrid* FGrid;
    TRyDGDateEdit* FDate;
    TRyDGTimeEdit* FTime;
    TRyDGCheckBox* FCheck;
    TRyDGComboBox* FCombo;
    QPointer<db::TField> FOldFloatField;
    db::TFieldSetTextEvent FOldFloatSetText;
};

// Hands the grid its editors, dialogs, menu and the progress bar of its exports (once per process).
void RegisterGridParts();
// The kit's progress bar over the status bar while a grid export runs (RegisterGridParts installs it).
void InstallGridExportProgress();

} // namespace controls
