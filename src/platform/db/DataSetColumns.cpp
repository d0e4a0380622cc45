#include "platform/db/DataSet.h"

#include <cstring>
#include <limits>

namespace db {

// ---- stored cells ----

QString TDataSet::ColumnData::Text(size_t row) const {
    if (text.empty()) return QString::fromUtf8(QByteArrayView("")); // empty, not null, as an empty cell
    return QString::fromUtf8(text.data() + start[row], qsizetype(len[row]));
}

void TDataSet::ColumnData::SetText(size_t row, QByteArrayView utf8) {
    const auto n = size_t(utf8.size());
    if (n == len[row] && (n == 0 || std::memcmp(text.data() + start[row], utf8.data(), n) == 0)) return;
    start[row] = AppendBytes(utf8);
    len[row] = quint32(n);
}

quint32 TDataSet::ColumnData::AppendBytes(QByteArrayView utf8) {
    const auto n = size_t(utf8.size());
    if (text.size() + n > std::numeric_limits<quint32>::max())
        throw rtl::EDatabaseError(QStringLiteral("Too much text in one column of the dataset"));
    const auto at = quint32(text.size());
    text.insert(text.end(), utf8.data(), utf8.data() + n);
    return at;
}

void TDataSet::ColumnData::PushEmpty() {
    null.push_back(true);
    switch (kind) {
    case StorageKind::Int:
    case StorageKind::Decimal:
        i.push_back(0);
        break;
    case StorageKind::Double:
        d.push_back(0);
        break;
    case StorageKind::Text:
        start.push_back(0);
        len.push_back(0);
        break;
    case StorageKind::Bytes:
        b.emplace_back();
        break;
    }
}

void TDataSet::ColumnData::Clear() {
    i.clear();
    d.clear();
    text.clear();
    start.clear();
    len.clear();
    b.clear();
    null.clear();
}

void TDataSet::ClearRows() {
    for (ColumnData& c : m_columns)
        c.Clear();
    m_rowCount = 0;
    m_status.clear();
    m_view.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    m_changeOrder.clear();
    m_original.clear();
    m_originalOf.clear();
}

void TDataSet::SetOriginalIndex(int row, int index) {
    if (size_t(row) >= m_originalOf.size()) {
        if (index < 0) return;
        m_originalOf.resize(size_t(m_rowCount), -1);
    }
    m_originalOf[size_t(row)] = index;
}

void TDataSet::ReserveRows(int n) {
    for (ColumnData& c : m_columns) {
        c.null.reserve(size_t(n));
        switch (c.kind) {
        case StorageKind::Int:
        case StorageKind::Decimal:
            c.i.reserve(size_t(n));
            break;
        case StorageKind::Double:
            c.d.reserve(size_t(n));
            break;
        case StorageKind::Text:
            c.start.reserve(size_t(n));
            c.len.reserve(size_t(n));
            break;
        case StorageKind::Bytes:
            c.b.reserve(size_t(n));
            break;
        }
    }
    m_status.reserve(size_t(n));
}

int TDataSet::AppendRow() {
    for (ColumnData& c : m_columns)
        c.PushEmpty();
    m_status.push_back(RowStatus::Unchanged);
    return m_rowCount++;
}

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
            col.i.push_back(st.getInt(c));
            break;
        case FetchAs::IntFromDouble:
            col.i.push_back(qint64(std::llround(st.getDouble(c))));
            break;
        case FetchAs::DecimalFromDouble:
            col.i.push_back(qint64(std::llround(st.getDouble(c) * col.fetchFactor)));
            break;
        case FetchAs::Double:
            col.d.push_back(st.getDouble(c));
            break;
        case FetchAs::Text: {
            const QByteArrayView v = st.getUtf8(c, scratch);
            col.start.push_back(col.AppendBytes(v));
            col.len.push_back(quint32(v.size()));
            break;
        }
        case FetchAs::Bytes:
            col.b.push_back(st.getBytes(c));
            break;
        case FetchAs::None:
            break;
        }
        ++c;
    }
    m_status.push_back(RowStatus::Unchanged);
    ++m_rowCount;
}

void TDataSet::StoreNull(int col, int row) {
    m_columns[size_t(col)].null[size_t(row)] = true;
}
void TDataSet::StoreInt(int col, int row, qint64 v) {
    m_columns[size_t(col)].null[size_t(row)] = false;
    m_columns[size_t(col)].i[size_t(row)] = v;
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

QVariant TDataSet::StoredRaw(int col, int row) const {
    const ColumnData& c = m_columns[size_t(col)];
    if (c.null[size_t(row)]) return QVariant();
    switch (c.kind) {
    case StorageKind::Int:
    case StorageKind::Decimal:
        return c.i[size_t(row)];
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

QVariant TDataSet::OriginalRaw(int col, int row) const {
    if (row < 0) return QVariant();
    if (m_applyOld && row == m_applyRow) return (*m_applyOld)[size_t(col)];
    const int o = OriginalIndex(row);
    if (o >= 0) return m_original[size_t(o)][size_t(col)];
    return StoredRaw(col, row);
}

} // namespace db
