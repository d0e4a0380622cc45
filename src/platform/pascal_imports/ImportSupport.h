#pragma once
// Shared pieces of the standard imports: reaching the C++ object of a script object, declaring classes member by
// member, component classes made by name, event properties bound to script procedures, and file names.

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/Types.h"

#include <QIODevice>
#include <QMetaProperty>
#include <functional>

namespace vcl {
class TComponent;
}
namespace db {
class TADQuery;
class TParam;
} // namespace db

namespace psimports {

using pascal::ClassInfo;
using pascal::NativeCall;
using pascal::NativeFn;
using pascal::TPSExec;
using pascal::TPSPascalCompiler;
using pascal::Value;

// ---- the object behind a script object ----

// The QObject of the receiver; the script error "Null pointer" when it is nil or has been freed.
QObject* SelfObject(NativeCall& c);
template <class T> T* SelfAs(NativeCall& c) {
    T* t = dynamic_cast<T*>(SelfObject(c));
    if (!t) c.exec->raiseError(pascal::erNullPointer, c.cls ? c.cls->name : QString());
    return t;
}
// The QObject of an argument, cast; nullptr for nil (or an object of another class).
template <class T> T* ArgAs(const Value& v) {
    return dynamic_cast<T*>(pascal::QObjectOf(v));
}
// The C++ object of a script object made by a constructor of ours (a stream, a list); nullptr for anything else.
template <class T> T* NativeOf(const Value& v) {
    auto* h = dynamic_cast<pascal::OwnedHost<T>*>(pascal::HostOf(v));
    return h ? static_cast<T*>(h->get()) : nullptr;
}
template <class T> T* SelfNative(NativeCall& c) {
    T* t = NativeOf<T>(c.self);
    if (!t) c.exec->raiseError(pascal::erNullPointer, c.cls ? c.cls->name : QString());
    return t;
}
// A C++ object shared with other holders (a canvas keeps its picture): the script's reference keeps it alive.
template <class T> class SharedHost : public pascal::HostObject {
public:
    explicit SharedHost(std::shared_ptr<T> object) : m_object(std::move(object)) {}
    void* get() const override { return m_object.get(); }
    void release() override { m_object.reset(); }
    const std::shared_ptr<T>& shared() const { return m_object; }

private:
    std::shared_ptr<T> m_object;
};
template <class T> std::shared_ptr<T> SharedOf(const Value& v) {
    auto* h = dynamic_cast<SharedHost<T>*>(pascal::HostOf(v));
    return h ? h->shared() : nullptr;
}
template <class T> T* SelfShared(NativeCall& c) {
    T* t = SharedOf<T>(c.self).get();
    if (!t) c.exec->raiseError(pascal::erNullPointer, c.cls ? c.cls->name : QString());
    return t;
}
template <class T> Value WrapShared(NativeCall& c, const QString& className, std::shared_ptr<T> object) {
    T* identity = object.get();
    return pascal::WrapHost(c.exec->classByName(className), std::make_unique<SharedHost<T>>(std::move(object)),
                            identity);
}

// A new script object of class `className` owning `object`.
template <class T> Value NewNative(NativeCall& c, const QString& className, T* object) {
    return pascal::WrapHost(c.exec->classByName(className), std::make_unique<pascal::OwnedHost<T>>(object), object);
}

inline Value Str(const QString& s) {
    return Value::fromStr(s);
}
inline Value Int(qint64 v) {
    return Value::fromInt(v);
}
inline Value Bool(bool v) {
    return Value::fromBool(v);
}
inline Value None() {
    return Value();
}
inline double Num(const Value& v) {
    return v.kind() == Value::Float ? v.f() : v.kind() == Value::Curr ? double(v.i()) / 10000 : double(v.i());
}

// ---- string lists ----

// A string list as scripts hold it: one the script made (owned), one that belongs to a component (valid while
// the component lives), or the view of a string-list property.
class StringsHost : public pascal::HostObject {
public:
    explicit StringsHost(rtl::TStringList* owned) : m_owned(owned), m_strings(owned) {}
    StringsHost(rtl::TStrings* borrowed, QObject* anchor) : m_strings(borrowed), m_anchor(anchor) {}
    void* get() const override;
    void release() override;
    // Hands the list the script made over to a routine that frees it; the script object then reaches nothing.
    // nullptr for a list the script does not own.
    rtl::TStringList* take();
    bool owns() const { return m_owned != nullptr; }

private:
    std::unique_ptr<rtl::TStringList> m_owned;
    rtl::TStrings* m_strings;
    QPointer<QObject> m_anchor;
};
rtl::TStrings& StringsOf(NativeCall& c, const Value& v);
// The script TStrings of a string list owned by `anchor`.
Value WrapStrings(NativeCall& c, rtl::TStrings* strings, QObject* anchor);
// The script TStrings of a QStringList property (its view).
Value WrapStringsProperty(NativeCall& c, QObject* owner, const char* property);

// ---- declaring classes ----

class ClassBuilder {
public:
    ClassBuilder(TPSPascalCompiler& x, const QString& name, const QString& parent);
    ClassInfo* cls() const { return m_cls; }
    ClassBuilder& method(const char* decl, NativeFn fn);
    ClassBuilder& prop(const char* name, const char* typeText, NativeFn get, NativeFn set = NativeFn(),
                       bool isDefault = false);
    // A property read and written through the Q_PROPERTY of the same name (enumerations by ordinal).
    ClassBuilder& qprop(const char* name, const char* typeText, bool readOnly = false);
    // A TColor property over a QColor Q_PROPERTY.
    ClassBuilder& colorProp(const char* name);
    // A TStrings property over a QStringList Q_PROPERTY.
    ClassBuilder& stringsProp(const char* name);
    // An event property over a member of class C whose handler takes one object.
    template <class C, class T>
    ClassBuilder& objectEvent(const char* name, const char* typeText, std::function<void(T*)> C::*member);
    template <class C> ClassBuilder& notifyEvent(const char* name, std::function<void(QObject*)> C::*member) {
        return objectEvent(name, "TNotifyEvent", member);
    }

private:
    TPSPascalCompiler& m_x;
    ClassInfo* m_cls;
};

// ---- components made by name ----

// How a component class is made: with its owner (nullptr for none).
using ComponentFactory = std::function<QObject*(vcl::TComponent* owner)>;
void RegisterComponentFactory(const QString& className, ComponentFactory factory);
bool HasComponentFactory(const QString& className);
// "constructor Create(AOwner: TComponent)" of TComponent: makes the nearest class that has a factory.
Value CreateComponent(NativeCall& c);

// ---- events bound to script procedures ----

// A script procedure held by native code; calls nothing once the script's run-time has gone.
struct ScriptProc {
    std::weak_ptr<TPSExec* const> alive;
    const pascal::CompiledProgram* program = nullptr;
    pascal::Routine* routine = nullptr;

    static ScriptProc From(NativeCall& c, const Value& proc);
    explicit operator bool() const { return routine != nullptr; }
    TPSExec* exec() const;
    // Runs the procedure (the engine's rule for calls from native code applies).
    void operator()(std::vector<Value> args) const;
};

// The handler of an event with one object argument (TNotifyEvent's sender, a data set, a field) that runs a
// script procedure with that object.
template <class T> struct ScriptObjectHandler {
    ScriptProc proc;
    void operator()(T* object) const {
        if (TPSExec* x = proc.exec()) proc({pascal::WrapQObject(*x, object)});
    }
};

// After a script's handler of a form's OnClose: caFree of a form the script may not free (one its Release is
// refused for) is refused. The action goes back to `before`, and the error Free gives goes to the application's
// handler of errors in event handlers, with the prefix of script errors.
void KeepFormFromScriptClose(QObject* form, vcl::TCloseAction before, vcl::TCloseAction& action);
// Sets a handler a script gives an object's event (a script procedure, or one it took from another event); on a
// form's OnClose, KeepFormFromScriptClose follows it.
void SetScriptEvent(const rtti::TRttiEvent& event, QObject* object, const rtti::TMethod& handler);

template <class C, class T>
ClassBuilder& ClassBuilder::objectEvent(const char* name, const char* typeText, std::function<void(T*)> C::*member) {
    return prop(
        name, typeText,
        [member](NativeCall& c) {
            const auto* h = (SelfAs<C>(c)->*member).template target<ScriptObjectHandler<T>>();
            return h && h->proc.exec() ? Value::fromProc(h->proc.routine) : None();
        },
        [member](NativeCall& c) {
            ScriptProc p = ScriptProc::From(c, c[0]);
            SelfAs<C>(c)->*member = p ? std::function<void(T*)>(ScriptObjectHandler<T>{p}) : std::function<void(T*)>();
            return None();
        });
}

// ---- plain routines ----

struct RoutineDef {
    const char* header; // "function Name(...): Type;"
    NativeFn fn;
};
// Declares each header at compile time; binds each name at run time.
void DeclareRoutines(TPSPascalCompiler& x, const std::vector<RoutineDef>& routines);
void BindRoutines(TPSExec& x, const std::vector<RoutineDef>& routines);

// ---- parts of the import groups ----

// Pens, brushes, canvases, bitmaps and pictures (the graphics group); the image control (the standard controls).
void ImportCanvas(TPSPascalCompiler& x);
void BindCanvas(TPSExec& x);
void ImportImage(TPSPascalCompiler& x);
// Colour, font, print, printer setup, page setup, find and replace dialogs (the dialogs group).
void ImportCommonDialogs(TPSPascalCompiler& x);

// Raises the framework's error of an Assign whose source the target cannot take ("Cannot assign a TLabel to a
// TFont").
[[noreturn]] void CannotAssign(NativeCall& c, const QString& target);
// TFont.Assign: `target` (a TFont) takes a copy of the font the argument holds, its colour included; anything else
// cannot be assigned.
void AssignFont(NativeCall& c, QObject* target);

// ---- pictures and query parameters ----

struct TGraphicData;
// The picture a script value holds: a TGraphic (bitmap) or a TPicture the script has, or the picture of an image
// control; nullptr for anything else.
std::shared_ptr<TGraphicData> GraphicOf(const Value& v);
// The script TParam of a query's parameter; it follows the parameter by name while the query lives.
Value WrapParam(NativeCall& c, db::TADQuery* query, db::TParam* param);

// ---- streams ----

// The bytes behind a script stream (TMemoryStream, TFileStream...), at its position; "Null pointer" for anything
// else.
QIODevice& StreamDeviceOf(NativeCall& c, const Value& v);

// ---- files ----

// A file name from a script: drive paths ("C:\...") through the drive map, others unchanged.
QString LocalFileName(const QString& name);

// Declares an enumeration type, skipped when the name is known already (another import declared it).
void AddEnumOnce(TPSPascalCompiler& x, const char* name, const char* decl);
// Declares integer constants.
void AddIntConstants(TPSPascalCompiler& x, const char* typeName, std::initializer_list<std::pair<const char*, qint64>>);

} // namespace psimports
