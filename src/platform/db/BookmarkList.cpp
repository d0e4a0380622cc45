/*
 * Keeps the marked rows twice, a set for lookup and a vector for marking order; Toggle and Clear
 * change both together and repaint the grid.
 */
#include "platform/db/BookmarkList.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"

#include <algorithm>

namespace db {

bool TBookmarkList::CurrentRowSelected() const {
    TDataSet* ds = m_grid->DataSet();
    return ds && ds->Active() && m_set.contains(ds->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool value) {
    TDataSet* ds = m_grid->DataSet();
    if (!ds || !ds->Active()) return;
    const TBookmark bm = ds->GetBookmark();
    // Bookmark 0 is refused, and asking for the state the row already has changes nothing, so its
    // place in the order stays.
    if (bm == 0 || value == m_set.contains(bm)) return;
    Toggle(bm);
}

void TBookmarkList::Toggle(TBookmark bm) {
    if (m_set.remove(bm)) {
        m_items.erase(std::remove(m_items.begin(), m_items.end(), bm), m_items.end());
    } else {
        m_set.insert(bm);
        m_items.push_back(bm);
    }
    m_grid->Invalidate();
}

void TBookmarkList::Clear() {
    if (m_items.empty()) return;
    m_items.clear();
    m_set.clear();
    m_grid->Invalidate();
}

} // namespace db
