// Grid and combo box operations: columns by field name, grid sizes and positions, the full-screen view, the
// search field of a title click, and combo boxes, lists and pick lists filled from a query.

#include "general/RyGenelU.h"

#include "data/K_RyRXDBGridTamEkranU.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "general/RyGenelU_Db.h"
#include "platform/db/ADQuery.h"
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPoint>
#include <memory>

using namespace data;

namespace general {

namespace {

// A property that was never set gives an empty list, in which every look-up answers -1.
QStringList ComboValues(const vcl::TComboBox* combo, const char* property) {
    return combo->property(property).toStringList();
}

// Fills the combo boxes with the first field of every row of an open query, the second into `values` once.
void FillCombos(db::TDataSet* ds, const QList<vcl::TComboBox*>& combos, bool blank, rtl::TStrings* values) {
    QStringList items;
    if (values) values->Clear();
    if (blank) {
        items << QStringLiteral(" ");
        if (values) values->Add(QStringLiteral(" "));
    }
    // Reads on from the row the dataset stands on, without going back to the first: rows already
    // passed are left out.
    for (; !ds->Eof(); ds->Next()) {
        items << ds->Fields()[0]->AsString();
        if (values && ds->FieldCount() > 1)
            for (int i = 0; i < combos.size(); ++i)
                values->Add(ds->Fields()[1]->AsString());
    }
    // A null entry in the list is allowed and skipped.
    for (vcl::TComboBox* c : combos)
        if (c) c->SetItems(items);
    // The dataset is closed here, also when it belongs to the caller, as with ComboVeriAktarBase.
    ds->Close();
}

// Shown items from the first field, values from the second (the first again for a one-column query).
void FillValueCombos(db::TDataSet* ds, const QList<vcl::TComboBox*>& combos, bool blank) {
    QStringList items, values;
    // The blank goes into both lists, so that item i and value i keep belonging together.
    if (blank) items << QString(), values << QString();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        items << ds->Fields()[0]->AsString();
        // A row (Ankara, 6) shows "Ankara" with the value "6"; a query of the single column Ankara
        // gives "Ankara" for both.
        values << ds->Fields()[ds->FieldCount() > 1 ? 1 : 0]->AsString();
    }
    for (vcl::TComboBox* c : combos) {
        if (!c) continue;
        // Items and Values are emptied before the new ones go in, so that new items never stand
        // beside the old values, for instance when setting the items triggers a handler.
        c->SetItems({});
        c->setProperty("Values", QStringList());
        c->SetItems(items);
        c->setProperty("Values", values);
    }
}

// Replaces the column's pick list with the first field of every row. The dataset is left open,
// standing at its end; the callers free it.
void FillPickList(db::TDataSet* ds, db::TColumn* column) {
    column->PickList.clear();
    for (ds->First(); !ds->Eof(); ds->Next())
        column->PickList << ds->Fields()[0]->AsString();
}

} // namespace

// The name must match exactly, including case. The first match wins, and null means that there is
// no such column.
db::TColumn* TRyGenelCmp::GriddeAlanBulCol(TRYRXDBGrid* Grid, const QString& FieldName) const {
    for (db::TColumn* c : Grid->Columns())
        if (c->FieldName() == FieldName) return c;
    return nullptr;
}

// The index counts hidden columns too, so it fits Grid->Columns(). With VisibleControl a hidden
// match is passed over: if the field sits only in a hidden column, the answer is -1.
int TRyGenelCmp::GriddeAlanBulIndex(TRYRXDBGrid* Grid, const QString& FieldName, bool VisibleControl) const {
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        db::TColumn* c = Grid->Columns()[i];
        if (c->FieldName() == FieldName && (!VisibleControl || c->Visible())) return i;
    }
    return -1;
}

// Vsb can hide a column, but showing it also needs GetUserColVisible to agree. An unknown field
// name is ignored.
void TRyGenelCmp::GriddeAlanSakla(TRYRXDBGrid* Grid, const QString& Alan, bool Vsb) const {
    if (db::TColumn* c = GriddeAlanBulCol(Grid, Alan)) c->SetVisible(Vsb && Grid->GetUserColVisible(Alan));
}

// The same rule as GriddeAlanSakla, applied to every column whose field is in the list.
void TRyGenelCmp::GriddeAlanSaklaA(TRYRXDBGrid* Grid, const QStringList& Alan, bool Vsb) const {
    for (db::TColumn* c : Grid->Columns())
        if (Alan.contains(c->FieldName())) c->SetVisible(Vsb && Grid->GetUserColVisible(c->FieldName()));
}

void TRyGenelCmp::GriddeAlanSil(TRYRXDBGrid* Grid, const QStringList& Alan) const {
    // Runs from the last column down, because a deletion moves the later ones forward: going up
    // through A, B, C, deleting B at 1 would put C at 1 and the loop would step over it.
    for (int i = Grid->Columns().Count() - 1; i >= 0; --i)
        if (Alan.contains(Grid->Columns()[i]->FieldName())) Grid->Columns().Delete(i);
}

QString TRyGenelCmp::GridCollNameBul(int ACollIndex) const {
    QString out;
    // Letters as in spreadsheet columns, counted from 1 with no digit for zero, hence the n - 1: 1
    // is A, 26 is Z, 27 is AA and 702 is ZZ. For 0 or less the result is empty.
    for (int n = ACollIndex; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

void TRyGenelCmp::GridParentYukseklikAyarla(TRYRXDBGrid* Grid, bool ParentVar, int EkDeger, int MaxHeight) const {
    db::TDataSet* ds = Grid->DataSet();
    if (!ds) return;
    if (qobject_cast<TRyAdQuery*>(ds) || qobject_cast<TRyIBQuery*>(ds)) {
        // The family's queries hold every row once open; the data source is switched off and on as the rows
        // are counted.
        Grid->DataSource()->SetEnabled(false);
        Grid->DataSource()->SetEnabled(true);
    }
    // One row more than the records, and an empty dataset counts as two. With RowsHeight 17, 5
    // records and EkDeger 0, the grid gets 18 * 6 + 15 = 123 pixels.
    const int rows = ds->IsEmpty() ? 2 : ds->RecordCount() + 1;
    // A MaxHeight of 0 or less means no limit.
    auto capped = [MaxHeight](int h) { return MaxHeight > 0 ? std::min(h, MaxHeight) : h; };
    if (ParentVar) {
        QWidget* parent = Grid->parentWidget();
        if (!parent) return;
        // Here the parent is resized and not the grid, so the space above the grid, its Top, is
        // added.
        parent->resize(parent->width(), capped((Grid->RowsHeight() + 1) * rows + Grid->Top() + EkDeger + 15));
    } else {
        Grid->SetHeight(capped((Grid->RowsHeight() + 1) * rows + EkDeger + 15));
    }
}

QPoint TRyGenelCmp::GridXY(db::TDBGrid* Grid, bool ScreenPosition) const {
    const QModelIndex current = Grid->currentIndex();
    QRect cell = current.isValid() ? Grid->visualRect(current) : QRect();
    // visualRect counts from the viewport; this shift turns it into the grid's own coordinates.
    // Without a current cell the rectangle starts at 0, 0, so the point ends up near the
    // viewport's corner.
    cell.translate(Grid->viewport()->pos());
    // Just below the cell: with its corner at 40, 60 and RowsHeight 17 the point is 42, 79.
    const QPoint p(cell.left() + 2, cell.top() + Grid->RowsHeight() + 2);
    if (ScreenPosition) return Grid->mapToGlobal(p);
    // Adding the grid's position gives coordinates of the grid's parent.
    return p + QPoint(Grid->Left(), Grid->Top());
}

void TRyGenelCmp::GridPickListAutoPopup(vcl::TForm* Form) const {
    QWidget* active = Form ? Form->focusWidget() : nullptr;
    if (!active) return;
    // F2 asks the focused control to open its editor. sendEvent delivers at once, so the focus may
    // already have moved when it is read below.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(active, &f2);
    // The editor that the key opened has the focus now: Alt+Down opens its list.
    QWidget* editor = QApplication::focusWidget() ? QApplication::focusWidget() : active;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(editor, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(editor, &up);
}

void TRyGenelCmp::GridTamEkran(TRYRXDBGrid* Grid) {
    // Made without an owner: the unique_ptr alone frees the form, once ShowModal has returned or
    // an exception passes.
    std::unique_ptr<TK_RyRXDBGridTamEkranF> form(new TK_RyRXDBGridTamEkranF(nullptr));
    form->SetGrid(Grid, this);
    ControlDilYukle(form.get());
    form->ShowModal();
}

void TRyGenelCmp::GridTitleClick(db::TDataSet* DataSet, vcl::TComboBox* Combo, db::TField* Field,
                                 vcl::TAction* Filtrele) const {
    if (!Combo || !Field) return;
    // FieldList runs parallel to the items of the combo box: the position of a field's origin in
    // it is the item to select.
    const QStringList list = ComboValues(Combo, "FieldList");
    const int old = Combo->ItemIndex();
    const QString origin = GetOrigin(QString(Field->Origin()).remove(QLatin1Char('"')));
    int index = list.indexOf(origin);
    Combo->SetItemIndex(index);
    // A field without an origin can match an empty first entry of FieldList. If its name ends in
    // _C, the field of the same name without the suffix is tried instead: ADI_C looks for ADI.
    if (Combo->ItemIndex() == 0 && origin.isEmpty() && Field->FieldName().endsWith(QLatin1String("_C")) && DataSet) {
        if (db::TField* plain = DataSet->FindField(Field->FieldName().chopped(2))) {
            index = list.indexOf(QString(plain->Origin()).remove(QLatin1Char('"')));
            Combo->SetItemIndex(index);
        }
    }
    // The action runs only when the selection has really moved, so a second click on the same
    // title does not filter again. It gets the combo box as its sender.
    if (list.contains(origin) && Filtrele && Filtrele->OnExecute && Combo->ItemIndex() != old)
        Filtrele->OnExecute(Combo);
}

// Works on the caller's own dataset, which must be open and is closed on return.
void TRyGenelCmp::ComboVeriAktarBase(db::TDataSet* Ds, const QList<vcl::TComboBox*>& Combo, bool BosSatir,
                                     rtl::TStrings* Values) const {
    FillCombos(Ds, Combo, BosSatir, Values);
}

void TRyGenelCmp::ComboVeriAktar(db::TADConnection* Connection, const QString& SqlStr,
                                 const QList<vcl::TComboBox*>& Combo, bool BosSatir, rtl::TStrings* Values) {
    std::unique_ptr<db::TADQuery> q(QueryCreate(Connection, SqlStr, true, this));
    FillCombos(q.get(), Combo, BosSatir, Values);
}

void TRyGenelCmp::ComboVeriAktarIB(db::TIBDatabase* Connection, const QString& SqlStr,
                                   const QList<vcl::TComboBox*>& Combo, bool BosSatir, rtl::TStrings* Values) {
    std::unique_ptr<db::TADQuery> q(QueryCreateIB(Connection, SqlStr, true));
    FillCombos(q.get(), Combo, BosSatir, Values);
}

// Stores the values in each combo box's Values property, where ComboVeriAktar puts them in a list
// of the caller.
void TRyGenelCmp::ComboVeriAktarB(db::TADConnection* Connection, const QString& SqlStr,
                                  const QList<vcl::TComboBox*>& Combo) {
    std::unique_ptr<db::TADQuery> q(QueryCreate(Connection, SqlStr, true, this));
    FillValueCombos(q.get(), Combo, false);
}

void TRyGenelCmp::ComboVeriAktarC(vcl::TComponent* Connection, const QString& SqlStr,
                                  const QList<vcl::TComboBox*>& Combo, bool BosSatir) {
    std::unique_ptr<db::TADQuery> q(OpenReadQuery(*this, Connection, SqlStr));
    FillValueCombos(q.get(), Combo, BosSatir);
}

void TRyGenelCmp::PickListVeriAktar(db::TADConnection* Connection, const QString& SQLStr, db::TColumn* Column) {
    std::unique_ptr<db::TADQuery> q(QueryCreate(Connection, SQLStr, true, this));
    FillPickList(q.get(), Column);
}

void TRyGenelCmp::PickListVeriAktarIB(db::TIBDatabase* Connection, const QString& SQLStr, db::TColumn* Column) {
    std::unique_ptr<db::TADQuery> q(QueryCreateIB(Connection, SQLStr, true));
    FillPickList(q.get(), Column);
}

void TRyGenelCmp::PersonelComboYukle(const QList<vcl::TComboBox*>& Combo) const {
    for (vcl::TComboBox* c : Combo) {
        if (!c) continue;
        // Without a server user list the combo box still gets the entries added below.
        QStringList items = Server_UserList ? Server_UserList->ToQStringList() : QStringList();
        // A skinned combo box starts with a blank.
        if (qobject_cast<vcl::TsComboBox*>(c)) items.prepend(QStringLiteral(" "));
        if (!DBUserName.trimmed().isEmpty()) {
            // The database user goes second: A, B becomes A, user, B, and behind a skinned box's
            // blank it is the first name. With fewer than two items it is appended.
            if (items.size() >= 2)
                items.insert(1, DBUserName);
            else
                items << DBUserName;
        }
        c->SetItems(items);
    }
}

void TRyGenelCmp::ComboBoxAutoDropDownWidht(QObject* Sender) const {
    auto* combo = qobject_cast<vcl::TComboBox*>(Sender);
    if (!combo) return;
    QWidget* form = combo->window();
    const QFontMetrics fm(form ? form->font() : combo->font());
    int width = 0;
    for (const QString& item : combo->Items())
        if (fm.horizontalAdvance(item) > width) width = fm.horizontalAdvance(item) + 40;
    // 0 leaves the list as wide as the combo box.
    combo->view()->setMinimumWidth(width);
}

void TRyGenelCmp::JvCalcHassAyarla(const QList<QObject*>& JvCalc, const QString& DisplayFormat,
                                   int DecimalPlaces) const {
    for (QObject* e : JvCalc) {
        // Objects of another class, and null entries, are skipped, so a mixed list may be passed.
        auto* calc = qobject_cast<vcl::TJvCalcEdit*>(e);
        if (!calc) continue;
        calc->SetDecimalPlaces(DecimalPlaces);
        calc->SetDisplayFormat(DisplayFormat);
    }
}

} // namespace general
