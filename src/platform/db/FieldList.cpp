/*
 * Finds the fields of a data set by name or by pointer. Names go through a hash that is rebuilt on
 * the first lookup after Changed(), so code that edits the list or renames a field has to call it.
 */
#include "platform/db/FieldList.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StrCase.h"

#include <algorithm>

namespace db {

TField* TFields::FindField(const QString& name) const {
    if (!m_indexed) {
        m_index.clear();
        // From the last, so that the first field of a name stays.
        for (size_t i = m_list.size(); i-- > 0;)
            m_index.insert(rtl::AnsiTextKey(m_list[i]->FieldName()), int(i));
        m_indexed = true;
    }
    const auto it = m_index.constFind(rtl::AnsiTextKey(name));
    return it == m_index.constEnd() ? nullptr : m_list[size_t(*it)];
}

TField* TFields::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) DatabaseError(QStringLiteral("Field '%1' not found").arg(name), m_owner);
    return f;
}

// A linear search; -1 for a field that is not in the list.
int TFields::IndexOf(const TField* f) const {
    const auto it = std::find(m_list.begin(), m_list.end(), f);
    return it == m_list.end() ? -1 : int(it - m_list.begin());
}

} // namespace db
