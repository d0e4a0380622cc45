/*
 * Keeps a value and its field type together in each parameter and turns the pair into what a
 * driver binds. The typed setters overwrite both parts, while SetValue derives the type from the
 * value only if none is set yet. Lists match parameters by name, and copying values between lists
 * relies on that same lookup.
 */
#include "platform/db/Params.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/StrCase.h"

namespace db {

// ---- parameters ----

void TParam::SetValue(const QVariant& v) {
    Value = v;
    // A type that is already set wins: an ftString parameter given the int 5 holds 5 and stays
    // ftString.
    if (DataType != TFieldType::ftUnknown) return;
    switch (v.typeId()) {
    case QMetaType::QString:
        DataType = TFieldType::ftString;
        break;
    case QMetaType::Int:
    case QMetaType::Short:
        DataType = TFieldType::ftInteger;
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        DataType = TFieldType::ftLargeint;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        DataType = TFieldType::ftFloat;
        break;
    case QMetaType::Bool:
        DataType = TFieldType::ftBoolean;
        break;
    case QMetaType::QDate:
        DataType = TFieldType::ftDate;
        break;
    case QMetaType::QTime:
        DataType = TFieldType::ftTime;
        break;
    case QMetaType::QDateTime:
        DataType = TFieldType::ftDateTime;
        break;
    case QMetaType::QByteArray:
        DataType = TFieldType::ftBlob;
        break;
    // An invalid or unlisted value leaves the type unknown, so a later SetValue can still settle
    // it.
    default:
        break;
    }
}

void TParam::SetAsString(const QString& v) {
    Set(TFieldType::ftString, v);
}
void TParam::SetAsWideString(const QString& v) {
    Set(TFieldType::ftWideString, v);
}
void TParam::SetAsInteger(int v) {
    Set(TFieldType::ftInteger, v);
}
void TParam::SetAsLargeInt(qint64 v) {
    Set(TFieldType::ftLargeint, v);
}
void TParam::SetAsFloat(double v) {
    Set(TFieldType::ftFloat, v);
}
void TParam::SetAsBoolean(bool v) {
    Set(TFieldType::ftBoolean, v);
}
void TParam::SetAsDateTime(double v) {
    Set(TFieldType::ftDateTime, v);
}
void TParam::SetAsDate(double v) {
    Set(TFieldType::ftDate, v);
}
void TParam::SetAsCurrency(rtl::Currency v) {
    // Exact text, so the server receives no binary fraction.
    DataType = TFieldType::ftCurrency;
    const qint64 raw = v.Raw();
    // Negating as unsigned keeps the lowest qint64 from overflowing. Raw -12050 gives mag 12050,
    // split into 1 and 2050, hence "-1.2050"; raw 5 is padded to "0.0005".
    const quint64 mag = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    Value = QStringLiteral("%1%2.%3")
                .arg(raw < 0 ? QStringLiteral("-") : QString())
                .arg(mag / 10000)
                .arg(mag % 10000, 4, 10, QLatin1Char('0'));
}
void TParam::SetAsBlob(const QByteArray& v) {
    Set(TFieldType::ftBlob, v);
}

ParamValue TParam::ToParamValue() const {
    // A date may be stored as a plain double, which does not show its meaning, so its type travels
    // along.
    const bool dated = DataType == TFieldType::ftDate || DataType == TFieldType::ftTime ||
                       DataType == TFieldType::ftDateTime || DataType == TFieldType::ftTimeStamp;
    return ParamValue{IsNull() ? QVariant() : Value, dated ? DataType : TFieldType::ftUnknown};
}

TParam* TParams::FindParam(const QString& name) {
    for (TParam& p : m_items)
        if (rtl::AnsiSameText(p.Name, name)) return &p;
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) {
    TParam* p = FindParam(name);
    if (!p) DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

void TParams::AssignValues(const TParams& other) {
    // Names without a match here are skipped, ParamType stays as it was, and for duplicate names
    // in other the last one wins.
    for (const TParam& o : other.m_items)
        if (TParam* p = FindParam(o.Name)) {
            p->DataType = o.DataType;
            p->Value = o.Value;
        }
}

} // namespace db
