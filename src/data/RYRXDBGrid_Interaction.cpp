// The grid towards the user and its host: sorting through the host's sort controls, the grid's own keys,
// fitting column widths, the double click on memo and blob cells, and the condition over the marked rows.

#include "data/RYRXDBGrid.h"

#include "data/RyAdQuery_Dialect.h"
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <array>

namespace data {

using db::TField;
using db::TFieldType;

namespace {

// The sort controls are reached through dynamic properties, so the combo may be of any class that
// has FieldList and ItemIndex. FieldList holds field origins in the order of the combo's entries;
// no combo gives an empty list, in which no origin is ever found.
QStringList SortFieldList(QObject* combo) {
    return combo ? combo->property("FieldList").toStringList() : QStringList();
}

// Position in FieldList of the chosen sort field; -1 without a combo, which LinkActive treats as
// no choice.
int ComboIndex(QObject* combo) {
    return combo ? combo->property("ItemIndex").toInt() : -1;
}

bool IsNumber(const TField* f) {
    return dynamic_cast<const db::TNumericField*>(f) != nullptr;
}

// The field's value as an SQL literal of its type; empty for a null value.
QString FieldLiteral(const TField* f) {
    // SetSelectedFilterCode takes the empty string as the sign to leave the row out of its list.
    if (f->IsNull()) return QString();
    const TFieldType t = f->DataType();
    // Whole numbers go through AsLargeInt before the general numeric branch: a double holds them
    // exactly only up to 2^53, so 9007199254740993 would come out as another key.
    if (dynamic_cast<const db::TIntegerField*>(f) || dynamic_cast<const db::TLargeintField*>(f))
        return QString::number(f->AsLargeInt());
    if (IsNumber(f)) return DialectNumberLiteral(f->AsFloat());
    if (t == TFieldType::ftDate || t == TFieldType::ftDateTime || t == TFieldType::ftTimeStamp ||
        t == TFieldType::ftTime)
        return rtl::QuotedStr(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), f->AsDateTime()));
    return DialectLiteral(f->AsString());
}

} // namespace

// The sorter holds its links weakly, so a control freed by the host reads as null here and title
// clicks fall back to the framework's handling. TitleClick and LinkActive use the links and the
// data set unchecked after this test.
bool TRYRXDBGrid::IsSorterReady() const {
    return FRy_Sorter && FRy_Sorter->FilterAction() && FRy_Sorter->SortCombo() && FRy_Sorter->DescCheck() && DataSet();
}

void TRYRXDBGrid::TitleClick(int ACol, TField* AField) {
    if (!IsSorterReady()) {
        TDBGrid::TitleClick(ACol, AField);
        return;
    }
    TField* f = AField ? DataSet()->FindField(AField->FieldName()) : nullptr;
    const QStringList list = SortFieldList(FRy_Sorter->SortCombo());
    // With the sorter ready, a click on a column whose origin is not in the combo's list does
    // nothing at all; the base handling is skipped too.
    if (!f || !list.contains(f->Origin())) return;
    TDBGrid::TitleClick(ACol, AField);
    // The sort marker: the same field turns round, another starts ascending.
    if (SortedField() == f->FieldName())
        SetSortMarker(SortMarker() == db::smUp ? db::smDown : db::smUp);
    else {
        SetSortedField(f->FieldName());
        SetSortMarker(db::smUp);
    }
    // The combo and the box must be set before the action runs, so that its handler finds the new
    // order in them. A first click on the second listed field gives ItemIndex 1 with the box
    // cleared; a second click on it checks the box.
    FRy_Sorter->SortCombo()->setProperty("ItemIndex", int(list.indexOf(f->Origin())));
    if (auto* box = qobject_cast<QAbstractButton*>(FRy_Sorter->DescCheck()))
        box->setChecked(SortMarker() == db::smDown);
    if (auto* action = qobject_cast<vcl::TAction*>(FRy_Sorter->FilterAction()); action && action->OnExecute)
        action->OnExecute(action);
    Invalidate();
}

// The reverse of TitleClick: when the data set opens, the marker is taken from the host's combo
// and box, on the first field with the chosen origin. An index outside the list leaves the marker
// as it is.
void TRYRXDBGrid::LinkActive(bool Value) {
    TDBGrid::LinkActive(Value);
    if (!Value || !IsSorterReady()) return;
    const int index = ComboIndex(FRy_Sorter->SortCombo());
    const QStringList list = SortFieldList(FRy_Sorter->SortCombo());
    if (index < 0 || index >= list.size()) return;
    for (TField* f : DataSet()->Fields()) {
        if (f->Origin() != list[index]) continue;
        SetSortedField(f->FieldName());
        auto* box = qobject_cast<QAbstractButton*>(FRy_Sorter->DescCheck());
        SetSortMarker(box && box->isChecked() ? db::smDown : db::smUp);
        break;
    }
}

bool TRYRXDBGrid::InteractionKey(QKeyEvent* event) {
    db::TDataSet* ds = DataSet();
    // The keypad bit is masked out so that keypad keys can equal ControlModifier or NoModifier
    // below; without this the keypad's Enter would miss the custom order. The bit is kept apart
    // for the width keys, which work from the keypad only.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    TField* field = SelectedField();
    // The in-place editors get the key first, so one that takes Enter keeps it from moving the
    // selection.
    if (!ReadOnly() && field && FEditors && FEditors->KeyDown(event)) return true;
    if (event->key() == Qt::Key_C && mods == Qt::ControlModifier && ds && ds->Active() && field) {
        const QString text = field->DisplayText();
        if (!text.trimmed().isEmpty()) QApplication::clipboard()->setText(text);
        return false; // the key goes on
    }
    // Ctrl with keypad minus sets the selected column to 50, with plus it fits all columns; only
    // in a read-only grid whose data set is not being edited or inserted into.
    if (mods == Qt::ControlModifier && keypad && (event->key() == Qt::Key_Minus || event->key() == Qt::Key_Plus) &&
        ReadOnly() && ds && ds->Active() && field && ds->State() != db::dsEdit && ds->State() != db::dsInsert) {
        if (event->key() == Qt::Key_Minus) {
            if (db::TColumn* c = SelectedColumn()) c->SetWidth(50);
        } else {
            AutoFitColumns();
        }
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier &&
        GetIsCustomTabOrder()) {
        MoveToNextTabField();
        return true;
    }
    return false;
}

void TRYRXDBGrid::AutoFitColumns() {
    db::TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    // Keeps the linked controls from following the cursor through the scan; restore() must run on
    // both ways out, or they would stay disabled.
    ds->DisableControls();
    const db::TBookmark bm = ds->GetBookmark();
    std::vector<int> widest(size_t(Columns().Count()), 0);
    auto restore = [&] {
        if (ds->BookmarkValid(bm)) ds->GotoBookmark(bm);
        ds->EnableControls();
    };
    try {
        const int recNo = ds->RecNo();
        // Record 30 starts the scan at 1 and reads up to record 100; record 200 starts it at 150
        // and reads up to 249.
        ds->SetRecNo(recNo <= 50 ? 1 : recNo - 50);
        for (int n = 0; n < 100 && !ds->Eof(); ++n) {
            for (int i = 0; i < Columns().Count(); ++i) {
                db::TColumn* c = Columns()[i];
                TField* f = c->Field();
                if (!f) continue;
                const int text = QFontMetrics(c->Font().Font).horizontalAdvance(f->DisplayText());
                // The title competes with the texts, with 5 added: a text of 80 and a title of 60
                // give max(80, 65), and the final 3 make the column 83 wide.
                const int title = QFontMetrics(c->Title().Font().Font).horizontalAdvance(c->Title().Caption()) + 5;
                widest[size_t(i)] = std::max({widest[size_t(i)], text, title});
            }
            ds->Next();
        }
        for (int i = 0; i < Columns().Count(); ++i)
            if (Columns()[i]->Field()) Columns()[i]->SetWidth(widest[size_t(i)] + 3);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// Falls back to a plain Tab when the current field is not in the order list, is its last entry, or
// is followed by a field without a visible column.
void TRYRXDBGrid::MoveToNextTabField() {
    TField* field = SelectedField();
    bool moved = false;
    if (field) {
        const rtl::TStringList& order = Ry_CustTabOrderList();
        const int at = order.IndexOf(field->FieldName());
        if (at >= 0 && at + 1 < order.Count()) {
            const QString next = order[at + 1];
            for (int i = 0; i < Columns().Count(); ++i)
                if (Columns()[i]->Visible() && Columns()[i]->FieldName() == next) {
                    SetSelectedIndex(i);
                    moved = true;
                    break;
                }
        }
    }
    if (!moved) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // The base handler is called directly, so the made-up Tab does not pass through this
        // class's own key handling.
        TDBGrid::keyPressEvent(&tab);
    }
}

bool TRYRXDBGrid::EditorKeyPress(QKeyEvent* event) {
    return !ReadOnly() && SelectedField() && FEditors && FEditors->KeyDown(event);
}

bool TRYRXDBGrid::CanEditCell(TField* Field) {
    if (FEditors) FEditors->EditingField(Field);
    return TDBGrid::CanEditCell(Field);
}

void TRYRXDBGrid::ColExit() {
    if (FEditors) FEditors->ColumnLeft();
    TDBGrid::ColExit();
}

void TRYRXDBGrid::DoExit() {
    if (FEditors) FEditors->UnhookFloatField();
}

void TRYRXDBGrid::focusOutEvent(QFocusEvent* event) {
    TDBGrid::focusOutEvent(event);
    // An editor of this grid (they all lie inside it) taking the focus is no leaving.
    QWidget* now = QApplication::focusWidget();
    // With no focus widget at all, as when another application becomes active, the editors hide as
    // well.
    if (FEditors && !(now && isAncestorOf(now))) FEditors->ColumnLeft();
}

void TRYRXDBGrid::DrawColumnCell(QPainter* Canvas, const QRect& Rect, int DataCol, db::TColumn* Column,
                                 db::TGridDrawState State) {
    // The cell is painted first, since the editors are told of it only afterwards and only for the
    // focused cell of an editable grid.
    TDBGrid::DrawColumnCell(Canvas, Rect, DataCol, Column, State);
    if (FEditors && !ReadOnly() && (Options() & db::dgEditing) && (State & db::gdFocused))
        FEditors->CellDrawn(Rect, Column, State);
}

void TRYRXDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    TField* f = SelectedField();
    if (!f || !f->IsBlob()) {
        TDBGrid::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    const QString text = f->AsString();
    // Text holding an html tag in either letter case is written to a file in the Temp folder and
    // opened from there; other blobs go to the memo panel.
    if (text.toLower().contains(QLatin1String("<html>"))) {
        const QString temp = GridGenelFolder(RyGenel1(), TGridFolder::Temp);
        if (temp.isEmpty()) return;
        const QString file = temp + QStringLiteral("TempHtmlFile.html");
        QFile::remove(file);
        QString reason;
        if (rtl::TrySaveBytesToFile(file, text.toUtf8(), &reason))
            GridGenelOpen(RyGenel1(), file);
        else
            GridGenelNotWritten(RyGenel1(), file, reason);
        return;
    }
    if (Services().ShowMemoPanel) Services().ShowMemoPanel(this, f);
}

// Returns what the last SetSelectedFilterCode built; rows marked since then do not count until it
// is called again.
QString TRYRXDBGrid::GetSelectedFilterCode(const QString& FilterGroup) const {
    if (!DataSet() || FilterGroup != FFilterGroup || FFieldOrigin.trimmed().isEmpty()) return QString();
    return LastFilterCode;
}

void TRYRXDBGrid::SetSelectedFilterCode() {
    // Cleared first, so that each early return below leaves no condition from an earlier
    // selection.
    LastFilterCode.clear();
    db::TDataSet* ds = DataSet();
    if (!ds || SelectedRows().Count() == 0) return;
    TField* field = nullptr;
    for (TField* f : ds->Fields())
        if (f->Origin() == FFieldOrigin) {
            field = f;
            break;
        }
    if (!field) return;
    // The -1 that keeps the list from being empty is quoted for a field that is no number: the server would
    // otherwise compare every text with a number and fail.
    QStringList values{IsNumber(field) ? QStringLiteral("-1") : QStringLiteral("'-1'")};
    for (int i = 0; i < SelectedRows().Count(); ++i) {
        const db::TBookmark bm = SelectedRows().Items(i);
        // A marked row whose bookmark no longer holds is passed over.
        if (!ds->BookmarkValid(bm)) continue;
        ds->GotoBookmark(bm);
        const QString literal = FieldLiteral(field);
        if (!literal.isEmpty()) values << literal;
    }
    // Starts with AND so that it can follow an existing condition. Origin S.ID with marked rows 12
    // and 15 gives " AND S.ID IN (-1,12,15)"; if all marked values are null, only the -1 remains.
    LastFilterCode = QStringLiteral(" AND %1 IN (%2)").arg(FFieldOrigin, values.join(QLatin1Char(',')));
}

} // namespace data
