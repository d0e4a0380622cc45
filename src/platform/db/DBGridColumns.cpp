/*
 * Owns the grid's column objects in display order and keeps them matched to the data set's visible
 * fields when asked. Edits to the list end in Changed, which tells the grid at once or, inside an
 * update bracket, leaves a pending flag for the outermost EndUpdate. Rebuilding and copying use
 * nested brackets, so the grid hears of them once, with the list complete.
 */
#include "platform/db/DBGridColumns.h"
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <algorithm>

namespace db {

TDBGridColumns::~TDBGridColumns() {
    for (TColumn* c : m_items)
        delete c;
}

int TDBGridColumns::IndexOf(const TColumn* column) const {
    const auto it = std::find(m_items.begin(), m_items.end(), column);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

TColumn* TDBGridColumns::Add() {
    return Insert(Count());
}

TColumn* TDBGridColumns::Insert(int index) {
    auto* c = new TColumn(this);
    m_items.insert(m_items.begin() + std::clamp(index, 0, Count()), c);
    m_state = csCustomized;
    Changed(true);
    return c;
}

void TDBGridColumns::Delete(int index) {
    TColumn* c = Items(index);
    // Items has already thrown for an index out of range, so the erase only sees a valid one.
    m_items.erase(m_items.begin() + index);
    delete c;
    Changed(true);
}

void TDBGridColumns::Clear() {
    if (m_items.empty()) return;
    // The list is emptied before the columns are deleted, so it never holds a dangling pointer.
    const auto items = std::move(m_items);
    m_items.clear();
    for (TColumn* c : items)
        delete c;
    Changed(true);
}

void TDBGridColumns::Move(int from, int to) {
    if (from < 0 || from >= Count()) return;
    to = std::clamp(to, 0, Count() - 1);
    if (from == to) return;
    TColumn* c = m_items[size_t(from)];
    m_items.erase(m_items.begin() + from);
    // The target is the final position: moving 1 to 3 in A B C D leaves A C D, then gives A C D B.
    m_items.insert(m_items.begin() + to, c);
    Changed(true);
}

void TDBGridColumns::Assign(const TDBGridColumns& source) {
    BeginUpdate();
    Clear();
    for (TColumn* s : source.m_items) {
        auto* c = new TColumn(this);
        m_items.push_back(c);
        c->Assign(*s);
    }
    m_state = source.m_state;
    Changed(true);
    EndUpdate();
}

void TDBGridColumns::RebuildColumns() {
    BeginUpdate();
    // With no old columns left to match, FollowFields makes each one new, dropping widths and
    // colours.
    Clear();
    FollowFields();
    EndUpdate();
}

void TDBGridColumns::FollowFields() {
    BeginUpdate();
    std::vector<TColumn*> old = std::move(m_items);
    m_items.clear();
    if (TDataSet* ds = m_grid ? m_grid->DataSet() : nullptr) {
        for (TField* f : ds->Fields()) {
            if (!f->Visible()) continue;
            const auto same = std::find_if(old.begin(), old.end(),
                                           [f](const TColumn* c) { return c->FieldName() == f->FieldName(); });
            TColumn* c = nullptr;
            if (same != old.end()) {
                c = *same;
                // A reused column leaves the old list, so the loop below deletes only those
                // without a visible field.
                old.erase(same);
            } else {
                c = new TColumn(this);
                c->m_fieldName = f->FieldName();
            }
            m_items.push_back(c);
        }
    }
    for (TColumn* c : old)
        delete c;
    Changed(true);
    EndUpdate();
}

void TDBGridColumns::SetState(TDBGridColumnsState value) {
    if (value == m_state) return;
    m_state = value;
    if (value == csDefault) RebuildColumns();
}

void TDBGridColumns::EndUpdate() {
    if (m_updateCount == 0 || --m_updateCount > 0) return;
    const bool layout = m_pendingLayout, paint = m_pendingPaint;
    // Cleared before the grid is called, so changes made during that call are collected afresh.
    m_pendingLayout = m_pendingPaint = false;
    if ((layout || paint) && m_grid) m_grid->ColumnsChanged(layout);
}

void TDBGridColumns::Changed(bool layout) {
    if (m_updateCount > 0) {
        (layout ? m_pendingLayout : m_pendingPaint) = true;
        return;
    }
    if (m_grid) m_grid->ColumnsChanged(layout);
}

} // namespace db
