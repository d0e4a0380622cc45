#include "platform/pascal/PsHostObjects.h"

#include "platform/pascal/PsEngine.h"

#include <QHash>
#include <unordered_map>

namespace pascal {

namespace {

using Key = std::pair<const void*, const void*>; // root class of the program, native identity

struct KeyHash {
    size_t operator()(const Key& k) const noexcept { return qHashMulti(0, k.first, k.second); }
};

// Script objects by native identity. Scripts run on the user-interface thread only.
std::unordered_map<Key, ObjectData*, KeyHash>& liveObjects() {
    static std::unordered_map<Key, ObjectData*, KeyHash> map;
    return map;
}

void destroyHost(void* p) {
    delete static_cast<HostObject*>(p);
}

} // namespace

HostObject::~HostObject() {
    if (!m_root) return;
    auto& map = liveObjects();
    auto it = map.find({m_root, m_identity});
    if (it != map.end() && it->second->native == this) map.erase(it);
}

QObjectHost::~QObjectHost() {
    if (m_owned && m_object) delete m_object.data();
}

void QObjectHost::release() {
    if (m_object) delete m_object.data();
}

Value WrapHost(ClassInfo* cls, std::unique_ptr<HostObject> host, const void* identity) {
    if (!cls || !host || !identity) return Value();
    const ClassInfo* root = cls;
    while (root->parent)
        root = root->parent;
    auto& map = liveObjects();
    const Key key{root, identity};
    auto it = map.find(key);
    if (it != map.end()) {
        auto* known = static_cast<HostObject*>(it->second->native);
        if (known && known->get()) {
            heapRetain(it->second);
            return Value::fromObj(it->second);
        }
    }
    auto* o = new ObjectData;
    o->cls = cls;
    host->m_root = root;
    host->m_identity = identity;
    o->native = host.release();
    o->destroy = destroyHost;
    map[key] = o;
    return Value::fromObj(o);
}

HostObject* HostOf(const Value& v) {
    ObjectData* o = v.obj();
    if (!o || o->destroy != destroyHost) return nullptr;
    return static_cast<HostObject*>(o->native);
}

void* CheckedHostPtr(const NativeCall& call, const Value& v, const QString& what) {
    void* p = HostPtr(v);
    if (!p) call.exec->raiseError(erNullPointer, what);
    return p;
}

} // namespace pascal
