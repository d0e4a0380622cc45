#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace db {

class TDataSet;
class TField;

// The fields of a data set, in their order.
class TFields {
public:
    int Count() const { return int(m_list.size()); }
    TField* operator[](int i) const { return m_list[size_t(i)]; }
    TField* Fields(int i) const { return m_list[size_t(i)]; }
    // The first field whose name equals `name` as AnsiSameText compares.
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const; // raises EDatabaseError when missing
    int IndexOf(const TField* f) const;
    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    friend class TDataSet;
    friend class TField;
    // The list or a field's name changed: the index of names is made again when next asked.
    void Changed() { m_indexed = false; }
    std::vector<TField*> m_list;
    TDataSet* m_owner = nullptr;
    // Position of the first field of each name, under its AnsiTextKey.
    mutable QHash<QString, int> m_index;
    mutable bool m_indexed = false;
};

} // namespace db
