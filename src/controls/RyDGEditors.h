#pragma once
// The data grid's in-place editors: real controls laid over the focused cell (a date editor with a calendar, a
// time editor, a check box for the fields of BoolControlsList, a drop-down list for the fields of
// Ry_ComboList), and arithmetic typed into float cells, evaluated by the general component.

#include "controls/RyDBComboBox.h"
#include "controls/RyDBTimeEdit.h"
#include "controls/RyEdit.h"
#include "data/RYRXDBGrid.h"
#include "platform/db/FieldDataLink.h"
#include "platform/vcl/StdCtrls.h"

#include <QPointer>
#include <memory>

namespace general {
class TRyGenelCmp;
}

namespace controls {

// The date editor: a typed date goes to the field when the editor is left (or with Enter, Tab and the arrows). A
// text that is no date is refused with a message and nothing is stored; where the field cannot be edited (a read-only
// field or data set, or a data source that does not start editing) nothing can be typed. A part of its grid:
// scripts cannot free it.
class TRyDGDateEdit : public TRyDateEdit {
    Q_OBJECT
    Q_CLASSINFO("PartOfOwner", "true")
public:
    explicit TRyDGDateEdit(data::TRYRXDBGrid* grid);
    ~TRyDGDateEdit() override;
    QString DataField() const { return FDataLink.FieldName(); }
    void Bind(db::TDataSource* source, const QString& field);
    void Unbind() { Bind(nullptr, QString()); }
    db::TFieldDataLink& DataLink() { return FDataLink; }
    // Hands a typed date to the field, putting the record into edit mode through the data source (a blank editor
    // clears the field); false, with the message shown, when the text is no date.
    bool StoreDate();
    // Typing starts over: the whole text is replaced.
    void BeginTyping();
    // The exit message (in place of the edit's own): the typed date goes to the field; a text that is no date is
    // refused with the message and the field's value is shown again.
    void DoExit() override;
    data::TRYRXDBGrid* FDBGrid;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    void DataChange();
    db::TFieldDataLink FDataLink{this};
    // A refusal is being shown: the focus it takes away is no leaving.
    bool FRefusing = false;
};

// The time editor, a part of its grid: scripts cannot free it.
class TRyDGTimeEdit : public TRyDBTimeEdit {
    Q_OBJECT
    Q_CLASSINFO("PartOfOwner", "true")
public:
    explicit TRyDGTimeEdit(data::TRYRXDBGrid* grid);
    data::TRYRXDBGrid* FDBGrid;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The check box over a flag field: a click stores ValueChecked or ValueUnchecked, only where the record can be put
// into edit mode through the data source.
class TRyDGCheckBox : public vcl::TCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption2 READ Caption2 WRITE SetCaption2)
public:
    TRyDGCheckBox(vcl::TComponent* AOwner, data::TRYRXDBGrid* DBGrid);
    ~TRyDGCheckBox() override;
    QString DataField() const { return FDataLink.FieldName(); }
    void Bind(db::TDataSource* source, const QString& field);
    void Unbind() { Bind(nullptr, QString()); }
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    // "checked;unchecked": the caption of each state.
    QString Caption2() const { return FCaption2; }
    void SetCaption2(const QString& value);
    data::TRYRXDBGrid* FDBGrid;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    void DataChange();
    db::TFieldDataLink FDataLink{this};
    QString FCaption2;
};

// The combo box over a field's value list, a part of its grid: scripts cannot free it.
class TRyDGComboBox : public TRyDBComboBox {
    Q_OBJECT
    Q_CLASSINFO("PartOfOwner", "true")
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
    void UnhookFloatField() override;
    // The first editor bound to the selected field that can take the focus; null when none.
    QWidget* BoundEditor() const;

    TRyDGDateEdit* DateEdit() const { return FDate; }
    TRyDGTimeEdit* TimeEdit() const { return FTime; }
    // The check box belongs to the grid's owner, which may free it before the grid: null then.
    TRyDGCheckBox* CheckBox() const override { return FCheck; }
    TRyDGComboBox* ComboBox() const { return FCombo; }
    db::TField* OldFloatField() const { return FOldFloatField; }

private:
    void HideAll();
    // The focus left the grid for another control of its window: the float field is let go.
    void FocusMoved(QWidget* Old, QWidget* Now);
    data::TRYRXDBGrid* FGrid;
    QPointer<TRyDGDateEdit> FDate;
    QPointer<TRyDGTimeEdit> FTime;
    QPointer<TRyDGCheckBox> FCheck;
    QPointer<TRyDGComboBox> FCombo;
    QPointer<db::TField> FOldFloatField;
    // Shared by the editors and the handler they put into the float field: the field's handler and characters from
    // before, and the editors while they hold the field. Another grid's handler put in front of ours keeps it, so
    // that ours then only passes on to the field's own.
    struct TFloatLink {
        TRyGridEditors* Editors;
        db::TFieldSetTextEvent FOldFloatSetText;
        db::TFieldChars FOldFloatFieldValidChars;
    };
    struct TFloatSetText;
    std::shared_ptr<TFloatLink> FFloatLink;
};

// Hands the grid its editors, dialogs, menu and the progress bar of its exports (once per process).
void RegisterGridParts();
// The kit's progress bar over the status bar while a grid export runs (RegisterGridParts installs it).
void InstallGridExportProgress();

} // namespace controls
