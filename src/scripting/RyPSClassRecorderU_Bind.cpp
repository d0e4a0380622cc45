// Run-time binding of recorded classes: the shared member reader and writer, and the invokers of methods,
// constructors and indexed default properties. Everything goes through the meta-object system.

#include "platform/pascal/PsEngine.h"
#include "platform/pascal/PsExec.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtti/Rtti.h"
#include "platform/vcl/Component.h"
#include "scripting/RyPSClassRecorderU.h"

#include <QDateTime>
#include <QMetaEnum>

namespace scripting::binding {

using pascal::NativeCall;
using pascal::Value;

namespace {

QObject* selfObject(NativeCall& c, const QString& member) {
    QObject* o = pascal::QObjectOf(c.self);
    if (!o) c.exec->raiseError(pascal::erNullPointer, member);
    return o;
}

// A script set as the bit mask of its ordinals, and back.
qint64 setToMask(const Value& v) {
    if (v.kind() != Value::Set) return v.i();
    return qint64(v.set()->bits[0] & 0xFFFFFFFFu);
}

Value maskToSet(qint64 mask) {
    auto* s = new pascal::SetData;
    s->bits[0] = quint64(quint32(mask));
    return Value::fromSet(s);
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
    if (v.kind() == Value::Set) return QVariant(int(setToMask(v)));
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
    if (isSet) return maskToSet(v.toLongLong());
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

// Converts the arguments, calls `call` with them and writes var parameters back.
template <class Call> QVariant callWith(NativeCall& c, const QMetaMethod& m, Call&& call) {
    const int n = m.parameterCount();
    if (n > 10 || c.count < n) throw rtti::EInvocationError(QStringLiteral("Parameter count mismatch"));
    std::vector<QVariant> args(static_cast<size_t>(n));
    QGenericArgument a[10];
    for (int i = 0; i < n; ++i) {
        QByteArray typeName = m.parameterTypes().value(i);
        if (typeName.endsWith('&')) typeName.chop(1);
        QMetaType t = m.parameterMetaType(i);
        if (!t.isValid()) t = QMetaType::fromName(typeName);
        args[size_t(i)] = rtti::Convert(toVariant(c[i], t), t);
        a[i] = QGenericArgument(t.name(), t == QMetaType::fromType<QVariant>() ? static_cast<void*>(&args[size_t(i)])
                                                                               : args[size_t(i)].data());
    }
    QVariant result = call(a);
    for (int i = 0; i < n; ++i)
        if (m.parameterTypes().value(i).endsWith('&') && c.args[i].kind() == Value::Ref)
            c.ref(i) = fromVariant(c, args[size_t(i)], isFlagsType(m.parameterMetaType(i)));
    return result;
}

} // namespace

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
        if (p.isValid()) return fromVariant(c, p.read(o), p.isFlagType());
        if (const rtti::TRttiField* f = rtti::FindField(o, Name))
            return fromVariant(c, f->get(o), isFlagsType(f->type));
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
            if (!p.isValid() && !f) return Value();
            // an exception of the setter for a floating-point or 64-bit integer value is dropped, not raised in
            // the script
            if (v.kind() == Value::Float || is64BitInteger(p.isValid() ? p.metaType() : f->type))
                pascal::ReRaiseException = false;
            if (p.isValid())
                rtti::SetProperty(o, p, toVariant(v, p.metaType()));
            else
                f->set(o, rtti::Convert(toVariant(v, f->type), f->type));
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
        const bool isVoid = !rt.isValid() || rt.id() == QMetaType::Void;
        const QVariant r = callWith(c, Method, [&](QGenericArgument* a) {
            QVariant result;
            bool ok;
            if (isVoid) {
                ok = Method.invoke(o, Qt::DirectConnection, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
            } else {
                const bool isVariant = rt == QMetaType::fromType<QVariant>();
                if (!isVariant) result = QVariant(rt);
                void* data = isVariant ? static_cast<void*>(&result) : result.data();
                ok = Method.invoke(o, Qt::DirectConnection, QGenericReturnArgument(rt.name(), data), a[0], a[1], a[2],
                                   a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
            }
            if (!ok)
                throw rtti::EInvocationError(
                    QStringLiteral("Could not call %1").arg(QString::fromLatin1(Method.name())));
            return result;
        });
        return isVoid ? Value() : fromVariant(c, r, isFlagsType(rt));
    };
}

pascal::NativeFn ConstructorInvoker(TClass AClass, int ConstructorIndex) {
    return [AClass, ConstructorIndex](NativeCall& c) -> Value {
        const QMetaMethod ctor = AClass->constructor(ConstructorIndex);
        QObject* made = nullptr;
        callWith(c, ctor, [&](QGenericArgument* a) {
            made = AClass->newInstance(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
            if (!made)
                throw rtti::EInvocationError(
                    QStringLiteral("Cannot create an instance of %1").arg(ScriptClassName(AClass)));
            return QVariant();
        });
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
