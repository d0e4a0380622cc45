#pragma once

#include "platform/db/DataSetTypes.h"

namespace db {

class TDataSet;
class TDataSource;

// Receives the events of a data set through a data source (grids, detail data sets).
class TDataLink {
public:
    virtual ~TDataLink();
    TDataSource* DataSource() const { return m_source; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    virtual void DataEvent(TDataEvent event, qintptr info) = 0;

private:
    friend class TDataSource;
    TDataSource* m_source = nullptr;
};

} // namespace db
