/*
 * Lets Pascal scripts work on a grid's columns, a column's title and a recursive mutex through
 * small QObject views. Each view is found or created by its static Of, becomes a child of the
 * object it shows, and forwards calls without copying data. RegisterGridViews names the three
 * classes for scripts and adds Columns and Title as reflected members whose getters go through Of.
 * The lock view alone keeps state, a count of script entries, so that it can release them before
 * its owner goes.
 */
#include "scripting/RyPascalScriptU_Views.h"

#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtti/RttiMembers.h"

namespace scripting {

namespace {

// The view of an owner, made at first use and kept as its child.
template <class View, class Owner> View* viewOf(Owner* owner, View* (*make)(Owner*)) {
    if (!owner) return nullptr;
    // The search stops at direct children, so a view belonging to some nested object is not taken
    // for this owner's.
    if (auto* v = owner->template findChild<View*>(QString(), Qt::FindDirectChildrenOnly)) return v;
    return make(owner);
}

} // namespace

TDBGridColumnsView::TDBGridColumnsView(db::TDBGrid* grid) : QObject(grid), m_grid(grid) {}

TDBGridColumnsView* TDBGridColumnsView::Of(db::TDBGrid* grid) {
    return viewOf<TDBGridColumnsView, db::TDBGrid>(grid, [](db::TDBGrid* g) { return new TDBGridColumnsView(g); });
}

int TDBGridColumnsView::Count() const {
    return m_grid->Columns().Count();
}

db::TColumn* TDBGridColumnsView::GetItems(int Index) const {
    // With 3 columns, 0 to 2 pass while -1 and 3 raise; an empty grid rejects every index.
    if (Index < 0 || Index >= Count())
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_grid->Columns().Items(Index);
}

void TDBGridColumnsView::SetItems(int Index, db::TColumn* Value) {
    // The index is checked first, so a bad one raises even when Value is null. A null Value or the
    // target itself then changes nothing.
    db::TColumn* target = GetItems(Index);
    if (Value && Value != target) target->Assign(*Value);
}

db::TColumn* TDBGridColumnsView::Add() {
    return m_grid->Columns().Add();
}

void TDBGridColumnsView::Delete(int Index) {
    // Called only for its range check, which raises before the collection is touched.
    GetItems(Index);
    m_grid->Columns().Delete(Index);
}

void TDBGridColumnsView::Clear() {
    m_grid->Columns().Clear();
}

void TDBGridColumnsView::BeginUpdate() {
    m_grid->Columns().BeginUpdate();
}

void TDBGridColumnsView::EndUpdate() {
    m_grid->Columns().EndUpdate();
}

TColumnTitleView::TColumnTitleView(db::TColumn* column) : QObject(column), m_column(column) {}

TColumnTitleView* TColumnTitleView::Of(db::TColumn* column) {
    return viewOf<TColumnTitleView, db::TColumn>(column, [](db::TColumn* c) { return new TColumnTitleView(c); });
}

QString TColumnTitleView::Caption() const {
    return m_column->Title().Caption();
}

void TColumnTitleView::SetCaption(const QString& value) {
    m_column->Title().SetCaption(value);
}

int TColumnTitleView::Color() const {
    return m_column->Title().Color();
}

void TColumnTitleView::SetColor(int value) {
    m_column->Title().SetColor(value);
}

int TColumnTitleView::Alignment() const {
    // The property is declared as int, so the enum crosses to scripts as its number and is cast
    // back in SetAlignment.
    return int(m_column->Title().Alignment());
}

void TColumnTitleView::SetAlignment(int value) {
    m_column->Title().SetAlignment(vcl::TAlignment(value));
}

TCriticalSectionView::TCriticalSectionView(QObject* owner, std::recursive_mutex& lock) : m_lock(lock) {
    setParent(owner);
    // Asks the component to report its removal, which is what brings Notification here.
    if (vcl::TComponent* component = vcl::ComponentOf(owner)) component->FreeNotification(this);
}

TCriticalSectionView::~TCriticalSectionView() {
    Destroying();
    // A recursive mutex needs one unlock per lock: after two Enter calls and one Leave, m_entered
    // is 1 and this unlocks once.
    while (m_entered > 0) {
        --m_entered;
        m_lock.unlock();
    }
}

TCriticalSectionView* TCriticalSectionView::Of(QObject* owner, std::recursive_mutex& lock) {
    if (!owner) return nullptr;
    if (auto* v = owner->findChild<TCriticalSectionView*>(QString(), Qt::FindDirectChildrenOnly)) return v;
    return new TCriticalSectionView(owner, lock);
}

void TCriticalSectionView::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    // The base class goes first because no member may be used after the deletion below.
    vcl::TObjectComponent::Notification(AComponent, Operation);
    // the owner is going: the script's entries are left while its lock still exists
    if (Operation == vcl::opRemove && AComponent->AsObject() == parent()) delete this;
}

void TCriticalSectionView::Enter() {
    m_lock.lock();
    // Counted only once the lock is held, so the mutex also guards m_entered against other threads
    // entering.
    ++m_entered;
}

bool TCriticalSectionView::TryEnter() {
    // A failed try leaves the count alone, so it must not be paired with Leave.
    if (!m_lock.try_lock()) return false;
    ++m_entered;
    return true;
}

void TCriticalSectionView::Leave() {
    // Only entries made through this view count; unlocking a mutex the thread does not hold is
    // undefined behaviour.
    if (m_entered == 0)
        throw rtl::EInvalidOperation(QStringLiteral("Kilide girilmeden çıkılamaz (TCriticalSection.Leave)."));
    --m_entered;
    m_lock.unlock();
}

bool RegisterGridViews() {
    pascal::RegisterScriptClassName("scripting::TDBGridColumnsView", QStringLiteral("TDBGridColumns"));
    pascal::RegisterScriptClassName("scripting::TColumnTitleView", QStringLiteral("TColumnTitle"));
    pascal::RegisterScriptClassName("scripting::TCriticalSectionView", QStringLiteral("TCriticalSection"));
    rtti::TRttiField columns{
        QStringLiteral("Columns"),
        QMetaType::fromType<TDBGridColumnsView*>(),
        rtti::mvPublic,
        nullptr,
        {},
        [](QObject* o) { return QVariant::fromValue<QObject*>(TDBGridColumnsView::Of(dynamic_cast<db::TDBGrid*>(o))); },
        // another grid's columns are copied; anything else changes nothing
        [](QObject* o, const QVariant& v) {
            // Null unless the value is a columns view, whose parent is the grid it was made for.
            auto* from = qobject_cast<TDBGridColumnsView*>(rtti::AsObject(v));
            auto* grid = dynamic_cast<db::TDBGrid*>(o);
            if (from && grid && from->parent() != grid)
                grid->Columns().Assign(qobject_cast<db::TDBGrid*>(from->parent())->Columns());
        }};
    // The setter ignores assignment; scripts change a title through the properties of the view
    // they get.
    rtti::TRttiField title{
        QStringLiteral("Title"),
        QMetaType::fromType<TColumnTitleView*>(),
        rtti::mvPublic,
        nullptr,
        {},
        [](QObject* o) { return QVariant::fromValue<QObject*>(TColumnTitleView::Of(qobject_cast<db::TColumn*>(o))); },
        [](QObject*, const QVariant&) {}};
    // If the grid's registration returns false, the column's is not attempted.
    return rtti::RegisterMembers<db::TDBGrid>({columns}) && rtti::RegisterMembers<db::TColumn>({title});
}

} // namespace scripting
