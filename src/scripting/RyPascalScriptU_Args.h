#pragma once
// Arguments of native routines as the host routines and the hand-written members read them, and their results.

#include "platform/db/ADConnection.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <QList>
#include <QStringList>
#include <type_traits>
#include <vector>

namespace vcl {
class TComponent;
class TControl;
} // namespace vcl

namespace scripting::args {

using pascal::NativeCall;
using pascal::Value;

inline QString S(NativeCall& c, int i) {
    return c[i].kind() == Value::Str ? c[i].s() : QString();
}
inline qint64 I(NativeCall& c, int i) {
    return c[i].i();
}
inline bool B(NativeCall& c, int i) {
    return c[i].b();
}
inline double X(NativeCall& c, int i) {
    return psimports::Num(c[i]);
}
inline QObject* O(NativeCall& c, int i) {
    return pascal::QObjectOf(c[i]);
}

// A script set as the bit mask of its ordinals, and back.
inline qint64 SetToMask(const Value& v) {
    if (v.kind() != Value::Set) return v.i();
    return qint64(v.set()->bits[0] & 0xFFFFFFFFu);
}
inline Value MaskToSet(qint64 mask) {
    auto* s = new pascal::SetData;
    s->bits[0] = quint64(quint32(mask));
    return Value::fromSet(s);
}

// ---- object arguments ----

// The text of an object argument that a routine cannot take: `given` empty for nil (or an object already freed),
// else the class of the object given. Without a parameter name the argument is named by its position.
inline QString ObjectArgumentText(const QString& routine, const QString& param, int index, const QString& expected,
                                  const QString& given) {
    const QString head =
        (routine.isEmpty() ? QString() : routine + QStringLiteral(": ")) +
        (param.isEmpty() ? QStringLiteral("%1. parametreye").arg(index + 1) : param + QStringLiteral(" parametresine"));
    if (given.isEmpty())
        return head +
               QStringLiteral(" nesne verilmedi (nil ya da serbest bırakılmış); bir %1 nesnesi gerekir.").arg(expected);
    return head + QStringLiteral(" verilen %1 nesnesi bir %2 değil.").arg(given, expected);
}

// The name of parameter `index` in a declaration ("function F(const A, B: T; var C: U): R;"); empty when none.
inline QString ParameterName(const QString& declaration, int index) {
    const qsizetype open = declaration.indexOf(u'('), close = declaration.indexOf(u')', open + 1);
    if (open < 0 || close < 0) return QString();
    int n = 0;
    for (const QString& group : declaration.mid(open + 1, close - open - 1).split(u';')) {
        QString names = group.section(u':', 0, 0).trimmed();
        for (const char* word : {"const ", "var ", "out "})
            if (names.startsWith(QLatin1String(word), Qt::CaseInsensitive)) names = names.mid(int(qstrlen(word)));
        for (const QString& name : names.split(u','))
            if (n++ == index) return name.trimmed();
    }
    return QString();
}

// An object argument that a routine cannot take: nil where it needs an object, or an object of another class.
// The script sees an EArgumentNilException or an EInvalidCast and may catch it; the bindings of the host routines
// and of the hand-written members raise it again under the routine's and the parameter's names (Named).
class EObjectArgument : public rtl::Exception {
public:
    EObjectArgument(int index, QString expected, QString given, const QString& routine = QString(),
                    const QString& param = QString())
        : Exception(ObjectArgumentText(routine, param, index, expected, given)), Index(index),
          Expected(std::move(expected)), Given(std::move(given)) {}
    const char* ClassName() const noexcept override {
        return Given.isEmpty() ? "EArgumentNilException" : "EInvalidCast";
    }
    EObjectArgument Named(const QString& routine, const QString& declaration) const {
        return EObjectArgument(Index, Expected, Given, routine, ParameterName(declaration, Index));
    }
    int Index;
    QString Expected, Given; // Given: empty for nil
};

// Calls a routine's binding; an object argument it cannot take is raised under the routine's name.
template <class F> Value CallNamed(const QString& routine, const QString& declaration, F&& call) {
    try {
        return call();
    } catch (const EObjectArgument& e) {
        throw e.Named(routine, declaration);
    }
}

// The class scripts know T by.
template <class T> QString ArgClassName() {
    if constexpr (std::is_same_v<T, vcl::TComponent>)
        return QStringLiteral("TComponent");
    else if constexpr (std::is_same_v<T, vcl::TControl>)
        return QStringLiteral("TControl");
    else
        return pascal::ScriptClassNameOf(&T::staticMetaObject);
}

// Nil, or an object already freed.
inline bool NoObject(const Value& v) {
    return !v.obj() || (pascal::HostOf(v) && !pascal::HostPtr(v));
}
inline QString GivenClass(const Value& v) {
    return v.obj() && v.obj()->cls ? v.obj()->cls->name : QStringLiteral("TObject");
}

// An object argument that may be nil; an object of another class raises.
template <class T> T* OptOA(NativeCall& c, int i) {
    const Value& v = c[i];
    if (NoObject(v)) return nullptr;
    T* o = dynamic_cast<T*>(pascal::QObjectOf(v));
    if (!o) throw EObjectArgument(i, ArgClassName<T>(), GivenClass(v));
    return o;
}
// An object argument the routine needs: nil raises too.
template <class T> T* OA(NativeCall& c, int i) {
    if (T* o = OptOA<T>(c, i)) return o;
    throw EObjectArgument(i, ArgClassName<T>(), QString());
}
// An argument of a routine that takes any object and treats nil and objects of other classes alike.
template <class T> T* AnyOA(NativeCall& c, int i) {
    return dynamic_cast<T*>(pascal::QObjectOf(c[i]));
}
using psimports::Bool;
using psimports::Int;
using psimports::None;
using psimports::Str;
inline Value Flt(double v) {
    return Value::fromFloat(v);
}
inline Value Obj(NativeCall& c, QObject* o) {
    return pascal::WrapQObject(*c.exec, o);
}
inline Value FromQV(NativeCall& c, const QVariant& v) {
    return pascal::FromQVariant(*c.exec, v);
}

// The items of an open array.
inline const std::vector<Value>& Items(NativeCall& c, int i) {
    static const std::vector<Value> empty;
    const Value& v = c[i];
    return v.kind() == Value::Agg ? v.agg()->items : empty;
}
inline QStringList StrItems(NativeCall& c, int i) {
    QStringList out;
    for (const Value& v : Items(c, i))
        out << (v.kind() == Value::Str ? v.s() : pascal::ToQVariant(v).toString());
    return out;
}
inline QVariantList VariantItems(NativeCall& c, int i) {
    QVariantList out;
    for (const Value& v : Items(c, i))
        out << pascal::ToQVariant(v);
    return out;
}
// The objects of an open array, nil items kept as nullptr; an item of another class raises.
template <class T> QList<T*> ObjItems(NativeCall& c, int i) {
    QList<T*> out;
    for (const Value& v : Items(c, i)) {
        if (NoObject(v)) {
            out << nullptr;
            continue;
        }
        T* o = dynamic_cast<T*>(pascal::QObjectOf(v));
        if (!o) throw EObjectArgument(i, ArgClassName<T>(), GivenClass(v));
        out << o;
    }
    return out;
}
// A string list that may be nil.
inline rtl::TStringList* StringListArg(NativeCall& c, int i) {
    if (NoObject(c[i])) return nullptr;
    return dynamic_cast<rtl::TStringList*>(&psimports::StringsOf(c, c[i]));
}
// A list of strings the routine needs (a string list or the lines of a control).
inline rtl::TStrings* NeedStrings(NativeCall& c, int i) {
    if (NoObject(c[i])) throw EObjectArgument(i, QStringLiteral("TStrings"), QString());
    return &psimports::StringsOf(c, c[i]);
}
// A string list the routine needs.
inline rtl::TStringList* NeedStringList(NativeCall& c, int i) {
    if (rtl::TStringList* l = StringListArg(c, i)) return l;
    if (NoObject(c[i])) throw EObjectArgument(i, QStringLiteral("TStringList"), QString());
    throw EObjectArgument(i, QStringLiteral("TStringList"), GivenClass(c[i]));
}
template <class T = rtl::TStringList> QList<T*> StringListItems(NativeCall& c, int i) {
    QList<T*> out;
    for (const Value& v : Items(c, i))
        if (v.kind() == Value::Obj) out << dynamic_cast<T*>(&psimports::StringsOf(c, v));
    return out;
}
inline db::TADConnection* Conn(NativeCall& c, int i) {
    return OA<db::TADConnection>(c, i);
}
inline db::TADConnection* OptConn(NativeCall& c, int i) {
    return OptOA<db::TADConnection>(c, i);
}

} // namespace scripting::args
