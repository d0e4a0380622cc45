/*
 * Connects a data set to data links and passes its events on to them. Source and data set refer to
 * each other through m_dataSet and m_sources, and SetDataSet keeps both sides in step.
 */
#include "platform/db/DataSource.h"

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"

#include <algorithm>

namespace db {

TDataSource::TDataSource(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TDataSource::~TDataSource() {
    // Runs while the links are still attached, so an enabled source can tell them that the data
    // set is gone.
    SetDataSet(nullptr);
    for (TDataLink* l : m_links)
        l->m_source = nullptr;
    Destroying();
}

void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == m_dataSet) return;
    if (m_dataSet) {
        auto& v = m_dataSet->m_sources;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_dataSet = ds;
    if (m_dataSet) m_dataSet->m_sources.push_back(this);
    Send(deDataSetChange, 0);
}

TDataSetState TDataSource::State() const {
    return m_dataSet ? m_dataSet->State() : dsInactive;
}

void TDataSource::SetEnabled(bool v) {
    if (m_enabled == v) return;
    m_enabled = v;
    // Only enabling is announced, since Send returns at once when m_enabled is false.
    Send(deDataSetChange, 0);
}

void TDataSource::Edit() {
    if (m_autoEdit && m_dataSet && m_dataSet->State() == dsBrowse) m_dataSet->Edit();
}

void TDataSource::Send(TDataEvent event, qintptr info) {
    if (!m_enabled) return;
    // A link's handler may remove links, so the loop runs over a copy and skips those no longer in
    // m_links.
    const std::vector<TDataLink*> links = m_links;
    for (TDataLink* l : links)
        if (std::find(m_links.begin(), m_links.end(), l) != m_links.end()) l->DataEvent(event, info);
    if (event == deUpdateState && OnStateChange) OnStateChange(this);
    if ((event == deDataSetChange || event == deDataSetScroll || event == deRecordChange || event == deFieldChange) &&
        OnDataChange)
        OnDataChange(this, event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
}

} // namespace db
