/*
 * Connects Pascal scripts to native objects, first while a script is compiled and then while it
 * runs. The builder registers classes and members with the compiler, along with the native
 * functions that serve them; those functions later find the receiver, convert values and read or
 * write its Qt properties. Plain routines are declared and bound in two separate passes over one
 * table. Component creation relies on a shared map of factories, which must be filled before a
 * script constructs anything. Lists and procedures that outlive a call check that their owner
 * still exists before they are used.
 */
#include "platform/pascal_imports/ImportSupport.h"

#include "platform/pascal/PsSystem.h"
#include "platform/rtti/Rtti.h"
#include "platform/rtti/RttiViews.h"
#include "platform/rtti/StringsView.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"
#include "platform/win/DriveMap.h"

#include <QHash>

namespace psimports {

// Callers such as the property accessors use the result without a null check, so they depend on
// raiseError leaving by an exception. The class name, when known, goes into the error.
QObject* SelfObject(NativeCall& c) {
    QObject* o = pascal::QObjectOf(c.self);
    if (!o) c.exec->raiseError(pascal::erNullPointer, c.cls ? c.cls->name : QString());
    return o;
}

// ---- string lists ----

void* StringsHost::get() const {
    // The cast to TStrings comes before the conversion to void*, because StringsOf casts the
    // pointer straight back to TStrings. A TStringList pointer sent through void* could point to
    // the wrong base.
    if (m_owned) return static_cast<rtl::TStrings*>(m_owned.get());
    // The anchor is a QPointer and turns null when its object is destroyed, so a borrowed list
    // stops being reachable at that moment instead of dangling.
    return m_anchor ? m_strings : nullptr;
}

// Frees a list the script made. A borrowed list is left alone, since m_owned is empty for it and
// the anchor's side keeps ownership.
void StringsHost::release() {
    m_owned.reset();
}

// The caller becomes responsible for deleting the result. Afterwards m_owned is empty, and an
// owned list never had an anchor, so get() gives nullptr.
rtl::TStringList* StringsHost::take() {
    if (!m_owned) return nullptr;
    m_strings = nullptr;
    return m_owned.release();
}

// Tries a wrapped list first, then the view of a string-list property. A host whose list is gone
// falls through to the second test and, if that fails too, to the error.
rtl::TStrings& StringsOf(NativeCall& c, const Value& v) {
    if (auto* h = dynamic_cast<StringsHost*>(pascal::HostOf(v)))
        if (void* p = h->get()) return *static_cast<rtl::TStrings*>(p);
    if (auto* view = qobject_cast<rtti::TStringsView*>(pascal::QObjectOf(v))) return view->Strings();
    c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TStrings"));
}

// The script class follows the real type of the list, so a TStringList held through a TStrings
// pointer still appears as TStringList. A null list becomes an empty value.
Value WrapStrings(NativeCall& c, rtl::TStrings* strings, QObject* anchor) {
    if (!strings) return None();
    const bool isList = dynamic_cast<rtl::TStringList*>(strings) != nullptr;
    ClassInfo* cls = c.exec->classByName(isList ? QStringLiteral("TStringList") : QStringLiteral("TStrings"));
    return pascal::WrapHost(cls, std::make_unique<StringsHost>(strings, anchor), strings);
}

// The view supplies the list and also serves as its anchor, so the script's list is valid as long
// as the view lives. A property whose view is not a TStringsView gives an empty value.
Value WrapStringsProperty(NativeCall& c, QObject* owner, const char* property) {
    const QMetaProperty p = owner->metaObject()->property(owner->metaObject()->indexOfProperty(property));
    auto* view = qobject_cast<rtti::TStringsView*>(rtti::ValueView(owner, p));
    if (!view) return None();
    return WrapStrings(c, &view->Strings(), view);
}

// ---- declaring classes ----

ClassBuilder::ClassBuilder(TPSPascalCompiler& x, const QString& name, const QString& parent)
    : m_x(x), m_cls(x.AddClass(name, x.FindClass(parent))) {}

// A member that does not register (a type not declared yet) fails the compile instead of going missing.
ClassBuilder& ClassBuilder::method(const char* decl, NativeFn fn) {
    if (!m_x.RegisterMethod(m_cls, QString::fromLatin1(decl), std::move(fn)))
        m_x.AddError(pascal::SrcPos{}, QStringLiteral("Unable to register method %1.%2").arg(m_cls->name, decl));
    return *this;
}

// The error carries an empty source position because the failing text is a native declaration and
// not a line of the script.
ClassBuilder& ClassBuilder::prop(const char* name, const char* typeText, NativeFn get, NativeFn set, bool isDefault) {
    if (!m_x.RegisterProperty(m_cls, QString::fromLatin1(name), QString::fromLatin1(typeText), std::move(get),
                              std::move(set), isDefault))
        m_x.AddError(pascal::SrcPos{}, QStringLiteral("Unable to register property %1.%2").arg(m_cls->name, name));
    return *this;
}

namespace {

// Looks the property up on the actual object at each access. Registration does not check the name,
// so a missing Q_PROPERTY shows up as this exception when a script first uses it.
QMetaProperty qtProperty(NativeCall& c, QObject* o, const char* name) {
    const int i = o->metaObject()->indexOfProperty(name);
    if (i < 0)
        throw rtl::EInvalidOperation(
            QStringLiteral("%1 has no property %2").arg(rtti::ClassName(o->metaObject()), QLatin1String(name)));
    return o->metaObject()->property(i);
}

} // namespace

// The accessors capture the name as a pointer and run long after this call, so the text must
// outlive them; string literals do. With readOnly the setter stays an empty function.
ClassBuilder& ClassBuilder::qprop(const char* name, const char* typeText, bool readOnly) {
    NativeFn set;
    if (!readOnly)
        set = [name](NativeCall& c) {
            QObject* o = SelfObject(c);
            rtti::SetProperty(o, qtProperty(c, o, name), pascal::ToQVariant(c[0]));
            return None();
        };
    return prop(
        name, typeText,
        [name](NativeCall& c) {
            QObject* o = SelfObject(c);
            return pascal::FromQVariant(*c.exec, qtProperty(c, o, name).read(o));
        },
        std::move(set));
}

// Scripts see a TColor integer while the object stores a QColor, so both directions convert. The
// captured name has the same lifetime rule as in qprop.
ClassBuilder& ClassBuilder::colorProp(const char* name) {
    return prop(
        name, "TColor",
        [name](NativeCall& c) {
            QObject* o = SelfObject(c);
            return Int(vcl::TColorFromColor(qtProperty(c, o, name).read(o).value<QColor>()));
        },
        [name](NativeCall& c) {
            QObject* o = SelfObject(c);
            qtProperty(c, o, name).write(o, vcl::ColorFromTColor(vcl::TColor(c[0].i())));
            return None();
        });
}

// Reading and writing differ: the getter gives a list over the property's own view, while the
// setter copies the text of the source list. Later changes to that source do not reach the
// property.
ClassBuilder& ClassBuilder::stringsProp(const char* name) {
    return prop(
        name, "TStrings", [name](NativeCall& c) { return WrapStringsProperty(c, SelfObject(c), name); },
        [name](NativeCall& c) {
            QObject* o = SelfObject(c);
            qtProperty(c, o, name).write(o, StringsOf(c, c[0]).ToQStringList());
            return None();
        });
}

// ---- components made by name ----

namespace {
// A local static is built on first use, so a factory can be registered at any point of start-up
// without finding the map unconstructed.
QHash<QString, ComponentFactory>& factories() {
    static QHash<QString, ComponentFactory> map;
    return map;
}
} // namespace

// Keys are upper-cased here and in both lookups, since Pascal names ignore case. Registering a
// name again replaces its earlier factory.
void RegisterComponentFactory(const QString& className, ComponentFactory factory) {
    factories().insert(className.toUpper(), std::move(factory));
}

bool HasComponentFactory(const QString& className) {
    return factories().contains(className.toUpper());
}

// Names the class of argument 0, so it belongs in methods whose source is the first parameter.
void CannotAssign(NativeCall& c, const QString& target) {
    throw rtl::EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                 .arg(c[0].obj() ? c[0].obj()->cls->name : QStringLiteral("nil"), target));
}

// Climbs from the requested class towards the root and stops at the first factory found. A class
// without its own factory is thus made as its nearest registered ancestor, and the error below is
// reached when the whole chain has none.
Value CreateComponent(NativeCall& c) {
    for (const ClassInfo* k = c.cls; k; k = k->parent) {
        const auto it = factories().constFind(k->name.toUpper());
        if (it == factories().constEnd()) continue;
        // A missing argument, nil, or an object for which ComponentOf gives nothing all lead to a
        // null owner, and so to an instance owned by the script.
        QObject* ownerObject = pascal::QObjectOf(c.count > 0 ? c[0] : Value());
        vcl::TComponent* owner = ownerObject ? vcl::ComponentOf(ownerObject) : nullptr;
        QObject* made = (*it)(owner);
        // without an owner the script owns it: it goes with the last reference (or Free)
        return pascal::WrapQObject(*c.exec, made, owner == nullptr);
    }
    throw rtl::EInvalidOperation(
        QStringLiteral("Cannot create an instance of %1").arg(c.cls ? c.cls->name : QStringLiteral("?")));
}

// ---- events bound to script procedures ----

ScriptProc ScriptProc::From(NativeCall& c, const Value& proc) {
    // A nil procedure leaves every field empty, so the result tests false. Otherwise a weak token
    // is kept, which does not prolong the life of the engine.
    ScriptProc p;
    p.routine = proc.proc();
    if (p.routine) {
        p.alive = c.exec->Alive();
        p.program = c.exec->program();
    }
    return p;
}

// Both the engine and its program must match what From recorded: the routine belongs to that
// program, so an engine now holding a different one gives nullptr.
TPSExec* ScriptProc::exec() const {
    const auto token = alive.lock();
    if (!token || !routine) return nullptr;
    TPSExec* x = *token;
    return x->program() == program ? x : nullptr;
}

void ScriptProc::operator()(std::vector<Value> args) const {
    if (TPSExec* x = exec()) x->CallFromNative(routine, std::move(args));
}

void KeepFormFromScriptClose(QObject* form, vcl::TCloseAction before, vcl::TCloseAction& action) {
    if (action != vcl::caFree) return;
    // A refusal arrives as an exception from this check; when nothing is thrown, caFree stands.
    try {
        pascal::CheckScriptFreeRoad(form, pascal::ScriptFreeRoad::Release);
    } catch (const rtl::Exception& refused) {
        action = before;
        // The error is thrown and caught on the spot to get an exception object with the original
        // class name and the prefixed message. It goes to HandleException and does not travel up
        // into the code that is closing the form.
        try {
            pascal::throwHostException(QString::fromLatin1(refused.ClassName()),
                                       pascal::ScriptErrorPrefix + refused.Message());
        } catch (...) {
            vcl::HandleException(std::current_exception());
        }
    }
}

// Wraps the handler when three things hold together: it is generic, the object is a form, and the
// event is OnClose in any letter case. Other handlers are set unchanged.
void SetScriptEvent(const rtti::TRttiEvent& event, QObject* object, const rtti::TMethod& handler) {
    if (!handler.IsGeneric() || !qobject_cast<vcl::TForm*>(object) ||
        event.name.compare(QLatin1String("OnClose"), Qt::CaseInsensitive) != 0)
        return event.set(object, handler);
    event.set(object, rtti::TMethod::FromGeneric([fn = handler.AsGeneric()](QVariantList& args) {
                  // The action is read before the handler runs, because the handler overwrites the
                  // same argument. value(1) tolerates a short list and gives 0 there, while the
                  // size test protects the direct indexing further down.
                  const auto before = vcl::TCloseAction(args.value(1).toInt());
                  fn(args);
                  if (args.size() < 2) return;
                  auto action = vcl::TCloseAction(args[1].toInt());
                  KeepFormFromScriptClose(rtti::AsObject(args[0]), before, action);
                  // Written back so that the caller of the event sees the action as it stands
                  // after the check.
                  args[1] = int(action);
              }));
}

// ---- plain routines ----

void DeclareRoutines(TPSPascalCompiler& x, const std::vector<RoutineDef>& routines) {
    for (const RoutineDef& r : routines)
        x.AddFunction(QString::fromLatin1(r.header));
}

void BindRoutines(TPSExec& x, const std::vector<RoutineDef>& routines) {
    for (const RoutineDef& r : routines) {
        const QString h = QString::fromLatin1(r.header);
        // Cuts the name out of the header: in "function MessageDlg(const ..." the first space is
        // at 8, so start is 9 and the scan stops at the parenthesis at 19, giving ten characters.
        // The header therefore needs a single space between keyword and name.
        qsizetype start = h.indexOf(u' ') + 1, end = start;
        while (end < h.size() && (h[end].isLetterOrNumber() || h[end] == u'_'))
            ++end;
        x.RegisterDelphiFunction(h.mid(start, end - start), r.fn);
    }
}

// ---- files and declarations ----

QString LocalFileName(const QString& name) {
    return win::LocalPath(name);
}

// The first declaration wins, even if a later one lists different members.
void AddEnumOnce(TPSPascalCompiler& x, const char* name, const char* decl) {
    if (!x.FindType(QString::fromLatin1(name))) x.AddTypeS(QString::fromLatin1(name), QString::fromLatin1(decl));
}

// The type is passed by name, so callers declare it before its constants, as the graphics import
// does with TColor.
void AddIntConstants(TPSPascalCompiler& x, const char* typeName,
                     std::initializer_list<std::pair<const char*, qint64>> constants) {
    for (const auto& [name, value] : constants)
        x.AddConstantN(QString::fromLatin1(name), QString::fromLatin1(typeName), Value::fromInt(value));
}

} // namespace psimports
