/*
 * Gives the fixture grid its column storage and its guarded setters. Static initialisation
 * registers three plain C++ fields of the grid, which have no Q_PROPERTY, one of them marked
 * private. Column access runs through a bounds check, and the setters test a value before storing
 * it, so a refused value leaves the old one in place.
 */
#include "RecorderFixtures.h"

namespace fixture {

namespace {
const bool kRtti = rtti::RegisterMembers<TRecGrid>({rtti::Field("FCount", &TRecGrid::FCount),
                                                    rtti::Field("FSecret", &TRecGrid::FSecret, rtti::mvPrivate),
                                                    rtti::Field("FOwnerGrid", &TRecGrid::FOwnerGrid)});
} // namespace

TColumn* TDBGridColumns::GetItems(int Index) const {
    if (Index < 0 || Index >= m_items.size())
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_items[Index];
}

// GetItems checks the index first, so a bad index throws even when Value is null. The column
// object stays in the list and just its two values change, so pointers to it remain valid.
void TDBGridColumns::SetItems(int Index, TColumn* Value) {
    TColumn* target = GetItems(Index);
    if (!Value) return;
    target->FieldName = Value->FieldName;
    target->Width = Value->Width;
}

TColumn* TDBGridColumns::Add(const QString& FieldName) {
    auto* c = new TColumn(this);
    c->FieldName = FieldName;
    m_items << c;
    return c;
}

TRecGrid::TRecGrid(QObject* AOwner)
    : vcl::TObjectComponent(AOwner ? vcl::ComponentOf(AOwner) : nullptr), m_columns(new TDBGridColumns(this)) {}

void TRecGrid::SetRatio(double value) {
    if (value < 0) throw rtl::EConvertError(QStringLiteral("Oran negatif olamaz"));
    m_ratio = value;
}

void TRecGrid::SetLimit(qint64 value) {
    if (value < 0) throw rtl::EConvertError(QStringLiteral("Sınır negatif olamaz"));
    m_limit = value;
}

void TRecGrid::SetCode(const QString& value) {
    if (value.isEmpty()) throw rtl::EAbort(QStringLiteral("Kod boş"));
    m_code = value;
}

TColumn* TRecGrid::ColumnOf(const QString& FieldName) const {
    for (int i = 0; i < m_columns->Count(); ++i)
        if (m_columns->GetItems(i)->FieldName == FieldName) return m_columns->GetItems(i);
    return nullptr;
}

} // namespace fixture
