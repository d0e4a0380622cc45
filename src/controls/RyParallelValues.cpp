/*
 * Stores string values in a role of the model's own items, so that the model moves them along with
 * the rows. Values without an item sit in m_waiting and are handed out when rows are appended. The
 * model's signals drive this: before a full removal KeepAll copies the values out, and after a
 * change Changed tells the listener. m_setting holds that notice back while values are being
 * written.
 */
#include "controls/RyParallelValues.h"

namespace controls {

TParallelValues::TParallelValues(QAbstractItemModel* model, int role) : m_model(model), m_role(role) {
    // Removing every item at once (a clear or a new list) keeps the values for the items that come next.
    m_connections << QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [this] { KeepAll(); });
    m_connections << QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved,
                                      [this](const QModelIndex& parent, int first, int last) {
                                          // The values must be copied before the rows go, since
                                          // they live in them. Of 3 rows, removing 0 to 2 keeps
                                          // the values; removing 0 to 1 drops those two.
                                          if (!parent.isValid() && first == 0 && last == m_model->rowCount() - 1)
                                              KeepAll();
                                      });
    m_connections << QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this] { Changed(); });
    // Items appended after the last one take the waiting values in turn.
    m_connections << QObject::connect(model, &QAbstractItemModel::rowsInserted,
                                      [this](const QModelIndex& parent, int first, int last) {
                                          if (parent.isValid()) return;
                                          // With "c" and "d" waiting, one appended item takes "c"
                                          // and "d" waits on. Rows inserted before the last one
                                          // take nothing.
                                          if (last == m_model->rowCount() - 1) {
                                              m_setting = true;
                                              for (int row = first; row <= last && !m_waiting.isEmpty(); ++row)
                                                  SetValueAt(row, m_waiting.takeFirst());
                                              m_setting = false;
                                          }
                                          Changed();
                                      });
    m_connections << QObject::connect(model, &QAbstractItemModel::layoutChanged, [this] { Changed(); });
}

TParallelValues::~TParallelValues() {
    // The lambdas were connected without a context object, so the connections would outlive this
    // object and call into freed memory.
    for (const auto& c : m_connections)
        QObject::disconnect(c);
}

QVariant TParallelValues::ValueAt(int row) const {
    return m_model->data(m_model->index(row, 0), m_role);
}

void TParallelValues::SetValueAt(int row, const QVariant& value) {
    m_model->setData(m_model->index(row, 0), value, m_role);
}

QStringList TParallelValues::Values() const {
    QStringList out;
    if (!m_model) return m_waiting;
    const int rows = m_model->rowCount();
    // Rows "a", none, none give just "a". If "x" is waiting, all rows count and the result is "a",
    // "", "", "x", which keeps "x" at the index of the next item.
    int used = m_waiting.isEmpty() ? 0 : rows;
    for (int row = rows - 1; row >= used; --row)
        if (ValueAt(row).isValid()) {
            used = row + 1;
            break;
        }
    for (int row = 0; row < used; ++row)
        out << ValueAt(row).toString();
    return out + m_waiting;
}

void TParallelValues::SetValues(const QStringList& values) {
    m_setting = true;
    const int rows = m_model ? m_model->rowCount() : 0;
    // Items beyond the end of the list get an invalid value, which Values reads as having none,
    // unlike an empty string.
    for (int row = 0; row < rows; ++row)
        SetValueAt(row, row < values.size() ? QVariant(values[row]) : QVariant());
    m_waiting = values.mid(rows);
    m_setting = false;
    Changed();
}

void TParallelValues::KeepAll() {
    m_waiting = Values();
}

void TParallelValues::Changed() {
    if (!m_setting && OnChange) OnChange();
}

} // namespace controls
