#pragma once
// Native objects seen by scripts. A script object of a class registered from C++ carries a HostObject: it
// reaches the C++ object while that lives and answers nullptr once it is gone, so a script never touches
// freed memory. One C++ object is one script object while that script object lives (so `=` compares
// identity), per compiled program.

#include "platform/pascal/PsTypes.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>

namespace pascal {

class HostObject {
public:
    HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;
    virtual ~HostObject();
    // The C++ object; nullptr once it is gone.
    virtual void* get() const = 0;
    // The QObject behind it, for objects that are QObjects.
    virtual QObject* qobject() const { return nullptr; }
    // Frees the C++ object now when the script owns it (a script's Free).
    virtual void release() {}

private:
    friend Value WrapHost(ClassInfo*, std::unique_ptr<HostObject>, const void*);
    const ClassInfo* m_root = nullptr;
    const void* m_identity = nullptr;
};

// A C++ object the script owns: freed with its last script reference (or by release).
template <class T> class OwnedHost : public HostObject {
public:
    explicit OwnedHost(T* object) : m_object(object) {}
    void* get() const override { return m_object.get(); }
    void release() override { m_object.reset(); }

private:
    std::unique_ptr<T> m_object;
};

// A C++ object that belongs to a QObject (a list of a component, say): valid while that owner lives.
class BorrowedHost : public HostObject {
public:
    BorrowedHost(void* object, QObject* anchor) : m_object(object), m_anchor(anchor) {}
    void* get() const override { return m_anchor ? m_object : nullptr; }

private:
    void* m_object;
    QPointer<QObject> m_anchor;
};

// A QObject. `owned`: the script made it without an owner, so its last script reference deletes it (when control
// is back in the event loop); Free (release) deletes it at once, unless the script free hook refuses it or frees it
// its own way.
class QObjectHost : public HostObject {
public:
    QObjectHost(QObject* object, bool owned) : m_object(object), m_owned(owned) {}
    ~QObjectHost() override;
    void* get() const override { return m_object.data(); }
    QObject* qobject() const override { return m_object.data(); }
    void release() override;
    bool owned() const { return m_owned; }
    void setOwned(bool owned) { m_owned = owned; }

private:
    QPointer<QObject> m_object;
    bool m_owned;
};

// The roads by which a script deletes objects: Free, a form's Release (the form goes later), DestroyComponents
// (the components an object owns go, the object stays), the last reference to an object the script made without an
// owner (it goes later), and Move: a new owner or parent, with which the object would go.
enum class ScriptFreeRoad { Free, Release, DestroyComponents, LastReference, Move };
// What a script's Free does with a QObject before it is deleted: the hosts of scripts install one hook, which
// raises for an object a script may not free (one its host lent it) and frees an object that a list of another
// object holds through that list; it answers true when it has freed the object itself. On the other roads it only
// raises, with the error Free gives, before anything is deleted.
using ScriptFreeHook = bool (*)(QObject* object, ScriptFreeRoad road);
void SetScriptFreeHook(ScriptFreeHook hook);
// Raises the error of the script's Free when `road` would delete what the script may not free; deletes nothing.
void CheckScriptFreeRoad(QObject* object, ScriptFreeRoad road);

// The script object for a native object of class `cls`. `identity` names the C++ object: while a script
// object made for the same identity in the same program lives and still reaches it, that one is answered
// (its class is not changed).
Value WrapHost(ClassInfo* cls, std::unique_ptr<HostObject> host, const void* identity);
// The host of a script object; nullptr for nil and for objects of script-only classes.
HostObject* HostOf(const Value& v);
// The C++ object of a script object, or nullptr (nil, gone, or no host).
inline void* HostPtr(const Value& v) {
    HostObject* h = HostOf(v);
    return h ? h->get() : nullptr;
}
// The same, raising the script error "Null pointer" (with `what`) when there is none.
void* CheckedHostPtr(const NativeCall& call, const Value& v, const QString& what);

// QObjects in scripts. The script class of an object is the registered class named like its own class (the C++
// name without namespace) or like the nearest base that has one; TObject when none has.
ClassInfo* ScriptClassOf(const TPSExec& exec, const QMetaObject* mo);
// The name scripts know a C++ class by: the name registered for it, else the C++ name without namespace.
QString ScriptClassNameOf(const QMetaObject* mo);
// A C++ class that scripts know under another name (a string-list view as TStrings).
void RegisterScriptClassName(const char* qtClassName, const QString& scriptClassName);
// The script object of a QObject (nil for nullptr); `owned` as for QObjectHost.
Value WrapQObject(const TPSExec& exec, QObject* object, bool owned = false);
// The QObject of a script object; nullptr for nil, a freed object or a non-QObject.
QObject* QObjectOf(const Value& v);

// Values between scripts and Qt. Integers become int (qint64 beyond 32 bits), Currency and floats double,
// QObject-backed objects QObject*, other script objects the script value itself; Null and Unassigned the
// invalid QVariant.
QVariant ToQVariant(const Value& v);
// Back: numbers, texts, booleans, objects (wrapped), enumerations as integers, dates as day numbers, string lists
// as CR LF text; the invalid QVariant and anything else give Unassigned.
Value FromQVariant(const TPSExec& exec, const QVariant& v);

} // namespace pascal

Q_DECLARE_METATYPE(pascal::Value)
