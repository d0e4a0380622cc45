/*
 * Finds an object's properties and methods by name through the Qt meta-object system, and reads,
 * writes and calls them with QVariant values. Lookups walk the meta-objects from the class itself
 * upwards, so a member of a derived class is met before one of the same name in a base. Call
 * arguments and property writes, except a number written to an enumeration, pass through Convert,
 * which decides what may become what. Reads go through ValueView first, so some values come back
 * as view objects, which Convert can turn back into the value they show.
 */
#include "platform/rtti/Rtti.h"

#include "platform/rtti/PropertyView.h"
#include "platform/rtti/RttiViews.h"

#include <QHash>

namespace rtti {

namespace {

QByteArray upperAscii(QByteArrayView s) {
    QByteArray r(s.data(), s.size());
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return r;
}

// The meta-objects from the class itself up to (not including) QObject.
template <class F> void forEachLevel(const QMetaObject* mo, F&& f) {
    for (; mo && mo != &QObject::staticMetaObject; mo = mo->superClass())
        f(mo);
}

} // namespace

QString ClassName(const QMetaObject* mo) {
    if (!mo) return QString();
    const QString full = QString::fromLatin1(mo->className());
    const qsizetype sep = full.lastIndexOf(QLatin1String("::"));
    return sep < 0 ? full : full.mid(sep + 2);
}

QString UnitName(const QMetaObject* mo) {
    if (!mo) return QString();
    // Built once, on the first call, from the included table. The key is the full class name as
    // the meta-object reports it, namespace included; if a name occurs twice, the later entry
    // wins.
    static const QHash<QByteArray, QString> units = [] {
        static const struct {
            const char* className;
            const char* unit;
        } table[] = {
#include "UnitNames.inc"
        };
        QHash<QByteArray, QString> out;
        for (const auto& entry : table)
            out.insert(QByteArray(entry.className), QString::fromLatin1(entry.unit));
        return out;
    }();
    const QByteArray className(mo->className());
    if (const auto it = units.constFind(className); it != units.constEnd()) return *it;
    // For a class that is not in the table, "a::b::TFoo" gives "a::b", because the last separator
    // counts.
    const qsizetype sep = className.lastIndexOf("::");
    return sep < 0 ? QString() : QString::fromLatin1(className.left(sep));
}

bool SameName(const QString& a, const char* b) {
    return upperAscii(a.toLatin1()) == upperAscii(b);
}

bool SameName(const QString& a, const QString& b) {
    return upperAscii(a.toLatin1()) == upperAscii(b.toLatin1());
}

QList<QMetaProperty> Properties(const QMetaObject* mo) {
    QList<QMetaProperty> out;
    // propertyOffset() is the index of the first property a level declares itself. Starting there
    // keeps inherited properties from being listed again for each level.
    forEachLevel(mo, [&](const QMetaObject* level) {
        for (int i = level->propertyOffset(); i < level->propertyCount(); ++i)
            out.append(level->property(i));
    });
    return out;
}

QList<QMetaMethod> Methods(const QMetaObject* mo) {
    QList<QMetaMethod> out;
    forEachLevel(mo, [&](const QMetaObject* level) {
        for (int i = level->methodOffset(); i < level->methodCount(); ++i) {
            const QMetaMethod m = level->method(i);
            if (m.access() == QMetaMethod::Public &&
                (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot))
                out.append(m);
        }
    });
    return out;
}

QMetaProperty FindProperty(const QMetaObject* mo, const QString& name) {
    for (const QMetaProperty& p : Properties(mo))
        if (SameName(name, p.name())) return p;
    return QMetaProperty();
}

QMetaMethod FindMethod(const QMetaObject* mo, const QString& name, int argCount) {
    // Keeps the first match by name in case no overload takes argCount arguments. Answering it
    // instead of an invalid method lets Invoke report a parameter count mismatch rather than a
    // method that was not found.
    QMetaMethod first;
    for (const QMetaMethod& m : Methods(mo)) {
        if (!SameName(name, m.name().constData())) continue;
        if (argCount < 0 || m.parameterCount() == argCount) return m;
        if (!first.isValid()) first = m;
    }
    return first;
}

bool HoldsObject(const QVariant& v) {
    return v.isValid() && (v.metaType().flags() & QMetaType::PointerToQObject);
}

QObject* AsObject(const QVariant& v) {
    if (!v.isValid()) return nullptr;
    if (!HoldsObject(v)) throw EInvalidCast();
    return *static_cast<QObject* const*>(v.constData());
}

bool IsEmpty(const QVariant& v) {
    // HoldsObject has to be asked first, since AsObject raises EInvalidCast for a valid value that
    // is no object, such as an int.
    return !v.isValid() || (HoldsObject(v) && !AsObject(v));
}

TValueKind KindOf(const QVariant& v) {
    if (!v.isValid()) return TValueKind::Empty;
    const QMetaType t = v.metaType();
    // The flags are tested before the switch because object pointers and enumerations have no case
    // there. A null object pointer is still of kind Object, although IsEmpty answers true for it.
    if (t.flags() & QMetaType::PointerToQObject) return TValueKind::Object;
    if (t.flags() & QMetaType::IsEnumeration) return TValueKind::Enumeration;
    switch (t.id()) {
    case QMetaType::Bool:
        return TValueKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return TValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TValueKind::Float;
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::QByteArray:
        return TValueKind::String;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return TValueKind::DateTime;
    case QMetaType::QStringList:
        return TValueKind::StringList;
    default:
        return TValueKind::Other;
    }
}

QVariant GetProperty(QObject* object, const QMetaProperty& prop) {
    if (QObject* view = ValueView(object, prop)) return QVariant::fromValue(view);
    return prop.read(object);
}

QVariant Convert(const QVariant& value, QMetaType type) {
    // The order of these tests matters: a QVariant target takes any value as it is, even the empty
    // one, which for other targets becomes the type's default (0 for int).
    if (type == QMetaType::fromType<QVariant>()) return value;
    if (!value.isValid()) return QVariant(type);
    if (value.metaType() == type) return value;
    // the view of a value (a control's font) stands for the value it shows
    if (HoldsObject(value) && !(type.flags() & QMetaType::PointerToQObject))
        if (auto* view = qobject_cast<TPropertyView*>(AsObject(value)))
            if (const QVariant shown = view->Read(); shown.metaType() == type) return shown;
    // QVariant::convert would read the text "12" as the number 12, so the test below refuses such
    // pairs before convert is tried.
    QVariant v = value;
    // a number text is not a number: the reflection layer converts between kinds, not by parsing
    const bool textToNumber = value.metaType() == QMetaType::fromType<QString>() &&
                              (type.flags() & QMetaType::IsEnumeration || type == QMetaType::fromType<int>() ||
                               type == QMetaType::fromType<qint64>() || type == QMetaType::fromType<double>() ||
                               type == QMetaType::fromType<bool>());
    if (textToNumber || !v.convert(type)) throw EInvalidCast();
    return v;
}

void SetProperty(QObject* object, const QMetaProperty& prop, const QVariant& value) {
    QVariant v = value;
    // An enumeration property takes a number: 2 is written as an int, which QMetaProperty::write
    // accepts for enumerations. The text "2" is refused even though toInt can read it. An empty
    // value, or one already of the property's type, goes through Convert instead.
    if (prop.isEnumType() && value.isValid() && value.metaType() != prop.metaType()) {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || value.metaType() == QMetaType::fromType<QString>()) throw EInvalidCast();
        v = QVariant(n);
    } else {
        v = Convert(value, prop.metaType());
    }
    if (!prop.write(object, v)) throw EInvalidCast();
}

QVariant Invoke(QObject* object, const QMetaMethod& method, const QVariantList& args) {
    if (!object || !method.isValid()) throw EInvocationError(QStringLiteral("Method not found"));
    if (args.size() != method.parameterCount()) throw EInvocationError(QStringLiteral("Parameter count mismatch"));
    if (args.size() > 10) throw EInvocationError(QStringLiteral("Too many parameters"));
    // All arguments are converted before any address is taken: the entries of the array below
    // point into this list, and a later append could move its elements. The list must also live
    // until the call returns.
    QVariantList converted;
    for (int i = 0; i < args.size(); ++i)
        converted.append(Convert(args[i], method.parameterMetaType(i)));
    QGenericArgument a[10];
    for (int i = 0; i < converted.size(); ++i) {
        const QMetaType t = method.parameterMetaType(i);
        // a QVariant parameter takes the variant itself
        a[i] = QGenericArgument(t.name(), t == QMetaType::fromType<QVariant>() ? static_cast<const void*>(&converted[i])
                                                                               : converted[i].constData());
    }
    const QMetaType rt = method.returnMetaType();
    QVariant result;
    const bool isVoid = rt.id() == QMetaType::Void || !rt.isValid();
    const bool isVariant = rt == QMetaType::fromType<QVariant>();
    // The call writes its result into storage prepared here: a default value of the return type,
    // or result itself when the method returns a QVariant. A void method leaves result empty.
    if (!isVoid && !isVariant) result = QVariant(rt);
    void* resultData = isVariant ? static_cast<void*>(&result) : result.data();
    // A direct connection runs the method at once on the calling thread, so the pointers to local
    // arguments and result stay valid while it runs.
    const bool ok =
        isVoid ? method.invoke(object, Qt::DirectConnection, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9])
               : method.invoke(object, Qt::DirectConnection, QGenericReturnArgument(rt.name(), resultData), a[0], a[1],
                               a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    if (!ok) throw EInvocationError(QStringLiteral("Could not call %1").arg(QString::fromLatin1(method.name())));
    return result;
}

} // namespace rtti
