#pragma once
// Hidden values kept index for index with the items of a list model: each value travels with its item through
// inserts, deletes and sorting. Values beyond the last item wait at the end and go to the items appended next;
// when every item is removed at once (the list is replaced) the values stay for the new items, as a separate
// list of the framework would.

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace controls {

class TParallelValues {
public:
    // `role` is the item data role the values live in.
    TParallelValues(QAbstractItemModel* model, int role);
    ~TParallelValues();
    TParallelValues(const TParallelValues&) = delete;
    TParallelValues& operator=(const TParallelValues&) = delete;

    // The values in item order, up to the last item that has one, then those waiting for items.
    QStringList Values() const;
    // Replaces them all: the i-th value goes to the i-th item.
    void SetValues(const QStringList& values);
    int Count() const { return int(Values().size()); }
    // Told after every change of the values (set, or moved by a change of the items).
    std::function<void()> OnChange;

private:
    QVariant ValueAt(int row) const;
    void SetValueAt(int row, const QVariant& value);
    void KeepAll();
    void Changed();

    QPointer<QAbstractItemModel> m_model;
    int m_role;
    QStringList m_waiting;
    bool m_setting = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace controls
