/*
 * Settles who frees a message object. A TRemotable built by its default constructor while a data
 * context is current on the thread goes on that context's list; storing it in an ObjectSlot or
 * ObjectArray calls Adopt, which takes it off again, and whatever is still listed is deleted with
 * the context. The link has two sides, the context's list and the object's m_dataContext, and they
 * must change together. Current contexts form a chain per thread through m_previous.
 */
#include "platform/soap/Remotable.h"

#include <algorithm>

namespace soap {

namespace {
thread_local TDataContext* g_currentContext = nullptr;
}

// These kinds are held as TRemotable pointers in an ObjectSlot or ObjectArray, the others in
// place. Code that casts a member's storage relies on this test to choose the cast.
bool IsObjectKind(TTypeKind kind) {
    switch (kind) {
    case TTypeKind::DateTime:
    case TTypeKind::Date:
    case TTypeKind::Time:
    case TTypeKind::Decimal:
    case TTypeKind::Class:
        return true;
    default:
        return false;
    }
}

bool InheritsFrom(const TTypeInfo* type, const TTypeInfo* ancestor) {
    for (; type; type = type->Base)
        if (type == ancestor) return true;
    return false;
}

std::unique_ptr<TRemotable> ObjectSlot::Exchange(std::unique_ptr<TRemotable> object) {
    // Adopted first, or the context would delete the object a second time. The swap leaves the
    // former object in the parameter, which is returned, so a caller that ignores the result frees
    // it.
    Adopt(object.get());
    std::swap(m_object, object);
    return object;
}

void ObjectSlot::Free() {
    // The slot is emptied before the object's destructor runs, so code reached from that
    // destructor finds nil here and not a half-destroyed object.
    std::unique_ptr<TRemotable> old = std::move(m_object);
    old.reset();
}

void ObjectArray::AddItem(std::unique_ptr<TRemotable> item) {
    Adopt(item.get());
    m_items.push_back(std::move(item));
}

std::unique_ptr<TRemotable> ObjectArray::TakeItem(int index) {
    // The length and the other items' indexes stay as they were. An index out of range, negative
    // ones included, makes at() throw.
    return std::move(m_items.at(static_cast<size_t>(index)));
}

void ObjectArray::FreeItems() {
    for (auto& slot : m_items) {
        std::unique_ptr<TRemotable> item = std::move(slot);
        item.reset();
    }
    m_items.clear();
}

const TTypeInfo TRemotable::StaticType = {"TRemotable", TTypeKind::Class, "",      nullptr, nullptr, 0, nullptr, 0,
                                          nullptr,      nullptr,          nullptr, nullptr, 0};

TRemotable::TRemotable() {
    if (TDataContext* context = TDataContext::Current()) context->AddObjectToDestroy(this);
}

// A moved copy is what a fault object becomes when it is thrown: it lives in the exception's own storage, so no
// context may take it.
TRemotable::TRemotable(TRemotable&& other) noexcept : m_serializationOptions(other.m_serializationOptions) {}

TRemotable::~TRemotable() {
    if (m_dataContext) m_dataContext->RemoveObjectToDestroy(this);
}

const TTypeInfo* TRemotable::RemotableType() const {
    return &StaticType;
}

// Covers one class level; members declared by a base class need a call with that base's
// description.
void FreeOwnedMembers(TRemotable* object, const TTypeInfo* level) {
    for (int i = 0; i < level->MemberCount; ++i) {
        const TTypeInfo* type = level->Members[i].Type;
        if (type->Kind == TTypeKind::Array && IsObjectKind(type->Item->Kind))
            static_cast<ObjectArray*>(level->Field(object, i).Value)->FreeItems();
    }
    for (int i = 0; i < level->MemberCount; ++i) {
        if (IsObjectKind(level->Members[i].Type->Kind)) static_cast<ObjectSlot*>(level->Field(object, i).Value)->Free();
    }
}

void Adopt(TRemotable* object) {
    if (object && object->m_dataContext) object->m_dataContext->RemoveObjectToDestroy(object);
}

TDataContext::TDataContext() = default;

TDataContext::~TDataContext() {
    ReleaseCurrent();
    // Each object removes itself (and the objects it owns) from the list as it is freed.
    while (!m_objects.empty()) {
        // Unlisted before the delete, so the destructor finds m_dataContext null. The front is
        // fetched anew each round because one deletion can take further objects off the list.
        TRemotable* object = m_objects.front();
        RemoveObjectToDestroy(object);
        delete object;
    }
}

TDataContext* TDataContext::Current() {
    return g_currentContext;
}

// If A, B and C were made current in that order, A.MakeCurrent() first cuts A out below B, then
// puts it on top with C as its previous: the chain reads A, C, B.
void TDataContext::MakeCurrent() {
    if (g_currentContext == this) return;
    ReleaseCurrent(); // a context further down the chain moves to its top
    m_previous = g_currentContext;
    g_currentContext = this;
}

// Leaves the calling thread's chain of current contexts wherever it stands in it, so that none of the others is
// left pointing at it.
void TDataContext::ReleaseCurrent() {
    if (g_currentContext == this) {
        g_currentContext = m_previous;
    } else {
        for (TDataContext* c = g_currentContext; c; c = c->m_previous)
            if (c->m_previous == this) {
                // Releasing B from the chain C, B, A links C to A, and C stays current.
                c->m_previous = m_previous;
                break;
            }
    }
    m_previous = nullptr;
}

void TDataContext::AddObjectToDestroy(TRemotable* object) {
    m_objects.push_back(object);
    object->m_dataContext = this;
}

void TDataContext::RemoveObjectToDestroy(TRemotable* object) {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it != m_objects.end()) m_objects.erase(it);
    if (object->m_dataContext == this) object->m_dataContext = nullptr;
}

// No members are described, so FaultActor, FaultCode and the other fault fields are not read or
// written by the serialiser's member loops.
const TTypeInfo ERemotableException::StaticType = {"ERemotableException",
                                                   TTypeKind::Class,
                                                   "",
                                                   &TRemotable::StaticType,
                                                   nullptr,
                                                   0,
                                                   nullptr,
                                                   0,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   cfException};

ERemotableException::ERemotableException(const QString& Message, const QString& FaultCode, const QString& FaultActor,
                                         const QString& FaultReasonLang, const QString& FaultNode,
                                         const QString& FaultRole)
    : rtl::Exception(Message), FaultActor(FaultActor), FaultCode(FaultCode), FaultReasonLang(FaultReasonLang),
      FaultNode(FaultNode), FaultRole(FaultRole) {}

const TTypeInfo* ERemotableException::RemotableType() const {
    return &StaticType;
}

const TTypeInfo TSOAPHeader::StaticType = {
    "TSOAPHeader", TTypeKind::Class, "",      &TRemotable::StaticType, nullptr, 0, nullptr, 0, nullptr, nullptr,
    nullptr,       nullptr,          cfHeader};

const TTypeInfo* TSOAPHeader::RemotableType() const {
    return &StaticType;
}

} // namespace soap
