#pragma once
// Arguments of native routines as the host routines and the hand-written members read them, and their results.

#include "platform/db/ADConnection.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/rtl/StringList.h"

#include <QList>
#include <QStringList>
#include <vector>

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
template <class T> T* OA(NativeCall& c, int i) {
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
template <class T> QList<T*> ObjItems(NativeCall& c, int i) {
    QList<T*> out;
    for (const Value& v : Items(c, i))
        out << dynamic_cast<T*>(pascal::QObjectOf(v));
    return out;
}
inline rtl::TStringList* StringListArg(NativeCall& c, int i) {
    if (c[i].kind() != Value::Obj) return nullptr;
    return dynamic_cast<rtl::TStringList*>(&psimports::StringsOf(c, c[i]));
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

} // namespace scripting::args
