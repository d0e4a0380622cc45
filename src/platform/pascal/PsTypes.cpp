/*
 * Answers questions about the script's static types and classes: ordinal bounds, a printable type
 * name, and member lookup by name through a class's ancestors. The lookups read the registered
 * data and change nothing. The two heap destructors are here as well, where Value is a complete
 * type.
 */
#include "platform/pascal/PsTypes.h"

#include <limits>

namespace pascal {

ArrayData::~ArrayData() = default;

// The native state goes first, while the script fields still exist; the fields vector is released
// after this body. Without a destroy function the native pointer is left alone.
ObjectData::~ObjectData() {
    if (destroy && native) destroy(native);
}

qint64 Type::ordLow() const {
    if (isSubrange) return lo;
    switch (kind) {
    case TypeKind::Integer:
        // A full-width type is answered separately because the shift below needs a count under 64.
        // For 8 signed bits the shift gives -128.
        if (intBits >= 64) return intSigned ? std::numeric_limits<qint64>::min() : 0;
        return intSigned ? -(qint64(1) << (intBits - 1)) : 0;
    case TypeKind::Char:
    case TypeKind::Boolean:
    case TypeKind::Enum:
        return 0;
    default:
        return 0;
    }
}

qint64 Type::ordHigh() const {
    if (isSubrange) return hi;
    switch (kind) {
    case TypeKind::Integer:
        // Unsigned 64-bit types are capped here too, since the result is a qint64.
        if (intBits >= 64) return std::numeric_limits<qint64>::max();
        return intSigned ? (qint64(1) << (intBits - 1)) - 1 : (qint64(1) << intBits) - 1;
    case TypeKind::Char:
        return 0xFFFF;
    case TypeKind::Boolean:
        return 1;
    case TypeKind::Enum:
        // Ordinals count from 0, so three names give 2 and an empty list gives -1.
        return enumNames.size() - 1;
    default:
        return 0;
    }
}

QString Type::displayName() const {
    if (!name.isEmpty()) return name;
    switch (kind) {
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
        if (arrayOfConst) return QStringLiteral("array of const");
        return QStringLiteral("array of ") + (elem ? elem->displayName() : QString());
    case TypeKind::StaticArray:
        return QStringLiteral("array[%1..%2] of %3").arg(lo).arg(hi).arg(elem ? elem->displayName() : QString());
    case TypeKind::Set:
        return QStringLiteral("set of ") + (elem ? elem->displayName() : QString());
    case TypeKind::Record:
        return QStringLiteral("record");
    case TypeKind::Enum:
        return QStringLiteral("(%1)").arg(enumNames.join(QStringLiteral(", ")));
    case TypeKind::Proc:
        return sig && sig->result ? QStringLiteral("function") : QStringLiteral("procedure");
    case TypeKind::Nil:
        return QStringLiteral("nil");
    default:
        return QStringLiteral("?");
    }
}

// Starts at this class and climbs, so a descendant's method hides an ancestor's of the same name,
// and within one class the earliest registered wins. The pointer leads into the methods vector and
// is invalid once that vector reallocates.
const MethodInfo* ClassInfo::findMethod(const QString& n) const {
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const MethodInfo& m : c->methods)
            if (m.name.compare(n, Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
}

const PropInfo* ClassInfo::findProp(const QString& n) const {
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const PropInfo& p : c->props)
            if (p.name.compare(n, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const PropInfo* ClassInfo::defaultProp() const {
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const PropInfo& p : c->props)
            if (p.isDefault) return &p;
    return nullptr;
}

} // namespace pascal
