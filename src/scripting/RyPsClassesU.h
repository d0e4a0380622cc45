#pragma once
// Records in which the class recorder keeps what it learned about a class of the program through reflection:
// one description per class with its properties, fields, methods and the enumeration, set and alias types its
// members use; the entry of the list of known classes; the finders, the name hash and the grouping of overloads.
//
// A class reference is the class's meta-object.

#include "platform/pascal/PsTypes.h"
#include "platform/rtti/RttiMembers.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace scripting {

using TClass = const QMetaObject*;
using rtti::mvPrivate;
using rtti::mvProtected;
using rtti::mvPublic;
using rtti::mvPublished;
using rtti::TMemberVisibility;

enum TTypeKind : quint8 {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
    tkClassRef,
    tkPointer,
    tkProcedure,
};

enum TMethodKind { mkProcedure, mkFunction, mkConstructor, mkDestructor, mkClassProcedure, mkClassFunction };
enum TDType { dtEvent, dtVaraible };

struct TProperty {
    TClass PropertyClass = nullptr;
    QString PropertyName;
    QString PropertyTypeStr; // empty: the declaration type is chosen at registration
    QString PropertyTypeOrj;
    TTypeKind TypeKind = tkUnknown;
    bool IsReadable = false;
    bool IsWritable = false;
    QString EnumerationStr;
    QString SetOfClassName;
    QString SetOfEnumerationStr;
    TMemberVisibility Visibility = mvPublished;
};

struct TClassField {
    QString FieldName;
    TMemberVisibility Visibility = mvPublic;
    QString TypeStr;
    TTypeKind TypeKind = tkUnknown;
    TClass FieldClass = nullptr;
    bool IsReadable = true; // false for a secret that scripts set but never read back
    bool IsWritable = true; // false for an object its class owns
};

// How a recorded method is reached from a script: through the meta-object system or a generated invoker,
// never through a code address.
using TMethodInvoker = pascal::NativeFn;

struct TMethods {
    bool Default = false; // a hand-written member
    TMethodKind MethodKind = mkProcedure;
    QString MethodFullName; // the declaration text given to the compiler
    QString MethodName;     // the name bound at run time
    QString ResultName;
    bool IsConstructor = false;
    bool IsDestructor = false;
    bool IsClassMethod = false;
    TMethodInvoker CodeAddress;
    TClass ReturnClass = nullptr;
    std::vector<TClass> ParamsList; // classes of parameters passing an object by value (not owned)
    int ParamsCount = 0;
};

struct TEnumList {
    QString EnumName;
    QString EnumList; // value names in ordinal order joined by ","
    bool Recorded = false;
};

struct TSetofList {
    QString SetOfClassName;
    QString SetOfBaseClassName;
    bool Recorded = false;
};

// The identifier hash of the script engine over the upper-cased cp1254 bytes of a name.
qint32 NameHash(const QString& name);

class TDataType {
public:
    QString Name() const { return FName; }
    void SetName(const QString& name) {
        FName = name;
        Hash = NameHash(name);
    }
    QString FName;
    qint32 Hash = 0;
    QString Params; // declaration text ("String", "TObject")
    TDType DType = dtVaraible;
};

template <class T> using TOwnedList = std::vector<std::unique_ptr<T>>;

class TClassInfo {
public:
    TClass FClass = nullptr;
    TOwnedList<TProperty> Propertys;
    TOwnedList<TClassField> Fields;
    TOwnedList<TMethods> Methods;
    TOwnedList<TEnumList> Enums;
    TOwnedList<TSetofList> SetOfs;
    TOwnedList<TDataType> DataTypes;
    qint32 Sira = 0;
    bool GlobalClass = true;
    bool IsComponent = false;

    // First record whose name equals AName with ASCII letters upper-cased; nullptr when none.
    TEnumList* FindEnum(const QString& AName) const;
    TClassField* FindFields(const QString& AName) const;
    TMethods* FindMethod(const QString& AName) const;
    TProperty* FindPropertys(const QString& AName) const;
};

class TRyClass {
public:
    TClass ClassItem() const { return FClass; }
    void SetClassItem(TClass cls);
    qint32 Hash() const { return FHash; }
    bool GlobalClass = true;

private:
    TClass FClass = nullptr;
    qint32 FHash = 0;
};

// The empty class every script knows.
class TGenelClass : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// Groups of overloads, each in key order (the parameter count as text, compared case-insensitively).
using TMethodSimilars = std::vector<std::vector<TMethods*>>;
void GetMethodSimilars(const TOwnedList<TMethods>& Methods, TMethodSimilars& Groups);

// The basic type names by index; BasicTypeName gives the one of a type kind (empty for kinds without one).
extern const std::array<QString, 10> BasicTypeNames;
QString BasicTypeName(TTypeKind kind);

// The name scripts know a class by: the name registered for it, else its C++ name without namespace; the root
// of every class (QObject) is TObject.
QString ScriptClassName(TClass cls);
// The class scripts see as its parent: the nearest base that is not a framework class of its own; QObject for
// a class right under it; nullptr for QObject itself.
TClass ScriptParentClass(TClass cls);

} // namespace scripting
