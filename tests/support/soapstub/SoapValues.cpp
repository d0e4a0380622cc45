/*
 * Walks soap type descriptions at run time to fill, compare, count and round-trip objects whose
 * classes it does not know. Filling recurses through Fill, SetObject, MakeObject and FillArray
 * with a falling depth, and a seed mixed anew for each member makes the values repeatable.
 * Comparing follows the same class levels and collects differences as text, so an empty list means
 * equal. Values are handled as void pointers whose real form depends on the type's kind; Storage
 * creates that form, and OperationCall keeps it alive for a call's parameters and result.
 */
#include "support/soapstub/SoapValues.h"

#include "platform/soap/Serializer.h"
#include "platform/soap/XSTypes.h"

#include <stdexcept>

namespace soaptest {

using namespace soap;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Class levels that have members, the topmost first (the order their members travel in).
std::vector<const TTypeInfo*> Levels(const TTypeInfo* type) {
    std::vector<const TTypeInfo*> levels;
    for (const TTypeInfo* t = type; t; t = t->Base)
        if (t->MemberCount > 0) levels.insert(levels.begin(), t);
    return levels;
}

// Derives a child's seed from its parent's seed and its position: Mix(1, 1) is 32 and Mix(1, 2) is
// 33. The modulus keeps each result below 1000003, so it converts to int without overflow.
unsigned Mix(unsigned seed, unsigned n) {
    return (seed * 31u + n) % 1000003u;
}

// ---- simple values and their containers, by kind ----

template <class F> decltype(auto) WithList(TTypeKind item, F&& f) {
    // The null pointer handed to f is only a type tag: f may use its static type but must not read
    // through it. Enumerations share the int list because their values are stored as int. All the
    // branches must give the same return type, since one is deduced for the whole function.
    switch (item) {
    case TTypeKind::String:
        return f(static_cast<QStringList*>(nullptr));
    case TTypeKind::Integer:
    case TTypeKind::Enum:
        return f(static_cast<QList<int>*>(nullptr));
    case TTypeKind::Int64:
        return f(static_cast<QList<qint64>*>(nullptr));
    case TTypeKind::Double:
        return f(static_cast<QList<double>*>(nullptr));
    case TTypeKind::Boolean:
        return f(static_cast<QList<bool>*>(nullptr));
    case TTypeKind::Bytes:
        return f(static_cast<QList<QByteArray>*>(nullptr));
    default:
        throw std::logic_error("array of an unsupported item kind");
    }
}

// The counterpart of WithList for a single value, with the same null type tag.
template <class F> decltype(auto) WithValue(TTypeKind kind, F&& f) {
    switch (kind) {
    case TTypeKind::String:
        return f(static_cast<QString*>(nullptr));
    case TTypeKind::Integer:
    case TTypeKind::Enum:
        return f(static_cast<int*>(nullptr));
    case TTypeKind::Int64:
        return f(static_cast<qint64*>(nullptr));
    case TTypeKind::Double:
        return f(static_cast<double*>(nullptr));
    case TTypeKind::Boolean:
        return f(static_cast<bool*>(nullptr));
    case TTypeKind::Bytes:
        return f(static_cast<QByteArray*>(nullptr));
    default:
        throw std::logic_error("no simple kind");
    }
}

// p must point to storage of exactly the C++ type that WithValue names for this kind, because the
// casts check nothing.
void SetSimple(const TTypeInfo* type, void* p, unsigned seed) {
    switch (type->Kind) {
    // Markup characters, quotes, a line break, a tab and non-ASCII letters turn a slip in escaping
    // or encoding into a visible difference.
    case TTypeKind::String:
        *static_cast<QString*>(p) = QStringLiteral("v%1 <&>\"' ŞşİıĞğ\r\n\tş").arg(seed);
        break;
    // The result lies between -1 and -1000000, so it is never zero: seed 32 gives -33.
    case TTypeKind::Integer:
        *static_cast<int*>(p) = -int(seed % 1000000u) - 1;
        break;
    case TTypeKind::Int64:
        // Past 2^53: a reading through double would change it.
        *static_cast<qint64*>(p) = Q_INT64_C(9007199254740993) + seed;
        break;
    // A quarter is exact in binary, so the value has a short exact decimal form: seed 32 gives
    // -32.25.
    case TTypeKind::Double:
        *static_cast<double*>(p) = -(double(seed) + 0.25);
        break;
    case TTypeKind::Boolean:
        *static_cast<bool*>(p) = true;
        break;
    // The explicit length of 4 keeps the leading zero byte, which would otherwise end the literal
    // at once.
    case TTypeKind::Bytes:
        *static_cast<QByteArray*>(p) = QByteArray("\0\x01\xfe\xff", 4) + QByteArray::number(seed);
        break;
    // Index 0 is avoided when there is a choice: with four values, seed 5 gives 1 + 5 % 3 = 3. A
    // single-value enumeration gets 0, which also keeps the modulo from dividing by zero.
    case TTypeKind::Enum:
        *static_cast<int*>(p) = type->EnumCount > 1 ? 1 + int(seed % unsigned(type->EnumCount - 1)) : 0;
        break;
    default:
        throw std::logic_error("no simple kind");
    }
}

void Fill(TRemotable* object, int depth, unsigned seed);

// Sets an object of an object kind: date-times and decimals get a value, classes their members.
void SetObject(TRemotable* object, const TTypeInfo* type, int depth, unsigned seed);

// The depth is the new object's own, already lowered by the caller. The unique_ptr takes the
// object before it is filled, so an exception from a nested member still frees it.
std::unique_ptr<TRemotable> MakeObject(const TTypeInfo* type, int depth, unsigned seed) {
    std::unique_ptr<TRemotable> object(type->Create());
    SetObject(object.get(), type, depth, seed);
    return object;
}

void SetObject(TRemotable* object, const TTypeInfo* type, int depth, unsigned seed) {
    // A two-digit number from 01 to 28, valid as a day in every month and also as the minute of a
    // time: seed 32 gives 05.
    const QString two = QStringLiteral("%1").arg(seed % 28 + 1, 2, 10, QLatin1Char('0'));
    switch (type->Kind) {
    case TTypeKind::DateTime:
        static_cast<TXSDateTime*>(object)->XSToNative(QStringLiteral("2024-02-%1T23:59:58.125+03:00").arg(two));
        break;
    case TTypeKind::Date:
        static_cast<TXSDate*>(object)->XSToNative(QStringLiteral("2023-11-%1-05:30").arg(two));
        break;
    case TTypeKind::Time:
        static_cast<TXSTime*>(object)->XSToNative(QStringLiteral("08:%1:09.5Z").arg(two));
        break;
    // The seed's digits go in just before the decimal point: seed 32 gives -123456789012332.0125.
    case TTypeKind::Decimal:
        // More digits than a double holds.
        static_cast<TXSDecimal*>(object)->SetDecimalString(QStringLiteral("-1234567890123%1.0125").arg(seed));
        break;
    default:
        Fill(object, depth, seed);
        break;
    }
}

// The flags are those of the member that holds the array and only decide on the nil item.
// PopulateValue has no member and passes 0, so its object arrays get three items, the last one
// nil. The container must be an ObjectArray for object items and the matching list type otherwise.
void FillArray(const TTypeInfo* arrayType, unsigned flags, void* container, int depth, unsigned seed) {
    const TTypeInfo* item = arrayType->Item;
    if (IsObjectKind(item->Kind)) {
        auto* array = static_cast<ObjectArray*>(container);
        for (unsigned j = 1; j <= 2; ++j)
            array->AddItem(MakeObject(item, depth - 1, Mix(seed, j)));
        // An unbounded, non-nillable item has no way to travel as nil.
        if (!(flags & mfUnbounded) || (flags & mfNillable)) array->AddItem(nullptr);
        return;
    }
    WithList(item->Kind, [&](auto* tag) {
        using List = std::remove_pointer_t<decltype(tag)>;
        for (unsigned j = 1; j <= 2; ++j) {
            typename List::value_type value{};
            SetSimple(item, &value, Mix(seed, j));
            static_cast<List*>(container)->append(value);
        }
        return 0;
    });
}

// From depth 1 upwards every member is filled; below that, only what an object cannot do without.
// Dates and decimals are object kinds but not classes, so a required one is set even at the lowest
// levels.
void Fill(TRemotable* object, int depth, unsigned seed) {
    // A class that requires an object of its own class, neither optional nor nillable, would
    // recurse for ever; this ends it with an error instead of a stack overflow.
    if (depth < -32) throw std::logic_error("required members nest without end");
    unsigned n = 0;
    for (const TTypeInfo* level : Levels(object->RemotableType())) {
        for (int i = 0; i < level->MemberCount; ++i) {
            const TMemberInfo& m = level->Members[i];
            const TFieldRef f = level->Field(object, i);
            // The counter runs on across class levels, so inherited and own members get different
            // seeds. It advances before the skip below, so leaving a member out does not shift the
            // values of those after it.
            const unsigned s = Mix(seed, ++n);
            // Past the last level: optional members stay unset and nillable objects nil.
            if (depth < 1 && (f.Specified || (m.Type->Kind == TTypeKind::Class && (m.Flags & mfNillable)))) continue;
            if (IsObjectKind(m.Type->Kind))
                static_cast<ObjectSlot*>(f.Value)->Exchange(MakeObject(m.Type, depth - 1, s));
            else if (m.Type->Kind == TTypeKind::Array) {
                // Below depth 1 a required array is left empty, which also stops recursion through
                // its items.
                if (depth >= 1) FillArray(m.Type, m.Flags, f.Value, depth, s);
            } else
                SetSimple(m.Type, f.Value, s);
            // Below depth 1 optional members have already been skipped, so a flag is set only
            // together with a value written at depth 1 or more.
            if (f.Specified) *f.Specified = true;
        }
    }
}

// ---- comparing ----

QString Text(const TTypeInfo* type, const void* p) {
    // Only object kinds may come with a null pointer, shown as nil; for the other kinds p is read
    // unchecked. Dates and decimals are cast through TRemotable first, because that is the pointer
    // type that was turned into void.
    switch (type->Kind) {
    case TTypeKind::String:
        return u'"' + *static_cast<const QString*>(p) + u'"';
    case TTypeKind::Integer:
        return QString::number(*static_cast<const int*>(p));
    case TTypeKind::Int64:
        return QString::number(*static_cast<const qint64*>(p));
    case TTypeKind::Double:
        // Seventeen significant digits tell any two different finite doubles apart, so equal text
        // means equal values.
        return QString::number(*static_cast<const double*>(p), 'g', 17);
    case TTypeKind::Boolean:
        return *static_cast<const bool*>(p) ? QStringLiteral("true") : QStringLiteral("false");
    case TTypeKind::Bytes:
        return QString::fromLatin1(static_cast<const QByteArray*>(p)->toHex());
    case TTypeKind::Enum: {
        // A number outside the enumeration is shown as, say, #7 instead of reading past the table
        // of names.
        const int v = *static_cast<const int*>(p);
        return v >= 0 && v < type->EnumCount ? U(type->EnumValues[v]) : QStringLiteral("#%1").arg(v);
    }
    case TTypeKind::DateTime:
    case TTypeKind::Date:
    case TTypeKind::Time:
        return p ? static_cast<const TXSCustomDateTime*>(static_cast<const TRemotable*>(p))->NativeToXS()
                 : QStringLiteral("nil");
    case TTypeKind::Decimal:
        return p ? static_cast<const TXSDecimal*>(static_cast<const TRemotable*>(p))->DecimalString()
                 : QStringLiteral("nil");
    default:
        throw std::logic_error("no simple kind");
    }
}

int ItemCount(const TTypeInfo* arrayType, const void* container) {
    if (IsObjectKind(arrayType->Item->Kind)) return static_cast<const ObjectArray*>(container)->Length();
    // The const_cast only lets the pointer match the tag's non-const type; size() changes nothing.
    return WithList(arrayType->Item->Kind,
                    [&](auto* tag) { return int(static_cast<decltype(tag)>(const_cast<void*>(container))->size()); });
}

// For object kinds the result is the object itself, null for a nil item; for the rest it is the
// address inside the list, valid until the list changes. at() is used because operator[] on a
// non-const list could detach it from shared data.
const void* ItemAt(const TTypeInfo* arrayType, const void* container, int i) {
    if (IsObjectKind(arrayType->Item->Kind)) return static_cast<const ObjectArray*>(container)->ItemAt(i);
    return WithList(arrayType->Item->Kind, [&](auto* tag) -> const void* {
        return &static_cast<decltype(tag)>(const_cast<void*>(container))->at(i);
    });
}

void CompareObjects(const TRemotable* a, const TRemotable* b, const QString& path, QStringList& out);

void CompareValues(const TTypeInfo* type, const void* a, const void* b, const QString& path, QStringList& out) {
    if (type->Kind == TTypeKind::Class) {
        CompareObjects(static_cast<const TRemotable*>(a), static_cast<const TRemotable*>(b), path, out);
    } else if (type->Kind == TTypeKind::Array) {
        // A difference in length is reported once and the common part is still compared: 3 items
        // against 2 give one line for the count and then checks of items 0 and 1.
        const int na = ItemCount(type, a), nb = ItemCount(type, b);
        if (na != nb) out << QStringLiteral("%1: %2 items != %3 items").arg(path).arg(na).arg(nb);
        for (int i = 0; i < std::min(na, nb); ++i)
            CompareValues(type->Item, ItemAt(type, a, i), ItemAt(type, b, i), QStringLiteral("%1[%2]").arg(path).arg(i),
                          out);
    } else {
        const QString ta = Text(type, a), tb = Text(type, b);
        if (ta != tb) out << QStringLiteral("%1: %2 != %3").arg(path, ta, tb);
    }
}

void CompareObjects(const TRemotable* a, const TRemotable* b, const QString& path, QStringList& out) {
    const QString where = path.isEmpty() ? QStringLiteral("(object)") : path;
    // Two nil objects are equal; one nil side is a difference and ends this branch.
    if (!a || !b) {
        if (a || b)
            out << QStringLiteral("%1: %2 != %3")
                       .arg(where, a ? QLatin1String("object") : QLatin1String("nil"),
                            b ? QLatin1String("object") : QLatin1String("nil"));
        return;
    }
    // Classes are compared by the address of their description. Stopping here matters, because the
    // loop below reads both objects through the levels of a's class.
    if (a->RemotableType() != b->RemotableType()) {
        out << QStringLiteral("%1: %2 != %3").arg(where, U(a->RemotableType()->Name), U(b->RemotableType()->Name));
        return;
    }
    for (const TTypeInfo* level : Levels(a->RemotableType())) {
        for (int i = 0; i < level->MemberCount; ++i) {
            const TMemberInfo& m = level->Members[i];
            const QString name = path.isEmpty() ? U(m.Name) : path + u'.' + U(m.Name);
            const TFieldRef fa = level->Field(const_cast<TRemotable*>(a), i);
            const TFieldRef fb = level->Field(const_cast<TRemotable*>(b), i);
            // Having the same class, both objects are taken to have a flag for the same members,
            // so only a's pointer is tested.
            if (fa.Specified && *fa.Specified != *fb.Specified)
                out << QStringLiteral("%1_Specified: %2 != %3").arg(name).arg(*fa.Specified).arg(*fb.Specified);
            // Values are compared even when both flags are off, so a value left in an unset member
            // still shows up.
            CompareValues(m.Type, MemberValue(a, level, i).Ptr, MemberValue(b, level, i).Ptr, name, out);
        }
    }
}

} // namespace

void Populate(TRemotable* object, int depth, unsigned seed) {
    Fill(object, depth, seed);
}

// For object kinds the pointer must have started as a TRemotable pointer, as the one from NewValue
// does, because it is cast straight back to that type.
void PopulateValue(const TTypeInfo* type, void* value, int depth, unsigned seed) {
    if (IsObjectKind(type->Kind))
        SetObject(static_cast<TRemotable*>(value), type, depth, seed);
    else if (type->Kind == TTypeKind::Array)
        FillArray(type, 0, value, depth, seed);
    else
        SetSimple(type, value, seed);
}

QStringList CompareValue(const TTypeInfo* type, const void* a, const void* b) {
    QStringList out;
    // The fixed root name gives array differences paths such as (value)[1].
    CompareValues(type, a, b, QStringLiteral("(value)"), out);
    return out;
}

QStringList Compare(const TRemotable* a, const TRemotable* b) {
    QStringList out;
    CompareObjects(a, b, QString(), out);
    return out;
}

// Nil members and nil items add nothing. An object with one class member, one date and an array of
// two objects and a nil counts 1 + 1 + 1 + 2 = 5, if the nested ones hold no objects themselves.
int CountObjects(const TRemotable* object) {
    if (!object) return 0;
    int count = 1;
    for (const TTypeInfo* level : Levels(object->RemotableType())) {
        for (int i = 0; i < level->MemberCount; ++i) {
            const TTypeInfo* type = level->Members[i].Type;
            const TValueRef v = MemberValue(object, level, i);
            if (type->Kind == TTypeKind::Class)
                count += CountObjects(static_cast<const TRemotable*>(v.Ptr));
            else if (IsObjectKind(type->Kind))
                count += v.Ptr ? 1 : 0;
            else if (type->Kind == TTypeKind::Array && IsObjectKind(type->Item->Kind))
                for (int j = 0; j < ItemCount(type, v.Ptr); ++j)
                    count += CountObjects(static_cast<const TRemotable*>(ItemAt(type, v.Ptr, j)));
        }
    }
    return count;
}

// The object must not be null, since its own class tells the reader what to build. The copy dies
// on return, so the result keeps only bytes, text, a count and a pointer to the type description.
RoundTripResult RoundTrip(const TSoapSerializer& serializer, const TRemotable* object) {
    RoundTripResult r;
    r.Written = serializer.ObjectToXml(object);
    const std::unique_ptr<TRemotable> copy = serializer.XmlToObject(r.Written, object->RemotableType());
    r.ReadType = copy->RemotableType();
    r.Differences = Compare(object, copy.get());
    r.Objects = CountObjects(copy.get());
    r.Rewritten = serializer.ObjectToXml(copy.get());
    return r;
}

// Nothing is merged: a type listed by two units appears twice.
std::vector<const TTypeInfo*> TypesOf(const TUnitInfo* const* units, int count, TTypeKind kind) {
    std::vector<const TTypeInfo*> out;
    for (int u = 0; u < count; ++u)
        for (int t = 0; t < units[u]->TypeCount; ++t)
            if (units[u]->Types[t]->Kind == kind) out.push_back(units[u]->Types[t]);
    return out;
}

// ---- one operation's parameters ----

namespace {

// With objectItself an object kind gets a new object, as a parameter needs; without it an empty
// slot, which a call can fill with its result. The shared_ptr to void remembers how to destroy the
// real type, so callers need not know it.
std::shared_ptr<void> Storage(const TTypeInfo* type, bool objectItself) {
    if (IsObjectKind(type->Kind)) {
        if (objectItself) return std::shared_ptr<TRemotable>(type->Create());
        return std::make_shared<ObjectSlot>();
    }
    if (type->Kind == TTypeKind::Array) {
        if (IsObjectKind(type->Item->Kind)) return std::make_shared<ObjectArray>();
        return WithList(type->Item->Kind, [](auto* tag) -> std::shared_ptr<void> {
            return std::make_shared<std::remove_pointer_t<decltype(tag)>>();
        });
    }
    // make_shared value-initialises, so numbers start at zero and booleans at false.
    return WithValue(type->Kind, [](auto* tag) -> std::shared_ptr<void> {
        return std::make_shared<std::remove_pointer_t<decltype(tag)>>();
    });
}

} // namespace

std::shared_ptr<void> NewValue(const TTypeInfo* type) {
    return Storage(type, true);
}

// Only a reference to the operation is kept, so its description must outlive this object. m_args
// holds bare pointers into what m_storage owns, with the same index for each parameter.
OperationCall::OperationCall(const TOperationInfo& operation) : m_op(operation) {
    for (int i = 0; i < operation.ParamCount; ++i) {
        std::shared_ptr<void> storage = Storage(operation.Params[i].Type, true);
        // Object parameters are passed as the object itself, the rest as the address of their storage.
        m_args.push_back(IsObjectKind(operation.Params[i].Type->Kind)
                             ? static_cast<void*>(static_cast<TRemotable*>(storage.get()))
                             : storage.get());
        // Moving the shared_ptr does not move what it points to, so the address just stored in
        // m_args stays valid.
        m_storage.push_back(std::move(storage));
    }
    // An operation without a result leaves m_result null, and Result() then returns null.
    if (operation.Result) m_result = Storage(operation.Result, false);
}

OperationCall::~OperationCall() = default;

// The index must be below ParamCount, because the parameter table is read before at() checks the
// range.
TRemotable* OperationCall::Object(int index) const {
    if (!IsObjectKind(m_op.Params[index].Type->Kind)) return nullptr;
    return static_cast<TRemotable*>(m_args.at(size_t(index)));
}

// The slot still owns the object, so the pointer must not be deleted or used after this
// OperationCall is gone.
TRemotable* OperationCall::ResultObject() const {
    if (!m_op.Result || !IsObjectKind(m_op.Result->Kind)) return nullptr;
    return static_cast<ObjectSlot*>(m_result.get())->get();
}

} // namespace soaptest
