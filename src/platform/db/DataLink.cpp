/*
 * Ties a link to its data source from both sides: SetDataSource changes the source's list of links
 * and the link's own pointer together, and the destructor detaches.
 */
#include "platform/db/DataLink.h"

#include "platform/db/DataSource.h"

#include <algorithm>

namespace db {

TDataLink::~TDataLink() {
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == m_source) return;
    if (m_source) {
        auto& v = m_source->m_links;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_source = source;
    if (m_source) m_source->m_links.push_back(this);
}

TDataSet* TDataLink::DataSet() const {
    return m_source ? m_source->DataSet() : nullptr;
}

} // namespace db
