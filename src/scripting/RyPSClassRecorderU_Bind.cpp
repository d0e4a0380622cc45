// Run-time binding of recorded classes: the shared member reader and writer, and the invokers of methods,
// constructors and indexed default properties. Everything goes through the meta-object system.

#include "platform/pascal/PsEngine.h"
#include "platform/pascal/PsExec.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Rtti.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Menus.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU_Args.h"

#include <QDateTime>
#include <QHash>
#include <QKeySequence>
#include <QMetaEnum>
#include <QSet>
#include <optional>

namespace scripting::binding {

using pascal::NativeCall;
using pascal::Value;

namespace {

QObject* selfObject(NativeCall& c, const QString& member) {
    QObject* o = pascal::QObjectOf(c.self);
    if (!o) c.exec->raiseError(pascal::erNullPointer, member);
    return o;
}

// A script value as a value of the meta type (lists from open arrays, dates from day numbers, sets as masks).
QVariant toVariant(const Value& v, QMetaType target) {
    if (v.kind() == Value::Agg) {
        QVariantList items;
        for (const Value& item : v.agg()->items)
            items << pascal::ToQVariant(item);
        if (target == QMetaType::fromType<QStringList>()) {
            QStringList texts;
            for (const QVariant& item : items)
                texts << item.toString();
            return texts;
        }
        if (target == QMetaType::fromType<QList<QObject*>>()) {
            QList<QObject*> objects;
            for (const Value& item : v.agg()->items)
                objects << pascal::QObjectOf(item);
            return QVariant::fromValue(objects);
        }
        return items;
    }
    if (v.kind() == Value::Set) return QVariant(int(args::SetToMask(v)));
    // a short cut as the framework's code
    if (v.kind() == Value::Int && target == QMetaType::fromType<QKeySequence>())
        return QVariant::fromValue(vcl::ShortCutFromCode(int(v.i())));
    if (v.kind() == Value::Float || v.kind() == Value::Int) {
        const double days = v.kind() == Value::Float ? v.f() : double(v.i());
        switch (target.id()) {
        case QMetaType::QDateTime:
            return rtl::ToQDateTime(days);
        case QMetaType::QDate:
            return rtl::ToQDate(days);
        case QMetaType::QTime:
            return rtl::ToQDateTime(days).time();
        default:
            break;
        }
    }
    return pascal::ToQVariant(v);
}

// A value from the meta-object system as scripts hold it; `isSet`: the value is a flags mask.
Value fromVariant(NativeCall& c, const QVariant& v, bool isSet) {
    if (isSet) return args::MaskToSet(v.toLongLong());
    if (v.metaType() == QMetaType::fromType<QKeySequence>())
        return Value::fromInt(vcl::ShortCutCode(v.value<QKeySequence>()));
    return pascal::FromQVariant(*c.exec, v);
}

bool is64BitInteger(QMetaType t) {
    switch (t.id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFlagsType(QMetaType t) {
    return t.isValid() && QByteArray(t.name()).startsWith("QFlags<");
}

// One argument or the result of a reflected call, kept where the call reads or writes it.
struct TCallSlot {
    enum TKind { kValue, kObject, kForeign };
    TKind kind = kValue;
    QMetaType type;
    const TForeignType* foreign = nullptr;
    bool isRef = false;
    QVariant value;          // kValue
    void* pointer = nullptr; // kObject, kForeign

    void* address() {
        if (kind != kValue) return &pointer;
        return type == QMetaType::fromType<QVariant>() ? static_cast<void*>(&value) : value.data();
    }
};

// The slot for a parameter or result type as moc writes it ("const rtl::TStrings*", "double&").
TCallSlot slotFor(QMetaType type, QByteArray typeName) {
    TCallSlot s;
    s.isRef = typeName.endsWith('&');
    typeName = BareTypeName(typeName);
    if (!type.isValid()) type = QMetaType::fromName(typeName);
    s.type = type;
    if ((s.foreign = FindForeignType(typeName)))
        s.kind = TCallSlot::kForeign;
    else if (type.flags() & QMetaType::PointerToQObject)
        s.kind = TCallSlot::kObject;
    else if (!type.isValid())
        throw rtti::EInvocationError(QStringLiteral("Unknown type %1").arg(QString::fromLatin1(typeName)));
    else
        s.value = QVariant(type);
    return s;
}

void fillSlot(NativeCall& c, TCallSlot& s, const Value& v) {
    switch (s.kind) {
    case TCallSlot::kForeign:
        s.pointer = s.foreign->toNative(c, v);
        break;
    case TCallSlot::kObject: {
        QObject* o = pascal::QObjectOf(v);
        if (o && !s.type.metaObject()->cast(o)) throw rtti::EInvalidCast();
        s.pointer = o;
        break;
    }
    case TCallSlot::kValue:
        s.value = s.type == QMetaType::fromType<QVariant>() ? pascal::ToQVariant(v)
                                                            : rtti::Convert(toVariant(v, s.type), s.type);
        if (s.type != QMetaType::fromType<QVariant>() && s.value.metaType() != s.type) s.value = QVariant(s.type);
        break;
    }
}

Value slotValue(NativeCall& c, TCallSlot& s) {
    switch (s.kind) {
    case TCallSlot::kForeign:
        return s.pointer ? s.foreign->fromNative(c, s.pointer, nullptr) : Value();
    case TCallSlot::kObject:
        // moc classes have their QObject first
        return pascal::WrapQObject(*c.exec, static_cast<QObject*>(s.pointer));
    case TCallSlot::kValue:
        break;
    }
    return fromVariant(c, s.value, isFlagsType(s.type));
}

// The object parameters of a class's own methods that take nil, from the class information "ScriptNilArguments"
// ("Method.Param" entries, "*" standing for any method or parameter); none for a class without it, whose methods
// take nil everywhere.
const std::optional<QSet<QString>>& nilArguments(const QMetaObject* mo) {
    static QHash<const QMetaObject*, std::optional<QSet<QString>>> cache;
    auto it = cache.find(mo);
    if (it != cache.end()) return *it;
    std::optional<QSet<QString>> allowed;
    const int index = mo->indexOfClassInfo("ScriptNilArguments");
    if (index >= mo->classInfoOffset()) {
        allowed.emplace();
        for (const QString& entry : QString::fromLatin1(mo->classInfo(index).value()).split(u' ', Qt::SkipEmptyParts))
            allowed->insert(entry);
    }
    return *cache.insert(mo, std::move(allowed));
}

// For a class that names the parameters of its methods that take nil: raises, under the method's and the
// parameter's names, for an object of another class, and for nil where the parameter is not named. `s` is the
// argument's slot after its conversion.
void checkObjectArgument(const QMetaMethod& m, int i, const TCallSlot& s, const Value& v) {
    if (s.kind == TCallSlot::kValue || s.isRef || s.pointer) return;
    const std::optional<QSet<QString>>& allowed = nilArguments(m.enclosingMetaObject());
    if (!allowed) return;
    const QString method = QString::fromLatin1(m.name()), param = QString::fromLatin1(m.parameterNames().value(i));
    const QString given = args::NoObject(v) ? QString() : args::GivenClass(v);
    if (given.isEmpty() &&
        (allowed->contains(method + u'.' + param) || allowed->contains(method + QStringLiteral(".*")) ||
         allowed->contains(QStringLiteral("*.") + param)))
        return;
    const QString expected =
        s.kind == TCallSlot::kForeign ? s.foreign->ScriptName : ScriptClassName(s.type.metaObject());
    throw args::EObjectArgument(i, expected, given, method, param);
}

// Converts the arguments, calls `call` with the argument vector (its first entry the result) and writes var
// parameters back; answers the result slot.
template <class Call> TCallSlot callWith(NativeCall& c, const QMetaMethod& m, bool hasResult, Call&& call) {
    const int n = m.parameterCount();
    if (c.count < n) throw rtti::EInvocationError(QStringLiteral("Parameter count mismatch"));
    const QList<QByteArray> types = m.parameterTypes();
    std::vector<TCallSlot> args;
    args.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        args.push_back(slotFor(m.parameterMetaType(i), types.value(i)));
        fillSlot(c, args.back(), c[i]);
        checkObjectArgument(m, i, args.back(), c[i]);
    }
    TCallSlot result;
    if (hasResult) result = slotFor(m.returnMetaType(), m.typeName());
    std::vector<void*> argv(size_t(n) + 1, nullptr);
    argv[0] = hasResult ? result.address() : nullptr;
    for (int i = 0; i < n; ++i)
        argv[size_t(i) + 1] = args[size_t(i)].address();
    call(argv.data());
    for (int i = 0; i < n; ++i)
        if (args[size_t(i)].isRef && c.args[i].kind() == Value::Ref) c.ref(i) = slotValue(c, args[size_t(i)]);
    return result;
}

const TForeignType kForeignTypes[] = {
    {"vcl::TComponent*", QStringLiteral("TComponent"), &vcl::TObjectComponent::staticMetaObject,
     [](NativeCall&, const Value& v) -> void* { return vcl::ComponentOf(pascal::QObjectOf(v)); },
     [](NativeCall& c, void* p, QObject*) {
         return pascal::WrapQObject(*c.exec, static_cast<vcl::TComponent*>(p)->AsObject());
     }},
    {"vcl::TControl*", QStringLiteral("TControl"), nullptr,
     [](NativeCall&, const Value& v) -> void* { return vcl::ControlOf(pascal::QObjectOf(v)); },
     [](NativeCall& c, void* p, QObject*) {
         return pascal::WrapQObject(*c.exec, static_cast<vcl::TControl*>(p)->AsObject());
     }},
    {"rtl::TStrings*", QStringLiteral("TStrings"), nullptr,
     [](NativeCall& c, const Value& v) -> void* {
         return v.kind() == Value::Obj ? &psimports::StringsOf(c, v) : nullptr;
     },
     [](NativeCall& c, void* p, QObject* anchor) {
         return psimports::WrapStrings(c, static_cast<rtl::TStrings*>(p), anchor);
     }},
    {"rtl::TStringList*", QStringLiteral("TStringList"), nullptr,
     [](NativeCall& c, const Value& v) -> void* {
         if (v.kind() != Value::Obj) return nullptr;
         auto* list = dynamic_cast<rtl::TStringList*>(&psimports::StringsOf(c, v));
         if (!list) throw rtti::EInvalidCast();
         return list;
     },
     [](NativeCall& c, void* p, QObject* anchor) {
         return psimports::WrapStrings(c, static_cast<rtl::TStringList*>(p), anchor);
     }},
};

// The pointer a value of a foreign type holds (the value's type is the pointer type).
void* pointerIn(const QVariant& v) {
    return v.isValid() ? *static_cast<void* const*>(v.constData()) : nullptr;
}

// A member value as scripts hold it: foreign pointers through their type, tied to the member's object.
Value memberValue(NativeCall& c, QObject* o, const QVariant& v, const QByteArray& typeName, bool isSet) {
    if (const TForeignType* f = FindForeignType(typeName)) {
        void* p = pointerIn(v);
        return p ? f->fromNative(c, p, o) : Value();
    }
    return fromVariant(c, v, isSet);
}

// A script value for a member of the type (foreign pointers through their type). A list the script made cannot
// go into a field, which keeps it (a field whose object its class owns takes no value from scripts): the script
// would free the list under the field.
QVariant memberArgument(NativeCall& c, const Value& v, QMetaType type, bool isField, const QString& name) {
    if (const TForeignType* f = FindForeignType(type.name())) {
        if (isField)
            if (auto* h = dynamic_cast<psimports::StringsHost*>(pascal::HostOf(v)); h && h->owns())
                throw rtl::EInvalidOperation(
                    QStringLiteral("%1: scriptin oluşturduğu liste bu alana verilemez; satırlarını aktarın.")
                        .arg(name));
        void* p = f->toNative(c, v);
        return QVariant(type, &p);
    }
    return rtti::Convert(toVariant(v, type), type);
}

} // namespace

QByteArray BareTypeName(QByteArray TypeName) {
    if (TypeName.endsWith('&')) TypeName.chop(1);
    if (TypeName.startsWith("const ")) TypeName = TypeName.mid(6);
    return TypeName;
}

const TForeignType* FindForeignType(const QByteArray& TypeName) {
    const QByteArray bare = BareTypeName(TypeName);
    for (const TForeignType& t : kForeignTypes)
        if (t.CppName == bare) return &t;
    return nullptr;
}

bool PropertyAccessAllowed(bool IsRead, QObject* Obj, const QString& Name) {
    bool allow = true;
    if (OnMemberAccess() && Obj) {
        try {
            OnMemberAccess()(IsRead, Obj, Name, allow);
        } catch (...) {
            // the hook's failure does not stop the access
        }
    }
    return allow;
}

pascal::NativeFn ReadMemberHelper(const QString& Name) {
    return [Name](NativeCall& c) -> Value {
        QObject* o = selfObject(c, Name);
        if (!PropertyAccessAllowed(true, o, Name)) return Value();
        const QMetaProperty p = rtti::FindProperty(o->metaObject(), Name);
        if (p.isValid()) return memberValue(c, o, p.read(o), p.typeName(), p.isFlagType());
        if (const rtti::TRttiField* f = rtti::FindField(o, Name); f && f->get)
            return memberValue(c, o, f->get(o), f->type.name(), isFlagsType(f->type));
        return Value();
    };
}

pascal::NativeFn WriteMemberHelper(const QString& Name) {
    return [Name](NativeCall& c) -> Value {
        QObject* o = selfObject(c, Name);
        if (!PropertyAccessAllowed(false, o, Name)) return Value();
        const Value& v = c[c.count - 1];
        try {
            const QMetaProperty p = rtti::FindProperty(o->metaObject(), Name);
            const rtti::TRttiField* f = p.isValid() ? nullptr : rtti::FindField(o, Name);
            if (!p.isValid() && (!f || !f->set)) return Value();
            // an exception of the setter for a floating-point or 64-bit integer value is dropped, not raised in
            // the script
            if (v.kind() == Value::Float || is64BitInteger(p.isValid() ? p.metaType() : f->type))
                pascal::ReRaiseException = false;
            if (p.isValid() && FindForeignType(p.typeName())) {
                if (!p.write(o, memberArgument(c, v, p.metaType(), false, Name))) throw rtti::EInvalidCast();
            } else if (p.isValid()) {
                rtti::SetProperty(o, p, toVariant(v, p.metaType()));
            } else {
                f->set(o, memberArgument(c, v, f->type, true, Name));
            }
        } catch (const rtl::Exception& e) {
            // a plain exception with the message (an abort too)
            throw rtl::Exception(e.Message());
        }
        return Value();
    };
}

pascal::NativeFn MethodInvoker(const QMetaMethod& Method) {
    return [Method](NativeCall& c) -> Value {
        QObject* o = selfObject(c, QString::fromLatin1(Method.name()));
        const QMetaType rt = Method.returnMetaType();
        const bool hasResult = rt.id() != QMetaType::Void;
        TCallSlot r = callWith(c, Method, hasResult, [&](void** argv) {
            QMetaObject::metacall(o, QMetaObject::InvokeMetaMethod, Method.methodIndex(), argv);
        });
        return hasResult ? slotValue(c, r) : Value();
    };
}

pascal::NativeFn ConstructorInvoker(TClass AClass, int ConstructorIndex) {
    return [AClass, ConstructorIndex](NativeCall& c) -> Value {
        const QMetaMethod ctor = AClass->constructor(ConstructorIndex);
        QObject* made = nullptr;
        callWith(c, ctor, false, [&](void** argv) {
            argv[0] = &made;
            AClass->static_metacall(QMetaObject::CreateInstance, ConstructorIndex, argv);
        });
        if (!made)
            throw rtti::EInvocationError(
                QStringLiteral("Cannot create an instance of %1").arg(ScriptClassName(AClass)));
        // without an owner (or a parent) the script owns it
        const vcl::TComponent* component = vcl::ComponentOf(made);
        const bool owned = !made->parent() && !(component && component->Owner());
        return pascal::WrapQObject(*c.exec, made, owned);
    };
}

pascal::NativeFn ElementReader(const QString& PropertyName) {
    return [PropertyName](NativeCall& c) -> Value {
        QObject* o = selfObject(c, PropertyName);
        const int index = int(c[0].i());
        if (PropertyName.compare(QLatin1String("Components"), Qt::CaseInsensitive) == 0) {
            vcl::TComponent* owner = vcl::ComponentOf(o);
            if (!owner) return Value();
            vcl::TComponent* item = owner->Components(index);
            return pascal::WrapQObject(*c.exec, item ? item->AsObject() : nullptr);
        }
        const QMetaMethod m = rtti::FindMethod(o->metaObject(), QStringLiteral("Get") + PropertyName, 1);
        return pascal::FromQVariant(*c.exec, rtti::Invoke(o, m, {index}));
    };
}

pascal::NativeFn ElementWriter(const QString& PropertyName) {
    return [PropertyName](NativeCall& c) -> Value {
        QObject* o = selfObject(c, PropertyName);
        const QMetaMethod m = rtti::FindMethod(o->metaObject(), QStringLiteral("Set") + PropertyName, 2);
        rtti::Invoke(o, m, {int(c[0].i()), QVariant::fromValue(pascal::QObjectOf(c[1]))});
        return Value();
    };
}

} // namespace scripting::binding
