/*
 * Keeps the rows of a data set as columns: each ColumnData has a null flag per row and a value
 * array chosen by its kind, and one row index fits every column. AppendRow and AppendFetchedRow
 * add a row by giving each column one entry and then counting it in m_rowCount; the Store methods
 * overwrite single cells afterwards. ReserveRows and FetchDone only adjust memory, while ClearRows
 * drops the rows together with the position and change records that refer to them.
 */
#include "platform/db/DataSet.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace db {

// ---- stored cells ----

namespace {

constexpr qint64 kNarrowMin = std::numeric_limits<qint32>::min();
constexpr qint64 kNarrowMax = std::numeric_limits<qint32>::max();

// Appends bytes to a text block; where they start.
quint32 AppendTo(TColumnArray<char>& block, QByteArrayView utf8) {
    const auto n = size_t(utf8.size());
    // Offsets into the block are quint32, so growth past 4294967295 bytes is refused before
    // anything is appended.
    if (block.size() + n > std::numeric_limits<quint32>::max())
        throw rtl::EDatabaseError(QStringLiteral("Too much text in one column of the dataset"));
    const auto at = quint32(block.size());
    block.append(utf8.data(), n);
    return at;
}

} // namespace

// Integers stay in the 32-bit array until one does not fit: 2147483648, one above the qint32
// maximum, moves the column to the 64-bit array. Callers must run this before they pick an array,
// because it may switch the one in use.
void TDataSet::ColumnData::WidenFor(qint64 v) {
    if (!narrow || (v >= kNarrowMin && v <= kNarrowMax)) return;
    i.assign(i32.begin(), i32.end()); // the column widens for good
    i32.release();
    narrow = false;
}

void TDataSet::ColumnData::SetInt(size_t row, qint64 v) {
    WidenFor(v);
    if (narrow)
        i32[row] = qint32(v);
    else
        i[row] = v;
}

void TDataSet::ColumnData::PushInt(qint64 v) {
    WidenFor(v);
    if (narrow)
        i32.push_back(qint32(v));
    else
        i.push_back(v);
}

// Cell r spans start[r] to start[r + 1] of one shared block, so the texts ab, an empty one and cde
// give the offsets 0, 2, 2, 5. Replaced texts are looked up first, since the block still holds the
// old ones.
QByteArrayView TDataSet::ColumnData::Utf8(size_t row) const {
    if (!edited.empty()) {
        const auto it = edited.find(quint32(row));
        if (it != edited.end()) return QByteArrayView(editedText.data() + it->second.first, it->second.second);
    }
    if (start.size() <= row + 1) return QByteArrayView("", 0); // empty, not null, as an empty cell
    return QByteArrayView(text.data() + start[row], qsizetype(start[row + 1] - start[row]));
}

void TDataSet::ColumnData::SetText(size_t row, QByteArrayView utf8) {
    if (Utf8(row) == utf8) return;
    // A row with an entry in edited must not be written in place, because Utf8 would go on
    // returning that entry. With start 0, 2, 2, setting row 1 to xyz makes it 0, 2, 5.
    if (row + 2 == start.size() && !edited.count(quint32(row))) {
        // The last row's text ends the block: it is written in place (rows appended and then filled).
        text.resize(start[row]);
        AppendTo(text, utf8);
        start[row + 1] = quint32(text.size());
        return;
    }
    // An earlier text cannot grow without moving those after it, so the new one goes to a second
    // block. Replacing it again leaves the former bytes there until Clear.
    const quint32 at = AppendTo(editedText, utf8);
    edited[quint32(row)] = {at, quint32(utf8.size())};
}

void TDataSet::ColumnData::PushText(QByteArrayView utf8) {
    if (start.empty()) start.push_back(0);
    AppendTo(text, utf8);
    start.push_back(quint32(text.size()));
}

// A null cell still takes a placeholder value, so that the value array and the null flags stay
// equally long.
void TDataSet::ColumnData::PushEmpty() {
    null.push_back(true);
    switch (kind) {
    case StorageKind::Int:
    case StorageKind::Decimal:
        PushInt(0);
        break;
    case StorageKind::Double:
        d.push_back(0);
        break;
    case StorageKind::Text:
        PushText(QByteArrayView());
        break;
    case StorageKind::Bytes:
        b.emplace_back();
        break;
    }
}

// Swapping with an empty vector gives the memory back, which clear() would not. The narrow flag is
// kept, so a widened column stays 64-bit for later rows.
void TDataSet::ColumnData::Clear() {
    i32.release();
    i.release();
    d.release();
    text.release();
    start.release();
    editedText.release();
    edited.clear();
    std::vector<QByteArray>().swap(b);
    std::vector<bool>().swap(null);
}

void TDataSet::ColumnData::Shrink() {
    i32.shrink_to_fit();
    i.shrink_to_fit();
    d.shrink_to_fit();
    text.shrink_to_fit();
    start.shrink_to_fit();
    b.shrink_to_fit();
    null.shrink_to_fit();
}

void TDataSet::ClearRows() {
    for (ColumnData& c : m_columns)
        c.Clear();
    m_rowCount = 0;
    std::vector<RowStatus>().swap(m_status);
    m_view.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    m_changeOrder.clear();
    m_original.clear();
    m_originalOf.clear();
}

// The index array stays empty until a row gets a real index, and is then sized to m_rowCount and
// filled with -1. The row must therefore already be counted.
void TDataSet::SetOriginalIndex(int row, int index) {
    if (size_t(row) >= m_originalOf.size()) {
        if (index < 0) return;
        m_originalOf.resize(size_t(m_rowCount), -1);
    }
    m_originalOf[size_t(row)] = index;
}

// Grows on demand like SetOriginalIndex; a row beyond the array counts as Unchanged.
void TDataSet::SetStatus(int row, RowStatus status) {
    if (size_t(row) >= m_status.size()) {
        if (status == RowStatus::Unchanged) return;
        m_status.resize(size_t(m_rowCount), RowStatus::Unchanged);
    }
    m_status[size_t(row)] = status;
}

void TDataSet::ReserveRows(int n) {
    for (ColumnData& c : m_columns) {
        c.null.reserve(size_t(n));
        switch (c.kind) {
        case StorageKind::Int:
        case StorageKind::Decimal:
            if (c.narrow)
                c.i32.reserve(size_t(n));
            else
                c.i.reserve(size_t(n));
            break;
        case StorageKind::Double:
            c.d.reserve(size_t(n));
            break;
        case StorageKind::Text:
            c.start.reserve(size_t(n) + 1);
            break;
        case StorageKind::Bytes:
            c.b.reserve(size_t(n));
            break;
        }
    }
}

int TDataSet::AppendRow() {
    for (ColumnData& c : m_columns)
        c.PushEmpty();
    return m_rowCount++;
}

// The index c advances for FetchAs::None columns too, so it equals the column's position in
// m_columns. That mode is tested before isNull, so the statement is not asked about such a column.
void TDataSet::AppendFetchedRow(const Statement& st) {
    QByteArray scratch;
    int c = 0;
    for (ColumnData& col : m_columns) {
        if (col.fetch == FetchAs::None || st.isNull(c)) {
            col.PushEmpty();
            ++c;
            continue;
        }
        col.null.push_back(false);
        switch (col.fetch) {
        case FetchAs::Int:
        case FetchAs::Decimal:
            col.PushInt(st.getInt(c));
            break;
        case FetchAs::IntFromDouble:
            col.PushInt(qint64(std::llround(st.getDouble(c))));
            break;
        case FetchAs::DecimalFromDouble:
            // Decimals are integers scaled by fetchFactor: with a factor of 100, 12.34 is stored
            // as 1234. Rounding keeps a product just below the whole number from losing a unit.
            col.PushInt(qint64(std::llround(st.getDouble(c) * col.fetchFactor)));
            break;
        case FetchAs::Double:
            col.d.push_back(st.getDouble(c));
            break;
        case FetchAs::Text:
            // The view may point into scratch, which the next text column reuses, so PushText has
            // to copy the bytes at once.
            col.PushText(st.getUtf8(c, scratch));
            break;
        case FetchAs::Bytes:
            col.b.push_back(st.getBytes(c));
            break;
        case FetchAs::None:
            break;
        }
        ++c;
    }
    ++m_rowCount;
    // The record's calculated fields, as it is read.
    if (m_calcFieldCount > 0) CalculateFields(m_rowCount - 1);
}

void TDataSet::FetchDone() {
    for (ColumnData& c : m_columns)
        c.Shrink();
}

// The old value stays in its array, so readers must test the null flag first, as StoredRaw does.
void TDataSet::StoreNull(int col, int row) {
    m_columns[size_t(col)].null[size_t(row)] = true;
}
void TDataSet::StoreInt(int col, int row, qint64 v) {
    m_columns[size_t(col)].null[size_t(row)] = false;
    m_columns[size_t(col)].SetInt(size_t(row), v);
}
void TDataSet::StoreDouble(int col, int row, double v) {
    m_columns[size_t(col)].null[size_t(row)] = false;
    m_columns[size_t(col)].d[size_t(row)] = v;
}
void TDataSet::StoreText(int col, int row, const QString& v) {
    m_columns[size_t(col)].SetText(size_t(row), v.toUtf8());
    m_columns[size_t(col)].null[size_t(row)] = false;
}
void TDataSet::StoreBytes(int col, int row, QByteArray v) {
    m_columns[size_t(col)].null[size_t(row)] = false;
    m_columns[size_t(col)].b[size_t(row)] = std::move(v);
}

// A null cell gives an invalid QVariant and a decimal its scaled integer, the same forms that
// SetStoredRaw takes back.
QVariant TDataSet::StoredRaw(int col, int row) const {
    const ColumnData& c = m_columns[size_t(col)];
    if (c.null[size_t(row)]) return QVariant();
    switch (c.kind) {
    case StorageKind::Int:
    case StorageKind::Decimal:
        return c.Int(size_t(row));
    case StorageKind::Double:
        return c.d[size_t(row)];
    case StorageKind::Text:
        return c.Text(size_t(row));
    case StorageKind::Bytes:
        return c.b[size_t(row)];
    }
    return QVariant();
}

void TDataSet::SetStoredRaw(int col, int row, const QVariant& raw) {
    if (!raw.isValid()) return StoreNull(col, row);
    switch (m_columns[size_t(col)].kind) {
    case StorageKind::Int:
    case StorageKind::Decimal:
        return StoreInt(col, row, raw.toLongLong());
    case StorageKind::Double:
        return StoreDouble(col, row, raw.toDouble());
    case StorageKind::Text:
        return StoreText(col, row, raw.toString());
    case StorageKind::Bytes:
        return StoreBytes(col, row, raw.toByteArray());
    }
}

// The row being applied takes its old value from m_applyOld, and a row with an original index from
// m_original. For other rows the current cell is the original.
QVariant TDataSet::OriginalRaw(int col, int row) const {
    if (row < 0) return QVariant();
    if (m_applyOld && row == m_applyRow) return (*m_applyOld)[size_t(col)];
    const int o = OriginalIndex(row);
    if (o >= 0) return m_original[size_t(o)][size_t(col)];
    return StoredRaw(col, row);
}

} // namespace db
