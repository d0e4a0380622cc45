#pragma once

#include "platform/db/DataSetTypes.h"

#include <QSet>
#include <vector>

namespace db {

class TDBGrid;

// Bookmarks of the rows marked under dgMultiSelect, in the order they were marked.
class TBookmarkList {
public:
    int Count() const { return int(m_items.size()); }
    TBookmark Items(int index) const { return m_items.at(size_t(index)); }
    bool Contains(TBookmark bm) const { return m_set.contains(bm); }
    // The current record is marked.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool value);
    void Clear();

private:
    friend class TDBGrid;
    explicit TBookmarkList(TDBGrid* grid) : m_grid(grid) {}
    void Toggle(TBookmark bm);
    TDBGrid* m_grid;
    std::vector<TBookmark> m_items;
    QSet<TBookmark> m_set;
};

} // namespace db
