/*
 * Presents a data set to Qt views through a row count and a column map that Reload copies from it.
 * A changed data set or layout resets the model, a changed record or field only repaints the
 * current row, and a scroll is passed on as a signal. Cell contents are not copied, so data() asks
 * the data set each time.
 */
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

namespace db {

TDataSetTableModel::TDataSetTableModel(TDataSource* source, QObject* parent) : QAbstractTableModel(parent) {
    SetDataSource(source);
    Reload();
}

TDataSetTableModel::~TDataSetTableModel() = default;

// Model columns skip hidden fields: with fields 0 to 3 and field 1 hidden, m_columns is 0, 2, 3
// and model column 1 shows field 2. Without an active data set the model is empty.
void TDataSetTableModel::Reload() {
    m_columns.clear();
    m_rows = 0;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Fields()[i]->Visible()) m_columns.push_back(i);
    m_rows = ds->RecordCount();
}

void TDataSetTableModel::DataEvent(TDataEvent event, qintptr info) {
    TDataSet* ds = DataSet();
    switch (event) {
    case deDataSetChange:
    case deLayoutChange:
        // Views must hear of the reset before the counts change, so Reload runs between the two
        // calls.
        beginResetModel();
        Reload();
        endResetModel();
        break;
    case deRecordChange:
    case deFieldChange:
        // RecNo counts from 1 and model rows from 0, so record 3 repaints row 2. A record beyond
        // the copied count has no row to repaint yet.
        if (ds && ds->RecNo() > 0 && ds->RecNo() <= m_rows && !m_columns.empty())
            Q_EMIT dataChanged(index(ds->RecNo() - 1, 0), index(ds->RecNo() - 1, int(m_columns.size()) - 1));
        break;
    case deDataSetScroll:
        Q_EMIT currentRecordChanged(ds ? ds->RecNo() - 1 : -1);
        break;
    default:
        break;
    }
    (void)info;
}

int TDataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

TField* TDataSetTableModel::FieldOfColumn(int column) const {
    TDataSet* ds = DataSet();
    if (!ds || column < 0 || column >= int(m_columns.size())) return nullptr;
    return ds->Fields()[m_columns[size_t(column)]];
}

QVariant TDataSetTableModel::data(const QModelIndex& index, int role) const {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || !index.isValid() || index.column() >= int(m_columns.size())) return QVariant();
    // m_rows can lag behind the data set until the next reset, so the row is checked against the
    // current count.
    if (index.row() >= ds->RecordCount()) return QVariant();
    const int f = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return ds->CellText(index.row(), f);
    case Qt::EditRole:
        return ds->CellValue(index.row(), f);
    case Qt::TextAlignmentRole: {
        const StorageKind k = ds->Fields()[f]->Kind();
        const TFieldType t = ds->Fields()[f]->DataType();
        // Booleans are stored as Int and dates as Double, so both are excluded here to stay
        // left-aligned.
        const bool number =
            (k == StorageKind::Int || k == StorageKind::Decimal || (k == StorageKind::Double && !isDateTimeType(t))) &&
            t != TFieldType::ftBoolean;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    TField* f = FieldOfColumn(section);
    return f ? QVariant(f->DisplayLabel()) : QVariant();
}

} // namespace db
