/*
 * Keeps the rows of a data set in memory by column and runs cursor, editing, filter, sorting and
 * cached updates over them. m_view lists stored row numbers in display order, and m_pos is a
 * position in that view, not a stored row. Edits collect in m_buffer and reach the columns in
 * Post, so Cancel only drops the buffer. To read another row without moving the cursor, methods
 * set m_peekRow for a moment and put it back. Moves first go through CheckBrowseMode, which posts
 * a pending edit, and then tell the data sources through DataEvent.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSet_Internal.h"
#include "platform/db/DataSource.h"

#include "platform/rtl/StrCase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace db {

// Always throws, so callers use it as the end of a failed check and do not return after it. A
// named component is put in front, as in "Orders: Record not found".
void DatabaseError(const QString& message, const vcl::TComponent* component) {
    if (component && !component->Name().isEmpty())
        throw rtl::EDatabaseError(component->Name() + QStringLiteral(": ") + message);
    throw rtl::EDatabaseError(message);
}

// ---- data set ----

TDataSet::TDataSet(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {
    m_fields.m_owner = this;
}

TDataSet::~TDataSet() {
    // The sources outlive this object, so their pointers are cleared by hand; with the list empty,
    // DataEvent reaches nobody from here on.
    for (TDataSource* s : m_sources)
        s->m_dataSet = nullptr;
    m_sources.clear();
    m_state = dsInactive;
    // The data set frees the fields it holds, whoever owns them, the last first; a freed field leaves its owner's
    // list (its siblings are not told when the owner is this data set, which is going too).
    MarkDestroying();
    // The list is copied and emptied before the deletes, and each field loses its data set pointer
    // first, so a field being destroyed does not find its way back to this half-destroyed object.
    const std::vector<TField*> held = m_fields.m_list;
    m_fields.m_list.clear();
    m_fields.Changed();
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        (*it)->m_dataSet = nullptr;
        delete *it;
    }
    Destroying();
}

void TDataSet::CheckActive() const {
    if (m_state == dsInactive) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"), this);
}

void TDataSet::CheckInactive() const {
    if (m_state != dsInactive) DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), this);
}

void TDataSet::SetState(TDataSetState s) {
    if (m_state == s) return;
    m_state = s;
    DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, qintptr info) {
    // Events are dropped, not queued, while controls are disabled; the one deDataSetChange from
    // EnableControls stands in for them.
    if (m_disableCount > 0 || m_sources.empty()) return;
    // Works on a copy, because handling an event may attach or detach a source and so change
    // m_sources during the loop.
    const std::vector<TDataSource*> sources = m_sources;
    for (TDataSource* s : sources)
        s->Send(event, info);
}

void TDataSet::DisableControls() {
    // Calls nest: after two DisableControls only the second EnableControls sends the event.
    ++m_disableCount;
}

void TDataSet::EnableControls() {
    // A surplus call is ignored, so the count cannot go below zero.
    if (m_disableCount == 0) return;
    if (--m_disableCount == 0) DataEvent(deDataSetChange);
}

QStringList TDataSet::FieldNames() const {
    QStringList r;
    for (TField* f : m_fields)
        r << f->FieldName();
    return r;
}

void TDataSet::AddField(TField* f) {
    // Fields get their columns in BindFields during opening, so a field added to an open data set
    // would have none.
    CheckInactive();
    if (f->m_dataSet == this) return;
    f->m_dataSet = this;
    m_fields.m_list.push_back(f);
    m_fields.Changed();
}

void TDataSet::RemoveField(TField* f) {
    auto& v = m_fields.m_list;
    v.erase(std::remove(v.begin(), v.end(), f), v.end());
    m_fields.Changed();
    f->m_dataSet = nullptr;
    // Without a column the field reads as null and SetCellRaw refuses it. The field object itself
    // is not deleted.
    f->m_col = -1;
}

void TDataSet::MoveField(TField* f, int index) {
    auto& v = m_fields.m_list;
    const auto it = std::find(v.begin(), v.end(), f);
    if (it == v.end()) return;
    v.erase(it);
    // The index counts in the list without f: moving A to 1 in A, B, C first leaves B, C and then
    // gives B, A, C. An index past the end puts the field last.
    index = std::clamp(index, 0, int(v.size()));
    v.insert(v.begin() + index, f);
    m_fields.Changed();
    DataEvent(deLayoutChange);
}

// ---- open and close ----

void TDataSet::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        DoBeforeOpen();
        try {
            OpenCursor();
        } catch (...) {
            // Drops whatever a failed opening had already built. m_state is still dsInactive, as
            // it is set only after OpenCursor has succeeded.
            CloseCursor();
            throw;
        }
        m_state = dsBrowse;
        m_pos = m_view.empty() ? -1 : 0;
        // State and cursor are complete before the first event, so handlers see a usable data set.
        // Opening stands on the first row with Bof true; Eof is true as well only when there are
        // no rows.
        m_bof = true;
        m_eof = m_view.empty();
        DataEvent(deUpdateState);
        DataEvent(deDataSetChange);
        DoAfterOpen();
        if (!IsEmpty()) DoAfterScroll();
    } else {
        DoBeforeClose();
        CloseCursor();
        m_state = dsInactive;
        DataEvent(deUpdateState);
        DataEvent(deDataSetChange);
        DoAfterClose();
    }
}

void TDataSet::OpenCursor() {
    ClearRows();
    InternalOpen();
    // Binds only when InternalOpen has left no columns and there are fields or definitions to
    // bind.
    if (m_columns.empty() && (!m_fields.m_list.empty() || !m_fieldDefs.empty())) BindFields();
    // Filter text without a parsed expression is parsed before the view is built; an exception
    // here makes SetActive close the cursor again.
    if (m_filtered && !m_filter.trimmed().isEmpty() && !m_filterExpr) m_filterExpr = ParseFilterExpr(m_filter);
    RebuildView();
}

void TDataSet::CloseCursor() {
    InternalClose();
    ClearRows();
    m_columns.clear();
    m_buffer.clear();
    m_editRow = -1;
    m_calcFieldCount = 0;
    for (TField* f : m_fields.m_list)
        f->m_col = -1;
    // Definitions derived from the persistent fields are dropped, so the next opening derives them
    // from the fields as they are then.
    if (m_defsFromFields) {
        m_defsFromFields = false;
        m_fieldDefs.clear();
    }
    if (m_defaultFields) {
        m_defaultFields = false;
        // Walks a copy, since deleting a field takes it out of the list.
        const std::vector<TField*> made = m_fields.m_list;
        for (TField* f : made)
            delete f;
        m_fieldDefs.clear();
    }
}

// Ties fields to columns. Whichever side is missing is made from the other: definitions from the
// persistent fields, or default fields from the definitions. Columns 0 to n-1 match the
// definitions, and the fields that are not of kind fkData follow: with three definitions, the
// first calculated field gets m_col 3. At the end each definition's column is told how its values
// are to be fetched.
void TDataSet::BindFields() {
    if (m_fieldDefs.empty()) { // definitions from the persistent fields
        m_defsFromFields = true;
        for (TField* f : m_fields.m_list) {
            if (f->FieldKind() != fkData) continue;
            TFieldDef d;
            d.Name = f->FieldName();
            d.DataType = f->DataType();
            d.Size = f->Size();
            d.Scale = f->Scale();
            d.Required = f->Required();
            m_fieldDefs.push_back(d);
        }
    } else if (m_fields.m_list.empty()) { // default fields
        for (const TFieldDef& d : m_fieldDefs) {
            TField* f = TField::Create(TField::ClassForType(d.DataType), this);
            f->SetFieldName(d.Name);
            if (d.Size > 0 && f->Kind() == StorageKind::Text) f->SetSize(d.Size);
            if (f->Kind() == StorageKind::Decimal) {
                f->SetScale(d.Scale);
                f->SetPrecision(d.Precision);
                // On a decimal field Size carries the scale too, so both are set from d.Scale.
                f->SetSize(d.Scale);
            }
            if (!d.Relation.isEmpty() && !d.Origin.isEmpty()) f->SetOrigin(d.Relation + QLatin1Char('.') + d.Origin);
            f->m_dataSet = this;
            m_fields.m_list.push_back(f);
            m_fields.Changed();
        }
        m_defaultFields = true;
    }
    m_columns.assign(m_fieldDefs.size(), ColumnData());
    for (size_t i = 0; i < m_fieldDefs.size(); ++i)
        m_columns[i].kind = storageKindOf(m_fieldDefs[i].DataType);
    for (TField* f : m_fields.m_list) {
        if (f->FieldKind() != fkData) { // calculated fields keep a column of their own
            f->m_col = int(m_columns.size());
            m_columns.push_back(ColumnData());
            m_columns.back().kind = f->Kind();
            if (IsCalculated(f)) ++m_calcFieldCount;
            continue;
        }
        // Names match without regard to case and the first match wins; a data field without a
        // definition stops the opening.
        int col = -1;
        for (size_t i = 0; i < m_fieldDefs.size(); ++i)
            if (rtl::AnsiSameText(m_fieldDefs[i].Name, f->FieldName())) {
                col = int(i);
                break;
            }
        if (col < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()), this);
        const TFieldDef& d = m_fieldDefs[size_t(col)];
        f->m_col = col;
        // The column stores values in the field's kind, not the source's; the switch below picks
        // the conversion where the two differ.
        m_columns[size_t(col)].kind = f->Kind();
        // A persistent decimal field takes the scale of its column, while default fields received
        // it above. The fetch factor that follows is ten to that scale: 100 for scale 2.
        if (f->Kind() == StorageKind::Decimal && storageKindOf(d.DataType) == StorageKind::Decimal && !m_defaultFields)
            f->SetScale(d.Scale);
        // A decimal field over a column of another kind keeps its own scale.
        m_columns[size_t(col)].fetchFactor = std::pow(10.0, f->Scale());
        if (f->Origin().isEmpty() && !d.Relation.isEmpty() && !d.Origin.isEmpty())
            f->SetOrigin(d.Relation + QLatin1Char('.') + d.Origin);
    }
    for (size_t i = 0; i < m_fieldDefs.size(); ++i) {
        ColumnData& c = m_columns[i];
        const TFieldType type = m_fieldDefs[i].DataType;
        const StorageKind source = storageKindOf(type);
        // Marks integer columns whose source type fits into 32 bits.
        c.narrow = c.kind == StorageKind::Int &&
                   (type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftWord ||
                    type == TFieldType::ftAutoInc || type == TFieldType::ftBoolean || type == TFieldType::ftShortint ||
                    type == TFieldType::ftByte);
        switch (c.kind) {
        case StorageKind::Int:
            // Equal kinds are fetched as they are; any other source goes through a double, as with
            // an integer field over a decimal column.
            c.fetch = source == StorageKind::Int ? FetchAs::Int : FetchAs::IntFromDouble;
            break;
        case StorageKind::Decimal:
            c.fetch = source == StorageKind::Decimal ? FetchAs::Decimal : FetchAs::DecimalFromDouble;
            break;
        case StorageKind::Double:
            c.fetch = FetchAs::Double;
            break;
        case StorageKind::Text:
            c.fetch = FetchAs::Text;
            break;
        case StorageKind::Bytes:
            c.fetch = FetchAs::Bytes;
            break;
        }
    }
}

// ---- cells ----

namespace {
// States in which field values are written to m_buffer instead of a stored row.
inline bool buffered(TDataSetState s) {
    return s == dsEdit || s == dsInsert || s == dsSetKey;
}
} // namespace

// In the buffer null is an invalid QVariant, in a column it is a flag. An unbound field, or no
// current row at all, also counts as null.
bool TDataSet::CellIsNull(const TField* f) const {
    if (f->m_col < 0) return true;
    if (ReadsBuffer()) return !m_buffer[size_t(f->m_col)].isValid();
    const int row = CurrentRow();
    return row < 0 || m_columns[size_t(f->m_col)].null[size_t(row)];
}

QVariant TDataSet::CellRaw(const TField* f) const {
    if (f->m_col < 0) return QVariant();
    if (ReadsBuffer()) return m_buffer[size_t(f->m_col)];
    const int row = CurrentRow();
    return row < 0 ? QVariant() : StoredRaw(f->m_col, row);
}

// CellInt, CellDouble and CellString test neither for null nor for an unbound field or a missing
// row, and would index with -1; ask CellIsNull first.
qint64 TDataSet::CellInt(const TField* f) const {
    if (ReadsBuffer()) return m_buffer[size_t(f->m_col)].toLongLong();
    return m_columns[size_t(f->m_col)].Int(size_t(CurrentRow()));
}

double TDataSet::CellDouble(const TField* f) const {
    if (ReadsBuffer()) return m_buffer[size_t(f->m_col)].toDouble();
    return m_columns[size_t(f->m_col)].d[size_t(CurrentRow())];
}

QString TDataSet::CellString(const TField* f) const {
    if (ReadsBuffer()) return m_buffer[size_t(f->m_col)].toString();
    return m_columns[size_t(f->m_col)].Text(size_t(CurrentRow()));
}

// Gives the value from before the change. A record being inserted has none, and for the row in
// edit the stored row is asked, not the buffer. When m_peekRow is set, another row is being read
// and that one counts.
QVariant TDataSet::OldCellRaw(const TField* f) const {
    if (f->m_col < 0) return QVariant();
    if (m_state == dsInsert && m_peekRow < 0) return QVariant();
    const int row = (m_state == dsEdit && m_peekRow < 0) ? m_editRow : CurrentRow();
    return OriginalRaw(f->m_col, row);
}

// Stores one value in the record being edited. The order is fixed: state and read-only checks,
// cutting to size, OnValidate, calculated fields, OnChange, and last the event to the controls.
void TDataSet::SetCellRaw(TField* f, const QVariant& rawIn) {
    // While OnCalcFields runs, only calculated fields take values.
    if (m_calculating ? !IsCalculated(f) : !buffered(m_state))
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), this);
    if (f->m_col < 0) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(f->FieldName()), this);
    // Read-only holds for data fields; calculated fields and values typed as a search key pass.
    if (f->ReadOnly() && m_state != dsSetKey && f->FieldKind() == fkData)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->DisplayName()), this);
    QVariant raw = rawIn;
    // Text that is too long is cut, not refused: with Size 5, "ABCDEFG" becomes "ABCDE". Size 0
    // sets no limit.
    if ((f->DataType() == TFieldType::ftString || f->DataType() == TFieldType::ftWideString) && f->Size() > 0 &&
        raw.isValid() && raw.toString().size() > f->Size())
        raw = raw.toString().left(f->Size());
    // Values set by OnCalcFields go straight to the row being calculated, or to the buffer when
    // m_calcRow is -1, without validation, OnChange or events.
    if (m_calculating) {
        if (m_calcRow >= 0)
            SetStoredRaw(f->m_col, m_calcRow, raw);
        else
            m_buffer[size_t(f->m_col)] = raw;
        return;
    }
    QVariant& cell = m_buffer[size_t(f->m_col)];
    const QVariant old = cell;
    // The new value is in place while OnValidate runs, so the handler can read it through the
    // field; if it throws, the old value comes back.
    cell = raw;
    if (f->OnValidate) {
        try {
            f->OnValidate(f);
        } catch (...) {
            cell = old;
            throw;
        }
    }
    // Runs before OnChange and the event, so both already see calculated values that fit the new
    // one.
    if (f->FieldKind() == fkData && m_state != dsSetKey) CalculateFields(-1);
    if (f->OnChange) f->OnChange(f);
    DataEvent(deFieldChange, reinterpret_cast<qintptr>(f));
}

void TDataSet::FieldChanged(TField* field) {
    DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

// Reads a cell of any view row without moving the cursor. The row in edit is read without a peek,
// so its unsaved buffer values show.
QVariant TDataSet::CellValue(int recIndex, int fieldIndex) const {
    if (recIndex < 0 || recIndex >= m_view.size()) return QVariant();
    const TField* f = m_fields[fieldIndex];
    const int row = m_view[size_t(recIndex)];
    if (m_state == dsEdit && row == m_editRow) return f->Value();
    // The earlier value is kept instead of assuming -1, because this call can come from inside
    // another read.
    const int saved = m_peekRow;
    m_peekRow = row;
    const QVariant v = f->Value();
    m_peekRow = saved;
    return v;
}

QString TDataSet::CellText(int recIndex, int fieldIndex) const {
    if (recIndex < 0 || recIndex >= m_view.size()) return QString();
    const TField* f = m_fields[fieldIndex];
    const int row = m_view[size_t(recIndex)];
    if (m_state == dsEdit && row == m_editRow) return f->DisplayText();
    const int saved = m_peekRow;
    m_peekRow = row;
    QString t;
    // An exception from DisplayText must not leave m_peekRow set, or later reads would stay on
    // this row.
    try {
        t = f->DisplayText();
    } catch (...) {
        m_peekRow = saved;
        throw;
    }
    m_peekRow = saved;
    return t;
}

// Runs fn with the fields, and RecNo through m_peekPos, standing on record recIndex. An index out
// of range runs fn on the current record instead.
void TDataSet::ReadRecord(int recIndex, const std::function<void()>& fn) const {
    if (recIndex < 0 || recIndex >= m_view.size()) {
        fn();
        return;
    }
    const int row = m_view[size_t(recIndex)];
    const int savedRow = m_peekRow, savedPos = m_peekPos;
    // -1 for the row in edit lets the fields read the buffer and not the stored values.
    m_peekRow = (m_state == dsEdit && row == m_editRow) ? -1 : row;
    m_peekPos = recIndex;
    try {
        fn();
    } catch (...) {
        m_peekRow = savedRow;
        m_peekPos = savedPos;
        throw;
    }
    m_peekRow = savedRow;
    m_peekPos = savedPos;
}

int TDataSet::InsertPosition() const {
    // The view position at which the unposted record belongs; -1 when no insert is under way.
    return m_state == dsInsert ? std::clamp(m_insertPos, 0, m_view.size()) : -1;
}

// ---- navigation ----

void TDataSet::MoveTo(int pos, int bofEof) {
    m_pos = pos;
    // Bit 1 of bofEof sets Bof and bit 2 sets Eof; 0 clears both. In an empty view both are true
    // whatever is passed.
    m_bof = (bofEof & 1) || m_view.empty();
    m_eof = (bofEof & 2) || m_view.empty();
}

void TDataSet::First() {
    CheckBrowseMode();
    DoBeforeScroll();
    MoveTo(m_view.empty() ? -1 : 0, 1);
    DataEvent(deDataSetScroll);
    DoAfterScroll();
}

void TDataSet::Last() {
    CheckBrowseMode();
    DoBeforeScroll();
    // In an empty view this gives -1, the same "no row" position that First sets.
    MoveTo(m_view.size() - 1, 2);
    DataEvent(deDataSetScroll);
    DoAfterScroll();
}

void TDataSet::Next() {
    CheckBrowseMode();
    DoBeforeScroll();
    // Arriving on the last row leaves Eof false; only a further Next sets it, so a loop that runs
    // until Eof still handles the last row. From the first of three rows, the third Next sets Eof.
    if (m_pos + 1 < m_view.size()) {
        MoveTo(m_pos + 1, 0);
        DataEvent(deDataSetScroll);
    } else {
        m_eof = true;
    }
    DoAfterScroll();
}

void TDataSet::Prior() {
    CheckBrowseMode();
    DoBeforeScroll();
    if (m_pos > 0) {
        MoveTo(m_pos - 1, 0);
        DataEvent(deDataSetScroll);
    } else {
        // The cursor stays where it is, so no scroll event goes out, though the before and after
        // scroll calls still run.
        m_bof = true;
    }
    DoAfterScroll();
}

// Returns the steps really made. With five rows and m_pos 3, MoveBy(4) is clamped to position 4,
// returns 1 and sets Eof; MoveBy(1) lands on the same row and leaves Eof false.
int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    DoBeforeScroll();
    const int size = m_view.size();
    const int target = std::clamp(m_pos + distance, 0, std::max(size - 1, 0));
    // In an empty view m_pos is -1 and the target 0, which would otherwise count as one step.
    const int moved = size == 0 ? 0 : target - m_pos;
    if (moved != 0) {
        MoveTo(target, 0);
        DataEvent(deDataSetScroll);
    }
    if (distance > 0 && moved < distance) m_eof = true;
    if (distance < 0 && moved > distance) m_bof = true;
    DoAfterScroll();
    return moved;
}

// Counts from 1 in view order, so filter and sorting change it. It is -1 for a record being
// inserted and in an empty view.
int TDataSet::RecNo() const {
    if (m_peekPos >= 0) return m_peekPos + 1;
    if (m_state == dsInsert || m_pos < 0) return -1;
    return m_pos + 1;
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    // A number out of range, or that of the current record, is ignored, but a pending edit has
    // been posted by then.
    if (recNo < 1 || recNo > m_view.size() || recNo - 1 == m_pos) return;
    DoBeforeScroll();
    MoveTo(recNo - 1, 0);
    DataEvent(deDataSetScroll);
    DoAfterScroll();
}

void TDataSet::ResolveFields(const QString& names, std::vector<TField*>& out) const {
    out.clear();
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.push_back(FieldByName(n.trimmed()));
}

// Tests one stored row by pointing m_peekRow at it. A null or missing wanted value matches only a
// null field, so two key fields with a single value look for null in the second.
bool TDataSet::MatchRow(int row, const std::vector<TField*>& fields, const QVariantList& values,
                        TLocateOptions o) const {
    const int saved = m_peekRow;
    m_peekRow = row;
    bool ok = true;
    for (size_t i = 0; ok && i < fields.size(); ++i) {
        const TField* f = fields[i];
        const QVariant& want = i < size_t(values.size()) ? values[int(i)] : QVariant();
        if (!want.isValid() || want.isNull()) {
            ok = f->IsNull();
            continue;
        }
        if (f->IsNull()) {
            ok = false;
            continue;
        }
        // With loPartialKey numbers are compared as text too: 12 finds 123.
        if (f->Kind() == StorageKind::Text || (o & loPartialKey)) {
            const QString have = f->AsString();
            const QString w = want.toString();
            const bool ci = o & loCaseInsensitive;
            if (o & loPartialKey)
                ok = ci ? rtl::AnsiUpperCase(have).startsWith(rtl::AnsiUpperCase(w)) : have.startsWith(w);
            else
                ok = ci ? rtl::AnsiSameText(have, w) : have == w;
        } else {
            // The wanted value is brought into the field's storage form before the comparison; one
            // that cannot be converted is simply no match.
            QVariant wantRaw;
            try {
                wantRaw = f->RawFromValue(want);
            } catch (const rtl::Exception&) {
                ok = false;
                continue;
            }
            ok = f->RawValue() == wantRaw;
        }
    }
    m_peekRow = saved;
    return ok;
}

// Searches from the top of the view, not from the current record, so it finds the first match in
// display order. Rows hidden by the filter are not found, and without a match the cursor stays
// put.
bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    std::vector<TField*> fields;
    ResolveFields(keyFields, fields);
    const QVariantList values =
        keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
    DoBeforeScroll();
    for (int i = 0; i < m_view.size(); ++i) {
        if (MatchRow(m_view[size_t(i)], fields, values, options)) {
            MoveTo(int(i), 0);
            DataEvent(deDataSetScroll);
            DoAfterScroll();
            return true;
        }
    }
    return false;
}

// Searches like Locate, always with exact comparison, and leaves the cursor alone, though a
// pending edit is posted first. One result field gives its value, several give a list, and no
// match gives an invalid QVariant.
QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) {
    CheckBrowseMode();
    std::vector<TField*> fields, results;
    ResolveFields(keyFields, fields);
    ResolveFields(resultFields, results);
    const QVariantList values =
        keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
    for (int i = 0; i < m_view.size(); ++i) {
        const int row = m_view[size_t(i)];
        if (!MatchRow(row, fields, values, 0)) continue;
        const int saved = m_peekRow;
        m_peekRow = row;
        QVariantList out;
        for (TField* f : results)
            out << f->Value();
        m_peekRow = saved;
        return out.size() == 1 ? out.first() : QVariant(out);
    }
    return QVariant();
}

// ---- bookmarks ----

TBookmark TDataSet::GetBookmark() const {
    if (m_state == dsInsert) return 0;
    const int row = CurrentRow();
    // A bookmark is the stored row number plus one, so that 0 can mean "no record": row 4 gives 5.
    // It is independent of the view and so survives sorting and filtering.
    return row < 0 ? 0 : TBookmark(row) + 1;
}

// Gives the view position, or -1 when the number is out of range or the row is not in the view
// now.
int TDataSet::RowOfBookmark(TBookmark bm) const {
    if (bm <= 0 || bm > m_rowCount) return -1;
    return m_view.IndexOf(int(bm - 1));
}

bool TDataSet::BookmarkValid(TBookmark bm) const {
    return RowOfBookmark(bm) >= 0;
}

void TDataSet::GotoBookmark(TBookmark bm) {
    CheckBrowseMode();
    const int pos = RowOfBookmark(bm);
    if (pos < 0) DatabaseError(QStringLiteral("Record not found"), this);
    DoBeforeScroll();
    MoveTo(pos, 0);
    DataEvent(deDataSetScroll);
    DoAfterScroll();
}

int TDataSet::CompareBookmarks(TBookmark a, TBookmark b) const {
    if (a == b) return 0;
    // "No record" sorts before any bookmark; otherwise the positions in the view decide, not the
    // numbers.
    if (a == 0) return -1;
    if (b == 0) return 1;
    const int pa = RowOfBookmark(a), pb = RowOfBookmark(b);
    return pa < pb ? -1 : 1;
}

// ---- editing ----

void TDataSet::CheckBrowseMode() {
    // After this call returns, no edit, insert or key entry is pending. Key entry is just ended,
    // while an edit is posted; if Post throws, the caller's move does not take place and the
    // record stays in edit.
    CheckActive();
    // A control may change the state while handling this event, so m_state is tested only
    // afterwards.
    DataEvent(deCheckBrowseMode);
    if (m_state == dsEdit || m_state == dsInsert) {
        DataEvent(deUpdateRecord);
        Post();
    } else if (m_state == dsSetKey) {
        m_state = dsBrowse;
    }
}

void TDataSet::UpdateRecord() {
    if (!buffered(m_state)) DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), this);
    DataEvent(deUpdateRecord);
}

void TDataSet::Append() {
    CheckBrowseMode();
    if (m_readOnly) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DoBeforeInsert();
    DoBeforeScroll();
    // The new record lives only in the buffer, with every field null; it gets a stored row in
    // Post, and m_editRow stays -1 until then.
    m_buffer.assign(m_columns.size(), QVariant());
    m_editRow = -1;
    m_insertPos = m_view.size();
    m_appending = true;
    m_state = dsInsert;
    m_bof = m_eof = false;
    DataEvent(deUpdateState);
    // Called with the state already dsInsert, since SetCellRaw accepts starting values only in a
    // buffered state.
    DoOnNewRecord();
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Insert() {
    CheckBrowseMode();
    if (m_readOnly) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DoBeforeInsert();
    DoBeforeScroll();
    m_buffer.assign(m_columns.size(), QVariant());
    m_editRow = -1;
    // The record goes in front of the current one; in an empty view m_pos is -1 and becomes 0.
    m_insertPos = std::max(m_pos, 0);
    m_appending = false;
    m_state = dsInsert;
    m_bof = m_eof = false;
    DataEvent(deUpdateState);
    DoOnNewRecord();
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Edit() {
    CheckActive();
    if (buffered(m_state)) return;
    // There is no row to load, so editing an empty data set starts a new record.
    if (m_view.empty()) {
        Insert();
        return;
    }
    if (m_readOnly) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    DoBeforeEdit();
    m_editRow = m_view[size_t(m_pos)];
    m_buffer.resize(m_columns.size());
    // Loads all columns, calculated ones included, because Post writes every column back.
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_buffer[c] = StoredRaw(int(c), m_editRow);
    m_state = dsEdit;
    DataEvent(deUpdateState);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

void TDataSet::CheckRequired() {
    for (TField* f : m_fields)
        if (f->Required() && f->FieldKind() == fkData && !f->ReadOnly() && f->IsNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()), this);
}

// Keeps at most one log entry per row. An inserted row that is edited stays Inserted, since one
// insert carries its final values; if it is deleted, it leaves the log. An unchanged row enters
// m_changeOrder at its first change, and a later deletion only alters its status. Without cached
// updates only the Deleted mark is kept.
void TDataSet::LogChange(int row, RowStatus status) {
    const RowStatus cur = StatusOf(row);
    if (!m_cachedUpdates) {
        SetStatus(row, status == RowStatus::Deleted ? RowStatus::Deleted : RowStatus::Unchanged);
        return;
    }
    if (cur == RowStatus::Inserted) {
        if (status == RowStatus::Deleted) {
            SetStatus(row, RowStatus::Deleted);
            m_changeOrder.erase(std::remove(m_changeOrder.begin(), m_changeOrder.end(), row), m_changeOrder.end());
        }
        return;
    }
    if (cur == RowStatus::Unchanged) m_changeOrder.push_back(row);
    SetStatus(row, status);
}

void TDataSet::Post() {
    if (!buffered(m_state)) return;
    if (m_state == dsSetKey) {
        m_state = dsBrowse;
        return;
    }
    // Controls hand over their typed text first, so the before-post call and the check for
    // required fields see the final values.
    DataEvent(deUpdateRecord);
    DoBeforePost();
    // Goes round again only when OnPostError answers daRetry. The other answers leave by an
    // exception, with buffer and state untouched, so the user can correct the record.
    for (;;) {
        try {
            CheckRequired();
            if (m_state == dsInsert) {
                const int row = AppendRow();
                for (size_t c = 0; c < m_columns.size(); ++c)
                    SetStoredRaw(int(c), row, m_buffer[c]);
                SetStatus(row, RowStatus::Inserted);
                if (!m_cachedUpdates) {
                    try {
                        ApplyRecord(ukInsert, row);
                    } catch (...) {
                        // The row appended for the failed attempt stays in storage but is marked
                        // Deleted, which keeps it out of the view; a retry appends another.
                        SetStatus(row, RowStatus::Deleted);
                        throw;
                    }
                    SetStatus(row, RowStatus::Unchanged);
                } else {
                    m_changeOrder.push_back(row);
                }
                const int at = std::clamp(m_insertPos, 0, m_view.size());
                m_view.Insert(at, row);
                m_pos = at;
                // From here an inserted and an edited record are treated alike below.
                m_editRow = row;
            } else {
                const int row = m_editRow;
                // The old values serve twice: to restore the row when ApplyRecord fails, and as
                // the original of a cached change.
                std::vector<QVariant> old(m_columns.size());
                for (size_t c = 0; c < m_columns.size(); ++c)
                    old[c] = StoredRaw(int(c), row);
                for (size_t c = 0; c < m_columns.size(); ++c)
                    SetStoredRaw(int(c), row, m_buffer[c]);
                if (!m_cachedUpdates) {
                    // The row already holds the new values during ApplyRecord, so the old ones are
                    // offered beside it. The pointer refers to a local and is cleared on both ways
                    // out.
                    m_applyOld = &old;
                    m_applyRow = row;
                    try {
                        ApplyRecord(ukModify, row);
                    } catch (...) {
                        m_applyOld = nullptr;
                        for (size_t c = 0; c < m_columns.size(); ++c)
                            SetStoredRaw(int(c), row, old[c]);
                        throw;
                    }
                    m_applyOld = nullptr;
                } else if (StatusOf(row) == RowStatus::Unchanged) {
                    // Only the first cached change of a row saves an original; later edits must
                    // not replace the values CancelUpdates goes back to. The index is the size
                    // before the push, which is where the values land.
                    SetOriginalIndex(row, int(m_original.size()));
                    m_original.push_back(std::move(old));
                    LogChange(row, RowStatus::Modified);
                }
            }
            break;
        } catch (rtl::EDatabaseError& e) {
            if (!OnPostError) throw;
            TDataAction action = daFail;
            OnPostError(this, e, action);
            if (action == daRetry) continue;
            if (action == daAbort) rtl::Abort();
            throw;
        }
    }
    // Copied before m_editRow is cleared. Buffer and state go first, so the calculation below
    // works on the stored row.
    const int row = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    m_state = dsBrowse;
    CalculateFields(row);
    // Sorting can move the posted row, and m_pos follows it. The filter is not run here: a record
    // that no longer passes stays visible until the view is rebuilt.
    if (!m_indexFieldNames.isEmpty() || !m_indexName.isEmpty()) {
        SortView();
        if (const int at = m_view.IndexOf(row); at >= 0) m_pos = at;
    }
    m_bof = m_eof = false;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    DoAfterPost();
}

void TDataSet::Cancel() {
    if (!buffered(m_state)) return;
    if (m_state == dsSetKey) {
        m_state = dsBrowse;
        return;
    }
    DoBeforeCancel();
    // Enough to undo everything: an edit has not touched the stored row, an insert has none yet,
    // and m_pos has not moved since either began.
    m_buffer.clear();
    m_editRow = -1;
    m_state = dsBrowse;
    m_bof = m_eof = m_view.empty();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    DoAfterCancel();
}

void TDataSet::Delete() {
    CheckActive();
    // An unposted record has no stored row, so deleting it is the same as cancelling.
    if (m_state == dsInsert || m_state == dsSetKey) {
        Cancel();
        return;
    }
    if (m_view.empty()) DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"), this);
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    // Changes typed into a record that is about to go are discarded, not posted.
    if (m_state == dsEdit) {
        m_buffer.clear();
        m_editRow = -1;
        m_state = dsBrowse;
    }
    const int row = m_view[size_t(m_pos)];
    for (;;) {
        try {
            // With cached updates the deletion is only logged and is carried out by ApplyUpdates.
            // A failure throws before the row is marked, so the record stays.
            if (!m_cachedUpdates) ApplyRecord(ukDelete, row);
            break;
        } catch (rtl::EDatabaseError& e) {
            if (!OnDeleteError) throw;
            TDataAction action = daFail;
            OnDeleteError(this, e, action);
            if (action == daRetry) continue;
            if (action == daAbort) rtl::Abort();
            throw;
        }
    }
    // Saves the values for CancelUpdates. A Modified row already has its original, and an Inserted
    // one needs none.
    if (m_cachedUpdates && StatusOf(row) == RowStatus::Unchanged) {
        SetOriginalIndex(row, int(m_original.size()));
        std::vector<QVariant> old(m_columns.size());
        for (size_t c = 0; c < m_columns.size(); ++c)
            old[c] = StoredRaw(int(c), row);
        m_original.push_back(std::move(old));
    }
    LogChange(row, RowStatus::Deleted);
    m_view.Erase(m_pos);
    // The following record moves up into m_pos. After deleting the last of three, m_pos 2 becomes
    // 1; after deleting the only one it becomes -1.
    if (m_pos >= m_view.size()) m_pos = m_view.size() - 1;
    m_bof = m_eof = m_view.empty();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::ClearFields() {
    if (!buffered(m_state)) DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), this);
    // Writes the buffer directly, so neither OnValidate nor OnChange runs, and the controls get
    // one event for the whole record.
    for (QVariant& v : m_buffer)
        v = QVariant();
    if (m_state != dsSetKey) CalculateFields(-1);
    DataEvent(deRecordChange);
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    DoBeforeRefresh();
    InternalRefresh();
    // Keeps the cursor on the same stored row if that row is still in the view.
    RebuildView();
    DataEvent(deDataSetChange);
    DoAfterRefresh();
}

// ---- calculated fields ----

bool TDataSet::IsCalculated(const TField* f) {
    return f->FieldKind() == fkCalculated || f->FieldKind() == fkInternalCalc;
}

// Runs OnCalcFields for one stored row, or for the buffer when row is -1. The calculated cells are
// set to null first, so one the handler leaves alone does not keep an outdated value.
// m_calculating prevents a nested run and makes SetCellRaw accept calculated fields only.
void TDataSet::CalculateFields(int row) {
    if (!Calculates() || m_calculating) return;
    for (TField* f : m_fields.m_list) {
        if (f->m_col < 0 || !IsCalculated(f)) continue;
        if (row >= 0)
            StoreNull(f->m_col, row);
        else
            m_buffer[size_t(f->m_col)] = QVariant();
    }
    // Fields read the row (or, with -1 and the record in edit, the buffer) while the handler runs.
    struct Scope {
        TDataSet* ds;
        int peek;
        Scope(TDataSet* d, int row) : ds(d), peek(d->m_peekRow) {
            ds->m_peekRow = row;
            ds->m_calcRow = row;
            ds->m_calculating = true;
        }
        // Being a destructor, this also resets the flags and the peeked row when the handler
        // throws.
        ~Scope() {
            ds->m_calculating = false;
            ds->m_calcRow = -1;
            ds->m_peekRow = peek;
        }
    } scope(this, row);
    OnCalcFields(this);
}

void TDataSet::CalculateRows() {
    if (!Calculates()) return;
    // Goes over stored rows, not the view, so rows hidden by the filter are calculated too.
    for (int row = 0; row < m_rowCount; ++row)
        if (StatusOf(row) != RowStatus::Deleted) CalculateFields(row);
}

void TDataSet::InternalRefresh() {
    CalculateRows();
}

void TDataSet::Resync() {
    RebuildView();
    DataEvent(deDataSetChange);
}

// ---- cached updates ----

void TDataSet::SetCachedUpdates(bool v) {
    if (v == m_cachedUpdates) return;
    // Switching off undoes changes that are still pending; to keep them, call ApplyUpdates and
    // CommitUpdates first.
    if (!v && UpdatesPending()) CancelUpdates();
    m_cachedUpdates = v;
}

int TDataSet::ApplyUpdates(int maxErrors) {
    // Applied changes stay in the log until CommitUpdates: when the caller's transaction is rolled back
    // afterwards, they are still pending and can be applied again (or cancelled).
    CheckBrowseMode();
    int errors = 0;
    // Runs in the order in which the rows were first changed.
    for (size_t i = 0; i < m_changeOrder.size(); ++i) {
        const int row = m_changeOrder[i];
        const RowStatus st = StatusOf(row);
        const TUpdateKind kind = st == RowStatus::Inserted ? ukInsert : st == RowStatus::Deleted ? ukDelete : ukModify;
        try {
            ApplyRecord(kind, row);
        } catch (rtl::Exception& e) {
            ++errors;
            // With maxErrors 0 the first error stops the run, with 2 the third does, and a
            // negative value sets no limit. DoUpdateError can also stop it by returning false.
            if (!DoUpdateError(e, kind, row) || (maxErrors >= 0 && errors > maxErrors)) break;
        }
    }
    return errors;
}

// The default goes on with the next change; an override can return false to stop.
bool TDataSet::DoUpdateError(rtl::Exception&, TUpdateKind, int) {
    return true;
}

void TDataSet::CommitUpdates() {
    for (int row : m_changeOrder) {
        // Deleted rows keep their mark, as it is what holds them out of the view.
        if (StatusOf(row) != RowStatus::Deleted) SetStatus(row, RowStatus::Unchanged);
        // Must be reset, because the m_original entries it points to are emptied below.
        SetOriginalIndex(row, -1);
    }
    m_changeOrder.clear();
    m_original.clear();
}

void TDataSet::CancelUpdates() {
    if (buffered(m_state)) Cancel();
    for (int row : m_changeOrder) {
        const int o = OriginalIndex(row);
        if (StatusOf(row) == RowStatus::Inserted) {
            // An inserted row has no earlier state to return to, so it is hidden as deleted.
            SetStatus(row, RowStatus::Deleted);
            continue;
        }
        // Serves modified and deleted rows alike. With the status back to Unchanged, a deleted row
        // appears again when Resync rebuilds the view.
        if (o >= 0)
            for (size_t c = 0; c < m_original[size_t(o)].size(); ++c)
                SetStoredRaw(int(c), row, m_original[size_t(o)][c]);
        SetOriginalIndex(row, -1);
        SetStatus(row, RowStatus::Unchanged);
    }
    m_changeOrder.clear();
    m_original.clear();
    if (Active()) Resync();
}

// ---- index and filter ----

std::vector<std::pair<int, bool>> TDataSet::ActiveIndexColumns(bool& caseInsensitive) const {
    std::vector<std::pair<int, bool>> cols;
    caseInsensitive = false;
    QString names = m_indexFieldNames;
    bool allDesc = false;
    // The index name counts only when no field names are set.
    if (names.isEmpty() && !m_indexName.isEmpty()) {
        for (const TIndexDef& d : m_indexes)
            if (rtl::AnsiSameText(d.Name, m_indexName)) {
                names = d.Fields;
                allDesc = d.Descending;
                caseInsensitive = d.CaseInsensitive;
            }
    }
    for (QString part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        bool desc = allDesc;
        const int colon = part.indexOf(QLatin1Char(':'));
        // Letters after a colon are options: "Name:D;City:N" sorts Name descending, then City
        // ascending. N makes the text comparison of all columns ignore case, and a given option
        // replaces the index's own descending flag.
        if (colon >= 0) {
            const QString opt = part.mid(colon + 1).toUpper();
            desc = opt.contains(QLatin1Char('D'));
            if (opt.contains(QLatin1Char('N'))) caseInsensitive = true;
            part = part.left(colon);
        }
        TField* f = FindField(part);
        // Unknown or unbound names are skipped; if none remain, the view is not sorted.
        if (f && f->m_col >= 0) cols.emplace_back(f->m_col, desc);
    }
    return cols;
}

void TDataSet::SortView() {
    bool ci = false;
    const auto cols = ActiveIndexColumns(ci);
    if (cols.empty()) return;
    // Texts of the index columns, decoded once for the comparisons.
    std::vector<std::vector<QString>> texts(cols.size());
    for (size_t k = 0; k < cols.size(); ++k) {
        const ColumnData& c = m_columns[size_t(cols[k].first)];
        if (c.kind != StorageKind::Text) continue;
        // Indexed by stored row number and so sized for all rows, though only those in the view
        // are filled.
        texts[k].resize(size_t(m_rowCount));
        for (int i = 0; i < m_view.size(); ++i) {
            const int row = m_view[size_t(i)];
            if (!c.null[size_t(row)]) texts[k][size_t(row)] = c.Text(size_t(row));
        }
    }
    std::vector<int>& rows = m_view.Rows();
    // A stable sort, so rows with equal keys keep the order they had before.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (size_t k = 0; k < cols.size(); ++k) {
            const auto& [col, desc] = cols[k];
            const ColumnData& c = m_columns[size_t(col)];
            const bool na = c.null[size_t(a)], nb = c.null[size_t(b)];
            int r = 0;
            if (na || nb) {
                // Nulls count as smallest: first in ascending order, last in descending.
                r = na == nb ? 0 : (na ? -1 : 1);
            } else {
                switch (c.kind) {
                case StorageKind::Int:
                // Decimals are stored as integers with one scale per column, so comparing the
                // integers gives the numeric order.
                case StorageKind::Decimal:
                    r = c.Int(size_t(a)) < c.Int(size_t(b)) ? -1 : c.Int(size_t(a)) > c.Int(size_t(b)) ? 1 : 0;
                    break;
                case StorageKind::Double:
                    r = c.d[size_t(a)] < c.d[size_t(b)] ? -1 : c.d[size_t(a)] > c.d[size_t(b)] ? 1 : 0;
                    break;
                case StorageKind::Text:
                    r = ci ? rtl::AnsiCompareText(texts[k][size_t(a)], texts[k][size_t(b)])
                           : rtl::AnsiCompareStr(texts[k][size_t(a)], texts[k][size_t(b)]);
                    break;
                case StorageKind::Bytes:
                    r = c.b[size_t(a)] < c.b[size_t(b)] ? -1 : c.b[size_t(a)] > c.b[size_t(b)] ? 1 : 0;
                    break;
                }
            }
            // Descending swaps the test and does not negate the result, because equal rows must
            // give false either way for the sort to be valid.
            if (r != 0) return desc ? r > 0 : r < 0;
        }
        return false;
    });
}

void TDataSet::RebuildView() {
    // Remembered as a stored row number, since view positions shift. If the row is gone from the
    // new view, the cursor goes to the first one.
    const int current = (m_pos >= 0 && m_pos < m_view.size()) ? m_view[size_t(m_pos)] : -1;
    const bool filtering = m_filtered && (m_filterExpr || OnFilterRecord);
    bool ci = false;
    const bool sorting = !ActiveIndexColumns(ci).empty();
    const bool deleted = std::find(m_status.begin(), m_status.end(), RowStatus::Deleted) != m_status.end();
    if (!filtering && !sorting && !deleted) {
        m_view.SetIdentity(m_rowCount); // every row, in its own order: no list needed
    } else {
        m_view.clear();
        m_view.reserve(size_t(m_rowCount));
        for (int r = 0; r < m_rowCount; ++r) {
            if (StatusOf(r) == RowStatus::Deleted) continue;
            if (filtering && !FilterAccepts(r)) continue;
            m_view.push_back(r);
        }
        SortView();
    }
    m_pos = m_view.empty() ? -1 : 0;
    if (current >= 0)
        if (const int at = m_view.IndexOf(current); at >= 0) m_pos = at;
    m_bof = m_eof = m_view.empty();
}

void TDataSet::ApplyIndexAndFilter() {
    // On a closed data set the new setting is only kept; OpenCursor applies it.
    if (!Active()) return;
    CheckBrowseMode();
    RebuildView();
    DataEvent(deDataSetChange);
}

void TDataSet::SetIndexFieldNames(const QString& fields) {
    if (fields == m_indexFieldNames) return;
    m_indexFieldNames = fields;
    // Field names and index name exclude each other: setting one to a non-empty value clears the
    // other.
    if (!fields.isEmpty()) m_indexName.clear();
    ApplyIndexAndFilter();
}

void TDataSet::SetIndexName(const QString& name) {
    if (name == m_indexName) return;
    m_indexName = name;
    if (!name.isEmpty()) m_indexFieldNames.clear();
    ApplyIndexAndFilter();
}

void TDataSet::SetFiltered(bool v) {
    if (v == m_filtered) return;
    m_filtered = v;
    // Parsed before the view is rebuilt, because RebuildView filters only with an expression or an
    // OnFilterRecord handler.
    if (v && !m_filter.trimmed().isEmpty()) m_filterExpr = ParseFilterExpr(m_filter);
    ApplyIndexAndFilter();
}

void TDataSet::SetFilter(const QString& text) {
    if (text == m_filter) return;
    std::shared_ptr<FilterExpr> e;
    // Parsed before anything is stored, so an exception leaves the old text and expression in
    // force.
    if (!text.trimmed().isEmpty()) e = ParseFilterExpr(text);
    m_filter = text;
    m_filterExpr = e;
    if (Active() && m_filtered) {
        CheckBrowseMode();
        RebuildView();
        DataEvent(deDataSetChange);
    }
}

} // namespace db
