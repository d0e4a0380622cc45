#pragma once
// The reflection layer: members of an object by name at run time. Properties and methods come from the Qt
// meta-object system (Q_PROPERTY, Q_INVOKABLE and public slots); fields and events, which Qt does not
// describe, from tables registered next to their classes (RttiMembers.h). Values travel as QVariant: an invalid
// QVariant is the empty value.
//
// Lookup order follows a class's member list: its own members first, then those of each base in turn. Names
// compare after ASCII upper-casing.

#include "platform/rtl/Exceptions.h"

#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace rtti {

// A value that does not convert to the type asked for.
class EInvalidCast : public rtl::Exception {
public:
    EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EInvalidCast"; }
};

// A method called with the wrong number of arguments, or one that cannot be called.
class EInvocationError : public rtl::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EInvocationError"; }
};

// The Delphi-style name of a class: the C++ name without its namespace ("vcl::TButton" gives "TButton").
QString ClassName(const QMetaObject* mo);
// The unit that declares a class: the header it is declared in ("StdCtrls" for vcl::TButton; a header
// "RyGenelU_Forms.h" beside "RyGenelU.h" belongs to the unit "RyGenelU"), or the unit a "// unit: Name" line of the
// header names for the classes after it. A class outside the tree's headers answers its namespace; empty when it has
// none.
QString UnitName(const QMetaObject* mo);

bool SameName(const QString& a, const char* b);
bool SameName(const QString& a, const QString& b);

// Properties and methods in lookup order (own members first). Methods are the invokable methods and public
// slots; signals and the members of QObject itself are left out.
QList<QMetaProperty> Properties(const QMetaObject* mo);
QList<QMetaMethod> Methods(const QMetaObject* mo);
// The first property with that name; an invalid property when none.
QMetaProperty FindProperty(const QMetaObject* mo, const QString& name);
// The first method with that name; with argCount >= 0 the first one taking that many arguments is preferred.
QMetaMethod FindMethod(const QMetaObject* mo, const QString& name, int argCount = -1);

// True when the value holds a QObject pointer (which may be null).
bool HoldsObject(const QVariant& v);
// The object a value holds; nullptr for other values. Raises EInvalidCast for a non-empty value that is no object.
QObject* AsObject(const QVariant& v);
// The empty value, a null object included.
bool IsEmpty(const QVariant& v);

// What kind of value a QVariant holds, as Delphi's type kinds group them.
enum class TValueKind { Empty, Integer, Float, String, Boolean, Enumeration, Object, DateTime, StringList, Other };
TValueKind KindOf(const QVariant& v);

// Reads a property. A value with a registered view (RttiViews.h) comes back as that view object.
QVariant GetProperty(QObject* object, const QMetaProperty& prop);
// Writes a property, converting the value to its type; raises EInvalidCast when it does not convert.
void SetProperty(QObject* object, const QMetaProperty& prop, const QVariant& value);

// Converts a value to a meta type; raises EInvalidCast when it does not convert. An empty value gives the
// type's default. The view of a value (RttiViews.h) converts to the value it shows, so a control's font goes where
// a font is taken; no other object converts to a value that is not an object.
QVariant Convert(const QVariant& value, QMetaType type);

// Calls a method with arguments converted to its parameter types; answers its result (empty for none).
// Raises EInvocationError when the argument count differs, EInvalidCast when an argument does not convert.
QVariant Invoke(QObject* object, const QMetaMethod& method, const QVariantList& args);

} // namespace rtti
