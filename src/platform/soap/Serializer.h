#pragma once
// Writes remotable objects and values as XML and reads them back, always by the declared type.

#include "platform/soap/Remotable.h"

class QXmlStreamWriter;

namespace soap {

class TRemotableTypeRegistry;
struct TXmlNode;

// A value to write: for object kinds `Ptr` is the object itself (may be null), for arrays the container,
// otherwise the address of the value.
struct TValueRef {
    const TTypeInfo* Type;
    const void* Ptr;
};

// The value a member holds, in the form TValueRef wants.
TValueRef MemberValue(const TRemotable* object, const TTypeInfo* level, int index);

class TSoapSerializer {
public:
    explicit TSoapSerializer(const TRemotableTypeRegistry& types);

    // Writes one element `name` in `ns` (empty: unqualified) holding `value`. `flags` are member marks
    // (nillable, unbounded for arrays).
    void WriteElement(QXmlStreamWriter& w, const QString& ns, const QString& name, TValueRef value,
                      unsigned flags = 0) const;
    // Writes an object's attributes, text and member elements into the element already started.
    void WriteContent(QXmlStreamWriter& w, const TRemotable* object) const;

    // Reads `node` as `type` into storage of that type's field form (ObjectSlot for objects, the container
    // for arrays, the value otherwise).
    void ReadValue(const TXmlNode& node, const TTypeInfo* type, void* storage) const;
    std::unique_ptr<TRemotable> ReadObject(const TXmlNode& node, const TTypeInfo* type) const;
    // Reads the members of `object` (of class `type`) from the element `node`.
    void ReadContent(const TXmlNode& node, TRemotable* object, const TTypeInfo* type) const;

    // Convenience for a single object: the element named by its class's XML name in its namespace.
    QByteArray ObjectToXml(const TRemotable* object) const;
    std::unique_ptr<TRemotable> XmlToObject(const QByteArray& xml, const TTypeInfo* type) const;

    // The lexical form of a simple value (enumerations by their XML names, wrappers by their text).
    QString ScalarText(TValueRef value) const;

private:
    void WriteArrayItems(QXmlStreamWriter& w, const QString& ns, TValueRef array) const;
    void AppendItem(const TXmlNode& node, const TTypeInfo* arrayType, void* storage) const;
    QString MemberNamespace(const TTypeInfo* level, unsigned flags) const;

    const TRemotableTypeRegistry& m_types;
};

// Text of an object's members for diagnostics, credentials shown as "***".
QString DumpObject(const TRemotable* object);

} // namespace soap
