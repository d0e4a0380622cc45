#pragma once
// Table model of a data set for grids: one row per record of the view, one column per visible field.
// data() reads the cell directly (no scrolling), so each call takes constant time. While the data set's
// controls are disabled the model sends nothing and keeps its row count; it resets once when they are
// enabled again.

#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"

#include <QAbstractTableModel>

namespace db {

class TDataSetTableModel : public QAbstractTableModel, private TDataLink {
    Q_OBJECT
public:
    explicit TDataSetTableModel(TDataSource* source, QObject* parent = nullptr);
    ~TDataSetTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    TField* FieldOfColumn(int column) const;

Q_SIGNALS:
    // The data set's current record moved (view index, -1 when none).
    void currentRecordChanged(int record);

private:
    void DataEvent(TDataEvent event, qintptr info) override;
    void Reload();
    std::vector<int> m_columns; // field indexes
    int m_rows = 0;
};

} // namespace db
