/*
 * Keeps the owner tree, names, free notices and message handlers of components, apart from the Qt
 * parent tree. A component enters its owner's list on construction, and an owner deletes what is
 * still in its list when it is torn down. Destroying ends a component in a fixed order: mark the
 * owned tree, tell the observers, free the owned components, then leave the owner, which passes
 * the notice on unless it is going too. Notices and Loaded calls travel down the same lists.
 */
#include "platform/vcl/Component.h"

#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"

#include <algorithm>

namespace vcl {

namespace {

char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Components mostly leave from the end (freed last to first): searched from there.
void eraseOne(std::vector<TComponent*>& list, TComponent* item) {
    // base() of a reverse iterator points one element past the one found, hence the step with
    // std::next: in {a, b, c} a search for b has base() at c and next(it).base() at b. An absent
    // item changes nothing.
    const auto it = std::find(list.rbegin(), list.rend(), item);
    if (it != list.rend()) list.erase(std::next(it).base());
}

} // namespace

bool SameName(const QString& a, const QString& b) {
    // Folding maps one UTF-16 unit to one unit, so names of different length cannot match.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode())) return false;
    return true;
}

bool IsValidIdent(const QString& name) {
    if (name.isEmpty()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // "Edit1" passes, while "1Edit" fails at i = 0.
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

TComponent* ComponentOf(QObject* object) {
    // A cast across two unrelated bases of one object, resolved by its runtime type; a null
    // pointer gives nullptr.
    return dynamic_cast<TComponent*>(object);
}

TComponent::TComponent(QObject* self, TComponent* AOwner) : m_self(self) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Does the work only for a class whose destructor did not call Destroying(); overrides of
    // derived classes are out of reach by now.
    Destroying();
}

void TComponent::MarkDestroying() {
    // The whole owned tree is marked before the first delete, so RemoveComponent stays silent at
    // every level of it.
    m_destroying = true;
    for (TComponent* c : m_components)
        c->MarkDestroying();
}

void TComponent::Destroying() {
    // A flag of its own is needed: the owner's MarkDestroying may have set m_destroying long
    // before this teardown runs.
    if (m_tornDown) return;
    m_tornDown = true;
    MarkDestroying();
    // Walked as a copy, since an observer's reaction can change m_observers. The link back is cut
    // before each observer is told.
    const auto observers = m_observers;
    m_observers.clear();
    for (TComponent* o : observers) {
        o->RemoveObserver(this);
        o->Notification(this, opRemove);
    }
    DestroyComponents();
    if (m_owner) m_owner->RemoveComponent(this);
}

void TComponent::SetName(const QString& name) {
    if (name == m_name) return;
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EComponentError(QStringLiteral("''%1'' is not a valid component name").arg(name));
    // The search folds case, so renaming "edit1" to "Edit1" finds this same component, which is no
    // clash. An empty name skips the check: one owner may hold several unnamed components.
    if (m_owner && !name.isEmpty()) {
        TComponent* other = m_owner->FindComponent(name);
        if (other && other != this)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
    }
    // Reached only after both checks, so a refused name leaves the old one in place.
    m_name = name;
    if (m_self) m_self->setObjectName(name);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_components[size_t(index)];
}

int TComponent::ComponentIndex() const {
    if (!m_owner) return -1;
    const auto& list = m_owner->m_components;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

TComponent* TComponent::FindComponent(const QString& name) const {
    // Without this an empty name would match the first unnamed component.
    if (name.isEmpty()) return nullptr;
    for (TComponent* c : m_components)
        if (SameName(c->m_name, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->m_owner == this) return;
    // Checked before the component leaves its former owner, so a clash leaves it where it was.
    if (!component->m_name.isEmpty()) {
        TComponent* other = FindComponent(component->m_name);
        if (other) throw EComponentError(QStringLiteral("A component named %1 already exists").arg(component->m_name));
    }
    if (component->m_owner) component->m_owner->RemoveComponent(component);
    m_components.push_back(component);
    component->m_owner = this;
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->m_owner != this) return;
    // Out of the list first, so the notice below does not reach the component as one of those
    // still owned.
    eraseOne(m_components, component);
    component->m_owner = nullptr;
    if (!m_destroying) Notify(component, opRemove);
}

void TComponent::DestroyComponents() {
    // Each component leaves the list as it goes; freeing one may free others (Qt children), so re-read.
    while (!m_components.empty()) {
        TComponent* last = m_components.back();
        delete last;
        // The destructor normally takes the component off the list through RemoveComponent. If the
        // pointer is still last, it is dropped here so that the loop ends; it is only compared,
        // not followed.
        if (!m_components.empty() && m_components.back() == last) m_components.pop_back();
    }
}

// Each side is entered in the other's list, once at most, so whichever is freed first tells the
// other.
void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    if (std::find(m_observers.begin(), m_observers.end(), component) == m_observers.end())
        m_observers.push_back(component);
    if (std::find(component->m_observers.begin(), component->m_observers.end(), this) == component->m_observers.end())
        component->m_observers.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    RemoveObserver(component);
    component->RemoveObserver(this);
}

void TComponent::RemoveObserver(TComponent* component) {
    eraseOne(m_observers, component);
}

void TComponent::Notify(TComponent* component, TOperation operation) {
    Notification(component, operation);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // Freed or moved to another owner: the link goes both ways, so that neither keeps the other.
    if (Operation == opRemove) RemoveFreeNotification(AComponent);
    // A copy, because an override may insert or remove components and so invalidate iterators into
    // m_components.
    const auto owned = m_components;
    for (TComponent* c : owned)
        if (c != AComponent && !c->m_destroying) c->Notification(AComponent, Operation);
}

void TComponent::LoadedAll() {
    if (!m_loaded) {
        // Set before the call, so a LoadedAll from within Loaded does not run it again.
        m_loaded = true;
        Guarded([this] { Loaded(); });
    }
    // Copied after Loaded, so components created there are included. The descent happens even when
    // this one was loaded before, which gives later additions their turn.
    const auto owned = m_components;
    for (TComponent* c : owned)
        c->LoadedAll();
}

void TComponent::SetMessageHandler(unsigned Msg, TMessageHandler handler) {
    auto it = std::find_if(m_handlers.begin(), m_handlers.end(), [Msg](const auto& h) { return h.first == Msg; });
    if (it != m_handlers.end()) {
        if (handler)
            it->second = std::move(handler);
        else
            m_handlers.erase(it);
    } else if (handler) {
        m_handlers.emplace_back(Msg, std::move(handler));
    }
    if (m_self && !m_handlers.empty()) InstallMessageFilter(m_self);
}

bool TComponent::HasMessageHandler(unsigned Msg) const {
    return std::any_of(m_handlers.begin(), m_handlers.end(), [Msg](const auto& h) { return h.first == Msg; });
}

bool TComponent::Dispatch(TMessage& message) {
    auto it = std::find_if(m_handlers.begin(), m_handlers.end(),
                           [&message](const auto& h) { return h.first == message.Msg; });
    if (it == m_handlers.end()) return false;
    const TMessageHandler handler = it->second; // the handler may replace itself
    Guarded([&] { handler(message); });
    return true;
}

qintptr TComponent::Perform(unsigned Msg, quintptr WParam, qintptr LParam) {
    // Result starts at 0, which is also the answer when the handler does not set it.
    TMessage message{Msg, WParam, LParam, 0};
    Dispatch(message);
    return message.Result;
}

// The QObject base is built before TComponent, so `this` is a valid QObject when handed over.
// Without a Qt parent, only the owner frees it.
TObjectComponent::TObjectComponent(TComponent* AOwner) : QObject(nullptr), TComponent(this, AOwner) {}

TObjectComponent::~TObjectComponent() {
    Destroying();
}

} // namespace vcl
