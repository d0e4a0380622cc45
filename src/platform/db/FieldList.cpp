#include "platform/db/FieldList.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StrCase.h"

#include <algorithm>

namespace db {

TField* TFields::FindField(const QString& name) const {
    for (TField* f : m_list)
        if (rtl::AnsiSameText(f->FieldName(), name)) return f;
    return nullptr;
}

TField* TFields::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) DatabaseError(QStringLiteral("Field '%1' not found").arg(name), m_owner);
    return f;
}

int TFields::IndexOf(const TField* f) const {
    const auto it = std::find(m_list.begin(), m_list.end(), f);
    return it == m_list.end() ? -1 : int(it - m_list.begin());
}

} // namespace db
