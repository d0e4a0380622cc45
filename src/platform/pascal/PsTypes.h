#pragma once
// Static types of the script language, routine signatures and the class model.

#include "platform/pascal/PsValue.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace pascal {

class TPSExec;
struct Type;

// Base-type codes, as host pointer variables name them.
enum BaseType : quint8 {
    btUnknown = 0,
    btBoolean = 1,
    btU8 = 2,
    btS8 = 3,
    btSmallInt = 4,
    btU16 = 5,
    btInteger = 6,
    btSingle = 7,
    btDouble = 8,
    btExtended = 9,
    btString = 10,
    btRecord = 11,
    btArray = 12,
    btPointer = 13,
    btChar = 14,
    btCardinal = 15,
    btVariant = 16,
    btInt64 = 17,
    btCurrency = 18,
    btWideString = 19,
    btEnum = 20,
    btSet = 21,
    btStaticArray = 22,
    btProc = 23,
    btClass = 24,
    btOpenArray = 25,
    btNil = 26,
};

enum class TypeKind : quint8 {
    Integer, // every integer type; `intBits` and `intSigned` say which
    Float,
    Currency,
    Boolean,
    Char,
    String,
    Variant,
    Enum,
    Set,
    Record,
    StaticArray,
    DynArray,
    OpenArray, // parameters only; `arrayOfConst` for "array of const"
    Proc,
    Class,
    Pointer,
    Nil, // the type of nil
};

struct ParamInfo {
    enum Mode : quint8 { Value, Const, Var, Out };
    QString name;
    Type* type = nullptr; // nullptr: untyped (var X)
    Mode mode = Value;
    bool hasDefault = false;
    pascal::Value defaultValue;
    bool byRef() const { return mode == Var || mode == Out; }
};

struct ProcSig {
    std::vector<ParamInfo> params;
    Type* result = nullptr; // nullptr: procedure
    bool ofObject = false;
};

struct FieldInfo {
    QString name;
    Type* type = nullptr;
};

struct Type {
    TypeKind kind = TypeKind::Integer;
    BaseType base = btUnknown;
    QString name; // empty for anonymous types
    bool exported = false;
    // Integer
    quint8 intBits = 32;
    bool intSigned = true;
    // Float: 4, 8 or 10
    quint8 floatSize = 8;
    // Enum (Boolean too): value names; a subrange keeps lo..hi over its host ordinal type
    QStringList enumNames;
    qint64 lo = 0, hi = 0;
    bool isSubrange = false;
    Type* host = nullptr; // subrange's ordinal type
    // Set / arrays: element type; static arrays: lo..hi bounds
    Type* elem = nullptr;
    bool arrayOfConst = false;
    // Record
    std::vector<FieldInfo> fields;
    // Proc
    std::shared_ptr<ProcSig> sig;
    // Class
    ClassInfo* cls = nullptr;
    // Default value of a fresh variable of this type (records and static arrays are shared until written).
    Value defaultValue;
    const void* home = nullptr; // the registrations or the compile that made it

    bool isOrdinal() const {
        return kind == TypeKind::Integer || kind == TypeKind::Boolean || kind == TypeKind::Char ||
               kind == TypeKind::Enum;
    }
    bool isNumeric() const {
        return kind == TypeKind::Integer || kind == TypeKind::Float || kind == TypeKind::Currency;
    }
    bool isArray() const {
        return kind == TypeKind::StaticArray || kind == TypeKind::DynArray || kind == TypeKind::OpenArray;
    }
    // Ordinal range of an ordinal type.
    qint64 ordLow() const;
    qint64 ordHigh() const;
    QString displayName() const;
};

// Arguments of a native routine; by-reference parameters arrive as references and are written
// through `ref(i)`.
struct NativeCall {
    TPSExec* exec = nullptr;
    Value* args = nullptr;
    int count = 0;
    Value self;               // the object of a method call
    ClassInfo* cls = nullptr; // the class a constructor or class method was called on
    const Value& operator[](int i) const { return args[i].kind() == Value::Ref ? *args[i].ref() : args[i]; }
    Value& ref(int i) { return args[i].kind() == Value::Ref ? *args[i].ref() : args[i]; }
};

using NativeFn = std::function<Value(NativeCall&)>;

// Record of the native class member being called, readable while it runs.
struct TPSExternalProcRec {
    QString FName;
    ClassInfo* FSoruceClass = nullptr;
};

struct MethodInfo {
    QString name;
    std::shared_ptr<ProcSig> sig;
    NativeFn fn;
    bool isConstructor = false;
    bool isClassMethod = false;
    bool callsOnNil = false; // see ClassInfo::callsOnNil
};

struct PropInfo {
    QString name;
    Type* type = nullptr;
    std::vector<Type*> indexTypes;
    NativeFn get; // self + index arguments
    NativeFn set; // self + index arguments + value last; empty: read only
    bool isDefault = false;
    bool callsOnNil = false; // see ClassInfo::callsOnNil
};

// One class as scripts see it: its members and how they reach native code.
struct ClassInfo {
    QString name;
    ClassInfo* parent = nullptr;
    Type* type = nullptr;
    // A compiler's own copy of a class of shared registrations, made before the compiler changed it, is the same
    // class: `origin` names the shared one.
    const ClassInfo* origin = nullptr;
    const void* home = nullptr; // the registrations or the compile that made it
    std::vector<MethodInfo> methods;
    std::vector<PropInfo> props;
    // Accepts any object in a cast (the helper view of every object).
    bool acceptsAnyCast = false;
    // Methods and properties registered while this is set are called on nil too (their native gets a nil Self and
    // decides what that gives); others raise "Null pointer" first.
    bool callsOnNil = false;

    const ClassInfo* identity() const { return origin ? origin : this; }
    bool inheritsFrom(const ClassInfo* other) const {
        const ClassInfo* id = other->identity();
        for (const ClassInfo* c = this; c; c = c->parent)
            if (c->identity() == id) return true;
        return false;
    }
    const MethodInfo* findMethod(const QString& n) const;
    const PropInfo* findProp(const QString& n) const;
    const PropInfo* defaultProp() const;
};

} // namespace pascal
