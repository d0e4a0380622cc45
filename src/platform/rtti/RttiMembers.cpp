/*
 * Holds the program-wide lists of registered fields and events and searches them by name in
 * registration order, so the first entry that fits both the name and the object wins.
 * Registrations only append.
 */
#include "platform/rtti/RttiMembers.h"

#include <deque>

namespace rtti {

namespace {

struct Tables {
    std::deque<TRttiField> fields; // deques: entries never move, so pointers to them stay valid
    std::deque<TRttiEvent> events;
};

// Filled by static initialisers and read on the user-interface thread.
Tables& tables() {
    // Made on first use, so static initialisers in other source files can register in any order.
    static Tables t;
    return t;
}

template <class E> const E* find(const std::deque<E>& list, QObject* object, const QString& name) {
    if (!object) return nullptr;
    for (const E& e : list)
        if (SameName(name, e.name) && e.applies(object)) return &e;
    return nullptr;
}

} // namespace

void RegisterFieldsAndEvents(std::vector<TRttiField> fields, std::vector<TRttiEvent> events) {
    Tables& t = tables();
    for (TRttiField& f : fields)
        t.fields.push_back(std::move(f));
    for (TRttiEvent& e : events)
        t.events.push_back(std::move(e));
}

std::vector<const TRttiField*> DeclaredFields(const QMetaObject* mo) {
    std::vector<const TRttiField*> out;
    // Without the test of mo, a null mo would match the entries of mixin classes, whose declaredBy
    // is null.
    for (const TRttiField& f : tables().fields)
        if (mo && f.declaredBy == mo) out.push_back(&f);
    return out;
}

const TRttiField* FindField(QObject* object, const QString& name) {
    return find(tables().fields, object, name);
}

const TRttiEvent* FindEvent(QObject* object, const QString& name) {
    return find(tables().events, object, name);
}

} // namespace rtti
