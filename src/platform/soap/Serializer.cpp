/*
 * Converts message objects to XML and back by walking their type descriptions. Writing goes from
 * WriteElement to WriteContent and back again for nested objects; reading mirrors it from
 * ReadObject through ReadContent to ReadValue and AppendItem. A value travels as a type
 * description and an untyped pointer, so each cast must match the type's kind: for object kinds
 * the pointer is the object itself when writing, but the ObjectSlot that holds it when reading.
 * Both directions take XML names from the same registry, so what one writes the other can match.
 */
#include "platform/soap/Serializer.h"

#include "platform/rtl/SecretNames.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/XSTypes.h"
#include "platform/soap/XmlTree.h"

#include <QXmlStreamWriter>

namespace soap {

namespace {

QString Utf8Text(const char* s) {
    return QString::fromUtf8(s);
}

// Class levels from the topmost one with members down to `type`.
std::vector<const TTypeInfo*> Levels(const TTypeInfo* type) {
    // Inserting at the front puts base classes before derived ones, which fixes the order of
    // members in the XML. Levels without members are left out.
    std::vector<const TTypeInfo*> levels;
    for (const TTypeInfo* t = type; t; t = t->Base)
        if (t->MemberCount > 0) levels.insert(levels.begin(), t);
    return levels;
}

const TTypeInfo* ItemType(const TTypeInfo* arrayType) {
    return arrayType->Item;
}

// Arrays of objects share the ObjectArray layout whatever their class, while each simple kind has
// its own Qt container, so the cast has to follow the item kind. An array whose items are arrays
// ends in the exception.
int ArrayLength(TValueRef a) {
    const TTypeInfo* item = ItemType(a.Type);
    if (IsObjectKind(item->Kind)) return static_cast<const ObjectArray*>(a.Ptr)->Length();
    switch (item->Kind) {
    case TTypeKind::String:
        return int(static_cast<const QStringList*>(a.Ptr)->size());
    case TTypeKind::Integer:
    case TTypeKind::Enum:
        return int(static_cast<const QList<int>*>(a.Ptr)->size());
    case TTypeKind::Int64:
        return int(static_cast<const QList<qint64>*>(a.Ptr)->size());
    case TTypeKind::Double:
        return int(static_cast<const QList<double>*>(a.Ptr)->size());
    case TTypeKind::Boolean:
        return int(static_cast<const QList<bool>*>(a.Ptr)->size());
    case TTypeKind::Bytes:
        return int(static_cast<const QList<QByteArray>*>(a.Ptr)->size());
    default:
        throw ESOAPDomConvertError(QStringLiteral("Unsupported array item type"));
    }
}

// The result points into the container and is good only until the array changes. For objects it is
// the item itself, null for an empty slot. The default branch takes the items for QByteArray,
// which holds because the callers run ArrayLength first and that rejects unsupported kinds.
TValueRef ArrayItem(TValueRef a, int i) {
    const TTypeInfo* item = ItemType(a.Type);
    if (IsObjectKind(item->Kind)) return {item, static_cast<const ObjectArray*>(a.Ptr)->ItemAt(i)};
    switch (item->Kind) {
    case TTypeKind::String:
        return {item, &static_cast<const QStringList*>(a.Ptr)->at(i)};
    case TTypeKind::Integer:
    case TTypeKind::Enum:
        return {item, &static_cast<const QList<int>*>(a.Ptr)->at(i)};
    case TTypeKind::Int64:
        return {item, &static_cast<const QList<qint64>*>(a.Ptr)->at(i)};
    case TTypeKind::Double:
        return {item, &static_cast<const QList<double>*>(a.Ptr)->at(i)};
    case TTypeKind::Boolean:
        return {item, &static_cast<const QList<bool>*>(a.Ptr)->at(i)};
    default:
        return {item, &static_cast<const QList<QByteArray>*>(a.Ptr)->at(i)};
    }
}

// A member object without a value is written as an empty element, or as xsi:nil where it is nillable; for dates,
// times and decimals, which have no empty lexical form, an element without text reads back as no value too.
bool NoValue(const TXmlNode& node, TTypeKind kind) {
    if (node.IsNil()) return true;
    // A Class is left out here: its empty element is read as an object with its initial values,
    // and only xsi:nil makes it null.
    const bool scalar =
        kind == TTypeKind::DateTime || kind == TTypeKind::Date || kind == TTypeKind::Time || kind == TTypeKind::Decimal;
    return scalar && node.Children.empty() && lexical::Collapse(node.Text).isEmpty();
}

} // namespace

TValueRef MemberValue(const TRemotable* object, const TTypeInfo* level, int index) {
    const TTypeInfo* type = level->Members[index].Type;
    void* p = level->Field(const_cast<TRemotable*>(object), index).Value;
    // Object members are unwrapped from their slot, so Ptr is the object, or null for an empty
    // slot. Other kinds yield the address of the member's storage, which is not null even when the
    // value is empty.
    if (IsObjectKind(type->Kind)) return {type, static_cast<const ObjectSlot*>(p)->get()};
    return {type, p};
}

TSoapSerializer::TSoapSerializer(const TRemotableTypeRegistry& types) : m_types(types) {}

QString TSoapSerializer::MemberNamespace(const TTypeInfo* level, unsigned flags) const {
    // The namespace is that of the class level declaring the member, not of the object's own
    // class, so inherited members keep their base class's namespace.
    return (flags & mfUnqualified) ? QString() : m_types.Namespace(level);
}

// For dates, times and decimals Ptr must not be null; callers deal with a missing object before
// they come here.
QString TSoapSerializer::ScalarText(TValueRef v) const {
    switch (v.Type->Kind) {
    case TTypeKind::String:
        return *static_cast<const QString*>(v.Ptr);
    case TTypeKind::Integer:
        return lexical::FromInteger(*static_cast<const int*>(v.Ptr));
    case TTypeKind::Int64:
        return lexical::FromInteger(*static_cast<const qint64*>(v.Ptr));
    case TTypeKind::Double:
        return lexical::FromDouble(*static_cast<const double*>(v.Ptr));
    case TTypeKind::Boolean:
        return lexical::FromBoolean(*static_cast<const bool*>(v.Ptr));
    case TTypeKind::Bytes:
        return lexical::FromBytes(*static_cast<const QByteArray*>(v.Ptr));
    case TTypeKind::Enum: {
        const int index = *static_cast<const int*>(v.Ptr);
        // Checked before the index is used on EnumValues: with EnumCount 3, the indexes 0 to 2
        // pass, while -1 and 3 raise.
        if (index < 0 || index >= v.Type->EnumCount)
            throw ESOAPDomConvertError(QStringLiteral("Value out of range for %1").arg(Utf8Text(v.Type->Name)));
        return m_types.GetExternalPropName(v.Type, Utf8Text(v.Type->EnumValues[index]));
    }
    case TTypeKind::DateTime:
    case TTypeKind::Date:
    case TTypeKind::Time:
        // The untyped pointer was made from a TRemotable pointer, so it has to be cast back to
        // TRemotable before the step down to the derived class.
        return static_cast<const TXSCustomDateTime*>(static_cast<const TRemotable*>(v.Ptr))->NativeToXS();
    case TTypeKind::Decimal:
        return static_cast<const TXSDecimal*>(static_cast<const TRemotable*>(v.Ptr))->NativeToXS();
    default:
        throw ESOAPDomConvertError(QStringLiteral("Unsupported simple type"));
    }
}

void TSoapSerializer::WriteArrayItems(QXmlStreamWriter& w, const QString& ns, TValueRef array) const {
    // Items are named after their type, not after the member. With mfNillable a null object is
    // written as xsi:nil, so three items with an empty middle one still give three elements and
    // keep their positions.
    const QString itemName = m_types.XMLName(ItemType(array.Type));
    const int n = ArrayLength(array);
    for (int i = 0; i < n; ++i)
        WriteElement(w, ns, itemName, ArrayItem(array, i), mfNillable);
}

void TSoapSerializer::WriteElement(QXmlStreamWriter& w, const QString& ns, const QString& name, TValueRef value,
                                   unsigned flags) const {
    const TTypeKind kind = value.Type->Kind;
    // An unbounded array has no element of its own: three items become three sibling elements with
    // the member's name, and an empty array writes nothing. The items keep the member's other
    // flags, so a null object gets xsi:nil only if the member is nillable.
    if (kind == TTypeKind::Array && (flags & mfUnbounded)) {
        const int n = ArrayLength(value);
        for (int i = 0; i < n; ++i)
            WriteElement(w, ns, name, ArrayItem(value, i), flags & ~mfUnbounded);
        return;
    }
    if (ns.isEmpty())
        w.writeStartElement(name);
    else
        w.writeStartElement(ns, name);
    if (kind == TTypeKind::Array) {
        WriteArrayItems(w, ns, value);
    } else if (IsObjectKind(kind) && !value.Ptr) {
        if (flags & mfNillable) w.writeAttribute(kXSINamespace, QStringLiteral("nil"), QStringLiteral("true"));
    } else if (kind == TTypeKind::Class) {
        WriteContent(w, static_cast<const TRemotable*>(value.Ptr));
    } else {
        WriteXmlText(w, ScalarText(value));
    }
    w.writeEndElement();
}

void TSoapSerializer::WriteContent(QXmlStreamWriter& w, const TRemotable* object) const {
    // Taken from the object's own class, so a derived object stored in a base-typed member is
    // written with its derived members too.
    const std::vector<const TTypeInfo*> levels = Levels(object->RemotableType());
    // Members without a "_Specified" flag are required and count as present whatever their value.
    auto present = [&](const TTypeInfo* level, int i) {
        const TFieldRef f = level->Field(const_cast<TRemotable*>(object), i);
        return !f.Specified || *f.Specified;
    };
    // Attributes first, then the text content or the member elements.
    for (const TTypeInfo* level : levels) {
        // A separate pass is needed because the stream writer accepts attributes only right after
        // the start tag, before text or child elements.
        for (int i = 0; i < level->MemberCount; ++i) {
            const TMemberInfo& m = level->Members[i];
            if (!(m.Flags & mfAttribute) || !present(level, i)) continue;
            const TValueRef v = MemberValue(object, level, i);
            // An attribute cannot be nil, so a null object drops it altogether.
            if (IsObjectKind(m.Type->Kind) && !v.Ptr) continue;
            WriteXmlAttribute(w, QString(), m_types.GetExternalPropName(level, Utf8Text(m.Name)), ScalarText(v));
        }
    }
    for (const TTypeInfo* level : levels) {
        for (int i = 0; i < level->MemberCount; ++i) {
            const TMemberInfo& m = level->Members[i];
            if ((m.Flags & mfAttribute) || !present(level, i)) continue;
            const TValueRef v = MemberValue(object, level, i);
            if (m.Flags & mfText) {
                if (!IsObjectKind(m.Type->Kind) || v.Ptr) WriteXmlText(w, ScalarText(v));
                continue;
            }
            WriteElement(w, MemberNamespace(level, m.Flags), m_types.GetExternalPropName(level, Utf8Text(m.Name)), v,
                         m.Flags);
        }
    }
}

// ---- reading ----

std::unique_ptr<TRemotable> TSoapSerializer::ReadObject(const TXmlNode& node, const TTypeInfo* type) const {
    if (!type->Create) throw ESOAPDomConvertError(QStringLiteral("Cannot create %1").arg(Utf8Text(type->Name)));
    // The constructor lists the object with the current data context, if there is one. Should the
    // reading below throw, the unique_ptr frees the object and its destructor takes it off that
    // list.
    std::unique_ptr<TRemotable> object(type->Create());
    switch (type->Kind) {
    case TTypeKind::DateTime:
    case TTypeKind::Date:
    case TTypeKind::Time:
        static_cast<TXSCustomDateTime*>(object.get())->XSToNative(lexical::Collapse(node.Text));
        break;
    case TTypeKind::Decimal:
        static_cast<TXSDecimal*>(object.get())->XSToNative(lexical::Collapse(node.Text));
        break;
    default:
        ReadContent(node, object.get(), type);
        break;
    }
    return object;
}

void TSoapSerializer::AppendItem(const TXmlNode& node, const TTypeInfo* arrayType, void* storage) const {
    const TTypeInfo* item = ItemType(arrayType);
    if (IsObjectKind(item->Kind)) {
        std::unique_ptr<TRemotable> object;
        // A nil or empty item is appended as a null object, not skipped, so later items keep their
        // indexes.
        if (!NoValue(node, item->Kind)) object = ReadObject(node, item);
        static_cast<ObjectArray*>(storage)->AddItem(std::move(object));
        return;
    }
    switch (item->Kind) {
    case TTypeKind::String:
        static_cast<QStringList*>(storage)->append(node.Text);
        break;
    case TTypeKind::Integer:
    case TTypeKind::Enum: {
        // Enumerations and integers share QList<int>; ReadValue tells them apart and turns an
        // enumeration's name into its index.
        int v = 0;
        ReadValue(node, item, &v);
        static_cast<QList<int>*>(storage)->append(v);
        break;
    }
    case TTypeKind::Int64:
        static_cast<QList<qint64>*>(storage)->append(lexical::ToInt64(node.Text));
        break;
    case TTypeKind::Double:
        static_cast<QList<double>*>(storage)->append(lexical::ToDouble(node.Text));
        break;
    case TTypeKind::Boolean:
        static_cast<QList<bool>*>(storage)->append(lexical::ToBoolean(node.Text));
        break;
    case TTypeKind::Bytes:
        static_cast<QList<QByteArray>*>(storage)->append(lexical::ToBytes(node.Text));
        break;
    default:
        throw ESOAPDomConvertError(QStringLiteral("Unsupported array item type"));
    }
}

// Storage must have the member form of the type: the container for arrays, an ObjectSlot for
// objects, the plain value otherwise. Simple values are overwritten, while array items are
// appended to what is already there.
void TSoapSerializer::ReadValue(const TXmlNode& node, const TTypeInfo* type, void* storage) const {
    const QString& text = node.Text;
    switch (type->Kind) {
    case TTypeKind::String:
        *static_cast<QString*>(storage) = text;
        break;
    case TTypeKind::Integer:
        *static_cast<int*>(storage) = lexical::ToInteger(text);
        break;
    case TTypeKind::Int64:
        *static_cast<qint64*>(storage) = lexical::ToInt64(text);
        break;
    case TTypeKind::Double:
        *static_cast<double*>(storage) = lexical::ToDouble(text);
        break;
    case TTypeKind::Boolean:
        *static_cast<bool*>(storage) = lexical::ToBoolean(text);
        break;
    case TTypeKind::Bytes:
        *static_cast<QByteArray*>(storage) = lexical::ToBytes(text);
        break;
    case TTypeKind::Enum: {
        // Compared with the same external names that ScalarText writes, so the third value's name
        // gives index 2. An unknown name raises and leaves the storage untouched.
        const QString value = lexical::Collapse(text);
        for (int i = 0; i < type->EnumCount; ++i) {
            if (m_types.GetExternalPropName(type, Utf8Text(type->EnumValues[i])) == value) {
                *static_cast<int*>(storage) = i;
                return;
            }
        }
        throw ESOAPDomConvertError(QStringLiteral("Unknown value for %1").arg(Utf8Text(type->Name)));
    }
    case TTypeKind::Array:
        // Each child is taken as an item whatever its name, so the item name used by the sender
        // does not matter.
        for (const auto& child : node.Children)
            AppendItem(*child, type, storage);
        break;
    default: // object kinds
        // The object is read completely before the exchange, so a failure leaves the slot as it
        // was. Exchange returns the former object, which is freed here; a repeated element
        // therefore replaces the earlier one.
        static_cast<ObjectSlot*>(storage)->Exchange(NoValue(node, type->Kind) ? nullptr : ReadObject(node, type));
        break;
    }
}

void TSoapSerializer::ReadContent(const TXmlNode& node, TRemotable* object, const TTypeInfo* type) const {
    struct Member {
        const TTypeInfo* level;
        int index;
        const TMemberInfo* info;
        QString xmlName;
    };
    std::vector<Member> members;
    for (const TTypeInfo* level : Levels(type))
        for (int i = 0; i < level->MemberCount; ++i)
            members.push_back(
                {level, i, &level->Members[i], m_types.GetExternalPropName(level, Utf8Text(level->Members[i].Name))});

    // Marks an optional member as specified and returns its storage. Being present is enough: a
    // nil simple value is marked too, though it keeps its initial value.
    auto mark = [&](const Member& m) {
        if (bool* specified = m.level->Field(object, m.index).Specified) *specified = true;
        return m.level->Field(object, m.index).Value;
    };
    for (const Member& m : members) {
        if (m.info->Flags & mfAttribute) {
            if (const TXmlAttribute* a = node.Attribute(m.xmlName)) {
                // The attribute's value is wrapped in a temporary node so that ReadValue can
                // convert it like element text.
                TXmlNode value;
                value.Text = a->Value;
                ReadValue(value, m.info->Type, mark(m));
            }
        } else if (m.info->Flags & mfText) {
            ReadValue(node, m.info->Type, mark(m));
        }
    }
    for (const auto& child : node.Children) {
        // Children may come in any order, and one that matches no member is skipped.
        for (const Member& m : members) {
            if ((m.info->Flags & (mfAttribute | mfText)) || m.xmlName != child->Name) continue;
            void* storage = mark(m);
            // Each occurrence of an unbounded member is one item, the counterpart of the sibling
            // elements made by WriteElement.
            if (m.info->Type->Kind == TTypeKind::Array && (m.info->Flags & mfUnbounded))
                AppendItem(*child, m.info->Type, storage);
            else if (child->IsNil() && !IsObjectKind(m.info->Type->Kind) && m.info->Type->Kind != TTypeKind::Array)
                ; // nil simple value: keeps its initial value
            else
                ReadValue(*child, m.info->Type, storage);
            // The first match takes the child. As base levels are listed first, a base member wins
            // over a derived one with the same XML name.
            break;
        }
    }
}

// The object must not be null. The root element is named after its own class, and no XML
// declaration is written.
QByteArray TSoapSerializer::ObjectToXml(const TRemotable* object) const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    const TTypeInfo* type = object->RemotableType();
    WriteElement(w, m_types.Namespace(type), m_types.XMLName(type), {type, object});
    return out;
}

std::unique_ptr<TRemotable> TSoapSerializer::XmlToObject(const QByteArray& xml, const TTypeInfo* type) const {
    // The caller's type alone decides what is created; the name of the root element is not
    // compared with it.
    return ReadObject(*ParseXml(xml), type);
}

// ---- dump ----

QString DumpObject(const TRemotable* object) {
    if (!object) return QStringLiteral("nil");
    const TTypeInfo* type = object->RemotableType();
    QString out = Utf8Text(type->Name) + u'{';
    bool first = true;
    for (const TTypeInfo* level : Levels(type)) {
        for (int i = 0; i < level->MemberCount; ++i) {
            const TMemberInfo& m = level->Members[i];
            const TFieldRef f = level->Field(const_cast<TRemotable*>(object), i);
            // An optional member that was not set is left out, while a null object shows as nil.
            if (f.Specified && !*f.Specified) continue;
            if (!first) out += QStringLiteral(", ");
            first = false;
            out += Utf8Text(m.Name) + u'=';
            const TValueRef v = MemberValue(object, level, i);
            // Tested before the kind, so a secret member that is an object or an array hides its
            // whole content, its item count included.
            if (rtl::IsSecretName(Utf8Text(m.Name))) {
                out += QStringLiteral("***");
            } else if (m.Type->Kind == TTypeKind::Class) {
                out += DumpObject(static_cast<const TRemotable*>(v.Ptr));
            } else if (m.Type->Kind == TTypeKind::Array) {
                // Arrays show their length only, which keeps the dump short: a member Lines with
                // three items appears as Lines=[3 items].
                out += QStringLiteral("[%1 items]").arg(ArrayLength(v));
            } else if (IsObjectKind(m.Type->Kind) && !v.Ptr) {
                out += QStringLiteral("nil");
            } else {
                out += TSoapSerializer(RemTypeRegistry()).ScalarText(v);
            }
        }
    }
    return out + u'}';
}

} // namespace soap
