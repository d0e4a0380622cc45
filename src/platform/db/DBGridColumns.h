#pragma once

#include "platform/db/DBGridTypes.h"

#include <vector>

namespace db {

class TColumn;
class TDBGrid;

// The grid's columns. While the state is csDefault the grid makes one column per visible field each time the
// fields change; adding or changing a column makes the state csCustomized.
class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid* grid) : m_grid(grid) {}
    ~TDBGridColumns();
    TDBGridColumns(const TDBGridColumns&) = delete;
    TDBGridColumns& operator=(const TDBGridColumns&) = delete;

    TDBGrid* Grid() const { return m_grid; }
    int Count() const { return int(m_items.size()); }
    TColumn* Items(int index) const { return m_items.at(size_t(index)); }
    TColumn* operator[](int index) const { return Items(index); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    int IndexOf(const TColumn* column) const;
    TColumn* Add();
    TColumn* Insert(int index);
    void Delete(int index);
    void Clear();
    // Moves a column to another position (clamped to the collection).
    void Move(int from, int to);
    // Copies the columns of another grid.
    void Assign(const TDBGridColumns& source);
    // One column per visible field of the data set; the state stays as it is.
    void RebuildColumns();
    // The same, keeping the column a field already has (its width, colours, visibility) where it now belongs.
    void FollowFields();
    TDBGridColumnsState State() const { return m_state; }
    void SetState(TDBGridColumnsState value);

    // Changes inside an update bracket reach the grid once, at its end.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

private:
    friend class TColumn;
    friend class TDBGrid;
    void Changed(bool layout);
    TDBGrid* m_grid;
    std::vector<TColumn*> m_items;
    TDBGridColumnsState m_state = csDefault;
    int m_updateCount = 0;
    bool m_pendingLayout = false;
    bool m_pendingPaint = false;
};

} // namespace db
