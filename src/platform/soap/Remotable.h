#pragma once
// Remotable classes: the base of every message class, its type descriptions and the owning slots that
// message classes keep their member objects and arrays in.

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace soap {

class TRemotable;
class TDataContext;
struct TTypeInfo;

// Kinds of the types the serialiser knows.
enum class TTypeKind : unsigned char {
    String,   // QString (also distinct string types of a unit)
    Integer,  // int (also distinct integer types)
    Int64,    // qint64
    Double,   // double
    Boolean,  // bool
    Bytes,    // QByteArray, base64 on the wire
    DateTime, // TXSDateTime object
    Date,     // TXSDate object
    Time,     // TXSTime object
    Decimal,  // TXSDecimal object
    Enum,     // int holding the value's index
    Class,    // message class object
    Array,    // dynamic array of Item
};

// Member marks (the flags word of a member).
enum TMemberFlag : unsigned {
    mfOptional = 1,
    mfUnbounded = 2,
    mfNillable = 4,
    mfUnqualified = 8,
    mfAttribute = 16,
    mfText = 32,
};

enum TSerializationOption : unsigned { xoLiteralParam = 1 };
using TSerializationOptions = unsigned;

// Class flags of a type description.
enum TClassFlag : unsigned { cfException = 1, cfHeader = 2 };

struct TMemberInfo {
    const char* Name;
    const TTypeInfo* Type;
    unsigned Flags;
};

// Address of a member's storage and of its "_Specified" flag (null for required members).
struct TFieldRef {
    void* Value;
    bool* Specified;
};

// Static description of a type; generated units define one per class, enumeration, array and distinct type.
struct TTypeInfo {
    const char* Name;
    TTypeKind Kind;
    const char* UnitName; // declaring unit; empty for built-in and distinct types
    const TTypeInfo* Base;
    const TMemberInfo* Members; // own members, declaration order
    int MemberCount;
    const char* const* EnumValues;
    int EnumCount;
    const TTypeInfo* Item; // array item type
    TRemotable* (*Create)();
    TFieldRef (*Field)(TRemotable*, int);
    void (*Raise)(TRemotable*); // exception classes: throws the object as its own class
    unsigned ClassFlags;
};

bool IsObjectKind(TTypeKind kind);
bool InheritsFrom(const TTypeInfo* type, const TTypeInfo* ancestor);

// Owning slot of a member object. The member's class is known from the member's type description.
class ObjectSlot {
public:
    TRemotable* get() const { return m_object.get(); }
    std::unique_ptr<TRemotable> Exchange(std::unique_ptr<TRemotable> object);
    void Free();

private:
    std::unique_ptr<TRemotable> m_object;
};

// Array of objects; the array owns its items.
class ObjectArray {
public:
    ObjectArray() = default;
    ObjectArray(ObjectArray&&) noexcept = default;
    ObjectArray& operator=(ObjectArray&&) noexcept = default;
    ~ObjectArray() = default;

    int Length() const { return static_cast<int>(m_items.size()); }
    TRemotable* ItemAt(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    void AddItem(std::unique_ptr<TRemotable> item);
    std::unique_ptr<TRemotable> TakeItem(int index); // leaves nil in the slot
    // Frees each item in order (its slot set to nil first), then empties the array.
    void FreeItems();

private:
    std::vector<std::unique_ptr<TRemotable>> m_items;
};

// Typed view of an array of objects, for the generated array types.
template <class T> class TArray : public ObjectArray {
public:
    T* operator[](int index) const { return static_cast<T*>(ItemAt(index)); }
    void Add(std::unique_ptr<T> item) { AddItem(std::unique_ptr<TRemotable>(item.release())); }
    std::unique_ptr<T> Take(int index) { return std::unique_ptr<T>(static_cast<T*>(TakeItem(index).release())); }
};

// Base of every message class.
class TRemotable {
public:
    TRemotable();
    TRemotable(TRemotable&& other) noexcept;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;
    virtual ~TRemotable();

    TDataContext* DataContext() const { return m_dataContext; }
    TSerializationOptions SerializationOptions() const { return m_serializationOptions; }
    void SetSerializationOptions(TSerializationOptions options) { m_serializationOptions = options; }

    // Description of the object's own class.
    virtual const TTypeInfo* RemotableType() const;
    static const TTypeInfo StaticType;

private:
    friend class TDataContext;
    friend void Adopt(TRemotable* object);
    TDataContext* m_dataContext = nullptr;
    TSerializationOptions m_serializationOptions = 0;
};

// Frees, in the order message classes free what they own, the objects held by the own members of `level`:
// arrays of objects first, then member objects, each in declaration order.
void FreeOwnedMembers(TRemotable* object, const TTypeInfo* level);

// Hands an object to a new owner: detaches it from the data context that would otherwise free it too.
void Adopt(TRemotable* object);

// Deserialisation context: frees the objects created on its thread while it was current, unless an owner
// (a message member) adopted them first.
class TDataContext {
public:
    TDataContext();
    ~TDataContext();
    TDataContext(const TDataContext&) = delete;
    TDataContext& operator=(const TDataContext&) = delete;

    static TDataContext* Current();
    void MakeCurrent(); // for the calling thread
    // Leaves the calling thread's chain of current contexts: when it is the current one, the context that was current
    // before it is current again. Destroying a context releases it.
    void ReleaseCurrent();

    void AddObjectToDestroy(TRemotable* object);
    void RemoveObjectToDestroy(TRemotable* object);
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }

private:
    std::vector<TRemotable*> m_objects;
    TDataContext* m_previous = nullptr;
};

// Base of every fault class.
class ERemotableException : public rtl::Exception, public TRemotable {
public:
    ERemotableException() = default;
    explicit ERemotableException(const QString& Message, const QString& FaultCode = QString(),
                                 const QString& FaultActor = QString(), const QString& FaultReasonLang = QString(),
                                 const QString& FaultNode = QString(), const QString& FaultRole = QString());
    ERemotableException(ERemotableException&&) noexcept = default;
    const char* ClassName() const noexcept override { return "ERemotableException"; }

    QString FaultActor, FaultCode, FaultDetail, FaultReasonLang, FaultNode, FaultRole;
    QString FaultReason() const { return Message(); }

    const TTypeInfo* RemotableType() const override;
    static const TTypeInfo StaticType;
};

// Base of SOAP header classes.
class TSOAPHeader : public TRemotable {
public:
    bool MustUnderstand = false;
    QString Actor;

    const TTypeInfo* RemotableType() const override;
    static const TTypeInfo StaticType;
};

// Errors of the serialiser (malformed or unsafe XML, a value that does not fit its type).
class ESOAPDomConvertError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    const char* ClassName() const noexcept override { return "ESOAPDomConvertError"; }
};

} // namespace soap
