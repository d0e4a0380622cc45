/*
 * Gives native objects to scripts and takes them back. WrapHost puts a HostObject into a script
 * object and notes it in a map by program and native address, so wrapping the same object again
 * answers the same script object; the host's destructor takes the entry out. Deleting a QObject,
 * by Free or with the last reference, first asks one installed hook. The QVariant conversions
 * build on this, wrapping QObjects on the way in and unwrapping them on the way out.
 */
#include "platform/pascal/PsHostObjects.h"

#include "platform/pascal/PsExec.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtti/Rtti.h"

#include <QDateTime>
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
    // The map holds plain pointers and no references, so an entry does not keep its script object
    // alive.
    static std::unordered_map<Key, ObjectData*, KeyHash> map;
    return map;
}

// Its address also serves as a mark: HostOf recognises objects that carry a HostObject by this
// destroy function.
void destroyHost(void* p) {
    delete static_cast<HostObject*>(p);
}

ScriptFreeHook& freeHook() {
    static ScriptFreeHook hook = nullptr;
    return hook;
}

} // namespace

HostObject::~HostObject() {
    // A host that WrapHost did not enter in the map has no root and nothing to remove.
    if (!m_root) return;
    auto& map = liveObjects();
    auto it = map.find({m_root, m_identity});
    // The entry may already belong to a newer script object, made for the same address after this
    // host's object was gone; only an entry that still leads to this host is erased.
    if (it != map.end() && it->second->native == this) map.erase(it);
}

// The last reference may go while the object is still handling an event that called the script (a button
// whose handler dropped its form), so it is deleted once control is back in the event loop. One that holds what
// the script may not free stays, as after a refused Free.
QObjectHost::~QObjectHost() {
    if (!m_owned || !m_object) return;
    try {
        // The hook refuses by throwing, and an exception must not leave a destructor, so it is
        // caught here.
        CheckScriptFreeRoad(m_object, ScriptFreeRoad::LastReference);
    } catch (...) {
        return;
    }
    m_object->deleteLater();
}

void SetScriptFreeHook(ScriptFreeHook hook) {
    freeHook() = hook;
}

void CheckScriptFreeRoad(QObject* object, ScriptFreeRoad road) {
    // Free is left out because on that road the hook may free the object itself; release calls it
    // there and uses its answer.
    if (ScriptFreeHook hook = freeHook(); hook && object && road != ScriptFreeRoad::Free) hook(object, road);
}

void QObjectHost::release() {
    QObject* object = m_object.data();
    if (!object) return;
    // An answer of true means the object is already gone, and deleting it again would be a double
    // free. A refusal throws past the delete. The owned flag plays no part here.
    if (ScriptFreeHook hook = freeHook(); hook && hook(object, ScriptFreeRoad::Free)) return;
    delete object;
}

Value WrapHost(ClassInfo* cls, std::unique_ptr<HostObject> host, const void* identity) {
    // On this return, as when a known object is answered below, the unique_ptr destroys the host
    // that was passed in.
    if (!cls || !host || !identity) return Value();
    // The topmost class stands for the program in the key, so two programs wrapping one C++ object
    // get separate script objects.
    const ClassInfo* root = cls;
    while (root->parent)
        root = root->parent;
    auto& map = liveObjects();
    const Key key{root, identity};
    auto it = map.find(key);
    if (it != map.end()) {
        auto* known = static_cast<HostObject*>(it->second->native);
        // An entry whose C++ object is gone does not count: its address may have been used again
        // for another object. The new script object then replaces it in the map.
        if (known && known->get()) {
            // The map has no reference to hand over, so the Value returned needs one of its own.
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
    // raiseError does not return, so callers never get nullptr.
    if (!p) call.exec->raiseError(erNullPointer, what);
    return p;
}

namespace {
QHash<QByteArray, QString>& scriptNames() {
    static QHash<QByteArray, QString> map;
    return map;
}
} // namespace

void RegisterScriptClassName(const char* qtClassName, const QString& scriptClassName) {
    // The key is compared with QMetaObject::className(), so a class in a namespace must be
    // registered with its full name. A second registration replaces the first.
    scriptNames().insert(QByteArray(qtClassName), scriptClassName);
}

QString ScriptClassNameOf(const QMetaObject* mo) {
    if (!mo) return QString();
    QString name = scriptNames().value(QByteArray(mo->className()));
    if (name.isEmpty()) {
        name = QString::fromLatin1(mo->className());
        // Only the part after the last "::" is kept: "a::b::TEdit" becomes "TEdit".
        const qsizetype sep = name.lastIndexOf(QLatin1String("::"));
        if (sep >= 0) name = name.mid(sep + 2);
    }
    return name;
}

ClassInfo* ScriptClassOf(const TPSExec& exec, const QMetaObject* mo) {
    // Goes from the object's own class up through its bases and takes the first one whose script
    // name this program knows, so an unregistered subclass appears as its nearest known base.
    for (; mo; mo = mo->superClass())
        if (ClassInfo* c = exec.classByName(ScriptClassNameOf(mo))) return c;
    return exec.classByName(QStringLiteral("TObject"));
}

Value WrapQObject(const TPSExec& exec, QObject* object, bool owned) {
    if (!object) return Value();
    return WrapHost(ScriptClassOf(exec, object->metaObject()), std::make_unique<QObjectHost>(object, owned), object);
}

QObject* QObjectOf(const Value& v) {
    HostObject* h = HostOf(v);
    return h ? h->qobject() : nullptr;
}

QVariant ToQVariant(const Value& v) {
    switch (v.kind()) {
    case Value::Int:
        // 2147483647 still becomes an int; 2147483648 becomes a qint64.
        return v.i() >= INT_MIN && v.i() <= INT_MAX ? QVariant(int(v.i())) : QVariant(qint64(v.i()));
    case Value::Float:
        return QVariant(v.f());
    case Value::Curr:
        // Currency is held as an integer count of ten-thousandths: 12345 becomes 1.2345.
        return QVariant(double(v.i()) / 10000.0);
    case Value::Bool:
        return QVariant(v.b());
    case Value::Str:
        return QVariant(v.s());
    case Value::Obj:
        // An object whose QObject is already gone fails this test and travels as the script value
        // itself, which FromQVariant hands back unchanged.
        if (HostObject* h = HostOf(v); h && h->qobject()) return QVariant::fromValue(h->qobject());
        return QVariant::fromValue(v);
    case Value::Ptr:
        // an opaque pointer travels as itself; a registered variable's cell does not leave the script
        if (v.ptr().baseType == btPointer) return QVariant::fromValue(v.ptr().data);
        return QVariant();
    default:
        return QVariant();
    }
}

Value FromQVariant(const TPSExec& exec, const QVariant& v) {
    switch (rtti::KindOf(v)) {
    case rtti::TValueKind::Object:
        // Wrapped as not owned, so dropping the last script reference does not delete the object.
        return WrapQObject(exec, rtti::AsObject(v));
    case rtti::TValueKind::Boolean:
        return Value::fromBool(v.toBool());
    case rtti::TValueKind::Integer:
    case rtti::TValueKind::Enumeration:
        return Value::fromInt(v.toLongLong());
    case rtti::TValueKind::Float:
        return Value::fromFloat(v.toDouble());
    case rtti::TValueKind::String:
        return Value::fromStr(v.toString());
    case rtti::TValueKind::StringList: {
        QString text;
        // The last line gets its line end too: "a", "b" becomes "a\r\nb\r\n", and an empty list
        // gives an empty text.
        for (const QString& line : v.toStringList())
            text += line + QLatin1String("\r\n");
        return Value::fromStr(text);
    }
    case rtti::TValueKind::DateTime:
        if (v.metaType().id() == QMetaType::QDate) return Value::fromFloat(rtl::FromQDate(v.toDate()));
        if (v.metaType().id() == QMetaType::QTime) return Value::fromFloat(rtl::FromQTime(v.toTime()));
        return Value::fromFloat(rtl::FromQDateTime(v.toDateTime()));
    case rtti::TValueKind::Other:
        if (v.metaType() == QMetaType::fromType<Value>()) return v.value<Value>();
        // A null pointer does not pass this test and ends as the empty Value below.
        if (v.metaType() == QMetaType::fromType<void*>() && v.value<void*>())
            return Value::fromPtr(v.value<void*>(), btPointer);
        break;
    case rtti::TValueKind::Empty:
        break;
    }
    return Value();
}

} // namespace pascal
